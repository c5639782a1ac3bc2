// The save-slot summary table: used and free slots, deleting, the refresh a save makes of the
// current entry (play time and its cap, location, flags by kind, the player's part), the header's
// option order, and reading versions 109 and 108 (what conversion keeps, what the file may not
// smuggle in).
#include <gtest/gtest.h>

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "Fixtures/SaveRecordWriter.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"

namespace SlotSummaryTest {

using Table = SaveSlotSummaryTable;

// Drives a summary table through saves, section reads and slot deletions, then checks the raw
// bytes of its entries and of the section it writes. Play time comes from a manual clock that the
// fixture installs before a test body builds its table, so a test decides exactly how many seconds
// pass. Saves build on each other: a later kind is checked against the entry and flags the earlier
// one left. The read tests take records from a fixture writer and plant bytes in the table first
// where they check what a read leaves alone.
class SlotSummaryTest : public ::testing::Test {
protected:
    SlotSummaryTest() : clock(1000) { ZKKR::SetClock(&clock); }
    // The installed clock is a member of the fixture, so the global pointer has to be cleared
    // before it dies, or the next reader of the clock would follow a dangling pointer.
    ~SlotSummaryTest() override { ZKKR::SetClock(nullptr); }
    // Scales by the counter frequency, so a test can speak in whole seconds whatever the tick rate
    // is.
    void Seconds(zk_uint64 seconds) { clock.Advance(seconds * ZKKR::GetPerformanceFrequency()); }
    // Indexes the result of GetEntry without a check, so the slot must be one that has an entry.
    zk_uint8 Flags(const Table& table, zk_int32 slot) { return table.GetEntry(slot)[Table::kFlagsAt]; }
    zk_uint32 Word(const zk_uint8* p) { return ZKUT::LoadLittleEndian32(p); }
    ZKKR::ZKManualClock clock;
};

// An untouched slot counts as free, and so does a deleted one. Deleting adds the free flag beside
// the used flag, which is why the used count stays at 10 while slot 3 is offered again.
TEST_F(SlotSummaryTest, UsedFreeAndDeletedSlots) {
    Table table;
    EXPECT_EQ(table.GetUsedCount(), 0);
    EXPECT_EQ(table.GetFirstFreeSlot(), 0);
    zk_uint8 out[Table::kSectionSize];
    for (zk_int32 slot = 0; slot < 10; ++slot) {
        table.SetCurrentSlot(slot);
        table.Save(3, SaveSlotSummarySource{}, out);
    }
    EXPECT_EQ(table.GetUsedCount(), 10);
    EXPECT_EQ(table.GetFirstFreeSlot(), -1);
    table.DeleteSlot(3);
    EXPECT_EQ(Flags(table, 3), Table::kFlagUsed | Table::kFlagFree);
    EXPECT_EQ(table.GetFirstFreeSlot(), 3);
    EXPECT_EQ(table.GetUsedCount(), 10);
    zk_uint8 before[Table::kSectionSize];
    // A kind 1 save refreshes no entry, so it serves here as a plain dump of the table. Two dumps
    // around the out-of-range deletes must match byte for byte.
    table.Save(1, SaveSlotSummarySource{}, before);
    table.DeleteSlot(11);
    table.DeleteSlot(-1);
    table.Save(1, SaveSlotSummarySource{}, out);
    EXPECT_EQ(0, std::memcmp(before, out, sizeof out));
    // 10 is one past the last slot. The table then has no current entry, and the getters answer
    // null or zero instead of reading beyond the ten.
    table.SetCurrentSlot(10);
    EXPECT_EQ(table.GetCurrentEntry(), nullptr);
    EXPECT_EQ(table.GetCurrentFlags(), 0u);
    EXPECT_EQ(table.GetCurrentPlayTime(), 0u);
}

TEST_F(SlotSummaryTest, ASaveRefreshesTheCurrentEntryByItsKind) {
    Table table;
    PlayerStatusRecord progress;
    progress.SetName(u"Hero");
    // The entry's 16-bit field is expected to hold 3, the low half of this value.
    progress.SetCharacterValue(0x70003);
    SaveSlotPlayerSummary player;
    // Values run from 10 to 20, so the eleventh attribute, two bytes each and therefore at offset
    // 20, must read 20.
    for (zk_int32 i = 0; i < 11; ++i) player.attributes[i] = static_cast<zk_uint16>(10 + i);
    player.level = 42;
    player.affiliation = 4;
    player.flagByte = 0x21;
    player.hasAppearance = true;
    player.face[0] = 0x99;
    // Index 51 is the last of the 52 equipment ids, which checks the far end of the array at byte
    // 4 * 51 = 204.
    player.equipIds[51] = 777;
    SaveSlotSummarySource source{&progress, 5678, &player};
    table.SetCurrentSlot(4);
    // Close enough to the cap that this save still stores the exact count, while the twenty
    // seconds added later go past it.
    Seconds(3599990);
    zk_uint8 out[Table::kSectionSize];
    table.Save(5, source, out);
    // Points into the table itself, so the checks after later saves see the refreshed values
    // through the same pointer. The out buffer, in contrast, changes only when a save writes it.
    const zk_uint8* entry = table.GetEntry(4);
    EXPECT_EQ(Word(entry + Table::kPlayTimeAt), 3599990u);
    // 5678 becomes 560007: the last digit is dropped, leaving 567, whose 56 is multiplied by 10000
    // before the 7 is added. 1019 gives 100001 in the same way at the end of the test.
    EXPECT_EQ(static_cast<zk_int32>(Word(entry + Table::kLocationAt)), 560007);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(entry + Table::kNameAt), u'H');
    EXPECT_EQ(ZKUT::LoadLittleEndian16(entry + Table::kCharacterValueAt), 3);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(entry + Table::kLevelAt), 42);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(entry + Table::kAttributesAt + 20), 20);
    EXPECT_EQ(entry[Table::kAffiliationAt], 4);
    EXPECT_EQ(entry[Table::kFlagByteAt], 0x21);
    EXPECT_EQ(entry[0], 0x99);
    EXPECT_EQ(Word(entry + Table::kEquipAt + 4 * 51), 777u);
    EXPECT_EQ(Flags(table, 4), Table::kFlagUsed | Table::kFlagWithPlayer | Table::kFlagAppearance | Table::kFlagKind5);
    // Slots below the current one that were never used become used and free.
    for (zk_int32 slot = 0; slot < 4; ++slot) EXPECT_EQ(Flags(table, slot), Table::kFlagUsed | Table::kFlagFree);
    EXPECT_EQ(Flags(table, 5), 0);
    // The header: current slot, ten entries, the option bytes first, second, fourth, third.
    table.SetOptionByte(1, 0x22);
    table.SetOptionByte(2, 0x33);
    table.SetOptionByte(3, 0x44);
    // These bytes still come from the kind 5 save. The option bytes just set reach the buffer with
    // the next save.
    EXPECT_EQ(Word(out), 4u);
    EXPECT_EQ(Word(out + 4), 10u);
    EXPECT_EQ(out[12], 1);

    // Twenty more seconds reach the cap; kind 2 clears the player flag and kind 5's.
    Seconds(20);
    table.Save(2, source, out);
    EXPECT_EQ(Word(entry + Table::kPlayTimeAt), Table::kMaxPlayTime);
    // The appearance flag outlives the player flag: kind 2 clears the latter although the source
    // still carries a player.
    EXPECT_EQ(Flags(table, 4), Table::kFlagUsed | Table::kFlagAppearance);
    EXPECT_EQ(out[8], 0);
    EXPECT_EQ(out[9], 0x22);
    EXPECT_EQ(out[10], 0x44);
    EXPECT_EQ(out[11], 0x33);
    // Kind 1 and 3 set the first option byte; kind 1 refreshes nothing.
    Seconds(50);
    table.Save(1, source, out);
    EXPECT_EQ(out[8], 1);
    // The cap applies to what a save stores in the entry, not to the running count, which goes on
    // from the capped value: 50 seconds later it reads cap + 50.
    EXPECT_EQ(table.GetCurrentPlayTime(), Table::kMaxPlayTime + 50);
    // Kind 0 resets the table first.
    table.Save(0, source, out);
    // The reset moves the current slot from 4 back to 0, and the save that follows it does not
    // mark slot 0 as used.
    EXPECT_EQ(table.GetCurrentSlot(), 0);
    EXPECT_EQ(table.GetUsedCount(), 0);
    EXPECT_EQ(out[12], 0);
    EXPECT_EQ(Table::LocationNumber(0), 0);
    EXPECT_EQ(Table::LocationNumber(1019), 100001);
}

