// Stand-ins for the character kinds' own controllers, which come with the player and enemy
// controllers:
//   - PlayerOperator (the local player), EnemyOperator and BossOperator: each drives its character
//     with a plain manipulator, as the null operator does, and keeps the AI values its creator
//     handed it; the enemy operator also makes its companions (the enemy action and morpheme
//     controls) for the creation record;
//   - PlayerActionCtrl, EnemyActionCtrl and BossActionCtrl: the base action control;
//   - PlayerLockTargetCtrl, EnemyLockTargetCtrl (keeps its lock-on value) and
//     NetworkPlayerLockTargetCtrl (keeps its eight lock-on bytes and value): the base lock-on
//     control.
// Tests tell the kinds apart by their classes.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/CharacterOperatorStandIns.h"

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
};

class EnemyActionCtrl : public CharacterActionCtrl {
public:
    using CharacterActionCtrl::CharacterActionCtrl;
};

class BossActionCtrl : public CharacterActionCtrl {
public:
    using CharacterActionCtrl::CharacterActionCtrl;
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
