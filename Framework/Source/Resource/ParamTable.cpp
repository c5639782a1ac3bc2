/*
 * Answers row queries over a parameter table image by reading its header and index in place,
 * without building any structure beside it. Look-ups first settle how many index entries may be
 * read, then search by id, then turn the entry's data offset into a pointer or a row view. The
 * checks on a whole image walk every entry instead, so a holder can run them once. Returned
 * pointers point into the image, so they last only as long as its bytes.
 */
#include "Framework/Source/Resource/ParamTable.h"

#include <algorithm>
#include <vector>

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
            // At mid 0 no entry is left below, so the id is absent.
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

}  // namespace ParamTableSearch

// The raw header count, at most 65535; it doesn't show that the index fits, so loops over entries
// take their bound from ReadableRowCount or SearchableCount.
zk_uint16 ParamTable::GetRowCount() const {
    return HasHeader() ? ZKUT::LoadLittleEndian16(m_data + kRowCountOffset) : 0;
}

zk_int32 ParamTable::SearchableCount(const zk_uint8* entries, zk_uint32 entrySize) const {
    const zk_int32 count = GetRowCount();
    if (m_size == kSizeUnknown) return count;
    // A view of known size vouches only for its own image: entries elsewhere, or an index that
    // runs past the end, give a table without rows. Each entry's id (4 bytes) is read at least.
    const zk_uintptr begin = reinterpret_cast<zk_uintptr>(m_data);
    const zk_uintptr first = reinterpret_cast<zk_uintptr>(entries);
    // The order matters: with first below begin the unsigned difference would wrap to a huge
    // number.
    if (first < begin || first - begin > m_size) return 0;
    const zk_size_t room = m_size - (first - begin);
    // The last entry is counted whole, and as at least 4 bytes so that its id can be loaded even
    // with a smaller stride. With size 200 and 12-byte entries at 64, room is 136: 11 rows need
    // 132 and fit, 12 rows need 144 and give 0.
    const zk_size_t lastEntry = entrySize > 4 ? entrySize : 4;
    // At most 65534 * 2^32 + 2^32 bytes: no overflow in 64 bits.
    if (count > 0 && static_cast<zk_size_t>(count - 1) * entrySize + lastEntry > room) return 0;
    return count;
}

const void* ParamTable::RowDataInside(const zk_uint8* entries, zk_int32 index, zk_uint32 entrySize) const {
    // Passes a failed search on as null, so callers hand over the search result untested.
    if (index < 0) return nullptr;
    const zk_uint32 offset = ZKUT::LoadLittleEndian32(entries + static_cast<zk_size_t>(index) * entrySize + 4);
    // kSizeUnknown is 0, so without the first test a view without a size would refuse every
    // offset.
    if (m_size != kSizeUnknown && offset >= m_size) return nullptr;
    return m_data + offset;
}

zk_int32 ParamTable::FindRowIndex(zk_uint32 id, const void* entries, zk_uint32 entrySize) const {
    if (m_data == nullptr || entries == nullptr) return -1;
    const auto* first = static_cast<const zk_uint8*>(entries);
    const zk_int32 count = SearchableCount(first, entrySize);
    if (entrySize == kNamedEntrySize) return ParamTableSearch::Search(first, count, id, kNamedEntrySize);
    if (entrySize == kCompactEntrySize) return ParamTableSearch::Search(first, count, id, kCompactEntrySize);
    return ParamTableSearch::Search(first, count, id, entrySize);
}

// The header test comes first because the index address is computed from m_data, which may be
// null.
zk_int32 ParamTable::ReadableRowCount() const {
    return HasHeader() ? SearchableCount(m_data + kHeaderSize, GetEntrySize()) : 0;
}

zk_int32 ParamTable::FindRowIndex(zk_uint32 id) const { return FindRowIndex(id, GetEntries(), GetEntrySize()); }

