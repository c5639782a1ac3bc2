// The bag's equipment slots, quick items, spells, pending uses and slot values.
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Util/ZKMap.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"
#include "Title/Source/Game/Item2/List/ItemInventory2BagList.h"
#include "Title/Source/Game/Item2/PlayerEquipData.h"
#include "Title/Source/Game/Item2/LocalPlayerAttunementStandIn.h"
#include "Title/Source/Game/Item2/PlayerEquipSetters.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace ItemInventory2BagSlots {

// Inventory weapon slot i is the character's weapon slot kWeaponOrder[i], and back.
constexpr zk_int32 kWeaponOrder[6] = {1, 0, 3, 2, 5, 4};
// Taking off this item also sets the multiplay mode back to 0, see UnequipSlot.
constexpr zk_int32 kStatusItemId = 40450000;
// Heap for the short-lived budget map of RestoreEquippedSpellUses.
constexpr zk_int32 kTemporaryHeapId = 14;
// The weapon row whose maximum durability is reported for an empty weapon slot.
constexpr zk_int32 kDefaultWeaponId = 3400000;
// First of four consecutive armor rows, one for each armor slot: part 2 reads 21001102.
constexpr zk_int32 kDefaultArmorId = 21001100;
constexpr ParamRowField<zk_float32> kWeaponMaxDurability{40};
constexpr ParamRowField<zk_float32> kArmorMaxDurability{56};

// The group ranges an equipped entry is looked for in (step 4 of an equip).
struct Range {
    // Both ends are inclusive.
    zk_int32 first;
    zk_int32 last;
};
// Arrow slots 14-15 and bolt slots 16-17 are separate ranges, so slot 15 gives 14 to 15 and a
// search from it never reaches the bolts.
Range RangeOfSlot(zk_int32 slot) {
    constexpr Range kRanges[] = {{0, 5}, {6, 9}, {10, 13}, {14, 15}, {16, 17}, {18, 27}, {28, 41}};
    for (const Range& range : kRanges)
        if (slot >= range.first && slot <= range.last) return range;
    // An empty range: a loop from first to last runs zero times for a slot outside 0-41.
    return {0, -1};
}

const CharacterManager* Characters() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}

// The level is the low four bits of its byte, so 0x23 reads as 3. The class is tested first: an
// entry whose class has no reinforce level gives 0, as an empty slot does.
zk_uint8 UpgradeOf(const InventoryEntry* entry) {
    return entry != nullptr && ItemClassHasReinforceLevel(entry->itemClass) ? (entry->kind[5] & 0x0Fu) : 0;
}
zk_uint8 AttributeOf(const InventoryEntry* entry) {
    return entry != nullptr && ItemClassHasCustomAttribute(entry->itemClass) ? (entry->kind[6] & 0x0Fu) : 0;
}

// A reserved entry that can still be used: in use and not moved to the warehouse since.
InventoryEntry* AtHand(InventoryEntry* entry) {
    // A reservation is kept as a record index and consumed later, so the entry's state has to be
    // tested again at that moment.
    return entry != nullptr && entry->itemId != 0 && (entry->flags & InventoryEntry::kWarehouse) == 0 ? entry : nullptr;
}

}  // namespace ItemInventory2BagSlots

namespace IIBS = ItemInventory2BagSlots;

// The table swaps neighbours in pairs (0 with 1, 2 with 3, 4 with 5) and is therefore its own
// inverse: slot 2 gives 3 and slot 3 gives 2. A new order that is not its own inverse would need a
// second table.
zk_int32 ItemInventory2BagList::WeaponSlotToCharacterSlot(zk_int32 slot) {
    return slot >= 0 && slot < 6 ? IIBS::kWeaponOrder[slot] : -1;
}

InventoryEntry* ItemInventory2BagList::GetSlot(zk_int32 slot) const {
    return slot >= 0 && slot < kBagSlotCount ? m_slots[slot] : nullptr;
}

// Positions outside 0-13 read as empty, so the arranging loops may look at a neighbour past either
// end, and kNoSelection may be passed without a test.
InventoryEntry* ItemInventory2BagList::Spell(zk_int32 position) const {
    return position >= 0 && position < kMaxAttunementSlots ? m_slots[kFirstSpellSlot + position] : nullptr;
}

// With no saved block the write is dropped, while the member that the caller has set keeps its new
// value.
void ItemInventory2BagList::WriteByte(zk_int32 offset, zk_uint8 value) {
    if (m_block != nullptr) m_block[offset] = value;
}

InventoryEntry* ItemInventory2BagList::GetEquippedEntry(zk_int32 characterSlot) {
    const zk_int32 slot = ConvertEquipSlotOrder(characterSlot);
    return slot >= 0 && slot < kBagSlotCount ? m_slots[slot] : nullptr;
}

// The pointer leads into m_slots itself. A caller that writes through it changes the slot without
// the saved index, the equipped flag or the notice following.
InventoryEntry** ItemInventory2BagList::GetSlotGroup(zk_int32 group) {
    constexpr zk_int32 kFirst[6] = {kFirstWeaponSlot, kFirstArmorSlot, kFirstRingSlot,
                                    kFirstArrowSlot,  kFirstQuickSlot, kFirstSpellSlot};
    return group >= 0 && group < 6 ? &m_slots[kFirst[group]] : nullptr;
}

zk_int32 ItemInventory2BagList::GetSlotGroupSize(zk_int32 group) {
    constexpr zk_int32 kSizes[5] = {6, 4, 4, 4, 10};
    if (group >= 0 && group < 5) return kSizes[group];
    // The spell group is as long as the number of open attunement slots, not the 14 places it has
    // in m_slots: with 3 slots open the size is 3.
    return group == 5 ? m_attunementSlots : 0;
}

void ItemInventory2BagList::SetSlotRecordIndex(zk_int32 slot, zk_int32 recordIndex) {
    if (m_block == nullptr || slot < 0 || slot >= kBagSlotCount) return;
    // An empty slot is saved as 0xFFFF, which no record index of the 3840-entry pool can be.
    const zk_uint16 value = recordIndex < 0 ? 0xFFFFu : static_cast<zk_uint16>(recordIndex);
    // Two bytes per slot: slot 28, the first spell, is stored at 65540 + 56 = 65596.
    ZKUT::StoreLittleEndian16(m_block + kSlotRecordIndexOffset + 2 * slot, value);
}

