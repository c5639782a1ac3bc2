// The top-level windows of one GUI system: their stacking order in layers (zOrder, bottom first,
// strong references: a top-level window stays on screen until it is closed, even when its
// creator lets go), the active window, the focus window, the pointer capture, the screen
// rectangle and the placement of new windows. Once per frame Update turns the pointer state and
// the queued keys into window messages (pointer messages deepest window first along the chain
// under the pointer, or to the capturing window alone; keys to the focus window) and Draw draws
// every window bottom to top. Dead entries are dropped lazily by the scans. A frame without
// pointer change costs two additions. Main thread only.
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"
#include "GuiFramework/GUIObject.h"
#include "GuiFramework/GUIPointerState.h"
#include "GuiFramework/GUISignal.h"
#include "GuiFramework/TGUIObjectPtr.h"
#include "GuiFramework/TGUIObjectWeakPtr.h"
#include "GuiFramework/TGUI_POINT.h"
#include "GuiFramework/TGUI_RECT.h"

namespace GuiFramework {

class GUIDrawContext;
class GUISystem;
class GUIWindowBase;
struct GUICommand;

class GUIWindowManager : public GUIObject {
public:
    typedef ZKUT::ZKVector<TGUIObjectPtr<GUIWindowBase>> WindowArray;
    typedef ZKUT::ZKVector<TGUIObjectWeakPtr<GUIWindowBase>> WeakWindowArray;
    // Pointer change flags of one frame.
    enum ChangeFlag : zk_uint32 {
        kLeftDown = 0x0001u,
        kLeftUp = 0x0002u,
        kLeftDouble = 0x0004u,
        kRightDown = 0x0010u,
        kRightUp = 0x0020u,
        kRightDouble = 0x0040u,
        kMiddleDown = 0x0100u,
        kMiddleUp = 0x0200u,
        kWheel = 0x1000u,
    };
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
    // Refused for windows that are not top-level or not alive, owner cycles and an owner of a
    // higher layer; the window then lies above its owner.
    bool SetWindowOwner(GUIWindowBase* window, GUIWindowBase* owner);
    // Refused while an open window holds the capture, and for flags other than 1 or 2.
    bool SetCapture(GUIWindowBase* window, zk_int32 flags);
    void ReleaseCapture(GUIWindowBase* window);
    // The next cascade position for a window of the wanted size, clipped to the screen.
    void PlaceNewWindow(TGUI_RECT<zk_int32>& out, const TGUI_RECT<zk_int32>& wanted);
    // 0 before the root window exists; else the root covers the rectangle and every window is
    // shifted back inside it (a larger one ends aligned with the right and bottom edges).
    bool SetScreenRect(const TGUI_RECT<zk_int32>& screen);
    // Moves r right and down onto the screen, then left and up.
    static void ShiftIntoScreen(TGUI_RECT<zk_int32>& r, const TGUI_RECT<zk_int32>& screen);

    // Pointer and keyboard routing, once per frame.
    void Update(zk_float32 seconds);
    // Draws every window through a context derived from the root context; finishes it.
    void Draw(GUIDrawContext& root);

    // Keyboard navigation, offered to an application that drives the GUI with commands.
    void BeginKeyboardNavigation();
    // 0 outside navigation mode; else the first non-zero answer, or the number of commands.
    zk_int32 ProcessNavigationInput(const GUICommand* commands, zk_int32 count);
    void EndKeyboardNavigation() { m_navigationMode = 0; }
    // The first open window other than the root after (or before) current, wrapping; null when
    // current is given but not stacked.
    GUIWindowBase* NextWindow(GUIWindowBase* current, bool forward) const;

    // The cursor kind shown over a frame hit code.
    static zk_uint16 CursorOfHitCode(zk_uint32 hitCode);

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
    const WeakWindowArray& GetClientHover() const { return m_clientHover; }
    const WeakWindowArray& GetFrameHover() const { return m_frameHover; }
    const GUIPointerState& GetLastPointer() const { return m_lastPointer; }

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

    void RoutePointer(const GUIPointerState& state, zk_float32 seconds);
    void RouteCapture(GUIWindowBase* window, const GUIPointerState& state, zk_uint32 flags);
    void BuildHoverChain(GUIWindowBase* top, const GUIPointerState& state, WindowArray& chain);
    void DispatchToChain(WindowArray& chain, const GUIPointerState& state, zk_uint32 flags);
    // Both send to one window with points moved by the offset; answered buttons leave flags.
    void SendClientMessages(GUIWindowBase* window, const TGUI_POINT<zk_int32>& offset, const GUIPointerState& state,
                            zk_uint32& flags, bool deepest);
    void SendFrameMessages(GUIWindowBase* window, const TGUI_POINT<zk_int32>& offset, const GUIPointerState& state,
                           zk_uint32 hitCode, zk_uint32& flags, bool deepest);
    void SendLeaves(WeakWindowArray& oldClient, WeakWindowArray& oldFrame, const GUIPointerState& state);
    void RouteKeys();
    // Erases the dead entries first when the array is full and above 20 entries.
    static void AppendHover(WeakWindowArray& hover, GUIWindowBase* window);
    void DrawWindow(GUIWindowBase* window, GUIDrawContext& context);
    void DrawChildren(GUIWindowBase* window, GUIDrawContext& context, zk_float32 startX, zk_float32 startY);
    void DrawFocus(GUIDrawContext& context, zk_float32 startX, zk_float32 startY);
    zk_int32 ProcessNavigationCommand(const GUICommand& command);

    TGUIObjectPtr<GUISystem> m_system;
    TGUIObjectPtr<GUIWindowBase> m_rootWindow;
    TGUIObjectWeakPtr<GUIWindowBase> m_activeWindow;
    TGUIObjectWeakPtr<GUIWindowBase> m_focusWindow;
    WindowArray m_zOrder;
    zk_int32 m_serial;
    TGUIObjectWeakPtr<GUIWindowBase> m_capture;
    zk_int32 m_captureFlags;
    GUIPointerState m_lastPointer;
    WeakWindowArray m_clientHover;
    WeakWindowArray m_frameHover;
    zk_int32 m_cascadeX;
    zk_int32 m_cascadeY;
    TGUI_RECT<zk_int32> m_screenRect;
    zk_int32 m_navigationMode;
    zk_float32 m_pressTimer;
    zk_float32 m_releaseTimer;
    zk_int32 m_pressX;
    zk_int32 m_pressY;
};

}  // namespace GuiFramework
