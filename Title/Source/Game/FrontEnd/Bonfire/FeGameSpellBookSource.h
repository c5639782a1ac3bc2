// The spell book over the game's inventory: spell slot n is the entry in equipment slot 30 + n
// (the inventory's slot ConvertEquipSlotOrder(30 + n), i.e. 28 + n), read through the menus'
// item references (FeEquippedItemOf) and changed through the menus' inventory (FeItemInventory).
//
// An equip counts as done only when the slot holds the spell's entry afterwards, so an inventory
// that quietly refuses is reported as a refusal.
//
// Contract: main thread only; every operation is O(14) at most (the slots).
#pragma once

#include "Title/Source/Game/FrontEnd/Bonfire/FeTestBonfireSpellBook.h"

class FeGameSpellBookSource final : public FeSpellBookSource {
public:
    // The item category of spells and its equipment list.
    static constexpr zk_int32 kSpellCategory = 5;

    FeSpellFacts GetSlotSpell(zk_int32 n) override;
    zk_int32 GetAttunedSpellCount() override;
    zk_int32 GetFreeAttunementSlots() override;
    bool Equip(zk_int32 equipSlot, const FeSpellFacts& spell) override;
    bool UnequipListEntry(zk_int32 n) override;
    bool MeetsRequirements(const FeSpellFacts& spell) override;
};
