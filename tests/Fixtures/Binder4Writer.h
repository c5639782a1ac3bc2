// Builds BND4 binders in memory for tests, fuzz corpora, benchmarks and the sample data set: every
// format flag, 8-bit or UTF-16 names, sorted ids, flag bytes A/B, and entries stored plain,
// compressed (a zlib stream with its uncompressed size), enciphered (IV first, AES-CBC with PKCS#5
// padding), digest-prefixed (the MD5 of the rest) or all at once (MD5 of AES(zlib(plain))), with
// malformed variants. Needs no test framework; OpenSSL calls are preceded by the crypto start-up
// (ZKCryptoTestSupport::EnsureCryptoReady).
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/WideText.h"  // Widen, for UTF-16 names of ASCII text

namespace ZKTest {

typedef std::vector<zk_uint8> Bytes;

// Format byte bits and entry flags, as the writer's options take them.
constexpr zk_uint8 kBinder4FormatUncompressedSizes = 0x04;
constexpr zk_uint8 kBinder4FormatLongOffsets = 0x08;
constexpr zk_uint8 kBinder4FormatNames10 = 0x10;
constexpr zk_uint8 kBinder4FormatNames20 = 0x20;
constexpr zk_uint8 kBinder4FormatIds = 0x40;
// The usual modern layout: uncompressed sizes, 64-bit offsets, names, ids.
constexpr zk_uint8 kBinder4FormatFull = 0x04 | 0x08 | 0x20 | 0x40;

constexpr zk_uint8 kBinder4EntryCompressed = 0x80;
constexpr zk_uint8 kBinder4EntryPresent = 0x40;
constexpr zk_uint8 kBinder4EntryEnciphered = 0x20;
constexpr zk_uint8 kBinder4EntryDigest = 0x10;
constexpr zk_uint8 kBinder4EntrySealed = 0x80 | 0x40 | 0x20 | 0x10;

// The compression level of the stored zlib streams.
constexpr int kBinder4DeflateLevel = 1;

// The test cipher key (AES-128) and the key bytes of the same key as a device hands them over.
const Bytes& Binder4TestKey();

struct Binder4EntrySpec {
    std::string name;           // 8-bit (ASCII / code page 932 bytes); with UTF-16 names widened
    std::u16string wideName;    // used instead of name when not empty and the binder has UTF-16 names
    zk_uint32 id = 0;
    Bytes plain;                // the entry's bytes as a reader delivers them
    zk_uint8 flags = kBinder4EntryPresent;
    zk_uint32 paddingAfter = 0;  // zero bytes after the stored bytes in the data area
};

// An entry of plain bytes as both binder writers take it.
Binder4EntrySpec MakeBinderEntrySpec(const std::string& name, const Bytes& plain, zk_uint8 flags, zk_uint32 id);
// Appends the entry's name and its terminator to a name area: UTF-16LE (wideName, else name
// widened) or the 8-bit name.
void AppendBinderName(Bytes& area, const Binder4EntrySpec& entry, bool unicode);
// The entries' record order: as added, or stably by id when sortById.
std::vector<zk_uint32> BinderRecordOrder(const std::vector<Binder4EntrySpec>& entries, bool sortById);
// The name area of the records in that order when it starts at namesStart in the header;
// offsets receives each record's name offset.
Bytes MakeBinderNameArea(const std::vector<Binder4EntrySpec>& entries, const std::vector<zk_uint32>& order,
                         zk_uint32 namesStart, bool unicode, std::vector<zk_uint32>& offsets);

enum class Binder4Fault {
    kNone,
    kCountPastBlock,        // the entry count reaches past the header size and the block
    kHeaderSizePastBlock,   // the header-size field is one byte larger than the block
    kEntrySizeTooSmall,     // the entry size misses the name-offset field
    kNameOffsetPastBlock,   // the last record's name offset points past the block
    kUnterminatedName,      // the last name's terminator is overwritten and the block ends there
    kBadMagic,              // "BND3"
};

struct Binder4Options {
    char magic[4] = {'B', 'N', 'D', '4'};
    zk_uint8 format = kBinder4FormatFull;
    bool unicode = false;           // UTF-16 names
    zk_uint8 flagByteA = 0;
    zk_uint8 flagByteB = 0;
    zk_uint32 wordAt08 = 0x00010000;
    char version[8] = {'2', '6', 'A', '1', '7', 'R', '4', '0'};
    zk_uint8 extraFlags = 0;
    zk_uint32 extraEntryBytes = 0;  // record bytes beyond the fields the format needs
    bool sortById = true;           // with ids: records sorted by ascending id
    bool oneBlock = true;           // data follows the header; offsets from the block start
    Bytes key;                      // cipher key (empty: Binder4TestKey())
    zk_uint32 ivSeed = 1;           // IVs are seeded, so output is deterministic
};

struct Binder4File {
    Bytes bytes;                     // header block (and data, with oneBlock)
    Bytes data;                      // data block alone (without oneBlock)
    zk_uint64 headerSize = 0;
    zk_uint32 entrySize = 0;
    std::vector<zk_uint32> recordOrder;  // record i holds the i-th added entry listed here
    std::vector<zk_uint64> dataOffsets;  // per record
    std::vector<Bytes> stored;           // per record: the stored bytes
};

class Binder4Writer {
public:
    explicit Binder4Writer(const Binder4Options& options = {}) : m_options(options) {}
    Binder4Options& Options() { return m_options; }

    void AddEntry(const Binder4EntrySpec& entry) { m_entries.push_back(entry); }
    // A present entry of plain bytes with the given flags (digest, cipher, compression as set).
    void AddEntry(const std::string& name, const Bytes& plain, zk_uint8 flags = kBinder4EntryPresent, zk_uint32 id = 0);

    Binder4File Build(Binder4Fault fault = Binder4Fault::kNone) const;

private:
    Binder4Options m_options;
    std::vector<Binder4EntrySpec> m_entries;
};

// The stored form of an entry's bytes under the flags: zlib (0x80), then IV + AES-CBC-PKCS5 (0x20),
// then the MD5 of all that in front (0x10).
Bytes EncodeBinder4Entry(const Bytes& plain, zk_uint8 flags, const Bytes& key, zk_uint32 ivSeed);

// A binder of count entries named "dir<i % dirs>\file<i>.bin" with ids 2i and a few plain bytes each.
Binder4File MakeNumberedBinder4(zk_uint32 count, zk_uint32 dirs, const Binder4Options& options = {});

}  // namespace ZKTest
