// The base of every window of the debug GUI: name, rectangle, style and links (parent, owner,
// system, painter); creation under a parent, the two-step close through the window's own signals,
// coordinate conversions, size limits, the disable counters, and the turn of a message record
// into one handler call.
//
// A window lives 0 (not open) -> 2 (Create succeeded) -> 1 (Close called) -> 0 (destroyed after
// "signalPostClose" was delivered). A Create that fails at any step clears the alive bit and
// leaves a window fit only for destruction; the parent's AddChild runs first, so such a window
// may stay in its parent's child list. Closing is deferred through the signal queue, so a window
// that closes itself inside a handler goes only after the handler returned. Main thread only.
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"
#include "GuiFramework/GUIMsgReceiver.h"
#include "GuiFramework/GUISignal.h"
#include "GuiFramework/GUIString.h"
#include "GuiFramework/GUIWindowDefs.h"
#include "GuiFramework/TGUIObjectPtr.h"
#include "GuiFramework/TGUIObjectWeakPtr.h"
#include "GuiFramework/TGUI_POINT.h"
#include "GuiFramework/TGUI_RECT.h"
#include "GuiFramework/TGUI_SIZE.h"

namespace GuiFramework {

class GUIDrawContext;
class GUISystem;
class GUIWindowManager;
class GUIWindowPainter;
struct GUIKeyEvent;

class GUIWindowBase;
// A child list (storage on GUIContainerAllocator).
typedef ZKUT::ZKVector<TGUIObjectPtr<GUIWindowBase>> GUIWindowArray;

class GUIWindowBase : public GUIMsgReceiver {
public:
    static constexpr zk_uint8 kNotOpen = 0, kClosing = 1, kOpen = 2;
    static constexpr zk_uint16 kCounterMax = 0xFFFFu;

    // Posted on the window itself: no arguments.
    static GUISignal signalPreClose;
    static GUISignal signalPostClose;
    // Posted on the window itself: (new rectangle, old rectangle), two TGUI_RECT<int>.
    static GUISignal signalOnMove;
    // Posted by windows that take children when one is added: a weak pointer to the child.
    static GUISignal signalOnAddChild;

    explicit GUIWindowBase(const GUIString& name);
    ~GUIWindowBase() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Leaves the window manager, drops parent, owner, system and painter, openState 0. A second
    // run finds the links empty and changes nothing.
    void OnDestroy() override;

    // --- Virtual operations, in the order every subclass extends. ---
    // 0: a plain window takes no children.
    virtual zk_int32 AddChild(GUIWindowBase* child);
    // Null: no child list.
    virtual GUIWindowArray* GetChildren();
    // The content origin added to the children's positions (scroll offset); (0, 0).
    virtual void GetOrigin(TGUI_POINT<zk_int32>& origin) const;
    // The next focusable child after (forward) or before the given one; none here.
    virtual GUIWindowBase* GetNextChild(GUIWindowBase* child, zk_int32 forward);
    virtual zk_int32 CanFocusChildren();
    virtual zk_int32 CanTakeFocus();
    // Calls the one handler of the message's kind; 0 without a call for a kind outside 1-24.
    virtual zk_int32 DispatchMessage(const GUIMessage& message);

    virtual zk_int32 OnMouseMove(const GUIPointerState* pointer);
    virtual zk_int32 OnNcMouseMove(zk_uint32 hitCode, const GUIPointerState* pointer);
    virtual zk_int32 OnLButtonDown(const GUIPointerState* pointer);
    virtual zk_int32 OnLButtonUp(const GUIPointerState* pointer);
    virtual zk_int32 OnRButtonDown(const GUIPointerState* pointer);
    virtual zk_int32 OnRButtonUp(const GUIPointerState* pointer);
    virtual zk_int32 OnMButtonDown(const GUIPointerState* pointer);
    virtual zk_int32 OnMButtonUp(const GUIPointerState* pointer);
    virtual zk_int32 OnLButtonDblClk(const GUIPointerState* pointer);
    virtual zk_int32 OnRButtonDblClk(const GUIPointerState* pointer);
    virtual zk_int32 OnMButtonDblClk(const GUIPointerState* pointer);
    virtual zk_int32 OnMouseWheel(const GUIPointerState* pointer);
    virtual zk_int32 OnNcLButtonDown(zk_uint32 hitCode, const GUIPointerState* pointer);
    virtual zk_int32 OnNcLButtonUp(zk_uint32 hitCode, const GUIPointerState* pointer);
    virtual zk_int32 OnNcRButtonDown(zk_uint32 hitCode, const GUIPointerState* pointer);
    virtual zk_int32 OnNcRButtonUp(zk_uint32 hitCode, const GUIPointerState* pointer);
    virtual zk_int32 OnNcMButtonDown(zk_uint32 hitCode, const GUIPointerState* pointer);
    virtual zk_int32 OnNcMButtonUp(zk_uint32 hitCode, const GUIPointerState* pointer);
    virtual zk_int32 OnNcLButtonDblClk(zk_uint32 hitCode, const GUIPointerState* pointer);
    virtual zk_int32 OnNcRButtonDblClk(zk_uint32 hitCode, const GUIPointerState* pointer);
    virtual zk_int32 OnNcMButtonDblClk(zk_uint32 hitCode, const GUIPointerState* pointer);
    virtual zk_int32 OnNcMouseWheel(zk_uint32 hitCode, const GUIPointerState* pointer);
    virtual zk_int32 OnMouseLeave(const GUIPointerState* pointer);
    virtual zk_int32 OnNcMouseLeave(const GUIPointerState* pointer);

