// The layout item of one window: sizes and rectangle are the window's (zero once it is gone),
// placing it is the window's SetWindowPos (so its size limits apply), and a change of the window's
// size seen through its "signalOnMove" is passed on as "signalOnSizeChanged". Main thread only.
#pragma once

#include "GuiFramework/GUILayoutItem.h"
#include "GuiFramework/TGUIObjectPtr.h"
#include "GuiFramework/TGUIObjectWeakPtr.h"

namespace GuiFramework {

class GUIWindowBase;

class GUILayoutItem_Window : public GUILayoutItem {
public:
    // Connects the window's "signalOnMove" to "OnWindowMoved".
    explicit GUILayoutItem_Window(GUIWindowBase* window);
    ~GUILayoutItem_Window() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void OnDestroy() override;

    GUISystem* GetSystem() const override;
    TGUI_SIZE<zk_int32> GetMinSize() const override;
    TGUI_SIZE<zk_int32> GetMaxSize() const override;
    TGUI_SIZE<zk_int32> GetPreferredSize() const override;
    void SetRect(const TGUI_RECT<zk_int32>& rect) override;
    TGUI_RECT<zk_int32> GetRect() const override;
    bool RefersTo(const GUIObject* object) const override;

    // Reflected handler of the window's "signalOnMove".
    void OnWindowMoved(TGUI_RECT<zk_int32> newRect, TGUI_RECT<zk_int32> oldRect);

    // Null once the window is gone.
    GUIWindowBase* GetWindow() const;

private:
    TGUI_SIZE<zk_int32> CurrentSize() const;

    TGUIObjectWeakPtr<GUIWindowBase> m_window;
    TGUIObjectPtr<GUISystem> m_system;
};

}  // namespace GuiFramework
