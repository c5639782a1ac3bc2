// A movement control for tests of the movement base and of what reads a character's movement: it
// answers the variant queries from public fields the test sets and lets the test set the base
// state a variant would (flags, forced state, facing, turn speed, move state).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Physics/CharacterMovementCtrl.h"

class ScriptedMovementCtrl : public CharacterMovementCtrl {
public:
    zk_float32 GetMoveSpeed(bool stateSpeed) const override { return stateSpeed ? moveSpeed : otherMoveSpeed; }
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

    void SetMovementFlags(zk_uint8 flags) { m_movementFlags = flags; }
    void SetSecondMovementFlags(zk_uint8 flags) { m_secondMovementFlags = flags; }
    void SetForcedState(zk_int32 state) { m_forcedState = state; }
    void SetFacingDirection(const Vector4& facing) { m_facingDirection = facing; }
    void SetCurrentTurnSpeed(zk_float32 speed) { m_turnSpeed = speed; }
    void SetState(zk_int32 state) { m_movementState = state; }

    zk_float32 moveSpeed = 0.0f;
    zk_float32 otherMoveSpeed = 0.0f;
    zk_float32 turnSpeed = 0.0f;
    zk_float32 slowSpeed = 0.0f;
    zk_float32 speedBias = 0.0f;
    zk_float32 facingBlend = 0.0f;
    zk_float32 reverseTurnScale = 1.0f;
    zk_float32 turnScale = 1.0f;
    zk_float32 dashSpeed = 0.0f;
};
