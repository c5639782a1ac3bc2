// The base of every character's movement control: it turns the move vector that the player or
// enemy variant computes (from the logical input or from a steering point) into what the rest of
// the character reads each frame: the move vector (world velocity, metres per second), the facing
// direction, the local move vector in the facing frame and a classification of the kind of
// movement. It also writes the slope penalty into speed and turn factor 3 and publishes the
// velocity into the status record.
//
// The variants own the per-frame update and call the non-virtual steps below in their order
// (ClassifyMovement, UpdateSlopeFactors, then the forced move, FollowSteeringPoint or their own
// speed, PublishVelocity, TurnTowards). Every step is O(1) and allocation-free; a missing status
// record, move row, physical proxy or manipulator makes the step read neutral values and skip the
// writes it cannot make. Main thread only, inside the character update.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"

class CharacterCtrl;

// target when |target - current| <= step, else current moved by step towards target (so a value
// approaching 0 never crosses it).
zk_float32 ApproachValue(zk_float32 current, zk_float32 target, zk_float32 step);
// The step by which `current` may move toward `target` in one frame of dt with acceleration a and
// deceleration d: none when they agree, d toward zero, a away from zero, a + d across it, else a
// when the target is further from zero than the value, d when nearer.
zk_float32 GetApproachStep(zk_float32 current, zk_float32 target, zk_float32 dt, zk_float32 acceleration,
                           zk_float32 deceleration);
// `current` moved toward `target` by the approach step, never past it.
zk_float32 StepApproach(zk_float32 current, zk_float32 target, zk_float32 dt, zk_float32 acceleration,
                        zk_float32 deceleration);

class CharacterMovementCtrl {
public:
    // The movement flag bits the base reads.
    static constexpr zk_uint8 kFlagAlternate = 0x01;
    static constexpr zk_uint8 kFlagDash = 0x04;
    static constexpr zk_uint8 kFlagBit4 = 0x10;
    static constexpr zk_uint8 kFlagBit5 = 0x20;
    static constexpr zk_uint8 kFlagBit6 = 0x40;
    static constexpr zk_uint8 kFlagBit7 = 0x80;
    // Second flags bit 0: state 15 while the motion mode word is set.
    static constexpr zk_uint8 kSecondFlagMotionMode = 0x01;
    // Request bits of the manipulator's group 3: steering wanted (either of the first two), and
    // the steering point being valid.
    static constexpr zk_int32 kRequestSteerA = 1;
    static constexpr zk_int32 kRequestSteerB = 3;
    static constexpr zk_int32 kRequestSteerPoint = 5;
    // The manipulator's vector kind of the steering point.
    static constexpr zk_int32 kVectorSteeringPoint = 2;
    // The status record factors this control owns.
    static constexpr zk_int32 kSlopeFactor = 3;
    // Tunables (5000 degrees per second squared; the factor when the character already moves
    // towards the side it turns to).
    static constexpr zk_float32 kTurnDeceleration = 87.26646f;
    static constexpr zk_float32 kSameSideTurnFactor = 1.0f;
    // A squared length at or below this is no direction at all.
    static constexpr zk_float32 kEpsilon = 1.1920929e-7f;
    // The end of the furthest slope group read from the move row.
    static constexpr zk_uint32 kMoveRowBytesRead =
        ChrMoveParamRow::kSlopeGroupAlternateState3.At(ChrMoveParamRow::kSlopeGroupValueCount).offset;

    CharacterMovementCtrl() = default;
    CharacterMovementCtrl(const CharacterMovementCtrl&) = delete;
    CharacterMovementCtrl& operator=(const CharacterMovementCtrl&) = delete;
    virtual ~CharacterMovementCtrl();

    // ---- The interface, in the order every variant shares.
    // Binds the owner; false (nothing bound) for null.
    virtual bool Initialize(CharacterCtrl* owner);
    virtual void Finalize();
    // Stores the move vector and recomputes the local move vector.
    virtual void SetMoveVector(const Vector4& vector);
    virtual void SetForcedMoveVector(const Vector4& vector);
    virtual bool HasForcedMoveVector() const { return m_forcedMoveFlag != 0; }
    virtual void ClearForcedMoveVector() { m_forcedMoveFlag = 0; }
    virtual void GetForcedMoveVector(Vector4* out) const;
    // Vectors of the variants' own state; the base answers zero.
    virtual void GetAuxVectorA(Vector4* out) const;
    virtual void GetAuxVectorB(Vector4* out) const;
    virtual void GetAuxVectorC(Vector4* out) const;
    // One of two move-row values of the current movement state (true: the state's speed).
    virtual zk_float32 GetMoveSpeed(bool stateSpeed) const = 0;
    virtual zk_float32 GetMoveSpeedForInput(zk_float32 strength) const = 0;
    // Base turn speed in radians per second for the mode.
    virtual zk_float32 GetTurnSpeed(zk_float32 mode) const = 0;
    virtual zk_float32 GetSlowSpeed() const = 0;
    virtual zk_float32 GetSpeedBias() const = 0;
    // How far the turn follows the move direction instead of the desired one (0: not at all).
    virtual zk_float32 GetFacingBlend(zk_float32 speed) const = 0;
    // The turn speed factor for a direction straight behind.
    virtual zk_float32 GetReverseTurnScale() const = 0;
    virtual zk_float32 GetTurnScale(const Vector4& direction) const;
    virtual zk_float32 GetDashSpeed() const = 0;

