// An inventory whose entries, lists, figure records and rows a test fills, installed as the menus'
// inventory while it lives. Entries keep their addresses (one record per slot index); lists are
// linked in the order entries were added. It records the discards, drops and equipment changes it
// was asked for.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Item/ItemFigureRecord.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"

namespace FeItemTest {

// Keeps one record per slot index in a fixed array and threads two separate sets of doubly linked
// lists through it, one for stored and one for secondary entries, keyed by kind index. A test
// fills it through AddStored and AddSecondary, and the overrides then look up by slot, walk the
// links or answer from the public fields and maps. Discards, drops and shop setups are logged
// without touching the entries, while equipment changes also update the equipped map. Construction
// installs the object globally and destruction clears that to null whichever inventory is
// installed, so only one may live at a time.
class FakeInventory : public FeItemInventory {
public:
    // Valid slots run from 0 to 4159; the -1 of a list's end and the 0xFFFF of an unset panel
    // place both fall outside and find no entry.
    static constexpr zk_int32 kSlots = 4160;

    FakeInventory() : m_entries(new Entry[kSlots]) { SetFeItemInventory(this); }
    ~FakeInventory() override { SetFeItemInventory(nullptr); }
    FakeInventory(const FakeInventory&) = delete;
    // The services' jobs act only on an inventory that is there; off unless a test says so.
    bool hasInventory = false;
    // The lookups do not consult this flag, so entries can be read even while it is false.
    bool HasInventory() override { return hasInventory; }
    FakeInventory& operator=(const FakeInventory&) = delete;

    // ---- Filling
    // A stored entry at the slot, appended to the list of the property code.
    FeStoredEntry& AddStored(zk_int32 propertyCode, zk_uint16 slot, zk_int32 itemId, zk_uint8 type) {
        // The slot must be below kSlots and be added once only, because the index is not tested
        // here and Link assumes the slot is not yet in a list.
        Entry& e = m_entries[slot];
        // Resets just the entry itself; an amount given earlier through SetAmount stays.
        e.stored = FeStoredEntry();
        e.stored.itemId = itemId;
        e.stored.iconId = itemId;
        e.stored.slot = slot;
        e.stored.type = type;
        e.hasStored = true;
        // Remembered so that StoredListHead can get from an entry back to its list. Secondary
        // entries have no such lookup and keep no list index.
        e.storedList = GetItemKindIndex(propertyCode);
        Link(m_storedLists[e.storedList], slot, false);
        return e.stored;
    }
    // One slot can hold a stored and a secondary entry together, as each has its own flag and
    // links.
    FeSecondaryEntry& AddSecondary(zk_int32 propertyCode, zk_uint16 slot, zk_int32 itemId, zk_uint8 type) {
        Entry& e = m_entries[slot];
        e.secondary = FeSecondaryEntry();
        e.secondary.itemId = itemId;
        e.secondary.iconId = itemId;
        e.secondary.slot = slot;
        e.secondary.type = type;
        e.hasSecondary = true;
        Link(m_secondaryLists[GetItemKindIndex(propertyCode)], slot, true);
        return e.secondary;
    }
    // Does not test hasStored: editing a slot that was never added leaves it invisible to
    // GetStoredEntry.
    FeStoredEntry& Stored(zk_uint16 slot) { return m_entries[slot].stored; }
    // The figure record the slot resolves to (zeroed, with the item's id and type).
    ItemFigureRecord& Figures(zk_uint16 slot, bool secondary = false) {
        ItemFigureRecord& figures = secondary ? m_entries[slot].secondaryFigures : m_entries[slot].figures;
        bool& has = secondary ? m_entries[slot].hasSecondaryFigures : m_entries[slot].hasFigures;
        // The record is made on the first call and returned as it stands afterwards, so a test's
        // edits last. Add the entry first: its id and type are copied just this once, and a later
        // change of the entry does not reach the record.
        if (!has) {
            std::memset(&figures, 0, sizeof(figures));
            const Entry& e = m_entries[slot];
            figures.itemId = secondary ? e.secondary.itemId : e.stored.itemId;
            figures.iconId = figures.itemId;
            figures.itemType = secondary ? e.secondary.type : e.stored.type;
            has = true;
        }
        return figures;
    }

