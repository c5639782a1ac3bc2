/*
 * Has the entity fill a query for the point id, then copies the query's matrix row by row, or the
 * entity's world matrix when the query stays empty; part and index are ignored.
 */
#include "Title/Source/Game/World/Entity/ModelDummyPolyMatrix.h"

#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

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
