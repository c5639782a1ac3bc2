/*
 * Writes voice timing files in memory and reads them back through a table, checking which files
 * are taken, how many entries result and what length each pair of numbers gives. Acceptance and
 * entry count are separate results: a file can be taken and still leave the table without entries.
 * A lookup that finds nothing answers 0, and so does a lookup after a refused file.
 */
#include "Title/Source/Game/Sound/SoundVoiceTimingTable.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/VoiceSyncWriter.h"

namespace SoundVoiceTimingTableTest {

// The list is not in ascending order, as {0, 7} follows {1204, 0}. Two entries share 1203, so a
// lookup has to compare the low number too.
const std::vector<ZKTest::VoiceSyncEntry> kEntries = {
    {1203, 4567, 2.5f}, {1203, 99999999, 1.5f}, {1204, 0, 3.0f}, {0, 7, 0.5f}, {9999, 99999999, 4.0f}};

TEST(SoundVoiceTimingTable, LooksUpEveryLineByBisection) {
    Sound::VoiceTimingTable table(ZKKR::GetDefaultHeap());
    const std::vector<zk_uint8> file = ZKTest::WriteVoiceSync(kEntries);
    ASSERT_TRUE(table.Take(file.data(), static_cast<zk_uint32>(file.size())));
    EXPECT_EQ(table.GetEntryCount(), kEntries.size());
    for (const ZKTest::VoiceSyncEntry& entry : kEntries)
        EXPECT_FLOAT_EQ(table.GetLength(entry.high, entry.low), entry.value) << entry.high << " " << entry.low;
    // Each miss is one step away from the stored pair 1203, 4567, first in the low number and then
    // in the high one.
    EXPECT_FLOAT_EQ(table.GetLength(1203, 4568), 0.0f);
    EXPECT_FLOAT_EQ(table.GetLength(1202, 4567), 0.0f);
}

TEST(SoundVoiceTimingTable, RefusedHeadersAndCountsPastTheEndGiveNoLines) {
    struct Case {
        const char* what;
        ZKTest::VoiceSyncOptions options;
        bool accepted;
    };
    std::vector<Case> cases(6);
    cases[0] = {"version 3", {}, false};
    cases[0].options.version = 3;
    cases[1] = {"a byte at 12", {}, false};
    cases[1].options.byte12 = 1;
    cases[2] = {"a negative last index", {}, true};
    cases[2].options.lastIndex = -1;
    cases[3] = {"a last index one past the entries", {}, true};
    // The field holds the index of the last entry, not a count: five entries end at index 4, so 5
    // claims a sixth.
    cases[3].options.lastIndex = static_cast<zk_int32>(kEntries.size());
    cases[4] = {"the largest last index", {}, true};
    cases[4].options.lastIndex = 0x7FFFFFFF;
    cases[5] = {"a last index below the entries", {}, true};
    // Last index 1 means two entries, which keeps 1203, 4567 and leaves out 9999.
    cases[5].options.lastIndex = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<zk_uint8> file = ZKTest::WriteVoiceSync(kEntries, c.options);
        Sound::VoiceTimingTable table(ZKKR::GetDefaultHeap());
        EXPECT_EQ(table.Take(file.data(), static_cast<zk_uint32>(file.size())), c.accepted);
        const bool partial = c.options.lastIndex == 1;
        EXPECT_EQ(table.GetEntryCount(), partial ? 2u : 0u);
        EXPECT_FLOAT_EQ(table.GetLength(1203, 4567), partial ? 2.5f : 0.0f);
        EXPECT_FLOAT_EQ(table.GetLength(9999, 99999999), 0.0f);
    }
    std::vector<zk_uint8> file = ZKTest::WriteVoiceSync(kEntries);
    file[0] = 'X';
    EXPECT_FALSE(Sound::VoiceTimingTable::IsAccepted(file.data(), static_cast<zk_uint32>(file.size())));
    EXPECT_FALSE(Sound::VoiceTimingTable::IsAccepted(file.data() + 1, 15)) << "shorter than the header";
    EXPECT_FALSE(Sound::VoiceTimingTable::IsAccepted(nullptr, 0));
}

}  // namespace SoundVoiceTimingTableTest
