#include "Framework/Source/Resource/ParamTable.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ParamTableSearch {

// The binary search over count entries of entrySize bytes. Inlined into each caller so that the
// constant entry sizes of the two look-ups turn the stride into an immediate. lo and hi are signed
// so that hi can fall below lo; the ids compare as unsigned 32-bit numbers.
[[gnu::always_inline]] inline zk_int32 Search(const zk_uint8* entries, zk_int32 count, zk_uint32 id,
                                              zk_uint32 entrySize) {
    zk_int32 lo = 0;
    zk_int32 hi = count - 1;
    while (lo <= hi) {
        const zk_int32 mid = lo + (hi - lo) / 2;
        const zk_uint32 entryId = ZKUT::LoadLittleEndian32(entries + static_cast<zk_size_t>(mid) * entrySize);
        if (entryId > id) {
            if (mid == 0) return -1;
            hi = mid - 1;
        } else if (entryId == id) {
            return mid;
        } else {
            lo = mid + 1;
        }
    }
    return -1;
}

// The row data of the entry at index, which the search found.
inline const void* RowData(const zk_uint8* table, const zk_uint8* entries, zk_int32 index, zk_uint32 entrySize) {
    return table + ZKUT::LoadLittleEndian32(entries + static_cast<zk_size_t>(index) * entrySize + 4);
}

}  // namespace ParamTableSearch

zk_uint16 ParamTable::GetRowCount() const {
    return m_data != nullptr ? ZKUT::LoadLittleEndian16(m_data + kRowCountOffset) : 0;
}

zk_int32 ParamTable::FindRowIndex(zk_uint32 id, const void* entries, zk_uint32 entrySize) const {
    if (m_data == nullptr || entries == nullptr) return -1;
    const auto* first = static_cast<const zk_uint8*>(entries);
    const zk_int32 count = GetRowCount();
    if (entrySize == kNamedEntrySize) return ParamTableSearch::Search(first, count, id, kNamedEntrySize);
    if (entrySize == kCompactEntrySize) return ParamTableSearch::Search(first, count, id, kCompactEntrySize);
    return ParamTableSearch::Search(first, count, id, entrySize);
}

zk_int32 ParamTable::FindRowIndex(zk_uint32 id) const {
    if (m_data == nullptr) return -1;
    return FindRowIndex(id, m_data + kHeaderSize, GetEntrySize());
}

const void* ParamTable::FindRowData(zk_uint32 id, const void* entries, zk_int32) const {
    if (m_data == nullptr || entries == nullptr) return nullptr;
    const auto* first = static_cast<const zk_uint8*>(entries);
    const zk_int32 index = ParamTableSearch::Search(first, GetRowCount(), id, kNamedEntrySize);
    return index < 0 ? nullptr : ParamTableSearch::RowData(m_data, first, index, kNamedEntrySize);
}

const void* ParamTable::FindRowDataCompact(zk_uint32 id, const void* entries, zk_int32) const {
    if (m_data == nullptr || entries == nullptr) return nullptr;
    const auto* first = static_cast<const zk_uint8*>(entries);
    const zk_int32 index = ParamTableSearch::Search(first, GetRowCount(), id, kCompactEntrySize);
    return index < 0 ? nullptr : ParamTableSearch::RowData(m_data, first, index, kCompactEntrySize);
}

const void* ParamTable::FindRow(zk_uint32 id) const {
    if (m_data == nullptr) return nullptr;
    if (m_data[kNamedRowsOffset] != 0) return FindRowData(id, m_data + kHeaderSize);
    return FindRowDataCompact(id, m_data + kHeaderSize);
}

bool ParamTable::CheckImage(const void* data, zk_size_t size) {
    if (data == nullptr || size < kHeaderSize) return false;
    const ParamTable table(data);
    const zk_uint32 entrySize = table.GetEntrySize();
    const zk_size_t rows = table.GetRowCount();
    // At most 64 + 65535 * 12 bytes: no overflow.
    if (kHeaderSize + rows * entrySize > size) return false;
    const zk_uint8* entry = table.GetEntries();
    for (zk_size_t i = 0; i < rows; ++i, entry += entrySize) {
        if (ZKUT::LoadLittleEndian32(entry + 4) >= size) return false;
        if (entrySize == kNamedEntrySize) {
            const zk_uint32 nameOffset = ZKUT::LoadLittleEndian32(entry + 8);
            if (nameOffset != 0 && nameOffset >= size) return false;
        }
    }
    return true;
}
