#include "Title/Source/Game/Map/MapStandIns.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Physics/PXEntity.h"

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
