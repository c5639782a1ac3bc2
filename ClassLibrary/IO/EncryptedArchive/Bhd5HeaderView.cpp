#include "ClassLibrary/IO/EncryptedArchive/Bhd5HeaderView.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ZKEBL {

namespace Bhd5HeaderViewDetail {

// Entry field offsets.
constexpr zk_uint32 kEntryHash = 0;
constexpr zk_uint32 kEntrySizeField = 4;
constexpr zk_uint32 kEntryData = 8;
constexpr zk_uint32 kEntryDigest = 16;
constexpr zk_uint32 kEntryCipher = 24;

// True when [offset, offset + count * unit + fixed) lies inside a header of size bytes. The
// offset may be any 64-bit value; fixed and count * unit stay far below 2^64.
inline bool Fits(zk_uint64 offset, zk_uint64 fixed, zk_uint64 count, zk_uint64 unit, zk_uint32 size) {
    return offset <= size && fixed + count * unit <= size - offset;
}

inline Bhd5Range RangeAt(const zk_uint8* first) {
    return Bhd5Range{ZKUT::LoadLittleEndian64(first), ZKUT::LoadLittleEndian64(first + 8)};
}

}  // namespace Bhd5HeaderViewDetail

bool HashEntryName(const zk_wchar* path, zk_uint32& hash) {
    if (path == nullptr) return false;
    const zk_wchar* c = path;
    while (*c != 0 && *c != u':') ++c;
    if (*c == 0) return false;
    zk_uint32 h = 0;
    for (++c; *c != 0; ++c) {
        zk_uint32 unit = *c;
        if (unit >= u'A' && unit <= u'Z') unit += 32;
        else if (unit == u'\\') unit = u'/';
        h = h * 37u + unit;
    }
    hash = h;
    return true;
}

Bhd5HeaderCheck Bhd5HeaderView::Check() const {
    using namespace Bhd5HeaderViewDetail;
    if (m_base == nullptr || m_size < Bhd5Layout::kFixedSize) return kBhd5HeaderTooShort;
    if (std::memcmp(m_base, "BHD5", 4) != 0 || m_base[4] != 0xFF) return kBhd5HeaderBadMagic;
    // The size field names the header's length: one longer than the deciphered bytes would have
    // the missing tail read as zeros.
    const zk_uint32 sizeField = ZKUT::LoadLittleEndian32(m_base + 12);
    if (sizeField <= 24 || sizeField > m_size) return kBhd5HeaderBadSizeField;
    const zk_uint32 buckets = GetBucketCount();
    if (buckets == 0) return kBhd5HeaderNoBuckets;
    const zk_uint32 table = ZKUT::LoadLittleEndian32(m_base + 20);
    if (!Fits(table, 0, buckets, Bhd5Layout::kBucketSize, m_size)) return kBhd5HeaderOutOfRange;
    if (!Fits(Bhd5Layout::kFixedSize, 0, GetSaltLength(), 1, m_size)) return kBhd5HeaderOutOfRange;
    for (zk_uint32 b = 0; b < buckets; ++b) {
        const zk_uint8* bucket = m_base + table + static_cast<zk_uint64>(b) * Bhd5Layout::kBucketSize;
        const zk_uint32 count = ZKUT::LoadLittleEndian32(bucket);
        const zk_uint32 first = ZKUT::LoadLittleEndian32(bucket + 4);
        if (!Fits(first, 0, count, Bhd5Layout::kEntrySize, m_size)) return kBhd5HeaderOutOfRange;
        for (zk_uint32 e = 0; e < count; ++e) {
            const zk_uint8* entry = m_base + first + static_cast<zk_uint64>(e) * Bhd5Layout::kEntrySize;
            if (!RecordFits(entry, kEntryDigest, Bhd5Layout::kDigestRecordFixedSize) ||
                !RecordFits(entry, kEntryCipher, Bhd5Layout::kCipherRecordFixedSize))
                return kBhd5HeaderOutOfRange;
        }
    }
    return kBhd5HeaderSound;
}

bool Bhd5HeaderView::RecordFits(const zk_uint8* entry, zk_uint32 field, zk_uint32 fixedSize) const {
    using namespace Bhd5HeaderViewDetail;
    // The whole 64-bit offset: one whose low word alone fits would point elsewhere in the header.
    const zk_uint64 offset = ZKUT::LoadLittleEndian64(entry + field);
    if (offset == 0) return true;
    if (!Fits(offset, fixedSize, 0, 0, m_size)) return false;
    const zk_uint32 ranges = ZKUT::LoadLittleEndian32(m_base + offset + fixedSize - 4);
    return Fits(offset, fixedSize, ranges, Bhd5Layout::kRangeSize, m_size);
}

