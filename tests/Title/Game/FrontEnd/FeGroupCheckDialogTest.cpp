// The check and caution dialogs over the front end's common windows: the window each kind opens,
// the answer turned into decide or cancel, the parent's suspension and re-opening, and the
// dialogs without a common operator or a front end.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Title/Source/Game/FrontEnd/FeGroupCheckDialog.h"
#include "Title/Source/Game/FrontEnd/FrontEndStandIn.h"
#include "Fixtures/MessageTexts.h"

namespace FeGroupCheckDialogTest {

constexpr zk_float32 kFrame = 1.0f / 60.0f;

// The dialogs' choice and button labels in the message texts.
class Texts : public ZKTest::MessageTexts {
public:
    Texts() {
        Set(0, 200, u"Yes");
        Set(0, 201, u"No");
        Set(0, 204, u"OK");
    }
};

class Parent : public FeGroupBase {
public:
    void OnOpen() override { ++opens; }
    zk_int32 opens = 0;
};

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
    zk_int32 GetWindowKind() override { return kind; }
    zk_int32 kind = kKindTwoChoices;
};
using Caution = Dialog<FeGroupCautionDialog>;

// A parent page with a dialog child that re-opens it on close, both stepped once a frame.
template <class D>
struct Tree {
    Texts texts;
    FeManager manager;
    Parent parent;
    D dialog{&manager};
    Tree() {
        manager.commonOperator = true;
        dialog.SetParent(&parent);
        dialog.SetFlags(FeGroupBase::kFlagShowParent);
        parent.Open();
        Frame();
    }
    void Frame() {
        const FeMenuInput input;
        parent.Update(kFrame, input);
        dialog.Update(kFrame, input);
    }
};

TEST(FeGroupCheckDialog, EachKindOpensItsWindowAndSuspendsTheParent) {
    struct Case {
        zk_int32 kind;
        zk_int32 windowKind;  // -1: none
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{5, -1}}) {
        SCOPED_TRACE(c.kind);
        Tree<Check> t;
        t.dialog.kind = c.kind;
        t.dialog.Open();
        t.Frame();
        EXPECT_TRUE(t.dialog.IsWindowOpen());
        EXPECT_TRUE(t.dialog.IsBusy());
        EXPECT_TRUE(t.parent.IsInputSuspended());
        EXPECT_EQ(t.manager.selectKind, c.windowKind);
        EXPECT_EQ(t.dialog.GetRequestNumber(), c.windowKind < 0 ? 0u : t.manager.selectRequest);
        if (c.windowKind >= 0) EXPECT_EQ(std::u16string(t.manager.lastSelect.text), u"Leave?");
    }
}

TEST(FeGroupCheckDialog, TheTwoChoiceRecordCarriesTheTextsOptionsAndATimeAboveEpsilon) {
    for (zk_float32 time : {0.0f, 1.0e-7f, 1.5e-7f, 2.0f}) {
        SCOPED_TRACE(time);
        Tree<Check> t;
        t.dialog.SetLayoutVariant(1);
        t.dialog.SetSecondChoiceFirst(1);
        t.dialog.SetTimeValue(time);
        t.dialog.Open();
        const FeManager::CommonSelectRequest& sent = t.manager.lastSelect;
        EXPECT_EQ(std::u16string(sent.firstChoice), u"Yes");
        EXPECT_EQ(std::u16string(sent.secondChoice), u"No");
        EXPECT_EQ(sent.layoutVariant, 1);
        EXPECT_EQ(sent.secondChoiceFirst, 1);
        EXPECT_EQ(sent.hasTime, time > 1.1920929e-7f);
        if (sent.hasTime) EXPECT_EQ(sent.time, time);
    }
}

