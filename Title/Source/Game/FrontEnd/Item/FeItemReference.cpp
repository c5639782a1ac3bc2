/*
 * Gives menu code one way to read an item, whichever of three records describes it: a stored
 * entry, a figure record or a secondary entry. A reference is made from a slot key, an equipment
 * position, a panel or a list. Its queries look at the records in a fixed order and pass lookups
 * on to the inventory. Resolve turns a reference into a full figure record, from which copies with
 * another level, infusion or durability are built. The slot key functions at the end make a
 * reference first and derive price, greying and amount text from it. They depend on the global
 * menu context, which must be set beforehand, or their references are invalid.
 */
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/FrontEnd/FeLocalPlayerMenuSource.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemProperty.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextFormat.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"

namespace FeItemReferenceDetail {

// Conditions below this count as zero.
constexpr zk_float32 kEpsilon = 1.1920929e-7f;
constexpr zk_int32 kBreakableId = 3250000;
constexpr zk_int32 kBrokenId = 3251000;
// The item with this id takes its level from an inventory counter, and its icon changes when the
// first byte of its record is 0.
constexpr zk_int32 kCountedItemId = 60155000;
constexpr zk_int32 kCountedItemIcon = 60156000;
constexpr zk_int32 kAppearanceIconOffset = 1000000000;
constexpr zk_int32 kItemIconKind = 6;
// Codes 610 and 620 have no list of their own here: both are filtered views of the list for code
// 600, so they never reach GetItemKindIndex.
constexpr zk_int32 kAmmunitionCode = 600;
constexpr zk_int32 kArrowCode = 610;
constexpr zk_int32 kBoltCode = 620;
constexpr zk_size_t kNameCapacity = 512;
// Text categories.
constexpr zk_int32 kCommonTexts = 0;
constexpr zk_int32 kGradeTexts = 7;
constexpr zk_int32 kItemNames = 8;
constexpr zk_int32 kShortDescriptions = 9;
constexpr zk_int32 kLongDescriptions = 10;

// Not owned. FromSlot and FeItemUnequip take their context from here, and the context's destructor
// clears it when it is the one installed.
FeItemMenuContext* g_context = nullptr;

// Ammunition entries use the condition byte as a set of bits: 0x01 or 0x02 marks an arrow and 0x04
// a bolt. A byte of 0x02 passes only this test, 0x04 only the next.
bool IsArrow(const FeStoredEntry& entry) {
    return (entry.condition & 0x03u) != 0;
}
bool IsBolt(const FeStoredEntry& entry) {
    return (entry.condition & 0x04u) != 0;
}

// The entries of the ammunition list that pass the test, at most capacity of them (into out when
// given); answers how many.
zk_int32 FilterAmmunition(FeItemInventory* inventory, bool bolts, const FeStoredEntry** out,
                          zk_int32 capacity) {
    zk_int32 n = 0;
    // Walks the whole ammunition list in its own order, so the kept entries stay in that order.
    // The walk stops once capacity entries have passed, and later matches are left out.
    const FeStoredEntry* entry = inventory->FirstStored(GetItemKindIndex(kAmmunitionCode));
    for (; entry != nullptr && n < capacity; entry = inventory->NextStored(entry)) {
        if (bolts ? !IsBolt(*entry) : !IsArrow(*entry)) continue;
        if (out != nullptr) out[n] = entry;
        ++n;
    }
    return n;
}

ZKTX::ZKWString Empty(ZKKR::ZKAllocator* heap) {
    return ConcatText(u"", nullptr, heap);
}

}  // namespace FeItemReferenceDetail

// Negative types mean no item and must be caught before the cast, which would turn -1 into
// 4294967295.
zk_uint8 FeItemCategoryOfType(zk_int32 type) {
    return type < 0 ? kNoItemCategory : ItemClassToCategory(static_cast<zk_uint32>(type));
}

// Types outside 0 to 10 rank 0, which no real type has. Types 6 and 8 share rank 6, so the rank
// cannot be turned back into a type.
zk_int32 FeItemSortRank(zk_int32 type) {
    static constexpr zk_int32 kRanks[11] = {10, 8, 5, 3, 2, 7, 6, 1, 6, 9, 4};
    return type >= 0 && type < 11 ? kRanks[type] : 0;
}

// Swaps the two ids in both directions according to the condition: 3250000 with 0 gives 3251000,
// and 3251000 with 40 gives 3250000. Other ids pass through. Icon ids go through the same swap in
// GetIconId.
zk_int32 FeAlternateItemId(zk_int32 itemId, zk_float32 value) {
    if (itemId == FeItemReferenceDetail::kBreakableId && value < FeItemReferenceDetail::kEpsilon)
        return FeItemReferenceDetail::kBrokenId;
    if (itemId == FeItemReferenceDetail::kBrokenId && value > 0.0f)
        return FeItemReferenceDetail::kBreakableId;
    return itemId;
}

// First equipment slot of a category; the gap to the next base is the room it has. Category 1
// starts at 6 and category 2 at 10, which leaves slots 6 to 9. The -1 for an unknown category must
// be tested before an index is added to it.
zk_int32 FeItemEquipSlotBase(zk_int32 category) {
    static constexpr zk_int32 kBases[7] = {0, 6, 10, 14, 18, 28, 42};
    return category >= 0 && category < 7 ? kBases[category] : -1;
}

// ---- Making references

