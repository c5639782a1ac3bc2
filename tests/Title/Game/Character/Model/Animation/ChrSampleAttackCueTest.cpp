// The sample attack's swing through the character's TimeAct player: an attack entry that carries
// it plays the player's swing cue once, as the attack passes the cue's time, attached to the local
// player; the cue is one the sample's main bank holds and counts as a plain sound, not a footstep;
// an entry with a sound track of its own takes the swing into that track.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrStandInControl.h"
#include "Fixtures/ChrTimeActTestCharacter.h"
#include "Fixtures/SampleWorldSound.h"
#include "Fixtures/SoundBankWriter.h"
#include "Fixtures/TimeActWriter.h"
#include "Title/Game/Character/Model/Animation/ChrTimeActTrackTestSupport.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActEventHandler.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActTracks.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeTimeActPlayer.h"

namespace ChrSampleAttackCueTestDetail {

// The sample player's parameter row, and an attack entry of the test's own.
constexpr zk_int32 kPlayerParamId = 100;
constexpr zk_uint32 kAttackEntry = 7;

// A character whose sound tracks speak for it.
class CueCharacter : public ZKTest::ChrTimeActTestCharacter {
public:
    CueCharacter() : sound(this) { m_soundTrackInterface = &sound; }
    ~CueCharacter() override { m_soundTrackInterface = nullptr; }
    ChrMorphemeTimeActTrackSoundCtrlCharacterInterface sound;
};

class SampleAttackCue : public ChrTimeActTrackTestSupport::TrackFixture<::testing::Test, CueCharacter> {
protected:
    void SetUp() override {
        ResetChrStandInControl();
        TrackFixture::SetUp();
        character->SetParamId(kPlayerParamId);
        services.localPlayer = character.get();
    }
};

}  // namespace ChrSampleAttackCueTestDetail

using namespace ChrSampleAttackCueTestDetail;

TEST_F(SampleAttackCue, TheSwingPlaysTheBanksCueOnceAsTheAttackPassesIt) {
    std::vector<ZKTest::TimeActTrackPlan> tracks;
    ZKTest::AddSamplePlayerAttackCue(tracks);
    ASSERT_EQ(tracks.size(), 1u);
    const ZKTest::Bytes file = ZKTest::WriteTimeAct(ZKTest::MakeTimeActTracks(kAttackEntry, {tracks}, 30));
    TimeActData data(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(data.Load(file.data(), static_cast<zk_uint32>(file.size())));
    MorphemeTimeActPlayer player(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(player.Bind(&data, handler.get(), false));
    ASSERT_TRUE(player.Start(static_cast<zk_int32>(kAttackEntry)));
    ASSERT_EQ(player.GetTrackCount(), 1u);

    player.SetTimeFromLocalTime(ZKTest::kSamplePlayerAttackCueTime / 2.0f);
    EXPECT_TRUE(services.playedSounds.empty());
    player.SetTimeFromLocalTime(ZKTest::kSamplePlayerAttackCueTime + 0.02f);
    ASSERT_EQ(services.playedSounds.size(), 1u);
    const std::string cue = ZKTest::SamplePlayerAttackCue(kPlayerParamId);
    EXPECT_EQ(cue, "c010006500");
    EXPECT_EQ(services.playedSounds[0].name, cue);
    EXPECT_TRUE(services.playedSounds[0].attached);
    EXPECT_EQ(services.GetPlainSoundCount(), 1u);
    EXPECT_EQ(services.GetMaterialSoundCount(), 0u);
    player.SetTimeFromLocalTime(0.5f);
    EXPECT_EQ(services.playedSounds.size(), 1u);
    player.Stop();
    player.Reset();

    // The main bank holds the swing's cue beside the footsteps', none of which it shares.
    const std::vector<SoundBankWriter::FevEvent> events = ZKTest::SamplePlayerSoundEvents(kPlayerParamId);
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [&cue](const SoundBankWriter::FevEvent& e) { return e.name == cue; }),
              1);
    const std::vector<std::string> footsteps = ZKTest::SamplePlayerFootstepCues(kPlayerParamId);
    EXPECT_EQ(std::find(footsteps.begin(), footsteps.end(), cue), footsteps.end());
    EXPECT_EQ(events.size(), footsteps.size() + 1);
}

TEST(SampleAttackCueTracks, AnEntryWithASoundTrackTakesTheSwingIntoIt) {
    ZKTest::TimeActEventDescription step;
    step.type = 202;
    std::vector<ZKTest::TimeActTrackPlan> tracks = {
        {ChrMorphemeTimeActEventHandler::kAttackTrack, {}},
        {ChrMorphemeTimeActEventHandler::kSoundTrack, {step}},
    };
    ZKTest::AddSamplePlayerAttackCue(tracks);
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_TRUE(tracks[0].events.empty());
    ASSERT_EQ(tracks[1].events.size(), 2u);
    EXPECT_EQ(tracks[1].events[1].type, 201);
    EXPECT_FLOAT_EQ(tracks[1].events[1].start, ZKTest::kSamplePlayerAttackCueTime);
}
