// The common operator's smaller scenes on layouts of their elements: the help balloon's side by
// its owner's anchor, the network banner's queue, serials and blink-phase removal, the pointer
// with nothing asked for, the description box's scroll and placement, the number box's placement
// and the subtitle's states.
#include <gtest/gtest.h>

#include <string>

#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/Hud/FeHudSceneLayout.h"
#include "Title/Source/Game/FrontEnd/Common/FeCommonItemMenuInfo.h"
#include "Title/Source/Game/FrontEnd/Common/FeCommonItemNumSelect.h"
#include "Title/Source/Game/FrontEnd/Common/FeDemoTalk.h"
#include "Title/Source/Game/FrontEnd/Common/FeSceneCommonCursor.h"
#include "Title/Source/Game/FrontEnd/Common/FeSceneCommonHelp.h"
#include "Title/Source/Game/FrontEnd/Common/FeSceneCommonNetworkMessage.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Input/AppPadState.h"

namespace FeCommonScenesTest {

using FeHudSceneTest::Group;
using FeHudSceneTest::kFrame;
using FeHudSceneTest::LabelAt;
using FeHudSceneTest::Text;
using FeHudSceneTest::TextAt;

// The id of the text element inside each group that carries text; it is the last step of the paths
// given to TextAt.
constexpr zk_uint32 kCaption = 99990002;

// The element's position once the layout has run a frame (0, 0 without it).
std::pair<zk_float32, zk_float32> PositionAt(const FeSceneBase& scene, std::vector<zk_uint32> path) {
    // This advances the layouts by a frame as a side effect, so the tests read an element's label
    // before they ask for its position. A missing element gives (0, 0), a position no caller
    // expects.
    FeLayoutSystem::UpdateScenes(kFrame);
    zk_float32 x = 0.0f, y = 0.0f;
    if (FeComponentBase* found = FeHudSceneTest::Find(scene, std::move(path))) found->GetPosition(x, y);
    return {x, y};
}

TEST(FeSceneCommonHelp, TheBalloonSidesByItsOwnersAnchor) {
    using H = FeSceneCommonHelp;
    ZKTest::MessageTexts texts;
    texts.Set(H::kTextCategory, 5, u"Restores health.");
    // The balloon's id repeats on four nested levels, and the text is only reached by naming it
    // four times in the path. The first level alone carries the label and the position.
    FeHudSceneTest::SceneLayout layout(
        {Group(H::kBalloon, {Group(H::kBalloon, {Group(H::kBalloon, {Group(H::kBalloon, {Group(H::kText, {Text(kCaption)})})})})}),
         Group(H::kMarkA), Group(H::kMarkB)});
    H help;
    ASSERT_TRUE(layout.Attach(help));
    struct Case {
        H::Anchor anchor;
        zk_uint32 label;
        std::pair<zk_float32, zk_float32> at;
    };
    // The side changes the x offset but not the y offset: 100 - 52 = 48 for the right label, 580 -
    // 641 = -61 for the left one, and 50 + 20 = 70 for both.
    for (const Case& c : {Case{{100.0f, 50.0f}, H::kLabelRight, {48.0f, 70.0f}},
                          Case{{580.0f, 50.0f}, H::kLabelLeft, {-61.0f, 70.0f}}}) {
        help.Show(5, &c.anchor);
        EXPECT_TRUE(help.IsShown());
        EXPECT_EQ(LabelAt(help, {H::kBalloon}), c.label) << c.anchor.x;
        EXPECT_EQ(PositionAt(help, {H::kBalloon}), c.at) << c.anchor.x;
    }
    // The loop showed the same text twice, so this reads what the second showing left behind.
    EXPECT_EQ(TextAt(help, {H::kBalloon, H::kBalloon, H::kBalloon, H::kBalloon, H::kText, kCaption}), u"Restores health.");
    EXPECT_TRUE(FeHudSceneTest::HiddenAt(help, {H::kMarkA}));
    // An anchor at the origin keeps the balloon where it was.
    const H::Anchor origin{0.0f, 300.0f};
    help.SetContent(5, &origin);
    EXPECT_EQ(PositionAt(help, {H::kBalloon}), (std::pair<zk_float32, zk_float32>{-61.0f, 70.0f}));
}

class FeSceneCommonNetworkMessageTest : public ::testing::Test {
protected:
    using N = FeSceneCommonNetworkMessage;
    // Members are built in the order of their declaration, not of this list, so the manager has to
    // stay declared before the banner that takes its address.
    FeSceneCommonNetworkMessageTest()
        : layout({Group(N::kBlink, {Group(N::kBlink, {Group(N::kBlink, {Text(kCaption)})})})}), banner(&manager) {}
    void SetUp() override {
        ASSERT_TRUE(layout.Attach(banner));
        // The last serial is static and shared by every banner in the process. It is reset before
        // and after each test so that the order of the tests does not matter.
        N::SetLastSerial(0);
    }
    void TearDown() override { N::SetLastSerial(0); }
    FeHudSceneTest::SceneLayout layout;
    FeManager manager;
    N banner;
};

TEST_F(FeSceneCommonNetworkMessageTest, ASixthMessageDropsTheOldestAndSerialsWrap) {
    // Starting at 65532 puts the wrap within three messages: 65533, 65534, then 0. The value 65535
    // is not handed out.
    N::SetLastSerial(65532);
    EXPECT_EQ(banner.Add(u"a"), 65533);
    EXPECT_EQ(banner.Add(u"b"), 65534);
    EXPECT_EQ(banner.Add(u"c"), 0);
    banner.Add(u"d");
    banner.Add(u"e");
    banner.Add(u"f");
    // Six messages went into five places, so "a" is gone, "b" has moved to index 0 and "f" is at
    // index 4.
    EXPECT_EQ(banner.GetCount(), N::kCapacity);
    EXPECT_EQ(std::u16string(banner.GetText(0)), u"b");
    EXPECT_EQ(std::u16string(banner.GetText(4)), u"f");
}

TEST_F(FeSceneCommonNetworkMessageTest, ADoneMessageStillWaitsForTheBlinkPhase) {
    const zk_int32 serial = banner.Add(u"Connected.");
    banner.MarkDone(serial);
    EXPECT_TRUE(banner.IsDone(0));
    // Just past L = 2.55 s the phase is 2.6 / 0.85 - 3 = 0.06 (below 0.1): it leaves. Before L it
    // stays whatever the phase.
    banner.Update(2.5f);
    EXPECT_EQ(banner.GetCount(), 1);
    EXPECT_EQ(TextAt(banner, {N::kBlink, N::kBlink, N::kBlink, kCaption}), u"Connected.");
    banner.Update(0.1f);
    EXPECT_EQ(banner.GetCount(), 0);

    // A phase between 0.1 and 0.7 keeps it after L: at 2.9 s the phase is 0.41.
    banner.Add(u"Again.");
    // The serial is looked up by position; the earlier message has left, so the new one is at
    // index 0.
    banner.MarkDone(banner.GetSerial(0));
    banner.Update(2.9f);
    EXPECT_EQ(banner.GetCount(), 1);
    // At 3.35 s the phase is 0.94.
    banner.Update(0.45f);
    EXPECT_EQ(banner.GetCount(), 0);
}

TEST(FeSceneCommonCursor, WithNothingAskedForAndAnIdleFrontEndNoPointerShows) {
    using C = FeSceneCommonCursor;
    // The looks have consecutive ids, and kind n is shown by the element kFirstLook + n.
    FeHudSceneTest::SceneLayout layout({Group(C::kFirstLook), Group(C::kFirstLook + 1), Group(C::kFirstLook + 2),
                                        Group(C::kFirstLook + 3)});
    FeManager manager;
    AppPadState input;
    manager.SetCurrentInputState(&input);
    C cursor(&manager);
    ASSERT_TRUE(layout.Attach(cursor));
    // The request is static, so one left by other code in the process is cleared before the first
    // update.
    C::Request(C::kNone);
    cursor.Update(kFrame);
    EXPECT_EQ(cursor.GetShownKind(), C::kNone);
    for (zk_uint32 i = 0; i < 4; ++i) EXPECT_TRUE(FeHudSceneTest::HiddenAt(cursor, {C::kFirstLook + i})) << i;

    // The kind is also the offset of the look: request 2 shows the third element and leaves the
    // first hidden.
    C::Request(2);
    cursor.Update(kFrame);
    EXPECT_EQ(cursor.GetShownKind(), 2);
    EXPECT_FALSE(FeHudSceneTest::HiddenAt(cursor, {C::kFirstLook + 2}));
    EXPECT_TRUE(FeHudSceneTest::HiddenAt(cursor, {C::kFirstLook}));
    // Requests last one frame.
    EXPECT_EQ(C::GetRequested(), C::kNone);
}

// A box whose text and box heights a test sets.
class MeasuredInfo : public FeCommonItemMenuInfo {
public:
    using FeCommonItemMenuInfo::FeCommonItemMenuInfo;
    // The scroll range is the text height less the box height. At the default 0 nothing overflows,
    // and 160 against 100 gives a range of 60.
    zk_float32 textHeight = 0.0f;
    zk_float32 boxHeight = 100.0f;

protected:
    // The text is ignored, so a test decides whether it overflows without depending on a font.
    zk_float32 MeasureTextHeight(const zk_wchar*) const override { return textHeight; }
    void GetBoxSize(zk_float32& width, zk_float32& height) const override {
        width = 200.0f;
        height = boxHeight;
    }
};

TEST(FeCommonItemMenuInfo, TheSameTextKeepsItsScrollAndAShortTextNeverScrolls) {
    using I = FeCommonItemMenuInfo;
    FeHudSceneTest::SceneLayout layout({Group(I::kBox, {Group(I::kBody, {Group(I::kText, {Text(kCaption)}),
                                                                         Group(I::kHeading, {Text(kCaption)}),
                                                                         Group(I::kScrollBar)})})});
    FeManager manager;
    AppPadState input;
    // The box reads its scroll buttons through the manager, so the input state has to be set
    // before the first update.
    manager.SetCurrentInputState(&input);
    MeasuredInfo info(&manager);
    ASSERT_TRUE(layout.Attach(info));
    const std::u16string text = u"A long description.";
    info.Show();
    info.SetText(text.c_str());
    info.textHeight = 160.0f;
    input.buttons = I::kScrollDown;
    // Scrolling runs at 60 units a second, so half a second gives 30. The next 2.0 s would add 120
    // and is held at the range of 60.
    info.Update(0.5f);
    EXPECT_FLOAT_EQ(info.GetScrollOffset(), 30.0f);
    info.Update(2.0f);
    EXPECT_FLOAT_EQ(info.GetScrollOffset(), 60.0f);
    info.SetText(text.c_str());
    EXPECT_FLOAT_EQ(info.GetScrollOffset(), 60.0f);
    const std::u16string other = u"Short.";
    // A different text starts at the top again. No update runs in between, so the reset comes from
    // SetText itself.
    info.SetText(other.c_str());
    EXPECT_FLOAT_EQ(info.GetScrollOffset(), 0.0f);
    EXPECT_EQ(TextAt(info, {I::kBox, I::kBody, I::kText, kCaption}), u"Short.");
    // The text is now shorter than the box, 40 against 100, which makes the range negative. With
    // the down button still held the offset must stay at 0 and not follow it to -60.
    info.textHeight = 40.0f;
    info.Update(1.0f);
    EXPECT_FLOAT_EQ(info.GetScrollOffset(), 0.0f);
    // The other direction: the offset must not go below 0 either.
    input.buttons = I::kScrollUp;
    info.Update(1.0f);
    EXPECT_FLOAT_EQ(info.GetScrollOffset(), 0.0f);

    // The two calls straddle the switch at 600. Above it the box goes to the far left, 601 - 830 =
    // -229; at exactly 600 it still takes the smaller offset, 600 - 220 = 380.
    info.Place(601.0f);
    EXPECT_EQ(PositionAt(info, {I::kBox}).first, 601.0f - 830.0f);
    info.Place(600.0f);
    EXPECT_EQ(PositionAt(info, {I::kBox}).first, 600.0f - 220.0f);
}

TEST(FeCommonItemNumSelect, TheBoxSitsRightOfTheAnchorWithItsSideByteElseLeft) {
    using S = FeCommonItemNumSelect;
    FeHudSceneTest::SceneLayout layout({Group(S::kBox, {Text(kCaption), Group(S::kBody, {Group(S::kCount, {Text(kCaption)}),
                                                                                         Group(S::kMaximum, {Text(kCaption)})})})});
    S box;
    ASSERT_TRUE(layout.Attach(box));
    EXPECT_TRUE(box.IsClosed());
    box.Open();
    EXPECT_FALSE(box.IsClosed());
    struct Case {
        zk_uint8 side;
        zk_uint32 label;
        zk_float32 x;
    };
    // The side byte picks the label and the x offset: 1000 - 55.45 = 944.55 for 1 and 1000 -
    // 497.45 = 502.55 for 0. The y offset is the same for both, 500 - 177.15 = 322.85.
    for (const Case& c : {Case{1, S::kLabelRight, 1000.0f - 55.45f}, Case{0, S::kLabelLeft, 1000.0f - 497.45f}}) {
        // SetPlacement only hands over the values; the position is checked after Place.
        box.SetPlacement(c.side, 1000.0f, 500.0f);
        box.Place();
        EXPECT_EQ(LabelAt(box, {S::kBox}), c.label);
        EXPECT_FLOAT_EQ(PositionAt(box, {S::kBox}).first, c.x);
        EXPECT_FLOAT_EQ(PositionAt(box, {S::kBox}).second, 500.0f - 177.15f);
    }
    box.SetValue(3, 99);
    EXPECT_EQ(TextAt(box, {S::kBox, S::kBody, S::kCount, kCaption}), u"3");
    EXPECT_EQ(TextAt(box, {S::kBox, S::kBody, S::kMaximum, kCaption}), u"99");
    box.CloseBox();
    EXPECT_TRUE(box.IsClosed());
}

class FeDemoTalkTest : public ::testing::Test {
protected:
    using D = FeDemoTalk;
    FeDemoTalkTest()
        : layout({Group(D::kTexts, {Group(D::kLine, {Text(kCaption)}), Group(D::kSecondLine, {Text(kCaption)}),
                                    Group(D::kNameLine, {Text(kCaption)})}),
                  Group(D::kButton)}) {}
    void SetUp() override {
        // The text must be registered before a prologue with number 3 is shown, since the line is
        // looked up by category and number.
        texts.Set(D::kPrologueCategory, 3, u"Long ago...");
        ASSERT_TRUE(layout.Attach(talk));
    }
    // Runs the layout and the talk together, which the closing needs because it depends on the
    // label the layout has reached.
    void Frames(zk_float32 seconds) { layout.Run(seconds, talk); }
    std::u16string Line() const { return TextAt(talk, {D::kTexts, D::kLine, kCaption}); }

