// An enemy character for the enemy action-control tests and the benchmark: locally driven, on its
// own records and a counting allocator, alive with 100 of 100 hit points, its action control
// initialised. EnemyActionCtrlTestAccess puts recording dodge and jump controls and a scripted
// damage reaction in, or takes a control out.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Game/Character/PlayerActionCtrlTestAccess.h"
#include "Title/Game/Character/PlayerActionTestCharacter.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrDodgeCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrFallCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyAttackCtrl.h"
#include "Title/Source/Game/Character/Physics/EnemyMovementCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

// A control put in must live on the character's allocator (NewGameObject): the action control
// releases it as its own.
struct EnemyActionCtrlTestAccess {
    static void SetDodgeCtrl(EnemyActionCtrl& action, ChrDodgeCtrl* dodge) {
        if (action.m_dodgeCtrl) action.m_dodgeCtrl->Finalize();
        Replace(action, action.m_dodgeCtrl, dodge);
    }
    static void SetJumpCtrl(EnemyActionCtrl& action, ChrJumpCtrl* jump) {
        if (action.m_jumpCtrl) action.m_jumpCtrl->Finalize();
        Replace(action, action.m_jumpCtrl, jump);
    }
    static void SetAttackCtrl(EnemyActionCtrl& action, EnemyAttackCtrl* attack) {
        if (action.m_attackCtrl) action.m_attackCtrl->Release();
        if (action.m_movementCtrl) action.m_movementCtrl->SetAttackCtrl(attack);
        Replace(action, action.m_attackCtrl, attack);
    }
    static void SetDamageCtrl(EnemyActionCtrl& action, ChrDamageActionCtrl* damage) {
        if (action.m_damageCtrl) action.m_damageCtrl->Finalise();
        Replace(action, action.m_damageCtrl, damage);
    }
    // A damage reaction that lands every hit with the kind.
    static PlayerActionScriptedDamage* ReadyForHits(EnemyActionCtrl& action, zk_uint8 kind) {
        PlayerActionScriptedDamage* damage =
            NewGameObject<PlayerActionScriptedDamage>(action.GetCharacter()->GetAllocator(), "fake");
        damage->kind = kind;
        SetDamageCtrl(action, damage);
        return damage;
    }

private:
    template <class T>
    static void Replace(EnemyActionCtrl& action, T*& slot, T* fake) {
        if (slot) DeleteGameObject(action.GetCharacter()->GetAllocator(), slot);
        slot = fake;
    }
};

namespace EnemyActionTestCharacter {

using PlayerActionTestCharacter::CountingAllocatorHolder;

// A manipulator whose move input (vector 0) and quick-turn angle the test sets.
class MoveManipulator : public ChrManipulator {
public:
    MoveManipulator() : ChrManipulator(ZKKR::GetDefaultHeap()) {}
    Vector4 GetVector(zk_int32 kind) const override {
        return kind == 0 ? move : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    }
    void GetAiPair(ChrAiPair* out) const override { out->amount = turnAngle; }
    Vector4 move = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 turnAngle = 0.0f;
};

// The fall record comes from the test (the base action control has none).
class TestEnemyActionCtrl : public EnemyActionCtrl {
public:
    using EnemyActionCtrl::EnemyActionCtrl;
    ChrFallCtrl* GetFallCtrl() const override { return fall; }
    ChrFallCtrl* fall = nullptr;
};

// A locally driven enemy (type 0) on its own records, alive with 100 of 100 hit points, whose
// action control is initialised on a counting allocator (allowed: the allocations that succeed,
// -1 for all).
class EnemyCharacter : public CountingAllocatorHolder, public CharacterCtrl {
public:
    explicit EnemyCharacter(zk_uint8 mode = 0, zk_int32 allowed = -1)
        : CharacterCtrl(&allocator, 7, 1), action(this) {
        SetChrType(0);
        attribute.mode = mode;
        m_statusRecord = &status;
        m_motionStateRecord = &motion;
        m_targetRecord = &target;
        m_attributeRecord = &attribute;
        m_operator = &op;
        op.SetOwner(this);
        op.SetLocallyDriven(true);
        op.SetManipulator(&manipulator);
        manipulator.Attach(this);
        GetGaugeRecord()->SetLimits(100, 50, 0, 0);
        SetVitalLimit(100);
        m_actionCtrl = &action;
        allocator.allowed = allowed;
        initialised = action.Initialize();
        allocator.allowed = -1;
    }
    ~EnemyCharacter() override {
        action.Finalize();
        m_actionCtrl = nullptr;
        op.SetManipulator(nullptr);
        manipulator.Detach();
        m_statusRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_targetRecord = nullptr;
        m_attributeRecord = nullptr;
        m_operator = nullptr;
    }
    template <class T, class... A>
    T* Make(A&&... args) {
        return NewGameObject<T>(&allocator, "fake", static_cast<A&&>(args)...);
    }

    ChrStatusRecord status;
    ChrMotionStateRecord motion;
    ChrTargetRecord target;
    ChrAttributeRecord attribute;
    ChrProxyTestOperator op;
    MoveManipulator manipulator;
    TestEnemyActionCtrl action;
    bool initialised = false;
};

}  // namespace EnemyActionTestCharacter
