// Loading 10,000 objects from a binary and from an XML archive: a Holder whose vector points to
// 10,000 distinct Bars, saved once, loaded again each iteration. Binary: a 3.0 archive with kind 0
// (every object on the heap) and kind 2 (one linear heap sized from the header). XML: a kind-1
// document in UTF-16, whose every element is a hand-off with the loader's parser thread. Freeing
// the loaded objects is not timed. The items-per-second figure is objects loaded per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "Fixtures/BinaryArchiveIO.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/SerializeTestClasses.h"
#include "Fixtures/XmlArchiveIO.h"

namespace SerializeBench {

constexpr int kObjects = 10000;

// Saves the Holder of kObjects Bars with save(holder, heap) and times load(bytes, holder, heap).
template <class Save, class Load>
void LoadArchive(benchmark::State& state, Save save, Load load) {
    ZKTest::RegisterSerializeTestClasses();
    ZKTest::BufferHeap heap(32u << 20);
    std::vector<ZKTest::Bar> bars(kObjects);
    ZKTest::Holder holder(heap.get());
    for (int i = 0; i < kObjects; ++i) {
        bars[i].value = i;
        holder.children.push_back(&bars[i]);
    }
    const ZKTest::SavedArchive saved = save(holder, heap.get());
    if (saved.code != 0) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        ZKTest::Holder loaded(heap.get());
        const zk_int32 code = load(saved.bytes, loaded, heap.get());
        benchmark::DoNotOptimize(code);
        state.PauseTiming();
        if (code != 0 || loaded.children.size() != kObjects) state.SkipWithError("load failed");
        ZKTest::FreeLoadedChildren(loaded, heap.get());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(saved.bytes.size()));
}

void LoadBinaryArchive(benchmark::State& state) {
    const zk_int32 kind = static_cast<zk_int32>(state.range(0));
    LoadArchive(
        state, [kind](ZKTest::Holder& holder, ZKKR::ZKAllocator* heap) { return ZKTest::SaveBinary(holder, heap, kind); },
        [kind](const std::vector<std::uint8_t>& bytes, ZKTest::Holder& holder, ZKKR::ZKAllocator* heap) {
            return ZKTest::LoadBinary(bytes, holder, heap, kind);
        });
}
BENCHMARK(LoadBinaryArchive)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void LoadXmlArchive(benchmark::State& state) {
    LoadArchive(
        state, [](ZKTest::Holder& holder, ZKKR::ZKAllocator* heap) { return ZKTest::SaveXml(holder, heap); },
        [](const std::vector<std::uint8_t>& bytes, ZKTest::Holder& holder, ZKKR::ZKAllocator* heap) {
            return ZKTest::LoadXml(bytes, holder, heap);
        });
}
BENCHMARK(LoadXmlArchive)->Unit(benchmark::kMillisecond);

}  // namespace SerializeBench
