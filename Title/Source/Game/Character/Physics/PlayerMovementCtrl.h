// The player's movement control: every frame it turns the operator's stick into the character's
// world velocity, predicted position, facing turn and locomotion word, with the physics speed cap
// and the lateral push. The rules that turn parameter rows into numbers (speeds, rates, the dash
// state machine, the wall factor, animation-driven turning) are members too, in their own source.
//
// Created and driven by PlayerActionCtrl: Initialize accepts only a player character, Update runs
// once per frame after the action control has set the position and facing. Update is O(contacts)
// (the wall factor) and allocation-free; the dash state record is allocated once at Initialize
// from the character's allocator, which the action control makes it on. Main thread only, inside
// the character update.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Physics/CharacterMovementCtrl.h"

namespace ZKKR {
class ZKAllocator;
}
struct PlayerDashStateRecord;

// What the action control hands the movement: its movement-modifier record (flag bit 0: the
// calculator's movement multipliers apply, with the two values they take; the vertical-reset byte
// drops the vertical velocity), the push sources it announces and the carry state.
struct PlayerMovementModifiers {
    zk_uint8 flags = 0;
    zk_uint8 verticalReset = 0;
    zk_float32 values[2] = {0.0f, 0.0f};
};
struct PlayerMovementPushSources {
    // Sources added and removed since the last update; the update takes them and clears both.
    zk_int32 added = 0;
    zk_int32 removed = 0;
    Vector4 direction = {0.0f, 0.0f, 0.0f, 0.0f};
    // Maximum, ramp-up rate, ramp-down rate (per second), minimum.
    zk_float32 limits[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The physical proxy's speed from which the push grows.
    zk_float32 speedThreshold = 0.0f;
};

class PlayerMovementCtrl : public CharacterMovementCtrl {
public:
    // The physics speed caps: by default, during a dodge or step, a move-attack, a damage reaction.
    static constexpr zk_float32 kPhysicsCapDefault = 8.5f;
    static constexpr zk_float32 kPhysicsCapDodge = 3.5f;
    static constexpr zk_float32 kPhysicsCapMoveAttack = 2.0f;
    static constexpr zk_float32 kPhysicsCapDamage = 20.0f;
    // 8000 degrees per second squared.
    static constexpr zk_float32 kTurnAccelerationLimit = 139.62634f;
    static constexpr zk_float32 kDirectionRate = 3600.0f;
    static constexpr zk_float32 kPhysicsCapRate = 10.0f;
    static constexpr zk_float32 kOverloadRate = 0.3f;
    // What the status record's locomotion word says.
    static constexpr zk_int32 kLocomotionIdle = 0;
    static constexpr zk_int32 kLocomotionSpecial = 1;
    static constexpr zk_int32 kLocomotionWalk = 2;
    static constexpr zk_int32 kLocomotionRun = 3;
    static constexpr zk_int32 kLocomotionDash = 4;
    static constexpr zk_int32 kLocomotionDashEnd = 5;
    static constexpr zk_int32 kLocomotionAnimation = 6;

    PlayerMovementCtrl() = default;
    ~PlayerMovementCtrl() override;

    // ---- The base interface.
    // Only a PlayerCtrl (by its runtime class chain) is accepted; binds it and creates the dash
    // state record from the character's allocator. False (nothing bound) otherwise.
    bool Initialize(CharacterCtrl* owner) override;
    // Frees the dash state record and clears the bindings.
    void Finalize() override;
    // Stores the velocity and its local form, kept in the player local velocity too.
    void SetMoveVector(const Vector4& vector) override;
    // The smoothed input direction, the second direction, the input direction (slots 8-10).
    void GetAuxVectorA(Vector4* out) const override { *out = m_smoothedInputDirection; }
    void GetAuxVectorB(Vector4* out) const override { *out = m_secondDirection; }
    void GetAuxVectorC(Vector4* out) const override { *out = m_inputDirection; }
    // The base slots answered by the rules below: acceleration (the flag asks for deceleration),
    // maximum speed, turn rate, walk/run threshold, animation offset, minimum dash speed. The turn
    // scale keeps the base's 1: the turn runs at the full turn rate.
    zk_float32 GetMoveSpeed(bool decelerate) const override {
        return GetAcceleration(m_inputMagnitude, decelerate);
    }
    zk_float32 GetMoveSpeedForInput(zk_float32 magnitude) const override { return GetMaxSpeed(magnitude); }
    zk_float32 GetTurnSpeed(zk_float32 mode) const override {
        (void)mode;
        return GetTurnRate();
    }
    zk_float32 GetSlowSpeed() const override { return GetWalkRunThreshold(); }
    zk_float32 GetSpeedBias() const override { return m_movementState == 1 ? -1.1f : 0.0f; }
    zk_float32 GetFacingBlend(zk_float32 speed) const override {
        (void)speed;
        return 0.0f;
    }
    zk_float32 GetReverseTurnScale() const override { return 1.0f; }
    zk_float32 GetDashSpeed() const override { return GetMinDashSpeed(); }

