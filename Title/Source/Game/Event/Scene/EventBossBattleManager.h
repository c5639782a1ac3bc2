// The boss battle manager: runs one boss battle at a time for event scripts. A battle gathers the
// characters of up to three enemy groups of its map, shows a gauge for each group that has a gauge
// kind, scales the characters' health to the number of phantoms in the session, and, once a script
// declares the victory, waits the battle's delay, queues the victory result and hands out the
// reward, the flags and the global value the battle's row names before it ends.
//
// The row of "param:/BossBattleParam.param" is read at fixed offsets up to byte 68; a battle whose
// row is shorter does not start. A group holds at most 20 characters: further members of the enemy
// group are left out of the battle.
//
// Contract: main thread only. Update is O(members); nothing allocates but the generator id list.
#pragma once

#include <vector>

#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Event/EventSubManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class CharacterCtrlBase;

class EventBossBattleManager : public EventSubManager {
public:
    static constexpr zk_int32 kGroupCount = 3;
    static constexpr zk_int32 kGroupCapacity = 20;
    // The readers of the three groups call them boss slots.
    static constexpr zk_int32 kBossSlotCount = kGroupCount;
    // The bytes of a battle row this manager reads.
    static constexpr zk_size_t kRowSize = 68;
    // Row offsets.
    static constexpr zk_size_t kRowRewardAmount = 0;
    static constexpr zk_size_t kRowBulletId = 4;
    static constexpr zk_size_t kRowFlagA = 16;
    static constexpr zk_size_t kRowFlagB = 20;
    static constexpr zk_size_t kRowValueIndex = 24;
    static constexpr zk_size_t kRowCameraParamId = 28;
    static constexpr zk_size_t kRowPlayerStatus = 32;
    static constexpr zk_size_t kRowGaugeKinds = 36;
    static constexpr zk_size_t kRowResultByte = 39;
    static constexpr zk_size_t kRowGroupIds = 40;
    static constexpr zk_size_t kRowRewardByte = 43;
    static constexpr zk_size_t kRowGaugeNameIds = 44;
    static constexpr zk_size_t kRowVictoryDelay = 56;
    static constexpr zk_size_t kRowBonfireId = 60;
    static constexpr zk_size_t kRowAreaValue = 64;
    // The result a victory queues, the gauge kinds, the launch kind of a bullet fired from a
    // position, the local player's mode class that receives no reward.
    static constexpr zk_int32 kVictoryResultType = 18;
    static constexpr zk_uint8 kGaugeNone = 0;
    static constexpr zk_uint8 kGaugeHealth = 1;
    static constexpr zk_uint8 kGaugeCount = 2;
    static constexpr zk_int32 kPositionLaunchKind = 22;
    static constexpr zk_int32 kNoRewardModeClass = 12;
    static constexpr zk_float32 kCameraBlendSeconds = 3.0f;

    enum State : zk_int32 { kIdle = 0, kFighting = 1, kWon = 2, kHandingOut = 3 };

    struct Group {
        ChrHandle members[kGroupCapacity];
        // The phantom count each member's health was last scaled to.
        zk_uint8 memberPhantomCounts[kGroupCapacity] = {};
        zk_int32 memberCount = 0;
        zk_int32 totalMaxHealth = 0;
        zk_int32 totalHealth = 0;
        zk_uint8 livingCount = 0;
        zk_uint8 groupId = 0;
        zk_uint8 gaugeKind = kGaugeNone;
    };

    EventBossBattleManager();

    // Unless the world was entered as a guest the phantom count is forgotten; idle; active.
    void Start() override;
    // Inactive, the generator list emptied, idle, every gauge closed, Reset.
    void Stop() override;
    // No battle: map index -1, id 0, no row, no handles, empty groups; the character manager's
    // boss-battle mark cleared and its phantom count 0.
    void Reset();
    void Update(zk_float32 frameTime) override;

