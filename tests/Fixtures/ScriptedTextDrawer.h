// The application's GUI back end with scripted text extents: its text runs are the draw system's
// real text drawer, but what a text measures comes from the script and each draw's rectangle is
// kept instead of reaching the context; the screen regions it would blur are recorded. Also an
// installed font renderer over a device-less font system with one scripted font, so that the real
// drawer can begin a run.
#pragma once

#include <array>
#include <vector>

#include "ClassLibrary/Graphics/Font/ScriptedFont.h"
#include "ClassLibrary/Graphics/Font/ZKFontSystem.h"
#include "Framework/Source/Draw/System/AppFontRenderer.h"
#include "Framework/Source/Draw/System/TextDrawer.h"
#include "Framework/Source/Memory/Memory.h"
#include "Title/Source/App/AppGUIRender.h"

namespace ZKTest {

struct TextDrawerScript {
    // Left, top, right, bottom of every text measured.
    zk_float32 extents[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<std::array<zk_float32, 4>> drawnRects;
};

class ScriptedAppGUIRender : public AppGUIRender {
public:
    ScriptedAppGUIRender(AppGUISystem* system, ZKKR::ZKAllocator* allocator, IDrawContext* context,
                         TextDrawerScript* script)
        : AppGUIRender(system, allocator, context), m_script(script) {}

    std::vector<std::array<zk_int32, 4>> blurredRegions;
    std::vector<zk_float32> blurRadii;

protected:
    TextDrawerRect MeasureRun(const zk_wchar*) override {
        return TextDrawerRect{m_script->extents[0], m_script->extents[1], m_script->extents[2], m_script->extents[3]};
    }
    void DrawRun(const TextDrawerRect& rect, const zk_wchar*) override {
        m_script->drawnRects.push_back({rect.left, rect.top, rect.right, rect.bottom});
    }
    void BlurScreenRegion(const Rect<zk_int32>& region, zk_float32 radius) override {
        blurredRegions.push_back({region.left, region.top, region.right, region.bottom});
        blurRadii.push_back(radius);
    }

private:
    TextDrawerScript* m_script;
};

// For its lifetime the installed font renderer's table holds a scripted font (glyphs 10 wide and
// 20 high at size 20) under one face id.
class InstalledGUITestFont {
public:
    explicit InstalledGUITestFont(zk_int32 faceId)
        : m_fonts(GetSystemHeapAllocator()), m_renderer(&m_fonts, GetSystemHeapAllocator(), nullptr, ReadNothing) {
        m_fonts.AddFont(faceId, ScriptedFont::Make());
        AppFontRenderer::Install(&m_renderer);
    }
    ~InstalledGUITestFont() { AppFontRenderer::Install(nullptr); }
    InstalledGUITestFont(const InstalledGUITestFont&) = delete;
    InstalledGUITestFont& operator=(const InstalledGUITestFont&) = delete;

private:
    static bool ReadNothing(Memory&, const zk_wchar*) { return false; }

    ZKGR::ZKFontSystem m_fonts;
    AppFontRenderer m_renderer;
};

}  // namespace ZKTest