TEST_F(SlotSummaryTest, Version109ReadsStraightAndTheFileCannotOverrunAName) {
    ZKTest::SummaryRecordContents contents;
    contents.currentSlot = 2;
    contents.headerOptions[0] = 0;
    contents.headerOptions[1] = 5;
    contents.headerOptions[2] = 6;  // the fourth option byte
    contents.headerOptions[3] = 7;  // the third
    ZKTest::SummaryEntryContents entry;
    entry.slot = 2;
    // Longer than the field, which holds 31 characters and a terminator: index 30 must still be a
    // letter and index 31 must be zero.
    entry.name = std::u16string(40, u'n');
    entry.playTime = 77;
    // A value the reader does not accept; it comes back as 0, while the 3 in the version 108 test
    // is kept.
    entry.affiliation = 12;
    entry.flags = Table::kFlagUsed;
    contents.entries = {entry};
    const ZKTest::Bytes bytes = ZKTest::WriteSummaryRecord(contents, 109);
    ASSERT_EQ(bytes.size(), Table::kSectionSize);
    Table table;
    // Passes between building the table and reading the record. If the read did not restart the
    // count, the play time would be 177 instead of 77.
    Seconds(100);
    ZKIO::ZKMemoryInputStream in(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    ASSERT_TRUE(table.Read(in, 109));
    EXPECT_EQ(table.GetCurrentSlot(), 2);
    EXPECT_EQ(table.GetOptionByte(0), 0);
    EXPECT_EQ(table.GetOptionByte(1), 5);
    EXPECT_EQ(table.GetOptionByte(2), 7);
    EXPECT_EQ(table.GetOptionByte(3), 6);
    // Time before the load does not count.
    EXPECT_EQ(table.GetCurrentPlayTime(), 77u);
    const zk_uint8* read = table.GetEntry(2);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(read + Table::kNameAt + 2 * 30), u'n');
    EXPECT_EQ(ZKUT::LoadLittleEndian16(read + Table::kNameAt + 2 * 31), 0);
    EXPECT_EQ(read[Table::kAffiliationAt], 0);

    // A slot index outside the ten is none; an entry count other than 10, a short block or another
    // version is refused and the table keeps what it held.
    contents.currentSlot = 12;
    const ZKTest::Bytes farSlot = ZKTest::WriteSummaryRecord(contents, 109);
    // A second table takes the far slot index, so the first keeps slot 2 for the refusal checks
    // below.
    Table other;
    ASSERT_TRUE(other.ReadSectionRecord(farSlot.data(), static_cast<zk_uint32>(farSlot.size()), 109));
    EXPECT_EQ(other.GetCurrentSlot(), -1);
    // The record still names slot 12, so applying any of it would move the table's current slot
    // away from 2.
    contents.entryCount = 11;
    const ZKTest::Bytes eleven = ZKTest::WriteSummaryRecord(contents, 109);
    EXPECT_FALSE(table.ReadSectionRecord(eleven.data(), static_cast<zk_uint32>(eleven.size()), 109));
    EXPECT_FALSE(table.ReadSectionRecord(bytes.data(), static_cast<zk_uint32>(bytes.size()) - 1, 109));
    EXPECT_FALSE(table.ReadSectionRecord(bytes.data(), static_cast<zk_uint32>(bytes.size()), 110));
    EXPECT_EQ(table.GetCurrentSlot(), 2);
}

