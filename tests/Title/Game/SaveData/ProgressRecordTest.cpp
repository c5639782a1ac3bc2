// The game progress record: the position history and its restart, the requirement-reduction
// table (8-bit counters, sorted inserts, the capacity, refused tables), and the section record of
// versions 101 to 103 with the load placement it leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "Fixtures/SaveRecordWriter.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"

namespace ProgressRecordTest {

// Only x moves in these tests, so the distance between two samples is the difference of their x
// values. The default state word has all the bits that sampling asks for.
ProgressPlacementSample At(zk_float32 x, zk_int32 area = 7, zk_uint32 state = 0xDF) {
    ProgressPlacementSample sample;
    sample.stateWord = state;
    sample.position[0] = x;
    sample.areaNumber = area;
    return sample;
}

zk_float32 OldestX(const PlayerStatusRecord& record) {
    zk_float32 out[4];
    record.GetOldestHistoryPosition(out);
    // The fourth component must be 1 whether the history was filled or is still blank.
    EXPECT_EQ(out[3], 1.0f);
    return out[0];
}

TEST(ProgressRecord, ARestartFillsTheHistoryAndMovesOfPointThreeAdvanceIt) {
    PlayerStatusRecord record;
    EXPECT_EQ(record.GetRound(), 1);
    EXPECT_EQ(record.GetOldestHistoryArea(), -1);
    EXPECT_EQ(OldestX(record), 0.0f);
    // Without every bit of 0xDF in the state word nothing is sampled.
    record.Sample(At(5.0f, 7, 0xDE));
    EXPECT_FALSE(record.IsHistoryValid());
    // This x equals the blank record's 0, so a test of distance alone would not take it; the
    // pending restart does, and writes the sample to every history entry.
    record.Sample(At(0.0f, 7));
    EXPECT_TRUE(record.IsHistoryValid());
    EXPECT_FALSE(record.IsRestartPending());
    EXPECT_EQ(OldestX(record), 0.0f);
    EXPECT_EQ(record.GetOldestHistoryArea(), 7);
    const zk_uint16 index = record.GetHistoryIndex();
    // Below the threshold only the current position follows, and the history keeps its index.
    record.Sample(At(0.29f, 8));
    EXPECT_EQ(record.GetHistoryIndex(), index);
    EXPECT_EQ(record.GetCurrentPosition()[0], 0.29f);
    // The distance is measured from the last history entry at 0.0, not from the current position
    // at 0.29, which would give a move of just 0.01.
    record.Sample(At(0.3f, 8));
    EXPECT_EQ(record.GetHistoryIndex(), (index + 1) % 5);
    // Six advances from a restart: the oldest entry is the second advance's.
    record.RequestRestart();
    record.Sample(At(0.0f, 1));
    // The restart fills the five entries with 0 and the six moves overwrite them in turn, leaving
    // 2, 3, 4, 5 and 6. The oldest is 2, with area 1 + 2 = 3.
    for (int step = 1; step <= 6; ++step) record.Sample(At(static_cast<zk_float32>(step), 1 + step));
    EXPECT_EQ(OldestX(record), 2.0f);
    EXPECT_EQ(record.GetOldestHistoryArea(), 3);
}

TEST(ProgressRecord, ReductionsWrapInEightBitsKeepKeyOrderAndStopAtTheCapacity) {
    PlayerStatusRecord record;
    EXPECT_EQ(record.GetReductions(5), 0);
    record.AddReductionB(5, 1);
    // The B counter is the high byte of the result and the A counter the low byte.
    EXPECT_EQ(record.GetReductions(5), 0x0100);
    // 300 is 0x12C; the counter keeps its low eight bits, 0x2C, and nothing carries into B.
    record.AddReductionA(9, 300);
    EXPECT_EQ(record.GetReductions(9), 0x002C);
    // Keys of zero or less are ignored, so the count stays at the two entries for 5 and 9.
    record.AddReductionA(0, 1);
    record.AddReductionA(-4, 1);
    EXPECT_EQ(record.GetReductionCount(), 2u);
    EXPECT_EQ(record.GetReductions(0), 0);
    // Added after 9, yet it must be stored between 5 and 9. The next line finds key 5 again and
    // raises its A counter without a new entry.
    record.AddReductionA(7, 2);
    record.AddReductionA(5, 3);
    EXPECT_EQ(record.GetReductions(5), 0x0103);
    zk_uint8 table[PlayerStatusRecord::kTableSize];
    ASSERT_TRUE(record.CopyTableOut(table, sizeof table));
    EXPECT_FALSE(record.CopyTableOut(table, sizeof table - 1));
    EXPECT_FALSE(record.CopyTableOut(nullptr, sizeof table));
    // The table starts with its count, then come entries of 8 bytes with the key first, so the
    // keys are at 4, 12 and 20.
    EXPECT_EQ(ZKUT::LoadLittleEndian32(table), 3u);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(table + 4), 5u);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(table + 12), 7u);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(table + 20), 9u);
    // Requirements lowered by the reductions, not below 0.
    EXPECT_TRUE(record.MeetsRequirements(5, 7, 0, 10, 1));
    // Key 5 lowers the first requirement by 3 and the second by 1. With 10 and 1 that leaves 7 and
    // 0, which the call above just meets; here 6 is under 7 and 0 is under 2 - 1.
    EXPECT_FALSE(record.MeetsRequirements(5, 6, 0, 10, 2));

    PlayerStatusRecord full;
    // The even keys 2 to 256 fill the table and leave gaps, so key 3 would belong inside it and is
    // dropped for lack of room alone.
    for (zk_int32 key = 1; key <= 128; ++key) full.AddReductionA(key * 2, 1);
    full.AddReductionA(3, 1);  // a 129th key is dropped
    EXPECT_EQ(full.GetReductionCount(), 128u);
    EXPECT_EQ(full.GetReductions(3), 0);
    full.AddReductionA(256, 1);  // an existing key still grows
    EXPECT_EQ(full.GetReductions(256), 2);
}