FeItemReference FeItemReference::FromSlot(const FeItemSlotKey& key) {
    FeItemReference reference;
    reference.context = FeItemReferenceDetail::g_context;
    // The context is already set here, but without a record the reference still fails IsValid.
    if (key.slot == FeItemSlotKey::kNoSlot) return reference;
    FeItemInventory* inventory = GetFeItemInventory();
    reference.stored = inventory->GetStoredEntry(key.slot);
    reference.storedNode = reference.stored;
    // The secondary entry is looked up only when no stored entry has the slot, so a reference from
    // a key holds at most one of the two.
    if (reference.stored == nullptr) {
        reference.secondary = inventory->GetSecondaryEntry(key.slot);
        reference.secondaryNode = reference.secondary;
    }
    return reference;
}

FeItemReference FeItemReference::FromStored(FeItemMenuContext* context, zk_uint16 slot) {
    FeItemReference reference;
    // Returning before the context is set leaves a reference on which the queries give their empty
    // answers.
    if (slot == FeItemSlotKey::kNoSlot) return reference;
    reference.context = context;
    reference.stored = GetFeItemInventory()->GetStoredEntry(slot);
    reference.storedNode = reference.stored;
    // State 1 pins the reference to this entry: MoveTo returns at once and never walks to its
    // neighbours.
    reference.state = 1;
    return reference;
}

// Fills the context's panel array and points the cursor at it. The array is shared, so a second
// call on the same context changes what an earlier panel reference will read when it moves.
FeItemReference FeItemReference::FromPanelEntries(FeItemMenuContext* context) {
    FeItemReference reference;
    if (context == nullptr) return reference;
    FeItemInventory* inventory = GetFeItemInventory();
    zk_uint16 slots[FeItemMenuContext::kPanelEntries];
    inventory->GetPanelSlots(slots);
    for (zk_int32 i = 0; i < FeItemMenuContext::kPanelEntries; ++i)
        context->m_panel[i] =
            slots[i] == FeItemSlotKey::kNoSlot ? nullptr : inventory->GetStoredEntry(slots[i]);
    reference.context = context;
    reference.array = context->m_panel;
    reference.arrayCount = FeItemMenuContext::kPanelEntries;
    // The first panel slot may be empty. The reference is then invalid until MoveTo reaches a
    // filled element, which works because the array branch needs no current entry.
    reference.stored = context->m_panel[0];
    reference.storedNode = reference.stored;
    return reference;
}

FeItemReference FeItemReference::FromEquipped(FeItemMenuContext* context, zk_int32 category, zk_int32 n) {
    FeItemReference reference;
    reference.context = context;
    FeItemInventory* inventory = GetFeItemInventory();
    const zk_int32 base = FeItemEquipSlotBase(category);
    // Both the category and the index are checked before the sum, so an index too large for its
    // category cannot land in the next one. Category 2 with n 1 reads slot 10 + 1 = 11.
    if (base < 0 || n < 0 || n >= inventory->GetCategorySlotCount(category)) return reference;
    reference.stored = inventory->GetEquippedEntry(base + n);
    reference.storedNode = reference.stored;
    return reference;
}

// Opens a cursor at the first entry of a list. Arrow and bolt codes get an array cursor over the
// context's filter buffer, other codes a node cursor that follows the inventory's own links.
FeItemReference FeItemReference::OpenList(FeItemMenuContext* context, zk_int32 propertyCode, bool secondary) {
    FeItemReference reference;
    if (context == nullptr) return reference;
    reference.context = context;
    FeItemInventory* inventory = GetFeItemInventory();
    if (propertyCode == FeItemReferenceDetail::kArrowCode ||
        propertyCode == FeItemReferenceDetail::kBoltCode) {
        const zk_int32 n = FeItemReferenceDetail::FilterAmmunition(
            inventory, propertyCode == FeItemReferenceDetail::kBoltCode, context->m_filter, kFilterCapacity);
        // The filter buffer belongs to the context. Opening another arrow or bolt list on it
        // refills the buffer under every reference that still points there.
        reference.array = context->m_filter;
        reference.arrayCount = n;
        reference.stored = n > 0 ? context->m_filter[0] : nullptr;
        reference.storedNode = reference.stored;
        return reference;
    }
    const zk_int32 index = GetItemKindIndex(propertyCode);
    if (secondary) {
        reference.secondary = inventory->FirstSecondary(index);
        reference.secondaryNode = reference.secondary;
    } else {
        reference.stored = inventory->FirstStored(index);
        reference.storedNode = reference.stored;
    }
    return reference;
}

zk_int32 FeItemReference::CountList(FeItemMenuContext*, zk_int32 propertyCode) {
    FeItemInventory* inventory = GetFeItemInventory();
    // Uses the same filter and capacity as OpenList, so the count matches the elements its cursor
    // can reach. The null output means that only counting is done and the context's buffer stays
    // as it is.
    if (propertyCode == FeItemReferenceDetail::kArrowCode || propertyCode == FeItemReferenceDetail::kBoltCode)
        return FeItemReferenceDetail::FilterAmmunition(
            inventory, propertyCode == FeItemReferenceDetail::kBoltCode, nullptr, kFilterCapacity);
    return inventory->CountList(GetItemKindIndex(propertyCode));
}

// A record alone is not enough: without a context the reference counts as empty, and most queries
// answer with zero or an empty text.
bool FeItemReference::IsValid() const {
    return context != nullptr && (figures != nullptr || stored != nullptr || secondary != nullptr);
}

