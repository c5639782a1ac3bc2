// The AI manager's noise board: what a post stores, the ring's busy slots, the ageing and
// freeing, which noise a listener or a point hears best, and the manager's forwarding to it.
// Sources are characters of the handle world, so their handles resolve as the game's do.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Ai/AiSoundEventBoard.h"
#include "Title/Game/Character/Ai/AiSoundStandInControl.h"
#include "Title/Source/Game/Ai/AiManager.h"

namespace AiSoundEventBoardTest {

using Entry = AiSoundEventBoard::Entry;

Vector4 At(zk_float32 x, zk_float32 z = 0.0f) {
    return Vector4{x, 0.0f, z, 1.0f};
}

// How many entries the list from head holds, through the all-events or the group links.
zk_int32 Count(const Entry* head, bool group) {
    zk_int32 n = 0;
    for (; head != nullptr; head = group ? head->nextInGroup : head->nextAll) ++n;
    return n;
}

class SoundBoardTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        ResetAiSoundStandInControl();
    }
    void TearDown() override {
        ResetAiSoundStandInControl();
        HandleWorldTest::TearDown();
    }
    AiSoundEventBoard board;
};

TEST_F(SoundBoardTest, APostStoresTheClampedLevelAndTheRadiusOfTheLevelGiven) {
    struct Case {
        zk_int32 level;
        zk_float32 scale;
        zk_uint8 stored;
        zk_float32 radiusSquared;
    };
    const Case cases[] = {
        {12, 2.0f, 10, 5.76f}, {15, 1.0f, 10, 2.25f}, {4, 5.0f, 4, 4.0f}, {10, 1.0f, 10, 1.0f}};
    for (const Case& c : cases) {
        board.Clear();
        ASSERT_TRUE(board.Post(nullptr, At(1.0f), c.level, c.scale)) << c.level;
        const Entry& entry = board.GetEntry(0);
        EXPECT_EQ(entry.level, c.stored) << c.level;
        EXPECT_NEAR(entry.radiusSquared, c.radiusSquared, 1e-5f) << c.level;
        EXPECT_FLOAT_EQ(entry.remainingTime, 0.1f);
        EXPECT_TRUE(entry.source.IsEmpty());
        EXPECT_EQ(board.GetWriteIndex(), 1);
        EXPECT_EQ(board.GetAllEvents(), &entry);
        EXPECT_EQ(board.GetGroupEvents(0), &entry) << "a noise without source is in group 0";
    }
    // Level 0 or below, and a source whose type is ignored, leave the board as it was.
    CharacterCtrlBase* ignored = AddCharacter(1);
    GetAiSoundStandInControl().soundTypes[ignored] = 3;
    GetAiSoundStandInControl().ignoredTypes = {3};
    board.Clear();
    EXPECT_FALSE(board.Post(nullptr, At(0.0f), 0, 1.0f));
    EXPECT_FALSE(board.Post(nullptr, At(0.0f), -4, 1.0f));
    EXPECT_FALSE(board.Post(ignored, At(0.0f), 5, 1.0f));
    EXPECT_EQ(board.GetWriteIndex(), 0);
    EXPECT_EQ(board.GetAllEvents(), nullptr);
}

TEST_F(SoundBoardTest, ASourcesNoiseJoinsItsGroupAndKeepsItsHandle) {
    CharacterCtrlBase* a = AddCharacter(1);
    CharacterCtrlBase* b = AddCharacter(2);
    GetAiSoundStandInControl().groups[a] = 3;
    GetAiSoundStandInControl().groups[b] = 9;  // not a group: counted as 0
    ASSERT_TRUE(board.Post(a, At(0.0f), 5, 1.0f));
    ASSERT_TRUE(board.Post(b, At(0.0f), 5, 1.0f));
    ASSERT_TRUE(board.Post(a, At(0.0f), 5, 1.0f));
    EXPECT_EQ(board.GetEntry(0).source.GetEntity(), a);
    EXPECT_EQ(Count(board.GetGroupEvents(3), true), 2);
    EXPECT_EQ(board.GetGroupEvents(3), &board.GetEntry(2)) << "newest first";
    EXPECT_EQ(Count(board.GetGroupEvents(0), true), 1);
    EXPECT_EQ(Count(board.GetAllEvents(), false), 3);
}