    // Focus navigation (GUICMD_FOCUSNEXT, _FOCUSPREV, _FOCUSCHILD, _FOCUSPARENT); 0 for others.
    virtual zk_int32 OnCommand(const GUICommand& command);
    // Asked of the ancestors of a newly focused window in keyboard navigation mode; 0.
    virtual zk_int32 OnChildFocused(GUIWindowBase* focused);
    // Window-local client rectangle: inset by the border and thin frame widths; 1.
    virtual zk_int32 GetClientRect(TGUI_RECT<zk_int32>& rect);
    // A point in the rectangle's space: GUIHT_CLIENT inside the stored client rectangle, else
    // GUIHT_NOWHERE.
    virtual zk_int32 HitTest(zk_int32 x, zk_int32 y);
    virtual zk_int32 OnMenuCommand(zk_int32 itemId);
    virtual zk_int32 OnSetFocus();
    virtual zk_int32 OnKillFocus();
    virtual zk_int32 OnActivate(zk_int32 activated);
    virtual zk_int32 OnKeyDown(const GUIKeyEvent& event);
    virtual zk_int32 OnKeyUp(const GUIKeyEvent& event);
    virtual zk_int32 OnChar(const GUIKeyEvent& event);
    // After a size change, once the client rectangle was recomputed.
    virtual zk_int32 OnLayoutChanged();
    virtual zk_int32 OnRectChanged(const TGUI_RECT<zk_int32>& newRect, const TGUI_RECT<zk_int32>& oldRect);
    // After the top-left corner changed.
    virtual zk_int32 OnMoved();
    virtual void OnMinimized();
    virtual void OnRestored();
    // Every frame while the update handler is connected (SetUpdateHandler).
    virtual void OnUpdate(zk_float32 seconds);
    // The last step of creation; 0 aborts it.
    virtual zk_int32 OnCreate();
    // May change the record; removes GUIWS_CAPTION and GUIWS_THICKFRAME here; 0 aborts creation.
    virtual zk_int32 PreCreate(GUIWindowCreateInfo& info);
    // The first step of Close; drops the owner link here.
    virtual void OnClose();
    // Origin at the client rectangle's top-left: a translucent placeholder fill here.
    virtual void Draw(GUIDrawContext& context);
    // Origin at the window's top-left: thin frame and border.
    virtual void DrawFrame(GUIDrawContext& context);
    // The painter's backdrop over the window.
    virtual void DrawBackdrop(GUIDrawContext& context);
    // Drawn last, and only for the focus window in keyboard navigation mode; nothing here.
    virtual void DrawFocusOverlay(GUIDrawContext& context);

    // --- Life. ---
    // 1 when the window is open.
    zk_int32 Create(GUIWindowBase* parent, const GUIWindowCreateInfo& info);
    // The form without a parent, for the root window: the system is given directly.
    zk_int32 CreateRoot(GUISystem* system, const GUIWindowCreateInfo& info);
    // 0 when not open, 1 when already closing (posting nothing), else the result of posting
    // "signalPreClose".
    zk_int32 Close();
    // Close as the reflected handler "Close": reflected handlers answer nothing.
    void CloseHandler() { Close(); }
    // Reflected handlers of the window's own close signals; not meant to be called directly.
    void _OnPreClose();
    void _OnPostClose();

    // -1 keeps the current width or height; any value below -1 makes the call do nothing.
    void SetWindowPos(zk_int32 x, zk_int32 y, zk_int32 width, zk_int32 height);
    zk_int32 SetCapture(zk_int32 flags);
    void ReleaseCapture();
    // Connects (1) or disconnects (0) the reflected "OnUpdate" to the system's per-frame signal.
    zk_int32 SetUpdateHandler(zk_int32 enable);
    // A top-level window is brought to the top and activated; another passes it to its parent.
    zk_int32 BringToTop();
    zk_int32 SetFocus();
    // Top-level windows only; 0 for others.
    zk_int32 SetOwner(GUIWindowBase* owner);
    // The nearest window, itself included, with GUIWS_TOPLEVEL; null when the chain has none.
    GUIWindowBase* GetTopLevel();

    zk_int32 Disable();
    zk_int32 Enable();
    zk_int32 DisableClientInput();
    zk_int32 EnableClientInput();
    zk_int32 IsFrameInputBlocked() const;
    zk_int32 IsClientInputBlocked() const;

