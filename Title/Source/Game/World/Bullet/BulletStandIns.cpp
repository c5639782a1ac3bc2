/*
 * Shifts a point by a velocity times the lead time, with the velocity supplied by an object
 * registered beforehand.
 */
#include "Title/Source/Game/World/Bullet/BulletStandIns.h"

namespace BulletStandIns {
// Returns the pointer itself by reference, so the setter can replace it.
TargetPredictionStandInAnswers*& Answers() {
    static TargetPredictionStandInAnswers* answers = nullptr;
    return answers;
}
}  // namespace BulletStandIns

void SetTargetPredictionStandInAnswers(TargetPredictionStandInAnswers* answers) { BulletStandIns::Answers() = answers; }

void PredictTargetPoint(Vector4* point, GameEntity*, const Vector4&, zk_float32 leadTime) {
    TargetPredictionStandInAnswers* answers = BulletStandIns::Answers();
    if (answers == nullptr) return;
    // Recorded even when the point is null.
    answers->RecordLeadTime(leadTime);
    if (!point) return;
    const Vector4 velocity = answers->GetTargetVelocity();
    // Velocity 2 with lead time 0.5 adds 1.
    point->x += velocity.x * leadTime;
    point->y += velocity.y * leadTime;
    point->z += velocity.z * leadTime;
}
