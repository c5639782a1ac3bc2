/*
 * Turns a sequence of calls into XML text that goes straight to the sink, so nothing already
 * written can be changed later. A start tag is left without its ">" so that attributes can still
 * follow; the next content, child or comment closes it through CloseStartTag, and an end with
 * nothing in between becomes " />". One flag, m_startTagClosed, carries that state between calls,
 * and a stack of names supplies the end tags and the indentation depth. All output funnels through
 * Put, whose false result stops the operation that called it.
 */
#include "ClassLibrary/Serialize/Xml/ZKXmlWriter.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKFormat.h"
#include "ClassLibrary/Core/Text/ZKStringFormat.h"
#include "ClassLibrary/IO/ZKWriter.h"

namespace ZKUT {

namespace ZKXmlWriterDetail {

inline zk_uint32 WideLength(const zk_wchar* text) {
    zk_uint32 length = 0;
    while (text[length] != 0) ++length;
    return length;
}

// The entity for a character that must be escaped, or null.
inline const zk_wchar* EntityFor(zk_wchar c) {
    // These are the five entities XML predefines, so a reader needs no declarations for them. The
    // results are string literals and are never freed.
    switch (c) {
        case '"':
            return u"&quot;";
        case '&':
            return u"&amp;";
        case '\'':
            return u"&apos;";
        case '<':
            return u"&lt;";
        case '>':
            return u"&gt;";
        default:
            return nullptr;
    }
}

}  // namespace ZKXmlWriterDetail

// m_startTagClosed begins true because no tag is pending; otherwise the first StartElement would
// write a stray ">".
ZKXmlWriter::ZKXmlWriter(ZKIO::ZKWriter* sink, ZKKR::ZKAllocator* heap)
    : m_heap(heap),
      m_sink(sink),
      m_elements(GetSystemHeapAllocator()),
      m_currentName(heap),
      m_indentWidth(0),
      m_lineBreaks(false),
      m_startTagClosed(true),
      m_commentInline(false) {
    m_elements.reserve(32);
    m_indentText[0] = 0;
}

ZKXmlWriter::~ZKXmlWriter() {}

// The buffer holds kMaxIndent + 1 units, so the clamp keeps the terminator inside it: width 8
// fills indexes 0 to 7 and puts the zero at 8.
void ZKXmlWriter::SetIndent(zk_uint32 width) {
    if (width > kMaxIndent) width = kMaxIndent;
    m_indentWidth = width;
    for (zk_uint32 i = 0; i < width; ++i) m_indentText[i] = ' ';
    m_indentText[width] = 0;
}

// The sink is given a count of units but its answer is compared in bytes: five units count as
// written only when it answers 10. An empty piece succeeds without reaching the sink.
bool ZKXmlWriter::Put(const zk_wchar* text, zk_uint32 length) {
    if (length == 0) return true;
    return m_sink->Write(text, length) == 2 * length;
}

bool ZKXmlWriter::Put(const zk_wchar* text) { return Put(text, ZKXmlWriterDetail::WideLength(text)); }

bool ZKXmlWriter::PutLineBreak() { return !m_lineBreaks || Put(u"\r\n", 2); }

// Writes one level at a time; width 2 at depth 3 gives three writes and six blanks.
bool ZKXmlWriter::PutIndentation(zk_size_t depth) {
    if (m_indentWidth == 0) return true;
    for (zk_size_t i = 0; i < depth; ++i) {
        if (!Put(m_indentText, m_indentWidth)) return false;
    }
    return true;
}

bool ZKXmlWriter::CloseStartTag(bool lineBreak) {
    if (m_startTagClosed) return true;
    if (!Put(u">", 1)) return false;
    // Set only after the ">" went out, so after a failed write the tag still counts as open and
    // the next call tries the ">" again.
    m_startTagClosed = true;
    return !lineBreak || PutLineBreak();
}

// Copies unescaped stretches in one write and breaks only at a special character or the
// terminator. For "a<b" it writes "a", then "&lt;", then "b". Neighbouring specials leave an empty
// run between them, which Put accepts as success.
bool ZKXmlWriter::PutEscaped(const zk_wchar* text) {
    const zk_wchar* run = text;
    for (const zk_wchar* p = text;; ++p) {
        const zk_wchar* entity = *p == 0 ? nullptr : ZKXmlWriterDetail::EntityFor(*p);
        if (*p != 0 && entity == nullptr) continue;
        if (!Put(run, static_cast<zk_uint32>(p - run))) return false;
        if (*p == 0) return true;
        if (!Put(entity)) return false;
        run = p + 1;
    }
}

bool ZKXmlWriter::PutNumber(zk_int32 value) {
    // The longest value, -2147483648, takes 11 units plus the terminator, so 16 suffice.
    zk_wchar text[16];
    const zk_int32 length = ZKTX::FormatString(text, 16, u"%d", value);
    return length >= 0 && Put(text, static_cast<zk_uint32>(length));
}

bool ZKXmlWriter::PutFloat(zk_float32 value) {
    // A growing string rather than a fixed buffer, because "%f" spells out every integer digit:
    // the largest floats have 39 of them before the point.
    ZKTX::ZKWString text(m_heap);
    ZKTX::FormatStdWString(text, u"%f", static_cast<zk_float64>(value));
    return Put(text.data(), static_cast<zk_uint32>(text.size()));
}

bool ZKXmlWriter::PutNarrow(const char* value) {
    ZKTX::ZKWString wide(m_heap);
    // Converted first, because PutEscaped works on UTF-16 units and not on code page bytes.
    wide.appendConverted(value, -1, ZKTX::CS_SHIFT_JIS);
    return PutEscaped(wide.c_str());
}

// Closes the parent's start tag if it is still open, with a line break so that the child begins
// its own line.
bool ZKXmlWriter::StartElement(const zk_wchar* name) {
    if (!CloseStartTag(true)) return false;
    // The depth is taken before the push, so the root element gets no indentation and its children
    // get one level.
    if (!PutIndentation(m_elements.size())) return false;
    // The stack keeps its own string built from the name, for EndElement to use later. It is
    // pushed before "<" is written, so the element counts as open even when that write fails.
    m_elements.push_back(ZKTX::ZKWString(ZKXmlWriterDetail::WideLength(name), name, ZKTX::CS_UTF16, m_heap));
    if (!Put(u"<", 1) || !Put(name)) return false;
    m_startTagClosed = false;
    return true;
}

bool ZKXmlWriter::EndElement() {
    if (m_elements.empty()) return false;
    // The name is saved before the pop destroys the stack's string, since the end tag below still
    // needs it.
    m_currentName.assignFrom(m_elements.back());
    m_elements.pop_back();
    if (m_startTagClosed) {
        // The depth now excludes the element itself, which matches the depth its start tag was
        // written at.
        if (!PutIndentation(m_elements.size())) return false;
        if (!Put(u"</", 2) || !Put(m_currentName.data(), static_cast<zk_uint32>(m_currentName.size())) ||
            !Put(u">", 1)) {
            return false;
        }
    } else {
        if (!Put(u" />", 3)) return false;
        // Without this the parent would appear to have an open start tag, and its next content
        // would write a second ">".
        m_startTagClosed = true;
    }
    return PutLineBreak();
}

bool ZKXmlWriter::WriteAttribute(const zk_wchar* name, const zk_wchar* value) {
    // Tested before anything is written, so a late attribute leaves the output untouched.
    if (m_startTagClosed) return false;
    return Put(u" ", 1) && Put(name) && Put(u"=\"", 2) && PutEscaped(value) && Put(u"\"", 1);
}

bool ZKXmlWriter::WriteAttribute(const zk_wchar* name, zk_int32 value) {
    if (m_startTagClosed) return false;
    return Put(u" ", 1) && Put(name) && Put(u"=\"", 2) && PutNumber(value) && Put(u"\"", 1);
}

bool ZKXmlWriter::WriteAttribute(const zk_wchar* name, zk_float32 value) {
    if (m_startTagClosed) return false;
    return Put(u" ", 1) && Put(name) && Put(u"=\"", 2) && PutFloat(value) && Put(u"\"", 1);
}

bool ZKXmlWriter::WriteAttribute(const zk_wchar* name, const char* value) {
    if (m_startTagClosed) return false;
    return Put(u" ", 1) && Put(name) && Put(u"=\"", 2) && PutNarrow(value) && Put(u"\"", 1);
}

bool ZKXmlWriter::WriteAttributeF(const zk_wchar* name, const zk_wchar* format, ...) {
    va_list args;
    va_start(args, format);
    const bool result = WriteAttributeV(name, format, args);
    va_end(args);
    return result;
}

bool ZKXmlWriter::WriteAttributeV(const zk_wchar* name, const zk_wchar* format, va_list args) {
    if (m_startTagClosed) return false;
    ZKTX::ZKWString value(m_heap);
    ZKTX::FormatStdWStringV(value, format, args);
    // The formatted value goes out as it is, so a caller whose arguments may hold quotes, "<" or
    // "&" has to pass them through Escape first.
    return Put(u" ", 1) && Put(name) && Put(u"=\"", 2) && Put(value.data(), static_cast<zk_uint32>(value.size())) &&
           Put(u"\"", 1);
}

bool ZKXmlWriter::WriteText(const zk_wchar* text) {
    // No line break here, because it would become part of the element's text.
    if (!CloseStartTag(false)) return false;
    return text == nullptr || PutEscaped(text);
}

bool ZKXmlWriter::WriteTextF(const zk_wchar* format, ...) {
    va_list args;
    va_start(args, format);
    const bool result = WriteTextV(format, args);
    va_end(args);
    return result;
}

bool ZKXmlWriter::WriteTextV(const zk_wchar* format, va_list args) {
    if (!CloseStartTag(false)) return false;
    ZKTX::ZKWString text(m_heap);
    ZKTX::FormatStdWStringV(text, format, args);
    return Put(text.data(), static_cast<zk_uint32>(text.size()));
}

bool ZKXmlWriter::WriteElement(const zk_wchar* name, const zk_wchar* value) {
    // The && chain stops at the first failure, so EndElement is then not called and the element
    // stays on the stack. A null value gives "<name></name>" rather than "<name />", because
    // WriteText closes the start tag.
    return StartElement(name) && WriteText(value) && EndElement();
}

bool ZKXmlWriter::WriteElement(const zk_wchar* name, zk_int32 value) {
    return StartElement(name) && CloseStartTag(false) && PutNumber(value) && EndElement();
}

bool ZKXmlWriter::WriteElement(const zk_wchar* name, zk_float32 value) {
    return StartElement(name) && CloseStartTag(false) && PutFloat(value) && EndElement();
}

bool ZKXmlWriter::WriteElement(const zk_wchar* name, const char* value) {
    return StartElement(name) && CloseStartTag(false) && PutNarrow(value) && EndElement();
}

bool ZKXmlWriter::WriteElementF(const zk_wchar* name, const zk_wchar* format, ...) {
    if (!StartElement(name)) return false;
    va_list args;
    va_start(args, format);
    const bool written = WriteTextV(format, args);
    va_end(args);
    return written && EndElement();
}

// An inline comment continues the current line; any other starts on a line of its own at the depth
// of a child. The choice is kept in m_commentInline for EndComment, so comments must not be
// nested.
bool ZKXmlWriter::BeginComment(bool isInline) {
    if (!CloseStartTag(!isInline)) return false;
    if (!isInline && !PutIndentation(m_elements.size())) return false;
    if (!Put(u"<!-- ", 5)) return false;
    m_startTagClosed = true;
    m_commentInline = isInline;
    return true;
}

bool ZKXmlWriter::EndComment() {
    if (!Put(u" -->", 4)) return false;
    return m_commentInline || PutLineBreak();
}

bool ZKXmlWriter::WriteComment(const zk_wchar* text, bool isInline) {
    return BeginComment(isInline) && WriteText(text) && EndComment();
}

// Appends without clearing, so result keeps what it held: "x=" with text "a&b" becomes
// "x=a&amp;b".
void ZKXmlWriter::Escape(const zk_wchar* text, ZKTX::ZKWString& result) {
    for (const zk_wchar* p = text; *p != 0; ++p) {
        const zk_wchar* entity = ZKXmlWriterDetail::EntityFor(*p);
        if (entity != nullptr)
            result.append(entity);
        else
            result.push_back(*p);
    }
}

void ZKXmlWriter::Close(bool close) {
    // Open elements are not ended here; the caller must have matched each StartElement before
    // closing.
    if (close) m_sink->Close();
}

}  // namespace ZKUT