TEST(FeGroupCheckDialog, TheAnswerDecidesOrCancelsOnceThenTheDialogClosesAndTheParentResumes) {
    struct Case {
        zk_int32 result;
        const char* hook;
    };
    for (const Case& c : {Case{1, "decide"}, Case{2, "cancel"}, Case{0, "cancel"}}) {
        SCOPED_TRACE(c.result);
        Tree<Check> t;
        t.dialog.Open();
        t.Frame();
        t.Frame();
        EXPECT_TRUE(t.dialog.hooks.empty());  // the window still shows
        const zk_int32 opensBefore = t.parent.opens;
        const zk_uint32 request = t.dialog.GetRequestNumber();
        GameCallLog::SetEnabled(true);
        GameCallLog::Clear();
        t.manager.selectWindowOpen = false;
        t.manager.selectResult = c.result;
        t.Frame();
        EXPECT_EQ(t.dialog.hooks, std::vector<std::string>{c.hook});
        EXPECT_EQ(t.manager.selectResult, 0);
        EXPECT_FALSE(t.dialog.IsActiveNext());
        EXPECT_FALSE(t.dialog.IsWindowOpen());
        EXPECT_EQ(t.parent.opens, opensBefore + 1);
        const std::vector<std::string> expected = {
            "FeManager.ClearCommonSelectResult " + std::to_string(request), "FeManager.CloseCommonSelectWindow 0"};
        EXPECT_EQ(GameCallLog::Lines(), expected);
        GameCallLog::SetEnabled(false);
        t.Frame();
        EXPECT_FALSE(t.parent.IsInputSuspended());
        EXPECT_EQ(t.dialog.hooks.size(), 1u);
    }
}

TEST(FeGroupCheckDialog, ClosingWhileTheCautionShowsLeavesTheSelectionWindowAndDestructionClosesIt) {
    Tree<Check> t;
    t.dialog.Open();
    t.manager.OpenCautionWindow(nullptr, nullptr);
    t.dialog.Close();
    EXPECT_TRUE(t.manager.selectWindowOpen);
    EXPECT_FALSE(t.dialog.IsWindowOpen());
    {
        Check other(&t.manager);
        other.Open();
        EXPECT_TRUE(t.manager.selectWindowOpen);
    }
    EXPECT_FALSE(t.manager.selectWindowOpen);
}

TEST(FeGroupCautionDialog, ShowsUntilDismissedThenDecidesCancelsAndCloses) {
    Tree<Caution> t;
    t.dialog.Open();
    EXPECT_TRUE(t.manager.cautionWindowOpen);
    EXPECT_EQ(std::u16string(t.manager.cautionText), u"Leave?");
    EXPECT_EQ(std::u16string(t.manager.cautionSecondText), u"OK");
    t.Frame();
    t.Frame();
    EXPECT_FALSE(t.parent.IsInputSuspended());
    EXPECT_TRUE(t.dialog.hooks.empty());
    const zk_int32 opensBefore = t.parent.opens;
    t.manager.cautionWindowOpen = false;
    t.Frame();
    EXPECT_EQ(t.dialog.hooks, (std::vector<std::string>{"decide", "cancel"}));
    EXPECT_FALSE(t.dialog.IsActiveNext());
    EXPECT_EQ(t.parent.opens, opensBefore + 1);

    // Destroyed with its window up, it closes the window.
    {
        Caution other(&t.manager);
        other.Open();
        EXPECT_TRUE(t.manager.cautionWindowOpen);
    }
    EXPECT_FALSE(t.manager.cautionWindowOpen);
}

TEST(FeGroupCheckDialog, WithoutACommonOperatorTheDialogsEndInTheirFirstActiveFrame) {
    Tree<Check> check;
    check.manager.commonOperator = false;
    check.dialog.Open();
    EXPECT_EQ(check.dialog.GetRequestNumber(), 0u);
    check.Frame();  // becomes active
    EXPECT_TRUE(check.dialog.hooks.empty());
    check.Frame();
    EXPECT_EQ(check.dialog.hooks, std::vector<std::string>{"cancel"});
    EXPECT_FALSE(check.dialog.IsActiveNext());

    Tree<Caution> caution;
    caution.manager.commonOperator = false;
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
    for (FeGroupBase* dialog : {static_cast<FeGroupBase*>(&check), static_cast<FeGroupBase*>(&caution)}) {
        dialog->SetParent(&parent);
        dialog->Open();
        for (int frame = 0; frame < 3; ++frame) dialog->Update(kFrame, FeMenuInput{});
        EXPECT_TRUE(dialog->IsActiveNext());
    }
    parent.Update(kFrame, FeMenuInput{});
    EXPECT_FALSE(parent.IsInputSuspended());
    EXPECT_TRUE(check.hooks.empty());
    EXPECT_TRUE(caution.hooks.empty());
    EXPECT_FALSE(check.IsBusy());
}

}  // namespace FeGroupCheckDialogTest
