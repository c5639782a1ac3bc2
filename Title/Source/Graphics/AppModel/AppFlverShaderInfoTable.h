#pragma once
// The shader info table: for each short shader name a material uses, the vertex and pixel programs,
// the environment lighting it expects and whether it takes part in cloth matching, read once from
// the shader information XML file. Load is O(file); Find is O(log shaders).
#include <map>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Serialize/Xml/ZKSaxParser.h"

namespace ZKKR {
class ZKAllocator;
}

struct AppFlverShaderInfoRecord {
    static constexpr zk_int32 kNameCapacity = 40;
    // At most 39 characters each, terminated.
    zk_wchar name[kNameCapacity] = {};
    zk_wchar pixelProgram[kNameCapacity] = {};
    zk_wchar vertexProgram[kNameCapacity] = {};
    // "None" 0, "SH" 1, "Hemi" 2, "GI" 3; anything else and a missing attribute 2.
    zk_int32 envLitMode = 2;
    bool clothMatching = false;
};

class AppFlverShaderInfoTable : public ZKUT::ZKSaxEventListener {
public:
    explicit AppFlverShaderInfoTable(ZKKR::ZKAllocator* allocator);
    ~AppFlverShaderInfoTable() override;

    // Empties the table and reads the document; a document that does not parse leaves it empty.
    // Always true. flag: the character set handed to the XML reader.
    bool Load(const void* bytes, zk_size_t size, zk_uint8 flag);
    // The name is cut to its first 39 characters and looked up ignoring case.
    bool Find(const zk_wchar* name, AppFlverShaderInfoRecord& out) const;
    zk_size_t GetCount() const { return m_records.size(); }

    // Texts longer than 39 characters keep their first 39: a longer name could not be looked up
    // through Find, which cuts its argument the same way.
    static void CopyName(zk_wchar (&out)[AppFlverShaderInfoRecord::kNameCapacity], const zk_wchar* text,
                         zk_size_t length);
    static zk_int32 DecodeEnvLitMode(const std::u16string& value, bool present);

private:
    struct NoCaseLess {
        bool operator()(const std::u16string& a, const std::u16string& b) const;
    };

    ZKKR::ZKAllocator* m_allocator;
    std::map<std::u16string, AppFlverShaderInfoRecord, NoCaseLess> m_records;
};
