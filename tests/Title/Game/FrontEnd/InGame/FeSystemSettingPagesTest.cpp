// The settings pages: the row kinds' change rules and quality lists, the framework's input step
// (left and right change the focused row and never move the cursor, the arrow click, the restore
// question), the game and screen pages over a real option record, and the category list of a
// category page.
#include <gtest/gtest.h>

#include "Title/Game/FrontEnd/InGame/FeSystemSettingTestSupport.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingGame.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingScreen.h"
#include "Title/Source/Game/FrontEnd/InGame/FeSettingTables.h"

namespace FeSystemSettingPagesTest {

using namespace FeSystemSettingTest;
// Each HandleInput call in these tests advances the page by this one frame time of a thirtieth of
// a second.
constexpr zk_float32 kFrame = 1.0f / 30.0f;
constexpr zk_int32 kDown = FeSettingRowRules::kOpDecrease;
constexpr zk_int32 kUp = FeSettingRowRules::kOpIncrease;

TEST(FeSettingTablesTest, TheTablesHoldTheirRecordsAndTheKeyListMarksNoneSevenTimes) {
    using namespace FeSettingTables;
    // Kind 8 is a slider: handler 2 steps its value by ten, and sound 4 is what the game page's
    // test hears when row 3 changes.
    EXPECT_EQ(Behaviour(8).sound, 4);
    EXPECT_EQ(Behaviour(8).handler, 2);
    EXPECT_EQ(Behaviour(18).handler, 12);
    EXPECT_EQ(Behaviour(17).help.category, 0);
    // A kind beyond the table still yields a record, with handler 0, which never changes a value,
    // so a row of unknown kind stays inert.
    EXPECT_EQ(Behaviour(99).handler, 0);
    zk_int32 none = 0;
    for (zk_int32 i = 0; i < kKeyNameCount; ++i)
        if (KeyNames()[i].code == kNoKey) ++none;
    // The count takes in entry 0, so six more entries without a key lie further along the list.
    EXPECT_EQ(none, 7);
    EXPECT_EQ(KeyNames()[0].code, kNoKey);
    EXPECT_EQ(KeyNames()[0].name.id, 0);
    EXPECT_EQ(KeyNames()[kKeyNameCount - 1].code, 136);
    EXPECT_EQ(KeyActions()[kKeyActionCount - 1].action, 44);
    EXPECT_EQ(KeyActionByName(10308).paired, 17);
    // An unknown name gives a record marked kNoAction, so callers test the action and not a
    // pointer.
    EXPECT_EQ(KeyActionByName(12345).action, kNoAction);
    // The graphics lists: display 3 rows, detail 13, and the last section empty.
    EXPECT_EQ(Sections()[kGraphicDisplaySection].title.id, 2400);
    EXPECT_EQ(Sections()[kGraphicDisplaySection].count, 3);
    EXPECT_EQ(Sections()[kGraphicDetailSection].title.id, 2800);
    EXPECT_EQ(Sections()[kGraphicDetailSection].count, 13);
    EXPECT_EQ(Sections()[8].title.id, 2900);
    EXPECT_EQ(Sections()[8].count, 0);
    EXPECT_EQ(Sections()[0].count, 17);
    EXPECT_EQ(GameRowCount(), 15);
    EXPECT_EQ(ScreenRowCount(), 4);
    EXPECT_EQ(QualityTexts()[4].value, 5);
    EXPECT_EQ(QualityTexts()[4].text.id, 20203);
}

// Change is a pure function of handler, operation and old value, so a table can cover it without a
// page. Handlers 0 to 12 each appear at least once.
TEST(FeSettingRowRulesTest, EachHandlerChangesTheValueByItsRule) {
    struct Case {
        zk_int32 handler;
        zk_int32 op;
        zk_uint8 from;
        zk_uint8 to;
    };
    // The cases sit on the edges. A slider at 95 would reach 105 and is held at 100, while the
    // stepped handlers wrap, as 3 up gives 0 for handler 7. A toggle ignores the direction and
    // takes nonzero as on, so 5 goes to 0. With operation 0 even a toggle keeps its 1.
    const Case cases[] = {
        {0, kUp, 7, 7},   {5, kUp, 1, 1},    {11, kDown, 3, 3}, {12, kUp, 2, 2},  // never change
        {1, kUp, 0, 1},   {1, kDown, 5, 0},                                        // toggle
        {2, kUp, 50, 60}, {2, kUp, 100, 100}, {2, kDown, 0, 0}, {2, kUp, 95, 100}, // slider
        {3, kUp, 2, 0},   {4, kDown, 0, 2},   {3, kUp, 0, 1},                      // three steps
        {6, kDown, 1, 3}, {6, kUp, 3, 1},     {6, kUp, 1, 2},                      // 1..3, never 0
        {7, kUp, 3, 0},   {8, kDown, 0, 3},   {9, kUp, 2, 0},   {10, kDown, 0, 2},
        {1, 0, 1, 1},  // an unknown operation
    };
    // The message names the failing case, and the cast makes the old value print as a number
    // instead of a character.
    for (const Case& c : cases)
        EXPECT_EQ(FeSettingRowRules::Change(c.handler, c.op, c.from), c.to)
            << "handler " << c.handler << " op " << c.op << " from " << int(c.from);
}

// QualityTexts fills the caller's array and returns how many steps it wrote, so the array needs
// kMaxQualitySteps entries and only those below the returned count belong to the list.
TEST(FeSettingRowRulesTest, QualityListsHaveFourFourAndThreeStepsWithTheirVariantTexts) {
    FeTextId texts[FeSettingRowRules::kMaxQualitySteps];
    ASSERT_EQ(FeSettingRowRules::QualityTexts(0x2E, 0, texts), 4);
    EXPECT_EQ(texts[0].id, 20203);
    EXPECT_EQ(texts[1].id, 20204);
    EXPECT_EQ(texts[3].id, 20206);
    ASSERT_EQ(FeSettingRowRules::QualityTexts(0x0F, 1, texts), 4);
    EXPECT_EQ(texts[0].id, 20207);
    // The ids of this list are not consecutive: 20207 is followed by 20210, so a text id cannot be
    // worked out as the first id plus the step.
    EXPECT_EQ(texts[1].id, 20210);
    EXPECT_EQ(texts[3].id, 20212);
    // The array is reused and this list has three steps, so index 3 must not be read here. The
    // count is asserted first for that reason.
    ASSERT_EQ(FeSettingRowRules::QualityTexts(0x0E, 2, texts), 3);
    EXPECT_EQ(texts[0].id, 20213);
    EXPECT_EQ(texts[2].id, 20215);
    EXPECT_EQ(texts[2].category, 22);
}

// The game page with arrow rectangles of its own: each row's left arrow at x 0-10, right at 20-30.
class ArrowGamePage : public FeGroupInGameSystemSettingGame {
public:
    using FeGroupInGameSystemSettingGame::FeGroupInGameSystemSettingGame;
    // The row number is ignored, so all rows share the same two rectangles and a click at x 5 fits
    // each of them. The tests then rely on the focused row being the one that takes it.
    FrontendEx::FexScreenRect GetArrowRect(zk_int32, bool right) const override {
        FrontendEx::FexScreenRect rect;
        rect.x = right ? 20.0f : 0.0f;
        rect.width = 10.0f;
        rect.height = 10.0f;
        return rect;
    }
};

class FeSystemSettingGameTest : public ::testing::Test {
protected:
    // Open fills the page's values from the host's option record, so a test that replaces the
    // block afterwards has to open the page again.
    void SetUp() override { page.Open(); }
    void Step(zk_uint32 bits) { page.HandleInput(kFrame, false, Pressed(bits)); }
    FakeHost host;
    // The page keeps working with the host's address, so host is declared first: it is built
    // before the page and destroyed after it.
    ArrowGamePage page{nullptr, &host};
};

TEST_F(FeSystemSettingGameTest, LeftAndRightChangeTheFocusedRowWithItsSoundAndNeverMoveTheCursor) {
    page.SetCursor(3);  // a slider (byte 3, 50)
    Step(FeInputBit::kRight);
    EXPECT_EQ(page.GetCursor(), 3);
    EXPECT_EQ(page.GetValues()[3], 60);
    EXPECT_EQ(host.sounds, (std::vector<zk_int32>{4}));
    // Applied at once.
    EXPECT_EQ(host.options.GetGameBlock()[3], 60);
    // Four of the six presses lead from 60 to 100 and the last two change nothing. With the first
    // press that makes five sounds.
    for (int i = 0; i < 6; ++i) Step(FeInputBit::kRight);
    EXPECT_EQ(page.GetValues()[3], 100);
    // At the top no change and no sound.
    EXPECT_EQ(host.sounds.size(), 5u);
    page.SetCursor(0);  // a toggle
    Step(FeInputBit::kLeft);
    // Left turns 0 into 1 here, since a toggle flips in either direction.
    EXPECT_EQ(page.GetValues()[0], 1);
    EXPECT_EQ(host.sounds.back(), 2);
    EXPECT_EQ(page.GetCursor(), 0);
    // Up and down move it.
    Step(FeInputBit::kDown);
    EXPECT_EQ(page.GetCursor(), 1);
    EXPECT_TRUE(page.GetCell(1).arrows);
    EXPECT_FALSE(page.GetCell(0).arrows);
    EXPECT_EQ(page.GetCell(1).listState, FeGroupInGameSystemSettingBase::kListStateFocused);
    EXPECT_EQ(page.GetCell(0).listState, FeGroupInGameSystemSettingBase::kListStateNormal);
    // The page has 15 rows, 0 to 14, so the cell after the last one stays hidden.
    EXPECT_FALSE(page.GetCell(15).shown);
}

TEST_F(FeSystemSettingGameTest, AClickOnAnArrowChangesTheRowAndUsesUpTheWholeInput) {
    page.SetCursor(3);
    // Cancel and right are pressed in the same frame as the click, to show that a click that hits
    // an arrow takes precedence over both.
    FeMenuInput click = Pressed(FeInputBit::kPointerButton1 | FeInputBit::kCancel | FeInputBit::kRight);
    click.pointerX = 5.0f;
    click.pointerY = 5.0f;
    page.HandleInput(kFrame, false, click);
    // Only the left arrow acted: the right bit and the cancel went with the click.
    EXPECT_EQ(page.GetValues()[3], 40);
    EXPECT_TRUE(page.IsActiveNext());
    click.pointerX = 25.0f;
    page.HandleInput(kFrame, false, click);
    EXPECT_EQ(page.GetValues()[3], 50);
    // A click beside both arrows changes nothing.
    click.pointerX = 15.0f;
    // A click that misses the arrows does not use up the input, so the cancel and right bits are
    // taken out of pressed and repeat, or they would act on the page.
    click.pressed = click.repeat = FeInputBit::kPointerButton1;
    page.HandleInput(kFrame, false, click);
    EXPECT_EQ(page.GetValues()[3], 50);
}

TEST_F(FeSystemSettingGameTest, RowsTenToTwelveEditBytesTenElevenAndNine) {
    // The index is the row and the entry its byte. Rows 9, 10 and 11, counted from 0, map to bytes
    // 10, 11 and 9, and -1 marks a row that does not exist.
    const zk_int32 expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 9, 12, 13, 14, -1};
    for (zk_int32 row = 0; row < 16; ++row) EXPECT_EQ(FeGroupInGameSystemSettingGame::ByteOfRow(row), expected[row]);
    EXPECT_EQ(page.GetValue(15), nullptr);
    page.SetCursor(11);  // row 12: byte 9
    Step(FeInputBit::kRight);
    EXPECT_EQ(page.GetValues()[9], 0);
    // Byte 10 keeps its 1, which shows that the change went through the row's mapping and did not
    // reach a neighbour.
    EXPECT_EQ(page.GetValues()[10], 1);
}