    // --- Coordinates. ---
    void GetScreenOrigin(TGUI_POINT<zk_int32>& origin) const;
    void GetScreenClientRect(TGUI_RECT<zk_int32>& rect) const;
    // The parent's scroll origin is not added here (only GetScreenOrigin adds it).
    void GetScreenRect(TGUI_RECT<zk_int32>& rect) const;
    void ScreenToClientOffset(TGUI_POINT<zk_int32>& offset) const;
    void ScreenToRectSpaceOffset(TGUI_POINT<zk_int32>& offset) const;
    // A client rectangle inflated by the border and thin frame widths the style asks for.
    static TGUI_RECT<zk_int32> AdjustWindowRect(GUISystem* system, const TGUI_RECT<zk_int32>& client,
                                                zk_uint32 style);

    // --- Fields. ---
    GUIWindowBase* GetParent() const { return m_parent.IsValid() ? m_parent.Get() : nullptr; }
    GUIWindowBase* GetOwner() const { return m_owner.IsValid() ? m_owner.Get() : nullptr; }
    GUISystem* GetSystem() const { return m_system.Get(); }
    GUIWindowPainter* GetPainter() const { return m_painter.Get(); }
    const GUIString& GetName() const { return m_name; }
    const TGUI_RECT<zk_int32>& GetRect() const { return m_rect; }
    zk_int32 GetWidth() const { return m_rect.right - m_rect.left; }
    zk_int32 GetHeight() const { return m_rect.bottom - m_rect.top; }
    zk_uint32 GetStyle() const { return m_style; }
    bool HasStyle(zk_uint32 bits) const { return (m_style & bits) != 0; }
    bool IsTopLevel() const { return (m_style & GUIWS_TOPLEVEL) != 0; }
    zk_uint32 GetExtra() const { return m_extra; }
    // The stored window-local client rectangle.
    const TGUI_RECT<zk_int16>& GetLocalClientRect() const { return m_clientRect; }
    zk_uint16 GetState() const { return m_state; }
    bool HasState(zk_uint16 bits) const { return (m_state & bits) != 0; }
    void AddState(zk_uint16 bits) { m_state = static_cast<zk_uint16>(m_state | bits); }
    void RemoveState(zk_uint16 bits) { m_state = static_cast<zk_uint16>(m_state & ~bits); }
    zk_uint16 GetLayer() const { return m_layer; }
    const TGUI_SIZE<zk_int16>& GetMinSize() const { return m_minSize; }
    const TGUI_SIZE<zk_int16>& GetMaxSize() const { return m_maxSize; }
    void SetMinSize(zk_int16 width, zk_int16 height) { m_minSize = TGUI_SIZE<zk_int16>{width, height}; }
    void SetMaxSize(zk_int16 width, zk_int16 height) { m_maxSize = TGUI_SIZE<zk_int16>{width, height}; }
    zk_uint16 GetCursorId() const { return m_cursorId; }
    void SetCursorId(zk_uint16 cursor) { m_cursorId = cursor; }
    zk_uint8 GetAlpha() const { return m_alpha; }
    void SetAlpha(zk_uint8 alpha) { m_alpha = alpha; }
    zk_uint8 GetOpenState() const { return m_openState; }
    // Neither not open nor closing.
    bool IsOpen() const { return m_openState == kOpen; }
    zk_uint16 GetDisableCount() const { return m_disableCount; }
    zk_uint16 GetInputDisableCount() const { return m_inputDisableCount; }

    // The system's window manager, or null.
    GUIWindowManager* GetWindowManager() const;

protected:
    // The owner link as the window manager keeps it.
    friend class GUIWindowManager;
    void SetOwnerLink(GUIWindowBase* owner) { m_owner = owner; }
    // Stores GetClientRect() narrowed to int16.
    void UpdateClientRect();

    TGUIObjectWeakPtr<GUIWindowBase> m_parent;
    TGUIObjectWeakPtr<GUIWindowBase> m_owner;
    TGUIObjectPtr<GUISystem> m_system;
    TGUIObjectPtr<GUIWindowPainter> m_painter;
    GUIString m_name;
    TGUI_RECT<zk_int32> m_rect;
    zk_uint32 m_style;
    zk_uint32 m_extra;
    TGUI_RECT<zk_int16> m_clientRect;
    zk_uint16 m_state;
    zk_uint16 m_layer;
    TGUI_SIZE<zk_int16> m_minSize;
    TGUI_SIZE<zk_int16> m_maxSize;
    zk_uint16 m_cursorId;
    zk_uint8 m_alpha;
    zk_uint8 m_openState;
    zk_uint16 m_disableCount;
    zk_uint16 m_inputDisableCount;

private:
    // Create's steps after the parent (or none) and the system are set.
    zk_int32 FinishCreate(const GUIWindowCreateInfo& info);
    // Undoes a failed creation: links dropped, alive bit cleared.
    void AbortCreate();
};

}  // namespace GuiFramework