const zk_uint8* ItemInventory2BagList::ItemBytes(zk_int32 itemId) const {
    // Item id 0 stands for an empty slot and gives null, which the notices below turn into
    // parameter id -1.
    return itemId != 0 && m_cursor != nullptr ? static_cast<const zk_uint8*>(m_cursor->GetItemRow(itemId)) : nullptr;
}

// ---- Notifications

void ItemInventory2BagList::NotifySlotChange(zk_int32 slot, zk_int32 itemId) {
    // The parameter id comes from itemId, but durability, upgrade and attribute come from the
    // entry in the slot. m_slots must therefore be updated before this call, or the notice mixes
    // the new item with the old entry's values.
    const void* row = ItemBytes(itemId);
    const InventoryEntry* entry = GetSlot(slot);
    EquipSlotNotice notice;
    notice.durability = entry != nullptr ? entry->GetDurability() : 0.0f;
    notice.upgradeLevel = IIBS::UpgradeOf(entry);
    notice.customAttribute = IIBS::AttributeOf(entry);
    PlayerEquipSetters* setters = GetPlayerEquipSetters();
    if (IsWeaponSlot(slot)) {
        // Weapons, armor and rings are told through the setters, while arrows, quick items and
        // spells go through PlayerEquipData. Each way is skipped when its receiver does not exist.
        if (setters == nullptr) return;
        // The character counts weapon slots in the swapped order, so bag slot 0 is announced as 1.
        notice.slot = WeaponSlotToCharacterSlot(slot);
        notice.paramId = row != nullptr ? ReadRow(row, ItemParamRow::kWeaponParamId) : -1;
        setters->SetWeaponSlot(notice);
    } else if (IsArmorSlot(slot)) {
        if (setters == nullptr) return;
        notice.slot = slot - kFirstArmorSlot;
        notice.paramId = row != nullptr ? ReadRow(row, ItemParamRow::kArmorParamId) : -1;
        setters->SetArmorSlot(notice);
    } else if (IsRingSlot(slot)) {
        if (setters == nullptr) return;
        notice.slot = slot - kFirstRingSlot;
        notice.paramId = row != nullptr ? ReadRow(row, ItemParamRow::kRingParamId) : -1;
        // Ring notices carry no upgrade or attribute, whatever the entry's bytes hold.
        notice.upgradeLevel = 0;
        notice.customAttribute = 0;
        setters->SetRingSlot(notice);
    } else if (slot >= kFirstArrowSlot && slot < kFirstQuickSlot) {
        // A count of 0 lets the notifier take the quantity from the entry in the slot.
        NotifyArrowSlot(slot, itemId, 0);
    } else if (IsQuickItemSlot(slot)) {
        NotifyItemSlot(slot, itemId, 0);
    } else if (IsSpellSlot(slot)) {
        // Spell slots are shifted by 2 in the player's equipment: bag slot 28 is its slot 30.
        if (PlayerEquipData* data = GetPlayerEquipData())
            data->SetSlotItemById(slot + 2, row != nullptr ? ReadRow(row, ItemParamRow::kSpellParamId) : -1, 1);
    }
}

void ItemInventory2BagList::NotifyArrowSlot(zk_int32 slot, zk_int32 itemId, zk_int32 count) {
    PlayerEquipData* data = GetPlayerEquipData();
    if (data == nullptr || slot < kFirstArrowSlot || slot >= kFirstQuickSlot) return;
    const void* row = ItemBytes(itemId);
    const InventoryEntry* entry = GetSlot(slot);
    // Item id 0 announces an emptied slot with count 0. For a real item, count 0 means "not given"
    // and is replaced by the quantity of the slot's entry, so a caller passes a count only to
    // override that quantity.
    if (itemId == 0) count = 0;
    else if (count == 0 && entry != nullptr) count = entry->GetQuantity();
    // Arrow slots are shifted the other way from quick items and spells: bag slot 14 is slot 12 of
    // the player's equipment.
    data->SetSlotItemById(slot - 2, row != nullptr ? ReadRow(row, ItemParamRow::kArrowParamId) : -1,
                          static_cast<zk_uint16>(count));
}

void ItemInventory2BagList::NotifyItemSlot(zk_int32 slot, zk_int32 itemId, zk_int32 count) {
    PlayerEquipData* data = GetPlayerEquipData();
    if (data == nullptr || !IsQuickItemSlot(slot)) return;
    const InventoryEntry* entry = GetSlot(slot);
    if (itemId == 0) count = 0;
    else if (count == 0 && entry != nullptr) count = entry->GetQuantity();
    // Quick items are announced by their item id itself, whereas arrows and spells send the
    // parameter id from their item row.
    data->SetSlotItemById(slot + 2, itemId != 0 ? itemId : -1, static_cast<zk_uint16>(count));
}

// ---- Equipping