    // ---- The per-frame update.
    void Update(zk_float32 frameTime);
    // The local velocity's x and z move toward (x, z) * speed of the local direction with the
    // approach step; the result, turned back into world space, becomes the velocity.
    void StepLocalVelocity(zk_float32 frameTime, const Vector4& localDirection, zk_float32 speed,
                           zk_float32 acceleration, zk_float32 deceleration);

    // ---- Rates, dash state and turning rules.
    // BEGIN movement rules: declarations of the rate, dash and turning rules. Their bodies live in
    // PlayerMovementRules.cpp.
    zk_float32 GetAcceleration(zk_float32 magnitude, bool decelerate) const;
    zk_float32 GetMaxSpeed(zk_float32 magnitude) const;
    zk_float32 GetTurnRate() const;
    zk_float32 GetMinDashSpeed() const;
    // ramp(|the calculator's facing angle to the query| in degrees; move row 172, 176).
    zk_float32 GetAimBlend(const Vector4& query) const;
    // 1 for a zero direction; lower the more the proxy's wall contacts face the direction: each
    // wall turns what the walls before it left, in the proxy's order, so one wall gives the sine
    // of its angle ramped over [5, 85] degrees onto [0, 90].
    zk_float32 GetWallFactor(const Vector4& direction) const;
    // The dash state record: made at Initialize, freed at Finalize; stepped once per update with
    // what the character shows (stamina, dash block, locomotion word, proxy speed, the player row
    // and the calculator's dash-ramp values), publishing the eased ramp into the status record.
    bool CreateDashState(ZKKR::ZKAllocator* allocator);
    void DestroyDashState();
    void UpdateDashState(zk_float32 frameTime, zk_float32 magnitude, bool dashInput, bool inputZero);
    // 0 none, 1 dashing, 2 stopping, 3 finishing.
    zk_int32 GetDashState() const;
    const PlayerDashStateRecord* GetDashStateRecord() const { return m_dashState; }
    // The state-specific turn of animation-driven movement toward the input direction.
    void TurnAnimationDriven(zk_float32 frameTime, const Vector4& inputDirection);
    // The direction limited to the maximum angle (radians) about the reference facing: false and
    // zero when the facing is already further off the reference than that, else true with the
    // direction, or the reference turned by the maximum toward it.
    bool LimitTurn(Vector4* out, const Vector4& direction, zk_float32 maximumAngle) const;
    // The hostile character nearest the move vector's heading within the common row's distance
    // and angles (816, 820, 824), when the hand's weapon allows it; null otherwise. O(characters).
    CharacterCtrl* FindAutoTarget() const;

protected:
    // Penalty kind k of the calculator (0 without one); animation move value Mn (1-9; 0 without
    // the record); the lock target as a character; the horizontal direction to the lock target's
    // point, or its dummy polygon's forward axis when status flag 76 asks (false without target).
    zk_float32 GetPenalty(zk_int32 kind) const;
    zk_float32 GetAnimationMoveValue(zk_int32 n) const;
    CharacterCtrl* GetLockTargetCharacter() const;
    bool GetLockTargetFacingDirection(Vector4* out) const;
    bool UseCalculatorMultipliers() const { return (m_secondMovementFlags & kExtraFlagMultipliers) != 0; }
    // A move-attack, dodge or jump is active, the action control's modifier byte or the hold word
    // is set.
    bool IsDashRampBlocked() const;
    ZKKR::ZKAllocator* m_dashStateAllocator = nullptr;

public:
    // END movement rules.

