/*
 * Turns an enemy towards its locked target character while dodging, ahead of the base dodge update
 * in each frame. The turn runs through a chain of gates: an active dodge or step node, an open
 * turn window, a locked target that is a character, and a common parameter row. If one fails, no
 * turn is posted that frame. Nothing is kept between frames here; the state is read afresh from
 * the status and motion records.
 */
#include "Title/Source/Game/Character/Action/Enemy/EnemyDodgeCtrl.h"

#include "Title/Source/Game/Character/Action/Enemy/EnemyFacingStep.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

namespace EnemyDodgeCtrlDetail {
// EnemyCommonParam: the full-speed angle (degrees) and the two dodge-turn rates (radians per
// second).
constexpr ParamRowField<zk_float32> kFullSpeedAngle{176};
constexpr ParamRowField<zk_float32> kTurnRate{268};
constexpr ParamRowField<zk_float32> kSecondTurnRate{280};
}  // namespace EnemyDodgeCtrlDetail

EnemyDodgeCtrl::~EnemyDodgeCtrl() = default;

void EnemyDodgeCtrl::Update(zk_float32 frameTime) {
    StepTurn(frameTime);
    ChrDodgeCtrl::Update(frameTime);
}

// Bit 1 is required in both cases. With it set, the node counts as active unless bits 3 and 4 are
// both set while bit 5 is clear. So 0x02 and 0x3A are active, 0x1A is not, and 0x28 fails for lack
// of bit 1.
bool EnemyDodgeCtrl::IsNodeActive(zk_uint8 node) {
    constexpr zk_uint8 kSettledBits = 0x2A;  // bits 1, 3 and 5
    constexpr zk_uint8 kLeavingBits = 0x1A;  // bits 1, 3 and 4
    return (node & kSettledBits) == kSettledBits || ((node & 0x02) != 0 && (node & kLeavingBits) != kLeavingBits);
}

void EnemyDodgeCtrl::StepTurn(zk_float32 frameTime) {
    namespace D = EnemyDodgeCtrlDetail;
    if (m_character == nullptr) return;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    if (status == nullptr || motion == nullptr) return;
    if (!IsNodeActive(ChrActionBytes::Get(motion, kDodgeNodeByte)) &&
        !IsNodeActive(ChrActionBytes::Get(motion, kStepNodeByte)))
        return;
    const zk_int32 window = status->requestCounters[kTurnWindowCounter];
    const zk_int32 secondWindow = status->requestCounters[kSecondTurnWindowCounter];
    if (window == 0 && secondWindow == 0) return;
    const CharacterLockTargetCtrl* lock = m_character->GetLockTargetCtrl();
    const TargetCtrl* target = lock != nullptr ? lock->GetLockedTarget() : nullptr;
    if (target == nullptr || target->GetKind() != kTargetKindCharacter) return;
    const CharacterCtrl* other = CharacterCtrl::CastFrom(target->GetEntity());
    if (other == nullptr) return;
    const void* common = m_character->GetCommonRow();
    // Needed even when the fixed turn rate applies, because the full-speed angle below is read
    // from this row too.
    if (common == nullptr) return;
    zk_float32 rate;
    // The fixed rate takes precedence over both row rates. Otherwise the second window wins if
    // both counters are non-zero.
    if ((motion->frameFlags & ChrMotionStateRecord::kFrameFlagFixedTurn) != 0)
        rate = status->GetFixedTurnRate();
    else
        rate = ReadRow(common, secondWindow != 0 ? D::kSecondTurnRate : D::kTurnRate);
    const Vector4& own = m_character->GetWorldMatrix().row[3];
    const Vector4& at = other->GetWorldMatrix().row[3];
    // Offset from own position to the target's; w is 0 because this is a direction, not a point.
    const Vector4 goal = {at.x - own.x, at.y - own.y, at.z - own.z, 0.0f};
    const Vector4& forward = m_character->GetWorldMatrix().row[2];
    const zk_float32 step = EnemyFacingStep::Step(forward, goal, rate, frameTime,
                                                  ReadRow(common, D::kFullSpeedAngle) * EnemyFacingStep::kDegreesToRadians);
    // Step supplies the amount and TurnSign the side; both must be given the same forward and goal
    // vectors or the turn could go the wrong way.
    EnemyFacingStep::Post(m_character, EnemyFacingStep::TurnSign(forward, goal) * step);
}
