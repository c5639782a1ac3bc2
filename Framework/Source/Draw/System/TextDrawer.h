// A small stateful helper for drawing text through a draw context: Begin picks a font of the
// application's font table and a transform and sets the text render states, the setters build up
// one style, and each draw hands the style to the context (only when it changed) and lays one text
// out in a rectangle. Used by the front end's text fields and the debug GUI's renderer. A drawer
// initialised without a draw context only measures. Measuring lays the text out (linear in its
// length) without drawing.
//
// Contract: main thread only; the font table outlives the drawer, and every Begin that answers true
// is matched by an End before the context's frame ends.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/Font/ZKTextSettings.h"
#include "Framework/Source/Draw/Context/DrawTextStyle.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKFontTable;
class ZKTaggedTextProcessor;
}  // namespace ZKGR
class IDrawContext;
struct Matrix44;

// Left, top, right, bottom.
struct TextDrawerRect {
    zk_float32 left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

class TextDrawer {
public:
    enum HAlign : zk_int32 { kLeft = 0, kCentre = 1, kRight = 2 };
    enum VAlign : zk_int32 { kTop = 0, kMiddle = 1, kBottom = 2 };
    // Option bits of the style: the font system's own.
    static constexpr zk_uint32 kOptionBold = ZKGR::ZKTextSettings::kOptionBold;
    static constexpr zk_uint32 kOptionShadow = ZKGR::ZKTextSettings::kOptionShadow;
    static constexpr zk_uint32 kOptionLayout8 = ZKGR::ZKTextSettings::kOptionWrap;
    static constexpr zk_uint32 kOptionClip = ZKGR::ZKTextSettings::kOptionClip;
    static constexpr zk_uint32 kTagModeBits = 0x40;
    static constexpr zk_float32 kMeasureArea = 2048.0f;

    TextDrawer() = default;
    ~TextDrawer() { Destroy(); }
    TextDrawer(const TextDrawer&) = delete;
    TextDrawer& operator=(const TextDrawer&) = delete;

    // Binds the draw context (null: measuring only) and the font table (null: the installed font
    // renderer's, the application's font table) and makes the measuring processor on the graphics
    // allocator; clears the flags. False when there is no font table or the processor cannot be
    // made (measuring then answers empty rectangles and Begin false).
    bool Initialize(IDrawContext* context, ZKGR::ZKFontTable* fontTable = nullptr);
    void Destroy();

    // Sets the context's text transform (the identity for null) and looks the font up: false, and
    // nothing else changes, when the table has no such font. Else resets the style to the font's
    // height, shadow on at (2, 2), white, left and top, scale 1, no bold, no clip, no letter
    // spacing (layout option 8 kept), sets the text render states and sampler 0's filters, and
    // answers true.
    bool Begin(zk_int32 fontId, const Matrix44* transform);
    // Flushes the context's texts when begun.
    void End();
    bool IsBegun() const { return m_begun; }

    void SetColour(zk_uint32 argb);
    void SetHAlign(HAlign align);
    void SetVAlign(VAlign align);
    void SetShadow(bool on);
    void SetBold(bool on);
    void SetTagMode(bool on);
    void SetShadowOffset(zk_float32 x, zk_float32 y);
    void SetLayoutOption8(bool on);
    void SetSize(zk_float32 size);
    void SetLetterSpacing(zk_float32 spacing);
    void SetLineHeight(zk_float32 height);
    void SetClip(bool on);
    void SetClipRect(const zk_int32 rect[4]);
    // With the scale-sets-line-height flag on, the line height becomes size × y.
    void SetScale(zk_float32 x, zk_float32 y);
    void SetScaleSetsLineHeight(bool on) { m_scaleSetsLineHeight = on; }
    void SetDrawThroughTags(bool on);

    // The laid-out bounds of text in a 2048 × 2048 area, or in width × height, from (0, 0).
    TextDrawerRect MeasureText(const zk_wchar* text);
    TextDrawerRect MeasureTextInWidth(const zk_wchar* text, zk_float32 width, zk_float32 height);
    // Draws in (x, y, x + 1280, y + 720) or in rect; nothing for a null or empty text or without a
    // draw context. Answers whether the text went to the context.
    bool DrawTextAt(zk_float32 x, zk_float32 y, const zk_wchar* text);
    bool DrawTextInRect(const TextDrawerRect& rect, const zk_wchar* text);

    const DrawTextStyle& GetStyle() const { return m_style; }
    zk_int32 GetFontId() const { return m_fontId; }
    zk_float32 GetLineHeight() const { return m_style.thirdStyleValue; }
    bool GetDrawThroughTags() const { return m_drawThroughTags; }
    ZKGR::ZKFontTable* GetFontTable() const { return m_fontTable; }

private:
    void SetOption(zk_uint32 bit, bool on);
    // The processor's settings from the style, laid out in area from its top-left corner.
    void FillSettings(const TextDrawerRect& area);
    TextDrawerRect Measure(const zk_wchar* text, const TextDrawerRect& area);

    bool m_begun = false;
    bool m_scaleSetsLineHeight = false;
    bool m_drawThroughTags = false;
    ZKGR::ZKFontTable* m_fontTable = nullptr;
    IDrawContext* m_context = nullptr;
    ZKGR::ZKTaggedTextProcessor* m_processor = nullptr;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    ZKGR::ZKTextSettings m_processorSettings;
    // The settings block: clip rectangle, scale, size (first value), letter spacing (second),
    // shadow offset, colour, alignments (small values), tag-mode bits, option bits, font and line
    // height (third value).
    DrawTextStyle m_style;
    zk_int32 m_fontId = 0;
    bool m_settingsChanged = false;
};
