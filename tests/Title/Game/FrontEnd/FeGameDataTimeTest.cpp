// The game data's play time as the menus show it: the current save entry's whole seconds as
// "hh:mm:ss", the empty text without a game.
#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeTextUtility.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"

namespace FeGameDataTimeTest {

class FeGameDataTimeTest : public EventFlagsTestSupport::EventFlagsTest {
protected:
    // The current entry's play time reads seconds (the clock moves only when the test moves it).
    void SetPlayTime(zk_uint32 seconds) {
        ASSERT_NE(game->GetGameDataManager(), nullptr);
        SaveSlotSummaryTable* summaries = game->GetGameDataManager()->GetSaveSlotSummaries();
        ASSERT_NE(summaries, nullptr);
        zk_uint8* entry = summaries->GetEntry(summaries->GetCurrentSlot());
        ASSERT_NE(entry, nullptr);
        const zk_uint32 stored = ZKUT::LoadLittleEndian32(entry + SaveSlotSummaryTable::kPlayTimeAt);
        const zk_uint32 elapsed = summaries->GetCurrentPlayTime() - stored;
        ZKUT::StoreLittleEndian32(entry + SaveSlotSummaryTable::kPlayTimeAt, seconds - elapsed);
        ASSERT_EQ(summaries->GetCurrentPlayTime(), seconds);
    }
    static std::u16string Text() {
        zk_wchar out[16] = {u'x'};
        FormatGameDataTime(out, 16);
        return std::u16string(out);
    }
};

TEST_F(FeGameDataTimeTest, ThePlayTimeOfTheCurrentEntryShowsAsHoursMinutesAndSeconds) {
    SetPlayTime(3726);
    EXPECT_EQ(Text(), u"01:02:06");
    // Beyond what a float holds to the second.
    SetPlayTime(360000007);
    EXPECT_EQ(Text(), u"100000:00:07");
}

TEST(FeGameDataTime, WithoutAGameTheTextIsEmpty) {
    zk_wchar out[4] = {u'x', u'y', 0, 0};
    EXPECT_EQ(FormatGameDataTime(out, 4), 0u);
    EXPECT_EQ(out[0], 0);
}

}  // namespace FeGameDataTimeTest
