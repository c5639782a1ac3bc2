// The action control of every ordinary enemy: the common character controls of the base plus the
// enemy's own (movement, damage reaction, attack, dodge, jump, look-at, equip-weapon, event
// action, equipment-broken, parts model, move IK, quick turn, action effects and the rigid body).
// Once per frame it turns the operator's logical input into an action category (dodge,
// jump, ladder, rope, quick turn, stop point and two status flags) and starts what the category
// asks for, sets the movement control's fast-input and dash bits from the move input, runs the
// movement control and then every sub-controller in a fixed order, then the base's controls. Hits
// reach the damage reaction first and, when they land with a kind that interrupts, the ladder,
// the event action and the rope ride; the grab control hears every hit while the enemy lives.
//
// Any sub-controller may be missing (not made, or no memory) and is then skipped. Cost: Update is
// O(1) plus the sub-controllers' and the base's. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyKindActionCtrl.h"
#include "Title/Source/Game/Character/Event/ChrEventActionCtrl.h"

class ChrMoveIkCtrl;

class EnemyActionCtrl : public EnemyKindActionCtrl {
public:
    // A squared velocity at or below this is standing still.
    static constexpr zk_float32 kMovingEpsilon = 1.1920929e-7f;

    explicit EnemyActionCtrl(CharacterCtrl* character);
    ~EnemyActionCtrl() override;

    // The base's controls, then the enemy's in their order (see the source). False when the
    // base's set-up fails; otherwise the action effect control's answer.
    bool Initialize() override;
    void Update(const GameFrameRecord& frame) override;
    // The move IK's body tilt, then the base's step (the damage reaction's effects are stepped
    // by the base, whose slot it holds).
    void UpdateEffects(const GameFrameRecord& frame) override;
    // The enemy's controls in their order, then the base's.
    void Finalize() override;
    // Only while alive: the damage reaction first; a hit that landed with a kind other than 0, 1
    // and 23 reaches the ladder, cancels a running event action and drops a rope ride; the grab
    // control then sees the hit.
    void OnReceiveHit(HitDamageResult* result, ChrReceivedHitRecord* record) override;

    // The last move direction (no smoothing), the floating velocity and the facing.
    Vector4 GetMoveDirection() const override;
    Vector4 GetFloatingVelocity() const override;
    Vector4 GetMoveForward() const;
    // The squared length of the movement control's velocity is above kMovingEpsilon.
    bool IsMoving() const;
    // When the enemy, moving on at its velocity from the movement control's position, passes the
    // point within radius ahead of it: the time until its closest approach into outTime and true.
    // False for a point behind it (or no velocity, or no movement control).
    bool PredictPassTime(zk_float32* outTime, const Vector4& point, zk_float32 radius) const;

    // ---- The enemy's own controls.
    ChrEquipBrokenActionCtrl* GetEquipBrokenActionCtrl() const override { return m_equipBrokenCtrl; }
    EnemyAttackCtrl* GetAttackCtrl() const override { return m_attackCtrl; }
    ChrMoveIkCtrl* GetMoveIkCtrl() const override { return m_moveIkCtrl; }
    ChrEventActionCtrl& GetEventActionCtrl() { return m_eventActionCtrl; }
    ChrEventActionCtrl* FindEventActionCtrl() override { return &m_eventActionCtrl; }

    // ---- What the attack controller stores here.
    void SetAttackId(zk_int32 id) override { m_attackId = id; }
    zk_int32 GetAttackId() const override { return m_attackId; }
    void SetSpecialMoveKind(zk_int32 kind) override { m_specialMoveKind = kind; }
    zk_int32 GetSpecialMoveKind() const override { return m_specialMoveKind; }
    // Nothing sets the special-move bit, so this answers false.
    bool IsSpecialMoveActive() const override { return (m_flags & kFlagSpecialMove) != 0; }

    // ---- The frame's own step, callable on its own (tests, the benchmark).
    // The category from the logical input (0 while not alive), written to the category word.
    zk_int32 ClassifyCategory();

protected:
    static constexpr zk_uint8 kFlagSpecialMove = 0x02;

    // Tests and the benchmark replace or remove controls through this.
    friend struct EnemyActionCtrlTestAccess;

    zk_uint8 m_flags = 0;
    zk_int32 m_attackId = -1;
    zk_int32 m_specialMoveKind = 0;
    EnemyAttackCtrl* m_attackCtrl = nullptr;
    ChrEventActionCtrl m_eventActionCtrl;
    ChrEquipBrokenActionCtrl* m_equipBrokenCtrl = nullptr;
};
