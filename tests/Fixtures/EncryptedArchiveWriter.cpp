/*
 * Turns a list of named byte blocks into an archive of three files, and makes the RSA key pair its
 * header is enciphered with. WriteFiles drives the work: BuildPlainHeader lays out buckets,
 * entries and records, EncipherHeader puts that through the private key, and BuildData joins the
 * stored entries. Header and data are built separately yet must agree, so both take offsets from
 * GetDataOffset and bytes from StoredBytes, which work everything out again on each call. Entries
 * must therefore not change between the two builds.
 */
#include "Fixtures/EncryptedArchiveWriter.h"

#include <openssl/core_names.h>
#include <openssl/encoder.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/CryptoTestSupport.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

namespace EncryptedArchiveWriterDetail {

// Does not grow the vector: the four bytes from at must already exist, which is why the header
// gets its full size before the first write.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    ZKUT::StoreLittleEndian32(bytes.data() + at, value);
}
void Put64(std::vector<uint8_t>& bytes, size_t at, uint64_t value) {
    ZKUT::StoreLittleEndian64(bytes.data() + at, value);
}
// Rounds up to a multiple of unit, which must not be zero: Align(33, 16) is 48, and Align(32, 16)
// stays 32.
size_t Align(size_t value, size_t unit) { return (value + unit - 1) / unit * unit; }

// The range's bytes inside an entry of size bytes: [start, end) clipped, open ends to the end.
void Clip(const ArchiveRange& range, size_t size, size_t& start, size_t& end) {
    // An end with a nonzero high word counts as open and becomes size. For 100 bytes, [40, 2^32)
    // gives 40 to 100, and [120, 130) gives 100 to 100. A reversed range collapses to empty, so
    // the callers' end - start cannot wrap around.
    start = range.start > size ? size : static_cast<size_t>(range.start);
    const uint64_t last = (range.end >> 32) != 0 ? size : range.end;
    end = last > size ? size : static_cast<size_t>(last);
    if (end < start) end = start;
}

// Returns empty text for a null key or a failed encoding, which WriteFiles takes as failure. For
// an RSA key, "type-specific" selects the PKCS#1 form.
std::string EncodePublicKey(EVP_PKEY* key, const char* structure) {
    std::string text;
    if (key == nullptr) return text;
    OSSL_ENCODER_CTX* context =
        OSSL_ENCODER_CTX_new_for_pkey(key, EVP_PKEY_PUBLIC_KEY, "PEM", structure, nullptr);
    // Starting from null makes the encoder allocate the buffer, so it has to be released with
    // OPENSSL_free once the text is copied.
    unsigned char* data = nullptr;
    size_t length = 0;
    if (context != nullptr && OSSL_ENCODER_to_data(context, &data, &length) == 1) {
        text.assign(reinterpret_cast<const char*>(data), length);
        OPENSSL_free(data);
    }
    OSSL_ENCODER_CTX_free(context);
    return text;
}

}  // namespace EncryptedArchiveWriterDetail

ArchiveKeyPair::ArchiveKeyPair(int bits) : m_key(nullptr) {
    ZKCryptoTestSupport::EnsureCryptoReady();
    // A failed generation leaves m_key null; the other methods accept that and answer 0, empty
    // text or false.
    m_key = EVP_RSA_gen(static_cast<unsigned int>(bits));
}

ArchiveKeyPair::~ArchiveKeyPair() { EVP_PKEY_free(m_key); }

uint32_t ArchiveKeyPair::GetModulusSize() const {
    return m_key != nullptr ? static_cast<uint32_t>(EVP_PKEY_get_size(m_key)) : 0;
}

std::string ArchiveKeyPair::GetPkcs1PublicPem() const {
    return EncryptedArchiveWriterDetail::EncodePublicKey(m_key, "type-specific");
}

std::string ArchiveKeyPair::GetSubjectPublicKeyInfoPem() const {
    return EncryptedArchiveWriterDetail::EncodePublicKey(m_key, "SubjectPublicKeyInfo");
}

