/*
 * Builds the sorted item lists behind a menu's tabs. A preset makes a repository with a content
 * kind and two filters, then gives it tabs as ranges of property indexes. BuildList walks the item
 * list of each property in a tab, offers the slots to the filters and sorts the lines that were
 * kept. The content kind goes into the slot keys, so filters, sort keys and tie-breaks read a slot
 * through the same kind. Sort and HasItems work in static buffers shared by all repositories, so
 * their calls must not overlap.
 */
#include "Title/Source/Game/FrontEnd/Item/FeItemDataRepository.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemProperty.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"
#include "Title/Source/Game/World/AppLog.h"

namespace FeItemDataRepositoryDetail {

// Used when the inventory stores 0 for a tab's category, so a list from BuildList has a nonzero
// sort property and its lines carry real keys.
constexpr zk_int32 kDefaultSortProperty = 91;
constexpr zk_int32 kTieBreaks[3] = {91, 95, 81};

// The short form's key value holds float bits for these ids (options 0x10F: the forced-float
// ids and the grade ids).
bool KeyIsFloat(zk_int32 id) {
    return id == 15 || (id >= 29 && id <= 38) || id == 40 || id == 58 || id == 16 || (id >= 41 && id <= 46);
}

// Compares both key forms as floats. The bits 0x3F800000 read as 1.0 for id 15 but as 1065353216
// for id 91, and 0xFFFFFFFF reads as -1 for an integer id. Integers above 16777216 can round to
// the same float; such lines then count as equal and go on to the tie-breaks.
zk_float32 KeyAsFloat(zk_int32 id, zk_uint32 key) {
    if (KeyIsFloat(id)) {
        zk_float32 f;
        std::memcpy(&f, &key, sizeof(f));
        return f;
    }
    return static_cast<zk_float32>(static_cast<zk_int32>(key));
}

// What decides between two lines: the key, the three tie-break values and the slot.
struct Ordered {
    FeItemList::Line line;
    zk_float32 ties[3];
};

// The slot only has meaning together with its kind, so the kind must be the one the list was built
// with.
void ReadTies(zk_uint8 kind, zk_uint16 slot, zk_float32 (&ties)[3]) {
    FeItemSlotKey key;
    key.kind = kind;
    key.slot = slot;
    const FeItemReference reference = FeItemReference::FromSlot(key);
    for (zk_int32 i = 0; i < 3; ++i) ties[i] = reference.GetValueF(kTieBreaks[i]);
}

// The sign of sortProperty is the direction and its magnitude the property: -91 compares property
// 91 with the operands swapped. The same reversal reaches the tie-breaks and the slot. A line
// compared with itself answers false, which the standard sort requires of its comparison.
bool Before(zk_int16 sortProperty, const Ordered& a, const Ordered& b) {
    const zk_int32 id = sortProperty < 0 ? -sortProperty : sortProperty;
    const bool reversed = sortProperty < 0;
    const zk_float32 ka = KeyAsFloat(id, a.line.key);
    const zk_float32 kb = KeyAsFloat(id, b.line.key);
    if (ka != kb) return reversed ? FeItemIsBetter(id, kb, ka) : FeItemIsBetter(id, ka, kb);
    for (zk_int32 i = 0; i < 3; ++i) {
        if (a.ties[i] == b.ties[i]) continue;
        return reversed ? FeItemIsBetter(kTieBreaks[i], b.ties[i], a.ties[i])
                        : FeItemIsBetter(kTieBreaks[i], a.ties[i], b.ties[i]);
    }
    // With equal values, slots 7 and 3 come out as 7, 3 for a positive sort property and as 3, 7
    // for a negative one.
    return reversed ? a.line.slot < b.line.slot : a.line.slot > b.line.slot;
}

// A run of consecutive property indexes as a tab's half-open range; an empty run gives (0, 0).
FeItemTab TabOf(PropertyRange range, zk_int32 code) {
    FeItemTab tab;
    tab.code = code;
    if (range.begin == nullptr || range.IsEmpty()) return tab;
    // Reads just the first index and adds the size, so the run must have no gaps: the bytes 4, 5,
    // 6 give first 4 and end 7.
    tab.first = *range.begin;
    tab.end = tab.first + range.Size();
    return tab;
}

}  // namespace FeItemDataRepositoryDetail

