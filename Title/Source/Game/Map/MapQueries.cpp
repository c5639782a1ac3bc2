#include "Title/Source/Game/Map/MapQueries.h"

#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/World/ModelDummyPolyMatrix.h"

namespace MapQueries {
const MapManager* Maps() {
    const GameManager* game = GetGameManager();
    return game != nullptr ? game->GetMapManager() : nullptr;
}
}  // namespace MapQueries

zk_int32 FindAreaIndexByDecimal(zk_int32 decimalMapId) {
    const MapManager* maps = MapQueries::Maps();
    return maps != nullptr ? maps->FindWorldListIndexByDecimal(decimalMapId) : -1;
}

zk_int32 GetWorldListMapId(zk_int32 index) {
    const MapManager* maps = MapQueries::Maps();
    return maps != nullptr ? maps->GetWorldListMapId(index) : -1;
}

MapEntity* FindMapEntityByName(zk_int32 mapId, const zk_wchar* name) {
    const MapManager* maps = MapQueries::Maps();
    return maps != nullptr ? maps->FindMapObjectByName(mapId, name) : nullptr;
}

MapEntity* FindEventEntityByLocalId(zk_int32 mapId, zk_int32 id) {
    const MapManager* maps = MapQueries::Maps();
    return maps != nullptr ? maps->FindMapObjectByLocalId(mapId, id) : nullptr;
}

bool IsObserverFloorFlagged() {
    const MapManager* maps = MapQueries::Maps();
    return maps != nullptr && maps->IsObserverFloorFlagged();
}

Matrix44 GetEntityDummyPolyMatrix(GameEntity* entity, zk_int32 id) {
    Matrix44 matrix = Matrix44::Identity();
    if (entity != nullptr) ModelDummyPolyMatrix(&matrix, entity, 0, id, 0);
    return matrix;
}

zk_int32 GetHitMaterialSlot(const MapEntity* entity, zk_int32 slot) {
    // No collision entity keeps a material-slot table yet, so every slot's current material is 0.
    (void)entity;
    return slot >= 240 && slot <= 255 ? 0 : slot;
}

void ApplyToPieceGroup(zk_int32, zk_int32, zk_int32) {}
void SetHitGroupValue(zk_int32, zk_int32, zk_int32) {}
void SetHitMaterialSlot(zk_int32, zk_int32, zk_int32, zk_int32) {}
void SetHitPhysicsValue(zk_int32, zk_int32, zk_int32) {}
void AddZoneWeight(const void*, zk_int32) {}
void RemoveZoneWeight(const void*, zk_int32) {}
void RemoveEventZoneWeight(const void*, zk_int32) {}
zk_float32 GetZoneWeight(const void*, zk_int32) { return 0.0f; }
bool HasUnsetBonfireFlag(zk_int32) { return false; }
zk_float32 SumUnsetBonfireWeights(zk_int32) { return 0.0f; }
void ApplySetBonfireWeights(zk_int32) {}
