/*
 * Decides, per contact point, whether two touching bodies block each other or pass through. Both
 * callbacks resolve each body to its game entity through the body's link, then either return,
 * which keeps the contact, or hand the event to the base listener, which disables it. The
 * enemy-wall callback asks CanPassCollision, while the water callback only looks for a character
 * on either side.
 */
#include "Title/Source/Game/Map/Hit/MapHitContactListeners.h"

#include "Platform/Havok/hkpEntity.h"
#include "Title/Source/Game/Map/MapCharacterServices.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXUserData.h"

namespace MapHitContactListenersDetail {

// Null for a null body, a body without a link, or an owner that is no game entity, so callers must
// test the result.
GameEntity* EntityOfBody(const hkpRigidBody* body) {
    const PXEntityLink* link = body != nullptr ? PXEntityLink::OfObject(body) : nullptr;
    return link != nullptr ? PXUserData::ToGameEntity(link->owner) : nullptr;
}

}  // namespace MapHitContactListenersDetail

bool CanPassCollision(const CharacterCtrl* character, const MapEntity* entity) {
    if (entity == nullptr || entity->GetKind() != MapEntity::kKindCollision) return true;
    const MsbPartEntry* part = entity->GetLayoutPartRecord();
    // A collision without a layout record counts as passable, so the enemy-wall callback lets the
    // character through.
    if (part == nullptr || part->GetCollisionKind() != MapHitEnemyWallContactListener::kEnemyWallKind) return true;
    // The wall's two passage bytes name two zones: a generated character passes only when its
    // generator's zone mask holds both; one no generator made (the player), or whose generator is
    // gone, always passes, and so does every character while no enemy-generator manager exists.
    const GameWorld* game = GetGameWorld();
    const EnemyGeneratorManager* generators = game != nullptr ? game->GetEnemyGeneratorManager() : nullptr;
    return generators == nullptr || generators->HasZones(part->GetPassageValueA(), part->GetPassageValueB(), character);
}

void MapHitEnemyWallContactListener::contactPointCallback(const hkpContactPointEvent& event) {
    using MapHitContactListenersDetail::EntityOfBody;
    GameEntity* a = EntityOfBody(event.getBody(0));
    GameEntity* b = EntityOfBody(event.getBody(1));
    const MapEntity* map = a != nullptr ? MapEntity::CastFrom(a) : nullptr;
    const MapCharacterServices& characters = GetMapCharacterServices();
    const CharacterCtrl* character = b != nullptr ? characters.AsCharacter(b) : nullptr;
    // The event fixes no body order, so the swapped pairing is tried too. Both pointers are
    // reassigned together, so a map entity is never paired with a character from the first
    // attempt.
    if (map == nullptr || character == nullptr) {
        map = b != nullptr ? MapEntity::CastFrom(b) : nullptr;
        character = a != nullptr ? characters.AsCharacter(a) : nullptr;
    }
    // Returning early is what keeps the contact.
    if (map != nullptr && character != nullptr && !CanPassCollision(character, map)) return;
    PXThroughContactListener::contactPointCallback(event);
}

void MapHitWaterContactListener::contactPointCallback(const hkpContactPointEvent& event) {
    using MapHitContactListenersDetail::EntityOfBody;
    for (zk_int32 i = 0; i < 2; ++i) {
        GameEntity* entity = EntityOfBody(event.getBody(i));
        if (entity != nullptr && GetMapCharacterServices().AsCharacter(entity) != nullptr) {
            PXThroughContactListener::contactPointCallback(event);
            // Stops after the first character, so a contact between two characters is disabled
            // once.
            return;
        }
    }
}
