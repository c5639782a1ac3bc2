// The graphics page (preset and custom entry, display-mode stepping with 0, 1 and 3 modes, the
// notice and the timed display question on leaving) and the key binding page (modifier keys,
// conflicts and paired actions, the reception's capture rules, the conflict question on leaving).
#include <gtest/gtest.h>

#include "Title/Game/FrontEnd/InGame/FeSystemSettingTestSupport.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingGraphic.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingKeyboard.h"

namespace FeSystemSettingGraphicKeysTest {

using namespace FeSystemSettingTest;
// Time step of a thirtieth of a second for the HandleInput calls; the tests count frames and
// presses, not real time.
constexpr zk_float32 kFrame = 1.0f / 30.0f;

// The row of the label in the page's current list.
zk_int32 RowOf(const FeGroupInGameSystemSettingBase& page, zk_int32 label) {
    // The list belongs to the chosen category, so the lookup has to come after the step into that
    // category.
    const auto& rows = page.GetRowList();
    for (zk_int32 i = 0; i < rows.count; ++i)
        if (rows.rows[i].name.id == label) return i;
    // A label outside the current category gives -1, and the callers pass the result straight to
    // SetCursor.
    return -1;
}

// Runs the graphics page against a FakeHost: the tests press input bits frame by frame, then
// compare the page's working bytes with the host's form, notices, questions and sounds.
class FeSystemSettingGraphicTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.form[0] = 1;  // full screen: byte 1 is the resolution in use
        // Byte 3 is the preset. It starts at 1 because 0 means custom, so a test can see the
        // change to custom.
        host.form[3] = 1;
        host.modes = {{800, 600}, {1280, 720}, {1920, 1080}};
    }
    // Relies on Open giving the list the focus at category 0: each Right moves one category on,
    // and Decide then enters the rows.
    void OpenInCategory(zk_int32 category) {
        page.Open();
        for (zk_int32 i = 0; i < category; ++i) Step(FeInputBit::kRight);
        Step(FeInputBit::kDecide);
        // A fatal assertion in a helper returns only from the helper; the calling test carries on.
        ASSERT_FALSE(page.IsListFocused());
    }
    void Step(zk_uint32 bits) { page.HandleInput(kFrame, false, Pressed(bits)); }
    void Leave() {
        Step(FeInputBit::kCancel);  // rows -> list
        Step(FeInputBit::kCancel);  // the list leaves
    }
    FakeHost host;
    // The page keeps a pointer to the host, so the host is declared first: it is built before the
    // page and destroyed after it.
    FeGroupInGameSystemSettingGraphic page{nullptr, &host};
};

TEST_F(FeSystemSettingGraphicTest, TheQualityValuesMapToTheirListPositions) {
    // Configuration values 0/1/2/3/5 and texts 20207/20204/20205/20206/20203 in the preset's list.
    EXPECT_EQ(FeGroupInGameSystemSettingGraphic::PresetByteOfLevel(5), 0);
    // The values 1, 2 and 3 keep their number as list position, while 5 goes to position 0, the
    // custom entry.
    EXPECT_EQ(FeGroupInGameSystemSettingGraphic::PresetByteOfLevel(1), 1);
    EXPECT_EQ(FeGroupInGameSystemSettingGraphic::PresetByteOfLevel(3), 3);
    EXPECT_EQ(FeGroupInGameSystemSettingGraphic::LevelOfPresetByte(2), 2);
}

TEST_F(FeSystemSettingGraphicTest, WhileTheListHasFocusTheRowsTakeNoInput) {
    page.Open();
    ASSERT_TRUE(page.IsListFocused());
    // Copied by value before the step, so the comparison shows that Right moved the category and
    // left the byte alone.
    const zk_uint8 before = page.GetWorking()[0];
    Step(FeInputBit::kRight);  // moves the list to the detail category
    EXPECT_EQ(page.GetWorking()[0], before);
    EXPECT_EQ(page.GetCategoryIndex(), 1);
    EXPECT_EQ(page.GetRowCount(), 13);
    Step(FeInputBit::kDown);  // enters the rows
    EXPECT_FALSE(page.IsListFocused());
    // Entering the rows plays sound 2; a stepped value plays 4, as the resolution test checks.
    EXPECT_EQ(host.sounds.back(), 2);
}

