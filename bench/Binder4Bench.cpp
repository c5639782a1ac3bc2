// Name look-ups in a BND4 binder of 10,000 entries spread over 50 directories, by linear scan
// (no index) and through the path index. Each iteration asks for the next name of a fixed
// shuffled list, so the scan's last-hit shortcut does not help; the ratio of the two shows what
// the index buys for random access.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ClassLibrary/IO/Binder/ZKBinder4Header.h"
#include "Fixtures/Binder4Writer.h"

namespace Binder4Bench {

constexpr zk_uint32 kEntries = 10000;
constexpr zk_uint32 kDirectories = 50;

const ZKTest::Binder4File& Binder() {
    static const ZKTest::Binder4File file = ZKTest::MakeNumberedBinder4(kEntries, kDirectories);
    return file;
}

std::vector<std::string> ShuffledNames() {
    std::vector<std::string> names;
    for (zk_uint32 i = 0; i < kEntries; ++i)
        names.push_back("DIR" + std::to_string(i % kDirectories) + "/File" + std::to_string(i) + ".bin");
    std::mt19937 random(7);
    std::shuffle(names.begin(), names.end(), random);
    return names;
}

void LookUpByName(benchmark::State& state, bool indexed) {
    const ZKTest::Binder4File& file = Binder();
    ZKIO::ZKBinder4Header view(file.bytes.data(), file.bytes.size(), false);
    if (indexed && !view.BuildIndex(nullptr)) {
        state.SkipWithError("index build failed");
        return;
    }
    const std::vector<std::string> names = ShuffledNames();
    zk_size_t next = 0;
    ZKIO::ZKBinder4Entry entry;
    for (auto _ : state) {
        if (view.GetEntryByName(names[next].c_str(), &entry) != 0) {
            state.SkipWithError("look-up failed");
            return;
        }
        benchmark::DoNotOptimize(entry.GetIndex());
        next = next + 1 == names.size() ? 0 : next + 1;
    }
}

void BM_Binder4NameLookupScan(benchmark::State& state) { LookUpByName(state, false); }
void BM_Binder4NameLookupIndex(benchmark::State& state) { LookUpByName(state, true); }

BENCHMARK(BM_Binder4NameLookupScan);
BENCHMARK(BM_Binder4NameLookupIndex);

}  // namespace Binder4Bench
