/*
 * Turns mouse input that reaches the root window into AppMouseEvent records for the host, and menu
 * commands into host calls. The button, wheel and move handlers go through Hand, which finds the
 * host through m_appSystem. m_dragButton links a press, the moves after it and the matching
 * release. Once OnDestroy has dropped m_appSystem, events and commands are swallowed.
 */
#include "Title/Source/App/AppGUIRootWindow.h"

#include "GuiFramework/GUIPointerState.h"
#include "Title/Source/App/AppGUIHost.h"
#include "Title/Source/App/AppGUISystem.h"
#include "Title/Source/Game/Input/AppMouseEvent.h"
#include "Title/Source/Game/World/Manager/AppDebugSwitches.h"

AppGUIRootWindow::AppGUIRootWindow(AppGUISystem* system)
    : m_appSystem(system), m_dragButton(0), m_lastX(0), m_lastY(0) {}

AppGUIRootWindow::~AppGUIRootWindow() { m_appSystem.Reset(); }

// Does nothing without a host or a pointer. Pointer flags of 0x18, Shift and Ctrl together, become
// 0xC, and a left drag adds 0x1 to make 0xD.
void AppGUIRootWindow::Hand(zk_int32 kind, const GuiFramework::GUIPointerState* pointer, zk_uint32 extraModifiers) {
    AppGUIHost* host = m_appSystem ? m_appSystem->GetHost() : nullptr;
    if (host == nullptr || pointer == nullptr) return;
    AppMouseEvent event{};
    event.kind = kind;
    // Shift 0x8 and Ctrl 0x10 of the pointer become 0x4 and 0x8.
    event.flags = ((pointer->flags >> 1) & 0xCu) | extraModifiers;
    event.x = pointer->x;
    event.y = pointer->y;
    event.wheel = kind == 10 ? pointer->wheel : 0;
    host->OnMouseEvent(event);
}

zk_int32 AppGUIRootWindow::OnLButtonDown(const GuiFramework::GUIPointerState* pointer) {
    // Only the first button down takes the capture. A right click during a left drag leaves
    // m_dragButton at 1, so its release doesn't end the capture.
    if (m_dragButton == 0 && SetCapture(1) != 0) m_dragButton = 1;
    Hand(0, pointer);
    return 1;
}

zk_int32 AppGUIRootWindow::OnLButtonUp(const GuiFramework::GUIPointerState* pointer) {
    if (m_dragButton == 1) {
        ReleaseCapture();
        m_dragButton = 0;
    }
    Hand(1, pointer);
    return 1;
}

zk_int32 AppGUIRootWindow::OnRButtonDown(const GuiFramework::GUIPointerState* pointer) {
    if (m_dragButton == 0 && SetCapture(1) != 0) m_dragButton = 2;
    Hand(3, pointer);
    return 1;
}

zk_int32 AppGUIRootWindow::OnRButtonUp(const GuiFramework::GUIPointerState* pointer) {
    if (m_dragButton == 2) {
        ReleaseCapture();
        m_dragButton = 0;
    }
    Hand(5, pointer);
    return 1;
}

zk_int32 AppGUIRootWindow::OnMButtonDown(const GuiFramework::GUIPointerState* pointer) {
    Hand(6, pointer);
    return 1;
}

zk_int32 AppGUIRootWindow::OnMButtonUp(const GuiFramework::GUIPointerState* pointer) {
    Hand(8, pointer);
    return 1;
}

zk_int32 AppGUIRootWindow::OnLButtonDblClk(const GuiFramework::GUIPointerState* pointer) {
    Hand(2, pointer);
    return 1;
}

zk_int32 AppGUIRootWindow::OnMouseWheel(const GuiFramework::GUIPointerState* pointer) {
    Hand(10, pointer);
    return 1;
}

zk_int32 AppGUIRootWindow::OnMouseMove(const GuiFramework::GUIPointerState* pointer) {
    GUIRootWindow::OnMouseMove(pointer);
    if (pointer != nullptr) {
        m_lastX = pointer->x;
        m_lastY = pointer->y;
    }
    const zk_uint32 drag = m_dragButton == 1 ? kLeftDrag : (m_dragButton == 2 ? kRightDrag : 0u);
    Hand(9, pointer, drag);
    return 1;
}

zk_int32 AppGUIRootWindow::OnKeyDown(const GuiFramework::GUIKeyEvent&) { return 1; }

// The host is asked first, so it can override the built-in commands. Ids map to indices by
// subtraction: 0x10004 sets display mode 2 and 0x10008 toggles debug switch 2. Unknown ids still
// answer 1.
zk_int32 AppGUIRootWindow::OnMenuCommand(zk_int32 itemId) {
    AppGUIHost* host = m_appSystem ? m_appSystem->GetHost() : nullptr;
    if (host == nullptr) return 1;
    if (host->OnGuiCommand(static_cast<zk_uint32>(itemId))) return 1;
    if (itemId == kCommandDebugSwitch0) {
        AppDebugSwitches::Toggle(0);
    } else if (itemId >= kCommandDisplaySetting0 && itemId <= kCommandDisplaySetting3) {
        host->SetDisplaySetting(itemId - kCommandDisplaySetting0);
    } else if (itemId == kCommandTopmost) {
        host->SetTopmost(!host->IsTopmost());
    } else if (itemId >= kCommandDebugSwitch1 && itemId <= kCommandDebugSwitch3) {
        AppDebugSwitches::Toggle(1 + (itemId - kCommandDebugSwitch1));
    }
    return 1;
}

// The system is let go before the base tears the window down; from then on Hand and OnMenuCommand
// find no host.
void AppGUIRootWindow::OnDestroy() {
    m_appSystem.Reset();
    GUIRootWindow::OnDestroy();
}
