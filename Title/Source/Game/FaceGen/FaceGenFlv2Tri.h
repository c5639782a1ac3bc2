// The F2TR vertex map of a face part (".flver2tri" entry of its face binder): for each FLVER mesh
// of the part, the FaceGen (TRI) vertex of each FLVER vertex, and from version 2 on the point sets
// the morph transfer moves. The file bytes are kept in an owned block and read through accessors
// that check every offset against the block, so the image is never rewritten.
//
// Contract: load on one thread, read from any afterwards. Load costs one copy of the entry and
// one pass over the tables; each lookup is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Memory/Memory.h"

namespace ZKKR {
class ZKAllocator;
}
class BinderMemoryReader;

class FaceGenFlv2Tri {
public:
    static constexpr zk_uint16 kNoVertex = 0xFFFF;
    static constexpr zk_size_t kHeaderSize = 20;
    static constexpr zk_size_t kTable1EntrySize = 12;
    static constexpr zk_size_t kTable2EntrySize = 16;
    static constexpr zk_size_t kPointSize = 16;

    // One point of a table-2 set: a position and its FaceGen vertex.
    struct Point {
        float x;
        float y;
        float z;
        zk_int32 vertex;
    };

    explicit FaceGenFlv2Tri(ZKKR::ZKAllocator* allocator) : m_allocator(allocator), m_bytes(allocator) { Reset(); }
    virtual ~FaceGenFlv2Tri() {}
    FaceGenFlv2Tri(const FaceGenFlv2Tri&) = delete;
    FaceGenFlv2Tri& operator=(const FaceGenFlv2Tri&) = delete;

    // Reads the binder's first ".flver2tri" entry (extension in any case) and parses it; false
    // without one, when it cannot be read or when it fails Parse.
    bool Load(BinderMemoryReader& reader);
    // Copies the bytes and checks them: at least 20 bytes, "F2TR", byte 4 zero, and every table
    // and every list the tables name inside the bytes. False (nothing kept) otherwise.
    bool Parse(const void* bytes, zk_size_t size);

    bool IsLoaded() const { return m_table1 != nullptr; }
    zk_uint16 GetVersion() const { return m_version; }
    zk_uint32 GetMeshCount() const { return m_table1Count; }
    zk_uint32 GetPointSetCount() const { return m_table2Count; }
    // The FLVER vertex count of a mesh; 0 for a mesh beyond the table.
    zk_uint32 GetMeshVertexCount(zk_uint32 mesh) const;
    // The FaceGen vertex of a FLVER vertex; kNoVertex for one without a counterpart and for a
    // mesh or vertex beyond the table.
    zk_uint16 GetIndex(zk_uint32 mesh, zk_uint32 vertex) const;
    // The point count and move-set byte of a table-2 set; 0 beyond the table.
    zk_uint32 GetPointCount(zk_uint32 set) const;
    zk_uint8 GetMoveSet(zk_uint32 set) const;
    // A point of a set; false (point untouched) beyond the set or the table.
    bool GetPoint(zk_uint32 set, zk_uint32 index, Point& point) const;
    // Bytes the allocator lost while the entry was read.
    zk_uint32 GetMemoryUsed() const { return m_memoryUsed; }

private:
    void Reset();
    // Checks the first total bytes of the held block and points the tables into them; empties the
    // block when refused.
    bool ParseHeld(zk_uint64 total);
    const zk_uint8* Data() const { return static_cast<const zk_uint8*>(m_bytes.GetData()); }

    ZKKR::ZKAllocator* m_allocator;
    Memory m_bytes;
    const zk_uint8* m_table1;
    const zk_uint8* m_table2;
    zk_uint16 m_version;
    zk_uint32 m_table1Count;
    zk_uint32 m_table2Count;
    zk_uint32 m_memoryUsed = 0;
};
