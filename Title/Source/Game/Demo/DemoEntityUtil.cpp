/*
 * Gives cut-scene and map code null-tolerant component lookups, conversion from block-relative to
 * world coordinates, and a counted object reference. Both conversions fetch the block's origin
 * through BlockOrigin and return a fixed fallback when it yields null, so a failed conversion does
 * not pass the input through.
 */
#include "Title/Source/Game/Demo/DemoEntityUtil.h"

#include <cmath>

#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"

MapObjExtraComponent* FindMapObjExtraComponent(const GameEntity* entity) {
    return entity != nullptr ? entity->FindComponent<MapObjExtraComponent>() : nullptr;
}
PrefabOwnerComponent* FindPrefabOwnerComponent(const GameEntity* entity) {
    return entity != nullptr ? entity->FindComponent<PrefabOwnerComponent>() : nullptr;
}
MapSfxSlotComponent* FindMapSfxSlotComponent(const GameEntity* entity) {
    return entity != nullptr ? entity->FindComponent<MapSfxSlotComponent>() : nullptr;
}
MapDemoComponent* FindMapDemoComponent(const GameEntity* entity) {
    return entity != nullptr ? entity->FindComponent<MapDemoComponent>() : nullptr;
}

namespace DemoEntityUtil {
// Goes from map id to block index to origin, and gives null as soon as the game or map manager is
// absent.
const Vector4* BlockOrigin(zk_int32 mapId) {
    GameWorld* game = GetGameWorld();
    MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
    return map != nullptr ? map->GetBlockWorldOrigin(map->GetBlockIndex(mapId)) : nullptr;
}
}  // namespace DemoEntityUtil

Matrix44 ToWorld(zk_int32 mapId, const Matrix44& matrix) {
    const Vector4* origin = DemoEntityUtil::BlockOrigin(mapId);
    if (origin == nullptr) return Matrix44::Identity();
    Matrix44 out = matrix;
    // Only the translation changes: (1, 2, 3) with origin (100, 0, 50) becomes (101, 2, 53).
    // Rotation, scale and w stay as given.
    out.row[3] = {out.row[3].x + origin->x, out.row[3].y + origin->y, out.row[3].z + origin->z, out.row[3].w};
    return out;
}

Vector4 ToWorldPosition(zk_int32 mapId, const Vector4& position) {
    const Vector4* origin = DemoEntityUtil::BlockOrigin(mapId);
    // Here w is 0 too, unlike a successful result, which keeps the w of the input.
    if (origin == nullptr) return {0, 0, 0, 0};
    return {position.x + origin->x, position.y + origin->y, position.z + origin->z, position.w};
}

// The result is never 0, so it can be used directly as a factor.
float SignOf(float x) { return std::copysign(1.0f, x); }

void TargetCtrlRef::Assign(GameObject* object) {
    if (object == m_object) return;
    GameObject* held = m_object;
    // The new object is stored and counted before the old one is released, since that release may
    // destroy the old object and m_object must not point at it by then.
    m_object = object;
    if (object != nullptr) object->AddReference();
    GameObject::ReleaseReference(held);
}
