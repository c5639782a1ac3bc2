// Effect binders: one parse of a 500-entry binder (200 resident effects, 100 effects kept for
// loading by id, 100 texture containers, 100 shader programs) into its resources, and 10^6 texture
// look-ups by id in the 19-bucket table over those textures. Before timing, the run checks that
// the parse produced every resource and that the look-ups find textures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/HeadlessDrawDeviceScope.h"
#include "Fixtures/SfxEffectResourceImages.h"
#include "SfxFramework/Source/Resource/SfxBinderResourceObject.h"
#include "SfxFramework/Source/Resource/SfxFxResourceManager.h"
#include "SfxFramework/Source/System/SfxSystem.h"

namespace SfxBinderBench {

// Builds one binder image in memory, parses it through a SfxBinderResourceObject, and times either
// repeated parses or look-ups in the manager that the parse filled. Each benchmark makes its own
// Fixture, which brings up the device and the system, and then gets its binder from MakeBinder.
// Effects 2000 to 2199 count as resources after the parse and effects 100 to 199 do not, so 500
// entries give a count of 400.
ZKTest::Bytes FiveHundredEntries() {
    std::vector<std::pair<std::string, ZKTest::Bytes>> entries;
    for (zk_int32 i = 0; i < 200; ++i) entries.emplace_back(ZKTest::EffectEntryName(2000 + i), ZKTest::OneStateEffectFile(2000 + i));
    for (zk_int32 i = 0; i < 100; ++i) entries.emplace_back(ZKTest::EffectEntryName(100 + i), ZKTest::OneStateEffectFile(100 + i));
    char name[64];
    for (zk_int32 i = 0; i < 100; ++i) {
        std::snprintf(name, sizeof(name), "N:\\FX\\tex\\s%06d.tpf", i + 1);
        entries.emplace_back(name, ZKTest::TextureContainer("t"));
    }
    for (zk_int32 i = 0; i < 100; ++i) {
        std::snprintf(name, sizeof(name), "N:\\FX\\shader\\Program%d.%s", i / 2, i % 2 == 0 ? "vpo" : "fpo");
        entries.emplace_back(name, ZKTest::ProgramCode(i % 2 != 0));
    }
    return ZKTest::EffectBinder(entries);
}

struct Fixture {
    // Members are constructed in declaration order, so the device exists before the system and
    // outlives it. The module is registered before the system starts and before an effect is
    // parsed.
    Fixture() : system(ZKKR::GetDefaultHeap()) {
        FFX::RegisterEffectLibraryModule();
        ZKBench::Require(device.Ready(), "the headless device");
        ZKBench::Require(system.Initialize(SfxSystemStartRecord()), "the system initialised");
    }
    // The caller's hold takes the new binder, and the returned pointer is only for calling it. The
    // binder is given the address of this fixture's system, so hold must let go of it before the
    // fixture ends.
    SfxBinderResourceObject* MakeBinder(ResourceObjectRef& hold) {
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        auto* binder = new (heap) SfxBinderResourceObject(&system, nullptr, u"title:/sfx/bench.ffxbnd", heap);
        hold.Assign(binder);
        return binder;
    }
    ZKTest::HeadlessDrawDeviceScope device;
    SfxSystem system;
};

void ParseFiveHundredEntries(benchmark::State& state) {
    Fixture fixture;
    ZKTest::Bytes image = FiveHundredEntries();
    ResourceObjectRef hold;
    SfxBinderResourceObject* binder = fixture.MakeBinder(hold);
    ZKBench::Require(binder->OnFileRead(image.data(), static_cast<zk_uint32>(image.size())), "the binder parsed");
    ZKBench::Require(binder->GetResourceCount() == 400, "200 effects, 100 textures, 100 programs");
    for (auto _ : state) {
        state.PauseTiming();
        // The check above has already parsed once, so even the first pass has data to release.
        // Releasing with the clock stopped keeps teardown out of the result and starts each parse
        // from a released binder.
        binder->ReleaseData();
        state.ResumeTiming();
        benchmark::DoNotOptimize(binder->OnFileRead(image.data(), static_cast<zk_uint32>(image.size())));
    }
    hold.Reset();
}
BENCHMARK(ParseFiveHundredEntries)->Unit(benchmark::kMillisecond);

void FindTextureMillionTimes(benchmark::State& state) {
    Fixture fixture;
    ZKTest::Bytes image = FiveHundredEntries();
    ResourceObjectRef hold;
    SfxBinderResourceObject* binder = fixture.MakeBinder(hold);
    ZKBench::Require(binder->OnFileRead(image.data(), static_cast<zk_uint32>(image.size())), "the binder parsed");
    const SfxFxResourceManager& ids = *fixture.system.GetFxResourceManager();
    ZKBench::Require(ids.FindTexture(1) != nullptr && ids.FindTexture(100) != nullptr, "the textures are found");
    for (auto _ : state) {
        // The ids cycle through 1 to 128 but the textures are numbered 1 to 100, so 28 of every
        // 128 look-ups ask for an id the binder lacks. The time is therefore a mix of hits and
        // misses.
        for (zk_int32 i = 0; i < 1000000; ++i) benchmark::DoNotOptimize(ids.FindTexture(1 + i % 128));
    }
    hold.Reset();
}
BENCHMARK(FindTextureMillionTimes)->Unit(benchmark::kMillisecond);

}  // namespace SfxBinderBench