// Moves the cursor to element n. Array cursors index directly, while list cursors walk the links
// from the current node or from the head. References to a figure record and pinned references do
// not move.
void FeItemReference::MoveTo(zk_int32 n) {
    if (context == nullptr || figures != nullptr || state == 1) return;
    // An array cursor moves over empty elements too (the panel's slots may be empty), so it needs
    // no entry to move from.
    if (array != nullptr) {
        // An index out of range clears the entry but keeps the array, so a later call with a good
        // index makes the reference usable again.
        stored = n >= 0 && n < arrayCount ? array[n] : nullptr;
        storedNode = stored;
        cursorIndex = n;
        return;
    }
    // A list cursor that has run off its end holds no node to start from and stays there; the list
    // has to be opened again.
    if (stored == nullptr && secondary == nullptr) return;
    FeItemInventory* inventory = GetFeItemInventory();
    zk_int32 position = cursorIndex;
    if (stored != nullptr) {
        const FeStoredEntry* node = storedNode != nullptr ? storedNode : stored;
        // Starts from the head when that is the shorter way. From position 10, n 3 is below 5, so
        // it takes three steps from the head; n 7 is not, so it takes three steps back.
        if (n < position / 2) {
            node = inventory->StoredListHead(node);
            position = 0;
        }
        while (node != nullptr && position < n) {
            node = inventory->NextStored(node);
            ++position;
        }
        while (node != nullptr && position > n) {
            node = inventory->PreviousStored(node);
            --position;
        }
        // Running past the end leaves null here, which makes IsValid false. Callers can use that
        // to detect the end of the list.
        stored = node;
        storedNode = node;
    } else {
        const FeSecondaryEntry* node = secondaryNode != nullptr ? secondaryNode : secondary;
        if (n < position / 2) {
            node = inventory->SecondaryListHead(node);
            position = 0;
        }
        while (node != nullptr && position < n) {
            node = inventory->NextSecondary(node);
            ++position;
        }
        while (node != nullptr && position > n) {
            node = inventory->PreviousSecondary(node);
            --position;
        }
        secondary = node;
        secondaryNode = node;
    }
    // Stores the position actually reached, not n: when the list ends early the two differ.
    cursorIndex = position;
}

// References that hold only a figure record have no slot and answer kNoSlot, which Discard and
// Drop test for.
zk_uint16 FeItemReference::GetSlot() const {
    if (context == nullptr) return FeItemSlotKey::kNoSlot;
    if (stored != nullptr) return stored->slot;
    if (secondary != nullptr) return secondary->slot;
    return FeItemSlotKey::kNoSlot;
}

// ---- Queries

zk_int32 FeItemReference::GetItemType() const {
    if (context == nullptr) return -1;
    if (stored != nullptr) return stored->type;
    if (figures != nullptr) return figures->itemType;
    if (secondary != nullptr) return secondary->type;
    return -1;
}

zk_uint8 FeItemReference::GetConditionByte() const {
    if (context == nullptr) return 0;
    if (stored != nullptr) return stored->condition;
    if (figures != nullptr) return figures->condition;
    return 0;
}

// The id to use for names, texts and inventory lookups. Stored entries and figure records go
// through the swap by condition; a secondary entry gives its id unchanged.
zk_int32 FeItemReference::GetDisplayItemId() const {
    if (context == nullptr) return 0;
    if (stored != nullptr) return FeAlternateItemId(stored->itemId, stored->condition);
    if (figures != nullptr) return FeAlternateItemId(figures->itemId, figures->condition);
    if (secondary != nullptr) return secondary->itemId;
    return 0;
}

zk_int32 FeItemReference::GetIconId() const {
    if (!IsValid()) return 0;
    zk_int32 icon = 0;
    // The counted item's icon follows the first byte of its record.
    zk_uint8 first = 0;
    // A secondary entry leaves the first byte at 0, so the counted item always gets its other
    // icon, 60156000, when it is seen through one.
    if (stored != nullptr) {
        icon = FeAlternateItemId(stored->iconId, stored->condition);
        first = stored->condition;
    } else if (figures != nullptr) {
        icon = FeAlternateItemId(figures->iconId, figures->condition);
        first = figures->valueBlock[0];
    } else {
        icon = secondary->iconId;
    }
    if (icon == FeItemReferenceDetail::kCountedItemId && first == 0)
        icon = FeItemReferenceDetail::kCountedItemIcon;
    // Ranks 5, 3, 2 and 7 belong to types 2, 3, 4 and 5, so only those four types have icons that
    // follow the appearance flag. With the flag set, icon 3250000 would become 1003250000; ids
    // must stay below 1147483648 for the sum to fit.
    const zk_int32 rank = FeItemSortRank(GetItemType());
    if ((rank == 2 || rank == 3 || rank == 5 || rank == 7) && GetFeLocalPlayerMenuSource()->GetAppearanceFlag())
        icon += FeItemReferenceDetail::kAppearanceIconOffset;
    return icon;
}

zk_int32 FeItemReference::GetAmountHeld() const {
    return IsValid() ? GetFeItemInventory()->CountHeld(GetDisplayItemId()) : 0;
}

zk_int32 FeItemReference::GetAmountLimit() const {
    if (!IsValid()) return 0;
    FeItemInventory* inventory = GetFeItemInventory();
    const zk_int32 id = GetDisplayItemId();
    return inventory->Accepts999(id) ? 999 : inventory->GetHoldLimit(id);
}

