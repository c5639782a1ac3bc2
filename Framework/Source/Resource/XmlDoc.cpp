#include "Framework/Source/Resource/XmlDoc.h"

#include <algorithm>
#include <limits>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKCharacterInputStreamReader.h"
#include "ClassLibrary/IO/ZKCharacterOutputStreamWriter.h"
#include "ClassLibrary/IO/ZKFileOutputStream.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/Resource/ResourceName.h"
#include "ClassLibrary/Serialize/Xml/ZKXmlWriter.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/FileLoadingService.h"

namespace XmlDocDetail {

inline zk_int32 WideLength(const zk_wchar* text) {
    return static_cast<zk_int32>(std::min<zk_size_t>(ResourceName::Length(text), std::numeric_limits<zk_int32>::max()));
}

// The header lines: Shift_JIS goes out as narrow bytes, the others as text of their own set.
constexpr char kShiftJisHeader[] = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n";
constexpr zk_wchar kUtf8Header[] = u"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";
constexpr zk_wchar kUtf16Header[] = u"<?xml version=\"1.0\" encoding=\"UTF-16\" ?>\r\n";

}  // namespace XmlDocDetail

XmlDoc::Element::Element(ZKKR::ZKAllocator* heap, Element* parentElement)
    : parent(parentElement),
      nextSibling(nullptr),
      firstChild(nullptr),
      name(GetHeapAllocator(kAppHeapString)),
      text(GetHeapAllocator(kAppHeapString)),
      allocator(heap),
      attributes(heap) {}

XmlDoc::XmlDoc(const zk_wchar* rootName, ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator != nullptr ? allocator : GetHeapAllocator(kAppHeapSystem)),
      m_root(nullptr),
      m_elementCount(0),
      m_current(nullptr),
      m_lastClosed(nullptr),
      m_textRunLength(0),
      m_textContinues(false) {
    m_elements.previous = &m_elements;
    m_elements.next = &m_elements;
    m_root = NewElement(rootName);
}

XmlDoc::~XmlDoc() {
    ListLink* link = m_elements.next;
    while (link != &m_elements) {
        ListLink* next = link->next;
        ZKKR::DeleteObject(static_cast<Element*>(link), m_allocator);
        link = next;
    }
}

XmlDoc::Element* XmlDoc::NewElement(const zk_wchar* name, zk_int32 length) {
    if (m_allocator == nullptr) return nullptr;
    Element* element = new (m_allocator) Element(m_allocator, m_current);
    if (element == nullptr) return nullptr;
    // Into the list before the name: a name that finds no memory unwinds from here, and the
    // document must still own the element to free it.
    element->previous = m_elements.previous;
    element->next = &m_elements;
    m_elements.previous->next = element;
    m_elements.previous = element;
    ++m_elementCount;
    if (name != nullptr) {
        element->name.assign(name,
                             static_cast<zk_size_t>(length < 0 ? XmlDocDetail::WideLength(name) : length));
    }
    return element;
}

void XmlDoc::AppendChild(Element* parent, Element* child) {
    child->parent = parent;
    if (parent->firstChild == nullptr) {
        parent->firstChild = child;
        return;
    }
    Element* last = parent->firstChild;
    while (last->nextSibling != nullptr) last = last->nextSibling;
    last->nextSibling = child;
}

XmlDoc::Element* XmlDoc::FindOrAddChild(Element** parentHolder, const zk_wchar* name, bool reuse) {
    if (parentHolder == nullptr || *parentHolder == nullptr) return nullptr;
    Element* parent = *parentHolder;
    const zk_int32 length = XmlDocDetail::WideLength(name);
    if (reuse) {
        for (Element* child = parent->firstChild; child != nullptr; child = child->nextSibling) {
            if (ZKTX::IsEqualCounted(static_cast<zk_size_t>(length), name, child->name)) return child;
        }
    }
    Element* child = NewElement(name, length);
    if (child == nullptr) return nullptr;
    AppendChild(parent, child);
    return child;
}

const zk_wchar* XmlDoc::GetAttribute(const Element* element, const zk_wchar* name) const {
    if (element == nullptr) return u"";
    const zk_int32 length = XmlDocDetail::WideLength(name);
    for (const Attribute& attribute : element->attributes) {
        if (ZKTX::IsEqualCounted(static_cast<zk_size_t>(length), name, attribute.name))
            return attribute.value.c_str();
    }
    return u"";
}

