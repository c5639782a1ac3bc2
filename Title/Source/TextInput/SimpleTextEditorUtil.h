// The text model behind the game's own edit box: lines of UTF-16 units, a caret and a selection
// anchor, the pixel widths the box scrolls and draws by, and the edits that character and key
// messages make. It measures through its GUI system's text measure and draws nothing. The line
// records and their buffers live on the heap it is given (the GUI heap), n + 1 + 8 units for n
// units of text; memory the heap refuses leaves the edit undone. Edits cost O(line length) plus a re-measure of the lines they touch;
// joining or removing lines moves the line records after them.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "GuiFramework/GUIMsgReceiver.h"

namespace GuiFramework {
class GUIFont;
class GUISystem;
struct GUIKeyEvent;
}  // namespace GuiFramework

class SimpleTextEditorUtil : public GuiFramework::GUIMsgReceiver {
public:
    // What an edit scope changed.
    enum ChangeFlags : zk_int32 {
        kInserted = 0x01,
        kDeleted = 0x02,
        kLineBreakInserted = 0x04,
        kLineRemoved = 0x08,
        kLinesJoined = 0x10,
        kCaretMoved = 0x20,
        kTextChanges = 0x1F,
    };
    // Separators GetText puts between lines.
    enum Separator : zk_int32 { kNoSeparator = 0, kNewLine = 1, kCarriageReturnNewLine = 2 };

    struct Line {
        zk_wchar* text = nullptr;  // zero-terminated on the GUI heap, or none for a line that never held text
        zk_uint16 capacity = 0;    // units
        zk_uint16 length = 0;      // units
        zk_int32 width = 0;        // pixels, whole line
    };

    // The longest line a buffer's 16-bit capacity can hold with its terminator and growth room.
    static constexpr zk_uint32 kLongestLine = 0xFFFFu - 1u - 8u;

    // Measures through the system (none: every width is 0); lines on the heap (null: the system heap).
    SimpleTextEditorUtil(GuiFramework::GUISystem* system, ZKKR::ZKAllocator* heap);
    ~SimpleTextEditorUtil() override;
    SimpleTextEditorUtil(const SimpleTextEditorUtil&) = delete;
    SimpleTextEditorUtil& operator=(const SimpleTextEditorUtil&) = delete;

    // One empty line without buffer; 1, or 0 and no change when lines exist already (or the heap
    // has no room for the line record). The maximum length is capped at kLongestLine.
    zk_int32 Init(bool multiLine, GuiFramework::GUIFont* font, zk_uint32 maximumLength);
    // Frees every line buffer to the GUI heap, empties the lines and drops the GUI system.
    void OnDestroy() override;

    // The change flags of the edit the message made (0 for an ignored message). A character
    // event's unit is its character; key events carry Windows virtual-key codes. Under the
    // control modifier both are ignored; shift extends the selection.
    zk_int32 OnChar(const GuiFramework::GUIKeyEvent& message);
    zk_int32 OnKeyDown(const GuiFramework::GUIKeyEvent& message);
    // The caret to the column nearest to x on the line (clamped into the lines); SetCaretFromPoint
    // drops the selection, DragCaretToPoint keeps the anchor. Both answer 1.
    zk_int32 SetCaretFromPoint(zk_int32 line, zk_float32 x);
    zk_int32 DragCaretToPoint(zk_int32 line, zk_float32 x);
    // The total length with separators; the text is built into text when given.
    zk_uint32 GetText(std::u16string* text, zk_int32 separator) const;
    zk_int32 Refresh();
    void UpdateCaretX();

    zk_uint32 GetLineCount() const { return static_cast<zk_uint32>(m_lines.size()); }
    const Line& GetLine(zk_uint32 index) const { return m_lines[index]; }
    // Empty for a line without buffer, null for an index beyond the lines.
    const zk_wchar* GetLineText(zk_uint32 index) const;
    // The width of the line's first count units, whole pixels.
    zk_int32 MeasureUnits(zk_uint32 line, zk_uint32 count);
    zk_uint32 GetCaretLine() const { return m_caretLine; }
    zk_uint32 GetCaretColumn() const { return m_caretColumn; }
    zk_uint32 GetAnchorLine() const { return m_anchorLine; }
    zk_uint32 GetAnchorColumn() const { return m_anchorColumn; }
    zk_float32 GetCaretX() const { return m_caretX; }
    zk_float32 GetWantedX() const { return m_wantedX; }
    zk_int32 GetMaxLineWidth() const { return m_maxLineWidth; }
    zk_uint32 GetMaximumLength() const { return m_maximumLength; }
    bool IsMultiLine() const { return (m_options & kMultiLine) != 0; }

private:
    static constexpr zk_uint8 kMultiLine = 0x01;

    void BeginEdit();
    zk_int32 EndEdit();
    // Text output with the editor's font; false when the font cannot be begun.
    bool BeginText();
    zk_int32 WidthInText(const zk_wchar* text, zk_uint32 count) const;
    // False (width untouched) when the font cannot be begun.
    bool MeasurePrefix(zk_uint32 line, zk_uint32 count, zk_int32& width);
    zk_int32 MeasureLine(zk_uint32 line);
    void UpdateMaxLineWidth();
    zk_wchar* AllocLine(zk_uint32 units, zk_uint16& capacity);
    // Room for one more line record; false when the heap refuses it.
    bool ReserveLine();
    void FreeBuffer(zk_wchar* buffer);
    void FreeLine(Line& line);
    zk_int32 InsertChars(const zk_wchar* units, zk_int32 count);
    zk_int32 InsertChar(zk_wchar unit);
    zk_int32 InsertLineBreak();
    zk_int32 DeleteChars(zk_uint32 line, zk_uint32 from, zk_uint32 to);
    zk_int32 JoinLines(zk_uint32 line);
    zk_int32 DeleteBackward();
    zk_int32 DeleteForward();
    zk_int32 DeleteRange(zk_uint32 lineA, zk_uint32 columnB, zk_uint32 lineC, zk_uint32 columnD);
    zk_int32 DeleteSelection();
    zk_int32 CaretHome();
    zk_int32 CaretEnd();
    zk_int32 CaretLeft();
    zk_int32 CaretRight();
    zk_int32 CaretUp();
    zk_int32 CaretDown();
    zk_uint32 ColumnFromX(zk_uint32 line, zk_float32& x);
    void PlaceCaret(zk_int32 line, zk_float32 x, bool keepAnchor);
    void MoveCaretTo(zk_uint32 line, zk_uint32 column);
    void AnchorAtCaret();

    GuiFramework::GUISystem* m_system = nullptr;
    ZKKR::ZKAllocator* m_heap = nullptr;  // the GUI heap of the system, which the lines live on
    std::vector<Line, ZKStdAllocator<Line>> m_lines;
    GuiFramework::GUIFont* m_font = nullptr;
    zk_uint32 m_caretLine = 0, m_caretColumn = 0;
    zk_uint32 m_anchorLine = 0, m_anchorColumn = 0;
    zk_float32 m_caretX = 0.0f;
    zk_float32 m_wantedX = 0.0f;
    zk_uint8 m_options = 0;
    zk_int32 m_maxLineWidth = 0;
    zk_int32 m_changeFlags = 0;
    zk_int32 m_editDepth = 0;
    zk_uint32 m_maximumLength = 0;
};
