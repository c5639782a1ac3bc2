/*
 * Collects what an area's disguise offer is built from, its AreaParam row and its chameleon
 * objects, and passes both to the manager, which keeps the offer or refuses it.
 */
#include "Title/Source/Game/Map/Gimmick/MapChameleonAreaSource.h"

#include <vector>

#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Gimmick/MapChameleonGameWorld.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/MapParamContainer.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

bool AddChameleonArea(MapChameleonManager* manager, const MapAreaCtrl& area, const MapParamContainer& params) {
    if (manager == nullptr) return false;
    const ParamTable table = params.GetTable(MapParamContainer::kAreaParam);
    // A map id without a row is not stopped here: the null row goes on to Build, which answers
    // false, and so does this function.
    const void* row = table.FindRow(static_cast<zk_uint32>(MapWorldHooks::MapIdToDecimal(area.mapId)));
    // Only the bytes the image holds from the row on are read.
    const zk_size_t rowBytes = table.BytesFrom(row);
    std::vector<MapChameleonAreaData::Object> objects;
    if (area.entityTable != nullptr) {
        for (MapEntity* entity : area.entityTable->entries) {
            const MapObjPhysicsComponent* physics = GetChameleonObjectPhysics(entity);
            if (physics == nullptr) continue;
            // For a prefab owner the id comes from its part 0 while the handle names the owner, so
            // later placements and state requests go to the owner.
            objects.push_back({physics->GetObjectId(), GameEntityHandle::FromMapEntity(entity)});
        }
    }
    return manager->AddArea(area.mapId, static_cast<const zk_uint8*>(row), rowBytes,
                            area.entityTable != nullptr ? &objects : nullptr);
}
