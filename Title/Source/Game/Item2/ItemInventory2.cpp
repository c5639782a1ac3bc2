/*
 * Forwards item requests to one manager, which hands out the bag, the coffer, the shop and the
 * countdown. The work done here itself is mostly what spans several of them: granting a list,
 * purging items between plays, repairing, counting, and picking the container for a record index.
 * Construction builds the parameter cursor first and the manager on top of it, and teardown runs
 * the other way. A call made without a manager falls back to a neutral answer, so each method
 * tests the pointer before using it.
 */
#include "Title/Source/Game/Item2/ItemInventory2.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/Item2/GrantedItemSet.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"
#include "Title/Source/Game/Item2/ItemInventory2Manager.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"

namespace ItemInventory2Detail {
// A null heap or a failed allocation gives null and T's constructor does not run, so callers must
// test the result before using it.
template <class T, class... Args>
T* New(ZKKR::ZKAllocator* heap, Args&&... args) {
    if (heap == nullptr) return nullptr;
    // The alignment is raised to at least 4: a type aligned to 1 or 2 is requested at 4, while one
    // aligned to 8 keeps its 8.
    void* block = heap->AllocateAligned(sizeof(T), alignof(T) < 4 ? 4 : alignof(T));
    return block != nullptr ? ::new (block) T(static_cast<Args&&>(args)...) : nullptr;
}
// The block came from the heap and not from plain new, so the destructor call and the release are
// two steps. The heap passed must be the one that allocated the object. The pointer is taken by
// reference and nulled, which makes a second call do nothing.
template <class T>
void Delete(ZKKR::ZKAllocator* heap, T*& object) {
    if (object == nullptr) return;
    object->~T();
    heap->Free(object);
    object = nullptr;
}
}  // namespace ItemInventory2Detail

// The shop asks through this back to the inventory, and scope 3 counts the pieces in the item's
// list. Without a manager CountHeld gives 0, so no item counts as held.
bool ItemInventory2::ShopConditions::HoldsItem(zk_int32 itemId) const {
    return inventory != nullptr && inventory->CountHeld(itemId, 3) > 0;
}

ItemInventory2::ItemInventory2(ZKKR::ZKAllocator* heap, Item2ParamContainer* params) : m_heap(heap) {
    // The manager is constructed with the cursor, so it is only attempted once the cursor exists.
    // A heap that fails on either one leaves m_manager null, which is the state every forward
    // tests for.
    m_cursor = ItemInventory2Detail::New<ItemParamCursor>(heap, params);
    if (m_cursor != nullptr) m_manager = ItemInventory2Detail::New<ItemInventory2Manager>(heap, heap, m_cursor);
    // The back pointer is set before the shop receives the address of this member, so a query
    // through it can reach the inventory. The member belongs to this object, and Finalize destroys
    // the manager while the member is still alive.
    m_shopConditions.inventory = this;
    if (m_manager != nullptr) m_manager->GetShop().SetConditions(&m_shopConditions);
}

// An earlier Finalize has already nulled both pointers, and running it again here then does
// nothing.
ItemInventory2::~ItemInventory2() { Finalize(); }

// The manager was given the cursor at construction, so the cursor has to outlive it; swapping
// these two lines would leave the manager with a dangling pointer during its own destruction.
void ItemInventory2::Finalize() {
    ItemInventory2Detail::Delete(m_heap, m_manager);
    ItemInventory2Detail::Delete(m_heap, m_cursor);
}

// Does the same as Reset: both run the manager's Reset and both fail without a manager.
bool ItemInventory2::Initialize() { return m_manager != nullptr && m_manager->Reset(); }
bool ItemInventory2::Reset() { return m_manager != nullptr && m_manager->Reset(); }
// Without a manager this answers true, unlike Initialize and Reset, so a true result alone does
// not show that a refresh ran.
bool ItemInventory2::PlayStartRefresh() { return m_manager == nullptr || m_manager->PlayStartRefresh(); }

void ItemInventory2::ClearPlayFlag() {
    if (m_manager != nullptr) m_manager->ClearPlayFlag();
}

