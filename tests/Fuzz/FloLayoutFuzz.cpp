// Attaches arbitrary bytes as a ".flo" layout file, builds each of its first scenes, starts it,
// updates it once, plays a label and draws it through a context that checks its pushes pair up
// and hands texts to a real render context on a draw context that draws nothing, with font 1 of
// the application's font table present so text fields measure, scroll and lay out.
// Nothing reads outside the bytes, nothing panics, every build either succeeds or leaves nothing,
// and destroying the scenes gives every block back.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Graphics/Font/ScriptedFont.h"
#include "ClassLibrary/Graphics/Font/ZKFontSystem.h"
#include "Framework/Source/Draw/Context/DrawContext.h"
#include "Framework/Source/Draw/System/AppFontRenderer.h"
#include "Title/Source/Game/FrontEnd/Layout/FeRenderContext.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/Layout/IFeRenderContext.h"

namespace FloLayoutFuzz {

// Checks that every pop has its push.
class BalancedContext : public IFeRenderContext {
public:
    void BeginFrame() override { Check(); }
    void ResetShaderCache() override { Check(); }
    void PushShapeColours(zk_uint32, zk_uint32) override { ++depth; }
    void PopShapeColours() override { Pop(); }
    void PushTextColours(zk_uint32, zk_uint32) override { ++depth; }
    void PopTextColours() override { Pop(); }
    void PushAlpha(zk_float32) override { ++depth; }
    void PopAlpha() override { Pop(); }
    zk_float32 GetAlpha() const override { return 1.0f; }
    void PushBlendMode(zk_int32) override { ++depth; }
    void PopBlendMode() override { Pop(); }
    void PushGroup(zk_int32) override { ++depth; }
    void PopGroup(zk_int32) override { Pop(); }
    void BeginMaskScope(zk_int32) override {}
    void EndMaskScopeIfDeeper(zk_int32) override {}
    void EndMaskScope() override {}
    void SetMask(ZKGR::ZKTextureBase*, const FeRect&, const FeRect&, const Matrix44&) override {}
    void SetTexture(ZKGR::ZKTextureBase*) override {}
    void SetWorldMatrix(const Matrix34&, zk_uint32) override {}
    void DrawQuad(const FeRect&, zk_uint32, const FeRect&, bool) override {}
    FeRect GetViewport() const override { return FeRect{0.0f, 0.0f, 1280.0f, 720.0f}; }
    bool DrawText(const FeTextDraw& text) override {
        DrawNullContext nothing;
        FeRenderContext real(ZKKR::GetFallbackHeap(), nullptr, &nothing);
        real.BeginFrame();
        return real.DrawText(text);
    }

private:
    void Pop() {
        if (--depth < 0) std::abort();
    }
    void Check() {
        if (depth != 0) std::abort();
    }
    int depth = 0;
};

bool NoFile(Memory&, const zk_wchar*) { return false; }

ZKTest::ScriptedFont* g_font = nullptr;

// Font 1, for the whole run.
bool InstallFont() {
    static ZKGR::ZKFontSystem fonts(ZKKR::GetFallbackHeap());
    static AppFontRenderer renderer(&fonts, ZKKR::GetFallbackHeap(), nullptr, NoFile);
    g_font = ZKTest::ScriptedFont::Make();
    if (!fonts.AddFont(1, g_font)) return false;
    AppFontRenderer::Install(&renderer);
    return true;
}

}  // namespace FloLayoutFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FloLayoutFuzz;
    if (size > (1u << 20)) return 0;
    ZKKR::ZKAllocator* heap = ZKKR::GetFallbackHeap();
    static const bool initialized = FeLayoutSystem::Initialize(heap, heap, nullptr, nullptr);
    if (!initialized) std::abort();
    static const bool fontInstalled = InstallFont();
    if (!fontInstalled) std::abort();
    // The font's record of queries would otherwise grow over a long run.
    g_font->queries.clear();
    // The bytes in a block of their own length, so a read past them shows.
    std::vector<std::uint8_t> bytes(data, data + size);
    FeLayoutFile file;
    if (!file.Attach(size != 0 ? bytes.data() : nullptr, static_cast<zk_uint32>(size))) return 0;
    const zk_uint32 blocks = heap->GetAllocatedBlockCount();
    for (zk_uint32 i = 0; i < file.GetSceneCount() && i < 4; ++i) {
        const zk_uint8* record = file.GetScene(i);
        if (record == nullptr) break;
        FeLayoutSceneLinked* scene = FeLayoutSystem::CreateScene(&file, FloScene::Read(record).id, 0, 0);
        if (scene == nullptr) continue;
        scene->Start();
        FeLayoutSystem::UpdateScenes(1.0f / 30.0f);
        scene->PlayLabel(101, false, 0.0f);
        FeLayoutSystem::UpdateScenes(0.5f);
        scene->FindComponent(5, 7);
        scene->IsPlayingLabel(101);
        BalancedContext context;
        FeLayoutSystem::DrawScenes(context);
    }
    FeLayoutSystem::DestroyAllScenes();
    if (heap->GetAllocatedBlockCount() != blocks) std::abort();
    return 0;
}
