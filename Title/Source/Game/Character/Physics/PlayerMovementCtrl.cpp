/*
 * Turns the player's stick, lock-on, pushes and action state into a velocity, a turn and a
 * locomotion word once per frame. Update runs the steps in a fixed order: flags and input first,
 * then the dash, the movement state and the rate factors, then the velocity, and last the smoothed
 * direction and the turn. The steps pass results through shared members such as m_inputMagnitude,
 * m_movementState, m_moveVector and m_physicsCapActive, and through the status record, so moving
 * one step changes what the later ones read. Velocity exists in a world form (m_moveVector) and in
 * the facing frame (m_localMoveVector), and code here changes it through SetMoveVector.
 */
#include "Title/Source/Game/Character/Physics/PlayerMovementCtrl.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusFlags.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/GameWorld.h"

#include "Title/Source/Game/Character/Physics/ChrMovementMath.h"

namespace PlayerMovementCtrlMath {

// The cut below which a speed, a stick magnitude or a distance counts as zero.
constexpr zk_float32 kEpsilon = 1.1920929e-7f;
constexpr zk_float32 kDegreesPerRadian = 57.29578f;
constexpr zk_float32 kRadiansPerDegree = 0.017453292f;
// Manipulator bits: set 1 bit 0 the dash input, bit 14 a turn to the requested direction; set 3
// bit 4 a held facing that follows the move vector of kind 3.
constexpr zk_int32 kActionBitDash = 0;
constexpr zk_int32 kActionBitTurnRequest = 14;
constexpr zk_int32 kHoldBitFacing = 4;
constexpr zk_int32 kVectorMoveInput = 0;
constexpr zk_int32 kVectorWalkTurn = 1;
constexpr zk_int32 kVectorHeldFacing = 3;
// Physics states in which the stick moves the character: on the ground, state 3, no body.
constexpr zk_int32 kPhysicsStateGround = 0;
constexpr zk_int32 kPhysicsStateFree = 3;
constexpr zk_int32 kPhysicsStateNone = -1;
// The animation state slots (bytes 36 + slot of the action flag record) of the four
// jumping-attack hits.
constexpr zk_int32 kJumpAttackHitSlotCount = 4;
// The equipment penalty kinds of the speed and turn rates.
constexpr zk_int32 kSpeedPenaltySpecialLoad = 6;
constexpr zk_int32 kSpeedPenaltyWalk = 3;
constexpr zk_int32 kSpeedPenaltyRun = 4;
constexpr zk_int32 kSpeedPenaltyDash = 5;
constexpr zk_int32 kTurnPenaltySpecialLoad = 19;
constexpr zk_int32 kTurnPenaltyDash = 17;
constexpr zk_int32 kTurnPenaltyDashLocked = 18;
constexpr zk_int32 kTurnPenaltyLocked = 15;
constexpr zk_int32 kTurnPenaltyOther = 16;
// Slots for SetSpeedFactor and SetTurnFactor. Equipment and carrying write separate slots, so
// neither overwrites the other's factor.
constexpr zk_int32 kRateSlotEquipment = 0;
constexpr zk_int32 kRateSlotCarry = 4;
// A value compared with carryState. It equals kRateSlotCarry by number only; the two are not
// interchangeable.
constexpr zk_int32 kCarryState = 4;

using ChrMovementMath::Dot;
using ChrMovementMath::HorizontalLength;
using ChrMovementMath::IsZero;
using ChrMovementMath::Length;
using ChrMovementMath::Normalize;
using ChrMovementMath::Scale;
// The signed angle about +Y that turns the horizontal direction a onto b (positive from +Z
// towards +X); 0 when either is zero.
zk_float32 SignedYaw(const Vector4& a, const Vector4& b) {
    // The inputs need no unit length, because atan2 uses only the ratio. With a = (0,0,1) and b =
    // (1,0,0), cross is 1 and dot is 0, which gives +pi/2. The result is in radians, within -pi to
    // pi.
    const zk_float32 cross = a.z * b.x - a.x * b.z;
    const zk_float32 dot = a.x * b.x + a.z * b.z;
    if (cross == 0.0f && dot == 0.0f) return 0.0f;
    return std::atan2(cross, dot);
}
// v turned about +Y by the angle (positive from +Z towards +X).
Vector4 RotateYaw(const Vector4& v, zk_float32 angle) {
    // Uses the same sign as SignedYaw, so turning a by SignedYaw(a, b) points it along b: (0,0,1)
    // turned by pi/2 becomes (1,0,0). The height is kept and w is set to 0.
    const zk_float32 c = std::cos(angle);
    const zk_float32 s = std::sin(angle);
    return {v.x * c + v.z * s, v.y, v.z * c - v.x * s, 0.0f};
}
bool IsActiveState(const ChrMotionStateRecord* motion, zk_int32 slot) {
    return motion != nullptr && ChrMotionStateRecord::IsActive(motion->GetNodeState(slot));
}
zk_float32 ReadRowOr(const void* row, ParamRowField<zk_float32> field, zk_float32 absent) {
    return row != nullptr ? ReadRow(row, field) : absent;
}
CameraManager* GetCamera() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCameraManager() : nullptr;
}
// The horizontal unit direction from the character to its lock target; the facing when there is
// no target or it stands on the character.
bool GetLockTargetDirection(const CharacterCtrl* owner, const Vector4& facing, Vector4* out) {
    const CharacterLockTargetCtrl* lock = owner->GetLockTargetCtrl();
    const TargetCtrl* target = lock != nullptr ? lock->GetLockedTarget() : nullptr;
    // out is left untouched here, so a caller that ignores the result has to preset it, as
    // UpdateInputState does with the facing.
    if (target == nullptr) return false;
    Vector4 at = {0.0f, 0.0f, 0.0f, 1.0f};
    target->GetPosition(&at);
    Vector4 here = {0.0f, 0.0f, 0.0f, 1.0f};
    owner->GetPosition(&here);
    // The height difference is dropped, so a target straight above or below gives a zero vector
    // and falls back to the facing.
    const Vector4 to = {at.x - here.x, 0.0f, at.z - here.z, 0.0f};
    *out = HorizontalLength(to) > kEpsilon ? Normalize(to) : facing;
    return true;
}

}  // namespace PlayerMovementCtrlMath

