// Stand-ins for what bullets use of the character controllers, the online layer and the model
// layer, until those land (delete each when the real one lands):
//   - the bullet network sync object;
//   - PredictTargetPoint: the target moving at the control's scripted velocity;
//   - ModelDummyPolyMatrix: the entity's dummy polygon of the point id, else its world matrix.
// BulletStandInControl holds what tests script and read. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/World/Bullet/BulletMotionBase.h"
#include "Title/Source/Game/World/GameEntityHandle.h"

class GameEntity;

struct BulletStandInControl {
    // PredictTargetPoint moves the point by this velocity times the lead time.
    Vector4 targetVelocity{0.0f, 0.0f, 0.0f, 0.0f};
    // The lead times PredictTargetPoint was asked for.
    std::vector<zk_float32> predictedLeadTimes;
    // The network sync object's calls.
    zk_int32 netSyncSetUps = 0;
    zk_int32 netSyncStops = 0;
    zk_int32 netSyncSteps = 0;
};
BulletStandInControl& GetBulletStandInControl();
void ResetBulletStandInControl();

class BulletNetSync {
public:
    void SetUp();
    void Stop();
    void Step(zk_float32 frameTime);
};

// The point the target will reach after the lead time: point (in: the current point, out: the
// predicted one).
void PredictTargetPoint(Vector4* point, GameEntity* target, const Vector4& shooterPosition,
                        zk_float32 leadTime);

// The world matrix of the entity's attachment point (part and index select a part model, which
// the stand-in models have not): the dummy polygon of the point id, else the entity's world
// matrix. False, out untouched, for null.
bool ModelDummyPolyMatrix(Matrix44* out, GameEntity* entity, zk_int32 part, zk_int32 pointId, zk_int32 index);
