/*
 * Turns the shader XML into a map of fixed-size records and answers lookups from it. Load parses
 * the whole document first, then walks the ShaderList elements under the root and copies each
 * Shader element's attributes into a record, so nothing in the table points into the document
 * afterwards. Names are cut to the same length when stored and when looked up, and the map
 * compares them ignoring case, so both sides must keep following the same two rules.
 */
#include "Title/Source/Graphics/AppModel/AppFlverShaderInfoTable.h"

#include <algorithm>

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/XmlDoc.h"
#include "Title/Source/Graphics/AppModel/AssetConfigData.h"

namespace AppFlverShaderInfoTableDetail {

// Folds only A to Z; accented and other letters compare by their exact code.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// The view does not own its characters, so the string must outlive it.
std::u16string_view View(const ZKTX::ZKWString& text) { return std::u16string_view(text.data(), text.size()); }

// The attribute of that name, ignoring case; null when absent.
const ZKTX::ZKWString* FindAttribute(const XmlDoc::Element* element, std::u16string_view name) {
    // The first match wins. The pointer refers to a string inside the document and is valid only
    // as long as that document lives.
    for (const XmlDoc::Attribute& attribute : element->attributes)
        if (AppModelEqualsNoCase(View(attribute.name), name)) return &attribute.value;
    return nullptr;
}

}  // namespace AppFlverShaderInfoTableDetail

bool AppFlverShaderInfoTable::NoCaseLess::operator()(const std::u16string& a, const std::u16string& b) const {
    using AppFlverShaderInfoTableDetail::Lower;
    // Names that differ only in case are equivalent keys here, so "Phn_A" and "phn_a" share one
    // record.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return Lower(x) < Lower(y); });
}

AppFlverShaderInfoTable::AppFlverShaderInfoTable(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

AppFlverShaderInfoTable::~AppFlverShaderInfoTable() { m_records.clear(); }

void AppFlverShaderInfoTable::CopyName(zk_wchar (&out)[AppFlverShaderInfoRecord::kNameCapacity], const zk_wchar* text,
                                       zk_size_t length) {
    // One place is kept for the terminator: a text of 50 characters gives n = 39, filling places 0
    // to 38 and leaving place 39 zero. A text of 3 has places 3 to 39 cleared, so nothing of an
    // older name remains.
    const zk_size_t n = std::min<zk_size_t>(length, AppFlverShaderInfoRecord::kNameCapacity - 1);
    for (zk_size_t i = 0; i < n; ++i) out[i] = text[i];
    for (zk_size_t i = n; i < AppFlverShaderInfoRecord::kNameCapacity; ++i) out[i] = 0;
}

zk_int32 AppFlverShaderInfoTable::DecodeEnvLitMode(const std::u16string& value, bool present) {
    if (!present) return 2;
    // The position in this array is the returned code, so the order must not change: "gi" matches
    // at index 3 and returns 3.
    static const char16_t* const kModes[] = {u"None", u"SH", u"Hemi", u"GI"};
    for (zk_int32 i = 0; i < 4; ++i)
        if (AppModelEqualsNoCase(value, kModes[i])) return i;
    return 2;
}

bool AppFlverShaderInfoTable::Load(const void* bytes, zk_size_t size, zk_uint8 flag) {
    using namespace AppFlverShaderInfoTableDetail;
    // Cleared before parsing, so a second Load replaces the table instead of adding to it.
    m_records.clear();
    XmlDoc document(u"Root", GetHeapAllocator(kAppHeapTemp));
    if (document.ParseMemory(bytes, size, flag) != XmlDoc::kResultOk || document.GetRoot() == nullptr) {
        // A document that fails part-way keeps nothing of what it read.
        return true;
    }
    // Only direct children are visited at both levels, and several ShaderList elements add to the
    // same table.
    for (const XmlDoc::Element* list = document.GetRoot()->firstChild; list != nullptr; list = list->nextSibling) {
        if (!AppModelEqualsNoCase(View(list->name), u"ShaderList")) continue;
        for (const XmlDoc::Element* shader = list->firstChild; shader != nullptr; shader = shader->nextSibling) {
            if (!AppModelEqualsNoCase(View(shader->name), u"Shader")) continue;
            const ZKTX::ZKWString* name = FindAttribute(shader, u"Name");
            const ZKTX::ZKWString* vs = FindAttribute(shader, u"VS");
            const ZKTX::ZKWString* ps = FindAttribute(shader, u"PS");
            const ZKTX::ZKWString* mode = FindAttribute(shader, u"EnvLitMode");
            const ZKTX::ZKWString* cloth = FindAttribute(shader, u"ClothMatching");
            // The record starts from its defaults, so a missing Name, PS or VS attribute leaves an
            // empty string there.
            AppFlverShaderInfoRecord record;
            if (name != nullptr) CopyName(record.name, name->data(), name->size());
            if (ps != nullptr) CopyName(record.pixelProgram, ps->data(), ps->size());
            if (vs != nullptr) CopyName(record.vertexProgram, vs->data(), vs->size());
            record.envLitMode =
                DecodeEnvLitMode(mode != nullptr ? std::u16string(View(*mode)) : std::u16string(), mode != nullptr);
            record.clothMatching =
                cloth != nullptr && (AppModelEqualsNoCase(View(*cloth), u"true") || AppModelEqualsNoCase(View(*cloth), u"1"));
            // The first record of a name stays.
            m_records.emplace(std::u16string(record.name), record);
        }
    }
    return true;
}

bool AppFlverShaderInfoTable::Find(const zk_wchar* name, AppFlverShaderInfoRecord& out) const {
    if (name == nullptr) return false;
    std::u16string key(name);
    // A 45-character name is stored under its first 39 characters, so the key is cut to 39 as
    // well; without this it would never match.
    if (key.size() > AppFlverShaderInfoRecord::kNameCapacity - 1) key.resize(AppFlverShaderInfoRecord::kNameCapacity - 1);
    const auto found = m_records.find(key);
    // On a miss out is left untouched, so callers must check the result before reading it.
    if (found == m_records.end()) return false;
    out = found->second;
    return true;
}
