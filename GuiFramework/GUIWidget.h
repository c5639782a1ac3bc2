// The window that holds children and wears a frame: title bar with caption, close and minimise
// boxes, thin or thick frame, inner border, scroll bars, size box, or the group-box look. It lays
// the parts out from its rectangle and the system metrics (only when the size changes), hit-tests
// and draws them, moves and resizes itself on frame drags, acts on the boxes and on the close,
// minimise, restore, move and size commands, and runs the fade and minimise animations on the
// system's per-frame signal. Main thread only.
#pragma once

#include "GuiFramework/GUIScrollBarUtil.h"
#include "GuiFramework/GUIWindowBase.h"

namespace GuiFramework {

// Window-local rectangles of a widget's frame parts; an empty rectangle means the part is absent.
struct GUIFrameLayout {
    TGUI_RECT<zk_int16> titleRect;
    TGUI_RECT<zk_int16> vScrollRect;
    TGUI_RECT<zk_int16> hScrollRect;
    TGUI_RECT<zk_int16> closeRect;
    TGUI_RECT<zk_int16> minimizeRect;
    TGUI_RECT<zk_int16> sizeBoxRect;
    TGUI_RECT<zk_int16> clientRect;
    TGUI_RECT<zk_int16> borderRect;
    // Frame thickness left, top, right, bottom as the frame hit test uses it.
    TGUI_RECT<zk_int16> insets;
    zk_int16 frameWidth;
};

class GUIWidget : public GUIWindowBase {
public:
    // pointerFlags bits.
    static constexpr zk_uint32 kDragging = 0x1u, kOverClient = 0x2u, kOverFrame = 0x4u;
    // scroll bar indices.
    static constexpr zk_int32 kHorizontal = 0, kVertical = 1;

    explicit GUIWidget(const GUIString& name);
    GUIWidget(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info);
    ~GUIWidget() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Children get OnDestroy and lose their alive bit; the scroll bars likewise; then the base.
    void OnDestroy() override;

    // --- Operations a widget adds. ---
    // (a, a) with a = MinimizedHeight, at least metric 14.
    virtual void MinSize(TGUI_SIZE<zk_int32>& size);
    // (metric 15, metric 15).
    virtual void MaxSize(TGUI_SIZE<zk_int32>& size);
    virtual void LayoutFrame(const TGUI_RECT<zk_int32>& rect, GUIFrameLayout& layout);
    // event 0 press, 1 drag, 2 release; 0 here.
    virtual zk_int32 OnVScroll(zk_int32 event, const GUIScrollPosInfo& info);
    virtual zk_int32 OnHScroll(zk_int32 event, const GUIScrollPosInfo& info);

    // --- Window operations. ---
    // 0 for no child or one that already has a parent; else appended, "signalOnAddChild" posted.
    zk_int32 AddChild(GUIWindowBase* child) override;
    GUIWindowArray* GetChildren() override { return &m_children; }
    void GetOrigin(TGUI_POINT<zk_int32>& origin) const override;
    GUIWindowBase* GetNextChild(GUIWindowBase* child, zk_int32 forward) override;
    zk_int32 OnMouseMove(const GUIPointerState* pointer) override;
    zk_int32 OnNcMouseMove(zk_uint32 hitCode, const GUIPointerState* pointer) override;
    zk_int32 OnNcLButtonDown(zk_uint32 hitCode, const GUIPointerState* pointer) override;
    zk_int32 OnNcLButtonUp(zk_uint32 hitCode, const GUIPointerState* pointer) override;
    zk_int32 OnMouseLeave(const GUIPointerState* pointer) override;
    zk_int32 OnNcMouseLeave(const GUIPointerState* pointer) override;
    zk_int32 OnCommand(const GUICommand& command) override;
    zk_int32 GetClientRect(TGUI_RECT<zk_int32>& rect) override;
    zk_int32 HitTest(zk_int32 x, zk_int32 y) override;
    zk_int32 OnRectChanged(const TGUI_RECT<zk_int32>& newRect, const TGUI_RECT<zk_int32>& oldRect) override;
    zk_int32 OnCreate() override;
    zk_int32 PreCreate(GUIWindowCreateInfo& info) override;
    void OnClose() override;
    void Draw(GUIDrawContext& context) override;
    void DrawFrame(GUIDrawContext& context) override;

