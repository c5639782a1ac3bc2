// Stand-in for: character controls — bullet target prediction
// Where a bullet's target will be: the point the target reaches after the lead time, as the
// character controllers will predict it. The stand-in moves the point by the test's velocity
// (none by default: the point stays) and tells the test each lead time asked for. Delete when the
// character controllers' prediction lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class GameEntity;

// The point the target will reach after the lead time: point (in: the current point, out: the
// predicted one).
void PredictTargetPoint(Vector4* point, GameEntity* target, const Vector4& shooterPosition,
                        zk_float32 leadTime);

// What a test gives and reads in the prediction's place (not owned; null: none).
class TargetPredictionStandInAnswers {
public:
    virtual ~TargetPredictionStandInAnswers() = default;
    // The velocity the target moves at.
    virtual Vector4 GetTargetVelocity() const = 0;
    virtual void RecordLeadTime(zk_float32 leadTime) = 0;
};
void SetTargetPredictionStandInAnswers(TargetPredictionStandInAnswers* answers);
