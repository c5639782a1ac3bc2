// The animation files of a binder (".mba", ".asa", ".nsa", ".qsa", ".dwa"), each copied into a
// 16-aligned block and located by the runtime's format of its extension.
//
// Contract: main thread only. Load reads each animation entry once through the temporary heap and
// keeps one copy on the allocator. Files whose format the runtime lacks, or whose bytes it
// refuses, are left out.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace MR {
class AnimSource;
}

class MorphemeAnimData : public ZKUT::ZKReferenceCountObject {
public:
    static constexpr zk_uint8 kFormatCodeCount = 5;

    explicit MorphemeAnimData(ZKKR::ZKAllocator* allocator);
    ~MorphemeAnimData() override;
    void DeleteSelf() override;

    // Frees earlier data; false for no data, a code above 4, a format the runtime lacks or bytes
    // its format refuses (nothing is kept then).
    bool Load(const void* bytes, zk_size_t size, zk_uint8 formatCode);
    void Unload();

    const MR::AnimSource* GetAnimation() const { return m_animation; }
    zk_uint32 GetSize() const { return m_size; }

    // The format code of a file name's extension ("mba" 0, "asa" 1, "nsa" 2, "qsa" 3, "dwa" 4,
    // ignoring case), or -1.
    static zk_int32 FormatCodeFromName(const char* name);

private:
    ZKKR::ZKAllocator* m_allocator;
    void* m_block;
    zk_uint32 m_size;
    const MR::AnimSource* m_animation;
};

class MorphemeAnimBinderData : public ZKUT::ZKReferenceCountObject {
public:
    struct Item {
        char* name;  // file name without folder, extension included
        MorphemeAnimData* data;
    };

    explicit MorphemeAnimBinderData(ZKKR::ZKAllocator* allocator);
    ~MorphemeAnimBinderData() override;
    void DeleteSelf() override;

    // Drops earlier items, then loads every animation entry of the binder. Success with no items
    // when the binder holds none; false for bytes that are not a binder or an item array that
    // cannot be had.
    bool Load(const void* bytes, zk_size_t size);
    void Unload();

    zk_uint16 GetItemCount() const { return m_itemCount; }
    const Item* GetItem(zk_uint32 index) const { return index < m_itemCount ? &m_items[index] : nullptr; }

    // How many times containers hold the binder (added and not yet removed).
    zk_uint16 GetUseCount() const { return m_useCount; }
    void SetUseCount(zk_uint16 count) { m_useCount = count; }

private:
    ZKKR::ZKAllocator* m_allocator;
    Item* m_items;
    zk_uint16 m_itemCount;
    zk_uint16 m_useCount;
};
