/*
 * Holds editable text as a list of lines, each in its own zero-terminated buffer on the heap given
 * at construction, with a caret and an anchor whose distance is the selection. Key and character
 * messages open an edit scope, call small operations that change lines or caret and gather change
 * flags, then close the scope, which brings the caret's x and the widest line up to date. Line
 * widths are measured as soon as a line changes; positions in pixels come from measuring prefixes
 * of a line through the GUI system. Init must have made the first line before any operation that
 * indexes the caret line runs, so the message handlers turn back on an empty list.
 */
#include "Title/Source/TextInput/SimpleTextEditorUtil.h"

#include <algorithm>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "GuiFramework/GUISystem.h"
#include "Title/Source/Game/Input/SoftKeyManager.h"

namespace SimpleTextEditorUtilKeys {
// Character units.
constexpr zk_wchar kBackspace = 8, kTab = 9, kFormFeed = 12, kCarriageReturn = 13;
// Windows virtual-key codes.
constexpr zk_int32 kControl = 17, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kDelete = 46;
}  // namespace SimpleTextEditorUtilKeys

// A null heap falls back to the system heap. The initialiser of m_lines reads m_heap, and members
// are initialised in declaration order, so m_heap has to stay declared before m_lines.
SimpleTextEditorUtil::SimpleTextEditorUtil(GuiFramework::GUISystem* system, ZKKR::ZKAllocator* heap)
    : m_system(system),
      m_heap(heap != nullptr ? heap : GetSystemHeapAllocator()),
      m_lines(ZKStdAllocator<Line>(m_heap)) {}

// Calling OnDestroy earlier as well does no harm: by then the list is empty and there is nothing
// left to free.
SimpleTextEditorUtil::~SimpleTextEditorUtil() { OnDestroy(); }

// Works once per set of lines: it returns 0 when lines already exist or no room for the first one
// can be had. On success there is one empty line without a buffer, the state every editing
// operation starts from.
zk_int32 SimpleTextEditorUtil::Init(bool multiLine, GuiFramework::GUIFont* font, zk_uint32 maximumLength) {
    if (!m_lines.empty() || !ReserveLine()) return 0;
    m_options = multiLine ? kMultiLine : 0;
    m_font = font;
    // The limit counts units per line, not for the whole text, and can't exceed what AllocLine is
    // willing to allocate.
    m_maximumLength = std::min(maximumLength, kLongestLine);
    m_lines.push_back(Line{});
    m_caretLine = m_caretColumn = m_anchorLine = m_anchorColumn = 0;
    m_caretX = m_wantedX = 0.0f;
    m_maxLineWidth = 0;
    return 1;
}

// The buffers are freed by hand before the list is cleared, because clearing drops only the
// records. With m_system null, BeginText fails from here on, so nothing is measured any more.
void SimpleTextEditorUtil::OnDestroy() {
    for (Line& line : m_lines) FreeLine(line);
    m_lines.clear();
    m_system = nullptr;
}

// ---- Edit scopes and measuring -----------------------------------------------------------------

void SimpleTextEditorUtil::BeginEdit() {
    // Only the outermost scope clears the flags, so nested edits add to the flags of the message
    // that contains them.
    if (m_editDepth == 0) m_changeFlags = 0;
    ++m_editDepth;
}

zk_int32 SimpleTextEditorUtil::EndEdit() {
    if (m_editDepth <= 0) return 0;
    // An inner scope reports the flags so far and leaves the measuring to the outermost one, so a
    // compound edit pays for it once.
    if (--m_editDepth != 0) return m_changeFlags;
    const zk_int32 flags = m_changeFlags;
    // Caret operations set only line and column; this is where m_caretX catches up. A caller that
    // needs the new x has to read it after the outermost EndEdit.
    if ((flags & kCaretMoved) != 0) UpdateCaretX();
    if ((flags & kTextChanges) != 0) UpdateMaxLineWidth();
    m_changeFlags = 0;
    return flags;
}

