#include "Title/Source/Game/Map/Hit/MapHitContactListeners.h"

#include "Platform/Havok/hkpEntity.h"
#include "Title/Source/Game/Map/MapCharacterServices.h"
#include "Title/Source/Game/Map/Hit/ChrEnemyWallTestStandIn.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXUserData.h"

namespace MapHitContactListenersDetail {

GameEntity* EntityOfBody(const hkpRigidBody* body) {
    const PXEntityLink* link = body != nullptr ? PXEntityLink::OfObject(body) : nullptr;
    return link != nullptr ? PXUserData::ToGameEntity(link->owner) : nullptr;
}

}  // namespace MapHitContactListenersDetail

bool CanPassCollision(const CharacterCtrl* character, const MapEntity* entity) {
    if (entity == nullptr || entity->GetKind() != MapEntity::kKindCollision) return true;
    const MsbPartEntry* part = entity->GetLayoutPartRecord();
    if (part == nullptr || part->GetCollisionKind() != MapHitEnemyWallContactListener::kEnemyWallKind) return true;
    return ChrCanPassEnemyWall(character, part->GetPassageValueA(), part->GetPassageValueB());
}

void MapHitEnemyWallContactListener::contactPointCallback(const hkpContactPointEvent& event) {
    using MapHitContactListenersDetail::EntityOfBody;
    GameEntity* a = EntityOfBody(event.getBody(0));
    GameEntity* b = EntityOfBody(event.getBody(1));
    const MapEntity* map = a != nullptr ? MapEntity::CastFrom(a) : nullptr;
    const MapCharacterServices& characters = GetMapCharacterServices();
    const CharacterCtrl* character = b != nullptr ? characters.AsCharacter(b) : nullptr;
    if (map == nullptr || character == nullptr) {
        map = b != nullptr ? MapEntity::CastFrom(b) : nullptr;
        character = a != nullptr ? characters.AsCharacter(a) : nullptr;
    }
    if (map != nullptr && character != nullptr && !CanPassCollision(character, map)) return;
    PXThroughContactListener::contactPointCallback(event);
}

void MapHitWaterContactListener::contactPointCallback(const hkpContactPointEvent& event) {
    using MapHitContactListenersDetail::EntityOfBody;
    for (zk_int32 i = 0; i < 2; ++i) {
        GameEntity* entity = EntityOfBody(event.getBody(i));
        if (entity != nullptr && GetMapCharacterServices().AsCharacter(entity) != nullptr) {
            PXThroughContactListener::contactPointCallback(event);
            return;
        }
    }
}