Bhd5HeaderCheck Bhd5HeaderView::CheckEntryData(zk_uint64 dataSize) const {
    const zk_uint32 buckets = GetBucketCount();
    const zk_uint32 table = ZKUT::LoadLittleEndian32(m_base + 20);
    for (zk_uint32 b = 0; b < buckets; ++b) {
        const zk_uint8* bucket = m_base + table + static_cast<zk_uint64>(b) * Bhd5Layout::kBucketSize;
        const zk_uint32 count = ZKUT::LoadLittleEndian32(bucket);
        const zk_uint8* entry = m_base + ZKUT::LoadLittleEndian32(bucket + 4);
        for (zk_uint32 e = 0; e < count; ++e, entry += Bhd5Layout::kEntrySize) {
            const zk_uint64 offset = GetEntryDataOffset(entry);
            if (offset > dataSize || GetEntrySize(entry) > dataSize - offset) return kBhd5HeaderEntryOutsideData;
        }
    }
    return kBhd5HeaderSound;
}

zk_uint32 Bhd5HeaderView::GetBucketCount() const { return ZKUT::LoadLittleEndian32(m_base + 16); }

zk_uint32 Bhd5HeaderView::GetSaltLength() const { return ZKUT::LoadLittleEndian32(m_base + 24); }

const zk_uint8* Bhd5HeaderView::FindEntry(zk_uint32 hash) const {
    const zk_uint32 buckets = GetBucketCount();
    if (buckets == 0) return nullptr;
    const zk_uint8* bucket =
        m_base + ZKUT::LoadLittleEndian32(m_base + 20) + static_cast<zk_uint64>(hash % buckets) * Bhd5Layout::kBucketSize;
    const zk_uint32 count = ZKUT::LoadLittleEndian32(bucket);
    const zk_uint8* entry = m_base + ZKUT::LoadLittleEndian32(bucket + 4);
    for (zk_uint32 e = 0; e < count; ++e, entry += Bhd5Layout::kEntrySize)
        if (GetEntryHash(entry) == hash) return entry;
    return nullptr;
}

const zk_uint8* Bhd5HeaderView::FindEntry(const zk_wchar* path) const {
    zk_uint32 hash = 0;
    return HashEntryName(path, hash) ? FindEntry(hash) : nullptr;
}

zk_uint32 Bhd5HeaderView::GetEntryHash(const zk_uint8* entry) {
    return ZKUT::LoadLittleEndian32(entry + Bhd5HeaderViewDetail::kEntryHash);
}

zk_uint32 Bhd5HeaderView::GetEntrySize(const zk_uint8* entry) {
    return ZKUT::LoadLittleEndian32(entry + Bhd5HeaderViewDetail::kEntrySizeField);
}

zk_uint64 Bhd5HeaderView::GetEntryDataOffset(const zk_uint8* entry) {
    return ZKUT::LoadLittleEndian64(entry + Bhd5HeaderViewDetail::kEntryData);
}

const zk_uint8* Bhd5HeaderView::Record(const zk_uint8* entry, zk_uint32 field) const {
    // A sound view holds only offsets inside the header, so the whole value is the address.
    const zk_uint64 offset = ZKUT::LoadLittleEndian64(entry + field);
    if (offset == 0) return nullptr;
    return m_base + offset;
}

const zk_uint8* Bhd5HeaderView::GetDigestRecord(const zk_uint8* entry) const {
    return Record(entry, Bhd5HeaderViewDetail::kEntryDigest);
}

const zk_uint8* Bhd5HeaderView::GetCipherRecord(const zk_uint8* entry) const {
    return Record(entry, Bhd5HeaderViewDetail::kEntryCipher);
}

zk_uint32 Bhd5HeaderView::GetDigestRangeCount(const zk_uint8* record) {
    return ZKUT::LoadLittleEndian32(record + Bhd5Layout::kDigestSize);
}

Bhd5Range Bhd5HeaderView::GetDigestRange(const zk_uint8* record, zk_uint32 index) {
    return Bhd5HeaderViewDetail::RangeAt(record + Bhd5Layout::kDigestRecordFixedSize +
                                         static_cast<zk_uint64>(index) * Bhd5Layout::kRangeSize);
}

zk_uint32 Bhd5HeaderView::GetCipherRangeCount(const zk_uint8* record) {
    return ZKUT::LoadLittleEndian32(record + Bhd5Layout::kKeySize);
}

Bhd5Range Bhd5HeaderView::GetCipherRange(const zk_uint8* record, zk_uint32 index) {
    return Bhd5HeaderViewDetail::RangeAt(record + Bhd5Layout::kCipherRecordFixedSize +
                                         static_cast<zk_uint64>(index) * Bhd5Layout::kRangeSize);
}

}  // namespace ZKEBL