// Version 108 has 48 equipment ids where the table has 52. The first 40 stay in place, four zeros
// are put in, and the last eight move up: position 44 gets 2040 and position 51 gets 2047. The ids
// are the writer's own numbering from 2000, as the test sets none.
TEST_F(SlotSummaryTest, AVersion108EntryIsConvertedAndKeepsWhatItDoesNotCarry) {
    ZKTest::SummaryRecordContents contents;
    ZKTest::SummaryEntryContents entry;
    entry.slot = 1;
    entry.name = u"Old";
    entry.playTime = 1234;
    entry.location = 560007;
    entry.level = 12;
    entry.affiliation = 3;
    entry.flags = 0xFF;
    entry.onlineValues[0] = 0xAAAA;
    entry.onlineValues[1] = 0xBBBB;
    contents.entries = {entry};
    const ZKTest::Bytes bytes = ZKTest::WriteSummaryRecord(contents, 108);
    ASSERT_EQ(bytes.size(), Table::kSectionSizeVersion108);

    Table table;
    // Writes through the live entry before the read. Each planted byte has a different value, so
    // one that was cleared, overwritten or moved shows up in the checks.
    zk_uint8* held = table.GetEntry(1);
    held[Table::kFlagsAt] = 0x80;
    held[162] = 0x62;
    held[458] = 0x58;
    held[Table::kFlagByteAt] = 0x74;
    held[484] = 0x84;
    held[487] = 0x87;
    ASSERT_TRUE(table.ReadSectionRecord(bytes.data(), static_cast<zk_uint32>(bytes.size()), 108));
    const zk_uint8* read = table.GetEntry(1);
    for (zk_uint32 i = 0; i < 40; ++i) EXPECT_EQ(Word(read + Table::kEquipAt + 4 * i), 2000 + i) << i;
    for (zk_uint32 i = 40; i < 44; ++i) EXPECT_EQ(Word(read + Table::kEquipAt + 4 * i), 0u) << i;
    for (zk_uint32 i = 44; i < 52; ++i) EXPECT_EQ(Word(read + Table::kEquipAt + 4 * i), 2000 + i - 4) << i;
    EXPECT_EQ(ZKUT::LoadLittleEndian16(read + Table::kNameAt), u'O');
    EXPECT_EQ(Word(read + Table::kPlayTimeAt), 1234u);
    EXPECT_EQ(Word(read + Table::kLocationAt), 560007u);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(read + Table::kLevelAt), 12);
    EXPECT_EQ(read[Table::kAffiliationAt], 3);
    EXPECT_EQ(Word(read + Table::kOnlineValueAt), 0xAAAAu);
    EXPECT_EQ(Word(read + Table::kOnlineSecondValueAt), 0xBBBBu);
    // Bits 0-6 of the flags come from the file, bit 7 and the bytes it lacks stay.
    EXPECT_EQ(read[Table::kFlagsAt], 0xFF);
    EXPECT_EQ(read[162], 0x62);
    EXPECT_EQ(read[458], 0x58);
    EXPECT_EQ(read[Table::kFlagByteAt], 0x74);
    EXPECT_EQ(read[484], 0x84);
    EXPECT_EQ(read[487], 0x87);
    EXPECT_EQ(table.GetEntry(0)[Table::kFlagsAt], 0);
    // The held bit 7 stays even when the file's is clear.
    entry.flags = 0x01;
    contents.entries = {entry};
    const ZKTest::Bytes cleared = ZKTest::WriteSummaryRecord(contents, 108);
    ASSERT_TRUE(table.ReadSectionRecord(cleared.data(), static_cast<zk_uint32>(cleared.size()), 108));
    // The file's 0x01 supplies bits 0-6 and the held 0x80 stays: 0x81. Bits 1-6, set by the first
    // read, are gone because the file decides them.
    EXPECT_EQ(table.GetEntry(1)[Table::kFlagsAt], 0x81);
}

}  // namespace SlotSummaryTest