PlayerMovementCtrl::~PlayerMovementCtrl() {
    // Finalize also does this, so after a normal shutdown DestroyDashState runs a second time and
    // has to accept a state that is already gone.
    DestroyDashState();
}

bool PlayerMovementCtrl::Initialize(CharacterCtrl* owner) {
    // Only an owner that casts to PlayerCtrl is accepted. The check comes before the base call, so
    // a refused owner changes nothing.
    if (owner == nullptr || PlayerCtrl::CastFrom(owner) == nullptr) return false;
    if (!CharacterMovementCtrl::Initialize(owner)) return false;
    m_allocator = owner->GetAllocator();
    if (!CreateDashState(m_allocator)) {
        // The base is already initialized at this point; Finalize unwinds it, so a failed start
        // does not stay half set up.
        Finalize();
        return false;
    }
    return true;
}

void PlayerMovementCtrl::Finalize() {
    // Reverse order of Initialize: the dash state goes first, while the allocator and the base are
    // still in place.
    DestroyDashState();
    m_allocator = nullptr;
    CharacterMovementCtrl::Finalize();
}

void PlayerMovementCtrl::SetMoveVector(const Vector4& vector) {
    CharacterMovementCtrl::SetMoveVector(vector);
    // Copied after the base call, so that it matches the local vector as the base leaves it.
    // Writing m_moveVector directly would skip this copy.
    m_playerLocalVelocity = m_localMoveVector;
}

bool PlayerMovementCtrl::IsAnimationDriven() const {
    const ChrMotionStateRecord* motion = m_owner != nullptr ? m_owner->GetMotionStateRecord() : nullptr;
    // A missing owner or motion record counts as not animation-driven, so callers need no null
    // test of their own.
    return motion != nullptr && motion->attackActiveWord != 0;
}

void PlayerMovementCtrl::StepLocalVelocity(zk_float32 frameTime, const Vector4& localDirection, zk_float32 speed,
                                           zk_float32 acceleration, zk_float32 deceleration) {
    using namespace PlayerMovementCtrlMath;
    Vector4 local = m_localMoveVector;
    // Each axis approaches its own share of the speed: a local direction of (0.6, 0.8) at speed 5
    // aims at 3 sideways and 4 forward. The two axes are stepped independently.
    local.x = StepApproach(local.x, localDirection.x * speed, frameTime, acceleration, deceleration);
    local.z = StepApproach(local.z, localDirection.z * speed, frameTime, acceleration, deceleration);
    // Tiny remainders become exactly 0, so an axis comes to a full stop instead of creeping.
    if (std::fabs(local.x) <= kEpsilon) local.x = 0.0f;
    if (std::fabs(local.z) <= kEpsilon) local.z = 0.0f;
    // The local vertical part is discarded on this path, unlike the running branch of
    // StepGroundMovement, which carries it over.
    local.y = 0.0f;
    local.w = 0.0f;
    const Vector4 facing = {m_facingDirection.x, m_facingDirection.y, m_facingDirection.z, 0.0f};
    // RotationToUnitZ turns the facing onto +Z, that is, world to facing frame; its inverse brings
    // the stepped local velocity back to world space.
    SetMoveVector(Quaternion::Rotate(local, Quaternion::Inverse(RotationToUnitZ(facing))));
}

