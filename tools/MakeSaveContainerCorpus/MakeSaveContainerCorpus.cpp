// Writes the seed corpus of the save container fuzz target (tests/Fuzz/corpus/SaveContainerFuzz)
// with the fixture writer: containers with and without a key, opened with and without a mount, the
// game's 22-entry layout, and the broken variants, among them one seed for each record table whose
// rooms are not their own or whose count is wrong (three entries, 7 to 9), each length prefix of a
// 3000-byte entry that must not read as its data, and an enciphered container without its key for
// a title that enciphers. Each keyed seed carries a key drawn when the tool runs (no key is written
// into the sources), so a rerun writes new bytes of the same shapes.
//
// Usage: MakeSaveContainerCorpus <folder>   (exit 0 when every file was written, 1 when one was
// not, 2 on a wrong command line)
#include <string>
#include <vector>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/SaveContainerWriter.h"

namespace MakeSaveContainerCorpus {

using ZKTest::Bytes;
using ZKTest::SaveContainerFault;

Bytes Seed(zk_uint8 options, const Bytes& key, const Bytes& file) {
    Bytes seed{options};
    if (options & 1) seed.insert(seed.end(), key.begin(), key.end());
    seed.insert(seed.end(), file.begin(), file.end());
    return seed;
}

Bytes Pattern(size_t size, zk_uint8 seed) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<zk_uint8>(seed + i * 13);
    return bytes;
}

ZKTest::CorpusFileList Files() {
    ZKTest::CorpusFileList files;
    const Bytes key = ZKTest::RandomSaveKey();
    ZKTest::SaveContainerOptions keyed;
    keyed.key = key;
    const ZKTest::SaveContainerOptions plain;
    const std::vector<ZKTest::SaveContainerEntry> two = {{7, Pattern(12, 1)}, {8, Pattern(45, 2)}};
    files.emplace_back("keyed_mounted.bin", Seed(3, key, ZKTest::WriteSaveContainer(two, keyed)));
    files.emplace_back("keyed_table_only.bin", Seed(1, key, ZKTest::WriteSaveContainer(two, keyed)));
    files.emplace_back("plain_mounted.bin", Seed(2, key, ZKTest::WriteSaveContainer(two, plain)));
    files.emplace_back("keyed_read_plain.bin", Seed(2, key, ZKTest::WriteSaveContainer(two, keyed)));
    ZKTest::SaveContainerOptions unchecked = keyed;
    unchecked.checksum = false;
    files.emplace_back("zero_checksum.bin", Seed(3, key, ZKTest::WriteSaveContainer(two, unchecked)));
    std::vector<ZKTest::SaveContainerEntry> game = {{6, Pattern(40, 3)}};
    for (zk_int32 i = 7; i < 29; ++i) game.push_back({i, Pattern(16 + 5 * static_cast<size_t>(i), static_cast<zk_uint8>(i))});
    files.emplace_back("game_layout.bin", Seed(3, key, ZKTest::WriteSaveContainer(game, keyed)));
    files.emplace_back("empty.bin", Seed(3, key, ZKTest::WriteSaveContainer({}, keyed)));
    const struct {
        const char* name;
        SaveContainerFault fault;
    } faults[] = {
        {"bad_magic.bin", SaveContainerFault::kBadMagic},           {"flag_byte4.bin", SaveContainerFault::kFlagByte4},
        {"flag_byte5.bin", SaveContainerFault::kFlagByte5},         {"foreign_checksum.bin", SaveContainerFault::kForeignChecksum},
        {"truncated_table.bin", SaveContainerFault::kTruncatedTable}, {"data_start_low.bin", SaveContainerFault::kDataStartLow},
        {"oversized_length.bin", SaveContainerFault::kOversizedLength}, {"flipped_digest.bin", SaveContainerFault::kFlippedDigest},
        {"record_past_file.bin", SaveContainerFault::kRecordPastFile}, {"digest_only.bin", SaveContainerFault::kDigestOnlyEntry},
        {"hidden_record.bin", SaveContainerFault::kHiddenRecord},     {"hidden_record_far.bin", SaveContainerFault::kHiddenRecordFar},
    };
    for (const auto& f : faults) files.emplace_back(f.name, Seed(3, key, ZKTest::WriteSaveContainer(two, keyed, f.fault)));

    // Rooms that are not their own and counts that leave records out; the option byte saves into
    // the last entry (bits 5-7: the third present one), which a table that opened would let write.
    const std::vector<ZKTest::SaveContainerEntry> three = {{7, Pattern(40, 4)}, {8, Pattern(300, 5)}, {9, Pattern(9, 6)}};
    const struct {
        const char* name;
        SaveContainerFault fault;
        zk_uint32 value;
    } tables[] = {
        {"room_offset_zero.bin", SaveContainerFault::kOffsetZero, 0},
        {"room_in_records.bin", SaveContainerFault::kOffsetInRecords, 0},
        {"room_of_first.bin", SaveContainerFault::kOffsetOfFirst, 0},
        {"room_into_previous.bin", SaveContainerFault::kOffsetIntoPrevious, 0},
        {"room_of_previous.bin", SaveContainerFault::kOffsetOfPrevious, 0},
        {"room_unaligned.bin", SaveContainerFault::kOffsetUnaligned, 0},
        {"room_padding_to_end.bin", SaveContainerFault::kPaddingToFileEnd, 0},
        {"count_0_of_3.bin", SaveContainerFault::kCountLow, 0},
        {"count_1_of_3.bin", SaveContainerFault::kCountLow, 1},
        {"count_2_of_3.bin", SaveContainerFault::kCountLow, 2},
        {"record_flags_foreign.bin", SaveContainerFault::kForeignFlags, 0},
    };
    for (const auto& t : tables) {
        ZKTest::SaveContainerOptions options = keyed;
        options.faultValue = t.value;
        files.emplace_back(t.name, Seed(3 | (2 << 5), key, ZKTest::WriteSaveContainer(three, options, t.fault)));
    }
    files.emplace_back("three_entries.bin", Seed(3 | (2 << 5), key, ZKTest::WriteSaveContainer(three, keyed)));

    // Length prefixes of a 3000-byte entry; the option byte saves into the other entry, so the
    // reload must read the damaged one as before.
    const std::vector<ZKTest::SaveContainerEntry> long3000 = {{7, Pattern(3000, 7)}, {8, Pattern(9, 8)}};
    for (zk_uint32 length : {0u, 1u, 2999u, 3001u, 3002u, 3003u, 3004u}) {
        ZKTest::SaveContainerOptions options = keyed;
        options.faultValue = length;
        files.emplace_back("length_" + std::to_string(length) + "_of_3000.bin",
                           Seed(3 | (1 << 5), key, ZKTest::WriteSaveContainer(long3000, options, SaveContainerFault::kLengthField)));
    }

    // An enciphered container for a title that enciphers, without its key: nothing read or written.
    files.emplace_back("keyless_enciphered.bin", Seed(2 | 4, key, ZKTest::WriteSaveContainer(two, keyed)));
    return files;
}

}  // namespace MakeSaveContainerCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeSaveContainerCorpus", MakeSaveContainerCorpus::Files());
}
