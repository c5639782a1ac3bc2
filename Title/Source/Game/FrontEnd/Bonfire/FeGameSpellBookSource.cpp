/*
 * Reads and changes the attuned spells by turning slot numbers into item keys and asking the
 * menus' item functions. Nothing is cached: each read looks the equipment up again, which is how
 * Equip and UnequipListEntry check their own result. A spell travels as its facts, where index
 * names the inventory entry and itemId tells whether that entry still holds the same item.
 */
#include "Title/Source/Game/FrontEnd/Bonfire/FeGameSpellBookSource.h"

#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/FrontEnd/InGame/ChrEquipmentAssembler.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuItemFacts.h"

namespace FeGameSpellBookSourceDetail {

FeItemSlotKey InventoryKey(zk_int32 index) {
    FeItemSlotKey key;
    key.kind = FeItemContent::kInventory;
    // An index outside the range becomes kNoSlot, so narrowing to 16 bits cannot wrap onto another
    // entry; 65537 would otherwise become slot 1.
    key.slot = index >= 0 && index < FeItemSlotKey::kNoSlot ? static_cast<zk_uint16>(index) : FeItemSlotKey::kNoSlot;
    return key;
}

}  // namespace FeGameSpellBookSourceDetail

FeSpellFacts FeGameSpellBookSource::GetSlotSpell(zk_int32 n) {
    if (n < 0 || n >= kSlotCount) return FeSpellFacts{};
    const FeItemSlotKey key = FeEquippedItemOf(kFirstEquipSlot + n);
    if (key.slot == FeItemSlotKey::kNoSlot) return FeSpellFacts{};
    return FeMakeSpellFacts(key);
}

zk_int32 FeGameSpellBookSource::GetAttunedSpellCount() {
    zk_int32 count = 0;
    for (zk_int32 n = 0; n < kSlotCount; ++n)
        if (!GetSlotSpell(n).IsEmpty()) ++count;
    return count;
}

zk_int32 FeGameSpellBookSource::GetFreeAttunementSlots() {
    const zk_int32 free = GetFeItemInventory()->GetFreeAttunementSlots();
    return free > 0 ? free : 0;
}

bool FeGameSpellBookSource::Equip(zk_int32 equipSlot, const FeSpellFacts& spell) {
    if (spell.IsEmpty() || equipSlot < kFirstEquipSlot || equipSlot >= kFirstEquipSlot + kSlotCount) return false;
    const zk_int32 order = ConvertEquipSlotOrder(equipSlot);
    if (order < 0) return false;
    const FeItemReference reference =
        FeItemReference::FromSlot(FeGameSpellBookSourceDetail::InventoryKey(spell.index));
    // The entry may hold another item by now, so its id must still match the facts before anything
    // is equipped.
    if (!reference.IsValid() || reference.GetDisplayItemId() != spell.itemId) return false;
    if (!reference.Equip(order)) return false;
    return FeEquippedItemOf(equipSlot).slot == spell.index;
}

bool FeGameSpellBookSource::UnequipListEntry(zk_int32 n) {
    if (n < 0 || n >= kSlotCount || n >= FeItemCategoryCount(kSpellCategory)) return false;
    if (GetSlotSpell(n).IsEmpty()) return false;
    FeItemUnequip(kSpellCategory, n);
    // An empty slot was turned away above, so true means that this call emptied it.
    return GetSlotSpell(n).IsEmpty();
}

bool FeGameSpellBookSource::MeetsRequirements(const FeSpellFacts& spell) {
    if (spell.IsEmpty()) return false;
    return FeItemReference::FromSlot(FeGameSpellBookSourceDetail::InventoryKey(spell.index)).MeetsRequirements();
}
