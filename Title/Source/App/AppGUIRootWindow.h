// The debug GUI's root window in the game: pointer input that no GUI window takes is handed to
// the application's mouse-event hook as application mouse events (so clicks and drags on the
// empty screen reach the game while the GUI is up), a drag started on the empty screen holds the
// capture until its button is released, keys are consumed, and the root menu's commands go to the
// application. Every handler answers 1.
#pragma once

#include "GuiFramework/GUIRootWindow.h"
#include "GuiFramework/TGUIObjectPtr.h"

class AppGUISystem;
struct AppMouseEvent;

class AppGUIRootWindow : public GuiFramework::GUIRootWindow {
public:
    // Menu command ids.
    static constexpr zk_int32 kCommandDebugSwitch0 = 0x10001;
    static constexpr zk_int32 kCommandDisplaySetting0 = 0x10002;
    static constexpr zk_int32 kCommandDisplaySetting3 = 0x10005;
    static constexpr zk_int32 kCommandTopmost = 0x10006;
    static constexpr zk_int32 kCommandDebugSwitch1 = 0x10007;
    static constexpr zk_int32 kCommandDebugSwitch3 = 0x10009;
    // Event modifiers.
    static constexpr zk_uint32 kLeftDrag = 0x1, kRightDrag = 0x2;

    explicit AppGUIRootWindow(AppGUISystem* system);
    ~AppGUIRootWindow() override;

    zk_int32 OnLButtonDown(const GuiFramework::GUIPointerState* pointer) override;
    zk_int32 OnLButtonUp(const GuiFramework::GUIPointerState* pointer) override;
    zk_int32 OnRButtonDown(const GuiFramework::GUIPointerState* pointer) override;
    zk_int32 OnRButtonUp(const GuiFramework::GUIPointerState* pointer) override;
    zk_int32 OnMButtonDown(const GuiFramework::GUIPointerState* pointer) override;
    zk_int32 OnMButtonUp(const GuiFramework::GUIPointerState* pointer) override;
    zk_int32 OnLButtonDblClk(const GuiFramework::GUIPointerState* pointer) override;
    zk_int32 OnMouseWheel(const GuiFramework::GUIPointerState* pointer) override;
    zk_int32 OnMouseMove(const GuiFramework::GUIPointerState* pointer) override;
    zk_int32 OnKeyDown(const GuiFramework::GUIKeyEvent& event) override;
    zk_int32 OnMenuCommand(zk_int32 itemId) override;
    void OnDestroy() override;

    // 0 none, 1 left, 2 right.
    zk_int32 GetDragButton() const { return m_dragButton; }
    AppGUISystem* GetAppSystem() const { return m_appSystem.Get(); }

private:
    void Hand(zk_int32 kind, const GuiFramework::GUIPointerState* pointer, zk_uint32 extraModifiers = 0);

    GuiFramework::TGUIObjectPtr<AppGUISystem> m_appSystem;
    zk_int32 m_dragButton;
    zk_int32 m_lastX;
    zk_int32 m_lastY;
};