void PlayerMovementCtrl::Update(zk_float32 frameTime) {
    using namespace PlayerMovementCtrlMath;
    if (m_owner == nullptr) return;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord();
    const ChrManipulator* manipulator = nullptr;
    if (const CharacterOperator* op = m_owner->GetOperator()) manipulator = op->GetManipulator();
    const zk_float32 dt = frameTime;

    // 1. Speed and the multiplier switch.
    m_currentSpeed = Length(m_moveVector);
    if (modifiers.flags & 0x01)
        m_secondMovementFlags |= kExtraFlagMultipliers;
    else
        m_secondMovementFlags &= static_cast<zk_uint8>(~kExtraFlagMultipliers);

    // 2. A move-attack that starts (active with its node flag) restarts the animation turn.
    if (motion != nullptr) {
        const zk_uint8 moveAttack = motion->GetNodeState(kNodeSlotAttack);
        // Both bits have to be set; an attack that is merely active leaves the turn state alone.
        // Clearing m_turnFlags[2] here also ends the latch that UpdateAnimationDrivenFlags sets
        // from castStartWord.
        if ((moveAttack & (kNodeStateActive | kNodeStateFlag)) == (kNodeStateActive | kNodeStateFlag)) {
            m_turnFlags[0] = m_turnFlags[1] = m_turnFlags[2] = 0;
            m_referenceFacing = m_facingDirection;
            m_turnSpeed = 0.0f;
        }
    }

    // 3. The stick, only while the body stands, moves freely or has no physics.
    Vector4 input = {0.0f, 0.0f, 0.0f, 0.0f};
    if (manipulator != nullptr) {
        // The height is dropped, so the stick acts in the ground plane only. Without a manipulator
        // the input stays zero.
        const Vector4 v = manipulator->GetVector(kVectorMoveInput);
        input = {v.x, 0.0f, v.z, 0.0f};
    }
    const ChrPhysicsCtrl* physics = m_owner->GetPhysicsCtrl();
    const zk_int32 physicsState = physics != nullptr ? physics->GetPhysicsState() : kPhysicsStateNone;
    // In any other physics state the input is zeroed before UpdateInputState, so the magnitude,
    // the dash and the target velocity all see a released stick.
    if (physicsState != kPhysicsStateGround && physicsState != kPhysicsStateFree &&
        physicsState != kPhysicsStateNone)
        input = {0.0f, 0.0f, 0.0f, 0.0f};

    // 4. Push sources.
    ReadPushSources();

    // 5. Input magnitude, turn slowdown, lock-on, turns to a target, walking.
    m_turnSlowdown = 0.0f;
    // The slowdown is cleared beforehand because this call writes it only for a sharp turn and
    // returns early while movement is locked; otherwise an old value would persist.
    UpdateInputState(input);

    // 6. The dash.
    const bool dashInput = manipulator != nullptr && manipulator->TestBit1(kActionBitDash);
    // Needs the m_inputMagnitude of this frame, so it has to follow UpdateInputState. The last
    // argument reports a released stick.
    UpdateDashState(dt, m_inputMagnitude, dashInput, m_inputMagnitude <= kEpsilon);
    const zk_int32 dash = GetDashState();
    // Dash state 1 sets the flag in any case, state 2 only while locked on; every other
    // combination clears it.
    if (dash == 1 || (IsLockedOn() && dash == 2))
        m_movementFlags |= kFlagDash;
    else
        m_movementFlags &= static_cast<zk_uint8>(~kFlagDash);

    // 7-8. Animation-driven movement and the move state.
    UpdateAnimationDrivenFlags();
    // UpdateInputState tests m_movementState earlier in the frame, so it works with the state left
    // by the previous one.
    ClassifyMovement(dt);

    // 9-10. The rate tables, then the slope factors.
    UpdateRateTables();
    // Comes before the velocity step and after the movement state has been settled for this frame.
    UpdateSlopeFactors(dt);

    // 11. The target input.
    const bool hold = status != nullptr && status->movementHoldWord != 0;
    // A hold zeroes only the target. m_inputMagnitude keeps the stick's value, so
    // StepGroundMovement still derives its rates from the stick while it brakes toward zero.
    const Vector4 target = IsMovementLocked() || hold ? Vector4{0.0f, 0.0f, 0.0f, 0.0f} : input;

    // 12. The fall timer.
    if (status != nullptr && status->fallByte != 0 && !status->GetStatusFlag(ChrStatusFlag::Damage))
        m_fallTimer += dt;
    else
        m_fallTimer = 0.0f;

    // 13. A landing (or the modifier's reset) drops the vertical velocity.
    const ChrPhysicalProxy* proxy = m_owner->GetPhysicalProxy();
    // Without a proxy the body counts as not grounded.
    const bool proxyState = proxy != nullptr && proxy->IsGrounded();
    // Compares this frame with the last, so a landing clears the vertical part once, on the frame
    // contact begins. The modifier does so on every frame it is set.
    if (modifiers.verticalReset != 0 || (proxyState && !m_previousProxyState))
        SetMoveVector({m_moveVector.x, 0.0f, m_moveVector.z, m_moveVector.w});
    // Has to be stored after the test above; stored earlier, both values would be equal and no
    // landing would be seen.
    m_previousProxyState = proxyState;

    // 14-15. The physics speed cap, then the velocity.
    ApplyPhysicsSpeedCap(dt);
    // ApplyPhysicsSpeedCap has to run first, because it sets m_physicsCapActive, which selects the
    // branch taken here.
    StepVelocity(dt, target);

    // 16-17. Publish and advance.
    m_currentSpeed = Length(m_moveVector);
    PublishVelocity(m_physicsCapActive);
    // Integrates the movement velocity rather than reading the body's position. The pushed
    // velocity from ApplyPush is not included, since it is written to the status record.
    m_accumulatedPosition = {m_accumulatedPosition.x + m_moveVector.x * dt,
                             m_accumulatedPosition.y + m_moveVector.y * dt,
                             m_accumulatedPosition.z + m_moveVector.z * dt, 1.0f};

    // 18-20. The smoothed direction, the turn, the locomotion word.
    StepSmoothedDirection(dt, target);
    // Runs after the smoothing, because most turn goals are built from m_smoothedInputDirection
    // and m_inputDirection.
    StepTurn(dt, target);
    PublishLocomotionWord();
}

void PlayerMovementCtrl::ReadPushSources() {
    // added and removed count changes since the last call. With a count of 1, added 1 and removed
    // 2, the result is 0 and the push becomes inactive.
    if (pushSources.added > 0) {
        // Direction and limits are copied only when a source is added. They stay after the last
        // source has gone, so ApplyPush can fade the push out along the same direction.
        m_pushDirection = pushSources.direction;
        for (zk_int32 i = 0; i < 4; ++i) m_pushLimits[i] = pushSources.limits[i];
        m_pushSpeedThreshold = pushSources.speedThreshold;
        m_pushCount += pushSources.added;
    }
    if (pushSources.removed > 0) m_pushCount -= pushSources.removed;
    // More removals than known sources must not leave a negative count, or the next added source
    // would fail to activate the push.
    if (m_pushCount < 0) m_pushCount = 0;
    // The counters are consumed here; left standing, the same change would be counted again next
    // frame.
    pushSources.added = 0;
    pushSources.removed = 0;
    m_pushActive = m_pushCount > 0;
}

