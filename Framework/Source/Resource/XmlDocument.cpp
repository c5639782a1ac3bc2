#include "Framework/Source/Resource/XmlDocument.h"

#include "ClassLibrary/IO/ZKCharacterInputStreamReader.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/Serialize/Xml/ZKSaxParser.h"
#include "ClassLibrary/Serialize/Xml/ZKXmlWriter.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/FileLoadingService.h"
#include "Framework/Source/Resource/FileOperation.h"

namespace XmlDocumentDetail {

// A name compared code unit by code unit with a terminated text.
bool SameName(const ZKTX::ZKWString& name, const zk_wchar* text) {
    if (text == nullptr) return false;
    zk_size_t i = 0;
    for (; i < name.size(); ++i)
        if (text[i] == 0 || text[i] != name[i]) return false;
    return text[i] == 0;
}

// Reads [offset, offset + length) of the file (length < 0: all of it) and, with a memory, copies
// the bytes into it; true when the read brought data (none for an empty file) of at most
// XmlDocument::kMaxFileSize bytes and the copy succeeded.
bool ReadSucceeds(FileLoadingService& service, const zk_wchar* path, zk_int32 offset, zk_int32 length, Memory* memory) {
    FileReadOperation* operation = service.OpenRead(path, 0, offset, length);
    if (operation == nullptr) return false;
    operation->AddRef();
    operation->Wait();
    bool loaded = operation->Succeeded() && operation->GetData() != nullptr;
    if (loaded && memory != nullptr) {
        loaded = operation->GetSize() >= 0 && operation->GetSize() <= XmlDocument::kMaxFileSize;
        if (loaded && operation->GetSize() > 0)
            loaded = memory->CopyFrom(operation->GetData(), static_cast<zk_size_t>(operation->GetSize()));
    }
    operation->Unref();
    return loaded;
}

}  // namespace XmlDocumentDetail

zk_int32 XmlDocument::ParseStream(ZKUT::ZKSaxEventListener* listener, ZKIO::ZKMemoryInputStream* stream,
                                  zk_uint8 characterSet) {
    if (listener == nullptr || stream == nullptr) return kResultParseError;
    ZKIO::ZKCharacterInputStreamReader reader(stream, characterSet);
    ZKUT::ZKSaxParser parser(&reader);
    parser.SetListener(listener);
    const zk_int32 result = parser.Parse();
    // Bytes the set cannot decode end the text early, which may merely look like a complete
    // document.
    return result == ZKUT::kSaxSuccess && !reader.HasFailed() ? kResultOk : kResultParseError;
}

zk_int32 XmlDocument::ParseMemory(ZKUT::ZKSaxEventListener* listener, const void* data, zk_size_t size,
                                  zk_uint8 characterSet) {
    // The memory stream takes blocks below 2 GiB only.
    if (size >= 0x80000000u || (data == nullptr && size != 0)) return kResultParseError;
    ZKIO::ZKMemoryInputStream stream;
    stream.Open(data, static_cast<zk_uint32>(size));
    return ParseStream(listener, &stream, characterSet);
}

zk_int32 XmlDocument::ParseFile(ZKUT::ZKSaxEventListener* listener, const zk_wchar* path, zk_uint8 characterSet) {
    FileLoadingService* service = GetFileLoadingService();
    if (path == nullptr || service == nullptr) return kResultUnreadable;
    // A one-byte read just past the cap succeeds only for an oversized file, which is then refused
    // without being loaded. (A range read past the end fails, so the whole read cannot be capped.)
    if (XmlDocumentDetail::ReadSucceeds(*service, path, kMaxFileSize, 1, nullptr)) return kResultUnreadable;
    Memory memory(GetHeapAllocator(kAppHeapTemp));
    if (!XmlDocumentDetail::ReadSucceeds(*service, path, 0, -1, &memory)) return kResultUnreadable;
    return ParseMemory(listener, memory.GetData(), memory.GetSize(), characterSet);
}

bool XmlDocument::WriteElement(ZKUT::ZKXmlWriter& writer, const XmlDoc::Element* element) {
    if (element == nullptr) return false;
    bool complete = true;
    const XmlDoc::Element* root = element;
    // Children are reached through the first-child and next-sibling links; the way back up is the
    // parent link, checked against the root so a subtree's write stops at its own element.
    while (element != nullptr) {
        complete = writer.StartElement(element->name.c_str()) && complete;
        for (const XmlDoc::Attribute& attribute : element->attributes)
            complete = writer.WriteAttribute(attribute.name.c_str(), attribute.value.c_str()) && complete;
        if (!element->text.empty()) complete = writer.WriteText(element->text.c_str()) && complete;
        if (element->firstChild != nullptr) {
            element = element->firstChild;
            continue;
        }
        for (;;) {
            complete = writer.EndElement() && complete;
            if (element == root) return complete;
            if (element->nextSibling != nullptr) {
                element = element->nextSibling;
                break;
            }
            element = element->parent;
            if (element == nullptr) return false;
        }
    }
    return complete;
}

bool XmlElementNode::FindAttribute(const zk_wchar* name, const zk_wchar** value) const {
    if (value != nullptr) *value = nullptr;
    if (m_element == nullptr) return false;
    for (const XmlDoc::Attribute& attribute : m_element->attributes) {
        if (!XmlDocumentDetail::SameName(attribute.name, name)) continue;
        if (value != nullptr) *value = attribute.value.c_str();
        return true;
    }
    return false;
}

XmlElementRef XmlElementRef::FirstChild() const {
    return XmlElementRef(m_element != nullptr ? m_element->firstChild : nullptr);
}

XmlElementRef XmlElementRef::NextSibling() const {
    return XmlElementRef(m_element != nullptr ? m_element->nextSibling : nullptr);
}

const zk_wchar* XmlElementRef::Name() const { return m_element != nullptr ? m_element->name.c_str() : u""; }

XmlElementRef XmlElementRef::FindNextSibling(const zk_wchar* name) const {
    for (const XmlDoc::Element* at = m_element != nullptr ? m_element->nextSibling : nullptr; at != nullptr;
         at = at->nextSibling)
        if (XmlDocumentDetail::SameName(at->name, name)) return XmlElementRef(at);
    return XmlElementRef();
}

const zk_wchar* XmlElementRef::AttributeValue(const zk_wchar* name) const {
    const zk_wchar* value = nullptr;
    Node().FindAttribute(name, &value);
    return value;
}