void XmlDoc::SetAttribute(Element* element, const zk_wchar* name, zk_int32 nameLength, const zk_wchar* value,
                          zk_int32 valueLength) {
    if (name == nullptr || nameLength < 0) nameLength = 0;
    if (value == nullptr || valueLength < 0) valueLength = 0;
    if (nameLength > kMaxAttributeLength) nameLength = kMaxAttributeLength;
    if (valueLength > kMaxAttributeLength) valueLength = kMaxAttributeLength;
    // A repeated name takes the later value in the earlier place; nothing else of the tag is lost.
    for (Attribute& attribute : element->attributes) {
        if (ZKTX::IsEqualCounted(static_cast<zk_size_t>(nameLength), name, attribute.name)) {
            attribute.value.assign(value, static_cast<zk_size_t>(valueLength));
            return;
        }
    }
    ZKKR::ZKAllocator* strings = GetHeapAllocator(kAppHeapString);
    element->attributes.push_back(
        Attribute{ZKTX::ZKWString(static_cast<zk_size_t>(nameLength), name, ZKTX::CS_UTF16, strings),
                  ZKTX::ZKWString(static_cast<zk_size_t>(valueLength), value, ZKTX::CS_UTF16, strings)});
}

zk_int32 XmlDoc::StartDocument() {
    m_current = nullptr;
    m_lastClosed = nullptr;
    m_textContinues = false;
    return kResultOk;
}

zk_int32 XmlDoc::EndDocument() { return StartDocument(); }

zk_int32 XmlDoc::StartElement(const zk_wchar* name, zk_int32 nameLength, const ZKUT::ZKSaxAttribute* attributes,
                              zk_int32 attributeCount) {
    m_textContinues = false;
    if (nameLength < 0 || nameLength >= kMaxTextLength) return kResultRefused;
    if (name == nullptr) nameLength = 0;
    Element* element;
    if (m_current != nullptr) {
        element = NewElement(name, nameLength);
        if (element == nullptr) return kResultRefused;
        if (m_lastClosed != nullptr) {
            m_lastClosed->nextSibling = element;
        } else if (m_current->firstChild == nullptr) {
            m_current->firstChild = element;
        } else {
            // Children the document had before this parse (an earlier parse or FindOrAddChild):
            // the new one goes after them rather than out of the tree.
            AppendChild(m_current, element);
        }
    } else {
        // The document's first element is the root, which keeps the name it was made with.
        element = m_root;
        if (element == nullptr) return kResultRefused;
    }
    if (attributes != nullptr) {
        for (zk_int32 i = 0; i < attributeCount; ++i) {
            const ZKUT::ZKSaxAttribute& attribute = attributes[i];
            SetAttribute(element, attribute.name, attribute.nameLength, attribute.value, attribute.valueLength);
        }
    }
    m_current = element;
    m_lastClosed = nullptr;
    return kResultOk;
}

zk_int32 XmlDoc::Characters(const zk_wchar* text, zk_int32 length, bool more) {
    if (text == nullptr || length < 0) length = 0;
    // One run of text may come in several chunks; the limit is on the whole run.
    const zk_int32 before = m_textContinues ? m_textRunLength : 0;
    if (length >= kMaxTextLength - before) {
        m_textContinues = false;
        return kResultRefused;
    }
    m_textRunLength = before + length;
    if (m_current != nullptr) {
        // A new run replaces what an earlier run of this element left.
        if (!m_textContinues) m_current->text.clear();
        if (length > 0) m_current->text.append(text, static_cast<zk_size_t>(length));
    }
    m_textContinues = more;
    return kResultOk;
}

zk_int32 XmlDoc::EndElement(const zk_wchar* name, zk_int32 nameLength) {
    (void)name, (void)nameLength;
    m_textContinues = false;
    if (m_current != nullptr && m_current->parent != nullptr) {
        m_lastClosed = m_current;
        m_current = m_current->parent;
    }
    return kResultOk;
}

