#include "Title/Source/Game/World/Bullet/BulletStandIns.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

namespace BulletStandInsDetail {

BulletStandInControl& Control() {
    static BulletStandInControl control;
    return control;
}

}  // namespace BulletStandInsDetail

BulletStandInControl& GetBulletStandInControl() {
    return BulletStandInsDetail::Control();
}
void ResetBulletStandInControl() {
    BulletStandInsDetail::Control() = BulletStandInControl();
}

// ---- Network sync

void BulletNetSync::SetUp() {
    ++GetBulletStandInControl().netSyncSetUps;
}
void BulletNetSync::Stop() {
    ++GetBulletStandInControl().netSyncStops;
}
void BulletNetSync::Step(zk_float32) {
    ++GetBulletStandInControl().netSyncSteps;
}

// ---- Other services

void PredictTargetPoint(Vector4* point, GameEntity*, const Vector4&, zk_float32 leadTime) {
    BulletStandInControl& control = GetBulletStandInControl();
    control.predictedLeadTimes.push_back(leadTime);
    if (!point) return;
    point->x += control.targetVelocity.x * leadTime;
    point->y += control.targetVelocity.y * leadTime;
    point->z += control.targetVelocity.z * leadTime;
}

bool ModelDummyPolyMatrix(Matrix44* out, GameEntity* entity, zk_int32, zk_int32 pointId, zk_int32) {
    if (!out || !entity) return false;
    DummyPolyMatrixQuery query;
    entity->GetDummyPolyInfo(pointId, &query);
    if (query.IsEmpty()) {
        GetEntityWorldMatrix(out, entity);
        return true;
    }
    zk_float32 rows[4][4];
    query.GetMatrix(rows);
    for (zk_int32 i = 0; i < 4; ++i) out->row[i] = Vector4{rows[i][0], rows[i][1], rows[i][2], rows[i][3]};
    return true;
}
