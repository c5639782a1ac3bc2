// Builds encrypted archives for tests, fuzz corpora and the sample data set: an RSA key pair made
// at run time (never stored in the tree), the plain "BHD5" header with its buckets, entries,
// digest and cipher records and salt, the data file with the enciphered ranges enciphered, and
// the three files (header enciphered for the key, data, PEM public key), with bad variants.
// Needs no test framework, so tools can use it. Every OpenSSL call is preceded by the crypto
// start-up (ZKCryptoTestSupport::EnsureCryptoReady), which must be the process's first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef struct evp_pkey_st EVP_PKEY;

namespace ZKTest {

// An RSA key pair of the given size, made when constructed.
class ArchiveKeyPair {
public:
    explicit ArchiveKeyPair(int bits = 1024);
    ~ArchiveKeyPair();
    ArchiveKeyPair(const ArchiveKeyPair&) = delete;
    ArchiveKeyPair& operator=(const ArchiveKeyPair&) = delete;

    bool IsValid() const { return m_key != nullptr; }
    // The modulus length k in bytes.
    uint32_t GetModulusSize() const;
    // The public key as PEM text: PKCS#1 ("RSA PUBLIC KEY", what archives use) or
    // SubjectPublicKeyInfo ("PUBLIC KEY", which archives refuse).
    std::string GetPkcs1PublicPem() const;
    std::string GetSubjectPublicKeyInfoPem() const;
    // The raw private-key operation on one k-byte block (its value below the modulus).
    bool RawPrivate(const uint8_t* block, uint8_t* out) const;

private:
    EVP_PKEY* m_key;
};

// One 1024-bit key pair per process, made on first use.
const ArchiveKeyPair& SharedArchiveKeyPair();

struct ArchiveRange {
    uint64_t start;
    uint64_t end;
};

struct ArchiveEntry {
    std::string name;            // the path after the mount name and ':' ("/chr/c0000.bnd")
    std::vector<uint8_t> data;   // plain bytes
    bool hasDigest = false;
    std::vector<ArchiveRange> digestRanges;
    bool hasCipher = false;
    uint8_t key[16] = {};
    std::vector<ArchiveRange> cipherRanges;  // each a whole number of 16-byte blocks of the entry
};

// What a bad archive gets wrong.
enum class ArchiveFault {
    kNone,
    kBadMagic,            // "BHD4"
    kBadByte4,            // 0xFE after the magic
    kSizeField24,         // the u32 at 12 is 24
    kLengthNotMultiple,   // the header file is one byte longer than whole key blocks
    kSubjectPublicKeyInfo,  // the key file holds a "PUBLIC KEY", not an "RSA PUBLIC KEY"
    kOffsetOutOfRange,    // the first entry's cipher record lies past the header's end
    kZeroBuckets,         // a bucket count of 0
    kSizeFieldPastEnd,    // the u32 at 12 claims more than the header holds
    kRecordHighWord,      // the second entry's digest record offset has its high word set
    kDataOffsetTopBit,    // the first entry's data offset has its top bit set
    kEntryPastData,       // the first entry's size reaches past the end of the data file
};

class EncryptedArchiveWriter {
public:
    void SetBucketCount(uint32_t count) { m_bucketCount = count; }
    void SetSalt(const std::string& salt) { m_salt = salt; }
    // Entries lie in the data file in the order added, each starting on a 16-byte boundary.
    void AddEntry(const ArchiveEntry& entry) { m_entries.push_back(entry); }
    // An entry of plain bytes (no digest, no cipher).
    void AddPlainEntry(const std::string& name, const std::vector<uint8_t>& data);
    // An entry whose digest covers all of it and whose whole 16-byte blocks are enciphered.
    void AddSealedEntry(const std::string& name, const std::vector<uint8_t>& data, const uint8_t key[16]);

    // The archive's name hash of the text after the ':' ("/a" hashes to 1836).
    static uint32_t HashName(const std::string& name);

    // The deciphered header, with the fault applied when it is one of the header's own.
    std::vector<uint8_t> BuildPlainHeader(ArchiveFault fault = ArchiveFault::kNone) const;
    // The data file: every entry's bytes as stored (cipher ranges enciphered with AES-128-ECB).
    std::vector<uint8_t> BuildData() const;
    // The data-file offset of the entry added at index.
    uint64_t GetDataOffset(size_t index) const;
    // Stored bytes of one entry (as they lie in the data file).
    std::vector<uint8_t> StoredBytes(size_t index) const;

    // The plain header padded with zeros to a multiple of k - 1, each (k - 1)-byte piece prefixed
    // by 0x00 and put through the raw private-key operation.
    static std::vector<uint8_t> EncipherHeader(const std::vector<uint8_t>& plain, const ArchiveKeyPair& key);

    // Writes folder + base + ".bhd", ".bdt" and ".pem". False when a file cannot be written or
    // the key cannot be used.
    bool WriteFiles(const std::string& folder, const std::string& base, const ArchiveKeyPair& key,
                    ArchiveFault fault = ArchiveFault::kNone) const;

private:
    uint32_t m_bucketCount = 7;
    std::string m_salt = "salt";
    std::vector<ArchiveEntry> m_entries;
};

}  // namespace ZKTest