// Both buffers are GetModulusSize() bytes long. On failure out is left untouched, since the answer
// goes to a local buffer first.
bool ArchiveKeyPair::RawPrivate(const uint8_t* block, uint8_t* out) const {
    // Without padding, the private-key "decryption" is the raw operation x^d mod n.
    if (m_key == nullptr) return false;
    const size_t k = GetModulusSize();
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(m_key, nullptr);
    std::vector<uint8_t> result(k);
    // Passes the buffer's capacity in and receives the answer's length back.
    size_t length = k;
    const bool ok = context != nullptr && EVP_PKEY_decrypt_init(context) == 1 &&
                    EVP_PKEY_CTX_set_rsa_padding(context, RSA_NO_PADDING) == 1 &&
                    EVP_PKEY_decrypt(context, result.data(), &length, block, k) == 1 && length <= k;
    EVP_PKEY_CTX_free(context);
    if (!ok) return false;
    // Right-align a shorter answer (its leading zero bytes left out).
    std::memset(out, 0, k - length);
    // With k = 128 and an answer of 127 bytes, out[0] is zero and the answer fills out[1] to
    // out[127], so the number keeps its value as a big-endian block.
    std::memcpy(out + (k - length), result.data(), length);
    return true;
}

const ArchiveKeyPair& SharedArchiveKeyPair() {
    // The pointer is never deleted, so the key's destructor does not run at process exit.
    static const ArchiveKeyPair* const key = new ArchiveKeyPair(1024);  // kept for the process
    return *key;
}

void EncryptedArchiveWriter::AddPlainEntry(const std::string& name, const std::vector<uint8_t>& data) {
    ArchiveEntry entry;
    entry.name = name;
    entry.data = data;
    AddEntry(entry);
}

void EncryptedArchiveWriter::AddSealedEntry(const std::string& name, const std::vector<uint8_t>& data,
                                            const uint8_t key[16]) {
    ArchiveEntry entry;
    entry.name = name;
    entry.data = data;
    entry.hasDigest = true;
    entry.digestRanges.push_back({0, data.size()});
    entry.hasCipher = true;
    std::memcpy(entry.key, key, 16);
    // Only whole blocks are enciphered: 35 bytes give the cipher range [0, 32) and the last 3 stay
    // plain, while the digest covers all 35. Data shorter than 16 bytes still gets a cipher
    // record, with an empty range.
    entry.cipherRanges.push_back({0, data.size() / 16 * 16});
    AddEntry(entry);
}

// Multiplies by 37 and adds each byte, wrapping at 32 bits. ASCII capitals and backslashes are
// folded first, so "\A" and "/a" hash alike: 47 * 37 + 97 = 1836.
uint32_t EncryptedArchiveWriter::HashName(const std::string& name) {
    uint32_t h = 0;
    for (unsigned char c : name) {
        uint32_t unit = c;
        if (unit >= 'A' && unit <= 'Z') unit += 32;
        else if (unit == '\\') unit = '/';
        h = h * 37u + unit;
    }
    return h;
}

uint64_t EncryptedArchiveWriter::GetDataOffset(size_t index) const {
    uint64_t offset = 0;
    // Rounds up after each entry: sizes 5 and 20 put the second entry at 16 and the third at 48.
    // Plain sizes serve here because enciphering keeps the length.
    for (size_t i = 0; i < index; ++i) offset = EncryptedArchiveWriterDetail::Align(offset + m_entries[i].data.size(), 16);
    return offset;
}

std::vector<uint8_t> EncryptedArchiveWriter::StoredBytes(size_t index) const {
    using namespace EncryptedArchiveWriterDetail;
    const ArchiveEntry& entry = m_entries[index];
    std::vector<uint8_t> bytes = entry.data;
    if (!entry.hasCipher) return bytes;
    ZKCryptoTestSupport::EnsureCryptoReady();
    for (const ArchiveRange& range : entry.cipherRanges) {
        size_t start = 0, end = 0;
        Clip(range, bytes.size(), start, end);
        // The range's length is rounded down to whole blocks, but its start is used as given.
        // Ranges are handled in order on the same buffer, so bytes in two ranges are enciphered
        // twice.
        const size_t length = (end - start) / 16 * 16;
        if (length == 0) continue;
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        int produced = 0;
        EVP_EncryptInit_ex(context, EVP_aes_128_ecb(), nullptr, entry.key, nullptr);
        // The length is already a multiple of 16, so no padding block is wanted and the update
        // call yields all the output, written over its own input.
        EVP_CIPHER_CTX_set_padding(context, 0);
        EVP_EncryptUpdate(context, bytes.data() + start, &produced, bytes.data() + start, static_cast<int>(length));
        EVP_CIPHER_CTX_free(context);
    }
    return bytes;
}

std::vector<uint8_t> EncryptedArchiveWriter::BuildData() const {
    std::vector<uint8_t> data;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // Fills the gap before the entry with zeros. Nothing is added after the last entry, so the
        // file may end off a 16-byte boundary.
        data.resize(GetDataOffset(i), 0);
        const std::vector<uint8_t> stored = StoredBytes(i);
        data.insert(data.end(), stored.begin(), stored.end());
    }
    return data;
}

