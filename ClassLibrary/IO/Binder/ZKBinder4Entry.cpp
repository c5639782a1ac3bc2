/*
 * Decodes BND4 record fields in place, without copying the header block. Set turns the block's
 * format bytes into a layout word, and Locate then derives the record and data addresses from the
 * index. The accessors consult that layout, because a field's position depends on which optional
 * fields come before it. The block is borrowed: it must outlive the cursor, and nothing here
 * checks its size.
 */
#include "ClassLibrary/IO/Binder/ZKBinder4Entry.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ZKIO {

using ZKUT::LoadLittleEndian32;
using ZKUT::LoadLittleEndian64;

void ZKBinder4Entry::Set(const void* header, zk_uint32 index) {
    if (header == nullptr) {
        m_header = nullptr;
        return;
    }
    m_header = static_cast<const zk_uint8*>(header);
    const zk_uint8 format = m_header[ZKBinder4Layout::kFormatOffset];
    m_layout = ZKBinderEntryLayout::LayoutOf(format) |
               (m_header[ZKBinder4Layout::kNameEncodingOffset] != 0 ? ZKBinderEntryLayout::kUnicode : 0u);
    m_index = index;
    Locate();
}

void ZKBinder4Entry::Locate() {
    const zk_uint32 entrySize = LoadLittleEndian32(m_header + ZKBinder4Layout::kEntrySizeOffset);
    // Widening the index first keeps the product from wrapping at 32 bits on a 64-bit build. With
    // an entry size of 36, index 2 lies at 64 + 2 * 36 = 136. GetDataOffset32 reads through
    // m_record, so this has to come before m_data is formed.
    m_record = m_header + ZKBinder4Layout::kHeaderSize + static_cast<zk_size_t>(m_index) * entrySize;
    // The address is only formed, never read, for an offset that reaches past the block: the data
    // of a split binder lives elsewhere, and readers add the offset to their own base.
    m_data = (m_record[0] & ZKBinder4Layout::kEntryPresent)
                 ? reinterpret_cast<const zk_uint8*>(reinterpret_cast<zk_uintptr>(m_header) + GetDataOffset32())
                 : nullptr;
}

ZKBinder4Entry& ZKBinder4Entry::operator+=(zk_int32 n) {
    // A negative step works by unsigned wraparound: index 5 with n = -2 gives 3.
    m_index += static_cast<zk_uint32>(n);
    Locate();
    return *this;
}

zk_uint64 ZKBinder4Entry::GetStoredSize() const {
    return m_record != nullptr ? LoadLittleEndian64(m_record + ZKBinder4Layout::kRecordStoredSizeOffset) : 0;
}

zk_uint64 ZKBinder4Entry::GetUncompressedSize() const {
    if (m_record == nullptr || !(m_layout & ZKBinderEntryLayout::kUncompressedSizes) || !IsCompressed()) return 0;
    return LoadLittleEndian64(m_record + ZKBinder4Layout::kRecordUncompressedSizeOffset);
}

zk_uint64 ZKBinder4Entry::GetDataOffset() const {
    if (m_record == nullptr) return 0;
    // With uncompressed sizes, long offsets and ids, the data offset is at 24, the id at 32 and
    // the name offset at 36. Without sizes and with short offsets, the data offset is at 16 and
    // the id at 20.
    const zk_uint8* field = m_record + DataOffsetField();
    return (m_layout & ZKBinderEntryLayout::kLongOffsets) ? LoadLittleEndian64(field) : LoadLittleEndian32(field);
}

zk_uint32 ZKBinder4Entry::GetId() const {
    return (m_record != nullptr && (m_layout & ZKBinderEntryLayout::kIds)) ? LoadLittleEndian32(m_record + IdField()) : 0;
}

zk_uint32 ZKBinder4Entry::GetNameOffset() const {
    return (m_record != nullptr && (m_layout & ZKBinderEntryLayout::kNames)) ? LoadLittleEndian32(m_record + NameField()) : 0;
}

const char* ZKBinder4Entry::GetNarrowName() const {
    if (m_record == nullptr || !(m_layout & ZKBinderEntryLayout::kNames) || (m_layout & ZKBinderEntryLayout::kUnicode)) return nullptr;
    return reinterpret_cast<const char*>(m_header + GetNameOffset());
}

const zk_uint8* ZKBinder4Entry::GetWideName() const {
    if (m_record == nullptr || !(m_layout & ZKBinderEntryLayout::kNames) || !(m_layout & ZKBinderEntryLayout::kUnicode)) return nullptr;
    return m_header + GetNameOffset();
}

bool ZKBinder4Entry::GetNameW(ZKTX::ZKWString& name) const {
    if (m_record == nullptr || !(m_layout & ZKBinderEntryLayout::kNames)) return false;
    // After the test above, a null result can only mean 8-bit names, so GetNarrowName below is not
    // null.
    if (const zk_uint8* wide = GetWideName()) {
        name.clear();
        for (const zk_uint8* p = wide; ZKUT::LoadLittleEndian16(p) != 0; p += 2)
            name.push_back(static_cast<zk_wchar>(ZKUT::LoadLittleEndian16(p)));
        return true;
    }
    name.clear();
    name.appendConverted(GetNarrowName(), -1, ZKTX::CS_SHIFT_JIS);
    return true;
}

}  // namespace ZKIO
