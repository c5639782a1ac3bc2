/*
 * Answers the bonfire menu's questions from the running game and passes its requests on. Most
 * answers walk from the game world down to the object that knows, testing each link, so a missing
 * one gives 0, false or an empty list instead of a crash. The walks are repeated on each call and
 * no pointer into the game is kept. Some answers are constants. The menu gets its object from
 * GetFeBonfireMenuWorld, which prefers an installed replacement over the built-in one.
 */
#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireMenuWorld.h"

#include <vector>

#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireWarpList.h"

#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Online/NetTitleConnectionStandIn.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/Manager/GameManager.h"

namespace FeBonfireMenuWorldDetail {

// Serves whenever g_installed is null, so GetFeBonfireMenuWorld never returns null.
FeBonfireMenuWorld g_game;
FeBonfireMenuWorld* g_installed = nullptr;

// Both parts of an item's list: its unequipped and equipped entries.
constexpr zk_uint8 kHeldScope = 3;

// Looked up anew each time, because the world may be missing at one call and present at the next;
// callers must test the result.
GameDataManager* Data() {
    GameWorld* world = GetGameWorld();
    return world != nullptr ? world->GetGameDataManager() : nullptr;
}
ItemInventory2* Inventory() {
    GameDataManager* data = Data();
    return data != nullptr ? data->GetItemInventory() : nullptr;
}
EventBonfireManager* Bonfires() {
    GameWorld* world = GetGameWorld();
    EventManager* events = world != nullptr ? world->GetEventManager() : nullptr;
    return events != nullptr ? events->GetBonfireManager() : nullptr;
}

}  // namespace FeBonfireMenuWorldDetail

zk_int32 FeBonfireMenuWorld::CountHeld(zk_int32 itemId) {
    ItemInventory2* inventory = FeBonfireMenuWorldDetail::Inventory();
    return inventory != nullptr ? inventory->CountHeld(itemId, FeBonfireMenuWorldDetail::kHeldScope) : 0;
}

// False covers both a missing inventory and a refused removal; the caller can't tell them apart.
bool FeBonfireMenuWorld::RemoveItem(zk_int32 itemId, zk_int32 count) {
    ItemInventory2* inventory = FeBonfireMenuWorldDetail::Inventory();
    return inventory != nullptr && inventory->RemoveItem(itemId, count);
}

// A result of 0 can also mean that the world, its data or the player status is missing.
zk_int32 FeBonfireMenuWorld::GetPlayCycle() {
    GameDataManager* data = FeBonfireMenuWorldDetail::Data();
    const PlayerStatusRecord* status = data != nullptr ? data->GetPlayerStatus() : nullptr;
    return status != nullptr ? status->GetRound() : 0;
}

bool FeBonfireMenuWorld::IsSlotCycleBitSet() {
    GameDataManager* data = FeBonfireMenuWorldDetail::Data();
    const SaveSlotSummaryTable* slots = data != nullptr ? data->GetSaveSlotSummaries() : nullptr;
    const zk_uint8* entry = slots != nullptr ? slots->GetCurrentEntry() : nullptr;
    // The entry is read as raw bytes, and only the one flag bit counts; the other bits of that
    // byte don't affect the answer.
    return entry != nullptr && (entry[SaveSlotSummaryTable::kFlagsAt] & SaveSlotSummaryTable::kFlagPlaythrough) != 0;
}

// The spell lists are not reachable from here yet: both checks are skipped, as without item data.
zk_int32 FeBonfireMenuWorld::CountSpells() { return -1; }
zk_int32 FeBonfireMenuWorld::CountSpellSlots() { return -1; }

bool FeBonfireMenuWorld::IsItemListFull(zk_int32 kind) {
    (void)kind;
    return false;
}

// Tells only that the manager exists; whether the game server is logged in is a separate question,
// answered without the world.
bool FeBonfireMenuWorld::HasOnlineManager() {
    GameWorld* world = GetGameWorld();
    return world != nullptr && world->GetNetBasicManager() != nullptr;
}

bool FeBonfireMenuWorld::IsGameServerLoggedIn() { return NetIsGameServerLoggedIn(); }

bool FeBonfireMenuWorld::HasBonfireManager() { return FeBonfireMenuWorldDetail::Bonfires() != nullptr; }

