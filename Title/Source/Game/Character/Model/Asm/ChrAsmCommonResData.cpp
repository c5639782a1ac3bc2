/*
 * Reads a binder held in memory into a texture container and a table of reference-counted cloth
 * collision objects. The loader creates the data object, has it parse the bytes and hands it out
 * as the base type; Destroy takes it back with the same allocator. Loading starts by clearing, so
 * a failed load leaves the object empty rather than with its earlier content. Entries that cannot
 * be used are skipped one by one and do not fail the load.
 */
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCommonResData.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Text/ZKPathUtil.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"

namespace ChrAsmCommonResDataDetail {

// The position in this table is the group number stored in an entry, so reordering it changes what
// the entries mean.
constexpr const zk_wchar* kGroupPrefixes[ChrAsmCommonResData::kGroupCount] = {u"HD", u"BD", u"AM", u"LG", u"WP"};
// Bounds the table allocation, because the entry count comes from the binder itself.
constexpr zk_uint32 kMaxEntries = 4096;

zk_wchar Lower(zk_wchar c) { return c >= u'A' && c <= u'Z' ? static_cast<zk_wchar>(c - u'A' + u'a') : c; }

bool IsHkxExtension(const zk_wchar* extension) {
    if (extension == nullptr) return false;
    const zk_wchar* expected = u".hkx";
    // Stops at the first mismatch, so an extension shorter than four characters ends at its
    // terminator and is not read past. The test after the loop refuses longer ones such as
    // ".hkxa".
    for (zk_int32 i = 0; i < 4; ++i)
        if (Lower(extension[i]) != expected[i]) return false;
    return extension[4] == 0;
}

}  // namespace ChrAsmCommonResDataDetail

ChrAsmCommonResData::~ChrAsmCommonResData() { Clear(); }

// "AM_0123.hkx" gives group 2 and model id 123. The outputs are written only on success, so a
// caller's values survive a refused name.
bool ChrAsmCommonResData::ParseClothEntryName(const zk_wchar* fileName, zk_uint16& group, zk_uint16& modelId) {
    using namespace ChrAsmCommonResDataDetail;
    if (fileName == nullptr || !IsHkxExtension(ZKTX::FindExtension(fileName))) return false;
    zk_int32 found = -1;
    for (zk_int32 g = 0; g < kGroupCount; ++g)
        if (fileName[0] == kGroupPrefixes[g][0] && fileName[1] == kGroupPrefixes[g][1]) found = g;
    // The third character may be anything but the terminator; without this test a two-letter name
    // would be read past its end.
    if (found < 0 || fileName[2] == 0) return false;
    // Every digit must be one: anything else would read as a value out of the digit range (and a
    // name too short ends at its terminator, which is no digit).
    zk_uint32 value = 0;
    for (zk_int32 i = 3; i < 7; ++i) {
        const zk_wchar c = fileName[i];
        if (c < u'0' || c > u'9') return false;
        value = value * 10 + static_cast<zk_uint32>(c - u'0');
    }
    // Four digits give at most 9999, which fits 16 bits.
    group = static_cast<zk_uint16>(found);
    modelId = static_cast<zk_uint16>(value);
    return true;
}

void ChrAsmCommonResData::Clear() {
    // The table is raw memory and is freed without destructors, so each entry's reference has to
    // be given back by hand first.
    for (zk_uint32 i = 0; i < m_entryCount; ++i)
        if (m_entries[i].data != nullptr) m_entries[i].data->Unref();
    if (m_entries != nullptr) m_allocator->Free(m_entries);
    m_entries = nullptr;
    m_entryCount = 0;
    ZKKR::DeleteObject(textureContainer, m_allocator);
    textureContainer = nullptr;
}

bool ChrAsmCommonResData::Load(const void* data, zk_uint32 size) {
    using namespace ChrAsmCommonResDataDetail;
    Clear();
    if (m_allocator == nullptr) return false;
    BinderMemoryReader reader(m_allocator);
    if (data == nullptr || !reader.Open(data, size)) return false;
    textureContainer = new (m_allocator) TextureContainer(m_allocator);
    if (textureContainer != nullptr) textureContainer->LoadFromBinder(reader);
    const zk_uint32 count = reader.GetEntryCount();
    // The limit applies to collected entries, not to entries looked at: with 5000 in the binder,
    // all may be visited until 4096 have been kept.
    const zk_uint32 capacity = count < kMaxEntries ? count : kMaxEntries;
    if (capacity == 0) return true;
    ClothCollidableEntry* collected =
        static_cast<ClothCollidableEntry*>(m_allocator->Allocate(sizeof(ClothCollidableEntry) * capacity));
    // Without memory for the table the load still succeeds, with the textures but no cloth
    // entries.
    if (collected == nullptr) return true;
    zk_uint32 used = 0;
    ZKTX::ZKWString name;
    for (zk_uint32 index = 0; index < count && used < capacity; ++index) {
        if (!reader.SeekEntry(index)) continue;
        name.clear();
        reader.GetEntryName(name);
        zk_uint16 group = 0;
        zk_uint16 modelId = 0;
        // A name without a folder is its own file name.
        const zk_wchar* fileName = ZKTX::FindFileName(name.c_str());
        if (!ParseClothEntryName(fileName != nullptr ? fileName : name.c_str(), group, modelId)) continue;
        // Only bytes stored as they are and lying inside the binder are read.
        const void* bytes = reader.IsEntryCompressed() ? nullptr : reader.GetEntryData();
        const zk_uint32 bytesSize = reader.GetReadableEntrySize();
        if (bytes == nullptr || bytesSize == 0) continue;
        HavokClothCollidableData* cloth = new (m_allocator) HavokClothCollidableData(m_allocator);
        if (cloth == nullptr) continue;
        // Taken before loading so that the failure path can drop the object with Unref. On success
        // this same reference becomes the one the table entry holds.
        cloth->AddRef();
        if (!cloth->Load(bytes, bytesSize)) {
            cloth->Unref();
            continue;
        }
        // The slot is uninitialised memory, so every field must be assigned. Two files with the
        // same group and id both get an entry, in binder order.
        ClothCollidableEntry& entry = collected[used++];
        entry.group = group;
        entry.modelId = modelId;
        entry.data = cloth;
    }
    // An empty table is not kept: the entry pointer stays null whenever the count is 0.
    if (used == 0) {
        m_allocator->Free(collected);
        return true;
    }
    m_entries = collected;
    m_entryCount = used;
    return true;
}

CommonPartsData* ChrAsmCommonResLoader::Load(ZKKR::ZKAllocator* allocator, const void* data, zk_uint32 size) {
    ChrAsmCommonResData* partsData = new (allocator) ChrAsmCommonResData(allocator);
    if (partsData == nullptr) return nullptr;
    if (!partsData->Load(data, size)) {
        ZKKR::DeleteObject(partsData, allocator);
        return nullptr;
    }
    return partsData;
}

// The pointer must come from this loader's Load, as the downcast is unchecked. Deleting through
// the derived type runs the destructor that releases the cloth references.
void ChrAsmCommonResLoader::Destroy(CommonPartsData* partsData, ZKKR::ZKAllocator* allocator) {
    ChrAsmCommonResData* data = static_cast<ChrAsmCommonResData*>(partsData);
    ZKKR::DeleteObject(data, allocator);
}

ChrAsmCommonResLoader& ChrAsmCommonResLoader::Get() {
    static ChrAsmCommonResLoader loader;
    return loader;
}
