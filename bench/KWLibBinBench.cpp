// Reading and writing a chunk tree of large F32 arrays through memory streams, in the machine's
// own byte order (little-endian chunks: elements move unchanged) and in the swapped one
// (big-endian chunks: every element is byte-reversed, and each write takes a temporary block).
// Arguments: number of arrays, elements per array.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Fixtures/KWChunkSamples.h"
#include "KWLibBin/CChunk.h"
#include "KWLibBin/CStream.h"

namespace KWLibBinBench {

void ReadTree(benchmark::State& state, bool big) {
    std::unique_ptr<KWLibBin::CChunk> tree(
        ZKTest::BuildKWLargeArrayChunk(big, static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    std::vector<std::uint8_t> image = ZKTest::WriteKWChunk(*tree);
    KWLibBin::CChunk chunk;
    {
        KWLibBin::CMemoryStream stream(image.data(), static_cast<std::int32_t>(image.size()));
        ZKBench::Require(chunk.Read(stream) && chunk.GetSlotCount() == tree->GetSlotCount(), "the tree read back whole");
    }
    for (auto _ : state) {
        KWLibBin::CMemoryStream stream(image.data(), static_cast<std::int32_t>(image.size()));
        if (!chunk.Read(stream)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(chunk.GetSlotCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(image.size()));
}

void WriteTree(benchmark::State& state, bool big) {
    std::unique_ptr<KWLibBin::CChunk> tree(
        ZKTest::BuildKWLargeArrayChunk(big, static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    std::vector<std::uint8_t> buffer = ZKTest::WriteKWChunk(*tree);
    {
        const std::vector<std::uint8_t> expected = buffer;
        // The writer seeks over the alignment padding, which keeps what the buffer held: zero, as
        // in a new file.
        std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
        KWLibBin::CMemoryStream stream(buffer.data(), static_cast<std::int32_t>(buffer.size()));
        ZKBench::Require(tree->Write(stream) && buffer == expected, "the tree written as the fixture writes it");
    }
    for (auto _ : state) {
        KWLibBin::CMemoryStream stream(buffer.data(), static_cast<std::int32_t>(buffer.size()));
        if (!tree->Write(stream)) state.SkipWithError("write failed");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(buffer.size()));
}

void BM_KWReadNative(benchmark::State& state) { ReadTree(state, false); }
void BM_KWReadSwapped(benchmark::State& state) { ReadTree(state, true); }
void BM_KWWriteNative(benchmark::State& state) { WriteTree(state, false); }
void BM_KWWriteSwapped(benchmark::State& state) { WriteTree(state, true); }

}  // namespace KWLibBinBench

BENCHMARK(KWLibBinBench::BM_KWReadNative)->Args({16, 65536})->Args({1024, 64});
BENCHMARK(KWLibBinBench::BM_KWReadSwapped)->Args({16, 65536})->Args({1024, 64});
BENCHMARK(KWLibBinBench::BM_KWWriteNative)->Args({16, 65536})->Args({1024, 64});
BENCHMARK(KWLibBinBench::BM_KWWriteSwapped)->Args({16, 65536})->Args({1024, 64});
