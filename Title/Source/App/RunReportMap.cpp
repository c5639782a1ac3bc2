// The run report's map fields, taken after the last frame: the map tables loaded, the maps of the
// world map list, the map the world was entered with, its areas, the map entities their builders
// hold (and the objects with a set-up sound component), the collision bodies those put into the
// physics world and the map objects registered with the state-act manager, the bonfires listed
// with the bonfire manager, the visible state of the last one listed and the rests begun at them.
// After shutdown, with the world left and the map manager gone, the world is none ("") and no
// area is built ("mapAreasBuilt" 0); the other fields, "mapAreasBuiltAfterLastFrame" among them,
// keep what the game had while it ran.
#include "Title/Source/App/RunReportSamplers.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Map/Area/MapAreaData.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Area/MapAreaRecord.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Environment/MapAreaLightCtrl.h"
#include "Title/Source/Game/Map/Navigation/MapAreaNaviMeshBuilder.h"
#include "Title/Source/Game/Map/Area/MapAreaObjectBuilder.h"
#include "Title/Source/Game/Map/Area/MapAreaSceneryBuilder.h"
#include "Title/Source/Game/Map/Hit/MapHitPhysicsComponent.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Gimmick/MapObjBonfireComponent.h"
#include "Title/Source/Game/Map/Object/MapSoundComponent.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Game/StateAct/StateActCtrl.h"
#include "Title/Source/Game/StateAct/StateActManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace RunReportSamplers {

std::vector<MapEntity*> BuiltAreaObjects() {
    std::vector<MapEntity*> found;
    GameWorld* game = GetGameWorld();
    const MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
    const MapWorld* world = map != nullptr ? map->GetWorld() : nullptr;
    for (zk_int32 j = 0; world != nullptr && j < world->GetSlotCount(); ++j) {
        const MapAreaCtrlOwner* area = world->GetArea(j);
        const auto* objects =
            area != nullptr ? dynamic_cast<const MapAreaObjectBuilder*>(area->GetPart(MapAreaPart::ObjectBuilder))
                            : nullptr;
        for (zk_int32 i = 0; objects != nullptr && i < objects->GetObjectCount(); ++i)
            if (MapEntity* entity = objects->GetObject(i)) found.push_back(entity);
    }
    return found;
}

