// The talk subtitles: a line's timing with and without auto-close, the talk-text option, the two
// answer buttons moved between by their selection bits and decided on, and menu-state category 8
// while a choice is open.
#include <gtest/gtest.h>

#include <string>

#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/Hud/FeHudSceneLayout.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Hud/FeTalk.h"
#include "Title/Source/Game/Input/AppPadState.h"

namespace FeTalkTest {

using FeHudSceneTest::Group;
using FeHudSceneTest::kFrame;
using FeHudSceneTest::kLabelSeconds;
using FeHudSceneTest::LabelAt;
using FeHudSceneTest::Text;
using FeHudSceneTest::TextAt;

// Runs the talk scene through its two linked parts, the spoken line and the two-answer choice.
// Opening a line sets its texts, label and time, and Update counts that time down; ShowChoices
// opens the buttons and takes a menu-state category in the manager, which is given back when the
// choice closes. Key presses reach the scene through the pad state registered in the manager.
// Because closing waits for a label to play, the tests run the layout for a label's length before
// they look at the final state.
constexpr zk_int32 kMap = 0x0A020000;  // m10_02_00_00
constexpr zk_uint32 kCaption = FeTalk::kCaption;

// Nests the caption two groups deep, along the same kButtonPath that ButtonText follows back down.
FeHudSceneTest::Element Button(zk_uint32 id) {
    return Group(id, {Group(FeTalk::kButtonPath[0], {Group(FeTalk::kButtonPath[1], {Text(kCaption)})})});
}

// The option starts on; a test that turns it off does so before Open, which is when the texts are
// set.
class FakeGame : public FeTalk::Game {
public:
    bool IsTalkTextOn() const override { return on; }
    bool on = true;
};

class FeTalkFixture : public ::testing::Test {
protected:
    // The layout has the line holder with both line elements, the name and the two buttons. The
    // talk comes last among the members, since it is handed the addresses of the game and the
    // manager.
    FeTalkFixture()
        : layout({Group(FeTalk::kLineHolder,
                        {Group(FeTalk::kLine, {Text(kCaption)}), Group(FeTalk::kSecondLine, {Text(kCaption)})}),
                  Group(FeTalk::kName, {Text(kCaption)}), Button(FeTalk::kFirstButton),
                  Button(FeTalk::kSecondButton)}),
          talk(&game, &manager) {}
    // Category 4 gives the speaker's name for id 7, and category 0 the two answers for ids 202 and
    // 203.
    void SetUp() override {
        texts.Set(4, 7, u"Knight");
        texts.Set(0, 202, u"Yes");
        texts.Set(0, 203, u"No");
        // Last: setting a category text loads the categories anew, which lets the areas go.
        texts.SetTalkTexts(kMap, {{500, u"Hello there."}, {501, u"Farewell."}});
        // The talk finds its input through the manager, so Press only has to change this one
        // object.
        manager.SetCurrentInputState(&input);
        ASSERT_TRUE(layout.Attach(talk));
    }
    std::u16string Line() const { return TextAt(talk, {FeTalk::kLineHolder, FeTalk::kLine, kCaption}); }
    std::u16string Name() const { return TextAt(talk, {FeTalk::kName, kCaption}); }
    zk_uint32 ButtonLabel(zk_uint32 button) const { return LabelAt(talk, {button}); }
    std::u16string ButtonText(zk_uint32 button) const {
        return TextAt(talk, {button, FeTalk::kButtonPath[0], FeTalk::kButtonPath[1], kCaption});
    }
    // Asks the manager and not the talk, so it shows whether the shared category was really taken
    // or released.
    bool Category() const { return manager.IsMenuStateCategoryActive(FeTalk::kMenuStateCategory); }
    // One frame with these pressed edges.
    void Press(zk_uint64 bits) {
        // The bits count as edges for this one frame. They are cleared at the end so that a later
        // update does not see the same press twice.
        input.pressed = bits;
        FeLayoutSystem::UpdateScenes(kFrame);
        talk.Update(kFrame);
        input.pressed = 0;
    }

