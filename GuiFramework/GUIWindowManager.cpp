#include "GuiFramework/GUIWindowManager.h"

#include <algorithm>
#include <cstddef>

#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIInvoker2.h"
#include "GuiFramework/GUIPostedSignal.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUIWindowBase.h"

namespace GuiFramework {

GUISignal GUIWindowManager::signalOnChangeActiveWindow = {"signalOnChangeActiveWindow", 0};
GUISignal GUIWindowManager::signalOnChangeFocusedWindow = {"signalOnChangeFocusedWindow", 0};

namespace GUIWindowManagerDetail {
typedef TGUIObjectWeakPtr<GUIWindowBase> WeakWindow;
typedef GUIInvoker2<WeakWindow, WeakWindow> ChangeInvoker;

// Moves the dead entries out of the array into a holder that releases them after the array is
// consistent again (their destructors may run then).
void DropDead(GUIWindowManager::WindowArray& windows, GUIWindowManager::WindowArray& holder) {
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

GUIWindowManager::GUIWindowManager(GUISystem* system)
    : m_system(system),
      m_zOrder(GUIContainerAllocator),
      m_serial(kFirstSerial),
      m_captureFlags(0),
      m_cascadeX(0),
      m_cascadeY(0),
      m_screenRect{0, 0, 0, 0},
      m_navigationMode(0) {}

GUIWindowManager::~GUIWindowManager() {
    GUIWindowManager::OnDestroy();
    ClearAlive();
}

void GUIWindowManager::OnDestroy() {
    WindowArray released(GUIContainerAllocator);
    released.swap(m_zOrder);
    m_rootWindow.Reset();
    m_activeWindow.Reset();
    m_focusWindow.Reset();
    m_capture.Reset();
    m_captureFlags = 0;
    released.clear();
    m_system.Reset();
}

zk_int32 GUIWindowManager::Initialize(const TGUI_RECT<zk_int32>& screen) {
    m_cascadeX = screen.left + (screen.right - screen.left) / 10;
    m_cascadeY = screen.top + (screen.bottom - screen.top) / 10;
    m_screenRect = screen;
    GUISystem* system = m_system.Get();
    if (system == nullptr) return 1;
    m_rootWindow = system->CreateRootWindow();
    if (GUIWindowBase* root = m_rootWindow.Get()) {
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
        TGUIObjectPtr<GUIWindowBase> root = m_rootWindow;
        m_rootWindow.Reset();
        root->Close();
    }
    m_activeWindow.Reset();
    m_focusWindow.Reset();
}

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
    if (window != nullptr && window->IsTopLevel()) InsertByLayer(window);
    return ++m_serial;
}

void GUIWindowManager::UnregisterWindow(GUIWindowBase*) {}

zk_int32 GUIWindowManager::IndexOf(const GUIWindowBase* window) const {
    for (zk_size_t i = 0; i < m_zOrder.size(); ++i)
        if (m_zOrder[i].Get() == window) return static_cast<zk_int32>(i);
    return -1;
}

void GUIWindowManager::InsertByLayer(GUIWindowBase* window) {
    WindowArray dead(GUIContainerAllocator);
    GUIWindowManagerDetail::DropDead(m_zOrder, dead);
    auto at = m_zOrder.begin();
    while (at != m_zOrder.end() && (*at)->GetLayer() <= window->GetLayer()) ++at;
    m_zOrder.insert(at, TGUIObjectPtr<GUIWindowBase>(window));
}

void GUIWindowManager::RaiseOwnedWindows(GUIWindowBase* owner) {
    WindowArray taken(GUIContainerAllocator);
    zk_size_t i = 0;
    while (i < m_zOrder.size() && m_zOrder[i].Get() != owner) {
        if (m_zOrder[i]->GetOwner() == owner) {
            taken.push_back(m_zOrder[i]);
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

bool GUIWindowManager::ActivateWindow(GUIWindowBase* window) {
    if (window == nullptr || !window->IsTopLevel() || window->HasStyle(GUIWS_NOACTIVATE) || !window->IsAlive())
        return false;
    const zk_int32 index = IndexOf(window);
    if (index < 0) return false;
    TGUIObjectPtr<GUIWindowBase> held = window;
    m_zOrder.erase(m_zOrder.begin() + index);
    InsertByLayer(window);
    SetActiveWindow(window);
    RaiseOwnedWindows(window);
    return true;
}

bool GUIWindowManager::SetWindowOwner(GUIWindowBase* window, GUIWindowBase* owner) {
    if (window == nullptr || !window->IsTopLevel() || owner == window) return false;
    if (owner == nullptr) {
        window->SetOwnerLink(nullptr);
        return true;
    }
    if (!owner->IsTopLevel() || window->GetLayer() < owner->GetLayer()) return false;
    for (GUIWindowBase* above = owner->GetOwner(); above != nullptr; above = above->GetOwner())
        if (above == window) return false;
    window->SetOwnerLink(owner);

    const zk_int32 windowIndex = IndexOf(window);
    const zk_int32 ownerIndex = IndexOf(owner);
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

bool GUIWindowManager::FocusWindow(GUIWindowBase* window) {
    if (window == nullptr || window->IsClientInputBlocked() != 0) return false;
    if (!ActivateWindow(window->GetTopLevel())) return false;
    return SetFocusWindow(window) != 0;
}

bool GUIWindowManager::SetCapture(GUIWindowBase* window, zk_int32 flags) {
    if (window == nullptr) return false;
    if (m_capture.IsValid() && m_capture->IsOpen()) return false;
    // Exactly one of the two kinds: a capture of both is not defined, so it is refused.
    if (flags != GUICAPTURE_CLIENT && flags != GUICAPTURE_FRAME) return false;
    m_capture = window;
    m_captureFlags = flags;
    return true;
}

void GUIWindowManager::ReleaseCapture(GUIWindowBase* window) {
    if (window == nullptr || m_capture.Get() != window) return;
    m_capture.Reset();
    m_captureFlags = 0;
}

void GUIWindowManager::PlaceNewWindow(TGUI_RECT<zk_int32>& out, const TGUI_RECT<zk_int32>& wanted) {
    const zk_int32 w = std::min(wanted.right - wanted.left, m_screenRect.right - m_screenRect.left);
    const zk_int32 h = std::min(wanted.bottom - wanted.top, m_screenRect.bottom - m_screenRect.top);
    if (m_cascadeX + w > m_screenRect.right) m_cascadeX = m_screenRect.left;
    if (m_cascadeY + h > m_screenRect.bottom) m_cascadeY = m_screenRect.top;
    out = TGUI_RECT<zk_int32>{m_cascadeX, m_cascadeY, m_cascadeX + w, m_cascadeY + h};
    const GUISystem* system = m_system.Get();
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
    for (const TGUIObjectPtr<GUIWindowBase>& window : m_zOrder)
        if (window.IsValid() && window.Get() != m_rootWindow.Get()) ++count;
    return count;
}

}  // namespace GuiFramework
