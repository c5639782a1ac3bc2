// The texture viewer's layout and wheel over texture and view sizes 0..65536, 2D and cube, with
// and without the alpha image. The arithmetic: at every zoom step and at the zoom Fit computes,
// the display sizes are the exact quotients (capped, never wrapped), the zoom never falls below
// the smallest step, scroll ranges are ordered with a page of at least 1, and a wheel step's
// new scroll position is the exact anchor arithmetic clamped to 32 bits. The widget: a viewer
// sized to the view (as far as a window can be) walks the wheel from Fit's zoom down to the
// smallest step and up to the largest around the given pointers, toggling the alpha image and
// drawing now and then; after every step its zoom is a step, its sizes are sound and both scroll
// positions lie within their bars. At the end every GUI block is given back.
//
// Input: width, height (u32 each, modulo 65537), a flags byte (bit 0 cube, bit 1 alpha image,
// bits 4-7 the mip count - 1), view width and height (u32 each, modulo 65537), then up to eight
// pointers of two s32; all little-endian, missing bytes read as 0.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Fixtures/GuiFakeTexture.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/RecordingRender.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIPointerState.h"
#include "GuiFramework/GUITextureViewer.h"

namespace GuiTextureViewerFuzz {

using namespace GuiFramework;

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool More() const { return at < size; }
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::uint32_t Word() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return v;
    }
};

struct Input {
    zk_uint32 width, height;
    bool cube, alpha;
    zk_uint32 mips;
    zk_int32 viewWidth, viewHeight;
    std::vector<TGUI_POINT<zk_int32>> pointers;
};

void Require(bool condition) {
    if (!condition) std::abort();
}

zk_int64 Clamp32(__int128 v) {
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<zk_int64>(v);
}

void CheckLayout(const GUITextureViewerLayoutInput& in, const GUITextureViewerLayout& out) {
    Require(out.zoom >= GUITextureViewer::kMinZoom);
    Require(out.displayWidth >= 0 && out.displayWidth <= GUITextureViewer::kMaxDisplaySize);
    Require(out.displayHeight >= 0 && out.displayHeight <= GUITextureViewer::kMaxDisplaySize);
    if (in.freeScale) {
        __int128 w = in.width != 0 ? in.width : 1, h = in.height != 0 ? in.height : 1;
        if (in.cube) {
            w *= 4;
            h *= 3;
        }
        __int128 dw = w * in.zoom / 256;
        if (in.showAlpha) dw *= 2;
        const __int128 dh = h * in.zoom / 256;
        Require(out.displayWidth == (dw > GUITextureViewer::kMaxDisplaySize ? GUITextureViewer::kMaxDisplaySize : dw));
        Require(out.displayHeight == (dh > GUITextureViewer::kMaxDisplaySize ? GUITextureViewer::kMaxDisplaySize : dh));
        Require(out.hasRanges == (in.clientWidth > 0 && in.clientHeight > 0));
    } else {
        Require(out.hasRanges);
        // Fit: within the view (the float scale may land a pixel short).
        Require(out.displayWidth <= in.clientWidth && out.displayHeight <= in.clientHeight);
    }
    if (!out.hasRanges) return;
    for (const GUIScrollRangeInfo& r : {out.horizontal, out.vertical}) {
        Require(r.minimum <= r.maximum);
        Require(r.page >= 1);
    }
}

void CheckArithmetic(const Input& input) {
    for (bool freeScale : {false, true}) {
        std::vector<zk_int32> zooms(GUITextureViewer::kZoomSteps,
                                    GUITextureViewer::kZoomSteps + GUITextureViewer::kZoomStepCount);
        const GUITextureViewerLayoutInput fitInput{input.width,  input.height,    input.cube,      false,
                                                   input.alpha,  256,             input.viewWidth, input.viewHeight};
        const GUITextureViewerLayout fit = GUITextureViewer::ComputeLayout(fitInput);
        CheckLayout(fitInput, fit);
        zooms.push_back(fit.zoom);
        if (!freeScale) continue;
        for (zk_int32 zoom : zooms) {
            const GUITextureViewerLayoutInput in{input.width, input.height,    input.cube,      true,
                                                 input.alpha, zoom,            input.viewWidth, input.viewHeight};
            CheckLayout(in, GUITextureViewer::ComputeLayout(in));
            for (zk_int32 wheel : {-1, 1}) {
                const zk_int32 next = GUITextureViewer::StepZoom(zoom, wheel);
                Require(next >= GUITextureViewer::kMinZoom && next <= GUITextureViewer::kMaxZoom);
                for (const TGUI_POINT<zk_int32>& p : input.pointers) {
                    const __int128 anchor = (static_cast<__int128>(p.x) + p.y) * 4096 / zoom;
                    const zk_int32 got = GUITextureViewer::WheelScrollPos(p.y, p.x, zoom, next);
                    Require(got == Clamp32(anchor * next / 4096 - p.x));
                }
            }
        }
    }
}