    ZKTest::MessageTexts texts;
    FeHudSceneTest::SceneLayout layout;
    FeManager manager;
    AppPadState input;
    FakeGame game;
    FeTalk talk;
};

TEST_F(FeTalkFixture, ALineWithoutAutoCloseStaysAfterItsTimeUntilClosed) {
    EXPECT_TRUE(talk.IsClosed());
    talk.Open(kMap, 500, 7, 1.0f, false);
    EXPECT_EQ(talk.GetState(), FeTalk::kSpeaking);
    EXPECT_TRUE(talk.IsAtLabel(FeTalk::kLabelSpeak));
    EXPECT_EQ(Line(), u"Hello there.");
    EXPECT_EQ(Name(), u"Knight");
    EXPECT_FALSE(talk.IsClosed());
    layout.Run(1.2f, talk);
    // IsClosed turns true when the time has run out, although the label and the text are still
    // there. It tells a waiting caller to go on, not that the screen is empty.
    EXPECT_TRUE(talk.IsClosed()) << "the line's time is over";
    EXPECT_TRUE(talk.IsAtLabel(FeTalk::kLabelSpeak));
    EXPECT_EQ(Line(), u"Hello there.") << "and it stays";

    talk.CloseTalk();
    EXPECT_EQ(talk.GetState(), FeTalk::kClosing);
    EXPECT_TRUE(talk.IsAtLabel(FeTalk::kLabelClose));
    EXPECT_EQ(talk.GetTimeLeft(), 0.0f);
    // The texts are cleared only after the close label has played, so its full length has to pass
    // before they are checked.
    layout.Run(kLabelSeconds, talk);
    EXPECT_TRUE(talk.IsClosed());
    EXPECT_EQ(Line(), u"");
    EXPECT_EQ(Name(), u"");
}

TEST_F(FeTalkFixture, ALineWithAutoCloseLeavesByItselfAndAMissingLineShowsNothing) {
    talk.Open(kMap, 501, 7, 0.5f, true);
    // Just past the 0.5 s of the line, so the scene is caught while it is closing and not yet
    // closed.
    layout.Run(0.55f, talk);
    EXPECT_EQ(talk.GetState(), FeTalk::kClosing);
    EXPECT_TRUE(talk.IsAtLabel(FeTalk::kLabelClose));
    layout.Run(kLabelSeconds, talk);
    EXPECT_TRUE(talk.IsClosed());
    EXPECT_EQ(Line(), u"");

    talk.Open(kMap, 500, 7, 1.0f, true);
    // Opened over a line that is still showing: a line id without a text must clear the caption,
    // or the old words would appear under the new speech.
    talk.Open(kMap, 999, 7, 1.0f, true);
    EXPECT_EQ(Line(), u"") << "not the last line";
    talk.CloseTalk();
    layout.Run(kLabelSeconds, talk);
    EXPECT_TRUE(talk.IsClosed());
    // A close while not speaking plays nothing and is done on the next update.
    talk.CloseTalk();
    // Even with nothing to play, the close is not done within the call; a caller that polls
    // IsClosed needs one Update in between.
    EXPECT_FALSE(talk.IsClosed());
    talk.Update(kFrame);
    EXPECT_TRUE(talk.IsClosed());
}

TEST_F(FeTalkFixture, WithTheTalkTextOptionOffTheTextsStayAsTheyWereWhileTheTimeRuns) {
    // Only the texts depend on the option. The speak label, the timer and the auto-close run as
    // usual, so the length of a talk does not change.
    game.on = false;
    talk.Open(kMap, 500, 7, 0.3f, true);
    EXPECT_EQ(Line(), u"");
    EXPECT_EQ(Name(), u"");
    EXPECT_TRUE(talk.IsAtLabel(FeTalk::kLabelSpeak));
    layout.Run(0.35f, talk);
    EXPECT_EQ(talk.GetState(), FeTalk::kClosing);
}

TEST_F(FeTalkFixture, TheSelectionBitsMoveBetweenTheAnswersAndDecideTakesTheCursorsOne) {
    // A long line without auto-close, so it does not close by itself and take the choice with it
    // during the presses.
    talk.Open(kMap, 500, 7, 10.0f, false);
    talk.ShowChoices(202, 203);
    EXPECT_TRUE(talk.IsChoiceOpen());
    EXPECT_TRUE(Category());
    EXPECT_EQ(ButtonLabel(FeTalk::kFirstButton), 102u);
    EXPECT_EQ(ButtonLabel(FeTalk::kSecondButton), 102u);
    EXPECT_EQ(ButtonText(FeTalk::kFirstButton), u"Yes");
    EXPECT_EQ(ButtonText(FeTalk::kSecondButton), u"No");

    // The cursor starts at 0, which is neither answer, so an early decide cannot pick one by
    // accident.
    Press(FeTalk::kDecideBit);
    EXPECT_EQ(talk.GetChoiceState(), FeTalk::kChoiceOpen) << "decide before a selection does nothing";
    EXPECT_EQ(talk.GetCursor(), 0);
    EXPECT_EQ(ButtonLabel(FeTalk::kFirstButton), 102u);

    // Expected state after each press. The button under the cursor is at label 126 and the other
    // at 103, so cursor 1 gives 126 and 103.
    struct Move {
        zk_uint64 bits;
        zk_int32 cursor;
        zk_uint32 first, second;
    };
    // Two pairs of bits do the same job, and the rows alternate between 2 and 1 so that each press
    // really moves the cursor. The value is widened to 64 bits before the shift, because shifting
    // a 32-bit one by 32 is undefined.
    const Move moves[] = {
        {0x200000u, 2, 103, 126},
        {zk_uint64{0x8} << 32, 1, 126, 103},
        {zk_uint64{0x10} << 32, 2, 103, 126},
        {0x100000u, 1, 126, 103},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.bits);
        Press(move.bits);
        EXPECT_EQ(talk.GetCursor(), move.cursor);
        EXPECT_EQ(ButtonLabel(FeTalk::kFirstButton), move.first);
        EXPECT_EQ(ButtonLabel(FeTalk::kSecondButton), move.second);
    }
    // A frame without a press keeps the selection.
    Press(0);
    EXPECT_EQ(talk.GetCursor(), 1);