std::vector<uint8_t> EncryptedArchiveWriter::BuildPlainHeader(ArchiveFault fault) const {
    using namespace EncryptedArchiveWriterDetail;
    // A count of 0 would make the modulo below divide by zero. The kZeroBuckets fault changes only
    // the written field, later.
    const uint32_t buckets = m_bucketCount == 0 ? 1 : m_bucketCount;
    std::vector<std::vector<size_t>> members(buckets);
    for (size_t i = 0; i < m_entries.size(); ++i) members[HashName(m_entries[i].name) % buckets].push_back(i);

    // All positions are settled before any byte is written, because buckets and entries point
    // forward. With the default 4-byte salt and 7 buckets, the table starts at 32 and the entries
    // at 32 + 56 = 88.
    const size_t table = Align(28 + m_salt.size(), 4);
    size_t at = table + 8 * static_cast<size_t>(buckets);
    std::vector<size_t> entryAt(m_entries.size());
    // Entries are placed bucket by bucket, not in the order added: a bucket records just a count
    // and its first entry's offset, so its 32-byte entries must lie side by side.
    for (const std::vector<size_t>& bucket : members)
        for (size_t index : bucket) {
            entryAt[index] = at;
            at += 32;
        }
    // An offset of 0 stands for no record. A digest record takes 32 bytes of hash, a 4-byte count
    // and 16 per range; a cipher record has the 16-byte key in place of the hash.
    std::vector<size_t> digestAt(m_entries.size(), 0), cipherAt(m_entries.size(), 0);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].hasDigest) {
            digestAt[i] = at;
            at += 36 + 16 * m_entries[i].digestRanges.size();
        }
        if (m_entries[i].hasCipher) {
            cipherAt[i] = at;
            at += 20 + 16 * m_entries[i].cipherRanges.size();
        }
    }

    std::vector<uint8_t> header(at, 0);
    std::memcpy(header.data(), "BHD5", 4);
    header[4] = 0xFF;
    header[5] = 1;
    Put32(header, 8, 1);
    Put32(header, 12, static_cast<uint32_t>(header.size()));
    Put32(header, 16, buckets);
    Put32(header, 20, static_cast<uint32_t>(table));
    Put32(header, 24, static_cast<uint32_t>(m_salt.size()));
    std::memcpy(header.data() + 28, m_salt.data(), m_salt.size());
    for (uint32_t b = 0; b < buckets; ++b) {
        Put32(header, table + 8 * b, static_cast<uint32_t>(members[b].size()));
        Put32(header, table + 8 * b + 4, members[b].empty() ? 0 : static_cast<uint32_t>(entryAt[members[b][0]]));
    }
    ZKCryptoTestSupport::EnsureCryptoReady();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const ArchiveEntry& entry = m_entries[i];
        const size_t e = entryAt[i];
        Put32(header, e, HashName(entry.name));
        Put32(header, e + 4, static_cast<uint32_t>(entry.data.size()));
        Put64(header, e + 8, GetDataOffset(i));
        Put64(header, e + 16, digestAt[i]);
        Put64(header, e + 24, cipherAt[i]);
        if (entry.hasDigest) {
            // SHA-256 over the ranges' bytes as stored, then the salt.
            const std::vector<uint8_t> stored = StoredBytes(i);
            EVP_MD_CTX* md = EVP_MD_CTX_new();
            EVP_DigestInit_ex(md, EVP_sha256(), nullptr);
            for (const ArchiveRange& range : entry.digestRanges) {
                size_t start = 0, end = 0;
                Clip(range, stored.size(), start, end);
                EVP_DigestUpdate(md, stored.data() + start, end - start);
            }
            EVP_DigestUpdate(md, m_salt.data(), m_salt.size());
            unsigned int length = 0;
            EVP_DigestFinal_ex(md, header.data() + digestAt[i], &length);
            EVP_MD_CTX_free(md);
            Put32(header, digestAt[i] + 32, static_cast<uint32_t>(entry.digestRanges.size()));
            for (size_t r = 0; r < entry.digestRanges.size(); ++r) {
                // The range is written as given, although the hash took its clipped form, so open
                // ends remain visible to a reader.
                Put64(header, digestAt[i] + 36 + 16 * r, entry.digestRanges[r].start);
                Put64(header, digestAt[i] + 44 + 16 * r, entry.digestRanges[r].end);
            }
        }
        if (entry.hasCipher) {
            std::memcpy(header.data() + cipherAt[i], entry.key, 16);
            Put32(header, cipherAt[i] + 16, static_cast<uint32_t>(entry.cipherRanges.size()));
            for (size_t r = 0; r < entry.cipherRanges.size(); ++r) {
                Put64(header, cipherAt[i] + 20 + 16 * r, entry.cipherRanges[r].start);
                Put64(header, cipherAt[i] + 28 + 16 * r, entry.cipherRanges[r].end);
            }
        }
    }
    // Faults are patched into a finished, consistent header, so the rest of it stays as laid out.
    // Those that aim at an entry change nothing when it is absent. The key file and file length
    // faults fall to default here and are applied by WriteFiles.
    switch (fault) {
        case ArchiveFault::kBadMagic: header[3] = '4'; break;
        case ArchiveFault::kBadByte4: header[4] = 0xFE; break;
        case ArchiveFault::kSizeField24: Put32(header, 12, 24); break;
        case ArchiveFault::kZeroBuckets: Put32(header, 16, 0); break;
        case ArchiveFault::kOffsetOutOfRange:
            if (!m_entries.empty()) Put64(header, entryAt[0] + 24, header.size() + 100);
            break;
        case ArchiveFault::kSizeFieldPastEnd: Put32(header, 12, 0xFFFFFFFFu); break;
        case ArchiveFault::kRecordHighWord:
            // The low word keeps the correct offset, so a reader that drops the high word would
            // still find the record.
            if (m_entries.size() > 1 && digestAt[1] != 0) Put64(header, entryAt[1] + 16, (1ull << 32) | digestAt[1]);
            break;
        case ArchiveFault::kDataOffsetTopBit:
            if (!m_entries.empty()) Put64(header, entryAt[0] + 8, (1ull << 63) | GetDataOffset(0));
            break;
        case ArchiveFault::kEntryPastData:
            if (!m_entries.empty()) Put32(header, entryAt[0] + 4, 0xFFFFFFF0u);
            break;
        default: break;
    }
    return header;
}

