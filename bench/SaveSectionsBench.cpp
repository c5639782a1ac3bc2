// Writing the save lists into buffers of their totals, as a save does each time. BM_CharacterSave:
// the system, character and world lists of a live save (write kind 3) over the player's records;
// BM_BlankSave: the same three lists written blank (kind 0), the image a new save file starts
// from. Bytes processed are the three list totals (635,368 bytes).
#include <benchmark/benchmark.h>

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Fixtures/BufferHeap.h"
#include "Title/Source/Game/SaveData/SaveDataSections.h"
#include "Title/Source/Game/World/GameDataManager.h"

namespace SaveSectionsBench {

void WriteLists(benchmark::State& state, zk_int32 kind) {
    ZKKR::ZKManualClock clock(1000);
    ZKKR::SetClock(&clock);
    {
        ZKTest::BufferHeap heap(4u << 20);
        GameDataManager records(heap.get());
        records.Setup();
        SaveDataSectionLists* lists = BuildSectionLists(heap.get());
        if (lists == nullptr) {
            state.SkipWithError("no section lists");
        } else {
            lists->context.gameData = &records;
            const SaveDataSectionList* each[] = {&lists->system, &lists->character, &lists->world};
            std::vector<zk_uint8> buffers[3];
            zk_uint64 total = 0;
            for (int i = 0; i < 3; ++i) {
                buffers[i].resize(each[i]->totalSize);
                total += each[i]->totalSize;
            }
            for (auto _ : state) {
                for (int i = 0; i < 3; ++i) {
                    ZKIO::ZKMemoryOutputStream out(buffers[i].data(), static_cast<zk_uint32>(buffers[i].size()));
                    WriteSections(out, *each[i], kind);
                    benchmark::DoNotOptimize(out.GetPosition());
                }
                benchmark::ClobberMemory();
            }
            state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
            DestroySectionLists(lists, heap.get());
        }
    }
    ZKKR::SetClock(nullptr);
}

void BM_CharacterSave(benchmark::State& state) { WriteLists(state, 3); }
void BM_BlankSave(benchmark::State& state) { WriteLists(state, 0); }
BENCHMARK(BM_CharacterSave);
BENCHMARK(BM_BlankSave);

}  // namespace SaveSectionsBench
