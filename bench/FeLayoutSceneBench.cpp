// A layout scene of 500 components (a timeline of 249 keyed parts, each holding an image, every
// tenth a text field instead) built, updated and drawn (the images' quads included) as the front
// end does once per frame, with the timeline playing and stopped (a stopped timeline walks its
// cached active children only); texts go through a render context's text drawer with the
// application's font present. The frame budget is 16.7 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Graphics/Font/ScriptedFont.h"
#include "ClassLibrary/Graphics/Font/ZKFontSystem.h"
#include "Framework/Source/Draw/Context/DrawContext.h"
#include "Framework/Source/Draw/System/AppFontRenderer.h"
#include "Framework/Source/Memory/Memory.h"
#include "Fixtures/FloWriter.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutControl.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/Layout/FeRenderContext.h"
#include "Title/Source/Game/FrontEnd/Layout/IFeRenderContext.h"

namespace FeLayoutSceneBench {

// Both benchmarks work from one shared Layout, which writes a layout file into memory, attaches it
// and initializes the layout system once. BM_BuildScene creates and destroys a scene in each
// iteration, while BM_UpdateAndDraw keeps one scene and drives it through the system's update and
// draw calls. CountingContext stands at the receiving end, and its counts prove before timing
// starts that colours, quads and texts reach it. TheLayout must run before CreateScene, since it
// sets the system up. A change to kParts also changes the 500 components that BM_BuildScene
// requires.
constexpr zk_uint32 kParts = 249;

// Counts the pushes, as a render context would record them.
class CountingContext : public IFeRenderContext {
public:
    void BeginFrame() override {}
    void ResetShaderCache() override {}
    void PushShapeColours(zk_uint32, zk_uint32) override { ++pushes; }
    void PopShapeColours() override {}
    void PushTextColours(zk_uint32, zk_uint32) override { ++pushes; }
    void PopTextColours() override {}
    void PushAlpha(zk_float32) override { ++pushes; }
    void PopAlpha() override {}
    zk_float32 GetAlpha() const override { return 1.0f; }
    void PushBlendMode(zk_int32) override { ++pushes; }
    void PopBlendMode() override {}
    void PushGroup(zk_int32) override { ++pushes; }
    void PopGroup(zk_int32) override {}
    void BeginMaskScope(zk_int32) override {}
    void EndMaskScopeIfDeeper(zk_int32) override {}
    void EndMaskScope() override {}
    void SetMask(ZKGR::ZKTextureBase*, const FeRect&, const FeRect&, const Matrix44&) override {}
    void SetTexture(ZKGR::ZKTextureBase*) override {}
    void SetWorldMatrix(const Matrix34&, zk_uint32) override {}
    void DrawQuad(const FeRect&, zk_uint32, const FeRect&, bool) override { ++quads; }
    FeRect GetViewport() const override { return FeRect{0.0f, 0.0f, 1280.0f, 720.0f}; }
    // Only texts the inner context accepts are counted, but the caller is told true either way, so
    // a refused text shows up in the count and not in the scene's behaviour.
    bool DrawText(const FeTextDraw& text) override {
        if (m_texts.DrawText(text)) ++texts;
        return true;
    }
    zk_uint64 texts = 0;
    zk_uint64 pushes = 0;
    zk_uint64 quads = 0;

private:
    // Declared before m_texts, which is handed its address and so must be built after it and
    // destroyed before it.
    DrawNullContext m_nothing;
    FeRenderContext m_texts{ZKKR::GetFallbackHeap(), nullptr, &m_nothing};
};

// Answers false for every name, so the renderer gets no font from a file and the text boxes depend
// on the font added by hand.
bool NoFile(Memory&, const zk_wchar*) { return false; }

struct Layout {
    // The renderer takes the address of fonts, so fonts has to stay declared ahead of it.
    Layout() : fonts(ZKKR::GetFallbackHeap()), renderer(&fonts, ZKKR::GetFallbackHeap(), nullptr, NoFile) {
        fonts.AddFont(1, ZKTest::ScriptedFont::Make());
        AppFontRenderer::Install(&renderer);
        ZKTest::FloFileSpec spec;
        spec.shapes = {{10, {ZKTest::FloQuadSpec{}}}};
        ZKTest::FloTextBoxSpec box;
        box.id = 11;
        box.text = "a label of the front end";
        // Matches the id 1 under which the scripted font was added above.
        box.fontId = 1;
        box.flags = 0x03;
        box.right = 200;
        box.bottom = 30;
        spec.textBoxes = {box};
        ZKTest::FloGroupSpec group;
        group.id = 1;
        group.frameCount = 60;
        for (zk_uint32 i = 0; i < kParts; ++i) {
            ZKTest::FloPartSpec part;
            // Parts 0, 10, 20 and so on up to 240 are texts, 25 of them; the other 224 show the
            // quad shape. Element id and kind must switch together, 11 with 8 and 10 with 1.
            part.elementId = i % 10 == 0 ? 11 : 10;
            part.kind = i % 10 == 0 ? 8 : 1;
            part.lookupId = i + 1;
            // Starts are spread over frames 0 to 29, so part 31 starts at frame 1 and parts join
            // the timeline gradually.
            part.startFrame = static_cast<zk_uint16>(i % 30);
            // The two keys differ in position by 10 and in scale, so the parts have changing
            // values to work out between them.
            ZKTest::FloKeySpec a, b;
            a.frame = 0;
            a.tx = static_cast<float>(i);
            a.multiply[3] = 200;
            a.flags = 0x100;
            b.frame = 40;
            b.tx = static_cast<float>(i) + 10.0f;
            b.m00 = 1.5f;
            part.keys = {a, b};
            group.parts.push_back(part);
        }
        spec.groups = {group};
        spec.scenes = {{1, 0, 0, 0}};
        bytes = ZKTest::WriteFloFile(spec);
        FeLayoutSystem::Initialize(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap(), nullptr, nullptr);
        ZKBench::Require(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())), "the layout attached");
    }
    ZKGR::ZKFontSystem fonts;
    AppFontRenderer renderer;
    // Kept as a member and declared before file, so the buffer given to Attach outlives the file
    // that was attached to it.
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
};

