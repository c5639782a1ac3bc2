// The caution window and the common selection window driven frame by frame on a layout of their
// elements: the opening frame's decide, the countdown's shown seconds and its end below -0.1, the
// three kinds' decide and cancel, a held key keeping the close back, the first option waiting for
// its pressed label while the second does not, and the message cut at the window's buffer.
#include <gtest/gtest.h>

#include <string>

#include "Title/Game/FrontEnd/Hud/FeHudSceneLayout.h"
#include "Title/Source/Game/FrontEnd/Common/FeCautionWindow.h"
#include "Title/Source/Game/FrontEnd/Common/FeCommonSelectWindow.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/Input/AppPadState.h"
#include "Title/Game/FrontEnd/support/FeManagerHostFake.h"

namespace FeCommonWindowsTest {

using FeHudSceneTest::Group;
using FeHudSceneTest::kFrame;
using FeHudSceneTest::LabelAt;
using FeHudSceneTest::Text;
using FeHudSceneTest::TextAt;
using W = FeCommonSelectWindow;

// The windows' text elements share this id, so a text is told from the others by the groups above
// it.
constexpr zk_uint32 kCaption = W::kCaption;

FeHudSceneTest::Element Labelled(zk_uint32 id) { return Group(id, {Text(kCaption)}); }

// The nesting must match the paths used by the window and by the tests. kSingleArea occurs twice,
// once in the message area with the countdown number and once in the button area with the single
// button, and only the parent tells the two apart.
std::vector<FeHudSceneTest::Element> SelectTree() {
    return {Group(W::kFrame,
                  {Group(W::kSecondFlagElement),
                   Group(W::kMessageArea, {Text(kCaption), Group(W::kSingleArea, {Labelled(W::kNumber)})}),
                   Group(W::kButtonBase,
                         {Group(W::kFirstFlagElement), Group(W::kThirdFlagElement),
                          Group(W::kButtonArea,
                                {Group(W::kOptionArea, {Group(W::kFirstButton), Group(W::kSecondButton),
                                                        Labelled(W::kFirstLabel), Labelled(W::kSecondLabel)}),
                                 Group(W::kSingleArea, {Group(W::kSingleButton), Labelled(W::kSingleLabel)})})})}),
            Group(W::kFrameAlt)};
}

class Frames {
public:
    // The windows read their keys through the manager, so the state is in place before one is
    // opened. Fixtures inherit from this class, which means the manager exists before their window
    // member takes its address.
    Frames() { manager.SetCurrentInputState(&input); }
    // One frame with these pressed edges and held bits.
    template <class Window>
    void Step(Window& window, zk_uint64 pressed = 0, zk_uint64 held = 0) {
        // Pressed edges and held bits are separate: a key passed only as pressed counts as
        // released when the window asks what is held.
        input.pressed = pressed;
        input.buttons = held;
        // The layout moves first, so the window sees the label reached in this same frame.
        FeLayoutSystem::UpdateScenes(kFrame);
        window.Update(kFrame);
        // Cleared at once, so a press lasts exactly one step.
        input.pressed = 0;
        input.buttons = 0;
    }
    template <class Window>
    void RunFor(Window& window, zk_float32 seconds) {
        // Whole frames are run until the time is reached, so the real time can be up to about a
        // frame longer than asked for. The expected values leave room for that.
        for (zk_float32 t = 0.0f; t < seconds; t += kFrame) Step(window);
    }
    FeManager manager;
    AppPadState input;
};

constexpr zk_uint64 kDecide = 0x10000ull;
constexpr zk_uint64 kCancel = 0x20000ull;
// The move key is a bit in the upper half of the 64-bit word, unlike decide and cancel.
constexpr zk_uint64 kMove = 0x8ull << 32;

// ---- Caution window

class FeCautionWindowTest : public ::testing::Test, protected Frames {
protected:
    FeCautionWindowTest() : layout({Text(FeCautionWindow::kMessageText), Text(FeCautionWindow::kButtonText)}), window(&manager) {}
    void SetUp() override { ASSERT_TRUE(layout.Attach(window)); }
    FeHudSceneTest::SceneLayout layout;
    FeCautionWindow window;
};

TEST_F(FeCautionWindowTest, IgnoresTheOpeningFramesDecideThenFinishesAfterItsPressedLabel) {
    window.Open(u"Beware.", u"OK");
    EXPECT_EQ(window.GetState(), FeCautionWindow::kWaiting);
    EXPECT_TRUE(manager.IsMenuStateCategoryActive(FeCautionWindow::kMenuStateCategory));
    EXPECT_EQ(TextAt(window, {FeCautionWindow::kMessageText}), u"Beware.");
    // The first step after Open does not take the press, so the key that caused the window to open
    // cannot also confirm it. The same press one step later does.
    Step(window, kDecide);
    EXPECT_EQ(window.GetState(), FeCautionWindow::kWaiting);
    Step(window, kDecide);
    EXPECT_EQ(window.GetState(), FeCautionWindow::kConfirmed);
    EXPECT_TRUE(window.IsAtLabel(FeCautionWindow::kLabelDecided));
    // The confirmed state lasts while the pressed label plays. Only when the window finishes does
    // it give up its menu state.
    RunFor(window, FeHudSceneTest::kLabelSeconds);
    EXPECT_EQ(window.GetState(), FeCautionWindow::kFinished);
    EXPECT_FALSE(manager.IsMenuStateCategoryActive(FeCautionWindow::kMenuStateCategory));
}

TEST_F(FeCautionWindowTest, ClosingByCodeWhileWaitingPlaysItsOwnLabelAndDropsTheLayer) {
    window.SetLayer(5);
    window.Open(u"Beware.", u"OK");
    // From the waiting state this finishes without any step in between, so the result, the layer
    // and the menu state can be checked at once.
    window.CloseWindow();
    EXPECT_EQ(window.GetState(), FeCautionWindow::kFinished);
    EXPECT_TRUE(window.IsAtLabel(FeCautionWindow::kLabelClosedByCode));
    EXPECT_EQ(window.GetLayer(), 0);
    EXPECT_FALSE(window.HoldsMenuState());
}

TEST(FeCautionWindowAlone, WithoutALayoutItFinishesOnItsNextUpdate) {
    // No layout is attached, so there is no label to wait for. A window that waited for one would
    // never end.
    FeManager manager;
    FeCautionWindow window(&manager);
    window.Open(u"x", u"y");
    window.Update(kFrame);
    EXPECT_EQ(window.GetState(), FeCautionWindow::kFinished);
}

// ---- Selection window

class FeCommonSelectWindowTest : public ::testing::Test, protected Frames {
protected:
    // The false flag makes this an ordinary window; the last test builds one with true and
    // compares the two.
    FeCommonSelectWindowTest() : layout(SelectTree()), window(false, &manager) {}
    void SetUp() override { ASSERT_TRUE(layout.Attach(window)); }
    void OpenAndSettle(const FeCommonSelectRequest& request) {
        window.Open(request);
        // Keys are tested only after the opening label has run. The assertion below leaves this
        // helper alone, so a test goes on even if it fails.
        RunFor(window, FeHudSceneTest::kLabelSeconds);
        ASSERT_EQ(window.GetState(), W::kOpen);
    }
    // A cursor of 1 starts on the first option and 0 on the second. The last argument, when 1,
    // lets the cancel key close the window. The texts are literals, so the pointers stay valid
    // after the request is returned.
    static FeCommonSelectRequest TwoOptions(zk_int32 cursor, zk_int32 cancel) {
        FeCommonSelectRequest request = FeCommonSelectRequest::TwoOptions(0, 0, cursor, cancel);
        request.messageText = u"Leave?";
        request.option1Text = u"Yes";
        request.option2Text = u"No";
        return request;
    }
    // The option count is left at its default, which gives the window with one button.
    static FeCommonSelectRequest OneButton() {
        FeCommonSelectRequest request;
        request.messageText = u"Done.";
        request.option1Text = u"OK";
        return request;
    }
    std::u16string Message() const { return TextAt(window, {W::kFrame, W::kMessageArea, kCaption}); }
    zk_uint32 ButtonLabel(zk_uint32 button) const {
        return LabelAt(window, {W::kFrame, W::kButtonBase, W::kButtonArea, W::kOptionArea, button});
    }

