// The class library's XML text writer: elements, attributes, escaped text and comments, indented,
// as UTF-16 through a typed writer.
#pragma once

#include <cstdarg>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKIO {
class ZKWriter;
}

namespace ZKUT {

// Writes XML element by element in document order through a sink (never owned) that takes UTF-16
// units; the sink's own writer decides the file's encoding. Nothing is checked beyond the stack of
// open elements the end tags need. Every operation answers true only when each piece it wrote was
// taken in full; after a short write it stops and answers false, and the next operation goes on as
// asked. Element names live on the heap given; the stack's storage on the system heap. One thread.
class ZKXmlWriter {
public:
    static constexpr zk_uint32 kMaxIndent = 8;

    ZKXmlWriter(ZKIO::ZKWriter* sink, ZKKR::ZKAllocator* heap);
    ~ZKXmlWriter();
    ZKXmlWriter(const ZKXmlWriter&) = delete;
    ZKXmlWriter& operator=(const ZKXmlWriter&) = delete;

    // Blanks per level; widths above 8 become 8.
    void SetIndent(zk_uint32 width);
    zk_uint32 GetIndent() const { return m_indentWidth; }
    // "\r\n" after tags and non-inline comments (off at construction).
    void SetLineBreaks(bool on) { m_lineBreaks = on; }
    bool GetLineBreaks() const { return m_lineBreaks; }

    bool StartElement(const zk_wchar* name);
    // False, writing nothing, when no element is open.
    bool EndElement();

    // Only while the start tag is open (before any content); otherwise false and nothing written.
    bool WriteAttribute(const zk_wchar* name, const zk_wchar* value);  // escaped
    bool WriteAttribute(const zk_wchar* name, zk_int32 value);         // decimal
    bool WriteAttribute(const zk_wchar* name, zk_float32 value);       // "%f"
    bool WriteAttribute(const zk_wchar* name, const char* value);      // code page 932, escaped
    // The formatted value, not escaped.
    bool WriteAttributeF(const zk_wchar* name, const zk_wchar* format, ...);
    bool WriteAttributeV(const zk_wchar* name, const zk_wchar* format, va_list args);

    // Escaped; a null text writes nothing but still closes the start tag.
    bool WriteText(const zk_wchar* text);
    // Not escaped.
    bool WriteTextF(const zk_wchar* format, ...);
    bool WriteTextV(const zk_wchar* format, va_list args);

    // StartElement, the value as text, EndElement.
    bool WriteElement(const zk_wchar* name, const zk_wchar* value);
    bool WriteElement(const zk_wchar* name, zk_int32 value);
    bool WriteElement(const zk_wchar* name, zk_float32 value);
    bool WriteElement(const zk_wchar* name, const char* value);
    bool WriteElementF(const zk_wchar* name, const zk_wchar* format, ...);

    bool BeginComment(bool isInline);
    bool EndComment();
    bool WriteComment(const zk_wchar* text, bool isInline);

    // Appends the escaped form of text (quote, ampersand, apostrophe, less and greater than).
    static void Escape(const zk_wchar* text, ZKTX::ZKWString& result);

    // Closes the sink when close is true.
    void Close(bool close);

    // Open elements.
    zk_uint32 GetDepth() const { return static_cast<zk_uint32>(m_elements.size()); }

private:
    bool Put(const zk_wchar* text, zk_uint32 length);
    bool Put(const zk_wchar* text);
    bool PutLineBreak();
    bool PutIndentation(zk_size_t depth);
    // Writes ">" when a start tag is open; lineBreak adds "\r\n" when line breaks are on.
    bool CloseStartTag(bool lineBreak);
    bool PutEscaped(const zk_wchar* text);
    bool PutNumber(zk_int32 value);
    bool PutFloat(zk_float32 value);
    bool PutNarrow(const char* value);

    ZKKR::ZKAllocator* m_heap;
    ZKIO::ZKWriter* m_sink;
    ZKUT::ZKVector<ZKTX::ZKWString> m_elements;
    ZKTX::ZKWString m_currentName;
    zk_uint32 m_indentWidth;
    zk_wchar m_indentText[kMaxIndent + 1];
    bool m_lineBreaks;
    bool m_startTagClosed;
    bool m_commentInline;
};

}  // namespace ZKUT