    ZKTest::MessageTexts texts;
    FeHudSceneTest::SceneLayout layout;
    D talk;
};

TEST_F(FeDemoTalkTest, WithoutAutoCloseItWaitsAfterItsTimeAndHidesOnlyOnceClosed) {
    EXPECT_TRUE(talk.IsIdle());
    talk.ShowPrologue(3, 2.0f, false);
    EXPECT_EQ(talk.GetState(), D::kShowing);
    EXPECT_EQ(Line(), u"Long ago...");
    // 1.9 s is still within the 2.0 s asked for; the next 0.2 s brings the total to 2.1 s and ends
    // the showing state.
    Frames(1.9f);
    EXPECT_EQ(talk.GetState(), D::kShowing);
    Frames(0.2f);
    EXPECT_EQ(talk.GetState(), D::kWaitingToHide);
    // The layout is not at its closing label: it stays.
    Frames(1.0f);
    EXPECT_EQ(talk.GetState(), D::kWaitingToHide);
    EXPECT_EQ(Line(), u"Long ago...");
    talk.CloseTalk();
    EXPECT_EQ(talk.GetState(), D::kClosing);
    // CloseTalk only starts the closing. Two more frames are enough to reach the hidden state,
    // which also empties the line.
    Frames(2.0f * kFrame);
    EXPECT_EQ(talk.GetState(), D::kHidden);
    EXPECT_EQ(Line(), u"");
}

TEST_F(FeDemoTalkTest, WithAutoCloseItClosesByItselfAndWithTheTextOptionOffWritesNothing) {
    talk.ShowPrologue(3, 0.5f, true);
    Frames(0.6f);
    EXPECT_TRUE(talk.IsIdle());

    class TextOff : public FeTalk::Game {
    public:
        bool IsTalkTextOn() const override { return false; }
    } off;
    // The talk keeps to the game object it is given, so that object is declared first and outlives
    // it.
    D quiet(&off);
    ASSERT_TRUE(layout.Attach(quiet));
    quiet.ShowPrologue(3, 1.0f, true);
    EXPECT_EQ(quiet.GetState(), D::kShowing);
    // The first talk has already closed and emptied this shared line, so an empty line here means
    // that the second one wrote nothing although its state runs as usual.
    EXPECT_EQ(TextAt(quiet, {D::kTexts, D::kLine, kCaption}), u"");
}

}  // namespace FeCommonScenesTest
