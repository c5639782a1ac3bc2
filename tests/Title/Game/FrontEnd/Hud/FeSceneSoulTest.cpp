// The soul counter: a change shows its difference and then counts to the new total within a
// second, a gain while counting starts again from what is shown, a hidden counter or a player who
// cannot act jumps to the total, and the forced soul display keeps the counter shown through the
// player HUD's fade.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FePlayerHudSupport.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeHudFade.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneSoul.h"

namespace FeSceneSoulTest {

using FePlayerHudTest::FakeSource;
using FePlayerHudTest::LabelAt;
using FePlayerHudTest::Labelled;
using FePlayerHudTest::LoadedTree;
using FePlayerHudTest::TextAt;

// Drives one soul counter through a fake player source: a test writes the source's total, steps
// the scene by a frame and reads back the state, the displayed number and the element texts. The
// scene polls, so a new total has no effect until the next Update. A change takes it from watching
// to showing the difference, then to counting once the counter element has played, and back to
// watching at the total. A test that wants counting therefore calls DifferenceShown and then
// Update once more.
constexpr zk_uint32 kCounter = FeSceneSoul::kCounterElement;
constexpr zk_float32 kFrame = 1.0f / 60.0f;

class FeSceneSoulTest : public ::testing::Test {
protected:
    // The total is set before Attach because the scene takes its starting number there: it
    // displays 500 before any Update. The tests measure their first difference from that 500.
    void SetUp() override {
        ASSERT_TRUE(tree.loaded);
        source.souls = 500;
        ASSERT_TRUE(scene.Attach(heap.get(), &tree.file, 0, 0, 30));
    }
    void TearDown() override { scene.Detach(heap.get()); }
    // The counter element has shown the difference.
    void DifferenceShown() { FePlayerHudTest::Play(scene, {kCounter}, 103); }

    // Members are built in this order and destroyed in reverse, so the layout system, heap, tree
    // and source all outlive the scene that uses them.
    FeLayoutTestSupport::SystemOnHeap system;
    ZKTest::BufferHeap heap{1 << 20};
    // Both texts sit inside the counter element, so one label on that element drives the number
    // and the difference together.
    LoadedTree tree{{Labelled(kCounter, {FePlayerHudTest::Text(FeSceneSoul::kNumberElement),
                                         FePlayerHudTest::Text(FeSceneSoul::kDifferenceElement)})}};
    FakeSource source;
    FeSceneSoul scene{&source};
};

// Walks one gain through the whole cycle, from 500 to 1500.
TEST_F(FeSceneSoulTest, AGainShowsItsDifferenceWithTheSoundThenCountsUpWithinASecond) {
    SoundPlaybackTestSupport::HeardSounds heard;
    ASSERT_TRUE(heard.IsHeld());
    // Drops whatever was heard before this point, so the counts of one below cover this gain
    // alone.
    heard.Clear();
    EXPECT_EQ(scene.GetDisplayedSouls(), 500);
    EXPECT_EQ(LabelAt(scene, {kCounter}), 104u) << "closed: the counter element left";
    scene.Update(kFrame);
    EXPECT_EQ(TextAt(scene, {kCounter, FeSceneSoul::kNumberElement}), u"500");

    source.souls = 1500;
    scene.Update(kFrame);
    EXPECT_EQ(scene.GetState(), FeSceneSoul::kShowingDifference);
    EXPECT_EQ(scene.GetGain(), 1000);
    EXPECT_TRUE(scene.HasSoulChanged());
    EXPECT_EQ(LabelAt(scene, {kCounter}), 102u);
    EXPECT_EQ(TextAt(scene, {kCounter, FeSceneSoul::kDifferenceElement}), u"+1000");
    const std::vector<SoundPlaybackTestSupport::HeardSounds::Played> sounds = heard.Sounds();
    // The sound belongs to the start of the change. The same count is checked again at the end, so
    // counting up must add none.
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].name, "f100000017");

    scene.Update(kFrame);
    EXPECT_EQ(scene.GetState(), FeSceneSoul::kShowingDifference) << "until the difference has shown";
    DifferenceShown();
    // DifferenceShown only moves the element's timeline; the scene notices that it has ended in
    // this Update and only then starts to count.
    scene.Update(kFrame);
    ASSERT_EQ(scene.GetState(), FeSceneSoul::kCounting);
    int frames = 0;
    zk_int32 last = scene.GetDisplayedSouls();
    // The cap of 120 frames, two seconds, ends the loop if the scene never leaves counting; the
    // frame check after it then fails.
    while (scene.GetState() == FeSceneSoul::kCounting && frames < 120) {
        scene.Update(kFrame);
        // The shown number may neither step back nor pass the total on its way.
        EXPECT_GE(scene.GetDisplayedSouls(), last);
        EXPECT_LE(scene.GetDisplayedSouls(), 1500);
        // Index 29 is the thirtieth counting frame, 30/60 = 0.5 s, so 500 + 1000 * 0.5 = 1000 is
        // due. One frame is worth about 17 souls, which the tolerance of 20 just covers.
        if (frames == 29) EXPECT_NEAR(scene.GetDisplayedSouls(), 1000, 20) << "half way after half a second";
        last = scene.GetDisplayedSouls();
        ++frames;
    }
    // A second is 60 frames; the extra one leaves room for rounding in the summed frame times.
    EXPECT_LE(frames, 61) << "within a second";
    EXPECT_EQ(scene.GetDisplayedSouls(), 1500);
    EXPECT_EQ(TextAt(scene, {kCounter, FeSceneSoul::kNumberElement}), u"1500");
    EXPECT_FALSE(scene.HasSoulChanged());
    EXPECT_EQ(heard.Sounds().size(), 1u);
}

