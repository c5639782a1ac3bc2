// Stand-in for: player game data — the local player's equipment setters and attunement value
// What the bag tells the local player's equipment when a weapon, armour or ring slot changes, and
// the attunement value of the player's status it reads for the spell slots. No part of the player
// code names them yet; until one does, the player comes from what a test installs, and there is
// none in the running game (the slots and the saved block still change). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// One slot change: the character slot (weapons), armour part or ring index; the item's own
// parameter id or -1; the entry's durability, upgrade level and custom attribute (0 without one).
struct EquipSlotNotice {
    zk_int32 slot = 0;
    zk_int32 paramId = -1;
    zk_float32 durability = 0.0f;
    zk_uint8 upgradeLevel = 0;
    zk_uint8 customAttribute = 0;
};

class PlayerEquipSetters {
public:
    virtual ~PlayerEquipSetters() = default;
    virtual void SetWeaponSlot(const EquipSlotNotice& notice) = 0;
    virtual void SetArmorSlot(const EquipSlotNotice& notice) = 0;
    virtual void SetRingSlot(const EquipSlotNotice& notice) = 0;
    virtual zk_uint8 GetAttunementValue() const = 0;
};
// Not owned; null: no local player.
void SetPlayerEquipSetters(PlayerEquipSetters* setters);
PlayerEquipSetters* GetPlayerEquipSetters();
