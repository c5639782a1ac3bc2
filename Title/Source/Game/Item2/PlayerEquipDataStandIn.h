// Stand-in for: player game data — the local player's equipment data and equipment-state refresh
// The local player's equipment data slot setter (EquipSet::SetSlotItemById of the player's set:
// arrows, quick items, spells and gestures by character slot) and byte 55 of its equipment-state
// object, which asks for an equipment refresh. The player character does not expose them yet;
// until it does, they come from what a test installs, and there is none in the running game.
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class PlayerEquipData {
public:
    // Why a refresh was asked for (the flag each raises).
    enum RefreshReason : zk_int32 { kWeaponUpgrade, kArmorUpgrade, kDurability, kWeaponAttribute };

    virtual ~PlayerEquipData() = default;
    // (character slot, parameter id or -1, count).
    virtual void SetSlotItemById(zk_int32 slot, zk_int32 paramId, zk_uint16 count) = 0;
    virtual void RequestEquipRefresh(RefreshReason reason) = 0;
};
// Not owned; null: no local player.
void SetPlayerEquipData(PlayerEquipData* data);
PlayerEquipData* GetPlayerEquipData();
