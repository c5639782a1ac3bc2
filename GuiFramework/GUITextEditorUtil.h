// The debug GUI's text engine: a multi-line (or single-line) text model with a caret and a
// selection anchor, editing keys, typed characters, mouse placement, the clipboard and pixel
// measuring through the GUI system. It draws nothing; the edit box reads its caret, selection and
// widths and turns the change flags it returns into signals.
//
// Lines are zero-terminated buffers on GUIStringAllocator, grown with 8 spare characters. A line
// never holds more than kMaxLineLength characters: an insertion or join that would pass it is
// refused exactly like one whose buffer cannot be allocated (the line stays as it was), so the
// 16-bit length and capacity can never wrap.
//
// Every public operation runs as one edit step (Lock ... Unlock); steps nest, and only the
// outermost Unlock recomputes caretX and the widest line and clears the change flags.
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "GuiFramework/GUIMsgReceiver.h"
#include "GuiFramework/TGUIObjectPtr.h"

namespace GuiFramework {

class GUIFont;
class GUISystem;
struct GUIKeyEvent;

class GUITextEditorUtil : public GUIMsgReceiver {
public:
    // Change flags.
    static constexpr zk_uint32 kInserted = 0x01u, kRemoved = 0x02u, kLineBroken = 0x04u, kLinesRemoved = 0x08u,
                               kLinesJoined = 0x10u, kCaretMoved = 0x20u, kTextChanged = 0x1Fu;
    // options bit.
    static constexpr zk_uint32 kMultiLine = 0x1u;
    // The longest line: with the 8 spare characters and the terminator its buffer fills 65,535 cells.
    static constexpr zk_uint32 kMaxLineLength = 65526u;
    static constexpr zk_uint32 kSpareCharacters = 8u;
    // GetText separators.
    static constexpr zk_int32 kSeparatorNone = 0, kSeparatorLF = 1, kSeparatorCRLF = 2;

    struct TextLine {
        zk_wchar* text;
        zk_uint16 capacity;
        zk_uint16 length;
        zk_int32 width;
    };
    typedef ZKUT::ZKVector<TextLine> TextLineArray;

    explicit GUITextEditorUtil(GUISystem* system);
    ~GUITextEditorUtil() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Frees every line buffer, empties the line list, drops the system and the font.
    void OnDestroy() override;

    // 0 when already initialised; else one empty line and 1.
    zk_int32 Initialize(zk_uint32 options, GUIFont* font);

    // --- Input. Each returns the change flags of its step. ---
    zk_uint32 HandleChar(const GUIKeyEvent& event);
    // 0 for a key that is not an editing key; 1 for any key pressed with Ctrl.
    zk_uint32 HandleKeyDown(const GUIKeyEvent& event);
    zk_uint32 HandleKeyUp(const GUIKeyEvent& event);
    // The caret at the column nearest to pixel x on the line (clamped into the text); the anchor
    // follows unless the selection is being extended. 1.
    zk_int32 SetCaretFromPoint(zk_int32 line, zk_int32 x);
    zk_int32 ExtendSelectionToPoint(zk_int32 line, zk_int32 x);
    // Collapses the selection onto the caret (the plain insertions leave the anchor where it was).
    void MoveAnchorToCaret();
    // Sets only the caret-moved flag, so caretX is recomputed at the end of the step. 1.
    zk_int32 MarkCaretMoved();

    // --- Editing. ---
    // CR dropped, LF breaks the line (dropped in single-line text), tab becomes four spaces.
    // 0 for a null text, else 1.
    zk_int32 InsertString(const zk_wchar* text);
    // 0 for character 0, else the InsertText result.
    zk_int32 InsertChar(zk_wchar character);
    // At the caret; count -1 (any negative) means up to the terminator. 0 when nothing is given,
    // when the line would pass kMaxLineLength or when its buffer cannot be allocated.
    zk_int32 InsertText(const zk_wchar* text, zk_int32 count);
    // Splits the caret line at the caret (multi-line only). 0 in single-line text or without memory.
    zk_int32 BreakLine();
    // 0 at the very start, or when the join with the line above cannot be made.
    zk_int32 Backspace();
    // 0 at the very end, or when the join with the line below cannot be made.
    zk_int32 DeleteForward();
    // 0 when the selection is empty; else the selected text goes and caret and anchor meet at its start.
    zk_int32 DeleteSelection();
    // 0 when already empty; else one empty line remains with the caret at its start.
    zk_int32 Clear();

    // --- Caret movement (0 when the caret cannot move that way). ---
    zk_int32 MoveLeft();
    zk_int32 MoveRight();
    zk_int32 MoveHome();
    zk_int32 MoveEnd();
    zk_int32 MoveUp();
    zk_int32 MoveDown();

    // --- Clipboard. ---
    // The result of SetClipboardText for the selection (lines joined by "\n"); 0 for none.
    zk_int32 Copy();
    // Copy, and the selection deleted only when the copy answered non-zero.
    zk_int32 Cut();
    // Reads the clipboard first: only when it gave non-empty text is the selection replaced by it
    // and the anchor moved to the caret (1); otherwise nothing changes, the selection included (0).
    zk_int32 Paste();