zk_int32 XmlDoc::ParseMemory(const void* data, zk_size_t size, zk_uint8 characterSet) {
    // The memory stream takes blocks below 2 GiB only.
    if (size >= 0x80000000u || (data == nullptr && size != 0)) return kResultParseError;
    ZKIO::ZKMemoryInputStream stream;
    stream.Open(data, static_cast<zk_uint32>(size));
    ZKIO::ZKCharacterInputStreamReader reader(&stream, characterSet);
    ZKUT::ZKSaxParser parser(&reader);
    parser.SetListener(this);
    const zk_int32 result = parser.Parse();
    m_current = nullptr;
    m_lastClosed = nullptr;
    m_textContinues = false;
    // Bytes the set cannot decode end the reader's text early; the parser may then see a document
    // that merely looks complete, so the reader's failure fails the parse too.
    return result == ZKUT::kSaxSuccess && !reader.HasFailed() ? kResultOk : kResultParseError;
}

zk_int32 XmlDoc::ParseFile(const zk_wchar* path, zk_uint8 characterSet) {
    Memory memory(GetHeapAllocator(kAppHeapTemp));
    if (path == nullptr || !LoadFileToMemory(memory, path)) return kResultUnreadable;
    return ParseMemory(memory.GetData(), memory.GetSize(), characterSet);
}

bool XmlDoc::WriteTree(Element* root, ZKUT::ZKXmlWriter& xml, ZKIO::ZKOutputStream& stream) {
    // The character writer does not pass on the stream's short counts and a flush clears the
    // stream's error, so each piece is checked against the error its own write left.
    bool complete = true;
    auto note = [&complete, &stream](bool written) { complete = complete && written && stream.GetError() == 0; };
    Element* element = root;
    while (element != nullptr) {
        note(xml.StartElement(element->name.c_str()));
        for (const Attribute& attribute : element->attributes) {
            note(xml.WriteAttribute(attribute.name.c_str(), attribute.value.c_str()));
        }
        if (!element->text.empty()) note(xml.WriteText(element->text.c_str()));
        if (element->firstChild != nullptr) {
            element = element->firstChild;
            continue;
        }
        // No children: close this element and every ancestor it was the last child of.
        for (;;) {
            note(xml.EndElement());
            if (element == root) {
                element = nullptr;
                break;
            }
            if (element->nextSibling != nullptr) {
                element = element->nextSibling;
                break;
            }
            element = element->parent;
        }
    }
    return complete;
}

bool XmlDoc::Write(FileHandle* handle, zk_uint8 characterSet) {
    if (handle == nullptr) return false;
    ZKIO::ZKFileOutputStream stream;
    if (!stream.Open(handle, false, false, true)) return false;
    ZKIO::ZKCharacterOutputStreamWriter writer(&stream, characterSet);
    bool written = true;
    switch (characterSet) {
        case ZKTX::CS_SHIFT_JIS: {
            constexpr zk_uint32 size = sizeof XmlDocDetail::kShiftJisHeader - 1;
            written = stream.Write(XmlDocDetail::kShiftJisHeader, size) == size;
            break;
        }
        case ZKTX::CS_UTF8: {
            constexpr zk_uint32 units = sizeof XmlDocDetail::kUtf8Header / 2 - 1;
            written = writer.Write(XmlDocDetail::kUtf8Header, units) == units * 2;
            break;
        }
        case ZKTX::CS_UTF16: {
            constexpr zk_uint32 units = sizeof XmlDocDetail::kUtf16Header / 2 - 1;
            written = writer.Write(XmlDocDetail::kUtf16Header, units) == units * 2;
            break;
        }
        default:
            break;
    }
    written = written && stream.GetError() == 0;
    {
        // A failed piece costs only itself: the rest of the settings still reach the file.
        ZKUT::ZKXmlWriter xml(&writer, GetHeapAllocator(kAppHeapTemp));
        written = WriteTree(m_root, xml, stream) && written;
    }
    writer.Flush();
    stream.Close();
    return written;
}

bool XmlDoc::WriteFile(const zk_wchar* path, zk_uint8 characterSet) {
    if (path == nullptr) return false;
    FileHandle handle(path, GetHeapAllocator(kAppHeapSystem));
    const bool written = Write(&handle, characterSet);
    handle.Close();
    return written;
}
