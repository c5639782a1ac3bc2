#include "Title/Source/Game/FaceGen/FaceGenFlv2Tri.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Title/Source/Game/FaceGen/FaceGenBinderEntry.h"

namespace FaceGenFlv2TriDetail {

// Whether count elements of size bytes from offset lie inside a block of size total.
bool Fits(zk_uint64 offset, zk_uint64 count, zk_uint64 size, zk_uint64 total) {
    return offset <= total && count * size <= total - offset;
}

}  // namespace FaceGenFlv2TriDetail

void FaceGenFlv2Tri::Reset() {
    m_bytes.Free();
    m_table1 = nullptr;
    m_table2 = nullptr;
    m_version = 0;
    m_table1Count = 0;
    m_table2Count = 0;
}

bool FaceGenFlv2Tri::Load(BinderMemoryReader& reader) {
    // A failed load keeps no earlier map.
    Reset();
    m_memoryUsed = 0;
    if (!SeekFaceGenBinderEntry(reader, u".flver2tri")) return false;
    Memory entry(m_allocator);
    const zk_uint32 before = m_allocator != nullptr ? m_allocator->GetFreeSize() : 0;
    const zk_uint32 read = reader.ReadEntry(entry);
    const zk_uint32 after = m_allocator != nullptr ? m_allocator->GetFreeSize() : 0;
    m_memoryUsed = before > after ? before - after : 0;
    if (read == 0) return false;
    // The read block becomes the map's own: parsed in place, not copied again.
    m_bytes.Swap(entry);
    return ParseHeld(read);
}

bool FaceGenFlv2Tri::Parse(const void* bytes, zk_size_t size) {
    Reset();
    if (bytes == nullptr || size == 0 || !m_bytes.CopyFrom(bytes, size)) return false;
    return ParseHeld(size);
}

bool FaceGenFlv2Tri::ParseHeld(zk_uint64 total) {
    using FaceGenFlv2TriDetail::Fits;
    const zk_uint8* data = Data();
    // Only the bytes the read delivered count, never more than the block holds.
    if (total > m_bytes.GetSize()) total = m_bytes.GetSize();
    if (data == nullptr || total < kHeaderSize || std::memcmp(data, "F2TR", 4) != 0 || data[4] != 0) {
        Reset();
        return false;
    }
    // Byte 5 says whether the offsets were turned into addresses; here they always stay offsets
    // and are checked below, whatever it holds.
    const zk_uint16 version = ZKUT::LoadLittleEndian16(data + 6);
    const zk_uint32 table1Offset = ZKUT::LoadLittleEndian16(data + 10);
    const zk_uint32 table1Count = ZKUT::LoadLittleEndian16(data + 12);
    const zk_uint32 table2Count = version >= 2 ? ZKUT::LoadLittleEndian16(data + 16) : 0;
    const zk_uint64 table2Offset = table1Offset + static_cast<zk_uint64>(kTable1EntrySize) * table1Count;
    bool valid = Fits(table1Offset, table1Count, kTable1EntrySize, total) &&
                 Fits(table2Offset, table2Count, kTable2EntrySize, total);
    // The first word of each entry is never read, so whatever it holds does not fail the map;
    // only the lists the accessors read must lie inside the bytes.
    for (zk_uint32 i = 0; valid && i < table1Count; ++i) {
        const zk_uint8* entry = data + table1Offset + kTable1EntrySize * i;
        valid = Fits(ZKUT::LoadLittleEndian32(entry + 4), ZKUT::LoadLittleEndian16(entry + 8), 2, total);
    }
    for (zk_uint32 i = 0; valid && i < table2Count; ++i) {
        const zk_uint8* entry = data + table2Offset + kTable2EntrySize * i;
        valid = Fits(ZKUT::LoadLittleEndian32(entry + 4), ZKUT::LoadLittleEndian16(entry + 8), kPointSize, total);
    }
    if (!valid) {
        Reset();
        return false;
    }
    m_version = version;
    m_table1 = data + table1Offset;
    m_table1Count = table1Count;
    m_table2 = version >= 2 ? data + table2Offset : nullptr;
    m_table2Count = table2Count;
    return true;
}

zk_uint32 FaceGenFlv2Tri::GetMeshVertexCount(zk_uint32 mesh) const {
    if (mesh >= m_table1Count) return 0;
    return ZKUT::LoadLittleEndian16(m_table1 + kTable1EntrySize * mesh + 8);
}

zk_uint16 FaceGenFlv2Tri::GetIndex(zk_uint32 mesh, zk_uint32 vertex) const {
    if (vertex >= GetMeshVertexCount(mesh)) return kNoVertex;
    const zk_uint32 list = ZKUT::LoadLittleEndian32(m_table1 + kTable1EntrySize * mesh + 4);
    return ZKUT::LoadLittleEndian16(Data() + list + 2 * static_cast<zk_size_t>(vertex));
}

zk_uint32 FaceGenFlv2Tri::GetPointCount(zk_uint32 set) const {
    if (set >= m_table2Count) return 0;
    return ZKUT::LoadLittleEndian16(m_table2 + kTable2EntrySize * set + 8);
}

zk_uint8 FaceGenFlv2Tri::GetMoveSet(zk_uint32 set) const {
    if (set >= m_table2Count) return 0;
    return m_table2[kTable2EntrySize * set + 10];
}

bool FaceGenFlv2Tri::GetPoint(zk_uint32 set, zk_uint32 index, Point& point) const {
    if (index >= GetPointCount(set)) return false;
    const zk_uint32 list = ZKUT::LoadLittleEndian32(m_table2 + kTable2EntrySize * set + 4);
    const zk_uint8* p = Data() + list + kPointSize * static_cast<zk_size_t>(index);
    const zk_uint32 bits[3] = {ZKUT::LoadLittleEndian32(p), ZKUT::LoadLittleEndian32(p + 4),
                               ZKUT::LoadLittleEndian32(p + 8)};
    std::memcpy(&point.x, &bits[0], 4);
    std::memcpy(&point.y, &bits[1], 4);
    std::memcpy(&point.z, &bits[2], 4);
    point.vertex = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(p + 12));
    return true;
}
