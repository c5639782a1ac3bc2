// An ordinary enemy's movement control: once per frame it turns the logical input of the enemy's
// manipulator (this machine's AI or the network copy of another machine's) into the enemy's
// velocity, facing and position. Speeds, accelerations and turn rates come from the enemy's move
// row scaled by the status record's rate tables; it moves in one of three modes (normal: always
// along the facing; side walk: the facing frame's two horizontal axes accelerate on their own;
// radio control: a forward or backward drive with steering), makes the attack moves the attack
// controller's current step names (EnemyAttackMoveParam), turns toward the lock target with a
// sideways lead while a tracked attack move runs, and brakes while the enemy slides or falls.
//
// Created, bound and updated by the enemy's action control (Update once per frame, before its
// other sub-controllers); the action control also hands it the attack controller, its carry and
// fall states and the movement lock. Every step is O(1) and allocation-free; a missing status
// record, motion state record, move row, common row, attack-move row, manipulator, lock target or
// attack controller reads as neutral values. Main thread only, inside the character update.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Physics/CharacterMovementCtrl.h"

class EnemyAttackCtrl;

// What the movement reads of the attack controller's current step: the move kind (0 none, 1
// along the facing at the row's own speed, 2 along the move input, 3 turn only), the step's
// EnemyAttackMoveParam row (null: none) and aim angle (radians), and whether the approach is still
// open (the tracking is not finished and the attack move has its speed).
struct EnemyAttackMoveState {
    zk_int32 kind = 0;
    const void* row = nullptr;
    zk_float32 aimAngle = 0.0f;
    bool approachOpen = false;
};

class EnemyMovementCtrl : public CharacterMovementCtrl {
public:
    // The move modes (the character's requested move-mode byte and the status record's control
    // mode use the same values).
    static constexpr zk_uint8 kModeNormal = 0;
    static constexpr zk_uint8 kModeSideWalk = 1;
    static constexpr zk_uint8 kModeRadioControl = 2;
    // Movement flag bits the action control sets: the has-lock-target bit is the base's
    // alternate bit (this control sets it each frame), the dash input and the fast input.
    static constexpr zk_uint8 kFlagHasLockTarget = kFlagAlternate;
    static constexpr zk_uint8 kFlagDashInput = kFlagDash;
    static constexpr zk_uint8 kFlagFastInput = 0x08;
    // The attack controller's move kinds: none, along the facing at the row's own speed, along
    // the move input (side walk), turn only.
    static constexpr zk_int32 kAttackMoveNone = 0;
    static constexpr zk_int32 kAttackMoveForward = 1;
    static constexpr zk_int32 kAttackMoveAlongInput = 2;
    static constexpr zk_int32 kAttackMoveTurnOnly = 3;
    // The move state of running (the base's dash state).
    static constexpr zk_int32 kRunState = 3;
    // Bit 17 of the character's request record flag word selects the second speed set.
    static constexpr zk_uint32 kRequestFlagSecondSpeedSet = 0x20000;
    // The side-walk animation offset.
    static constexpr zk_float32 kSideWalkAnimationOffset = -1.1f;
    // Move and turn inputs are scaled by this before their length is taken.
    static constexpr zk_float32 kInputScale = 1.1f;

    EnemyMovementCtrl() = default;
    ~EnemyMovementCtrl() override;

    // ---- The base interface.
    // Binds the character (false, nothing bound, for null).
    bool Initialize(CharacterCtrl* owner) override;
    // The last move direction (no smoothing), the base's second vector, the face input direction.
    void GetAuxVectorA(Vector4* out) const override { *out = m_lastMoveDirection; }
    void GetAuxVectorC(Vector4* out) const override { *out = m_faceInputDirection; }
    // The slots answered by the rules below; the acceleration slot takes the frame's move amount.
    zk_float32 GetMoveSpeed(bool braking) const override { return GetAcceleration(m_moveAmount, braking); }
    zk_float32 GetMoveSpeedForInput(zk_float32 amount) const override { return GetMaxSpeed(amount); }
    zk_float32 GetTurnSpeed(zk_float32 amount) const override { return GetTurnRate(amount); }
    zk_float32 GetSlowSpeed() const override { return GetWalkRunThreshold(); }
    zk_float32 GetSpeedBias() const override {
        return m_moveMode == kModeSideWalk ? kSideWalkAnimationOffset : 0.0f;
    }
    zk_float32 GetFacingBlend(zk_float32 speed) const override {
        (void)speed;
        return 0.0f;
    }
    zk_float32 GetReverseTurnScale() const override { return 1.0f; }
    // The turn scale keeps the base's 1, as the player's does: the turn runs at the full turn
    // rate, and GetAimBlend answers on its own.
    zk_float32 GetDashSpeed() const override { return GetMinDashSpeed(); }

