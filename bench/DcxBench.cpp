// Whole-buffer reads of a "DFLT" DCX file (one zlib stream) on text and on binary records: the
// project's read (BM_DcxWholeRead_Project), the same read with the one-go decoder turned off so that
// zlib's streaming inflate does it all, as before (BM_DcxWholeRead_ZlibPath), and two baselines on
// the same compressed bytes: zlib's own uncompress (BM_DcxWholeRead_ZlibUncompress) and libdeflate
// called directly with a decompressor made once (BM_DcxWholeRead_Libdeflate). Project ÷ ZlibUncompress
// is the speed-up over zlib, project ÷ Libdeflate the cost of the DCX layer on top of libdeflate.
// The small variants (64 KiB) show what a read costs besides the decoding.
//
// Also: the Edge whole-buffer read, and the cost of giving up the time slice after each inflate (the
// zlib streams do so, so that long transfers on worker threads leave room to others): the shared
// inflate loop run with and without the yield over the same stream.
#include <benchmark/benchmark.h>

#include <libdeflate.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/Compression/ZKSimpleDecompressionUtility.h"
#include "ClassLibrary/IO/Compression/ZlibStreamUtil.h"
#include "ClassLibrary/IO/Compression/ZlibWholeInflate.h"
#include "Fixtures/DcxWriter.h"