// Opens a measuring span. Only when this returns true may WidthInText be called, and
// EndTextMeasure must then follow on every path out.
bool SimpleTextEditorUtil::BeginText() {
    return m_system != nullptr && m_font != nullptr && m_system->BeginTextMeasure(m_font, &m_font->style);
}

// Needs an open measuring span. The measured width is cut to whole units, so 12.8 becomes 12.
zk_int32 SimpleTextEditorUtil::WidthInText(const zk_wchar* text, zk_uint32 count) const {
    if (count == 0 || text == nullptr) return 0;
    // The system measures whole zero-terminated texts: the prefix is copied out first.
    constexpr zk_uint32 kInline = 128;
    // The extra unit is for the terminator: 128 units still fit on the stack, 129 go through the
    // string.
    zk_wchar inlineCopy[kInline + 1];
    std::u16string longCopy;
    const zk_wchar* measured = inlineCopy;
    if (count <= kInline) {
        std::memcpy(inlineCopy, text, count * sizeof(zk_wchar));
        inlineCopy[count] = 0;
    } else {
        longCopy.assign(text, count);
        measured = longCopy.c_str();
    }
    zk_float32 size[2] = {0.0f, 0.0f};
    m_system->MeasureText(size, measured);
    return static_cast<zk_int32>(size[0]);
}

// Measures the first count units, clamped to the line's length. On false the width is left
// untouched, which lets the callers choose their own fallback: UpdateCaretX keeps the old x,
// MeasureLine stores 0.
bool SimpleTextEditorUtil::MeasurePrefix(zk_uint32 line, zk_uint32 count, zk_int32& width) {
    const Line& record = m_lines[line];
    count = std::min<zk_uint32>(count, record.length);
    if (count == 0) {
        width = 0;
        return true;
    }
    if (!BeginText()) return false;
    width = WidthInText(record.text, count);
    m_system->EndTextMeasure();
    return true;
}

zk_int32 SimpleTextEditorUtil::MeasureUnits(zk_uint32 line, zk_uint32 count) {
    zk_int32 width = 0;
    if (line >= m_lines.size() || !MeasurePrefix(line, count, width)) return 0;
    return width;
}

// Refreshes the cached width that UpdateMaxLineWidth reads. Every operation that changes a line's
// text has to call this, or the widest line is computed from an old value.
zk_int32 SimpleTextEditorUtil::MeasureLine(zk_uint32 line) {
    Line& record = m_lines[line];
    zk_int32 width = 0;
    if (!MeasurePrefix(line, record.length, width)) width = 0;
    record.width = width;
    return width;
}

void SimpleTextEditorUtil::UpdateCaretX() {
    if (m_lines.empty()) return;
    if (m_caretColumn == 0) {
        m_caretX = 0.0f;
        return;
    }
    zk_int32 width = 0;
    if (MeasurePrefix(m_caretLine, m_caretColumn, width)) m_caretX = static_cast<zk_float32>(width);
}

void SimpleTextEditorUtil::UpdateMaxLineWidth() {
    zk_int32 widest = 0;
    for (const Line& line : m_lines) widest = std::max(widest, line.width);
    m_maxLineWidth = widest;
}

// ---- Line buffers --------------------------------------------------------------------------------

bool SimpleTextEditorUtil::ReserveLine() {
    // Once this has returned true, one more record can be added without the list reallocating.
    // Callers ask first, so that a shortage of memory shows before any text has been moved.
    if (m_lines.size() < m_lines.capacity()) return true;
    // Grows to 4 records at first and then doubles, 4 to 8 to 16.
    const zk_size_t wanted = std::max<zk_size_t>(4, m_lines.size() * 2);
    return ZKKR::TransactionPoint([&] { m_lines.reserve(wanted); });
}

