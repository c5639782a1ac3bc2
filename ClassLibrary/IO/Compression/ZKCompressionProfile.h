// The three records that compression providers, streams and DCX files share: the "DCP" profile
// that selects an algorithm and its settings, the "DCS" result with the two byte counts, and the
// "DCA" attribute that carries an algorithm's seek table. All are byte images whose numbers are
// big-endian; they are read and written field by field, never by casting to integers.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ZKCM {

// Big-endian field access on byte images.
using ZKUT::LoadBigEndian16;
using ZKUT::LoadBigEndian32;
using ZKUT::StoreBigEndian16;
using ZKUT::StoreBigEndian32;

// The 32-byte "DCP" record that names an algorithm and its settings:
//   0 "DCP\0" | 4 algorithm code ("DFLT", "EDGE") | 8 record size (32) | 12 level | 13 seek-table
//   flag | 14 zero(2) | 16 block size | 20 zero(8) | 28 block alignment (16-bit) | 30 01 00
// Plain bytes, so a stored record (the head of a longer one, as DCX files may hold) is used in
// place. Every accessor costs a few byte loads.
struct ZKCompressionProfile {
    static constexpr zk_uint32 kSize = 32;

    zk_uint8 bytes[kSize];

    // The first four bytes are "DCP" and a zero byte, compared in order.
    bool HasMagic() const;
    // The algorithm code equals the four characters of code.
    bool HasAlgorithm(const char* code) const;
    zk_uint32 GetRecordSize() const { return LoadBigEndian32(bytes + 8); }
    zk_uint8 GetLevel() const { return bytes[12]; }
    zk_uint8 GetSeekTableFlag() const { return bytes[13]; }
    zk_uint32 GetBlockSize() const { return LoadBigEndian32(bytes + 16); }
    zk_uint16 GetAlignment() const { return LoadBigEndian16(bytes + 28); }

    // Writes all 32 bytes: magic, the four-character code, size 32, the settings, zeros and the
    // closing bytes 0x01 0x00.
    void Set(const char* algorithm, zk_uint8 level, zk_uint8 seekTableFlag, zk_uint32 blockSize,
             zk_uint16 alignment);
};
static_assert(sizeof(ZKCompressionProfile) == ZKCompressionProfile::kSize, "the profile is a 32-byte image");

// The 12-byte "DCS" record: "DCS\0", uncompressed size, compressed size (big-endian 32-bit).
struct ZKCompressionResult {
    static constexpr zk_uint32 kSize = 12;

    zk_uint8 bytes[kSize];

    bool HasMagic() const;
    zk_uint32 GetUncompressedSize() const { return LoadBigEndian32(bytes + 4); }
    zk_uint32 GetCompressedSize() const { return LoadBigEndian32(bytes + 8); }
    // Writes the magic and both counts.
    void Set(zk_uint32 uncompressedSize, zk_uint32 compressedSize);
};
static_assert(sizeof(ZKCompressionResult) == ZKCompressionResult::kSize, "the result is a 12-byte image");

// The head of a "DCA" record: a 4-byte tag ("DCA\0" as written), the big-endian size of the whole
// record including this head, then the algorithm's seek table ("ZldT" or "EgdT"). The record is a
// block of GetRecordSize() bytes; this type only views it, and readers never look past that size.
struct ZKCompressionAttribute {
    static constexpr zk_uint32 kHeadSize = 8;

    zk_uint8 head[kHeadSize];

    // Views a block that holds a whole record (its size field tells how long it is).
    static const ZKCompressionAttribute* FromBytes(const void* record) {
        return static_cast<const ZKCompressionAttribute*>(record);
    }

    bool HasMagic() const;
    zk_uint32 GetRecordSize() const { return LoadBigEndian32(head + 4); }
    const zk_uint8* GetBytes() const { return head; }
    // The seek table, 8 bytes past the start of the record.
    const zk_uint8* GetSeekTable() const { return GetBytes() + kHeadSize; }
};
static_assert(sizeof(ZKCompressionAttribute) == ZKCompressionAttribute::kHeadSize, "the attribute head is 8 bytes");

}  // namespace ZKCM
