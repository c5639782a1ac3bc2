// Small XML utilities for the graphics configuration and the shader information table: run a text
// through the SAX parser into a listener, and navigate and write back an XmlDoc element tree
// through handles that are views of its elements (no copies).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/XmlDoc.h"

namespace ZKIO {
class ZKMemoryInputStream;
}
namespace ZKUT {
class ZKSaxEventListener;
class ZKXmlWriter;
}

class XmlDocument {
public:
    static constexpr zk_int32 kResultOk = 0;
    // The parser reported an error, the listener stopped it, or the bytes could not be decoded.
    static constexpr zk_int32 kResultParseError = -65535;
    // The file could not be loaded, or is larger than kMaxFileSize.
    static constexpr zk_int32 kResultUnreadable = -65536;
    // Files are user-writable and loaded whole, so their size is bounded before loading.
    static constexpr zk_int32 kMaxFileSize = 1 << 20;

    // characterSet: the text's set (ZKTX::CharacterCode) for the character reader. The parse ends
    // at the first error, so the listener hears nothing after it.
    static zk_int32 ParseStream(ZKUT::ZKSaxEventListener* listener, ZKIO::ZKMemoryInputStream* stream,
                                zk_uint8 characterSet);
    static zk_int32 ParseMemory(ZKUT::ZKSaxEventListener* listener, const void* data, zk_size_t size,
                                zk_uint8 characterSet);
    // Loads the file whole through the loading service into a temporary-heap block, parses it and
    // frees the block; the listener is not called when the file cannot be loaded.
    static zk_int32 ParseFile(ZKUT::ZKSaxEventListener* listener, const zk_wchar* path, zk_uint8 characterSet);
    // The element's start tag with its attributes in order, its text, its children in order (each
    // the same way), its end tag. Walks without recursion, so a deep tree costs no stack. True when
    // every piece was taken in full.
    static bool WriteElement(ZKUT::ZKXmlWriter& writer, const XmlDoc::Element* element);
};

// An element's attributes.
class XmlElementNode {
public:
    explicit XmlElementNode(const XmlDoc::Element* element) : m_element(element) {}
    // The value of the first attribute, in order, named exactly name; false and a null value when
    // none is (or the element is null).
    bool FindAttribute(const zk_wchar* name, const zk_wchar** value) const;

private:
    const XmlDoc::Element* m_element;
};

// A handle of an element, or the null handle.
class XmlElementRef {
public:
    XmlElementRef() = default;
    explicit XmlElementRef(const XmlDoc::Element* element) : m_element(element) {}

    bool IsNull() const { return m_element == nullptr; }
    const XmlDoc::Element* Get() const { return m_element; }
    XmlElementRef FirstChild() const;
    XmlElementRef NextSibling() const;
    // The empty string for the null handle.
    const zk_wchar* Name() const;
    // The first later sibling named exactly name (code unit by code unit, case-sensitive).
    XmlElementRef FindNextSibling(const zk_wchar* name) const;
    // The named attribute's value; null when the element has no such attribute (callers that
    // need a text treat that as empty).
    const zk_wchar* AttributeValue(const zk_wchar* name) const;
    XmlElementNode Node() const { return XmlElementNode(m_element); }

    bool operator==(const XmlElementRef& other) const { return m_element == other.m_element; }

private:
    const XmlDoc::Element* m_element = nullptr;
};