    Press(FeTalk::kDecideBit);
    EXPECT_EQ(talk.GetChoiceState(), FeTalk::kChoiceAnswered);
    EXPECT_EQ(ButtonLabel(FeTalk::kFirstButton), FeTalk::kLabelPressed);
    // The answer can be read at once, while the choice still counts as open until the pressed
    // label has played.
    EXPECT_EQ(talk.GetChoiceResult(), 1);
    EXPECT_TRUE(talk.IsChoiceOpen()) << "until the press has played";
    layout.Run(kLabelSeconds, talk);
    EXPECT_FALSE(talk.IsChoiceOpen());
    EXPECT_EQ(talk.GetChoiceResult(), 1);
    // The category is held as long as the choice is open and is freed only now, not at the moment
    // of the decision.
    EXPECT_FALSE(Category());

    // The next question starts without the last cursor or answer.
    talk.ShowChoices(202, 203);
    // 0 means no answer yet. The decide that follows has no effect either, which shows that the
    // cursor was reset too.
    EXPECT_EQ(talk.GetChoiceResult(), 0);
    Press(FeTalk::kDecideBit);
    EXPECT_EQ(talk.GetChoiceState(), FeTalk::kChoiceOpen);
    // From no selection, this bit goes straight to the second answer.
    Press(0x200000u);
    Press(FeTalk::kDecideBit);
    EXPECT_EQ(ButtonLabel(FeTalk::kSecondButton), FeTalk::kLabelPressed);
    EXPECT_EQ(talk.GetChoiceResult(), 2);
}

TEST_F(FeTalkFixture, ClosingTalkClosesTheChoiceAndReleasesItsCategory) {
    talk.Open(kMap, 500, 7, 10.0f, false);
    talk.ShowChoices(202, 203);
    // Selecting first puts the buttons at different labels, so the shared 104 below must come from
    // the close.
    Press(0x100000u);
    talk.CloseTalk();
    EXPECT_FALSE(talk.IsChoiceOpen());
    EXPECT_FALSE(Category());
    EXPECT_FALSE(talk.HoldsMenuState());
    EXPECT_EQ(ButtonLabel(FeTalk::kFirstButton), 104u);
    EXPECT_EQ(ButtonLabel(FeTalk::kSecondButton), 104u);
    // Closing again leaves the buttons alone and the category balanced.
    talk.CloseChoice();
    EXPECT_FALSE(Category());

    // Opening a line also closes an open choice; a scene made anew rests its buttons.
    talk.ShowChoices(202, 203);
    talk.Open(kMap, 501, 7, 1.0f, true);
    EXPECT_FALSE(talk.IsChoiceOpen());
    EXPECT_FALSE(Category());
    // Unlike CloseTalk this waits for nothing: the buttons are at rest and the line is empty
    // without an Update.
    talk.Close();
    EXPECT_EQ(ButtonLabel(FeTalk::kFirstButton), 101u);
    EXPECT_EQ(Line(), u"");
}

TEST(FeTalk, WithoutALayoutOrInputTheStatesStillRun) {
    FeManager manager;
    // No game, no attached layout and no pad state: the talk must keep its states and the category
    // going without any of them.
    FeTalk talk(nullptr, &manager);
    talk.Open(kMap, 500, 7, 0.1f, true);
    talk.ShowChoices(202, 203);
    EXPECT_TRUE(manager.IsMenuStateCategoryActive(FeTalk::kMenuStateCategory));
    // A single step of 0.2 s passes the 0.1 s line. The auto-close then also closes the choice,
    // which frees the category.
    talk.Update(0.2f);
    EXPECT_EQ(talk.GetState(), FeTalk::kClosing);
    EXPECT_FALSE(manager.IsMenuStateCategoryActive(FeTalk::kMenuStateCategory));
    // With no layout there is no close label to wait for, so one more update is enough.
    talk.Update(kFrame);
    EXPECT_TRUE(talk.IsClosed());
}

}  // namespace FeTalkTest
