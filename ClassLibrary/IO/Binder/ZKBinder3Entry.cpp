/*
 * Reads the fields of a BND3 entry record straight from the header block. Set takes the record
 * size and layout from the block's format byte, and the getters use them to locate each field. The
 * cursor only points into the block, which must outlive it.
 */
#include "ClassLibrary/IO/Binder/ZKBinder3Entry.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ZKIO {

void ZKBinder3Entry::Set(const void* header, zk_uint32 index) {
    if (header == nullptr) {
        *this = ZKBinder3Entry();
        return;
    }
    const zk_uint8* bytes = static_cast<const zk_uint8*>(header);
    const zk_uint8 format = bytes[ZKBinder3Layout::kFormatOffset];
    m_table = bytes + ZKBinder3Layout::kTableOffset;
    m_index = index;
    // A format with all four optional fields gives 12 + 16 = 28 bytes.
    m_recordSize = ZKBinder3Layout::RecordSize(format);
    m_layout = static_cast<zk_uint16>(ZKBinderEntryLayout::LayoutOf(format));
}

zk_uint32 ZKBinder3Entry::GetStoredSize() const { return IsValid() ? ZKUT::LoadLittleEndian32(Record() + 4) : 0; }

zk_uint32 ZKBinder3Entry::GetUncompressedSize() const {
    if (!IsValid() || !(m_layout & ZKBinderEntryLayout::kUncompressedSizes)) return 0;
    // With ids and names but short offsets, the id is at 12, the name offset at 16 and this field
    // at 20.
    return ZKUT::LoadLittleEndian32(Record() + UncompressedField());
}

zk_uint64 ZKBinder3Entry::GetDataOffset() const {
    if (!IsValid()) return 0;
    return (m_layout & ZKBinderEntryLayout::kLongOffsets) ? ZKUT::LoadLittleEndian64(Record() + 8) : ZKUT::LoadLittleEndian32(Record() + 8);
}

zk_uint32 ZKBinder3Entry::GetId() const {
    return (IsValid() && (m_layout & ZKBinderEntryLayout::kIds)) ? ZKUT::LoadLittleEndian32(Record() + IdField()) : 0;
}

zk_uint32 ZKBinder3Entry::GetNameOffset() const {
    return (IsValid() && (m_layout & ZKBinderEntryLayout::kNames)) ? ZKUT::LoadLittleEndian32(Record() + NameField()) : 0;
}

const char* ZKBinder3Entry::GetNarrowName() const {
    if (!IsValid() || !(m_layout & ZKBinderEntryLayout::kNames)) return nullptr;
    // Name offsets count from the start of the header block, not from the entry table.
    return reinterpret_cast<const char*>(GetHeader() + GetNameOffset());
}

const zk_uint8* ZKBinder3Entry::GetWideName() const {
    if (!IsValid() || !(m_layout & ZKBinderEntryLayout::kNames)) return nullptr;
    return GetHeader() + GetNameOffset();
}

}  // namespace ZKIO
