/*
 * Gives every window its life cycle, its message routing and its geometry, with handlers that
 * mostly do nothing until a subclass overrides them. Creation links the window to a parent or
 * straight to a system, settles style and layer, registers it, and only then runs the OnCreate
 * hook. Closing goes the other way over two queued signals, so links are dropped in a later
 * delivery and not inside Close. Rectangles are kept relative to the parent's client area, and the
 * screen conversions walk up the parent chain until a top-level window ends it. Two counters, read
 * up the same chain, decide whether input is blocked.
 */
#include "GuiFramework/GUIWindowBase.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIInvoker0.h"
#include "GuiFramework/GUIInvoker2.h"
#include "GuiFramework/GUIPostedSignal.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUIWindowManager.h"
#include "GuiFramework/GUIWindowPainter.h"

namespace GuiFramework {

// Connect and PostSignal below take the addresses of these objects, so connecting and posting must
// both name the same static object.
GUISignal GUIWindowBase::signalPreClose = {"signalPreClose", 0};
GUISignal GUIWindowBase::signalPostClose = {"signalPostClose", 0};
GUISignal GUIWindowBase::signalOnMove = {"signalOnMove", 0};
GUISignal GUIWindowBase::signalOnAddChild = {"signalOnAddChild", 0};

namespace GUIWindowBaseDetail {
// System metrics and colours the base reads.
constexpr zk_int32 kThinFrameMetric = 2, kOutlineMetric = 6, kBorderMetric = 12;
constexpr zk_int32 kWindowFrameColor = 1, kWindowOutlineColor = 2;
constexpr zk_uint32 kPlaceholderColor = 0xC8FF2080u;
constexpr zk_uint32 kLayerBits = GUIWS_TOPMOST | GUIWS_BACK | GUIWS_BOTTOMMOST;

// Without a system or its tables every metric reads 0, so frames take no room and the client
// rectangle equals the whole window.
zk_int32 MetricOf(const GUISystem* system, zk_int32 index) {
    return system != nullptr && system->HasTables() ? system->GetMetric(index) : 0;
}
zk_uint32 ColorOf(const GUISystem* system, zk_int32 index) {
    return system != nullptr && system->HasTables() ? system->GetColor(index) : 0u;
}
// The inset of the base's client rectangle: border plus thin frame.
zk_int32 BaseInset(const GUISystem* system, zk_uint32 style) {
    // The two widths add up. With a border metric of 2 and a thin frame metric of 3, a window with
    // both styles gets 5, one with only the border 2, and one with neither 0.
    zk_int32 inset = 0;
    if ((style & GUIWS_BORDER) != 0) inset += MetricOf(system, kBorderMetric);
    if ((style & GUIWS_THINFRAME) != 0) inset += MetricOf(system, kThinFrameMetric);
    return inset;
}
// Keeps the value only within -32768 to 32767, the range of the stored client rectangle.
zk_int16 Narrow(zk_int32 value) { return static_cast<zk_int16>(value); }
}  // namespace GUIWindowBaseDetail

// The size limits set here are applied by SetWindowPos alone; creation stores the requested
// rectangle without clamping it.
GUIWindowBase::GUIWindowBase(const GUIString& name)
    : m_name(name),
      m_rect{0, 0, 0, 0},
      m_style(0),
      m_extra(0),
      m_clientRect{0, 0, 0, 0},
      m_state(0),
      m_layer(0),
      m_minSize{10, 10},
      m_maxSize{2048, 2048},
      m_cursorId(0),
      m_alpha(255),
      m_openState(kNotOpen),
      m_disableCount(0),
      m_inputDisableCount(0) {}

GUIWindowBase::~GUIWindowBase() {
    // Virtual calls no longer reach a subclass from here, so a subclass with its own OnDestroy
    // work must have run it before this point.
    GUIWindowBase::OnDestroy();
    ClearAlive();
    // The members then go name, painter, system, owner, parent.
}

ZKRF::ZKRuntimeClass* GUIWindowBase::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUIWindowBase>();
}

GUIWindowManager* GUIWindowBase::GetWindowManager() const {
    return m_system ? m_system->GetWindowManager() : nullptr;
}

