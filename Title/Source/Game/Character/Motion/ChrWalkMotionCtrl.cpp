/*
 * Feeds the character's movement into the animation network once per update. Update first runs
 * UpdateMove, which turns the action control's turn rate and velocity into banking, speed and
 * direction parameters and reports whether a position fix is walking the character. Update then
 * writes slope and body-pitch parameters, publishes which states are active into the status
 * record's summary bytes, and sends requests last. That report from UpdateMove holds back the turn
 * requests. Bind has to come first, since the tables are addressed by enum index into the name
 * arrays below.
 */
#include "Title/Source/Game/Character/Motion/ChrWalkMotionCtrl.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/ChrPositionFixCtrl.h"

namespace ChrWalkMotionCtrlDetail {
// Compared with the status record's control mode byte; a value other than these two takes the
// radio control branch.
constexpr zk_uint8 kModeNormal = 0;
constexpr zk_uint8 kModeSideWalk = 1;
// The fastest turn the banking follows (a turn a second), the least turn that banks and the
// least turn radio control counts as turning (one degree).
constexpr zk_float32 kFullTurn = 6.2831855f;
// In radians and tested before the conversion, so about 0.057 degrees.
constexpr zk_float32 kLeastBanking = 0.001f;
constexpr zk_float32 kLeastTurning = 0.017453292f;
constexpr zk_float32 kQuarterPi = 0.78539818f;
// The speed the position fix walks at.
constexpr zk_float32 kPositionFixSpeed = 0.01f;
// The action state the idle request follows, unless the one before was the attack state.
constexpr zk_int32 kActionStateIdle = 1;
// Going from this state to idle sends no idle request, though the new state is still remembered.
constexpr zk_int32 kActionStateAttack = 6;

// Degrees of an angle, 0 for a turn too small to show.
zk_float32 BankingDegrees(zk_float32 radians) {
    return std::fabs(radians) <= kLeastBanking ? 0.0f : radians * ChrMotionReads::kDegreesPerRadian;
}

// The rate clamped to a full turn a second; the speed is the share of a full turn it asked for.
zk_float32 ClampTurn(zk_float32 rate, zk_float32* bankingSpeed) {
    *bankingSpeed = 1.0f;
    // A rate of 4 pi gives kFullTurn with a speed of 2, and -3 pi gives -kFullTurn with 1.5. The
    // speed is never below 1, so the product of the two restores the rate.
    if (rate > kFullTurn) {
        *bankingSpeed = rate / kFullTurn;
        return kFullTurn;
    }
    if (rate < -kFullTurn) {
        *bankingSpeed = rate / -kFullTurn;
        return -kFullTurn;
    }
    return rate;
}
}  // namespace ChrWalkMotionCtrlDetail

// Indexed by State: the order must match the enum, or IsActive would answer for another state.
const char* const ChrWalkMotionCtrl::kStatePaths[kStateCount] = {
    "StateMachine_Main|BlendTree_BasicMove",
    "StateMachine_Main|BlendTree_BasicMove|StateMachine_MainNetwork|StateMachine_IdleToMove",
    "StateMachine_Main|BlendTree_BasicMove|StateMachine_MainNetwork|StateMachine_Move",
    "StateMachine_Main|BlendTree_BasicMove|StateMachine_MainNetwork|StateMachine_MoveToIdle",
    "StateMachine_Main|BlendTree_BasicMove|StateMachine_MainNetwork|SM_Idle",
    "StateMachine_Main|BlendTree_BasicMove|StateMachine_MainNetwork|BlendTree_IdleTurn",
    "StateMachine_Main|BlendTree_BasicMove|StateMachine_MainNetwork|BlendTree_MoveTurn",
};
// Indexed by Request, in the enum's order.
const char* const ChrWalkMotionCtrl::kRequestNames[kRequestCount] = {"Idle", "Turn", "AttackTurn",
                                                                     "QuickStop"};