void ItemInventory2BagList::EquipEntry(zk_int32 slot, zk_int32 itemId, zk_int32 recordIndex) {
    InventoryEntry* entry = GetOwnEntry(recordIndex);
    // Only an entry in use, holding the named item and outside the warehouse, can be equipped.
    if (entry == nullptr || entry->itemId == 0 || entry->itemId != itemId ||
        (entry->flags & InventoryEntry::kWarehouse) != 0 || m_cursor == nullptr)
        return;
    // The cursor keeps the selected item, and ItemRow and TypeRow below answer for it. Another
    // selection in between would make the fit test use the wrong rows.
    m_cursor->SelectItem(itemId);
    const void* item = m_cursor->ItemRow();
    const void* type = m_cursor->TypeRow();
    const zk_int32 kind = type != nullptr ? ReadRow(type, ItemTypeParamRow::kKind) : 0;
    const zk_int32 itemClass = item != nullptr ? ReadRow(item, ItemParamRow::kItemClass) : -1;
    const zk_int32 typeId = item != nullptr ? ReadRow(item, ItemParamRow::kItemTypeId) : -1;
    bool fits = false;
    // Armor is matched by item class, one class per slot: slot 6 takes class 2 and slot 9 takes
    // class 5. Arrows and bolts are matched by type id, the rest by the kind of the type row.
    if ((kind == 3 || kind == 4) && IsWeaponSlot(slot)) fits = true;
    else if (IsArmorSlot(slot) && itemClass == slot - kFirstArmorSlot + 2) fits = true;
    else if (kind == 6 && IsRingSlot(slot)) fits = true;
    else if ((typeId == 1100 || typeId == 1130) && IsArrowSlot(slot)) fits = true;
    else if (typeId == 1160 && IsBoltSlot(slot)) fits = true;
    else if (kind == 8 && IsQuickItemSlot(slot)) fits = true;
    else if (kind == 7 && IsSpellSlot(slot)) fits = true;
    // Nothing has been changed up to here, so an item that does not fit leaves the slot and its
    // present entry as they were.
    if (!fits) return;
    // Equipping to a closed spell position empties that position instead. With 3 open slots,
    // positions 0-2 take a spell and position 3 is cleared.
    if (IsSpellSlot(slot) && slot - kFirstSpellSlot >= m_attunementSlots) {
        UnequipSlot(slot);
        return;
    }
    // An entry sits in one slot at a time, so equipping it again moves it: its old slot is emptied
    // first. Without this step two slots would refer to one entry, and unequipping either would
    // clear the flag they share.
    if ((entry->flags & InventoryEntry::kEquipped) != 0) {
        const IIBS::Range range = IIBS::RangeOfSlot(slot);
        for (zk_int32 s = range.first; s <= range.last; ++s) {
            if (m_slots[s] != nullptr && m_slots[s]->recordIndex == recordIndex) {
                UnequipSlot(s);
                break;
            }
        }
        // Unequipping an entry of origin 2 takes its item out of the bag: nothing is left to equip.
        if (entry->itemId != itemId) return;
    }
    // Counted after the move above, so that moving a spell looks like an addition, and before the
    // slot is filled, so that the selection step can tell an added spell from a replaced one.
    const zk_int32 filledBefore = CountFilledSpellSlots();
    // The previous occupant only loses its flag. The slot's saved index and notice are written for
    // the new entry below, so no notice of an empty slot is sent in between.
    if (InventoryEntry* previous = m_slots[slot])
        previous->flags = static_cast<zk_uint8>(previous->flags & ~InventoryEntry::kEquipped);
    m_slots[slot] = entry;
    entry->flags |= InventoryEntry::kEquipped;

    if (IsSpellSlot(slot)) {
        // The spell may end up at another position than the one asked for, and the selection has
        // to be corrected against the position returned here.
        const zk_int32 position = ArrangeSpell(slot - kFirstSpellSlot, recordIndex, itemId);
        if (m_selectedSpell > 13) {
            // With nothing selected, the new spell becomes the selected one.
            m_selectedSpell = static_cast<zk_uint8>(position);
        } else if (m_selectedSpell >= position) {
            // A spell was added at or before the selection, which moves up by one to stay on the
            // same spell. In A B C with B selected, a second A gives A A B C and the selection
            // goes from 1 to 2.
            if (filledBefore < CountFilledSpellSlots()) {
                if (m_selectedSpell < 13) ++m_selectedSpell;
            } else {
                // A spell was replaced, so the count is unchanged. The selection goes back to the
                // first copy of its run: if B in A A B is selected and replaced by A, it moves
                // from 2 to 0.
                while (m_selectedSpell > 0 && Spell(m_selectedSpell - 1) != nullptr && Spell(m_selectedSpell) != nullptr &&
                       Spell(m_selectedSpell - 1)->itemId == Spell(m_selectedSpell)->itemId)
                    --m_selectedSpell;
            }
        }
        // ArrangeSpell has already saved and announced the spell's slot, so only the selection is
        // left to write.
        WriteByte(kSelectedSpellOffset, m_selectedSpell);
        return;
    }
    SetSlotRecordIndex(slot, recordIndex);
    NotifySlotChange(slot, itemId);
    // The first quick item equipped while none is selected becomes the selected one.
    if (kind == 8 && m_selectedQuickItem == kNoSelection) {
        m_selectedQuickItem = static_cast<zk_uint8>(slot - kFirstQuickSlot);
        WriteByte(kSelectedQuickItemOffset, m_selectedQuickItem);
    }
}

void ItemInventory2BagList::SwapSpells(zk_int32 a, zk_int32 b) {
    // References to the array elements, so the exchange changes m_slots itself. Both positions
    // must lie within 0-13, which is not tested here.
    InventoryEntry*& first = m_slots[kFirstSpellSlot + a];
    InventoryEntry*& second = m_slots[kFirstSpellSlot + b];
    InventoryEntry* kept = first;
    first = second;
    second = kept;
    // Both positions are saved and announced only after the exchange, because NotifySlotChange
    // reads the entry from the slot.
    for (const zk_int32 p : {a, b}) {
        const InventoryEntry* entry = Spell(p);
        SetSlotRecordIndex(kFirstSpellSlot + p, entry != nullptr ? entry->recordIndex : -1);
        NotifySlotChange(kFirstSpellSlot + p, entry != nullptr ? entry->itemId : 0);
    }
}

zk_int32 ItemInventory2BagList::ArrangeSpell(zk_int32 position, zk_int32 recordIndex, zk_int32 itemId) {
    // Settles a newly placed spell so that the filled positions have no gap before it and copies
    // of one item stand next to each other. Spells move only by swaps of two positions, and each
    // swap saves and announces both. Returns the final position.
    zk_int32 p = position;
    // Closes the gap first: with three spells equipped, one placed at position 6 moves to 3.
    for (zk_int32 j = 0; j < p; ++j) {
        if (Spell(j) == nullptr) {
            SwapSpells(j, p);
            p = j;
            break;
        }
    }
    zk_int32 last = -1;
    // The last other copy of the item, on either side of p; -1 when there is none.
    for (zk_int32 j = 0; j < kMaxAttunementSlots; ++j)
        if (j != p && Spell(j) != nullptr && Spell(j)->itemId == itemId) last = j;
    const zk_int32 top = m_attunementSlots - 1;
    if (last >= 0 && last < p) {
        // The copies stand before it: it moves down until it directly follows them. In A B C with
        // a new A at 3 it passes C and B and stops at 1, giving A A B C.
        while (p > last + 1 && Spell(p - 1) != nullptr && Spell(p - 1)->itemId != itemId) {
            SwapSpells(p - 1, p);
            --p;
        }
    } else if (last > p) {
        // The copies stand after it: it moves up until it directly precedes them, never past the
        // last open slot. If B in B C A is replaced by A, the row A C A becomes C A A and p ends
        // at 1.
        while (p < last - 1 && p < top && Spell(p + 1) != nullptr && Spell(p + 1)->itemId != itemId) {
            SwapSpells(p, p + 1);
            ++p;
        }
    } else {
        // Alone of its item: never left splitting another item's run.
        while (p > 0 && p < top && Spell(p - 1) != nullptr && Spell(p + 1) != nullptr &&
               Spell(p - 1)->itemId == Spell(p + 1)->itemId) {
            // In A X A the new X moves up one place, giving A A X, and goes on until its two
            // neighbours no longer hold the same item.
            SwapSpells(p, p + 1);
            ++p;
        }
    }
    // Needed for a spell that was not swapped at all, whose slot has been neither saved nor
    // announced so far.
    SetSlotRecordIndex(kFirstSpellSlot + p, recordIndex);
    NotifySlotChange(kFirstSpellSlot + p, itemId);
    return p;
}

