// MapWorldList::Load of a 42-line list (a comment line first, CR LF line ends), as the map manager
// reads it when the game starts; the list is loaded into the same object each time, so the figure
// includes freeing the previous arrays.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/MapWorldListWriter.h"
#include "Title/Source/Game/Map/Area/MapWorldList.h"

namespace MapWorldListBench {

void LoadFortyTwoLines(benchmark::State& state) {
    std::vector<std::string> lines = ZKTest::NumberedMapWorldListLines(42);
    lines.insert(lines.begin(), "# the world of the first map");
    const ZKTest::Bytes bytes = ZKTest::WriteMapWorldList(lines, true);
    MapWorldList list(ZKKR::GetFallbackHeap());
    ZKBench::Require(list.Load(bytes.data(), bytes.size()) && list.GetCount() == 42 &&
                         list.FindPosition(list.GetId(41)) == 41,
                     "the 42 maps are listed");
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.Load(bytes.data(), bytes.size()));
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(LoadFortyTwoLines);

}  // namespace MapWorldListBench
