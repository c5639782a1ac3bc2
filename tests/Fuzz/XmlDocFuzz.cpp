// XML settings documents over arbitrary bytes: the first byte picks the character set (0 UTF-8,
// 1 UTF-16, 2 ISO-8859-1, 3 Shift_JIS, 4 a set without a decoder), the rest is parsed into a
// document whose root already has a child, as a settings file read over defaults. Whatever the
// result, every element built is in the tree exactly once, parent links agree with the child
// chains, names and texts stay below their limit, attributes at or below theirs, and every
// attribute is found again by its name.
#include <cstdint>
#include <cstdlib>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Resource/XmlDoc.h"

namespace XmlDocFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckElement(XmlDoc& doc, const XmlDoc::Element* element) {
    Check(element->name.size() < static_cast<zk_size_t>(XmlDoc::kMaxTextLength));
    Check(element->text.size() < static_cast<zk_size_t>(XmlDoc::kMaxTextLength));
    for (const XmlDoc::Attribute& attribute : element->attributes) {
        Check(attribute.name.size() <= static_cast<zk_size_t>(XmlDoc::kMaxAttributeLength));
        Check(attribute.value.size() <= static_cast<zk_size_t>(XmlDoc::kMaxAttributeLength));
        // Names are unique within an element, so the look-up finds this very value.
        Check(doc.GetAttribute(element, attribute.name.c_str()) == attribute.value.c_str() ||
              attribute.name.find(zk_wchar(0)) != ZKTX::ZKWString::npos);
    }
    (void)doc.GetAttribute(element, u"width");
}

// Walks the tree without recursion and answers the number of elements met.
zk_size_t Walk(XmlDoc& doc) {
    const XmlDoc::Element* root = doc.GetRoot();
    Check(root != nullptr && root->parent == nullptr && root->nextSibling == nullptr);
    zk_size_t count = 0;
    const XmlDoc::Element* element = root;
    while (element != nullptr) {
        Check(++count <= doc.GetElementCount());
        CheckElement(doc, element);
        if (element->firstChild != nullptr) {
            Check(element->firstChild->parent == element);
            element = element->firstChild;
            continue;
        }
        while (element != root && element->nextSibling == nullptr) element = element->parent;
        if (element == root) break;
        Check(element->nextSibling->parent == element->parent);
        element = element->nextSibling;
    }
    return count;
}

}  // namespace XmlDocFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    XmlDoc doc(u"config", ZKKR::GetFallbackHeap());
    XmlDoc::Element* defaults = doc.FindOrAddChild(doc.GetRootHolder(), u"Display", true);
    XmlDocFuzz::Check(defaults != nullptr);
    const zk_int32 result = doc.ParseMemory(data + 1, size - 1, static_cast<zk_uint8>(data[0] % 5));
    XmlDocFuzz::Check(result == XmlDoc::kResultOk || result == XmlDoc::kResultParseError);
    XmlDocFuzz::Check(XmlDocFuzz::Walk(doc) == doc.GetElementCount());
    // Finding by name after the parse: the default is still there, and reuse gives it back.
    XmlDocFuzz::Check(doc.FindOrAddChild(doc.GetRootHolder(), u"Display", true) == defaults);
    return 0;
}
