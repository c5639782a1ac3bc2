/*
 * Answers which map index, loaded map or area slot belongs to a map id, asking the game world
 * afresh on each call and coping with its absence.
 */
#include "Title/Source/Game/Event/Flag/EventAreaSlots.h"

#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"

MapManager* EventAreaSlots::Maps() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetMapManager() : nullptr;
}

zk_int32 EventAreaSlots::MapIndexOf(zk_int32 mapId) {
    const MapManager* maps = Maps();
    const zk_int32 index = maps != nullptr ? maps->FindAreaIndex(mapId) : -1;
    return index >= 0 && index < kMapIndexCount ? index : -1;
}

// Without a map manager no map counts as loaded, so Acquire may then release every slot.
bool EventAreaSlots::IsLoadedMap(zk_int32 mapId) {
    const MapManager* maps = Maps();
    if (maps == nullptr) return false;
    for (zk_int32 k = 0; k < MapManager::kLoadedMapCount; ++k)
        if (maps->GetLoadedMapId(k) == mapId) return true;
    return false;
}

// A slot already holding the map wins over an earlier free one: with ids -1, 7, -1, map 7 gets
// slot 1 and map 9 slot 0. Unlike Acquire, it releases nothing.
zk_int32 EventAreaSlots::ChooseImageSlot(const zk_int32 (&ids)[kSlotCount], zk_int32 mapId) {
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot)
        if (ids[slot] == mapId) return slot;
    return FirstFree(ids);
}

zk_int32 EventAreaSlots::FirstFree(const zk_int32 (&ids)[kSlotCount]) {
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot)
        if (ids[slot] == kFreeSlot) return slot;
    return -1;
}
