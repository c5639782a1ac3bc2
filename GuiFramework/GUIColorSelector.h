// A widget that edits one colour of four components: a swatch, one bar per component with a
// position marker, the component's letter and an edit box with its number. The bars and numbers
// work in RGB (red, green, blue, alpha) or HSV (hue, saturation, value, alpha); the colour and
// value channels may go up to lumLimit, alpha up to alphaLimit (1, 2, 4, 8, 10 or 16). The user
// drags on a bar, types into a field, steps the focused field with GUICMD_INCREASE/_DECREASE
// (GUICMD_NEXTFIELD moves the focus) and picks mode, number formats and limits from a right-click
// menu. With a caption band (title bar or group box) a small swatch sits at the band's right end,
// so a collapsed selector still shows its colour.
//
// The colour is held twice, as rgba and as hsv (hue a fraction of a turn in 0..1); every change of
// one is converted into the other at once. Values given by SetColorVector are kept unclamped; every
// typed, stepped or dragged value is clamped to its field's range. Control style bit 0x1: no alpha
// (three rows, no alpha menus). Main thread only.
#pragma once

#include "GuiFramework/GUISignalInfo.h"
#include "GuiFramework/GUIWidget.h"

namespace GuiFramework {

class GUIEditBox;

class GUIColorSelector : public GUIWidget {
public:
    // Control style (the window's extra word).
    static constexpr zk_uint32 kNoAlpha = 0x1u;
    // editMode.
    static constexpr zk_uint32 kModeRGB = 0, kModeHSV = 1;
    // valueFormat and alphaFormat.
    static constexpr zk_uint32 kFormatFloat = 0, kFormatInt = 1, kFormatPercent = 2;
    // selectorState bits.
    static constexpr zk_uint32 kDragging = 0x1u, kDragBarMask = 0x6u, kFocusMask = 0x38u;
    static constexpr zk_uint32 kDragBarShift = 1, kFocusShift = 3;
    // Context menu ids.
    static constexpr zk_int32 kMenuRoot = -65535, kMenuRGB = 0x10000, kMenuHSV = 0x10001,
                              kMenuValueFloat = 0x10002, kMenuValueInt = 0x10003, kMenuAlphaFloat = 0x10004,
                              kMenuAlphaInt = 0x10005, kMenuLumLimitBase = 0x10064, kMenuAlphaLimitBase = 0x1044D;
    // The limits the menu offers; no other limit is ever stored.
    static constexpr zk_int8 kLimits[6] = {1, 2, 4, 8, 10, 16};
    // The wanted client width of the sizing constructor, in units of system metric 6.
    static constexpr zk_int32 kDefaultWidth = 200;

    explicit GUIColorSelector(const GUIString& name);
    GUIColorSelector(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info);
    // Sized by GetDefaultRect for a client width of 200 x metric 6, grown to a window for the style.
    GUIColorSelector(GUIWindowBase* parent, const GUIString& name, zk_uint32 style, zk_uint32 controlStyle);
    ~GUIColorSelector() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Releases the edit boxes, then the widget's own.
    void OnDestroy() override;

    zk_int32 OnMouseMove(const GUIPointerState* pointer) override;
    zk_int32 OnLButtonDown(const GUIPointerState* pointer) override;
    zk_int32 OnLButtonUp(const GUIPointerState* pointer) override;
    zk_int32 OnRButtonDown(const GUIPointerState* pointer) override;
    zk_int32 OnCommand(const GUICommand& command) override;
    // Always 0.
    zk_int32 OnMenuCommand(zk_int32 itemId) override;
    zk_int32 OnLayoutChanged() override;
    // Reads the mode and formats from metrics 28-30, makes the edit boxes, lays out, shows the
    // fields and connects the boxes; 0 when the widget's own creation fails.
    zk_int32 OnCreate() override;
    void Draw(GUIDrawContext& context) override;
    void DrawFrame(GUIDrawContext& context) override;
    void DrawFocusOverlay(GUIDrawContext& context) override;

    // --- Colour. ---
    // Both do nothing on a selector that is not alive.
    void SetColor32(zk_uint32 argb);
    void SetColorVector(const zk_float32 rgba[4]);
    // 0xAARRGGBB, each component clamped to 0..1 and rounded (halfway to even).
    zk_uint32 GetColor32() const;
    const zk_float32* GetColorVector() const { return m_rgba; }
    const zk_float32* GetHSV() const { return m_hsv; }

    // Conversions between the two forms: rgba's red, green and blue into hsv (hue and saturation
    // kept where they are undefined), and hsv into them (alpha untouched).
    void RGBToHSV(zk_float32 r, zk_float32 g, zk_float32 b);
    void HSVToRGB();
    // The conversion on its own: (hue, saturation, value) to red, green, blue.
    static void HSVToRGB(zk_float32 hue, zk_float32 saturation, zk_float32 value, zk_float32 out[3]);

