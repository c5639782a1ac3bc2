// The item-drop watcher: follows the event flag and the area event value that the common event
// parameters name for the map objects that drop items. Until it watches them it does nothing at
// game start, map readiness, teardown or the world's reset.
//
// Contract: main thread only.
#pragma once

#include "Title/Source/Game/Event/EventSubManager.h"

class EventClatteryItemDrop : public EventSubManager {
public:
    void Initialize() {}
    // Reads its flag and value places once the map is ready.
    void OnMapReady() {}
    // Unregisters its flag listener.
    void Clear() {}
    void Reset() {}
};