// SetTableValue accepts levels only while the manager is in this state, so setting or leaving it
// decides whether starting flask levels take effect.
void ItemInventory2::SetReady() {
    if (m_manager != nullptr) m_manager->SetState(ItemInventory2Manager::kStateReady);
}

void ItemInventory2::SetNotReady() {
    if (m_manager != nullptr) m_manager->SetState(0);
}

void ItemInventory2::Update(zk_float32 frameTime) {
    if (m_manager == nullptr) return;
    m_manager->Update(frameTime);
    // The flags are cleared after the manager's update, so those set since the last frame are
    // still in place while it runs. Clearing them first would hide them from that update.
    m_manager->GetBag().SetFlaskBonusFlags(0);
}

const zk_uint8* ItemInventory2::GetSaveBlock() { return m_manager != nullptr ? m_manager->GetSaveBlock() : nullptr; }

// Without a manager the answer is kWrongSize whatever the size was, so that result does not by
// itself prove a block of the wrong length.
InventoryBlockLoad ItemInventory2::LoadSaveBlock(const zk_uint8* bytes, zk_size_t size, zk_int32 version) {
    return m_manager != nullptr ? m_manager->Load(bytes, size, version) : InventoryBlockLoad::kWrongSize;
}

bool ItemInventory2::RebuildFromBlock() { return m_manager != nullptr && m_manager->RebuildFromBlock(); }

bool ItemInventory2::SetCategorySortSetting(zk_int32 category, zk_int16 value) {
    return m_manager != nullptr && m_manager->SetCategorySortSetting(category, value);
}

zk_int16 ItemInventory2::GetCategorySortSetting(zk_int32 category) const {
    return m_manager != nullptr ? m_manager->GetCategorySortSetting(category) : 0;
}

const zk_uint8* ItemInventory2::GetShopBlock() const {
    return m_manager != nullptr ? m_manager->GetShop().GetPurchaseTable() : nullptr;
}

ShopPurchaseLoad ItemInventory2::LoadShopBlock(const zk_uint8* bytes, zk_size_t size) {
    return m_manager != nullptr ? m_manager->GetShop().LoadPurchases(bytes, size) : ShopPurchaseLoad::kWrongSize;
}
InventoryBlockLoad ItemInventory2::LoadSaveBlock(ZKIO::ZKInputStream& stream, zk_int32 version) {
    return m_manager != nullptr ? m_manager->Load(stream, version) : InventoryBlockLoad::kWrongSize;
}
ShopPurchaseLoad ItemInventory2::LoadShopBlock(ZKIO::ZKInputStream& stream, zk_int32, zk_int32) {
    return m_manager != nullptr ? m_manager->GetShop().ReadPurchases(stream) : ShopPurchaseLoad::kWrongSize;
}

bool ItemInventory2::DiscardFromEntry(zk_int32 recordIndex, zk_int32 count) {
    return m_manager != nullptr && m_manager->Discard(recordIndex, count);
}
bool ItemInventory2::CanDiscardFromEntry(zk_int32 recordIndex, zk_int32 count) {
    return m_manager != nullptr && m_manager->CheckDiscard(recordIndex, count);
}
bool ItemInventory2::DiscardEntries(const zk_int32* recordIndexes, zk_int32 n) {
    return m_manager != nullptr && m_manager->DiscardMany(recordIndexes, n);
}
bool ItemInventory2::CanDiscardEntries(const zk_int32* recordIndexes, zk_int32 n) {
    return m_manager != nullptr && m_manager->CheckDiscardMany(recordIndexes, n);
}
bool ItemInventory2::DropFromEntry(zk_int32 recordIndex, zk_int32 count) {
    return m_manager != nullptr && m_manager->Drop(recordIndex, count);
}
bool ItemInventory2::CanDropFromEntry(zk_int32 recordIndex, zk_int32 count) {
    return m_manager != nullptr && m_manager->CheckDrop(recordIndex, count);
}
bool ItemInventory2::DropEntries(const zk_int32* recordIndexes, zk_int32 n) {
    return m_manager != nullptr && m_manager->DropMany(recordIndexes, n);
}
bool ItemInventory2::CanDropEntries(const zk_int32* recordIndexes, zk_int32 n) {
    return m_manager != nullptr && m_manager->CheckDropMany(recordIndexes, n);
}
// Read the word right after the call it belongs to, because later operations on the manager can
// replace it; DiscardNonPersistent, for one, clears it.
zk_uint32 ItemInventory2::GetResult() const { return m_manager != nullptr ? m_manager->GetResult() : 0; }

