/*
 * Routes a collision on a map object to one of two reaction controls, and lets other code reach
 * the object's reaction record through the same component. OnCollide replaces missing vectors with
 * zeros, asks the character services what the other entity is, then forwards to the character or
 * the entity control. FindMapObjReactionCommon follows the same two pointers to the record.
 */
#include "Title/Source/Game/Map/Object/MapObjCollideNotifyComponent.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/MapCharacterServices.h"
#include "Title/Source/Game/Map/Object/MapObjCollideReaction.h"
#include "Title/Source/Game/Map/Object/MapObjDamageComponent.h"

ZKRF::ZKRuntimeClass* MapObjCollideNotifyComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjCollideNotifyComponent>();
}

void MapObjCollideNotifyComponent::OnCollide(GameEntity* entityA, GameEntity* entityB, const Vector4* position,
                                             const Vector4* normal, const Vector4* pointA, const Vector4* pointB,
                                             zk_int32 value) {
    (void)entityA;
    if (entityB == nullptr) return;
    // Callers without a point, a normal or the velocities pass null: each reads as zero.
    const Vector4 zero{0.0f, 0.0f, 0.0f, 0.0f};
    const Vector4& point = position != nullptr ? *position : zero;
    const Vector4& unit = normal != nullptr ? *normal : zero;
    const Vector4& own = pointA != nullptr ? *pointA : zero;
    const Vector4& other = pointB != nullptr ? *pointB : zero;
    // A character ends here even when m_chr is null; it never falls through to the entity
    // reaction.
    if (CharacterCtrl* character = GetMapCharacterServices().AsCharacter(entityB)) {
        // The velocities go in as other, then own, the reverse of the entity call below; both have
        // the same type, so a swap would still compile.
        if (m_chr != nullptr) m_chr->OnCharacterCollide(character, point, unit, other, own);
        return;
    }
    if (m_entity != nullptr) m_entity->OnEntityCollide(entityB, point, unit, own, other, value);
}

MapObjReactionCommon* FindMapObjReactionCommon(const GameEntity* entity) {
    const MapObjCollideNotifyComponent* notify =
        entity != nullptr ? entity->FindComponent<MapObjCollideNotifyComponent>() : nullptr;
    if (notify == nullptr) return nullptr;
    // The entity reaction takes precedence, and its record is returned as it is, even if null.
    if (notify->GetEntityReaction() != nullptr) return notify->GetEntityReaction()->GetCommon();
    return notify->GetChrReaction() != nullptr ? notify->GetChrReaction()->GetCommon() : nullptr;
}

void RegisterMapObjCollideComponents() {
    ZKRF::NameClass<MapObjCollideNotifyComponent>(ZKRF_NAMES("MapObjCollideNotifyComponent"));
    ZKRF::LinkBaseClass<MapObjCollideNotifyComponent, GameEntityCollideNotifyInterface>();
    ZKRF::NameClass<MapObjDamageComponent>(ZKRF_NAMES("MapObjDamageComponent"));
    ZKRF::LinkBaseClass<MapObjDamageComponent, GameEntityDamageInterface>();
}
