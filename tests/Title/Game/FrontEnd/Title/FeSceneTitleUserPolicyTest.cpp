/*
 * Checks how the user policy screen lays out its text, scrolls it and takes the player's choice,
 * on a fake scene whose view height comes from the constructor. Pages without a line feed are
 * dropped, the rest are measured and copied into one buffer from the scroll position on;
 * ApplyScroll moves that position and reports the end of the text. Open adds the states on top:
 * reading until the end in agree mode, then choosing, closing and a finished state that tells
 * which button was taken. Scroll and choice input are fields of the fake, read at the next update.
 */
#include "Title/Source/Game/FrontEnd/Title/FeSceneTitleUserPolicy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Title/Game/FrontEnd/Title/FeTitleUserPolicyFake.h"

namespace FeSceneTitleUserPolicyTest {

using FeTitleUserPolicyTest::FakePolicyScene;
using Input = FeSceneTitleUserPolicy::ScrollInput;
using Pages = std::vector<std::u16string>;

// n lines of text, each ended by a line feed: measures 10 n.
std::u16string Lines(int n, char16_t c = u'a') {
    std::u16string text;
    for (int i = 0; i < n; ++i) {
        text += c;
        text += u'\n';
    }
    return text;
}

TEST(FeSceneTitleUserPolicyTest, TheTotalIsTheKeptPagesHeightsPlus48AndPagesWithoutALineFeedAreDropped) {
    FakePolicyScene scene(100.0f);
    scene.Close();
    scene.LayOutTexts(Pages{Lines(3), u"no line feed", Lines(2), u"", Lines(1)});
    ASSERT_EQ(scene.GetPageCount(), 3u);
    EXPECT_EQ(scene.GetTotalHeight(), 30 + 20 + 10 + 48);
    EXPECT_EQ(scene.GetPage(0).GetLines(), 3u);
    EXPECT_EQ(scene.GetPage(0).GetHeight(), 30);
    EXPECT_EQ(scene.GetPosition(), 0);
    EXPECT_EQ(scene.GetVisibleHeight(), 100);

    // At most 64 pages are kept.
    scene.LayOutTexts(Pages(70, Lines(1)));
    EXPECT_EQ(scene.GetPageCount(), 64u);
    EXPECT_EQ(scene.GetTotalHeight(), 64 * 10 + 48);
}

TEST(FeSceneTitleUserPolicyTest, RedrawShowsWholePagesFromThePositionUntilTheViewIsFull) {
    FakePolicyScene scene(25.0f);
    scene.Close();
    scene.LayOutTexts(Pages{Lines(1, u'a'), Lines(1, u'b'), Lines(1, u'c'), Lines(1, u'd'), Lines(1, u'e')});
    // 10 + 10 stays below 25, the third crosses it and still goes in.
    EXPECT_EQ(std::u16string(scene.GetBuffer()), u"a\nb\nc\n");
    // One wheel-down: the two pages wholly above the view are skipped and the box moves up by
    // what is left of the third.
    scene.ApplyScroll(Input{0, 1, 0, 0});
    // The position counts down from 0: one wheel step is 24, and the lowest value would be 25 - 98
    // = -73, so nothing is clamped here.
    EXPECT_EQ(scene.GetPosition(), -24);
    EXPECT_EQ(std::u16string(scene.GetBuffer()), u"c\nd\ne\n");
    EXPECT_FLOAT_EQ(scene.GetTextOffset(), -4.0f);
}

TEST(FeSceneTitleUserPolicyTest, TextThatDoesNotFitTheBufferIsCutAtTheLastWholePage) {
    // The view is far higher than the text, so the buffer's size is the limit that applies.
    FakePolicyScene scene(100000.0f);
    scene.Close();
    // Three pages of 4000 characters: the third would pass 10239 with its two spare characters.
    std::u16string big(3999, u'x');
    big += u'\n';
    scene.LayOutTexts(Pages{big, big, big});
    // Two pages make 8000; a third would make 12000, so it is left out as a whole instead of being
    // cut in the middle.
    EXPECT_EQ(std::u16string(scene.GetBuffer()).size(), 8000u);
}

TEST(FeSceneTitleUserPolicyTest, WheelAndHeldKeysScrollWithinTheText) {
    FakePolicyScene scene(50.0f);
    scene.Close();
    scene.LayOutTexts(Pages{Lines(10)});  // total 148, lowest position -98
    struct Case {
        Input input;
        zk_int32 position;
        bool end;
    };
    // The cases share one scene, so each position builds on the one before. A wheel step is 24 and
    // a held key 8: from -32 both down inputs give -64, and from -88 they would give -120 but stop
    // at 50 - 148 = -98.
    const Case cases[] = {
        {Input{1, 0, 0, 0}, 0, false},    // already at the top
        {Input{0, 1, 0, 0}, -24, false},  // wheel down
        {Input{0, 0, 0, 1}, -32, false},  // held down key
        {Input{0, 1, 0, 1}, -64, false},  // both add up
        {Input{0, 0, 1, 0}, -56, false},  // held up key
        {Input{0, 1, 0, 1}, -88, false},
        {Input{0, 1, 0, 1}, -98, true},   // clamped at visible - total: the end
        {Input{0, 1, 0, 0}, -98, true},
        {Input{1, 0, 0, 0}, -74, false},
    };
    for (const Case& c : cases) {
        const bool end = scene.ApplyScroll(c.input);
        EXPECT_EQ(scene.GetPosition(), c.position);
        EXPECT_EQ(end, c.end) << c.position;
    }
}

TEST(FeSceneTitleUserPolicyTest, AgreeModeEnablesTheButtonsAtTheEndAndTheSecondButtonDeclines) {
    FakePolicyScene scene(50.0f);
    scene.Close();
    ASSERT_TRUE(scene.Open(Pages{Lines(10)}, FeSceneTitleUserPolicy::kModeAgree));
    EXPECT_EQ(scene.GetState(), FeSceneTitleUserPolicy::kReading);
    EXPECT_FALSE(scene.AreButtonsEnabled());
    // A decide while reading does nothing.
    scene.choiceInput.pressed = FeInputBit::kDecide;
    scene.Update(0.1f);
    EXPECT_EQ(scene.GetState(), FeSceneTitleUserPolicy::kReading);
    // Cleared so that the same decide is not taken once the buttons are enabled.
    scene.choiceInput = FeMenuInput{};

    scene.scrollInput = Input{0, 1, 0, 1};
    // Bounded, so a text that does not reach its end fails the assertion below instead of looping.
    for (int i = 0; i < 10 && scene.GetState() == FeSceneTitleUserPolicy::kReading; ++i) scene.Update(0.1f);
    ASSERT_EQ(scene.GetState(), FeSceneTitleUserPolicy::kChoosing);
    EXPECT_TRUE(scene.AreButtonsEnabled());
    // The cursor starts on the second button, so a decide without moving declines.
    EXPECT_EQ(scene.GetCursor(), 1);

    scene.choiceInput.pressed = FeInputBit::kDecide;
    scene.Update(0.1f);
    EXPECT_EQ(scene.GetState(), FeSceneTitleUserPolicy::kClosing);
    scene.Update(0.1f);
    EXPECT_EQ(scene.GetState(), FeSceneTitleUserPolicy::kFinishedOther);
}

TEST(FeSceneTitleUserPolicyTest, ShortTextEnablesTheButtonsOnTheFirstUpdateAndTheFirstButtonAccepts) {
    // The two lines opened below measure 20 + 48 = 68, less than this view of 500, so the end is
    // reached without scrolling.
    FakePolicyScene scene(500.0f);
    scene.Close();
    ASSERT_TRUE(scene.Open(Pages{Lines(2)}, FeSceneTitleUserPolicy::kModeAgree));
    scene.Update(0.1f);
    EXPECT_EQ(scene.GetState(), FeSceneTitleUserPolicy::kChoosing);
    // Moving the cursor reads repeat, deciding reads pressed.
    scene.choiceInput.repeat = FeInputBit::kLeft;
    scene.Update(0.1f);
    EXPECT_EQ(scene.GetCursor(), 0);
    scene.choiceInput = FeMenuInput{};
    scene.choiceInput.pressed = FeInputBit::kDecide;
    scene.Update(0.1f);
    // The update before takes the choice and starts closing; this one finishes.
    scene.Update(0.1f);
    EXPECT_EQ(scene.GetState(), FeSceneTitleUserPolicy::kFinishedFirst);
    EXPECT_EQ(scene.GetChoice(), 1);
}

TEST(FeSceneTitleUserPolicyTest, AcknowledgeModeChoosesAtOnceAndItsOneButtonFinishesWithTheFirstState) {
    FakePolicyScene scene(50.0f);
    scene.Close();
    ASSERT_TRUE(scene.Open(Pages{Lines(10)}, FeSceneTitleUserPolicy::kModeAcknowledge));
    // The text is 148 high in a view of 50 and has not been scrolled, which in agree mode would
    // leave the scene reading.
    EXPECT_EQ(scene.GetState(), FeSceneTitleUserPolicy::kChoosing);
    EXPECT_TRUE(scene.AreButtonsEnabled());
    scene.choiceInput.pressed = FeInputBit::kDecide;
    scene.Update(0.1f);
    scene.Update(0.1f);
    EXPECT_EQ(scene.GetState(), FeSceneTitleUserPolicy::kFinishedFirst);
}

TEST(FeSceneTitleUserPolicyTest, WithoutALayoutOpenRefuses) {
    FeSceneTitleUserPolicy scene;
    EXPECT_FALSE(scene.Open(Pages{Lines(2)}, FeSceneTitleUserPolicy::kModeAgree));
    EXPECT_EQ(scene.GetState(), FeSceneTitleUserPolicy::kIdle);
    // Finish must also work on a scene that was not opened.
    scene.Finish();
}

}  // namespace FeSceneTitleUserPolicyTest