bool ItemInventory2::Acquire(const ItemAddRequest* requests, zk_int32 n) {
    return m_manager != nullptr && m_manager->Acquire(requests, n, false);
}
bool ItemInventory2::AcquireItem(zk_int32 itemId, zk_int32 count) {
    return m_manager != nullptr && m_manager->AcquireItem(itemId, count, 0, false);
}
bool ItemInventory2::AcquireIfEnabled(zk_int32 itemId, zk_int32 count) {
    return m_manager != nullptr && m_manager->AcquireIfEnabled(itemId, count);
}
bool ItemInventory2::CheckAcquire(const ItemAddRequest* requests, zk_int32 n) {
    return m_manager != nullptr && m_manager->CheckAcquire(requests, n);
}
bool ItemInventory2::CanAcquire(zk_int32 itemId, zk_int32 count) {
    ItemAddRequest request;
    request.itemId = itemId;
    // The request holds a 16-bit count, so the value is clamped before the cast. A count of 40000
    // is checked as 32767; a bare cast would wrap it to -25536.
    request.count = static_cast<zk_int16>(count < -0x8000 ? -0x8000 : count > 0x7FFF ? 0x7FFF : count);
    return CheckAcquire(&request, 1);
}
bool ItemInventory2::BuyShopLine(ShopLine* line, zk_int32 count) {
    return m_manager != nullptr && m_manager->BuyShopLine(line, count);
}
bool ItemInventory2::EquipSlotAcquire(zk_int32 equipSlot, const ItemAddRequest& item, zk_uint8 origin) {
    if (m_manager == nullptr || item.count < 1 || item.itemId < 1) return false;
    // The origin comes from the separate argument. The origin and durability stored in the request
    // are not passed on.
    return m_manager->EquipSlotAcquire(equipSlot, item.itemId, item.count, item.upgradeLevel, item.customAttribute, origin);
}
bool ItemInventory2::RemoveItem(zk_int32 itemId, zk_int32 count) {
    return m_manager != nullptr && m_manager->RemoveItem(itemId, count);
}
bool ItemInventory2::CanRemove(zk_int32 itemId, zk_int32 count) {
    return m_manager != nullptr && m_manager->CanRemove(itemId, count);
}
bool ItemInventory2::MoveEntry(zk_int32 recordIndex, zk_int32 count) {
    return m_manager != nullptr && m_manager->MoveEntry(recordIndex, count);
}
// A count of -1 stands for the whole entry, the same convention DiscardNonPersistent uses when it
// removes entries.
bool ItemInventory2::MoveWholeEntry(zk_int32 recordIndex) { return MoveEntry(recordIndex, -1); }
// The ownership test comes first, so a coffer or shop index gives 0 and GetMovableCount is reached
// only with an index the bag owns.
zk_int32 ItemInventory2::MovableCount(zk_int32 recordIndex) {
    if (m_manager == nullptr || !m_manager->GetBag().OwnsRecordIndex(recordIndex)) return 0;
    return m_manager->GetBag().GetMovableCount(recordIndex);
}
bool ItemInventory2::IsEntryUsable(zk_int32 recordIndex) {
    return m_manager != nullptr && m_manager->IsEntryUsable(recordIndex);
}
bool ItemInventory2::IsItemUsable(zk_int32 itemId) {
    return m_manager != nullptr && m_manager->IsItemUsable(itemId);
}
void ItemInventory2::RemoveSpecialArmorSet() {
    if (m_manager != nullptr) m_manager->RemoveSpecialArmorSet();
}
// Bag and coffer are purged one after the other against the same list; leaving one out would keep
// withdrawn entries in it.
void ItemInventory2::ReleaseUnlisted(const GrantedItemSet& list) {
    if (m_manager == nullptr) return;
    m_manager->GetBag().PurgeGranted(list);
    m_manager->GetCoffer().PurgeGranted(list);
}

