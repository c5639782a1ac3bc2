/*
 * Fills, checks and converts map entry records. SetDefault and MakePlacedWarp write the fields,
 * while IsValid asks a map manager whether the map is loaded.
 */
#include "Title/Source/Game/World/Manager/MapEntryRequest.h"

#include <cmath>
#include <cstring>

#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"

void MapEntryRequest::SetDefault() {
    placementKind = 2;
    transitionType = 0;
    mapId = kDefaultEntryMapId;
    cameraMode = -1;
    cutSceneId = 0;
    areaByte = 3;
}

bool MapEntryRequest::IsValid() const {
    const GameWorld* manager = GetGameWorld();
    return IsValid(manager ? manager->GetMapManager() : nullptr);
}

bool MapEntryRequest::IsValid(const MapManager* mapManager) const {
    if (mapId == -1 || !mapManager) return false;
    const zk_int32 index = mapManager->FindAreaIndex(mapId);
    // The index is checked at both ends, so a negative "not found" and an index past the areas
    // both count as invalid.
    return index >= 0 && index < mapManager->GetAreaCount();
}

MapEntryRequest MapEntryRequest::MakePlacedWarp(zk_int32 mapId, const zk_float32 (&position)[3], zk_float32 yaw,
                                                zk_int32 reason) {
    MapEntryRequest request;
    request.placementKind = 0;
    request.transitionType = reason;
    request.mapId = mapId;
    request.cameraMode = -1;
    request.cutSceneId = 0;
    request.areaByte = 3;
    for (int i = 0; i < 3; ++i) request.position[i] = position[i];
    request.position[3] = 1.0f;
    request.rotation[0] = 0.0f;
    // A quaternion (x, y, z, w) about Y uses half the angle: a yaw of pi/2 gives about (0, 0.7071,
    // 0, 0.7071).
    request.rotation[1] = std::sin(yaw * 0.5f);
    request.rotation[2] = 0.0f;
    request.rotation[3] = std::cos(yaw * 0.5f);
    return request;
}

zk_int32 MapEntryRequest::GetPointId() const {
    zk_int32 id;
    // The bits are copied, not converted, so an id survives exactly; a float conversion would
    // round large ids.
    std::memcpy(&id, &position[0], sizeof(id));
    return id;
}

void MapEntryRequest::SetPointId(zk_int32 id) {
    std::memcpy(&position[0], &id, sizeof(id));
}