void ItemInventory2BagList::UnequipSlot(zk_int32 slot) {
    if (slot < 0 || slot >= kBagSlotCount) return;
    if (InventoryEntry* entry = m_slots[slot]) {
        // Copied now, because removing an item of origin 2 below may clear the entry.
        const zk_int32 itemId = entry->itemId;
        const zk_uint8 origin = entry->origin;
        if (itemId == IIBS::kStatusItemId) {
            GameWorld* game = GetGameWorld();
            if (game != nullptr && game->GetNetBasicManager() != nullptr)
                if (NetSvrManager* server = NetGetSvrManager()) server->SetMultiplayMode(0);
        }
        // The flag and the slot are cleared before the removal below, which may empty further
        // slots itself, so that this slot already counts as empty there.
        entry->flags = static_cast<zk_uint8>(entry->flags & ~InventoryEntry::kEquipped);
        m_slots[slot] = nullptr;
        if (origin == 2) RemoveByItemId(itemId, 999);
        if (IsSpellSlot(slot)) {
            // The later spells move down. Removing an item of origin 2 may already have emptied
            // and closed other spell slots, so every gap is closed and the rewrite starts at the
            // first slot that changed.
            InventoryEntry* before[kMaxAttunementSlots];
            // The order before closing up is kept, to find below which positions really changed.
            for (zk_int32 p = 0; p < kMaxAttunementSlots; ++p) before[p] = Spell(p);
            zk_int32 filled = 0;
            // The order of the remaining spells is preserved: A, empty, C becomes A, C, empty.
            for (zk_int32 p = 0; p < kMaxAttunementSlots; ++p)
                if (before[p] != nullptr) m_slots[kFirstSpellSlot + filled++] = before[p];
            for (zk_int32 p = filled; p < kMaxAttunementSlots; ++p) m_slots[kFirstSpellSlot + p] = nullptr;
            zk_int32 first = slot;
            for (zk_int32 p = 0; p < kMaxAttunementSlots; ++p) {
                // Only the first difference matters, as everything from there on is rewritten. If
                // position 5 was emptied but the closing up already changed position 2, the
                // rewrite starts at 2.
                if (Spell(p) != before[p]) {
                    if (kFirstSpellSlot + p < first) first = kFirstSpellSlot + p;
                    break;
                }
            }
            // Runs to the last slot, as the spells are the last group. The places freed at the end
            // must be saved as empty too, or their old record indexes would stay in the block.
            for (zk_int32 s = first; s < kBagSlotCount; ++s) {
                const InventoryEntry* moved = m_slots[s];
                SetSlotRecordIndex(s, moved != nullptr ? moved->recordIndex : -1);
                NotifySlotChange(s, moved != nullptr ? moved->itemId : 0);
            }
        } else {
            SetSlotRecordIndex(slot, -1);
            NotifySlotChange(slot, 0);
        }
    } else {
        // The slot was already empty: its notice is repeated, while its saved index is left alone.
        NotifySlotChange(slot, 0);
    }
    // Unequipping the selected quick item passes the selection to the next filled slot, or to
    // none.
    if (IsQuickItemSlot(slot) && slot == kFirstQuickSlot + m_selectedQuickItem) SelectNextQuickItem();
    if (IsSpellSlot(slot)) {
        if (m_selectedSpell <= 13) {
            // The spells after the removed one moved down, and the selection follows its spell:
            // with C of A B C selected, removing A takes the selection from 2 to 1.
            if (slot - kFirstSpellSlot < m_selectedSpell) --m_selectedSpell;
            // If the selection now points at an empty place it returns to position 0. If it was at
            // 0 already, it becomes kNoSelection.
            if (Spell(m_selectedSpell) == nullptr) m_selectedSpell = m_selectedSpell == 0 ? kNoSelection : 0;
        }
        WriteByte(kSelectedSpellOffset, m_selectedSpell);
    }
}

// ---- Quick items

InventoryEntry* ItemInventory2BagList::GetSelectedQuickItem() {
    // Any selection above 9, kNoSelection included, reads as no item.
    return m_selectedQuickItem <= 9 ? m_slots[kFirstQuickSlot + m_selectedQuickItem] : nullptr;
}

void ItemInventory2BagList::SelectNextQuickItem() {
    if (m_selectedQuickItem <= 9) {
        bool found = false;
        // Ten steps visit each slot once and end on the starting one, so a single equipped item
        // stays selected. If even that slot is empty, the selection becomes kNoSelection.
        for (zk_int32 i = 0; i < 10 && !found; ++i) {
            m_selectedQuickItem = static_cast<zk_uint8>((m_selectedQuickItem + 1) % 10);
            found = GetSelectedQuickItem() != nullptr;
        }
        if (!found) m_selectedQuickItem = kNoSelection;
    }
    WriteByte(kSelectedQuickItemOffset, m_selectedQuickItem);
}

void ItemInventory2BagList::SelectQuickItemFrom(zk_int32 start) {
    if (start >= 1 && start <= 9) {
        // One place back, because the search moves on before it looks: start 4 begins at 3 and
        // tries slot 4 first.
        m_selectedQuickItem = static_cast<zk_uint8>(start - 1);
        SelectNextQuickItem();
    } else if (start == 0) {
        // Slot 9 is followed by slot 0, so slot 0 is tried first.
        m_selectedQuickItem = 9;
        SelectNextQuickItem();
    } else {
        m_selectedQuickItem = static_cast<zk_uint8>(start);
    }
}

zk_int32 ItemInventory2BagList::GetSelectedQuickItemIndex() {
    const InventoryEntry* entry = GetSelectedQuickItem();
    return entry != nullptr ? entry->recordIndex : -1;
}

const void* ItemInventory2BagList::GetSelectedQuickItemRow() {
    const InventoryEntry* entry = GetSelectedQuickItem();
    return entry != nullptr && m_cursor != nullptr ? m_cursor->GetItemRow(entry->itemId) : nullptr;
}

zk_int32 ItemInventory2BagList::GetSelectedQuickItemUseId() {
    const InventoryEntry* entry = GetSelectedQuickItem();
    return entry != nullptr ? GetUseItemId(entry) : 0;
}

