// A small document model for XML settings files: the SAX parser's events build a tree of elements
// (name, text, attributes), callers find or add elements by name, and the tree is written back
// with a header line naming its character set.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/Serialize/Xml/ZKSaxParser.h"

namespace ZKKR {
class ZKAllocator;
}
class FileHandle;
namespace ZKIO {
class ZKOutputStream;
}
namespace ZKUT {
class ZKXmlWriter;
}

// Settings files are user-writable, so everything taken from the parser is bounded: a name or
// the whole text of one run of 32767 characters or more is refused (the parse then fails), and
// attribute names and values keep their first 255 characters. A failed parse keeps what was built
// up to the failure. Elements, the element list and the attribute vectors live on the document's
// allocator, every text on the string heap (13). Writing walks the tree without recursion, so a
// deeply nested file costs no stack. One thread at a time.
class XmlDoc : public ZKUT::ZKSaxEventListener {
public:
    // Names and texts of this many characters or more are refused.
    static constexpr zk_int32 kMaxTextLength = 32767;
    // Attribute names and values are cut to this many characters.
    static constexpr zk_int32 kMaxAttributeLength = 255;

    enum Result : zk_int32 {
        kResultOk = 0,
        // A listener answer: a name or text too long, or no memory for an element.
        kResultRefused = -65533,
        kResultParseError = -65535,
        kResultUnreadable = -65536,
    };

    struct Attribute {
        ZKTX::ZKWString name;
        ZKTX::ZKWString value;
    };

    // Links of the document's element list (creation order); the list's sentinel is one of these.
    struct ListLink {
        ListLink* previous = nullptr;
        ListLink* next = nullptr;
    };

    struct Element : ListLink {
        Element(ZKKR::ZKAllocator* heap, Element* parentElement);

        Element* parent;       // null for the root
        Element* nextSibling;  // may be null
        Element* firstChild;   // may be null
        ZKTX::ZKWString name;
        ZKTX::ZKWString text;  // empty when none
        ZKKR::ZKAllocator* allocator;
        ZKUT::ZKVector<Attribute> attributes;  // in the order the names were first set
    };

    // The root is created at once with the name (null: empty). allocator: where elements and
    // their attribute vectors live (null: the system heap).
    XmlDoc(const zk_wchar* rootName, ZKKR::ZKAllocator* allocator);
    ~XmlDoc() override;
    XmlDoc(const XmlDoc&) = delete;
    XmlDoc& operator=(const XmlDoc&) = delete;

    // Never null unless the allocator could not give the root.
    Element* GetRoot() const { return m_root; }
    // What FindOrAddChild takes to work under the root.
    Element** GetRootHolder() { return &m_root; }
    // Elements of the document, in creation order.
    zk_size_t GetElementCount() const { return m_elementCount; }

    // A new element in the list: the name (length < 0: up to the terminator; null: empty), empty
    // text, the current parse element as parent, no child or sibling; null when memory fails.
    Element* NewElement(const zk_wchar* name, zk_int32 length = -1);
    // Under *parentHolder: with reuse, the first child named exactly name; otherwise (or when
    // there is none) a new child appended after the last one. Null when the holder or the parent
    // is null, or memory fails.
    Element* FindOrAddChild(Element** parentHolder, const zk_wchar* name, bool reuse);
    // The value of the element's attribute of exactly that name; an empty text when there is none
    // or the element is null.
    const zk_wchar* GetAttribute(const Element* element, const zk_wchar* name) const;

    // Parses the bytes in the character set (ZKTX::CharacterCode) into the document: 0, or
    // kResultParseError for any parser error, a refused name or text, bytes the set cannot
    // decode, or a block of 2 GiB or more.
    zk_int32 ParseMemory(const void* data, zk_size_t size, zk_uint8 characterSet);
    // The whole file through the loading service into a temporary-heap block, then ParseMemory;
    // kResultUnreadable when the file cannot be read.
    zk_int32 ParseFile(const zk_wchar* path, zk_uint8 characterSet);
    // The header line for UTF-8, UTF-16 or Shift_JIS (none for other sets), then the tree from the
    // root, depth first. False when the stream cannot be opened or a piece was not written in
    // full (a character the set cannot encode, a full disk).
    bool Write(FileHandle* handle, zk_uint8 characterSet);
    // Write through a handle on the system heap for the path.
    bool WriteFile(const zk_wchar* path, zk_uint8 characterSet);

    // The parser's events.
    zk_int32 StartDocument() override;
    zk_int32 EndDocument() override;
    zk_int32 StartElement(const zk_wchar* name, zk_int32 nameLength, const ZKUT::ZKSaxAttribute* attributes,
                          zk_int32 attributeCount) override;
    zk_int32 Characters(const zk_wchar* text, zk_int32 length, bool more) override;
    zk_int32 EndElement(const zk_wchar* name, zk_int32 nameLength) override;

private:
    void SetAttribute(Element* element, const zk_wchar* name, zk_int32 nameLength, const zk_wchar* value,
                      zk_int32 valueLength);
    // Links child after the parent's last child (or as its first).
    static void AppendChild(Element* parent, Element* child);
    // Writes the whole tree even after a piece fails, so the file stays well formed; answers
    // whether every piece reached the stream in full.
    static bool WriteTree(Element* root, ZKUT::ZKXmlWriter& xml, ZKIO::ZKOutputStream& stream);

    ZKKR::ZKAllocator* m_allocator;
    Element* m_root;
    ListLink m_elements;  // sentinel
    zk_size_t m_elementCount;
    Element* m_current;
    Element* m_lastClosed;
    // The run of text being delivered in chunks: its length so far, and whether the last chunk
    // said more follows.
    zk_int32 m_textRunLength;
    bool m_textContinues;
};