TEST_F(FeSystemSettingGameTest, RestoreAsksWithoutSoundOnceAndYesLoadsTheDefaultsThatACancelKeeps) {
    // Each byte differs from its default, so a byte that the restore skipped would show. Byte 15
    // has no row, yet it must go from 7 to 1 as well.
    zk_uint8 block[16] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7};
    host.options.SetGameBlock(block);
    page.Close();
    page.Open();
    Step(FeInputBit::kButton800);
    Step(FeInputBit::kButton800);
    // The second press adds no question, because the host reports one as open until it is
    // answered.
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0].text.category, 7);
    EXPECT_EQ(host.questions[0].text.id, 2604000);
    EXPECT_FALSE(host.questions[0].sound);
    // Answering calls back into the page through the listener, and only then are the defaults
    // loaded.
    host.Answer(true);
    const zk_uint8 defaults[16] = {0, 0, 0, 50, 50, 1, 1, 1, 1, 1, 1, 1, 50, 50, 50, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(page.GetValues()[i], defaults[i]) << i;
    // Cancel closes the page, which applies the defaults once more.
    Step(FeInputBit::kCancel);
    EXPECT_FALSE(page.IsActiveNext());
    for (int i = 0; i < 16; ++i) EXPECT_EQ(host.options.GetGameBlock()[i], defaults[i]) << i;
    // Outside the title the exit result stays 0; decide does nothing there.
    EXPECT_EQ(page.GetExitResult(), 0);
}

