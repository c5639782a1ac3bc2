/*
 * Answers the menus' transfer and trophy requests by looking the game objects up from GetGameWorld
 * on each call, so no pointer to them is kept between calls. Callers reach it through
 * GetFeItemTradeWorld, which gives the installed object or else the static default here, and so
 * never null.
 */
#include "Title/Source/Game/FrontEnd/NpcMenu/FeItemTradeWorld.h"

#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Services/TrophyManager.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FeItemTradeWorldDetail {

ItemInventory2* GameInventory() {
    GameWorld* world = GetGameWorld();
    GameDataManager* data = world != nullptr ? world->GetGameDataManager() : nullptr;
    return data != nullptr ? data->GetItemInventory() : nullptr;
}

FeItemTradeWorld g_game;
FeItemTradeWorld* g_installed = nullptr;

}  // namespace FeItemTradeWorldDetail

bool FeItemTradeWorld::TransferItem(zk_int32 index, zk_int32 count) {
    ItemInventory2* inventory = FeItemTradeWorldDetail::GameInventory();
    if (inventory == nullptr) return false;
    // Any negative count takes the whole-entry path, not just -1; a count of 0 still goes to
    // MoveEntry.
    return count < 0 ? inventory->MoveWholeEntry(index) : inventory->MoveEntry(index, count);
}

void FeItemTradeWorld::UnlockTrophy(zk_int32 number) {
    GameWorld* world = GetGameWorld();
    if (AppTrophyManager* trophies = world != nullptr ? world->GetAppTrophyManager() : nullptr)
        trophies->UnlockTrophy(number);
}

FeItemTradeWorld* GetFeItemTradeWorld() {
    return FeItemTradeWorldDetail::g_installed != nullptr ? FeItemTradeWorldDetail::g_installed
                                                          : &FeItemTradeWorldDetail::g_game;
}

void SetFeItemTradeWorld(FeItemTradeWorld* world) {
    FeItemTradeWorldDetail::g_installed = world;
}
