/*
 * Translates an enemy's movement into the parameters and requests of its animation network, once
 * per update. Inputs come from the action control, the status and attribute records, the position
 * fix and the physical proxy; where a source is absent, its value is zero or the parameter is left
 * as it was. Data also flows back: the activity of the move and idle nodes goes into the status
 * record, and a quick-turn flag is cleared once it has been sent. The last move state is kept
 * between updates to detect changes.
 */
#include "Title/Source/Game/Character/Motion/EnemyWalkMotionCtrl.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrlBase.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Game/Character/Motion/ChrWalkMotionCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/ChrPositionFixCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"

namespace EnemyWalkMotionCtrlDetail {
// The fastest turn the banking follows (a full turn), the least bank in degrees, and the facing
// angle beyond which a radio-controlled enemy walks backwards.
constexpr zk_float32 kFullTurn = 6.2831855f;
constexpr zk_float32 kLeastDegrees = 0.001f;
constexpr zk_float32 kQuarterPi = 0.7853982f;
// The position fix's least forward speed.
constexpr zk_float32 kLeastFixSpeed = 0.001f;
constexpr zk_uint8 kWalkStyleSide = 1;
constexpr zk_uint8 kControlModeRadio = 2;
// The move state that asks for idle, unless the state before was the attack state.
constexpr zk_int32 kMoveStateIdle = 1;
constexpr zk_int32 kMoveStateAttack = 6;
constexpr zk_int32 kMoveStateAfterBind = 3;
// The node codes of the two turn states.
constexpr zk_int32 kNodeCodeStayTurn = 39;
constexpr zk_int32 kNodeCodeMoveTurn = 40;

// Turns inside the dead band become exactly 0: 0.00001 radians is about 0.0006 degrees and gives
// 0, while 0.5 radians gives about 28.6.
zk_float32 Degrees(zk_float32 radians) {
    const zk_float32 degrees = radians * ChrMotionReads::kDegreesPerRadian;
    return std::fabs(degrees) <= kLeastDegrees ? 0.0f : degrees;
}
}  // namespace EnemyWalkMotionCtrlDetail

// Indexed by Node, so the order must follow that enum.
const char* const EnemyWalkMotionCtrl::kNodePaths[kNodeCount] = {
    "SM_BasicMove|ST_Move",
    "SM_BasicMove|BT_Idle",
    "SM_BasicMove|StateMachine_Move",
    "SM_BasicMove|StateMachine_MoveToIdle",
    "SM_BasicMove|BlendTree_IdleTurn",
    "SM_BasicMove|BlendTree_MoveTurn",
};
const char* const EnemyWalkMotionCtrl::kRequestNames[kRequestCount] = {"Idle", "Turn"};
// Indexed by Param, reading each row left to right: SlopeAngle, first in the seventh row, is index
// 12. A name added here needs its enum value at the same place.
const char* const EnemyWalkMotionCtrl::kParamNames[kParamCount] = {
    "ControlParameters|FB_Speed",          "ControlParameters|LR_Speed",
    "ControlParameters|ToIdle_FB_Speed",   "ControlParameters|ToIdle_LR_Speed",
    "ControlParameters|Banking",           "ControlParameters|Banking_Speed",
    "ControlParameters|SideWalkRotation",  "ControlParameters|FrontDirection",
    "ControlParameters|IsSideWalk",        "ControlParameters|IsLockOn",
    "ControlParameters|BladeDash_Speed",   "ControlParameters|RadioControlMode",
    "ControlParameters|SlopeAngle",        "ControlParameters|SlopeWeight",
    "ControlParameters|SlopePitch",        "ControlParameters|SlopeRoll",
    "ControlParameters|PitchAnim",         "ControlParameters|PitchAnim_Speed",
    "ControlParameters|RollAnim",          "ControlParameters|RollAnim_Speed",
    "ControlParameters|Floating_FB_Speed", "ControlParameters|Floating_UD_Speed",
    "ControlParameters|Floating_Banking",  "ControlParameters|MoveCategory",
    "ControlParameters|IsFloating",
};

EnemyWalkMotionCtrl::EnemyWalkMotionCtrl(ZKKR::ZKAllocator* allocator)
    : ChrMotionTableMember(allocator), m_nodes(allocator) {}