// ---- Filters

bool FeItemFilterAlways(const FeItemSlotKey&) {
    return true;
}

bool FeItemFilterSpecial(const FeItemSlotKey& key) {
    const FeItemReference reference = FeItemReference::FromSlot(key);
    if (reference.GetCategory() != 0) return false;
    const FeItemData data = reference.Resolve();
    return data.IsValid() && FeItemFigureValueI(data.figures, 55) == 31;
}

// Items outside category 0 pass before the negation is reached. A category 0 item whose data does
// not resolve passes too, because FeItemFilterSpecial refuses it.
bool FeItemFilterNotSpecial(const FeItemSlotKey& key) {
    const FeItemReference reference = FeItemReference::FromSlot(key);
    if (reference.GetCategory() != 0) return true;
    return !FeItemFilterSpecial(key);
}

bool FeItemFilterReinforceable(const FeItemSlotKey& key) {
    const FeItemReference reference = FeItemReference::FromSlot(key);
    if (reference.GetLevel() >= 10) return false;
    // The price is asked through a copy of the key with the reinforce kind, so the answer does not
    // depend on which menu's kind the key carries. Either a nonzero value or a positive count is
    // enough to pass.
    FeItemSlotKey priced = key;
    priced.kind = FeItemContent::kReinforce;
    const FeItemPrice price = FeItemGetPrice(priced);
    return price.value != 0 || price.count > 0;
}

bool FeItemFilterAttributeRow(const FeItemSlotKey& key) {
    const FeItemReference reference = FeItemReference::FromSlot(key);
    if (!reference.IsValid()) return false;
    return GetFeItemInventory()->HasCostRow(reference.Resolve().figures.parameterId);
}

namespace FeItemDataRepositoryDetail {

// The ammunition bits of a line: the stored entry's condition byte, else the figure record's
// ammunition byte.
zk_uint8 AmmunitionBits(const FeItemSlotKey& key) {
    const FeItemReference reference = FeItemReference::FromSlot(key);
    if (!reference.IsValid()) return 0;
    // A stored entry wins over the figure record, whose byte serves only references that have
    // none.
    if (reference.stored != nullptr) return reference.stored->condition;
    const FeItemData data = reference.Resolve();
    return data.IsValid() ? data.figures.ammunition : 0;
}

}  // namespace FeItemDataRepositoryDetail

bool FeItemFilterArrow(const FeItemSlotKey& key) {
    // Either of the two low bits is enough. The test is independent of the bolt test, so a byte of
    // 5 passes both filters.
    return (FeItemDataRepositoryDetail::AmmunitionBits(key) & 0x03u) != 0;
}

bool FeItemFilterBolt(const FeItemSlotKey& key) {
    return (FeItemDataRepositoryDetail::AmmunitionBits(key) & 0x04u) != 0;
}

// ---- The list

bool FeItemList::Before(const Line& a, const Line& b) const {
    // Reads three tie-break values for each of the two lines on every call. Sort reaches the same
    // order through the shared comparison but keeps those values beside the lines.
    FeItemDataRepositoryDetail::Ordered x{a, {}};
    FeItemDataRepositoryDetail::Ordered y{b, {}};
    FeItemDataRepositoryDetail::ReadTies(comparatorKind, a.slot, x.ties);
    FeItemDataRepositoryDetail::ReadTies(comparatorKind, b.slot, y.ties);
    return FeItemDataRepositoryDetail::Before(sortProperty, x, y);
}

void FeItemList::Sort() {
    using FeItemDataRepositoryDetail::Ordered;
    // Fewer than two lines are already in order. The count must not exceed kCapacity, which is
    // also the size of the static working buffer below; that buffer serves one sort at a time.
    if (count < 2) return;
    // The tie-break values are read once per line, not once per comparison.
    static Ordered ordered[kCapacity];
    for (zk_int32 i = 0; i < count; ++i) {
        ordered[i].line = lines[i];
        FeItemDataRepositoryDetail::ReadTies(comparatorKind, lines[i].slot, ordered[i].ties);
    }
    const zk_int16 property = sortProperty;
    std::stable_sort(ordered, ordered + count, [property](const Ordered& a, const Ordered& b) {
        return FeItemDataRepositoryDetail::Before(property, a, b);
    });
    for (zk_int32 i = 0; i < count; ++i) lines[i] = ordered[i].line;
}