namespace {

using ZKCM::ZKSimpleDecompressionUtility::AutoProfileDecStream;

enum class Kind { kText, kBinary };

// Records as game data files hold them: an index, positions that wander, a few materials and
// flags, colours from a palette, texture coordinates in 1/256 steps. Deflate shrinks them to
// about 40 %.
ZKTest::Bytes BinaryRecords(zk_size_t size, zk_uint32 seed) {
    std::mt19937 random(seed);
    ZKTest::Bytes out;
    out.reserve(size + 32);
    float position[3] = {0, 0, 0};
    auto put = [&out](const void* p, zk_size_t n) {
        const zk_uint8* b = static_cast<const zk_uint8*>(p);
        out.insert(out.end(), b, b + n);
    };
    for (zk_uint32 index = 0; out.size() < size; ++index) {
        put(&index, 4);
        for (float& p : position) {
            p += float(int(random() % 64) - 32) / 16.0f;
            put(&p, 4);
        }
        const zk_uint16 material = zk_uint16(random() % 8);
        const zk_uint16 flags = zk_uint16((random() % 4) << 4 | 1);
        put(&material, 2);
        put(&flags, 2);
        static const zk_uint32 kPalette[8] = {0xFF202020, 0xFF8080FF, 0xFFFFFFFF, 0xFF336699,
                                              0xFF996633, 0xFF00FF00, 0xFF101010, 0xFFC0C0C0};
        put(&kPalette[random() % 8], 4);
        const float uv[2] = {float(random() % 256) / 256.0f, float(random() % 256) / 256.0f};
        put(uv, 8);
    }
    out.resize(size);
    return out;
}

struct Sample {
    ZKTest::Bytes data;
    ZKTest::DcxFile file;
    ZKTest::Bytes zlib;  // the file's compressed data: one zlib stream ("DFLT")
};

Sample MakeSample(ZKTest::DcxAlgorithm algorithm, Kind kind, zk_size_t size) {
    Sample s;
    s.data = kind == Kind::kText ? ZKTest::SeededBytes(size, 2024, ZKTest::DataKind::kText) : BinaryRecords(size, 2024);
    ZKTest::DcxOptions options;
    options.algorithm = algorithm;
    options.level = 6;
    s.file = ZKTest::WriteDcx(s.data, options);
    s.zlib.assign(s.file.bytes.begin() + s.file.dataOffset, s.file.bytes.end());
    return s;
}

constexpr zk_size_t kLarge = 4u << 20;
constexpr zk_size_t kSmall = 64u << 10;

const Sample& GetSample(Kind kind, zk_size_t size = kLarge) {
    static const Sample text = MakeSample(ZKTest::DcxAlgorithm::kDeflate, Kind::kText, kLarge);
    static const Sample binary = MakeSample(ZKTest::DcxAlgorithm::kDeflate, Kind::kBinary, kLarge);
    static const Sample smallText = MakeSample(ZKTest::DcxAlgorithm::kDeflate, Kind::kText, kSmall);
    static const Sample smallBinary = MakeSample(ZKTest::DcxAlgorithm::kDeflate, Kind::kBinary, kSmall);
    if (size == kSmall) return kind == Kind::kText ? smallText : smallBinary;
    return kind == Kind::kText ? text : binary;
}

const Sample& GetEdgeSample() {
    static const Sample edge = MakeSample(ZKTest::DcxAlgorithm::kEdge, Kind::kText, kLarge);
    return edge;
}

void Finish(benchmark::State& state, const Sample& sample) {
    state.SetBytesProcessed(zk_int64(state.iterations()) * zk_int64(sample.data.size()));
    state.counters["ratio"] = double(sample.zlib.size()) / double(sample.data.size());
}

// The project's whole-buffer read, with the one-go decoder on or off.
void DcxRead(benchmark::State& state, const Sample& sample, bool oneGo) {
    const bool was = ZKCM::Zlib::ZlibWholeInflate::IsEnabled();
    ZKCM::Zlib::ZlibWholeInflate::SetEnabled(oneGo);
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
    ZKCM::Zlib::ZlibWholeInflate::SetEnabled(was);
    if (std::memcmp(out.data(), sample.data.data(), out.size()) != 0) state.SkipWithError("wrong output");
    Finish(state, sample);
}

void ZlibUncompress(benchmark::State& state, const Sample& sample) {
    std::vector<zk_uint8> out(sample.data.size());
    for (auto _ : state) {
        uLongf size = uLongf(out.size());
        if (uncompress(out.data(), &size, sample.zlib.data(), uLong(sample.zlib.size())) != Z_OK) {
            state.SkipWithError("uncompress failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    Finish(state, sample);
}

void Libdeflate(benchmark::State& state, const Sample& sample) {
    std::vector<zk_uint8> out(sample.data.size());
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        if (libdeflate_zlib_decompress(decompressor, sample.zlib.data(), sample.zlib.size(), out.data(), out.size(),
                                       nullptr) != LIBDEFLATE_SUCCESS) {
            state.SkipWithError("libdeflate failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    libdeflate_free_decompressor(decompressor);
    Finish(state, sample);
}

void BM_DcxWholeRead_Project(benchmark::State& state, Kind kind) { DcxRead(state, GetSample(kind), true); }
void BM_DcxWholeRead_ZlibPath(benchmark::State& state, Kind kind) { DcxRead(state, GetSample(kind), false); }
void BM_DcxWholeRead_ZlibUncompress(benchmark::State& state, Kind kind) { ZlibUncompress(state, GetSample(kind)); }
void BM_DcxWholeRead_Libdeflate(benchmark::State& state, Kind kind) { Libdeflate(state, GetSample(kind)); }
void BM_DcxSmallRead_Project(benchmark::State& state, Kind kind) { DcxRead(state, GetSample(kind, kSmall), true); }
void BM_DcxSmallRead_ZlibUncompress(benchmark::State& state, Kind kind) {
    ZlibUncompress(state, GetSample(kind, kSmall));
}
void BM_DcxSmallRead_Libdeflate(benchmark::State& state, Kind kind) { Libdeflate(state, GetSample(kind, kSmall)); }

// Edge data is read block by block with zlib whatever the setting.
void DcxEdgeWholeBuffer(benchmark::State& state) { DcxRead(state, GetEdgeSample(), true); }

// The inflate loop of the zlib decompression stream over a memory input, with its 16384-byte
// input buffer; range(0) says whether it yields after each inflate.
void StreamInflate(benchmark::State& state) {
    const Sample& sample = GetSample(Kind::kText);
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

BENCHMARK_CAPTURE(BM_DcxWholeRead_Project, text, Kind::kText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DcxWholeRead_ZlibPath, text, Kind::kText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DcxWholeRead_ZlibUncompress, text, Kind::kText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DcxWholeRead_Libdeflate, text, Kind::kText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DcxWholeRead_Project, binary, Kind::kBinary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DcxWholeRead_ZlibPath, binary, Kind::kBinary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DcxWholeRead_ZlibUncompress, binary, Kind::kBinary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DcxWholeRead_Libdeflate, binary, Kind::kBinary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DcxSmallRead_Project, text, Kind::kText)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DcxSmallRead_ZlibUncompress, text, Kind::kText)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DcxSmallRead_Libdeflate, text, Kind::kText)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DcxSmallRead_Project, binary, Kind::kBinary)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DcxSmallRead_ZlibUncompress, binary, Kind::kBinary)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DcxSmallRead_Libdeflate, binary, Kind::kBinary)->Unit(benchmark::kMicrosecond);
BENCHMARK(DcxEdgeWholeBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(StreamInflate)->Arg(0)->Arg(1)->ArgName("yield")->Unit(benchmark::kMillisecond);
