#include "Title/Source/Game/Map/MapStandIns.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Physics/PXEntity.h"
#include "Title/Source/Game/World/PrefabComponents.h"

zk_int32 MapLayoutPartRecord::GetPartType() const {
    return m_bytes != nullptr && m_size >= kRecordSize ? m_bytes[kTypeAt] : -1;
}

bool MapLayoutPartRecord::GetFloorAttribute(zk_int16* attribute) const {
    if (GetPartType() != kTypeWithFloor) return false;
    const zk_uint32 offset = static_cast<zk_uint32>(m_bytes[kBlockOffsetAt]) |
                             static_cast<zk_uint32>(m_bytes[kBlockOffsetAt + 1]) << 8 |
                             static_cast<zk_uint32>(m_bytes[kBlockOffsetAt + 2]) << 16 |
                             static_cast<zk_uint32>(m_bytes[kBlockOffsetAt + 3]) << 24;
    if (offset == 0 || offset > m_size || m_size - offset < kFloorAttributeAt + 2) return false;
    const zk_uint8* at = m_bytes + offset + kFloorAttributeAt;
    if (attribute != nullptr) *attribute = static_cast<zk_int16>(at[0] | at[1] << 8);
    return true;
}

ZKRF::ZKRuntimeClass* PXUserDataMapEntity::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<PXUserDataMapEntity>();
}

ZKRF::ZKRuntimeClass* MapEntity::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<MapEntity>(); }

PXUserDataMapEntity* GetMapEntityUserData(const PXEntity* entity) {
    PXUserData* userData = entity != nullptr ? entity->GetUserData() : nullptr;
    if (userData == nullptr ||
        !ZKRF::IsInChain(userData->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<PXUserDataMapEntity>()))
        return nullptr;
    return static_cast<PXUserDataMapEntity*>(userData);
}

void RegisterTitleMapModule() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    ZKRF::NameClass<PXUserDataMapEntity>(ZKRF_NAMES("PXUserDataMapEntity"));
    ZKRF::LinkBaseClass<PXUserDataMapEntity, PXUserDataGameEntity>();
    ZKRF::NameClass<MapEntity>(ZKRF_NAMES("MapEntity"));
    ZKRF::LinkBaseClass<MapEntity, GameEntity>();
}

bool MapEntity::IsLevelAvailable(zk_int32 index) const {
    if (m_partObject == nullptr) return false;
    const zk_int32 level = m_partObject->levelCount & 0xF;
    const zk_int32 n = index == -1 ? 0 : index;
    return level >= 3 * (n + 1);
}

void MapEntity::SetPartValues(zk_uint32 a, zk_uint32 b, zk_uint32 c, zk_uint32 d) {
    const zk_uint32 values[4] = {a, b, c, d};
    bool changed = false;
    for (zk_int32 i = 0; i < 4; ++i) {
        changed = changed || m_partData[i] != values[i];
        m_partData[i] = values[i];
    }
    if (changed && m_changeCallback != nullptr) m_changeCallback(this, m_changeData);
}

ZKRF::ZKRuntimeClass* MapEntityComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapEntityComponent>();
}
ZKRF::ZKRuntimeClass* MapTargetComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapTargetComponent>();
}
ZKRF::ZKRuntimeClass* MapObjStateActComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjStateActComponent>();
}
ZKRF::ZKRuntimeClass* MapObjReactionComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjReactionComponent>();
}

bool MapObjStateActComponent::RequestEnterState(zk_int32 stateId) {
    requestedStates.push_back(stateId);
    if (!accepts) return false;
    enteredState = stateId;
    return true;
}

const MapObjReactionData* GetMapObjReactionData(GameEntity* entity) {
    const MapObjReactionComponent* component = GetMapObjReactionComponent(entity);
    return component != nullptr ? &component->data : nullptr;
}

void MapObjReactionComponent::Request(const MapObjReactionRequest& request) {
    if (active) passedOn.push_back(request);
}

void RegisterMapComponentStandIns() {
    ZKRF::NameClass<MapEntityComponent>(ZKRF_NAMES("MapEntityComponent"));
    ZKRF::LinkBaseClass<MapEntityComponent, GameEntityComponent>();
    ZKRF::NameClass<MapTargetComponent>(ZKRF_NAMES("MapTargetComponent"));
    ZKRF::LinkBaseClass<MapTargetComponent, MapEntityComponent>();
    ZKRF::NameClass<MapObjStateActComponent>(ZKRF_NAMES("MapObjStateActComponent"));
    ZKRF::LinkBaseClass<MapObjStateActComponent, MapEntityComponent>();
    ZKRF::NameClass<MapObjReactionComponent>(ZKRF_NAMES("MapObjReactionComponent"));
    ZKRF::LinkBaseClass<MapObjReactionComponent, MapEntityComponent>();
}

ZKRF::ZKRuntimeClass* MapBulletSlotComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapBulletSlotComponent>();
}