TEST_F(FeSystemSettingGraphicTest, ADetailTurnsThePresetCustomWhichSteppingNeverReaches) {
    OpenInCategory(1);
    // Row 20106 is one of the detail rows. One step on it is enough to take byte 3 from the 1 of
    // SetUp to 0.
    page.SetCursor(RowOf(page, 20106));
    Step(FeInputBit::kRight);
    EXPECT_EQ(page.GetWorking()[3], 0);
    page.SetCursor(RowOf(page, 20104));
    // Five list positions without the custom one leave four, so seven steps go round more than
    // once and would meet 0 if stepping did not pass over it.
    for (int i = 0; i < 7; ++i) {
        Step(FeInputBit::kRight);
        EXPECT_NE(page.GetWorking()[3], 0);
        // The preset is applied (the host's preset copies byte 3 into byte 4).
        EXPECT_EQ(page.GetWorking()[4], page.GetWorking()[3]);
    }
}

TEST_F(FeSystemSettingGraphicTest, SteppingTheResolutionWrapsOverThreeOneAndNoModes) {
    OpenInCategory(0);
    page.SetCursor(RowOf(page, 20103));
    // The open page works on its own copy of the form, so a new index in the host shows only after
    // closing and opening again. Close on its own must not write the copy back, or the 2 would be
    // lost.
    host.form[1] = 2;
    page.Close();
    OpenInCategory(0);
    page.SetCursor(RowOf(page, 20103));
    ASSERT_EQ(page.GetWorking()[1], 2);
    // With three modes the last index is 2, so one step right wraps to 0. The saved form still
    // holds 2, which makes this a display change.
    Step(FeInputBit::kRight);
    EXPECT_EQ(page.GetWorking()[1], 0);
    EXPECT_TRUE(page.IsDisplayChanged());
    EXPECT_EQ(host.sounds.back(), 4);
    // Stepping left from 0 wraps the other way, to 2, and the cell shows the resolution as its own
    // text.
    Step(FeInputBit::kLeft);
    EXPECT_EQ(page.GetWorking()[1], 2);
    EXPECT_FALSE(page.GetCell(page.GetCursor()).ownText.empty());
    // The list shrinks under the page: the working index 2 no longer fits a single mode, and the
    // next step has to bring it to 0.
    host.modes = {{1024, 768}};
    Step(FeInputBit::kRight);
    EXPECT_EQ(page.GetWorking()[1], 0);
    // No modes: the index stays 0 and no resolution shows.
    host.modes.clear();
    // Both directions are tried because a wrap by the number of modes would divide by zero here.
    Step(FeInputBit::kRight);
    Step(FeInputBit::kLeft);
    EXPECT_EQ(page.GetWorking()[1], 0);
    EXPECT_TRUE(page.GetCell(page.GetCursor()).ownText.empty());
    // A direct choice takes an index from outside; with an empty list 5 must leave the index at 0.
    page.ChooseResolution(5);
    EXPECT_EQ(page.GetWorking()[1], 0);
}

TEST_F(FeSystemSettingGraphicTest, TheNoticeFollowsOnlyChangesOfTheThreeNoticeRowsOutsideTheTitle) {
    struct Case {
        zk_int32 label;
        bool title;
        bool notice;
    };
    // The first three rows are the ones that raise the notice, and 20106 is a detail row that does
    // not. The last case repeats 20105 in title mode, where the same change stays silent.
    const Case cases[] = {{20104, false, true}, {20105, false, true}, {20117, false, true},
                          {20106, false, false}, {20105, true, false}};
    for (const Case& c : cases) {
        // A new host and page for each case, so notices recorded in one case can't count in the
        // next.
        FakeHost h;
        h.title = c.title;
        FeGroupInGameSystemSettingGraphic p(nullptr, &h);
        p.Open();
        p.HandleInput(kFrame, false, Pressed(FeInputBit::kRight));
        p.HandleInput(kFrame, false, Pressed(FeInputBit::kDecide));
        p.SetCursor(RowOf(p, c.label));
        p.HandleInput(kFrame, false, Pressed(FeInputBit::kRight));
        // The first Cancel goes from the rows to the list, the second leaves the page; the notice
        // belongs to the leaving.
        p.HandleInput(kFrame, false, Pressed(FeInputBit::kCancel));
        p.HandleInput(kFrame, false, Pressed(FeInputBit::kCancel));
        // True only if exactly one notice, 20402, was recorded.
        EXPECT_EQ(h.notices == std::vector<zk_int32>{20402}, c.notice) << c.label;
        // No display change: no question, and the page closed.
        EXPECT_TRUE(h.questions.empty()) << c.label;
        EXPECT_FALSE(p.IsActiveNext()) << c.label;
    }
}