// ---- The repository

FeItemDataRepository::FeItemDataRepository(zk_uint8 kind, FeItemFilter first, FeItemFilter second)
    : m_kind(kind),
      m_first(first != nullptr ? first : FeItemFilterAlways),
      m_second(second != nullptr ? second : FeItemFilterAlways) {}

void FeItemDataRepository::DeleteSelf() {
    // The heap pointer is copied first because the member is gone once the destructor has run. A
    // repository whose m_heap was never set is destroyed but its memory is not freed here.
    ZKKR::ZKAllocator* heap = m_heap;
    this->~FeItemDataRepository();
    if (heap != nullptr) heap->Free(this);
}

FeItemDataRepository::Pointer FeItemDataRepository::Make(zk_uint8 kind, FeItemFilter first,
                                                         FeItemFilter second) {
    ZKKR::ZKAllocator* heap = GetFeDynamicAllocator();
    // No heap or no memory gives an empty pointer, which is why the presets test the pointer
    // before they add tabs.
    if (heap == nullptr) return Pointer();
    void* block = heap->AllocateAligned(sizeof(FeItemDataRepository), alignof(FeItemDataRepository));
    if (block == nullptr) return Pointer();
    FeItemDataRepository* repository = ::new (block) FeItemDataRepository(kind, first, second);
    // Recorded so that DeleteSelf returns the block to the heap it came from.
    repository->m_heap = heap;
    return Pointer(repository);
}

bool FeItemDataRepository::AddTab(const FeItemTab& tab) {
    if (m_tabCount >= kMaxTabs) return false;
    m_tabs[m_tabCount++] = tab;
    return true;
}

FeTextId FeItemDataRepository::GetTabLabel(zk_int32 tab) const {
    if (tab < 0 || tab >= m_tabCount) return FeTextId{0, 0};
    return FeTextId{12, m_tabs[tab].code};
}

FeItemTab FeItemDataRepository::GetTab(zk_int32 tab) const {
    return tab >= 0 && tab < m_tabCount ? m_tabs[tab] : FeItemTab();
}

// The row of the tab's first property speaks for the whole tab. BuildList picks the sort property
// by this category, so a tab that spans several categories is sorted by the setting of its first
// one. A tab kept with an empty range starts at 0 and answers with the category of row 0.
zk_uint8 FeItemDataRepository::GetTabCategory(zk_int32 tab) const {
    if (tab < 0 || tab >= m_tabCount) return kNoItemCategory;
    const zk_int32 first = m_tabs[tab].first;
    if (first < 0 || first >= kItemPropertyCount) return kNoItemCategory;
    return GetItemPropertyRow(first).category;
}

// An empty tab answers 0, the same as a tab that really starts at index 0, so the result alone
// cannot tell them apart.
zk_int32 FeItemDataRepository::GetTabFirstIndex(zk_int32 tab) const {
    if (tab < 0 || tab >= m_tabCount || m_tabs[tab].end <= m_tabs[tab].first) return 0;
    return m_tabs[tab].first;
}

void FeItemDataRepository::Offer(FeItemList& list, zk_uint16 slot) {
    FeItemSlotKey key;
    key.kind = list.kind;
    key.slot = slot;
    // The filters run before the capacity test, so dropped counts only lines that would have been
    // listed: 2050 passing slots give count 2048 and dropped 2.
    if (!list.first(key) || !list.second(key)) return;
    if (list.count >= FeItemList::kCapacity) {
        ++list.dropped;
        return;
    }
    FeItemList::Line& line = list.lines[list.count++];
    line.slot = slot;
    line.key = 0;
    if (list.sortProperty != 0) {
        // The sign is only a direction, so it is taken off before the value is looked up by
        // property id.
        const zk_int32 id = list.sortProperty < 0 ? -list.sortProperty : list.sortProperty;
        line.key = FeItemReference::FromSlot(key).Resolve().ValueText(id).value;
    }
}

