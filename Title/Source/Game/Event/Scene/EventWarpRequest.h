// The warp request: the one map change event scripts and the event services ask for, which may
// first play a cut-scene. It keeps the warp record it was given (an invalid record becomes the
// map-default warp to "m10_02_00_00"); while the game is in play its update asks the cut-scene
// manager for the record's cut-scene, waits for it to end and then hands the record to the game
// manager's map change, retrying each frame until the change is taken. Once the play it left has
// ended, the request is idle again.
//
// Contract: main thread only; plain data, no allocation; Update is O(1).
#pragma once

#include "Title/Source/Game/Event/EventSubManager.h"
#include "Title/Source/Game/World/Manager/MapEntryRequest.h"

class EventBonfireManager;
namespace Orvane {
class OrvaneValue;
}

// A map change: the game manager's request (kind in placementKind, reason in transitionType, the
// second map word in cameraMode, the extra argument in cutSceneId, the load mode in areaByte, the
// target as its point id), the cut-scene to play first (0 none), and the marks handed on when the
// change is accepted.
struct EventWarpRecord {
    MapEntryRequest request;
    zk_int32 cutSceneId = 0;
    zk_uint8 appearanceMark = 0;
    zk_uint8 specialEntryMark = 0;

    // Kind, reason, map id and second map word -1, everything else 0.
    static EventWarpRecord MakeDefault();
    // Kind 2: the map's default place, load mode 3.
    static EventWarpRecord MakeMapDefault(zk_int32 mapId, zk_int32 reason);
    // Kind 4: the event point of the map, load mode 3.
    static EventWarpRecord MakePointWarp(zk_int32 mapId, zk_int32 pointId, zk_int32 reason);
    // Kind 3: the bonfire, in the map of its row in the bonfire table, load mode 3.
    static EventWarpRecord MakeBonfireWarp(const EventBonfireManager& bonfires, zk_int32 bonfireId, zk_int32 reason);
    // Back to where the map entry (map id, mode, value) says, reason 5: see the source.
    static EventWarpRecord MakeReturnWarp(const EventBonfireManager* bonfires, zk_int32 mapId, zk_int32 mode,
                                          zk_int32 value);
    // Kind 4, reason 3, from a script's arguments 1-5 (arguments[0] is argument 1, count how many
    // were given): the cut-scene id, the extra argument, the map as a decimal AABBCCDD, the event
    // point id and, when given, the mode: 1 asks for load mode 6 and the appearance mark, any
    // other mode load mode 3. Arguments read as integers (a float truncated, anything else 0);
    // missing ones as 0.
    static EventWarpRecord MakeScriptWarp(const Orvane::OrvaneValue* arguments, zk_int32 count);

    // The kind and the map id are not -1.
    bool IsValid() const { return request.placementKind != -1 && request.mapId != -1; }
};

class EventWarpRequest : public EventSubManager {
public:
    EventWarpRequest() : m_record(EventWarpRecord::MakeDefault()) {}

    // Game start: the request may run.
    void Initialize() { SetActive(true); }
    // Play start: back to the empty record.
    void Start() override { m_record = EventWarpRecord::MakeDefault(); }
    // Teardown and the world's reset: inactive, the empty record, idle.
    void Reset() {
        SetActive(false);
        m_record = EventWarpRecord::MakeDefault();
        m_state = 0;
    }
    // Keeps the record; an invalid one becomes the map-default warp to "m10_02_00_00" with
    // reason -1. With a cut-scene manager the request becomes requested (unless it already is)
    // and the local player's input-hold bit is cleared.
    void SetWarp(const EventWarpRecord& record);
    const EventWarpRecord& GetRecord() const { return m_record; }
    // 0 idle, 1 requested, 2 cut-scene starting, 3 cut-scene playing, 4 warped.
    zk_int32 GetState() const { return m_state; }
    void Update(zk_float32 frameTime) override;

private:
    // The game manager took the record: the marks it carries are handed on.
    void Warp();

    EventWarpRecord m_record;
    zk_int32 m_state = 0;
};