void GUIWindowBase::OnDestroy() {
    // Unregistering needs the system link, so it comes before the links are dropped. On a second
    // run the link is empty and this step is skipped.
    if (m_system) m_system->UnregisterWindow(this);
    m_parent.Reset();
    m_owner.Reset();
    // The system may go with the last link: keep it until the painter is dropped.
    TGUIObjectPtr<GUISystem> system = m_system;
    m_system.Reset();
    m_painter.Reset();
    m_openState = kNotOpen;
}

// ---------------------------------------------------------------------------------------------
// Plain answers of the virtual operations.

zk_int32 GUIWindowBase::AddChild(GUIWindowBase*) { return 0; }
// Null means there is no list at all, so a caller must test the result before walking it.
GUIWindowArray* GUIWindowBase::GetChildren() { return nullptr; }
void GUIWindowBase::GetOrigin(TGUI_POINT<zk_int32>& origin) const { origin = TGUI_POINT<zk_int32>{0, 0}; }
GUIWindowBase* GUIWindowBase::GetNextChild(GUIWindowBase*, zk_int32) { return nullptr; }
zk_int32 GUIWindowBase::CanFocusChildren() { return 1; }
zk_int32 GUIWindowBase::CanTakeFocus() { return 1; }

// The pointer handed on points into the message itself, so a handler may use it only during the
// call and must copy what it wants to keep. Non-client handlers also get the hit code, except the
// leave handler, which has none. The handler's answer is returned unchanged, so a 0 can mean an
// unknown kind or a handler that did nothing.
zk_int32 GUIWindowBase::DispatchMessage(const GUIMessage& message) {
    const GUIPointerState* p = &message.payload;
    const zk_uint32 hit = message.hitCode;
    switch (message.kind) {
        case GUIMSG_MOUSEMOVE: return OnMouseMove(p);
        case GUIMSG_MOUSELEAVE: return OnMouseLeave(p);
        case GUIMSG_LBUTTONDOWN: return OnLButtonDown(p);
        case GUIMSG_LBUTTONUP: return OnLButtonUp(p);
        case GUIMSG_RBUTTONDOWN: return OnRButtonDown(p);
        case GUIMSG_RBUTTONUP: return OnRButtonUp(p);
        case GUIMSG_MBUTTONDOWN: return OnMButtonDown(p);
        case GUIMSG_MBUTTONUP: return OnMButtonUp(p);
        case GUIMSG_LBUTTONDBLCLK: return OnLButtonDblClk(p);
        case GUIMSG_RBUTTONDBLCLK: return OnRButtonDblClk(p);
        case GUIMSG_MBUTTONDBLCLK: return OnMButtonDblClk(p);
        case GUIMSG_MOUSEWHEEL: return OnMouseWheel(p);
        case GUIMSG_NCMOUSEMOVE: return OnNcMouseMove(hit, p);
        case GUIMSG_NCMOUSELEAVE: return OnNcMouseLeave(p);
        case GUIMSG_NCLBUTTONDOWN: return OnNcLButtonDown(hit, p);
        case GUIMSG_NCLBUTTONUP: return OnNcLButtonUp(hit, p);
        case GUIMSG_NCRBUTTONDOWN: return OnNcRButtonDown(hit, p);
        case GUIMSG_NCRBUTTONUP: return OnNcRButtonUp(hit, p);
        case GUIMSG_NCMBUTTONDOWN: return OnNcMButtonDown(hit, p);
        case GUIMSG_NCMBUTTONUP: return OnNcMButtonUp(hit, p);
        case GUIMSG_NCLBUTTONDBLCLK: return OnNcLButtonDblClk(hit, p);
        case GUIMSG_NCRBUTTONDBLCLK: return OnNcRButtonDblClk(hit, p);
        case GUIMSG_NCMBUTTONDBLCLK: return OnNcMButtonDblClk(hit, p);
        case GUIMSG_NCMOUSEWHEEL: return OnNcMouseWheel(hit, p);
        default: return 0;
    }
}