void FeItemDataRepository::BuildList(zk_int32 tab, FeItemList& out) const {
    // The whole header of the list is reset before the early returns below, so a reused list never
    // keeps lines from an earlier tab.
    out.kind = m_kind;
    out.first = m_first;
    out.second = m_second;
    out.comparatorKind = m_kind;
    out.count = 0;
    out.dropped = 0;
    const zk_int16 stored = GetFeItemInventory()->GetSortProperty(GetTabCategory(tab));
    out.sortProperty = stored != 0 ? stored : FeItemDataRepositoryDetail::kDefaultSortProperty;
    if (tab < 0 || tab >= m_tabCount) return;
    FeItemMenuContext* context = GetFeItemMenuContext();
    if (context == nullptr) return;
    const FeItemTab& range = m_tabs[tab];
    const bool secondary = m_kind == FeItemContent::kShopPurchase;
    for (zk_int32 index = range.first; index < range.end; ++index) {
        // Indexes outside the property table are passed over, because the row is read by index
        // next.
        if (index < 0 || index >= kItemPropertyCount) continue;
        FeItemReference cursor =
            FeItemReference::OpenList(context, GetItemPropertyRow(index).code, secondary);
        // Bounded by the inventory's slot space, so a list that links back into itself ends.
        for (zk_int32 steps = 0; cursor.IsValid() && steps < 0x10000; ++steps) {
            const zk_uint16 slot = cursor.GetSlot();
            bool offered = true;
            // Repair keeps its extra test here instead of in a filter: the item needs a positive
            // display id, a category with durability and a condition of zero. The category is
            // checked for validity before its table entry is read, so the order of these tests
            // matters.
            if (m_kind == FeItemContent::kRepair) {
                const zk_uint8 category = cursor.GetCategory();
                offered = cursor.GetDisplayItemId() > 0 && IsItemCategoryValid(category) &&
                          GetItemCategoryEntry(category).hasDurability != 0 && cursor.IsConditionZero();
            }
            if (offered && slot != FeItemSlotKey::kNoSlot) Offer(out, slot);
            // Advances whether or not the slot was offered or accepted, so a refused item does not
            // end the walk.
            cursor.MoveTo(cursor.cursorIndex + 1);
        }
    }
    // The logged total adds the lines kept and dropped: 2048 and 2 are reported as 2050.
    if (out.dropped > 0) {
        char line[160];
        std::snprintf(line, sizeof(line),
                      "item list: tab %d (code %d) holds %d items; the first %d are listed", tab, range.code,
                      out.count + out.dropped, FeItemList::kCapacity);
        AppLog::Line(line);
    }
    // Sorting comes after the capacity cut, so an overfull tab loses the lines walked last, not
    // those that would rank lowest.
    out.Sort();
}

// Builds the tabs in order and stops at the first one with a line, so the cost is that of full
// list builds, sorting included. A repository without tabs answers false.
bool FeItemDataRepository::HasItems() const {
    static FeItemList list;
    for (zk_int32 tab = 0; tab < m_tabCount; ++tab) {
        BuildList(tab, list);
        if (list.count > 0) return true;
    }
    return false;
}

// ---- Presets

namespace FeItemDataRepositoryDetail {

// Appends the tab unless its range is empty (keepEmpty: always).
void AddRange(FeItemDataRepository& repository, PropertyRange range, zk_int32 code, bool keepEmpty = false) {
    const FeItemTab tab = TabOf(range, code);
    if (keepEmpty || tab.end > tab.first) repository.AddTab(tab);
}

PropertyRange Entry(zk_int32 code) {
    return GetInventoryGroupEntry(code);
}

// The one-index range of a shop code.
PropertyRange ShopEntry(zk_int32 code) {
    const PropertyRange shop = GetShopGroup();
    // The result points into the shop group itself and covers one element, the first whose row has
    // the code. An unknown code gives an empty range, and AddRange then leaves the tab out.
    for (const zk_uint8* at = shop.begin; at != nullptr && at < shop.end; ++at)
        if (GetItemPropertyRow(*at).code == code) return PropertyRange{at, at + 1};
    return PropertyRange{nullptr, nullptr};
}

}  // namespace FeItemDataRepositoryDetail

FeItemDataRepository::Pointer FeItemDataRepository::CreateDefault() {
    // Has no tabs, so its lists are empty whatever the inventory holds.
    return Make(0, FeItemFilterAlways, FeItemFilterAlways);
}