std::vector<uint8_t> EncryptedArchiveWriter::EncipherHeader(const std::vector<uint8_t>& plain,
                                                            const ArchiveKeyPair& key) {
    const size_t k = key.GetModulusSize();
    std::vector<uint8_t> out;
    // Covers an invalid key, whose size is 0, and keeps piece from being zero in the division
    // below.
    if (k < 2) return out;
    const size_t piece = k - 1;
    const size_t pieces = (plain.size() + piece - 1) / piece;
    std::vector<uint8_t> block(k), result(k);
    for (size_t p = 0; p < pieces; ++p) {
        // Clears the previous piece, so a short last one is followed by zeros. With k = 128, 300
        // plain bytes split into 127, 127 and 46 and come out as 384. Byte 0 stays zero, which
        // keeps the block's value below the modulus.
        std::fill(block.begin(), block.end(), 0);
        const size_t from = p * piece;
        const size_t count = plain.size() - from < piece ? plain.size() - from : piece;
        std::memcpy(block.data() + 1, plain.data() + from, count);
        if (!key.RawPrivate(block.data(), result.data())) return std::vector<uint8_t>();
        out.insert(out.end(), result.begin(), result.end());
    }
    return out;
}

bool EncryptedArchiveWriter::WriteFiles(const std::string& folder, const std::string& base, const ArchiveKeyPair& key,
                                        ArchiveFault fault) const {
    using namespace EncryptedArchiveWriterDetail;
    std::vector<uint8_t> header = EncipherHeader(BuildPlainHeader(fault), key);
    if (header.empty()) return false;
    // Added after enciphering, so the key blocks themselves stay intact.
    if (fault == ArchiveFault::kLengthNotMultiple) header.push_back(0);
    const std::vector<uint8_t> data = BuildData();
    const std::string pem =
        fault == ArchiveFault::kSubjectPublicKeyInfo ? key.GetSubjectPublicKeyInfoPem() : key.GetPkcs1PublicPem();
    if (pem.empty()) return false;
    // The names are joined without a separator, so folder must end in one. Writing stops at the
    // first failure, and files already written remain.
    return WriteFileBytes(folder + base + ".bhd", header) && WriteFileBytes(folder + base + ".bdt", data) &&
           WriteFileBytes(folder + base + ".pem", Bytes(pem.begin(), pem.end()));
}

}  // namespace ZKTest