    FeHudSceneTest::SceneLayout layout;
    FeCommonSelectWindow window;
};

TEST_F(FeCommonSelectWindowTest, TheKindComesFromTheRequest) {
    struct Case {
        zk_int32 optionCount;
        zk_int32 kind;
        bool cancelAllowed;
    };
    // Only the option count changes between the cases, and the request itself refuses cancel. The
    // one-button window accepts it all the same, so there the kind decides and not the request.
    for (const Case& c : {Case{0, W::kNoButton, false}, Case{1, W::kOneButton, true}, Case{2, W::kTwoOptions, false}}) {
        FeCommonSelectRequest request = TwoOptions(1, 0);
        request.optionCount = c.optionCount;
        window.Open(request);
        EXPECT_EQ(window.GetKind(), c.kind) << c.optionCount;
        EXPECT_EQ(window.IsCancelAllowed(), c.cancelAllowed) << c.optionCount;
        EXPECT_TRUE(manager.IsMenuStateCategoryActive(W::kMenuStateCategory));
        // Closing by code gives its own result and releases the menu state, so the next case
        // starts from a closed window.
        window.CloseWindow();
        EXPECT_EQ(window.GetResult(), W::kByCode);
        EXPECT_FALSE(manager.IsMenuStateCategoryActive(W::kMenuStateCategory));
    }
}

TEST_F(FeCommonSelectWindowTest, ATimedWindowCountsDownAndClosesOnlyBelowMinusATenth) {
    FeCommonSelectRequest request = OneButton();
    request.optionCount = 0;
    // Only %d is replaced by the seconds; the other percent marks come out as written.
    request.messageText = u"Back in %d s (%n %s)";
    request.timed = 1;
    // The fraction is dropped for display: 3.5 shows as 3, and 0.6 s later about 2.9 shows as 2.
    request.timeSeconds = 3.5f;
    window.Open(request);
    EXPECT_EQ(Message(), u"Back in 3 s (%n %s)");
    RunFor(window, 0.6f);
    EXPECT_EQ(Message(), u"Back in 2 s (%n %s)");
    // At 0 it still shows.
    RunFor(window, 2.95f);
    EXPECT_EQ(window.GetResult(), 0);
    EXPECT_NE(window.GetState(), W::kClosing);
    RunFor(window, 0.15f);
    EXPECT_EQ(window.GetResult(), W::kCancelled);
    RunFor(window, 2.0f * kFrame);
    EXPECT_EQ(window.GetState(), W::kClosed);
}

TEST_F(FeCommonSelectWindowTest, TwoOptionsWithoutCancelMoveToTheSecondAndStayOpen) {
    OpenAndSettle(TwoOptions(1, 0));
    EXPECT_EQ(ButtonLabel(W::kFirstButton), W::kLabelUnderCursor);
    // Cancel is refused as an answer here but still moves the cursor to the second option, whose
    // value is 0.
    Step(window, kCancel);
    EXPECT_EQ(window.GetState(), W::kOpen);
    EXPECT_EQ(window.GetCursor(), 0);
    EXPECT_EQ(ButtonLabel(W::kSecondButton), W::kLabelUnderCursor);
    EXPECT_EQ(ButtonLabel(W::kFirstButton), W::kLabelShown);
    // From the second option the move key leads back to the first, 1.
    Step(window, kMove);
    EXPECT_EQ(window.GetCursor(), 1);
}

TEST_F(FeCommonSelectWindowTest, TwoOptionsWithCancelAnswerFive) {
    OpenAndSettle(TwoOptions(1, 1));
    // With cancel allowed the same key sets the result in this step, and the window starts to
    // close.
    Step(window, kCancel);
    EXPECT_EQ(window.GetResult(), W::kCancelled);
    EXPECT_EQ(window.GetState(), W::kClosing);
}

TEST_F(FeCommonSelectWindowTest, AOneButtonWindowTakesCancelAsRefusalAndIgnoresTheCursor) {
    OpenAndSettle(OneButton());
    EXPECT_EQ(TextAt(window, {W::kFrame, W::kButtonBase, W::kButtonArea, W::kSingleArea, W::kSingleLabel, kCaption}),
              u"OK");
    // The starting value is read and not assumed; the test then asks for the other one, so an
    // accepted change could not go unnoticed.
    const zk_uint8 cursor = window.GetCursor();
    window.SetCursor(cursor == 1 ? 0 : 1);
    EXPECT_EQ(window.GetCursor(), cursor);
    Step(window, kCancel);
    EXPECT_EQ(window.GetResult(), W::kCancelled);
}

TEST_F(FeCommonSelectWindowTest, AHeldKeyKeepsTheCloseBackUntilReleased) {
    OpenAndSettle(OneButton());
    // The key is given as pressed and held together, as on a real press, and stays held without a
    // new edge in the loop below.
    Step(window, kDecide, kDecide);
    EXPECT_EQ(window.GetResult(), W::kSingle);
    for (zk_int32 i = 0; i < 60; ++i) Step(window, 0, kDecide);
    EXPECT_EQ(window.GetState(), W::kClosing);
    // The first step without the held bit is enough to close, so nothing but the held key was
    // keeping the window open.
    Step(window);
    EXPECT_EQ(window.GetState(), W::kClosed);
    EXPECT_EQ(window.GetLayer(), 0);
}

TEST_F(FeCommonSelectWindowTest, TheFirstOptionWaitsForItsPressedLabelTheSecondClosesAtOnce) {
    OpenAndSettle(TwoOptions(1, 0));
    Step(window, kDecide);
    EXPECT_EQ(window.GetResult(), W::kFirst);
    // No key is held in this step, so the pressed label alone keeps the window closing.
    Step(window);
    EXPECT_EQ(window.GetState(), W::kClosing);
    RunFor(window, FeHudSceneTest::kLabelSeconds);
    EXPECT_EQ(window.GetState(), W::kClosed);

    // The same window is opened again, now with the cursor on the second option. One step after
    // the decision it is closed already.
    OpenAndSettle(TwoOptions(0, 0));
    Step(window, kDecide);
    EXPECT_EQ(window.GetResult(), W::kSecond);
    Step(window);
    EXPECT_EQ(window.GetState(), W::kClosed);
    EXPECT_TRUE(window.IsAtCloseLabel());
}

TEST_F(FeCommonSelectWindowTest, AMessageLongerThanTheBufferIsCut) {
    // 50 characters too many. One place of the buffer goes to the terminator, so the capacity less
    // 1 remains.
    const std::u16string longText(W::kMessageCapacity + 50, u'a');
    FeCommonSelectRequest request = OneButton();
    request.messageText = longText.c_str();
    window.Open(request);
    EXPECT_EQ(std::u16string(window.GetMessage()).size(), W::kMessageCapacity - 1);
}

TEST_F(FeCommonSelectWindowTest, WhileReturningToTheTitleOnlyTheKeepRunningWindowRuns) {
    FeManagerHostFake host;
    host.phase = 4;
    host.inGame = false;
    // The window is opened and settled before the host is set, so it is fully open when the return
    // to the title begins.
    OpenAndSettle(OneButton());
    manager.SetHost(&host);
    Step(window, kDecide);
    // The press is ignored: the state does not change, and the window's root is hidden.
    EXPECT_EQ(window.GetState(), W::kOpen);
    ASSERT_NE(FeHudElement::Root(window), nullptr);
    EXPECT_TRUE(FeHudElement::Root(window)->IsHidden());

    FeHudSceneTest::SceneLayout systemLayout(SelectTree());
    // The true flag keeps this window running under the same host and manager, so the flag is the
    // only difference that matters. It has a layout of its own because the first window still uses
    // the other one.
    FeCommonSelectWindow system(true, &manager);
    ASSERT_TRUE(systemLayout.Attach(system));
    system.OpenWithTexts(u"Lost connection.", u"OK", 0, 0);
    for (zk_int32 i = 0; i < 30; ++i) Step(system);
    // The system window has one button, so cancel is accepted as an answer even though the host
    // still reports the return to the title.
    Step(system, kCancel);
    EXPECT_EQ(system.GetResult(), W::kCancelled);
    // The host is local to this test while the manager belongs to the fixture and outlives it, so
    // the pointer is taken back before the host goes.
    manager.SetHost(nullptr);
}

}  // namespace FeCommonWindowsTest
