/*
 * Places one blood message for a map location and keeps its on/off state. CreateMessage turns the
 * world matrix into a placement and keeps only the returned handle, so SetMessageEnabled has to
 * look the message up again. The enabled flag belongs to the location, not to the message, so it
 * also holds while no message exists.
 */
#include "Title/Source/Game/Map/Location/MapGeneralBloodMsgLocation.h"

#include <cmath>

#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Sign/SignParam.h"
#include "Title/Source/Game/Sign/SignSetCtrlAccess.h"
#include "Title/Source/Game/Sign/SignSetCtrlInterfaces.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapGeneralBloodMsgLocationRules {
constexpr zk_uint8 kEnabledKind = 12;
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
    // Set before the controller check, so a location without a controller still counts as created
    // and keeps its earlier handle.
    m_created = true;
    IBloodMessageSetCtrl* messages = GetBloodMessageSetCtrl();
    if (messages == nullptr) return;
    const Matrix44& world = GetWorldMatrix();
    const Vector4& z = world.row[2];
    // The yaw of the normalised local z axis; an axis of length 0 faces yaw 0.
    const zk_float32 length = std::sqrt(z.x * z.x + z.y * z.y + z.z * z.z);
    // A z axis of (1, 0, 0) gives atan2(1, 0), about 1.571 radians; (0, 0, 1) gives 0.
    const zk_float32 yaw = length > 0.0f ? std::atan2(z.x / length, z.z / length) : 0.0f;
    // The set keeps the message relative to the origin of its map's area (no cell grid yet).
    GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    const Vector4* origin = maps != nullptr ? maps->GetBlockWorldOrigin(maps->FindAreaIndex(m_mapId)) : nullptr;
    NetSvrSignPlacement placement;
    placement.mapId = m_mapId;
    // With an origin x of 100, a world x of 130 is sent as 30; without an origin the world
    // position goes out unchanged.
    placement.x = world.row[3].x - (origin != nullptr ? origin->x : 0.0f);
    placement.y = world.row[3].y - (origin != nullptr ? origin->y : 0.0f);
    placement.z = world.row[3].z - (origin != nullptr ? origin->z : 0.0f);
    placement.yaw = yaw;
    zk_uint32 handle = 0;
    BloodMessageParam* message = messages->CreateDeveloperMessage(&handle, placement, GetRow().group, GetRow().parameter);
    m_signHandle = handle;
    messages->SetEnabled(message, m_enabled);
}

void MapGeneralBloodMsgLocation::SetMessageEnabled(bool on) {
    IBloodMessageSetCtrl* messages = m_created ? GetBloodMessageSetCtrl() : nullptr;
    if (messages != nullptr) messages->SetEnabled(messages->FindSign(m_signHandle), on);
    // Stored even when no message takes it, because CreateMessage hands this flag to the message
    // it makes.
    m_enabled = on;
}
