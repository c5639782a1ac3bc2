// A collision's sixteen material slots: material ids 240 to 255 of its shapes name slots 0 to 15,
// each resolved to one of four variant materials of the hit-group row (byte 4 + 4 * slot +
// variant). Event commands switch a slot's current variant; variant 0 is current at attach.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"

class GameEntity;

class MapHitMaterialSlotComponent : public MapEntityComponent {
public:
    static constexpr zk_int32 kFirstSlot = 240;
    static constexpr zk_int32 kSlotCount = 16;
    static constexpr zk_int32 kVariantCount = 4;
    static constexpr zk_size_t kTableAt = 4;

    // The hit-group row (not owned; null or short rows read as 0) and the number of its bytes.
    explicit MapHitMaterialSlotComponent(const void* row = nullptr, zk_size_t rowBytes = 0)
        : MapEntityComponent(-1),
          m_row(static_cast<const zk_uint8*>(row)),
          m_rowBytes(row != nullptr ? rowBytes : 0) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void OnAttached() override;

    static bool IsSlotId(zk_int32 materialId) {
        return materialId >= kFirstSlot && materialId < kFirstSlot + kSlotCount;
    }
    // The row's material of the slot id (240-255) and variant (0-3); 0 for any other id or variant
    // and without a row.
    zk_int32 GetSlotMaterial(zk_int32 materialId, zk_int32 variant) const;
    // The slot id's current material becomes its variant (ignored outside 240-255 and 0-3).
    void SetSlotVariant(zk_int32 materialId, zk_int32 variant);
    // A slot id's current material; any other id as it stands.
    zk_int32 Resolve(zk_int32 materialId) const;

private:
    const zk_uint8* m_row = nullptr;
    zk_size_t m_rowBytes = 0;
    zk_uint8 m_current[kSlotCount] = {};
};

// The material a collision's shape material id stands for: a slot id (240-255) becomes the current
// material of the entity's slot; any other id, or an entity without material slots, as it stands.
zk_int32 ResolveHitMaterialSlot(const GameEntity* entity, zk_int32 materialId);
