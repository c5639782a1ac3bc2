// The world map list: the maps that form one connected world, read from the text file
// "map:/Map/WorldMapList/WorldMapList.list" (one map name a line; lines that are empty or start
// with '#' are comments; the first token of a line counts). The ids are kept in file order, and a
// look-up from id to its first position. Load costs two passes over the bytes and a sort of the
// ids; a look-up is one binary search. The arrays live on the allocator given at construction.
//
// A name that is not "mAA_BB_CC_DD" with two decimal digits for each number stores nothing (the
// list keeps only ids that name a map). The list may hold any number of maps; the world decides
// how many it uses.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

class MapWorldList : public ZKUT::ZKReferenceCountObject {
public:
    static const char* GetRuntimeTypeName() { return "MapWorldList"; }
    // Bytes of a line read at a time; the rest of a longer line is read as the next line.
    static constexpr zk_size_t kMaxLineBytes = 511;

    explicit MapWorldList(ZKKR::ZKAllocator* allocator);
    ~MapWorldList() override;
    // Frees the object to the allocator it was created on (Create).
    void DeleteSelf() override;
    // A list on the allocator, with no reference yet; null when the allocation fails.
    static MapWorldList* Create(ZKKR::ZKAllocator* allocator);

    // Parses the file, replacing what the list held. True when at least one line was not a
    // comment; false for no data, a size of 0, or comments only (the list is then empty).
    bool Load(const void* data, zk_size_t size);

    // Stored ids; the array has one slot per counted line, so GetCapacity can exceed GetCount and
    // the slots past GetCount hold -1.
    zk_int32 GetCount() const { return m_count; }
    zk_int32 GetCapacity() const { return m_capacity; }
    const zk_int32* GetIds() const { return m_ids; }
    // The id at position j, or -1 outside the stored ids.
    zk_int32 GetId(zk_int32 j) const { return j >= 0 && j < m_count ? m_ids[j] : -1; }
    // The first position of the id, or -1 when the list does not hold it.
    zk_int32 FindPosition(zk_int32 mapId) const;

private:
    struct Position {
        zk_int32 id;
        zk_int32 position;
    };
    void Clear();

    ZKKR::ZKAllocator* m_allocator;
    zk_int32 m_count = 0;
    zk_int32 m_capacity = 0;
    zk_int32* m_ids = nullptr;
    // Sorted by id, one entry an id.
    Position* m_positions = nullptr;
    zk_int32 m_positionCount = 0;
};
