// Arbitrary bytes as XML text through XmlDocument::ParseMemory into a tree-building listener (a
// settings document): the first byte picks the character set (0 UTF-8, 1 UTF-16, 2 ISO-8859-1,
// 3 Shift_JIS, 4 a set without a decoder). Whatever the result, the tree is walked through the
// element handles (names, next-sibling searches, attribute look-ups that must agree with each
// other) and written back through WriteElement.
#include <cstdint>
#include <cstdlib>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/IO/ZKCharacterOutputStreamWriter.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "ClassLibrary/Serialize/Xml/ZKXmlWriter.h"
#include "Framework/Source/Resource/XmlDocument.h"

namespace XmlDocumentFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckElement(const XmlElementRef& element) {
    for (const XmlDoc::Attribute& attribute : element.Get()->attributes) {
        const zk_wchar* value = nullptr;
        const bool found = element.Node().FindAttribute(attribute.name.c_str(), &value);
        // A name with an embedded zero is not found by its terminated form's full length.
        Check(found || attribute.name.find(zk_wchar(0)) != ZKTX::ZKWString::npos);
        Check(found == (element.AttributeValue(attribute.name.c_str()) != nullptr));
    }
    Check(element.AttributeValue(u"width") == nullptr || element.Node().FindAttribute(u"width", nullptr));
    const XmlElementRef same = element.FindNextSibling(element.Name());
    Check(same.IsNull() || same.Get() != element.Get());
}

}  // namespace XmlDocumentFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace XmlDocumentFuzz;
    if (size == 0 || size > (1u << 20)) return 0;
    XmlDoc doc(u"config", ZKKR::GetDefaultHeap());
    const zk_int32 result = XmlDocument::ParseMemory(&doc, data + 1, size - 1, data[0] % 5);
    Check(result == XmlDocument::kResultOk || result == XmlDocument::kResultParseError);
    // Depth first through the handles, without recursion (the parent link leads back up).
    const XmlDoc::Element* root = doc.GetRoot();
    Check(root != nullptr);
    zk_size_t visited = 0;
    for (XmlElementRef at(root); !at.IsNull();) {
        Check(++visited <= doc.GetElementCount());
        CheckElement(at);
        if (!at.FirstChild().IsNull()) {
            at = at.FirstChild();
            continue;
        }
        while (at.Get() != root && at.NextSibling().IsNull()) at = XmlElementRef(at.Get()->parent);
        at = at.Get() == root ? XmlElementRef() : at.NextSibling();
    }
    ZKIO::ZKMemoryOutputStream stream(ZKKR::GetDefaultHeap(), 4096, true, 0);
    ZKIO::ZKCharacterOutputStreamWriter sink(&stream, 1);
    ZKUT::ZKXmlWriter writer(&sink, ZKKR::GetDefaultHeap());
    (void)XmlDocument::WriteElement(writer, root);
    Check(writer.GetDepth() == 0);
    return 0;
}