TEST(ProgressRecord, ATableComingInMustBeSortedAboveZeroAndWithinTheCapacity) {
    const struct {
        const char* name;
        std::vector<ZKTest::ProgressRecordContents::Entry> entries;
        zk_int32 count;
        bool taken;
    } cases[] = {
        {"sorted", {{2, 1, 0}, {4, 0, 1}}, -1, true},
        {"unsorted", {{4, 1, 0}, {2, 0, 1}}, -1, false},
        {"repeated", {{4, 1, 0}, {4, 0, 1}}, -1, false},
        {"zero key", {{0, 1, 0}}, -1, false},
        {"count 129", {{1, 1, 0}}, 129, false},
        {"count 128", {{1, 1, 0}}, 128, false},  // the slots past the first hold key 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZKTest::ProgressRecordContents contents;
        contents.reductions = c.entries;
        contents.countOverride = c.count;
        // A round other than the initial 1 shows whether the rest of the record was taken along
        // with the table.
        contents.round = 4;
        const ZKTest::Bytes bytes = ZKTest::WriteProgressRecord(contents, 103);
        PlayerStatusRecord record;
        // A table that is taken replaces the old one and does not merge with it, so key 50 then
        // reads 0; a refused one leaves its 9.
        record.AddReductionA(50, 9);
        EXPECT_EQ(record.ReadSectionRecord(bytes.data(), static_cast<zk_uint32>(bytes.size()), 103), c.taken);
        // A refused table leaves the whole record as it was.
        EXPECT_EQ(record.GetRound(), c.taken ? 4 : 1);
        EXPECT_EQ(record.GetReductions(50), c.taken ? 0 : 9);
    }
}