// Indexed by Param. A new parameter needs its name here and its enumerator at the same position.
const char* const ChrWalkMotionCtrl::kParamNames[kParamCount] = {
    "ControlParameters|FB_Speed",         "ControlParameters|LR_Speed",
    "ControlParameters|ToIdle_FB_Speed",  "ControlParameters|ToIdle_LR_Speed",
    "ControlParameters|Banking",          "ControlParameters|Banking_Speed",
    "ControlParameters|SideWalkRotation", "ControlParameters|FrontDirection",
    "ControlParameters|IsSideWalk",       "ControlParameters|IsBattleWalk",
    "ControlParameters|IsLockOn",         "ControlParameters|RadioControlMode",
    "ControlParameters|IsMoving",         "ControlParameters|DashBlendWeight",
    "ControlParameters|SlopeAngle",       "ControlParameters|SlopeWeight",
    "ControlParameters|SlopePitch",       "ControlParameters|SlopeRoll",
    "ControlParameters|PitchAnim",        "ControlParameters|PitchAnim_Speed",
    "ControlParameters|RollAnim",         "ControlParameters|RollAnim_Speed",
};

ChrWalkMotionCtrl::ChrWalkMotionCtrl(ZKKR::ZKAllocator* allocator)
    : ChrMotionTableMember(allocator), m_states(allocator) {}

// Only m_states is declared by this class; the request and parameter tables are inherited.
ChrWalkMotionCtrl::~ChrWalkMotionCtrl() {
    m_states.Release();
}

// The results of the three binds are not checked, so a network that lacks some of the names still
// binds. This is why Update and UpdateMove ask IsValid before writing or sending certain groups.
bool ChrWalkMotionCtrl::Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    if (!Attach(character, network)) return false;
    m_states.BindStatePaths(network, kStatePaths, kStateCount);
    m_requests.Bind(network, kRequestNames, kRequestCount);
    m_params.Bind(network, kParamNames, kParamCount);
    // Seeded with a value other than idle, so a first update that finds the idle state counts as a
    // change and sends the idle request.
    m_lastActionState = 3;
    return true;
}

void ChrWalkMotionCtrl::Unbind() {
    m_states.Clear();
}

// Climbing 1 for every 1.732 of horizontal travel is 30 degrees and gives about 0.67; 45 degrees
// or steeper gives 1. A purely vertical velocity gives 0 and not 1, so a straight fall does not
// read as a steep slope.
zk_float32 ChrWalkMotionCtrl::GetSlopeAngle(const Vector4& velocity) {
    const zk_float32 horizontal = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    const zk_float32 length = std::sqrt(horizontal * horizontal + velocity.y * velocity.y);
    if (length <= ChrMotionReads::kEpsilon || horizontal <= ChrMotionReads::kEpsilon) return 0.0f;
    // Rising counts positive.
    const zk_float32 slope = std::atan2(velocity.y, horizontal) / ChrWalkMotionCtrlDetail::kQuarterPi;
    return slope > 1.0f ? 1.0f : slope < -1.0f ? -1.0f : slope;
}

// Without a calculator the answer is 0, the same as a vector straight ahead.
zk_float32 ChrWalkMotionCtrl::GetAngleTo(const Vector4& vector) const {
    const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
    return calculator != nullptr ? calculator->GetSignedYawTo(vector).x * ChrMotionReads::kDegreesPerRadian
                                 : 0.0f;
}