void ItemInventory2BagList::ListQuickItems(zk_uint16* out, zk_int32 n) {
    if (out == nullptr || n <= 0) return;
    zk_int32 written = 0;
    if (m_selectedQuickItem <= 9) {
        for (zk_int32 i = 0; i < 10 && written < n; ++i) {
            // Begins with the selected item and wraps around: selection 8 lists slots 8, 9, 0, 1
            // and so on. Empty slots are skipped and the places left over are filled with 0xFFFF;
            // with no selection that is the whole list.
            const InventoryEntry* entry = m_slots[kFirstQuickSlot + (m_selectedQuickItem + i) % 10];
            if (entry != nullptr) out[written++] = static_cast<zk_uint16>(entry->recordIndex);
        }
    }
    while (written < n) out[written++] = 0xFFFFu;
}

// ---- Spells

void ItemInventory2BagList::SetAttunementSlots(zk_int32 n) {
    // Only the number of open slots changes here. Spells that no longer fit are taken off by
    // RecomputeAttunement.
    m_attunementSlots = static_cast<zk_uint8>(n < 0 ? 0 : n > kMaxAttunementSlots ? kMaxAttunementSlots : n);
}

void ItemInventory2BagList::SetExtraAttunement(zk_int32 n) {
    m_extraAttunementSlots = static_cast<zk_uint8>(n < 0 ? 0 : n > kMaxAttunementSlots ? kMaxAttunementSlots : n);
    WriteByte(kExtraAttunementOffset, m_extraAttunementSlots);
    // Must follow the new value, since the recount adds the extra slots to the player's own.
    RecomputeAttunement();
}

void ItemInventory2BagList::RecomputeAttunement() {
    // The total is limited to 0-14. With no local player the present number stays in force, and
    // the equipped spells are still checked against it.
    if (const LocalPlayerAttunementAnswers* player = GetLocalPlayerAttunementAnswers()) SetAttunementSlots(m_extraAttunementSlots + player->GetAttunementValue());
    else SetAttunementSlots(m_attunementSlots);
    zk_int32 sum = 0;
    zk_int32 position = 0;
    // The position advances only past a spell that fits. After UnequipSlot the next spell has
    // moved into the same position, and advancing would skip it. With 2 slots and costs 1, 2, 1
    // the sums are 1, 3 and 4, so only the first spell stays.
    while (position < kMaxAttunementSlots && Spell(position) != nullptr) {
        sum += Spell(position)->SlotCost();
        // The sum keeps an unequipped spell's cost: once one does not fit, none after it does.
        if (sum > m_attunementSlots) UnequipSlot(kFirstSpellSlot + position);
        else ++position;
    }
}

zk_int32 ItemInventory2BagList::CountFilledSpellSlots() const {
    // Stops at the first empty position. This counts all equipped spells because equipping and
    // unequipping leave no gap between them.
    zk_int32 n = 0;
    while (n < kMaxAttunementSlots && Spell(n) != nullptr) ++n;
    return n;
}

zk_int32 ItemInventory2BagList::SumSpellSlotCost() const {
    zk_int32 sum = 0;
    for (zk_int32 p = 0; p < kMaxAttunementSlots && Spell(p) != nullptr; ++p) sum += Spell(p)->SlotCost();
    return sum;
}

void ItemInventory2BagList::SelectNextSpell() {
    // No selection is left as it is; only the saved byte is written again.
    if (m_selectedSpell <= 127) {
        if (m_attunementSlots == 0) {
            m_selectedSpell = kNoSelection;
        } else {
            const InventoryEntry* start = Spell(m_selectedSpell);
            bool found = false;
            bool sameSeen = false;
            zk_int32 selection = m_selectedSpell;
            for (zk_int32 i = 0; i < m_attunementSlots && !found; ++i) {
                // Wraps at the number of open slots, not at 14: with 4 open, position 3 is
                // followed by 0.
                selection = selection + 1 >= m_attunementSlots ? 0 : selection + 1;
                const InventoryEntry* entry = Spell(selection);
                if (entry == nullptr) continue;
                // Copies of the current spell are passed over, so from the first A in A A B the
                // selection goes to B.
                if (start == nullptr || entry->itemId != start->itemId) found = true;
                else sameSeen = true;
            }
            // If only copies of the same spell were met, the full circle has brought the search
            // back to its starting position, and the selection stays there.
            m_selectedSpell = found || sameSeen ? static_cast<zk_uint8>(selection) : kNoSelection;
        }
    }
    WriteByte(kSelectedSpellOffset, m_selectedSpell);
}

void ItemInventory2BagList::SetSelectedSpell(zk_int32 position) {
    if (position >= 1 && position < m_attunementSlots) {
        // One place back, so that position is the first one the search tries.
        m_selectedSpell = static_cast<zk_uint8>(position - 1);
        SelectNextSpell();
    } else if (position == 0) {
        // From the last attunement slot, so that the search tries position 0 first, as the
        // quick items do.
        m_selectedSpell = static_cast<zk_uint8>(m_attunementSlots > 0 ? m_attunementSlots - 1 : 0);
        SelectNextSpell();
    } else {
        // Positions outside the open slots are taken as given, without a search; -1 becomes 255,
        // which is kNoSelection.
        m_selectedSpell = static_cast<zk_uint8>(position);
    }
}

zk_uint16 ItemInventory2BagList::GetSpellStackUses() {
    // The copies are added up from the selection onwards and not before it. Two copies with 3 and
    // 2 uses give 5 from the first and 2 from the second.
    const InventoryEntry* start = m_selectedSpell <= 13 ? Spell(m_selectedSpell) : nullptr;
    if (start == nullptr) return 0;
    zk_int32 sum = 0;
    for (zk_int32 i = 0; i < m_attunementSlots && m_selectedSpell + i <= 13; ++i) {
        const InventoryEntry* entry = Spell(m_selectedSpell + i);
        if (entry == nullptr || entry->itemId != start->itemId) break;
        sum += entry->kind[0];
    }
    return static_cast<zk_uint16>(sum);
}

