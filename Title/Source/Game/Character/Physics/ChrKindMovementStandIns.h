// Stand-in for: enemy movement controls
// Recording stand-ins for the enemy and boss movement controls, whose own module comes later.
// Each movement control answers the variant queries from public fields that tests set, and its
// update runs the base steps in the variants' order with a scripted move in place of the
// variant's own speed computation. Updates are logged in the shared GameCallLog as
// "<Class>.Update".
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Physics/CharacterMovementCtrl.h"

class ChrMovementCtrlStandIn : public CharacterMovementCtrl {
public:
    explicit ChrMovementCtrlStandIn(const char* name) : m_name(name) {}

    zk_float32 GetMoveSpeed(bool stateSpeed) const override {
        return stateSpeed ? moveSpeed : otherMoveSpeed;
    }
    zk_float32 GetMoveSpeedForInput(zk_float32 strength) const override { return moveSpeed * strength; }
    zk_float32 GetTurnSpeed(zk_float32 mode) const override {
        (void)mode;
        return turnSpeed;
    }
    zk_float32 GetSlowSpeed() const override { return slowSpeed; }
    zk_float32 GetSpeedBias() const override { return speedBias; }
    zk_float32 GetFacingBlend(zk_float32 speed) const override {
        (void)speed;
        return facingBlend;
    }
    zk_float32 GetReverseTurnScale() const override { return reverseTurnScale; }
    zk_float32 GetTurnScale(const Vector4& direction) const override {
        (void)direction;
        return turnScale;
    }
    zk_float32 GetDashSpeed() const override { return m_movementState == 3 ? dashSpeed : 0.0f; }

    // One frame in the variants' order: classification, slope factors, then the forced move
    // vector, the steering point when steering is requested, or else the scripted move; the
    // velocity published from the move vector; the turn towards the desired direction.
    virtual void Update(zk_float32 frameTime, const Vector4& desiredDirection, zk_float32 turnMode);

    // What the variants set of the base state.
    void SetMovementFlags(zk_uint8 flags) { m_movementFlags = flags; }
    void SetSecondMovementFlags(zk_uint8 flags) { m_secondMovementFlags = flags; }
    void SetForcedState(zk_int32 state) { m_forcedState = state; }
    void SetFacingDirection(const Vector4& facing) { m_facingDirection = facing; }
    void SetCurrentTurnSpeed(zk_float32 speed) { m_turnSpeed = speed; }
    const char* GetName() const { return m_name; }

    // The answers; the defaults are those every shipped variant gives where it gives one.
    zk_float32 moveSpeed = 0.0f;
    zk_float32 otherMoveSpeed = 0.0f;
    zk_float32 turnSpeed = 0.0f;
    zk_float32 slowSpeed = 0.0f;
    zk_float32 speedBias = 0.0f;
    zk_float32 facingBlend = 0.0f;
    zk_float32 reverseTurnScale = 1.0f;
    zk_float32 turnScale = 1.0f;
    zk_float32 dashSpeed = 0.0f;
    // The move vector the update applies when neither a forced move nor steering is due.
    Vector4 scriptedMove = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 updateCount = 0;
    // The lock counter the action control holds one count of while it locks the movement.
    zk_int32 lockCount = 0;

private:
    const char* m_name;
};

class BossMovementCtrl : public ChrMovementCtrlStandIn {
public:
    BossMovementCtrl() : ChrMovementCtrlStandIn("BossMovementCtrl") {}
};