    // --- Animations; each answers 0 when it does not start. ---
    zk_int32 StartFadeIn();
    zk_int32 StartFadeOutClose();
    zk_int32 Minimize(zk_int32 smooth);
    zk_int32 Restore(zk_int32 smooth);
    // Reflected handlers, connected by name to "signalOnUpdate"; each disconnects itself when done.
    void UpdateFadeIn(zk_float32 seconds);
    void UpdateFadeOutClose(zk_float32 seconds);
    void UpdateMinimizing(zk_float32 seconds);
    void UpdateRestoring(zk_float32 seconds);
    void UpdateMinimizingNoSmooth(zk_float32 seconds);
    void UpdateRestoringNoSmooth(zk_float32 seconds);
    // Targets for signals of zero to four int arguments; they do nothing.
    void TestSignal0() {}
    void TestSignal1(zk_int32) {}
    void TestSignal2(zk_int32, zk_int32) {}
    void TestSignal3(zk_int32, zk_int32, zk_int32) {}
    void TestSignal4(zk_int32, zk_int32, zk_int32, zk_int32) {}

    // --- Scroll bars by index (0 horizontal, 1 vertical). ---
    // Creates the bar on demand and hands it the range; 1.
    zk_int32 SetScrollInfo(zk_int32 index, const GUIScrollRangeInfo& range);
    // The bar's minimum, maximum and page; 0 without a bar.
    zk_int32 GetScrollRange(zk_int32 index, zk_int32 out[3]) const;
    // Zeros without a bar.
    GUIScrollPosInfo GetScrollPosInfo(zk_int32 index) const;
    zk_int32 SetScrollPos(zk_int32 index, zk_int32 position);
    GUIScrollBarUtil* GetScrollBar(zk_int32 index) const;

    // --- Frame. ---
    zk_int32 FrameHitTest(zk_int32 x, zk_int32 y) const;
    zk_int32 MinimizedHeight() const;
    // A window rectangle for a wanted client rectangle and style.
    static TGUI_RECT<zk_int32> AdjustWindowRect(GUISystem* system, const TGUI_RECT<zk_int32>& client,
                                                zk_uint32 style);

    const GUIFrameLayout& GetLayout() const { return m_layout; }
    zk_uint32 GetPointerFlags() const { return m_pointerFlags; }
    zk_uint8 GetPressedCode() const { return m_pressedCode; }
    zk_uint8 GetHoverCode() const { return m_hoverCode; }
    zk_uint16 GetSavedHeight() const { return m_savedHeight; }
    void SetContentOrigin(zk_int32 x, zk_int32 y) { m_contentOrigin = TGUI_POINT<zk_int32>{x, y}; }

protected:
    // The window's name as a row label: the default font, centred vertically, in the strip of the
    // given width at the client area's left (nothing without a name or the system's tables).
    void DrawNameLabel(GUIDrawContext& context, zk_int32 width);
    // Connects (1) or disconnects (0) one of the reflected handlers to the system's per-frame signal.
    void ConnectUpdate(const char* handler, bool connect);
    void FinishMinimize();
    void FinishRestore();
    // The metric, or 0 without the system's tables.
    zk_int32 Metric(zk_int32 index) const;
    // Hands the laid-out bar rectangles to the scroll bars.
    void PlaceScrollBars();
    GUIScrollPosInfo PosInfoOf(const GUIScrollBarUtil* bar) const;

    GUIWindowArray m_children;
    TGUIObjectPtr<GUIScrollBarUtil> m_scrollBars[2];
    TGUI_POINT<zk_int32> m_dragOffset;
    zk_uint8 m_pressedCode;
    zk_uint8 m_hoverCode;
    zk_uint32 m_pointerFlags;
    zk_uint16 m_savedHeight;
    GUIFrameLayout m_layout;
    TGUI_POINT<zk_int32> m_contentOrigin;
};

}  // namespace GuiFramework