// Returns an empty, terminated buffer for at least the given units, or null when the line would be
// too long or the heap has no memory. The caller owns the buffer and has to store the capacity
// with it.
zk_wchar* SimpleTextEditorUtil::AllocLine(zk_uint32 units, zk_uint16& capacity) {
    if (units > kLongestLine || m_heap == nullptr) return nullptr;
    // One unit for the terminator and eight spare, so that typing doesn't reallocate at each
    // character: 5 units give a capacity of 14, which holds lines of up to 13.
    const zk_uint32 total = units + 1u + 8u;
    auto* buffer = static_cast<zk_wchar*>(m_heap->Allocate(total * sizeof(zk_wchar)));
    if (buffer == nullptr) return nullptr;
    capacity = static_cast<zk_uint16>(total);
    buffer[0] = 0;
    return buffer;
}

void SimpleTextEditorUtil::FreeBuffer(zk_wchar* buffer) {
    if (buffer != nullptr && m_heap != nullptr) m_heap->Free(buffer);
}

// Resetting the record drops the freed pointer, so freeing the same line twice is harmless.
void SimpleTextEditorUtil::FreeLine(Line& line) {
    FreeBuffer(line.text);
    line = Line{};
}

// ---- Inserting -----------------------------------------------------------------------------------

zk_int32 SimpleTextEditorUtil::InsertChars(const zk_wchar* units, zk_int32 count) {
    if (units == nullptr) return 0;
    // A negative count means the text is zero-terminated and its length is counted here.
    if (count < 0) {
        count = 0;
        while (units[count] != 0) ++count;
    }
    if (count == 0) return 0;
    Line& line = m_lines[m_caretLine];
    const zk_uint32 added = static_cast<zk_uint32>(count);
    // The insertion is refused as a whole, never cut short. The typing limit m_maximumLength is
    // not looked at here; OnChar applies it.
    if (line.length + added > kLongestLine) return 0;
    // Capacity includes the terminator. With length 5 and capacity 14, adding 8 needs 14 and stays
    // in place, while adding 9 needs 15 and moves to a new buffer. The old buffer is released only
    // after its text is copied, so a failed allocation leaves the line as it was.
    if (line.capacity < line.length + added + 1u) {
        zk_uint16 capacity = 0;
        zk_wchar* buffer = AllocLine(line.length + added, capacity);
        if (buffer == nullptr) return 0;
        if (line.length != 0) std::memcpy(buffer, line.text, line.length * sizeof(zk_wchar));
        FreeBuffer(line.text);
        line.text = buffer;
        line.capacity = capacity;
    }
    const zk_uint32 column = std::min<zk_uint32>(m_caretColumn, line.length);
    // Opens the gap at the caret; source and destination overlap, hence memmove. The terminator is
    // not moved along but written again below.
    std::memmove(line.text + column + added, line.text + column, (line.length - column) * sizeof(zk_wchar));
    std::memcpy(line.text + column, units, added * sizeof(zk_wchar));
    line.length = static_cast<zk_uint16>(line.length + added);
    line.text[line.length] = 0;
    m_caretColumn = column + added;
    m_changeFlags |= kInserted | kCaretMoved;
    MeasureLine(m_caretLine);
    return 1;
}

zk_int32 SimpleTextEditorUtil::InsertChar(zk_wchar unit) {
    // A zero unit would end the text early for everything that reads the buffer as
    // zero-terminated.
    if (unit == 0) return 0;
    return InsertChars(&unit, 1);
}

