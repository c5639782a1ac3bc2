/*
 * Validates a mapping file in the caller's memory, takes a private copy and answers lookups from
 * that copy. Load is the gate: it places the three tables, checks the pointer fields of the first
 * two and fills the members only once the checks and the allocation have succeeded. The lookups
 * lean on those checks and do little testing of their own. The pointers they return lie inside the
 * copy, so they die with the next Load or with the object.
 */
#include "Title/Source/Physics/Cloth/PXClothModelMappingData.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace PXClothModelMappingDataDetail {

using ZKUT::LoadLittleEndian32;

// Every non-zero pointer field of the entries must point inside the file; names must end inside.
bool CheckPointers(const zk_uint8* file, zk_uint32 size, const zk_uint8* table, zk_uint32 entrySize, zk_uint32 count,
                   const zk_uint32* fields, zk_uint32 fieldCount, bool firstIsName) {
    // The caller must already have shown that the table lies inside the file and that its entries
    // are large enough for the listed fields. With a count of 0 nothing is read.
    for (zk_uint32 e = 0; e < count; ++e) {
        const zk_uint8* entry = table + zk_size_t(entrySize) * e;
        for (zk_uint32 f = 0; f < fieldCount; ++f) {
            zk_uint32 offset = LoadLittleEndian32(entry + fields[f]);
            if (offset == 0) continue;
            if (offset >= size) return false;
            // The search stops at the file's end, so a name without a terminator is refused here.
            // FindEntry relies on this when it runs strcmp on stored names.
            if (firstIsName && f == 0 && std::memchr(file + offset, 0, size - offset) == nullptr) return false;
        }
    }
    return true;
}

}  // namespace PXClothModelMappingDataDetail

