// An enemy for the attack controller's tests and fuzz target: its own status, motion-state,
// attribute and target records, an action control whose move velocity the test sets, an attack
// damage control, a lock target the test sets and a manipulator whose requests and attack and
// combo indexes the test sets. It stands at the origin with the enemy parameter id kEnemyId.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrAttackDamageCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"

namespace EnemyAttackTestCharacter {

constexpr zk_int32 kEnemyId = 2000;

class RequestManipulator : public ChrManipulator {
public:
    RequestManipulator() : ChrManipulator(ZKKR::GetDefaultHeap()) {}
    zk_int32 GetAiValueA() const override { return attack; }
    zk_int32 GetAiValueB() const override { return combo; }
    zk_int32 attack = 0;
    zk_int32 combo = 0;
};

class DrivenOperator : public CharacterOperator {};

class MovingActionCtrl : public CharacterActionCtrl {
public:
    explicit MovingActionCtrl(CharacterCtrl* character) : CharacterActionCtrl(character) {}
    Vector4 GetMoveVelocity() const override { return velocity; }
    Vector4 velocity = {0.0f, 0.0f, 0.0f, 0.0f};
};

class SetLockTarget : public CharacterLockTargetCtrl {
public:
    SetLockTarget() : CharacterLockTargetCtrl(ZKKR::GetDefaultHeap()) {}
    TargetCtrl* GetLockedTarget() const override { return target; }
    TargetCtrl* target = nullptr;
};

class EntityTarget : public ZKTest::FakeCharacterTarget {
public:
    TargetKind GetKind() const override { return kTargetKindCharacter; }
    GameEntity* GetEntity() const override { return entity; }
    GameEntity* entity = nullptr;
};

// An enemy at the origin with its own records, attack damage control, lock target and a
// manipulator whose requests the test sets.
class Enemy : public CharacterCtrl {
public:
    Enemy() : CharacterCtrl(ZKKR::GetDefaultHeap(), 3, 1), action(this), damage(ZKKR::GetDefaultHeap()) {
        m_statusRecord = &status;
        m_motionStateRecord = &motion;
        m_attributeRecord = &attribute;
        m_targetRecord = &target;
        m_actionCtrl = &action;
        m_lockTargetCtrl = &lock;
        m_operator = &op;
        op.SetManipulator(&manipulator);
        manipulator.Attach(this);
        damage.Initialize(this);
        m_attackDamageCtrl = &damage;
        SetParamId(kEnemyId);
    }
    ~Enemy() override {
        op.SetManipulator(nullptr);
        manipulator.Detach();
        damage.Finalize();
        m_statusRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_attributeRecord = nullptr;
        m_targetRecord = nullptr;
        m_actionCtrl = nullptr;
        m_lockTargetCtrl = nullptr;
        m_operator = nullptr;
        m_attackDamageCtrl = nullptr;
    }
    void Request(zk_int32 bit, bool on = true) { manipulator.SetBit0(bit, on); }

    ChrStatusRecord status;
    ChrMotionStateRecord motion;
    ChrAttributeRecord attribute;
    ChrTargetRecord target;
    MovingActionCtrl action;
    SetLockTarget lock;
    DrivenOperator op;
    RequestManipulator manipulator;
    ChrAttackDamageCtrl damage;
};

}  // namespace EnemyAttackTestCharacter