zk_int32 SimpleTextEditorUtil::InsertLineBreak() {
    // Room for the new record is secured before the line is split, so the insert further down
    // can't fail with the text already divided.
    if (!IsMultiLine() || !ReserveLine()) return 0;
    Line& line = m_lines[m_caretLine];
    const zk_uint32 length = line.length;
    const zk_uint32 column = std::min<zk_uint32>(m_caretColumn, length);
    Line part{};
    zk_uint32 newIndex = m_caretLine + 1;  // where the new record goes
    if (column >= length) {
        // A new empty line after.
    } else if (column == 0) {
        // With the caret at the start, an empty record goes in before the line and pushes the
        // whole text down, so no buffer is touched.
        newIndex = m_caretLine;
    } else if (2u * column > length) {
        // The shorter tail moves into a line of its own after the caret line.
        const zk_uint32 tail = length - column;
        // Only the shorter part is copied to a new buffer. With length 10 and column 7, 14 > 10
        // and the tail of 3 moves; with column 4, 8 is not above 10 and the head of 4 moves
        // instead.
        part.text = AllocLine(tail, part.capacity);
        if (part.text == nullptr) return 0;
        std::memcpy(part.text, line.text + column, tail * sizeof(zk_wchar));
        part.text[tail] = 0;
        part.length = static_cast<zk_uint16>(tail);
        line.length = static_cast<zk_uint16>(column);
        line.text[column] = 0;
    } else {
        // The shorter head moves into a line of its own before; the rest stays in the old buffer.
        part.text = AllocLine(column, part.capacity);
        // Nothing has been changed yet at this point, so failing here leaves the line whole.
        if (part.text == nullptr) return 0;
        std::memcpy(part.text, line.text, column * sizeof(zk_wchar));
        part.text[column] = 0;
        part.length = static_cast<zk_uint16>(column);
        std::memmove(line.text, line.text + column, (length - column) * sizeof(zk_wchar));
        line.length = static_cast<zk_uint16>(length - column);
        line.text[line.length] = 0;
        newIndex = m_caretLine;
    }
    m_lines.insert(m_lines.begin() + newIndex, part);
    // Whichever half got the new record, the text after the break now sits at this index, and the
    // caret goes to its start.
    const zk_uint32 second = m_caretLine + 1;
    MeasureLine(second - 1);
    MeasureLine(second);
    m_caretLine = second;
    m_caretColumn = 0;
    m_changeFlags |= kLineBreakInserted | kCaretMoved;
    return 1;
}

// ---- Deleting ------------------------------------------------------------------------------------

zk_int32 SimpleTextEditorUtil::DeleteChars(zk_uint32 lineIndex, zk_uint32 from, zk_uint32 to) {
    // Removes the units from "from" up to but not including "to", both clamped to the line. The
    // caret and anchor are not adjusted; that is left to the callers.
    Line& line = m_lines[lineIndex];
    to = std::min<zk_uint32>(to, line.length);
    from = std::min(from, to);
    if (from == to) return 0;
    std::memmove(line.text + from, line.text + to, (line.length - to) * sizeof(zk_wchar));
    line.length = static_cast<zk_uint16>(line.length - (to - from));
    line.text[line.length] = 0;
    m_changeFlags |= kDeleted;
    MeasureLine(lineIndex);
    return 1;
}

zk_int32 SimpleTextEditorUtil::JoinLines(zk_uint32 n) {
    // The last line has no successor to join.
    if (n + 1 >= m_lines.size()) return 0;
    Line& first = m_lines[n];
    Line& second = m_lines[n + 1];
    // Both values are taken before any branch runs, because the erase calls shift the records that
    // the two references name.
    const bool bothNonEmpty = first.length != 0 && second.length != 0;
    const zk_uint32 combined = first.length + second.length;
    // A line without a buffer has no text, so dropping its record is the whole join and there is
    // nothing to free.
    if (first.text == nullptr) {
        m_lines.erase(m_lines.begin() + n);
    } else if (second.text == nullptr) {
        m_lines.erase(m_lines.begin() + n + 1);
    } else if (first.capacity >= combined + 1u && first.capacity >= second.capacity) {
        // The larger buffer is kept if the joined text fits. Lengths 3 and 2 need 6 units, so
        // capacities 12 and 11 lead here and the second line's text is appended.
        std::memcpy(first.text + first.length, second.text, second.length * sizeof(zk_wchar));
        first.length = static_cast<zk_uint16>(combined);
        first.text[combined] = 0;
        FreeBuffer(second.text);
        m_lines.erase(m_lines.begin() + n + 1);
    } else if (second.capacity >= combined + 1u) {
        // The second line's own text must be shifted right before the first line's text is copied
        // in front of it, or it would be overwritten.
        std::memmove(second.text + first.length, second.text, second.length * sizeof(zk_wchar));
        std::memcpy(second.text, first.text, first.length * sizeof(zk_wchar));
        second.length = static_cast<zk_uint16>(combined);
        second.text[combined] = 0;
        FreeBuffer(first.text);
        m_lines.erase(m_lines.begin() + n);
    } else {
        zk_uint16 capacity = 0;
        zk_wchar* buffer = AllocLine(combined, capacity);
        // Both lines still hold their text and buffers here, so a refused join changes nothing.
        if (buffer == nullptr) return 0;
        std::memcpy(buffer, first.text, first.length * sizeof(zk_wchar));
        std::memcpy(buffer + first.length, second.text, second.length * sizeof(zk_wchar));
        buffer[combined] = 0;
        FreeBuffer(first.text);
        FreeBuffer(second.text);
        first = Line{buffer, capacity, static_cast<zk_uint16>(combined), 0};
        m_lines.erase(m_lines.begin() + n + 1);
    }
    m_changeFlags |= bothNonEmpty ? kLinesJoined : kLineRemoved;
    // In every branch the joined text ends up at index n, whichever record was erased.
    MeasureLine(n);
    return 1;
}

