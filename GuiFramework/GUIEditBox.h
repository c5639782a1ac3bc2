// The debug GUI's text entry control: a widget that owns one text engine, feeds it keys,
// characters and pointer positions, draws the text, the selection and a blinking caret inside the
// system's margins, scrolls to keep the caret in view and offers a right-click menu (Cut, Copy,
// Paste; Undo and Redo shown disabled). Control style bit 0x1 makes it multi-line; a single-line
// box turns Enter into "signalOnReturnPressed" instead of a line break. Changes are told through
// "signalOnEditChanged". Both signals coalesce: several postings before delivery arrive once.
// Main thread only.
#pragma once

#include "GuiFramework/GUIString.h"
#include "GuiFramework/GUIWidget.h"

namespace GuiFramework {

class GUITextEditorUtil;
class GUITimer;

class GUIEditBox : public GUIWidget {
public:
    // Control style (the window's extra word).
    static constexpr zk_uint32 kMultiLine = 0x1u;
    // editState bits.
    static constexpr zk_uint32 kCaretShown = 0x1u, kDragSelecting = 0x2u;
    // Context menu ids.
    static constexpr zk_int32 kMenuRoot = -65535, kMenuUndo = 10, kMenuRedo = 11, kMenuCopy = 12, kMenuCut = 13,
                              kMenuPaste = 14;
    static constexpr zk_float32 kBlinkPeriod = 0.5f;
    static constexpr zk_uint32 kCaretColor = 0xFFFFFFFFu;

    // No arguments; coalescing.
    static GUISignal signalOnEditChanged;
    static GUISignal signalOnReturnPressed;

    explicit GUIEditBox(const GUIString& name);
    GUIEditBox(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info);
    // Sized for lineCount lines of the "EDIT" font (multi-line when lineCount > 1).
    GUIEditBox(GUIWindowBase* parent, const GUIString& name, zk_int32 lineCount, zk_uint32 style);
    ~GUIEditBox() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Destroys the editor and the blink timer, then the widget's own.
    void OnDestroy() override;

    // The creation record of the line-count constructor.
    static GUIWindowCreateInfo DefaultCreateInfo(GUISystem* system, zk_int32 lineCount, zk_uint32 style);

    // --- Operations the edit box adds (a numeric box overrides them). ---
    virtual void NotifyEditChanged();
    virtual void NotifyReturnPressed();

    // Replaces the text (caret and anchor at its end); notify non-zero tells listeners when the new
    // text is not empty. The InsertString result (0 for a null text or without an editor).
    zk_int32 SetText(const zk_wchar* text, zk_int32 notify);
    // The whole text with "\n" between lines; its length.
    zk_uint32 GetText(ZKTX::ZKWString& out) const;
    // Shown in the disabled-text colour while the box is empty and not focused.
    void SetPlaceholder(const GUIString& text) { m_placeholder = text; }
    const GUIString& GetPlaceholder() const { return m_placeholder; }

    // Reflected handler of the blink timer: the caret's shown phase flips.
    void BlinkCaret(zk_float32 elapsed);
    // The timer back at the start of a shown phase (made when missing).
    void RestartCaretBlink();
    void ScrollToCaret();

    // --- Window operations. ---
    zk_int32 OnMouseMove(const GUIPointerState* pointer) override;
    zk_int32 OnLButtonDown(const GUIPointerState* pointer) override;
    zk_int32 OnLButtonUp(const GUIPointerState* pointer) override;
    zk_int32 OnRButtonDown(const GUIPointerState* pointer) override;
    zk_int32 OnMouseWheel(const GUIPointerState* pointer) override;
    zk_int32 OnMenuCommand(zk_int32 itemId) override;
    zk_int32 OnSetFocus() override;
    zk_int32 OnKillFocus() override;
    zk_int32 OnKeyDown(const GUIKeyEvent& event) override;
    zk_int32 OnKeyUp(const GUIKeyEvent& event) override;
    zk_int32 OnChar(const GUIKeyEvent& event) override;
    zk_int32 OnLayoutChanged() override;
    // 0 when the widget or the editor cannot be made.
    zk_int32 OnCreate() override;
    void Draw(GUIDrawContext& context) override;

    // --- Fields. ---
    GUITextEditorUtil* GetEditor() const { return m_editor.Get(); }
    GUITimer* GetBlinkTimer() const { return m_blinkTimer.Get(); }
    zk_uint32 GetEditState() const { return m_editState; }
    bool IsMultiLine() const { return (m_extra & kMultiLine) != 0; }
    bool IsFocused() const { return HasState(GUISTATE_FOCUSED); }
    zk_uint16 GetMarginLeft() const { return m_marginLeft; }
    zk_uint16 GetMarginTop() const { return m_marginTop; }
    zk_uint16 GetMarginRight() const { return m_marginRight; }
    zk_uint16 GetMarginBottom() const { return m_marginBottom; }
    zk_uint16 GetLineSpacing() const { return m_lineSpacing; }
    zk_uint16 GetLineHeight() const { return m_lineHeight; }
    // For a box placed in a row no higher than its font (set after creation read the metrics).
    void SetVerticalMargins(zk_uint16 top, zk_uint16 bottom) {
        m_marginTop = top;
        m_marginBottom = bottom;
    }

protected:
    // For subclasses that reserve room at the right of the text (set after OnCreate read the metrics).
    void SetMarginRight(zk_uint16 margin) { m_marginRight = margin; }

private:
    // Posts "signalOnEditChanged" and calls NotifyEditChanged.
    void EmitEditChanged();
    // A key or character result: scroll, restart the blink, tell listeners of a text change.
    void AfterInput(zk_uint32 flags);
    // The editor line and pixel x under a point of the box.
    void PointToText(const GUIPointerState& pointer, zk_int32& line, zk_int32& x) const;
    zk_int32 LinePitch() const;
    zk_int32 ScrollPosition(zk_int32 axis) const;
    void StopCaretBlink();
    void OpenContextMenu(const GUIPointerState& pointer);

    TGUIObjectPtr<GUITextEditorUtil> m_editor;
    TGUIObjectPtr<GUITimer> m_blinkTimer;
    GUIString m_placeholder;
    zk_uint16 m_marginLeft;
    zk_uint16 m_marginTop;
    zk_uint16 m_marginRight;
    zk_uint16 m_marginBottom;
    zk_uint16 m_lineSpacing;
    zk_uint16 m_lineHeight;
    zk_uint32 m_editState;
};

}  // namespace GuiFramework
