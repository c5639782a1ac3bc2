/*
 * Keeps the stacking order of the top-level windows, turns polled pointer and key input into
 * window messages, and draws the windows from the bottom up. Update is the per-frame entry: it
 * routes the pointer, remembers that state as the previous one, then sends keys to the focus
 * window. Pointer input goes either to the capturing window or along a chain from the top-level
 * window under the pointer down to its deepest child, which is served child first. Handlers can
 * end or restack windows during a call, so the code holds strong pointers, walks copies of lists
 * and sweeps dead entries later.
 */
#include "GuiFramework/GUIWindowManager.h"

#include <algorithm>
#include <cstddef>

#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIInvoker2.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "GuiFramework/GUIPostedSignal.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUIWindowBase.h"
#include "GuiFramework/GUIWindowPainter.h"

namespace GuiFramework {

// Both signals are static, so one pair serves all managers. The posts pass the manager along with
// weak references to the new and the previous window, so a waiting post does not keep either
// window alive.
GUISignal GUIWindowManager::signalOnChangeActiveWindow = {"signalOnChangeActiveWindow", 0};
GUISignal GUIWindowManager::signalOnChangeFocusedWindow = {"signalOnChangeFocusedWindow", 0};

namespace GUIWindowManagerDetail {
typedef TGUIObjectWeakPtr<GUIWindowBase> WeakWindow;
typedef GUIInvoker2<WeakWindow, WeakWindow> ChangeInvoker;

// Moves the dead entries out of the array into a holder that releases them after the array is
// consistent again (their destructors may run then).
void DropDead(GUIWindowManager::WindowArray& windows, GUIWindowManager::WindowArray& holder) {
    // Compacts in place and keeps the order of the survivors: with B dead, [A, B, C] becomes [A,
    // C] and B goes to the holder. A dead entry is copied to the holder before its slot is
    // overwritten, so the overwrite does not drop the last reference while the array is half
    // moved.
    auto out = windows.begin();
    for (auto it = windows.begin(); it != windows.end(); ++it) {
        if (!it->IsValid()) {
            holder.push_back(*it);
            continue;
        }
        if (out != it) *out = *it;
        ++out;
    }
    windows.erase(out, windows.end());
}
}  // namespace GUIWindowManagerDetail

// Only stores the system and neutral values. The screen rectangle stays empty and there is no root
// window until Initialize has run. The first registration returns kFirstSerial + 1, because the
// serial is raised before it is handed out.
GUIWindowManager::GUIWindowManager(GUISystem* system)
    : m_system(system),
      m_zOrder(GUIContainerAllocator),
      m_serial(kFirstSerial),
      m_captureFlags(0),
      m_lastPointer(),
      m_clientHover(GUIContainerAllocator),
      m_frameHover(GUIContainerAllocator),
      m_cascadeX(0),
      m_cascadeY(0),
      m_screenRect{0, 0, 0, 0},
      m_navigationMode(0),
      m_pressTimer(0.0f),
      m_releaseTimer(0.0f),
      m_pressX(0),
      m_pressY(0) {}

GUIWindowManager::~GUIWindowManager() {
    GUIWindowManager::OnDestroy();
    ClearAlive();
}

// Swaps the stacking order into a local first, so code run by a window's release finds an empty
// m_zOrder rather than one being torn down. The system reference is let go last, after the
// windows. Shutdown runs this before the destructor does; the second pass then finds nothing left
// to release.
void GUIWindowManager::OnDestroy() {
    WindowArray released(GUIContainerAllocator);
    released.swap(m_zOrder);
    m_rootWindow.Reset();
    m_activeWindow.Reset();
    m_focusWindow.Reset();
    m_capture.Reset();
    m_captureFlags = 0;
    m_clientHover.clear();
    m_frameHover.clear();
    released.clear();
    m_system.Reset();
}

// New windows start a tenth of the screen in from its top left corner: a 1920 by 1080 screen at
// 0,0 gives 192,108. The result is 1 on each path, also when there is no system and so no root
// window is created.
zk_int32 GUIWindowManager::Initialize(const TGUI_RECT<zk_int32>& screen) {
    m_cascadeX = screen.left + (screen.right - screen.left) / 10;
    m_cascadeY = screen.top + (screen.bottom - screen.top) / 10;
    m_screenRect = screen;
    GUISystem* system = m_system.Get();
    if (system == nullptr) return 1;
    m_rootWindow = system->CreateRootWindow();
    if (GUIWindowBase* root = m_rootWindow.Get()) {
        // The create record holds 16-bit coordinates, so the screen edges must lie within -32768
        // to 32767 to survive the casts. m_screenRect keeps the full 32-bit values.
        GUIWindowCreateInfo info{{static_cast<zk_int16>(screen.left), static_cast<zk_int16>(screen.top),
                                  static_cast<zk_int16>(screen.right), static_cast<zk_int16>(screen.bottom)},
                                 GUIWS_TOPLEVEL | GUIWS_BOTTOMMOST,
                                 0};
        root->CreateRoot(system, info);
    }
    return 1;
}

void GUIWindowManager::CloseAllWindows() {
    if (m_rootWindow) {
        // The local pointer keeps the root alive through Close, while the member is cleared
        // beforehand so that code run by Close no longer finds a root window here.
        TGUIObjectPtr<GUIWindowBase> root = m_rootWindow;
        m_rootWindow.Reset();
        root->Close();
    }
    m_activeWindow.Reset();
    m_focusWindow.Reset();
    m_clientHover.clear();
    m_frameHover.clear();
}

// Capture is dropped here because CloseAllWindows leaves it alone. After this call m_system is
// empty, which Update and RouteKeys test before they use it.
void GUIWindowManager::Shutdown() {
    CloseAllWindows();
    m_capture.Reset();
    m_captureFlags = 0;
    OnDestroy();
    ClearAlive();
}

// ---------------------------------------------------------------------------------------------
// Registration and stacking.

zk_int32 GUIWindowManager::RegisterWindow(GUIWindowBase* window) {
    // Child windows get a serial but no place in m_zOrder; they are reached through their parent's
    // child list when input is routed and when windows are drawn.
    if (window != nullptr && window->IsTopLevel()) InsertByLayer(window);
    return ++m_serial;
}

// Nothing is removed at this point. A dead window's entry stays in m_zOrder until InsertByLayer,
// RoutePointer or Draw sweeps it, so code that walks the order has to expect dead entries.
void GUIWindowManager::UnregisterWindow(GUIWindowBase*) {}

zk_int32 GUIWindowManager::IndexOf(const GUIWindowBase* window) const {
    for (zk_size_t i = 0; i < m_zOrder.size(); ++i)
        if (m_zOrder[i].Get() == window) return static_cast<zk_int32>(i);
    return -1;
}

// Puts the window on top of its own layer by stepping past entries of the same or a lower layer.
// With layers 0x1000, 0x3000, 0xF000 a new 0x3000 window lands at index 2, below the topmost one.
// Indices taken before this call may be stale afterwards, because the sweep can shorten the array.
void GUIWindowManager::InsertByLayer(GUIWindowBase* window) {
    // Dead entries are swept first because the search below dereferences each entry it passes. The
    // holder lives until the end of the method, so they are released after the insertion.
    WindowArray dead(GUIContainerAllocator);
    GUIWindowManagerDetail::DropDead(m_zOrder, dead);
    auto at = m_zOrder.begin();
    while (at != m_zOrder.end() && (*at)->GetLayer() <= window->GetLayer()) ++at;
    m_zOrder.insert(at, TGUIObjectPtr<GUIWindowBase>(window));
}

// Restores the rule that owned windows lie above their owner. It collects those found below the
// owner and puts them back directly above it in their old relative order: if O owns A and B, [A,
// B, O, C] becomes [O, A, B, C]. Each moved window then pulls up its own owned windows. The
// recursion ends because SetWindowOwner refuses ownership cycles.
void GUIWindowManager::RaiseOwnedWindows(GUIWindowBase* owner) {
    WindowArray taken(GUIContainerAllocator);
    zk_size_t i = 0;
    while (i < m_zOrder.size() && m_zOrder[i].Get() != owner) {
        if (m_zOrder[i]->GetOwner() == owner) {
            taken.push_back(m_zOrder[i]);
            // The index stays put after an erase, since the next entry has just slid into this
            // slot.
            m_zOrder.erase(m_zOrder.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (i == m_zOrder.size()) {
        // The owner is not stacked: the taken windows go back by layer.
        for (TGUIObjectPtr<GUIWindowBase>& window : taken) InsertByLayer(window.Get());
        return;
    }
    m_zOrder.insert(m_zOrder.begin() + static_cast<std::ptrdiff_t>(i) + 1, taken.begin(), taken.end());
    for (TGUIObjectPtr<GUIWindowBase>& window : taken) RaiseOwnedWindows(window.Get());
}

// Fails for windows that are not top-level, not alive, not stacked or styled against activation.
// On success the window moves to the top of its layer, becomes active, and its owned windows are
// lifted above it last, since the move may have left them below.
bool GUIWindowManager::ActivateWindow(GUIWindowBase* window) {
    if (window == nullptr || !window->IsTopLevel() || window->HasStyle(GUIWS_NOACTIVATE) || !window->IsAlive())
        return false;
    const zk_int32 index = IndexOf(window);
    if (index < 0) return false;
    // The entry erased next may be the last strong reference, so this one keeps the window alive
    // until the method returns.
    TGUIObjectPtr<GUIWindowBase> held = window;
    m_zOrder.erase(m_zOrder.begin() + index);
    InsertByLayer(window);
    SetActiveWindow(window);
    RaiseOwnedWindows(window);
    return true;
}

// Passing a null owner removes the link and leaves the stacking as it is. A new owner must be
// alive, top-level and in the same layer or a lower one; otherwise keeping the window above its
// owner would break the layer order.
bool GUIWindowManager::SetWindowOwner(GUIWindowBase* window, GUIWindowBase* owner) {
    // A dead window keeps no links: one set after its end would never be let go, and two dead
    // windows owning each other would keep each other's memory.
    if (window == nullptr || !window->IsAlive() || !window->IsTopLevel() || owner == window) return false;
    if (owner == nullptr) {
        window->SetOwnerLink(nullptr);
        return true;
    }
    if (!owner->IsAlive() || !owner->IsTopLevel() || window->GetLayer() < owner->GetLayer()) return false;
    // Walks up the chain of owners to refuse a cycle. If A owns B, making B the owner of A stops
    // here, because the walk from B reaches A. This loop and RaiseOwnedWindows both rely on the
    // chain having an end.
    for (GUIWindowBase* above = owner->GetOwner(); above != nullptr; above = above->GetOwner())
        if (above == window) return false;
    window->SetOwnerLink(owner);

    const zk_int32 windowIndex = IndexOf(window);
    const zk_int32 ownerIndex = IndexOf(owner);
    // The link alone is enough when the window is not stacked or already lies above its owner.
    if (windowIndex < 0 || (ownerIndex >= 0 && ownerIndex < windowIndex)) return true;
    TGUIObjectPtr<GUIWindowBase> held = window;
    m_zOrder.erase(m_zOrder.begin() + windowIndex);
    if (ownerIndex < 0) {
        InsertByLayer(window);
        return true;
    }
    // The owner moved down by one when the window came out below it.
    m_zOrder.insert(m_zOrder.begin() + ownerIndex, held);
    RaiseOwnedWindows(window);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Activation, focus and capture.

void GUIWindowManager::SetActiveWindow(GUIWindowBase* window) {
    if (m_activeWindow.Get() == window) return;
    // The previous window is held weakly, as its handler may end it. It is told while
    // m_activeWindow still names it; the member is then empty while the new window's OnActivate
    // runs, and is set only at the end. A handler that asks GetActiveWindow during that second
    // call gets null.
    GUIWindowManagerDetail::WeakWindow previous = m_activeWindow;
    if (previous.IsValid() && previous->IsOpen()) {
        previous->RemoveState(GUISTATE_ACTIVE);
        previous->OnActivate(0);
    }
    m_activeWindow.Reset();
    if (window != nullptr) {
        window->AddState(GUISTATE_ACTIVE);
        window->OnActivate(1);
    }
    if (GUISystem* system = m_system.Get())
        system->PostSignal(GUIPostedSignal::Make<GUIWindowManagerDetail::ChangeInvoker>(
            this, &signalOnChangeActiveWindow, GUIWindowManagerDetail::WeakWindow(window), previous));
    m_activeWindow = window;
}

// Follows the same sequence as SetActiveWindow and answers 1 on both paths. It does not activate
// or restack anything: FocusWindow does that first, while a mouse click comes here directly after
// DispatchToChain has called BringToTop.
zk_int32 GUIWindowManager::SetFocusWindow(GUIWindowBase* window) {
    if (m_focusWindow.Get() == window) return 1;
    GUIWindowManagerDetail::WeakWindow previous = m_focusWindow;
    if (previous.IsValid() && previous->IsOpen()) {
        previous->RemoveState(GUISTATE_FOCUSED);
        previous->OnKillFocus();
    }
    m_focusWindow.Reset();
    if (window != nullptr) {
        window->AddState(GUISTATE_FOCUSED);
        window->OnSetFocus();
        if (m_navigationMode != 0) {
            // In navigation mode the ancestors are told which window got the focus, nearest first.
            // The walk stops when one answers nonzero or once the top-level parent has been asked.
            // A top-level window that gets the focus itself starts no walk.
            for (GUIWindowBase* w = window; !w->IsTopLevel();) {
                GUIWindowBase* parent = w->GetParent();
                if (parent == nullptr || parent->OnChildFocused(window) != 0 || parent->IsTopLevel()) break;
                w = parent;
            }
        }
    }
    if (GUISystem* system = m_system.Get())
        system->PostSignal(GUIPostedSignal::Make<GUIWindowManagerDetail::ChangeInvoker>(
            this, &signalOnChangeFocusedWindow, GUIWindowManagerDetail::WeakWindow(window), previous));
    m_focusWindow = window;
    return 1;
}

// The top-level window must accept activation before the focus moves, so a child of a window with
// GUIWS_NOACTIVATE is refused here.
bool GUIWindowManager::FocusWindow(GUIWindowBase* window) {
    if (window == nullptr || window->IsClientInputBlocked() != 0) return false;
    if (!ActivateWindow(window->GetTopLevel())) return false;
    return SetFocusWindow(window) != 0;
}

bool GUIWindowManager::SetCapture(GUIWindowBase* window, zk_int32 flags) {
    if (window == nullptr) return false;
    // An open holder is not replaced, not even by itself with other flags; it has to call
    // ReleaseCapture first. A holder that has died or closed counts as no holder.
    if (m_capture.IsValid() && m_capture->IsOpen()) return false;
    // Exactly one of the two kinds: a capture of both is not defined, so it is refused.
    if (flags != GUICAPTURE_CLIENT && flags != GUICAPTURE_FRAME) return false;
    m_capture = window;
    m_captureFlags = flags;
    return true;
}

void GUIWindowManager::ReleaseCapture(GUIWindowBase* window) {
    // Only the current holder can release, so a late call from another window does not end someone
    // else's capture.
    if (window == nullptr || m_capture.Get() != window) return;
    m_capture.Reset();
    m_captureFlags = 0;
}

// Takes only the size from the wanted rectangle, cut to the screen size; the position comes from
// the cascade. The axes wrap separately. On a 1000 wide screen at 0, with x at 620 and a width of
// 400, the right edge would be 1020, so x restarts at 0.
void GUIWindowManager::PlaceNewWindow(TGUI_RECT<zk_int32>& out, const TGUI_RECT<zk_int32>& wanted) {
    const zk_int32 w = std::min(wanted.right - wanted.left, m_screenRect.right - m_screenRect.left);
    const zk_int32 h = std::min(wanted.bottom - wanted.top, m_screenRect.bottom - m_screenRect.top);
    if (m_cascadeX + w > m_screenRect.right) m_cascadeX = m_screenRect.left;
    if (m_cascadeY + h > m_screenRect.bottom) m_cascadeY = m_screenRect.top;
    out = TGUI_RECT<zk_int32>{m_cascadeX, m_cascadeY, m_cascadeX + w, m_cascadeY + h};
    const GUISystem* system = m_system.Get();
    // Without loaded tables the step is 0 and successive windows open at the same spot. With a
    // title bar height of 20 each window opens 40 further right and down than the one before.
    const zk_int32 step = system != nullptr && system->HasTables() ? 2 * system->GetMetric(GUISystem::kMetricTitleBarHeight) : 0;
    m_cascadeX += step;
    m_cascadeY += step;
}

GUIWindowBase* GUIWindowManager::GetActiveWindow() const {
    return m_activeWindow.IsValid() && m_activeWindow->IsOpen() ? m_activeWindow.Get() : nullptr;
}

GUIWindowBase* GUIWindowManager::GetFocusWindow() const {
    return m_focusWindow.IsValid() && m_focusWindow->IsOpen() ? m_focusWindow.Get() : nullptr;
}

GUIWindowBase* GUIWindowManager::GetCaptureWindow() const {
    return m_capture.IsValid() && m_capture->IsOpen() ? m_capture.Get() : nullptr;
}

zk_int32 GUIWindowManager::CountOpenWindows() const {
    zk_int32 count = 0;
    // Counts stacked windows that are still valid, leaving out the root. IsOpen is not asked, and
    // child windows are not in this list.
    for (const TGUIObjectPtr<GUIWindowBase>& window : m_zOrder)
        if (window.IsValid() && window.Get() != m_rootWindow.Get()) ++count;
    return count;
}

// ---------------------------------------------------------------------------------------------
// Screen.

void GUIWindowManager::ShiftIntoScreen(TGUI_RECT<zk_int32>& r, const TGUI_RECT<zk_int32>& screen) {
    zk_int32 dx = 0, dy = 0;
    if (r.left < screen.left) dx = screen.left - r.left;
    if (r.top < screen.top) dy = screen.top - r.top;
    r = TGUI_RECT<zk_int32>{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    dx = r.right > screen.right ? r.right - screen.right : 0;
    dy = r.bottom > screen.bottom ? r.bottom - screen.bottom : 0;
    r = TGUI_RECT<zk_int32>{r.left - dx, r.top - dy, r.right - dx, r.bottom - dy};
}

bool GUIWindowManager::SetScreenRect(const TGUI_RECT<zk_int32>& screen) {
    if (!m_rootWindow.IsValid()) return false;
    m_screenRect = screen;
    // The root takes the new screen rectangle before the others are checked. Windows that already
    // fit are left alone, so their SetWindowPos is not called.
    m_rootWindow->SetWindowPos(screen.left, screen.top, screen.Width(), screen.Height());
    // Moving a window may run its handlers: walk a copy.
    WindowArray windows(m_zOrder);
    for (TGUIObjectPtr<GUIWindowBase>& window : windows) {
        if (!window.IsValid()) continue;
        const TGUI_RECT<zk_int32> r = window->GetRect();
        if (r.left >= screen.left && r.top >= screen.top && r.right <= screen.right && r.bottom <= screen.bottom)
            continue;
        TGUI_RECT<zk_int32> moved = r;
        ShiftIntoScreen(moved, screen);
        window->SetWindowPos(moved.left, moved.top, moved.Width(), moved.Height());
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Input routing.

zk_uint16 GUIWindowManager::CursorOfHitCode(zk_uint32 hitCode) {
    switch (hitCode) {
        case GUIHT_SIZEBOX:
        case GUIHT_TOPLEFT:
        case GUIHT_BOTTOMRIGHT: return 11;
        case GUIHT_LEFT:
        case GUIHT_RIGHT: return 12;
        case GUIHT_TOP:
        case GUIHT_BOTTOM: return 10;
        case GUIHT_TOPRIGHT:
        case GUIHT_BOTTOMLEFT: return 9;
        default: return 2;
    }
}

void GUIWindowManager::Update(zk_float32 seconds) {
    GUISystem* system = m_system.Get();
    if (system == nullptr) return;
    // The system may be released by a handler only through Shutdown, never inside its own update.
    GUIPointerState state;
    system->GetPointerState(state);
    // The previous state must stay in m_lastPointer until routing is done, since both the button
    // edges and the move messages are found by comparing with it. Keys come afterwards, so a key
    // polled in the same update reaches the window that a click has just focused.
    RoutePointer(state, seconds);
    m_lastPointer = state;
    RouteKeys();
}

// Drains the whole queue. The focus is looked up again for each event, because a key handler may
// move it, and events that arrive without a focus window are dropped.
void GUIWindowManager::RouteKeys() {
    GUISystem* system = m_system.Get();
    GUIKeyEvent event;
    while (system != nullptr && system->PollKeyEvent(event)) {
        TGUIObjectPtr<GUIWindowBase> focus = GetFocusWindow();
        if (!focus) continue;
        if (event.virtualKey == 0)
            focus->OnChar(event);
        else if ((event.flags & GUIKeyEvent::kDown) != 0)
            focus->OnKeyDown(event);
        else if ((event.flags & GUIKeyEvent::kUp) != 0)
            focus->OnKeyUp(event);
        // A handler may have run Shutdown, which empties m_system; reading it again ends the loop
        // in that case.
        system = m_system.Get();
    }
}

namespace GUIWindowManagerDetail {
constexpr zk_uint32 kButtons = GUIPointerState::kLeft | GUIPointerState::kMiddle | GUIPointerState::kRight;
// Presses, double clicks, the middle release and the wheel focus the deepest window.
constexpr zk_uint32 kClickFlags = GUIWindowManager::kLeftDown | GUIWindowManager::kLeftDouble |
                                  GUIWindowManager::kRightDown | GUIWindowManager::kRightDouble |
                                  GUIWindowManager::kMiddleDown | GUIWindowManager::kMiddleUp | GUIWindowManager::kWheel;
// The click set without the middle release: letting go of the middle button can move the focus but
// does not call BringToTop.
constexpr zk_uint32 kRaiseFlags = GUIWindowManager::kLeftDown | GUIWindowManager::kLeftDouble |
                                  GUIWindowManager::kRightDown | GUIWindowManager::kRightDouble |
                                  GUIWindowManager::kMiddleDown | GUIWindowManager::kWheel;
// The rows of the message table in the order they are tried: flag, client kind, frame kind.
struct MessageRow {
    zk_uint32 flag;
    zk_uint32 clientKind;
    zk_uint32 frameKind;
};
// Each flag is one bit that a handler can consume. A press and its double click do not occur
// together for the left button, because RoutePointer swaps one bit for the other.
constexpr MessageRow kRows[] = {
    {GUIWindowManager::kLeftDown, GUIMSG_LBUTTONDOWN, GUIMSG_NCLBUTTONDOWN},
    {GUIWindowManager::kLeftDouble, GUIMSG_LBUTTONDBLCLK, GUIMSG_NCLBUTTONDBLCLK},
    {GUIWindowManager::kLeftUp, GUIMSG_LBUTTONUP, GUIMSG_NCLBUTTONUP},
    {GUIWindowManager::kRightDown, GUIMSG_RBUTTONDOWN, GUIMSG_NCRBUTTONDOWN},
    {GUIWindowManager::kRightDouble, GUIMSG_RBUTTONDBLCLK, GUIMSG_NCRBUTTONDBLCLK},
    {GUIWindowManager::kRightUp, GUIMSG_RBUTTONUP, GUIMSG_NCRBUTTONUP},
    {GUIWindowManager::kMiddleDown, GUIMSG_MBUTTONDOWN, GUIMSG_NCMBUTTONDOWN},
    {GUIWindowManager::kMiddleUp, GUIMSG_MBUTTONUP, GUIMSG_NCMBUTTONUP},
    {GUIWindowManager::kWheel, GUIMSG_MOUSEWHEEL, GUIMSG_NCMOUSEWHEEL},
};

// Turns two button states into edges. A button held in both states gives no flag, so a press is
// reported once however long it lasts. The wheel has no edge: any nonzero amount sets its flag.
zk_uint32 ChangeFlags(const GUIPointerState& now, const GUIPointerState& before) {
    zk_uint32 flags = 0;
    auto edge = [&](zk_uint32 bit, zk_uint32 down, zk_uint32 up) {
        const bool isDown = (now.flags & bit) != 0, wasDown = (before.flags & bit) != 0;
        if (isDown && !wasDown) flags |= down;
        if (!isDown && wasDown) flags |= up;
    };
    edge(GUIPointerState::kLeft, GUIWindowManager::kLeftDown, GUIWindowManager::kLeftUp);
    edge(GUIPointerState::kRight, GUIWindowManager::kRightDown, GUIWindowManager::kRightUp);
    edge(GUIPointerState::kMiddle, GUIWindowManager::kMiddleDown, GUIWindowManager::kMiddleUp);
    if (now.wheel != 0) flags |= GUIWindowManager::kWheel;
    return flags;
}

GUIPointerState Moved(const GUIPointerState& state, const TGUI_POINT<zk_int32>& offset) {
    GUIPointerState out = state;
    out.x += offset.x;
    out.y += offset.y;
    return out;
}

bool Contains(const GUIWindowManager::WeakWindowArray& windows, const GUIWindowBase* window) {
    for (const TGUIObjectWeakPtr<GUIWindowBase>& w : windows)
        if (w.Get() == window) return true;
    return false;
}

zk_int32 Send(GUIWindowBase* window, zk_uint32 kind, zk_uint32 hitCode, const GUIPointerState& payload) {
    const GUIMessage message{kind, hitCode, payload};
    return window->DispatchMessage(message);
}
}  // namespace GUIWindowManagerDetail

// Compaction is tried only when the push would otherwise make the array grow and it already has
// room for more than 20 entries; small lists simply grow.
void GUIWindowManager::AppendHover(WeakWindowArray& hover, GUIWindowBase* window) {
    if (hover.size() == hover.capacity() && hover.capacity() > 20) CompactWeakPtrArray(hover);
    hover.push_back(TGUIObjectWeakPtr<GUIWindowBase>(window));
}

// Chooses who gets this frame's pointer input. An unchanged pointer only advances the two timers,
// so a window that appears under a resting pointer gets no message until the pointer moves or a
// button or the wheel changes.
void GUIWindowManager::RoutePointer(const GUIPointerState& state, zk_float32 seconds) {
    using namespace GUIWindowManagerDetail;
    const GUIPointerState& last = m_lastPointer;
    if (state.x == last.x && state.y == last.y && (state.flags & kButtons) == (last.flags & kButtons) &&
        state.wheel == 0) {
        m_pressTimer += seconds;
        m_releaseTimer += seconds;
        return;
    }
    zk_uint32 flags = ChangeFlags(state, last);
    if ((flags & kLeftDown) != 0) {
        const zk_int32 dx = m_pressX - state.x, dy = m_pressY - state.y;
        // A double click needs a second press within half a second and 4 units of the first, with
        // a release in between. Press at 0, release at 0.1, press at 0.3: the press timer is near
        // 0.3 and the release timer near 0.2, so the test holds. Without a release the press timer
        // is not the larger one.
        if (m_pressTimer < 0.5f && m_pressTimer > m_releaseTimer && dx <= 4 && dx >= -4 && dy <= 4 && dy >= -4) {
            flags = (flags & ~kLeftDown) | kLeftDouble;
            // Pushes the timer far past the limit, so a third quick press starts a new single
            // click instead of counting as another double.
            m_pressTimer = 100.0f;
        } else {
            m_pressX = state.x;
            m_pressY = state.y;
            m_pressTimer = 0.0f;
        }
    } else {
        m_pressTimer += seconds;
    }
    if ((flags & kLeftUp) != 0)
        m_releaseTimer = 0.0f;
    else
        m_releaseTimer += seconds;

    if (m_capture.IsValid() && m_capture->IsOpen()) {
        // The hover lists are not touched during a capture. Windows in them get their leave
        // messages on the first routed change after the capture has ended.
        TGUIObjectPtr<GUIWindowBase> capture = m_capture.Get();
        RouteCapture(capture.Get(), state, flags);
        return;
    }
    m_capture.Reset();
    m_captureFlags = 0;

    // The old lists move to locals and the members start empty, so dispatching can collect the new
    // hover set and SendLeaves can compare the two.
    WeakWindowArray oldClient(GUIContainerAllocator), oldFrame(GUIContainerAllocator);
    oldClient.swap(m_clientHover);
    oldFrame.swap(m_frameHover);

    // The top-level window under the pointer, from the top down.
    TGUIObjectPtr<GUIWindowBase> top;
    bool sawDead = false;
    for (zk_size_t i = m_zOrder.size(); i-- > 0;) {
        GUIWindowBase* w = m_zOrder[i].Get();
        if (w == nullptr || !w->IsAlive()) {
            sawDead = true;
            continue;
        }
        if (!w->IsOpen() || w->HasStyle(GUIWS_PASSTHROUGH)) continue;
        const TGUI_RECT<zk_int32>& r = w->GetRect();
        // Right and bottom edges are exclusive, so two windows that share an edge do not both
        // claim the same point.
        if (state.x >= r.left && state.x < r.right && state.y >= r.top && state.y < r.bottom) {
            top = w;
            break;
        }
    }
    if (sawDead) {
        WindowArray dead(GUIContainerAllocator);
        DropDead(m_zOrder, dead);
    }
    if (top) {
        WindowArray chain(GUIContainerAllocator);
        chain.reserve(16);
        BuildHoverChain(top.Get(), state, chain);
        if (!chain.empty()) DispatchToChain(chain, state, flags);
    }
    SendLeaves(oldClient, oldFrame, state);
}

// Sends to the captured window wherever the pointer is, with no ancestors involved. Both branches
// pass deepest as true, so a click also focuses this window.
void GUIWindowManager::RouteCapture(GUIWindowBase* window, const GUIPointerState& state, zk_uint32 flags) {
    // Base offset: the space of the window's rectangle.
    TGUI_POINT<zk_int32> offset{0, 0};
    window->ScreenToRectSpaceOffset(offset);
    const zk_int32 mode = m_captureFlags;
    if ((mode & GUICAPTURE_CLIENT) != 0) {
        const TGUI_RECT<zk_int16>& client = window->GetLocalClientRect();
        // Goes from the rectangle's space to the client area. With a base offset of 0, a rectangle
        // at 100 and a client area starting at 4, the offset is -104, and screen x 150 becomes
        // client x 46.
        const TGUI_POINT<zk_int32> clientOffset{offset.x - window->GetRect().left - client.left,
                                                offset.y - window->GetRect().top - client.top};
        zk_uint32 f = flags;
        SendClientMessages(window, clientOffset, state, f, true);
        if (window->GetCursorId() != 0 && m_system) m_system->SetCursor(window->GetCursorId());
    }
    // The client messages may have ended the window, so it is checked again. The mode was copied
    // earlier, so a ReleaseCapture inside a handler does not change which branches run.
    if ((mode & GUICAPTURE_FRAME) != 0 && window->IsAlive()) {
        const zk_int32 hit = window->HitTest(state.x + offset.x, state.y + offset.y);
        zk_uint32 f = flags;
        SendFrameMessages(window, offset, state, static_cast<zk_uint32>(hit), f, true);
    }
}

// Fills the chain from the top-level window at the front to the deepest hit at the back. The
// descent stops when the pointer is outside a window's client area, so a child is not hit where
// its parent clips it.
void GUIWindowManager::BuildHoverChain(GUIWindowBase* top, const GUIPointerState& state, WindowArray& chain) {
    GUIWindowBase* w = top;
    if (!w->IsOpen()) return;
    while (w != nullptr) {
        chain.push_back(TGUIObjectPtr<GUIWindowBase>(w));
        TGUI_RECT<zk_int32> client{0, 0, 0, 0};
        w->GetScreenClientRect(client);
        if (state.x < client.left || state.x >= client.right || state.y < client.top || state.y >= client.bottom) return;
        GUIWindowArray* children = w->GetChildren();
        if (children == nullptr || children->empty()) return;
        TGUI_POINT<zk_int32> toClient{0, 0};
        w->ScreenToClientOffset(toClient);
        TGUI_POINT<zk_int32> origin{0, 0};
        w->GetOrigin(origin);
        // Child rectangles are drawn shifted by the origin, so the shift is taken out here. With
        // an origin of -30, client x 5 becomes 35 and hits a child whose rectangle spans 30 to 50.
        const zk_int32 px = state.x + toClient.x - origin.x;
        const zk_int32 py = state.y + toClient.y - origin.y;
        GUIWindowBase* next = nullptr;
        // Children are searched from last to first because DrawChildren paints them in list order,
        // which leaves the last one on top.
        for (zk_size_t i = children->size(); i-- > 0;) {
            GUIWindowBase* c = (*children)[i].Get();
            if (c == nullptr || !c->IsAlive() || !c->IsOpen() || c->HasStyle(GUIWS_TOPLEVEL | GUIWS_PASSTHROUGH))
                continue;
            const TGUI_RECT<zk_int32>& r = c->GetRect();
            if (px >= r.left && px < r.right && py >= r.top && py < r.bottom) {
                next = c;
                break;
            }
        }
        w = next;
    }
}

// Offers the messages from the deepest window outwards. All windows share one flags word, so an
// event consumed by a child is not offered to its parents, while move messages go to each window
// that accepts input.
void GUIWindowManager::DispatchToChain(WindowArray& chain, const GUIPointerState& state, zk_uint32 flags) {
    if ((flags & GUIWindowManagerDetail::kRaiseFlags) != 0 && chain.front().IsValid()) chain.front()->BringToTop();
    bool collecting = true;
    bool deepest = true;
    zk_uint16 cursor = 0;
    for (zk_size_t i = chain.size(); i-- > 0;) {
        GUIWindowBase* w = chain[i].Get();
        if (!w->IsAlive()) {
            // If the innermost window has died, the mark is dropped rather than handed on, so the
            // click does not focus its parent instead.
            deepest = false;
            continue;
        }
        TGUI_POINT<zk_int32> rectSpace{0, 0};
        w->ScreenToRectSpaceOffset(rectSpace);
        const zk_uint32 hit = static_cast<zk_uint32>(w->HitTest(state.x + rectSpace.x, state.y + rectSpace.y));
        if (hit == GUIHT_CLIENT) {
            if (collecting) AppendHover(m_clientHover, w);
            TGUI_POINT<zk_int32> toClient{0, 0};
            w->ScreenToClientOffset(toClient);
            SendClientMessages(w, toClient, state, flags, deepest);
            if (cursor == 0) cursor = w->GetCursorId();
        } else {
            if (collecting) AppendHover(m_frameHover, w);
            SendFrameMessages(w, rectSpace, state, hit, flags, deepest);
            // Hover collection ends at the first frame hit, and that window is the last one
            // recorded. Its ancestors still receive messages but get no leave later for this pass.
            collecting = false;
            if (cursor == 0) cursor = CursorOfHitCode(hit);
        }
        deepest = false;
    }
    if (m_system) m_system->SetCursor(cursor != 0 ? cursor : 2);
}

void GUIWindowManager::SendClientMessages(GUIWindowBase* window, const TGUI_POINT<zk_int32>& offset,
                                          const GUIPointerState& state, zk_uint32& flags, bool deepest) {
    using namespace GUIWindowManagerDetail;
    // A blocked window leaves the flags untouched, so its parents are still offered the events.
    if (window->IsClientInputBlocked() != 0) return;
    const GUIPointerState payload = Moved(state, offset);
    if (state.x != m_lastPointer.x || state.y != m_lastPointer.y) Send(window, GUIMSG_MOUSEMOVE, GUIHT_CLIENT, payload);
    bool clicked = false;
    for (const MessageRow& row : kRows) {
        if ((flags & row.flag) == 0 || !window->IsAlive()) continue;
        // Noted before sending, so a press that the handler consumes still moves the focus. Focus
        // is set after the whole table, when the handlers have already seen the click.
        if ((row.flag & kClickFlags) != 0) clicked = true;
        if (Send(window, row.clientKind, GUIHT_CLIENT, payload) != 0) flags &= ~row.flag;
    }
    if (deepest && clicked && window->IsAlive()) SetFocusWindow(window);
}

void GUIWindowManager::SendFrameMessages(GUIWindowBase* window, const TGUI_POINT<zk_int32>& offset,
                                         const GUIPointerState& state, zk_uint32 hitCode, zk_uint32& flags,
                                         bool deepest) {
    using namespace GUIWindowManagerDetail;
    if (window->IsFrameInputBlocked() != 0) return;
    const GUIPointerState payload = Moved(state, offset);
    if (state.x != m_lastPointer.x || state.y != m_lastPointer.y) Send(window, GUIMSG_NCMOUSEMOVE, hitCode, payload);
    bool clicked = false;
    for (const MessageRow& row : kRows) {
        // Once a handler has ended the window, the remaining flags stay set for the windows
        // further out.
        if ((flags & row.flag) == 0 || !window->IsAlive()) continue;
        if ((row.flag & kClickFlags) != 0) clicked = true;
        if (Send(window, row.frameKind, hitCode, payload) != 0) flags &= ~row.flag;
    }
    if (deepest && clicked && window->IsAlive()) SetFocusWindow(window);
}

// Runs after the new windows have had their messages, so a leave arrives later than the move in
// the window entered. The lists are compared separately: going from client area to frame sends a
// client leave although the pointer is still over the window. The client leave carries hit code 0,
// the frame leave a fresh HitTest result.
void GUIWindowManager::SendLeaves(WeakWindowArray& oldClient, WeakWindowArray& oldFrame, const GUIPointerState& state) {
    using namespace GUIWindowManagerDetail;
    for (TGUIObjectWeakPtr<GUIWindowBase>& weak : oldClient) {
        if (!weak.IsValid() || !weak->IsOpen() || Contains(m_clientHover, weak.Get())) continue;
        TGUIObjectPtr<GUIWindowBase> w = weak.Get();
        TGUI_POINT<zk_int32> toClient{0, 0};
        w->ScreenToClientOffset(toClient);
        Send(w.Get(), GUIMSG_MOUSELEAVE, 0, Moved(state, toClient));
    }
    for (TGUIObjectWeakPtr<GUIWindowBase>& weak : oldFrame) {
        if (!weak.IsValid() || !weak->IsOpen() || Contains(m_frameHover, weak.Get())) continue;
        TGUIObjectPtr<GUIWindowBase> w = weak.Get();
        TGUI_POINT<zk_int32> rectSpace{0, 0};
        w->ScreenToRectSpaceOffset(rectSpace);
        const zk_uint32 hit = static_cast<zk_uint32>(w->HitTest(state.x + rectSpace.x, state.y + rectSpace.y));
        Send(w.Get(), GUIMSG_NCMOUSELEAVE, hit, Moved(state, rectSpace));
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void GUIWindowManager::Draw(GUIDrawContext& root) {
    root.SetClip(&m_screenRect);
    {
        GUIDrawContext c(&root);
        // SetOrigin takes absolute values, so the starting origin is saved and each window's
        // offset is added to it rather than to the previous window's.
        const zk_float32 sx = c.GetOriginX(), sy = c.GetOriginY();
        // A window's draw may close or create windows: draw a copy of the stacking order.
        WindowArray windows(m_zOrder);
        bool sawDead = false;
        for (TGUIObjectPtr<GUIWindowBase>& window : windows) {
            if (!window.IsValid()) {
                sawDead = true;
                continue;
            }
            const TGUI_RECT<zk_int32>& r = window->GetRect();
            c.SetOrigin(sx + static_cast<zk_float32>(r.left), sy + static_cast<zk_float32>(r.top));
            const TGUI_RECT<zk_int32> clip{0, 0, r.Width(), r.Height()};
            c.SetClip(&clip);
            // The alpha goes into the top byte over white: 0x80 gives 0x80FFFFFF, which leaves the
            // colours alone and fades the window.
            c.SetModulateColor(0x00FFFFFFu | (static_cast<zk_uint32>(window->GetAlpha()) << 24));
            GUIDrawContext d(&c);
            if (!d.IsClipEmpty()) {
                window->DrawBackdrop(d);
                DrawWindow(window.Get(), d);
            }
            d.Finish();
        }
        if (sawDead) {
            WindowArray dead(GUIContainerAllocator);
            GUIWindowManagerDetail::DropDead(m_zOrder, dead);
        }
        // Drawn after all windows, so the focus marks are not covered by a window higher in the
        // stack.
        if (m_navigationMode != 0) DrawFocus(c, sx, sy);
        c.Finish();
    }
    root.Finish();
}

// Expects the context's origin at the window's top left corner. A window whose client area fills
// it is drawn directly and DrawFrame is not called. Otherwise the frame comes first, and the
// content gets a nested context moved and clipped to the client area, so neither it nor the
// children can paint over the frame.
void GUIWindowManager::DrawWindow(GUIWindowBase* window, GUIDrawContext& x) {
    const zk_float32 sx = x.GetOriginX(), sy = x.GetOriginY();
    const TGUI_RECT<zk_int32> whole{0, 0, window->GetWidth(), window->GetHeight()};
    const TGUI_RECT<zk_int16>& local = window->GetLocalClientRect();
    TGUI_RECT<zk_int32> client{local.left, local.top, local.right, local.bottom};
    GUIDrawContext::Intersect(client, whole);
    if (window->GetDisableCount() != 0) x.SetFlags(1);
    if (client == whole) {
        window->Draw(x);
        DrawChildren(window, x, sx, sy);
        return;
    }
    window->DrawFrame(x);
    x.SetOrigin(sx + static_cast<zk_float32>(client.left), sy + static_cast<zk_float32>(client.top));
    const TGUI_RECT<zk_int32> clip{0, 0, client.Width(), client.Height()};
    x.SetClip(&clip);
    if (x.IsClipEmpty()) return;
    GUIDrawContext y(&x);
    const zk_float32 ysx = y.GetOriginX(), ysy = y.GetOriginY();
    window->Draw(y);
    DrawChildren(window, y, ysx, ysy);
    y.Finish();
}

void GUIWindowManager::DrawChildren(GUIWindowBase* window, GUIDrawContext& x, zk_float32 sx, zk_float32 sy) {
    GUIWindowArray* children = window->GetChildren();
    if (children == nullptr || children->empty()) return;
    TGUI_POINT<zk_int32> o{0, 0};
    window->GetOrigin(o);
    // Drawing a child may change the child list, so a copy is walked. The strong pointers in it
    // also keep the children in memory during the pass.
    GUIWindowArray list(*children);
    bool sawDead = false;
    for (TGUIObjectPtr<GUIWindowBase>& child : list) {
        if (!child.IsValid()) {
            sawDead = true;
            continue;
        }
        // Top-level windows are stacked in m_zOrder and drawn by Draw; without this test one
        // listed as a child would be drawn twice.
        if (child->IsTopLevel()) continue;
        const TGUI_RECT<zk_int32>& r = child->GetRect();
        x.SetOrigin(sx + static_cast<zk_float32>(r.left + o.x), sy + static_cast<zk_float32>(r.top + o.y));
        const TGUI_RECT<zk_int32> clip{0, 0, r.Width(), r.Height()};
        x.SetClip(&clip);
        x.SetModulateColor(0x00FFFFFFu | (static_cast<zk_uint32>(child->GetAlpha()) << 24));
        if (x.IsClipEmpty()) continue;
        GUIDrawContext y(&x);
        DrawWindow(child.Get(), y);
        y.Finish();
    }
    // The drawing calls may have ended this window or replaced its list, so the list is fetched
    // again before the sweep.
    if (sawDead && window->IsAlive()) {
        if (GUIWindowArray* now = window->GetChildren()) {
            WindowArray dead(GUIContainerAllocator);
            GUIWindowManagerDetail::DropDead(*now, dead);
        }
    }
}

void GUIWindowManager::DrawFocus(GUIDrawContext& c, zk_float32 sx, zk_float32 sy) {
    TGUIObjectPtr<GUIWindowBase> focus = GetFocusWindow();
    if (!focus) return;
    c.SetOrigin(sx, sy);
    c.SetClip(nullptr);
    // The context still carries the alpha of the last window drawn, so it is set back to opaque
    // white.
    c.SetModulateColor(0xFFFFFFFFu);
    TGUI_RECT<zk_int32> rect{0, 0, 0, 0};
    focus->GetScreenRect(rect);
    const TGUI_RECT<zk_int32> screenRect = rect;
    // Cuts the focus rectangle by the client area of each ancestor up to the top-level window, so
    // no frame is drawn around a part scrolled out of view. The overlay below uses the uncut
    // corner, which keeps its content in place when the window is partly hidden.
    for (GUIWindowBase* w = focus.Get(); !w->IsTopLevel();) {
        GUIWindowBase* parent = w->GetParent();
        if (parent == nullptr) break;
        TGUI_RECT<zk_int32> client{0, 0, 0, 0};
        parent->GetScreenClientRect(client);
        GUIDrawContext::Intersect(rect, client);
        w = parent;
    }
    GUISystem* system = m_system.Get();
    GUIWindowPainter* painter = system != nullptr ? system->GetPainter() : nullptr;
    if (!rect.IsEmpty() && painter != nullptr) painter->DrawFocusFrame(c, rect);
    c.SetOrigin(sx + static_cast<zk_float32>(screenRect.left), sy + static_cast<zk_float32>(screenRect.top));
    GUIDrawContext e(&c);
    focus->DrawFocusOverlay(e);
    e.Finish();
}

// ---------------------------------------------------------------------------------------------
// Keyboard navigation.

void GUIWindowManager::BeginKeyboardNavigation() {
    GUIWindowBase* active = GetActiveWindow();
    // Focus is given before the mode is switched on, so when navigation starts from the off state
    // this first focus does not notify the parents.
    if (active != nullptr && !m_focusWindow.IsValid()) FocusWindow(active);
    m_navigationMode = 1;
}

// Stops at the first command that answers nonzero and returns that answer, leaving the later ones
// unprocessed. If all of them answer 0 the result is count, so 0 comes only from the guard above
// the loop.
zk_int32 GUIWindowManager::ProcessNavigationInput(const GUICommand* commands, zk_int32 count) {
    // Outside navigation mode nothing is handled.
    if (m_navigationMode == 0 || commands == nullptr || count <= 0) return 0;
    for (zk_int32 i = 0; i < count; ++i) {
        const zk_int32 answer = ProcessNavigationCommand(commands[i]);
        if (answer != 0) return answer;
    }
    return count;
}

zk_int32 GUIWindowManager::ProcessNavigationCommand(const GUICommand& command) {
    switch (command.code) {
        case GUICMD_NEXTWINDOW:
        case GUICMD_PREVWINDOW: {
            GUIWindowBase* current = m_activeWindow.IsValid() ? m_activeWindow.Get() : nullptr;
            TGUIObjectPtr<GUIWindowBase> next = NextWindow(current, command.code == GUICMD_NEXTWINDOW);
            if (next) {
                next->SetFocus();
                return 1;
            }
            // With no other window to go to, the active window takes the focus itself, unless it
            // is the root.
            TGUIObjectPtr<GUIWindowBase> active = GetActiveWindow();
            if (active && active.Get() != m_rootWindow.Get()) {
                active->SetFocus();
                return 1;
            }
            return 0;
        }
        case GUICMD_MOVE:
        case GUICMD_SIZE: {
            GUIWindowBase* w = GetFocusWindow();
            const bool move = command.code == GUICMD_MOVE;
            // Climbs from the focus window to the nearest one that can be moved or sized, going no
            // further than the top-level window. The loop can also stop there on a window that
            // does not fit, which is why the style is tested again below.
            for (; w != nullptr; w = w->GetParent()) {
                const bool fits = move ? w->HasStyle(GUIWS_CAPTION) && !w->HasStyle(GUIWS_GROUPBOX)
                                       : w->HasStyle(GUIWS_SIZEBOX | GUIWS_THICKFRAME);
                if (fits || w->IsTopLevel()) break;
            }
            if (w == nullptr || !w->IsOpen()) return 0;
            const bool handled = move ? w->HasStyle(GUIWS_CAPTION) && !w->HasStyle(GUIWS_GROUPBOX)
                                      : w->HasStyle(GUIWS_SIZEBOX | GUIWS_THICKFRAME);
            if (!handled) return 0;
            TGUIObjectPtr<GUIWindowBase> held = w;
            return w->OnCommand(command);
        }
        default: {
            TGUIObjectPtr<GUIWindowBase> focus = GetFocusWindow();
            return focus ? focus->OnCommand(command) : 0;
        }
    }
}

// Walks the stacking order once around and skips the root and closed windows. With five windows
// and current at 2, forward tries 3, 4, 0, 1 and backward 1, 0, 4, 3; current itself is not
// returned. A null current starts at the bottom or the top, and one that is not stacked gives
// null.
GUIWindowBase* GUIWindowManager::NextWindow(GUIWindowBase* current, bool forward) const {
    const zk_int32 count = static_cast<zk_int32>(m_zOrder.size());
    zk_int32 at = -1;
    if (current != nullptr) {
        at = IndexOf(current);
        if (at < 0) return nullptr;
    }
    auto fits = [this](zk_int32 i) {
        GUIWindowBase* w = m_zOrder[static_cast<zk_size_t>(i)].Get();
        return w != nullptr && w->IsAlive() && w->IsOpen() && w != m_rootWindow.Get() ? w : nullptr;
    };
    if (forward) {
        // After current to the top, then from the bottom up to before it.
        for (zk_int32 i = at + 1; i < count; ++i)
            if (GUIWindowBase* w = fits(i)) return w;
        for (zk_int32 i = 0; i < at; ++i)
            if (GUIWindowBase* w = fits(i)) return w;
    } else {
        const zk_int32 start = at < 0 ? count : at;
        for (zk_int32 i = start - 1; i >= 0; --i)
            if (GUIWindowBase* w = fits(i)) return w;
        if (at >= 0)
            for (zk_int32 i = count - 1; i > at; --i)
                if (GUIWindowBase* w = fits(i)) return w;
    }
    return nullptr;
}

}  // namespace GuiFramework
