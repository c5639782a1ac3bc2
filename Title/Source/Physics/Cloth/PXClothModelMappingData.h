// The counted copy of a cloth model mapping file: which cloth set-ups and cloth buffers belong to
// a model. Load checks the header, every table and every pointer field against the copy before
// anything reads them; a refused file holds nothing. Load is O(size).
//
// Layout (little-endian): byte 4 = 3, byte 5 = 2; at 0x08 table 1's offset, then (entry size,
// entry count) of tables 1, 2 and 3; table 2 follows table 1 and table 3 table 2. Pointer fields
// are offsets from the file start, 0 meaning none.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

// One mesh's record of table 1: the simulated cloth that drives the mesh (negative: none), the
// vertex index map (16-bit entries, 0xFFFF for a vertex the cloth does not drive) and a byte per
// vertex. The arrays have no stored length: the counts are what remains of the file after their
// start, and entries past them read as "not driven" and 0.
struct PXClothMeshRecord {
    zk_int16 clothIndex = -1;
    const zk_uint8* vertexMap = nullptr;
    zk_uint32 vertexMapCount = 0;
    const zk_uint8* vertexBytes = nullptr;
    zk_uint32 vertexByteCount = 0;

    zk_uint16 GetMapEntry(zk_uint32 vertex) const {
        if (vertex >= vertexMapCount) return 0xFFFF;
        return static_cast<zk_uint16>(vertexMap[2 * zk_size_t{vertex}] | (vertexMap[2 * zk_size_t{vertex} + 1] << 8));
    }
    zk_uint8 GetVertexByte(zk_uint32 vertex) const { return vertex < vertexByteCount ? vertexBytes[vertex] : 0; }
};

class PXClothModelMappingData : public ZKUT::ZKReferenceCountObject {
public:
    static constexpr zk_uint32 kHeaderSize = 0x24;
    // Entry fields read by the game: table 1 pointers at 4 and 8; table 2 pointers at 0..0x14
    // and its key at 0x20; table 3 words at 0..0x0C.
    static constexpr zk_uint32 kTable1MinEntrySize = 12;
    static constexpr zk_uint32 kTable2MinEntrySize = 0x24;
    static constexpr zk_uint32 kTable3MinEntrySize = 16;

    explicit PXClothModelMappingData(ZKKR::ZKAllocator* allocator);
    ~PXClothModelMappingData() override;
    void DeleteSelf() override;

    // False for wrong version bytes, a table or pointer outside the file, or a failed allocation.
    bool Load(const void* data, zk_uint32 size);
    // The first table 2 entry with that sub-type key whose name is exactly name; null when none.
    const zk_uint8* FindEntry(const char* name, zk_uint32 subType) const;
    // Table 1 entry mesh as a mesh record (the cloth index is the low 16 bits of its first word);
    // false, with out reset, when there is no such entry.
    bool GetMeshRecord(zk_uint32 mesh, PXClothMeshRecord& out) const;

    zk_uint32 GetSize() const { return m_size; }
    const zk_uint8* GetHeader() const { return m_header; }
    const zk_uint8* GetTable(zk_int32 table) const;  // 1..3
    zk_uint32 GetEntrySize(zk_int32 table) const;
    zk_uint32 GetEntryCount(zk_int32 table) const;
    const zk_uint8* GetEntry(zk_int32 table, zk_uint32 index) const;
    // The bytes a pointer field of an entry refers to (checked at load), null for 0.
    const zk_uint8* ResolvePointer(const zk_uint8* entry, zk_uint32 fieldOffset) const;

private:
    void Free();
    static zk_uint32 GetEntrySizeOf(const zk_uint8* header, zk_int32 table);
    static zk_uint32 GetEntryCountOf(const zk_uint8* header, zk_int32 table);

    ZKKR::ZKAllocator* m_allocator;
    zk_uint8* m_copy;
    zk_uint32 m_size;
    const zk_uint8* m_header;
    const zk_uint8* m_tables[3];
};