    // ---- FeItemInventory
    const FeStoredEntry* GetStoredEntry(zk_int32 slot) override {
        return InRange(slot) && m_entries[slot].hasStored ? &m_entries[slot].stored : nullptr;
    }
    const FeSecondaryEntry* GetSecondaryEntry(zk_int32 slot) override {
        return InRange(slot) && m_entries[slot].hasSecondary ? &m_entries[slot].secondary : nullptr;
    }
    // Succeeds only for a slot whose record was made by Figures; adding the entry is not enough.
    // On failure out is left untouched.
    bool GetFigureRecord(zk_int32 slot, bool secondary, ItemFigureRecord& out) override {
        if (!InRange(slot)) return false;
        const Entry& e = m_entries[slot];
        if (secondary ? !e.hasSecondaryFigures : !e.hasFigures) return false;
        out = secondary ? e.secondaryFigures : e.figures;
        return true;
    }
    const FeSecondaryEntry* FindSecondaryByItemId(zk_int32 itemId) override {
        // Scans by slot, so of several entries with the same item id the lowest slot wins,
        // whatever order they were added in.
        for (zk_int32 slot = 0; slot < kSlots; ++slot)
            if (m_entries[slot].hasSecondary && m_entries[slot].secondary.itemId == itemId)
                return &m_entries[slot].secondary;
        return nullptr;
    }
    // The index is the kind index from GetItemKindIndex, not the property code that AddStored
    // takes.
    const FeStoredEntry* FirstStored(zk_int32 index) override {
        auto it = m_storedLists.find(index);
        return it == m_storedLists.end() ? nullptr : GetStoredEntry(it->second.first);
    }
    const FeStoredEntry* NextStored(const FeStoredEntry* entry) override {
        // Counted before the null test, so a step from null counts too. Steps in both directions
        // share the counter; secondary walks and StoredListHead do not add to it.
        ++storedSteps;
        // The last entry's next is -1, which GetStoredEntry turns into null, and that ends the
        // walk.
        return entry != nullptr ? GetStoredEntry(m_entries[entry->slot].storedLink.next) : nullptr;
    }
    const FeStoredEntry* PreviousStored(const FeStoredEntry* entry) override {
        ++storedSteps;
        return entry != nullptr ? GetStoredEntry(m_entries[entry->slot].storedLink.previous) : nullptr;
    }
    const FeSecondaryEntry* FirstSecondary(zk_int32 index) override {
        auto it = m_secondaryLists.find(index);
        return it == m_secondaryLists.end() ? nullptr : GetSecondaryEntry(it->second.first);
    }
    const FeSecondaryEntry* NextSecondary(const FeSecondaryEntry* entry) override {
        return entry != nullptr ? GetSecondaryEntry(m_entries[entry->slot].secondaryLink.next) : nullptr;
    }
    const FeSecondaryEntry* PreviousSecondary(const FeSecondaryEntry* entry) override {
        return entry != nullptr ? GetSecondaryEntry(m_entries[entry->slot].secondaryLink.previous) : nullptr;
    }
    // The list's first entry at once (the game's lists walk back to it).
    const FeStoredEntry* StoredListHead(const FeStoredEntry* entry) override {
        if (entry == nullptr) return nullptr;
        return GetStoredEntry(m_storedLists[m_entries[entry->slot].storedList].first);
    }
    // Counts stored entries only; secondary lists are not included.
    zk_int32 CountList(zk_int32 index) override {
        auto it = m_storedLists.find(index);
        return it == m_storedLists.end() ? 0 : it->second.count;
    }
    // Answered from the item category table, not from anything a test sets; an invalid category
    // has 0 slots.
    zk_int32 GetCategorySlotCount(zk_int32 category) override {
        return IsItemCategoryValid(category) ? GetItemCategoryEntry(category).slotCount : 0;
    }
    void SetSortProperty(zk_int32 category, zk_int16 property) override { sortProperties[category] = property; }
    zk_int16 GetSortProperty(zk_int32 category) override {
        auto it = sortProperties.find(category);
        return it == sortProperties.end() ? 0 : it->second;
    }
    zk_int32 CountHeld(zk_int32 itemId) override {
        auto it = held.find(itemId);
        return it == held.end() ? 0 : it->second;
    }
    // Holds for a single item id at a time; the default of -1 matches no id from 0 up.
    bool Accepts999(zk_int32 itemId) override { return itemId == accepts999; }
    zk_int32 GetHoldLimit(zk_int32) override { return holdLimit; }
    zk_int32 GetCounterValue() override { return counter; }
    zk_int32 GetSlotAmount(zk_int32 slot) override { return InRange(slot) ? m_entries[slot].amount : 0; }
    // A test call is answered but not logged. A real call is logged even when refused: with
    // canDiscard false, Discard(7, 3, false) adds {7, 3} and returns false. The slot's entry and
    // amount stay as they were either way.
    bool Discard(zk_int32 slot, zk_int32 amount, bool test) override {
        if (!test) discards.push_back({slot, amount});
        return canDiscard;
    }
    bool Drop(zk_int32 slot, zk_int32 amount, bool test) override {
        if (!test) drops.push_back({slot, amount});
        return canDrop;
    }
    // The map holds inventory slots, so the entry is looked up on every call, and a slot without a
    // stored entry gives null.
    const FeStoredEntry* GetEquippedEntry(zk_int32 equipSlot) override {
        auto it = equipped.find(equipSlot);
        return it == equipped.end() ? nullptr : GetStoredEntry(it->second);
    }
    void EmptyEquipmentSlot(zk_int32 equipSlot) override {
        // Logged even when nothing was equipped there.
        emptied.push_back(equipSlot);
        equipped.erase(equipSlot);
    }
    void EquipEntry(zk_int32 equipSlot, const FeStoredEntry* entry) override {
        // A null entry changes nothing and does not empty the slot; that goes through
        // EmptyEquipmentSlot.
        if (entry != nullptr) equipped[equipSlot] = entry->slot;
    }
    zk_int32 GetFreeAttunementSlots() override { return freeAttunementSlots; }
    void GetPanelSlots(zk_uint16 (&slots)[4]) override {
        for (zk_int32 i = 0; i < 4; ++i) slots[i] = panel[i];
    }
    // False means the item has no row, and flags then keeps the caller's value.
    bool GetItemPropertyFlags(zk_int32 itemId, zk_uint8& flags) override {
        auto it = propertyFlags.find(itemId);
        if (it == propertyFlags.end()) return false;
        flags = it->second;
        return true;
    }
    bool GetItemParamValues(zk_int32 itemId, FeItemParamValues& out) override {
        auto it = paramRows.find(itemId);
        if (it == paramRows.end()) return false;
        out = it->second;
        return true;
    }
    zk_uint16 GetBonusPair(zk_int32 itemId) override {
        auto it = bonusPairs.find(itemId);
        return it == bonusPairs.end() ? 0 : it->second;
    }
    bool IsUsePending() override { return usePending; }
    void ClearPendingUse() override { usePending = false; }
    void SetupShop(zk_int32 first, zk_int32 second) override { shopSetups.push_back({first, second}); }
    bool GetBasePrice(PriceRow row, zk_int32 parameterId, zk_int32& price) override {
        // The key is the price row together with the parameter id, so one id can have a different
        // price in each row.
        auto it = basePrices.find({row, parameterId});
        if (it == basePrices.end()) return false;
        price = it->second;
        return true;
    }
    bool GetShopLevelRate(zk_float32& rate) override {
        // The rate is written even when the answer is false, so callers must go by the return
        // value.
        rate = levelRate;
        return hasLevelRate;
    }
    bool GetUpgradeRow(zk_int32 parameterId, FeItemUpgradeRow& out) override {
        auto it = upgradeRows.find(parameterId);
        if (it == upgradeRows.end()) return false;
        out = it->second;
        return true;
    }
    // Presence of the key is what counts; the bool stored with it is not read.
    bool HasCostRow(zk_int32 parameterId) override { return costRows.count(parameterId) != 0; }
    // The builders write the level and infusion they were given and record the call (w or a).
    bool BuildWeaponFigures(ItemFigureRecord& out, zk_int32 parameterId, zk_int32 level, zk_int32 infusion,
                            zk_float32) override {
        // The log keeps the full numbers, while the record gets them cut to 8 bits. Nothing else
        // in out is written.
        builds.push_back({'w', parameterId, level, infusion});
        out.SetLevelInfusion(static_cast<zk_uint8>(level), static_cast<zk_uint8>(infusion));
        return true;
    }
    bool BuildArmourFigures(ItemFigureRecord& out, zk_int32 parameterId, zk_int32 level, zk_int32 infusion,
                            zk_float32) override {
        builds.push_back({'a', parameterId, level, infusion});
        out.SetLevelInfusion(static_cast<zk_uint8>(level), static_cast<zk_uint8>(infusion));
        return true;
    }
    struct Build {
        char kind;
        zk_int32 parameterId;
        zk_int32 level;
        zk_int32 infusion;
    };
    std::vector<Build> builds;