    // --- Fields. ---
    void RefreshFields();
    // A field above 3 is ignored.
    void SetFieldText(zk_uint32 field, zk_float32 value);
    zk_float32 GetFieldLimit(zk_uint32 field) const;
    // A typed value in the field's format, converted back, clamped and stored.
    void ApplyFieldValue(zk_uint32 field, zk_float32 value);
    // Reflected: connected to each edit box's "signalOnEditChanged" with the field as user value.
    void OnEditChanged(GUISignalInfo info);

    // --- Layout. ---
    void LayoutControls();
    // The client rectangle (0, 0, width, height) for a wanted client width.
    static TGUI_RECT<zk_int32> GetDefaultRect(GUISystem* system, zk_int32 wantedWidth, zk_uint32 controlStyle);

    // --- State. ---
    bool HasAlpha() const { return (m_extra & kNoAlpha) == 0; }
    zk_uint32 GetEditMode() const { return m_editMode; }
    void SetEditMode(zk_uint32 mode) { m_editMode = mode; }
    zk_uint32 GetValueFormat() const { return m_valueFormat; }
    void SetValueFormat(zk_uint32 format) { m_valueFormat = format; }
    zk_uint32 GetAlphaFormat() const { return m_alphaFormat; }
    void SetAlphaFormat(zk_uint32 format) { m_alphaFormat = format; }
    zk_int8 GetLumLimit() const { return m_lumLimit; }
    zk_int8 GetAlphaLimit() const { return m_alphaLimit; }
    zk_uint32 GetSelectorState() const { return m_selectorState; }
    bool IsDragging() const { return (m_selectorState & kDragging) != 0; }
    zk_uint32 GetDraggedBar() const { return (m_selectorState & kDragBarMask) >> kDragBarShift; }
    zk_uint32 GetFocusedField() const { return (m_selectorState & kFocusMask) >> kFocusShift; }
    GUIEditBox* GetEditBox(zk_uint32 field) const { return field < 4 ? m_editBoxes[field].Get() : nullptr; }
    const TGUI_RECT<zk_int16>& GetBarRect(zk_uint32 field) const { return m_barRects[field & 3]; }
    const TGUI_RECT<zk_int16>& GetLabelRect(zk_uint32 field) const { return m_labelRects[field & 3]; }
    const TGUI_RECT<zk_int16>& GetEditRect(zk_uint32 field) const { return m_editRects[field & 3]; }
    const TGUI_RECT<zk_int16>& GetSwatchRect() const { return m_swatchRect; }
    // The caption band's swatch in window-local coordinates, as DrawFrame places it.
    TGUI_RECT<zk_int32> GetCaptionSwatchRect() const;
    // Whether the limit is one the selector takes.
    static bool IsValidLimit(zk_int32 limit);

private:
    void InitFields();
    zk_uint32 FieldCount() const { return HasAlpha() ? 4u : 3u; }
    zk_uint32 FieldFormat(zk_uint32 field) const { return field == 3 ? m_alphaFormat : m_valueFormat; }
    // Stores a value already in the field's range and converts into the other form.
    void StoreFieldValue(zk_uint32 field, zk_float32 value);
    // The stored value of a field in the current mode.
    zk_float32 FieldValue(zk_uint32 field) const;
    void DragTo(zk_int32 x);
    void DrawSwatch(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect) const;
    void DrawLabels(GUIDrawContext& context, bool hsv) const;
    void DrawBar(GUIDrawContext& context, zk_uint32 field, zk_uint32 left, zk_uint32 right, zk_float32 t,
                 zk_float32 divisions) const;
    void DrawBarFrame(GUIDrawContext& context, const TGUI_RECT<zk_int32>& bar) const;
    void DrawValueMarker(GUIDrawContext& context, const TGUI_RECT<zk_int32>& bar, zk_float32 t,
                         zk_float32 divisions) const;
    void DrawRGBBars(GUIDrawContext& context) const;
    void DrawHSVBars(GUIDrawContext& context) const;
    void DrawAlphaBar(GUIDrawContext& context) const;
    zk_uint32 SysColor(zk_int32 index) const;

    TGUI_RECT<zk_int16> m_barRects[4];
    TGUI_RECT<zk_int16> m_labelRects[4];
    TGUI_RECT<zk_int16> m_editRects[4];
    TGUI_RECT<zk_int16> m_swatchRect;
    TGUIObjectPtr<GUIEditBox> m_editBoxes[4];
    zk_float32 m_hsv[3];
    zk_float32 m_rgba[4];
    zk_int8 m_lumLimit;
    zk_int8 m_alphaLimit;
    zk_uint32 m_editMode;
    zk_uint32 m_valueFormat;
    zk_uint32 m_alphaFormat;
    zk_uint32 m_selectorState;
};

}  // namespace GuiFramework
