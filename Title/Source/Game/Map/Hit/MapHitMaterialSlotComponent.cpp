/*
 * Works through a small cache: attaching fills it with variant 0 of each slot, switching a variant
 * rewrites one cached byte, and resolving an id reads the cache without going back to the row.
 */
#include "Title/Source/Game/Map/Hit/MapHitMaterialSlotComponent.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"

ZKRF::ZKRuntimeClass* MapHitMaterialSlotComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapHitMaterialSlotComponent>();
}

void MapHitMaterialSlotComponent::OnAttached() {
    for (zk_int32 s = 0; s < kSlotCount; ++s)
        m_current[s] = static_cast<zk_uint8>(GetSlotMaterial(kFirstSlot + s, 0));
}

zk_int32 MapHitMaterialSlotComponent::GetSlotMaterial(zk_int32 materialId, zk_int32 variant) const {
    if (!IsSlotId(materialId) || variant < 0 || variant >= kVariantCount) return 0;
    // Id 241 with variant 2 reads byte 4 + 4 * 1 + 2 = 10. A row that ends before that byte gives
    // 0, and so does an absent row, whose length the constructor sets to 0.
    const zk_size_t at = kTableAt + static_cast<zk_size_t>(4 * (materialId - kFirstSlot) + variant);
    return at < m_rowBytes ? m_row[at] : 0;
}

void MapHitMaterialSlotComponent::SetSlotVariant(zk_int32 materialId, zk_int32 variant) {
    if (!IsSlotId(materialId) || variant < 0 || variant >= kVariantCount) return;
    m_current[materialId - kFirstSlot] = static_cast<zk_uint8>(GetSlotMaterial(materialId, variant));
}

zk_int32 MapHitMaterialSlotComponent::Resolve(zk_int32 materialId) const {
    return IsSlotId(materialId) ? m_current[materialId - kFirstSlot] : materialId;
}

zk_int32 ResolveHitMaterialSlot(const GameEntity* entity, zk_int32 materialId) {
    const MapEntity* map = MapEntity::CastFrom(entity);
    const MapHitMaterialSlotComponent* slots =
        map != nullptr ? const_cast<MapEntity*>(map)->FindComponent<MapHitMaterialSlotComponent>() : nullptr;
    return slots != nullptr ? slots->Resolve(materialId) : materialId;
}