// The event manager keeps no per-bonfire offering state yet: every offering is open.
bool FeBonfireMenuWorld::IsFirstOfferingClosed(zk_int32 bonfireId) {
    (void)bonfireId;
    return false;
}
bool FeBonfireMenuWorld::IsFirstOfferingRefused(zk_int32 bonfireId) {
    (void)bonfireId;
    return false;
}
bool FeBonfireMenuWorld::AcceptsSecondOffering(zk_int32 bonfireId) {
    (void)bonfireId;
    return true;
}
bool FeBonfireMenuWorld::AcceptsThirdOffering(zk_int32 bonfireId) {
    (void)bonfireId;
    return true;
}

// The manager fills a temporary list, which is then copied into the caller's array field by field,
// keeping its order.
zk_int32 FeBonfireMenuWorld::ListAreas(WarpAreaEntry* entries, zk_int32 capacity) {
    EventBonfireManager* bonfires = FeBonfireMenuWorldDetail::Bonfires();
    if (bonfires == nullptr || entries == nullptr) return 0;
    std::vector<EventWarpGroupEntry> list;
    bonfires->BuildWarpGroupList(list);
    zk_int32 count = 0;
    for (const EventWarpGroupEntry& area : list) {
        // Tested before the write, so a capacity of 0 or less writes nothing; with 5 areas and a
        // capacity of 3, the first 3 are written and 3 is returned.
        if (count >= capacity) break;
        entries[count].areaId = area.groupId;
        // Any nonzero value becomes exactly 1.
        entries[count].discovered = area.lit != 0 ? 1 : 0;
        entries[count].order = area.order;
        ++count;
    }
    return count;
}

// Works as ListAreas does, but for one area; the areaId that ListAreas writes is a group id of the
// same manager.
zk_int32 FeBonfireMenuWorld::ListBonfires(zk_int32 areaId, WarpBonfireEntry* entries, zk_int32 capacity) {
    EventBonfireManager* bonfires = FeBonfireMenuWorldDetail::Bonfires();
    if (bonfires == nullptr || entries == nullptr) return 0;
    std::vector<EventWarpEntry> list;
    bonfires->BuildWarpList(list, areaId);
    zk_int32 count = 0;
    for (const EventWarpEntry& bonfire : list) {
        if (count >= capacity) break;
        entries[count].bonfireId = bonfire.bonfireId;
        entries[count].discovered = bonfire.lit != 0 ? 1 : 0;
        entries[count].level = bonfire.shownLevel;
        entries[count].order = bonfire.order;
        ++count;
    }
    return count;
}

void FeBonfireMenuWorld::RequestAction(zk_int32 action, zk_int32 bonfireId) {
    EventBonfireManager* bonfires = FeBonfireMenuWorldDetail::Bonfires();
    if (bonfires == nullptr) return;
    if (action == 4) {
        // The id is cut to 16 bits below, so without this test 65537 would turn into bonfire 1. An
        // id outside 1-65535 drops the request silently.
        if (bonfireId <= 0 || bonfireId > 0xFFFF) return;
        bonfires->RequestAction(4, static_cast<zk_uint16>(bonfireId));
        return;
    }
    // Other actions go on unchecked, and their bonfireId is ignored.
    bonfires->RequestAction(action);
}

void FeBonfireMenuWorld::BeginNextCycle() {
    // Without a game manager nothing happens, and the caller isn't told.
    if (GameManager* game = GetGameManager()) game->BeginNextCycle();
}

// The code is cast to SaveRequestCode without a range check, so the caller must pass one of its
// values. Without a world or save system the request is dropped.
void FeBonfireMenuWorld::RequestSave(zk_int32 code) {
    GameWorld* world = GetGameWorld();
    if (SaveLoadSystem* saves = world != nullptr ? world->GetSaveLoadSystem() : nullptr)
        saves->RequestSave(static_cast<SaveRequestCode>(code));
}

// The map jump of a new cycle is not built yet: the request is only logged.
void FeBonfireMenuWorld::RequestMapJump(zk_int32 record) { GameCallLog::AddValue("FeBonfireMenu", "RequestMapJump", record); }

FeBonfireMenuWorld* GetFeBonfireMenuWorld() {
    using namespace FeBonfireMenuWorldDetail;
    return g_installed != nullptr ? g_installed : &g_game;
}

// Only the pointer is stored, so the object must stay alive until another one or null is
// installed.
void SetFeBonfireMenuWorld(FeBonfireMenuWorld* world) { FeBonfireMenuWorldDetail::g_installed = world; }