// Works in three passes over a temporary request array: fill, test, give. The release runs first
// so that the entries it frees count as room, and it stays in effect even when the list is empty
// or the grant is then refused. results needs one byte per element and is written only in the last
// pass, so an empty list, a failed allocation or a shortfall leaves it untouched.
zk_int32 ItemInventory2::GrantItemList(const GrantedItemSet& list, zk_uint8* results) {
    if (m_manager == nullptr) return 0;
    ReleaseUnlisted(list);
    const zk_int32 n = list.GetElementCount();
    if (n <= 0) return 0;
    auto* requests = static_cast<ItemAddRequest*>(m_heap->AllocateAligned(sizeof(ItemAddRequest) * static_cast<zk_size_t>(n), alignof(ItemAddRequest)));
    // Without the array nothing can be granted: every element is short.
    if (requests == nullptr) return n;
    for (zk_int32 i = 0; i < n; ++i) {
        const GrantedItemRecord element = list.GetElement(i);
        // The array is raw heap memory, so each request is constructed in place before its fields
        // are assigned. Fields not assigned below keep the defaults of ItemAddRequest.
        ItemAddRequest& request = *::new (requests + i) ItemAddRequest();
        request.origin = 1;
        request.itemId = element.itemId;
        request.durability = m_manager->GetMaxDurability(element.itemId);
        request.count = element.count;
        request.upgradeLevel = element.upgradeLevel;
        request.customAttribute = element.customAttribute;
    }
    zk_int32 shortfall = 0;
    if (!m_manager->CheckAcquire(requests, n)) {
        // The list does not fit as a whole, so each element is tested alone to estimate the
        // entries needed. An element counts unless its failure carries kOriginOneHeld; one that
        // passes alone counts too, since it also needs room. The result word is read straight
        // after its own check, before the next check can replace it.
        for (zk_int32 i = 0; i < n; ++i) {
            const bool passes = m_manager->CheckAcquire(requests + i, 1);
            if (passes || (m_manager->GetResult() & ItemInventoryResult::kOriginOneHeld) != ItemInventoryResult::kOriginOneHeld)
                ++shortfall;
        }
        // With five elements of which one fails as already held, four entries are needed. Three
        // free entries give a shortfall of 1 and nothing is granted; six give -2 and the grant
        // goes on.
        shortfall -= m_manager->GetBag().GetFreeCount();
        if (shortfall > 0) {
            m_heap->Free(requests);
            return shortfall;
        }
    }
    // Elements are given one at a time, so a refused one does not stop those after it. Its 0 in
    // results is the only sign of the refusal, as the return value is not changed by it.
    for (zk_int32 i = 0; i < n; ++i) {
        const bool given = m_manager->Acquire(requests + i, 1, false);
        if (results != nullptr) results[i] = given ? 1 : 0;
    }
    m_heap->Free(requests);
    // Free entries beyond the need leave a negative difference; the list was given, none short.
    return shortfall > 0 ? shortfall : 0;
}

void ItemInventory2::EquipEntryInSlot(zk_int32 slot, const InventoryEntry* entry) {
    if (m_manager != nullptr) m_manager->EquipEntryInSlot(slot, entry);
}

// The bag is asked first, and the coffer whenever the bag has no entry there. An empty bag slot
// therefore reaches the coffer as well, and the null answer for it comes from there.
InventoryEntry* ItemInventory2::GetEntryInEquipmentSlot(zk_int32 equipSlot) {
    if (m_manager == nullptr) return nullptr;
    if (InventoryEntry* entry = m_manager->GetBag().GetEquippedEntry(equipSlot)) return entry;
    return m_manager->GetCoffer().GetEquippedEntry(equipSlot);
}

