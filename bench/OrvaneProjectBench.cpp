// Reading a script project of 200 states (four maps of 50, every event class, shared transitions)
// from a binary archive through the reflective loader, and destroying what was read.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include "Fixtures/BinaryArchiveIO.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/OrvaneProjectBuilder.h"

namespace OrvaneProjectBench {

void BM_ReadProjectOf200States(benchmark::State& state) {
    ZKTest::RegisterOrvaneProjectClasses();
    ZKTest::BufferHeap heap(64 << 20);
    Orvane23Loader::OrvaneProject* project = ZKTest::BuildOrvaneProject(heap.get(), 4, 50);
    const ZKTest::SavedArchive saved = ZKTest::SaveBinary(*project, heap.get(), 0);
    ZKTest::DestroyOrvaneProject(project);
    if (saved.code != 0) {
        state.SkipWithError("the project could not be saved");
        return;
    }
    {
        Orvane23Loader::OrvaneProject loaded(heap.get());
        ZKBench::Require(ZKTest::LoadBinary(saved.bytes, loaded, heap.get(), 0) == 0, "the project read back");
    }
    for (auto _ : state) {
        Orvane23Loader::OrvaneProject loaded(heap.get());
        const zk_int32 code = ZKTest::LoadBinary(saved.bytes, loaded, heap.get(), 0);
        benchmark::DoNotOptimize(code);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(saved.bytes.size()));
}
BENCHMARK(BM_ReadProjectOf200States)->Unit(benchmark::kMillisecond);

}  // namespace OrvaneProjectBench
