/*
 * Turns a pattern text into a linked chain of converters and writes each event by running that
 * chain in order. SetPattern stores the text and runs a PatternParser over it; the parser is a
 * state machine that appends literal converters for plain text and field converters for conversion
 * letters, then hands the chain to the layout. To write an event, the layout calls Format on each
 * converter, which by default gets its text from Convert and cuts or pads it to the parsed widths.
 * The layout owns the chain and replaces it as a whole when the pattern changes.
 */
#include "ClassLibrary/Logging/ZKPatternLayout.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Logging/ZKLayoutText.h"
#include "ClassLibrary/Logging/ZKLogManager.h"
#include "ClassLibrary/Logging/ZKLoggingEvent.h"

namespace ZKLG {
namespace pattern {

namespace PatternParserDetail {

// The caller unlinks the converter first, because its destructor deletes everything still attached
// through next.
void DeleteConverter(PatternConverter* converter) {
    if (converter != nullptr) ZKKR::DeleteObject(converter, ZKKR::GetAllocatorOf(converter));
}

// Deletes a chain one converter at a time, so a long chain never recurses deeply.
void DeleteChain(PatternConverter* head) {
    while (head != nullptr) {
        PatternConverter* next = head->next;
        // Without this, the destructor of head would delete the rest of the chain and the loop
        // would go on with freed converters.
        head->next = nullptr;
        DeleteConverter(head);
        head = next;
    }
}

// Accepts only the ten ASCII digits, so c - u'0' stays within 0 to 9 for the width arithmetic.
bool IsDigit(zk_wchar c) { return c >= u'0' && c <= u'9'; }

// value * 10 + digit, held at the largest 32-bit value.
zk_int32 AddDigit(zk_int32 value, zk_wchar digit) {
    // Worked out in 64 bits so the product cannot overflow: 214748364 followed by '8' gives
    // 2147483648, which is held at 2147483647.
    const zk_int64 next = static_cast<zk_int64>(value) * 10 + (digit - u'0');
    return next > PatternConverter::kNoMaximum ? PatternConverter::kNoMaximum : static_cast<zk_int32>(next);
}

}  // namespace PatternParserDetail

// ---- Converters -----------------------------------------------------------------------------------

PatternConverter::PatternConverter(zk_int32 minimum, zk_int32 maximum, bool left)
    : next(nullptr), minimumWidth(minimum), maximumWidth(maximum), leftAligned(left) {}

PatternConverter::~PatternConverter() { PatternParserDetail::DeleteChain(next); }

// Fits the converted text to the widths. With minimum 6, "INFO" becomes two blanks and "INFO", or
// "INFO" and two blanks when left aligned; with maximum 2 it becomes "FO".
bool PatternConverter::Format(ZKLoggingEvent* event, ZKIO::ZKWriter* writer, zk_uint8 characterSet) {
    typedef ZKLayoutText T;
    ZKTX::ZKWString text(GetSystemHeapAllocator());
    Convert(event, text);
    const zk_int64 length = static_cast<zk_int64>(text.size());
    if (minimumWidth == kNoMinimum && maximumWidth == kNoMaximum)
        return T::WriteText(writer, text.data(), text.size(), characterSet);
    // An empty field still fills its minimum width with blanks, which keeps columns aligned;
    // without a positive minimum nothing is written and that counts as success.
    if (length == 0) return minimumWidth > 0 ? T::WriteBlanks(writer, minimumWidth, characterSet) : true;
    // Text that is too long loses its front, so the end of a category name or path survives. The
    // maximum is tested before the minimum and the cut text is returned at once, without padding.
    if (length > maximumWidth) {
        const zk_size_t keep = static_cast<zk_size_t>(maximumWidth < 0 ? 0 : maximumWidth);
        return T::WriteText(writer, text.data() + (text.size() - keep), keep, characterSet);
    }
    if (length < minimumWidth) {
        // Both writes run even if the first reports false, since &= does not short-circuit; the
        // result is true only if both succeeded.
        bool complete = true;
        if (leftAligned) {
            complete &= T::WriteText(writer, text.data(), text.size(), characterSet);
            complete &= T::WriteBlanks(writer, minimumWidth - length, characterSet);
        } else {
            complete &= T::WriteBlanks(writer, minimumWidth - length, characterSet);
            complete &= T::WriteText(writer, text.data(), text.size(), characterSet);
        }
        return complete;
    }
    return T::WriteText(writer, text.data(), text.size(), characterSet);
}

// Keeps its own copy of the text, because the parser clears its buffer right after building one.
// It overrides Format, so widths never apply to literal text and no temporary string is needed.
class PatternParser::LiteralPatternConverter : public PatternConverter {
public:
    LiteralPatternConverter(const ZKTX::ZKWString& text, ZKKR::ZKAllocator* heap)
        : PatternConverter(kNoMinimum, kNoMaximum, false),
          m_text(text.size(), text.data(), text.GetEncoding(), heap) {}
    void Convert(ZKLoggingEvent*, ZKTX::ZKWString& output) override { output.assign(m_text.data(), m_text.size()); }
    bool Format(ZKLoggingEvent*, ZKIO::ZKWriter* writer, zk_uint8 characterSet) override {
        return ZKLayoutText::WriteText(writer, m_text.data(), m_text.size(), characterSet);
    }

private:
    ZKTX::ZKWString m_text;
};

// Produces one field of the event, chosen by m_kind. Formatted fields pass through a fixed buffer
// of kPieceCapacity characters; the message and the nested context are assigned directly, so that
// capacity does not limit them.
class PatternParser::BasicPatternConverter : public PatternConverter {
public:
    BasicPatternConverter(FieldKind kind, zk_int32 minimum, zk_int32 maximum, bool left)
        : PatternConverter(minimum, maximum, left), m_kind(kind) {}
    void Convert(ZKLoggingEvent* event, ZKTX::ZKWString& output) override {
        typedef ZKLayoutText T;
        zk_wchar piece[T::kPieceCapacity];
        zk_int32 length = 0;
        switch (m_kind) {
            case kThreadId:
                length = T::FormatPiece(piece, u"0x%x", event->threadId);
                break;
            case kLevelNumber:
                length = T::FormatPiece(piece, u"%u", static_cast<zk_uint32>(event->level.GetValue()));
                break;
            case kLevelName:
                length = T::FormatPiece(piece, u"%s", ZKLogLevel::GetWideDisplayName(event->level));
                break;
            case kNestedContext:
                output.assign(event->nestedDiagnosticContext.data(), event->nestedDiagnosticContext.size());
                return;
            case kMessage:
                output.assign(event->message.data(), event->message.size());
                return;
            case kFilePath:
                // A null path is written as empty text, because %s needs a valid string.
                length = T::FormatPiece(piece, u"%s", event->filePath != nullptr ? event->filePath : u"");
                break;
            case kFileLine:
                length = T::FormatPiece(piece, u"%d", event->fileLine);
                break;
        }
        output.assign(piece, static_cast<zk_size_t>(length));
    }

private:
    FieldKind m_kind;
};

// Writes the category name or only its last m_components parts. For "Core.Net.Http", 1 gives
// "Http" and 2 gives "Net.Http"; 0, or more parts than the name has, gives the whole name.
class PatternParser::CategoryPatternConverter : public PatternConverter {
public:
    CategoryPatternConverter(zk_int32 components, zk_int32 minimum, zk_int32 maximum, bool left)
        : PatternConverter(minimum, maximum, left), m_components(components) {}
    void Convert(ZKLoggingEvent* event, ZKTX::ZKWString& output) override {
        const ZKTX::ZKWString& name = event->eventCategoryName;
        zk_size_t start = 0;
        // The size test also keeps name.size() - 1 below from wrapping round on an empty name.
        if (m_components > 0 && name.size() >= 2) {
            // Backwards from the next-to-last character; the text behind the n-th dot found.
            zk_int32 found = 0;
            // The last character is skipped, so a trailing dot does not count as a separator:
            // "A.B." with one component gives "B.".
            for (zk_size_t i = name.size() - 1; i-- > 0;) {
                if (name[i] != u'.') continue;
                if (++found == m_components) {
                    start = i + 1;
                    break;
                }
            }
        }
        output.assign(name.data() + start, name.size() - start);
    }

private:
    zk_int32 m_components;
};

class PatternParser::DatePatternConverter : public PatternConverter {
public:
    DatePatternConverter(zk_int32 minimum, zk_int32 maximum, bool left) : PatternConverter(minimum, maximum, left) {}
    void Convert(ZKLoggingEvent* event, ZKTX::ZKWString& output) override {
        zk_wchar piece[ZKLayoutText::kPieceCapacity];
        const ZKUT::ZKDateTime& t = event->dateTime;
        // The trailing blank is part of the field and counts towards the widths. With a four-digit
        // year the text has 20 characters, so a maximum width of 9 leaves the time and that blank.
        const zk_int32 length = ZKLayoutText::FormatPiece(piece, u"%d/%02d/%02d %02d:%02d:%02d ", t.GetYear(),
                                                          t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(),
                                                          t.GetSecond());
        output.assign(piece, static_cast<zk_size_t>(length));
    }
};

// ---- Parser ---------------------------------------------------------------------------------------

PatternParser::PatternParser(const zk_wchar* pattern, zk_size_t length)
    : m_state(kLiteral),
      m_buffer(GetSystemHeapAllocator()),
      m_position(0),
      m_head(nullptr),
      m_tail(nullptr),
      m_minimum(PatternConverter::kNoMinimum),
      m_maximum(PatternConverter::kNoMaximum),
      m_leftAligned(false),
      m_pattern(length, pattern, ZKTX::CS_UTF16, GetSystemHeapAllocator()) {}

// Finds a chain only when Parse has not handed it over.
PatternParser::~PatternParser() { PatternParserDetail::DeleteChain(m_head); }

void PatternParser::ResetModifiers() {
    m_minimum = PatternConverter::kNoMinimum;
    m_maximum = PatternConverter::kNoMaximum;
    m_leftAligned = false;
}

// Takes ownership of the converter and links it at the end, so the chain keeps the order of the
// pattern.
void PatternParser::Append(PatternConverter* converter) {
    if (converter == nullptr) return;
    if (m_tail == nullptr)
        m_head = converter;
    else
        m_tail->next = converter;
    m_tail = converter;
}

void PatternParser::EmitLiteral() {
    // Either heap will do, because DeleteConverter later finds the owner from the converter's
    // address.
    Append(new (GetLogAllocatorOrSystemHeap()) LiteralPatternConverter(m_buffer, GetLogAllocatorOrSystemHeap()));
    m_buffer.clear();
}

// Ends a conversion at its letter. At this point m_buffer holds the whole specification, such as
// "%-5c", and m_position is just behind the letter.
void PatternParser::FinishConversion(zk_wchar letter) {
    ZKKR::ZKAllocator* heap = GetLogAllocatorOrSystemHeap();
    PatternConverter* converter = nullptr;
    FieldKind kind = kMessage;
    bool basic = false;
#define ZKLG_PATTERN_FIELD_LETTER(field, number, fieldLetter) \
    if (letter == (fieldLetter)) {                            \
        kind = field;                                         \
        basic = true;                                         \
    }
    // Expands to one test per entry of the field list. These letters take precedence over 'c' and
    // 'd' below.
    ZKLG_PATTERN_FIELDS(ZKLG_PATTERN_FIELD_LETTER)
#undef ZKLG_PATTERN_FIELD_LETTER
    if (basic) {
        converter = new (heap) BasicPatternConverter(kind, m_minimum, m_maximum, m_leftAligned);
    } else if (letter == u'c') {
        zk_int32 components = 0;
        const zk_size_t size = m_pattern.size();
        // An optional count may follow, as in "%c{2}". Reading stops at the first character that
        // is not a digit, so "{2x}" counts as 2 and "{}" as 0, the whole name. Without a closing
        // brace m_position stays put and the brace becomes literal text.
        if (m_position < size && m_pattern[m_position] == u'{') {
            zk_size_t close = m_position + 1;
            while (close < size && m_pattern[close] != u'}') ++close;
            if (close < size) {
                for (zk_size_t i = m_position + 1; i < close && PatternParserDetail::IsDigit(m_pattern[i]); ++i)
                    components = PatternParserDetail::AddDigit(components, m_pattern[i]);
                m_position = close + 1;
            }
        }
        converter = new (heap) CategoryPatternConverter(components, m_minimum, m_maximum, m_leftAligned);
    } else if (letter == u'd') {
        converter = new (heap) DatePatternConverter(m_minimum, m_maximum, m_leftAligned);
    } else {
        // An unknown letter stays as written, '%' and modifiers included.
        converter = new (heap) LiteralPatternConverter(m_buffer, heap);
    }
    Append(converter);
    // A recognised letter discards its specification here; for an unknown one the literal
    // converter already holds a copy. Widths and alignment are reset so they do not carry over to
    // the next conversion.
    m_buffer.clear();
    m_state = kLiteral;
    ResetModifiers();
}

// Works once per parser, and the caller owns the returned chain, which is null for an empty
// pattern. "%-5.20c: %d%n" yields a left-aligned category with widths 5 and 20, the literal ": ",
// a date and a literal line feed.
PatternConverter* PatternParser::Parse() {
    using PatternParserDetail::AddDigit;
    using PatternParserDetail::IsDigit;
    const zk_size_t size = m_pattern.size();
    while (m_position < size) {
        const zk_wchar c = m_pattern[m_position++];
        switch (m_state) {
            case kLiteral:
                // A '%' as the last character has nothing to introduce and is kept as plain text.
                if (c == u'%' && m_position < size) {
                    const zk_wchar after = m_pattern[m_position];
                    if (after == u'%') {
                        // Escapes join the running literal instead of ending it, so "a%%b" becomes
                        // the single literal "a%b".
                        m_buffer.push_back(u'%');
                        ++m_position;
                    } else if (after == u'n') {
                        m_buffer.push_back(u'\n');
                        ++m_position;
                    } else {
                        // The text before the '%' must enter the chain first, to keep the order
                        // and to leave m_buffer free to record the specification.
                        if (!m_buffer.empty()) EmitLiteral();
                        m_buffer.push_back(u'%');
                        m_state = kConverter;
                    }
                } else {
                    m_buffer.push_back(c);
                }
                break;
            case kConverter:
                m_buffer.push_back(c);
                // The sign counts only ahead of the digits. In "%5-c" it arrives in kMinimum, is
                // taken as an unknown letter, and the output is "%5-c" as written.
                if (c == u'-') {
                    m_leftAligned = true;
                } else if (c == u'.') {
                    m_state = kDot;
                } else if (IsDigit(c)) {
                    // The first digit replaces the "no minimum" mark; further digits are added in
                    // kMinimum.
                    m_minimum = c - u'0';
                    m_state = kMinimum;
                } else {
                    FinishConversion(c);
                }
                break;
            case kDot:
                m_buffer.push_back(c);
                if (IsDigit(c)) {
                    m_maximum = c - u'0';
                    m_state = kMaximum;
                } else {
                    // A broken maximum width stays literal text; the modifiers stay pending.
                    m_state = kLiteral;
                }
                break;
            case kMinimum:
                m_buffer.push_back(c);
                if (IsDigit(c))
                    m_minimum = AddDigit(m_minimum, c);
                else if (c == u'.')
                    m_state = kDot;
                else
                    FinishConversion(c);
                break;
            case kMaximum:
                m_buffer.push_back(c);
                if (IsDigit(c))
                    m_maximum = AddDigit(m_maximum, c);
                else
                    FinishConversion(c);
                break;
        }
    }
    // Writes out trailing text as well as a conversion cut off by the end of the pattern: "abc%5"
    // ends with the literal "%5".
    if (!m_buffer.empty()) EmitLiteral();
    PatternConverter* head = m_head;
    // Cleared so that the parser's destructor does not delete the chain the caller now owns.
    m_head = nullptr;
    m_tail = nullptr;
    return head;
}

}  // namespace pattern

// ---- Layout ---------------------------------------------------------------------------------------

ZKPatternLayout::ZKPatternLayout(const zk_wchar* patternText) : m_head(nullptr), m_pattern(GetLogAllocatorOrSystemHeap()) {
    // Relies on m_head already being null, because SetPattern first deletes the chain it finds
    // there.
    SetPattern(patternText);
}

ZKPatternLayout::~ZKPatternLayout() { DeleteChain(); }

ZKRF::ZKRuntimeClass* ZKPatternLayout::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<ZKPatternLayout>(); }

void ZKPatternLayout::DeleteChain() {
    pattern::PatternParserDetail::DeleteChain(m_head);
    m_head = nullptr;
}

void ZKPatternLayout::SetPattern(const zk_wchar* patternText) {
    // Null or empty text selects the default pattern, so the layout always has something to write.
    if (patternText == nullptr || patternText[0] == 0)
        m_pattern.assign(u"%p %n");
    else
        m_pattern.assign(patternText);
    // The old converters are freed before the new ones exist, so no Format call may be walking the
    // chain at this time.
    DeleteChain();
    // The parser and the literal converters make their own copies, so the finished chain does not
    // point into m_pattern.
    pattern::PatternParser parser(m_pattern.data(), m_pattern.size());
    m_head = parser.Parse();
}

// A converter that reports failure does not stop the ones behind it; the result is false if at
// least one failed.
bool ZKPatternLayout::Format(ZKLoggingEvent* event, ZKIO::ZKWriter* writer) {
    bool complete = true;
    for (pattern::PatternConverter* c = m_head; c != nullptr; c = c->next)
        complete &= c->Format(event, writer, m_characterSet);
    return complete;
}

}  // namespace ZKLG