TEST_F(FeSystemSettingGameTest, ANoLeavesTheValuesAndTheTitleModeSetsTheExitResults) {
    page.SetCursor(0);
    Step(FeInputBit::kRight);
    Step(FeInputBit::kButton800);
    host.Answer(false);
    // Restoring would have put byte 0 back to 0, so the 1 shows that the answer no changed
    // nothing.
    EXPECT_EQ(page.GetValues()[0], 1);
    Step(FeInputBit::kButton1000);
    EXPECT_TRUE(page.IsActiveNext());
    // The page asks the host for the title state when the input arrives, so switching it after
    // Open takes effect on the next press.
    host.title = true;
    Step(FeInputBit::kButton1000);
    EXPECT_EQ(page.GetExitResult(), FeGroupInGameSystemSettingBase::kExitAccepted);
    EXPECT_FALSE(page.IsActiveNext());
    page.Open();
    // Opening again clears the accepted result of the previous visit.
    EXPECT_EQ(page.GetExitResult(), FeGroupInGameSystemSettingBase::kExitOpen);
    Step(FeInputBit::kCancel);
    EXPECT_EQ(page.GetExitResult(), FeGroupInGameSystemSettingBase::kExitCancelled);
}

TEST(FeSystemSettingScreenTest, TheScreenDefaultsAreZeroOneZeroFifty) {
    FakeHost host;
    // All four bytes differ from the defaults, so each comparison after LoadDefaults proves a
    // change.
    const zk_uint8 block[4] = {2, 0, 2, 90};
    host.options.SetScreenBlock(block);
    FeGroupInGameSystemSettingScreen page(nullptr, &host);
    page.Open();
    EXPECT_EQ(page.GetValues()[3], 90);
    EXPECT_EQ(page.GetValue(4), nullptr);
    page.LoadDefaults();
    const zk_uint8 defaults[4] = {0, 1, 0, 50};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(page.GetValues()[i], defaults[i]) << i;
        // LoadDefaults reaches the option record at once, without the page being closed.
        EXPECT_EQ(host.options.GetScreenBlock()[i], defaults[i]) << i;
    }
    // Row 1 (kind 10) steps 0..2 with wrap.
    page.HandleInput(kFrame, false, Pressed(FeInputBit::kLeft));
    // One step down from 0 wraps to 2. No SetCursor is needed, since a newly opened page has its
    // cursor on the first row.
    EXPECT_EQ(page.GetValues()[0], 2);
}

}  // namespace FeSystemSettingPagesTest