void PlayerMovementCtrl::UpdateInputState(const Vector4& input) {
    using namespace PlayerMovementCtrlMath;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord();
    const ChrManipulator* manipulator = nullptr;
    if (const CharacterOperator* op = m_owner->GetOperator()) manipulator = op->GetManipulator();
    const void* moveRow = m_owner->GetMoveRow();
    const Vector4 facing = {m_facingDirection.x, 0.0f, m_facingDirection.z, 0.0f};

    if (IsMovementLocked()) {
        // No stick while locked (so no dash starts); a following camera steers instead.
        m_inputMagnitude = 0.0f;
        CameraManager* camera = GetCamera();
        if (camera != nullptr && camera->IsSubjectiveView()) {
            const Vector4 view = CameraForwardOf(camera->GetView(-1));
            // Along the ground: a pitched camera must not tilt the character.
            m_inputDirection = Normalize({view.x, 0.0f, view.z, 0.0f});
        }
        // The lock-on, target turn and walk flags are not touched on this path and keep their
        // values from the previous frame.
        return;
    }

    // 5.1-5.2 The magnitude, and the slowdown of a sharp change of direction.
    m_inputMagnitude = HorizontalLength(input);
    if (m_inputMagnitude > 0.0f) {
        // Converted to degrees because the row's threshold is compared in degrees.
        zk_float32 angle = std::fabs(SignedYaw(facing, input) * kDegreesPerRadian);
        // SignedYaw stays within half a turn, so this only folds back a value that rounding has
        // pushed slightly past 180.
        if (angle > 180.0f) angle = 360.0f - angle;
        const bool locked = IsLockedOn();
        // Without a move row both the threshold and the percentage read 0, so the slowdown is 0 as
        // well.
        const zk_float32 threshold = ReadRowOr(
            moveRow, locked ? ChrMoveParamRow::kLockedTurnSlowdownAngle : ChrMoveParamRow::kTurnSlowdownAngle,
            0.0f);
        if (angle > threshold) {
            // Grows linearly from 0 at the threshold to 1 at 180 degrees. With a threshold of 90,
            // an angle of 135 gives t = 0.5, and 40 percent then yields a slowdown of 0.2. The
            // tests against 180 also avoid a zero divisor.
            const zk_float32 t = threshold < 180.0f && angle < 180.0f ? (angle - threshold) / (180.0f - threshold)
                                                                       : 1.0f;
            const zk_float32 percent = ReadRowOr(
                moveRow,
                locked ? ChrMoveParamRow::kLockedTurnSlowdownPercent : ChrMoveParamRow::kTurnSlowdownPercent,
                0.0f);
            m_turnSlowdown = percent * t * 0.01f;
        }
    }

    // 5.3 Lock-on.
    Vector4 toTarget = facing;
    const bool hasTarget = GetLockTargetDirection(m_owner, facing, &toTarget);
    if (hasTarget) {
        m_movementFlags |= kFlagAlternate;
        // In state 6 a turn is already running; its direction and rate must not be replaced here,
        // and the block below decides when it ends.
        if (m_movementState != 6) {
            const zk_int8 type = m_owner->GetChrType();
            const bool localPlayer =
                ChrType::IsPlayerClass(type) && ChrType::GetRole(type) == kChrTypeRoleLocalPlayer;
            // The turn needs a standing local player in the basic movement node and a non-zero
            // rate. As soon as one condition fails, the flag is cleared again.
            const bool turn = IsActiveState(motion, kNodeSlotBasicMovement) && status != nullptr &&
                              status->targetTurnRate != 0.0f && IsZero(m_localMoveVector) && localPlayer;
            if (turn) {
                m_movementFlags |= kFlagBit6;
                m_turnTargetDirection = toTarget;
                m_targetTurnRate = status->targetTurnRate;
            } else {
                m_movementFlags &= static_cast<zk_uint8>(~kFlagBit6);
            }
        }
    } else {
        m_movementFlags &= static_cast<zk_uint8>(~kFlagAlternate);
    }

    // 5.4 A running turn to a target, or a new one on request.
    if (m_movementState == 6) {
        // The turn goes on while any component is off by more than 0.005, which for unit
        // directions along the ground is an error of roughly 0.3 to 0.4 degrees.
        const bool differs = std::fabs(m_turnTargetDirection.x - m_facingDirection.x) > 0.005f ||
                             std::fabs(m_turnTargetDirection.y - m_facingDirection.y) > 0.005f ||
                             std::fabs(m_turnTargetDirection.z - m_facingDirection.z) > 0.005f;
        // Stick input, a movement hold or leaving the basic movement node ends the turn early. A
        // missing status record counts as no hold.
        const bool keep = IsActiveState(motion, kNodeSlotBasicMovement) && m_inputMagnitude <= 0.0f && differs &&
                          (status == nullptr || status->movementHoldWord == 0);
        if (!keep) m_movementFlags &= static_cast<zk_uint8>(~kFlagBit6);
    } else if (manipulator != nullptr && manipulator->TestBit1(kActionBitTurnRequest)) {
        // No manipulator answers a turn request yet: its flag and angle read 0, so the turn keeps
        // the facing (the angle's rotation of it).
        const zk_uint32 requestFlag = 0;
        const zk_float32 requestAngle = 0.0f;
        bool turn = false;
        if (requestFlag == 0) {
            m_turnTargetDirection = RotateYaw(facing, requestAngle);
            turn = true;
        } else if (IsLockedOn()) {
            m_turnTargetDirection = toTarget;
            turn = true;
        }
        if (turn) {
            m_targetTurnRate = ReadRowOr(moveRow, ChrMoveParamRow::kTargetTurnRate, 0.0f);
            m_movementFlags |= kFlagBit6;
        }
    }

    // 5.5 Walking: an event move, a partner turn, or the manipulator's walk (the pad walks while
    // locked on) outside the dash.
    const CharacterActionCtrl* action = m_owner->GetActionCtrl();
    const bool eventMove = action != nullptr && action->GetModeFlag() != 0;
    const bool walkQuery = manipulator != nullptr && manipulator->HasLockTarget();
    // The test for state 3 limits only the manipulator's walk; an event move or a partner turn
    // sets the flag in that state too.
    if (eventMove || (status != nullptr && status->partnerTurnWord != 0) || (walkQuery && m_movementState != 3))
        m_movementFlags |= kFlagBit4;
    else
        m_movementFlags &= static_cast<zk_uint8>(~kFlagBit4);
}