zk_int32 FeItemReference::GetLevel() const {
    if (!IsValid()) return 0;
    // The counted item's level is its counter less one, held within 0 to 99: a counter of 1 gives
    // 0, 100 gives 99 and 250 also gives 99.
    if (GetDisplayItemId() == FeItemReferenceDetail::kCountedItemId) {
        const zk_int32 counter = GetFeItemInventory()->GetCounterValue();
        if (counter <= 0) return 0;
        return counter <= 100 ? counter - 1 : 99;
    }
    const zk_int32 type = GetItemType();
    // Only types 0 to 5 have levels. Secondary entries have none and fall through to 0.
    if (type < 0 || type > 5) return 0;
    if (stored != nullptr) return stored->level;
    if (figures != nullptr) return figures->Level();
    return 0;
}

zk_int32 FeItemReference::GetInfusionKind() const {
    if (!IsValid()) return 0;
    const zk_int32 type = GetItemType();
    // Infusion applies to types 0 and 1 only; other types report 0 whatever their record holds.
    if (type != 0 && type != 1) return 0;
    if (stored != nullptr) return stored->infusion;
    if (figures != nullptr) return figures->Infusion();
    return 0;
}

bool FeItemReference::HasStateMark() const {
    if (!IsValid()) return false;
    if (stored != nullptr) return (stored->flags & ItemFigureRecord::kStateMark) != 0;
    if (figures != nullptr) return (figures->flags & ItemFigureRecord::kStateMark) != 0;
    return false;
}

// A bare figure record is judged by its own flag. Otherwise the inventory is asked, with an amount
// of 1 and the test argument set.
bool FeItemReference::IsDiscardable() const {
    if (!IsValid()) return false;
    if (stored == nullptr && figures != nullptr) return (figures->flags & ItemFigureRecord::kDiscardable) != 0;
    return GetFeItemInventory()->Discard(GetSlot(), 1, true);
}

bool FeItemReference::IsDroppable() const {
    if (!IsValid()) return false;
    if (stored == nullptr && figures != nullptr) return (figures->flags & ItemFigureRecord::kDroppable) != 0;
    return GetFeItemInventory()->Drop(GetSlot(), 1, true);
}

bool FeItemReference::Discard(zk_int32 amount, bool test) const {
    // True when there is nothing in the inventory to act on, so a true result does not prove that
    // something was removed.
    if (!IsValid() || GetSlot() == FeItemSlotKey::kNoSlot) return true;
    return GetFeItemInventory()->Discard(GetSlot(), amount, test);
}

bool FeItemReference::Drop(zk_int32 amount, bool test) const {
    if (!IsValid() || GetSlot() == FeItemSlotKey::kNoSlot) return true;
    return GetFeItemInventory()->Drop(GetSlot(), amount, test);
}

// Fetches the full figure record of the reference. The flag given to the inventory picks the kind
// of entry, false for stored and true for secondary; a reference that already has figures copies
// them.
FeItemData FeItemReference::Resolve() const {
    FeItemData data;
    if (!IsValid()) return data;
    if (stored != nullptr) {
        if (GetFeItemInventory()->GetFigureRecord(stored->slot, false, data.figures)) data.valid = 1;
    } else if (figures != nullptr) {
        data = FeItemData(*figures);
    } else if (GetFeItemInventory()->GetFigureRecord(secondary->slot, true, data.figures)) {
        data.valid = 1;
    }
    // A failed lookup gets a default record, so whatever the call may have written into the
    // figures does not leak out. Callers that read the figures without asking IsValid depend on
    // this.
    if (!data.valid) data = FeItemData();
    return data;
}

// Builds the name in two steps: the infusion format wraps the item name, then the level follows.
// Level 3 adds +3, level 0 adds nothing.
ZKTX::ZKWString FeItemReference::GetDisplayName(ZKKR::ZKAllocator* heap) const {
    if (!IsValid()) return FeItemReferenceDetail::Empty(heap);
    const zk_wchar* name = FeTextId{FeItemReferenceDetail::kItemNames, GetDisplayItemId()}.GetText();
    // The inventory's infusion format ("%s" for none and for kinds outside 1-9).
    const zk_wchar* format = GetCustomAttributeName(static_cast<zk_uint32>(GetInfusionKind()));
    zk_wchar buffer[FeItemReferenceDetail::kNameCapacity];
    const zk_size_t length = FormatTextWithString(buffer, FeItemReferenceDetail::kNameCapacity, format, name);
    ZKTX::ZKWString text = FeItemReferenceDetail::Empty(heap);
    text.append(buffer, length);
    const zk_int32 level = GetLevel();
    // Appended to the string rather than formatted into the buffer, so the level takes no part of
    // the 512 characters reserved for the name.
    if (level != 0) text.append(NumberText(u"+%d", level, heap));
    return text;
}

ZKTX::ZKWString FeItemReference::GetDetailedDescription(ZKKR::ZKAllocator* heap) const {
    if (!IsValid()) return FeItemReferenceDetail::Empty(heap);
    return FeTextId::WithFallback(FeItemReferenceDetail::kLongDescriptions, GetDisplayItemId())
        .ToString(heap);
}

