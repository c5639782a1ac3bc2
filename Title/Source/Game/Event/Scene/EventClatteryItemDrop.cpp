/*
 * Resolves the common event parameters into an area value's row and column and a flag to listen
 * to, then serves the flag's cached state and the value from them. Setup must run before the
 * accessors mean anything, and RefreshFlag repeats it before reading the flag.
 */
#include "Title/Source/Game/Event/Scene/EventClatteryItemDrop.h"

#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"

void EventClatteryItemDrop::Setup() {
    const EventManager* events = GetEventManagerOfGame();
    if (events == nullptr) return;
    GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    const zk_int32 mapIndex = maps != nullptr ? maps->FindAreaIndex(events->GetEventCommonInt(kMapRow)) : -1;
    // The range is checked before the index is narrowed to 8 bits, where 256 would turn into row
    // 0.
    m_valueRow = mapIndex >= 0 && mapIndex < EventManager::kMapBlockCount ? static_cast<zk_uint8>(mapIndex) : kNoRow;
    m_valueColumn = events->GetEventCommonInt(kColumnRow);
    const zk_uint32 flagId = static_cast<zk_uint32>(events->GetEventCommonInt(kFlagRow));
    if (flagId == 0)
        Unlisten();
    else
        Listen(flagId);
}

// The game's start sets the watcher up before the common parameters have loaded and before any
// map has: the map start, which has both, reads what they name again.
void EventClatteryItemDrop::RefreshFlag() {
    Setup();
    m_flagState = IsSet() ? 1 : 0;
}

bool EventClatteryItemDrop::IsFlagOn() const { return GetEventManagerOfGame() != nullptr && m_flagState != 0; }

zk_int32 EventClatteryItemDrop::GetCount() const {
    // Read as signed, kNoRow (255) becomes row -1. A column of 300 keeps its low byte, 44.
    return GetAreaValue(static_cast<zk_int8>(m_valueRow), static_cast<zk_int8>(m_valueColumn & 0xFF));
}

void EventClatteryItemDrop::SetCount(zk_int32 value) {
    SetAreaValue(static_cast<zk_int8>(m_valueRow), static_cast<zk_int8>(m_valueColumn & 0xFF), value);
}
