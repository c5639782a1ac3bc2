// The NPC menu tests' game: an inventory and a job world that record what the menus change and
// answer what a test sets.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobWorld.h"

namespace NpcMenuTest {

// Stands in for the player's inventory and for the world that the item jobs act on. Each class
// registers itself in its constructor and clears that in its destructor, so one of each may be
// alive at a time. Tests set the answers through the public members, then read the calls list, the
// held counts or the recorded event values.
class Inventory : public FeItemInventory {
public:
    Inventory() { SetFeItemInventory(this); }
    ~Inventory() override { SetFeItemInventory(nullptr); }
    bool HasInventory() override { return true; }
    zk_int32 CountHeld(zk_int32 itemId) override {
        const auto found = held.find(itemId);
        return found != held.end() ? found->second : 0;
    }
    // Every shop line sells item 4000.
    const ITEM_INVENTORY2_SHOP_MIN_DATA* FindShopData(zk_int16 slot) override {
        // One line object is refilled on each call, so a pointer from an earlier call shows the
        // latest slot.
        line.itemId = 4000;
        line.lineSlot = slot;
        return hasLine ? &line : nullptr;
    }
    bool BuyItem(const ITEM_INVENTORY2_SHOP_MIN_DATA* bought, zk_int16 count) override {
        calls.push_back("buy line " + std::to_string(bought->lineSlot) + " " + std::to_string(count));
        return acceptBuy;
    }
    // The call is recorded even when it is refused, but the held count changes only when it is
    // accepted.
    bool ChangeItemCount(zk_int32 itemId, zk_uint32 count) override {
        calls.push_back("remove " + std::to_string(itemId) + " " + std::to_string(count));
        if (!acceptRemove) return false;
        held[itemId] -= static_cast<zk_int32>(count);
        return true;
    }
    // A trial call gets the same answer and leaves no record.
    bool Discard(zk_int32 slot, zk_int32 amount, bool test) override {
        if (!test) calls.push_back("discard " + std::to_string(slot) + " " + std::to_string(amount));
        return acceptRemove;
    }

    std::map<zk_int32, zk_int32> held;
    std::vector<std::string> calls;
    ITEM_INVENTORY2_SHOP_MIN_DATA line;
    bool hasLine = true;
    bool acceptBuy = true;
    bool acceptRemove = true;
};

class World : public FeInventoryJobWorld {
public:
    World() { SetFeInventoryJobWorld(this); }
    ~World() override { SetFeInventoryJobWorld(nullptr); }
    PlayerGameData* GetPlayerGameData() override { return &player; }
    void SetEventValue(zk_uint32 index, zk_int32 value) override { values.push_back({index, value}); }

    PlayerGameData player;
    std::vector<std::pair<zk_uint32, zk_int32>> values;
};

}  // namespace NpcMenuTest