ZKTX::ZKWString FeItemReference::GetShortDescription(ZKKR::ZKAllocator* heap) const {
    if (!IsValid()) return FeItemReferenceDetail::Empty(heap);
    return FeTextId::WithFallback(FeItemReferenceDetail::kShortDescriptions, GetDisplayItemId())
        .ToString(heap);
}

// Gives the plain item name, without infusion or level. An invalid reference gets a fixed common
// text instead of an empty one, unlike GetDisplayName.
ZKTX::ZKWString FeItemReference::GetReferenceName(ZKKR::ZKAllocator* heap) const {
    if (!IsValid()) return FeTextId{FeItemReferenceDetail::kCommonTexts, 80030101}.ToString(heap);
    return FeTextId{FeItemReferenceDetail::kItemNames, GetDisplayItemId()}.ToString(heap);
}

zk_int32 FeItemReference::GetShownCount() const {
    if (!IsValid()) return 0;
    zk_uint8 flags = 0;
    // Flag 0x04 marks items that show how many are held. Others, and ids whose flags cannot be
    // read, show 1.
    if (GetFeItemInventory()->GetItemPropertyFlags(GetDisplayItemId(), flags) && (flags & 0x04u) != 0)
        return GetAmountHeld();
    return 1;
}

FeIconKey FeItemReference::GetIconKey() const {
    const zk_int32 icon = GetIconId();
    FeIconKey key;
    // Icon 0 means no icon, so the key keeps its defaults instead of naming an item icon with id
    // 0.
    if (icon != 0) {
        key.kind = FeItemReferenceDetail::kItemIconKind;
        key.id = icon;
    }
    return key;
}

void FeItemReference::GetRequirements(zk_uint16 (&values)[4]) const {
    // Cleared first because the function can return early in several places, and the caller must
    // then see zeros rather than old values.
    for (zk_uint16& value : values) value = 0;
    const FeItemData data = Resolve();
    if (!data.IsValid()) return;
    const zk_int32 kind = static_cast<zk_int32>(FeItemFigureValueU(data.figures, 79));
    // Property 79 chooses a run of four consecutive properties: 3 and 4 read 51 to 54, 5 reads 17
    // to 20. Any other value leaves the four zeros.
    zk_int32 first = 0;
    if (kind == 3 || kind == 4) first = 51;
    if (kind == 5) first = 17;
    if (first == 0) return;
    for (zk_int32 i = 0; i < 4; ++i)
        values[i] = static_cast<zk_uint16>(FeItemFigureValueU(data.figures, first + i));
}

zk_int32 FeItemReference::GetEquipSound() const {
    switch (GetCategory()) {
        case 0:
            return 100000032;
        // Only category 1 needs the figure record, since its sound depends on the armour
        // parameter; the other cases avoid the lookup.
        case 1: {
            const FeItemData data = Resolve();
            const zk_int32 armour = data.figures.armourParam;
            if (armour == 2 || armour == 3 || armour == 13) return 100000011;
            if (armour == 24) return 100000012;
            return 100000013;
        }
        case 2:
            return 100000033;
        case 3:
            return 100000034;
        case 4:
            return 100000035;
        default:
            return 100000013;
    }
}

zk_uint8 FeItemReference::GetItemFlags() const {
    if (!IsValid()) return 0;
    zk_uint8 flags = 0;
    if (!GetFeItemInventory()->GetItemPropertyFlags(GetDisplayItemId(), flags)) return 0;
    // Only bits 0x02 and 0x04 are passed on, so a stored value of 0x0F comes back as 0x06.
    return flags & 0x06u;
}

FeItemValues FeItemReference::GetItemValues() const {
    FeItemValues values;
    if (!IsValid()) return values;
    FeItemInventory* inventory = GetFeItemInventory();
    const zk_int32 id = GetDisplayItemId();
    FeItemParamValues row;
    // The row supplies just two of the four values. The other two come from separate lookups and
    // are filled even when the row is not found.
    if (inventory->GetItemParamValues(id, row)) {
        values.sellValue = row.sellValue;
        values.holdingLimit = row.holdingLimit;
    }
    values.floatValue = inventory->GetItemFloatValue(id);
    values.infusionKind = inventory->GetInfusionKindOf(id);
    return values;
}

// Stored entries and figure records name their owner kind directly. A secondary entry encodes it
// in the marker: -1 is kind 1, anything else kind 0. With a context but no record the answer is
// true for kind 0.
bool FeItemReference::IsOwnerKind(zk_int32 kind) const {
    if (context == nullptr) return false;
    if (stored != nullptr) return stored->ownerKind == kind;
    if (figures != nullptr) return figures->ownerKind == kind;
    if (kind == 0) return secondary == nullptr || secondary->marker != -1;
    if (kind == 1) return secondary != nullptr && secondary->marker == -1;
    return false;
}

bool FeItemReference::IsConditionZero() const {
    if (!IsValid()) return true;
    // Property 77 is scaled from 0-255 to 0-1. A value of 1 gives about 0.0039, well above the
    // epsilon, so among whole numbers only 0 passes. The broken id and secondary entries never
    // count as zero, while an invalid reference does.
    return GetDisplayItemId() != FeItemReferenceDetail::kBrokenId && secondary == nullptr &&
           GetValueF(77) / 255.0f < FeItemReferenceDetail::kEpsilon;
}

