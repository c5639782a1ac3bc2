/*
 * Keeps entries in a static map outside the table object, so the table itself has no state and its
 * contents outlast any one game world until Clear.
 */
#include "Title/Source/Game/World/Manager/GameEntryTableStandIn.h"

#include <map>

#include "Title/Source/Game/World/GameWorld.h"

namespace GameEntryTableStandInDetail {

std::map<zk_int32, GameEntryObject>& Entries() {
    static std::map<zk_int32, GameEntryObject> entries;
    return entries;
}

}  // namespace GameEntryTableStandInDetail

// The pointer stays valid while other entries are added, since map nodes do not move.
const GameEntryObject* GameEntryTable::Find(zk_int32 entry) const {
    const auto& entries = GameEntryTableStandInDetail::Entries();
    const auto found = entries.find(entry);
    return found != entries.end() ? &found->second : nullptr;
}

void GameEntryTable::Set(zk_int32 entry, const GameEntryObject& object) {
    GameEntryTableStandInDetail::Entries()[entry] = object;
}

void GameEntryTable::Clear() { GameEntryTableStandInDetail::Entries().clear(); }

GameEntryTable* GetGameEntryTable() {
    static GameEntryTable table;
    return GetGameWorld() != nullptr ? &table : nullptr;
}