EnemyWalkMotionCtrl::~EnemyWalkMotionCtrl() {
    // Only the node table is this class's own; the request and parameter tables are inherited.
    m_nodes.Release();
}

bool EnemyWalkMotionCtrl::Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    if (!Attach(character, network)) return false;
    // All three tables are emptied first so that a second Bind does not mix entries of two
    // networks. The results of the binds below are not examined, so a missing name does not make
    // Bind fail.
    m_nodes.Clear();
    m_requests.Clear();
    m_params.Clear();
    m_nodes.BindStatePaths(network, kNodePaths, kNodeCount);
    m_requests.Bind(network, kRequestNames, kRequestCount);
    m_params.Bind(network, kParamNames, kParamCount);
    m_lastMoveState = EnemyWalkMotionCtrlDetail::kMoveStateAfterBind;
    return true;
}

void EnemyWalkMotionCtrl::Unbind() {
    m_nodes.Clear();
    ChrMotionTableMember::Unbind();
}

void EnemyWalkMotionCtrl::Update(zk_float32 stepTime) {
    (void)stepTime;
    // The parameters must come first: UpdateTurnRequest may overwrite the front direction written
    // here, and during a turn its value has to be the one that stays.
    UpdateParameters();
    UpdateTurnRequest();
}

void EnemyWalkMotionCtrl::GetBanking(zk_float32 turn, zk_float32* degrees, zk_float32* speed) {
    using namespace EnemyWalkMotionCtrlDetail;
    *speed = 1.0f;
    // The excess over a full turn goes into the speed, and the angle is clamped. A turn of 9.42
    // radians, one and a half turns, gives speed 1.5 and 360 degrees; a turn of -3.14 keeps speed
    // 1 and gives about -180. The speed must be worked out before the clamp overwrites turn.
    if (std::fabs(turn) > kFullTurn) {
        *speed = std::fabs(turn) / kFullTurn;
        turn = turn > 0.0f ? kFullTurn : -kFullTurn;
    }
    *degrees = Degrees(turn);
}

// Uses m_character without a test, so callers must have checked it, as UpdateParameters does at
// its start.
zk_float32 EnemyWalkMotionCtrl::FacingDegrees(const Vector4& vector) const {
    const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
    return calculator != nullptr ? calculator->GetSignedYawTo(vector).x * ChrMotionReads::kDegreesPerRadian
                                 : 0.0f;
}

