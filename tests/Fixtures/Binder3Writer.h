// Builds BND3 binders in memory for tests, fuzz corpora and the sample data set: one file ("BND3",
// data after the header) or a split header/data pair ("BHF3" + data), every format flag, 8-bit or
// UTF-16 names, sorted ids, order bytes A/B, entries stored plain or compressed (a zlib stream),
// the legacy header layout (variants 0 and 1), ".bnd3fat" index images, and malformed variants.
// Needs no test framework.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/Binder4Writer.h"  // Binder4EntrySpec and the name area, shared

namespace ZKTest {

// Current format bits.
constexpr zk_uint8 kBinder3FormatUncompressedSizes = 0x04;
constexpr zk_uint8 kBinder3FormatLongOffsets = 0x08;
constexpr zk_uint8 kBinder3FormatNames10 = 0x10;
constexpr zk_uint8 kBinder3FormatNames20 = 0x20;
constexpr zk_uint8 kBinder3FormatIds = 0x40;
// Names of kind 3 (the kind that may be rooted at "\"), ids and uncompressed sizes: 24-byte records.
constexpr zk_uint8 kBinder3FormatFull = 0x74;

constexpr zk_uint8 kBinder3EntryCompressed = 0x80;
constexpr zk_uint8 kBinder3EntryPresent = 0x40;

// The entry as the BND4 writer takes it (name, UTF-16 name, id, plain bytes, current-layout flags,
// padding after it); the writer maps the flags for legacy headers and ignores BND4-only bits.
using Binder3EntrySpec = Binder4EntrySpec;

enum class Binder3Fault {
    kNone,
    kCountPastBlock,       // the entry count reaches past the block
    kNameOffsetPastBlock,  // the last record's name offset points past the block
    kUnterminatedName,     // the last name's terminator is overwritten; the header ends there
    kBadMagic,             // "BND4"
    kRecord0PastFile,      // one file: record 0's data offset (the header size) lies past the file
};

struct Binder3Options {
    zk_uint8 format = kBinder3FormatFull;  // current layout, even for legacy output
    zk_uint8 nameEncoding = 0;             // 1: UTF-16 names
    zk_uint8 orderByteA = 0;
    zk_uint8 orderByteB = 0;
    // Words 0x14, 0x18 and 0x1C. A header with these, the order bytes and the name encoding all 0
    // reads as legacy to a conversion, so the current layout sets word 0x18 by default.
    zk_uint32 word14 = 0;
    zk_uint32 word18 = 0x00000001;
    zk_uint32 word1C = 0;
    char version[8] = {'0', '7', 'D', '7', 'R', '6', 0, 0};
    bool sortById = true;      // with ids: records sorted by ascending id
    bool oneFile = true;       // "BND3" with the data after the header; else "BHF3" and a data block
    zk_uint32 dataStart = 0;   // one file: the first data offset when not 0 (else after the names, 16-aligned)
    zk_uint32 dataAlignment = 16;  // each entry's stored bytes start on a multiple of this in the data area
    // Legacy layout: format and entry flags in the legacy bit order, order bytes, name encoding
    // and words 0x14/0x18/0x1C all 0; legacy format bit 0x01 set for variant 0, clear otherwise.
    bool legacy = false;
    zk_uint32 legacyVariant = 0;
};

struct Binder3File {
    Bytes bytes;      // one file: header and data; split: the header file
    Bytes data;       // split: the data file
    zk_uint32 headerSize = 0;  // bytes of header, records and names (one file: the first data offset)
    zk_uint32 recordSize = 0;
    std::vector<zk_uint32> recordOrder;  // record i holds the i-th added entry listed here
    std::vector<zk_uint64> dataOffsets;  // per record
    std::vector<Bytes> stored;           // per record: the stored bytes
};

class Binder3Writer {
public:
    explicit Binder3Writer(const Binder3Options& options = {}) : m_options(options) {}
    Binder3Options& Options() { return m_options; }

    void AddEntry(const Binder3EntrySpec& entry) { m_entries.push_back(entry); }
    void AddEntry(const std::string& name, const Bytes& plain, zk_uint8 flags = kBinder3EntryPresent, zk_uint32 id = 0);

    Binder3File Build(Binder3Fault fault = Binder3Fault::kNone) const;

private:
    Binder3Options m_options;
    std::vector<Binder3EntrySpec> m_entries;
};

// The legacy bit order of a current format byte and of current entry flags, and back.
zk_uint8 LegacyBinder3Format(zk_uint8 currentFormat, zk_uint32 variant);
zk_uint8 LegacyBinder3EntryFlags(zk_uint8 currentFlags);

// The ".bnd3fat" image of a binder's header block: the index the view builds, as a device would
// find it next to the binder. Empty when the view refuses the header or it has no names.
Bytes MakeBinder3IndexImage(const Binder3File& file);

// A binder of count entries named "dir<i % dirs>\file<i>.bin" with ids i + 1 and a few plain bytes each.
Binder3File MakeNumberedBinder3(zk_uint32 count, zk_uint32 dirs, const Binder3Options& options = {});

}  // namespace ZKTest