FeItemDataRepository::Pointer FeItemDataRepository::CreateForEquipSlot(zk_int32 equipSlot) {
    FeItemFilter first = FeItemFilterAlways;
    // The ammunition slots narrow the list by the item's ammunition bits: 12 and 13 take arrows,
    // 14 and 15 bolts. Other slots rely on the property group alone.
    if (equipSlot == 12 || equipSlot == 13) first = FeItemFilterArrow;
    if (equipSlot == 14 || equipSlot == 15) first = FeItemFilterBolt;
    Pointer repository = Make(FeItemContent::kEquipSlot, first, FeItemFilterAlways);
    if (repository) {
        const PropertyGroupEntry group = GetEquipSlotPropertyGroup(equipSlot);
        FeItemDataRepositoryDetail::AddRange(*repository, group.range, group.code);
    }
    return repository;
}

FeItemDataRepository::Pointer FeItemDataRepository::CreateBoxStored() {
    // Null filters become FeItemFilterAlways in the constructor, so later code can call both
    // filters without testing them.
    Pointer repository = Make(FeItemContent::kBoxStored, nullptr, nullptr);
    if (repository) FeItemDataRepositoryDetail::AddRange(*repository, GetWarehouseGroup(), 2000);
    return repository;
}

FeItemDataRepository::Pointer FeItemDataRepository::CreateShopPurchase(zk_int32 first, zk_int32 second) {
    // One nonzero value is enough to go on: (0, 5) sets up a shop, while (0, 0) gives the
    // repository without tabs.
    if ((first == 0 && second == 0) || GetFeItemMenuContext() == nullptr) return CreateDefault();
    // The two values go to the inventory and are not kept in the repository.
    GetFeItemInventory()->SetupShop(first, second);
    Pointer repository = Make(FeItemContent::kShopPurchase, nullptr, nullptr);
    if (repository) {
        static constexpr zk_int32 kCodes[6] = {1000, 1400, 1500, 1600, 1700, 1800};
        // The codes are in tab order, but a code the shop group lacks adds no tab. Without 1400,
        // for example, 1500 moves up to tab 1, so callers must identify a tab by its code and not
        // by its position.
        for (zk_int32 code : kCodes)
            FeItemDataRepositoryDetail::AddRange(*repository, FeItemDataRepositoryDetail::ShopEntry(code),
                                                 code);
    }
    return repository;
}

FeItemDataRepository::Pointer FeItemDataRepository::CreateRepair() {
    // No filter is given because BuildList applies the durability and zero-condition test itself
    // for this kind.
    Pointer repository = Make(FeItemContent::kRepair, nullptr, nullptr);
    if (repository) {
        FeItemDataRepositoryDetail::AddRange(*repository, GetWeaponsGroup(), 1000);
        FeItemDataRepositoryDetail::AddRange(*repository, GetArmourGroup(), 1400);
        FeItemDataRepositoryDetail::AddRange(*repository, GetRingGroup(), 1500);
    }
    return repository;
}

FeItemDataRepository::Pointer FeItemDataRepository::CreateReinforceFull() {
    // The first filter takes out the special weapons, which CreateReinforceSpecial lists; the
    // second keeps what can still be raised a level at a price.
    Pointer repository = Make(FeItemContent::kReinforce, FeItemFilterNotSpecial, FeItemFilterReinforceable);
    if (repository) {
        FeItemDataRepositoryDetail::AddRange(*repository, GetWeaponsGroup(), 1000);
        FeItemDataRepositoryDetail::AddRange(*repository, GetArmourGroup(), 1400);
    }
    return repository;
}

FeItemDataRepository::Pointer FeItemDataRepository::CreateReinforceWeapons() {
    Pointer repository = Make(FeItemContent::kReinforce, FeItemFilterNotSpecial, FeItemFilterReinforceable);
    if (repository) FeItemDataRepositoryDetail::AddRange(*repository, GetWeaponsGroup(), 1000);
    return repository;
}

FeItemDataRepository::Pointer FeItemDataRepository::CreateReinforceArmour() {
    // Needs no special filter, since FeItemFilterNotSpecial could refuse only category 0 items.
    Pointer repository = Make(FeItemContent::kReinforce, nullptr, FeItemFilterReinforceable);
    if (repository) FeItemDataRepositoryDetail::AddRange(*repository, GetArmourGroup(), 1400);
    return repository;
}

