/*
 * Ties the damage component to its runtime class; its damage handler leaves the caller's result as
 * it was.
 */
#include "Title/Source/Game/Map/MapObjDamageComponent.h"

#include "Title/Source/Game/Map/MapObjCollideReaction.h"

ZKRF::ZKRuntimeClass* MapObjDamageComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjDamageComponent>();
}

void MapObjDamageComponent::OnDamage(HitDamageResult* result, const HitDamageInfo* info) {
    (void)result;
    (void)info;
}