    // --- Reading. ---
    // The total length; out (may be null) gets the text. When out cannot hold it, out is left empty
    // and the answer is 0.
    zk_uint32 GetText(ZKTX::ZKWString* out, zk_int32 separator) const;
    // The same for (line1, column1) to (line2, column2); 0 for a reversed or out-of-text range.
    zk_uint32 GetTextRange(ZKTX::ZKWString* out, zk_uint32 line1, zk_uint32 column1, zk_uint32 line2,
                           zk_uint32 column2, zk_int32 separator) const;
    // The line's characters, an empty text for a line without buffer, null out of range.
    const zk_wchar* GetLineText(zk_uint32 line) const;
    zk_int32 IsEmpty() const;
    // The column whose left edge is nearest to pixel x (a tie goes left); x becomes that column's x.
    zk_uint32 HitTestColumn(zk_uint32 line, zk_int32& x);
    // The width of the first count characters of a line (0 when nothing can be measured).
    zk_int32 MeasurePrefix(zk_uint32 line, zk_uint32 count);
    zk_int32 MeasureLine(zk_uint32 line) { return MeasurePrefix(line, GetLineLength(line)); }
    // The same while the caller holds the system's text measurement open (BeginTextMeasure
    // answered true): no measurement of its own.
    zk_int32 MeasurePrefixInOpenMeasure(zk_uint32 line, zk_uint32 count);

    // --- Edit steps. ---
    void Lock();
    void Unlock();
    zk_uint32 GetChangeFlags() const { return m_changeFlags; }
    zk_int32 GetLockDepth() const { return m_lockDepth; }

    // --- Fields. ---
    GUISystem* GetSystem() const { return m_system.Get(); }
    GUIFont* GetFont() const { return m_font.Get(); }
    const TextLineArray& GetLines() const { return m_lines; }
    zk_uint32 GetLineCount() const { return static_cast<zk_uint32>(m_lines.size()); }
    zk_uint32 GetLineLength(zk_uint32 line) const { return line < GetLineCount() ? m_lines[line].length : 0u; }
    zk_uint32 GetCaretLine() const { return m_caretLine; }
    zk_uint32 GetCaretColumn() const { return m_caretColumn; }
    zk_uint32 GetAnchorLine() const { return m_anchorLine; }
    zk_uint32 GetAnchorColumn() const { return m_anchorColumn; }
    zk_int32 GetCaretX() const { return m_caretX; }
    zk_int32 GetDesiredX() const { return m_desiredX; }
    zk_uint32 GetOptions() const { return m_options; }
    bool IsMultiLine() const { return (m_options & kMultiLine) != 0; }
    zk_int32 GetWidestLine() const { return m_widestLine; }
    bool HasSelection() const { return m_caretLine != m_anchorLine || m_caretColumn != m_anchorColumn; }
    // The selection's ends in text order.
    void GetSelection(zk_uint32& line1, zk_uint32& column1, zk_uint32& line2, zk_uint32& column2) const;

private:
    zk_wchar* AllocateBuffer(zk_uint32 capacity);
    void FreeBuffer(zk_wchar* text);
    bool BeginMeasure();
    void EndMeasure();
    // Between BeginMeasure and EndMeasure.
    zk_int32 MeasureRun(TextLine& line, zk_uint32 count);
    void Remeasure(zk_uint32 line);
    void UpdateWidestLine();
    void UpdateCaretX();
    void RemoveChars(zk_uint32 line, zk_uint32 from, zk_uint32 to);
    bool JoinLines(zk_uint32 line);
    zk_int32 DeleteRange(zk_uint32 line1, zk_uint32 column1, zk_uint32 line2, zk_uint32 column2);
    zk_int32 PasteFromClipboard();
    // The movements without an edit step of their own.
    zk_int32 MoveLeftStep();
    zk_int32 MoveRightStep();
    zk_int32 MoveHomeStep();
    zk_int32 MoveEndStep();
    zk_int32 MoveUpStep();
    zk_int32 MoveDownStep();
    zk_int32 PlaceCaret(zk_int32 line, zk_int32 x, bool moveAnchor);
    void KeepAnchorInText();
    bool HasLines() const { return !m_lines.empty(); }

    TGUIObjectPtr<GUISystem> m_system;
    TextLineArray m_lines;
    TGUIObjectPtr<GUIFont> m_font;
    zk_uint32 m_caretLine;
    zk_uint32 m_caretColumn;
    zk_uint32 m_anchorLine;
    zk_uint32 m_anchorColumn;
    zk_int32 m_caretX;
    zk_int32 m_desiredX;
    zk_uint32 m_options;
    zk_int32 m_widestLine;
    zk_uint32 m_changeFlags;
    zk_int32 m_lockDepth;
};

}  // namespace GuiFramework
