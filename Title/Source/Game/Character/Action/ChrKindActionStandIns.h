// Stand-ins for the character kinds' own controllers, which come with the player and enemy
// controllers:
//   - PlayerOperator (the local player), EnemyOperator and BossOperator: each drives its character
//     with a plain manipulator, as the null operator does, and keeps the AI values its creator
//     handed it; the enemy operator also makes its companions (the enemy action and morpheme
//     controls) for the creation record;
//   - PlayerActionCtrl, EnemyActionCtrl and BossActionCtrl: the base action control; the player's
//     also runs its stance machine, the manipulator's gesture request, its jump control (the
//     player's) and its item-use control each update and cancels the item use on a hit; the
//     enemies' and bosses' own an effect-end queue and flush it each update, and the enemies' also
//     step their jump control; the bosses' also own the add generator and the boss hook, set both
//     up with the boss and step the add generator each update; the player's and the enemies' each
//     own a rope control and an event-action control, step them each update and, on a hit, reset
//     the rope ride and force a running interaction to its end;
//   - PlayerLockTargetCtrl, EnemyLockTargetCtrl (keeps its lock-on value) and
//     NetworkPlayerLockTargetCtrl (keeps its eight lock-on bytes and value): the base lock-on
//     control.
// Tests tell the kinds apart by their classes.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/BossEnemyGeneratorCtrl.h"
#include "Title/Source/Game/Character/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrKindOperatorStandIns.h"
#include "Title/Source/Game/Character/ChrActionSfxCtrl.h"
#include "Title/Source/Game/Character/ChrEventActionCtrl.h"
#include "Title/Source/Game/Character/ChrItemCtrl.h"
#include "Title/Source/Game/Character/ChrJumpCtrl.h"
#include "Title/Source/Game/Character/ChrRopeCtrl.h"
#include "Title/Source/Game/Character/PlayerJumpStandIns.h"
#include "Title/Source/Game/Character/PlayerStanceCtrl.h"

struct ChrInitInfo;

class PlayerOperator : public ChrPlainOperatorStandIn {
public:
    using ChrPlainOperatorStandIn::ChrPlainOperatorStandIn;
};

class EnemyOperator : public ChrPlainOperatorStandIn {
public:
    EnemyOperator(CharacterCtrl* owner, const ChrAiValues& ai)
        : ChrPlainOperatorStandIn(owner), aiValues(ai) {}
    // The operator's companions on the character's heap, into the record: an enemy action control
    // and an enemy morpheme control (each null when it gets no memory).
    static void MakeCompanions(CharacterCtrl* character, ChrInitInfo& info);
    ChrAiValues aiValues;
};

class BossOperator : public ChrPlainOperatorStandIn {
public:
    BossOperator(CharacterCtrl* owner, const ChrAiValues& ai)
        : ChrPlainOperatorStandIn(owner), aiValues(ai) {}
    ChrAiValues aiValues;
};

class PlayerActionCtrl : public CharacterActionCtrl {
public:
    using CharacterActionCtrl::CharacterActionCtrl;
    bool Initialize() override;
    void Update(const GameFrameRecord& frame) override;
    void Finalize() override;
    void OnReceiveHit(HitDamageResult* result, ChrReceivedHitRecord* record) override;
    PlayerStanceCtrl& GetStanceCtrl() { return m_stanceCtrl; }
    ChrJumpCtrl* GetJumpCtrl() const override { return const_cast<PlayerJumpCtrl*>(&m_jumpCtrl); }
    ChrItemCtrl& GetItemCtrl() { return m_itemCtrl; }
    ChrRopeCtrl* GetRopeCtrl() const override { return const_cast<ChrRopeCtrl*>(&m_ropeCtrl); }
    ChrEventActionCtrl& GetEventActionCtrl() { return m_eventActionCtrl; }

private:
    PlayerStanceCtrl m_stanceCtrl;
    PlayerJumpCtrl m_jumpCtrl;
    ChrItemCtrl m_itemCtrl;
    ChrRopeCtrl m_ropeCtrl;
    ChrEventActionCtrl m_eventActionCtrl;
};

// The enemies' and bosses' shared part: the effect-end queue.
class ChrSfxQueueActionCtrl : public CharacterActionCtrl {
public:
    using CharacterActionCtrl::CharacterActionCtrl;
    bool Initialize() override;
    void Update(const GameFrameRecord& frame) override;
    ChrActionSfxCtrl* GetActionSfxCtrl() override { return &m_sfxCtrl; }

private:
    ChrActionSfxCtrl m_sfxCtrl;
};

class EnemyActionCtrl : public ChrSfxQueueActionCtrl {
public:
    using ChrSfxQueueActionCtrl::ChrSfxQueueActionCtrl;
    bool Initialize() override;
    void Update(const GameFrameRecord& frame) override;
    void Finalize() override;
    void OnReceiveHit(HitDamageResult* result, ChrReceivedHitRecord* record) override;
    ChrJumpCtrl* GetJumpCtrl() const override { return const_cast<ChrJumpCtrl*>(&m_jumpCtrl); }
    ChrRopeCtrl* GetRopeCtrl() const override { return const_cast<ChrRopeCtrl*>(&m_ropeCtrl); }
    ChrEventActionCtrl& GetEventActionCtrl() { return m_eventActionCtrl; }

private:
    ChrJumpCtrl m_jumpCtrl;
    ChrRopeCtrl m_ropeCtrl;
    ChrEventActionCtrl m_eventActionCtrl;
};

class BossActionCtrl : public ChrSfxQueueActionCtrl {
public:
    using ChrSfxQueueActionCtrl::ChrSfxQueueActionCtrl;
    bool Initialize() override;
    void Update(const GameFrameRecord& frame) override;
    BossEnemyGeneratorCtrl& GetEnemyGeneratorCtrl() { return m_enemyGeneratorCtrl; }
    BossUniqueBaseCtrl& GetUniqueCtrl() { return m_uniqueCtrl; }

private:
    BossEnemyGeneratorCtrl m_enemyGeneratorCtrl;
    BossUniqueBaseCtrl m_uniqueCtrl;
};

class PlayerLockTargetCtrl : public CharacterLockTargetCtrl {
public:
    using CharacterLockTargetCtrl::CharacterLockTargetCtrl;
};

class EnemyLockTargetCtrl : public CharacterLockTargetCtrl {
public:
    EnemyLockTargetCtrl(ZKKR::ZKAllocator* allocator, zk_int32 value)
        : CharacterLockTargetCtrl(allocator), lockOnValue(value) {}
    zk_int32 lockOnValue;
};

class NetworkPlayerLockTargetCtrl : public CharacterLockTargetCtrl {
public:
    NetworkPlayerLockTargetCtrl(ZKKR::ZKAllocator* allocator, const zk_uint8 (&bytes)[8], zk_int32 value);
    zk_uint8 lockOnBytes[8];
    zk_int32 lockOnValue;
};
