// The deciphered header of an encrypted archive ("BHD5"): its layout, the entry name hash and a
// bounded view that checks the whole header once and then answers look-ups without checks.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKEBL {

// Layout, all integers little-endian, offsets from the header's first byte:
//   0 "BHD5", 4 0xFF, 12 size field (> 24, at most the header's length), 16 bucket count, 20 bucket-table offset,
//   24 salt length, 28 salt bytes.
//   Bucket (8 bytes): u32 entry count, u32 offset of its first entry (the entries back to back).
//   Entry (32 bytes): u32 name hash, u32 size, u64 data offset, u64 digest-record offset,
//   u64 cipher-record offset (0: none; otherwise the record lies at that offset).
//   Digest record: 32-byte SHA-256 digest, u32 range count, ranges.
//   Cipher record: 16-byte AES-128 key, u32 range count, ranges.
//   Range (16 bytes): u64 start, u64 end, counted from the entry's first byte.
struct Bhd5Layout {
    static constexpr zk_uint32 kFixedSize = 28;
    static constexpr zk_uint32 kBucketSize = 8;
    static constexpr zk_uint32 kEntrySize = 32;
    static constexpr zk_uint32 kRangeSize = 16;
    static constexpr zk_uint32 kDigestSize = 32;
    static constexpr zk_uint32 kKeySize = 16;
    static constexpr zk_uint32 kDigestRecordFixedSize = kDigestSize + 4;
    static constexpr zk_uint32 kCipherRecordFixedSize = kKeySize + 4;
};

struct Bhd5Range {
    zk_uint64 start;
    zk_uint64 end;
};

// The archive's name hash of a path: everything up to and including the first ':' is skipped;
// each following UTF-16 unit, with 'A'-'Z' folded to 'a'-'z' and '\' to '/', gives
// h = h * 37 + c (mod 2^32). False, with hash untouched, when the path holds no ':'.
bool HashEntryName(const zk_wchar* path, zk_uint32& hash);

// Why a header was refused.
enum Bhd5HeaderCheck : zk_int32 {
    kBhd5HeaderSound = 0,
    kBhd5HeaderTooShort = -1,       // shorter than the fixed fields
    kBhd5HeaderBadMagic = -2,       // not "BHD5" followed by 0xFF
    kBhd5HeaderBadSizeField = -3,   // the u32 at 12 is 24 or less, or more than the header's length
    kBhd5HeaderNoBuckets = -4,      // a bucket count of 0 (every look-up would divide by it)
    kBhd5HeaderOutOfRange = -5,     // a table, entry, record, range list or the salt leaves the header
    kBhd5HeaderEntryOutsideData = -6,  // an entry's bytes reach past the end of the data file
};

// A view of deciphered header bytes it does not own. Check walks every bucket, entry and record
// once (O(entries)); after a sound check every accessor stays inside the bytes, so look-ups cost
// one hash, one division and a scan of one bucket, without further checks. Read-only, so any
// number of threads may look up at once.
class Bhd5HeaderView {
public:
    Bhd5HeaderView() : m_base(nullptr), m_size(0) {}
    Bhd5HeaderView(const zk_uint8* base, zk_uint32 size) : m_base(base), m_size(size) {}

    // Applies the format's own checks (magic, 0xFF, size field) and then bounds every bucket, entry,
    // record and range list against the view's length. The view is usable only when it answers
    // kBhd5HeaderSound.
    Bhd5HeaderCheck Check() const;
    // On a sound view: kBhd5HeaderEntryOutsideData when some entry's data offset and size reach
    // past a data file of dataSize bytes, else kBhd5HeaderSound. O(entries).
    Bhd5HeaderCheck CheckEntryData(zk_uint64 dataSize) const;

    const zk_uint8* GetBase() const { return m_base; }
    zk_uint32 GetSize() const { return m_size; }
    zk_uint32 GetBucketCount() const;
    const zk_uint8* GetSalt() const { return m_base + Bhd5Layout::kFixedSize; }
    zk_uint32 GetSaltLength() const;

    // The first entry of the hash's bucket with that hash; null when there is none.
    const zk_uint8* FindEntry(zk_uint32 hash) const;
    // The same for a path; null for a path without ':'.
    const zk_uint8* FindEntry(const zk_wchar* path) const;

    // Entry fields.
    static zk_uint32 GetEntryHash(const zk_uint8* entry);
    static zk_uint32 GetEntrySize(const zk_uint8* entry);
    static zk_uint64 GetEntryDataOffset(const zk_uint8* entry);
    // The entry's records, or null when absent.
    const zk_uint8* GetDigestRecord(const zk_uint8* entry) const;
    const zk_uint8* GetCipherRecord(const zk_uint8* entry) const;

    // Record fields: the digest (32 bytes) or key (16 bytes) is at the record's start.
    static zk_uint32 GetDigestRangeCount(const zk_uint8* record);
    static Bhd5Range GetDigestRange(const zk_uint8* record, zk_uint32 index);
    static zk_uint32 GetCipherRangeCount(const zk_uint8* record);
    static Bhd5Range GetCipherRange(const zk_uint8* record, zk_uint32 index);

private:
    const zk_uint8* Record(const zk_uint8* entry, zk_uint32 field) const;
    bool RecordFits(const zk_uint8* entry, zk_uint32 field, zk_uint32 fixedSize) const;

    const zk_uint8* m_base;
    zk_uint32 m_size;
};

}  // namespace ZKEBL