void ItemInventory2BagList::RestoreEquippedSpellUses(zk_int32 percent, zk_int32 ceilingFlag) {
    ItemInventory2SpellList& spells = m_spellList[0];
    // The whole spell list is refilled first. The equipped spells then receive uses from a budget
    // shared by all equipped copies of an item.
    spells.RestoreUsesPercent(percent, ceilingFlag);
    const zk_int32 slots = m_attunementSlots < kMaxAttunementSlots ? m_attunementSlots : kMaxAttunementSlots;
    ZKMap<zk_int32, zk_int32> budgets(ZKKR::FindHeapById(IIBS::kTemporaryHeapId));
    for (zk_int32 p = 0; p < slots; ++p) {
        const InventoryEntry* entry = Spell(p);
        if (entry == nullptr) continue;
        const void* row = ItemBytes(entry->itemId);
        const zk_int32 maximum = GetMaxSpellUses(row != nullptr ? ReadRow(row, ItemParamRow::kSpellParamId) : 0);
        // A spell without a known maximum ends the step before any budget is handed out; the
        // refill of the list above stays.
        if (maximum < 0) return;
        // Each equipped copy adds its maximum to its item's budget: two copies of 5 uses make 10.
        budgets[entry->itemId] += maximum;
    }
    // The percentage is taken once from the item's total, so rounding happens once. Two copies of
    // 5 at 50 percent share 5 uses, where rounding up each copy would give 3 + 3 = 6.
    for (auto& budget : budgets) budget.second = PercentOf(budget.second, percent, ceilingFlag);
    zk_int32 previousId = 0;
    zk_int32 budget = 0;
    // The last copy is served first, and what AddUses returns is the budget for the copy before
    // it.
    for (zk_int32 p = slots - 1; p >= 0; --p) {
        InventoryEntry* entry = Spell(p);
        if (entry == nullptr) continue;
        // The budget is fetched anew whenever the item changes. This relies on the copies standing
        // side by side, as ArrangeSpell places them; a split run would receive the full budget
        // twice.
        if (entry->itemId != previousId) {
            previousId = entry->itemId;
            budget = budgets[entry->itemId];
        }
        budget = spells.AddUses(entry, budget);
    }
}

// ---- Pending uses

void ItemInventory2BagList::ClearPendingItem() {
    m_pendingItem = -1;
    m_pendingCount = 0;
    m_pendingFlags = static_cast<zk_uint8>(m_pendingFlags & ~kPendingItemUsed);
}

void ItemInventory2BagList::ClearPendingArrow() {
    m_pendingArrow = -1;
    m_pendingFlags = static_cast<zk_uint8>(m_pendingFlags & ~kPendingArrowUsed);
}

void ItemInventory2BagList::SetPendingItem(InventoryEntry* entry, zk_int32 count) {
    // A null entry leaves an earlier reservation in place, while any other entry replaces it, even
    // one that is then refused.
    if (entry == nullptr) return;
    ClearPendingItem();
    if (entry->itemId == 0 || KindOf(entry->itemId) != 8) return;
    const zk_int32 pieces = entry->GetPieces();
    // Nothing is taken from the entry yet. The reservation needs the full count at hand: 2 pieces
    // do not satisfy a count of 3.
    if (pieces != 0 && pieces >= count) {
        m_pendingItem = entry->recordIndex;
        m_pendingCount = count;
    }
}

zk_int32 ItemInventory2BagList::ConsumePendingItem() {
    zk_int32 result = 0;
    InventoryEntry* entry = IIBS::AtHand(m_pendingItem >= 0 ? GetOwnEntry(m_pendingItem) : nullptr);
    if (entry != nullptr && entry->itemId != 0 &&
        !(ItemClassKeepsQuantity(entry->itemClass) && entry->GetQuantity() == 0)) {
        // The use id may differ from the entry's own id, and the usage row that decides on the
        // removal is looked up by it.
        const zk_int32 useId = GetUseItemId(entry);
        switch (entry->Usability()) {
            case 0:
                // Checked again, because pieces may have been removed since the reservation.
                if (entry->GetPieces() >= m_pendingCount) {
                    result = m_pendingCount;
                    const void* usage = m_cursor != nullptr ? m_cursor->GetItemUsageRow(useId) : nullptr;
                    // The use counts with its full number of pieces in any case; they leave the
                    // bag only when the usage row has flag 8 set.
                    if (usage != nullptr && (ReadRow(usage, ItemUsageParamRow::kUseFlags) & 8u) != 0)
                        RemoveCount(ItemListOfRow700(), entry, m_pendingCount);
                }
                break;
            case 1:
                // Counts as one use and takes nothing from the entry.
                result = 1;
                break;
            case 2:
                // With no charges left the result stays 0 and the use is reported as not made.
                if (entry->FlaskCharges() > 0) {
                    if (ItemInventory2NormalList* items = ItemListOfRow700()) items->UseFlaskCharge();
                    result = 1;
                }
                break;
            default:
                break;
        }
    }
    // The flag tells the outcome of this attempt, and the reservation ends here whether it
    // succeeded or not.
    m_pendingFlags = static_cast<zk_uint8>(result > 0 ? (m_pendingFlags | kPendingItemUsed) : (m_pendingFlags & ~kPendingItemUsed));
    m_pendingCount = 0;
    m_pendingItem = -1;
    return result;
}

void ItemInventory2BagList::SetPendingArrow(zk_int32 arrowSlot) {
    // Slots 0-3 cover both arrow and bolt slots, which are bag slots 14 to 17.
    if (arrowSlot < 0 || arrowSlot > 3) return;
    const InventoryEntry* entry = m_slots[kFirstArrowSlot + arrowSlot];
    // An empty slot keeps an earlier reservation; a filled one replaces it, and a quantity of 0
    // leaves none.
    if (entry == nullptr) return;
    ClearPendingArrow();
    if (entry->itemId != 0 && entry->GetQuantity() != 0) m_pendingArrow = entry->recordIndex;
}

bool ItemInventory2BagList::ConsumePendingArrow() {
    InventoryEntry* entry = IIBS::AtHand(m_pendingArrow >= 0 ? GetOwnEntry(m_pendingArrow) : nullptr);
    if (entry == nullptr || entry->itemId == 0 || entry->GetQuantity() == 0) {
        m_pendingFlags = static_cast<zk_uint8>(m_pendingFlags & ~kPendingArrowUsed);
        return false;
    }
    // Unlike an item's, the reservation survives a shot and serves the next one. It is dropped
    // with the last piece, and this is tested before RemoveCount changes the quantity.
    if (entry->GetQuantity() == 1) m_pendingArrow = -1;
    RemoveCount(RouteList(entry->itemId), entry, 1);
    m_pendingFlags |= kPendingArrowUsed;
    return true;
}