TEST_F(FeSystemSettingGraphicTest, ADisplayChangeAsksWithinTenSecondsAndAnythingButYesWritesTheSavedFormBack) {
    for (const bool yes : {false, true}) {
        FakeHost h;
        // Byte 0 at 1 selects full screen, so the resolution row steps byte 1 and leaves byte 2
        // alone.
        h.form[0] = 1;
        h.form[2] = 1;  // the window list's index, not in use
        h.modes = {{800, 600}, {1280, 720}};
        FeGroupInGameSystemSettingGraphic p(nullptr, &h);
        p.Open();
        p.HandleInput(kFrame, false, Pressed(FeInputBit::kDecide));
        p.SetCursor(RowOf(p, 20103));
        p.HandleInput(kFrame, false, Pressed(FeInputBit::kRight));
        p.HandleInput(kFrame, false, Pressed(FeInputBit::kCancel));
        p.HandleInput(kFrame, false, Pressed(FeInputBit::kCancel));
        // Leaving with a changed resolution puts up one question and holds the page open until it
        // is answered.
        ASSERT_EQ(h.questions.size(), 1u) << yes;
        EXPECT_EQ(h.questions[0].text.id, 20400);
        EXPECT_EQ(h.questions[0].limit, 10.0f);
        // Written before the question, the unused index from the saved form.
        EXPECT_EQ(h.form[1], 1);
        EXPECT_EQ(h.form[2], 1);
        EXPECT_TRUE(p.IsActiveNext());
        // The step took byte 1 from 0 to 1. Yes keeps the 1, no brings back the saved 0, and the
        // page closes either way.
        h.Answer(yes);
        EXPECT_EQ(h.form[1], yes ? 1 : 0) << yes;
        EXPECT_FALSE(p.IsActiveNext()) << yes;
    }
}

// ---------------------------------------------------------------- keys

TEST(FeKeyBindingRulesTest, ModifierKeysTheirBitsConflictsAndRefusedPairs) {
    using namespace FeKeyBindingRules;
    // Each modifier has two key codes: 82 and 160 give 43, 95 and 107 give 42, 109 and 171 give
    // 44. An ordinary key such as 83 gives 0.
    const zk_int32 codes[][2] = {{82, 43}, {160, 43}, {95, 42}, {107, 42}, {109, 44}, {171, 44}, {83, 0}};
    for (const auto& c : codes) EXPECT_EQ(ModifierOfKey(c[0]), c[1]) << c[0];
    // Each modifier has a bit of its own, apart from bit 1 for two bindings on the same key, so
    // one value can carry several kinds of conflict.
    EXPECT_EQ(ConflictBitOfModifier(43), 2);
    EXPECT_EQ(ConflictBitOfModifier(42), 8);
    EXPECT_EQ(ConflictBitOfModifier(44), 4);
    EXPECT_EQ(Conflict({0, 83, 0}, {1, 83, 0}, false), 1);
    // The last argument marks the two actions as a pair that may share a key, which turns the 1
    // above into 0.
    EXPECT_EQ(Conflict({0, 83, 0}, {1, 83, 0}, true), 0);
    EXPECT_EQ(Conflict({0, 83, 42}, {1, 83, 0}, false), 0);
    // Modifier 43 clashes with a binding on key 82, because holding the modifier presses that key.
    // The next check has the modifier key on the first side instead.
    EXPECT_EQ(Conflict({0, 83, 43}, {1, 82, 0}, false), 2);
    EXPECT_EQ(Conflict({0, 109, 0}, {1, 83, 44}, false), 4);
    // Key 255 means no binding, so two unbound actions don't clash. Code 13 is exempt in the same
    // way.
    EXPECT_EQ(Conflict({0, 255, 0}, {1, 255, 0}, false), 0);
    EXPECT_EQ(Conflict({0, 13, 0}, {1, 13, 0}, false), 0);
    // The refusal needs both halves: 68 or 81 together with 44. Key 68 with 43 is allowed.
    EXPECT_TRUE(IsRefusedPair(68, 44));
    EXPECT_TRUE(IsRefusedPair(81, 44));
    EXPECT_FALSE(IsRefusedPair(68, 43));
}

class FeSystemSettingKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Action 26 (row 10304) and 27 (10305) on keys 83 and 84; 13 and 17 (a pair) both on 85.
        host.bindings = {{26, 83, 0}, {27, 84, 0}, {13, 85, 0}, {17, 85, 0}};
        page.Open();
        page.HandleInput(kFrame, false, Pressed(FeInputBit::kRight));  // category 2
        page.HandleInput(kFrame, false, Pressed(FeInputBit::kDecide));
        // Puts the cursor on action 26, the first binding; AssignKey and the capture change the
        // row under the cursor.
        page.SetCursor(RowOf(page, 10304));
    }
    // Runs one frame with the given keys held and an empty menu input, so only the key capture has
    // something to react to.
    void Poll(std::set<zk_int32> keys) {
        host.held = std::move(keys);
        page.HandleInput(kFrame, false, FeMenuInput{});
    }
    FakeHost host;
    FeGroupInGameSystemSettingKeyboard page{nullptr, &host};
};

TEST_F(FeSystemSettingKeyboardTest, PairedActionsShareAKeyAndAConflictOnLeavingAsks) {
    // Actions 13 and 17 already share key 85 and count as no conflict, because they are a pair.
    EXPECT_FALSE(page.CheckConflicts());
    // Gives action 26 the key 84 that action 27 holds. Both sides then carry bit 1, and the cell
    // under the cursor turns to alert.
    page.AssignKey(84, 0);
    page.Refresh();
    EXPECT_TRUE(page.CheckConflicts());
    EXPECT_EQ(page.GetConflicts()[0], 1);
    EXPECT_EQ(page.GetConflicts()[1], 1);
    EXPECT_TRUE(page.GetCell(page.GetCursor()).alert);
    // Leaving: the question; no stays, yes leaves without writing.
    page.HandleInput(kFrame, false, Pressed(FeInputBit::kCancel));
    page.HandleInput(kFrame, false, Pressed(FeInputBit::kCancel));
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0].text.id, 10503);
    host.Answer(false);
    EXPECT_TRUE(page.IsActiveNext());
    // The answer no left the focus on the list, so a single Cancel asks again.
    page.HandleInput(kFrame, false, Pressed(FeInputBit::kCancel));
    host.Answer(true);
    EXPECT_FALSE(page.IsActiveNext());
    EXPECT_EQ(host.bindingWrites, 0);
    EXPECT_EQ(host.bindings[0].key, 83);
}

TEST_F(FeSystemSettingKeyboardTest, WithoutConflictsLeavingWritesTheBindingsAndTheSlider) {
    // No other action uses key 90, so leaving goes straight to one write, with key and modifier
    // together.
    page.AssignKey(90, 43);
    page.HandleInput(kFrame, false, Pressed(FeInputBit::kCancel));
    page.HandleInput(kFrame, false, Pressed(FeInputBit::kCancel));
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(host.bindingWrites, 1);
    EXPECT_EQ(host.bindings[0].key, 90);
    EXPECT_EQ(host.bindings[0].modifier, 43);
    EXPECT_EQ(host.options.GetMouseSensitivity(), 50);
}

