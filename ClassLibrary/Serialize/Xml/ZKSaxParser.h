// The class library's event-driven XML reader: a small XML subset pulled through a typed reader and
// reported to a listener, without a tree, an element stack or validation of nesting.
#pragma once

#include <cstdarg>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKIO {
class ZKReader;
}

namespace ZKUT {

// One attribute of a start tag, in document order. Both texts are UTF-16 units inside the parser's
// token buffer, not zero-terminated, valid only during the StartElement call.
struct ZKSaxAttribute {
    const zk_wchar* name;
    zk_int32 nameLength;
    const zk_wchar* value;
    zk_int32 valueLength;
};

// What a document is reported to. Every text is UTF-16 units in the parser's own buffers, not
// zero-terminated and valid only during the call; lengths count units. A negative result from any
// event but Error aborts the parse (Parse answers kSaxListenerAborted). The defaults accept
// everything, so a listener overrides only what it wants.
class ZKSaxEventListener {
public:
    virtual ~ZKSaxEventListener() {}
    // Before the first input is read.
    virtual zk_int32 StartDocument() { return 0; }
    // At the end of the input; also when the very first read fails (before the error report).
    virtual zk_int32 EndDocument() { return 0; }
    // A start tag or an empty-element tag (then EndElement follows at once).
    virtual zk_int32 StartElement(const zk_wchar* name, zk_int32 nameLength, const ZKSaxAttribute* attributes,
                                  zk_int32 attributeCount) {
        (void)name, (void)nameLength, (void)attributes, (void)attributeCount;
        return 0;
    }
    // Character data with entities resolved; more: a full buffer, and the text goes on.
    virtual zk_int32 Characters(const zk_wchar* text, zk_int32 length, bool more) {
        (void)text, (void)length, (void)more;
        return 0;
    }
    virtual zk_int32 EndElement(const zk_wchar* name, zk_int32 nameLength) {
        (void)name, (void)nameLength;
        return 0;
    }
    virtual zk_int32 StartCData() { return 0; }
    // A chunk of a CDATA section, taken literally.
    virtual zk_int32 CData(const zk_wchar* text, zk_int32 length, bool more) {
        (void)text, (void)length, (void)more;
        return 0;
    }
    virtual zk_int32 EndCData() { return 0; }
    // A syntax error or an unexpected end of input: narrow text ending in " : <n> Line". The result
    // is ignored.
    virtual zk_int32 Error(zk_int32 code, const char* message) {
        (void)code, (void)message;
        return 0;
    }
};

// Results of ZKSaxParser::Parse.
enum ZKSaxResult : zk_int32 {
    kSaxSuccess = 0,
    kSaxNoListener = -65535,
    kSaxSyntaxError = -65536,
    kSaxListenerAborted = -65534,
    // Internal: the input ended where a document may end.
    kSaxEndOfInput = -65533,
};

// Reads one document per Parse from a typed reader (never owned) and reports it to the listener.
// Input is UTF-16 in either byte order (chosen from the first two bytes) or 8-bit text taken one
// byte per unit; anything multi-byte needs a decoding reader underneath. Limits: one tag (name and
// all attributes) holds at most 2048 units, an element at most 32 attributes; text and CDATA come
// in chunks of at most 2048 units. The first lexical error is reported once through Error and ends
// the parse. All buffers live in the object: parsing allocates only an error message. One thread.
class ZKSaxParser {
public:
    static constexpr zk_int32 kInputBufferSize = 2048;
    static constexpr zk_int32 kTokenBufferSize = 2048;
    static constexpr zk_int32 kMaxAttributes = 32;

    explicit ZKSaxParser(ZKIO::ZKReader* source);
    ~ZKSaxParser() {}
    ZKSaxParser(const ZKSaxParser&) = delete;
    ZKSaxParser& operator=(const ZKSaxParser&) = delete;

    void SetListener(ZKSaxEventListener* listener) { m_listener = listener; }
    // Parses the whole input: kSaxSuccess, kSaxNoListener (nothing read), kSaxSyntaxError (after
    // Error) or kSaxListenerAborted.
    zk_int32 Parse();
    // The line of the character being parsed; line feeds count only in character data.
    zk_int32 GetLine() const { return m_line; }

    void Unget() { m_pushBack = true; }
    bool IsBufferEmpty() const;
    // Reads up to kInputBufferSize bytes into the input buffer and terminates them; answers the
    // source's count (negative when it had nothing).
    zk_int32 FillBuffer();

private:
    // A character (0 to 0xFFFF), or kSaxEndOfInput / kSaxSyntaxError.
    zk_int32 GetChar(bool endAllowed);
    zk_int32 Report(const char* format, ...);
    bool DetectEncoding();
    zk_int32 ParseTag();
    zk_int32 ParseComment();
    zk_int32 ParseCData();
    zk_int32 ParseStartTag();
    zk_int32 ParseEndTag();
    // Into the token buffer; answers the length or a negative result.
    zk_int32 ParseName();
    zk_int32 ParseAttributeValue();
    // The resolved character of "&..." (or ".", in names) at the cursor, or a negative result.
    zk_int32 ParseEntity();
    zk_int32 SkipWhitespace();
    zk_int32 StoreTagUnit(zk_int32 c);

    ZKSaxEventListener* m_listener;
    ZKIO::ZKReader* m_source;
    zk_int32 m_cursor;  // byte index into m_input
    zk_int32 m_tokenLength;
    zk_int32 m_line;
    zk_wchar m_current;
    bool m_wide;
    bool m_swap;
    bool m_pushBack;
    // Two more zero bytes than the terminator, so an odd byte count in wide mode still meets a
    // zero unit.
    zk_uint8 m_input[kInputBufferSize + 4];
    zk_wchar m_token[kTokenBufferSize];
};

}  // namespace ZKUT