// Dereferences the character and its status record unchecked, so the caller must have tested both,
// as Update does. The action control may be missing; rate and velocity then count as zero.
void ChrWalkMotionCtrl::UpdateMove(bool* positionFixWalks) {
    using namespace ChrWalkMotionCtrlDetail;
    const ChrStatusRecord& status = *m_character->GetStatusRecord();
    CharacterActionCtrl* action = m_character->GetActionCtrl();
    const zk_uint8 mode = status.controlModeByte;
    const zk_float32 rate = action != nullptr ? action->GetTurnRate() : 0.0f;
    bool turning = false;
    // The whole turning group hangs on the banking parameter. Without it, turning stays false and
    // cannot mark the character as moving further down.
    if (m_params.IsValid(kBanking)) {
        zk_float32 bankingSpeed = 1.0f;
        if (mode == kModeNormal) {
            const zk_float32 clamped = ClampTurn(rate, &bankingSpeed);
            m_params.SetFloat(kBanking, BankingDegrees(clamped));
            m_params.SetFloat(kBankingSpeed, bankingSpeed);
            m_params.SetFloat(kSideWalkRotation, 0.0f);
        } else if (mode == kModeSideWalk) {
            // In side walk the body does not bank: the turn goes to the side walk rotation
            // instead, without the full-turn clamp.
            m_params.SetFloat(kBanking, 0.0f);
            m_params.SetFloat(kBankingSpeed, 1.0f);
            m_params.SetFloat(kSideWalkRotation, BankingDegrees(rate));
        } else {
            // Radio control writes even the smallest banking, without the dead zone of the normal
            // mode. Only a turn above one degree a second sets turning, which also makes the
            // character count as moving while it turns on the spot.
            const zk_float32 clamped = ClampTurn(rate, &bankingSpeed);
            m_params.SetFloat(kBanking, clamped * ChrMotionReads::kDegreesPerRadian);
            m_params.SetFloat(kBankingSpeed, bankingSpeed);
            m_params.SetFloat(kSideWalkRotation, 0.0f);
            turning = std::fabs(clamped) > kLeastTurning;
        }
        m_params.SetBool(kRadioControlMode, turning);
    }

    const Vector4 velocity = action != nullptr ? action->GetMoveVelocity() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const Vector4 flat = {velocity.x, 0.0f, velocity.z, 0.0f};
    Vector4 handed = flat;
    // Side walk needs the velocity in the character's own space, so that x is its sideways part;
    // the other modes hand on the world-space vector. SetMoveVector below receives whichever was
    // chosen.
    if (mode == kModeSideWalk) {
        Matrix44 inverse;
        Matrix44::InverseRigid(&inverse, &m_character->GetWorldMatrix());
        Vector4::Transform(&handed, &flat, &inverse);
    }
    bool moving = turning;
    if (m_params.IsValid(kFbSpeed)) {
        const zk_float32 speed = std::sqrt(flat.x * flat.x + flat.z * flat.z);
        if (mode == kModeSideWalk) {
            m_params.SetFloat(kFbSpeed, speed);
            m_params.SetFloat(kLrSpeed, handed.x);
        } else {
            // Radio control writes no forward speed, yet the measured speed still counts towards
            // moving.
            m_params.SetFloat(kFbSpeed, mode == kModeNormal ? speed : 0.0f);
            m_params.SetFloat(kLrSpeed, 0.0f);
        }
        moving = moving || speed > ChrMotionReads::kEpsilon;
    }
    if (action != nullptr) action->SetMoveVector(handed);
    m_params.SetFloat(kFrontDirection, GetAngleTo(flat));
    m_params.SetBool(kIsLockOn, ChrMotionReads::HasLockOnTarget(m_character));
    m_params.SetBool(kIsMoving, moving);
    const bool battleWalk = status.GetStatusFlag(ChrStatusFlag::BattleWalk);
    // Battle walk implies side walk, so both flags are set for it whatever the control mode.
    m_params.SetBool(kIsSideWalk, battleWalk || mode == kModeSideWalk);
    m_params.SetBool(kIsBattleWalk, battleWalk);
    m_params.SetFloat(kDashBlendWeight, status.DashBlendWeight());

    // A position fix walks sideways towards its target, turning as the fix turns.
    const ChrPositionFixCtrl* fix = action != nullptr ? action->GetPositionFixCtrl() : nullptr;
    *positionFixWalks = fix != nullptr && fix->GetState() == ChrPositionFixCtrl::kStateMoving;
    // Has to follow the ordinary writes, because it replaces the speed, rotation, walk flags and
    // front direction they set. The moving flag and the vector handed to the action control stay
    // as computed above.
    if (*positionFixWalks) {
        m_params.SetFloat(kFbSpeed, kPositionFixSpeed);
        m_params.SetFloat(kSideWalkRotation, BankingDegrees(fix->GetTurnAngleRadians()));
        m_params.SetBool(kIsSideWalk, 1);
        m_params.SetBool(kIsBattleWalk, 0);
        Vector4 position;
        m_character->GetPosition(&position);
        const Vector4& target = fix->GetTargetPosition();
        const Vector4 towards = {target.x - position.x, target.y - position.y, target.z - position.z, 0.0f};
        m_params.SetFloat(kFrontDirection, GetAngleTo(towards));
    }
}

