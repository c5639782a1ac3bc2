// The local player's equipment data as the bag and the coffer reach it: the slot setter of its
// equipment set (arrows, quick items, spells and gestures by character slot) and the reload flags of
// its equipped state, which ask the next equipment update for the inventory's bytes again. The
// running game's answer is the local player character's own equipment; without a local player
// (or one without an equipment assembly) both do nothing. A caller may put another in its place
// (tests observe the bag that way). O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class PlayerEquipData {
public:
    // Why a refresh was asked for: each raises its own reload flag of the equipped state (a weapon
    // upgrade the weapons' first, an attribute change their second, an armour upgrade the armour
    // levels', a durability change the durability's).
    enum RefreshReason : zk_int32 { kWeaponUpgrade, kArmorUpgrade, kDurability, kWeaponAttribute };

    virtual ~PlayerEquipData() = default;
    // (character slot, parameter id or -1, count).
    virtual void SetSlotItemById(zk_int32 slot, zk_int32 paramId, zk_uint16 count) = 0;
    virtual void RequestEquipRefresh(RefreshReason reason) = 0;
};
// Not owned; null: the local player character's own.
void SetPlayerEquipData(PlayerEquipData* data);
// Never null.
PlayerEquipData* GetPlayerEquipData();