void ItemInventory2BagList::SetPendingSpell() {
    if (m_selectedSpell > 13) return;
    InventoryEntry* start = Spell(m_selectedSpell);
    if (start == nullptr) return;
    InventoryEntry* chosen = nullptr;
    // Looks for the first copy that still has uses, from the selection onwards: with copies at 0
    // and 3 uses the second is reserved. Another item or an empty place ends the search.
    for (zk_int32 i = 0; i < m_attunementSlots && m_selectedSpell + i <= 13 && chosen == nullptr; ++i) {
        InventoryEntry* entry = Spell(m_selectedSpell + i);
        if (entry == nullptr || entry->itemId != start->itemId) break;
        if (entry->kind[0] > 0) chosen = entry;
    }
    // When every copy is spent the selected one is examined again below and fails the test, so the
    // earlier reservation is cleared and none is made.
    if (chosen == nullptr) chosen = start;
    m_pendingSpell = -1;
    m_pendingFlags = static_cast<zk_uint8>(m_pendingFlags & ~kPendingSpellUsed);
    if (chosen->kind[0] > 0) m_pendingSpell = chosen->recordIndex;
}

bool ItemInventory2BagList::ConsumePendingSpell() {
    InventoryEntry* entry = IIBS::AtHand(m_pendingSpell >= 0 ? GetOwnEntry(m_pendingSpell) : nullptr);
    if (entry == nullptr || entry->itemId == 0 || entry->kind[0] == 0) {
        m_pendingFlags = static_cast<zk_uint8>(m_pendingFlags & ~kPendingSpellUsed);
        return false;
    }
    // As with arrows, the reservation lasts until the final use is spent, and it is tested before
    // AddUses lowers the number.
    if (entry->kind[0] == 1) m_pendingSpell = -1;
    m_spellList[0].AddUses(entry, -1);
    m_pendingFlags |= kPendingSpellUsed;
    return true;
}

const void* ItemInventory2BagList::GetPendingItemRow() {
    // Only a reserved item has a row here: null before SetPendingItem and again after the use has
    // been consumed or cleared.
    const InventoryEntry* entry = m_pendingItem >= 0 ? GetOwnEntry(m_pendingItem) : nullptr;
    return entry != nullptr && m_cursor != nullptr ? m_cursor->GetItemRow(GetUseItemId(entry)) : nullptr;
}
const void* ItemInventory2BagList::GetPendingItemTypeRow() {
    const InventoryEntry* entry = m_pendingItem >= 0 ? GetOwnEntry(m_pendingItem) : nullptr;
    return entry != nullptr && m_cursor != nullptr ? m_cursor->GetItemTypeRow(GetUseItemId(entry)) : nullptr;
}
const void* ItemInventory2BagList::GetPendingItemUsageRow() {
    const InventoryEntry* entry = m_pendingItem >= 0 ? GetOwnEntry(m_pendingItem) : nullptr;
    return entry != nullptr && m_cursor != nullptr ? m_cursor->GetItemUsageRow(GetUseItemId(entry)) : nullptr;
}

zk_int32 ItemInventory2BagList::GetUseItemId(const InventoryEntry* entry) const {
    if (entry == nullptr) return 0;
    const InventoryEntry* firstArmor = m_slots[kFirstArmorSlot];
    const InventoryEntry* secondArmor = m_slots[kFirstArmorSlot + 1];
    // Two items act as another one while a certain piece is worn in the first or second armor
    // slot: 60405000 is used as 60405010 while 21330100 is worn. The entry keeps its own id, so
    // counting and removing must go by itemId and not by this result.
    if (entry->itemId == 60405000 && firstArmor != nullptr && firstArmor->itemId == 21330100) return 60405010;
    if (entry->itemId == 60406000 && secondArmor != nullptr && secondArmor->itemId == 21330101) return 60406010;
    return entry->itemId;
}

// ---- Slot values

zk_float32 ItemInventory2BagList::GetWeaponSlotDurability(zk_int32 hand, zk_int32 index) {
    // Positions run through both hands in turn: hand 1 with index 0 is position 2, which the table
    // turns into bag slot 3.
    const zk_int32 position = index + 2 * hand;
    const zk_int32 slot = position >= 0 && position <= 5 ? IIBS::kWeaponOrder[position] : 0;
    if (const InventoryEntry* entry = m_slots[slot]) return entry->GetDurability();
    const CharacterManager* characters = IIBS::Characters();
    // An empty weapon slot reports the maximum durability of the default weapon, or 1.0 when its
    // row cannot be read.
    const void* row = characters != nullptr ? characters->GetWeaponParam(IIBS::kDefaultWeaponId) : nullptr;
    return row != nullptr ? ReadRow(row, IIBS::kWeaponMaxDurability) : 1.0f;
}

zk_float32 ItemInventory2BagList::GetArmorSlotDurability(zk_int32 part) {
    const bool inRange = part >= 0 && part <= 3;
    if (inRange && m_slots[kFirstArmorSlot + part] != nullptr) return m_slots[kFirstArmorSlot + part]->GetDurability();
    const CharacterManager* characters = IIBS::Characters();
    // An empty armor slot reports the maximum of the default row for its part.
    const void* row = characters != nullptr ? characters->GetArmorParam(inRange ? IIBS::kDefaultArmorId + part : 0) : nullptr;
    return row != nullptr ? ReadRow(row, IIBS::kArmorMaxDurability) : 1.0f;
}

zk_float32 ItemInventory2BagList::GetRingSlotDurability(zk_int32 index) const {
    // Rings have no default row, so an empty slot reports 0.
    const InventoryEntry* entry = index >= 0 && index <= 3 ? m_slots[kFirstRingSlot + index] : nullptr;
    return entry != nullptr ? entry->GetDurability() : 0.0f;
}

void ItemInventory2BagList::GetWeaponSlotUpgrade(zk_int32 hand, zk_int32 index, zk_uint8& level, zk_uint8& attribute) const {
    const zk_int32 position = index + 2 * hand;
    const InventoryEntry* entry = position >= 0 && position <= 5 ? m_slots[IIBS::kWeaponOrder[position]] : nullptr;
    // For an empty slot level and attribute are left untouched, so the caller must set them
    // beforehand.
    if (entry == nullptr) return;
    level = IIBS::UpgradeOf(entry);
    attribute = IIBS::AttributeOf(entry);
}

void ItemInventory2BagList::GetArmorSlotUpgrade(zk_int32 part, zk_uint8& level, zk_uint8& attribute) const {
    const InventoryEntry* entry = part >= 0 && part <= 3 ? m_slots[kFirstArmorSlot + part] : nullptr;
    // As for weapons, an empty slot leaves both outputs as the caller set them.
    if (entry == nullptr) return;
    level = IIBS::UpgradeOf(entry);
    attribute = IIBS::AttributeOf(entry);
}

