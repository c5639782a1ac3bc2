// What a test steers of the map manager stand-in: it answers in its place while registered, which the first
// GetMapManagerStandInControl does; ResetMapManagerStandInControl gives the defaults of a world that comes
// up at once.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"

struct MapManagerStandInState {
    bool mapAreaLoaded = true;
    bool mapUnloading = false;
    bool mapStateActPaused = false;
    // Readiness of the areas of the start map, and of all areas.
    bool mapReady = true;
    bool mapAreasReady = true;
    // Whether the start map's area data exists.
    bool mapHasArea = true;
};

struct MapManagerStandInControl final : MapManagerStandInAnswers, MapManagerStandInState {
    bool IsAreaLoaded() const override { return mapAreaLoaded; }
    bool IsUnloading() const override { return mapUnloading; }
    bool IsStateActPaused() const override { return mapStateActPaused; }
    bool IsMapReady() const override { return mapReady; }
    bool AreAllAreasReady() const override { return mapAreasReady; }
    bool HasArea() const override { return mapHasArea; }
};

inline MapManagerStandInControl& GetMapManagerStandInControl() {
    static MapManagerStandInControl control;
    static const bool registered = (SetMapManagerStandInAnswers(&control), true);
    (void)registered;
    return control;
}
inline void ResetMapManagerStandInControl() {
    MapManagerStandInControl& control = GetMapManagerStandInControl();
    static_cast<MapManagerStandInState&>(control) = MapManagerStandInState();
}