void ChrWalkMotionCtrl::Update(zk_float32 stepTime) {
    using namespace ChrWalkMotionCtrlDetail;
    (void)stepTime;
    if (m_character == nullptr) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    // Both records are tested before anything is written, so an update without them changes no
    // parameter.
    if (status == nullptr || motion == nullptr) return;
    bool positionFixWalks = false;
    UpdateMove(&positionFixWalks);

    const ChrPhysicalProxy* proxy = m_character->GetPhysicalProxy();
    m_params.SetFloat(kSlopeAngle, proxy != nullptr ? GetSlopeAngle(proxy->GetMeasuredVelocity()) : 0.0f);
    m_params.SetFloat(kSlopeWeight, 1.0f);
    const ChrAttributeRecord* attributes = m_character->GetAttributeRecord();
    if (attributes != nullptr) {
        m_params.SetFloat(kSlopePitch, attributes->groundPitch * ChrMotionReads::kDegreesPerRadian);
        m_params.SetFloat(kSlopeRoll, attributes->groundRoll * ChrMotionReads::kDegreesPerRadian);
    }
    m_params.SetFloat(kPitchAnim, status->PitchAnim());
    m_params.SetFloat(kPitchAnimSpeed, status->PitchAnimSpeed());
    m_params.SetFloat(kRollAnim, status->RollAnim());
    m_params.SetFloat(kRollAnimSpeed, status->RollAnimSpeed());

    const bool basicMove = m_states.IsActive(kStateBasicMove);
    // Written on every update, true or false, so no summary outlives its state. The settled
    // entries also require the parent's flag 3 to be clear, which makes them stricter than plain
    // activity.
    zk_uint8* summaries = status->nodeSummaryBytes;
    summaries[ChrStatusRecord::kSummaryBasicMoveSettled] =
        basicMove && !m_states.IsParentFlag3(kStateBasicMove);
    summaries[ChrStatusRecord::kSummaryBasicMove] = basicMove;
    summaries[ChrStatusRecord::kSummaryTurning] =
        m_states.IsActive(kStateMoveTurn) || m_states.IsActive(kStateIdleTurn);
    summaries[ChrStatusRecord::kSummaryIdleSettled] =
        m_states.IsActive(kStateIdle) && !m_states.IsParentFlag3(kStateIdle);

    // Works on the change, not the state: going from 2 to 1 sends the idle request once, and later
    // updates at 1 send nothing. Going from 6 to 1 sends nothing at all.
    if (status->movementKind != m_lastActionState) {
        if (status->movementKind == kActionStateIdle && m_lastActionState != kActionStateAttack) {
            m_requests.Send(kIdle, 1);
        }
        m_lastActionState = status->movementKind;
    }
    // Unlike idle, this repeats on every update while the movement mode is 1 to 3. Both turn
    // requests must exist in the network or neither is sent, and an active attack node picks the
    // attack variant.
    if (!positionFixWalks && m_requests.IsValid(kTurn) && m_requests.IsValid(kAttackTurn) &&
        status->movementMode >= 1 && status->movementMode <= 3) {
        const bool attacking = ChrMotionReads::IsActive(motion->GetNodeState(kNodeSlotAttack));
        m_requests.Send(attacking ? kAttackTurn : kTurn, 1);
    }
    // The flag is only read here, so the request repeats for as long as it stays set.
    if (m_requests.IsValid(kQuickStop) && status->GetStatusFlag(ChrStatusFlag::QuickStop))
        m_requests.Send(kQuickStop, 1);
}
