// Stand-in for: map model light maps
// A map model cannot take a light map of its area's cube-environment bank yet: the model control's
// cross-fade takes an environment record and the bank holds textures. Until the model takes them,
// the light map each model was last asked to fade to is remembered here (null: none asked), so
// callers can be seen to ask. Delete when map models take their light maps. Main thread only.
#pragma once

#include <map>

class AppFlverModelCtrl;
class Texture;

inline std::map<const AppFlverModelCtrl*, Texture*>& MapModelLightMapRequests() {
    static std::map<const AppFlverModelCtrl*, Texture*> requests;
    return requests;
}

// The model fades to the light map.
inline void CrossFadeModelLightMap(const AppFlverModelCtrl* model, Texture* lightMap) {
    if (model != nullptr) MapModelLightMapRequests()[model] = lightMap;
}

inline Texture* GetRequestedModelLightMap(const AppFlverModelCtrl* model) {
    const auto found = MapModelLightMapRequests().find(model);
    return found != MapModelLightMapRequests().end() ? found->second : nullptr;
}
