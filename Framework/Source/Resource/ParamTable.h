// ParamTable: the view over one loaded parameter table (".param"), a file held whole in memory.
// The view keeps only the file's first byte (null: no table); the row look-ups are binary searches
// over the sorted row index, O(log rows) with no allocation. Game code calls them from many places,
// so they read the image without checking it: a caller that loads a table from outside runs
// CheckImage on it once and keeps only tables that pass. Look-ups over an unchecked image are the
// caller's risk.
//
// File layout (little-endian): row count u16 at 10, named-rows flag at 45 (not 0: 12-byte index
// entries id, data offset, name offset; 0: 8-byte entries id, data offset), format byte at 46, the
// index at 64, sorted by id in ascending unsigned order. Offsets count from the file's first byte.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class ParamTable {
public:
    static constexpr zk_size_t kHeaderSize = 64;
    static constexpr zk_size_t kRowCountOffset = 10;
    static constexpr zk_size_t kNamedRowsOffset = 45;
    static constexpr zk_size_t kFormatOffset = 46;
    static constexpr zk_uint32 kNamedEntrySize = 12;
    static constexpr zk_uint32 kCompactEntrySize = 8;

    ParamTable() : m_data(nullptr) {}
    explicit ParamTable(const void* data) : m_data(static_cast<const zk_uint8*>(data)) {}

    // The file's first byte, or null when no table is loaded.
    const zk_uint8* GetData() const { return m_data; }
    void SetData(const void* data) { m_data = static_cast<const zk_uint8*>(data); }
    bool IsLoaded() const { return m_data != nullptr; }

    // Header fields; 0 without a table.
    zk_uint16 GetRowCount() const;
    bool HasRowNames() const { return m_data != nullptr && m_data[kNamedRowsOffset] != 0; }
    zk_uint8 GetFormat() const { return m_data != nullptr ? m_data[kFormatOffset] : 0; }
    zk_uint32 GetEntrySize() const { return HasRowNames() ? kNamedEntrySize : kCompactEntrySize; }
    // The first index entry (offset 64), or null without a table.
    const zk_uint8* GetEntries() const { return m_data != nullptr ? m_data + kHeaderSize : nullptr; }

    // The row data of id over 12-byte entries starting at entries, or null. The third argument is
    // not used.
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

    // True when the look-ups can read the image of size bytes without leaving it: at least the
    // 64-byte header, the whole index inside the file, every row's data offset inside the file and
    // every non-zero name offset inside it. Row order is not checked (an unsorted index only makes
    // rows unfindable).
    static bool CheckImage(const void* data, zk_size_t size);

private:
    const zk_uint8* m_data;
};
