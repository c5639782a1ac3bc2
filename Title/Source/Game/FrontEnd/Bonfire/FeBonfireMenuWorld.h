// What the bonfire menu asks of the game: held item counts, the play-cycle number and the save
// slot's new-cycle bit, the spells and spell slots, the online state, the bonfire event manager's
// offering answers and requests, the next play cycle, saves and the map jump. The game's answers
// read the game manager's objects (0, false or nothing when they are missing); tests install
// their own.
//
// Contract: main thread only; every answer is O(1) besides the inventory's count.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct WarpAreaEntry;
struct WarpBonfireEntry;

class FeBonfireMenuWorld {
public:
    virtual ~FeBonfireMenuWorld() = default;
    // 0 without game data.
    virtual zk_int32 CountHeld(zk_int32 itemId);
    // One unit less; false when the inventory refuses or is missing.
    virtual bool RemoveItem(zk_int32 itemId, zk_int32 count);
    // The game data's play-cycle counter (0 without game data).
    virtual zk_int32 GetPlayCycle();
    // Bit 0x40 of byte 473 of the current save slot's record.
    virtual bool IsSlotCycleBitSet();
    // The spells held (inventory list kind 800) and the spell slots (equipment list kind 5); -1:
    // no item data, which skips both checks.
    virtual zk_int32 CountSpells();
    virtual zk_int32 CountSpellSlots();
    // The inventory's list of the kind has no room left.
    virtual bool IsItemListFull(zk_int32 kind);
    virtual bool HasOnlineManager();
    virtual bool IsGameServerLoggedIn();

    // The bonfire event manager (false: no event manager or none of its own).
    virtual bool HasBonfireManager();
    virtual bool IsFirstOfferingClosed(zk_int32 bonfireId);
    virtual bool IsFirstOfferingRefused(zk_int32 bonfireId);
    virtual bool AcceptsSecondOffering(zk_int32 bonfireId);
    virtual bool AcceptsThirdOffering(zk_int32 bonfireId);
    // The warp lists of the bonfire event manager in its order, at most capacity entries; the
    // count written (0 without a bonfire manager).
    virtual zk_int32 ListAreas(WarpAreaEntry* entries, zk_int32 capacity);
    virtual zk_int32 ListBonfires(zk_int32 areaId, WarpBonfireEntry* entries, zk_int32 capacity);
    // Offering requests 1-3; 4 is the warp to the bonfire id.
    virtual void RequestAction(zk_int32 action, zk_int32 bonfireId);

    virtual void BeginNextCycle();
    virtual void RequestSave(zk_int32 code);
    virtual void RequestMapJump(zk_int32 record);
};

// The installed world, else the game's.
FeBonfireMenuWorld* GetFeBonfireMenuWorld();
// Not owned; null goes back to the game's.
void SetFeBonfireMenuWorld(FeBonfireMenuWorld* world);
