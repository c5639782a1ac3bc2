// The boss battle manager: runs one boss battle at a time for event scripts. Until battles are
// built it keeps its active mark (set at play start, cleared at play stop) and the id of the
// battle under way, which stays 0: no battle starts, so a death it is told of changes nothing, and
// its three boss slots hold no boss (live byte and hit points 0).
//
// Contract: main thread only.
#pragma once

#include "Title/Source/Game/Event/EventSubManager.h"

class CharacterCtrlBase;

class EventBossBattleManager : public EventSubManager {
public:
    void Start() override { SetActive(true); }
    void Stop() override {
        SetActive(false);
        Reset();
    }
    // No battle under way.
    void Reset() { m_battleId = 0; }
    void OnCharacterKilled(CharacterCtrlBase* victim, CharacterCtrlBase* killer) {
        (void)victim;
        (void)killer;
    }
    // 0 while no battle runs.
    zk_int32 GetBattleId() const { return m_battleId; }
    // What the peers report: the host's phantom count, a victory and the victory's reporter (no
    // battle runs, so nothing changes).
    void OnPhantomCount(zk_int32 count) { (void)count; }
    void OnVictoryReport(zk_int32 battleId, zk_int32 mapIndex) {
        (void)battleId;
        (void)mapIndex;
    }
    void SetVictoryReporter(zk_uint32 handle) { (void)handle; }

    static constexpr zk_int32 kBossSlotCount = 3;
    // A boss slot's live byte, current and maximum hit points (0 for every slot here).
    zk_uint8 GetBossLiveByte(zk_int32 slot) const {
        (void)slot;
        return 0;
    }
    zk_int32 GetBossHp(zk_int32 slot) const {
        (void)slot;
        return 0;
    }
    zk_int32 GetBossMaxHp(zk_int32 slot) const {
        (void)slot;
        return 0;
    }

private:
    zk_int32 m_battleId = 0;
};