// The same search as the other look-ups, written out because it needs lo after a miss. With ids
// 10, 20, 30, searching 25 reads 20 (lo becomes 2), then 30 (hi becomes 1), and gives position 2;
// searching 5 stops at entry 0 and gives position 0.
bool ParamTable::FindRowPosition(zk_uint32 id, zk_int32& position) const {
    position = 0;
    if (!HasHeader()) return false;
    const zk_uint8* entries = m_data + kHeaderSize;
    const zk_uint32 entrySize = GetEntrySize();
    zk_int32 lo = 0;
    zk_int32 hi = ReadableRowCount() - 1;
    while (lo <= hi) {
        const zk_int32 mid = lo + (hi - lo) / 2;
        const zk_uint32 entryId = ZKUT::LoadLittleEndian32(entries + static_cast<zk_size_t>(mid) * entrySize);
        if (entryId > id) {
            if (mid == 0) break;
            hi = mid - 1;
        } else if (entryId == id) {
            position = mid;
            return true;
        } else {
            lo = mid + 1;
        }
    }
    // Every entry below lo has a smaller id and every entry from lo on a greater one, provided the
    // index is sorted.
    position = lo;
    return false;
}

// Needs a known size and an index below ReadableRowCount; GetRow and GetRowById make sure of both.
// The view is filled only after all offsets pass, so a bad name also withholds the row's data.
ParamRowView ParamTable::MakeRowView(zk_int32 index) const {
    ParamRowView view;
    const zk_uint32 entrySize = GetEntrySize();
    const zk_uint8* entry = m_data + kHeaderSize + static_cast<zk_size_t>(index) * entrySize;
    const zk_uint32 dataOffset = ZKUT::LoadLittleEndian32(entry + 4);
    // Only the first data byte is known to be inside; BytesFrom or GetRowBytes tells how far a
    // reader may go.
    if (dataOffset >= m_size) return ParamRowView();
    const char* name = "";
    if (entrySize == kNamedEntrySize) {
        const zk_uint32 nameOffset = ZKUT::LoadLittleEndian32(entry + 8);
        // Offset 0 means the row has no name, and the view keeps the empty string.
        if (nameOffset != 0) {
            // The name must end inside the image too.
            if (nameOffset >= m_size) return ParamRowView();
            const zk_uint8* text = m_data + nameOffset;
            zk_size_t length = 0;
            const zk_size_t room = m_size - nameOffset;
            while (length < room && text[length] != 0) ++length;
            if (length == room) return ParamRowView();
            name = reinterpret_cast<const char*>(text);
        }
    }
    view.id = ZKUT::LoadLittleEndian32(entry);
    view.data = m_data + dataOffset;
    view.name = name;
    view.format = m_data[kFormatOffset];
    return view;
}

ParamRowView ParamTable::GetRow(zk_int32 index) const {
    // Offsets can be checked only against a known size.
    if (!HasHeader() || m_size == kSizeUnknown) return ParamRowView();
    if (index < 0 || index >= ReadableRowCount()) return ParamRowView();
    return MakeRowView(index);
}

// With duplicate ids this can differ from the binary search: for ids 5, 5, 5 the walk gives row 0,
// while FindRowIndex meets row 1 first.
ParamRowView ParamTable::GetRowById(zk_uint32 id) const {
    if (!HasHeader() || m_size == kSizeUnknown) return ParamRowView();
    const zk_uint32 entrySize = GetEntrySize();
    const zk_int32 count = ReadableRowCount();
    const zk_uint8* entry = m_data + kHeaderSize;
    for (zk_int32 i = 0; i < count; ++i, entry += entrySize) {
        if (ZKUT::LoadLittleEndian32(entry) == id) return MakeRowView(i);
    }
    return ParamRowView();
}

const void* ParamTable::FindRowData(zk_uint32 id, const void* entries, zk_int32) const {
    if (m_data == nullptr || entries == nullptr) return nullptr;
    const auto* first = static_cast<const zk_uint8*>(entries);
    const zk_int32 index = ParamTableSearch::Search(first, SearchableCount(first, kNamedEntrySize), id, kNamedEntrySize);
    return RowDataInside(first, index, kNamedEntrySize);
}

