/*
 * Works out how far and which way a character still has to turn about the vertical, then requests
 * the turned facing. HeadingDifference feeds TurnFactor inside Step, which gives an unsigned
 * amount; the caller multiplies that by TurnSign and hands the result to Post. No state is kept
 * between calls.
 */
#include "Title/Source/Game/Character/Action/Enemy/EnemyFacingStep.h"

#include <cmath>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Physics/ChrMovementMath.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

zk_float32 EnemyFacingStep::HeadingDifference(const Vector4& from, const Vector4& to) {
    constexpr zk_float32 kPi = 3.14159265f;
    zk_float32 d = std::fabs(std::atan2(to.x, to.z) - std::atan2(from.x, from.z));
    // Headings of 3.0 and -3.0 differ by 6.0 at this point; the short way round is 2 pi - 6.0,
    // about 0.28.
    if (d > kPi) d = 2.0f * kPi - d;
    return d < 0.0f ? 0.0f : d;
}

zk_float32 EnemyFacingStep::TurnFactor(zk_float32 difference, zk_float32 fullSpeedAngle) {
    // Tested first, so that with a full-speed angle of 0 an aligned pair gives 0 and not the 1 of
    // the next line.
    if (difference == 0.0f) return 0.0f;
    if (difference >= fullSpeedAngle) return 1.0f;
    return difference / fullSpeedAngle;
}

zk_float32 EnemyFacingStep::TurnSign(const Vector4& forward, const Vector4& goal) {
    const zk_float32 cross = forward.z * goal.x - forward.x * goal.z;
    return cross < 0.0f ? -1.0f : 1.0f;
}

zk_float32 EnemyFacingStep::Step(const Vector4& forward, const Vector4& goal, zk_float32 rate, zk_float32 dt,
                                 zk_float32 fullSpeedAngle) {
    const zk_float32 step = TurnFactor(HeadingDifference(forward, goal), fullSpeedAngle) * rate * dt;
    // A row with a rate that is not a number must not break the facing.
    return std::isfinite(step) ? step : 0.0f;
}

bool EnemyFacingStep::Post(CharacterCtrl* character, zk_float32 angle) {
    ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    if (status == nullptr || !std::isfinite(angle)) return false;
    Vector4 forward = ChrMovementMath::RotateY(character->GetWorldMatrix().row[2], angle);
    // Flattened after the turn, so a pitched world matrix does not tilt the posted facing.
    forward.y = 0.0f;
    status->RequestForcedOrientation(FacingToQuaternion(forward), kPriority);
    return true;
}