void PlayerMovementCtrl::UpdateAnimationDrivenFlags() {
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord();
    // Both flags are cleared, so nothing from an earlier attack carries over into ordinary
    // movement.
    if (!IsAnimationDriven() || status == nullptr) {
        m_movementFlags &= static_cast<zk_uint8>(~kFlagBit7);
        m_secondMovementFlags &= static_cast<zk_uint8>(~kSecondFlagMotionMode);
        return;
    }
    // Latched: it stays set after castStartWord drops back to 0, until an attack start in Update
    // clears it.
    if (motion->castStartWord != 0) m_turnFlags[2] = 1;
    const bool hold = status->movementHoldWord != 0;
    // The stop word blocks the flag outright. Without a hold it is set; with a hold it also needs
    // m_turnFlags[1] at 0 and a non-zero animationTurnWord.
    if (status->movementStopWord == 0 && (!hold || (m_turnFlags[1] == 0 && status->animationTurnWord != 0)))
        m_movementFlags |= kFlagBit7;
    else
        m_movementFlags &= static_cast<zk_uint8>(~kFlagBit7);
    // A hold rules this mode out, whatever the latch or freeMoveWord say.
    if (!hold && (m_turnFlags[2] != 0 || motion->freeMoveWord != 0))
        m_secondMovementFlags |= kSecondFlagMotionMode;
    else
        m_secondMovementFlags &= static_cast<zk_uint8>(~kSecondFlagMotionMode);
}

void PlayerMovementCtrl::UpdateRateTables() {
    using namespace PlayerMovementCtrlMath;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (status == nullptr) return;
    const ChrGameParamCalculator* calculator = m_owner->GetGameParamCalculator();
    // The special load takes precedence over the movement state for both the speed kind and the
    // turn kind.
    const bool special = status->specialLoadByte != 0;
    const zk_int32 state = m_movementState;
    zk_int32 speedKind = kSpeedPenaltyRun;
    if (special)
        speedKind = kSpeedPenaltySpecialLoad;
    else if (state == 1 || state == 11 || state == 13)
        speedKind = kSpeedPenaltyWalk;
    else if (state == 3)
        speedKind = kSpeedPenaltyDash;
    zk_int32 turnKind = kTurnPenaltyOther;
    if (special)
        turnKind = kTurnPenaltySpecialLoad;
    else if (state == 3)
        turnKind = IsLockedOn() ? kTurnPenaltyDashLocked : kTurnPenaltyDash;
    else if (IsLockedOn())
        turnKind = kTurnPenaltyLocked;
    // Without a calculator the rate is 1 and both penalties below are 0, so the equipment factors
    // come out as 1.
    const zk_float32 overload = calculator != nullptr && calculator->IsOverloaded() ? m_overloadRate : 1.0f;
    const zk_float32 speedPenalty = calculator != nullptr ? calculator->GetLoadReduction(speedKind) : 0.0f;
    const zk_float32 turnPenalty = calculator != nullptr ? calculator->GetLoadReduction(turnKind) : 0.0f;
    // The penalty is a fraction: 0.2 together with an overload rate of 0.5 gives (1 - 0.2) * 0.5 =
    // 0.4.
    status->SetSpeedFactor(kRateSlotEquipment, (1.0f - speedPenalty) * overload);
    status->SetTurnFactor(kRateSlotEquipment, (1.0f - turnPenalty) * overload);

    // The factors start at 1 and are written every frame, so the carry reduction disappears as
    // soon as carrying ends.
    zk_float32 carrySpeed = 1.0f;
    zk_float32 carryTurn = 1.0f;
    if (carryState == kCarryState && carryFlag) {
        const void* commonRow = m_owner->GetCommonRow();
        // The row holds percentages: a reduction of 30 gives a factor of 0.7. Without a row there
        // is no reduction.
        carrySpeed = 1.0f - ReadRowOr(commonRow, ChrCommonParamRow::kCarrySpeedReduction, 0.0f) * 0.01f;
        carryTurn = 1.0f - ReadRowOr(commonRow, ChrCommonParamRow::kCarryTurnReduction, 0.0f) * 0.01f;
    }
    status->SetSpeedFactor(kRateSlotCarry, carrySpeed);
    status->SetTurnFactor(kRateSlotCarry, carryTurn);
}

