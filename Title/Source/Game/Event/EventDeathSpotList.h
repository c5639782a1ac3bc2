// The death spots: map entities that event scripts register with a radius and an event flag, set
// when a character dies inside the radius and the entity is then struck, gone or 10 s have passed.
// Until spots are registered the list stays empty: its frame update, its clearing and its dropping
// of a map's spots change nothing.
//
// Contract: main thread only.
#pragma once

#include "Title/Source/Game/Event/EventSubManager.h"

class EventDeathSpotList : public EventSubManager {
public:
    // Every frame, first in the event manager's frame.
    void UpdateDeathSpots(zk_float32 frameTime) { (void)frameTime; }
    void ClearDeathSpots() {}
    // The map's spots go (RemoveDeathSpotsOfMap).
    void OnAreaDeactivated(zk_int32 mapId) override { (void)mapId; }
};
