/*
 * Runs a quick turn in two stages. Start takes the request once and stores the goal direction, the
 * tracking choice and the total angle; Update, called each frame, turns the character a step
 * towards that goal while a turn node is active. The total angle only decides whether the turn
 * counts as large or small, while the step comes from the heading still left. Init has to supply
 * the character first, since Start and Update do nothing without one.
 */
#include "Title/Source/Game/Character/Action/Enemy/EnemyQuickTurnCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyFacingStep.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Physics/ChrMovementMath.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

namespace EnemyQuickTurnCtrlDetail {
// EnemyCommonParam: the full-speed angle (degrees), the quick-turn rate (radians per second) and
// whether large and small quick turns are made at all.
constexpr ParamRowField<zk_float32> kFullSpeedAngle{176};
constexpr ParamRowField<zk_float32> kTurnRate{256};
constexpr ParamRowField<zk_uint8> kLargeTurnAllowed{252};
constexpr ParamRowField<zk_uint8> kSmallTurnAllowed{253};
}  // namespace EnemyQuickTurnCtrlDetail

EnemyQuickTurnCtrl::~EnemyQuickTurnCtrl() {
    m_character = nullptr;
}

bool EnemyQuickTurnCtrl::Init(CharacterCtrl* character) {
    m_character = character;
    return true;
}

void EnemyQuickTurnCtrl::Reset() {
    m_character = nullptr;
}

bool EnemyQuickTurnCtrl::GetLockedOffset(Vector4* out) const {
    // The character is used unchecked, so callers test it first. On false, out is left untouched.
    const CharacterLockTargetCtrl* lock = m_character->GetLockTargetCtrl();
    const LockTargetEntry* entry = lock != nullptr ? lock->GetLockedEntry() : nullptr;
    if (entry == nullptr) return false;
    const Vector4& own = m_character->GetWorldMatrix().row[3];
    *out = {entry->position.x - own.x, entry->position.y - own.y, entry->position.z - own.z, 0.0f};
    return true;
}

void EnemyQuickTurnCtrl::Start() {
    if (m_character == nullptr) return;
    ChrAiPair request;
    if (const ChrManipulator* manipulator = GetCharacterManipulator(m_character)) manipulator->GetAiPair(&request);
    // An angle that is not finite becomes 0, which makes the goal the present forward axis.
    const zk_float32 angle = std::isfinite(request.amount) ? request.amount : 0.0f;
    m_goalDirection = ChrMovementMath::RotateY(m_character->GetWorldMatrix().row[2], angle);
    m_trackTarget = static_cast<zk_uint8>(request.value);
    m_totalAngle = angle;
    Vector4 offset;
    // With a locked target the measured yaw replaces the requested angle: a request of 0.5 with
    // the target at 2.0 radians is stored as 2.0 and so counts as a large turn.
    if (m_trackTarget != 0 && GetLockedOffset(&offset)) {
        if (const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator())
            m_totalAngle = calculator->GetSignedYawTo(offset).x;
    }
    if (ChrStatusRecord* status = m_character->GetStatusRecord()) {
        status->quickTurnAngle = m_totalAngle;
        status->SetStatusFlag(ChrStatusFlag::QuickTurn, true);
    }
}

void EnemyQuickTurnCtrl::Update(zk_float32 dt) {
    namespace D = EnemyQuickTurnCtrlDetail;
    if (m_character == nullptr) return;
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    // Either node is enough; until one is raised the started turn just waits.
    if ((ChrActionBytes::Get(motion, kTurnNodeByte) & 0x02) == 0 &&
        (ChrActionBytes::Get(motion, kMovingTurnNodeByte) & 0x02) == 0)
        return;
    const void* common = m_character->GetCommonRow();
    if (common == nullptr) return;
    // Both directions count alike, so -2.0 is large, and exactly 90 degrees is still small. The
    // angle dates from Start, so the class of the turn does not change as the remaining angle
    // shrinks.
    const bool large = std::fabs(m_totalAngle) > kLargeTurnAngle;
    if (ReadRow(common, large ? D::kLargeTurnAllowed : D::kSmallTurnAllowed) == 0) return;
    const Vector4& forward = m_character->GetWorldMatrix().row[2];
    Vector4 goal = m_goalDirection;
    // A tracking turn with nothing locked aims along the forward axis: it does not turn.
    if (m_trackTarget != 0 && !GetLockedOffset(&goal)) goal = forward;
    // The row's angle is in degrees and is converted; its rate is in radians already. With 45
    // degrees left, a full-speed angle of 90, a rate of 2 and a dt of 0.05, the step is 0.5 * 2 *
    // 0.05 = 0.05 radians.
    const zk_float32 step = EnemyFacingStep::Step(forward, goal, ReadRow(common, D::kTurnRate), dt,
                                                  ReadRow(common, D::kFullSpeedAngle) * EnemyFacingStep::kDegreesToRadians);
    const zk_float32 angle = EnemyFacingStep::TurnSign(forward, goal) * step;
    // An aligned enemy has a step of 0 and posts no facing at all.
    if (std::fabs(angle) <= kMinimumStep) return;
    EnemyFacingStep::Post(m_character, angle);
}
