/*
 * Keeps an editable text as a list of lines with their pixel widths, plus a caret and an anchor
 * whose span is the selection. Input ends in small edit or caret steps that run between Lock and
 * Unlock. Steps nest and collect change flags; the outermost Unlock checks the caret, pulls the
 * anchor into the text and refreshes the caret's x and the widest line. Widths are measured
 * through the GUISystem, which also reaches the clipboard. Initialize must add the first line
 * before editing does anything, and edits then leave at least one line until OnDestroy.
 */
#include "GuiFramework/GUITextEditorUtil.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "GuiFramework/GUISystem.h"

namespace GuiFramework {

namespace TextEditorDetail {

// Virtual keys the engine handles.
constexpr zk_uint16 kKeyEnd = 35, kKeyHome = 36, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40,
                    kKeyDelete = 46;

// What a tab becomes, both typed and in inserted strings, so lines filled through those paths hold
// no tab character.
constexpr zk_wchar kFourSpaces[] = u"    ";

// Counts the characters before the terminating zero; text must not be null.
zk_size_t Length(const zk_wchar* text) {
    zk_size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

// A measured width as a whole pixel count, truncated toward zero; a width that is no number or
// lies outside the int range counts as 0 or the bound.
zk_int32 WholePixels(zk_float32 width) {
    // NaN is the one value that differs from itself.
    if (!(width == width)) return 0;
    // 2147483520 is 2^31 - 128, the largest float below 2^31. Converting a float outside the int
    // range is undefined, so both ends are held before the cast.
    if (width >= 2147483520.0f) return 2147483520;
    if (width <= -2147483520.0f) return -2147483520;
    return static_cast<zk_int32>(width);
}

// Strict text order: (2, 5) comes before (3, 0), and equal positions are not before each other, so
// an empty range never counts as reversed.
bool Before(zk_uint32 line1, zk_uint32 column1, zk_uint32 line2, zk_uint32 column2) {
    return line1 < line2 || (line1 == line2 && column1 < column2);
}

// Must agree with AppendSeparator: GetTextRange counts with this one and writes with the other. A
// value that is neither LF nor CRLF gives no separator at all, so the lines run together.
zk_uint32 SeparatorLength(zk_int32 separator) {
    return separator == GUITextEditorUtil::kSeparatorLF ? 1u : separator == GUITextEditorUtil::kSeparatorCRLF ? 2u : 0u;
}

void AppendSeparator(ZKTX::ZKWString& out, zk_int32 separator) {
    if (separator == GUITextEditorUtil::kSeparatorLF)
        out.push_back(u'\n');
    else if (separator == GUITextEditorUtil::kSeparatorCRLF)
        out.append(u"\r\n", 2);
}

}  // namespace TextEditorDetail

// Starts without lines, and the edits refuse in that state until Initialize adds the first one.
GUITextEditorUtil::GUITextEditorUtil(GUISystem* system)
    : m_system(system),
      m_lines(GUIContainerAllocator),
      m_caretLine(0),
      m_caretColumn(0),
      m_anchorLine(0),
      m_anchorColumn(0),
      m_caretX(0),
      m_desiredX(0),
      m_options(0),
      m_widestLine(0),
      m_changeFlags(0),
      m_lockDepth(0) {}

GUITextEditorUtil::~GUITextEditorUtil() {
    // A virtual call from a destructor cannot reach a subclass, and the qualified name says so. A
    // second run after an earlier OnDestroy finds no lines left to free.
    GUITextEditorUtil::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUITextEditorUtil::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUITextEditorUtil>();
}

void GUITextEditorUtil::OnDestroy() {
    // Lines hold raw pointers and erasing a line does not free its buffer, so each buffer is
    // released before the list is cleared.
    for (TextLine& line : m_lines) FreeBuffer(line.text);
    m_lines.clear();
    m_system.Reset();
    m_font.Reset();
}

// Works only while there are no lines. The first line starts with a null text and zero length and
// capacity, the form of an empty line that the other methods must accept.
zk_int32 GUITextEditorUtil::Initialize(zk_uint32 options, GUIFont* font) {
    if (!m_lines.empty()) return 0;
    if (!m_lines.TryPushBack(TextLine{nullptr, 0, 0, 0})) return 0;
    m_options = options;
    m_font = font;
    return 1;
}

// --- Memory and measuring. ---

zk_wchar* GUITextEditorUtil::AllocateBuffer(zk_uint32 capacity) {
    // Capacity counts characters including the terminator and is stored in 16 bits, so anything
    // above 65535 is refused here instead of being cut when stored. Without the string allocator
    // the answer is null too, which callers handle like a failed allocation.
    if (GUIStringAllocator == nullptr || capacity == 0 || capacity > 0xFFFFu) return nullptr;
    return static_cast<zk_wchar*>(ZKKR::HeapNew(capacity * sizeof(zk_wchar), alignof(zk_wchar), GUIStringAllocator));
}

void GUITextEditorUtil::FreeBuffer(zk_wchar* text) {
    if (text != nullptr) ZKKR::HeapDelete(text, GUIStringAllocator);
}

// Each true answer must be paired with one EndMeasure; after false there is nothing to end.
// Without a font the system gets a null style.
bool GUITextEditorUtil::BeginMeasure() {
    GUISystem* system = m_system.Get();
    GUIFont* font = m_font.Get();
    if (system == nullptr) return false;
    return system->BeginTextMeasure(font, font != nullptr ? &font->style : nullptr);
}

void GUITextEditorUtil::EndMeasure() {
    if (GUISystem* system = m_system.Get()) system->EndTextMeasure();
}

// Needs an open measure and a live system, neither of which it checks. It writes into the line for
// a moment, so the line cannot be const, and a count beyond the length is cut to the length.
zk_int32 GUITextEditorUtil::MeasureRun(TextLine& line, zk_uint32 count) {
    if (count == 0 || line.text == nullptr) return 0;
    if (count > line.length) count = line.length;
    // The prefix is measured in place: its end is terminated for the call and restored after.
    const zk_wchar saved = line.text[count];
    // Index count is inside the buffer even when count equals the length, because a line's buffer
    // has room for its terminator.
    line.text[count] = 0;
    zk_float32 size[2] = {0.0f, 0.0f};
    m_system->MeasureText(size, line.text);
    line.text[count] = saved;
    return TextEditorDetail::WholePixels(size[0]);
}

// Opens and closes its own measure, so it must not be used between BeginMeasure and EndMeasure;
// MeasurePrefixInOpenMeasure serves there and lets many widths share one pair.
zk_int32 GUITextEditorUtil::MeasurePrefix(zk_uint32 line, zk_uint32 count) {
    if (line >= GetLineCount() || count == 0 || m_lines[line].length == 0) return 0;
    if (!BeginMeasure()) return 0;
    const zk_int32 width = MeasureRun(m_lines[line], count);
    EndMeasure();
    return width;
}

zk_int32 GUITextEditorUtil::MeasurePrefixInOpenMeasure(zk_uint32 line, zk_uint32 count) {
    if (line >= GetLineCount() || m_system.Get() == nullptr) return 0;
    return MeasureRun(m_lines[line], count);
}

void GUITextEditorUtil::Remeasure(zk_uint32 line) {
    m_lines.at(line).width = MeasureLine(line);
}

// Scans all lines, since shortening or removing the widest one leaves no other way to know the
// next widest. It relies on the stored widths, so changed lines must be remeasured first.
void GUITextEditorUtil::UpdateWidestLine() {
    zk_int32 widest = 0;
    for (const TextLine& line : m_lines)
        if (line.width > widest) widest = line.width;
    m_widestLine = widest;
}

void GUITextEditorUtil::UpdateCaretX() {
    // Column 0 is at x 0 without measuring, so this case also works without a system.
    if (m_caretColumn == 0) {
        m_caretX = 0;
        return;
    }
    if (m_caretLine >= GetLineCount() || !BeginMeasure()) return;
    m_caretX = MeasureRun(m_lines[m_caretLine], m_caretColumn);
    EndMeasure();
}

// Finds the column boundary nearest to x and writes that boundary's own x back. With three
// characters of 8 pixels and x = 13, the search narrows to columns 1 (x 8) and 2 (x 16); 16 is 3
// away and 8 is 5 away, so it answers 2 and x becomes 16. A tie, such as x = 12, goes to the left
// column.
zk_uint32 GUITextEditorUtil::HitTestColumn(zk_uint32 line, zk_int32& x) {
    if (x == 0 || line >= GetLineCount()) return 0;
    TextLine& row = m_lines[line];
    if (row.length == 0 || row.text == nullptr) {
        x = 0;
        return 0;
    }
    if (!BeginMeasure()) return 0;
    // At or beyond the full width the answer is the line end, which settles empty space to the
    // right with one measurement.
    const zk_int32 w = MeasureRun(row, row.length);
    if (x >= w) {
        EndMeasure();
        x = w;
        return row.length;
    }
    zk_uint32 low = 0, high = row.length;
    zk_int32 lowX = 0, highX = w;
    // Bisection over prefix widths, which takes it that a longer prefix is not narrower. lowX and
    // highX stay the widths of low and high, and the loop ends when they are neighbours.
    while (low + 1 < high) {
        const zk_uint32 mid = (low + high) / 2;
        const zk_int32 m = MeasureRun(row, mid);
        if (m < x) {
            low = mid;
            lowX = m;
        } else if (m > x) {
            high = mid;
            highX = m;
        } else {
            // An exact hit makes both ends equal, which stops the loop and makes both distances 0.
            low = high = mid;
            lowX = highX = m;
        }
    }
    EndMeasure();
    // 64-bit distances: x may be any int.
    if (static_cast<zk_int64>(highX) - x < static_cast<zk_int64>(x) - lowX) {
        x = highX;
        return high;
    }
    x = lowX;
    return low;
}

// The plain insertions and removals leave the anchor where it was, so the line it stood on may
// have been shortened or removed: it is held inside the text after each of them.
void GUITextEditorUtil::KeepAnchorInText() {
    // Without lines the last index below would wrap to a huge number.
    if (!HasLines()) return;
    const zk_uint32 last = GetLineCount() - 1;
    if (m_anchorLine > last) m_anchorLine = last;
    if (m_anchorColumn > m_lines[m_anchorLine].length) m_anchorColumn = m_lines[m_anchorLine].length;
}

// --- Edit steps. ---

void GUITextEditorUtil::Lock() {
    // Flags are reset only by the outermost Lock, so nested steps add to what the outer step has
    // already recorded.
    if (m_lockDepth == 0) m_changeFlags = 0;
    ++m_lockDepth;
}

void GUITextEditorUtil::Unlock() {
    if (m_lockDepth <= 0) ZK_PANIC("GUITextEditorUtil: Unlock without Lock");
    // Only the outermost call goes on. Inside a compound step the caret and m_caretX may therefore
    // be out of date, and the caret must be back in the text before the last Unlock.
    if (--m_lockDepth != 0) return;
    if (HasLines()) {
        const zk_uint32 last = GetLineCount() - 1;
        // The line test comes first, so the second test does not index past the list.
        if (m_caretLine > last || m_caretColumn > m_lines[m_caretLine].length)
            ZK_PANIC("GUITextEditorUtil: caret (%u, %u) outside the text", m_caretLine, m_caretColumn);
        KeepAnchorInText();
    }
    if ((m_changeFlags & kCaretMoved) != 0) UpdateCaretX();
    if ((m_changeFlags & kTextChanged) != 0) UpdateWidestLine();
    // Callers that report the flags, like HandleChar, have to read them before their own Unlock.
    m_changeFlags = 0;
}

// --- Insertion. ---

zk_int32 GUITextEditorUtil::InsertText(const zk_wchar* text, zk_int32 count) {
    // Inserts at the caret and moves it behind the new text; a negative count means text ends at
    // its zero. The anchor is left alone, so the inserted part can become selected unless the
    // caller moves the anchor afterwards.
    if (count == 0 || text == nullptr || !HasLines()) return 0;
    Lock();
    m_changeFlags |= kInserted;
    const zk_size_t n = count < 0 ? TextEditorDetail::Length(text) : static_cast<zk_size_t>(count);
    TextLine& line = m_lines[m_caretLine];
    const zk_size_t length = line.length;
    const zk_size_t column = m_caretColumn;
    // Refused like a failed allocation: the 16-bit length and capacity must not wrap.
    if (n == 0 || length + n > kMaxLineLength) {
        Unlock();
        return 0;
    }
    // Shifting the tail in place would overwrite a source that lies in this same line before it is
    // copied, so such a text takes the new buffer path even when there is room.
    const bool overlaps = line.text != nullptr && text >= line.text && text < line.text + line.capacity;
    // The 1 is for the terminator: length 5 plus 3 new characters needs 9 places. A line without a
    // buffer has capacity 0 and so lands here too.
    if (length + n + 1 > line.capacity || overlaps) {
        zk_wchar* buffer = AllocateBuffer(static_cast<zk_uint32>(length + n + 1 + kSpareCharacters));
        if (buffer == nullptr) {
            Unlock();
            return 0;
        }
        // Built whole in the new buffer, so a text taken from this line stays readable.
        if (column != 0) std::memcpy(buffer, line.text, column * sizeof(zk_wchar));
        std::memcpy(buffer + column, text, n * sizeof(zk_wchar));
        if (length > column) std::memcpy(buffer + column + n, line.text + column, (length - column) * sizeof(zk_wchar));
        buffer[length + n] = 0;
        FreeBuffer(line.text);
        line.text = buffer;
        line.capacity = static_cast<zk_uint16>(length + n + 1 + kSpareCharacters);
    } else {
        // The count includes the terminator. Inserting "XY" at column 1 of "abcd" moves 4
        // characters, "bcd" and the zero, from index 1 to 3. At the line end nothing moves, so the
        // zero is written separately below.
        if (column < length)
            std::memmove(line.text + column + n, line.text + column, (length - column + 1) * sizeof(zk_wchar));
        std::memcpy(line.text + column, text, n * sizeof(zk_wchar));
        if (column >= length) line.text[length + n] = 0;
    }
    line.length = static_cast<zk_uint16>(length + n);
    m_caretColumn = static_cast<zk_uint32>(column + n);
    m_changeFlags |= kCaretMoved;
    Remeasure(m_caretLine);
    Unlock();
    return 1;
}

// Zero is refused because it would end the text in the middle of the line while the length counted
// on.
zk_int32 GUITextEditorUtil::InsertChar(zk_wchar character) {
    if (character == 0) return 0;
    return InsertText(&character, 1);
}

// Splits the text at control characters and inserts the runs between them: "a\r\nb\tc" becomes
// "a", a line break, "b", four spaces, "c". A refused run does not stop the rest, and any text
// that is not null answers 1.
zk_int32 GUITextEditorUtil::InsertString(const zk_wchar* text) {
    if (text == nullptr) return 0;
    Lock();
    const zk_wchar* run = text;
    for (const zk_wchar* p = text;; ++p) {
        const zk_wchar c = *p;
        // CR (13) ends a run but adds nothing, so CRLF gives one break and a lone CR gives none.
        if (c != 0 && c != 13 && c != 10 && c != 9) continue;
        if (p != run) InsertText(run, static_cast<zk_int32>(p - run));
        if (c == 0) break;
        // A single-line editor refuses the break, so there the parts on both sides of the LF end
        // up in one line.
        if (c == 10) BreakLine();
        if (c == 9) InsertText(TextEditorDetail::kFourSpaces, 4);
        run = p + 1;
    }
    Unlock();
    return 1;
}

zk_int32 GUITextEditorUtil::BreakLine() {
    if (!IsMultiLine() || !HasLines()) return 0;
    Lock();
    m_changeFlags |= kLineBroken;
    const zk_uint32 at = m_caretLine;
    const zk_uint32 n = m_lines[at].length;
    const zk_uint32 c = m_caretColumn;
    TextLine fresh{nullptr, 0, 0, 0};
    // The shorter part goes into the new line: the tail after the caret, or the head before it.
    const bool empty = c >= n || c == 0;
    // With length 10, column 7 copies the 3 characters of the tail into a line placed after;
    // column 3 copies the 3 characters of the head into a line placed before. At column 0 of a
    // filled line an empty line goes in front, and at the end one goes behind.
    const bool tail = c >= n || (c != 0 && c > n / 2);
    if (!empty) {
        const zk_uint32 count = tail ? n - c : c;
        fresh.text = AllocateBuffer(count + 1 + kSpareCharacters);
        if (fresh.text == nullptr) {
            Unlock();
            return 0;
        }
        std::memcpy(fresh.text, m_lines[at].text + (tail ? c : 0), count * sizeof(zk_wchar));
        fresh.text[count] = 0;
        fresh.capacity = static_cast<zk_uint16>(count + 1 + kSpareCharacters);
        fresh.length = static_cast<zk_uint16>(count);
    }
    const zk_uint32 position = tail ? at + 1 : at;
    // The old line is cut only after the insertion succeeds, so a failure here leaves the text as
    // it was. The insertion may move the list's elements, which is why lines are indexed again
    // below.
    if (m_lines.TryInsert(m_lines.begin() + position, &fresh, &fresh + 1) == nullptr) {
        FreeBuffer(fresh.text);
        Unlock();
        return 0;
    }
    if (!empty) {
        // A head inserted in front has pushed the old line down by one.
        TextLine& old = m_lines[tail ? at : at + 1];
        if (tail) {
            old.text[c] = 0;
            old.length = static_cast<zk_uint16>(c);
        } else {
            // Moves the rest of the line to the front together with its terminator, hence the 1.
            std::memmove(old.text, old.text + c, (n - c + 1) * sizeof(zk_wchar));
            old.length = static_cast<zk_uint16>(n - c);
        }
    }
    Remeasure(at);
    Remeasure(at + 1);
    KeepAnchorInText();
    m_caretLine = at + 1;
    m_caretColumn = 0;
    m_changeFlags |= kCaretMoved;
    Unlock();
    return 1;
}

// --- Removal. ---

void GUITextEditorUtil::RemoveChars(zk_uint32 line, zk_uint32 from, zk_uint32 to) {
    TextLine& row = m_lines.at(line);
    if (to > row.length) to = row.length;
    // An empty range returns before any flag is set, so it does not count as a change.
    if (from >= to) return;
    m_changeFlags |= kRemoved;
    if (to == row.length) {
        row.text[from] = 0;
    } else {
        // The regions can overlap, so memmove is needed. Removing columns 1 to 3 of "abcdef" moves
        // 4 characters, "def" and the zero, down to index 1.
        std::memmove(row.text + from, row.text + to, (row.length - to + 1) * sizeof(zk_wchar));
    }
    row.length = static_cast<zk_uint16>(row.length - (to - from));
    Remeasure(line);
    KeepAnchorInText();
}

// Appends line a + 1 to line a and keeps one of the two buffers when it is large enough. The caret
// is not adjusted; the caller does that.
bool GUITextEditorUtil::JoinLines(zk_uint32 a) {
    if (a + 1 >= GetLineCount()) return false;
    TextLine& first = m_lines[a];
    TextLine& second = m_lines[a + 1];
    const zk_uint32 la = first.length, lb = second.length;
    // A join that would pass the line limit, or whose buffer cannot be allocated, is not made.
    if (la + lb > kMaxLineLength) return false;
    const zk_uint32 needed = la + lb + 1;
    // Taken before the lengths change: it counts as a join only if both lines held text, otherwise
    // as the removal of an empty line.
    const zk_uint32 joinedFlag = la != 0 && lb != 0 ? kLinesJoined : kLinesRemoved;
    if (first.text == nullptr) {
        // An empty line without a buffer is dropped and the other line keeps its own, so nothing
        // is copied or freed.
        m_lines.erase(m_lines.begin() + a);
    } else if (second.text == nullptr) {
        m_lines.erase(m_lines.begin() + a + 1);
    } else if (first.capacity >= needed && first.capacity >= second.capacity) {
        // Copying lb + 1 characters brings the second line's terminator along.
        std::memcpy(first.text + la, second.text, (lb + 1) * sizeof(zk_wchar));
        first.length = static_cast<zk_uint16>(la + lb);
        FreeBuffer(second.text);
        m_lines.erase(m_lines.begin() + a + 1);
    } else if (first.capacity < needed && second.capacity < needed) {
        zk_wchar* buffer = AllocateBuffer(needed + kSpareCharacters);
        if (buffer == nullptr) return false;
        std::memcpy(buffer, first.text, la * sizeof(zk_wchar));
        std::memcpy(buffer + la, second.text, (lb + 1) * sizeof(zk_wchar));
        FreeBuffer(first.text);
        FreeBuffer(second.text);
        first.text = buffer;
        first.capacity = static_cast<zk_uint16>(needed + kSpareCharacters);
        first.length = static_cast<zk_uint16>(la + lb);
        m_lines.erase(m_lines.begin() + a + 1);
    } else {
        // Here the second buffer is large enough: either the first one is too small, or both fit
        // and the second is larger. Its text must move up by la before the first line's text is
        // copied into the gap, or it would be overwritten.
        std::memmove(second.text + la, second.text, (lb + 1) * sizeof(zk_wchar));
        std::memcpy(second.text, first.text, la * sizeof(zk_wchar));
        second.length = static_cast<zk_uint16>(la + lb);
        FreeBuffer(first.text);
        m_lines.erase(m_lines.begin() + a);
    }
    m_changeFlags |= joinedFlag;
    Remeasure(a);
    KeepAnchorInText();
    return true;
}

// Takes the two ends in either order. It neither locks nor moves the caret, so the caller holds
// the Lock and puts the caret back inside the text before its Unlock.
zk_int32 GUITextEditorUtil::DeleteRange(zk_uint32 line1, zk_uint32 column1, zk_uint32 line2, zk_uint32 column2) {
    if (TextEditorDetail::Before(line2, column2, line1, column1)) {
        const zk_uint32 l = line1, c = column1;
        line1 = line2;
        column1 = column2;
        line2 = l;
        column2 = c;
    }
    if (line1 == line2 && column1 == column2) return 0;
    if (line1 == line2) {
        RemoveChars(line1, column1, column2);
        return 1;
    }
    if (line2 >= GetLineCount()) return 0;
    if (line2 > line1 + 1) {
        for (zk_uint32 i = line1 + 1; i < line2; ++i) {
            m_changeFlags |= kLinesRemoved;
            if (m_lines[i].length != 0) m_changeFlags |= kRemoved;
            FreeBuffer(m_lines[i].text);
        }
        m_lines.erase(m_lines.begin() + line1 + 1, m_lines.begin() + line2);
        KeepAnchorInText();
    }
    RemoveChars(line1, column1, m_lines[line1].length);
    RemoveChars(line1 + 1, 0, column2);
    JoinLines(line1);
    return 1;
}

zk_int32 GUITextEditorUtil::DeleteSelection() {
    if (!HasLines() || !HasSelection()) return 0;
    Lock();
    zk_uint32 line1, column1, line2, column2;
    GetSelection(line1, column1, line2, column2);
    DeleteRange(line1, column1, line2, column2);
    // Flagged only on a real move: if the caret already stood at the start of the selection, its x
    // is still right.
    if (m_caretLine != line1 || m_caretColumn != column1) m_changeFlags |= kCaretMoved;
    m_caretLine = m_anchorLine = line1;
    m_caretColumn = m_anchorColumn = column1;
    Unlock();
    return 1;
}

zk_int32 GUITextEditorUtil::Backspace() {
    if (!HasLines() || (m_caretLine == 0 && m_caretColumn == 0)) return 0;
    Lock();
    if (m_caretColumn > 0) {
        RemoveChars(m_caretLine, m_caretColumn - 1, m_caretColumn);
        --m_caretColumn;
    } else {
        // Read before the join, because this is the column where the two texts meet and where the
        // caret belongs.
        const zk_uint32 previous = m_lines[m_caretLine - 1].length;
        if (!JoinLines(m_caretLine - 1)) {
            Unlock();
            return 0;
        }
        --m_caretLine;
        m_caretColumn = previous;
    }
    m_changeFlags |= kCaretMoved;
    Unlock();
    return 1;
}

zk_int32 GUITextEditorUtil::DeleteForward() {
    if (!HasLines()) return 0;
    const zk_uint32 length = m_lines[m_caretLine].length;
    const bool lastLine = m_caretLine + 1 >= GetLineCount();
    // At the very end of the text there is nothing to delete. At the end of an earlier line the
    // next line is pulled up instead, and in both working cases the caret stays where it is.
    if (m_caretColumn >= length && lastLine) return 0;
    Lock();
    zk_int32 result = 1;
    if (m_caretColumn >= length)
        result = JoinLines(m_caretLine) ? 1 : 0;
    else
        RemoveChars(m_caretLine, m_caretColumn, m_caretColumn + 1);
    Unlock();
    return result;
}

zk_int32 GUITextEditorUtil::Clear() {
    if (IsEmpty()) return 0;
    Lock();
    const zk_uint32 last = GetLineCount() - 1;
    DeleteRange(0, 0, last, m_lines[last].length);
    if (m_caretLine != 0 || m_caretColumn != 0) m_changeFlags |= kCaretMoved;
    // Must precede Unlock, which panics on a caret that is still in a deleted line.
    m_caretLine = m_caretColumn = m_anchorLine = m_anchorColumn = 0;
    m_caretX = 0;
    Unlock();
    return 1;
}

// --- Caret. ---

zk_int32 GUITextEditorUtil::MoveLeft() {
    Lock();
    const zk_int32 moved = MoveLeftStep();
    Unlock();
    return moved;
}

// Crosses from column 0 to the end of the line above. The step only moves the caret; whether the
// selection follows is decided by the caller through the anchor.
zk_int32 GUITextEditorUtil::MoveLeftStep() {
    if (!HasLines()) return 0;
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

zk_int32 GUITextEditorUtil::MoveRight() {
    Lock();
    const zk_int32 moved = MoveRightStep();
    Unlock();
    return moved;
}

zk_int32 GUITextEditorUtil::MoveRightStep() {
    if (!HasLines()) return 0;
    if (m_caretColumn < m_lines[m_caretLine].length) {
        ++m_caretColumn;
    } else if (m_caretLine + 1 < GetLineCount()) {
        ++m_caretLine;
        m_caretColumn = 0;
    } else {
        return 0;
    }
    m_changeFlags |= kCaretMoved;
    return 1;
}

zk_int32 GUITextEditorUtil::MoveHome() {
    Lock();
    const zk_int32 moved = MoveHomeStep();
    Unlock();
    return moved;
}

// Answers 1 even when the caret is already at the start, but sets the flag only for a real move.
zk_int32 GUITextEditorUtil::MoveHomeStep() {
    if (!HasLines()) return 0;
    if (m_caretColumn != 0) m_changeFlags |= kCaretMoved;
    m_caretColumn = 0;
    return 1;
}

zk_int32 GUITextEditorUtil::MoveEnd() {
    Lock();
    const zk_int32 moved = MoveEndStep();
    Unlock();
    return moved;
}

zk_int32 GUITextEditorUtil::MoveEndStep() {
    if (!HasLines()) return 0;
    const zk_uint32 length = m_lines[m_caretLine].length;
    if (m_caretColumn != length) m_changeFlags |= kCaretMoved;
    m_caretColumn = length;
    return 1;
}

zk_int32 GUITextEditorUtil::MoveUp() {
    Lock();
    const zk_int32 moved = MoveUpStep();
    Unlock();
    return moved;
}

zk_int32 GUITextEditorUtil::MoveUpStep() {
    if (!HasLines() || m_caretLine == 0) return 0;
    // Starts from the remembered x, not the current one. After x 80, passing a line only 20 pixels
    // wide, the next long line is again entered near 80.
    m_caretX = m_desiredX;
    --m_caretLine;
    m_caretColumn = HitTestColumn(m_caretLine, m_caretX);
    m_changeFlags |= kCaretMoved;
    return 1;
}

zk_int32 GUITextEditorUtil::MoveDown() {
    Lock();
    const zk_int32 moved = MoveDownStep();
    Unlock();
    return moved;
}

zk_int32 GUITextEditorUtil::MoveDownStep() {
    if (!HasLines() || m_caretLine + 1 >= GetLineCount()) return 0;
    m_caretX = m_desiredX;
    ++m_caretLine;
    m_caretColumn = HitTestColumn(m_caretLine, m_caretX);
    m_changeFlags |= kCaretMoved;
    return 1;
}

void GUITextEditorUtil::MoveAnchorToCaret() {
    m_anchorLine = m_caretLine;
    m_anchorColumn = m_caretColumn;
}

// A line outside the text is held to the first or last one. x is snapped by HitTestColumn to a
// column boundary, and that becomes the x for later up and down moves.
zk_int32 GUITextEditorUtil::PlaceCaret(zk_int32 line, zk_int32 x, bool moveAnchor) {
    if (!HasLines()) return 0;
    Lock();
    const zk_int32 last = static_cast<zk_int32>(GetLineCount() - 1);
    m_caretLine = static_cast<zk_uint32>(line < 0 ? 0 : line > last ? last : line);
    m_caretColumn = HitTestColumn(m_caretLine, x);
    m_caretX = m_desiredX = x;
    m_changeFlags |= kCaretMoved;
    if (moveAnchor) MoveAnchorToCaret();
    Unlock();
    return 1;
}

zk_int32 GUITextEditorUtil::SetCaretFromPoint(zk_int32 line, zk_int32 x) {
    return PlaceCaret(line, x, true);
}

zk_int32 GUITextEditorUtil::ExtendSelectionToPoint(zk_int32 line, zk_int32 x) {
    return PlaceCaret(line, x, false);
}

// Changes no position, but makes the outermost Unlock measure the caret's x again.
zk_int32 GUITextEditorUtil::MarkCaretMoved() {
    Lock();
    m_changeFlags |= kCaretMoved;
    Unlock();
    return 1;
}

// --- Input. ---

zk_uint32 GUITextEditorUtil::HandleChar(const GUIKeyEvent& event) {
    if (!HasLines()) return 0;
    Lock();
    switch (event.character) {
    case 8:
        // Backspace removes the selection if there is one, and only otherwise the character or
        // line break before the caret.
        if (DeleteSelection() == 0) Backspace();
        break;
    case 9:
        DeleteSelection();
        InsertText(TextEditorDetail::kFourSpaces, 4);
        break;
    case 12:
        Unlock();
        return 0;
    case 13:
        DeleteSelection();
        BreakLine();
        break;
    default:
        // Tested after the cases above, so Ctrl together with 8, 9 or 13 still edits; other
        // characters with Ctrl are left to the caller.
        if ((event.flags & GUIKeyEvent::kCtrl) != 0) {
            Unlock();
            return 0;
        }
        DeleteSelection();
        InsertChar(event.character);
        break;
    }
    MoveAnchorToCaret();
    // Read before Unlock clears them, while m_desiredX is taken after Unlock, which is what
    // refreshes m_caretX.
    const zk_uint32 flags = m_changeFlags;
    Unlock();
    m_desiredX = m_caretX;
    return flags;
}

zk_uint32 GUITextEditorUtil::HandleKeyDown(const GUIKeyEvent& event) {
    if (!HasLines()) return 0;
    Lock();
    if ((event.flags & GUIKeyEvent::kCtrl) != 0) {
        // Shortcuts act once per press, not while the key repeats; every Ctrl key is consumed.
        if (event.repeat != 1) {
            switch (event.character) {
            // Upper and lower case codes are both listed, so C, V and X work whatever the state of
            // Shift or Caps Lock.
            case 67:
            case 99:
                Copy();
                break;
            case 86:
            case 118:
                Paste();
                break;
            case 88:
            case 120:
                Cut();
                break;
            default:
                break;
            }
        }
        Unlock();
        m_desiredX = m_caretX;
        return 1;
    }
    const zk_uint16 key = event.virtualKey;
    switch (key) {
    case TextEditorDetail::kKeyEnd:
        MoveEnd();
        break;
    case TextEditorDetail::kKeyHome:
        MoveHome();
        break;
    case TextEditorDetail::kKeyLeft:
        MoveLeft();
        break;
    case TextEditorDetail::kKeyUp:
        MoveUp();
        break;
    case TextEditorDetail::kKeyRight:
        MoveRight();
        break;
    case TextEditorDetail::kKeyDown:
        MoveDown();
        break;
    case TextEditorDetail::kKeyDelete:
        if (DeleteSelection() == 0) DeleteForward();
        UpdateWidestLine();
        break;
    default:
        Unlock();
        return 0;
    }
    // The six movement keys are the unbroken range 35 to 40, and Delete (46) lies outside it.
    // Shift with a movement key leaves the anchor behind and so extends the selection; every other
    // handled key collapses it.
    const bool movement = key >= TextEditorDetail::kKeyEnd && key <= TextEditorDetail::kKeyDown;
    if (!movement || (event.flags & GUIKeyEvent::kShift) == 0) MoveAnchorToCaret();
    const zk_uint32 flags = m_changeFlags;
    Unlock();
    // Up and Down keep the remembered x, so a short line on the way does not lose it.
    if (key != TextEditorDetail::kKeyUp && key != TextEditorDetail::kKeyDown) m_desiredX = m_caretX;
    return flags;
}

zk_uint32 GUITextEditorUtil::HandleKeyUp(const GUIKeyEvent&) {
    Lock();
    Unlock();
    return 0;
}

// --- Clipboard. ---

zk_int32 GUITextEditorUtil::Copy() {
    if (!HasLines() || !HasSelection() || m_system.Get() == nullptr) return 0;
    zk_uint32 line1, column1, line2, column2;
    GetSelection(line1, column1, line2, column2);
    zk_int32 result = 0;
    Lock();
    ZKTX::ZKWString text(GUIObjectAllocator);
    // Line breaks go out as a single LF, which InsertString turns back into breaks on pasting. A
    // selection over just one line break still has length 1 and is copied.
    if (GetTextRange(&text, line1, column1, line2, column2, kSeparatorLF) != 0)
        result = m_system->SetClipboardText(text.c_str());
    Unlock();
    return result;
}

zk_int32 GUITextEditorUtil::Cut() {
    Lock();
    const zk_int32 result = Copy();
    // The text is removed only if the clipboard took it, so a refused copy loses nothing.
    if (result != 0) DeleteSelection();
    Unlock();
    return result;
}

zk_int32 GUITextEditorUtil::PasteFromClipboard() {
    if (m_system.Get() == nullptr || GUIStringAllocator == nullptr) return 0;
    ZKTX::ZKWString text(GUIStringAllocator);
    bool obtained = false;
    // A clipboard text too large for the GUI's string heap counts as none.
    if (!ZKKR::TransactionPoint([&] { obtained = m_system->GetClipboardText(text); })) obtained = false;
    // Checked before the selection is deleted, so a clipboard without usable text does not erase
    // anything. A text that begins with zero would insert nothing, since InsertString stops there.
    if (!obtained || text.empty() || text[0] == 0) return 0;
    DeleteSelection();
    InsertString(text.c_str());
    return 1;
}

zk_int32 GUITextEditorUtil::Paste() {
    if (!HasLines()) return 0;
    Lock();
    const zk_int32 result = PasteFromClipboard();
    // A paste that found no text keeps the selection as it was.
    if (result != 0) MoveAnchorToCaret();
    Unlock();
    return result;
}

// --- Reading. ---

void GUITextEditorUtil::GetSelection(zk_uint32& line1, zk_uint32& column1, zk_uint32& line2,
                                     zk_uint32& column2) const {
    // Orders the two ends, so a selection made backwards reads the same as one made forwards.
    if (TextEditorDetail::Before(m_caretLine, m_caretColumn, m_anchorLine, m_anchorColumn)) {
        line1 = m_caretLine;
        column1 = m_caretColumn;
        line2 = m_anchorLine;
        column2 = m_anchorColumn;
    } else {
        line1 = m_anchorLine;
        column1 = m_anchorColumn;
        line2 = m_caretLine;
        column2 = m_caretColumn;
    }
}

zk_uint32 GUITextEditorUtil::GetText(ZKTX::ZKWString* out, zk_int32 separator) const {
    if (!HasLines()) {
        if (out != nullptr) out->clear();
        return 0;
    }
    const zk_uint32 last = GetLineCount() - 1;
    return GetTextRange(out, 0, 0, last, m_lines[last].length, separator);
}

// Answers the length of the range, separators included; with a null out it only counts. For lines
// "ab" and "cde", (0, 1) to (1, 2) with CRLF gives 1 + 2 + 2 = 5, the text "b\r\ncd". 0 stands for
// an empty range as well as for a refused one or a failed fill.
zk_uint32 GUITextEditorUtil::GetTextRange(ZKTX::ZKWString* out, zk_uint32 line1, zk_uint32 column1,
                                          zk_uint32 line2, zk_uint32 column2, zk_int32 separator) const {
    if (out != nullptr) out->clear();
    const zk_uint32 count = GetLineCount();
    // After this test line1 is a valid index too, and within one line column1 is not beyond
    // column2, so to - from cannot wrap.
    if (line2 >= count || TextEditorDetail::Before(line2, column2, line1, column1)) return 0;
    if (column1 > m_lines[line1].length || column2 > m_lines[line2].length) return 0;
    const zk_uint32 separatorLength = TextEditorDetail::SeparatorLength(separator);
    zk_uint32 total = 0;
    for (zk_uint32 i = line1; i <= line2; ++i) {
        const zk_uint32 from = i == line1 ? column1 : 0;
        const zk_uint32 to = i == line2 ? column2 : m_lines[i].length;
        total += to - from;
        if (i != line2) total += separatorLength;
    }
    if (out == nullptr) return total;
    const bool filled = ZKKR::TransactionPoint([&] {
        out->reserve(total + 1);
        for (zk_uint32 i = line1; i <= line2; ++i) {
            const zk_uint32 from = i == line1 ? column1 : 0;
            const zk_uint32 to = i == line2 ? column2 : m_lines[i].length;
            if (to > from) out->append(m_lines[i].text + from, to - from);
            if (i != line2) TextEditorDetail::AppendSeparator(*out, separator);
        }
    });
    if (!filled) {
        // A fill that did not complete must not leave part of the text behind.
        out->clear();
        return 0;
    }
    return total;
}

// Null means there is no such line; an existing line without a buffer reads as an empty string.
// The pointer leads into the line's own buffer, so the next edit can make it invalid.
const zk_wchar* GUITextEditorUtil::GetLineText(zk_uint32 line) const {
    if (line >= GetLineCount()) return nullptr;
    const zk_wchar* text = m_lines[line].text;
    return text != nullptr ? text : u"";
}

zk_int32 GUITextEditorUtil::IsEmpty() const {
    // No lines at all counts as empty too, which lets Clear take the last line's index without a
    // further check.
    return m_lines.empty() || (m_lines.size() == 1 && m_lines[0].length == 0) ? 1 : 0;
}

}  // namespace GuiFramework
