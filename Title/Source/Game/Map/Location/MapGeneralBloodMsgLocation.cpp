#include "Title/Source/Game/Map/Location/MapGeneralBloodMsgLocation.h"

#include <cmath>

#include "Title/Source/Game/Sign/SignStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapGeneralBloodMsgLocationRules {
constexpr zk_uint8 kEnabledKind = 12;

SignBloodMsgSet* MessageSet() {
    GameWorld* game = GetGameWorld();
    return game != nullptr && game->GetSignManager() != nullptr ? GetSignFeatureStandIn().GetBloodMsgSet() : nullptr;
}
}  // namespace MapGeneralBloodMsgLocationRules

MapGeneralBloodMsgLocation::MapGeneralBloodMsgLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralLocation(setup),
      m_mapId(setup.mapId),
      m_rowIndex(setup.rowIndex),
      m_enabled(setup.row.kind == MapGeneralBloodMsgLocationRules::kEnabledKind) {}

ZKRF::ZKRuntimeClass* MapGeneralBloodMsgLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralBloodMsgLocation>();
}

void MapGeneralBloodMsgLocation::CreateMessage() {
    m_created = true;
    SignBloodMsgSet* set = MapGeneralBloodMsgLocationRules::MessageSet();
    if (set == nullptr) return;
    const Matrix44& world = GetWorldMatrix();
    const Vector4& z = world.row[2];
    // The yaw of the normalised local z axis; an axis of length 0 faces yaw 0.
    const zk_float32 length = std::sqrt(z.x * z.x + z.y * z.y + z.z * z.z);
    const zk_float32 yaw = length > 0.0f ? std::atan2(z.x / length, z.z / length) : 0.0f;
    SignBloodMsgPlacement placement;
    placement.mapId = m_mapId;
    placement.position = Vector4{world.row[3].x, world.row[3].y, world.row[3].z, 1.0f};
    placement.yaw = yaw;
    placement.word = 0;
    m_messageId = set->Create(placement, GetRow().group, GetRow().parameter);
    if (SignBloodMsg* message = set->Find(m_messageId)) message->enabled = m_enabled;
}

void MapGeneralBloodMsgLocation::SetMessageEnabled(bool on) {
    SignBloodMsgSet* set = m_created ? MapGeneralBloodMsgLocationRules::MessageSet() : nullptr;
    if (SignBloodMsg* message = set != nullptr ? set->Find(m_messageId) : nullptr) message->enabled = on;
    m_enabled = on;
}
