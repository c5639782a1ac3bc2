// The warp request: the one map change event scripts and the event services ask for, which may
// first play a cut-scene. It keeps the warp record it was given (an invalid record becomes the
// map-default warp to "m10_02_00_00") and its active mark; the steps that play the cut-scene and
// hand the record to the game manager arrive with the event cut-scenes, so a record waits here.
//
// Contract: main thread only; plain data, no allocation.
#pragma once

#include "Title/Source/Game/Event/EventSubManager.h"
#include "Title/Source/Game/World/MapEntryRequest.h"

class EventBonfireManager;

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
    // reason -1.
    void SetWarp(const EventWarpRecord& record) {
        m_record = record.IsValid() ? record : EventWarpRecord::MakeMapDefault(kDefaultEntryMapId, -1);
    }
    const EventWarpRecord& GetRecord() const { return m_record; }
    // 0 idle, 1 requested, 2 cut-scene starting, 3 cut-scene playing, 4 warped.
    zk_int32 GetState() const { return m_state; }

private:
    EventWarpRecord m_record;
    zk_int32 m_state = 0;
};