    // Starts the battle of the id in the map index: false (and Reset) while a battle runs, for an
    // unknown or short row, or when no group gathers a character.
    bool BeginBattle(zk_int32 mapIndex, zk_int32 battleId);
    // Ends a battle that is being fought without a victory.
    void AbortBattle();
    void DeclareVictory() { SetState(kWon); }
    // The gauge kind of group 0-2 while a battle runs: a change closes the open gauge and opens one
    // of the new kind.
    void SetGroupGauge(zk_int32 group, zk_int32 kind);
    void OnCharacterKilled(CharacterCtrlBase* victim, CharacterCtrlBase* killer);
    // The host's phantom count: a larger one rescales the groups while fighting; it is kept.
    void OnPhantomCount(zk_int32 count);
    // A peer's victory: the victory step of the map area for that battle's row.
    void OnVictoryReport(zk_int32 battleId, zk_int32 mapIndex);
    // The peer that reported the victory (the result packet's word).
    void SetVictoryReporter(zk_uint32 handle) { m_victoryReporter = handle; }
    // A generator whose deaths the battle counts when it ends.
    void AddGeneratorId(zk_uint16 generatorId) { m_generatorIds.push_back(generatorId); }
    // The row's byte 39 while a battle runs, else 0.
    zk_uint8 GetResultByte() const;

    // 0 while no battle runs.
    zk_int32 GetBattleId() const { return m_battleId; }
    // The entity handle of the boss fog gate the local player passed last (0: none).
    void SetGateHandle(zk_uint32 handle) { m_gateHandle = handle; }
    zk_uint32 GetGateHandle() const { return m_gateHandle; }
    zk_int32 GetMapIndex() const { return m_mapIndex; }
    const void* GetRow() const { return m_row; }
    zk_int32 GetState() const { return m_state; }
    zk_float32 GetStateTime() const { return m_stateTime; }
    zk_uint8 GetPhantomCount() const { return m_phantomCount; }
    const GameEntityHandle& GetLastKilled() const { return m_lastKilled; }
    zk_uint32 GetVictoryReporter() const { return m_victoryReporter; }
    zk_size_t GetGeneratorIdCount() const { return m_generatorIds.size(); }
    // Null outside 0-2.
    const Group* GetGroup(zk_int32 group) const {
        return group >= 0 && group < kGroupCount ? &m_groups[group] : nullptr;
    }
    // A group's living members, current and maximum health (0 outside 0-2).
    zk_uint8 GetBossLiveByte(zk_int32 slot) const;
    zk_int32 GetBossHp(zk_int32 slot) const;
    zk_int32 GetBossMaxHp(zk_int32 slot) const;

protected:
    // The characters of the enemy group in the map index, as the enemy generators hold them;
    // nothing without the character manager or the generator manager.
    virtual void CollectGroupCharacters(zk_int32 mapIndex, zk_uint8 groupId,
                                        std::vector<CharacterCtrlBase*>& out) const;

private:
    void SetState(zk_int32 state) {
        m_state = state;
        m_stateTime = 0.0f;
    }
    void OpenGauge(zk_int32 group);
    void CloseGauge(zk_int32 group);
    void CloseAllGauges();
    void RecomputeTotals(Group& group) const;
    // The current health (negative counted as none) and the living count.
    void RecomputeCurrent(Group& group) const;
    void Rescale(zk_int32 count);
    void RefreshPhantomCount();
    void UpdateGroups();
    void HandOutVictory();
    void GiveReward();
    // The end both of an abort and of a victory: camera parameter, player status, generator
    // counts, marks, Reset.
    void EndBattle(bool victory);
    void CountGenerators();

    zk_int32 m_mapIndex = -1;
    zk_int32 m_battleId = 0;
    const void* m_row = nullptr;
    Group m_groups[kGroupCount];
    GameEntityHandle m_lastKilled;
    zk_int32 m_state = kIdle;
    zk_float32 m_stateTime = 0.0f;
    zk_uint32 m_victoryReporter = 0;
    zk_uint32 m_gateHandle = 0;
    zk_uint8 m_phantomCount = 0;
    std::vector<zk_uint16> m_generatorIds;
    // Kept through Reset: a battle that a second start reset still closes the gauges it opened and
    // gives back the generators of the map it marked when it ends.
    bool m_gaugeOpen[kGroupCount] = {};
    zk_int32 m_markedMapIndex = -1;
};
