// The game's own text entry box, the fallback when the platform's on-screen keyboard cannot be
// shown: a debug-GUI widget over a text model that routes pointer, key and character messages to
// it, scrolls to keep the caret visible, blinks the caret through a debug-GUI timer (its elapsed
// signal reaches the reflected "BlinkCaret"), draws the selection, the first line's text and the
// caret, and marks itself committed on Enter over a non-empty text or when it loses the focus. Its
// owner polls the committed bit and then takes the text. The text lines live on the GUI's string
// heap. Main thread only; each message costs what its edit costs (Draw measures every visible
// selected line).
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "GuiFramework/GUIWidget.h"
#include "GuiFramework/TGUIObjectPtr.h"

namespace GuiFramework {
class GUIFont;
class GUITimer;
}

class SimpleTextEditorUtil;

// The window a box is created as: its rectangle in the parent, window style and extra word (bit 0
// of the extra word: several lines) and the most units a line may hold.
struct SimpleEditBoxParams {
    zk_int16 left, top, right, bottom;
    zk_uint32 style, exStyle;
    zk_int32 maximumLength;
};

class SimpleEditBox : public GuiFramework::GUIWidget {
public:
    // State bits.
    static constexpr zk_uint32 kCaretShownBit = 0x1u;
    static constexpr zk_uint32 kHoldingPointerBit = 0x2u;
    static constexpr zk_uint32 kCommittedBit = 0x4u;
    static constexpr zk_float32 kBlinkPeriod = 0.5f;
    static constexpr zk_uint16 kTextPointer = 6;
    static constexpr zk_float32 kFontHeight = 24.0f;

    // Creates the window under the parent (IsAlive tells whether that worked) and sets the box up.
    SimpleEditBox(GuiFramework::GUIWindowBase* parent, const char* name, const SimpleEditBoxParams& params);
    ~SimpleEditBox() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // The editor, its lines and the blink timer go.
    void OnDestroy() override;

    zk_int32 OnMouseMove(const GuiFramework::GUIPointerState* pointer) override;
    zk_int32 OnLButtonDown(const GuiFramework::GUIPointerState* pointer) override;
    zk_int32 OnLButtonUp(const GuiFramework::GUIPointerState* pointer) override;
    // Scrolls the lines by the wheel's amount.
    zk_int32 OnMouseWheel(const GuiFramework::GUIPointerState* pointer) override;
    zk_int32 OnSetFocus() override;
    zk_int32 OnKillFocus() override;
    zk_int32 OnKeyDown(const GuiFramework::GUIKeyEvent& event) override;
    zk_int32 OnChar(const GuiFramework::GUIKeyEvent& event) override;
    zk_int32 OnLayoutChanged() override;
    // The widget's limits, then the font, the editor and the scale.
    zk_int32 OnCreate() override;
    // Origin at the client rectangle's top-left.
    void Draw(GuiFramework::GUIDrawContext& context) override;
    // Re-measures every line.
    void Refresh();
    // Told after every key or character that changed the text; nothing of its own.
    virtual void OnTextChanged() {}
    // The text length; a non-empty text sets the committed bit.
    virtual zk_int32 Commit();

    // Font size, margins and line gap for a screen scaled by (sx, sy) against the design size.
    void SetScale(zk_float32 sx, zk_float32 sy);
    // The editor's text with "\n" between lines (empty without an editor).
    void GetText(std::u16string& text) const;
    // The blink timer's handler, reached by name: shows a hidden caret, hides a shown one.
    void BlinkCaret(zk_float32 elapsed);
    void ScrollToCaret();
    // The first unit (0, horizontal) or line (1) shown.
    zk_int32 GetScrollPosition(zk_int32 axis) const { return GetScrollPosInfo(axis).position; }

    bool HasFocus() const { return HasState(GuiFramework::GUISTATE_FOCUSED); }
    bool IsCommitted() const { return (m_state & kCommittedBit) != 0; }
    bool IsCaretShown() const { return (m_state & kCaretShownBit) != 0; }
    zk_uint32 GetBoxState() const { return m_state; }
    SimpleTextEditorUtil* GetEditor() const { return m_editor; }
    GuiFramework::GUITimer* GetBlinkTimer() const { return m_blinkTimer.Get(); }
    GuiFramework::GUIFont* GetFont() const { return m_font.Get(); }
    zk_float32 GetLeftMargin() const { return m_leftMargin; }
    zk_float32 GetTopMargin() const { return m_topMargin; }
    zk_float32 GetRightMargin() const { return m_rightMargin; }
    zk_float32 GetBottomMargin() const { return m_bottomMargin; }
    zk_float32 GetLineGap() const { return m_lineGap; }
    zk_float32 GetLineHeight() const { return m_lineHeight; }
    zk_float32 GetScaleX() const { return m_scaleX; }
    zk_float32 GetScaleY() const { return m_scaleY; }
    zk_int32 GetMaximumLength() const { return m_maximumLength; }

private:
    void RestartBlink();
    void DropBlinkTimer();
    void FollowEdit(zk_int32 flags);
    // The editor line and x under a point of the client area.
    void PointToEditor(const GuiFramework::GUIPointerState& pointer, zk_int32& line, zk_float32& x) const;
    zk_float32 LinePitch() const { return m_lineHeight + m_lineGap; }
    void SetScrollRange(zk_int32 axis, zk_int32 minimum, zk_int32 maximum, zk_int32 page);

    SimpleTextEditorUtil* m_editor = nullptr;  // on m_editorHeap, the GUI's string heap
    ZKKR::ZKAllocator* m_editorHeap = nullptr;
    GuiFramework::TGUIObjectPtr<GuiFramework::GUITimer> m_blinkTimer;
    GuiFramework::TGUIObjectPtr<GuiFramework::GUIFont> m_font;
    zk_float32 m_leftMargin = 0.0f, m_topMargin = 0.0f, m_rightMargin = 0.0f, m_bottomMargin = 0.0f;
    zk_float32 m_lineGap = 0.0f;
    zk_float32 m_lineHeight = 0.0f;
    zk_int32 m_maximumLength = 0;
    zk_float32 m_scaleX = 1.0f, m_scaleY = 1.0f;
    zk_uint32 m_state = 0;
};
