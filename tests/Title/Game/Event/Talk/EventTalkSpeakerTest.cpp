// The speaker's side of a talk: the game's talk manager tells a real character's talk component
// when a talk begins and ends and which line it says, and tells a speaker that is gone nothing.
#include <gtest/gtest.h>

#include "Fixtures/ChrDamageTestCharacter.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Event/ChrTalkComponent.h"
#include "Title/Source/Game/Event/Talk/EventTalkManager.h"

namespace EventTalkSpeakerTest {

class TalkSpeakerTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        speaker = ZKTest::MakeDamageTestCharacter(characters, 50, 14, false);
        handle = GameEntityHandle::FromCharacter(speaker);
        ASSERT_EQ(handle.GetCharacter(), speaker);
    }
    void TearDown() override {
        if (characters) characters->ClearLists();
        delete speaker;
        HandleWorldTest::TearDown();
    }
    EventTalkManager talks;
    ZKTest::DamageTestCharacter* speaker = nullptr;
    GameEntityHandle handle;
};

TEST_F(TalkSpeakerTest, TheSpeakersComponentFollowsTheTalkFromBeginToEnd) {
    const ChrTalkComponent& talk = *speaker->GetTalkComponent();
    EXPECT_FALSE(talk.IsTalking());
    talks.NotifySpeaker(handle, ChrTalkComponent::kNoticeBegin);
    talks.SendSpeakerReaction(handle, 7, 12500);
    EXPECT_TRUE(talk.IsTalking());
    EXPECT_EQ(talk.reaction, 7);
    EXPECT_EQ(talk.messageId, 12500);
    // The end stops the reaction first, then says the talk ended.
    talks.SendSpeakerReaction(handle, -1, 0);
    talks.NotifySpeaker(handle, ChrTalkComponent::kNoticeEnd);
    EXPECT_FALSE(talk.IsTalking());
    EXPECT_EQ(talk.reaction, ChrTalkComponent::kNoReaction);
    EXPECT_EQ(talk.talksBegun, 1);
    EXPECT_EQ(talk.reactions, 1);
    EXPECT_TRUE(talks.IsCharacterSpeaker(handle));
}

TEST_F(TalkSpeakerTest, ASpeakerThatIsGoneIsToldNothing) {
    characters->ClearLists();
    ASSERT_EQ(handle.GetCharacter(), nullptr);
    talks.NotifySpeaker(handle, ChrTalkComponent::kNoticeBegin);
    talks.SendSpeakerReaction(handle, 7, 12500);
    talks.NotifySpeaker(GameEntityHandle(), ChrTalkComponent::kNoticeBegin);
    EXPECT_FALSE(speaker->GetTalkComponent()->IsTalking());
    EXPECT_EQ(speaker->GetTalkComponent()->reactions, 0);
    EXPECT_FALSE(talks.IsCharacterSpeaker(handle));
}

}  // namespace EventTalkSpeakerTest
