// What the item box, the present and the NPC services change in the game beside the menus'
// inventory: moves between the carried items and the box, and the achievements.
// The game's answers go to the game data manager's ItemInventory2 and the trophy manager (false
// or nothing when they are missing); tests install their own.
//
// Contract: main thread only; every operation is one inventory call.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeItemTradeWorld {
public:
    virtual ~FeItemTradeWorld() = default;
    // Indexes below 3840 move into the box, 3840-4095 back; count -1 moves the whole entry.
    virtual bool TransferItem(zk_int32 index, zk_int32 count);
    virtual void UnlockTrophy(zk_int32 number);
};

// The installed world, else the game's.
FeItemTradeWorld* GetFeItemTradeWorld();
// Not owned; null goes back to the game's.
void SetFeItemTradeWorld(FeItemTradeWorld* world);