PXClothModelMappingData::PXClothModelMappingData(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_copy(nullptr), m_size(0), m_header(nullptr), m_tables{nullptr, nullptr, nullptr} {}

PXClothModelMappingData::~PXClothModelMappingData() { Free(); }

void PXClothModelMappingData::DeleteSelf() { ZKKR::DeleteObject(this, m_allocator); }

// Puts the object back in its just-constructed state, in which counts read 0 and lookups find
// nothing, so a second call is harmless.
void PXClothModelMappingData::Free() {
    if (m_copy != nullptr) m_allocator->Free(m_copy);
    m_copy = nullptr;
    m_size = 0;
    m_header = nullptr;
    m_tables[0] = m_tables[1] = m_tables[2] = nullptr;
}

bool PXClothModelMappingData::Load(const void* data, zk_uint32 size) {
    using namespace PXClothModelMappingDataDetail;
    // The old file goes before the new one is looked at, so a failed Load leaves the object empty,
    // and data must not point into the current copy.
    Free();
    const zk_uint8* bytes = static_cast<const zk_uint8*>(data);
    if (bytes == nullptr || size < kHeaderSize) return false;
    if (bytes[4] != 3 || bytes[5] != 2) return false;
    // The tables follow one another; each must lie inside the file and hold the fields read.
    const zk_uint32 minSizes[3] = {kTable1MinEntrySize, kTable2MinEntrySize, kTable3MinEntrySize};
    // 64-bit sums keep a huge size times count from wrapping to a small value that would pass the
    // check. With table 1 at 0x24 holding 2 entries of 12 bytes and table 2 holding 3 of 0x24, the
    // starts are 0x24, 0x3C and 0xA8.
    zk_uint64 starts[3];
    zk_uint64 cursor = LoadLittleEndian32(bytes + 0x08);
    for (zk_int32 t = 0; t < 3; ++t) {
        zk_uint32 entrySize = LoadLittleEndian32(bytes + 0x0C + 8 * t);
        zk_uint32 count = LoadLittleEndian32(bytes + 0x10 + 8 * t);
        if (count != 0 && entrySize < minSizes[t]) return false;
        starts[t] = cursor;
        cursor += zk_uint64(entrySize) * count;
        if (cursor > size) return false;
    }
    const zk_uint32 table1Fields[] = {4, 8};
    const zk_uint32 table2Fields[] = {0, 4, 8, 0x0C, 0x10, 0x14};
    // The static helpers read the caller's header because m_header is still null here, and the
    // member getters would return 0.
    if (!CheckPointers(bytes, size, bytes + starts[0], GetEntrySizeOf(bytes, 1), GetEntryCountOf(bytes, 1), table1Fields, 2, false) ||
        !CheckPointers(bytes, size, bytes + starts[1], GetEntrySizeOf(bytes, 2), GetEntryCountOf(bytes, 2), table2Fields, 6, true))
        return false;
    m_copy = static_cast<zk_uint8*>(m_allocator != nullptr ? m_allocator->AllocateAligned(size, 16) : nullptr);
    if (m_copy == nullptr) return false;
    std::memcpy(m_copy, bytes, size);
    m_size = size;
    m_header = m_copy;
    for (zk_int32 t = 0; t < 3; ++t) m_tables[t] = m_copy + starts[t];
    return true;
}

// Tables count from 1 and their size and count pairs lie 8 bytes apart, so table 2 has its size at
// 0x14 and its count at 0x18.
zk_uint32 PXClothModelMappingData::GetEntrySizeOf(const zk_uint8* header, zk_int32 table) {
    return ZKUT::LoadLittleEndian32(header + 0x0C + 8 * (table - 1));
}

zk_uint32 PXClothModelMappingData::GetEntryCountOf(const zk_uint8* header, zk_int32 table) {
    return ZKUT::LoadLittleEndian32(header + 0x10 + 8 * (table - 1));
}

const zk_uint8* PXClothModelMappingData::GetTable(zk_int32 table) const {
    return table >= 1 && table <= 3 ? m_tables[table - 1] : nullptr;
}

zk_uint32 PXClothModelMappingData::GetEntrySize(zk_int32 table) const {
    return m_header != nullptr && table >= 1 && table <= 3 ? GetEntrySizeOf(m_header, table) : 0;
}

zk_uint32 PXClothModelMappingData::GetEntryCount(zk_int32 table) const {
    return m_header != nullptr && table >= 1 && table <= 3 ? GetEntryCountOf(m_header, table) : 0;
}

const zk_uint8* PXClothModelMappingData::GetEntry(zk_int32 table, zk_uint32 index) const {
    // The count is 0 for a bad table number or when nothing is loaded, so this one test covers
    // those cases too.
    if (index >= GetEntryCount(table)) return nullptr;
    return GetTable(table) + zk_size_t(GetEntrySize(table)) * index;
}

const zk_uint8* PXClothModelMappingData::ResolvePointer(const zk_uint8* entry, zk_uint32 fieldOffset) const {
    if (entry == nullptr || m_copy == nullptr) return nullptr;
    zk_uint32 offset = ZKUT::LoadLittleEndian32(entry + fieldOffset);
    return offset != 0 && offset < m_size ? m_copy + offset : nullptr;
}

const zk_uint8* PXClothModelMappingData::FindEntry(const char* name, zk_uint32 subType) const {
    if (name == nullptr) return nullptr;
    for (zk_uint32 i = 0; i < GetEntryCount(2); ++i) {
        const zk_uint8* entry = GetEntry(2, i);
        if (ZKUT::LoadLittleEndian32(entry + 0x20) != subType) continue;
        const zk_uint8* entryName = ResolvePointer(entry, 0);
        if (entryName != nullptr && std::strcmp(reinterpret_cast<const char*>(entryName), name) == 0) return entry;
    }
    return nullptr;
}

bool PXClothModelMappingData::GetMeshRecord(zk_uint32 mesh, PXClothMeshRecord& out) const {
    out = PXClothMeshRecord{};
    const zk_uint8* entry = GetEntry(1, mesh);
    if (entry == nullptr) return false;
    // The cast keeps the sign: 0xFFFF in the low half becomes -1, a mesh without a cloth.
    out.clothIndex = static_cast<zk_int16>(ZKUT::LoadLittleEndian32(entry) & 0xFFFFu);
    if (const zk_uint8* map = ResolvePointer(entry, 4)) {
        out.vertexMap = map;
        // A map starting at 100 in a 301-byte file gets (301 - 100) / 2 = 100 entries. The odd
        // last byte is left out, which keeps GetMapEntry inside the copy.
        out.vertexMapCount = static_cast<zk_uint32>((m_copy + m_size - map) / 2);
    }
    if (const zk_uint8* bytes = ResolvePointer(entry, 8)) {
        out.vertexBytes = bytes;
        out.vertexByteCount = static_cast<zk_uint32>(m_copy + m_size - bytes);
    }
    return true;
}
