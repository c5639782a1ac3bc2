// The top-level windows of one GUI system: their stacking order in layers (zOrder, bottom first,
// strong references: a top-level window stays on screen until it is closed, even when its
// creator lets go), the active window, the focus window, the pointer capture, the screen
// rectangle and the placement of new windows. Dead entries are dropped lazily by the scans.
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"
#include "GuiFramework/GUIObject.h"
#include "GuiFramework/GUISignal.h"
#include "GuiFramework/TGUIObjectPtr.h"
#include "GuiFramework/TGUIObjectWeakPtr.h"
#include "GuiFramework/TGUI_RECT.h"

namespace GuiFramework {

class GUISystem;
class GUIWindowBase;

class GUIWindowManager : public GUIObject {
public:
    typedef ZKUT::ZKVector<TGUIObjectPtr<GUIWindowBase>> WindowArray;
    static constexpr zk_int32 kFirstSerial = 0x1000001;

    // Posted from the manager: (new window, previous window), two weak pointers.
    static GUISignal signalOnChangeActiveWindow;
    static GUISignal signalOnChangeFocusedWindow;

    explicit GUIWindowManager(GUISystem* system);
    ~GUIWindowManager() override;
    // Drops the system, the root window, zOrder and every link.
    void OnDestroy() override;

    // Cascade start a tenth into the screen; creates the root window through the system's
    // CreateRootWindow (none is fine). 1.
    zk_int32 Initialize(const TGUI_RECT<zk_int32>& screen);
    // Closes the root window (and so every window under it), clears the active and focus links.
    void CloseAllWindows();
    // CloseAllWindows, capture cleared, then the manager's life ends.
    void Shutdown();

    // Inserts a top-level window into zOrder by layer; answers the next serial for every window.
    zk_int32 RegisterWindow(GUIWindowBase* window);
    // Nothing: closed windows leave the lists by their alive bit.
    void UnregisterWindow(GUIWindowBase* window);
    bool ActivateWindow(GUIWindowBase* window);
    bool FocusWindow(GUIWindowBase* window);
    bool SetWindowOwner(GUIWindowBase* window, GUIWindowBase* owner);
    // Refused while an open window holds the capture, and for flags other than 1 or 2.
    bool SetCapture(GUIWindowBase* window, zk_int32 flags);
    void ReleaseCapture(GUIWindowBase* window);
    // The next cascade position for a window of the wanted size, clipped to the screen.
    void PlaceNewWindow(TGUI_RECT<zk_int32>& out, const TGUI_RECT<zk_int32>& wanted);

    // The window when it is set and open, else null.
    GUIWindowBase* GetActiveWindow() const;
    GUIWindowBase* GetFocusWindow() const;
    GUIWindowBase* GetCaptureWindow() const;
    zk_int32 GetCaptureFlags() const { return m_captureFlags; }
    GUIWindowBase* GetRootWindow() const { return m_rootWindow.Get(); }
    GUISystem* GetSystem() const { return m_system.Get(); }
    const WindowArray& GetZOrder() const { return m_zOrder; }
    const TGUI_RECT<zk_int32>& GetScreenRect() const { return m_screenRect; }
    zk_int32 GetSerial() const { return m_serial; }
    // Alive windows of zOrder other than the root.
    zk_int32 CountOpenWindows() const;
    bool IsNavigationMode() const { return m_navigationMode != 0; }

protected:
    // Before the first alive entry of a higher layer; dead entries met are erased.
    void InsertByLayer(GUIWindowBase* window);
    // Takes the windows owned by the owner from below it and puts them just above it, in order,
    // then does the same for each of them.
    void RaiseOwnedWindows(GUIWindowBase* owner);
    void SetActiveWindow(GUIWindowBase* window);
    zk_int32 SetFocusWindow(GUIWindowBase* window);
    // Index in zOrder, or -1.
    zk_int32 IndexOf(const GUIWindowBase* window) const;

    TGUIObjectPtr<GUISystem> m_system;
    TGUIObjectPtr<GUIWindowBase> m_rootWindow;
    TGUIObjectWeakPtr<GUIWindowBase> m_activeWindow;
    TGUIObjectWeakPtr<GUIWindowBase> m_focusWindow;
    WindowArray m_zOrder;
    zk_int32 m_serial;
    TGUIObjectWeakPtr<GUIWindowBase> m_capture;
    zk_int32 m_captureFlags;
    zk_int32 m_cascadeX;
    zk_int32 m_cascadeY;
    TGUI_RECT<zk_int32> m_screenRect;
    zk_int32 m_navigationMode;
};

}  // namespace GuiFramework
