// The save system's own decisions, without a session: the smallest requested code wins, the
// periodic request at 300 s, the user tag that may name the storage folder, the size a save file
// needs, and the polls of a system that is neither saving nor loading.
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"

namespace SaveLoadSystemTest {

class SaveLoadSystemTest : public ::testing::Test {
protected:
    SaveLoadSystemTest() : clock(1000) { ZKKR::SetClock(&clock); }
    ~SaveLoadSystemTest() override { ZKKR::SetClock(nullptr); }
    ZKKR::ZKManualClock clock;
};

TEST_F(SaveLoadSystemTest, TheSmallestCodeWinsAndAStartClearsIt) {
    SaveLoadSystem saves;
    EXPECT_EQ(saves.GetPendingCode(), SaveLoadSystem::kNoRequest);
    saves.SetPeriodicSaveEnabled(false);
    EXPECT_EQ(saves.RequestSave(9), 9);
    saves.RequestSave(4);
    saves.RequestSave(11);
    EXPECT_EQ(saves.GetPendingCode(), 4);
    EXPECT_TRUE(saves.HasRequestPending());
    // Held while an enable flag is cleared.
    saves.Update(1.0f);
    EXPECT_EQ(saves.GetPendingCode(), 4);
    saves.SetPeriodicSaveEnabled(true);
    saves.Update(1.0f);
    EXPECT_EQ(saves.GetPendingCode(), SaveLoadSystem::kNoRequest);
    EXPECT_FALSE(saves.HasRequestPending());
    // Nothing was running (no session without a user folder): the next frame ends the attempt.
    EXPECT_TRUE(saves.HasPendingWrite());
    saves.Update(1.0f);
    EXPECT_FALSE(saves.HasPendingWrite());
    EXPECT_EQ(saves.GetState(), SaveLoadSystem::kIdle);
}

TEST_F(SaveLoadSystemTest, ThePeriodicRequestComesAt300Seconds) {
    SaveLoadSystem saves;
    saves.SetAllowMark(false);
    for (int i = 0; i < 299; ++i) saves.Update(1.0f);
    EXPECT_FALSE(saves.HasRequestPending());
    saves.Update(1.0f);
    EXPECT_TRUE(saves.HasRequestPending());
    EXPECT_EQ(saves.GetPendingCode(), SaveLoadSystem::kPeriodicCode);
    // A smaller code already asked for stays.
    SaveLoadSystem other;
    other.SetAllowMark(false);
    other.RequestSave(7);
    for (int i = 0; i < 400; ++i) other.Update(1.0f);
    EXPECT_EQ(other.GetPendingCode(), 7);
    // Resetting the timer starts the 300 s again.
    SaveLoadSystem reset;
    reset.SetAllowMark(false);
    for (int i = 0; i < 200; ++i) reset.Update(1.0f);
    reset.ResetRequestTimer();
    for (int i = 0; i < 200; ++i) reset.Update(1.0f);
    EXPECT_FALSE(reset.HasRequestPending());
}

TEST_F(SaveLoadSystemTest, OnlyASixteenHexDigitTagNamesTheFolder) {
    const struct {
        const zk_wchar* tag;
        bool valid;
    } cases[] = {{u"0110000100ABCDEF", true}, {u"0110000100abcdef", true}, {u"0110000100ABCDE", false},
                 {u"0110000100ABCDEF0", false}, {u"../../../etc/xx", false}, {u"0110000100ABCDE/", false},
                 {u"", false}, {nullptr, false}};
    for (const auto& c : cases) EXPECT_EQ(SaveLoadSystem::IsValidUserTag(c.tag), c.valid);
    // Refused without a valid tag (and without the library): nothing starts.
    SaveLoadSystem saves;
    saves.SetUserTag(u"..\\escape");
    EXPECT_FALSE(saves.StartCharacterSave(false, false));
    EXPECT_FALSE(saves.CreateBlankSave());
    EXPECT_FALSE(saves.SaveRegulation());
    EXPECT_EQ(saves.GetState(), SaveLoadSystem::kIdle);
}

TEST_F(SaveLoadSystemTest, IdlePollsAndTheRequiredSize) {
    SaveLoadSystem saves;
    EXPECT_EQ(saves.PollSave(), 4);
    EXPECT_EQ(saves.PollLoad(), 4);
    EXPECT_FALSE(saves.IsBusy());
    EXPECT_FALSE(saves.ApplyLoadedSlot());
    EXPECT_FALSE(saves.CancelLoad());
    EXPECT_FALSE(saves.LoadSlot(0));
    EXPECT_EQ(saves.RequiredKiB(), 1024u);
    EXPECT_EQ(saves.CurrentSlot(), 0);
}

}  // namespace SaveLoadSystemTest
