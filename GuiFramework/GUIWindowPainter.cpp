#include "GuiFramework/GUIWindowPainter.h"

#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIRenderImplBase.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUIVertex.h"

namespace GuiFramework {

namespace GUIWindowPainterDetail {
// System colours.
constexpr zk_int32 kWindowOutline = 2, kSelect = 3, kDisable = 4, kClose = 5, kMinimize = 6, kControl = 7,
                   kControlFrame = 8, kControlOutline = 9, kText = 10, kSlider = 13, kTitleBar0 = 15,
                   kTitleBarInactive0 = 19, kClientBackground0 = 23;
// System metrics.
constexpr zk_int32 kControlEdgeWidth = 4, kOutlineWidth = 6;
constexpr zk_uint32 kFocusColors[4] = {0xC8FF0000u, 0x60FF0000u, 0x40FF0000u, 0x20FF0000u};
constexpr zk_uint32 kFocusOverlayColor = 0x80FF0000u;

zk_int32 BlendFor(zk_uint32 color) { return (color >> 24) < 0xFFu ? 1 : 0; }

TGUI_RECT<zk_int32> Shrunk(const TGUI_RECT<zk_int32>& r, zk_int32 by) {
    return TGUI_RECT<zk_int32>{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

GUIVertex Point(zk_float32 x, zk_float32 y, zk_uint32 color) { return GUIVertex{x, y, 0.0f, color, 0.0f, 0.0f, 0.0f}; }

GUIVertex Point(zk_int32 x, zk_int32 y, zk_uint32 color) {
    return Point(static_cast<zk_float32>(x), static_cast<zk_float32>(y), color);
}
}  // namespace GUIWindowPainterDetail

GUIWindowPainter::GUIWindowPainter(GUISystem* system) : m_system(system) {}

GUIWindowPainter::~GUIWindowPainter() {
    GUIWindowPainter::OnDestroy();
    ClearAlive();
}

void GUIWindowPainter::OnDestroy() { m_system.Reset(); }

zk_uint32 GUIWindowPainter::Color(zk_int32 index) const {
    GUISystem* system = m_system.Get();
    return system != nullptr && system->HasTables() ? system->GetColor(index) : 0u;
}

zk_int32 GUIWindowPainter::Metric(zk_int32 index) const {
    GUISystem* system = m_system.Get();
    return system != nullptr && system->HasTables() ? system->GetMetric(index) : 0;
}

zk_uint32 GUIWindowPainter::CaptionColor(zk_int32 flags) const {
    GUISystem* system = m_system.Get();
    if (system == nullptr || !system->HasTables()) return 0u;
    GUIFont* font =
        system->GetFont((flags & kFlagActive) != 0 ? GUISystem::kFontCaption : GUISystem::kFontCaptionInactive);
    return font != nullptr ? font->style.color : 0u;
}

void GUIWindowPainter::DrawButtonFace(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect, zk_int32 flags,
                                      zk_uint32 color) {
    using namespace GUIWindowPainterDetail;
    const zk_int32 e = Metric(kControlEdgeWidth);
    const bool pressed = (flags & (kFlagPressed | kFlagHot)) == (kFlagPressed | kFlagHot);
    if (!pressed && (flags & kFlagHot) != 0) color = GUIDrawContext::ScaleColor(color, 1.2f, 1.0f);
    const zk_int32 blend = BlendFor(color);
    context.DrawFrame(rect, e, GUIDrawContext::ScaleColor(color, 2.0f, 1.0f), blend,
                      pressed ? GUIDrawContext::kFrameSunken : GUIDrawContext::kFrameRaised);
    context.FillShadedRect(Shrunk(rect, e), color, blend);
}

void GUIWindowPainter::DrawArrow(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect, zk_int32 direction,
                                 zk_uint32 color) {
    using GUIWindowPainterDetail::Point;
    const zk_int32 w = rect.right - rect.left, h = rect.bottom - rect.top;
    const zk_int32 s = w < h ? w : h;
    const zk_int32 cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    const zk_int32 g = s / 8, m = s / 4;
    GUIVertex v[3];
    switch (direction) {
        case kArrowUp:
            v[0] = Point(cx - m, cy + g, color), v[1] = Point(cx + m, cy + g, color), v[2] = Point(cx, cy - m + g, color);
            break;
        case kArrowRight:
            v[0] = Point(cx - g, cy - m, color), v[1] = Point(cx - g, cy + m, color), v[2] = Point(cx + m - g, cy, color);
            break;
        case kArrowDown:
            v[0] = Point(cx - m, cy - g, color), v[1] = Point(cx + m, cy - g, color), v[2] = Point(cx, cy + m - g, color);
            break;
        case kArrowLeft:
            v[0] = Point(cx + g, cy - m, color), v[1] = Point(cx + g, cy + m, color), v[2] = Point(cx - m + g, cy, color);
            break;
        default:
            return;
    }
    context.DrawPrimitives(GUIRenderImplBase::kTriangleStrip, v, 3, 0, nullptr);
}

void GUIWindowPainter::DrawCloseButton(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect,
                                       const zk_int32* flags) {
    using namespace GUIWindowPainterDetail;
    const zk_int32 f = flags != nullptr ? *flags : 0;
    DrawButtonFace(context, rect, f, Color(kClose));
    const zk_uint32 color = CaptionColor(f);
    const zk_int32 l = rect.left, t = rect.top, w = rect.right - rect.left, h = rect.bottom - rect.top;
    const zk_int32 x0 = l + w / 4, x1 = l + (3 * w + 3) / 4, y0 = t + h / 4, y1 = t + (3 * h + 3) / 4;
    const GUIVertex first[2] = {Point(x0, y0, color), Point(x1 + 1, y1 + 1, color)};
    const GUIVertex second[2] = {Point(x1, y0, color), Point(x0 - 1, y1 + 1, color)};
    context.DrawPrimitives(GUIRenderImplBase::kLineStrip, first, 2, 0, nullptr);
    context.DrawPrimitives(GUIRenderImplBase::kLineStrip, second, 2, 0, nullptr);
}

void GUIWindowPainter::DrawMinimizeButton(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect,
                                          const zk_int32* flags) {
    using namespace GUIWindowPainterDetail;
    const zk_int32 f = flags != nullptr ? *flags : 0;
    DrawButtonFace(context, rect, f, Color(kMinimize));
    const zk_uint32 color = CaptionColor(f);
    const zk_int32 l = rect.left, w = rect.right - rect.left, h = rect.bottom - rect.top;
    const zk_int32 y = rect.top + 3 * h / 4;
    const GUIVertex line[3] = {Point(l + w / 4, y, color), Point(l + 3 * w / 4, y, color),
                               Point(l + 3 * w / 4, y, color)};
    context.DrawPrimitives(GUIRenderImplBase::kLineStrip, line, 3, 0, nullptr);
}

void GUIWindowPainter::DrawDropButton(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect,
                                      const zk_int32* flags) {
    using namespace GUIWindowPainterDetail;
    DrawButtonFace(context, rect, flags != nullptr ? *flags : 0, Color(kControlFrame));
    DrawArrow(context, rect, kArrowDown, Color(kText));
}

void GUIWindowPainter::DrawTitleBar(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect, const zk_int32* flags) {
    using namespace GUIWindowPainterDetail;
    const zk_int32 f = flags != nullptr ? *flags : 0;
    context.DrawFrame(rect, Metric(kOutlineWidth), Color(kWindowOutline), 0, GUIDrawContext::kFrameFlat);
    const zk_int32 first = (f & kFlagActive) != 0 ? kTitleBar0 : kTitleBarInactive0;
    const zk_uint32 colors[4] = {Color(first), Color(first + 1), Color(first + 2), Color(first + 3)};
    context.FillGradientRect(Shrunk(rect, 1), colors, 1);
}

void GUIWindowPainter::DrawCheckBox(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect, const zk_int32* flags) {
    using namespace GUIWindowPainterDetail;
    const zk_int32 f = flags != nullptr ? *flags : 0;
    const zk_uint32 box = Color((f & kFlagEnabled) != 0 ? kControl : kDisable);
    const zk_uint32 edge = Color((f & kFlagHot) != 0 ? kSelect : kControlFrame);
    const zk_int32 e = Metric(kControlEdgeWidth);
    context.DrawFrame(rect, e, edge, 0, GUIDrawContext::kFrameFlat);
    const TGUI_RECT<zk_int32> inner = Shrunk(rect, e);
    context.FillRect(inner, box, 0);
    if ((f & kFlagChecked) == 0) return;
    const zk_float32 w = static_cast<zk_float32>(inner.right - inner.left);
    const zk_float32 h = static_cast<zk_float32>(inner.bottom - inner.top);
    const zk_float32 cx = static_cast<zk_float32>((inner.left + inner.right) / 2);
    const zk_float32 cy = static_cast<zk_float32>((inner.top + inner.bottom) / 2);
    const zk_uint32 color = Color(kText);
    // A stroke 3 pixels thick down to the centre and up to the right.
    const GUIVertex mark[6] = {Point(cx - w / 3.0f, cy - h / 3.0f, color), Point(cx - w / 3.0f, cy - h / 3.0f + 3.0f, color),
                               Point(cx, cy, color),                       Point(cx, cy + 3.0f, color),
                               Point(cx + w / 2.0f, cy - h / 2.0f, color), Point(cx + w / 2.0f, cy - h / 2.0f + 3.0f, color)};
    context.DrawPrimitives(GUIRenderImplBase::kTriangleStrip, mark, 6, 0, nullptr);
}

void GUIWindowPainter::DrawControlBackground(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect,
                                             const zk_int32*) {
    using namespace GUIWindowPainterDetail;
    const zk_uint32 color = Color(kControl);
    context.FillRect(rect, color, BlendFor(color));
}

void GUIWindowPainter::DrawGroupBox(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect,
                                    const TGUI_RECT<zk_int32>& collapseBox, zk_int32 captionHeight, zk_int32 inset,
                                    const zk_wchar* caption, const zk_int32* flags, bool band) {
    using namespace GUIWindowPainterDetail;
    const zk_int32 f = flags != nullptr ? *flags : 0;
    const zk_int32 a = captionHeight, i = inset;
    const zk_uint32 frame = Color(kControlFrame);
    const zk_uint32 highlight = GUIDrawContext::ScaleColor(frame, 1.4f, 1.0f);
    const zk_uint32 shade = GUIDrawContext::ScaleColor(frame, 0.6f, 1.0f);
    const zk_uint32 outline = Color(kWindowOutline);
    const zk_int32 outlineWidth = Metric(kOutlineWidth);
    const TGUI_RECT<zk_int32> bandRect{rect.left + 2 * i, rect.top, rect.right - 2 * i, rect.top + a};

    if (band) {
        context.DrawFrame(bandRect, outlineWidth, outline, 0, GUIDrawContext::kFrameFlat);
        const zk_uint32 left = GUIDrawContext::ScaleColor(frame, 1.2f, 1.0f);
        const zk_uint32 right = GUIDrawContext::ScaleColor(frame, 0.8f, 1.0f);
        const zk_uint32 colors[4] = {left, right, left, right};
        context.FillGradientRect(Shrunk(bandRect, outlineWidth), colors, 0);
    }

    if (!collapseBox.IsEmpty()) {
        context.DrawFrame(collapseBox, outlineWidth, outline, 0, GUIDrawContext::kFrameFlat);
        const zk_int32 cl = collapseBox.left, ct = collapseBox.top;
        const zk_int32 cw = collapseBox.right - collapseBox.left, ch = collapseBox.bottom - collapseBox.top;
        // A plus sign while collapsed, a minus sign otherwise.
        const GUIVertex sign[4] = {Point(cl + cw / 4, ct + ch / 2, outline), Point(cl + 3 * cw / 4 + 1, ct + ch / 2, outline),
                                   Point(cl + cw / 2, ct + ch / 4, outline), Point(cl + cw / 2, ct + 3 * ch / 4 + 1, outline)};
        context.DrawPrimitives(GUIRenderImplBase::kLineList, sign, (f & kFlagCollapsed) != 0 ? 4 : 2, 0, nullptr);
    }

    TGUI_RECT<zk_float32> extent{static_cast<zk_float32>(bandRect.left), static_cast<zk_float32>(bandRect.top),
                                 static_cast<zk_float32>(bandRect.right), static_cast<zk_float32>(bandRect.bottom)};
    GUISystem* system = m_system.Get();
    GUIFont* font = system != nullptr && system->HasTables() ? system->GetFont(GUISystem::kFontGroupBox) : nullptr;
    if (caption != nullptr && caption[0] != 0 && font != nullptr && context.SetFont(font)) {
        TGUI_RECT<zk_int32> captionRect = bandRect;
        if (captionRect.left < collapseBox.right + 2) captionRect.left = collapseBox.right + 2;
        extent = context.MeasureText(bandRect, caption);
        context.DrawText(captionRect, caption);
        context.EndText();
    } else {
        extent.right = extent.left;
    }

    if (band && (f & kFlagCollapsed) != 0 && (f & kFlagAnimating) == 0) return;

    const zk_int32 y0 = rect.top + (a - 1) / 2, yb = rect.bottom - i / 2 - 1;
    const zk_int32 x0 = rect.left + (i - 1) / 2, x1 = rect.right - i / 2 - 1;
    const zk_int32 sx = band ? bandRect.left - 2 : static_cast<zk_int32>(extent.left) - 2;
    const zk_int32 ex = band ? bandRect.right : static_cast<zk_int32>(extent.right);
    const zk_int32 points[6][2] = {{sx, y0}, {x0, y0}, {x0, yb}, {x1, yb}, {x1, y0}, {ex, y0}};
    GUIVertex line[6];
    for (zk_int32 k = 0; k < 6; ++k) line[k] = Point(points[k][0], points[k][1], shade);
    context.DrawPrimitives(GUIRenderImplBase::kLineStrip, line, 6, 0, nullptr);
    for (zk_int32 k = 0; k < 6; ++k) line[k] = Point(points[k][0] + 1, points[k][1] + 1, highlight);
    context.DrawPrimitives(GUIRenderImplBase::kLineStrip, line, 6, 0, nullptr);
}

void GUIWindowPainter::DrawClientBackground(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect) {
    using namespace GUIWindowPainterDetail;
    const zk_uint32 colors[4] = {Color(kClientBackground0), Color(kClientBackground0 + 1),
                                 Color(kClientBackground0 + 2), Color(kClientBackground0 + 3)};
    context.FillGradientRect(rect, colors, 1);
}

void GUIWindowPainter::DrawSlider(GUIDrawContext& context, const TGUI_RECT<zk_int32>& thumb,
                                  const TGUI_RECT<zk_int32>& track, const zk_int32* flags) {
    using namespace GUIWindowPainterDetail;
    const zk_int32 f = flags != nullptr ? *flags : 0;
    const zk_int32 e = Metric(kControlEdgeWidth);
    context.DrawFrame(track, e, Color(kControlFrame), 0, GUIDrawContext::kFrameSunken);
    context.DrawFrame(thumb, e, Color((f & kFlagHot) != 0 ? kSelect : kControlOutline), 0, GUIDrawContext::kFrameFlat);
    context.FillShadedRect(Shrunk(thumb, e), Color(kSlider), 0);
}

void GUIWindowPainter::DrawBackdrop(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect) { context.BlurRect(rect); }

void GUIWindowPainter::DrawFocusFrame(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect) {
    using namespace GUIWindowPainterDetail;
    // A red glow that fades outward.
    TGUI_RECT<zk_int32> ring = rect;
    for (const zk_uint32 color : kFocusColors) {
        context.DrawFrame(ring, 2, color, 1, GUIDrawContext::kFrameRaised);
        ring = Shrunk(ring, -2);
    }
}

void GUIWindowPainter::FillFocusOverlay(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect) {
    context.FillShadedRect(rect, GUIWindowPainterDetail::kFocusOverlayColor, 1);
}

}  // namespace GuiFramework
