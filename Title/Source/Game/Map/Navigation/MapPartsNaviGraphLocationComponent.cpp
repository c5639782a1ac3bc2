/*
 * Answers where a map piece stands and which navigation graph it belongs to. Both answers are
 * worked out from the owner entity on each call and nothing is cached, so a moved model shows at
 * once. The registration function must run before lookups by class name can find the two classes.
 */
#include "Title/Source/Game/Map/Navigation/MapPartsNaviGraphLocationComponent.h"

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Model/MapFlverModelCtrl.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"

// Slot 3 gives 0x03FFFFFF, and slot 65 wraps to 1 and gives 0x01FFFFFF. The mask keeps the result
// at or below 0x3FFFFFFF, so a real key can't equal the -1 that GetLocationKey returns without a
// map entity.
zk_int32 MapNaviGraphKeyOfSlot(zk_int32 areaSlot) {
    return static_cast<zk_int32>((static_cast<zk_uint32>(areaSlot & 0x3F) << 24) | 0xFFFFFFu);
}

ZKRF::ZKRuntimeClass* MapPartsNaviGraphLocationComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapPartsNaviGraphLocationComponent>();
}

void MapPartsNaviGraphLocationComponent::GetLocationPosition(Vector4* out) const {
    const GameEntity* owner = GetOwner();
    if (owner == nullptr) {
        *out = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        return;
    }
    const MapEntity* entity = MapEntity::CastFrom(owner);
    const MapModelComponent* model = entity != nullptr ? GetMapModelComponent(entity) : nullptr;
    // The component can exist while its model does not, so both are tested before the entity's own
    // matrix is used instead.
    if (model != nullptr && model->GetModel() != nullptr) {
        *out = model->GetModel()->GetWorldMatrix().row[3];
        out->w = 1.0f;
        return;
    }
    Matrix44 world;
    GetEntityWorldMatrix(&world, owner);
    *out = world.row[3];
    out->w = 1.0f;
}

zk_int32 MapPartsNaviGraphLocationComponent::GetLocationKey() const {
    const MapEntity* entity = MapEntity::CastFrom(GetOwner());
    return entity != nullptr ? MapNaviGraphKeyOfSlot(entity->GetAreaSlot()) : -1;
}

ZKRF::ZKRuntimeClass* MapBossDeadObjSfxSlotComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapBossDeadObjSfxSlotComponent>();
}

void RegisterMapPartsNaviGraphLocationComponents() {
    ZKRF::NameClass<MapPartsNaviGraphLocationComponent>(ZKRF_NAMES("MapPartsNaviGraphLocationComponent"));
    ZKRF::LinkBaseClass<MapPartsNaviGraphLocationComponent, NaviGraphLocationComponent>();
    ZKRF::NameClass<MapBossDeadObjSfxSlotComponent>(ZKRF_NAMES("MapBossDeadObjSfxSlotComponent"));
    ZKRF::LinkBaseClass<MapBossDeadObjSfxSlotComponent, MapSfxSlotComponent>();
}