const void* ParamTable::FindRowDataCompact(zk_uint32 id, const void* entries, zk_int32) const {
    if (m_data == nullptr || entries == nullptr) return nullptr;
    const auto* first = static_cast<const zk_uint8*>(entries);
    const zk_int32 index = ParamTableSearch::Search(first, SearchableCount(first, kCompactEntrySize), id, kCompactEntrySize);
    return RowDataInside(first, index, kCompactEntrySize);
}

const void* ParamTable::FindRow(zk_uint32 id) const {
    // Without a header both the flag and the entries come back empty, so the compact look-up gets
    // null and returns null.
    return HasRowNames() ? FindRowData(id, GetEntries()) : FindRowDataCompact(id, GetEntries());
}

bool ParamTable::CheckImage(const void* data, zk_size_t size) {
    if (data == nullptr || size < kHeaderSize) return false;
    // A view without a size is enough here, since the size test above already covers the header
    // bytes that the getters read.
    const ParamTable table(data);
    const zk_uint32 entrySize = table.GetEntrySize();
    // A table with no rows passes once its header fits.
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

bool ParamTable::CheckRowSize(const void* data, zk_size_t size, zk_size_t rowSize) {
    // Must come first: it proves every offset lies below size, so the unsigned subtraction at the
    // end cannot wrap.
    if (!CheckImage(data, size)) return false;
    const ParamTable table(data, size);
    const zk_uint32 entrySize = table.GetEntrySize();
    const zk_size_t rows = table.GetRowCount();
    const zk_uint8* entries = table.GetEntries();
    // Every offset that starts something else: the other rows' data and the names.
    std::vector<zk_uint32> starts;
    starts.reserve(rows * 2);
    for (zk_size_t i = 0; i < rows; ++i) {
        const zk_uint8* entry = entries + i * entrySize;
        starts.push_back(ZKUT::LoadLittleEndian32(entry + 4));
        if (entrySize == kNamedEntrySize) {
            const zk_uint32 nameOffset = ZKUT::LoadLittleEndian32(entry + 8);
            if (nameOffset != 0) starts.push_back(nameOffset);
        }
    }
    std::sort(starts.begin(), starts.end());
    for (zk_size_t i = 0; i < rows; ++i) {
        const zk_uint32 offset = ZKUT::LoadLittleEndian32(entries + i * entrySize + 4);
        // Strictly greater, so rows that share one data offset don't cut each other to 0 bytes.
        // With size 200 and data offsets 100, 100, 140 the rows own 40, 40 and 60 bytes, and a
        // rowSize of 48 is refused.
        const auto next = std::upper_bound(starts.begin(), starts.end(), offset);
        const zk_size_t end = next == starts.end() ? size : *next;
        if (end - offset < rowSize) return false;
    }
    return true;
}

zk_size_t ParamTable::GetRowBytes(const void* row) const {
    // A result above 0 also proves that the table is present, its size known and the row inside
    // it.
    const zk_size_t available = BytesFrom(row);
    if (available == 0) return 0;
    const zk_size_t offset = static_cast<zk_size_t>(static_cast<const zk_uint8*>(row) - m_data);
    zk_size_t end = m_size;
    const zk_int32 rows = ReadableRowCount();
    const zk_uint8* entries = GetEntries();
    const zk_uint32 entrySize = GetEntrySize();
    for (zk_int32 i = 0; i < rows; ++i) {
        const zk_uint8* entry = entries + static_cast<zk_size_t>(i) * entrySize;
        const zk_size_t data = ZKUT::LoadLittleEndian32(entry + 4);
        // Starting from m_size, end only moves down to the nearest start above the row, so offsets
        // beyond the image are ignored.
        if (data > offset && data < end) end = data;
        if (entrySize == kNamedEntrySize) {
            const zk_size_t name = ZKUT::LoadLittleEndian32(entry + 8);
            // A name offset of 0 is never above the row's offset, so it needs no test of its own.
            if (name > offset && name < end) end = name;
        }
    }
    return end - offset;
}
