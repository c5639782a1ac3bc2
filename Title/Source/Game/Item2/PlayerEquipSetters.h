// What the bag tells the local player's equipment when a weapon, armour or ring slot changes: the
// running game's answer writes the change into the local player character's equipment set (its
// equipped state and model follow the set at their next update); without a local player (or one
// without an equipment set) nothing happens. A caller may put another in its place (tests observe
// the bag that way). O(1). Main thread only.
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
};
// Not owned; null: the local player character's own.
void SetPlayerEquipSetters(PlayerEquipSetters* setters);
// Never null.
PlayerEquipSetters* GetPlayerEquipSetters();
