// The inventory manager's RebuildFromBlock of a full saved block: 3,840 bag records and 256 coffer
// records of storable items, and 50 equipped slots naming entries (items in the quick slots, the
// rest empty or refused). Target: below 1 ms per rebuild. Each iteration loads the block again
// (untimed), as a save load does before its rebuild.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2Manager.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace InventoryRebuildBench {

using T = Item2ParamContainer;

// Holds the manager under test together with small parameter tables built in memory and a full
// saved block. The constructor loads the container, puts handmade rows into four of its tables,
// creates the manager on a cursor over them and then fills the block, which the benchmark loads
// and rebuilds from. Teardown starts with the manager, then releases the tables.
struct Inventory {
    Inventory() {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        // Must come before the Install calls, which fetch each table's resource object from the
        // container.
        container.LoadTables(&resources);
        // Item 100 (kind 8, type 9: the item list of row 700) and 200 (kind 1, type 41: the coffer).
        Install(T::kItemParam, {Item(0, 0, 0), Item(100, 9, 99), Item(200, 41, 1)});
        // Types 0, 9 and 41 are the ones the three items name; an item with another type needs its
        // row added here.
        Install(T::kItemTypeParam, {Row(T::kItemTypeParam, 0), Row(T::kItemTypeParam, 9).Set(ItemTypeParamRow::kKind, zk_uint8{8}),
                                    Row(T::kItemTypeParam, 41).Set(ItemTypeParamRow::kKind, zk_uint8{1})});
        Install(T::kItemUsageParam, {Row(T::kItemUsageParam, 0)});
        Install(T::kMenuCategoryIconParam,
                {Menu(0, 255, 255), Menu(700, 0, 255), Menu(710, 255, 0), Menu(900, 255, 0)});
        manager = std::make_unique<ItemInventory2Manager>(ZKKR::GetFallbackHeap(), &cursor);
        manager->Reset();
        block.assign(65724, 0);
        // Bag record r starts at byte 16 * r, with the item id in its first four bytes, a 16-bit 5
        // at offset 8 and zeros elsewhere. Record 3839 ends at 61440, four bytes before the coffer
        // records.
        for (zk_int32 r = 0; r < 3840; ++r) {
            ZKUT::StoreLittleEndian32(block.data() + 16 * r, 100);
            ZKUT::StoreLittleEndian16(block.data() + 16 * r + 8, 5);
        }
        // The last coffer record starts at 61444 + 16 * 255 = 65524 and ends at 65540, where the
        // equipped slots begin.
        for (zk_int32 p = 0; p < 256; ++p) ZKUT::StoreLittleEndian32(block.data() + 61444 + 16 * p, 200);
        for (zk_int32 slot = 0; slot < 50; ++slot) {
            // Slots 18 to 27 name the entry with their own number: slot 18 stores 18 at byte 65540
            // + 36 = 65576. Those entries are bag records of item 100.
            const zk_uint16 value = slot >= 18 && slot <= 27 ? static_cast<zk_uint16>(slot) : 0xFFFF;
            ZKUT::StoreLittleEndian16(block.data() + 65540 + 2 * slot, value);
        }
    }
    // The tables are released in the body because the members, images among them, are destroyed
    // only after it.
    ~Inventory() {
        manager.reset();
        container.ReleaseTables();
    }
    static ZKTest::ChrParamRow Row(T::Table table, zk_uint32 id) {
        return ZKTest::ChrParamRow(id, static_cast<zk_uint32>(T::GetRowSize(table)));
    }
    static ZKTest::ChrParamRow Item(zk_uint32 id, zk_int32 type, zk_uint16 maximum) {
        return Row(T::kItemParam, id)
            .Set(ItemParamRow::kItemTypeId, type)
            .Set(ItemParamRow::kItemUsageId, zk_int32{0})
            .Set(ItemParamRow::kMaxCount, maximum)
            .Set(ItemParamRow::kItemClass, zk_uint8{8})
            .Set(ItemParamRow::kFlags, zk_uint8{8});
    }
    static ZKTest::ChrParamRow Menu(zk_uint32 code, zk_uint8 bag, zk_uint8 coffer) {
        return Row(T::kMenuCategoryIconParam, code)
            .Set(MenuCategoryIconRow::kBagList, bag)
            .Set(MenuCategoryIconRow::kCofferList, coffer)
            .Set(MenuCategoryIconRow::kShopList, zk_uint8{255});
    }
    // Writes the rows, in the order given, into a table image and hands it to the container's
    // resource as a finished file read. Copying is turned off first, so the image is kept in
    // images for as long as the table is loaded.
    void Install(T::Table table, const std::vector<ZKTest::ChrParamRow>& rows) {
        ZKTest::ParamTableDescription description;
        description.namedRows = true;
        for (const ZKTest::ChrParamRow& row : rows) {
            ZKTest::ParamTableRow out;
            out.id = row.id;
            out.data = row.data;
            description.rows.push_back(out);
        }
        images.push_back(ZKTest::WriteParamTable(description).bytes);
        ParamFileResourceObject* file = container.GetTable(table).GetResource();
        file->SetCopy(false);
        file->OnFileRead(images.back().data(), static_cast<zk_uint32>(images.back().size()));
        file->SetLoadState(kResourceLoadLoaded);
    }

    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    Item2ParamContainer container;
    ItemParamCursor cursor{&container};
    std::vector<ZKTest::Bytes> images;
    std::unique_ptr<ItemInventory2Manager> manager;
    std::vector<zk_uint8> block;
};

void BM_RebuildFullBlock(benchmark::State& state) {
    Inventory inventory;
    ItemInventory2Manager& manager = *inventory.manager;
    manager.Load(inventory.block.data(), inventory.block.size(), 108);
    manager.RebuildFromBlock();
    // Entry 3839 is the last bag record and 4095 = 3840 + 255 the last coffer record, so a rebuild
    // that stops short in either part fails before timing starts.
    ZKBench::Require(manager.GetEntry(3839) != nullptr && manager.GetEntry(4095) != nullptr &&
                         manager.GetBag().GetSlot(18) != nullptr,
                     "every record restored and the quick slots equipped");
    for (auto _ : state) {
        // Pausing and resuming have a cost of their own, which suits a body of many microseconds
        // but would swamp one of a few nanoseconds.
        state.PauseTiming();
        manager.Load(inventory.block.data(), inventory.block.size(), 108);
        state.ResumeTiming();
        benchmark::DoNotOptimize(manager.RebuildFromBlock());
    }
}
BENCHMARK(BM_RebuildFullBlock)->Unit(benchmark::kMicrosecond);

}  // namespace InventoryRebuildBench
