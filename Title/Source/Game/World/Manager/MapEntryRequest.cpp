#include "Title/Source/Game/World/Manager/MapEntryRequest.h"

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
    return index >= 0 && index < mapManager->GetAreaCount();
}

zk_int32 MapEntryRequest::GetPointId() const {
    zk_int32 id;
    std::memcpy(&id, &position[0], sizeof(id));
    return id;
}

void MapEntryRequest::SetPointId(zk_int32 id) {
    std::memcpy(&position[0], &id, sizeof(id));
}
