// HP bars with names for up to three other players of the session: over the head of a player on
// screen (a friend's only for the damage-number time after its health changed), and listed at the
// left for players off screen who are not friends.
//
// Contract: main thread only. Each display slot has two copies of the scene's layout (the list
// bar and the over-head bar), made at set-up (Close) and destroyed on detach. Update is O(players
// x slots). The world is borrowed (null: the default world, which has no session).
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHpGaugeWorld.h"

class FeSceneCoopPlayerHpGuage : public FeSceneBase {
public:
    static constexpr zk_uint32 kCapacity = 3;
    // Components: the plate holding everything, the name text, the group marks, the bars and the
    // indicator.
    static constexpr zk_uint32 kPlate = 99992544;
    static constexpr zk_uint32 kText = 99990002;
    static constexpr zk_uint32 kGroupSecond = 99992546;
    static constexpr zk_uint32 kGroupThird = 99992545;
    static constexpr zk_uint32 kDelayedBar = 1190001;
    static constexpr zk_uint32 kBar = 1190002;
    static constexpr zk_uint32 kIndicator = 1190007;
    // The over-head copy opens once the player has been on screen this many frames in a row.
    static constexpr zk_int32 kOnScreenFrames = 8;
    // The hold of a player that is not a friend, refreshed every frame.
    static constexpr zk_float32 kOtherHoldSeconds = 0.2f;
    // Where the list starts and how far apart its lines are, in 720-line units.
    static constexpr zk_float32 kListX = 140.0f;
    static constexpr zk_float32 kListY = 320.0f;
    static constexpr zk_float32 kListStep = 40.0f;

    // Relations: 0 other, 1 friend, 2 friend targeted by the local player, 3 no character.
    struct PlayerRecord {
        zk_int16 sessionId = 0x7FFF;
        zk_int32 id = -1;
        zk_int32 hp = 0;
        zk_float32 ratio = 0.0f;
        zk_int32 maxHp = 0;
        FeHpGaugeVec3 world;
        FeHpGaugeScreenPoint screen;
        zk_int32 relation = 3;
        zk_wchar name[FeHpGaugeRemotePlayer::kNameCapacity] = {};
        bool onScreen = false;
        zk_int32 group = 0;
        bool indicator = false;
        zk_float32 indicatorValues[2] = {0.0f, 0.0f};
    };

    struct Slot {
        bool used = false;
        PlayerRecord player;
        zk_int32 previousHp = 0;
        FeHpGauge::DelayedBar delayed;
        zk_int32 counter = 0;
        zk_float32 holdTimer = 0.0f;
        // This frame's state of the two copies, for tests and the placement.
        bool listOpen = false;
        bool overHeadOpen = false;
    };

    explicit FeSceneCoopPlayerHpGuage(const FeHpGaugeWorld* world = nullptr);
    ~FeSceneCoopPlayerHpGuage() override;

    // Set-up: makes the six copies (once) and rests them at 101 with empty texts and full bars.
    void Close() override;
    void OnDetach(ZKKR::ZKAllocator* allocator) override;
    void Update(zk_float32 dt) override;
    // Every display slot empties (and its copies close).
    void Reset();
    // Moves each copy's draw-suppression count one step toward the scene's own.
    void FollowHide();

    zk_uint32 GetRecordCount() const { return m_recordCount; }
    const PlayerRecord& GetRecord(zk_uint32 index) const { return m_records[index]; }
    const Slot& GetSlot(zk_uint32 index) const { return m_slots[index]; }
    FeLayoutSceneLinked* GetListCopy(zk_uint32 index) const { return m_list[index].GetScene(); }
    FeLayoutSceneLinked* GetOverHeadCopy(zk_uint32 index) const { return m_overHead[index].GetScene(); }

private:
    const FeHpGaugeWorld& World() const { return m_world != nullptr ? *m_world : m_none; }
    void RebuildRecords();
    void MatchSlots(zk_float32 dt, zk_float32 showSeconds);
    void StepSlotCopies(Slot& slot, FrontendEx::FexLayoutSceneHolder& copy, zk_float32 d);
    void ClearSlotCopies(zk_uint32 index);

    const FeHpGaugeWorld* m_world;
    FeHpGaugeWorld m_none;
    mutable FrontendEx::FexLayoutSceneHolder m_list[kCapacity];
    mutable FrontendEx::FexLayoutSceneHolder m_overHead[kCapacity];
    PlayerRecord m_records[kCapacity];
    zk_uint32 m_recordCount = 0;
    PlayerRecord m_previous[kCapacity];
    zk_uint32 m_previousCount = 0;
    Slot m_slots[kCapacity];
};