zk_float32 ItemInventory2::GetMaxDurability(zk_int32 itemId) {
    return m_manager != nullptr ? m_manager->GetMaxDurability(itemId) : 0.0f;
}
void ItemInventory2::SetDurabilityOf(zk_int32 recordIndex, zk_float32 value) {
    if (m_manager != nullptr) m_manager->GetBag().SetDurabilityOf(recordIndex, value);
}

void ItemInventory2::RepairAll() {
    if (m_manager == nullptr) return;
    // The index doubles as the record index, and the bag's record indexes start at 0, so the walk
    // stays within the bag and leaves the coffer's entries alone.
    for (zk_int32 index = 0; index < ItemInventory2BagList::kEntryCount; ++index) {
        const InventoryEntry* entry = m_manager->GetEntry(index);
        if (entry == nullptr) continue;
        // The weapon (kinds 3, 4), armour (5) and ring (6) entries: the categories that keep one.
        const zk_int32 kind = m_manager->GetBag().KindOf(entry->itemId);
        // The value goes through SetDurabilityOf and is not written into the entry, so an equipped
        // piece still gets its equipment refresh.
        if (kind >= 3 && kind <= 6) SetDurabilityOf(index, GetMaxDurability(entry->itemId));
    }
}

zk_float32 ItemInventory2::GetWeaponSlotValue(zk_int32 slot, zk_int32 hand) {
    return m_manager != nullptr ? m_manager->GetBag().GetWeaponSlotDurability(slot, hand) : 0.0f;
}
void ItemInventory2::SetWeaponSlotValue(zk_int32 slot, zk_int32 hand, zk_float32 value) {
    if (m_manager != nullptr) m_manager->GetBag().SetWeaponSlotDurability(slot, hand, value);
}
zk_float32 ItemInventory2::GetArmorSlotValue(zk_int32 slot) {
    return m_manager != nullptr ? m_manager->GetBag().GetArmorSlotDurability(slot) : 0.0f;
}
void ItemInventory2::SetArmorSlotValue(zk_int32 slot, zk_float32 value) {
    if (m_manager != nullptr) m_manager->GetBag().SetArmorSlotDurability(slot, value);
}
zk_float32 ItemInventory2::GetRingSlotValue(zk_int32 slot) {
    return m_manager != nullptr ? m_manager->GetBag().GetRingSlotDurability(slot) : 0.0f;
}
void ItemInventory2::SetRingSlotValue(zk_int32 slot, zk_float32 value) {
    if (m_manager != nullptr) m_manager->GetBag().SetRingSlotDurability(slot, value);
}
// Without a manager the two outputs are not written either, so callers should give them a value
// before the call.
void ItemInventory2::GetWeaponSlotState(zk_int32 slot, zk_int32 hand, zk_uint8& level, zk_uint8& attribute) {
    if (m_manager != nullptr) m_manager->GetBag().GetWeaponSlotUpgrade(slot, hand, level, attribute);
}
void ItemInventory2::GetArmorSlotState(zk_int32 slot, zk_uint8& level, zk_uint8& attribute) {
    if (m_manager != nullptr) m_manager->GetBag().GetArmorSlotUpgrade(slot, level, attribute);
}
zk_uint8 ItemInventory2::GetSelectedSpell() const {
    return m_manager != nullptr ? m_manager->GetBag().GetSelectedSpell() : ItemInventory2BagList::kNoSelection;
}
void ItemInventory2::NextSpell() {
    if (m_manager != nullptr) m_manager->GetBag().SelectNextSpell();
}

void ItemInventory2::RecountSpellSlots() {
    if (m_manager != nullptr) m_manager->GetBag().RecomputeAttunement();
}

// ---- Quick items and the pending item use

