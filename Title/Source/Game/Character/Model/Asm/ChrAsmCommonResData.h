// What the common cloth binder holds once read: its textures and the cloth collision data of the
// equipment parts, one entry per ".hkx" file of the binder, found by part group and model id.
//
// Contract: main thread only. The binder's bytes come from outside: entry names are checked before
// use (a name that does not have the expected shape is skipped) and entry data is read only where
// it lies inside the binder.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/CommonbndFileCap.h"

namespace ZKKR {
class ZKAllocator;
}
class HavokClothCollidableData;

struct ClothCollidableEntry {
    // 0 "HD", 1 "BD", 2 "AM", 3 "LG", 4 "WP".
    zk_uint16 group = 0;
    zk_uint16 modelId = 0;
    // Holds one reference.
    HavokClothCollidableData* data = nullptr;
};

class ChrAsmCommonResData : public CommonPartsData {
public:
    static constexpr zk_int32 kGroupCount = 5;

    explicit ChrAsmCommonResData(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~ChrAsmCommonResData();
    ChrAsmCommonResData(const ChrAsmCommonResData&) = delete;
    ChrAsmCommonResData& operator=(const ChrAsmCommonResData&) = delete;

    // Clears the old content, then reads the binder: its textures and its cloth files. False when
    // the bytes are no binder.
    bool Load(const void* data, zk_uint32 size);
    // Every cloth reference released, the table freed, the textures emptied.
    void Clear();

    const ClothCollidableEntry* GetEntries() const { return m_entries; }
    zk_uint32 GetEntryCount() const { return m_entryCount; }

    // The group and model id a cloth file name gives (its file name without folder): the two
    // prefix letters exactly, one further character, then four decimal digits, and the extension
    // ".hkx" in any case. False for any other name.
    static bool ParseClothEntryName(const zk_wchar* fileName, zk_uint16& group, zk_uint16& modelId);

private:
    ZKKR::ZKAllocator* m_allocator;
    ClothCollidableEntry* m_entries = nullptr;
    zk_uint32 m_entryCount = 0;
};

// Reads common binders into ChrAsmCommonResData; the game installs it into CommonbndFileCap.
class ChrAsmCommonResLoader : public CommonPartsLoader {
public:
    CommonPartsData* Load(ZKKR::ZKAllocator* allocator, const void* data, zk_uint32 size) override;
    void Destroy(CommonPartsData* partsData, ZKKR::ZKAllocator* allocator) override;
    // The process's loader, installed by the character module.
    static ChrAsmCommonResLoader& Get();
};
