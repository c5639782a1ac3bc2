// The entry cursor of BND3 binders.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/IO/Binder/ZKBinderEntryLayout.h"

namespace ZKIO {

// Fixed offsets of a BND3 header block that the cursor reads.
namespace ZKBinder3Layout {
constexpr zk_uint32 kTableOffset = 32;  // the first entry record
constexpr zk_uint32 kFormatOffset = 0x0C;
using ZKBinderEntryLayout::kFormatIds;
using ZKBinderEntryLayout::kFormatLongOffsets;
using ZKBinderEntryLayout::kFormatNames;
using ZKBinderEntryLayout::kFormatUncompressedSizes;
using ZKBinderEntryLayout::kEntryCompressed;
using ZKBinderEntryLayout::kEntryPresent;

// 12 bytes, plus 4 for each of the format's long offsets, names, ids and uncompressed sizes.
constexpr zk_uint16 RecordSize(zk_uint8 format) {
    return static_cast<zk_uint16>(12 + ((format & kFormatLongOffsets) ? 4 : 0) + ((format & kFormatNames) ? 4 : 0) +
                                  ((format & kFormatIds) ? 4 : 0) + ((format & kFormatUncompressedSizes) ? 4 : 0));
}
}  // namespace ZKBinder3Layout

// A copyable cursor on one record of a BND3 header block, and a random-access iterator over the
// records. Like the BND4 cursor it decodes in place and checks nothing; the BND3 header view
// decides whether names are 8-bit or UTF-16 and bounds walks by its entry count. Four words.
class ZKBinder3Entry : public ZKBinderCursorOrder<ZKBinder3Entry> {
public:
    ZKBinder3Entry() : m_table(nullptr), m_index(0), m_recordSize(0), m_layout(0) {}
    ZKBinder3Entry(const void* header, zk_uint32 index) : ZKBinder3Entry() { Set(header, index); }

    // Points the cursor at record index of header; a null header empties the cursor.
    void Set(const void* header, zk_uint32 index);

    bool IsValid() const { return m_table != nullptr && m_recordSize != 0; }
    zk_uint8 GetFlags() const { return IsValid() ? Record()[0] : 0; }
    bool IsPresent() const { return (GetFlags() & ZKBinder3Layout::kEntryPresent) != 0; }
    bool IsCompressed() const { return (GetFlags() & ZKBinder3Layout::kEntryCompressed) != 0; }
    bool HasIds() const { return (m_layout & ZKBinderEntryLayout::kIds) != 0; }
    bool HasNames() const { return (m_layout & ZKBinderEntryLayout::kNames) != 0; }
    zk_uint32 GetIndex() const { return m_index; }
    const void* GetBlockKey() const { return m_table; }
    zk_uint16 GetRecordSize() const { return m_recordSize; }
    zk_uint16 GetLayout() const { return m_layout; }
    // The header block (table - 32), or null for an empty cursor.
    const zk_uint8* GetHeader() const { return m_table != nullptr ? m_table - ZKBinder3Layout::kTableOffset : nullptr; }
    const zk_uint8* GetRecord() const { return IsValid() ? Record() : nullptr; }

    zk_uint32 GetStoredSize() const;
    // 0 without the uncompressed-size field.
    zk_uint32 GetUncompressedSize() const;
    zk_uint64 GetDataOffset() const;
    zk_uint32 GetDataOffset32() const { return static_cast<zk_uint32>(GetDataOffset()); }
    zk_uint32 GetId() const;
    zk_uint32 GetNameOffset() const;
    // Both give header + name offset (null without names); the caller knows which form it is.
    const char* GetNarrowName() const;
    const zk_uint8* GetWideName() const;

    // Iteration changes only the index, and only on a non-empty cursor.
    ZKBinder3Entry& operator++() { return *this += 1; }
    ZKBinder3Entry operator++(int) {
        ZKBinder3Entry copy = *this;
        *this += 1;
        return copy;
    }
    ZKBinder3Entry& operator--() { return *this += -1; }
    ZKBinder3Entry& operator+=(zk_int32 n) {
        if (m_table != nullptr) m_index += static_cast<zk_uint32>(n);
        return *this;
    }
    ZKBinder3Entry& operator-=(zk_int32 n) { return *this += -n; }
    ZKBinder3Entry operator+(zk_int32 n) const {
        ZKBinder3Entry copy = *this;
        copy += n;
        return copy;
    }
    ZKBinder3Entry operator-(zk_int32 n) const {
        ZKBinder3Entry copy = *this;
        copy += -n;
        return copy;
    }

private:
    const zk_uint8* Record() const { return m_table + static_cast<zk_size_t>(m_index) * m_recordSize; }
    zk_uint32 IdField() const { return (m_layout & ZKBinderEntryLayout::kLongOffsets) ? 16u : 12u; }
    zk_uint32 NameField() const { return IdField() + ((m_layout & ZKBinderEntryLayout::kIds) ? 4u : 0u); }
    zk_uint32 UncompressedField() const { return NameField() + ((m_layout & ZKBinderEntryLayout::kNames) ? 4u : 0u); }

    const zk_uint8* m_table;
    zk_uint32 m_index;
    zk_uint16 m_recordSize;
    zk_uint16 m_layout;
};

}  // namespace ZKIO