bool FeItemReference::MeetsRequirements() const {
    const FeItemData data = Resolve();
    if (!data.IsValid()) return false;
    const FeLocalPlayerMenuSource* player = GetFeLocalPlayerMenuSource();
    // Both stats must reach their property; equal is enough. An item whose figures cannot be
    // resolved has already failed above.
    return player->GetStat(6) >= FeItemFigureValueI(data.figures, 66) &&
           player->GetStat(7) >= FeItemFigureValueI(data.figures, 67);
}

bool FeItemReference::Equip(zk_int32 equipSlot) const {
    // Equipping needs a stored entry, because that entry is what the inventory receives. True
    // means the request was passed on.
    if (!IsValid() || stored == nullptr || secondary != nullptr) return false;
    GetFeItemInventory()->EquipEntry(equipSlot, stored);
    return true;
}

zk_uint32 FeItemReference::GetValueU(zk_int32 id) const {
    if (context == nullptr) return 0;
    // Stored and secondary entries are read as signed and then cast, so a negative value comes out
    // as a large unsigned one. Only figure records have an unsigned read of their own.
    if (stored != nullptr) return static_cast<zk_uint32>(FeItemStoredValueI(*stored, id));
    if (figures != nullptr) return FeItemFigureValueU(*figures, id);
    if (secondary != nullptr) return static_cast<zk_uint32>(FeItemSecondaryValueI(*secondary, id));
    return 0;
}

zk_int32 FeItemReference::GetValueI(zk_int32 id) const {
    if (context == nullptr) return 0;
    if (stored != nullptr) return FeItemStoredValueI(*stored, id);
    if (figures != nullptr) return FeItemFigureValueI(*figures, id);
    if (secondary != nullptr) return FeItemSecondaryValueI(*secondary, id);
    return 0;
}

zk_float32 FeItemReference::GetValueF(zk_int32 id) const {
    if (context == nullptr) return 0.0f;
    if (stored != nullptr) return FeItemStoredValueF(*stored, id);
    if (figures != nullptr) return FeItemFigureValueF(*figures, id);
    if (secondary != nullptr) return static_cast<zk_float32>(FeItemSecondaryValueI(*secondary, id));
    return 0.0f;
}

// ---- Rebuilt figure records

namespace FeItemReferenceDetail {

// 1 weapon-like, 2 armour-like, 0 neither (the key of the record's kind row).
zk_int32 BuilderOf(const ItemFigureRecord& figures) {
    const zk_uint8 key = GetItemTypeKind(figures.figureKindRow);
    if (key == 3 || key == 4) return 1;
    return key == 5 ? 2 : 0;
}

// Rebuilds a copy of the record for the given level and infusion; the input is left alone. A
// record of neither kind, or an armour-like one when armourToo is false, comes back as a plain
// copy.
FeItemData Rebuilt(const FeItemData& data, zk_int32 level, zk_int32 infusion, bool armourToo) {
    if (!data.IsValid()) return FeItemData();
    FeItemData result = data;
    const zk_int32 builder = BuilderOf(data.figures);
    FeItemInventory* inventory = GetFeItemInventory();
    // The build calls write into result, so their arguments are read from the unchanged input.
    const ItemFigureRecord& figures = data.figures;
    if (builder == 1)
        inventory->BuildWeaponFigures(result.figures, figures.parameterId, level, infusion, figures.extraValue);
    else if (builder == 2 && armourToo)
        inventory->BuildArmourFigures(result.figures, figures.parameterId, level, infusion, figures.extraValue);
    return result;
}

}  // namespace FeItemReferenceDetail

FeItemData FeItemData::WithLevel(zk_int32 level) const {
    return FeItemReferenceDetail::Rebuilt(*this, level, figures.Infusion(), true);
}

// Passes false for armour, so an armour-like record is returned as it is, whereas WithLevel and
// Refresh rebuild both kinds.
FeItemData FeItemData::WithInfusion(zk_int32 infusion) const {
    return FeItemReferenceDetail::Rebuilt(*this, figures.Level(), infusion, false);
}

FeItemData FeItemData::Refresh() const {
    return FeItemReferenceDetail::Rebuilt(*this, figures.Level(), figures.Infusion(), true);
}

// Only the returned copy is repaired; nothing is written to the inventory.
FeItemData FeItemData::ApplyRepair() const {
    if (!IsValid()) return FeItemData();
    FeItemData result = *this;
    // Durability lives in the first extra float, its maximum in the second.
    result.figures.extraFloats[0] = figures.extraFloats[1];
    return result;
}

EquipSetEntry FeItemData::ToEquipRecord() const {
    EquipSetEntry record;
    if (!IsValid()) return record;
    record.ref = EquipSlotRef::Init(figures.itemType, figures.parameterId);
    // Must follow Init, whose result replaces the whole reference and with it any item id set
    // earlier.
    record.ref.itemId = static_cast<zk_uint32>(figures.itemId);
    record.quantity = 1;
    record.level = static_cast<zk_uint8>(figures.Level());
    record.attribute = static_cast<zk_uint8>(figures.Infusion());
    record.durability = -1.0f;
    return record;
}

// ---- Slot keys

