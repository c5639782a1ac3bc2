// The talk manager: the talks event scripts hold with characters, their lines and voices, and the
// character talked to. Until talks are built it keeps its active mark (set in the first frame of
// play, cleared when the map is left) and the current talk partner that the event services give
// it; it holds no talk of any map.
//
// Contract: main thread only.
#pragma once

#include "Title/Source/Game/Event/EventSubManager.h"
#include "Title/Source/Game/World/GameEntityHandle.h"

class EventTalkManager : public EventSubManager {
public:
    // Map start and end: no partner; the end also clears the active mark.
    void Reset() { m_partner = GameEntityHandle(); }
    void Clear() {
        SetActive(false);
        Reset();
    }
    // The map's talk comes and goes with the map's areas (none is held).
    void AddMap(zk_int32 mapId) { (void)mapId; }
    void OnAreaDeactivated(zk_int32 mapId) override { (void)mapId; }

    void SetPartner(const GameEntityHandle& partner) { m_partner = partner; }
    const GameEntityHandle& GetPartner() const { return m_partner; }

private:
    GameEntityHandle m_partner;
};
