#include "GuiFramework/GUILayoutItem_Window.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIInvoker2.h"
#include "GuiFramework/GUIPostedSignal.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUIWindowBase.h"

namespace GuiFramework {

GUILayoutItem_Window::GUILayoutItem_Window(GUIWindowBase* window) : m_window(window) {
    if (window == nullptr) return;
    m_system = window->GetSystem();
    if (m_system) m_system->Connect(window, &GUIWindowBase::signalOnMove, this, "OnWindowMoved", 0, 0);
}

GUILayoutItem_Window::~GUILayoutItem_Window() {
    GUILayoutItem_Window::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUILayoutItem_Window::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUILayoutItem_Window>();
}

void GUILayoutItem_Window::OnDestroy() { m_window.Reset(); }

GUIWindowBase* GUILayoutItem_Window::GetWindow() const { return m_window.IsValid() ? m_window.Get() : nullptr; }

GUISystem* GUILayoutItem_Window::GetSystem() const { return m_system.Get(); }

TGUI_SIZE<zk_int32> GUILayoutItem_Window::CurrentSize() const {
    const GUIWindowBase* window = GetWindow();
    return window != nullptr ? TGUI_SIZE<zk_int32>{window->GetWidth(), window->GetHeight()} : TGUI_SIZE<zk_int32>{0, 0};
}

TGUI_SIZE<zk_int32> GUILayoutItem_Window::GetMinSize() const { return CurrentSize(); }
TGUI_SIZE<zk_int32> GUILayoutItem_Window::GetMaxSize() const { return CurrentSize(); }
TGUI_SIZE<zk_int32> GUILayoutItem_Window::GetPreferredSize() const { return CurrentSize(); }

void GUILayoutItem_Window::SetRect(const TGUI_RECT<zk_int32>& rect) {
    if (GUIWindowBase* window = GetWindow()) window->SetWindowPos(rect.left, rect.top, rect.Width(), rect.Height());
}

TGUI_RECT<zk_int32> GUILayoutItem_Window::GetRect() const {
    const GUIWindowBase* window = GetWindow();
    return window != nullptr ? window->GetRect() : TGUI_RECT<zk_int32>{0, 0, 0, 0};
}

bool GUILayoutItem_Window::RefersTo(const GUIObject* object) const {
    return object != nullptr && object == static_cast<const GUIObject*>(m_window.Get());
}

void GUILayoutItem_Window::OnWindowMoved(TGUI_RECT<zk_int32> newRect, TGUI_RECT<zk_int32> oldRect) {
    const TGUI_SIZE<zk_int32> now{newRect.Width(), newRect.Height()};
    const TGUI_SIZE<zk_int32> before{oldRect.Width(), oldRect.Height()};
    if (now == before || !m_system) return;
    m_system->PostSignal(GUIPostedSignal::Make<GUIInvoker2<TGUI_SIZE<zk_int32>, TGUI_SIZE<zk_int32>>>(
        this, &signalOnSizeChanged, now, before));
}

}  // namespace GuiFramework