void PlayerMovementCtrl::ApplyPhysicsSpeedCap(zk_float32 frameTime) {
    using namespace PlayerMovementCtrlMath;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (status == nullptr || status->physicsVelocityWord == 0) {
        // Dropping the flag makes the next activation start afresh, with the body's measured
        // velocity and with the cap set directly to its target.
        m_physicsCapActive = false;
        return;
    }
    const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord();
    const bool damage = IsActiveState(motion, kNodeSlotDamage);
    // The velocity follows the body, except through a damage reaction and while already capped.
    if (!damage && !m_physicsCapActive) {
        // Taken over on the first capped frame only; later frames continue from m_moveVector,
        // which StepVelocity keeps braking. Without a proxy the character starts from rest.
        const ChrPhysicalProxy* proxy = m_owner->GetPhysicalProxy();
        SetMoveVector(proxy != nullptr ? proxy->GetMeasuredVelocity() : Vector4{0.0f, 0.0f, 0.0f, 0.0f});
    }
    bool jumpAttackHit = false;
    // An active jumping-attack hit is kept away from the attack cap below and falls through to the
    // dodge or the default cap.
    for (zk_int32 i = 0; i < kJumpAttackHitSlotCount; ++i)
        jumpAttackHit = jumpAttackHit || IsActiveState(motion, kNodeSlotJumpAttackHitFirst + i);
    // The first match wins: damage takes cap 3, an attack cap 2, a dodge or step cap 1, and
    // everything else cap 0.
    zk_float32 target = m_physicsCaps[0];
    if (damage)
        target = m_physicsCaps[3];
    else if (IsActiveState(motion, kNodeSlotAttack) && !jumpAttackHit)
        target = m_physicsCaps[2];
    else if (IsActiveState(motion, kNodeSlotDodge) || IsActiveState(motion, kNodeSlotStep))
        target = m_physicsCaps[1];
    // The first capped frame jumps to the target. Later frames approach it in steps of
    // m_physicsCapRate * frameTime, so a change of action does not make the cap jump.
    m_physicsSpeedCap = m_physicsCapActive ? ApproachValue(m_physicsSpeedCap, target, m_physicsCapRate * frameTime)
                                           : target;
    const zk_float32 horizontal = HorizontalLength(m_moveVector);
    if (horizontal > m_physicsSpeedCap) {
        // Only the horizontal part is scaled, so falling speed is unaffected. A velocity of x = 6,
        // z = 8 has length 10; with a cap of 5 the scale is 0.5, which leaves 3 and 4.
        const zk_float32 scale = m_physicsSpeedCap / horizontal;
        SetMoveVector({m_moveVector.x * scale, m_moveVector.y, m_moveVector.z * scale, m_moveVector.w});
    }
    // Set last, because the tests above need the value from the previous frame to recognize the
    // first capped one.
    m_physicsCapActive = true;
}

void PlayerMovementCtrl::StepVelocity(zk_float32 frameTime, const Vector4& input) {
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    // The sources are tried in order of priority: a forced vector, steering, falling, the physics
    // cap, then ordinary movement. The first match decides the whole frame.
    if (HasForcedMoveVector()) {
        Vector4 forced;
        GetForcedMoveVector(&forced);
        SetMoveVector(forced);
        // A forced vector applies for one step; without the clear it would override the input on
        // every following frame.
        ClearForcedMoveVector();
        return;
    }
    if (IsSteeringRequested()) {
        FollowSteeringPoint(frameTime);
        return;
    }
    if (status != nullptr && status->fallByte != 0) {
        // Falling alone still leaves the stick in control. Only together with the physics cap does
        // it become air braking, which depends on the time fallen.
        if (!m_physicsCapActive) {
            StepGroundMovement(frameTime, input);
            return;
        }
        BrakeInAir(frameTime, m_fallTimer);
        return;
    }
    if (m_physicsCapActive) {
        const void* moveRow = m_owner->GetMoveRow();
        // The input is not used here: the capped velocity is limited toward 0. Without a move row
        // the deceleration is 0.
        LimitSpeed(frameTime, 0.0f,
                   moveRow != nullptr ? ReadRow(moveRow, ChrMoveParamRow::kPhysicsCapDeceleration) : 0.0f);
        return;
    }
    StepGroundMovement(frameTime, input);
}

void PlayerMovementCtrl::StepGroundMovement(zk_float32 frameTime, const Vector4& input) {
    using namespace PlayerMovementCtrlMath;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    const CharacterActionCtrl* action = m_owner->GetActionCtrl();
    const bool eventMove = action != nullptr && action->GetModeFlag() != 0;
    const bool hasInput = HorizontalLength(input) > 0.0f;
    const Vector4 direction = Normalize(input);
    const zk_float32 speed = GetMaxSpeed(m_inputMagnitude) * GetWallFactor(direction);
    const zk_float32 acceleration = GetAcceleration(m_inputMagnitude, false);
    const zk_float32 deceleration = GetAcceleration(m_inputMagnitude, true);
    const zk_int32 state = m_movementState;
    const Vector4 facing = {m_facingDirection.x, m_facingDirection.y, m_facingDirection.z, 0.0f};

    // State 12, and state 15 without lock-on, are excluded, so those animation-driven moves use
    // the forward-only branch below.
    const bool animationLocal = IsAnimationDriven() && state != 12 && !(state == 15 && !IsLockedOn());
    if (state == 1 || animationLocal || eventMove) {
        // Walking and animation-driven moves step sideways as well as forward, in the facing frame.
        const Vector4 local = Quaternion::Rotate(direction, RotationToUnitZ(facing));
        StepLocalVelocity(frameTime, local, speed, acceleration, deceleration);
        // StepSmoothedDirection reads this byte later in the frame: any non-zero value selects
        // m_directionRates[1], zero selects m_directionRates[0].
        if (status != nullptr) status->strafeByte = 1;
    } else {
        // Running and dashing go along the facing.
        const zk_float32 minimum = hasInput ? GetMinDashSpeed() : 0.0f;
        // Using the horizontal length folds sideways speed into forward speed: leaving a walk with
        // local x = 3, z = 4 goes on at 5 along the facing.
        const zk_float32 current = std::fmax(minimum, HorizontalLength(m_localMoveVector));
        const zk_float32 forward =
            StepApproach(current, hasInput ? speed : 0.0f, frameTime, acceleration, deceleration);
        // Sideways motion is removed, while the local vertical velocity is kept so that a fall
        // continues.
        const Vector4 local = {0.0f, m_localMoveVector.y, forward, 0.0f};
        SetMoveVector(Quaternion::Rotate(local, Quaternion::Inverse(RotationToUnitZ(facing))));
        if (status != nullptr) status->strafeByte = 0;
    }
    // Has to come after the new velocity is set, because the push is added to m_moveVector and
    // limited by its length.
    ApplyPush(frameTime, hasInput);
    // Overrides the 0 or 1 written above while the character stands still in these states.
    if ((state == 6 || state == 9 || eventMove) && IsZero(m_localMoveVector) && status != nullptr)
        status->strafeByte = 2;
}