TEST(ProgressRecord, TheSectionRecordRoundTripsAndOldVersionsReadWhatTheyHold) {
    PlayerStatusRecord record;
    // The name field has 32 units with the closing zero, so index 30, the i of "thirty", is the
    // last character kept.
    record.SetName(u"A name much longer than the thirty-one characters");
    record.SetCharacterValue(0x12345);
    record.SetRound(3);
    record.SetSavedFlag(1);
    record.AddReductionA(11, 2);
    ProgressPlacementSample sample = At(4.0f, 1234);
    // With z at 0 the heading is exactly +x, which gives the loaded rotation a value that can be
    // worked out by hand.
    sample.direction[0] = 1.0f;
    sample.direction[2] = 0.0f;
    record.Sample(sample);
    zk_uint8 out[PlayerStatusRecord::kSectionSize];
    record.WriteSectionRecord(out);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(out + 32), 1234u);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(out + 36 + 2 * 30), static_cast<zk_uint16>(u'i'));
    EXPECT_EQ(ZKUT::LoadLittleEndian16(out + 36 + 2 * 31), 0);
    EXPECT_EQ(out[28], 1);

    PlayerStatusRecord loaded;
    ZKIO::ZKMemoryInputStream in(out, sizeof out);
    ASSERT_TRUE(loaded.Read(in, 103));
    EXPECT_EQ(std::u16string(loaded.GetName()), std::u16string(record.GetName()));
    EXPECT_EQ(loaded.GetCharacterValue(), 0x12345);
    EXPECT_EQ(loaded.GetRound(), 3);
    EXPECT_EQ(loaded.GetSavedFlag(), 1);
    EXPECT_EQ(loaded.GetReductions(11), 2);
    // The placement: the oldest position in its area, turned a quarter to +x.
    const ProgressLoadPlacement& placement = loaded.GetLoadedPlacement();
    EXPECT_EQ(placement.areaNumber, 1234);
    EXPECT_EQ(placement.position[0], 4.0f);
    // A quarter turn about the y axis has a half angle of 45 degrees, whose sine and cosine are
    // both the root of one half.
    EXPECT_NEAR(placement.rotation[1], std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(placement.rotation[3], std::sqrt(0.5f), 1e-6f);

    // Rounds are brought into 1..99; versions 101 and 102 read no saved flag; 101 no table.
    const struct {
        zk_uint32 version;
        zk_int32 round;
        zk_int32 expectedRound;
        bool hasTable;
    } cases[] = {{103, -3, 1, true}, {103, 0, 1, true}, {103, 150, 99, true}, {102, 7, 7, true}, {101, 7, 7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.round);
        ZKTest::ProgressRecordContents contents;
        contents.round = c.round;
        // The flag is set for all the versions, so the 0 expected from 101 and 102 means it was
        // not read, not that it was absent from the contents.
        contents.savedFlag = 1;
        // The padding is nonzero so that a read too wide for the flag would give something other
        // than 1.
        contents.padding29 = 0xEE;
        contents.padding31 = 0xEE;
        contents.reductions = {{6, 1, 1}};
        const ZKTest::Bytes bytes = ZKTest::WriteProgressRecord(contents, c.version);
        PlayerStatusRecord old;
        // An entry from before the load: for version 101, which has no table, the count must still
        // drop to 0, so the old entries are cleared and not kept.
        old.AddReductionB(8, 1);
        ASSERT_TRUE(old.ReadSectionRecord(bytes.data(), static_cast<zk_uint32>(bytes.size()), c.version));
        EXPECT_EQ(old.GetRound(), c.expectedRound);
        EXPECT_EQ(old.GetSavedFlag(), c.version == 103 ? 1 : 0);
        EXPECT_EQ(old.GetReductions(6), c.hasTable ? 0x0101 : 0);
        EXPECT_EQ(old.GetReductionCount(), c.hasTable ? 1u : 0u);
        // Short blocks and other versions are refused.
        EXPECT_FALSE(old.ReadSectionRecord(bytes.data(), static_cast<zk_uint32>(bytes.size()) - 1, c.version));
    }
    // The block is a complete version 103 record, so the versions just outside 101 to 103 are
    // refused for their number alone.
    EXPECT_FALSE(loaded.ReadSectionRecord(out, sizeof out, 104));
    EXPECT_FALSE(loaded.ReadSectionRecord(out, sizeof out, 100));
}

}  // namespace ProgressRecordTest