TEST_F(SoundBoardTest, ANoiseLivesATenthOfASecondAndTheFrameItRunsOutIn) {
    ASSERT_TRUE(board.Post(nullptr, At(0.0f), 5, 1.0f));
    board.Update(0.05f);
    EXPECT_NEAR(board.GetEntry(0).remainingTime, 0.05f, 1e-6f);
    board.Update(0.06f);
    EXPECT_EQ(board.GetEntry(0).remainingTime, 0.0f) << "run out, still listed";
    EXPECT_NE(board.FindLoudestAt(At(0.0f), 1), nullptr);
    board.Update(0.016f);
    EXPECT_EQ(board.GetEntry(0).remainingTime, -1.0f);
    EXPECT_EQ(board.GetAllEvents(), nullptr);
    EXPECT_EQ(board.GetGroupEvents(0), nullptr);
    EXPECT_EQ(board.FindLoudestAt(At(0.0f), 1), nullptr);
}

TEST_F(SoundBoardTest, AFrameTimeThatIsNoNumberEndsTheNoisesInsteadOfFreeingTheirSlotsWhileListed) {
    // A slot whose time became NaN would pass for free while still listed: posting into it again
    // would link the all-events list into a loop.
    ASSERT_TRUE(board.Post(nullptr, At(0.0f), 5, 1.0f));
    board.Update(NAN);
    EXPECT_EQ(board.GetEntry(0).remainingTime, 0.0f);
    for (zk_int32 i = 1; i < AiSoundEventBoard::kEntryCount; ++i)
        ASSERT_TRUE(board.Post(nullptr, At(0.0f), 5, 1.0f));
    EXPECT_FALSE(board.Post(nullptr, At(0.0f), 5, 1.0f)) << "run out but not yet freed: still busy";
    board.Update(0.016f);
    EXPECT_EQ(Count(board.GetAllEvents(), false), 63);
    EXPECT_TRUE(board.Post(nullptr, At(0.0f), 5, 1.0f));
    EXPECT_EQ(Count(board.GetAllEvents(), false), 64);
    EXPECT_EQ(Count(board.GetGroupEvents(0), true), 64);
}

TEST_F(SoundBoardTest, A65thNoiseWithinATenthOfASecondFindsItsSlotBusy) {
    for (zk_int32 i = 0; i < AiSoundEventBoard::kEntryCount; ++i)
        ASSERT_TRUE(board.Post(nullptr, At(static_cast<zk_float32>(i)), 3, 1.0f)) << i;
    EXPECT_EQ(board.GetWriteIndex(), 0);
    board.Update(0.05f);
    EXPECT_FALSE(board.Post(nullptr, At(100.0f), 9, 1.0f));
    EXPECT_EQ(board.GetEntry(0).position.x, 0.0f);
    EXPECT_EQ(board.GetWriteIndex(), 0) << "a dropped noise does not move the ring on";
    EXPECT_EQ(Count(board.GetAllEvents(), false), 64);
    // Once the slots are free again, the ring takes noises.
    board.Update(0.06f);
    board.Update(0.016f);
    EXPECT_EQ(Count(board.GetAllEvents(), false), 0);
    EXPECT_TRUE(board.Post(nullptr, At(100.0f), 9, 1.0f));
}

TEST_F(SoundBoardTest, ALaterNoiseMustBeBothNearerAndAtLeastAsLoud) {
    // The farther level-5 noise first, so the nearer level-3 one heads the lists.
    ASSERT_TRUE(board.Post(nullptr, At(2.0f), 5, 6.0f));
    ASSERT_TRUE(board.Post(nullptr, At(0.5f), 3, 6.0f));
    const Entry* heard = board.FindLoudestAt(At(0.0f), 1);
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->level, 3);
    heard = board.FindLoudestHeard(nullptr, At(0.0f), 1.0f, 1);
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->level, 3);
    // The other way round: a farther noise heard at 10 listed first keeps a nearer one heard at
    // 2 out.
    board.Clear();
    ASSERT_TRUE(board.Post(nullptr, At(0.5f), 2, 10.0f));
    ASSERT_TRUE(board.Post(nullptr, At(1.0f), 10, 10.0f));
    heard = board.FindLoudestAt(At(0.0f), 1);
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->level, 10);
}