    // ---- The steps the variants' updates call.
    // Sets the movement state and, when it changes, the status record's movement-kind word.
    void ClassifyMovement(zk_float32 frameTime);
    // Writes speed factor 3 and turn factor 3 from the slope ahead.
    void UpdateSlopeFactors(zk_float32 frameTime);
    // Steers the move vector towards the manipulator's steering point. A frame time of 0 or less
    // keeps the move vector: the desired velocity would divide by it.
    void FollowSteeringPoint(zk_float32 frameTime);
    // Bit 1 or bit 3 of the manipulator's request group 3.
    bool IsSteeringRequested() const;
    // Turns the facing direction towards the desired direction at the variant's turn speed.
    void TurnTowards(zk_float32 frameTime, const Vector4& desiredDirection, zk_float32 turnMode);
    // The status record's velocity becomes the move vector (useOwn) or the physical proxy's.
    void PublishVelocity(bool useOwn);
    // A speed above the maximum comes down toward it by at most frameTime * deceleration, keeping
    // the direction.
    void LimitSpeed(zk_float32 frameTime, zk_float32 maximumSpeed, zk_float32 deceleration);
    // The speed between walking and running every kind shares: 0.7 times the move row's speed of
    // the dash state (72) in move state 3, else of the run (32); 0 without a move row.
    zk_float32 GetWalkRunThreshold() const;
    // The brake of a long fall: from the common row's second fall time (400) the speed comes down
    // toward 0 at its second deceleration (408), from the first (396) at the first (404). True
    // when a brake ran; false before the first time or without a common row.
    bool BrakeInAir(zk_float32 frameTime, zk_float32 airTime);
    bool IsMoveState1() const { return m_movementState == 1; }

    // ---- State.
    CharacterCtrl* GetOwner() const { return m_owner; }
    const Vector4& GetMoveVector() const { return m_moveVector; }
    const Vector4& GetLocalMoveVector() const { return m_localMoveVector; }
    const Vector4& GetFacingDirection() const { return m_facingDirection; }
    const Vector4& GetAccumulatedPosition() const { return m_accumulatedPosition; }
    zk_int32 GetMovementState() const { return m_movementState; }
    // Signed angular speed of the last turn (radians per second; positive turns about +Y).
    zk_float32 GetCurrentTurnSpeed() const { return m_turnSpeed; }
    zk_float32 GetSlopeRamp() const { return m_slopeRamp; }
    zk_float32 GetSlopeReferenceAngle() const { return m_slopeReferenceAngle; }
    zk_uint8 GetMovementFlags() const { return m_movementFlags; }
    zk_uint8 GetSecondMovementFlags() const { return m_secondMovementFlags; }
    zk_int32 GetForcedState() const { return m_forcedState; }

    // The shortest rotation carrying the unit direction onto +Z: the identity when they nearly
    // agree, a half turn about direction x X (or x Y when that is degenerate) when nearly opposite.
    static Vector4 RotationToUnitZ(const Vector4& direction);

protected:
    CharacterCtrl* m_owner = nullptr;
    Vector4 m_accumulatedPosition = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_facingDirection = {0.0f, 0.0f, 1.0f, 0.0f};
    Vector4 m_moveVector = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_forcedMoveVector = {0.0f, 0.0f, 0.0f, 0.0f};
    // Used only by the variants.
    Vector4 m_variantVector = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 m_variantWords[2] = {0, 0};
    zk_float32 m_variantFloatA = 0.0f;
    zk_float32 m_turnDeceleration = kTurnDeceleration;
    zk_float32 m_turnSpeed = 0.0f;
    // Degrees of slope change that restart the ramp; ramp rate per second.
    zk_float32 m_slopeChangeThreshold = 5.0f;
    zk_float32 m_slopeRampRate = 2.0f;
    zk_float32 m_slopeRamp = 0.0f;
    zk_float32 m_slopeReferenceAngle = 0.0f;
    zk_float32 m_speedFactorAtRampStart = 0.0f;
    zk_float32 m_turnFactorAtRampStart = 0.0f;
    zk_int32 m_forcedState = 0;
    zk_uint8 m_movementFlags = 0;
    zk_uint8 m_secondMovementFlags = 0;
    zk_uint8 m_forcedMoveFlag = 0;
    Vector4 m_localMoveVector = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 m_movementState = 0;
    // Used only by the variants.
    zk_float32 m_variantFloatB = 0.0f;
};
