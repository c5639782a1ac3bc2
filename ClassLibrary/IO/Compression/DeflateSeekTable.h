// The seek tables of the block-mode deflate codecs: where each one keeps its fields inside the
// "DCA" record, one writer of the record and one bounded reader of it.
#pragma once

#include "ClassLibrary/IO/Compression/ZKCompressionProfile.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKCM {

// One block written by a block-mode compression stream: where it starts in the compressed data,
// how many bytes it takes there (fill not included), and whether it is deflated (1) or stored (0).
struct ZKCompressedBlockRecord {
    zk_uint64 offset;
    zk_uint32 storedLength;
    zk_uint32 deflated;
};

// Where one kind of table keeps its fields. Every number is big-endian; head offsets count from
// the start of the "DCA" record, entry offsets from the start of an entry. The record is
//   0 "DCA\0" | 4 record size | 8 tag | 12 version | 16 head size less the DCA head (headSize - 8)
//   | 20 entry size | 24 block size | ... | headSize: the entries,
// and an entry starts with its block's 64-bit offset (high word first). An offset of 0 marks a
// field the layout does not have (0 holds the "DCA" tag in the head and the offset in an entry).
struct DeflateSeekTableLayout {
    const char* tag;  // four characters
    zk_uint32 version;
    zk_uint32 headSize;
    zk_uint32 countAt;
    zk_uint32 tableSizeAt;   // headSize - 8 + count * entry size
    zk_uint32 lastLengthAt;  // the last block's uncompressed length
    zk_uint32 alignmentAt;   // 16-bit
    zk_uint32 storedLengthAt;
    zk_uint32 flagsAt;  // bit 0: deflated
};

constexpr zk_uint32 kSeekTableEntrySize = 16;
constexpr zk_uint32 kSeekTableBlockSizeAt = 24;

// "ZldT" 0x00010000: count at 32, entries from 40 of offset and flags.
constexpr DeflateSeekTableLayout kZlibSeekTableLayout = {"ZldT", 0x00010000, 40, 32, 28, 0, 0, 0, 8};
// "EgdT" 0x00010100: last length at 28, count at 36, alignment at 40, entries from 44 of offset,
// stored length and flags.
constexpr DeflateSeekTableLayout kEdgeSeekTableLayout = {"EgdT", 0x00010100, 44, 36, 32, 28, 40, 8, 12};
// "EgdT" of any other version, read only: count at 32, alignment at 36, entries from 40.
constexpr DeflateSeekTableLayout kEdgeOlderSeekTableLayout = {"EgdT", 0, 40, 32, 0, 0, 36, 8, 12};

// A decoded table: the head's numbers and a view of the entries inside the record it came from.
// Valid while that record lives. Entry accessors take an index below count.
struct DeflateSeekTable {
    enum class Status {
        kDecoded,
        kShort,          // the record is shorter than the layout's head
        kCountTooLarge,  // the count's entries do not fit the record; the head's numbers are read
    };

    const DeflateSeekTableLayout* layout = nullptr;
    zk_uint32 blockSize = 0;
    zk_uint32 count = 0;
    zk_uint32 lastLength = 0;  // 0 where the layout has no such field
    zk_uint32 alignment = 0;   // as stored; 0 where the layout has no such field
    const zk_uint8* entries = nullptr;

    // Reads the head of the record's recordSize bytes in the layout, never past them; entries are
    // set only when the table is decoded. O(1).
    static Status Decode(const zk_uint8* record, zk_uint32 recordSize, const DeflateSeekTableLayout& layout,
                         DeflateSeekTable& table);
    // The record for count blocks on the heap, zeros where the layout has nothing; null when the
    // record would be 4 GiB or more or the heap is exhausted. O(count).
    static zk_uint8* Encode(const DeflateSeekTableLayout& layout, zk_uint32 blockSize, zk_uint32 lastLength,
                            zk_uint16 alignment, const ZKCompressedBlockRecord* blocks, zk_size_t count,
                            ZKKR::ZKAllocator* heap);
    // True when the record is long enough to hold a tag and holds the layout's.
    static bool HasTag(const zk_uint8* record, zk_uint32 recordSize, const DeflateSeekTableLayout& layout);

    zk_uint64 GetOffset(zk_uint32 index) const;
    // 0 where the layout has no stored length.
    zk_uint32 GetStoredLength(zk_uint32 index) const;
    bool IsDeflated(zk_uint32 index) const;

private:
    const zk_uint8* Entry(zk_uint32 index) const {
        return entries + static_cast<zk_size_t>(index) * kSeekTableEntrySize;
    }
};

}  // namespace ZKCM
