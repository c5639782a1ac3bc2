// Text layout and drawing on the headless device: a 1,000-character tagged text (colour, bold and
// italic tags, line feeds, wrapping in a 640-pixel area) in a CCM2 font whose page shares the
// built-in fallback texture. BM_TaggedLayout1000 lays it out into a glyph vector; BM_TaggedDraw1000
// draws that vector through the glyph-vector renderer (batching, vertex writes, device calls; the
// headless layer's copies of the vertices are included, their release is not).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Graphics/Font/ZKFontData.h"
#include "ClassLibrary/Graphics/Font/ZKFontDataFactory.h"
#include "ClassLibrary/Graphics/Font/ZKFontSystem.h"
#include "ClassLibrary/Graphics/Font/ZKUnknownLetterFontData.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/FontFileWriter.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace FontLayoutBench {

struct Scene {
    std::vector<uint8_t> file;
    ZKGR::ZKFontSystem* system = nullptr;
    ZKGR::ZKDrawDevice* device = nullptr;
    std::u16string text;

    Scene() {
        ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
        ZKTest::UseGraphicsAllocator(heap);
        device = ZKTest::MakeDrawDevice(heap, ZKTest::SmallWindowedParams());
        if (device == nullptr) std::abort();
        system = new ZKGR::ZKFontSystem(heap);
        if (!system->Initialize(device, nullptr)) std::abort();

        ZKTest::Ccm2Font font;
        font.height = 24;
        for (uint32_t code = 0x20; code < 0x7F; ++code) {
            ZKTest::Ccm2Glyph g;
            g.code = code;
            g.width = 12;
            g.advance = 13;
            if (code == 'A') g.kerning = {{'V', -2}};
            font.glyphs.push_back(g);
        }
        file = ZKTest::WriteCcm2(font);
        ZKGR::ZKFontDataFactory factory(heap);
        auto* data = static_cast<ZKGR::ZKRasterFontData*>(factory.Create(file.data(), file.size(), false, 1));
        if (data == nullptr || !system->AddFont(0, data)) std::abort();
        ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> page;
        system->GetFallbackFont()->GetTexture(0, page, 0);
        data->SetTexture(0, page.Get(), 0);

        const std::u16string pieces[] = {u"The quick brown fox ", u"#c[FF8000]jumps#c ", u"over the ",
                                         u"#blazy#b dog; ", u"#iAVA#i 1234567890\n"};
        for (size_t i = 0; text.size() < 1000; ++i) text += pieces[i % 5];
        text.resize(1000);

        ZKGR::ZKTextSettings& s = system->GetSettings();
        s.areaRight = 640.0f;
        s.lineSpacing = 26.0f;
        s.options = ZKGR::ZKTextSettings::kOptionWrap;
    }
};

Scene& GetScene() {
    static Scene scene;
    return scene;
}

void BM_TaggedLayout1000(benchmark::State& state) {
    Scene& scene = GetScene();
    {
        ZKGR::ZKGlyphVector* v = scene.system->GetProcessor().CreateGlyphVector(scene.text.c_str());
        v->AddRef();
        // The tags and line feeds (about a fifth of the text) take no glyph; the rest do.
        ZKBench::Require(v->GetCount() > 700, "the text lays out into glyphs");
        v->Unref();
    }
    for (auto _ : state) {
        ZKGR::ZKGlyphVector* v = scene.system->GetProcessor().CreateGlyphVector(scene.text.c_str());
        v->AddRef();
        benchmark::DoNotOptimize(v->GetCount());
        v->Unref();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TaggedLayout1000);

void BM_TaggedDraw1000(benchmark::State& state) {
    Scene& scene = GetScene();
    ZKGR::ZKGlyphVector* v = scene.system->GetProcessor().CreateGlyphVector(scene.text.c_str());
    v->AddRef();
    ZKGR::ZKGlyphVectorRenderer& renderer = scene.system->GetRenderer();
    scene.device->BeginScene();
    const int32_t drawsBefore = plat::d3d9::testing::GetCounters().draws;
    renderer.Begin(0, 2, nullptr);
    renderer.Draw(*v);
    renderer.End();
    plat::d3d9::testing::ClearMemoryDraws();
    ZKBench::Require(plat::d3d9::testing::GetCounters().draws > drawsBefore, "the glyphs reach the device");
    for (auto _ : state) {
        renderer.Begin(0, 2, nullptr);
        renderer.Draw(*v);
        renderer.End();
        // The headless layer keeps a copy of every draw; drop them outside the timing.
        state.PauseTiming();
        plat::d3d9::testing::ClearMemoryDraws();
        state.ResumeTiming();
    }
    scene.device->EndScene();
    state.SetItemsProcessed(state.iterations() * v->GetCount());
    v->Unref();
}
BENCHMARK(BM_TaggedDraw1000);

}  // namespace FontLayoutBench