    // ---- State.
    // Movement is locked while the counter is above 0 (the action control holds one count).
    zk_int32 lockCount = 0;
    PlayerMovementModifiers modifiers;
    PlayerMovementPushSources pushSources;
    // The action control's carry record: in state 4 with its flag set the carry slows the speed
    // and the turn (rate slot 4).
    zk_int32 carryState = 0;
    bool carryFlag = false;
    // The character the action pairs this one with (turned toward while the status record's
    // partner-turn word is set); null: none.
    const CharacterCtrl* actionPartner = nullptr;
    const Vector4& GetPosition() const { return m_accumulatedPosition; }
    void SetPosition(const Vector4& position) {
        m_accumulatedPosition = {position.x, position.y, position.z, 1.0f};
    }
    void SetFacingDirection(const Vector4& facing) { m_facingDirection = facing; }
    const Vector4& GetPlayerLocalVelocity() const { return m_playerLocalVelocity; }
    const Vector4& GetTurnTargetDirection() const { return m_turnTargetDirection; }
    zk_float32 GetCurrentSpeed() const { return m_currentSpeed; }
    zk_float32 GetTurnSlowdown() const { return m_turnSlowdown; }
    zk_float32 GetPhysicsSpeedCap() const { return m_physicsSpeedCap; }
    bool IsPhysicsCapActive() const { return m_physicsCapActive; }
    zk_float32 GetPushAmount() const { return m_pushAmount; }
    zk_float32 GetFallTimer() const { return m_fallTimer; }
    zk_float32 GetTurnAcceleration() const { return m_turnAcceleration; }
    zk_float32 GetTurnReversalTimer() const { return m_turnReversalTimer; }
    zk_float32 GetInputMagnitude() const { return m_inputMagnitude; }

protected:
    // Update's steps, in order.
    void ReadPushSources();
    void UpdateInputState(const Vector4& input);
    void UpdateAnimationDrivenFlags();
    void UpdateRateTables();
    void ApplyPhysicsSpeedCap(zk_float32 frameTime);
    void StepVelocity(zk_float32 frameTime, const Vector4& input);
    void StepGroundMovement(zk_float32 frameTime, const Vector4& input);
    void ApplyPush(zk_float32 frameTime, bool hasInput);
    void StepSmoothedDirection(zk_float32 frameTime, const Vector4& input);
    void StepTurn(zk_float32 frameTime, const Vector4& input);
    void PublishLocomotionWord();
    bool IsLockedOn() const { return (m_movementFlags & kFlagAlternate) != 0; }
    bool IsMovementLocked() const { return lockCount > 0; }
    bool IsAnimationDriven() const;

    ZKKR::ZKAllocator* m_allocator = nullptr;
    // Extra flags: bit 0 animation state 15 (the base's second flags), bit 1 the calculator's
    // movement multipliers apply.
    static constexpr zk_uint8 kExtraFlagMultipliers = 0x02;
    zk_float32 m_turnAccelerationLower = kTurnAccelerationLimit;
    zk_float32 m_turnAccelerationUpper = kTurnAccelerationLimit;
    zk_float32 m_turnRampTime = 0.0f;
    zk_float32 m_turnAcceleration = kTurnAccelerationLimit;
    zk_float32 m_turnReversalTimer = 0.0f;
    zk_float32 m_fallTimer = 0.0f;
    zk_float32 m_currentSpeed = 0.0f;
    zk_float32 m_inputMagnitude = 0.0f;
    Vector4 m_playerLocalVelocity = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_smoothedInputDirection = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_secondDirection = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_inputDirection = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_turnTargetDirection = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_referenceFacing = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 m_turnSlowdown = 0.0f;
    // Degrees per second; the second while the status record's strafe byte is set.
    zk_float32 m_directionRates[2] = {kDirectionRate, kDirectionRate};
    zk_float32 m_targetTurnRate = 0.0f;
    zk_float32 m_physicsSpeedCap = 0.0f;
    zk_float32 m_physicsCapRate = kPhysicsCapRate;
    zk_float32 m_physicsCaps[4] = {kPhysicsCapDefault, kPhysicsCapDodge, kPhysicsCapMoveAttack,
                                   kPhysicsCapDamage};
    bool m_physicsCapActive = false;
    zk_float32 m_overloadRate = kOverloadRate;
    // The lateral push: direction, amount and its limits (maximum, ramp-up and ramp-down rate,
    // minimum), the proxy speed it needs, and the number of sources pushing.
    Vector4 m_pushDirection = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 m_pushAmount = 0.0f;
    zk_float32 m_pushLimits[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 m_pushSpeedThreshold = 0.0f;
    zk_int32 m_pushCount = 0;
    bool m_pushActive = false;
    PlayerDashStateRecord* m_dashState = nullptr;
    // Animation turn seen, animation turn stopped, animation turn allowed.
    zk_uint8 m_turnFlags[3] = {0, 0, 0};
    bool m_previousProxyState = false;
    // Slope limit of wall contacts, lower and upper angle of the wall factor (30, 5, 85 degrees).
    zk_float32 m_wallAngles[3] = {0.5235988f, 0.08726646f, 1.4835298f};
};