void ItemInventory2::NextQuickItem() {
    if (m_manager != nullptr) m_manager->GetBag().SelectNextQuickItem();
}
zk_int32 ItemInventory2::GetSelectedQuickItemIndex() {
    return m_manager != nullptr ? m_manager->GetBag().GetSelectedQuickItemIndex() : -1;
}
zk_int32 ItemInventory2::GetSelectedQuickItemUseId() {
    return m_manager != nullptr ? m_manager->GetBag().GetSelectedQuickItemUseId() : 0;
}
// The index found can be handed to SetPendingItem, which takes record indexes. A missing manager,
// an id below 1 and a search that finds nothing all give -1, so the cause cannot be told from the
// answer.
zk_int32 ItemInventory2::FindEntryIndexOf(zk_int32 itemId) {
    if (m_manager == nullptr || itemId < 1) return -1;
    ItemSearchRequest search;
    search.itemId = itemId;
    search.mode = 1;
    search.scope = 3;
    InventoryEntry* entry = nullptr;
    return m_manager->GetBag().FindEntry(&entry, search) ? entry->recordIndex : -1;
}
void ItemInventory2::SetPendingItem(zk_int32 recordIndex, zk_int32 count) {
    if (m_manager == nullptr) return;
    ItemInventory2BagList& bag = m_manager->GetBag();
    InventoryEntry* entry = bag.GetOwnEntry(recordIndex);
    // The bag leaves the pending use alone without an entry; a selection that names none must
    // not keep an earlier reservation. A negative count reserves nothing: spent, it would take the
    // whole entry.
    if (entry == nullptr || count < 0) {
        bag.ClearPendingItem();
        return;
    }
    // The bag still decides whether the entry qualifies, so ask HasPendingItem afterwards to learn
    // whether a reservation stands. A count of 0 gets this far too; only negative ones are turned
    // away above.
    bag.SetPendingItem(entry, count);
}
zk_int32 ItemInventory2::ConsumePendingItem() {
    return m_manager != nullptr ? m_manager->GetBag().ConsumePendingItem() : 0;
}
void ItemInventory2::ClearPendingItem() {
    if (m_manager != nullptr) m_manager->GetBag().ClearPendingItem();
}
bool ItemInventory2::HasPendingItem() const {
    return m_manager != nullptr && m_manager->GetBag().HasPendingItem();
}
void ItemInventory2::ConsumeOneUnlessReusable(zk_int32 itemId) {
    if (m_manager != nullptr) m_manager->GetBag().RemoveOneOnUse(itemId);
}
// Needs no inventory, since the row alone decides; a null row is not a flask.
bool ItemInventory2::IsFlaskRow(const void* itemRow) {
    return itemRow != nullptr &&
           ReadRow(itemRow, ItemParamRow::kItemTypeId) == ItemInventory2NormalList::kFlaskItemType;
}
zk_int32 ItemInventory2::GetFlaskEffect() {
    return m_manager != nullptr ? m_manager->GetBag().GetFlaskEffect() : 0;
}
zk_uint8 ItemInventory2::GetFlaskLevel(zk_int32 property) {
    // The range is tested before the bag is asked. An unknown property such as -1 reads as 0, the
    // same answer a flask at level 0 gives.
    const bool known = property >= 0 && property < kFlaskPropertyCount;
    return m_manager != nullptr && known ? m_manager->GetBag().GetFlaskLevel(property) : 0;
}
void ItemInventory2::SetFlaskLevel(zk_int32 property, zk_int32 level) {
    if (m_manager != nullptr && property >= 0 && property < kFlaskPropertyCount)
        m_manager->GetBag().SetFlaskLevel(property, level);
}
void ItemInventory2::SetTableValue(zk_int32 property, zk_int32 level) {
    if (m_manager != nullptr && m_manager->GetState() == ItemInventory2Manager::kStateReady)
        SetFlaskLevel(property, level);
}

InventoryEntry* ItemInventory2::GetEntry(zk_int32 recordIndex) {
    return m_manager != nullptr ? m_manager->GetEntry(recordIndex) : nullptr;
}

