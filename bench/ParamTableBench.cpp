// Row look-ups by id in a parameter table of 10,000 rows, with 12-byte (named rows) and 8-byte
// entries, for ids the table holds and ids it lacks. Each iteration asks for the next id of a
// fixed shuffled list, so no branch pattern repeats. std::lower_bound over a plain sorted array of
// the same ids is the reference figure: what a search costs without the file's entry layout.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include <algorithm>
#include <random>
#include <vector>

#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/ParamTable.h"

namespace ParamTableBench {

constexpr zk_uint32 kRows = 10000;

// Row ids are 1, 3, 5, ...: odd ids are found, even ids (within the range) are not.
std::vector<zk_uint32> Queries(bool hits) {
    std::vector<zk_uint32> ids;
    for (zk_uint32 i = 0; i < kRows; ++i) ids.push_back(2 * i + (hits ? 1 : 0));
    std::mt19937 random(11);
    std::shuffle(ids.begin(), ids.end(), random);
    return ids;
}

void FindRow(benchmark::State& state, bool named, bool hits) {
    const ZKTest::ParamTableFile file = ZKTest::WriteParamTable(ZKTest::MakeNumberedParamTable(kRows, named, 1, 2));
    if (!ParamTable::CheckImage(file.bytes.data(), file.bytes.size())) {
        state.SkipWithError("table image refused");
        return;
    }
    const ParamTable table(file.bytes.data());
    const std::vector<zk_uint32> ids = Queries(hits);
    std::size_t next = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const void* row = table.FindRow(ids[next]);
        benchmark::DoNotOptimize(row);
        found += row != nullptr;
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
    if ((found != 0) != hits) state.SkipWithError("look-ups gave the wrong answers");
}

void LowerBound(benchmark::State& state, bool hits) {
    std::vector<zk_uint32> sorted;
    for (zk_uint32 i = 0; i < kRows; ++i) sorted.push_back(2 * i + 1);
    const std::vector<zk_uint32> ids = Queries(hits);
    ZKBench::Require(std::binary_search(sorted.begin(), sorted.end(), ids[0]) == hits, "the first look-up gives the expected answer");
    std::size_t next = 0;
    for (auto _ : state) {
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), ids[next]);
        const bool found = at != sorted.end() && *at == ids[next];
        benchmark::DoNotOptimize(found);
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
}

void BM_ParamFindRowNamedHit(benchmark::State& state) { FindRow(state, true, true); }
void BM_ParamFindRowNamedMiss(benchmark::State& state) { FindRow(state, true, false); }
void BM_ParamFindRowCompactHit(benchmark::State& state) { FindRow(state, false, true); }
void BM_ParamFindRowCompactMiss(benchmark::State& state) { FindRow(state, false, false); }
void BM_SortedArrayLowerBoundHit(benchmark::State& state) { LowerBound(state, true); }
void BM_SortedArrayLowerBoundMiss(benchmark::State& state) { LowerBound(state, false); }

BENCHMARK(BM_ParamFindRowNamedHit);
BENCHMARK(BM_ParamFindRowNamedMiss);
BENCHMARK(BM_ParamFindRowCompactHit);
BENCHMARK(BM_ParamFindRowCompactMiss);
BENCHMARK(BM_SortedArrayLowerBoundHit);
BENCHMARK(BM_SortedArrayLowerBoundMiss);

}  // namespace ParamTableBench