void SampleMap(RunReport::Phase phase) {
    if (phase == RunReport::Phase::AfterShutdown) {
        RunReport::SetString("mapWorld", "");
        RunReport::SetInt("mapAreasBuilt", 0);
        return;
    }
    if (phase != RunReport::Phase::AfterLastFrame) return;
    GameWorld* game = GetGameWorld();
    const MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
    if (map == nullptr) return;
    RunReport::SetInt("mapTables", map->GetParams().GetTableCount().loaded);
    RunReport::SetInt("worldListMaps", map->GetWorldListCount());
    const zk_int32 mapId = map->GetWorldMapId();
    std::string name;
    if (mapId != -1) {
        zk_wchar wide[13] = {};
        if (MapWorldHooks::FormatMapName(mapId, wide))
            for (const zk_wchar* c = wide; *c != 0; ++c) name.push_back(static_cast<char>(*c));
    }
    RunReport::SetString("mapWorld", name);
    const MapWorld* world = map->GetWorld();
    RunReport::SetInt("mapAreas", world != nullptr ? world->GetAreaCount() : 0);
    // The start points of the world's map as the game manager reads them: its built area's layout.
    const MapAreaData* areaData = mapId != -1 ? map->GetAreaData(map->FindAreaIndex(mapId)) : nullptr;
    // The frame of the entered world after which its map first answered ready.
    RunReport::SetInt("mapReadyFrame", map->GetReadyFrame());
    RunReport::SetInt("mapStartPoints", areaData != nullptr ? static_cast<zk_int32>(areaData->startPoints.size()) : 0);
    // The areas built (owner state 5) and the files their resource sets hold. "mapAreasBuilt" is
    // written again after shutdown, so the count of the running game has a field of its own.
    const zk_int32 built = world != nullptr ? world->GetLoadedCount() : 0;
    RunReport::SetInt("mapAreasBuilt", built);
    RunReport::SetInt("mapAreasBuiltAfterLastFrame", built);
    zk_int32 files = 0;
    for (zk_int32 j = 0; world != nullptr && j < world->GetSlotCount(); ++j) {
        const MapAreaCtrlOwner* area = world->GetArea(j);
        if (area != nullptr && area->GetResourceSet() != nullptr) files += area->GetResourceSet()->CountFilled();
    }
    RunReport::SetInt("mapAreaFiles", files);
    // The areas that handed the event commands their record (every one built to its last step).
    zk_int32 records = 0;
    for (zk_int32 j = 0; j < map->GetAreaCount() && j < kMapAreaRecordCount; ++j) {
        MapAreaCtrl* area = map->GetAreaCtrl(j);
        if (area != nullptr && area->GetRecord() != nullptr) ++records;
    }
    RunReport::SetInt("mapAreaRecords", records);
    // The zones (1..16) the built areas' layout parts name.
    zk_uint32 zones = 0;
    for (zk_int32 j = 0; world != nullptr && j < world->GetSlotCount(); ++j) {
        const MapAreaCtrlOwner* area = world->GetArea(j);
        const MapAreaLayout* layout = area != nullptr ? area->GetLayout() : nullptr;
        const MsbData* msb = layout != nullptr ? layout->GetMsbData() : nullptr;
        for (zk_int32 i = 0; msb != nullptr && i < msb->GetEntryCount(kMsbParts); ++i) {
            const zk_uint8 zone = msb->GetPart(i).GetZone();
            if (zone >= 1 && zone <= MapEntity::kZoneCount) zones |= 1u << (zone - 1);
        }
    }
    RunReport::SetInt("mapZones", static_cast<zk_int32>(__builtin_popcount(zones)));
    // What the built areas' builders hold: the pieces and objects their builders made (an object
    // part whose entity was not made leaves an empty slot, not counted), collisions and meshes.
    zk_int32 pieces = 0;
    zk_int32 objects = 0;
    zk_int32 soundObjects = 0;
    zk_int32 collisions = 0;
    zk_int32 meshes = 0;
    zk_int32 collisionBodies = 0;
    zk_int32 areaLights = 0;
    for (zk_int32 j = 0; world != nullptr && j < world->GetSlotCount(); ++j) {
        const MapAreaCtrlOwner* area = world->GetArea(j);
        if (area == nullptr) continue;
        if (const auto* piece = dynamic_cast<const MapAreaSceneryBuilder*>(area->GetPart(MapAreaPart::PieceBuilder)))
            pieces += piece->GetSceneryCount();
        if (const auto* object = dynamic_cast<const MapAreaObjectBuilder*>(area->GetPart(MapAreaPart::ObjectBuilder))) {
            objects += object->GetCreatedCount();
            for (zk_int32 i = 0; i < object->GetObjectCount(); ++i) {
                const MapEntity* entity = object->GetObject(i);
                const MapSoundComponent* sound =
                    entity != nullptr ? entity->FindComponent<MapSoundComponent>() : nullptr;
                if (sound != nullptr && sound->GetSoundCtrl() != nullptr) ++soundObjects;
            }
        }
        if (area->mapHitTable != nullptr) {
            collisions += area->mapHitTable->GetCount();
            // The collision parts' shape bodies (either detail) that are in the physics world.
            for (const MapEntity* hit : area->mapHitTable->entries) {
                const MapHitPhysicsComponent* physics =
                    hit != nullptr ? hit->FindComponent<MapHitPhysicsComponent>() : nullptr;
                if (physics == nullptr) continue;
                for (const bool low : {true, false})
                    if (physics->GetBody(low) != nullptr && physics->GetBody(low)->IsAttached()) ++collisionBodies;
            }
        }
        if (const auto* navi = dynamic_cast<const MapAreaNaviMeshBuilder*>(area->GetPart(MapAreaPart::NaviMeshBuilder)))
            meshes += navi->GetMeshCount();
        if (const auto* lights = dynamic_cast<const MapAreaLightCtrl*>(area->GetPart(MapAreaPart::LightCtrl)))
            areaLights += lights->GetLightCount();
    }
    RunReport::SetInt("mapEntities", pieces + objects + collisions + meshes);
    RunReport::SetInt("mapPieces", pieces);
    RunReport::SetInt("mapObjects", objects);
    // The objects among them whose sound component is set up (it plays their sounds).
    RunReport::SetInt("mapSoundObjects", soundObjects);
    RunReport::SetInt("mapCollisions", collisions);
    RunReport::SetInt("mapNavMeshes", meshes);
    RunReport::SetInt("mapCollisionBodies", collisionBodies);
    // The lights the built areas' light controls made from their light files and light points.
    RunReport::SetInt("mapAreaLights", areaLights);
    // The map objects registered with the state-act manager: one controller each.
    const StateActManager* stateActs = game->GetStateActManager();
    zk_int32 registered = 0;
    for (zk_uint32 i = 0; stateActs != nullptr && i < stateActs->GetBlockCount(); ++i)
        registered += static_cast<zk_int32>(stateActs->GetBlock(i).ctrls->GetCount());
    RunReport::SetInt("stateActObjects", registered);
    // The bonfires listed with the event system's bonfire manager, and the state-act state of the
    // last one listed (-1 when none is).
    const EventManager* events = game->GetEventManager();
    const EventBonfireManager* bonfires = events != nullptr ? events->GetBonfireManager() : nullptr;
    const MapObjBonfireComponent* bonfire = bonfires != nullptr ? bonfires->GetFirstComponent() : nullptr;
    RunReport::SetInt("bonfiresListed", bonfires != nullptr ? bonfires->GetComponentCount() : 0);
    RunReport::SetInt("bonfireState", bonfire != nullptr ? bonfire->GetStateActState() : -1);
    // The rests the player began at a bonfire.
    RunReport::SetInt("playerRested", bonfires != nullptr ? bonfires->GetRestCount() : 0);
    // The unlit bonfires kindled, and the rests in which the player reached the sitting state.
    RunReport::SetInt("bonfiresKindled", bonfires != nullptr ? bonfires->GetKindledCount() : 0);
    RunReport::SetInt("playerSat", bonfires != nullptr ? bonfires->GetSatCount() : 0);
    // Whether the player location checker holds a location at the end of the run (1) or not (0).
    RunReport::SetInt("playerLocationCommitted", map->GetPlayerLocationChecker()->IsCommitted() ? 1 : 0);
}

}  // namespace RunReportSamplers