void EnemyWalkMotionCtrl::UpdateParameters() {
    using namespace EnemyWalkMotionCtrlDetail;
    if (m_character == nullptr) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr) return;
    // The early return also leaves the node summaries, the idle request and m_lastMoveState
    // untouched, so they keep their values from the last update before death. The pitch and roll
    // animations still follow the status record.
    if (status->GetStatusFlag(ChrStatusFlag::Dead)) {
        for (Param p : {kBanking, kFloatingBanking, kBankingSpeed, kSideWalkRotation, kBladeDashSpeed, kFbSpeed,
                        kLrSpeed, kFloatingFbSpeed}) {
            m_params.SetFloat(p, 0.0f);
        }
        m_params.SetFloat(kPitchAnim, status->PitchAnim());
        m_params.SetFloat(kPitchAnimSpeed, status->PitchAnimSpeed());
        m_params.SetFloat(kRollAnim, status->RollAnim());
        m_params.SetFloat(kRollAnimSpeed, status->RollAnimSpeed());
        return;
    }
    CharacterActionCtrl* action = m_character->GetActionCtrl();
    const EnemyActionCtrlBase* enemyAction = EnemyActionCtrlBase::Of(m_character);
    const bool sideWalk = status->walkStyleByte == kWalkStyleSide;
    const bool radio = status->controlModeByte == kControlModeRadio;

    // Turn and bank: an attack that continues, and the side walk, keep the body level.
    zk_float32 degrees = 0.0f;
    zk_float32 speed = 1.0f;
    GetBanking(action != nullptr ? action->GetTurnRate() : 0.0f, &degrees, &speed);
    zk_float32 bank = 0.0f;
    zk_float32 sideRotation = 0.0f;
    // The three cases exclude one another. A turn of 0.5 radians becomes a bank of about 28.6
    // degrees in a plain walk, the same angle as side rotation in a side walk, and neither while
    // this byte is set. A speed above 1 survives only in the plain walk.
    if (status->statusByteE120 != 0) {
        speed = 1.0f;
    } else if (!sideWalk) {
        bank = degrees;
    } else {
        speed = 1.0f;
        sideRotation = degrees;
    }
    m_params.SetFloat(kBanking, bank);
    m_params.SetFloat(kFloatingBanking, bank);
    m_params.SetFloat(kBankingSpeed, speed);
    m_params.SetFloat(kSideWalkRotation, sideRotation);

    // The forward speed's name stands for the whole group: without it, none of the speeds in this
    // block is written.
    if (m_params.IsValid(kFbSpeed)) {
        const Vector4 velocity = action != nullptr ? action->GetMoveVelocity() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        // Height is dropped so that rising or falling does not count as walking: a velocity of (3,
        // -5, 4) has a flat length of 5.
        const Vector4 flat = {velocity.x, 0.0f, velocity.z, 0.0f};
        const zk_float32 length = std::sqrt(flat.x * flat.x + flat.z * flat.z);
        if (status->speedHoldByte != 0) {
            m_params.SetFloat(kBladeDashSpeed, 0.0f);
            m_params.SetFloat(kFbSpeed, 0.0f);
            m_params.SetFloat(kLrSpeed, 0.0f);
            m_params.SetFloat(kFloatingFbSpeed, 0.0f);
        } else if (!sideWalk) {
            const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
            // This angle stays in radians, to be compared with kQuarterPi. Without a calculator it
            // is 0, so the enemy never counts as walking backwards.
            const zk_float32 facing = calculator != nullptr ? calculator->GetSignedYawTo(flat).x : 0.0f;
            // A radio-controlled enemy moving more than 45 degrees off its facing walks backwards.
            const bool backwards = radio && (facing >= kQuarterPi || facing <= -kQuarterPi);
            // Only the sign changes. At length 3, a radio-controlled enemy with a facing angle of
            // 1.0 gets -3, and one with 0.5 gets 3; an angle of exactly kQuarterPi already counts
            // as backwards.
            const zk_float32 forward = backwards ? -length : length;
            m_params.SetFloat(kFbSpeed, forward);
            m_params.SetFloat(kLrSpeed, 0.0f);
            m_params.SetFloat(kFloatingFbSpeed, forward);
        } else {
            // The inverse world matrix brings the velocity into the character's own axes, where x
            // is the sideways part. The forward parameter takes the whole flat length: 3 ahead and
            // 4 to the side gives 5, with a side speed of 4 in size.
            const Matrix44 inverse = Matrix44::Inverse(&m_character->GetWorldMatrix());
            Vector4 local;
            Vector4::Transform(&local, &flat, &inverse);
            m_params.SetFloat(kFbSpeed, length);
            m_params.SetFloat(kLrSpeed, local.x);
            m_params.SetFloat(kFloatingFbSpeed, length);
        }
    }
    const Vector4 floating =
        enemyAction != nullptr ? enemyAction->GetFloatingVelocity() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    m_params.SetFloat(kFloatingUdSpeed, floating.x);
    m_params.SetInt(kRadioControlMode, radio ? 1 : 0);
    // Without an enemy action control nothing is written here, and the parameter keeps its last
    // value.
    if (enemyAction != nullptr) m_params.SetFloat(kFrontDirection, FacingDegrees(enemyAction->GetMoveDirection()));
    m_params.SetBool(kIsLockOn, ChrMotionReads::HasLockOnTarget(m_character));
    m_params.SetBool(kIsSideWalk, sideWalk);
    // The common row carries no move-type field this code base reads: every enemy walks.
    m_params.SetBool(kMoveCategory, 0);
    m_params.SetBool(kIsFloating, 0);

    // A position fix walks sideways towards its target, turning as the fix turns.
    const ChrPositionFixCtrl* fix = action != nullptr ? action->GetPositionFixCtrl() : nullptr;
    // This block has to follow the ordinary writes because it replaces four of them: forward
    // speed, side-walk switch, front direction and side rotation. The side speed and the bank stay
    // as computed above.
    if (fix != nullptr && fix->GetState() == ChrPositionFixCtrl::kStateMoving) {
        const Vector4& move = fix->GetMoveVector();
        const zk_float32 fixSpeed = std::sqrt(move.x * move.x + move.y * move.y + move.z * move.z);
        // A fix that is moving but has a zero vector still reports 0.001, so the forward speed
        // stays above zero.
        m_params.SetFloat(kFbSpeed, fixSpeed <= 0.0f ? kLeastFixSpeed : fixSpeed);
        m_params.SetBool(kIsSideWalk, 1);
        Vector4 position;
        m_character->GetPosition(&position);
        const Vector4& target = fix->GetTargetPosition();
        m_params.SetFloat(kFrontDirection, FacingDegrees({target.x - position.x, target.y - position.y,
                                                          target.z - position.z, 0.0f}));
        m_params.SetFloat(kSideWalkRotation, Degrees(fix->GetTurnAngleRadians()));
    }

    const ChrPhysicalProxy* proxy = m_character->GetPhysicalProxy();
    m_params.SetFloat(kSlopeAngle,
                      proxy != nullptr ? ChrWalkMotionCtrl::GetSlopeAngle(proxy->GetMeasuredVelocity()) : 0.0f);
    m_params.SetFloat(kSlopeWeight, 1.0f);
    const ChrAttributeRecord* attributes = m_character->GetAttributeRecord();
    if (attributes != nullptr) {
        // The ground angles are held in radians and converted here, while the pitch and roll
        // animations below are passed on unchanged.
        m_params.SetFloat(kSlopePitch, attributes->groundPitch * ChrMotionReads::kDegreesPerRadian);
        m_params.SetFloat(kSlopeRoll, attributes->groundRoll * ChrMotionReads::kDegreesPerRadian);
    }
    m_params.SetFloat(kPitchAnim, status->PitchAnim());
    m_params.SetFloat(kPitchAnimSpeed, status->PitchAnimSpeed());
    m_params.SetFloat(kRollAnim, status->RollAnim());
    m_params.SetFloat(kRollAnimSpeed, status->RollAnimSpeed());

    const bool moveActive = m_nodes.IsActive(kNodeMove);
    zk_uint8* summaries = status->nodeSummaryBytes;
    // Settled means active with the parent's flag 3 clear, so this byte is never set without
    // kSummaryBasicMove. The idle's byte depends on activity alone.
    summaries[ChrStatusRecord::kSummaryBasicMoveSettled] = moveActive && !m_nodes.IsParentFlag3(kNodeMove);
    summaries[ChrStatusRecord::kSummaryBasicMove] = moveActive;
    summaries[ChrStatusRecord::kSummaryIdleSettled] = m_nodes.IsActive(kNodeIdle);

    const zk_int32 moveState = status->movementKind;
    if (m_requests.IsValid(kIdle)) {
        // The flag is not cleared here, so the request is sent on each update for as long as it
        // stays set.
        if (status->GetStatusFlag(ChrStatusFlag::IdleRequest)) m_requests.Send(kIdle, 1);
        // Fires on the change, not on the state: 3 to 1 sends, staying at 1 does not, and 6 to 1
        // does not.
        if (moveState != m_lastMoveState && moveState == kMoveStateIdle && m_lastMoveState != kMoveStateAttack) {
            m_requests.Send(kIdle, 1);
        }
    }
    // Stored after the comparison; any earlier and the two values would always be equal, hiding
    // the change.
    m_lastMoveState = moveState;
}

void EnemyWalkMotionCtrl::UpdateTurnRequest() {
    using namespace EnemyWalkMotionCtrlDetail;
    if (m_character == nullptr || !m_requests.IsValid(kTurn) || !m_params.IsValid(kFrontDirection)) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr) return;
    const zk_float32 front = status->frontDirection * ChrMotionReads::kDegreesPerRadian;
    if (status->GetStatusFlag(ChrStatusFlag::QuickTurn)) {
        m_requests.Send(kTurn, 1);
        m_params.SetFloat(kFrontDirection, front);
        // Clearing the flag makes one quick turn send one request. The angle is written along with
        // the request so that the turn has its direction from the start.
        status->SetStatusFlag(ChrStatusFlag::QuickTurn, false);
    }
    // While a turn state plays the angle keeps following the status record.
    if (ChrMotionReads::IsNodeActive(m_character, kNodeCodeStayTurn) ||
        ChrMotionReads::IsNodeActive(m_character, kNodeCodeMoveTurn)) {
        // Replaces the move direction or position-fix angle that UpdateParameters wrote in this
        // same update, which would otherwise steer the turn while it plays.
        m_params.SetFloat(kFrontDirection, front);
    }
}
