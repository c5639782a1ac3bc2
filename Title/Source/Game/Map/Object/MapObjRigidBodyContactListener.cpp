/*
 * Decides, for a contact between a map object's body and another body, whether the contact is
 * dropped and whether it is recorded. A body's link gives its kind and its owner; the owner is
 * followed to a map entity, and that entity's kind picks the last test. The two switches are read
 * at each call, so a change counts from the next contact on.
 */
#include "Title/Source/Game/Map/Object/MapObjRigidBodyContactListener.h"

#include "Platform/Havok/hkpEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"

namespace MapObjRigidBodyContactListenerDetail {

bool IsTypedBody(const hkpRigidBody* body) {
    const PXEntityLink* link = PXEntityLink::OfObject(body);
    return link != nullptr && link->kind >= 1 && link->kind <= 3;
}

GameEntity* EntityOf(const hkpRigidBody* body) {
    const PXEntityLink* link = PXEntityLink::OfObject(body);
    return link != nullptr ? PXUserData::ToGameEntity(link->owner) : nullptr;
}

}  // namespace MapObjRigidBodyContactListenerDetail

bool MapObjRigidBodyContactListener::ShouldDisableContact(hkpRigidBody* ownBody, hkpRigidBody* otherBody) {
    using namespace MapObjRigidBodyContactListenerDetail;
    // The typed filter looks at both sides, so an own body of link kind 1 to 3 drops its contacts
    // even with bodies that have no link.
    if (m_filterTypedBodies != 0 && (IsTypedBody(ownBody) || IsTypedBody(otherBody))) return true;
    GameEntity* other = EntityOf(otherBody);
    const MapEntity* map = other != nullptr ? MapEntity::CastFrom(other) : nullptr;
    if (map == nullptr) return false;
    if (map->GetKind() == MapEntity::kKindCollision) {
        const MsbPartEntry* part = map->GetLayoutPartRecord();
        return part != nullptr && part->GetCollisionKind() == kIgnoredHitKind;
    }
    return IsMapObjInMotionState5(other);
}

bool MapObjRigidBodyContactListener::ShouldRecordContact(hkpRigidBody* ownBody, hkpRigidBody* otherBody) {
    (void)ownBody;
    (void)otherBody;
    return m_recordContacts != 0;
}

zk_int32 MapObjRigidBodyContactListener::GetReactionContactMode(zk_uint8 gdFlags, const GameEntity* entity) {
    if ((gdFlags & 0x1) == 0) return 0;
    // Flags 3 without a prefab parts component give 1, and flags 2 give 0 because bit 0 is tested
    // first.
    if ((gdFlags & 0x2) != 0 && entity != nullptr && entity->FindComponent<PrefabPartsComponent>() != nullptr)
        return 2;
    return 1;
}
