/*
 * Implements a framed window: it computes the frame's parts, hit-tests and draws them, and turns
 * presses on them into moving, sizing, scrolling, minimising and closing. GetClientRect refreshes
 * m_layout, and hit testing, drawing and scroll bar placement all read that cached result, so they
 * are only as current as its last call. A frame press records a code and an offset, moves apply
 * them while kDragging is set, and the release performs the box actions and clears them. Fades and
 * minimising are driven by handlers connected to the system's update signal, which disconnect
 * themselves when finished.
 */
#include "GuiFramework/GUIWidget.h"

#include <algorithm>
#include <cstddef>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIInvoker1.h"
#include "GuiFramework/GUIPostedSignal.h"
#include "GuiFramework/GUIScrollBarUtil.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUIWindowManager.h"
#include "GuiFramework/GUIWindowPainter.h"

namespace GuiFramework {

namespace GUIWidgetDetail {
// System metrics the widget reads.
enum : zk_int32 {
    kTitleHeight = 0,
    kThickFrame = 1,
    kThinFrame = 2,
    kGroupInset = 3,
    kBoxMargin = 5,
    kOutline = 6,
    kBorder = 12,
    kScrollWidth = 13,
    kSmallestMinimized = 14,
    kLargestWindow = 15,
    kFadeMs = 16,
    kMinimizeMs = 17,
};
// System colours.
enum : zk_int32 { kWindowFrame = 1, kWindowOutline = 2, kControlFrame = 8 };
// Styles that forbid minimising (class-specific bits).
constexpr zk_uint32 kNoMinimizeBits = 0x20u | 0x40u;

// A plain cast with no range check: 40000 would come out as -25536, so coordinates must fit 16
// bits.
zk_int16 N16(zk_int32 v) { return static_cast<zk_int16>(v); }
// A rectangle with crossed edges collapses to an empty one: (10, 0, 4, 8) becomes (10, 0, 10, 8),
// which later IsEmpty and hit tests treat as absent.
TGUI_RECT<zk_int16> Rect16(zk_int32 l, zk_int32 t, zk_int32 r, zk_int32 b) {
    // Normalised: right raised to left, bottom raised to top.
    if (r < l) r = l;
    if (b < t) b = t;
    return TGUI_RECT<zk_int16>{N16(l), N16(t), N16(r), N16(b)};
}
TGUI_RECT<zk_int32> Rect32(const TGUI_RECT<zk_int16>& r) {
    return TGUI_RECT<zk_int32>{r.left, r.top, r.right, r.bottom};
}
// The right and bottom edges are outside, so touching parts never both claim a pixel and an
// all-zero rectangle holds no point.
bool Holds(const TGUI_RECT<zk_int16>& r, zk_int32 x, zk_int32 y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
// For example, Clamp(5, 10, 3) first drops to 3 and then rises to 10.
zk_int32 Clamp(zk_int32 v, zk_int32 lo, zk_int32 hi) {
    // The lower bound wins when the two cross.
    if (v > hi) v = hi;
    if (v < lo) v = lo;
    return v;
}
// The range test relies on the edge and corner codes being numbered without foreign codes between
// GUIHT_LEFT and GUIHT_BOTTOMRIGHT.
bool IsSizingCode(zk_uint32 code) { return code == GUIHT_SIZEBOX || (code >= GUIHT_LEFT && code <= GUIHT_BOTTOMRIGHT); }
// A colour is blended when its alpha is below 255.
zk_int32 BlendOf(zk_uint32 color) { return (color >> 24) < 255u ? 1 : 0; }
}  // namespace GUIWidgetDetail

GUIWidget::GUIWidget(const GUIString& name)
    : GUIWindowBase(name),
      m_children(GUIContainerAllocator),
      m_dragOffset{0, 0},
      m_pressedCode(0),
      m_hoverCode(0),
      m_pointerFlags(0),
      m_savedHeight(0),
      m_layout{},
      m_contentOrigin{0, 0} {}

// Create runs while the object is still being constructed, so any virtual function reached from it
// resolves to GUIWidget's version, not to an override in a derived class. Its result is not passed
// on.
GUIWidget::GUIWidget(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info) : GUIWidget(name) {
    Create(parent, info);
}

GUIWidget::~GUIWidget() {
    // The qualified call runs this class's cleanup; by now the parts of derived classes are
    // already gone.
    GUIWidget::OnDestroy();
    ClearAlive();
    m_scrollBars[1].Reset();
    m_scrollBars[0].Reset();
}

ZKRF::ZKRuntimeClass* GUIWidget::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUIWidget>(); }

void GUIWidget::OnDestroy() {
    GUIWindowArray children(GUIContainerAllocator);
    // Swapping the list out first means that code run by a child's EndLife sees no children here
    // and cannot disturb the loop. A repeated call finds an empty list and null bars.
    children.swap(m_children);
    for (TGUIObjectPtr<GUIWindowBase>& child : children) {
        if (!child) continue;
        child->EndLife();
    }
    children.clear();
    for (TGUIObjectPtr<GUIScrollBarUtil>& bar : m_scrollBars) {
        if (!bar) continue;
        // The member is cleared before the bar's life ends, and the local reference keeps the
        // object valid until EndLife returns.
        TGUIObjectPtr<GUIScrollBarUtil> held = bar;
        bar.Reset();
        held->EndLife();
    }
    GUIWindowBase::OnDestroy();
}

// Without a system or its tables every metric reads as 0, so layouts lose their frame parts
// instead of failing.
zk_int32 GUIWidget::Metric(zk_int32 index) const {
    const GUISystem* system = GetSystem();
    return system != nullptr && system->HasTables() ? system->GetMetric(index) : 0;
}

// ---------------------------------------------------------------------------------------------
// Added operations.

void GUIWidget::MinSize(TGUI_SIZE<zk_int32>& size) {
    // The same value serves for width and height, so a window is never allowed narrower than its
    // minimised height.
    const zk_int32 a = std::max(MinimizedHeight(), Metric(GUIWidgetDetail::kSmallestMinimized));
    size = TGUI_SIZE<zk_int32>{a, a};
}

void GUIWidget::MaxSize(TGUI_SIZE<zk_int32>& size) {
    const zk_int32 m = Metric(GUIWidgetDetail::kLargestWindow);
    size = TGUI_SIZE<zk_int32>{m, m};
}

void GUIWidget::LayoutFrame(const TGUI_RECT<zk_int32>& rect, GUIFrameLayout& layout) {
    using namespace GUIWidgetDetail;
    const zk_int32 W = rect.right - rect.left;
    const zk_int32 H = rect.bottom - rect.top;
    // Everything starts out zeroed. A part that is not placed below keeps an empty rectangle,
    // which neither hit testing nor the size box drawing picks up.
    layout = GUIFrameLayout{};
    const zk_uint32 style = GetStyle();
    TGUI_RECT<zk_int32> client{0, 0, 0, 0};

    // A group box has no real frame: the title height is its top inset and the group inset covers
    // the other three sides.
    if ((style & GUIWS_GROUPBOX) != 0) {
        const zk_int32 T = Metric(kTitleHeight);
        const zk_int32 I = Metric(kGroupInset);
        layout.insets = TGUI_RECT<zk_int16>{N16(I), N16(T), N16(I), N16(I)};
        layout.frameWidth = N16(I);
        if ((style & GUIWS_CAPTION) != 0) layout.titleRect = Rect16(2 * I, 0, W - 2 * I, T);
        if ((style & GUIWS_MINIMIZEBOX) != 0) {
            // The box is a square at the left of the title strip. With title height 20, inset 4
            // and outline 1, m is 2 and the rectangle is (10, 2, 26, 18).
            const zk_int32 m = 2 * Metric(kOutline);
            layout.minimizeRect = Rect16(2 * I + m, m, 2 * I + m + (T - 2 * m), T - m);
        }
        client = TGUI_RECT<zk_int32>{I, T, W - I, H - I};
    } else {
        const zk_int32 T = (style & GUIWS_CAPTION) != 0 ? Metric(kTitleHeight) : 0;
        // The thick frame wins when both frame styles are set.
        const zk_int32 F = (style & GUIWS_THICKFRAME) != 0  ? Metric(kThickFrame)
                           : (style & GUIWS_THINFRAME) != 0 ? Metric(kThinFrame)
                                                            : 0;
        const zk_int32 B = (style & GUIWS_BORDER) != 0 ? Metric(kBorder) : 0;
        layout.frameWidth = N16(F);
        if ((style & GUIWS_CAPTION) != 0) layout.titleRect = Rect16(F, F, W - F, F + T);
        // The boxes exist only inside a title that has some area. They are placed from the right,
        // each moving x left for the next.
        if (!layout.titleRect.IsEmpty()) {
            const TGUI_RECT<zk_int16>& title = layout.titleRect;
            const zk_int32 p = Metric(kBoxMargin);
            // For a title of (4, 4, 196, 24) and margin 3 the side is 14, so the close box spans
            // 179 to 193 and the minimise box 162 to 176. Without a close box, the minimise box
            // takes the rightmost place.
            const zk_int32 s = title.Height() - 2 * p;
            zk_int32 x = title.right;
            if ((style & GUIWS_CLOSEBOX) != 0) {
                layout.closeRect = Rect16(x - p - s, title.top + p, x - p, title.bottom - p);
                x -= s + p;
            }
            if ((style & GUIWS_MINIMIZEBOX) != 0) {
                layout.minimizeRect = Rect16(x - p - s, title.top + p, x - p, title.bottom - p);
                x -= s + p;
            }
        }
        client = TGUI_RECT<zk_int32>{F, F + T, W - F, H - F};
        if (client.right < client.left) client.right = client.left;
        if (client.bottom < client.top) client.bottom = client.top;
        // In a window too small for any client area the insets stay zero, so FrameHitTest finds no
        // sizing edges there.
        if (!client.IsEmpty()) {
            // The frame hit test reads the insets whether or not there is a border (B is 0 then).
            if ((style & GUIWS_BORDER) != 0) {
                layout.borderRect = Rect16(client.left, client.top, client.right, client.bottom);
                // The border rectangle keeps the outer edge, and the client shrinks by the border
                // width on all four sides.
                client = TGUI_RECT<zk_int32>{client.left + B, client.top + B, client.right - B, client.bottom - B};
            }
            layout.insets = TGUI_RECT<zk_int16>{N16(F + B), N16(F), N16(F + B), N16(F + B)};
        }
    }
    // Taking off the border can cross the edges of a small client, so they are evened out again.
    if (client.right < client.left) client.right = client.left;
    if (client.bottom < client.top) client.bottom = client.top;

    // Scroll bars and the size box, shared by both looks.
    const zk_int32 S = Metric(kScrollWidth);
    // Bars are placed only if the client is larger than one bar's thickness in both directions;
    // otherwise their rectangles stay empty even with the styles set.
    if (!client.IsEmpty() && client.Width() > S && client.Height() > S) {
        const bool v = (style & GUIWS_VSCROLL) != 0;
        const bool h = (style & GUIWS_HSCROLL) != 0;
        TGUI_RECT<zk_int32> vs{0, 0, 0, 0}, hs{0, 0, 0, 0}, box{0, 0, 0, 0};
        if (v) {
            vs = TGUI_RECT<zk_int32>{client.right - S, client.top, client.right, client.bottom};
            client.right -= S;
        }
        if (h) {
            hs = TGUI_RECT<zk_int32>{client.left, client.bottom - S, client.right, client.bottom};
            client.bottom -= S;
        }
        // With a client of (0, 0, 100, 80) and bars 16 thick, the vertical bar becomes (84, 0,
        // 100, 64), the horizontal one (0, 64, 84, 80), the corner box (84, 64, 100, 80) and the
        // client (0, 0, 84, 64).
        if (v && h) {
            vs.bottom -= S;
            box = TGUI_RECT<zk_int32>{vs.left, hs.top, vs.right, hs.bottom};
        } else if ((style & GUIWS_SIZEBOX) != 0 && h) {
            hs.right -= S;
            box = TGUI_RECT<zk_int32>{hs.right, hs.top, hs.right + S, hs.bottom};
        } else if ((style & GUIWS_SIZEBOX) != 0 && v) {
            vs.bottom -= S;
            box = TGUI_RECT<zk_int32>{vs.left, vs.bottom, vs.right, vs.bottom + S};
        }
        if (v) layout.vScrollRect = Rect16(vs.left, vs.top, vs.right, vs.bottom);
        if (h) layout.hScrollRect = Rect16(hs.left, hs.top, hs.right, hs.bottom);
        if (!box.IsEmpty()) layout.sizeBoxRect = Rect16(box.left, box.top, box.right, box.bottom);
    }
    layout.clientRect = Rect16(client.left, client.top, client.right, client.bottom);
}

zk_int32 GUIWidget::OnVScroll(zk_int32, const GUIScrollPosInfo&) { return 0; }
zk_int32 GUIWidget::OnHScroll(zk_int32, const GUIScrollPosInfo&) { return 0; }

// ---------------------------------------------------------------------------------------------
// Children.

zk_int32 GUIWidget::AddChild(GUIWindowBase* child) {
    // A child that already has a parent is refused. The parent link is not set here, only the list
    // entry.
    if (child == nullptr || child->GetParent() != nullptr) return 0;
    m_children.push_back(TGUIObjectPtr<GUIWindowBase>(child));
    if (GUISystem* system = GetSystem())
        system->PostSignal(GUIPostedSignal::Make<GUIInvoker1<TGUIObjectWeakPtr<GUIWindowBase>>>(
            this, &signalOnAddChild, TGUIObjectWeakPtr<GUIWindowBase>(child)));
    return 1;
}

void GUIWidget::GetOrigin(TGUI_POINT<zk_int32>& origin) const { origin = m_contentOrigin; }

// Steps from the given child, or from one end when it is null, to the next living, open child that
// is not top level. There is no wrap-around: past either end, or for a child not in the list, the
// answer is null.
GUIWindowBase* GUIWidget::GetNextChild(GUIWindowBase* child, zk_int32 forward) {
    const zk_int32 count = static_cast<zk_int32>(m_children.size());
    zk_int32 start;
    if (child != nullptr) {
        zk_int32 index = -1;
        for (zk_int32 i = 0; i < count; ++i)
            if (m_children[static_cast<zk_size_t>(i)].Get() == child) index = i;
        if (index < 0) return nullptr;
        start = forward != 0 ? index + 1 : index - 1;
    } else {
        start = forward != 0 ? 0 : count - 1;
    }
    for (zk_int32 i = start; i >= 0 && i < count; i += forward != 0 ? 1 : -1) {
        GUIWindowBase* c = m_children[static_cast<zk_size_t>(i)].Get();
        if (c != nullptr && c->IsAlive() && c->IsOpen() && !c->IsTopLevel()) return c;
    }
    return nullptr;
}

void GUIWidget::OnClose() {
    // A child list may change while children close: walk a copy.
    GUIWindowArray children(m_children);
    for (TGUIObjectPtr<GUIWindowBase>& child : children)
        if (child && child->IsAlive()) child->Close();
    // The base's own closing step comes after the children have been closed.
    GUIWindowBase::OnClose();
}

// ---------------------------------------------------------------------------------------------
// Layout and hit testing.

zk_int32 GUIWidget::GetClientRect(TGUI_RECT<zk_int32>& rect) {
    // This call has side effects: it refreshes the cached layout and moves the scroll bars,
    // besides answering the client rectangle relative to the window.
    LayoutFrame(GetRect(), m_layout);
    rect = GUIWidgetDetail::Rect32(m_layout.clientRect);
    PlaceScrollBars();
    return 1;
}

// The layout is relative to the window's top left corner, so the point is shifted into that space
// first.
zk_int32 GUIWidget::HitTest(zk_int32 x, zk_int32 y) { return FrameHitTest(x - GetRect().left, y - GetRect().top); }

zk_int32 GUIWidget::FrameHitTest(zk_int32 x, zk_int32 y) const {
    using GUIWidgetDetail::Holds;
    const GUIFrameLayout& l = m_layout;
    if (Holds(l.clientRect, x, y)) return GUIHT_CLIENT;
    // Both boxes lie inside the title strip, so they must be tested before it or every press on
    // them would count as the caption.
    if (Holds(l.closeRect, x, y)) return GUIHT_CLOSE;
    if (Holds(l.minimizeRect, x, y)) return GUIHT_MINIMIZE;
    if (Holds(l.titleRect, x, y)) return GUIHT_CAPTION;
    if (HasStyle(GUIWS_THICKFRAME)) {
        const zk_int32 W = GetWidth(), H = GetHeight();
        if (x >= 0 && x < W && y >= 0 && y < H) {
            const zk_int32 left = l.insets.left, top = l.insets.top, right = l.insets.right, bottom = l.insets.bottom;
            // Corners come before edges, since a corner point also satisfies an edge test. With a
            // 200 by 100 window and insets 6, 4, 6, 6, the point (3, 2) is the top left corner,
            // (3, 50) the left edge and (100, 97) the bottom edge.
            if (x < left && y < top) return GUIHT_TOPLEFT;
            if (x >= W - right && y < top) return GUIHT_TOPRIGHT;
            if (y < top) return GUIHT_TOP;
            if (x < left && y >= H - bottom) return GUIHT_BOTTOMLEFT;
            if (x >= W - right && y >= H - bottom) return GUIHT_BOTTOMRIGHT;
            if (y >= H - bottom) return GUIHT_BOTTOM;
            if (x < left) return GUIHT_LEFT;
            if (x >= W - right) return GUIHT_RIGHT;
        }
        // With a thick frame the corner box sizes the window even without the size box style, as
        // when both scroll bars leave a corner between them.
        if (Holds(l.sizeBoxRect, x, y)) return GUIHT_SIZEBOX;
    }
    if (HasStyle(GUIWS_VSCROLL | GUIWS_HSCROLL)) {
        if (Holds(l.vScrollRect, x, y)) return GUIHT_VSCROLL;
        if (Holds(l.hScrollRect, x, y)) return GUIHT_HSCROLL;
    }
    // Without a thick frame the corner counts only if the size box style is set; otherwise it
    // falls through to nowhere.
    if (HasStyle(GUIWS_SIZEBOX) && Holds(l.sizeBoxRect, x, y)) return GUIHT_SIZEBOX;
    return GUIHT_NOWHERE;
}

// The height that leaves only the title visible: a title of 20 within a frame of 4 gives 28. It
// reads the cached layout, and the metric sets a floor under the result.
zk_int32 GUIWidget::MinimizedHeight() const {
    const zk_int32 h = HasStyle(GUIWS_GROUPBOX) ? m_layout.insets.top
                                                : m_layout.titleRect.Height() + 2 * m_layout.frameWidth;
    return std::max(h, Metric(GUIWidgetDetail::kSmallestMinimized));
}

// The reverse of LayoutFrame: grows a wanted client rectangle to the window that yields it. With
// frame 4, title 20 and border 2, a client of (100, 100, 300, 200) becomes (94, 74, 306, 206). The
// style must match the window's, and its sizes come from the same metrics.
TGUI_RECT<zk_int32> GUIWidget::AdjustWindowRect(GUISystem* system, const TGUI_RECT<zk_int32>& client, zk_uint32 style) {
    using namespace GUIWidgetDetail;
    auto metric = [system](zk_int32 i) { return system != nullptr && system->HasTables() ? system->GetMetric(i) : 0; };
    TGUI_RECT<zk_int32> r = client;
    if ((style & GUIWS_GROUPBOX) != 0) {
        r = TGUI_RECT<zk_int32>{r.left - metric(kGroupInset), r.top - metric(kTitleHeight), r.right + metric(kGroupInset),
                                r.bottom + metric(kGroupInset)};
    } else {
        const zk_int32 F = (style & GUIWS_THICKFRAME) != 0  ? metric(kThickFrame)
                           : (style & GUIWS_THINFRAME) != 0 ? metric(kThinFrame)
                                                            : 0;
        const zk_int32 T = (style & GUIWS_CAPTION) != 0 ? metric(kTitleHeight) : 0;
        r = TGUI_RECT<zk_int32>{r.left - F, r.top - F - T, r.right + F, r.bottom + F};
        if ((style & GUIWS_BORDER) != 0) {
            const zk_int32 B = metric(kBorder);
            r = TGUI_RECT<zk_int32>{r.left - B, r.top - B, r.right + B, r.bottom + B};
        }
    }
    // The bars take their room on the right and bottom only, so the client's top left corner stays
    // where the caller asked for it.
    if ((style & GUIWS_VSCROLL) != 0) r.right += metric(kScrollWidth);
    if ((style & GUIWS_HSCROLL) != 0) r.bottom += metric(kScrollWidth);
    return r;
}

zk_int32 GUIWidget::OnRectChanged(const TGUI_RECT<zk_int32>&, const TGUI_RECT<zk_int32>&) { return 1; }

zk_int32 GUIWidget::OnCreate() {
    // The limits are asked for once here and stored; Restore asks again, because minimising
    // overwrites them.
    TGUI_SIZE<zk_int32> smallest{0, 0}, largest{0, 0};
    MinSize(smallest);
    MaxSize(largest);
    SetMinSize(static_cast<zk_int16>(smallest.width), static_cast<zk_int16>(smallest.height));
    SetMaxSize(static_cast<zk_int16>(largest.width), static_cast<zk_int16>(largest.height));
    return 1;
}

zk_int32 GUIWidget::PreCreate(GUIWindowCreateInfo& info) {
    // A group box draws and measures its own outline, so styles that would add a frame, border or
    // close box are removed before they are used.
    if ((info.style & GUIWS_GROUPBOX) != 0)
        info.style &= ~(GUIWS_CLOSEBOX | GUIWS_THICKFRAME | GUIWS_THINFRAME | GUIWS_BORDER);
    // Bars that exist already are kept. A failed allocation leaves the pointer null, which the
    // code using the bars checks for.
    if ((info.style & GUIWS_VSCROLL) != 0 && !m_scrollBars[kVertical]) m_scrollBars[kVertical] = GUINew<GUIScrollBarUtil>(1);
    if ((info.style & GUIWS_HSCROLL) != 0 && !m_scrollBars[kHorizontal])
        m_scrollBars[kHorizontal] = GUINew<GUIScrollBarUtil>(0);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Pointer.

zk_int32 GUIWidget::OnMouseMove(const GUIPointerState*) {
    m_pointerFlags |= kOverClient;
    return 1;
}

zk_int32 GUIWidget::OnMouseLeave(const GUIPointerState*) {
    m_pointerFlags &= ~kOverClient;
    return 1;
}

zk_int32 GUIWidget::OnNcMouseLeave(const GUIPointerState* pointer) {
    // The bar last hovered is told that the pointer has left before the hover code is cleared,
    // since that code is what tells which bar it was.
    if (m_hoverCode == GUIHT_VSCROLL || m_hoverCode == GUIHT_HSCROLL) {
        GUIScrollBarUtil* bar = GetScrollBar(m_hoverCode == GUIHT_VSCROLL ? kVertical : kHorizontal);
        if (bar != nullptr && pointer != nullptr)
            bar->OnMouseLeave(TGUI_POINT<zk_int32>{pointer->x - GetRect().left, pointer->y - GetRect().top});
    }
    m_pointerFlags &= ~kOverFrame;
    m_hoverCode = 0;
    return 1;
}

zk_int32 GUIWidget::OnNcLButtonDown(zk_uint32 hitCode, const GUIPointerState* pointer) {
    // A second press during a drag is ignored, so the stored offset and code keep belonging to the
    // first one.
    if ((m_pointerFlags & kDragging) != 0 || pointer == nullptr) return 1;
    const TGUI_RECT<zk_int32>& r = GetRect();
    const zk_int32 x = pointer->x, y = pointer->y;
    switch (hitCode) {
        case GUIHT_CLOSE:
        case GUIHT_MINIMIZE:
        case GUIHT_CAPTION:
        case GUIHT_LEFT:
        case GUIHT_TOP:
        // The offset is the pointer's distance from the edges that will follow it. Keeping it
        // constant stops the window from jumping to the pointer on the first move.
        case GUIHT_TOPLEFT: m_dragOffset = TGUI_POINT<zk_int32>{x - r.left, y - r.top}; break;
        case GUIHT_SIZEBOX:
        case GUIHT_RIGHT:
        case GUIHT_BOTTOM:
        // These grips move the right or bottom edge, so they measure from there: a press at 197 on
        // an edge at 200 stores -3, and a pointer at 247 later puts the edge at 250, size limits
        // permitting.
        case GUIHT_BOTTOMRIGHT: m_dragOffset = TGUI_POINT<zk_int32>{x - r.right, y - r.bottom}; break;
        case GUIHT_TOPRIGHT: m_dragOffset = TGUI_POINT<zk_int32>{x - r.right, y - r.top}; break;
        case GUIHT_BOTTOMLEFT: m_dragOffset = TGUI_POINT<zk_int32>{x - r.left, y - r.bottom}; break;
        case GUIHT_VSCROLL:
        case GUIHT_HSCROLL: {
            GUIScrollBarUtil* bar = GetScrollBar(hitCode == GUIHT_VSCROLL ? kVertical : kHorizontal);
            // The bar works in window coordinates and may refuse the press, in which case no drag
            // begins.
            if (bar == nullptr || !bar->OnLButtonDown(TGUI_POINT<zk_int32>{x - r.left, y - r.top})) return 1;
            // The handler hears of the press only once capture is held; the first argument is 0
            // for a press, 1 for a drag step and 2 for the release.
            if (SetCapture(GUICAPTURE_FRAME) == 0) {
                m_pointerFlags &= ~kDragging;
                return 1;
            }
            m_pointerFlags |= kDragging;
            m_pressedCode = static_cast<zk_uint8>(hitCode);
            if (hitCode == GUIHT_VSCROLL)
                OnVScroll(0, PosInfoOf(bar));
            else
                OnHScroll(0, PosInfoOf(bar));
            return 1;
        }
        default: return 1;
    }
    // Without capture no drag starts and no pressed code is stored, so the later release triggers
    // no action.
    if (SetCapture(GUICAPTURE_FRAME) != 0) {
        m_pointerFlags |= kDragging;
        m_pressedCode = static_cast<zk_uint8>(hitCode);
    } else {
        m_pointerFlags &= ~kDragging;
    }
    return 1;
}

zk_int32 GUIWidget::OnNcMouseMove(zk_uint32 hitCode, const GUIPointerState* pointer) {
    using GUIWidgetDetail::Clamp;
    m_pointerFlags |= kOverFrame;
    // The hover code is kept up to date during a drag too, because the release compares it with
    // the pressed code.
    m_hoverCode = static_cast<zk_uint8>(hitCode);
    if ((m_pointerFlags & kDragging) == 0 || pointer == nullptr) return 1;
    // A copy is taken, so the calculations below all start from the same rectangle.
    const TGUI_RECT<zk_int32> r = GetRect();
    const zk_int32 x = pointer->x, y = pointer->y;
    const zk_int32 lx = x - r.left, ly = y - r.top;
    const zk_uint32 code = m_pressedCode;
    if (code == GUIHT_CAPTION) {
        // A group box stays where it is even when its caption is dragged.
        if (!HasStyle(GUIWS_GROUPBOX)) SetWindowPos(x - m_dragOffset.x, y - m_dragOffset.y, -1, -1);
    } else if (GUIWidgetDetail::IsSizingCode(code)) {
        const TGUI_SIZE<zk_int16>& mn = GetMinSize();
        const TGUI_SIZE<zk_int16>& mx = GetMaxSize();
        zk_int32 left = r.left, top = r.top, right = r.right, bottom = r.bottom;
        // Moving the top keeps the bottom fixed, so the limits are counted back from it: with
        // bottom 300 and heights 50 to 200, top stays between 100 and 250.
        if (code == GUIHT_TOP || code == GUIHT_TOPLEFT || code == GUIHT_TOPRIGHT)
            top = Clamp(y - m_dragOffset.y, r.bottom - mx.height, r.bottom - mn.height);
        // Here the top stays fixed and the height itself is clamped. On a minimised window both
        // height limits are equal, so dragging cannot change its height.
        if (code == GUIHT_SIZEBOX || code == GUIHT_BOTTOM || code == GUIHT_BOTTOMLEFT || code == GUIHT_BOTTOMRIGHT)
            bottom = r.top + Clamp(ly - m_dragOffset.y, mn.height, mx.height);
        // With a fixed width both sides keep their old values, and a corner grip then changes the
        // height only.
        if (!HasStyle(GUIWS_FIXEDWIDTH)) {
            if (code == GUIHT_LEFT || code == GUIHT_TOPLEFT || code == GUIHT_BOTTOMLEFT)
                left = Clamp(x - m_dragOffset.x, r.right - mx.width, r.right - mn.width);
            if (code == GUIHT_SIZEBOX || code == GUIHT_RIGHT || code == GUIHT_TOPRIGHT || code == GUIHT_BOTTOMRIGHT)
                right = r.left + Clamp(lx - m_dragOffset.x, mn.width, mx.width);
        }
        SetWindowPos(left, top, right - left, bottom - top);
    } else if (code == GUIHT_VSCROLL || code == GUIHT_HSCROLL) {
        GUIScrollBarUtil* bar = GetScrollBar(code == GUIHT_VSCROLL ? kVertical : kHorizontal);
        if (bar != nullptr && bar->OnMouseMove(TGUI_POINT<zk_int32>{lx, ly})) {
            if (code == GUIHT_VSCROLL)
                OnVScroll(1, PosInfoOf(bar));
            else
                OnHScroll(1, PosInfoOf(bar));
        }
    }
    return 1;
}

// Carries out the action of the pressed part. The pressed code and drag flag are cleared at the
// end, whether or not a drag was running.
zk_int32 GUIWidget::OnNcLButtonUp(zk_uint32, const GUIPointerState* pointer) {
    if ((m_pointerFlags & kDragging) != 0) {
        ReleaseCapture();
        const zk_uint32 code = m_pressedCode;
        // The button must come up over the box it went down on, so sliding off before the release
        // cancels the click.
        if (code == GUIHT_CLOSE && m_hoverCode == GUIHT_CLOSE) {
            // A top-level window fades out and closes at the end of the fade; a child window
            // closes at once.
            if (IsTopLevel())
                StartFadeOutClose();
            else
                Close();
        } else if (code == GUIHT_MINIMIZE && m_hoverCode == GUIHT_MINIMIZE) {
            if (HasState(GUISTATE_MINIMIZED))
                Restore(1);
            else
                Minimize(1);
        } else if ((code == GUIHT_VSCROLL || code == GUIHT_HSCROLL) && pointer != nullptr) {
            GUIScrollBarUtil* bar = GetScrollBar(code == GUIHT_VSCROLL ? kVertical : kHorizontal);
            const TGUI_POINT<zk_int32> at{pointer->x - GetRect().left, pointer->y - GetRect().top};
            // The handler is told of the end of the drag only if the bar accepts the release.
            if (bar != nullptr && bar->OnLButtonUp(at)) {
                if (code == GUIHT_VSCROLL)
                    OnVScroll(2, PosInfoOf(bar));
                else
                    OnHScroll(2, PosInfoOf(bar));
            }
        }
    }
    m_pressedCode = 0;
    m_pointerFlags &= ~kDragging;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Commands.

zk_int32 GUIWidget::OnCommand(const GUICommand& command) {
    // The minimised flag changes only when an animation finishes. Until then it alone would let
    // the same command start a second run, so both animation states are checked as well.
    const bool animating = HasState(GUISTATE_MINIMIZING | GUISTATE_RESTORING);
    if (command.code == GUICMD_CLOSE && HasStyle(GUIWS_CLOSEBOX)) {
        Close();
        return 1;
    }
    if (command.code == GUICMD_RESTORE && HasStyle(GUIWS_MINIMIZEBOX) && HasState(GUISTATE_MINIMIZED) && !animating) {
        Restore(1);
        return 1;
    }
    if (command.code == GUICMD_MINIMIZE && HasStyle(GUIWS_MINIMIZEBOX) && !HasState(GUISTATE_MINIMIZED) && !animating) {
        Minimize(1);
        return 1;
    }
    GUIWindowManager* manager = GetWindowManager();
    const TGUI_RECT<zk_int32> screen = manager != nullptr ? manager->GetScreenRect() : TGUI_RECT<zk_int32>{0, 0, 0, 0};
    if (command.code == GUICMD_MOVE && IsTopLevel()) {
        TGUI_RECT<zk_int32> r = GetRect();
        r = TGUI_RECT<zk_int32>{r.left + command.dx, r.top + command.dy, r.right + command.dx, r.bottom + command.dy};
        // The moved rectangle is pushed back towards the screen before it is applied, so a command
        // cannot simply carry the window away.
        GUIWindowManager::ShiftIntoScreen(r, screen);
        SetWindowPos(r.left, r.top, r.right - r.left, r.bottom - r.top);
        return 1;
    }
    if (command.code == GUICMD_SIZE && HasStyle(GUIWS_THICKFRAME | GUIWS_SIZEBOX)) {
        TGUI_RECT<zk_int32> r = GetRect();
        // Sizing by command moves only the right and bottom edges. A large negative step cannot
        // turn the rectangle over: left 10, right 110 and a dx of -150 give -40, which is raised
        // to 10.
        if (!HasStyle(GUIWS_FIXEDWIDTH)) r.right += command.dx;
        r.bottom += command.dy;
        if (r.right < r.left) r.right = r.left;
        if (r.bottom < r.top) r.bottom = r.top;
        if (r.right - r.left > screen.Width()) r.right = r.left + screen.Width();
        if (r.bottom - r.top > screen.Height()) r.bottom = r.top + screen.Height();
        SetWindowPos(r.left, r.top, r.right - r.left, r.bottom - r.top);
        return 1;
    }
    // Commands that no branch above accepted, including those refused for lack of a style, are
    // left to the base class.
    return GUIWindowBase::OnCommand(command);
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void GUIWidget::Draw(GUIDrawContext& context) {
    if (HasStyle(GUIWS_TRANSPARENT)) return;
    if (GUIWindowPainter* painter = GetPainter()) {
        // Only the size of the cached client rectangle is used; the background is drawn from (0,
        // 0), the client's own origin.
        const TGUI_RECT<zk_int16>& c = m_layout.clientRect;
        painter->DrawClientBackground(context, TGUI_RECT<zk_int32>{0, 0, c.Width(), c.Height()});
    }
}

void GUIWidget::DrawFrame(GUIDrawContext& context) {
    using namespace GUIWidgetDetail;
    GUISystem* system = GetSystem();
    GUIWindowPainter* painter = GetPainter();
    // Colours, metrics and fonts all come from the system's tables, so nothing can be drawn
    // without them.
    if (system == nullptr || !system->HasTables()) return;
    const zk_int32 W = GetWidth(), H = GetHeight();
    const TGUI_RECT<zk_int32> whole{0, 0, W, H};
    const zk_int32 state = GetState();

    // The group look is drawn completely in this branch; the frame, title and box code below
    // applies to ordinary windows only.
    if (HasStyle(GUIWS_GROUPBOX)) {
        if (!HasStyle(GUIWS_TRANSPARENT)) context.FillRect(whole, system->GetColor(kControlFrame), 1);
        if (painter != nullptr)
            painter->DrawGroupBox(context, whole, Rect32(m_layout.minimizeRect), Metric(kTitleHeight),
                                  Metric(kGroupInset), GetName().GetCStr(), &state, HasStyle(GUIWS_CAPTION));
        if (HasStyle(GUIWS_VSCROLL) && m_scrollBars[kVertical]) m_scrollBars[kVertical]->Draw(context);
        if (HasStyle(GUIWS_HSCROLL) && m_scrollBars[kHorizontal]) m_scrollBars[kHorizontal]->Draw(context);
        return;
    }
    if (HasStyle(GUIWS_THINFRAME | GUIWS_THICKFRAME)) {
        const zk_int32 o = Metric(kOutline);
        context.DrawFrame(whole, o, system->GetColor(kWindowOutline), 0, GUIDrawContext::kFrameFlat);
        // The outline is part of the frame width. With a frame of 4 and an outline of 1, a raised
        // band of 3 is drawn just inside it; a frame no wider than the outline gets no band.
        const zk_int32 d = m_layout.frameWidth - o;
        if (d > 0)
            context.DrawFrame(TGUI_RECT<zk_int32>{o, o, W - o, H - o}, d, system->GetColor(kWindowFrame), 0,
                              GUIDrawContext::kFrameRaised);
    }
    if (HasStyle(GUIWS_CAPTION)) {
        const TGUI_RECT<zk_int32> title = Rect32(m_layout.titleRect);
        if (painter != nullptr) painter->DrawTitleBar(context, title, &state);
        const zk_wchar* name = GetName().GetCStr();
        if (name != nullptr && name[0] != 0) {
            GUIFont* font = system->GetFont(HasState(GUISTATE_ACTIVE) ? GUISystem::kFontCaption
                                                                     : GUISystem::kFontCaptionInactive);
            if (font != nullptr && context.SetFont(font)) {
                // The style is applied after the font is set and before the text is drawn, and
                // EndText is reached only if SetFont succeeded.
                context.ApplyFontStyle(&font->style);
                context.DrawText(title, name);
                context.EndText();
            }
        }
    }
    // Builds the look of a title box from the live pointer state, so a box can be active, pressed
    // and hot at once.
    auto boxFlags = [this](zk_uint32 code) {
        zk_int32 flags = 0;
        if (HasState(GUISTATE_ACTIVE)) flags |= GUIWindowPainter::kFlagActive;
        if (m_pressedCode == code) flags |= GUIWindowPainter::kFlagPressed;
        if (m_hoverCode == code) flags |= GUIWindowPainter::kFlagHot;
        return flags;
    };
    if (HasStyle(GUIWS_CLOSEBOX) && painter != nullptr) {
        const zk_int32 flags = boxFlags(GUIHT_CLOSE);
        painter->DrawCloseButton(context, Rect32(m_layout.closeRect), &flags);
    }
    if (HasStyle(GUIWS_MINIMIZEBOX) && painter != nullptr) {
        const zk_int32 flags = boxFlags(GUIHT_MINIMIZE);
        painter->DrawMinimizeButton(context, Rect32(m_layout.minimizeRect), &flags);
    }
    const zk_uint32 frame = system->GetColor(kWindowFrame);
    if (HasStyle(GUIWS_BORDER))
        context.DrawFrame(Rect32(m_layout.borderRect), Metric(kBorder), frame, BlendOf(frame), GUIDrawContext::kFrameSunken);
    if (HasStyle(GUIWS_VSCROLL) && m_scrollBars[kVertical]) m_scrollBars[kVertical]->Draw(context);
    if (HasStyle(GUIWS_HSCROLL) && m_scrollBars[kHorizontal]) m_scrollBars[kHorizontal]->Draw(context);
    // The corner is filled whenever the layout placed one, also when it is merely the gap between
    // two scroll bars.
    if (!m_layout.sizeBoxRect.IsEmpty()) context.FillRect(Rect32(m_layout.sizeBoxRect), frame, BlendOf(frame));
}

// ---------------------------------------------------------------------------------------------
// Animations.

void GUIWidget::ConnectUpdate(const char* handler, bool connect) {
    GUISystem* system = GetSystem();
    if (system == nullptr) return;
    // The handler is found by its name in the object's runtime class, so renaming an update method
    // means changing the strings passed here too. Connecting and disconnecting must use the same
    // name.
    ZKRF::MethodOverloadSet* method = GetRuntimeClass()->FindMethod(handler);
    if (connect)
        system->Connect(system, &GUISystem::signalOnUpdate, this, method, 0, 0);
    else
        system->Disconnect(system, &GUISystem::signalOnUpdate, this, method);
}

zk_int32 GUIWidget::StartFadeIn() {
    // Fades start only on an open window. The first alpha is low but not zero, and UpdateFadeIn
    // raises it from there.
    if (GetOpenState() != kOpen) return 0;
    SetAlpha(10);
    ConnectUpdate("UpdateFadeIn", true);
    return 1;
}

void GUIWidget::UpdateFadeIn(zk_float32 seconds) {
    const zk_int32 ms = Metric(GUIWidgetDetail::kFadeMs);
    if (ms != 0) {
        // The step grows with the elapsed time: 0.25 seconds of a 1000 ms fade add 63, taking
        // alpha from 10 to 73. The fraction is cut off at each step.
        const zk_int32 v = GetAlpha() + static_cast<zk_int32>(seconds * 1000.0f * 255.0f / static_cast<zk_float32>(ms));
        if (v < 255) {
            SetAlpha(static_cast<zk_uint8>(std::max(v, 0)));
            return;
        }
    }
    // Reached at full alpha, or on the first update when the fade time is 0. Without the
    // disconnect the handler would go on running every update.
    ConnectUpdate("UpdateFadeIn", false);
    SetAlpha(255);
}

zk_int32 GUIWidget::StartFadeOutClose() {
    if (GetOpenState() != kOpen) return 0;
    ConnectUpdate("UpdateFadeOutClose", true);
    return 1;
}

void GUIWidget::UpdateFadeOutClose(zk_float32 seconds) {
    const zk_int32 ms = Metric(GUIWidgetDetail::kFadeMs);
    // Counts down at the rate at which UpdateFadeIn counts up; a fade time of 0 gives 0, so the
    // window closes on the first update.
    const zk_int32 v =
        ms != 0 ? GetAlpha() - static_cast<zk_int32>(seconds * 1000.0f * 255.0f / static_cast<zk_float32>(ms)) : 0;
    if (v > 10) {
        SetAlpha(static_cast<zk_uint8>(std::min(v, 255)));
        return;
    }
    // The handler is disconnected before Close, so no further fade step reaches a window that has
    // closed.
    ConnectUpdate("UpdateFadeOutClose", false);
    Close();
}

zk_int32 GUIWidget::Minimize(zk_int32 smooth) {
    // Minimising needs a caption, because the title is all that remains visible. The call returns
    // 0 if it is refused.
    if (HasState(GUISTATE_MINIMIZED) || !HasStyle(GUIWS_CAPTION) || HasStyle(GUIWidgetDetail::kNoMinimizeBits)) return 0;
    // The full height is stored before anything shrinks; it sets the speed of both animations and
    // the height to return to.
    m_savedHeight = static_cast<zk_uint16>(GetHeight());
    AddState(GUISTATE_MINIMIZING);
    ConnectUpdate(smooth != 0 ? "UpdateMinimizing" : "UpdateMinimizingNoSmooth", true);
    return 1;
}

void GUIWidget::UpdateMinimizing(zk_float32 seconds) {
    const zk_int32 m = MinimizedHeight();
    const zk_int32 ms = Metric(GUIWidgetDetail::kMinimizeMs);
    // Each step removes a share of the saved height, not of the current one, so the speed is even:
    // at 200 high with 1000 ms, 0.25 seconds take off 50.
    const zk_int32 h = ms == 0 ? m
                               : GetHeight() - static_cast<zk_int32>(static_cast<zk_float32>(m_savedHeight) * seconds *
                                                                      1000.0f / static_cast<zk_float32>(ms));
    // The last step is left to FinishMinimize, which sets the exact height, so overshooting does
    // no harm.
    if (h > m) {
        SetWindowPos(GetRect().left, GetRect().top, GetWidth(), h);
        return;
    }
    ConnectUpdate("UpdateMinimizing", false);
    FinishMinimize();
}

// Waits for the next update and then finishes in one step, so the change does not happen inside
// the call to Minimize.
void GUIWidget::UpdateMinimizingNoSmooth(zk_float32) {
    ConnectUpdate("UpdateMinimizingNoSmooth", false);
    FinishMinimize();
}

// Shared end of both ways of minimising. Minimum and maximum height both become the title height,
// which pins the height while the width can still be dragged. OnMinimized runs last, when size and
// state are final.
void GUIWidget::FinishMinimize() {
    const zk_int32 m = MinimizedHeight();
    RemoveState(GUISTATE_MINIMIZING);
    AddState(GUISTATE_MINIMIZED);
    SetMinSize(static_cast<zk_int16>(m), static_cast<zk_int16>(m));
    SetMaxSize(static_cast<zk_int16>(Metric(GUIWidgetDetail::kLargestWindow)), static_cast<zk_int16>(m));
    SetWindowPos(GetRect().left, GetRect().top, GetWidth(), m);
    OnMinimized();
}

zk_int32 GUIWidget::Restore(zk_int32 smooth) {
    if (!HasState(GUISTATE_MINIMIZED) || !HasStyle(GUIWS_CAPTION) || HasStyle(GUIWidgetDetail::kNoMinimizeBits)) return 0;
    TGUI_SIZE<zk_int32> smallest{0, 0}, largest{0, 0};
    // The normal limits replace the pinned ones before the first growing step is made.
    MinSize(smallest);
    MaxSize(largest);
    SetMinSize(static_cast<zk_int16>(smallest.width), static_cast<zk_int16>(smallest.height));
    SetMaxSize(static_cast<zk_int16>(largest.width), static_cast<zk_int16>(largest.height));
    // The minimised state stays set beside the restoring one until FinishRestore removes both.
    AddState(GUISTATE_RESTORING);
    ConnectUpdate(smooth != 0 ? "UpdateRestoring" : "UpdateRestoringNoSmooth", true);
    return 1;
}

void GUIWidget::UpdateRestoring(zk_float32 seconds) {
    const zk_int32 ms = Metric(GUIWidgetDetail::kMinimizeMs);
    // Grows by a share of the saved height: from 28 towards 200 with 1000 ms, 0.25 seconds give
    // 78. At or beyond the saved height the animation ends.
    const zk_int32 h = ms == 0 ? m_savedHeight
                               : GetHeight() + static_cast<zk_int32>(static_cast<zk_float32>(m_savedHeight) * seconds *
                                                                      1000.0f / static_cast<zk_float32>(ms));
    if (h < m_savedHeight) {
        SetWindowPos(GetRect().left, GetRect().top, GetWidth(), h);
        return;
    }
    ConnectUpdate("UpdateRestoring", false);
    FinishRestore();
}

void GUIWidget::UpdateRestoringNoSmooth(zk_float32) {
    ConnectUpdate("UpdateRestoringNoSmooth", false);
    FinishRestore();
}

void GUIWidget::FinishRestore() {
    RemoveState(GUISTATE_RESTORING | GUISTATE_MINIMIZED);
    // The saved height is applied exactly here, whatever the steps added up to, and only then
    // forgotten.
    SetWindowPos(GetRect().left, GetRect().top, GetWidth(), m_savedHeight);
    m_savedHeight = 0;
    OnRestored();
}

// ---------------------------------------------------------------------------------------------
// Scroll bars.

GUIScrollBarUtil* GUIWidget::GetScrollBar(zk_int32 index) const {
    // Any other index gives null instead of reading beyond the array, so callers need just one
    // null check.
    return index == kHorizontal || index == kVertical ? m_scrollBars[index].Get() : nullptr;
}

void GUIWidget::PlaceScrollBars() {
    using GUIWidgetDetail::Rect32;
    // Bars get the cached layout's rectangles, so the layout must be computed before this runs.
    if (m_scrollBars[kVertical]) m_scrollBars[kVertical]->SetBarRect(Rect32(m_layout.vScrollRect));
    if (m_scrollBars[kHorizontal]) m_scrollBars[kHorizontal]->SetBarRect(Rect32(m_layout.hScrollRect));
}

GUIScrollPosInfo GUIWidget::PosInfoOf(const GUIScrollBarUtil* bar) const {
    // Without a bar the caller receives this zeroed record.
    GUIScrollPosInfo info{0, 0.0f, 0};
    if (bar != nullptr) bar->GetPosInfo(info);
    return info;
}

zk_int32 GUIWidget::SetScrollInfo(zk_int32 index, const GUIScrollRangeInfo& range) {
    if (index != kHorizontal && index != kVertical) return 0;
    if (!m_scrollBars[index]) {
        // Created on demand as the vertical kind, whatever the index.
        m_scrollBars[index] = GUINew<GUIScrollBarUtil>(1);
        if (!m_scrollBars[index]) return 0;
        // A bar made after the last layout has no position yet, so it is given the cached
        // rectangle at once.
        PlaceScrollBars();
    }
    m_scrollBars[index]->SetRange(range);
    return 1;
}

zk_int32 GUIWidget::GetScrollRange(zk_int32 index, zk_int32 out[3]) const {
    const GUIScrollBarUtil* bar = GetScrollBar(index);
    // With no bar the output array is left untouched, so the caller must look at the return value
    // first.
    if (bar == nullptr) return 0;
    out[0] = bar->GetRangeMin();
    out[1] = bar->GetRangeMax();
    out[2] = bar->GetPageSize();
    return 1;
}

GUIScrollPosInfo GUIWidget::GetScrollPosInfo(zk_int32 index) const { return PosInfoOf(GetScrollBar(index)); }

zk_int32 GUIWidget::SetScrollPos(zk_int32 index, zk_int32 position) {
    GUIScrollBarUtil* bar = GetScrollBar(index);
    if (bar == nullptr) return 0;
    // Moving a bar from code does not call OnVScroll or OnHScroll here; in this class only pointer
    // actions do.
    bar->SetPosition(position);
    return 1;
}

void GUIWidget::DrawNameLabel(GUIDrawContext& context, zk_int32 width) {
    if (GetName().IsEmpty()) return;
    GUISystem* system = GetSystem();
    if (system == nullptr || !system->HasTables() || !context.SetFont(system->GetFont(GUISystem::kFontDefault))) return;
    // A copy of the context's current style is changed in one field and applied again, so the
    // font's other settings carry over.
    GUIFontStyle style = context.GetFontStyle();
    style.vAlign = 1;
    context.ApplyFontStyle(&style);
    context.DrawText(TGUI_RECT<zk_int32>{0, 0, width, GetLocalClientRect().Height()}, GetName().GetCStr());
    context.EndText();
}

}  // namespace GuiFramework
