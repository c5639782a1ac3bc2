// Writing the save lists into buffers of their totals, as a save does each time. BM_CharacterSave:
// the system, character and world lists of a live save (write kind 3) over the player's records;
// BM_BlankSave: the same three lists written blank (kind 0), the image a new save file starts
// from. The lists frame 635,368 bytes, but the blocks of sections with nothing to save are passed
// over by seeks: bytes processed are the bytes written (7,436 a live save over these records,
// 6,300 a blank one).
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Fixtures/BufferHeap.h"
#include "Title/Source/Game/SaveData/SaveDataSections.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"

namespace SaveSectionsBench {

// A block stream that counts the bytes written into it (the seeks over a section's unwritten
// bytes move the position without writing).
class CountingStream : public ZKIO::ZKMemoryOutputStream {
public:
    using ZKMemoryOutputStream::ZKMemoryOutputStream;
    zk_uint32 Write(const void* buffer, zk_uint32 size) override {
        const zk_uint32 taken = ZKMemoryOutputStream::Write(buffer, size);
        written += taken;
        return taken;
    }
    zk_uint64 written = 0;
};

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
            // One untimed pass: each list frames its blocks to its total, and what the figure counts
            // is the bytes written, not the bytes the seeks pass over.
            zk_uint64 written = 0;
            bool framed = true;
            for (int i = 0; i < 3; ++i) {
                CountingStream out(buffers[i].data(), static_cast<zk_uint32>(buffers[i].size()));
                WriteSections(out, *each[i], kind);
                framed = framed && out.GetError() == 0 && out.GetPosition() == each[i]->totalSize &&
                         out.written > 0;
                written += out.written;
            }
            ZKBench::Require(framed && written <= total,
                             "the three lists frame their blocks to their totals");
            for (auto _ : state) {
                for (int i = 0; i < 3; ++i) {
                    ZKIO::ZKMemoryOutputStream out(buffers[i].data(), static_cast<zk_uint32>(buffers[i].size()));
                    WriteSections(out, *each[i], kind);
                    benchmark::DoNotOptimize(out.GetPosition());
                }
                benchmark::ClobberMemory();
            }
            state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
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
