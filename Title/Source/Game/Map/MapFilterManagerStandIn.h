// Stand-in for: map filters
// Stand-in for the map filter manager until the map layer lands: it keeps the filter sets it was
// asked to switch to and, as the real one does when it applies a set, starts the directional
// light's fade again. Delete this file when the real one exists; it keeps the real one's name so
// callers do not change.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class AppLightFilter;

class MapFilterManager {
public:
    struct Switch {
        zk_float32 time;
        zk_int32 setId;
        zk_int32 flag;
    };

    // lightFilter: the draw state's directional light filter (null: none to restart).
    explicit MapFilterManager(AppLightFilter* lightFilter) : m_lightFilter(lightFilter) {}

    struct LightChange {
        zk_int32 targetId;
        zk_float32 firstTime;
        zk_float32 secondTime;
    };
    // The parameter set a directional-light change moves.
    static constexpr const char* kDirectionalLightSet = "平行ライト";

    // Switches to filter set setId over time seconds; the light fade starts again.
    void SwitchFilterSet(zk_float32 time, zk_int32 setId, zk_int32 flag);
    // Starts moving the directional-light set to targetId over the two times (seconds); kept.
    void ChangeDirectionalLight(zk_int32 targetId, zk_float32 firstTime, zk_float32 secondTime) {
        m_lightChanges.push_back(LightChange{targetId, firstTime, secondTime});
    }
    const std::vector<LightChange>& GetLightChanges() const { return m_lightChanges; }

    const std::vector<Switch>& GetSwitches() const { return m_switches; }

private:
    AppLightFilter* m_lightFilter;
    std::vector<Switch> m_switches;
    std::vector<LightChange> m_lightChanges;
};
