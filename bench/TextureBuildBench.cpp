// Texture building on the headless device: a TPF container holding a 512x512 DXT1 DDS image with
// its full chain, built through the TPF builder (BM_TpfDxt1Build); a 512x512 PNG decoded into an
// A8R8G8B8 texture through the PNG builder (BM_PngBuild); and the DXT5 compression of one
// 1024x1024 A8R8G8B8 level with the default cluster fit and with range fit, the options face
// generation uses (BM_Dxt5Compress1024). Bytes per second are those of the file image, or of the
// source level for the compressor.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_PNG.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_TPF.h"
#include "ClassLibrary/Graphics/ZKTextureCompressor.h"
#include "Fixtures/DdsWriter.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Fixtures/PngWriter.h"
#include "Fixtures/TpfWriter.h"

namespace {

ZKGR::ZKDrawDevice* Device() {
    static ZKGR::ZKDrawDevice* device = [] {
        ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
        ZKTest::UseGraphicsAllocator(heap);
        ZKGR::ZKDrawDevice* made = ZKTest::MakeDrawDevice(heap, ZKTest::SmallWindowedParams());
        if (made == nullptr) std::abort();
        return made;
    }();
    return device;
}

// Texels with some structure (gradients and noise), so compression and PNG filtering have work
// comparable to a real texture.
ZKTest::Bytes Texels(zk_uint32 width, zk_uint32 height, zk_uint32 seed) {
    std::mt19937 random(seed);
    ZKTest::Bytes bgra(static_cast<size_t>(width) * height * 4);
    for (zk_uint32 y = 0; y < height; ++y) {
        for (zk_uint32 x = 0; x < width; ++x) {
            zk_uint8* t = bgra.data() + (static_cast<size_t>(y) * width + x) * 4;
            t[0] = static_cast<zk_uint8>(x + random() % 16);
            t[1] = static_cast<zk_uint8>(y + random() % 16);
            t[2] = static_cast<zk_uint8>((x ^ y) + random() % 8);
            t[3] = static_cast<zk_uint8>(255 - (x + y) / 4);
        }
    }
    return bgra;
}

void BM_TpfDxt1Build(benchmark::State& state) {
    ZKTest::DdsSpec spec;
    spec.format = D3DFMT_DXT1;
    spec.width = 512;
    spec.height = 512;
    spec.levels = 10;
    ZKTest::TpfEntrySpec entry;
    entry.name = "wall";
    entry.format = 0;  // DXT1: the image's own format
    entry.mipLevels = 0;
    entry.image = ZKTest::WriteDds(spec);
    const ZKTest::Bytes tpf = ZKTest::WriteTpf({entry});
    ZKGR::ZKDrawDevice* device = Device();
    for (auto _ : state) {
        ZKGR::ZKTextureBuilder_TPF builder(tpf.data(), static_cast<zk_uint32>(tpf.size()));
        if (!builder.BuildTextureDefault(device)) state.SkipWithError("build failed");
        IDirect3DBaseTexture9* texture = nullptr;
        builder.GetResult(&texture, nullptr);
        benchmark::DoNotOptimize(texture);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(tpf.size()));
}
BENCHMARK(BM_TpfDxt1Build)->Unit(benchmark::kMicrosecond);

void BM_PngBuild(benchmark::State& state) {
    const ZKTest::Bytes png = ZKTest::WritePng(512, 512, Texels(512, 512, 5));
    ZKGR::ZKDrawDevice* device = Device();
    for (auto _ : state) {
        ZKGR::ZKTextureBuilder_PNG builder(png.data(), static_cast<zk_uint32>(png.size()));
        if (!builder.BuildTextureDefault(device)) state.SkipWithError("build failed");
        IDirect3DBaseTexture9* texture = nullptr;
        builder.GetResult(&texture, nullptr);
        benchmark::DoNotOptimize(texture);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(png.size()));
}
BENCHMARK(BM_PngBuild)->Unit(benchmark::kMillisecond);

void BM_Dxt5Compress1024(benchmark::State& state) {
    const zk_uint32 options = static_cast<zk_uint32>(state.range(0));
    ZKGR::ZKDrawDevice* device = Device();
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> source(ZKGR::NewGfxObject<ZKGR::ZKTexture2D>(heap, device, heap));
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> destination(ZKGR::NewGfxObject<ZKGR::ZKTexture2D>(heap, device, heap));
    if (!source->Create(1024, 1024, ZKGR::ZKTextureCompressorDXT::kFormatA8R8G8B8, 1, nullptr) ||
        !destination->Create(1024, 1024, ZKGR::ZKTextureCompressorDXT::kFormatDXT5, 1, nullptr)) {
        state.SkipWithError("textures not made");
        return;
    }
    const ZKTest::Bytes texels = Texels(1024, 1024, 9);
    IDirect3DTexture9* native = source->GetNativeTexture();
    D3DLOCKED_RECT locked{};
    native->LockRect(0, &locked, nullptr, 0);
    for (zk_uint32 y = 0; y < 1024; ++y) {
        std::memcpy(static_cast<zk_uint8*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                    texels.data() + static_cast<size_t>(y) * 4096, 4096);
    }
    native->UnlockRect(0);
    ZKGR::ZKTextureCompressorDXT compressor(device);
    for (auto _ : state) {
        if (!compressor.Begin(source.Get(), destination.Get(), options, heap) || !compressor.CompressLevel(0, nullptr)) {
            state.SkipWithError("compression failed");
        }
        compressor.End();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024 * 1024 * 4);
}
BENCHMARK(BM_Dxt5Compress1024)
    ->Arg(0)
    ->Arg(ZKGR::ZKTextureCompressorDXT::kBufferDestination | ZKGR::ZKTextureCompressorDXT::kRangeFit)
    ->Unit(benchmark::kMillisecond);

}  // namespace