FeItemPrice FeItemGetPrice(const FeItemSlotKey& key) {
    FeItemPrice price;
    const FeItemReference reference = FeItemReference::FromSlot(key);
    if (!reference.IsValid()) return price;
    FeItemInventory* inventory = GetFeItemInventory();
    switch (key.kind) {
        case FeItemContent::kShopPurchase:
            if (reference.secondary == nullptr) return price;
            price.value = reference.secondary->firstValue;
            price.count = inventory->CountHeld(reference.secondary->secondValue);
            price.third = price.count > 0 ? 1 : 0;
            return price;
        case FeItemContent::kRepair: {
            const zk_int32 parameter = reference.Resolve().figures.parameterId;
            zk_int32 base = 0;
            // The three price tables are tried in turn and the first hit wins. The reset to 0
            // covers a failed lookup that wrote to base.
            if (!inventory->GetBasePrice(FeItemInventory::kWeaponRow, parameter, base) &&
                !inventory->GetBasePrice(FeItemInventory::kArmourRow, parameter, base) &&
                !inventory->GetBasePrice(FeItemInventory::kOtherRow, parameter, base))
                base = 0;
            zk_float32 rate = 0.0f;
            // The price grows linearly with the level: base 200, rate 0.25 and level 4 give a
            // factor of 2 and a price of 400. Without a rate the base price stands.
            const zk_float32 factor = inventory->GetShopLevelRate(rate)
                                          ? 1.0f + rate * static_cast<zk_float32>(reference.GetLevel())
                                          : 1.0f;
            const zk_float32 value = static_cast<zk_float32>(base) * factor;
            price.value =
                std::isfinite(value) && std::fabs(value) < 2.1e9f ? static_cast<zk_int32>(value) : 0;
            return price;
        }
        case FeItemContent::kReinforce: {
            const zk_int32 level = reference.GetLevel();
            FeItemUpgradeRow row;
            // The level indexes the row's arrays, so it is checked before anything is read. An
            // item at level 3 uses cost[3], with count as the material's id and third as the
            // amount needed.
            if (level < 0 || level >= FeItemUpgradeRow::kLevels ||
                !inventory->GetUpgradeRow(reference.Resolve().figures.parameterId, row))
                return price;
            price.value = row.cost[level];
            price.count = row.materialId[level];
            price.third = row.materialAmount[level];
            return price;
        }
        case FeItemContent::kShopSale: {
            FeItemParamValues row;
            if (inventory->GetItemParamValues(reference.GetDisplayItemId(), row))
                price.value = -row.sellValue;
            return price;
        }
        default:
            return price;
    }
}

namespace FeItemReferenceDetail {

// Greyed for want of currency or of the material the price names.
bool FailsPrice(const FeItemSlotKey& key) {
    const FeItemPrice price = FeItemGetPrice(key);
    // Widened to 64 bits before the sign changes, because the lowest 32-bit value has no positive
    // counterpart.
    const zk_int64 absolute = price.value < 0 ? -static_cast<zk_int64>(price.value) : price.value;
    if (GetFeLocalPlayerMenuSource()->GetCurrency() < absolute) return true;
    return price.count >= 1 && GetFeItemInventory()->CountHeld(price.count) < price.third;
}

}  // namespace FeItemReferenceDetail

// Decides whether a menu line is shown as unavailable. The general reasons come first, then those
// of the key's kind; kinds not listed, such as repair and reinforcement, depend on the price
// alone.
bool FeItemIsLineGreyed(const FeItemSlotKey& key) {
    const FeItemReference reference = FeItemReference::FromSlot(key);
    if (key.flag != 0 || !reference.IsValid()) return true;
    // Has to come before the switch, where both of these kinds answer false without looking at the
    // mark.
    if ((key.kind == FeItemContent::kShopSale || key.kind == FeItemContent::kEquipPresent) &&
        reference.HasStateMark())
        return true;
    switch (key.kind) {
        case FeItemContent::kEquipSlot:
        case FeItemContent::kShopSale:
        case FeItemContent::kEquipPresent:
        case FeItemContent::kInventory:
            return false;
        case FeItemContent::kBoxStored:
        case FeItemContent::kBoxCarried: {
            FeItemInventory* inventory = GetFeItemInventory();
            // A box line needs a secondary entry with the same item id whose marker has bit 0x02.
            // The slot must also hold at least one, and the item must not carry the state mark.
            const FeSecondaryEntry* entry = inventory->FindSecondaryByItemId(reference.GetDisplayItemId());
            const bool movable = entry != nullptr && !reference.HasStateMark() &&
                                 inventory->GetSlotAmount(key.slot) >= 1 && (entry->marker & 0x02) != 0;
            return !movable;
        }
        case FeItemContent::kShopPurchase:
            if (reference.GetValueI(88) == 0) return true;
            return FeItemReferenceDetail::FailsPrice(key);
        case FeItemContent::kNpcSpells:
            // One of the two properties above 10 is enough: 11 and 0 keep the line active, 10 and
            // 10 grey it.
            return !(reference.GetValueI(66) > 10 || reference.GetValueI(67) > 10);
        case FeItemContent::kSpellBook:
            return reference.HasStateMark();
        default:
            return FeItemReferenceDetail::FailsPrice(key);
    }
}

