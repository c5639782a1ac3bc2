// The tabs of one item menu and the sorted item lists built from them. A repository names, per
// tab, a half-open range of property indexes of the inventory's 36-row property table and the
// code that labels it, the content kind of the menu's lines and two filters; BuildList gives the
// inventory slots of a tab's items that pass both filters, stably sorted by the category's sort
// property with the tie-breaks 91, 95, 81 and the slot index. Presets make each menu's repository.
//
// Contract: main thread only. Repositories are counted (ZKUT::ZKReferencePointer) and live on the
// front end's dynamic heap; a preset answers an empty pointer without that heap. BuildList is one
// walk of the tab's lists plus an O(n log n) stable sort of at most 2048 lines; a tab that would
// hold more keeps its first 2048 and says so once in the log.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace ZKKR {
class ZKAllocator;
}

// A filter on a listed line.
using FeItemFilter = bool (*)(const FeItemSlotKey& key);
bool FeItemFilterAlways(const FeItemSlotKey& key);
// Weapons whose property 55 is 31; its negation for weapons, true for every other item.
bool FeItemFilterSpecial(const FeItemSlotKey& key);
bool FeItemFilterNotSpecial(const FeItemSlotKey& key);
// Level below 10 and a cost or a material at the current level.
bool FeItemFilterReinforceable(const FeItemSlotKey& key);
// The item's first cost row exists.
bool FeItemFilterAttributeRow(const FeItemSlotKey& key);
// Ammunition: arrows (condition bits 0-1) and bolts (bit 2).
bool FeItemFilterArrow(const FeItemSlotKey& key);
bool FeItemFilterBolt(const FeItemSlotKey& key);

struct FeItemTab {
    zk_int32 first = 0;
    zk_int32 end = 0;
    zk_int32 code = 0;
};

// One built tab: the sorted lines (slot index, key).
struct FeItemList {
    static constexpr zk_int32 kCapacity = 2048;
    struct Line {
        zk_uint16 slot;
        zk_uint32 key;
    };

    zk_uint8 kind = 0;
    FeItemFilter first = FeItemFilterAlways;
    FeItemFilter second = FeItemFilterAlways;
    // |sortProperty| is a property id (0 none); the sign gives the direction.
    zk_int16 sortProperty = 0;
    zk_uint8 comparatorKind = 0;
    zk_int32 count = 0;
    // Lines offered past the capacity (dropped).
    zk_int32 dropped = 0;
    Line lines[kCapacity];

    // a comes before b.
    bool Before(const Line& a, const Line& b) const;
    // Stable sort of the lines.
    void Sort();
};

class FeItemDataRepository : public ZKUT::ZKReferenceCountObject {
public:
    static constexpr zk_int32 kMaxTabs = 28;
    using Pointer = ZKUT::ZKReferencePointer<FeItemDataRepository>;

    FeItemDataRepository(zk_uint8 kind, FeItemFilter first, FeItemFilter second);
    void DeleteSelf() override;

    // ---- Presets
    static Pointer CreateDefault();
    static Pointer CreateForEquipSlot(zk_int32 equipSlot);
    static Pointer CreateBoxStored();
    // The default repository unless a shop value is set and the item context exists (the
    // inventory is told the two values first).
    static Pointer CreateShopPurchase(zk_int32 first, zk_int32 second);
    static Pointer CreateRepair();
    static Pointer CreateReinforceFull();
    static Pointer CreateReinforceWeapons();
    static Pointer CreateReinforceArmour();
    static Pointer CreateReinforceSpecial();
    static Pointer CreateAttributeChange();
    static Pointer CreateShopSale();
    static Pointer CreateEquipPresent();
    static Pointer CreateNpcSpells();
    static Pointer CreateSpellBook();
    static Pointer CreateInventory();
    static Pointer CreateBoxCarried();

    // Appends a tab; false (nothing added) when 28 are there.
    bool AddTab(const FeItemTab& tab);

    // ---- Tab queries (neutral outside 0 to count - 1)
    zk_int32 GetTabCount() const { return m_tabCount; }
    FeTextId GetTabLabel(zk_int32 tab) const;
    FeItemTab GetTab(zk_int32 tab) const;
    zk_uint8 GetTabCategory(zk_int32 tab) const;
    zk_int32 GetTabFirstIndex(zk_int32 tab) const;
    zk_uint8 GetKind() const { return m_kind; }
    FeItemFilter GetFirstFilter() const { return m_first; }
    FeItemFilter GetSecondFilter() const { return m_second; }

    // Fills out with the tab's sorted lines (empty outside the tabs).
    void BuildList(zk_int32 tab, FeItemList& out) const;
    bool HasItems() const;

private:
    ~FeItemDataRepository() override = default;
    static Pointer Make(zk_uint8 kind, FeItemFilter first, FeItemFilter second);
    // Offers a slot: both filters, then the key value; past the capacity it is counted as dropped.
    static void Offer(FeItemList& list, zk_uint16 slot);

    // The heap the repository goes back to.
    ZKKR::ZKAllocator* m_heap = nullptr;
    FeItemTab m_tabs[kMaxTabs];
    zk_int32 m_tabCount = 0;
    zk_uint8 m_kind;
    FeItemFilter m_first;
    FeItemFilter m_second;
};
