/*
 * Draws one texture in a widget and lets pointer and menu input change how it is shown.
 * SetTexture, a resize and the menu commands that alter the geometry go through Layout, which
 * feeds the texture and client size to ComputeLayout and stores the resulting size, zoom and
 * scroll ranges. Fit centres the image and ignores the scroll bars; FreeScale draws it at minus
 * the scroll position, so dragging and the wheel work by setting scroll positions. Layout has to
 * run before a position is centred or set, because it supplies the ranges for the current zoom.
 */
#include "GuiFramework/GUITextureViewer.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIPointerState.h"
#include "GuiFramework/GUIPopupMenu.h"
#include "GuiFramework/GUIPopupMenuItem.h"
#include "GuiFramework/GUIRenderImplBase.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUITextureBase.h"
#include "GuiFramework/GUITextureFormatName.h"

namespace GuiFramework {

// StepZoom relies on ascending order, with kMinZoom first and kMaxZoom last. Steps double up to
// 256, then each doubling is split into four equal parts: 256, 320, 384, 448, 512.
const zk_int32 GUITextureViewer::kZoomSteps[kZoomStepCount] = {16,   32,   64,   128,  256,  320,  384,  448,
                                                               512,  640,  768,  896,  1024, 1280, 1536, 1792,
                                                               2048, 2560, 3072, 3584, 4096, 5120, 6144, 7168};

namespace GUITextureViewerDetail {
constexpr zk_int32 kDefaultClientSize = 160;
// Fit's zoom is kept below this: no client area (16-bit) reaches it, and it keeps every product
// of a 32-bit texture size, x4 for a cube, and the zoom within 64 bits.
constexpr zk_int64 kZoomCeiling = zk_int64{1} << 24;
// The minimum is written as a subtraction because its magnitude does not fit a signed 32-bit
// literal.
constexpr zk_int32 kInt32Max = 0x7FFFFFFF, kInt32Min = -0x7FFFFFFF - 1;

zk_int32 ClampToInt32(zk_int64 v) {
    return static_cast<zk_int32>(v < kInt32Min ? kInt32Min : v > kInt32Max ? kInt32Max : v);
}
zk_int32 ClampDisplay(zk_int64 v) {
    return static_cast<zk_int32>(v < 0 ? 0 : v > GUITextureViewer::kMaxDisplaySize ? GUITextureViewer::kMaxDisplaySize
                                                                                    : v);
}
zk_int16 ClampToInt16(zk_int64 v) { return static_cast<zk_int16>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// Without a parent, or before the system has its tables, the rectangle stays empty and only the
// style and extra value are passed on. Otherwise the frame is added around the scaled client
// square and the result moved to the origin: an outer rectangle from -4 to 164 becomes 0 to 168.
GUIWindowCreateInfo SizedInfo(GUIWindowBase* parent, zk_uint32 style, zk_uint32 extra) {
    GUIWindowCreateInfo info{{0, 0, 0, 0}, style, extra};
    GUISystem* system = parent != nullptr ? parent->GetSystem() : nullptr;
    if (system == nullptr || !system->HasTables()) return info;
    const zk_int32 side = system->ScaleSize(kDefaultClientSize);
    const TGUI_RECT<zk_int32> outer = GUIWidget::AdjustWindowRect(system, TGUI_RECT<zk_int32>{0, 0, side, side}, style);
    info.rect = TGUI_RECT<zk_int16>{0, 0, ClampToInt16(outer.right - outer.left), ClampToInt16(outer.bottom - outer.top)};
    return info;
}
}  // namespace GUITextureViewerDetail

GUITextureViewer::GUITextureViewer(const GUIString& name)
    : GUIWidget(name),
      m_zoom(kUnitZoom),
      m_displayWidth(0),
      m_displayHeight(0),
      m_mipLevel(-1),
      m_dragStartPoint{0, 0},
      m_dragStartScroll{0, 0},
      m_flags(0),
      m_scaleMode(kFit) {}

// The delegated constructor sets every member first, so a callback made while Create runs finds
// the zoom, flags and mode initialised.
GUITextureViewer::GUITextureViewer(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info)
    : GUITextureViewer(name) {
    Create(parent, info);
}

GUITextureViewer::GUITextureViewer(GUIWindowBase* parent, const GUIString& name, zk_uint32 style, zk_uint32 extra)
    : GUITextureViewer(name) {
    Create(parent, GUITextureViewerDetail::SizedInfo(parent, style, extra));
}

GUITextureViewer::~GUITextureViewer() {
    // The qualified call bypasses virtual dispatch and releases the texture while this class's
    // members still exist.
    GUITextureViewer::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUITextureViewer::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUITextureViewer>(); }

void GUITextureViewer::OnDestroy() {
    GUIWidget::OnDestroy();
    m_texture.Reset();
}

// An unknown format counts as no texture. DrawImages and DrawInfo dereference m_texture without a
// test of their own and depend on Draw having asked here first.
bool GUITextureViewer::HasShownTexture() const {
    return m_texture && m_texture->GetFormat() != GUITextureBase::kFormatUnknown;
}

// ---------------------------------------------------------------------------------------------
// Arithmetic.

GUITextureViewerLayout GUITextureViewer::ComputeLayout(const GUITextureViewerLayoutInput& input) {
    using namespace GUITextureViewerDetail;
    // The default ranges hold the single position 0 with a page of 1. Fit returns them unchanged,
    // which leaves nothing to scroll.
    GUITextureViewerLayout out{0, 0, input.zoom, false, {0, 0, 1}, {0, 0, 1}};
    // A texture without texels is laid out as one texel.
    zk_int64 w = input.width != 0 ? input.width : 1;
    zk_int64 h = input.height != 0 ? input.height : 1;
    if (input.cube) {
        w *= 4;
        h *= 3;
    }
    const zk_int64 cw = input.clientWidth > 0 ? input.clientWidth : 0;
    const zk_int64 ch = input.clientHeight > 0 ? input.clientHeight : 0;
    if (input.freeScale) {
        // The zoom is bounded before it is multiplied. A cube side is below 2^34 after the x4, so
        // the product with a zoom of at most 2^24 stays below 2^58.
        const zk_int64 zoom = input.zoom < kMinZoom ? kMinZoom : input.zoom > kZoomCeiling ? kZoomCeiling : input.zoom;
        out.zoom = static_cast<zk_int32>(zoom);
        zk_int64 dw = w * zoom / kUnitZoom;
        const zk_int64 dh = h * zoom / kUnitZoom;
        // Doubling follows the division because DrawImages places two images of the truncated
        // width side by side: 3 texels at zoom 128 give 1 pixel each, so 2 in total, not 3.
        if (input.showAlpha) dw *= 2;
        out.displayWidth = ClampDisplay(dw);
        out.displayHeight = ClampDisplay(dh);
        // An empty view has no usable page size, so hasRanges stays false while the sizes and the
        // zoom are still returned.
        if (cw == 0 || ch == 0) return out;
        // The image scrolls until its far edge reaches the middle of the view. An image of no
        // pixels in a view one pixel across would end before it starts: the range keeps one
        // position then.
        out.hasRanges = true;
        // For a display of 512 in a view of 160 the range is -80 to 591 with page 160. The last
        // position is 591 - 160 + 1 = 432, where the image's far edge at 512 lies 80 pixels into
        // the view.
        auto range = [](zk_int64 display, zk_int64 view) {
            const zk_int64 minimum = -(view / 2), maximum = display + view / 2 - 1;
            return GUIScrollRangeInfo{static_cast<zk_int32>(minimum),
                                      static_cast<zk_int32>(maximum < minimum ? minimum : maximum),
                                      static_cast<zk_int32>(view)};
        };
        out.horizontal = range(out.displayWidth, cw);
        out.vertical = range(out.displayHeight, ch);
        return out;
    }
    // Fit doubles the width before scaling, so colour and alpha together fit the client area: 512
    // x 256 in 160 x 160 gets zoom 80 without alpha and 40 with it.
    if (input.showAlpha) w *= 2;
    zk_float32 s;
    zk_int64 dw, dh;
    // Compares the aspect ratios by cross-multiplying, which needs no division by a client side
    // that may be 0. For 512 x 256 in 160 x 160, 81920 > 40960, so the width fills the view and
    // the height becomes 80.
    if (w * ch > cw * h) {
        s = static_cast<zk_float32>(cw) / static_cast<zk_float32>(w);
        dw = cw;
        dh = static_cast<zk_int64>(static_cast<zk_float32>(h) * s);
    } else {
        s = static_cast<zk_float32>(ch) / static_cast<zk_float32>(h);
        dw = static_cast<zk_int64>(static_cast<zk_float32>(w) * s);
        dh = ch;
    }
    out.displayWidth = ClampDisplay(dw);
    out.displayHeight = ClampDisplay(dh);
    // Never below the smallest step: the wheel divides by the zoom.
    const auto zoom = static_cast<zk_int64>(s * static_cast<zk_float32>(kUnitZoom));
    // The raised zoom can disagree with the display size: 4096 x 1 in a 160 pixel view gives a
    // scale of about 0.039, so a zoom of 10 that becomes 16, and a height truncated to 0.
    out.zoom = static_cast<zk_int32>(zoom < kMinZoom ? kMinZoom : zoom > kZoomCeiling ? kZoomCeiling : zoom);
    out.hasRanges = true;
    return out;
}

// The zoom need not be one of the steps, since Fit can leave any value: from 80 the wheel goes to
// 64 or 128. Only the sign of the wheel value counts, so one call moves one step however large the
// value is.
zk_int32 GUITextureViewer::StepZoom(zk_int32 zoom, zk_int32 wheel) {
    if (wheel < 0) {
        zk_int32 next = kMinZoom;
        for (zk_int32 step : kZoomSteps)
            if (step < zoom) next = step;
        return next;
    }
    if (wheel > 0) {
        for (zk_int32 step : kZoomSteps)
            if (step > zoom) return step;
        return kMaxZoom;
    }
    return zoom;
}

zk_int32 GUITextureViewer::WheelScrollPos(zk_int32 scroll, zk_int32 pointer, zk_int32 oldZoom, zk_int32 newZoom) {
    using namespace GUITextureViewerDetail;
    // Both zooms are raised to at least kMinZoom, so the division below cannot meet a zero.
    const zk_int64 from = oldZoom < kMinZoom ? kMinZoom : oldZoom;
    const zk_int64 to = newZoom < kMinZoom ? kMinZoom : newZoom > kZoomCeiling ? kZoomCeiling : newZoom;
    // The anchor in zoom-free units (4096 per texel at zoom 256 ... 1 texel = 16 units at x1).
    const zk_int64 anchor = (static_cast<zk_int64>(scroll) + pointer) * 4096 / from;
    // With scroll 0, pointer 100 and zoom 256 to 512, the anchor is 1600 units, which lies at
    // pixel 200 in the new zoom; subtracting the pointer gives scroll 100.
    return ClampToInt32(anchor * to / 4096 - pointer);
}

// Halves the distance to the last position, maximum + 1 - page. For -80, 591 and 160 this gives
// -80 + 512 / 2 = 176, which puts the middle of a 512 pixel image, 256, at the middle of a 160
// pixel view.
zk_int32 GUITextureViewer::CentredPos(zk_int32 minimum, zk_int32 maximum, zk_int32 page) {
    return GUITextureViewerDetail::ClampToInt32(
        minimum + (static_cast<zk_int64>(maximum) - minimum + 1 - page) / 2);
}

// ---------------------------------------------------------------------------------------------
// Layout and texture.

void GUITextureViewer::Layout() {
    // Only the display size is cleared here; the zoom and the scroll ranges keep their last
    // values.
    if (!HasShownTexture()) {
        m_displayWidth = m_displayHeight = 0;
        return;
    }
    const TGUI_RECT<zk_int16>& client = GetLocalClientRect();
    const GUITextureViewerLayoutInput input{m_texture->GetWidth(0),
                                            m_texture->GetHeight(0),
                                            m_texture->GetKind() == GUITextureBase::kKindCube,
                                            m_scaleMode == kFreeScale,
                                            (m_flags & kShowAlpha) != 0,
                                            m_zoom,
                                            client.Width(),
                                            client.Height()};
    const GUITextureViewerLayout layout = ComputeLayout(input);
    m_displayWidth = layout.displayWidth;
    m_displayHeight = layout.displayHeight;
    // Fit overwrites the stored zoom, so a later switch to FreeScale starts from the fitted size
    // instead of an earlier free zoom.
    m_zoom = layout.zoom;
    // In FreeScale with an empty client area the bars keep the ranges they had.
    if (!layout.hasRanges) return;
    SetScrollInfo(kHorizontal, layout.horizontal);
    SetScrollInfo(kVertical, layout.vertical);
}

void GUITextureViewer::CentreScrollBars() {
    for (zk_int32 index : {kHorizontal, kVertical}) {
        zk_int32 range[3] = {0, 0, 0};
        // A bar that reports no range is left alone. With Fit's range of 0, 0 and page 1 the
        // centred position is 0.
        if (GetScrollRange(index, range) != 0) SetScrollPos(index, CentredPos(range[0], range[1], range[2]));
    }
}

void GUITextureViewer::SetTexture(GUITextureBase* texture) {
    m_texture = texture;
    // A level chosen for the previous texture may not exist in the new one, so the choice goes
    // back to automatic.
    m_mipLevel = -1;
    Layout();
    CentreScrollBars();
}

zk_int32 GUITextureViewer::OnLayoutChanged() {
    Layout();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Pointer.

zk_int32 GUITextureViewer::OnLButtonDown(const GUIPointerState* pointer) {
    // A second press during a drag is ignored, which keeps the original start point and scroll
    // position.
    if ((m_flags & kDragging) != 0 || pointer == nullptr) return 1;
    if (SetCapture(GUICAPTURE_CLIENT) != 0)
        m_flags |= kDragging;
    else
        m_flags &= ~kDragging;
    // These are stored even when the capture failed; OnMouseMove does not read them unless
    // kDragging is set.
    m_dragStartPoint = TGUI_POINT<zk_int32>{pointer->x, pointer->y};
    m_dragStartScroll =
        TGUI_POINT<zk_int32>{GetScrollPosInfo(kHorizontal).position, GetScrollPosInfo(kVertical).position};
    return 1;
}

zk_int32 GUITextureViewer::OnMouseMove(const GUIPointerState* pointer) {
    using GUITextureViewerDetail::ClampToInt32;
    GUIWidget::OnMouseMove(pointer);
    if ((m_flags & kDragging) == 0 || pointer == nullptr) return 1;
    // The image follows the pointer.
    SetScrollPos(kHorizontal, ClampToInt32(static_cast<zk_int64>(m_dragStartScroll.x) + m_dragStartPoint.x - pointer->x));
    // Each position is worked out from the start of the drag, not from the previous move, so
    // errors do not add up. Scroll 50, a press at 100 and a pointer now at 130 give 20, moving the
    // image 30 pixels along with the pointer. The sum is taken in 64 bits and clamped afterwards.
    SetScrollPos(kVertical, ClampToInt32(static_cast<zk_int64>(m_dragStartScroll.y) + m_dragStartPoint.y - pointer->y));
    return 1;
}

zk_int32 GUITextureViewer::OnLButtonUp(const GUIPointerState*) {
    // The capture is released only if this viewer's own drag took it.
    if ((m_flags & kDragging) != 0) {
        ReleaseCapture();
        m_flags &= ~kDragging;
    }
    return 1;
}

zk_int32 GUITextureViewer::OnMouseWheel(const GUIPointerState* pointer) {
    if (m_scaleMode != kFreeScale || pointer == nullptr) return 0;
    // Read before Layout installs the new ranges, because WheelScrollPos needs the positions that
    // belong to the old zoom.
    const zk_int32 sx = GetScrollPosInfo(kHorizontal).position, sy = GetScrollPosInfo(kVertical).position;
    const zk_int32 oldZoom = m_zoom;
    m_zoom = StepZoom(oldZoom, pointer->wheel);
    Layout();
    SetScrollPos(kHorizontal, WheelScrollPos(sx, pointer->x, oldZoom, m_zoom));
    SetScrollPos(kVertical, WheelScrollPos(sy, pointer->y, oldZoom, m_zoom));
    // The positions are read back instead of comparing the computed values, so the result reports
    // what the bars actually hold.
    const bool moved = GetScrollPosInfo(kHorizontal).position != sx || GetScrollPosInfo(kVertical).position != sy;
    return moved || m_zoom != oldZoom ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Menu.

zk_int32 GUITextureViewer::OnRButtonDown(const GUIPointerState* pointer) {
    if ((m_flags & kDragging) != 0 || pointer == nullptr) return 1;
    OpenContextMenu(*pointer);
    return 1;
}

void GUITextureViewer::OpenContextMenu(const GUIPointerState& pointer) {
    GUISystem* system = GetSystem();
    if (system == nullptr) return;
    TGUIObjectPtr<GUIPopupMenuNode> root(
        GUINew<GUIPopupMenuNode>(system, GUIString::FromLiteral(u"Root"), GUIPopupMenuNode::kNodeId));
    if (!root) return;
    // Gives the item a check box and sets or clears its tick while keeping its other flags. A null
    // item, from a failed AddString, is skipped.
    auto check = [](GUIPopupMenuString* item, bool ticked) {
        if (item == nullptr) return;
        zk_uint32 flags = item->GetItemFlags() | GUIPopupMenuItem::kHasCheck;
        if (ticked)
            flags |= GUIPopupMenuItem::kChecked;
        else
            flags &= ~GUIPopupMenuItem::kChecked;
        item->SetFlags(flags);
    };
    check(root->AddString(GUIString::FromLiteral(u"Fit"), kMenuFit, -1), m_scaleMode == kFit);
    check(root->AddString(GUIString::FromLiteral(u"FreeScale"), kMenuFreeScale, -1), m_scaleMode == kFreeScale);
    check(root->AddString(GUIString::FromLiteral(u"ShowInfo"), kMenuShowInfo, -1), (m_flags & kShowInfo) != 0);
    check(root->AddString(GUIString::FromLiteral(u"ShowAlpha"), kMenuShowAlpha, -1), (m_flags & kShowAlpha) != 0);
    if (GUIPopupMenuNode* levels =
            root->AddNode(GUIString::FromLiteral(u"Mipmap Level"), GUIPopupMenuNode::kNodeId, -1)) {
        // Without a shown texture the submenu stays empty; this test also guards the use of
        // m_texture below.
        if (HasShownTexture()) {
            check(levels->AddString(GUIString::FromLiteral(u"Auto"), kMenuMipAuto, -1), m_mipLevel == -1);
            // Only the levels a command can select: a texture reporting more gets no ids beyond them.
            const zk_uint32 count = m_texture->GetMipCount();
            for (zk_uint32 i = 0; i < count && i <= static_cast<zk_uint32>(kMaxMenuMipLevel); ++i) {
                GUIString title;
                title.Format(u"%d", static_cast<zk_int32>(i));
                check(levels->AddString(title, kMenuMipBase + static_cast<zk_int32>(i), -1),
                      m_mipLevel == static_cast<zk_int16>(i));
            }
        }
    }
    root->AddString(GUIString::FromLiteral(u"Create Clone"), kMenuClone, -1);
    TGUIObjectPtr<GUIPopupMenu> menu(GUINew<GUIPopupMenu>(root.Get()));
    if (!menu) return;
    TGUI_POINT<zk_int32> offset{0, 0};
    ScreenToClientOffset(offset);
    // Subtracting the offset turns the client position of the pointer back into screen coordinates
    // for the one-pixel anchor rectangle.
    const zk_int32 x = pointer.x - offset.x, y = pointer.y - offset.y;
    menu->Popup(this, this, TGUI_RECT<zk_int32>{x, y, x + 1, y + 1});
}

zk_int32 GUITextureViewer::OnMenuCommand(zk_int32 itemId) {
    switch (itemId) {
    case kMenuFit:
        // No centring follows, because Fit's ranges have one position and its drawing does not
        // read the scroll bars.
        if (m_scaleMode == kFreeScale) {
            m_scaleMode = kFit;
            Layout();
        }
        break;
    case kMenuFreeScale:
        if (m_scaleMode != kFreeScale) {
            m_scaleMode = kFreeScale;
            Layout();
            // Must follow Layout: until then the bars still hold Fit's single-position ranges.
            CentreScrollBars();
        }
        break;
    case kMenuShowInfo:
        // The overlay is drawn over the image and takes no space, so unlike the alpha switch it
        // needs no new layout.
        m_flags ^= kShowInfo;
        break;
    case kMenuShowAlpha:
        m_flags ^= kShowAlpha;
        Layout();
        CentreScrollBars();
        break;
    case kMenuClone:
        CreateClone();
        break;
    case kMenuMipAuto:
        m_mipLevel = -1;
        break;
    default:
        // Level 3 arrives as kMenuMipBase + 3. Ids outside the level range change nothing.
        if (itemId >= kMenuMipBase && itemId <= kMenuMipBase + kMaxMenuMipLevel)
            m_mipLevel = static_cast<zk_int16>(itemId - kMenuMipBase);
        break;
    }
    return 0;
}

void GUITextureViewer::CreateClone() {
    using GUITextureViewerDetail::ClampToInt16;
    const TGUI_RECT<zk_int32>& r = GetRect();
    const GUIWindowCreateInfo info{
        {ClampToInt16(r.left), ClampToInt16(r.top), ClampToInt16(r.right), ClampToInt16(r.bottom)}, kCloneStyle, 0};
    // Held by this viewer's child list once created.
    TGUIObjectPtr<GUITextureViewer> clone(GUINew<GUITextureViewer>(this, GetName(), info));
    // Creation happens inside the constructor, which cannot return a failure, so IsOpen is tested
    // too. The clone takes over the name, rectangle and texture, but starts in Fit with automatic
    // mip level and its overlay and alpha off.
    if (clone && clone->IsOpen()) clone->SetTexture(m_texture.Get());
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void GUITextureViewer::Draw(GUIDrawContext& context) {
    GUIWidget::Draw(context);
    if (!HasShownTexture()) return;
    context.SetMipLevel(static_cast<zk_int8>(m_mipLevel));
    DrawImages(context);
    // Puts the context back to automatic so that the chosen level does not carry over to the
    // overlay or to later drawing.
    context.SetMipLevel(-1);
    if ((m_flags & kShowInfo) != 0) DrawInfo(context);
}

void GUITextureViewer::DrawImages(GUIDrawContext& context) {
    GUITextureBase* texture = m_texture.Get();
    const bool cube = texture->GetKind() == GUITextureBase::kKindCube;
    const bool alpha = (m_flags & kShowAlpha) != 0;
    const zk_uint32 width = texture->GetWidth(0), height = texture->GetHeight(0);
    const zk_int32 colourMode = cube ? GUIRenderImplBase::kShaderCubeTex : GUIRenderImplBase::kShaderTex;
    const zk_int32 alphaMode = cube ? GUIRenderImplBase::kShaderCubeTexAlpha : GUIRenderImplBase::kShaderTexAlpha;
    auto image = [&](zk_float32 x0, zk_float32 y0, zk_float32 x1, zk_float32 y1, zk_int32 mode) {
        // The source rectangle is given in level-0 texels, whatever mip level is selected; for a
        // cube it is the size of one face.
        const GUIDrawContext::TexturedQuad quad{x0, y0, 0.0f, 0.0f, x1, y1, static_cast<zk_float32>(width),
                                                static_cast<zk_float32>(height), 0xFFFFFFFFu};
        if (cube)
            context.DrawCubeCross(quad, 0, texture, mode);
        else
            context.DrawTexturedRect(quad, 0, texture, mode);
    };
    if (m_scaleMode == kFit) {
        const TGUI_RECT<zk_int16>& client = GetLocalClientRect();
        const auto cw = static_cast<zk_float32>(client.Width()), ch = static_cast<zk_float32>(client.Height());
        const auto dw = static_cast<zk_float32>(m_displayWidth), dh = static_cast<zk_float32>(m_displayHeight);
        // The display width already includes the alpha copy, so the client's centre line is the
        // seam. 512 x 256 with alpha in 160 x 160 is displayed as 160 x 40: y runs from 60 to 100,
        // colour from x 0 to 80 and alpha from 80 to 160.
        const zk_float32 x0 = (cw - dw) / 2.0f, y0 = (ch - dh) / 2.0f, x1 = (cw + dw) / 2.0f, y1 = (ch + dh) / 2.0f;
        if (!alpha) {
            image(x0, y0, x1, y1, -1);
        } else {
            image(x0, y0, cw / 2.0f, y1, colourMode);
            image(cw / 2.0f, y0, x1, y1, alphaMode);
        }
        return;
    }
    // FreeScale: the image at the scroll offset, without the 0 -> 1 of the layout.
    const zk_int64 ww = static_cast<zk_int64>(width) * (cube ? 4 : 1);
    const zk_int64 hh = static_cast<zk_int64>(height) * (cube ? 3 : 1);
    // Recomputed instead of taken from m_displayWidth, which holds both copies when alpha is shown
    // and is capped.
    const auto iw = static_cast<zk_float32>(ww * m_zoom / kUnitZoom);
    const auto ih = static_cast<zk_float32>(hh * m_zoom / kUnitZoom);
    const auto sx = static_cast<zk_float32>(GetScrollPosInfo(kHorizontal).position);
    const auto sy = static_cast<zk_float32>(GetScrollPosInfo(kVertical).position);
    image(-sx, -sy, -sx + iw, -sy + ih, -1);
    // The alpha copy starts where the colour image ends: 256 texels at zoom 512 and scroll 176 put
    // colour at -176 to 336 and alpha at 336 to 848.
    if (alpha) image(-sx + iw, -sy, -sx + 2.0f * iw, -sy + ih, alphaMode);
}

void GUITextureViewer::DrawInfo(GUIDrawContext& context) {
    GUISystem* system = GetSystem();
    if (system == nullptr || !system->HasTables()) return;
    GUIFont* font = system->GetFont(GUISystem::kFontDefault);
    if (!context.SetFont(font)) return;
    GUIFontStyle style;
    style.shadow = 1;
    context.ApplyFontStyle(&style);
    const GUITextureBase* texture = m_texture.Get();
    // One pixel of space between lines: a font height of 12 puts the four lines at 0, 13, 26 and
    // 39. They start at the client origin, so the overlay stays put while the image scrolls.
    const zk_int32 pitch = static_cast<zk_int32>(font->defaultHeight) + 1;
    const auto width = static_cast<zk_int32>(texture->GetWidth(0));
    zk_int32 y = 0;
    // Cube faces are square, so one number describes them.
    if (texture->GetKind() == GUITextureBase::kKindCube)
        context.DrawTextFormat(0, y, u"Size  : %d", width);
    else
        context.DrawTextFormat(0, y, u"Size  : %d x %d", width, static_cast<zk_int32>(texture->GetHeight(0)));
    y += pitch;
    context.DrawTextFormat(0, y, u"Format: %s", GetFormatName(texture->GetFormat()));
    y += pitch;
    context.DrawTextFormat(0, y, u"MipNum: %d", static_cast<zk_int32>(texture->GetMipCount()));
    y += pitch;
    // In Fit this shows the computed zoom, so 80 is printed as x0.31.
    context.DrawTextFormat(0, y, u"Scale : x%.2f", static_cast<zk_float64>(m_zoom) / 256.0);
    context.EndText();
}

}  // namespace GuiFramework
