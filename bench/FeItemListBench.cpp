// Building one tab's sorted item list of 2,048 weapons for each preset that lists weapons (the
// inventory's weapon tab, an equipment slot, repair, reinforcement, attribute change, shop sale):
// the walk of the tab's lists, the filters, each line's short-form key and the stable sort with its
// tie-breaks. Against it, std::stable_sort of the same 2,048 keys with a plain comparator: what the
// sort alone costs. The inventory is a scripted one, so the figures are the front end's own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "BenchCheck.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Game/FrontEnd/support/FeItemInventoryFake.h"
#include "Title/Game/FrontEnd/support/FeLocalPlayerMenuSourceFake.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemDataRepository.h"

namespace FeItemListBench {

constexpr zk_int32 kItems = FeItemList::kCapacity;

// 2,048 daggers with figure records, parameter rows (sort values with repeats, so tie-breaks run),
// upgrade and cost rows, on the dynamic heap with an item context installed.
struct World {
    World() {
        SetFeItemMenuContext(&context);
        zk_uint32 seed = 12345;
        for (zk_int32 i = 0; i < kItems; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const zk_uint16 slot = static_cast<zk_uint16>(i);
            const zk_int32 itemId = 100000 + i;
            FeStoredEntry& entry = inventory.AddStored(10, slot, itemId, 0);
            entry.level = static_cast<zk_uint8>(seed % 10);
            entry.infusion = static_cast<zk_uint8>((seed >> 8) % 10);
            ItemFigureRecord& figures = inventory.Figures(slot);
            figures.parameterId = itemId;
            FeItemParamValues row;
            row.sortValue = static_cast<zk_int32>((seed >> 12) % 500);
            inventory.paramRows[itemId] = row;
            FeItemUpgradeRow upgrade;
            for (zk_int32& cost : upgrade.cost) cost = 100;
            inventory.upgradeRows[itemId] = upgrade;
            inventory.costRows[itemId] = true;
        }
    }
    ~World() { SetFeItemMenuContext(nullptr); }

    FeJobTest::FeDynamicHeapFixture heaps;
    FeItemTest::FakeInventory inventory;
    FeMenuTest::FakeLocalPlayer player;
    FeItemMenuContext context{nullptr, nullptr};
};

World& GetWorld() {
    static World world;
    return world;
}

struct Preset {
    const char* name;
    FeItemDataRepository::Pointer (*make)();
    zk_int32 tab;
};

FeItemDataRepository::Pointer WeaponSlot() {
    return FeItemDataRepository::CreateForEquipSlot(1);
}

const Preset kPresets[] = {
    {"inventory", FeItemDataRepository::CreateInventory, 1},
    {"equip_slot", WeaponSlot, 0},
    {"repair", FeItemDataRepository::CreateRepair, 0},
    {"reinforce", FeItemDataRepository::CreateReinforceWeapons, 0},
    {"attribute", FeItemDataRepository::CreateAttributeChange, 0},
    {"shop_sale", FeItemDataRepository::CreateShopSale, 0},
};

void BM_BuildSortedList(benchmark::State& state) {
    World& world = GetWorld();
    const Preset& preset = kPresets[state.range(0)];
    state.SetLabel(preset.name);
    FeItemDataRepository::Pointer repository = preset.make();
    ZKBench::Require(static_cast<bool>(repository), "the preset made no repository");
    static FeItemList list;
    repository->BuildList(preset.tab, list);
    ZKBench::Require(list.count == kItems, "the tab did not list 2,048 items");
    (void)world;
    for (auto _ : state) {
        repository->BuildList(preset.tab, list);
        benchmark::DoNotOptimize(list.lines[0]);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_BuildSortedList)->DenseRange(0, static_cast<int>(sizeof(kPresets) / sizeof(kPresets[0])) - 1);

// The same keys as the inventory preset's list, sorted by key (ascending) then the higher slot.
void BM_StableSortSameKeys(benchmark::State& state) {
    GetWorld();
    static FeItemList list;
    FeItemDataRepository::CreateInventory()->BuildList(1, list);
    ZKBench::Require(list.count == kItems, "the tab did not list 2,048 items");
    const std::vector<FeItemList::Line> built(list.lines, list.lines + list.count);
    std::vector<FeItemList::Line> lines;
    for (auto _ : state) {
        lines = built;
        std::stable_sort(lines.begin(), lines.end(),
                         [](const FeItemList::Line& a, const FeItemList::Line& b) {
                             const zk_float32 ka = static_cast<zk_float32>(static_cast<zk_int32>(a.key));
                             const zk_float32 kb = static_cast<zk_float32>(static_cast<zk_int32>(b.key));
                             if (ka != kb) return ka < kb;
                             return a.slot > b.slot;
                         });
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_StableSortSameKeys);

}  // namespace FeItemListBench