zk_int32 GUIWindowBase::OnMouseMove(const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnNcMouseMove(zk_uint32, const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnLButtonDown(const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnLButtonUp(const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnRButtonDown(const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnRButtonUp(const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnMButtonDown(const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnMButtonUp(const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnLButtonDblClk(const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnRButtonDblClk(const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnMButtonDblClk(const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnMouseWheel(const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnNcLButtonDown(zk_uint32, const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnNcLButtonUp(zk_uint32, const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnNcRButtonDown(zk_uint32, const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnNcRButtonUp(zk_uint32, const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnNcMButtonDown(zk_uint32, const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnNcMButtonUp(zk_uint32, const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnNcLButtonDblClk(zk_uint32, const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnNcRButtonDblClk(zk_uint32, const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnNcMButtonDblClk(zk_uint32, const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnNcMouseWheel(zk_uint32, const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnMouseLeave(const GUIPointerState*) { return 0; }
zk_int32 GUIWindowBase::OnNcMouseLeave(const GUIPointerState*) { return 0; }

// An answer of 1 means that a target was found and SetFocus was called on it. The result of
// SetFocus is not looked at, so 1 does not prove that the focus moved.
zk_int32 GUIWindowBase::OnCommand(const GUICommand& command) {
    switch (command.code) {
        case GUICMD_FOCUSCHILD: {
            // HasState is true if any of the bits is set, so one of these states is enough to keep
            // the focus from entering the children.
            if (HasState(GUISTATE_MINIMIZED | GUISTATE_MINIMIZING | GUISTATE_RESTORING)) return 0;
            if (CanFocusChildren() != 1) return 0;
            // A null start asks for the first child going forward. The base GetNextChild has none
            // to give, so a plain window answers 0 here although CanFocusChildren says 1.
            GUIWindowBase* child = GetNextChild(nullptr, 1);
            if (child == nullptr) return 0;
            child->SetFocus();
            return 1;
        }
        case GUICMD_FOCUSPARENT: {
            GUIWindowBase* parent = IsTopLevel() ? nullptr : GetParent();
            if (parent == nullptr) return 0;
            parent->SetFocus();
            return 1;
        }
        case GUICMD_FOCUSNEXT: {
            // Climbs until some ancestor level has a next sibling. If A holds B and C, and the
            // focus is on B's last child, B has nothing further, so the loop moves up to B and A
            // offers C. The climb never leaves a top-level window, and children of the current
            // window are not entered; that is the job of GUICMD_FOCUSCHILD.
            for (GUIWindowBase* w = this; !w->IsTopLevel() && w->GetParent() != nullptr; w = w->GetParent()) {
                GUIWindowBase* next = w->GetParent()->GetNextChild(w, 1);
                if (next != nullptr) {
                    next->SetFocus();
                    return 1;
                }
            }
            return 0;
        }
        case GUICMD_FOCUSPREV: {
            GUIWindowBase* parent = IsTopLevel() ? nullptr : GetParent();
            if (parent == nullptr) return 0;
            // Mirrors the forward order: going back from C, whose previous sibling B has children
            // b1 and b2, lands on b2 and not on B. A minimized window stops the descent and
            // becomes the target itself. With no previous sibling the parent takes the focus.
            GUIWindowBase* target = parent->GetNextChild(this, 0);
            if (target != nullptr) {
                // The deepest last descendant of the previous sibling.
                while (!target->HasState(GUISTATE_MINIMIZED) && target->CanFocusChildren() == 1) {
                    GUIWindowBase* last = target->GetNextChild(nullptr, 0);
                    if (last == nullptr) break;
                    target = last;
                }
            } else {
                target = parent;
            }
            target->SetFocus();
            return 1;
        }
        default: return 0;
    }
}

zk_int32 GUIWindowBase::OnChildFocused(GUIWindowBase*) { return 0; }

zk_int32 GUIWindowBase::GetClientRect(TGUI_RECT<zk_int32>& rect) {
    // The result is not clamped. A window narrower than twice the inset gets a right edge left of
    // its left edge, and HitTest then finds no client point in it. With an inset of 5, a 100 by 80
    // window gives (5, 5, 95, 75).
    const zk_int32 a = GUIWindowBaseDetail::BaseInset(m_system.Get(), m_style);
    rect = TGUI_RECT<zk_int32>{a, a, GetWidth() - a, GetHeight() - a};
    return 1;
}

zk_int32 GUIWindowBase::HitTest(zk_int32 x, zk_int32 y) {
    // The stored client rectangle is window-local, so the point is shifted first. Left and top
    // edges count as inside, right and bottom do not: with the window at x 50 and a client range
    // of 5 to 95, x 55 hits and x 145 misses.
    const zk_int32 lx = x - m_rect.left;
    const zk_int32 ly = y - m_rect.top;
    if (lx >= m_clientRect.left && lx < m_clientRect.right && ly >= m_clientRect.top && ly < m_clientRect.bottom)
        return GUIHT_CLIENT;
    return GUIHT_NOWHERE;
}

zk_int32 GUIWindowBase::OnMenuCommand(zk_int32) { return 0; }
zk_int32 GUIWindowBase::OnSetFocus() { return 0; }
zk_int32 GUIWindowBase::OnKillFocus() { return 0; }
zk_int32 GUIWindowBase::OnActivate(zk_int32) { return 0; }
zk_int32 GUIWindowBase::OnKeyDown(const GUIKeyEvent&) { return 0; }
zk_int32 GUIWindowBase::OnKeyUp(const GUIKeyEvent&) { return 0; }
zk_int32 GUIWindowBase::OnChar(const GUIKeyEvent&) { return 0; }
zk_int32 GUIWindowBase::OnLayoutChanged() { return 0; }
zk_int32 GUIWindowBase::OnRectChanged(const TGUI_RECT<zk_int32>&, const TGUI_RECT<zk_int32>&) { return 0; }
zk_int32 GUIWindowBase::OnMoved() { return 0; }
void GUIWindowBase::OnMinimized() {}
void GUIWindowBase::OnRestored() {}
void GUIWindowBase::OnUpdate(zk_float32) {}
zk_int32 GUIWindowBase::OnCreate() { return 1; }

zk_int32 GUIWindowBase::PreCreate(GUIWindowCreateInfo& info) {
    // FinishCreate has already dropped the thin frame if both frame styles were asked for, so a
    // base window created with both ends up with neither. An override that wants a caption or
    // thick frame must not let this code clear the bits.
    info.style &= ~(GUIWS_CAPTION | GUIWS_THICKFRAME);
    return 1;
}

void GUIWindowBase::OnClose() { m_owner.Reset(); }

void GUIWindowBase::Draw(GUIDrawContext& context) {
    // The context's origin is already the client corner, so only the size of the client rectangle
    // is used here, not its position.
    const TGUI_RECT<zk_int32> fill{0, 0, m_clientRect.right - m_clientRect.left, m_clientRect.bottom - m_clientRect.top};
    context.FillRect(fill, GUIWindowBaseDetail::kPlaceholderColor, 1);
}

void GUIWindowBase::DrawFrame(GUIDrawContext& context) {
    using namespace GUIWindowBaseDetail;
    const GUISystem* system = m_system.Get();
    // Draws rings from the outside in, shrinking r after each. With an outline of 1, a thin frame
    // of 3 and a border of 2, the outline covers pixel 0, the raised ring pixels 1 and 2, and the
    // border pixels 3 and 4. The sum of 5 matches BaseInset, so the client area starts right
    // inside the border; change both together.
    TGUI_RECT<zk_int32> r{0, 0, GetWidth(), GetHeight()};
    if (HasStyle(GUIWS_THINFRAME)) {
        const zk_int32 f = MetricOf(system, kOutlineMetric);
        const zk_int32 e = MetricOf(system, kThinFrameMetric);
        context.DrawFrame(r, f, ColorOf(system, kWindowOutlineColor), 0, GUIDrawContext::kFrameFlat);
        r = TGUI_RECT<zk_int32>{r.left + f, r.top + f, r.right - f, r.bottom - f};
        if (e - f > 0) {
            context.DrawFrame(r, e - f, ColorOf(system, kWindowFrameColor), 0, GUIDrawContext::kFrameRaised);
            r = TGUI_RECT<zk_int32>{r.left + e - f, r.top + e - f, r.right - (e - f), r.bottom - (e - f)};
        }
    }
    if (HasStyle(GUIWS_BORDER))
        context.DrawFrame(r, MetricOf(system, kBorderMetric), ColorOf(system, kWindowFrameColor), 0,
                          GUIDrawContext::kFrameSunken);
}

void GUIWindowBase::DrawBackdrop(GUIDrawContext& context) {
    if (GUIWindowPainter* painter = m_painter.Get())
        painter->DrawBackdrop(context, TGUI_RECT<zk_int32>{0, 0, GetWidth(), GetHeight()});
}

void GUIWindowBase::DrawFocusOverlay(GUIDrawContext&) {}

// ---------------------------------------------------------------------------------------------
// Creation and closing.

zk_int32 GUIWindowBase::Create(GUIWindowBase* parent, const GUIWindowCreateInfo& info) {
    // A window is created at most once: after a finished close the state is kNotOpen again, but
    // the alive bit is gone and this test refuses it.
    if (!IsAlive() || m_openState != kNotOpen) return 0;
    if (parent == nullptr || parent == this || !parent->IsAlive()) return 0;
    // The parent has to accept the child first, and the child's own parent and system links are
    // still empty while AddChild runs. The base AddChild answers 0, so only a subclass that
    // overrides it can be a parent.
    if (parent->AddChild(this) == 0) return 0;
    m_parent = parent;
    m_system = parent->m_system;
    // The parent may itself not have been created yet and so have no system to pass on.
    if (!m_system) {
        m_parent.Reset();
        ClearAlive();
        return 0;
    }
    return FinishCreate(info);
}

zk_int32 GUIWindowBase::CreateRoot(GUISystem* system, const GUIWindowCreateInfo& info) {
    // No parent link is set and the top-level style is not forced; whether this window counts as
    // top-level depends on the style in the record.
    if (!IsAlive() || m_openState != kNotOpen || system == nullptr || !system->IsAlive()) return 0;
    m_system = system;
    return FinishCreate(info);
}

void GUIWindowBase::AbortCreate() {
    m_parent.Reset();
    // The painter goes before the system, the same order OnDestroy keeps.
    m_painter.Reset();
    m_system.Reset();
    ClearAlive();
}

zk_int32 GUIWindowBase::FinishCreate(const GUIWindowCreateInfo& given) {
    using namespace GUIWindowBaseDetail;
    // Works on a copy, so changes made here and by PreCreate do not reach the caller's record.
    GUIWindowCreateInfo info = given;
    m_painter = m_system->GetPainter();
    if ((info.style & GUIWS_THINFRAME) != 0 && (info.style & GUIWS_THICKFRAME) != 0) info.style &= ~GUIWS_THINFRAME;
    // Runs before the rectangle and style are stored, so an override must read and change the
    // record; the window's own fields still hold their constructor values.
    if (PreCreate(info) == 0) {
        AbortCreate();
        return 0;
    }
    m_rect = TGUI_RECT<zk_int32>{info.rect.left, info.rect.top, info.rect.right, info.rect.bottom};
    m_style = info.style;
    m_extra = info.extra;

    const bool topLevel = IsTopLevel();
    const zk_uint32 layerBits = m_style & kLayerBits;
    // Clearing the lowest set bit leaves something only if two or more were set: 0110 & 0101 is
    // 0100, while 0100 & 0011 is 0. Contradictory layer bits are all dropped, and a top-level
    // window then falls into the normal layer. Child windows lose even a single layer bit.
    const bool several = (layerBits & (layerBits - 1)) != 0;
    if ((layerBits != 0 && !topLevel) || several) m_style &= ~kLayerBits;
    if (!topLevel) {
        m_layer = 0;
        m_style &= ~GUIWS_NOACTIVATE;
    } else if (HasStyle(GUIWS_TOPMOST)) {
        m_layer = GUILAYER_TOPMOST;
    } else if (HasStyle(GUIWS_BACK)) {
        m_layer = GUILAYER_BACK;
    } else if (HasStyle(GUIWS_BOTTOMMOST)) {
        m_layer = GUILAYER_BOTTOMMOST;
    } else {
        m_layer = GUILAYER_NORMAL;
    }

    // Style, extra value and layer are settled before the window is registered, so the system
    // never gets a half-filled window.
    if (m_system->RegisterWindow(this) == 0) {
        AbortCreate();
        return 0;
    }
    // Set before OnCreate, so IsOpen already answers true inside that hook.
    m_openState = kOpen;

    // The base PreCreate removes the caption bit, so this placement applies only to subclasses
    // that keep it. HasStyle matches any of the three listed bits, and one of them is enough to
    // leave the window where the record put it.
    if (topLevel && HasStyle(GUIWS_CAPTION) && !HasStyle(GUIWS_TRANSPARENT | GUIWS_GROUPBOX | GUIWS_UNMANAGED)) {
        if (GUIWindowManager* manager = m_system->GetWindowManager()) {
            TGUI_RECT<zk_int32> placed = m_rect;
            manager->PlaceNewWindow(placed, m_rect);
            m_rect = placed;
        }
    }
    // Must follow the placement and precede OnCreate, so that the hook finds a valid client
    // rectangle. OnLayoutChanged is not called for this first computation.
    UpdateClientRect();

    if (OnCreate() == 0) {
        // Unregister while the system link still exists, since AbortCreate drops it. AbortCreate
        // leaves the open state alone, so it is reset here.
        m_system->UnregisterWindow(this);
        m_openState = kNotOpen;
        AbortCreate();
        return 0;
    }
    if (topLevel) BringToTop();
    return 1;
}

void GUIWindowBase::UpdateClientRect() {
    using GUIWindowBaseDetail::Narrow;
    TGUI_RECT<zk_int32> client{0, 0, 0, 0};
    // The virtual call lets a subclass reserve room for its own frame parts. An override that
    // writes nothing leaves an empty rectangle.
    GetClientRect(client);
    m_clientRect = TGUI_RECT<zk_int16>{Narrow(client.left), Narrow(client.top), Narrow(client.right), Narrow(client.bottom)};
}

zk_int32 GUIWindowBase::Close() {
    if (m_openState == kNotOpen) return 0;
    if (m_openState == kClosing) return 1;
    OnClose();
    GUISystem* system = m_system.Get();
    if (system == nullptr) return 0;
    ZKRF::ZKRuntimeClass* runtimeClass = GetRuntimeClass();
    // The handlers are looked up by name through reflection, so these strings have to match the
    // registered names; renaming the methods alone is not enough.
    system->Connect(this, &signalPreClose, this, runtimeClass->FindMethod("_OnPreClose"), 0, 0);
    system->Connect(this, &signalPostClose, this, runtimeClass->FindMethod("_OnPostClose"), 0, 0);
    GUIPostedSignal* posting = GUIPostedSignal::Make<GUIInvoker0>(this, &signalPreClose);
    // Worked out before PostSignal is called, so the signal object is not touched after it was
    // handed over.
    const zk_int32 posted = posting != nullptr && system->GetRouter() != nullptr ? 1 : 0;
    system->PostSignal(posting);
    m_openState = kClosing;
    return posted;
}

void GUIWindowBase::_OnPreClose() {
    // Posting the second signal instead of tearing down at once keeps the window's links in place
    // for the rest of this delivery. If the system link is already gone, nothing is posted.
    if (GUISystem* system = m_system.Get())
        system->PostSignal(GUIPostedSignal::Make<GUIInvoker0>(this, &signalPostClose));
}

void GUIWindowBase::_OnPostClose() {
    // The virtual call runs a subclass's teardown first, while the alive bit is still set;
    // clearing the bit comes last.
    OnDestroy();
    ClearAlive();
}

// ---------------------------------------------------------------------------------------------
// Position, links and counters.

void GUIWindowBase::SetWindowPos(zk_int32 x, zk_int32 y, zk_int32 width, zk_int32 height) {
    if (width < -1 || height < -1) return;
    // The current size is filled in before clamping, so even a call that keeps the size can change
    // it: a window created 5 wide with a minimum of 10 becomes 10 wide on its first move. A width
    // of 0 also becomes 10, and 3000 becomes 2048 under the default limits.
    if (width == -1) width = GetWidth();
    if (height == -1) height = GetHeight();
    if (width < m_minSize.width)
        width = m_minSize.width;
    else if (width > m_maxSize.width)
        width = m_maxSize.width;
    if (height < m_minSize.height)
        height = m_minSize.height;
    else if (height > m_maxSize.height)
        height = m_maxSize.height;

    const TGUI_RECT<zk_int32> oldRect = m_rect;
    // Stored before the hooks run, so they read the new rectangle through GetRect.
    m_rect = TGUI_RECT<zk_int32>{x, y, x + width, y + height};
    const bool resized = oldRect.Width() != width || oldRect.Height() != height;
    const bool moved = oldRect.left != x || oldRect.top != y;
    // The client rectangle is window-local, so a pure move leaves it valid and only a size change
    // recomputes it, before OnLayoutChanged uses it.
    if (resized) {
        UpdateClientRect();
        OnLayoutChanged();
    }
    if (moved) OnMoved();
    if (!resized && !moved) return;
    // A copy, so a nested SetWindowPos inside OnRectChanged cannot alter the rectangle that the
    // signal below carries. That signal is posted for a pure resize too, not just for a move.
    const TGUI_RECT<zk_int32> newRect = m_rect;
    OnRectChanged(newRect, oldRect);
    if (GUISystem* system = m_system.Get())
        system->PostSignal(GUIPostedSignal::Make<GUIInvoker2<TGUI_RECT<zk_int32>, TGUI_RECT<zk_int32>>>(
            this, &signalOnMove, newRect, oldRect));
}

zk_int32 GUIWindowBase::SetCapture(zk_int32 flags) {
    return m_system && m_system->SetCapture(this, flags) ? 1 : 0;
}

void GUIWindowBase::ReleaseCapture() {
    if (m_system) m_system->ReleaseCapture(this);
}

zk_int32 GUIWindowBase::SetUpdateHandler(zk_int32 enable) {
    GUISystem* system = m_system.Get();
    if (system == nullptr) return 0;
    // The lookup goes through the virtual GetRuntimeClass, so it starts from the class the object
    // reports. Connecting and disconnecting use the same system, signal and method, which is what
    // pairs them.
    ZKRF::MethodOverloadSet* method = GetRuntimeClass()->FindMethod("OnUpdate");
    if (enable != 0) return system->Connect(system, &GUISystem::signalOnUpdate, this, method, 0, 0);
    return system->Disconnect(system, &GUISystem::signalOnUpdate, this, method) ? 1 : 0;
}

zk_int32 GUIWindowBase::BringToTop() {
    // A child passes the request upward until a top-level window activates itself; a chain that
    // ends without one gives 0.
    if (IsTopLevel()) return m_system && m_system->ActivateWindow(this) ? 1 : 0;
    GUIWindowBase* parent = GetParent();
    return parent != nullptr ? parent->BringToTop() : 0;
}

zk_int32 GUIWindowBase::SetFocus() {
    return m_system && m_system->FocusWindow(this) ? 1 : 0;
}

zk_int32 GUIWindowBase::SetOwner(GUIWindowBase* owner) {
    if (!IsTopLevel() || !m_system) return 0;
    // The owner link is not written here; the window manager sets it through SetOwnerLink.
    return m_system->SetWindowOwner(this, owner) ? 1 : 0;
}

GUIWindowBase* GUIWindowBase::GetTopLevel() {
    for (GUIWindowBase* w = this; w != nullptr; w = w->GetParent())
        if (w->IsTopLevel()) return w;
    return nullptr;
}

zk_int32 GUIWindowBase::Disable() {
    // Refuses at the limit, because one more step would wrap the count to 0 and make the window
    // count as enabled. Each successful call needs its own Enable.
    if (m_disableCount == kCounterMax) return 0;
    ++m_disableCount;
    DisableClientInput();
    return 1;
}

zk_int32 GUIWindowBase::DisableClientInput() {
    if (m_inputDisableCount == kCounterMax) return 0;
    ++m_inputDisableCount;
    return 1;
}

zk_int32 GUIWindowBase::Enable() {
    if (m_disableCount == 0) return 0;
    // Takes back the client input count that Disable added. After Disable and a separate
    // DisableClientInput the counts are 1 and 2; one Enable leaves 0 and 1, so the frame works
    // again while the client area stays blocked.
    EnableClientInput();
    --m_disableCount;
    return 1;
}

zk_int32 GUIWindowBase::EnableClientInput() {
    if (m_inputDisableCount == 0) return 0;
    --m_inputDisableCount;
    return 1;
}

zk_int32 GUIWindowBase::IsClientInputBlocked() const {
    // The window's own count or that of any ancestor blocks it, but the search stops at the first
    // top-level window, so a dialog is not blocked through its parent link.
    if (m_inputDisableCount != 0) return 1;
    if (IsTopLevel()) return 0;
    const GUIWindowBase* parent = GetParent();
    return parent != nullptr ? parent->IsClientInputBlocked() : 0;
}

zk_int32 GUIWindowBase::IsFrameInputBlocked() const {
    if (m_disableCount != 0) return 1;
    if (IsTopLevel()) return 0;
    const GUIWindowBase* parent = GetParent();
    // Asks the parent about client input, not frame input, because a child lies wholly in its
    // parent's client area. A window with only client input disabled thus keeps its own frame
    // usable, while its children are blocked, frames included.
    return parent != nullptr ? parent->IsClientInputBlocked() : 0;
}

// ---------------------------------------------------------------------------------------------
// Coordinates.

void GUIWindowBase::GetScreenOrigin(TGUI_POINT<zk_int32>& origin) const {
    // A top-level rectangle is already in screen coordinates. For a child at (10, 60) in a
    // top-level window at (100, 50), with client corner (5, 25) and content origin (0, -40), the
    // result is x 10 + 5 + 0 + 100 = 115 and y 60 + 25 - 40 + 50 = 95.
    origin = TGUI_POINT<zk_int32>{m_rect.left, m_rect.top};
    const GUIWindowBase* parent = IsTopLevel() ? nullptr : GetParent();
    if (parent == nullptr) return;
    TGUI_POINT<zk_int32> scroll{0, 0};
    parent->GetOrigin(scroll);
    TGUI_POINT<zk_int32> above{0, 0};
    parent->GetScreenOrigin(above);
    origin.x += parent->m_clientRect.left + scroll.x + above.x;
    origin.y += parent->m_clientRect.top + scroll.y + above.y;
}

void GUIWindowBase::GetScreenClientRect(TGUI_RECT<zk_int32>& rect) const {
    TGUI_POINT<zk_int32> origin{0, 0};
    GetScreenOrigin(origin);
    rect = TGUI_RECT<zk_int32>{m_clientRect.left + origin.x, m_clientRect.top + origin.y, m_clientRect.right + origin.x,
                               m_clientRect.bottom + origin.y};
}

void GUIWindowBase::GetScreenRect(TGUI_RECT<zk_int32>& rect) const {
    rect = m_rect;
    const GUIWindowBase* parent = IsTopLevel() ? nullptr : GetParent();
    if (parent == nullptr) return;
    TGUI_POINT<zk_int32> above{0, 0};
    // Content origins of higher ancestors still come in through this call; only the direct
    // parent's is left out. The child at (10, 60) in the example of GetScreenOrigin gets its top
    // at 60 + 25 + 50 = 135 here, not 95.
    parent->GetScreenOrigin(above);
    const zk_int32 dx = above.x + parent->m_clientRect.left;
    const zk_int32 dy = above.y + parent->m_clientRect.top;
    rect = TGUI_RECT<zk_int32>{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

void GUIWindowBase::ScreenToClientOffset(TGUI_POINT<zk_int32>& offset) const {
    TGUI_POINT<zk_int32> origin{0, 0};
    GetScreenOrigin(origin);
    // The offset is meant to be added to a screen point. With a screen origin of (115, 95) and a
    // client corner of (2, 2) it is (-117, -97), which turns (120, 100) into (3, 3).
    offset = TGUI_POINT<zk_int32>{-(origin.x + m_clientRect.left), -(origin.y + m_clientRect.top)};
}

void GUIWindowBase::ScreenToRectSpaceOffset(TGUI_POINT<zk_int32>& offset) const {
    // Leads to the space of the window's own rectangle, the one HitTest expects. A top-level
    // window needs no shift, so zero stands. As in GetScreenRect, the direct parent's content
    // origin is not included.
    offset = TGUI_POINT<zk_int32>{0, 0};
    const GUIWindowBase* parent = IsTopLevel() ? nullptr : GetParent();
    if (parent == nullptr) return;
    TGUI_POINT<zk_int32> above{0, 0};
    parent->GetScreenOrigin(above);
    offset = TGUI_POINT<zk_int32>{-(above.x + parent->m_clientRect.left), -(above.y + parent->m_clientRect.top)};
}

TGUI_RECT<zk_int32> GUIWindowBase::AdjustWindowRect(GUISystem* system, const TGUI_RECT<zk_int32>& client,
                                                    zk_uint32 style) {
    // Uses the same inset as the base GetClientRect, so the two undo each other: client (0, 0, 90,
    // 70) with inset 5 gives (-5, -5, 95, 75), a 100 by 80 window whose client area is again 90 by
    // 70. Being static, it knows nothing of a subclass's wider frame.
    const zk_int32 a = GUIWindowBaseDetail::BaseInset(system, style);
    return TGUI_RECT<zk_int32>{client.left - a, client.top - a, client.right + a, client.bottom + a};
}

}  // namespace GuiFramework