TEST_F(FeSceneSoulTest, AGainWhileCountingStartsAgainFromTheDifferenceToTheNewTotal) {
    source.souls = 1500;
    scene.Update(kFrame);
    DifferenceShown();
    scene.Update(kFrame);
    for (int i = 0; i < 30; ++i) scene.Update(kFrame);
    // Read from the scene rather than assumed: about half of the first gain has been counted, so
    // the second gain is near 1500, not 1000.
    const zk_int32 shown = scene.GetDisplayedSouls();
    ASSERT_GT(shown, 500);
    ASSERT_LT(shown, 1500);
    source.souls = 2500;
    scene.Update(kFrame);
    EXPECT_EQ(scene.GetState(), FeSceneSoul::kShowingDifference);
    EXPECT_EQ(scene.GetGain(), 2500 - shown);
    // The digits are plain ASCII, so copying them char by char into a char16_t string gives the
    // same number.
    const std::string digits = std::to_string(2500 - shown);
    EXPECT_EQ(TextAt(scene, {kCounter, FeSceneSoul::kDifferenceElement}),
              u"+" + std::u16string(digits.begin(), digits.end()));
    DifferenceShown();
    scene.Update(kFrame);
    for (int i = 0; i < 61 && scene.GetState() != FeSceneSoul::kWatching; ++i) scene.Update(kFrame);
    EXPECT_EQ(scene.GetDisplayedSouls(), 2500);
}

// Each step starts from the total the one before left behind: 500 to 200, 200 to 900, then 900 to
// 1000.
TEST_F(FeSceneSoulTest, ALossCountsDownAndAHiddenCounterOrAPlayerWhoCannotActJumps) {
    source.souls = 200;
    scene.Update(kFrame);
    // The loss is reported as a positive amount, 500 - 200 = 300; the minus sign appears only in
    // the text.
    EXPECT_EQ(scene.GetLoss(), 300);
    EXPECT_EQ(TextAt(scene, {kCounter, FeSceneSoul::kDifferenceElement}), u"-300");
    // Hidden while it shows the difference: straight to the total.
    scene.PushHide();
    scene.Update(kFrame);
    EXPECT_EQ(scene.GetState(), FeSceneSoul::kWatching);
    EXPECT_EQ(scene.GetDisplayedSouls(), 200);
    // Balances the PushHide, so that the next jump can only come from the player who cannot act.
    scene.PopHide();

    source.controllable = false;
    source.souls = 900;
    scene.Update(kFrame);
    EXPECT_EQ(scene.GetState(), FeSceneSoul::kWatching);
    EXPECT_EQ(scene.GetDisplayedSouls(), 900);
    EXPECT_EQ(TextAt(scene, {kCounter, FeSceneSoul::kNumberElement}), u"900");

    // The HUD reset drops a change in progress.
    source.controllable = true;
    source.souls = 1000;
    // This Update starts a change of 100, which Reset then ends at the total without a further
    // Update.
    scene.Update(kFrame);
    scene.Reset();
    EXPECT_EQ(scene.GetDisplayedSouls(), 1000);
    EXPECT_EQ(scene.GetState(), FeSceneSoul::kWatching);
}

TEST_F(FeSceneSoulTest, TheForcedSoulDisplayKeepsTheCounterShownThroughThePlayerHudsFade) {
    FeHudFade group;
    // The scene joins the fade group, so labels played on the group reach it as they would from
    // the player HUD.
    ASSERT_TRUE(group.Append(&scene));
    group.PlayLabel(FeSceneBase::kLabelAppear);
    EXPECT_TRUE(scene.IsAtLabel(102));
    source.soulForced = true;
    group.PlayLabel(FeHudFade::kLabelFading);
    group.PlayLabel(FeSceneBase::kLabelDisappear);
    EXPECT_TRUE(scene.IsAtLabel(102)) << "the fade's labels are kept, not played";
    // Of the two labels asked for under the force, only the last is remembered: 104 replaces the
    // fading label.
    EXPECT_EQ(scene.GetRequestedLabel(), 104u);
    scene.Update(kFrame);
    EXPECT_TRUE(scene.IsForcedShown());
    EXPECT_TRUE(scene.IsAtLabel(102));
    // Forced while at rest: it appears.
    scene.FeSceneBase::PlayAnimation(FeSceneBase::kLabelRest, 1);
    // The force is applied in Update, so the rest label just played gives way to 102 here and not
    // earlier.
    scene.Update(kFrame);
    EXPECT_TRUE(scene.IsAtLabel(102));

    // Once the force ends the counter takes the label the HUD asked for last.
    source.soulForced = false;
    // The remembered 104 is played by this Update; clearing the flag in the source alone changes
    // nothing on screen.
    scene.Update(kFrame);
    EXPECT_FALSE(scene.IsForcedShown());
    EXPECT_TRUE(scene.IsAtLabel(104));
    group.PlayLabel(FeSceneBase::kLabelAppear);
    EXPECT_TRUE(scene.IsAtLabel(102)) << "not forced: played";
}

}  // namespace FeSceneSoulTest
