// ParamTable: the view over one loaded parameter table (".param"), a file held whole in memory.
// The view keeps the file's first byte (null: no table) and, when the holder knows it, the file's
// size; the row look-ups are binary searches over the sorted row index, O(log rows) with no
// allocation.
//
// With a size, every look-up stays inside the image: a header or index that does not fit makes
// the table one without rows, and a row whose data or name offset lies outside (or whose name has
// no terminator inside) gives the empty row view. Without a size (the one-argument forms) the
// searches and FindRow trust the image: a caller that loads a table from outside runs CheckImage
// on it once and keeps only tables that pass; the row views need the size and are empty without it.
//
// File layout (little-endian): row count u16 at 10, named-rows flag at 45 (not 0: 12-byte index
// entries id, data offset, name offset; 0: 8-byte entries id, data offset), format byte at 46, the
// index at 64, sorted by id in ascending unsigned order. Offsets count from the file's first byte.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// One row as the accessors hand it out: id, data, name and the table's format byte. The empty view
// has id kNoId, no data, the empty name and format 0.
struct ParamRowView {
    static constexpr zk_uint32 kNoId = 0xFFFFFFFFu;

    zk_uint32 id = kNoId;
    const void* data = nullptr;
    const char* name = "";
    zk_uint8 format = 0;

    bool IsEmpty() const { return data == nullptr; }
};

class ParamTable {
public:
    static constexpr zk_size_t kHeaderSize = 64;
    static constexpr zk_size_t kRowCountOffset = 10;
    static constexpr zk_size_t kNamedRowsOffset = 45;
    static constexpr zk_size_t kFormatOffset = 46;
    static constexpr zk_uint32 kNamedEntrySize = 12;
    static constexpr zk_uint32 kCompactEntrySize = 8;

    // The size of a view that was given none.
    static constexpr zk_size_t kSizeUnknown = 0;

    ParamTable() : m_data(nullptr), m_size(kSizeUnknown) {}
    explicit ParamTable(const void* data) : m_data(static_cast<const zk_uint8*>(data)), m_size(kSizeUnknown) {}
    ParamTable(const void* data, zk_size_t size) : m_data(static_cast<const zk_uint8*>(data)), m_size(size) {}

    // The file's first byte, or null when no table is loaded.
    const zk_uint8* GetData() const { return m_data; }
    zk_size_t GetSize() const { return m_size; }
    void SetData(const void* data) { SetData(data, kSizeUnknown); }
    void SetData(const void* data, zk_size_t size) {
        m_data = static_cast<const zk_uint8*>(data);
        m_size = size;
    }
    bool IsLoaded() const { return m_data != nullptr; }
    // The bytes of the image from the row on: 0 for a row outside it, without a table or without
    // a size. What a reader of a row at fixed offsets may read.
    zk_size_t BytesFrom(const void* row) const {
        const auto* at = static_cast<const zk_uint8*>(row);
        if (m_data == nullptr || at == nullptr || at < m_data || m_size == kSizeUnknown) return 0;
        const zk_size_t offset = static_cast<zk_size_t>(at - m_data);
        return offset < m_size ? m_size - offset : 0;
    }

    // Header fields; 0 without a table or when a known size cannot hold the header.
    zk_uint16 GetRowCount() const;
    bool HasRowNames() const { return HasHeader() && m_data[kNamedRowsOffset] != 0; }
    zk_uint8 GetFormat() const { return HasHeader() ? m_data[kFormatOffset] : 0; }
    zk_uint32 GetEntrySize() const { return HasRowNames() ? kNamedEntrySize : kCompactEntrySize; }
    // The first index entry (offset 64), or null without a header.
    const zk_uint8* GetEntries() const { return HasHeader() ? m_data + kHeaderSize : nullptr; }

    // The row data of id over 12-byte entries starting at entries, or null. The third argument is
    // not used. With a size, entries must lie inside the image.
    const void* FindRowData(zk_uint32 id, const void* entries, zk_int32 unused = 0) const;
    // The same over 8-byte entries.
    const void* FindRowDataCompact(zk_uint32 id, const void* entries, zk_int32 unused = 0) const;
    // The row data of id chosen by the named-rows flag, or null when the row is absent or no table
    // is loaded.
    const void* FindRow(zk_uint32 id) const;

    // The search all look-ups share: the index (0-based) of id's entry among the row count's
    // entries of entrySize bytes starting at entries, or -1. An entry id greater than the searched
    // one at position 0 ends the search at once.
    zk_int32 FindRowIndex(zk_uint32 id, const void* entries, zk_uint32 entrySize) const;
    // The index of id's entry in the table's own index, or -1.
    zk_int32 FindRowIndex(zk_uint32 id) const;
    // True with id's index in position; false with the index at which a row of that id would be
    // inserted (0 for a table without rows).
    bool FindRowPosition(zk_uint32 id, zk_int32& position) const;
    // The row at the index; the empty view for an index outside [0, row count), without a size,
    // or when the row's offsets leave the image.
    ParamRowView GetRow(zk_int32 index) const;
    // The first row with the id, walking the index from its start (an unsorted index still finds
    // it); the empty view when there is none.
    ParamRowView GetRowById(zk_uint32 id) const;

    // True when the look-ups can read the image of size bytes without leaving it: at least the
    // 64-byte header, the whole index inside the file, every row's data offset inside the file and
    // every non-zero name offset inside it. Row order is not checked (an unsorted index only makes
    // rows unfindable).
    static bool CheckImage(const void* data, zk_size_t size);
    // CheckImage, and every row owns at least rowSize bytes: from its data offset to the next
    // data or name offset above it (or the end of the file). The format stores no row size, so
    // this is what guarantees that reading a row at fixed offsets below rowSize stays inside the
    // image and inside the row. O(rows log rows); allocates a sorted offset list.
    static bool CheckRowSize(const void* data, zk_size_t size, zk_size_t rowSize);
    // The bytes the row owns: from the row to the next row's data or name above it, or to the end
    // of the image; 0 for a row outside the image or without a size. For rows that hold as many
    // entries as they have room for. O(rows), no allocation.
    zk_size_t GetRowBytes(const void* row) const;

private:
    bool HasHeader() const { return m_data != nullptr && (m_size == kSizeUnknown || m_size >= kHeaderSize); }
    // The rows the look-ups may read: the header's count, or 0 when a known size cannot hold the
    // header and the whole index.
    zk_int32 ReadableRowCount() const;
    ParamRowView MakeRowView(zk_int32 index) const;
    // The entries a search from entries may read: the header's count, or 0 when a known size does
    // not hold them all (or entries lie outside the image).
    zk_int32 SearchableCount(const zk_uint8* entries, zk_uint32 entrySize) const;
    // The data of the entry at index (null for -1, or an offset outside a known size).
    const void* RowDataInside(const zk_uint8* entries, zk_int32 index, zk_uint32 entrySize) const;

    const zk_uint8* m_data;
    zk_size_t m_size;
};
