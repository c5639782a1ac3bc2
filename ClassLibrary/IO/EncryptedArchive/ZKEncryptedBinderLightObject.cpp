/*
 * Tracks one entry's read chunk by chunk, digesting and deciphering only the parts its header
 * records select. Open looks up the records; UpdateDigest, NeedsDecryption and Decrypt then cut
 * each recorded range down to the current chunk with PieceOf. All three measure from m_position,
 * which only Advance moves, so it must match the place the chunk was read from. The object takes
 * no reference on the device, which therefore has to outlive its use here.
 */
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightObject.h"

#include <cstring>

#include "ClassLibrary/IO/EncryptedArchive/Bhd5HeaderView.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightCrypto.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightFileDevice.h"

namespace ZKEBL {

namespace ZKEncryptedBinderLightObjectDetail {

// The part of a range that falls in the chunk [position, position + size), entry offsets.
struct Piece {
    bool overlaps;
    zk_uint64 start;
    zk_uint64 end;
};

// For a chunk at 0x120 of size 0x40, range {0x100, 0x180} gives the piece [0x120, 0x160). Range
// {0x150, 0x130} passes the overlap test too, and its end is raised to 0x150: without that, the
// callers' end minus start would wrap to a huge length.
inline Piece PieceOf(const Bhd5Range& range, zk_uint64 position, zk_uint64 size) {
    if ((range.start >> 32) != 0) return Piece{false, 0, 0};
    const zk_uint64 chunkEnd = position + size;
    const bool open = (range.end >> 32) != 0;
    if (range.start > chunkEnd || (!open && range.end < position)) return Piece{false, 0, 0};
    const zk_uint64 start = range.start > position ? range.start : position;
    zk_uint64 end = open ? chunkEnd : (range.end < chunkEnd ? range.end : chunkEnd);
    // A range that ends before it starts has nothing in it.
    if (end < start) end = start;
    return Piece{true, start, end};
}

}  // namespace ZKEncryptedBinderLightObjectDetail

ZKEncryptedBinderLightObject::ZKEncryptedBinderLightObject()
    : m_device(nullptr), m_entry(nullptr), m_cipherRecord(nullptr), m_digestRecord(nullptr), m_position(0) {}

ZKEncryptedBinderLightObject::~ZKEncryptedBinderLightObject() {}

bool ZKEncryptedBinderLightObject::Open(const zk_wchar* path, ZKIO::ZKFileDevice* device) {
    m_device = device != nullptr && device->IsEncryptedArchive()
                   ? dynamic_cast<ZKEncryptedBinderLightFileDevice*>(device)
                   : nullptr;
    if (m_device == nullptr) return false;
    const zk_uint8* entry = m_device->FindEntry(path);
    if (entry == nullptr) return false;
    m_entry = entry;
    // Either record may be null: Decrypt then has nothing to do and answers true, or UpdateDigest
    // adds nothing.
    m_cipherRecord = m_device->GetHeader().GetCipherRecord(entry);
    m_digestRecord = m_device->GetHeader().GetDigestRecord(entry);
    m_digest.Reset();
    return true;
}

bool ZKEncryptedBinderLightObject::IsEncrypted() { return m_cipherRecord != nullptr; }

bool ZKEncryptedBinderLightObject::HasDigest() { return m_digestRecord != nullptr; }

// Must see the chunk before Decrypt overwrites it, as the digest covers the stored bytes. Pieces
// are added in record order, so ranges that ascend without overlapping give the same digest
// however the read is split into chunks.
void ZKEncryptedBinderLightObject::UpdateDigest(const void* chunk, zk_uint32 size) {
    using namespace ZKEncryptedBinderLightObjectDetail;
    if (!HasDigest()) return;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(chunk);
    const zk_uint32 ranges = Bhd5HeaderView::GetDigestRangeCount(m_digestRecord);
    for (zk_uint32 i = 0; i < ranges; ++i) {
        const Piece piece = PieceOf(Bhd5HeaderView::GetDigestRange(m_digestRecord, i), m_position, size);
        if (piece.overlaps && piece.end > piece.start)
            m_digest.Update(bytes + (piece.start - m_position), static_cast<zk_uint32>(piece.end - piece.start));
    }
}

// Each call appends the salt again, so it belongs once, after the last chunk.
void ZKEncryptedBinderLightObject::UpdateDigestWithSalt() {
    if (m_device == nullptr) return;
    const Bhd5HeaderView& header = m_device->GetHeader();
    m_digest.Update(header.GetSalt(), header.GetSaltLength());
}

// False also means that the entry has no digest, so ask HasDigest first to tell that from a
// mismatch. The expected digest is the first bytes of the digest record.
bool ZKEncryptedBinderLightObject::VerifyDigest() {
    if (!HasDigest()) return false;
    zk_uint8 digest[ZKCR::kSHA256DigestSize];
    m_digest.GetDigest(digest);
    return std::memcmp(digest, m_digestRecord, sizeof digest) == 0;
}

bool ZKEncryptedBinderLightObject::Decrypt(void* chunk, zk_uint32 size) {
    using namespace ZKEncryptedBinderLightObjectDetail;
    if (!IsEncrypted()) return true;
    zk_uint8* bytes = static_cast<zk_uint8*>(chunk);
    const zk_uint32 ranges = Bhd5HeaderView::GetCipherRangeCount(m_cipherRecord);
    for (zk_uint32 i = 0; i < ranges; ++i) {
        const Piece piece = PieceOf(Bhd5HeaderView::GetCipherRange(m_cipherRecord, i), m_position, size);
        if (!piece.overlaps) continue;
        zk_uint8* at = bytes + (piece.start - m_position);
        // Source and target are the same, so when a later piece fails, the earlier ones in the
        // chunk are already deciphered.
        if (!DecryptBlocks(at, at, static_cast<zk_uint32>(piece.end - piece.start), m_cipherRecord)) return false;
    }
    return true;
}

// An empty piece counts as well: range {0x20, 0x40} with a chunk at 0x40 answers true, and Decrypt
// then passes on a length of 0.
bool ZKEncryptedBinderLightObject::NeedsDecryption(zk_uint32 size) {
    using namespace ZKEncryptedBinderLightObjectDetail;
    if (!IsEncrypted()) return false;
    const zk_uint32 ranges = Bhd5HeaderView::GetCipherRangeCount(m_cipherRecord);
    for (zk_uint32 i = 0; i < ranges; ++i)
        if (PieceOf(Bhd5HeaderView::GetCipherRange(m_cipherRecord, i), m_position, size).overlaps) return true;
    return false;
}

void ZKEncryptedBinderLightObject::Advance(zk_uint32 size) { m_position += size; }

}  // namespace ZKEBL
