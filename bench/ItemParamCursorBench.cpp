// The item parameter cursor's SelectItem over a 3,000-row ItemParam: the cached re-selection the
// inventory makes before nearly every operation, the uncached search of a new id each time (each
// with its type and usage rows), and a plain std::lower_bound over the same sorted ids.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace ItemParamCursorBench {

// Times three lookups over one shared set of tables, built and checked on the first GetTables call
// and kept until the program exits. Each cursor benchmark makes its own cursor, so no cached
// selection carries over from another. The uncached and plain searches step through the ids in the
// same order, which keeps their times comparable.
constexpr zk_uint32 kRows = 3000;

struct Tables {
    Tables() {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        container.LoadTables(&resources);
        ZKTest::ParamTableDescription items;
        for (zk_uint32 i = 0; i < kRows; ++i) {
            // Ids run from 1000 to 1000 + 7 * 2999 = 21993, ascending with gaps, so an id cannot
            // serve as a row index and the plain binary search gets the sorted input it needs.
            ZKTest::ChrParamRow row(1000 + 7 * i, static_cast<zk_uint32>(
                                                      Item2ParamContainer::GetRowSize(Item2ParamContainer::kItemParam)));
            // Types alternate between 0 and 1, the two rows installed in the type table below.
            row.Set(ItemParamRow::kItemTypeId, static_cast<zk_int32>(i % 2));
            ZKTest::ParamTableRow out;
            out.id = row.id;
            out.data = row.data;
            items.rows.push_back(out);
            ids.push_back(row.id);
        }
        Install(Item2ParamContainer::kItemParam, items, itemBytes);
        ZKTest::ParamTableDescription types;
        for (zk_uint32 i = 0; i < 2; ++i) {
            ZKTest::ParamTableRow out;
            out.id = i;
            // The type rows are all zeros but have the full row size; the checks here only ask
            // that the row is found.
            out.data.assign(Item2ParamContainer::GetRowSize(Item2ParamContainer::kItemTypeParam), 0);
            types.rows.push_back(out);
        }
        Install(Item2ParamContainer::kItemTypeParam, types, typeBytes);
    }
    // Runs before the members are destroyed, so itemBytes and typeBytes still exist while the
    // tables are released.
    ~Tables() { container.ReleaseTables(); }
    // The caller passes the buffer that keeps the image, a member of Tables, because the resource
    // is told not to copy the bytes.
    void Install(Item2ParamContainer::Table table, const ZKTest::ParamTableDescription& description,
                 ZKTest::Bytes& keep) {
        keep = ZKTest::WriteParamTable(description).bytes;
        ParamFileResourceObject* file = container.GetTable(table).GetResource();
        file->SetCopy(false);
        file->OnFileRead(keep.data(), static_cast<zk_uint32>(keep.size()));
        file->SetLoadState(kResourceLoadLoaded);
    }

    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    Item2ParamContainer container;
    ZKTest::Bytes itemBytes, typeBytes;
    std::vector<zk_uint32> ids;
};

// Before anything is timed: a cursor finds every id's row, with the type row it names, and the
// plain search finds every id.
void RequireEveryRowFound(Tables& tables) {
    ItemParamCursor cursor(&tables.container);
    bool found = true;
    for (zk_uint32 id : tables.ids) {
        cursor.SelectItem(static_cast<zk_int32>(id));
        // Once found is false it stays false, so a single missing row fails the whole check.
        found = found && cursor.ItemRow() != nullptr && cursor.TypeRow() != nullptr &&
                std::binary_search(tables.ids.begin(), tables.ids.end(), id);
    }
    ZKBench::Require(found, "the cursor selects every one of the 3,000 rows with its type row");
}

Tables& GetTables() {
    static Tables tables;
    // The comma expression runs the check once and yields true. It must follow the tables it
    // reads, and as a static it adds no work to later calls beyond the test that it is
    // initialised.
    static const bool checked = (RequireEveryRowFound(tables), true);
    (void)checked;
    return tables;
}

void BM_SelectItemCached(benchmark::State& state) {
    Tables& tables = GetTables();
    ItemParamCursor cursor(&tables.container);
    // The middle row, index 1500, has id 1000 + 7 * 1500 = 11500. Only the first iteration has to
    // search for it; the later ones ask for the id already selected.
    const zk_int32 id = static_cast<zk_int32>(tables.ids[kRows / 2]);
    for (auto _ : state) {
        cursor.SelectItem(id);
        benchmark::DoNotOptimize(cursor.ItemRow());
    }
}
BENCHMARK(BM_SelectItemCached);

void BM_SelectItemUncached(benchmark::State& state) {
    Tables& tables = GetTables();
    ItemParamCursor cursor(&tables.container);
    zk_uint32 i = 0;
    for (auto _ : state) {
        cursor.SelectItem(static_cast<zk_int32>(tables.ids[i]));
        benchmark::DoNotOptimize(cursor.ItemRow());
        // 613 and 3000 share no factor, so the index (0, 613, 1226, 1839, 2452, 65, ...) visits
        // all 3,000 rows before repeating and never gives the same id twice running. As 613 is odd
        // and 3000 even, the item type changes at each step too.
        i = (i + 613) % kRows;
    }
}
BENCHMARK(BM_SelectItemUncached);

// The baseline searches only the packed id array, in about 12 halvings for 3,000 ids, and touches
// no parameter row. Its step must stay equal to the one in BM_SelectItemUncached.
void BM_LowerBound(benchmark::State& state) {
    Tables& tables = GetTables();
    zk_uint32 i = 0;
    for (auto _ : state) {
        auto at = std::lower_bound(tables.ids.begin(), tables.ids.end(), tables.ids[i]);
        benchmark::DoNotOptimize(at);
        i = (i + 613) % kRows;
    }
}
BENCHMARK(BM_LowerBound);

}  // namespace ItemParamCursorBench