// The pointer leads to the container's single record, which its next request overwrites. Details
// of one bag entry and one coffer entry can be held together, but two bag entries need the first
// one copied.
ItemDetailRecord* ItemInventory2::GetEntryDetail(zk_int32 recordIndex) {
    if (m_manager == nullptr) return nullptr;
    // The two index ranges do not overlap, so an index matches at most one test: 3839 goes to the
    // bag, 3840 to the coffer, and a shop index such as 4096 to neither.
    if (m_manager->GetBag().OwnsRecordIndex(recordIndex)) return m_manager->GetBag().BuildItemDetail(recordIndex);
    if (m_manager->GetCoffer().OwnsRecordIndex(recordIndex)) return m_manager->GetCoffer().BuildItemDetail(recordIndex);
    return nullptr;
}
// Only the record index is read from the entry, so the detail describes whatever the container
// holds under that index now.
ItemDetailRecord* ItemInventory2::GetEntryDetailOf(const InventoryEntry* entry) {
    return entry != nullptr ? GetEntryDetail(entry->recordIndex) : nullptr;
}
ItemDetailRecord* ItemInventory2::GetShopDetail(zk_int32 recordIndex) {
    return m_manager != nullptr ? m_manager->GetShop().BuildItemDetail(recordIndex) : nullptr;
}

zk_int32 ItemInventory2::GetListCount(zk_int32 propertyIndex) {
    if (m_manager == nullptr || m_cursor == nullptr || propertyIndex < 0 || propertyIndex >= kItemPropertyCount) return 0;
    // The range test above must come before this table lookup. The selection moves the cursor that
    // the manager also uses, so the row is fetched directly after it.
    m_cursor->SelectMenuCategory(GetItemPropertyRow(propertyIndex).code);
    const void* row = m_cursor->MenuCategoryRow();
    if (row == nullptr) return 0;
    // A field of 255 means the row names no list in that container. The fields are tested in the
    // order bag, coffer, shop and the first one that is not 255 decides; with all three at 255 the
    // count is 0.
    if (ReadRow(row, MenuCategoryIconRow::kBagList) != 255) return m_manager->GetBag().CountListEntries(propertyIndex);
    if (ReadRow(row, MenuCategoryIconRow::kCofferList) != 255) return m_manager->GetCoffer().CountListEntries(propertyIndex);
    if (ReadRow(row, MenuCategoryIconRow::kShopList) != 255) return m_manager->GetShop().CountListEntries(propertyIndex);
    return 0;
}

// The item's kind picks the container: kind 1 is counted in the coffer, and the remaining kinds
// apart from 11 in the bag.
zk_int32 ItemInventory2::CountHeld(zk_int32 itemId, zk_uint8 scope) {
    if (m_manager == nullptr || itemId < 1) return 0;
    const zk_int32 kind = m_manager->GetBag().KindOf(itemId);
    if (kind == 11) return 0;
    if (kind == 1) return m_manager->GetCoffer().CountPiecesOnly(itemId, scope);
    zk_int32 pieces = 0;
    zk_int32 entries = 0;
    // The bag reports pieces and entries together and only the pieces are answered, so a single
    // entry of 20 pieces counts as 20.
    m_manager->GetBag().CountPieces(pieces, entries, itemId, scope);
    return pieces;
}

// A negative code means the item has none. The 0 given for it is also an index GetListCount
// accepts, so callers cannot tell the two apart.
zk_int32 ItemInventory2::GetItemPropertyIndex(zk_int32 itemId) {
    if (m_manager == nullptr) return 0;
    const zk_int32 code = m_manager->GetBag().PropertyCodeOf(itemId);
    return code < 0 ? 0 : GetItemKindIndex(code);
}

