/*
 * Answers ground questions from the physics bodies of map parts. A material query goes from the
 * entity to its collision body, reads a four-byte record from the body's shape and resolves the
 * slot id in it to a material. The line query casts a small sphere through the physics world and
 * follows each hit back through its links to the owning entity. No state is kept here between
 * calls.
 */
#include "Title/Source/Game/Map/Hit/MapGround.h"

#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Hit/MapHitMaterialSlotComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitPhysicsComponent.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/Data/CustomMeshShape.h"
#include "Title/Source/Physics/PXCollisionCollector.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Physics/PXWorld.h"

namespace MapGroundDetail {

GameEntity* EntityOfLink(const PXEntityLink* link) {
    return link != nullptr ? PXUserData::ToGameEntity(link->owner) : nullptr;
}

// Collision parts and navigation-mesh parts are what the line of sight counts as the map.
bool IsMapGround(const GameEntity* entity) {
    const MapEntity* map = MapEntity::CastFrom(entity);
    return map != nullptr && (map->GetKind() == MapEntity::kKindCollision || map->GetKind() == MapEntity::kKindNavMesh);
}

}  // namespace MapGroundDetail

zk_int32 MapHitMaterialOf(const GameEntity* entity, zk_int32 shapeKey) {
    if (entity == nullptr || shapeKey < 0) return -1;
    const MapEntity* map = MapEntity::CastFrom(entity);
    if (map == nullptr || map->GetKind() != MapEntity::kKindCollision) return 0;
    // The cast only serves the non-const component look-up. Detail false is tried first and true
    // is the fallback, so ground still has a material while only one body is in place.
    MapHitPhysicsComponent* physics = const_cast<MapEntity*>(map)->FindComponent<MapHitPhysicsComponent>();
    const PXRigidBody* body = physics != nullptr ? physics->GetBody(false) : nullptr;
    if (body == nullptr && physics != nullptr) body = physics->GetBody(true);
    if (body == nullptr || body->GetRigidBody() == nullptr) return 0;
    zk_uint8 record[4] = {0, 0, 0, 0};
    if (!GetMeshMaterial(body->GetRigidBody(), static_cast<hkpShapeKey>(shapeKey), record)) {
        if (physics->TakeMissingMaterialNote())
            ZKKR::TraceWithCategory("Map", "collision part %d has no material table: its ground is material 0",
                                    static_cast<int>(map->GetIndex()));
        return 0;
    }
    // A slot id stands for the material the part's hit group currently gives the slot.
    return ResolveHitMaterialSlot(entity, record[1]);
}

bool MapIsLineBlocked(const Vector4& from, const Vector4& to) {
    const GameWorld* game = GetGameWorld();
    PXWorld* world = game != nullptr ? game->GetPhysicsWorld() : nullptr;
    if (world == nullptr) return false;
    PXSphereCastInput input;
    // The second vector is the displacement, not the end point: from x = 1 to x = 4 it holds 3.
    input.Init({{from.x, from.y, from.z, 1.0f}, {to.x - from.x, to.y - from.y, to.z - from.z, 0.0f}, kMapLineCastRadius},
               kMapLineCastFilter);
    TPXFixedCollisionCollector<kMapLineCastHits> hits;
    world->CastSphere(input, hits);
    for (zk_int32 i = 0; i < hits.GetCount(); ++i) {
        const PXCollisionHit* hit = hits.GetHit(i);
        if (hit == nullptr) continue;
        // Either side of the hit may be the map's, so both links are tested; hits between other
        // entities do not block the line.
        if (MapGroundDetail::IsMapGround(MapGroundDetail::EntityOfLink(hit->linkB)) ||
            MapGroundDetail::IsMapGround(MapGroundDetail::EntityOfLink(hit->linkA)))
            return true;
    }
    return false;
}

zk_int32 MapGroundMaterialOf(const GameEntity* floor, zk_int32 shapeKey) {
    if (floor == nullptr) return 0;
    // A floor touched where the shape names no key (a box, a sphere) has its material at key 0.
    const zk_int32 material = MapHitMaterialOf(floor, shapeKey < 0 ? 0 : shapeKey);
    // Callers here get 0 for no material, so the negative result of the look-up is folded into it.
    return material < 0 ? 0 : material;
}

zk_int32 MapGroundKindOf(const GameEntity*) {
    return 0;
}