TEST_F(FeSystemSettingKeyboardTest, TheCaptureWaitsForTheOpeningKeyAndAModifierAloneBindsItself) {
    host.held = {200};  // nothing polled
    page.HandleInput(kFrame, false, Pressed(FeInputBit::kDecide));
    ASSERT_TRUE(page.IsCapturing());
    EXPECT_TRUE(page.IsEditMarkerShown());
    // The binding reads none while the capture runs.
    EXPECT_EQ(page.GetBindings()[0].key, 255);
    Poll({83});  // the key that opened the reception is still held: ignored
    EXPECT_EQ(page.GetBindings()[0].key, 255);
    // An empty poll ends the wait for the opening key; from here on a held key counts.
    Poll({});
    Poll({95});  // Shift alone
    EXPECT_EQ(page.GetBindings()[0].key, 95);
    EXPECT_EQ(page.GetBindings()[0].modifier, 0);
    // Key 95 stays held while 88 joins it, so the earlier binding to 95 becomes modifier 42 on key
    // 88.
    Poll({95, 88});  // Shift held, then a key
    EXPECT_EQ(page.GetBindings()[0].key, 88);
    EXPECT_EQ(page.GetBindings()[0].modifier, 42);
    Poll({});  // all released: the capture ends
    EXPECT_FALSE(page.IsCapturing());
    EXPECT_FALSE(page.IsEditMarkerShown());
    EXPECT_EQ(page.GetBindings()[0].key, 88);
    EXPECT_EQ(page.GetBindings()[0].modifier, 42);
}

TEST_F(FeSystemSettingKeyboardTest, AltWithSixtyEightOrEightyOneIsNeverCaptured) {
    page.HandleInput(kFrame, false, Pressed(FeInputBit::kDecide));
    Poll({});
    // Key 109 alone binds itself first, which gives the refused pairs below a value they must
    // leave unchanged.
    Poll({109});
    Poll({109, 68});
    EXPECT_EQ(page.GetBindings()[0].key, 109);
    Poll({109, 68, 81});
    EXPECT_EQ(page.GetBindings()[0].key, 109);
    // The refused 68 and 81 are still held, yet 83 is found: the capture passes over refused keys
    // instead of stopping at them.
    Poll({109, 68, 81, 83});
    EXPECT_EQ(page.GetBindings()[0].key, 83);
    EXPECT_EQ(page.GetBindings()[0].modifier, 44);
}

TEST_F(FeSystemSettingKeyboardTest, TheMouseListOffersEachButtonWithEveryModifier) {
    EXPECT_EQ(FeGroupInGameSystemSettingKeyboard::MouseListEntry(0).key, 13);
    EXPECT_EQ(FeGroupInGameSystemSettingKeyboard::MouseListEntry(1).key, 0);
    // After entry 0 come groups of four for each button, beginning with the button alone. Entry 4
    // closes the first group with modifier 44, and entry 5 starts code 1.
    EXPECT_EQ(FeGroupInGameSystemSettingKeyboard::MouseListEntry(4).modifier, 44);
    EXPECT_EQ(FeGroupInGameSystemSettingKeyboard::MouseListEntry(28).key, 2);
    // Seven groups of four end at entry 28; entry 29 gives 13 again, like entry 0.
    EXPECT_EQ(FeGroupInGameSystemSettingKeyboard::MouseListEntry(29).key, 13);
    // A modifier conflict of the last assignment shows the notice; a plain choice shows none.
    host.bindings = {{7, 1, 0}, {9, 82, 0}};
    FeGroupInGameSystemSettingKeyboard p(nullptr, &host);
    p.Open();
    p.HandleInput(kFrame, false, Pressed(FeInputBit::kDecide));  // category 1
    p.SetCursor(RowOf(p, 10321));                                // action 7, a mouse row
    p.ChooseMouseEntry(5);                                       // code 1 alone
    EXPECT_TRUE(host.notices.empty());
    p.ChooseMouseEntry(7);  // code 1 with Control, which key 82 is
    EXPECT_EQ(host.notices, std::vector<zk_int32>{10500});
    // The notice doesn't undo the choice: the binding keeps modifier 43, and the conflict bits
    // read 0 again afterwards.
    EXPECT_EQ(p.GetBindings()[0].modifier, 43);
    EXPECT_EQ(p.GetLastConflictBits(), 0);
}

}  // namespace FeSystemSettingGraphicKeysTest
