/*
 * Turns an XML document read from a ZKReader into callbacks on one listener, in document order and
 * without building a tree. Parse drives the work: GetChar hands out one unit at a time from the
 * input buffer, text gathers in m_token, and a "<" passes control to ParseTag, which picks the
 * routine for that markup. Those routines reuse m_token, so text handed to a callback lasts only
 * until parsing goes on. Lookahead is a single pushed-back unit. A negative result from a parsing
 * routine ends the parse, and a negative answer from a markup or text callback ends it as
 * kSaxListenerAborted.
 */
#include "ClassLibrary/Serialize/Xml/ZKSaxParser.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/IO/ZKReader.h"

namespace ZKUT {

namespace ZKSaxParserDetail {

inline bool IsWhitespace(zk_int32 c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
// Only ASCII letters count, so a name that starts with an accented or other non-ASCII letter is
// refused by ParseName.
inline bool IsNameStart(zk_int32 c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}
inline bool IsNameUnit(zk_int32 c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
// Answers -1 for anything that is no hex digit, which ParseEntity turns into a syntax error.
inline zk_int32 HexDigit(zk_int32 c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace ZKSaxParserDetail

// No listener is set here, and Parse refuses to run until there is one. The zeroed input reads as
// an empty buffer.
ZKSaxParser::ZKSaxParser(ZKIO::ZKReader* source)
    : m_listener(nullptr),
      m_source(source),
      m_cursor(0),
      m_tokenLength(0),
      m_line(1),
      m_current(0),
      m_wide(false),
      m_swap(false),
      m_pushBack(false) {
    std::memset(m_input, 0, sizeof m_input);
    std::memset(m_token, 0, sizeof m_token);
}

// A zero unit at the cursor marks the end of the buffered data: one zero byte in narrow input, two
// in wide input. This relies on FillBuffer zeroing everything behind the bytes it read.
bool ZKSaxParser::IsBufferEmpty() const {
    if (m_wide) return m_input[m_cursor] == 0 && m_input[m_cursor + 1] == 0;
    return m_input[m_cursor] == 0;
}

// Clamps the count before using it as an index, then zeroes the rest of m_input so that old bytes
// are not read again. The reader's own count is returned, so a caller can still tell a failed read
// (negative) from an empty one.
zk_int32 ZKSaxParser::FillBuffer() {
    const zk_int32 count = m_source->Read(m_input, kInputBufferSize);
    const zk_int32 kept = count < 0 ? 0 : (count > kInputBufferSize ? kInputBufferSize : count);
    std::memset(m_input + kept, 0, sizeof m_input - static_cast<zk_size_t>(kept));
    return count;
}

// Sends the message with the current line added, as in "Expecting entity name after & : 3 Line",
// and returns the error code so that callers can write "return Report(...)". The listener must be
// set, which Parse checks before anything else.
zk_int32 ZKSaxParser::Report(const char* format, ...) {
    ZKTX::ZKString message(GetSystemHeapAllocator());
    va_list args;
    va_start(args, format);
    message.formatV(format, args);
    va_end(args);
    message.appendFormat(" : %d Line", m_line);
    m_listener->Error(kSaxSyntaxError, message.c_str());
    return kSaxSyntaxError;
}

// Returns the next unit, or a negative value at the end of input. With endAllowed the end is a
// plain kSaxEndOfInput; without it the end falls inside some markup and is reported as a syntax
// error.
zk_int32 ZKSaxParser::GetChar(bool endAllowed) {
    // A pushed-back unit is served from m_current without moving the cursor, so it must be read
    // again before another one is pushed back.
    if (m_pushBack) {
        m_pushBack = false;
        return m_current;
    }
    if (IsBufferEmpty()) {
        m_cursor = 0;
        const zk_int32 count = FillBuffer();
        if (count < 0 || IsBufferEmpty()) {
            if (endAllowed) return kSaxEndOfInput;
            return Report("Unexpected EOF while parsing XML file");
        }
    }
    if (m_wide) {
        const zk_uint8 first = m_input[m_cursor];
        const zk_uint8 second = m_input[m_cursor + 1];
        m_cursor += 2;
        // Without m_swap the low byte comes first: bytes 3C 00 give 0x003C, "<". With it the high
        // byte comes first, so 00 3C gives the same unit.
        m_current = m_swap ? static_cast<zk_wchar>((first << 8) | second) : static_cast<zk_wchar>(first | (second << 8));
    } else {
        // Narrow bytes are sign-extended through 16 bits, not decoded: 0x41 stays 0x41, while 0xE9
        // becomes the bit pattern 0xFFE9.
        m_current = static_cast<zk_wchar>(static_cast<zk_int16>(static_cast<zk_int8>(m_input[m_cursor])));
        m_cursor += 1;
    }
    return m_current;
}

// Decides the unit width and byte order from the first two bytes, combined low byte first: FF FE
// gives 0xFEFF. A byte order mark is skipped by setting the cursor to 2. The cases without a mark
// recognize a wide "<" and leave the cursor alone, because that "<" still has to be parsed.
bool ZKSaxParser::DetectEncoding() {
    const zk_uint32 mark = static_cast<zk_uint32>(m_input[0]) | (static_cast<zk_uint32>(m_input[1]) << 8);
    m_wide = false;
    m_swap = false;
    switch (mark) {
        case 0xFEFF:
            m_cursor = 2;
            m_wide = true;
            return true;
        case 0x003C:
            m_wide = true;
            return true;
        case 0xFFFE:
            m_cursor = 2;
            m_wide = true;
            m_swap = true;
            return true;
        case 0x3C00:
            m_wide = true;
            m_swap = true;
            return true;
        default:
            // Narrow input must open with "<" itself. Leading whitespace, a UTF-8 byte order mark
            // or an empty source therefore fails here.
            return m_input[0] == '<';
    }
}

// Resets the buffer, encoding and line state, so one parser can run again; the source is read from
// wherever it stands.
zk_int32 ZKSaxParser::Parse() {
    if (m_listener == nullptr) return kSaxNoListener;
    m_pushBack = false;
    m_cursor = 0;
    m_wide = false;
    m_swap = false;
    std::memset(m_input, 0, sizeof m_input);
    m_line = 1;
    if (m_listener->StartDocument() < 0) return kSaxListenerAborted;

    if (FillBuffer() < 0) {
        // When the first read fails, EndDocument comes before Error. The later error and abort
        // returns do not call EndDocument, so a listener cannot count on it for its cleanup.
        m_listener->EndDocument();
        return Report("Unexpected EOF while parsing XML file");
    }
    if (!DetectEncoding()) return Report("Unrecognized encoding (parser does not support UTF-8 language encodings)");

    // A full buffer goes out only when the next unit of the same text arrives, so "more" always
    // has a chunk after it: a text that ends on a whole buffer ends with more clear. Once a chunk
    // of a text went out, its last chunk goes out whatever it holds, to close the text.
    bool whitespaceOnly = true;
    bool textOpen = false;
    m_tokenLength = 0;
    for (;;) {
        zk_int32 c = GetChar(true);
        if (c == kSaxEndOfInput) break;
        if (c < 0) return c;
        if (c == '<') {
            // Text made only of whitespace between two tags is dropped, but " x " goes out with
            // its spaces. Any markup closes the text, even a comment: "a<!-- c -->b" arrives as
            // two separate texts.
            if (m_tokenLength > 0 && (!whitespaceOnly || textOpen)) {
                if (m_listener->Characters(m_token, m_tokenLength, false) < 0) return kSaxListenerAborted;
            }
            whitespaceOnly = true;
            textOpen = false;
            Unget();
            m_tokenLength = 0;
            const zk_int32 result = ParseTag();
            if (result < 0) return result;
            m_tokenLength = 0;  // the tag used the token buffer; new text starts at its beginning
            continue;
        }
        // Decoding comes after the test for "<", so "&lt;" ends up as a character of the text and
        // does not open a tag.
        if (c == '&') {
            Unget();
            c = ParseEntity();
            if (c < 0) return c;
            m_current = static_cast<zk_wchar>(c);
        }
        if (m_tokenLength == kTokenBufferSize) {
            if (!whitespaceOnly) {
                if (m_listener->Characters(m_token, kTokenBufferSize, true) < 0) return kSaxListenerAborted;
                textOpen = true;
            }
            whitespaceOnly = true;
            m_tokenLength = 0;
        }
        if (!ZKSaxParserDetail::IsWhitespace(c)) whitespaceOnly = false;
        if (c == '\n') ++m_line;
        m_token[m_tokenLength++] = static_cast<zk_wchar>(c);
    }
    if (m_tokenLength > 0 && (!whitespaceOnly || textOpen)) {
        if (m_listener->Characters(m_token, m_tokenLength, false) < 0) return kSaxListenerAborted;
    }
    if (m_listener->EndDocument() < 0) return kSaxListenerAborted;
    return kSaxSuccess;
}

// No stack of open elements is kept: end tags reach the listener as written, and matching them
// with their start tags is left to it. After "<!" only a comment or a CDATA section is accepted,
// so a DOCTYPE is a syntax error.
zk_int32 ZKSaxParser::ParseTag() {
    zk_int32 c = GetChar(false);  // the "<" pushed back
    if (c < 0) return c;
    c = GetChar(false);
    if (c < 0) return c;
    if (c == '!') {
        c = GetChar(false);
        if (c < 0) return c;
        if (c == '-') {
            c = GetChar(false);
            if (c < 0) return c;
            if (c != '-') return Report("Expecting '-' after '<!-'");
            return ParseComment();
        }
        if (c != '[') return Report("Expecting '<![CDATA['");
        static const char kOpening[] = "CDATA[";
        for (const char* expected = kOpening; *expected != 0; ++expected) {
            c = GetChar(false);
            if (c < 0) return c;
            if (c != *expected) return Report("Expecting '<![CDATA['");
        }
        return ParseCData();
    }
    if (c == '?') {
        // A processing instruction or XML declaration is skipped up to the first ">" and the
        // listener hears nothing of it; an encoding named there has no effect.
        do {
            c = GetChar(false);
            if (c < 0) return c;
        } while (c != '>');
        return 0;
    }
    if (c == '/') return ParseEndTag();
    Unget();
    return ParseStartTag();
}

zk_int32 ZKSaxParser::ParseComment() {
    // The two dashes of the opening are already consumed and do not count here, so "<!-->" does
    // not close itself.
    zk_int32 dashes = 0;
    for (;;) {
        const zk_int32 c = GetChar(false);
        if (c < 0) return c;
        if (c == '>' && dashes == 2) return 0;
        if (c == '-')
            dashes = dashes == 2 ? 0 : dashes + 1;
        else
            dashes = 0;
    }
}

// Unlike ordinary text, whitespace is kept and entities are not decoded. A last chunk with more
// clear is sent even when empty, so "<![CDATA[]]>" yields StartCData, CData of length 0 and
// EndCData.
zk_int32 ZKSaxParser::ParseCData() {
    if (m_listener->StartCData() < 0) return kSaxListenerAborted;
    m_tokenLength = 0;
    zk_int32 brackets = 0;
    for (;;) {
        const zk_int32 c = GetChar(false);
        if (c < 0) return c;
        // Both closing brackets were stored as data before the ">" arrived, so they are cut off
        // here: "ab]]>" has 4 units stored and sends 2.
        if (c == '>' && brackets == 2) {
            // The first "]" may already have gone out at the end of a full chunk: then the last
            // chunk is empty.
            const zk_int32 length = m_tokenLength >= 2 ? m_tokenLength - 2 : 0;
            if (m_listener->CData(m_token, length, false) < 0) return kSaxListenerAborted;
            m_tokenLength = 0;
            if (m_listener->EndCData() < 0) return kSaxListenerAborted;
            return 0;
        }
        if (c == ']')
            brackets = brackets == 2 ? 0 : brackets + 1;
        else
            brackets = 0;
        // As for text, a full buffer waits for the next unit: the closing "]]>" may still follow.
        if (m_tokenLength == kTokenBufferSize) {
            if (m_listener->CData(m_token, kTokenBufferSize, true) < 0) return kSaxListenerAborted;
            m_tokenLength = 0;
        }
        m_token[m_tokenLength++] = static_cast<zk_wchar>(c);
    }
}

zk_int32 ZKSaxParser::ParseEndTag() {
    m_tokenLength = 0;
    const zk_int32 length = ParseName();
    if (length < 0) return length;
    // The callback runs before the closing ">" is checked, so a malformed end tag can deliver
    // EndElement and then Error.
    if (m_listener->EndElement(m_token, length) < 0) return kSaxListenerAborted;
    zk_int32 c = SkipWhitespace();
    if (c < 0) return c;
    c = GetChar(false);
    if (c < 0) return c;
    if (c != '>') return Report("Expecting '>' after name for closing entity reference");
    return 0;
}

// Packs the element name, attribute names and values one after another into m_token without
// terminators. For <a id="x7"> it holds "aidx7": the element name is at 0, "id" at 1 and the value
// at 3 with length 2. The listener must use the lengths it is given. Repeated attribute names are
// passed on as they come.
zk_int32 ZKSaxParser::ParseStartTag() {
    m_tokenLength = 0;
    const zk_int32 nameLength = ParseName();
    if (nameLength < 0) return nameLength;
    ZKSaxAttribute attributes[kMaxAttributes];
    zk_int32 count = 0;
    for (;;) {
        zk_int32 c = SkipWhitespace();
        if (c < 0) return c;
        c = GetChar(false);
        if (c < 0) return c;
        if (c == '>') {
            if (m_listener->StartElement(m_token, nameLength, attributes, count) < 0) return kSaxListenerAborted;
            return 0;
        }
        if (c == '/') {
            c = GetChar(false);
            if (c < 0) return c;
            if (c != '>') return Report("Expecting '>' after '/' in element tag");
            // An empty element produces both callbacks, so a listener need not treat "<a/>"
            // differently from "<a></a>".
            if (m_listener->StartElement(m_token, nameLength, attributes, count) < 0) return kSaxListenerAborted;
            if (m_listener->EndElement(m_token, nameLength) < 0) return kSaxListenerAborted;
            return 0;
        }
        Unget();
        // Tested before the slot is taken, which keeps the index inside the array; a tag with
        // exactly kMaxAttributes attributes still passes, since its ">" is seen first.
        if (count == kMaxAttributes) return Report("Elements may not have more than %d attributes", kMaxAttributes);
        ZKSaxAttribute& attribute = attributes[count];
        const zk_int32 nameStart = m_tokenLength;
        const zk_int32 length = ParseName();
        if (length < 0) return length;
        c = SkipWhitespace();
        if (c < 0) return c;
        c = GetChar(false);
        if (c < 0) return c;
        if (c != '=') return Report("Expecting '=' character after attribute name");
        c = SkipWhitespace();
        if (c < 0) return c;
        const zk_int32 valueStart = m_tokenLength;
        const zk_int32 valueLength = ParseAttributeValue();
        if (valueLength < 0) return valueLength;
        attribute.name = m_token + nameStart;
        attribute.nameLength = length;
        attribute.value = m_token + valueStart;
        attribute.valueLength = valueLength;
        ++count;
    }
}

// One tag's names and values share the whole buffer. It cannot be sent in chunks as text is,
// because the attributes point into it until StartElement is called, so overflow is an error.
zk_int32 ZKSaxParser::StoreTagUnit(zk_int32 c) {
    if (m_tokenLength >= kTokenBufferSize) {
        return Report("Total element tag size may not be more than %d characters", kTokenBufferSize);
    }
    m_token[m_tokenLength++] = static_cast<zk_wchar>(c);
    return 0;
}

// Appends a name to m_token and returns its length; the unit that ended it is pushed back for the
// caller.
zk_int32 ZKSaxParser::ParseName() {
    const zk_int32 start = m_tokenLength;
    zk_int32 c = GetChar(false);
    if (c < 0) return c;
    if (!ZKSaxParserDetail::IsNameStart(c)) return Report("Names must start with an alphabetic character or _ or :");
    for (;;) {
        const zk_int32 stored = StoreTagUnit(c);
        if (stored < 0) return stored;
        c = GetChar(false);
        if (c < 0) return c;
        if (c == '.') {
            // An escape, as "&" in text: ".lt;" stands for "<".
            Unget();
            c = ParseEntity();
            if (c < 0) return c;
            // The decoded unit is stored without a test against the name characters. That is how a
            // name can hold a dot: "a.#46;b" is stored as "a.b".
            continue;
        }
        if (!ZKSaxParserDetail::IsNameUnit(c)) {
            Unget();
            return m_tokenLength - start;
        }
    }
}

// Returns the length of the decoded value, where 0 is a valid empty value. The quote and "<" tests
// see only raw units, so "&quot;" and "&lt;" can stand inside a value, as can the other kind of
// quote.
zk_int32 ZKSaxParser::ParseAttributeValue() {
    const zk_int32 start = m_tokenLength;
    zk_int32 c = GetChar(false);
    if (c < 0) return c;
    if (c != '"' && c != '\'') return Report("Attribute values must be enclosed in quotes");
    const zk_int32 quote = c;
    for (;;) {
        c = GetChar(false);
        if (c < 0) return c;
        if (c == quote) return m_tokenLength - start;
        if (c == '<') return Report("Illegal character '<' in element tag");
        if (c == '&') {
            Unget();
            c = ParseEntity();
            if (c < 0) return c;
        }
        const zk_int32 stored = StoreTagUnit(c);
        if (stored < 0) return stored;
    }
}

// Leaves the first other unit pushed back, so the caller's next GetChar returns it. Running out of
// input here is an error, as the tag is still open.
zk_int32 ZKSaxParser::SkipWhitespace() {
    for (;;) {
        const zk_int32 c = GetChar(false);
        if (c < 0) return c;
        if (!ZKSaxParserDetail::IsWhitespace(c)) {
            Unget();
            return 0;
        }
    }
}

// Decodes one escape up to and including its ";" and returns the unit, which is never negative and
// so cannot be confused with an error.
zk_int32 ZKSaxParser::ParseEntity() {
    zk_int32 c = GetChar(false);  // the "&" or "." pushed back
    if (c < 0) return c;
    c = GetChar(false);
    if (c < 0) return c;
    if (c == '#') {
        zk_uint32 value = 0;
        c = GetChar(false);
        if (c < 0) return c;
        if (c == 'x') {
            for (;;) {
                c = GetChar(false);
                if (c < 0) return c;
                if (c == ';') break;
                const zk_int32 digit = ZKSaxParserDetail::HexDigit(c);
                if (digit < 0) return Report("Expected hex digit as part of &#x escape sequence");
                value = (value * 16 + static_cast<zk_uint32>(digit)) & 0xFFFF;
            }
        } else {
            for (;;) {
                if (c == ';') break;
                if (c < '0' || c > '9') return Report("Expected decimal digit as part of &# escape sequence");
                // The mask keeps the value within 16 bits, so long digit strings cannot overflow.
                // "&#65;" goes through 6 to 65, "A".
                value = (value * 10 + static_cast<zk_uint32>(c - '0')) & 0xFFFF;
                c = GetChar(false);
                if (c < 0) return c;
            }
        }
        return static_cast<zk_int32>(value);
    }

    // A name, compared over its own length with the five entity names: a leading part of one
    // matches the first such. Only its first units matter, so it is not kept beyond them.
    if (!ZKSaxParserDetail::IsNameStart(c)) return Report("Expecting entity name after &");
    zk_wchar name[5];
    zk_int32 length = 0;
    while (ZKSaxParserDetail::IsNameUnit(c)) {
        // Further units are counted but not stored, which bounds the write. The comparison below
        // skips candidates shorter than the name, so a long name never reads past what was kept.
        if (length < 5) name[length] = static_cast<zk_wchar>(c);
        ++length;
        c = GetChar(false);
        if (c < 0) return c;
    }
    // The order decides what a shortened name means: "a" matches "amp" first, while "ap" fits only
    // "apos". The comparison is case-sensitive, so "LT" is refused.
    static const char* const kNames[] = {"lt", "gt", "amp", "apos", "quot"};
    static const zk_wchar kValues[] = {'<', '>', '&', '\'', '"'};
    zk_int32 value = -1;
    for (zk_int32 i = 0; i < 5 && value < 0; ++i) {
        const zk_int32 candidateLength = static_cast<zk_int32>(std::strlen(kNames[i]));
        if (length > candidateLength) continue;
        bool match = true;
        for (zk_int32 j = 0; j < length && match; ++j) match = name[j] == static_cast<zk_wchar>(kNames[i][j]);
        if (match) value = kValues[i];
    }
    if (value < 0) return Report("Unrecognized entity name after & - (should be lt, gt, amp, apos, or quot)");
    if (c != ';') return Report("Expected terminating ; for entity reference");
    return value;
}

}  // namespace ZKUT