FeItemDataRepository::Pointer FeItemDataRepository::CreateReinforceSpecial() {
    // The counterpart of CreateReinforceWeapons: the two first filters are exact opposites for
    // category 0 items, so such an item cannot appear in both menus.
    Pointer repository = Make(FeItemContent::kReinforce, FeItemFilterSpecial, FeItemFilterReinforceable);
    if (repository) FeItemDataRepositoryDetail::AddRange(*repository, GetWeaponsGroup(), 1000);
    return repository;
}

FeItemDataRepository::Pointer FeItemDataRepository::CreateAttributeChange() {
    Pointer repository = Make(FeItemContent::kAttributeChange, nullptr, FeItemFilterAttributeRow);
    if (repository) FeItemDataRepositoryDetail::AddRange(*repository, GetWeaponsGroup(), 1000);
    return repository;
}

FeItemDataRepository::Pointer FeItemDataRepository::CreateShopSale() {
    using FeItemDataRepositoryDetail::AddRange;
    using FeItemDataRepositoryDetail::Entry;
    Pointer repository = Make(FeItemContent::kShopSale, nullptr, nullptr);
    if (repository) {
        // Empty ranges are kept here, so the seven tabs have fixed positions: 1000 is tab 0 and
        // 720 is tab 6. An empty one keeps its label and builds an empty list.
        AddRange(*repository, GetWeaponsGroup(), 1000, true);
        AddRange(*repository, GetArmourGroup(), 1400, true);
        AddRange(*repository, GetRingGroup(), 1500, true);
        AddRange(*repository, Entry(600), 600, true);
        AddRange(*repository, Entry(700), 700, true);
        AddRange(*repository, Entry(710), 710, true);
        AddRange(*repository, Entry(720), 720, true);
    }
    return repository;
}

FeItemDataRepository::Pointer FeItemDataRepository::CreateEquipPresent() {
    Pointer repository = Make(FeItemContent::kEquipPresent, nullptr, nullptr);
    if (repository) {
        // Empty groups are left out, so a tab's position can shift here; its code still tells
        // which group it is.
        FeItemDataRepositoryDetail::AddRange(*repository, GetHelmGroup(), 400);
        FeItemDataRepositoryDetail::AddRange(*repository, GetChestGroup(), 410);
        FeItemDataRepositoryDetail::AddRange(*repository, GetGauntletsGroup(), 420);
        FeItemDataRepositoryDetail::AddRange(*repository, GetLeggingsGroup(), 430);
    }
    return repository;
}

FeItemDataRepository::Pointer FeItemDataRepository::CreateNpcSpells() {
    Pointer repository = Make(FeItemContent::kNpcSpells, nullptr, nullptr);
    if (repository) FeItemDataRepositoryDetail::AddRange(*repository, GetSpellGroup(), 800);
    return repository;
}

FeItemDataRepository::Pointer FeItemDataRepository::CreateSpellBook() {
    // The tabs match those of CreateNpcSpells; only the content kind, and so how the slots are
    // read, differs.
    Pointer repository = Make(FeItemContent::kSpellBook, nullptr, nullptr);
    if (repository) FeItemDataRepositoryDetail::AddRange(*repository, GetSpellGroup(), 800);
    return repository;
}

namespace FeItemDataRepositoryDetail {

// Gives the inventory and the carried side of the box the same tabs in the same order. An empty
// pointer passes straight through, so a failed Make reaches the caller as it is. Empty menu tabs
// are skipped, so a tab's index can be lower than its GetMenuTab index.
FeItemDataRepository::Pointer WithMenuTabs(FeItemDataRepository::Pointer repository) {
    if (!repository) return repository;
    for (zk_int32 i = 0; i < kMenuTabCount; ++i) {
        const PropertyGroupEntry tab = GetMenuTab(i);
        AddRange(*repository, tab.range, tab.code);
    }
    return repository;
}

}  // namespace FeItemDataRepositoryDetail

FeItemDataRepository::Pointer FeItemDataRepository::CreateInventory() {
    return FeItemDataRepositoryDetail::WithMenuTabs(Make(FeItemContent::kInventory, nullptr, nullptr));
}

FeItemDataRepository::Pointer FeItemDataRepository::CreateBoxCarried() {
    return FeItemDataRepositoryDetail::WithMenuTabs(Make(FeItemContent::kBoxCarried, nullptr, nullptr));
}
