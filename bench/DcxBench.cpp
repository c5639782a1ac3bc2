// Whole-buffer DCX decompression against zlib's own uncompress on the same compressed bytes, and
// the cost of giving up the time slice after each inflate (the zlib streams do so, so that long
// transfers on worker threads leave room to others): the shared inflate loop run with and without
// the yield over the same stream.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/Compression/ZKSimpleDecompressionUtility.h"
#include "ClassLibrary/IO/Compression/ZlibStreamUtil.h"
#include "Fixtures/DcxWriter.h"

namespace {

using ZKCM::ZKSimpleDecompressionUtility::AutoProfileDecStream;

struct Sample {
    ZKTest::Bytes data;
    ZKTest::DcxFile file;
    ZKTest::Bytes zlib;  // the file's compressed data: one zlib stream
};

const Sample& GetSample(ZKTest::DcxAlgorithm algorithm) {
    auto make = [](ZKTest::DcxAlgorithm a) {
        Sample s;
        s.data = ZKTest::SeededBytes(4u << 20, 2024, ZKTest::DataKind::kText);
        ZKTest::DcxOptions options;
        options.algorithm = a;
        options.level = 6;
        s.file = ZKTest::WriteDcx(s.data, options);
        s.zlib.assign(s.file.bytes.begin() + s.file.dataOffset, s.file.bytes.end());
        return s;
    };
    static const Sample deflate = make(ZKTest::DcxAlgorithm::kDeflate);
    static const Sample edge = make(ZKTest::DcxAlgorithm::kEdge);
    return algorithm == ZKTest::DcxAlgorithm::kEdge ? edge : deflate;
}

void DcxWholeBuffer(benchmark::State& state, ZKTest::DcxAlgorithm algorithm) {
    const Sample& sample = GetSample(algorithm);
    std::vector<zk_uint8> out(sample.data.size());
    AutoProfileDecStream dcx;
    dcx.Initialize(nullptr);
    for (auto _ : state) {
        if (!dcx.Begin(sample.file.bytes.data(), zk_uint32(sample.file.bytes.size()), out.data(),
                       zk_uint32(out.size()), nullptr) ||
            dcx.Decompress(false) != 1) {
            state.SkipWithError("DCX decompression failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(zk_int64(state.iterations()) * zk_int64(sample.data.size()));
}

void DcxDeflateWholeBuffer(benchmark::State& state) { DcxWholeBuffer(state, ZKTest::DcxAlgorithm::kDeflate); }
void DcxEdgeWholeBuffer(benchmark::State& state) { DcxWholeBuffer(state, ZKTest::DcxAlgorithm::kEdge); }

void ZlibUncompress(benchmark::State& state) {
    const Sample& sample = GetSample(ZKTest::DcxAlgorithm::kDeflate);
    std::vector<zk_uint8> out(sample.data.size());
    for (auto _ : state) {
        uLongf size = uLongf(out.size());
        if (uncompress(out.data(), &size, sample.zlib.data(), uLong(sample.zlib.size())) != Z_OK) {
            state.SkipWithError("uncompress failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(zk_int64(state.iterations()) * zk_int64(sample.data.size()));
}

// The inflate loop of the zlib decompression stream over a memory input, with its 16384-byte
// input buffer; range(0) says whether it yields after each inflate.
void StreamInflate(benchmark::State& state) {
    const Sample& sample = GetSample(ZKTest::DcxAlgorithm::kDeflate);
    const bool yield = state.range(0) != 0;
    std::vector<zk_uint8> out(sample.data.size());
    std::vector<zk_uint8> inBuffer(16384);
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    for (auto _ : state) {
        ZKIO::ZKMemoryInputStream input(sample.zlib.data(), zk_uint32(sample.zlib.size()));
        z_stream z;
        ZKCM::Zlib::ZlibStreamUtil::PrepareState(z, heap);
        inflateInit(&z);
        zk_uint32 waiting = 0;
        bool ended = false, failed = false;
        zk_uint32 total = 0;
        while (!ended && total < out.size()) {
            const zk_int32 n = ZKCM::Zlib::ZlibStreamUtil::Inflate(z, &input, inBuffer.data(), zk_uint32(inBuffer.size()),
                                                                   waiting, out.data() + total,
                                                                   zk_uint32(out.size() - total), yield, ended, failed);
            if (n <= 0) break;
            total += zk_uint32(n);
        }
        inflateEnd(&z);
        if (total != out.size()) {
            state.SkipWithError("inflate stopped early");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(zk_int64(state.iterations()) * zk_int64(sample.data.size()));
}

}  // namespace

BENCHMARK(DcxDeflateWholeBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibUncompress)->Unit(benchmark::kMillisecond);
BENCHMARK(DcxEdgeWholeBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(StreamInflate)->Arg(0)->Arg(1)->ArgName("yield")->Unit(benchmark::kMillisecond);