zk_int32 SimpleTextEditorUtil::DeleteBackward() {
    if (m_caretColumn > 0) {
        // DeleteChars leaves the caret alone, so the step back is made here.
        DeleteChars(m_caretLine, m_caretColumn - 1, m_caretColumn);
        --m_caretColumn;
        m_changeFlags |= kCaretMoved;
        return 1;
    }
    if (m_caretLine == 0) return 0;
    // Read before the join, which changes that length: "ab" joined with "cd" puts the caret at
    // column 2 of "abcd".
    const zk_uint32 joinColumn = m_lines[m_caretLine - 1].length;
    if (JoinLines(m_caretLine - 1) == 0) return 0;
    --m_caretLine;
    m_caretColumn = joinColumn;
    m_changeFlags |= kCaretMoved;
    return 1;
}

zk_int32 SimpleTextEditorUtil::DeleteForward() {
    // At the end of a line the following line is pulled up. The caret keeps its place in both
    // cases, so kCaretMoved is not set.
    if (m_caretColumn >= m_lines[m_caretLine].length) {
        if (m_caretLine + 1 >= m_lines.size()) return 0;
        return JoinLines(m_caretLine);
    }
    return DeleteChars(m_caretLine, m_caretColumn, m_caretColumn + 1);
}

zk_int32 SimpleTextEditorUtil::DeleteRange(zk_uint32 lineA, zk_uint32 columnB, zk_uint32 lineC, zk_uint32 columnD) {
    // The ends may come in either order; from here on A and B are the earlier position.
    if (lineA > lineC || (lineA == lineC && columnB > columnD)) {
        std::swap(lineA, lineC);
        std::swap(columnB, columnD);
    }
    if (lineA == lineC && columnB == columnD) return 0;
    if (lineA == lineC) return DeleteChars(lineA, columnB, columnD);
    // Whole lines in between go first, so that the last line of the range becomes lineA + 1, which
    // the steps below count on. For "abc", "xx", "def" from (0, 1) to (2, 2), "xx" is erased, "a"
    // and "f" remain and are joined to "af".
    if (lineC > lineA + 1) {
        bool anyText = false;
        for (zk_uint32 i = lineA + 1; i < lineC; ++i) {
            anyText = anyText || m_lines[i].length != 0;
            FreeLine(m_lines[i]);
        }
        m_lines.erase(m_lines.begin() + lineA + 1, m_lines.begin() + lineC);
        m_changeFlags |= kLineRemoved | (anyText ? kDeleted : 0);
    }
    DeleteChars(lineA, columnB, m_lines[lineA].length);
    DeleteChars(lineA + 1, 0, columnD);
    JoinLines(lineA);
    return 1;
}