ZKTX::ZKWString FeItemAmountText(const FeItemSlotKey& key, ZKKR::ZKAllocator* heap) {
    const FeItemReference reference = FeItemReference::FromSlot(key);
    switch (key.kind) {
        case FeItemContent::kEquipSlot:
        case FeItemContent::kBoxStored:
        case FeItemContent::kInventory:
        case FeItemContent::kBoxCarried: {
            const zk_uint8 category = reference.GetCategory();
            // Only categories 3 and 4 show an amount; the rest leave the switch and get the empty
            // text.
            if (category != 3 && category != 4) break;
            zk_wchar buffer[4] = {};
            const FeItemValueText value = reference.Resolve().FormatValue(buffer, 4, 0, false, 80, 0x0F);
            // The formatted value keeps its text on the system heap, so the characters are copied
            // into a string made with the caller's heap.
            return ConcatText(value.text.c_str(), nullptr, heap);
        }
        case FeItemContent::kShopPurchase:
            // Owner kind 1 is a marker of -1 on a secondary entry. Leaving here keeps that -1 from
            // being printed as an amount.
            if (!reference.IsValid() || reference.IsOwnerKind(1) || reference.secondary == nullptr) break;
            return NumberText(u"%d", reference.secondary->marker, heap);
        case FeItemContent::kSpellBook:
            if (!reference.IsValid()) break;
            return NumberText(u"%d", reference.GetValueI(63), heap);
        default:
            break;
    }
    return FeItemReferenceDetail::Empty(heap);
}

FeItemSlotKey FeItemEquipmentSlotKey(zk_int32 equipSlot) {
    FeItemSlotKey key;
    key.kind = FeItemContent::kEquipSlot;
    const FeStoredEntry* entry = GetFeItemInventory()->GetEquippedEntry(equipSlot);
    // An empty equipment slot still gives a key of the equip kind, with the slot number left at
    // its default.
    if (entry != nullptr) key.slot = entry->slot;
    return key;
}

void FeItemUnequipSlot(zk_int32 equipSlot) {
    FeItemInventory* inventory = GetFeItemInventory();
    if (inventory->GetEquippedEntry(equipSlot) != nullptr) inventory->EmptyEquipmentSlot(equipSlot);
}

void FeItemUnequip(zk_int32 category, zk_int32 n) {
    const FeItemReference reference =
        FeItemReference::FromEquipped(FeItemReferenceDetail::g_context, category, n);
    // A valid reference proves that the category and index passed the checks in FromEquipped, so
    // the base cannot be -1 here. Empty positions are skipped.
    if (reference.IsValid()) GetFeItemInventory()->EmptyEquipmentSlot(FeItemEquipSlotBase(category) + n);
}

zk_int32 FeItemCategoryCount(zk_int32 category) {
    return GetFeItemInventory()->GetCategorySlotCount(category);
}

bool FeItemIsUsePending() {
    return GetFeItemInventory()->IsUsePending();
}

void FeItemClearPendingUse() {
    GetFeItemInventory()->ClearPendingUse();
}

bool FeItemRegisterIcon(const FeIconKey& key, zk_uint16 ownerBits) {
    FeIconTexManager* manager = FeIconTexManager::Get();
    // Without an icon manager the result is false, the same answer as a failed acquire.
    return manager != nullptr && manager->Acquire(key, ownerBits);
}

// ---- The menu context

FeItemMenuContext::FeItemMenuContext(ZKKR::ZKAllocator* allocator, FeManager* owner)
    : m_allocator(allocator), m_owner(owner) {}

FeItemMenuContext::~FeItemMenuContext() {
    // Clears the global only when it points here, so destroying an old context does not remove a
    // newer one. References keep a plain pointer to their context and must not be used after this.
    if (GetFeItemMenuContext() == this) SetFeItemMenuContext(nullptr);
    if (m_counts != nullptr && m_allocator != nullptr) m_allocator->Free(m_counts);
}

void FeItemMenuContext::Setup() {
    // Setup may run more than once, so the earlier array is released before a new one is made.
    if (m_counts != nullptr && m_allocator != nullptr) m_allocator->Free(m_counts);
    m_counts = nullptr;
    m_countSize = 0;
    if (m_allocator != nullptr) {
        m_counts =
            static_cast<zk_uint16*>(m_allocator->AllocateAligned(sizeof(zk_uint16) * kItemCategoryCount, 4));
        if (m_counts != nullptr) {
            // The size is set only after the allocation succeeds; on failure it stays 0 and
            // matches the null array.
            m_countSize = kItemCategoryCount;
            for (zk_int32 i = 0; i < m_countSize; ++i) m_counts[i] = 0;
        }
    }
    // The unqualified kGradeTexts is the context's own number of grades; the qualified one below
    // is the text category. Ids go up in tens, so n 0 reads 2210110 and n 3 reads 2210140.
    for (zk_int32 n = 0; n < kGradeTexts; ++n)
        m_grades[n] = FeTextId{FeItemReferenceDetail::kGradeTexts, 2210110 + 10 * n}.GetText();
    m_noGrade = FeTextId{FeItemReferenceDetail::kGradeTexts, 2210100}.GetText();
    for (zk_int32& cursor : m_cursors) cursor = -1;
}

// The pointer leads into the context's own text, so it should not be kept across another Setup or
// past the context's life.
const zk_wchar* FeItemMenuContext::GetGradeText(zk_int32 index) const {
    return index >= 0 && index < kGradeTexts ? m_grades[index].c_str() : u"";
}

const zk_wchar* FeItemMenuContext::GetNoGradeText() const {
    return m_noGrade.c_str();
}

FeItemMenuContext* GetFeItemMenuContext() {
    return FeItemReferenceDetail::g_context;
}

// Stores the pointer without taking ownership. Null is allowed and makes later FromSlot references
// invalid.
void SetFeItemMenuContext(FeItemMenuContext* context) {
    FeItemReferenceDetail::g_context = context;
}
