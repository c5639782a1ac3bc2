// Reads arbitrary bytes as saved inventory records and restores them into the bag and the coffer
// over a small item catalogue: each 18-byte chunk is a record index (u16, into either record space
// or beyond) and a 16-byte saved record. Then the chunks' bytes equip, move, reserve, use and
// remove entries. Whatever the records hold, no entry is restored twice, counters and free counts
// agree with the entries in use, lists walk to their counts, slots name only entries in use, and
// removing everything frees every entry.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Game/Item2/ItemTableTestSupport.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"
#include "Title/Source/Game/Item2/List/ItemInventory2BagList.h"
#include "Title/Source/Game/Item2/List/ItemInventory2CofferList.h"
#include "Title/Source/Game/World/AppLog.h"

namespace ItemBagRecordsFuzz {

using ItemTableTestSupport::Row;
using ItemTableTestSupport::WriteItemTable;
using T = Item2ParamContainer;

// The catalogue: one item of each kind the containers route (ids 1-10 by kind, 11 a gesture).
struct Catalogue {
    Catalogue() {
        AppLog::SetEnabled(false);
        std::vector<ZKTest::ChrParamRow> types, items = {Row(T::kItemParam, 0)}, menu;
        for (zk_uint8 kind = 1; kind <= 10; ++kind) {
            types.push_back(Row(T::kItemTypeParam, kind).Set(ItemTypeParamRow::kKind, kind));
            const zk_uint8 itemClass = kind == 9 ? 6 : kind == 8 ? 8 : kind == 5 ? 2 : 0;
            items.push_back(Row(T::kItemParam, kind)
                                .Set(ItemParamRow::kItemTypeId, static_cast<zk_int32>(kind == 9 ? 1130 : kind))
                                .Set(ItemParamRow::kItemClass, itemClass)
                                .Set(ItemParamRow::kMaxCount, static_cast<zk_uint16>(kind == 8 || kind == 9 ? 99 : 1)));
        }
        types.push_back(Row(T::kItemTypeParam, 1130).Set(ItemTypeParamRow::kKind, zk_uint8{9}));
        types.push_back(Row(T::kItemTypeParam, 3000).Set(ItemTypeParamRow::kKind, zk_uint8{1}));
        items.push_back(Row(T::kItemParam, 11).Set(ItemParamRow::kItemTypeId, 3000).Set(ItemParamRow::kItemClass, zk_uint8{10}));
        for (const zk_uint32 code : {0u, 400u, 500u, 600u, 700u, 710u, 720u, 800u, 900u, 2000u}) {
            const bool coffer = code == 710 || code == 900;
            menu.push_back(Row(T::kMenuCategoryIconParam, code)
                               .Set(MenuCategoryIconRow::kBagList, static_cast<zk_uint8>(coffer ? 255 : 0))
                               .Set(MenuCategoryIconRow::kCofferList, static_cast<zk_uint8>(coffer ? 0 : 255)));
        }
        if (!installer.Install(T::kItemTypeParam, WriteItemTable(types)) ||
            !installer.Install(T::kItemParam, WriteItemTable(items)) ||
            !installer.Install(T::kMenuCategoryIconParam, WriteItemTable(menu)))
            std::abort();
    }
    Item2ParamContainer container;
    ItemTableTestSupport::ItemTableInstaller installer{&container};
    ItemParamCursor cursor{&container};
};

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckBag(ItemInventory2BagList& bag, const std::vector<zk_uint8>& block) {
    zk_int32 inUse = 0, used[3] = {};
    // The bag's entries lie in one array: walked directly, as the check runs after every step.
    const InventoryEntry* entries = bag.GetOwnEntry(0);
    Check(bag.GetOwnEntry(ItemInventory2BagList::kEntryCount - 1) == entries + ItemInventory2BagList::kEntryCount - 1);
    for (zk_int32 i = 0; i < ItemInventory2BagList::kEntryCount; ++i) {
        const InventoryEntry* entry = entries + i;
        if (entry->itemId == 0) continue;
        ++inUse;
        used[(entry->flags & InventoryEntry::kWarehouse) != 0 ? 2 : entry->origin == 2 ? 1 : 0]++;
    }
    Check(bag.GetFreeCount() == ItemInventory2BagList::kEntryCount - inUse);
    Check(bag.GetOrdinaryCounter().used == used[0] && bag.GetOrigin2Counter().used == used[1] &&
          bag.GetWarehouseCounter().used == used[2]);
    zk_int32 listed = 0;
    for (zk_int32 group = 0; group < ItemInventory2BagList::kGroupCount; ++group)
        for (zk_int32 n = 0; n < ItemInventory2BagList::GetGroupSize(group); ++n) {
            // Walked, not only counted: a list left holding a freed entry would lead into the
            // free ring.
            const ItemInventory2EachList* list = bag.GetList(group, n);
            zk_int32 walked = 0;
            for (const InventoryEntry* e = list->GetFirst(); e != nullptr && walked <= inUse; e = e->next) ++walked;
            Check(walked == list->GetCount());
            listed += walked;
        }
    Check(listed == inUse);
    for (zk_int32 slot = 0; slot < 42; ++slot) {
        const InventoryEntry* entry = bag.GetSlot(slot);
        const zk_uint16 saved = ZKUT::LoadLittleEndian16(block.data() + 65540 + 2 * slot);
        Check(entry == nullptr ? saved == 0xFFFF : (entry->itemId != 0 && saved == static_cast<zk_uint16>(entry->recordIndex)));
    }
}

}  // namespace ItemBagRecordsFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ItemBagRecordsFuzz;
    constexpr std::size_t kChunk = 18;
    if (size > kChunk * 4096) return 0;
    static Catalogue* catalogue = new Catalogue();
    // The saved block, one buffer for the run (its size never changes), cleared for each input.
    static std::vector<zk_uint8>& block = *new std::vector<zk_uint8>(ItemInventory2BagList::kSavedBlockSize);
    std::fill(block.begin(), block.end(), 0);
    std::fill(block.begin() + 65540, block.begin() + 65640, 0xFF);
    auto bag = std::make_unique<ItemInventory2BagList>(ZKKR::GetFallbackHeap(), &catalogue->cursor);
    auto coffer = std::make_unique<ItemInventory2CofferList>(ZKKR::GetFallbackHeap(), &catalogue->cursor);
    bag->Reset(block.data());
    coffer->Reset(block.data());
    bag->SetAttunementSlots(14);
    const std::size_t chunks = size / kChunk;
    for (std::size_t c = 0; c < chunks; ++c) {
        const std::uint8_t* chunk = data + c * kChunk;
        const zk_int32 index = ZKUT::LoadLittleEndian16(chunk) % 4200;
        if (index < ItemInventory2BagList::kEntryCount) bag->RestoreEntry(chunk + 2, index);
        else coffer->RestoreEntry(chunk + 2, index);
    }
    CheckBag(*bag, block);
    // The same bytes drive equips, moves and removals.
    for (std::size_t c = 0; c < chunks; ++c) {
        const std::uint8_t* chunk = data + c * kChunk;
        const zk_int32 index = ZKUT::LoadLittleEndian16(chunk) % 4200;
        const zk_int32 slot = chunk[2] % 50;
        const InventoryEntry* entry = index < ItemInventory2BagList::kEntryCount ? bag->GetOwnEntry(index) : coffer->GetOwnEntry(index);
        const zk_int32 itemId = entry != nullptr ? entry->itemId : 0;
        switch (chunk[3] % 6) {
            case 0: bag->EquipEntry(slot, itemId, index); coffer->EquipGesture(slot, itemId, index); break;
            case 1: bag->ToggleWarehouse(index); break;
            case 2: bag->MoveCount(index, chunk[4]); break;
            case 3:
                bag->SetPendingItem(bag->GetOwnEntry(index), chunk[4] % 4);
                bag->SetPendingArrow(slot % 4);
                bag->SetSelectedSpell(slot % 14);
                bag->SetPendingSpell();
                break;
            case 4:
                bag->ConsumePendingItem();
                bag->ConsumePendingArrow();
                bag->ConsumePendingSpell();
                break;
            default: bag->UnequipSlot(slot); coffer->UnequipGestureSlot(slot); break;
        }
        CheckBag(*bag, block);
    }
    for (zk_int32 i = 0; i < ItemInventory2BagList::kEntryCount; ++i) bag->RemoveFromEntry(i, -1);
    for (zk_int32 i = 0; i < ItemInventory2CofferList::kEntryCount; ++i) coffer->RemoveFromEntry(3840 + i, -1);
    CheckBag(*bag, block);
    Check(bag->GetFreeCount() == ItemInventory2BagList::kEntryCount);
    Check(coffer->GetFreeCount() == ItemInventory2CofferList::kEntryCount);
    return 0;
}
