// The check and caution dialogs over the front end's common windows: the window each kind opens,
// the answer turned into decide or cancel, the parent's suspension and re-opening, and the
// dialogs without a common operator or a front end.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Title/Source/Game/FrontEnd/FeGroupCheckDialog.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Fixtures/MessageTexts.h"

namespace FeGroupCheckDialogTest {

constexpr zk_float32 kFrame = 1.0f / 60.0f;

// The dialogs' choice and button labels in the message texts.
class Texts : public ZKTest::MessageTexts {
public:
    // All three are in category 0: 200 and 201 label the two choices, 204 the caution's button.
    Texts() {
        Set(0, 200, u"Yes");
        Set(0, 201, u"No");
        Set(0, 204, u"OK");
    }
};

// Counts its openings. The tests compare the count before and after a dialog closes, because Tree
// has already opened it once.
class Parent : public FeGroupBase {
public:
    void OnOpen() override { ++opens; }
    zk_int32 opens = 0;
};

// Gives either dialog a fixed message and writes down its decide and cancel hooks in order, so one
// template serves both kinds.
template <class Base>
class Dialog : public Base {
public:
    explicit Dialog(FeManager* manager) : Base(manager) {}
    const zk_wchar* GetMessageText() override { return u"Leave?"; }
    void OnDecide() override { hooks.push_back("decide"); }
    void OnCancel() override { hooks.push_back("cancel"); }
    std::vector<std::string> hooks;
};

class Check : public Dialog<FeGroupCheckDialog> {
public:
    using Dialog::Dialog;
    // The kind can be changed between making the dialog and opening it, also to a number without a
    // window.
    zk_int32 GetWindowKind() override { return kind; }
    zk_int32 kind = kKindTwoChoices;
};
using Caution = Dialog<FeGroupCautionDialog>;

// A parent page with a dialog child that re-opens it on close, both stepped once a frame, over a
// manager with the fake common operator (or none).
template <class D>
struct Tree {
    // The manager makes its own (empty) texts current as it starts: the test's go in front of them.
    FeCommonTest::ManagerWithCommon front;
    Texts texts;
    FeManager& manager = front.manager;
    FeCommonTest::FakeCommonOperator* common = front.Common();
    Parent parent;
    // Declared after the manager, texts and parent, so it is destroyed before them: a dialog that
    // goes with its window up still has a manager to close it through.
    D dialog{&manager};
    // Ends with the parent open and one frame old, so it is already active when a test opens the
    // dialog.
    explicit Tree(bool withCommon = true) : front(withCommon) {
        dialog.SetParent(&parent);
        dialog.SetFlags(FeGroupBase::kFlagShowParent);
        parent.Open();
        Frame();
    }
    // The parent is stepped before the dialog, so a suspend request that the dialog makes in its
    // own update shows on the parent one frame later.
    void Frame() {
        const FeMenuInput input;
        parent.Update(kFrame, input);
        dialog.Update(kFrame, input);
    }
};

TEST(FeGroupCheckDialog, EachKindOpensItsWindowAndSuspendsTheParent) {
    struct Case {
        zk_int32 kind;
        zk_int32 optionCount;  // -1: no window
    };
    // Kind 0 opens two options, 1 one and 2 none. Kind 5 sends no request, yet the dialog still
    // counts as open and busy and suspends its parent.
    for (const Case& c : {Case{0, 2}, Case{1, 1}, Case{2, 0}, Case{5, -1}}) {
        SCOPED_TRACE(c.kind);
        Tree<Check> t;
        t.dialog.kind = c.kind;
        t.dialog.Open();
        t.Frame();
        EXPECT_TRUE(t.dialog.IsWindowOpen());
        EXPECT_TRUE(t.dialog.IsBusy());
        EXPECT_TRUE(t.parent.IsInputSuspended());
        ASSERT_EQ(t.common->requests.size(), c.optionCount < 0 ? 0u : 1u);
        // The dialog remembers the manager's serial from its opening, also when no window was
        // sent.
        EXPECT_EQ(t.dialog.GetRequestNumber(), static_cast<zk_uint32>(t.manager.GetRequestSerial()));
        if (c.optionCount < 0) continue;
        const FeCommonSelectRequest& sent = t.common->requests[0];
        EXPECT_EQ(sent.optionCount, c.optionCount);
        EXPECT_EQ(sent.secondFlag, 1);
        EXPECT_EQ(std::u16string(sent.messageText), u"Leave?");
    }
}

TEST(FeGroupCheckDialog, TheTwoChoiceRecordCarriesTheTextsOptionsAndATimeAboveEpsilon) {
    // The limit is the float epsilon, about 1.19e-7: 0 and 1.0e-7 lie below it and give an untimed
    // window, 1.5e-7 and 2 lie above it and pass their time on.
    for (zk_float32 time : {0.0f, 1.0e-7f, 1.5e-7f, 2.0f}) {
        SCOPED_TRACE(time);
        Tree<Check> t;
        t.dialog.SetLayoutVariant(1);
        t.dialog.SetSecondChoiceFirst(1);
        t.dialog.SetTimeValue(time);
        t.dialog.Open();
        ASSERT_EQ(t.common->requests.size(), 1u);
        const FeCommonSelectRequest& sent = t.common->requests[0];
        EXPECT_EQ(std::u16string(sent.option1Text), u"Yes");
        EXPECT_EQ(std::u16string(sent.option2Text), u"No");
        EXPECT_EQ(sent.frameVariant, 1);
        EXPECT_EQ(sent.initialCursor, 1);
        EXPECT_EQ(sent.cancelAllowed, 1);
        EXPECT_EQ(sent.timed != 0, time > 1.1920929e-7f);
        if (sent.timed != 0) EXPECT_EQ(sent.timeSeconds, time);
    }
}

TEST(FeGroupCheckDialog, TheAnswerDecidesOrCancelsOnceThenTheDialogClosesAndTheParentResumes) {
    struct Case {
        zk_int32 result;
        const char* hook;
    };
    // Only result 1 decides; 2 and also 0, a window closed without an answer, cancel.
    for (const Case& c : {Case{1, "decide"}, Case{2, "cancel"}, Case{0, "cancel"}}) {
        SCOPED_TRACE(c.result);
        Tree<Check> t;
        t.dialog.Open();
        t.Frame();
        t.Frame();
        EXPECT_TRUE(t.dialog.hooks.empty());  // the window still shows
        const zk_int32 opensBefore = t.parent.opens;
        // Plays the common operator's part: the window has closed and left its result for the
        // dialog's next update.
        t.common->selectState = FeWindowState::kClosed;
        t.common->result = c.result;
        t.Frame();
        EXPECT_EQ(t.dialog.hooks, std::vector<std::string>{c.hook});
        // The dialog clears the result it has used, so the next dialog cannot take it for its own
        // answer.
        EXPECT_EQ(t.common->result, 0);
        EXPECT_FALSE(t.dialog.IsActiveNext());
        EXPECT_FALSE(t.dialog.IsWindowOpen());
        EXPECT_EQ(t.parent.opens, opensBefore + 1);
        EXPECT_EQ(t.common->calls, (std::vector<std::string>{"ClearSelectResult", "CloseSelectWindow"}));
        // The parent had its turn before the dialog closed, so the end of its suspension shows
        // only in this frame.
        t.Frame();
        EXPECT_FALSE(t.parent.IsInputSuspended());
        EXPECT_EQ(t.dialog.hooks.size(), 1u);
    }
}

TEST(FeGroupCheckDialog, ClosingWhileTheCautionShowsLeavesTheSelectionWindowAndDestructionClosesIt) {
    Tree<Check> t;
    t.dialog.Open();
    // With the caution window up, closing the dialog only makes it forget its selection window,
    // which stays open.
    t.manager.OpenCautionWindow(nullptr, nullptr);
    t.dialog.Close();
    EXPECT_TRUE(t.common->IsSelectOpen());
    EXPECT_FALSE(t.dialog.IsWindowOpen());
    {
        // A second dialog opens the selection window and is destroyed without a Close; its
        // destructor closes the window although the test never dismissed the caution.
        Check other(&t.manager);
        other.Open();
        EXPECT_TRUE(t.common->IsSelectOpen());
    }
    EXPECT_FALSE(t.common->IsSelectOpen());
}

TEST(FeGroupCautionDialog, ShowsUntilDismissedThenDecidesCancelsAndCloses) {
    Tree<Caution> t;
    t.dialog.Open();
    EXPECT_TRUE(t.common->IsCautionShown());
    EXPECT_EQ(std::u16string(t.common->cautionText), u"Leave?");
    EXPECT_EQ(std::u16string(t.common->cautionButton), u"OK");
    t.Frame();
    t.Frame();
    // Unlike the check dialog, the caution leaves its parent's input running.
    EXPECT_FALSE(t.parent.IsInputSuspended());
    EXPECT_TRUE(t.dialog.hooks.empty());
    const zk_int32 opensBefore = t.parent.opens;
    t.common->cautionState = 3;  // the player confirmed
    t.Frame();
    // One confirmation runs both hooks, decide first, and then closes the dialog.
    EXPECT_EQ(t.dialog.hooks, (std::vector<std::string>{"decide", "cancel"}));
    EXPECT_FALSE(t.dialog.IsActiveNext());
    EXPECT_EQ(t.parent.opens, opensBefore + 1);

    // Destroyed with its window up, it closes the window.
    {
        Caution other(&t.manager);
        other.Open();
        EXPECT_TRUE(t.common->IsCautionShown());
    }
    EXPECT_FALSE(t.common->IsCautionShown());
}

TEST(FeGroupCheckDialog, WithoutACommonOperatorTheDialogsEndInTheirFirstActiveFrame) {
    {
        // Without a common operator no request gets a number, and the missing window reads as
        // closed without an answer: the check dialog cancels.
        Tree<Check> check(false);
        check.dialog.Open();
        EXPECT_EQ(check.dialog.GetRequestNumber(), 0u);
        check.Frame();  // becomes active
        EXPECT_TRUE(check.dialog.hooks.empty());
        check.Frame();
        EXPECT_EQ(check.dialog.hooks, std::vector<std::string>{"cancel"});
        EXPECT_FALSE(check.dialog.IsActiveNext());
    }

    // The caution takes the same two frames, one to become active and one to end, and runs both
    // hooks as after a confirmation.
    Tree<Caution> caution(false);
    caution.dialog.Open();
    caution.Frame();
    caution.Frame();
    EXPECT_EQ(caution.dialog.hooks, (std::vector<std::string>{"decide", "cancel"}));
    EXPECT_FALSE(caution.dialog.IsActiveNext());
}

TEST(FeGroupCheckDialog, WithoutAFrontEndNothingHappens) {
    Texts texts;
    Parent parent;
    Check check(nullptr);
    Caution caution(nullptr);
    // With a null manager neither dialog ever gets an answer, so both are still open after three
    // frames.
    for (FeGroupBase* dialog : {static_cast<FeGroupBase*>(&check), static_cast<FeGroupBase*>(&caution)}) {
        dialog->SetParent(&parent);
        dialog->Open();
        for (int frame = 0; frame < 3; ++frame) dialog->Update(kFrame, FeMenuInput{});
        EXPECT_TRUE(dialog->IsActiveNext());
    }
    // A suspend request shows only after an update of the parent, so the parent is stepped once
    // before the check that none was made.
    parent.Update(kFrame, FeMenuInput{});
    EXPECT_FALSE(parent.IsInputSuspended());
    EXPECT_TRUE(check.hooks.empty());
    EXPECT_TRUE(caution.hooks.empty());
    EXPECT_FALSE(check.IsBusy());
}

}  // namespace FeGroupCheckDialogTest
