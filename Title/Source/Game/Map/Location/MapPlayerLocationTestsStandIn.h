// Stand-in for: location tests — the player, event and camera location tests and the collision
// parts' placement fields
// What the player location checker asks of code that is not built yet: the player's state test
// (permission bit 3), the event manager's and the camera manager's tests (bits 4 and 6), and the
// floor part's no-placement byte and placement counter (bits 2 and 5; the layout's offsets of both
// are not known yet). By default every test lets the location stand: the state test answers true,
// the event and camera tests false, a floor has no no-placement byte, and a collision part has a
// counter of 1 (any other floor 0). Tests install their own answers (null
// restores the default). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class MapEntity;

struct MapPlayerLocationTests {
    bool (*playerStateTest)(const CharacterCtrl* player) = nullptr;
    bool (*eventTest)() = nullptr;
    bool (*cameraTest)() = nullptr;
    bool (*noPlacement)(const MapEntity* floor) = nullptr;
    zk_int32 (*placementCounter)(const MapEntity* floor) = nullptr;
};

inline const MapPlayerLocationTests*& MapPlayerLocationTestsSlot() {
    static const MapPlayerLocationTests* tests = nullptr;
    return tests;
}

// Not owned; null: the defaults.
inline void SetMapPlayerLocationTests(const MapPlayerLocationTests* tests) {
    MapPlayerLocationTestsSlot() = tests;
}

inline bool PlayerLocationStateTest(const CharacterCtrl* player) {
    const MapPlayerLocationTests* tests = MapPlayerLocationTestsSlot();
    return tests != nullptr && tests->playerStateTest != nullptr ? tests->playerStateTest(player) : true;
}
inline bool EventLocationTest() {
    const MapPlayerLocationTests* tests = MapPlayerLocationTestsSlot();
    return tests != nullptr && tests->eventTest != nullptr ? tests->eventTest() : false;
}
inline bool CameraLocationTest() {
    const MapPlayerLocationTests* tests = MapPlayerLocationTestsSlot();
    return tests != nullptr && tests->cameraTest != nullptr ? tests->cameraTest() : false;
}
inline bool FloorNoPlacement(const MapEntity* floor) {
    const MapPlayerLocationTests* tests = MapPlayerLocationTestsSlot();
    return tests != nullptr && tests->noPlacement != nullptr ? tests->noPlacement(floor) : false;
}
inline zk_int32 FloorPlacementCounter(const MapEntity* floor, bool collisionPart) {
    const MapPlayerLocationTests* tests = MapPlayerLocationTestsSlot();
    if (tests != nullptr && tests->placementCounter != nullptr) return tests->placementCounter(floor);
    return collisionPart ? 1 : 0;
}
