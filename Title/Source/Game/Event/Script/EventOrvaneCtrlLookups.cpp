/*
 * Turns the ids and indices of script commands into live game objects by walking down from the
 * game world or the event manager, testing each pointer before the next step. Nothing is cached
 * here, so each call starts again from the current world.
 */
#include "Title/Source/Game/Event/Script/EventOrvaneCtrlLookups.h"

#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapQueries.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace EventOrvaneCtrlLookups {

MapManager* Maps() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetMapManager() : nullptr;
}

EnemyGeneratorManager* Generators() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEnemyGeneratorManager() : nullptr;
}

EnemyGeneratorCtrl* FindGeneratorEntry(zk_int32 mapIndex, zk_int32 id) {
    // The range test must precede the cast to eight bits: 256 would narrow to 0 and -1 to 255,
    // naming another block.
    if (mapIndex < 0 || mapIndex >= static_cast<zk_int32>(GameEntityHandle::kGeneratorBlockCount)) return nullptr;
    return GameEntityHandle::FromGeneratorEntry(static_cast<zk_uint8>(mapIndex), id).GetGeneratorEntry();
}

EnemyGeneratorChrRecord* FindGeneratorRecord(zk_int32 mapIndex, zk_int32 id) {
    EnemyGeneratorCtrl* entry = FindGeneratorEntry(mapIndex, id);
    return entry != nullptr ? entry->GetRecord() : nullptr;
}

// Takes the map id, whereas the generator look-ups take the map index; both are zk_int32, so the
// compiler accepts a swap.
MapEntity* FindMapEntityByEventId(zk_int32 mapId, zk_int32 eventId) { return ::FindEventEntityByLocalId(mapId, eventId); }

const MapGeneralLocation* FindEventPoint(zk_int32 mapId, zk_int32 pointId) {
    const EventManager* events = GetEventManagerOfGame();
    const EventPointManager* points = events != nullptr ? events->GetPointManager() : nullptr;
    // The location comes back const and of any class; FindPoint casts it to the class a command
    // needs.
    return points != nullptr ? points->Evaluate(mapId, pointId) : nullptr;
}

ItemInventory2* GetGameDataInventory() {
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    return data != nullptr ? data->GetItemInventory() : nullptr;
}

// Cell 0 holds the command id, so four cells mean three arguments, in cells 1 to 3; an event
// without cells gives -1.
zk_int32 ArgumentCount(const Orvane::OrvaneEvent& event) { return event.GetCellCount() - 1; }

}  // namespace EventOrvaneCtrlLookups
