// Save containers built and read without the save-load library, for its tests, its fuzz corpus
// and its benchmark: a writer of the container format (entries enciphered with OpenSSL's AES-CBC
// behind a seeded IV, or stored plain without a key) with broken variants, and an oracle that
// parses a container, checks every digest and deciphers each entry with the file's own IV. Needs
// no test framework.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

// A fresh random 16-byte key (never a fixed one: tests make their own) and its 32 hexadecimal digits.
Bytes RandomSaveKey();
std::string SaveKeyText(const Bytes& key);

// The entry's name: "PRELOAD_DATA" for 6, "USER_DATA%03d" of index - 7 from 7 on.
std::string SaveEntryName(zk_int32 index);
// The title checksum field: eight lowercase hex digits of the Adler-32 of the ASCII title id.
std::string SaveTitleChecksum(const std::string& titleId);

struct SaveContainerEntry {
    zk_int32 index;
    Bytes data;
};

enum class SaveContainerFault {
    kNone,
    kBadMagic,          // "BND3"
    kFlagByte4,         // byte 0x04 = 1
    kFlagByte5,         // byte 0x05 = 1
    kForeignChecksum,   // the checksum of another title id
    kTruncatedTable,    // the file ends inside the entry records
    kDataStartLow,      // the data start points inside the records
    kOversizedLength,   // the first entry's length prefix is larger than the entry (digest fixed up)
    kFlippedDigest,     // one byte of the first entry's digest flipped
    kRecordPastFile,    // the last record's stored size reaches past the file
    kDigestOnlyEntry,   // the first entry holds its digest and nothing else
    kHiddenRecord,      // the first record's flags 0x00 (not present), its entry where it was
    kHiddenRecordFar,   // the first record's flags 0x00, data offset 16 MiB, padding 0x1000
    // Record tables whose rooms are not their own ("last" and "previous" are the last two records):
    kOffsetZero,          // the last record's data offset 0: its room over the header
    kOffsetInRecords,     // the last record's data offset 0x40: its room over the records
    kOffsetOfFirst,       // the last record's data offset that of the first record
    kOffsetIntoPrevious,  // the last record's data offset 16 bytes into the previous record's room
    kOffsetOfPrevious,    // the last record's data offset that of the previous record
    kOffsetUnaligned,     // the last record's data offset 8 bytes on
    kPaddingToFileEnd,    // the previous record's padding stretched to the file's end, over the last room
    kCountLow,            // the entry count options.faultValue, below the records written
    kLengthField,         // the first entry's length prefix options.faultValue (digest fixed up)
    kForeignFlags,        // the first record's flags 0x51: present, digested and compressed
};

struct SaveContainerOptions {
    std::string titleId = "TitleA";
    bool checksum = true;  // false: eight zero bytes
    Bytes key;             // 16 bytes, or empty for entries stored plain
    zk_uint32 ivSeed = 1;  // IVs are seeded so a corpus is rewritten byte for byte
    zk_uint32 faultValue = 0;  // the count or length kCountLow and kLengthField write
};

// The container of the entries, written in the order given (callers give increasing indices).
Bytes WriteSaveContainer(const std::vector<SaveContainerEntry>& entries, const SaveContainerOptions& options,
                         SaveContainerFault fault = SaveContainerFault::kNone);

struct SaveContainerRecord {
    zk_uint8 flags = 0;
    zk_uint64 stored = 0;
    zk_uint32 dataOffset = 0;
    zk_uint32 nameOffset = 0;
    zk_uint32 padding = 0;
    std::string name;
    bool digestMatches = false;
    Bytes data;  // the deciphered data after the length prefix (the stored bytes without a key)
    bool dataOk = false;
};

struct SaveContainerView {
    bool parsed = false;
    std::string error;
    zk_uint32 count = 0;
    zk_uint64 headerSize = 0;
    std::string checksum;  // the eight bytes at 0x18 (zeros kept)
    zk_uint64 recordSize = 0;
    zk_uint64 dataStart = 0;
    std::vector<SaveContainerRecord> records;
    // Every entry ends on a multiple of 16 and the file ends after the last entry's padding.
    bool tight = false;
};

// Parses a container, checks the digests and deciphers with the key (plain without one).
SaveContainerView ReadSaveContainer(const Bytes& file, const Bytes& key);

// The bytes of the file at the path (empty when it cannot be read).
Bytes ReadFileBytes(const std::string& path);

}  // namespace ZKTest