TEST_F(SoundBoardTest, TheHeardLevelFallsWithDistanceAndTheHearingScaleWidensTheRange) {
    ASSERT_TRUE(board.Post(nullptr, At(0.0f), 8, 1.0f));  // radius 0.8
    // 0.5 away: ceil((0.64 - 0.25) / 0.64 x 8) = 5.
    EXPECT_NE(board.FindLoudestAt(At(0.5f), 5), nullptr);
    EXPECT_EQ(board.FindLoudestAt(At(0.5f), 6), nullptr);
    EXPECT_EQ(board.FindLoudestAt(At(0.8f), 1), nullptr) << "at the radius nothing is heard";
    EXPECT_EQ(board.FindLoudestHeard(nullptr, At(1.0f), 1.0f, 1), nullptr);
    // A scale of 4 hears it 1.0 away as if 0.5 away.
    EXPECT_NE(board.FindLoudestHeard(nullptr, At(1.0f), 4.0f, 5), nullptr);
    EXPECT_EQ(board.FindLoudestHeard(nullptr, At(1.0f), 4.0f, 6), nullptr);
    // A scale below 0.001 (or none at all) hears nothing, even at the noise.
    for (zk_float32 scale : {0.0009f, 0.0f, -1.0f, NAN})
        EXPECT_EQ(board.FindLoudestHeard(nullptr, At(0.0f), scale, 0), nullptr) << scale;
    EXPECT_NE(board.FindLoudestHeard(nullptr, At(0.0f), 0.001f, 0), nullptr);
}

TEST_F(SoundBoardTest, AListenerHearsNeitherItselfNorASourceItsRelationRefuses) {
    CharacterCtrlBase* listener = AddCharacter(1);
    CharacterCtrlBase* friendly = AddCharacter(2);
    CharacterCtrlBase* other = AddCharacter(3);
    GetAiSoundStandInControl().failingRelations = {{friendly, listener}};
    ASSERT_TRUE(board.Post(listener, At(0.0f), 9, 2.0f));
    ASSERT_TRUE(board.Post(friendly, At(0.1f), 9, 2.0f));
    EXPECT_EQ(board.FindLoudestHeard(listener, At(0.0f), 1.0f, 1), nullptr);
    EXPECT_NE(board.FindLoudestHeard(other, At(0.0f), 1.0f, 1), nullptr);
    EXPECT_NE(board.FindLoudestAt(At(0.0f), 1), nullptr) << "a point has no listener to filter";
    // A source that is gone no longer filters: its noise is heard as a sourceless one.
    RemoveCharacter(friendly);
    const Entry* heard = board.FindLoudestHeard(listener, At(0.0f), 1.0f, 1);
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->position.x, 0.1f);
    ASSERT_TRUE(board.Post(other, At(0.0f), 9, 2.0f));
    heard = board.FindLoudestHeard(listener, At(0.0f), 1.0f, 1);
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->source.GetEntity(), other);
}

TEST_F(SoundBoardTest, AnInfiniteRadiusIsNotHeardRatherThanMisread) {
    ASSERT_TRUE(board.Post(nullptr, At(0.0f), 5, INFINITY));
    EXPECT_EQ(board.FindLoudestAt(At(1.0f), 1), nullptr);
    ASSERT_TRUE(board.Post(nullptr, At(0.0f), 5, NAN));
    EXPECT_EQ(board.FindLoudestAt(At(0.0f), 1), nullptr);
}

TEST_F(SoundBoardTest, TheAiManagersSoundCallsPostToItsBoardAndItsUpdateAgesIt) {
    AiManager* ais = game->GetAiManager();
    ASSERT_NE(ais, nullptr);
    CharacterCtrlBase* source = AddCharacter(1);
    ais->GetSoundBoard().Clear();
    ais->AddSound(source, At(0.0f), 6, 1.0f);
    ais->AddSound(source, At(1.0f), 7, 1.0f);
    ais->AddSound(nullptr, At(2.0f), 8, 1.0f);
    EXPECT_EQ(Count(ais->GetSoundBoard().GetAllEvents(), false), 3);
    const Entry* heard = ais->FindNearestSound(At(2.0f), 1);
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->level, 8);
    EXPECT_EQ(ais->FindSound(source, At(2.0f), 1.0f, 8, 0xFFFFFFFFu), heard);
    for (zk_int32 i = 0; i < 3; ++i) ais->Update(GameTestSupport::Frame(0.1f));
    EXPECT_EQ(ais->GetSoundBoard().GetAllEvents(), nullptr);
}

}  // namespace AiSoundEventBoardTest
