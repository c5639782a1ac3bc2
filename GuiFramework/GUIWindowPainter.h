// Draws the standard parts of windows and controls (title bar, close and minimise boxes, drop
// button, check box, control and client backgrounds, group box, slider, backdrop, focus frame and
// overlay) in the GUI system's colours, metrics and fonts, only through the draw context it is
// given, so that every window shares one look and another look is one replaced painter. It never
// fails: a font that cannot be selected skips its text, an empty box skips its sign.
//
// Rectangles are in the context's coordinates; flags point at a window state word: 0x1 active,
// 0x2 enabled, 0x4 pressed, 0x8 hot, 0x10 collapsed, 0x20 and 0x40 animating, 0x1000 checked.
#pragma once

#include "GuiFramework/GUIObject.h"
#include "GuiFramework/TGUIObjectPtr.h"
#include "GuiFramework/TGUI_RECT.h"

namespace GuiFramework {

class GUIDrawContext;
class GUISystem;

class GUIWindowPainter : public GUIObject {
public:
    static constexpr zk_int32 kFlagActive = 0x1, kFlagEnabled = 0x2, kFlagPressed = 0x4, kFlagHot = 0x8;
    static constexpr zk_int32 kFlagCollapsed = 0x10, kFlagAnimating = 0x20 | 0x40, kFlagChecked = 0x1000;
    enum ArrowDirection : zk_int32 { kArrowUp = 0, kArrowRight = 1, kArrowDown = 2, kArrowLeft = 3 };

    explicit GUIWindowPainter(GUISystem* system);
    ~GUIWindowPainter() override;
    // Drops the system.
    void OnDestroy() override;

    virtual void DrawCloseButton(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect, const zk_int32* flags);
    virtual void DrawMinimizeButton(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect, const zk_int32* flags);
    virtual void DrawDropButton(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect, const zk_int32* flags);
    virtual void DrawTitleBar(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect, const zk_int32* flags);
    virtual void DrawCheckBox(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect, const zk_int32* flags);
    virtual void DrawControlBackground(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect,
                                       const zk_int32* flags);
    virtual void DrawGroupBox(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect,
                              const TGUI_RECT<zk_int32>& collapseBox, zk_int32 captionHeight, zk_int32 inset,
                              const zk_wchar* caption, const zk_int32* flags, bool band);
    virtual void DrawClientBackground(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect);
    virtual void DrawSlider(GUIDrawContext& context, const TGUI_RECT<zk_int32>& thumb,
                            const TGUI_RECT<zk_int32>& track, const zk_int32* flags);
    virtual void DrawBackdrop(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect);
    virtual void DrawFocusFrame(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect);
    virtual void FillFocusOverlay(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect);

    GUISystem* GetSystem() const { return m_system.Get(); }

    // A raised (sunken when pressed and hot) face in a colour, brightened while hot.
    void DrawButtonFace(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect, zk_int32 flags, zk_uint32 color);
    // One triangle pointing in a direction (0 up, 1 right, 2 down, 3 left; another draws nothing).
    static void DrawArrow(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect, zk_int32 direction,
                          zk_uint32 color);

private:
    zk_uint32 Color(zk_int32 index) const;
    zk_int32 Metric(zk_int32 index) const;
    // The text colour of the caption font for active or inactive windows.
    zk_uint32 CaptionColor(zk_int32 flags) const;

    TGUIObjectPtr<GUISystem> m_system;
};

}  // namespace GuiFramework
