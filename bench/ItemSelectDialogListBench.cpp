// A full list handed to the item dialog: SetItemList copies 2,048 entries into a new list on the
// front end's dynamic heap, frees the list it replaces and places the cursor by keeping the same
// entry, which walks the whole new list when the entry moved to its end. The menus do this on
// every category or contents change, within one menu frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchCheck.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemDataRepository.h"
#include "Title/Source/Game/FrontEnd/Item/ItemSelectDialog.h"

namespace ItemSelectDialogListBench {

void BM_SetItemList2048(benchmark::State& state) {
    FeJobTest::FeDynamicHeapFixture heaps;
    // Two lists of the same slots, one the reverse of the other, so the kept entry changes place.
    auto forward = std::make_unique<FeItemList>();
    auto reverse = std::make_unique<FeItemList>();
    forward->kind = reverse->kind = 11;
    forward->count = reverse->count = FeItemList::kCapacity;
    for (zk_int32 i = 0; i < FeItemList::kCapacity; ++i) {
        forward->lines[i].slot = static_cast<zk_uint16>(i);
        reverse->lines[i].slot = static_cast<zk_uint16>(FeItemList::kCapacity - 1 - i);
    }
    {
        ItemSelectDialog dialog(nullptr, FrontendEx::ComponentPath{99992574}, FrontendEx::ComponentPath{99992900},
                                nullptr, nullptr, nullptr, nullptr);
        dialog.SetItemList(0, *forward, ItemSelectDialog::kSelectFirst, FeItemData());
        ZKBench::Require(dialog.GetItemList().GetCount() == FeItemList::kCapacity, "the list was not copied");
        bool flip = false;
        for (auto _ : state) {
            dialog.SetItemList(0, flip ? *forward : *reverse, ItemSelectDialog::kKeepEntry, FeItemData());
            flip = !flip;
            benchmark::DoNotOptimize(dialog.GetItemList().GetCount());
        }
    }
    state.SetItemsProcessed(state.iterations() * FeItemList::kCapacity);
}
BENCHMARK(BM_SetItemList2048);

}  // namespace ItemSelectDialogListBench