    // ---- The rules.
    // Acceleration (times the amount) or braking of the mode, state and speed set.
    zk_float32 GetAcceleration(zk_float32 amount, bool braking) const;
    // Target speed of the mode, state and speed set, times the amount and move rate 0..6.
    zk_float32 GetMaxSpeed(zk_float32 amount) const;
    // Radians per second: the fixed turn speed, the attack move's turn ramp, or the move row's.
    zk_float32 GetTurnRate(zk_float32 amount) const;
    // In the run state, the least speed of running (with or without a lock target) times the
    // move rate; 0 otherwise.
    zk_float32 GetMinDashSpeed() const;
    // ramp(|angle from the facing to the direction| in degrees; move row 172, 176).
    zk_float32 GetAimBlend(const Vector4& direction) const;

    // ---- The per-frame update and its steps.
    void Update(zk_float32 frameTime);
    // Accelerates or brakes toward the mode's target speed for the direction and amount, keeps
    // the run state's least speed while accelerating and advances the position.
    void MoveStep(zk_float32 frameTime, const Vector4& direction, zk_float32 amount);
    // The attack move of kinds 1 and 2 from the current step's attack-move row.
    void AttackMoveStep(zk_float32 frameTime, const Vector4& direction);
    // Turns toward the lock target (with the lead and the step's aim angle) while the attack is
    // tracked; otherwise toward the turn input.
    void TrackTargetTurn(zk_float32 frameTime, const Vector4& turnInput, zk_float32 amount);
    // The attack-move reference point (the step row's dummy polygon) relative to the character;
    // zero without an attack move, row or dummy polygon.
    Vector4 GetAttackMoveOffset() const;

    // ---- What the action control hands over.
    // The attack controller whose kind, step and approach state the attack moves read (not
    // owned; null: no attack moves).
    void SetAttackCtrl(const EnemyAttackCtrl* attack) { m_attackCtrl = attack; }
    const EnemyAttackCtrl* GetAttackCtrl() const { return m_attackCtrl; }
    // The movement flag bits (dash and fast input; the has-lock-target bit is this control's).
    void SetMovementFlags(zk_uint8 flags) { m_movementFlags = flags; }
    // The movement is held while the counter is above 0 (the action control holds one count).
    zk_int32 lockCount = 0;
    // The carry record is active in state 4: moving and turning slow down by the common row's
    // percentages.
    bool carryActive = false;
    // The fall record's landed byte: the vertical velocity is dropped.
    bool fallLanded = false;

    // ---- State.
    const Vector4& GetPosition() const { return m_accumulatedPosition; }
    void SetPosition(const Vector4& position) {
        m_accumulatedPosition = {position.x, position.y, position.z, 1.0f};
    }
    void SetFacingDirection(const Vector4& facing) { m_facingDirection = facing; }
    zk_uint8 GetMoveMode() const { return m_moveMode; }
    zk_uint8 GetSavedMoveMode() const { return m_savedMoveMode; }
    const Vector4& GetLastMoveDirection() const { return m_lastMoveDirection; }
    const Vector4& GetFaceInputDirection() const { return m_faceInputDirection; }
    // Reported through the action control; never written after construction.
    const Vector4& GetFloatingVelocity() const { return m_floatingVelocity; }
    zk_float32 GetCurrentSpeed() const { return m_currentSpeed; }
    zk_float32 GetMoveAmount() const { return m_moveAmount; }
    zk_float32 GetTurnAmount() const { return m_turnAmount; }
    zk_float32 GetAirTimer() const { return m_airTimer; }
    bool IsSecondSpeedSet() const { return m_secondSpeedSet; }
    bool WasAttackMoving() const { return m_wasAttackMoving; }
    bool HasLockTarget() const { return (m_movementFlags & kFlagHasLockTarget) != 0; }

protected:
    bool IsSideWalk() const { return m_moveMode == kModeSideWalk; }
    bool IsRunState() const { return m_movementState == kRunState; }
    // The attack-move flag of the turn rate and the offset: the status record's attack-move byte
    // or bit 1 of the move-attack node byte; of the update: the stricter node test.
    bool IsAttackMoveForTurn() const;
    bool IsAttackMoveForUpdate() const;
    // The attack controller's current step with its row from the character manager's tables
    // (all zero and no row without a controller); the kinds that derive from this control may
    // answer for another controller.
    virtual EnemyAttackMoveState GetAttackMoveState() const;
    // Position += velocity * dt, w = 1.
    void AdvancePosition(zk_float32 frameTime);

    const EnemyAttackCtrl* m_attackCtrl = nullptr;
    zk_uint8 m_moveMode = kModeNormal;
    zk_uint8 m_savedMoveMode = kModeNormal;
    Vector4 m_lastMoveDirection = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_faceInputDirection = {0.0f, 0.0f, 1.0f, 0.0f};
    Vector4 m_floatingVelocity = {0.0f, 0.0f, 1.0f, 0.0f};
    zk_float32 m_currentSpeed = 0.0f;
    zk_float32 m_moveAmount = 0.0f;
    zk_float32 m_turnAmount = 0.0f;
    zk_float32 m_airTimer = 0.0f;
    bool m_secondSpeedSet = false;
    bool m_wasAttackMoving = false;
    bool m_wasHoldingVelocity = false;
};