zk_int32 SimpleTextEditorUtil::DeleteSelection() {
    // Returns 0 when caret and anchor coincide; Backspace and Delete use that to fall back to
    // removing a single unit.
    if (m_anchorLine == m_caretLine && m_anchorColumn == m_caretColumn) return 0;
    const bool anchorFirst =
        m_anchorLine < m_caretLine || (m_anchorLine == m_caretLine && m_anchorColumn < m_caretColumn);
    const zk_uint32 startLine = anchorFirst ? m_anchorLine : m_caretLine;
    const zk_uint32 startColumn = anchorFirst ? m_anchorColumn : m_caretColumn;
    DeleteRange(m_anchorLine, m_anchorColumn, m_caretLine, m_caretColumn);
    // If the caret was already at the start of the selection, it stays where it is and needs no
    // flag.
    if (anchorFirst) m_changeFlags |= kCaretMoved;
    MoveCaretTo(startLine, startColumn);
    AnchorAtCaret();
    return 1;
}

// ---- Caret ---------------------------------------------------------------------------------------

void SimpleTextEditorUtil::MoveCaretTo(zk_uint32 line, zk_uint32 column) {
    // Needs at least one line, since the size minus one would wrap round on an empty list. The
    // line is clamped first because the column's limit depends on it. Setting kCaretMoved is left
    // to the caller.
    m_caretLine = std::min<zk_uint32>(line, static_cast<zk_uint32>(m_lines.size()) - 1u);
    m_caretColumn = std::min<zk_uint32>(column, m_lines[m_caretLine].length);
}

void SimpleTextEditorUtil::AnchorAtCaret() {
    m_anchorLine = m_caretLine;
    m_anchorColumn = m_caretColumn;
}

zk_int32 SimpleTextEditorUtil::CaretHome() {
    // The caret moves return 0 and set no flag when there is nowhere to go. They don't touch the
    // anchor; OnKeyDown decides whether the selection collapses or grows.
    if (m_caretColumn == 0) return 0;
    m_caretColumn = 0;
    m_changeFlags |= kCaretMoved;
    return 1;
}

zk_int32 SimpleTextEditorUtil::CaretEnd() {
    const zk_uint32 length = m_lines[m_caretLine].length;
    if (m_caretColumn == length) return 0;
    m_caretColumn = length;
    m_changeFlags |= kCaretMoved;
    return 1;
}

zk_int32 SimpleTextEditorUtil::CaretLeft() {
    if (m_caretColumn > 0) {
        --m_caretColumn;
    } else if (m_caretLine > 0) {
        --m_caretLine;
        m_caretColumn = m_lines[m_caretLine].length;
    } else {
        return 0;
    }
    m_changeFlags |= kCaretMoved;
    return 1;
}

zk_int32 SimpleTextEditorUtil::CaretRight() {
    if (m_caretColumn < m_lines[m_caretLine].length) {
        ++m_caretColumn;
    } else if (m_caretLine + 1 < m_lines.size()) {
        ++m_caretLine;
        m_caretColumn = 0;
    } else {
        return 0;
    }
    m_changeFlags |= kCaretMoved;
    return 1;
}

zk_int32 SimpleTextEditorUtil::CaretUp() {
    if (m_caretLine == 0) return 0;
    // Starts from the wanted x rather than the caret's own, and works on a copy because
    // ColumnFromX changes it. With a wanted x of 80, a line only 30 wide puts the caret at 30, but
    // the next longer line gets it back near 80.
    zk_float32 x = m_wantedX;
    m_caretColumn = ColumnFromX(m_caretLine - 1, x);
    --m_caretLine;
    m_caretX = x;
    m_changeFlags |= kCaretMoved;
    return 1;
}

zk_int32 SimpleTextEditorUtil::CaretDown() {
    if (m_caretLine + 1 >= m_lines.size()) return 0;
    zk_float32 x = m_wantedX;
    m_caretColumn = ColumnFromX(m_caretLine + 1, x);
    ++m_caretLine;
    m_caretX = x;
    m_changeFlags |= kCaretMoved;
    return 1;
}

