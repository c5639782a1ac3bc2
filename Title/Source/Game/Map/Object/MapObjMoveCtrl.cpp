/*
 * Gathers the pushes a map object receives into a single impulse, and remembers the collision
 * entity it rests on so that it can share that entity's draw mask. Pushes wait in m_pushes between
 * AddPush and Apply, which empties the list. On the floor side, TakeFloorDrawMask stores a handle
 * and RefreshDrawMask copies the mask from it again. Initialize comes first, since it supplies the
 * status, touch control and physics component these steps use.
 */
#include "Title/Source/Game/Map/Object/MapObjMoveCtrl.h"

#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/Object/MapObjCollideNotifyComponent.h"
#include "Title/Source/Game/Map/Object/MapObjReactionCommon.h"
#include "Title/Source/Game/Map/Object/MapObjTouchCtrl.h"
#include "Title/Source/Physics/Body/PXModelRigidBody.h"

// Clearing the list keeps its capacity, so up to five entries a frame need no new allocation.
MapObjMoveCtrl::MapObjMoveCtrl() { m_pushes.reserve(5); }

bool MapObjMoveCtrl::Initialize(MapEntity* entity, MapObjStatus* status, const MapParamRow& instanceTypeRow,
                                MapObjTouchCtrl* touchCtrl, bool pushesBodies) {
    if ((m_flags & kInitialised) != 0 || entity == nullptr) return false;
    m_flags |= kInitialised;
    m_entity = entity;
    m_status = status;
    m_instanceTypeRow = instanceTypeRow;
    m_touchCtrl = touchCtrl;
    if (pushesBodies)
        m_flags |= kPushesBodies;
    else
        m_flags &= ~kPushesBodies;
    m_physics = entity->FindComponent<MapObjPhysicsComponent>();
    if (m_physics != nullptr) return true;
    // Clearing the bit lets a later call try again once the entity has a physics component.
    m_flags &= ~kInitialised;
    m_entity = nullptr;
    m_status = nullptr;
    m_instanceTypeRow = MapParamRow();
    m_touchCtrl = nullptr;
    return false;
}

void MapObjMoveCtrl::AddPush(GameEntity* entity, const Vector4& vector) {
    if (m_status != nullptr && m_status->motionState == MapObjStatus::kMotionBroken) return;
    for (Push& push : m_pushes) {
        if (push.entity != entity) continue;
        // Pushes of x 1 and then x 2 leave 3 for a null entity but 2 for a named one.
        if (entity == nullptr) {
            push.vector.x += vector.x;
            push.vector.y += vector.y;
            push.vector.z += vector.z;
        } else {
            push.vector = vector;
        }
        return;
    }
    m_pushes.push_back({entity, {vector.x, vector.y, vector.z, 0.0f}});
}

void MapObjMoveCtrl::Apply() {
    Vector4 sum{0.0f, 0.0f, 0.0f, 0.0f};
    for (const Push& push : m_pushes) {
        sum.x += push.vector.x;
        sum.y += push.vector.y;
        sum.z += push.vector.z;
    }
    // Emptied before the early returns, so pushes that are not applied do not carry over into the
    // next call.
    m_pushes.clear();
    if (sum.x == 0.0f && sum.y == 0.0f && sum.z == 0.0f) return;
    // A push lets the object fall.
    if (m_touchCtrl != nullptr) m_touchCtrl->Touch();
    if ((m_flags & kPushesBodies) == 0) return;
    if (m_status != nullptr && m_status->motionState == MapObjStatus::kMotionBroken) return;
    PXModelRigidBody* body = m_physics != nullptr ? m_physics->GetBody() : nullptr;
    if (body != nullptr) body->ApplyLinearImpulse(sum);
}

void MapObjMoveCtrl::TakeFloorDrawMask(GameEntity* other) {
    if (m_touchCtrl == nullptr || !m_touchCtrl->IsTouched()) return;
    MapEntity* map = MapEntity::CastFrom(other);
    if (map == nullptr) return;
    GameEntityHandle floor;
    if (map->GetKind() == MapEntity::kKindCollision) {
        floor = GameEntityHandle::FromMapHit(map);
    } else if (map->GetKind() == MapEntity::kKindObject || map->GetKind() == MapEntity::kKindPrefabPart) {
        // An object resting on a collision entity passes that entity on.
        const MapObjReactionCommon* common = FindMapObjReactionCommon(map);
        const MapObjMoveCtrl* move = common != nullptr ? common->moveCtrl : nullptr;
        // If this object stands on another that rests on collision entity C, it stores C, not the
        // object between them.
        if (move != nullptr) floor = move->GetFloorPart();
    }
    if (floor.GetKind() != kGameEntityHandleMapHit) return;
    m_floorPart = floor;
    TakeDrawMaskOf(floor);
}

void MapObjMoveCtrl::RefreshDrawMask() {
    if (m_floorPart.GetKind() == kGameEntityHandleMapHit) TakeDrawMaskOf(m_floorPart);
}

void MapObjMoveCtrl::TakeDrawMaskOf(GameEntityHandle floorPart) {
    // The handle is resolved on each call; when it yields no map entity, the draw mask stays as it
    // was.
    const MapEntity* floor = MapEntity::CastFrom(floorPart.GetEntity());
    if (floor == nullptr || m_entity == nullptr) return;
    m_entity->SetDrawMask(floor->GetDrawMask());
}
