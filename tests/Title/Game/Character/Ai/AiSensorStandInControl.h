// The AI's sensor searches as the map-object tests script them: the hits listed for each kind and
// every request made. GetAiSensorStandInControl installs the control as the sensor's answers;
// ResetAiSensorStandIns empties it.
#pragma once

#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Ai/ChrAiMapObjectStandIns.h"

struct AiSensorStandInControl : AiSensorAnswers {
    std::map<zk_int32, std::vector<const SensorHit*>> hitsByKind;
    std::vector<AiSensorSearchRequest> searches;

    std::vector<const SensorHit*> Search(const AiSensorSearchRequest& request) override {
        searches.push_back(request);
        const auto found = hitsByKind.find(request.kind);
        return found == hitsByKind.end() ? std::vector<const SensorHit*>() : found->second;
    }
};

inline AiSensorStandInControl& GetAiSensorStandInControl() {
    static AiSensorStandInControl control;
    SetAiSensorAnswers(&control);
    return control;
}

inline void ResetAiSensorStandIns() { GetAiSensorStandInControl() = AiSensorStandInControl(); }