// Finds the column whose left edge lies nearest to x and sets x to that edge. An x beyond the text
// gives the line's end.
zk_uint32 SimpleTextEditorUtil::ColumnFromX(zk_uint32 lineIndex, zk_float32& x) {
    if (x == 0.0f) return 0;
    const Line& line = m_lines[lineIndex];
    if (line.length == 0) {
        x = 0.0f;
        return 0;
    }
    if (!BeginText()) return 0;
    const zk_int32 full = WidthInText(line.text, line.length);
    if (x >= static_cast<zk_float32>(full)) {
        m_system->EndTextMeasure();
        x = static_cast<zk_float32>(full);
        return line.length;
    }
    zk_uint32 lo = 0, hi = line.length;
    zk_int32 loWidth = 0, hiWidth = full;
    // Halves the range, with x between the widths at lo and hi, until the two are neighbours or a
    // width matches exactly. With units 10 wide and 4 in the line, x = 26 first measures 20, then
    // 30, leaving columns 2 and 3; 30 is nearer, so the result is 3. At x = 25 the tie gives 2.
    while (lo + 1 < hi) {
        const zk_uint32 mid = (lo + hi) / 2;
        const zk_int32 width = WidthInText(line.text, mid);
        const auto measured = static_cast<zk_float32>(width);
        if (x > measured) {
            lo = mid;
            loWidth = width;
        } else if (x < measured) {
            hi = mid;
            hiWidth = width;
        } else {
            // Making both ends equal ends the loop and lets the comparison below return this
            // column.
            lo = hi = mid;
            loWidth = hiWidth = width;
        }
    }
    m_system->EndTextMeasure();
    // The nearer end wins; a tie goes to the left.
    if (static_cast<zk_float32>(hiWidth) - x >= x - static_cast<zk_float32>(loWidth)) {
        x = static_cast<zk_float32>(loWidth);
        return lo;
    }
    x = static_cast<zk_float32>(hiWidth);
    return hi;
}

void SimpleTextEditorUtil::PlaceCaret(zk_int32 line, zk_float32 x, bool keepAnchor) {
    if (m_lines.empty()) return;
    BeginEdit();
    const zk_int32 last = static_cast<zk_int32>(m_lines.size()) - 1;
    // Points above the first or below the last line land on those lines.
    m_caretLine = static_cast<zk_uint32>(std::clamp(line, 0, last));
    m_caretColumn = ColumnFromX(m_caretLine, x);
    // A placed caret also sets the wanted x, already snapped to a column, so later Up and Down
    // moves start from there.
    m_caretX = m_wantedX = x;
    if (!keepAnchor) AnchorAtCaret();
    m_changeFlags |= kCaretMoved;
    EndEdit();
}

zk_int32 SimpleTextEditorUtil::SetCaretFromPoint(zk_int32 line, zk_float32 x) {
    // The anchor follows the caret, which drops any selection and starts a new one at this point.
    PlaceCaret(line, x, false);
    return 1;
}

zk_int32 SimpleTextEditorUtil::DragCaretToPoint(zk_int32 line, zk_float32 x) {
    // The anchor stays where it was, so the selection stretches from there to the new caret
    // position.
    PlaceCaret(line, x, true);
    return 1;
}

// ---- Messages ------------------------------------------------------------------------------------

zk_int32 SimpleTextEditorUtil::OnChar(const GuiFramework::GUIKeyEvent& message) {
    using namespace SimpleTextEditorUtilKeys;
    if (m_lines.empty()) return 0;
    BeginEdit();
    bool handled = true;
    switch (message.character) {
        case kBackspace:
            // The selection alone is removed if there is one; only without it does Backspace take
            // the unit before the caret.
            if (DeleteSelection() == 0) DeleteBackward();
            break;
        case kCarriageReturn:
            DeleteSelection();
            // Does nothing in a single-line editor, where this key only removes the selection.
            InsertLineBreak();
            break;
        case kTab:
        case kFormFeed: handled = false; break;
        default:
            // A full line takes nothing, even when a selection would make room.
            if ((message.flags & GuiFramework::GUIKeyEvent::kCtrl) != 0 ||
                m_lines[m_caretLine].length >= m_maximumLength) {
                handled = false;
                break;
            }
            zk_wchar unit = message.character;
            // Works on a local copy because the message is const. Should the unit come out as
            // zero, InsertChar ignores it.
            SoftKeyManager::FilterChar(unit);
            DeleteSelection();
            InsertChar(unit);
            break;
    }
    // After a handled character the selection is empty. Tab, form feed and refused characters
    // leave the anchor, and so the selection, as it was.
    if (handled) AnchorAtCaret();
    const zk_int32 flags = EndEdit();
    // Has to follow EndEdit, which is what updates m_caretX.
    m_wantedX = m_caretX;
    return flags;
}

