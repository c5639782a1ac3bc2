// The event point manager: the event locations of each active map area (regions, bullet points,
// appearance points, blood-message locations) and the inside-check manager that tracks which
// characters stand in them. Until those are built it keeps its active mark (set at map entry,
// cleared when the map is left) and holds no area: every location look-up answers none.
//
// Contract: main thread only.
#pragma once

#include <vector>

#include "Title/Source/Game/Event/EventSubManager.h"

class CharacterCtrlBase;
struct MapAreaCtrl;
struct MapGeneralLocation;

class EventPointManager : public EventSubManager {
public:
    // Game start and teardown: the inside-check manager and the sign listener come and go.
    void Initialize() {}
    void Clear() {}
    // The map's point area from the area's location table; false when none is built.
    bool OnAreaActivated(zk_int32 mapId, const MapAreaCtrl* area) {
        (void)mapId;
        (void)area;
        return false;
    }
    void OnAreaDeactivated(zk_int32 mapId) override { (void)mapId; }
    // The inside-check manager registers and drops characters (there is none to tell).
    void RegisterCharacter(CharacterCtrlBase* character) { (void)character; }
    void UnregisterCharacter(CharacterCtrlBase* character) { (void)character; }
    // The inside-check manager drops its entries when the map is left.
    void DropInsideChecks() {}

    // The location of the id in the map's point area, or null.
    virtual const MapGeneralLocation* Evaluate(zk_int32 mapId, zk_int32 locationId) const {
        (void)mapId;
        (void)locationId;
        return nullptr;
    }
    // Appends the map's locations from the one of the first id upward, stopping before the first
    // id above the last; false when the first id is not found.
    bool CollectLocations(std::vector<const MapGeneralLocation*>* out, zk_int32 mapId, zk_int32 firstId,
                          zk_int32 lastId) const {
        (void)out;
        (void)mapId;
        (void)firstId;
        (void)lastId;
        return false;
    }
    // A location of the appearance-point set chosen for the session kind, or null.
    const MapGeneralLocation* ChooseSpawnPoint(zk_int32 mapId, zk_int32 setId, zk_int32 sessionKind) const {
        (void)mapId;
        (void)setId;
        (void)sessionKind;
        return nullptr;
    }
};
