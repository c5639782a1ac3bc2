/*
 * Writes and reads the big-endian seek table that lists where each compressed block starts. A
 * layout describes where one codec's variant keeps its fields, and a zero position for an optional
 * field means that the variant lacks it. Encode allocates a new record that the caller must free,
 * while Decode copies the head fields and leaves the entries in place.
 */
#include "ClassLibrary/IO/Compression/DeflateSeekTable.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace ZKCM {

DeflateSeekTable::Status DeflateSeekTable::Decode(const zk_uint8* record, zk_uint32 recordSize,
                                                  const DeflateSeekTableLayout& layout, DeflateSeekTable& table) {
    table = DeflateSeekTable();
    // The table keeps pointers to the layout and, once decoded, into the record, so both must
    // outlive it.
    table.layout = &layout;
    if (record == nullptr || recordSize < layout.headSize) return Status::kShort;
    table.blockSize = LoadBigEndian32(record + kSeekTableBlockSizeAt);
    table.count = LoadBigEndian32(record + layout.countAt);
    if (layout.lastLengthAt != 0) table.lastLength = LoadBigEndian32(record + layout.lastLengthAt);
    if (layout.alignmentAt != 0) table.alignment = LoadBigEndian16(record + layout.alignmentAt);
    // Dividing the room left, rather than multiplying the count, keeps a huge count from wrapping
    // past the check. The count is already stored by then, so callers must go by the status.
    if (table.count > (recordSize - layout.headSize) / kSeekTableEntrySize) return Status::kCountTooLarge;
    table.entries = record + layout.headSize;
    return Status::kDecoded;
}

zk_uint8* DeflateSeekTable::Encode(const DeflateSeekTableLayout& layout, zk_uint32 blockSize, zk_uint32 lastLength,
                                   zk_uint16 alignment, const ZKCompressedBlockRecord* blocks, zk_size_t count,
                                   ZKKR::ZKAllocator* heap) {
    // Keeps the 32-bit size below from wrapping.
    if (count > (0xFFFFFFFFu - layout.headSize) / kSeekTableEntrySize) return nullptr;
    const zk_uint32 size = layout.headSize + static_cast<zk_uint32>(count) * kSeekTableEntrySize;
    zk_uint8* record = static_cast<zk_uint8*>(heap->Allocate(size));
    if (record == nullptr) return nullptr;
    // Clears bytes that no store below touches, including fields the layout lacks.
    std::memset(record, 0, size);
    // Four bytes: the three letters and the terminating zero.
    std::memcpy(record, "DCA", 4);
    StoreBigEndian32(record + 4, size);
    std::memcpy(record + 8, layout.tag, 4);
    StoreBigEndian32(record + 12, layout.version);
    StoreBigEndian32(record + 16, layout.headSize - 8);
    StoreBigEndian32(record + 20, kSeekTableEntrySize);
    StoreBigEndian32(record + kSeekTableBlockSizeAt, blockSize);
    if (layout.lastLengthAt != 0) StoreBigEndian32(record + layout.lastLengthAt, lastLength);
    if (layout.tableSizeAt != 0) StoreBigEndian32(record + layout.tableSizeAt, size - 8);
    StoreBigEndian32(record + layout.countAt, static_cast<zk_uint32>(count));
    if (layout.alignmentAt != 0) StoreBigEndian16(record + layout.alignmentAt, alignment);
    for (zk_size_t i = 0; i < count; ++i) {
        zk_uint8* entry = record + layout.headSize + i * kSeekTableEntrySize;
        // The 64-bit offset goes high half first: 0x100000010 is stored as 1, then 0x10.
        StoreBigEndian32(entry, static_cast<zk_uint32>(blocks[i].offset >> 32));
        StoreBigEndian32(entry + 4, static_cast<zk_uint32>(blocks[i].offset));
        if (layout.storedLengthAt != 0) StoreBigEndian32(entry + layout.storedLengthAt, blocks[i].storedLength);
        StoreBigEndian32(entry + layout.flagsAt, blocks[i].deflated);
    }
    return record;
}

// The tag fills bytes 8 to 11, hence the minimum of 12.
bool DeflateSeekTable::HasTag(const zk_uint8* record, zk_uint32 recordSize, const DeflateSeekTableLayout& layout) {
    return record != nullptr && recordSize >= 12 && std::memcmp(record + 8, layout.tag, 4) == 0;
}

zk_uint64 DeflateSeekTable::GetOffset(zk_uint32 index) const {
    const zk_uint8* entry = Entry(index);
    return (zk_uint64(LoadBigEndian32(entry)) << 32) | LoadBigEndian32(entry + 4);
}

// Here 0 can mean that the layout keeps no lengths, not that the block is empty.
zk_uint32 DeflateSeekTable::GetStoredLength(zk_uint32 index) const {
    return layout->storedLengthAt != 0 ? LoadBigEndian32(Entry(index) + layout->storedLengthAt) : 0;
}

// Only the lowest flag bit counts; the others are ignored.
bool DeflateSeekTable::IsDeflated(zk_uint32 index) const {
    return (LoadBigEndian32(Entry(index) + layout->flagsAt) & 1) != 0;
}

}  // namespace ZKCM