void PlayerMovementCtrl::ApplyPush(zk_float32 frameTime, bool hasInput) {
    using namespace PlayerMovementCtrlMath;
    const ChrPhysicalProxy* proxy = m_owner->GetPhysicalProxy();
    const zk_float32 proxySpeed = proxy != nullptr ? Length(proxy->GetMeasuredVelocity()) : 0.0f;
    // The measured speed of the body counts, not the requested one, so a character held in place
    // by an obstacle can fall short of the threshold. Without a proxy the speed reads 0.
    if (m_pushActive && proxySpeed >= m_pushSpeedThreshold && hasInput) {
        // Limit 1 is the growth rate, limit 3 the least amount while pushing and limit 0 the
        // greatest. From 0, with a rate of 2, a frame of 0.1 and a minimum of 0.5, the amount
        // becomes 0.2 and is raised to 0.5.
        m_pushAmount += m_pushLimits[1] * frameTime;
        if (m_pushAmount < m_pushLimits[3]) m_pushAmount = m_pushLimits[3];
        if (m_pushAmount > m_pushLimits[0]) m_pushAmount = m_pushLimits[0];
    } else {
        // Limit 2 is the fade rate, so the push dies away gradually after the sources or the input
        // end.
        m_pushAmount -= m_pushLimits[2] * frameTime;
        if (m_pushAmount < 0.0f) m_pushAmount = 0.0f;
    }
    if (!(m_pushAmount > 0.0f)) return;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (status == nullptr) return;
    // Velocity (0,0,4) plus a push of (3,0,0) has length 5 and is scaled by 4/5 to (2.4, 0, 3.2).
    // At a standstill the length before is 0, so the result is zero as well.
    const zk_float32 before = Length(m_moveVector);
    const Vector4 push = Scale(Normalize(m_pushDirection), m_pushAmount);
    Vector4 pushed = {m_moveVector.x + push.x, m_moveVector.y + push.y, m_moveVector.z + push.z, 0.0f};
    const zk_float32 after = Length(pushed);
    // A push turns the velocity; it never makes it faster.
    if (after > before) pushed = after > 0.0f ? Scale(pushed, before / after) : pushed;
    // Written to the status record, not to m_moveVector, so the push does not feed into the next
    // velocity step and build up.
    status->movementVelocity = pushed;
    status->movementVelocityFlag = 1;
}

void PlayerMovementCtrl::StepSmoothedDirection(zk_float32 frameTime, const Vector4& input) {
    using namespace PlayerMovementCtrlMath;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (status != nullptr && status->directionResetWord != 0) {
        m_smoothedInputDirection = {0.0f, 0.0f, 0.0f, 0.0f};
        return;
    }
    if (m_movementState == 6) {
        // The smoothing is bypassed, so StepTurn gets the final target direction at once.
        m_smoothedInputDirection = m_turnTargetDirection;
        return;
    }
    // Below this magnitude m_inputDirection keeps its last value, so the character remembers where
    // it was heading when the stick is released.
    if (HorizontalLength(input) > 0.01f) {
        const Vector4 direction = Normalize({input.x, 0.0f, input.z, 0.0f});
        m_inputDirection = direction;
        // With no earlier direction there is nothing to turn from, so the new one is taken over
        // directly.
        if (IsZero(m_smoothedInputDirection) || (status != nullptr && status->directionSmoothingBlock != 0)) {
            m_smoothedInputDirection = direction;
        } else {
            const zk_float32 rate = m_directionRates[status != nullptr && status->strafeByte != 0 ? 1 : 0];
            // The rates are in degrees per unit of time: 180 over a frame of 1/60 allows a step of
            // 3 degrees.
            const zk_float32 step = rate * kRadiansPerDegree * frameTime;
            const zk_float32 angle = SignedYaw(m_smoothedInputDirection, direction);
            // The last step uses the exact remaining angle, which prevents swinging past the goal.
            // SignedYaw supplies the shorter way round.
            const zk_float32 turn = std::fabs(angle) <= step ? angle : (angle > 0.0f ? step : -step);
            m_smoothedInputDirection = Normalize(RotateYaw(m_smoothedInputDirection, turn));
        }
    } else if (status != nullptr && status->clearOnReleaseByte != 0) {
        // Without clearOnReleaseByte, releasing the stick keeps the last smoothed direction.
        m_smoothedInputDirection = {0.0f, 0.0f, 0.0f, 0.0f};
    }
}