// Built on the first call and kept until the program ends, so whichever benchmark runs first pays
// for the setup, outside its timed loop.
Layout& TheLayout() {
    static Layout layout;
    return layout;
}

void BM_BuildScene(benchmark::State& state) {
    Layout& layout = TheLayout();
    FeLayoutSceneLinked* probe = FeLayoutSystem::CreateScene(&layout.file, 1, 0, 0);
    ZKBench::Require(probe != nullptr && probe->GetControl()->GetComponentCount() == 500, "500 components built");
    FeLayoutSystem::DestroyScene(probe);
    // Destruction is timed along with creation; it also keeps scenes from piling up across
    // iterations.
    for (auto _ : state) {
        FeLayoutSceneLinked* scene = FeLayoutSystem::CreateScene(&layout.file, 1, 0, 0);
        benchmark::DoNotOptimize(scene);
        FeLayoutSystem::DestroyScene(scene);
    }
}
BENCHMARK(BM_BuildScene);

// One front-end frame: the update at 60 frames a second of wall time and both draw passes.
void BM_UpdateAndDraw(benchmark::State& state) {
    const bool playing = state.range(0) != 0;
    Layout& layout = TheLayout();
    FeLayoutSceneLinked* scene = FeLayoutSystem::CreateScene(&layout.file, 1, 0, 0);
    ZKBench::Require(scene != nullptr && scene->Start(), "the scene started");
    // Frame 35 lies past the last part's start at 29 and short of the group's 60 frames.
    if (!playing) scene->GetRoot()->SetFrameTree(35.0f, true);
    // A new context for each run starts its counts at zero, so the checks below see just the
    // single draw made before timing.
    CountingContext context;
    // A second of play first, so every part has started (the last starts at frame 29).
    for (int i = 0; i < 60; ++i) FeLayoutSystem::UpdateScenes(1.0f / 60.0f);
    FeLayoutSystem::DrawScenes(context);
    ZKBench::Require(context.pushes > 20, "the parts pushed their colours and alphas");
    ZKBench::Require(context.quads > 20, "the images drew their quads");
    ZKBench::Require(context.texts > 0, "the text fields drew");
    for (auto _ : state) {
        FeLayoutSystem::UpdateScenes(1.0f / 60.0f);
        FeLayoutSystem::DrawScenes(context);
    }
    benchmark::DoNotOptimize(context.pushes);
    // The update and draw calls name no scene, so one left behind would still be in the system
    // when the next run starts.
    FeLayoutSystem::DestroyScene(scene);
}
BENCHMARK(BM_UpdateAndDraw)->ArgName("playing")->Arg(1)->Arg(0);

}  // namespace FeLayoutSceneBench