zk_int32 ItemInventory2BagList::FindWeaponSlotOfEntry(zk_int32 recordIndex) const {
    // The result is the character's weapon slot, not the bag's: an entry in bag slot 0 gives 1.
    // The value for "not found" is 6, not -1.
    for (zk_int32 slot = 0; slot < 6; ++slot)
        if (m_slots[slot] != nullptr && m_slots[slot]->recordIndex == recordIndex) return IIBS::kWeaponOrder[slot];
    return 6;
}

// ---- Entry changes

void ItemInventory2BagList::SetEntryDurability(InventoryEntry* entry, zk_float32 value) {
    if (entry == nullptr || entry->itemId == 0) return;
    const zk_int32 kind = KindOf(entry->itemId);
    // Kinds 3 to 6 are weapons, armor and rings; other kinds are ignored.
    if (kind < 3 || kind > 6) return;
    if (ItemInventory2EachList* list = RouteList(entry->itemId)) list->SetDurability(entry, value);
}

void ItemInventory2BagList::SetEntryUpgrade(InventoryEntry* entry, zk_uint8 level) {
    if (entry == nullptr || entry->itemId == 0) return;
    const zk_int32 kind = KindOf(entry->itemId);
    // Rings, kind 6, have durability but no upgrade level, so the range ends one kind earlier than
    // for durability.
    if (kind < 3 || kind > 5) return;
    if (ItemInventory2EachList* list = RouteList(entry->itemId)) list->SetReinforceLevel(entry, level);
    // The level is written first, so that the refresh finds the new value. Entries that are not
    // equipped need none.
    if ((entry->flags & InventoryEntry::kEquipped) != 0)
        if (PlayerEquipData* data = GetPlayerEquipData())
            data->RequestEquipRefresh(kind == 5 ? PlayerEquipData::kArmorUpgrade : PlayerEquipData::kWeaponUpgrade);
}

void ItemInventory2BagList::SetDurabilityOf(zk_int32 recordIndex, zk_float32 value) {
    InventoryEntry* entry = GetOwnEntry(recordIndex);
    if (entry == nullptr) return;
    SetEntryDurability(entry, value);
    // The refresh is requested here and not in SetEntryDurability, so the slot setters below,
    // which call that method directly, change the value without one.
    if ((entry->flags & InventoryEntry::kEquipped) != 0)
        if (PlayerEquipData* data = GetPlayerEquipData()) data->RequestEquipRefresh(PlayerEquipData::kDurability);
}

void ItemInventory2BagList::SetUpgradeOf(zk_int32 recordIndex, zk_uint8 level) {
    SetEntryUpgrade(GetOwnEntry(recordIndex), level);
}

void ItemInventory2BagList::SetAttributeOf(zk_int32 recordIndex, zk_uint8 attribute) {
    InventoryEntry* entry = GetOwnEntry(recordIndex);
    if (entry == nullptr || entry->itemId == 0) return;
    const zk_int32 kind = KindOf(entry->itemId);
    // Only the two weapon kinds take a custom attribute.
    if (kind != 3 && kind != 4) return;
    if (ItemInventory2EachList* list = RouteList(entry->itemId)) list->SetCustomAttribute(entry, attribute);
    if ((entry->flags & InventoryEntry::kEquipped) != 0)
        if (PlayerEquipData* data = GetPlayerEquipData()) data->RequestEquipRefresh(PlayerEquipData::kWeaponAttribute);
}

void ItemInventory2BagList::SetWeaponSlotDurability(zk_int32 hand, zk_int32 index, zk_float32 value) {
    const zk_int32 position = index + 2 * hand;
    if (position < 0 || position > 5) return;
    // An empty slot passes null, which SetEntryDurability ignores.
    SetEntryDurability(m_slots[IIBS::kWeaponOrder[position]], value);
}

void ItemInventory2BagList::SetArmorSlotDurability(zk_int32 part, zk_float32 value) {
    if (part >= 0 && part <= 3) SetEntryDurability(m_slots[kFirstArmorSlot + part], value);
}

void ItemInventory2BagList::SetRingSlotDurability(zk_int32 index, zk_float32 value) {
    if (index >= 0 && index <= 3) SetEntryDurability(m_slots[kFirstRingSlot + index], value);
}

// ---- The flask

void ItemInventory2BagList::UseFlaskCharge() {
    // The flask calls all go to the item list that row 700 names. Without that list the changing
    // ones do nothing and the queries answer 0 or false.
    if (ItemInventory2NormalList* items = ItemListOfRow700()) items->UseFlaskCharge();
}
void ItemInventory2BagList::RefillFlask() {
    if (ItemInventory2NormalList* items = ItemListOfRow700()) items->RefillFlask();
}
zk_uint8 ItemInventory2BagList::GetFlaskCharges() {
    ItemInventory2NormalList* items = ItemListOfRow700();
    return items != nullptr ? items->GetFlaskCharges() : 0;
}
zk_uint8 ItemInventory2BagList::GetFlaskLevel(zk_int32 property) {
    ItemInventory2NormalList* items = ItemListOfRow700();
    return items != nullptr ? items->GetFlaskLevel(property) : 0;
}
bool ItemInventory2BagList::IsFlaskLevelAtMaximum(zk_int32 property) {
    ItemInventory2NormalList* items = ItemListOfRow700();
    return items != nullptr && items->IsFlaskLevelAtMaximum(property);
}
void ItemInventory2BagList::SetFlaskLevel(zk_int32 property, zk_int32 level) {
    if (ItemInventory2NormalList* items = ItemListOfRow700()) items->SetFlaskLevel(property, level);
}
void ItemInventory2BagList::SetFlaskBonusFlags(zk_uint8 flags) {
    if (ItemInventory2NormalList* items = ItemListOfRow700()) items->SetFlaskBonusFlags(flags);
}
bool ItemInventory2BagList::IsFlask(const InventoryEntry* entry) {
    ItemInventory2NormalList* items = ItemListOfRow700();
    // Decided by the item id alone, so it does not matter whether the entry is equipped.
    return items != nullptr && entry != nullptr && items->IsFlask(entry->itemId);
}
zk_int32 ItemInventory2BagList::GetFlaskEffect() {
    ItemInventory2NormalList* items = ItemListOfRow700();
    return items != nullptr ? items->GetFlaskEffect() : 0;
}
bool ItemInventory2BagList::HasFlaskBonus2() {
    ItemInventory2NormalList* items = ItemListOfRow700();
    return items != nullptr && items->HasFlaskBonus2();
}