void PlayerMovementCtrl::StepTurn(zk_float32 frameTime, const Vector4& input) {
    using namespace PlayerMovementCtrlMath;
    (void)input;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    const ChrManipulator* manipulator = nullptr;
    if (const CharacterOperator* op = m_owner->GetOperator()) manipulator = op->GetManipulator();
    const Vector4 none = {0.0f, 0.0f, 0.0f, 0.0f};

    // 19.1 A held facing follows the manipulator's vector at once.
    if (manipulator != nullptr && manipulator->TestBit3(kHoldBitFacing)) {
        const zk_float32 angle = SignedYaw(m_facingDirection, manipulator->GetVector(kVectorHeldFacing));
        // Chosen so that one frame covers the whole angle; a frame time of 0 would otherwise
        // divide by zero. The facing itself is not changed here.
        m_turnSpeed = frameTime > 0.0f ? angle / frameTime : 0.0f;
        return;
    }
    // 19.2 A direction reset turns toward nothing.
    if (status != nullptr && status->directionResetWord != 0) {
        TurnTowards(frameTime, none, 0.0f);
        return;
    }
    // 19.3 The turn acceleration ramps up again after every reversal of the turn.
    m_turnReversalTimer += frameTime;
    const zk_float32 turnAngle = SignedYaw(m_smoothedInputDirection, m_inputDirection);
    // A sign change between the wanted turn and the current one restarts the ramp. A turn speed of
    // 0 counts as positive, so a negative turn begun from rest restarts it too.
    if (turnAngle != 0.0f && (turnAngle < 0.0f) != (m_turnSpeed < 0.0f)) m_turnReversalTimer = 0.0f;
    zk_float32 r = 1.0f;
    // A ramp time of 0 or less skips the ramp and leaves r at 1, which is the upper acceleration.
    if (m_turnRampTime > 0.0f) {
        r = m_turnReversalTimer / m_turnRampTime;
        if (r > 1.0f) r = 1.0f;
    }
    // Linear between the bounds: with a lower value of 2, an upper value of 10 and r = 0.25 the
    // acceleration is 4.
    m_turnAcceleration = m_turnAccelerationLower + r * (m_turnAccelerationUpper - m_turnAccelerationLower);

    const CharacterActionCtrl* action = m_owner->GetActionCtrl();
    const bool eventMove = action != nullptr && action->GetModeFlag() != 0;
    Vector4 goal = none;
    if (m_movementState == 6) {
        goal = Normalize(m_smoothedInputDirection);
    } else if (status != nullptr && status->partnerTurnWord != 0) {
        // Without a partner TurnTowards is not called this frame, so m_turnSpeed stays as it was.
        if (actionPartner == nullptr) return;
        Vector4 at = {0.0f, 0.0f, 0.0f, 1.0f};
        actionPartner->GetPosition(&at);
        Vector4 here = {0.0f, 0.0f, 0.0f, 1.0f};
        m_owner->GetPosition(&here);
        goal = Normalize({at.x - here.x, 0.0f, at.z - here.z, 0.0f});
    } else if (IsAnimationDriven()) {
        // Uses the unsmoothed input direction, unlike the other stick-driven turns.
        TurnAnimationDriven(frameTime, m_inputDirection);
        return;
    } else if (eventMove) {
        CameraManager* camera = GetCamera();
        const Vector4 view = CameraForwardOf(camera != nullptr ? camera->GetView(-1) : nullptr);
        goal = Normalize({view.x, 0.0f, view.z, 0.0f});
    } else if (IsMovementLocked()) {
        CameraManager* camera = GetCamera();
        // While movement is locked, only the subjective camera supplies a goal; in other views the
        // goal stays zero.
        if (camera != nullptr && camera->IsSubjectiveView()) goal = Normalize(m_smoothedInputDirection);
    } else if (m_movementState == 1) {
        Vector4 toTarget = none;
        // The lock target comes first, then the manipulator's walk vector. With neither, the goal
        // stays zero.
        if (IsLockedOn() && GetLockTargetDirection(m_owner, m_facingDirection, &toTarget))
            goal = toTarget;
        else if (manipulator != nullptr)
            goal = manipulator->GetVector(kVectorWalkTurn);
    } else {
        // The length of the goal carries the stick magnitude, so a half-pressed stick passes a
        // vector of length 0.5 to TurnTowards.
        goal = Scale(Normalize(m_smoothedInputDirection), m_inputMagnitude);
    }
    TurnTowards(frameTime, goal, 0.0f);
}

void PlayerMovementCtrl::PublishLocomotionWord() {
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (status == nullptr) return;
    zk_int32 word = kLocomotionIdle;
    // An active physics cap overrides whatever the movement state would publish.
    if (m_physicsCapActive) {
        word = kLocomotionAnimation;
    } else {
        switch (m_movementState) {
            case 4:
                word = kLocomotionSpecial;
                break;
            case 5:
            case 7:
            case 8:
            case 9:
            case 10:
            case 11:
            case 13:
                word = kLocomotionWalk;
                break;
            case 14:
                word = kLocomotionAnimation;
                break;
            case 12:
            case 15:
                word = kLocomotionRun;
                break;
            default: {
                // The dash state is checked before the walk and speed tests, so a dash or its
                // ending is published even at zero speed. m_currentSpeed is the full length of the
                // velocity, so vertical motion alone counts as moving.
                const zk_int32 dash = GetDashState();
                if (dash == 1 || dash == 2)
                    word = kLocomotionDash;
                else if (dash == 3)
                    word = kLocomotionDashEnd;
                else if (m_movementState == 1)
                    word = kLocomotionWalk;
                else if (m_currentSpeed <= PlayerMovementCtrlMath::kEpsilon)
                    word = kLocomotionIdle;
                else
                    word = kLocomotionRun;
                break;
            }
        }
    }
    if (status->movementKind != word) status->movementKind = word;
}