void CheckViewer(const GUITextureViewer& viewer) {
    Require(viewer.GetZoom() >= GUITextureViewer::kMinZoom);
    Require(viewer.GetDisplayWidth() >= 0 && viewer.GetDisplayHeight() >= 0);
    for (zk_int32 bar : {GUIWidget::kHorizontal, GUIWidget::kVertical}) {
        zk_int32 r[3] = {0, 0, 0};
        if (viewer.GetScrollRange(bar, r) == 0) continue;
        Require(r[0] <= r[1] && r[2] >= 1);
        const zk_int32 position = viewer.GetScrollPosInfo(bar).position;
        Require(position >= r[0] && position <= r[1]);
    }
}

void Draw(GUITextureViewer& viewer) {
    ZKTest::RecordingRender render;
    GUIDrawContext context(&render);
    viewer.Draw(context);
}

void RunViewer(const Input& input, ZKTest::ScriptedGUISystem& system) {
    TGUIObjectPtr<ZKTest::GuiFakeTexture> texture(GUINew<ZKTest::GuiFakeTexture>(
        input.cube ? GUITextureBase::kKindCube : GUITextureBase::kKind2D, input.width, input.height, 45u, input.mips));
    TGUIObjectPtr<GUITextureViewer> viewer(GUINew<GUITextureViewer>(
        system.GetRootWindow(), GUIString(u"v"), static_cast<zk_uint32>(GUIWS_TRANSPARENT | GUIWS_HSCROLL | GUIWS_VSCROLL),
        0u));
    Require(texture && viewer && viewer->IsOpen());
    // A window keeps 16-bit sizes: the view is as large as one can be.
    const zk_int32 w = input.viewWidth > 30000 ? 30000 : input.viewWidth;
    const zk_int32 h = input.viewHeight > 30000 ? 30000 : input.viewHeight;
    const TGUI_RECT<zk_int32> outer = GUIWidget::AdjustWindowRect(&system, TGUI_RECT<zk_int32>{0, 0, w, h}, viewer->GetStyle());
    viewer->SetWindowPos(0, 0, outer.right - outer.left, outer.bottom - outer.top);
    viewer->SetTexture(texture.Get());
    if (input.alpha) viewer->OnMenuCommand(GUITextureViewer::kMenuShowAlpha);
    CheckViewer(*viewer);
    Draw(*viewer);
    viewer->OnMenuCommand(GUITextureViewer::kMenuFreeScale);
    CheckViewer(*viewer);
    std::vector<TGUI_POINT<zk_int32>> pointers = input.pointers;
    if (pointers.empty()) pointers.push_back(TGUI_POINT<zk_int32>{w / 2, h / 2});
    zk_int32 turn = 0;
    for (zk_int16 wheel : {static_cast<zk_int16>(-120), static_cast<zk_int16>(120)}) {
        for (zk_int32 i = 0; i < GUITextureViewer::kZoomStepCount + 1; ++i, ++turn) {
            const TGUI_POINT<zk_int32>& p = pointers[static_cast<std::size_t>(turn) % pointers.size()];
            GUIPointerState pointer;
            pointer.x = p.x;
            pointer.y = p.y;
            pointer.wheel = wheel;
            viewer->OnMouseWheel(&pointer);
            CheckViewer(*viewer);
            bool isStep = false;
            for (zk_int32 step : GUITextureViewer::kZoomSteps) isStep |= step == viewer->GetZoom();
            Require(isStep);
            if (turn % 7 == 0) Draw(*viewer);
            if (turn % 11 == 5) viewer->OnMenuCommand(GUITextureViewer::kMenuShowAlpha);
        }
        Require(viewer->GetZoom() == (wheel < 0 ? GUITextureViewer::kMinZoom : GUITextureViewer::kMaxZoom));
    }
    viewer->OnMenuCommand(GUITextureViewer::kMenuShowInfo);
    Draw(*viewer);
    viewer->Close();
    system.Update(0.0f);
}

}  // namespace GuiTextureViewerFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace GuiFramework;
    GuiTextureViewerFuzz::Reader in{data, size};
    GuiTextureViewerFuzz::Input input{};
    input.width = in.Word() % 65537u;
    input.height = in.Word() % 65537u;
    const std::uint8_t flags = in.Byte();
    input.cube = (flags & 0x1) != 0;
    input.alpha = (flags & 0x2) != 0;
    input.mips = 1u + (flags >> 4);
    input.viewWidth = static_cast<zk_int32>(in.Word() % 65537u);
    input.viewHeight = static_cast<zk_int32>(in.Word() % 65537u);
    while (in.More() && input.pointers.size() < 8) {
        const zk_int32 x = static_cast<zk_int32>(in.Word()), y = static_cast<zk_int32>(in.Word());
        input.pointers.push_back(TGUI_POINT<zk_int32>{x, y});
    }
    GuiTextureViewerFuzz::CheckArithmetic(input);

    ZKTest::GuiTestHeap heap;
    const zk_uint32 blocks = heap.BlockCount();
    {
        TGUIObjectPtr<ZKTest::ScriptedGUISystem> system(GUINew<ZKTest::ScriptedGUISystem>());
        if (!system->Initialize(TGUI_RECT<zk_int32>{0, 0, 800, 600})) std::abort();
        GuiTextureViewerFuzz::RunViewer(input, *system);
        system->Shutdown();
    }
    if (heap.BlockCount() != blocks) std::abort();
    return 0;
}