zk_int32 SimpleTextEditorUtil::OnKeyDown(const GuiFramework::GUIKeyEvent& message) {
    using namespace SimpleTextEditorUtilKeys;
    // Combinations with Ctrl return before a scope is opened, so caret, anchor and text stay
    // untouched.
    if ((message.flags & GuiFramework::GUIKeyEvent::kCtrl) != 0) return 1;
    if (m_lines.empty()) return 0;
    const zk_int32 key = message.virtualKey;
    BeginEdit();
    bool handled = true;
    switch (key) {
        // This early return has to close the scope itself, or the depth would never get back to
        // zero and later edits would skip their measuring.
        case kControl: EndEdit(); return 0;
        case kEnd: CaretEnd(); break;
        case kHome: CaretHome(); break;
        case kLeft: CaretLeft(); break;
        case kUp: CaretUp(); break;
        case kRight: CaretRight(); break;
        case kDown: CaretDown(); break;
        case kDelete:
            if (DeleteSelection() == 0) DeleteForward();
            UpdateMaxLineWidth();
            break;
        default: handled = false; break;
    }
    // The six movement keys have consecutive codes, 35 to 40. Delete is 46 and falls outside, so
    // it collapses the anchor even with Shift held.
    const bool movement = key >= kEnd && key <= kDown;
    // Shift with a movement key leaves the anchor behind: the selection grows.
    if (handled && !(movement && (message.flags & GuiFramework::GUIKeyEvent::kShift) != 0)) AnchorAtCaret();
    const zk_int32 flags = EndEdit();
    // Up and Down keep the wanted x, so that a run of them holds its horizontal position across
    // shorter lines.
    if (key != kUp && key != kDown) m_wantedX = m_caretX;
    return handled ? flags : 0;
}

zk_int32 SimpleTextEditorUtil::Refresh() {
    BeginEdit();
    return EndEdit();
}

// ---- Text out ------------------------------------------------------------------------------------

zk_uint32 SimpleTextEditorUtil::GetText(std::u16string* text, zk_int32 separator) const {
    // Any other separator value joins the lines with nothing in between.
    const char16_t* between = separator == kNewLine ? u"\n" : separator == kCarriageReturnNewLine ? u"\r\n" : u"";
    const zk_uint32 separatorLength = separator == kNewLine ? 1u : separator == kCarriageReturnNewLine ? 2u : 0u;
    zk_uint32 total = 0;
    // Separators count only between lines: "ab" and "c" with a two-unit separator make 2 + 2 + 1 =
    // 5. The result leaves out the terminator, and a null text asks for the length alone.
    for (zk_size_t i = 0; i < m_lines.size(); ++i) total += (i != 0 ? separatorLength : 0u) + m_lines[i].length;
    if (text != nullptr) {
        text->reserve(total + 1u);
        text->clear();
        for (zk_size_t i = 0; i < m_lines.size(); ++i) {
            if (i != 0) text->append(between);
            // An empty line may have no buffer at all, so its pointer must not be used.
            if (m_lines[i].length != 0) text->append(m_lines[i].text, m_lines[i].length);
        }
    }
    return total;
}

const zk_wchar* SimpleTextEditorUtil::GetLineText(zk_uint32 index) const {
    // Null means there is no such line, while an existing line without a buffer gives an empty
    // text. The pointer goes into the line's own buffer and holds only until an edit replaces or
    // frees it.
    if (index >= m_lines.size()) return nullptr;
    return m_lines[index].text != nullptr ? m_lines[index].text : u"";
}