void ItemInventory2::DiscardNonPersistent() {
    if (m_manager == nullptr || m_cursor == nullptr) return;
    // The word is emptied first, so nothing left over from an earlier operation shows in it after
    // the purge.
    m_manager->ClearResult();
    constexpr zk_uint8 kPersistent = 1u << 2;
    for (const PropertyRange range : {GetInventoryGroup(), GetWarehouseGroup()}) {
        for (const zk_uint8* index = range.begin; index != range.end; ++index) {
            const zk_int32 code = GetItemPropertyRow(*index).code;
            if (code == 610 || code == 620) continue;
            // Both containers are walked for every property index, so the loop needs no knowledge
            // of which one files a given code.
            for (ItemInventory2ListBase* container :
                 {static_cast<ItemInventory2ListBase*>(&m_manager->GetBag()), static_cast<ItemInventory2ListBase*>(&m_manager->GetCoffer())}) {
                // The first entry is fetched from the concrete container, while the removal below
                // goes through the base pointer; the comparison tells which of the two this pass
                // is on.
                InventoryEntry* entry = container == &m_manager->GetBag() ? m_manager->GetBag().GetFirstEntry(*index)
                                                                          : m_manager->GetCoffer().GetFirstEntry(*index);
                while (entry != nullptr) {
                    // The entry leaves its list: its successor is taken first.
                    InventoryEntry* next = entry->next;
                    const void* item = m_cursor->GetItemRow(entry->itemId);
                    // An entry whose item has no ItemParam row is removed as well, and the null
                    // test must come first because the flags are read from that row. Flags of 0x04
                    // keep the entry, while 0x03 lets it go.
                    if (item == nullptr || (ReadRow(item, ItemParamRow::kFlags) & kPersistent) == 0)
                        container->RemoveFromEntry(entry->recordIndex, -1);
                    entry = next;
                }
            }
        }
    }
    // The purchases are cleared once all lists are done, whether or not any entry was removed.
    m_manager->GetShop().ClearPurchases();
}

// The manager's check takes requests, so the id is wrapped in a single request for one piece with
// its other fields at their defaults.
bool ItemInventory2::IsUniqueItemHeld(zk_int32 itemId) {
    if (m_manager == nullptr) return false;
    ItemAddRequest request;
    request.itemId = itemId;
    request.count = 1;
    return m_manager->IsUniqueItemHeld(&request, 1);
}

zk_int32 ItemInventory2::GetEntryCount() const {
    if (m_manager == nullptr) return 0;
    const ItemInventory2BagList& bag = m_manager->GetBag();
    // The bag keeps a used count for each of its three counters, while the coffer's used entries
    // are worked out as its capacity less its free ones. With 10, 2 and 5 used in the bag and 3
    // taken in the coffer, the answer is 20.
    return bag.GetOrdinaryCounter().used + bag.GetOrigin2Counter().used + bag.GetWarehouseCounter().used +
           (ItemInventory2CofferList::kEntryCount - m_manager->GetCoffer().GetFreeCount());
}

zk_int32 ItemInventory2::GetAttunementSlots() const {
    return m_manager != nullptr ? m_manager->GetBag().GetAttunementSlots() : 0;
}

// This is the total less the summed cost of the spells, not their number: 5 slots with spells
// costing 2 and 1 leave 2. The difference is not clamped; RecountSpellSlots is the call that trims
// spells to the slots.
zk_int32 ItemInventory2::GetFreeAttunementSlots() const {
    return m_manager != nullptr ? GetAttunementSlots() - m_manager->GetBag().SumSpellSlotCost() : 0;
}

void ItemInventory2::SetFlaskBonusFlags(zk_uint8 flags) {
    if (m_manager != nullptr) m_manager->GetBag().SetFlaskBonusFlags(flags);
}

// ---- The inventory countdown

void ItemInventory2::StartCountdown() {
    if (m_manager != nullptr) m_manager->GetCountdown().SetRunning();
}
void ItemInventory2::StopCountdown() {
    if (m_manager != nullptr) m_manager->GetCountdown().ClearRunning();
}
bool ItemInventory2::IsCountdownRunning() const {
    return m_manager != nullptr && m_manager->GetCountdown().IsRunning();
}
// This tests the value and not the running flag, so IsCountdownRunning has to be asked as well to
// know whether the value is burning down.
bool ItemInventory2::HasCountdownValue() const {
    return m_manager != nullptr && m_manager->GetCountdown().HasValue();
}
void ItemInventory2::GetCountdownValues(zk_float32& current, zk_float32& previous) const {
    // Both outputs are zeroed before the manager is tested, so the caller gets defined values in
    // either case, unlike with the slot state getters.
    current = 0.0f;
    previous = 0.0f;
    if (m_manager != nullptr) m_manager->GetCountdown().GetValues(current, previous);
}
