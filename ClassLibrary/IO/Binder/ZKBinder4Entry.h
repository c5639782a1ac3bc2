// The entry cursor of BND4 binders.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/IO/Binder/ZKBinderEntryLayout.h"

namespace ZKIO {

// Fixed offsets of a BND4 header block and the bits of its bytes that cursors and views read.
namespace ZKBinder4Layout {
constexpr zk_uint32 kHeaderSize = 64;           // the fixed header; records start here
constexpr zk_uint32 kWordAt08Offset = 0x08;
constexpr zk_uint32 kEntryCountOffset = 0x0C;
constexpr zk_uint32 kVersionOffset = 0x18;
constexpr zk_uint32 kEntrySizeOffset = 0x20;
constexpr zk_uint32 kHeaderSizeOffset = 0x28;
constexpr zk_uint32 kNameEncodingOffset = 0x30;
constexpr zk_uint32 kFormatOffset = 0x31;
constexpr zk_uint32 kExtraFlagsOffset = 0x32;
constexpr zk_uint32 kFlagByteAOffset = 0x04;
constexpr zk_uint32 kFlagByteBOffset = 0x05;

// Format byte (0x31) and entry flags; the bits BND3 shares live in ZKBinderEntryLayout.
constexpr zk_uint8 kFormatBit0 = 0x01;
using ZKBinderEntryLayout::kFormatIds;
using ZKBinderEntryLayout::kFormatLongOffsets;
using ZKBinderEntryLayout::kFormatNames;
using ZKBinderEntryLayout::kFormatUncompressedSizes;
using ZKBinderEntryLayout::kEntryCompressed;
using ZKBinderEntryLayout::kEntryPresent;
constexpr zk_uint8 kEntryEnciphered = 0x20;
constexpr zk_uint8 kEntryDigest = 0x10;

// Record offsets.
constexpr zk_uint32 kRecordStoredSizeOffset = 8;
constexpr zk_uint32 kRecordUncompressedSizeOffset = 16;

// The bytes one record needs for the fields a format byte selects.
constexpr zk_uint32 RecordFieldBytes(zk_uint8 format) {
    return ((format & kFormatUncompressedSizes) ? 24u : 16u) + ((format & kFormatLongOffsets) ? 8u : 4u) +
           ((format & kFormatIds) ? 4u : 0u) + ((format & kFormatNames) ? 4u : 0u);
}
}  // namespace ZKBinder4Layout

// A copyable cursor on one record of a BND4 header block; also a random-access iterator over the
// records. It decodes fields in place and checks nothing: the header view (ZKBinder4Header) checks
// the block when it opens it, and bounds walks by the entry count. Accessors of an empty cursor,
// or of a field the format lacks, answer 0 or null. Five words (three pointers on 64-bit).
class ZKBinder4Entry : public ZKBinderCursorOrder<ZKBinder4Entry> {
public:
    ZKBinder4Entry() : m_header(nullptr), m_record(nullptr), m_data(nullptr), m_index(0), m_layout(0) {}
    ZKBinder4Entry(const void* header, zk_uint32 index) : ZKBinder4Entry() { Set(header, index); }

    // Points the cursor at record index of header. A null header clears only the header word.
    void Set(const void* header, zk_uint32 index);

    bool IsValid() const { return m_record != nullptr; }
    zk_uint8 GetFlags() const { return m_record != nullptr ? m_record[0] : 0; }
    bool IsPresent() const { return (GetFlags() & ZKBinder4Layout::kEntryPresent) != 0; }
    bool IsCompressed() const { return (GetFlags() & ZKBinder4Layout::kEntryCompressed) != 0; }
    bool IsEnciphered() const { return (GetFlags() & ZKBinder4Layout::kEntryEnciphered) != 0; }
    bool HasDigest() const { return (GetFlags() & ZKBinder4Layout::kEntryDigest) != 0; }
    bool HasIds() const { return (m_layout & ZKBinderEntryLayout::kIds) != 0; }
    bool HasNames() const { return (m_layout & ZKBinderEntryLayout::kNames) != 0; }
    bool IsUnicode() const { return (m_layout & ZKBinderEntryLayout::kUnicode) != 0; }
    zk_uint32 GetLayout() const { return m_layout; }
    zk_uint32 GetIndex() const { return m_index; }
    const void* GetBlockKey() const { return m_header; }
    const zk_uint8* GetHeader() const { return m_header; }
    const zk_uint8* GetRecord() const { return m_record; }
    // header + data offset (low 32 bits) for a present entry, else null. For a binder held in one
    // block this is the entry's first stored byte; otherwise readers add the data offset to their
    // own base.
    const zk_uint8* GetData() const { return m_data; }

    zk_uint64 GetStoredSize() const;
    // Only for a compressed entry of a format with the field; 0 otherwise. Without the field the
    // eight bytes at record offset 16 are the data offset and what follows it, and can reach past
    // the end of a short last record.
    zk_uint64 GetUncompressedSize() const;
    zk_uint64 GetDataOffset() const;
    zk_uint32 GetDataOffset32() const { return static_cast<zk_uint32>(GetDataOffset()); }
    zk_uint32 GetId() const;
    // The name's offset from the header start; 0 when the format has no names.
    zk_uint32 GetNameOffset() const;
    // header + name offset for 8-bit names, else null.
    const char* GetNarrowName() const;
    // header + name offset for UTF-16LE names (two bytes a unit, not necessarily aligned), else null.
    const zk_uint8* GetWideName() const;
    // The name as UTF-16: copied, or converted from 8-bit text with encoding 3. False (output
    // unchanged) when the binder has no names.
    bool GetNameW(ZKTX::ZKWString& name) const;

    // Iteration. Increment and advance move the index and recompute record and data; decrement
    // re-runs Set. Comparisons are by index between cursors on the same header; cursors on
    // different headers are neither equal nor ordered.
    ZKBinder4Entry& operator++() { return *this += 1; }
    ZKBinder4Entry operator++(int) {
        ZKBinder4Entry copy = *this;
        *this += 1;
        return copy;
    }
    ZKBinder4Entry& operator--() {
        Set(m_header, m_index - 1);
        return *this;
    }
    ZKBinder4Entry& operator+=(zk_int32 n);
    ZKBinder4Entry operator+(zk_int32 n) const {
        ZKBinder4Entry copy = *this;
        copy += n;
        return copy;
    }
    ZKBinder4Entry operator-(zk_int32 n) const {
        ZKBinder4Entry copy = *this;
        copy.Set(m_header, m_index - static_cast<zk_uint32>(n));
        return copy;
    }

private:
    void Locate();
    // The record offset of the data-offset field.
    zk_uint32 DataOffsetField() const { return (m_layout & ZKBinderEntryLayout::kUncompressedSizes) ? 24u : 16u; }
    zk_uint32 IdField() const { return DataOffsetField() + ((m_layout & ZKBinderEntryLayout::kLongOffsets) ? 8u : 4u); }
    zk_uint32 NameField() const { return IdField() + ((m_layout & ZKBinderEntryLayout::kIds) ? 4u : 0u); }

    const zk_uint8* m_header;
    const zk_uint8* m_record;
    const zk_uint8* m_data;
    zk_uint32 m_index;
    zk_uint32 m_layout;
};

}  // namespace ZKIO