    // Independent of AddStored: it makes no entry, and GetSlotAmount reports the amount even for a
    // slot without one.
    void SetAmount(zk_uint16 slot, zk_int32 amount) { m_entries[slot].amount = amount; }

    // ---- Answers a test sets, and what was asked
    std::map<zk_int32, zk_int16> sortProperties;
    std::map<zk_int32, zk_int32> held;
    std::map<zk_int32, zk_uint8> propertyFlags;
    std::map<zk_int32, FeItemParamValues> paramRows;
    std::map<zk_int32, zk_uint16> bonusPairs;
    // Equipment slot to inventory slot.
    std::map<zk_int32, zk_uint16> equipped;
    std::map<std::pair<zk_int32, zk_int32>, zk_int32> basePrices;
    std::map<zk_int32, FeItemUpgradeRow> upgradeRows;
    std::map<zk_int32, bool> costRows;
    zk_uint16 panel[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    zk_int32 accepts999 = -1;
    zk_int32 holdLimit = 99;
    zk_int32 counter = 0;
    zk_int32 freeAttunementSlots = 0;
    bool canDiscard = true;
    bool canDrop = true;
    bool usePending = false;
    bool hasLevelRate = false;
    zk_float32 levelRate = 0.0f;
    zk_int32 storedSteps = 0;
    std::vector<std::pair<zk_int32, zk_int32>> discards;
    std::vector<std::pair<zk_int32, zk_int32>> drops;
    std::vector<zk_int32> emptied;
    std::vector<std::pair<zk_int32, zk_int32>> shopSetups;

private:
    // Neighbours as slot indices, with -1 for none.
    struct Links {
        zk_int32 previous = -1;
        zk_int32 next = -1;
    };
    // The flags tell which parts have been filled; a part whose flag is false is treated as absent
    // by the lookups.
    struct Entry {
        FeStoredEntry stored;
        FeSecondaryEntry secondary;
        ItemFigureRecord figures;
        ItemFigureRecord secondaryFigures;
        Links storedLink;
        Links secondaryLink;
        zk_int32 amount = 0;
        zk_int32 storedList = 0;
        bool hasStored = false;
        bool hasSecondary = false;
        bool hasFigures = false;
        bool hasSecondaryFigures = false;
    };
    // Both ends are -1 while the list is empty.
    struct List {
        zk_int32 first = -1;
        zk_int32 last = -1;
        zk_int32 count = 0;
    };
    static bool InRange(zk_int32 slot) { return slot >= 0 && slot < kSlots; }
    // Appends at the tail. Adding slot 5 and then 9 gives first 5, last 9 and count 2, with 5's
    // next at 9 and 9's previous at 5.
    void Link(List& list, zk_uint16 slot, bool secondary) {
        Links& link = secondary ? m_entries[slot].secondaryLink : m_entries[slot].storedLink;
        // Must read the old tail before list.last is overwritten below.
        link.previous = list.last;
        link.next = -1;
        if (list.last >= 0)
            (secondary ? m_entries[list.last].secondaryLink : m_entries[list.last].storedLink).next = slot;
        if (list.first < 0) list.first = slot;
        list.last = slot;
        ++list.count;
    }

    // Allocated once and never resized, which keeps the pointers and references handed out valid
    // for the fake's lifetime.
    std::unique_ptr<Entry[]> m_entries;
    std::map<zk_int32, List> m_storedLists;
    std::map<zk_int32, List> m_secondaryLists;
};

}  // namespace FeItemTest
