// The bonfire level-up page: raising and lowering with their sounds and refunds, the confirm
// button's state, the leave question, the cost line, the derived-value markers, applying, and the
// work state rebuilt when the player's currency or level changed since it was built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/FloTreeWriter.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/MessageTexts.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Game/FrontEnd/support/FeParamTableSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeGroupTestBonfireLevelUp.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeLevelUpIconHelp.h"
#include "Title/Source/Game/FrontEnd/Ex/FexIconHelpDialogBase.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace FeGroupTestBonfireLevelUpTest {

// Stands in for the item inventory while a test runs. Constructing it installs it through
// SetFeItemInventory and destroying it sets null rather than an earlier value, so two of them must
// not overlap. It has to be alive when the page applies, because that is when the item is used up.
class RemovalInventory : public FeItemInventory {
public:
    RemovalInventory() { SetFeItemInventory(this); }
    ~RemovalInventory() override { SetFeItemInventory(nullptr); }
    // Writes down the request and reports success, without keeping any stock. A test can therefore
    // tell "asked once for one item" from "not asked" by the size and content of the list.
    bool ChangeItemCount(zk_int32 itemId, zk_uint32 count) override {
        removed.push_back({itemId, static_cast<zk_int32>(count)});
        return true;
    }
    std::vector<std::pair<zk_int32, zk_int32>> removed;
};

// Runs the page inside a started game with a flat price for levels, so expected currency can be
// worked out by hand: 1000 less one level is 900. A page built here has no window unless the test
// sets one; its questions then stay pending on the page and are answered with AnswerQuestion.
class LevelUpPageTest : public GameTestSupport::GameTest {
protected:
    // The order matters: the table installer needs the running game's character manager, so the
    // game is started and checked for null first. The price table is in place before a page is
    // opened.
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        tables =
            std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(game->GetCharacterManager());
        // Every level-up costs 100.
        std::vector<ZKTest::ChrParamRow> rows;
        // Each row is 12 bytes: the level at offset 0, zero at 4 and the price at 8. Levels 0 to
        // 1000 all have a row, so raising from the player's level finds a price of 100 at each
        // step.
        for (zk_uint32 level = 0; level <= 1000; ++level)
            rows.push_back(
                ZKTest::ChrParamRow(level, 12).I32(0, static_cast<zk_int32>(level)).I32(4, 0).I32(8, 100));
        ASSERT_TRUE(tables->Install(ChrParamSlot::PlayerLevelUpVyresParam, ZKTest::WriteChrParamTable(rows)));
        // Attribute 0 at 98, the others at 10.
        ASSERT_TRUE(player.Setup(98, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10));
        // Drops whatever sound the setup left pending, so the first sound a test takes comes from
        // its own steps.
        TakeSound();
    }
    // The installer was built on the game's character manager, so it is released before the base
    // class tears down.
    void TearDown() override {
        tables.reset();
        GameTest::TearDown();
    }
    // Returns the number of the pending command sound and then plays it, which leaves none
    // pending. The number must be read first. A result of -1 means no sound was requested since
    // the last call, which is how the tests show that an input was refused.
    static zk_int32 TakeSound() {
        const zk_int32 number = GetPendingCommandSound().number;
        PlayPendingCommandSound();
        return number;
    }
    // Opens a level-up page for the fixture's player and discards the opening sound. Tests that
    // need currency add it before this call, so that the work state starts from it. The page keeps
    // a pointer to the player and must not outlive the fixture.
    std::unique_ptr<FeGroupTestBonfireLevelUp> OpenLevelUpPage() {
        auto page =
            std::make_unique<FeGroupTestBonfireLevelUp>(&player, MakeBonfireLevelUpPageConfig(player));
        page->Open();
        TakeSound();
        return page;
    }

    GameManagerImp* game = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    PlayerGameData player;
};

// Attribute 0 starts at 98, one below the limit, so the first raise succeeds and the second meets
// the full attribute. The second must leave one level added, none unspent and 900 currency; a
// level kept without a point to show for it would appear as unspent.
TEST_F(LevelUpPageTest, RaisingBuysALevelAndAFullAttributeGivesTheLevelBack) {
    player.AddCurrency(1000);
    auto page = OpenLevelUpPage();
    const zk_int32 level = player.GetLevel();

    page->RaiseAttribute(0);
    EXPECT_EQ(TakeSound(), FeGroupTestBonfireLevelUp::kRaiseSound);
    EXPECT_EQ(page->GetWorkState().GetAttribute(0), 99);
    EXPECT_EQ(page->GetWorkState().GetLevelsAdded(), 1);
    // Row 0 shows the level and row 1 follows attribute 0, so the one raise has to show up in
    // both.
    EXPECT_EQ(page->GetRow(0).next, level + 1);
    EXPECT_EQ(page->GetRow(1).colour, FeGroupTestBonfireLevelUp::kColourHigher);
    EXPECT_EQ(page->GetCurrencyLines().first, 900);

    // At 99 the level bought for the raise is returned: level and currency as they were.
    page->RaiseAttribute(0);
    EXPECT_EQ(TakeSound(), -1);
    EXPECT_EQ(page->GetWorkState().GetLevelsAdded(), 1);
    EXPECT_EQ(page->GetWorkState().GetUnspent(), 0);
    EXPECT_EQ(page->GetCurrencyLines().first, 900);
}

// The player has no currency against a price of 100, so a right press must buy nothing on any of
// the nine attribute items. The cost is drawn in the "lower" colour because it can't be paid.
TEST_F(LevelUpPageTest, WithoutCurrencyNoDirectionChangesAnything) {
    auto page = OpenLevelUpPage();
    FeMenuInput right;
    // Directions are read from the repeat bits, not from the held bits.
    right.repeat = FeInputBit::kRight;
    for (zk_int32 item = 0; item < 9; ++item) {
        page->SetCursor(item);
        page->OnDirection(right);
        EXPECT_EQ(TakeSound(), -1) << item;
    }
    EXPECT_EQ(page->GetWorkState().GetLevelsAdded(), 0);
    EXPECT_EQ(page->GetCurrencyLines().secondColour, FeGroupTestBonfireLevelUp::kColourLower);
}

// The page may only undo raises made in its own work state. The player's stored value, here 10, is
// the floor, so the page can't be used to take points out of an attribute.
TEST_F(LevelUpPageTest, LoweringTakesBackOnlyThisPagesIncrementsAndRefundsTheLevel) {
    player.AddCurrency(1000);
    auto page = OpenLevelUpPage();
    page->LowerAttribute(1);
    EXPECT_EQ(TakeSound(), -1) << "nothing raised here";
    EXPECT_EQ(page->GetWorkState().GetAttribute(1), 10);

    // Two raises bring attribute 1 to 12 and leave 800. One lowering then gives 11, one level
    // added and 900. The sounds of both raises are dropped so that the lowering sound is read by
    // itself.
    page->RaiseAttribute(1);
    page->RaiseAttribute(1);
    TakeSound();
    page->LowerAttribute(1);
    EXPECT_EQ(TakeSound(), FeGroupTestBonfireLevelUp::kLowerSound);
    EXPECT_EQ(page->GetWorkState().GetAttribute(1), 11);
    EXPECT_EQ(page->GetWorkState().GetLevelsAdded(), 1) << "the freed level is refunded";
    EXPECT_EQ(page->GetCurrencyLines().first, 900);
    page->LowerAttribute(1);
    // One lowering too many: the call before it already reached 10. This one must change nothing,
    // or the count of levels added would fall below zero.
    page->LowerAttribute(1);
    EXPECT_EQ(page->GetWorkState().GetAttribute(1), 10);
    EXPECT_EQ(page->GetWorkState().GetLevelsAdded(), 0);
}

// Follows a purchase from the refused confirmation to the applied result. In state 2 deciding
// plays the cancel sound and asks nothing; in state 3 it asks. Nothing reaches the player until
// the question is answered with yes.
TEST_F(LevelUpPageTest, ConfirmStaysDisabledUntilALevelIsBoughtAndEveryPointSpent) {
    player.AddCurrency(1000);
    auto page = OpenLevelUpPage();
    page->AfterInput(0.0f);
    EXPECT_EQ(page->GetConfirmState(), 2);
    page->OnDecide();
    EXPECT_EQ(TakeSound(), FeGroupBase::kSoundCancel);
    EXPECT_EQ(page->GetPendingQuestion(), FeGroupTestBonfireLevelUp::kNoQuestion);

    page->RaiseAttribute(2);
    page->AfterInput(0.0f);
    EXPECT_EQ(page->GetConfirmState(), 3);
    page->OnDecide();
    EXPECT_EQ(TakeSound(), FeGroupBase::kSoundDecide);
    EXPECT_EQ(page->GetPendingQuestion(), FeGroupTestBonfireLevelUp::kConfirmQuestion);
    EXPECT_EQ(page->GetPendingQuestionText().id, 20400);
    page->AnswerQuestion(true);
    EXPECT_EQ(player.GetBaseAttribute(2), 11);
    EXPECT_EQ(player.GetCurrency(), 900u);
    EXPECT_FALSE(page->IsActiveNext()) << "the page closes";
    // After applying, the raised value 11 is the new starting point and no levels count as added.
    // Were the old work state kept, a second apply could charge for the same level again.
    EXPECT_EQ(page->GetWorkState().GetLevelsAdded(), 0) << "rebuilt from the new data";
    EXPECT_EQ(page->GetWorkState().GetAttribute(2), 11);
}

// Leaving has two paths: with nothing bought the page closes without a question, and with a level
// bought it asks first. Answering no keeps the page open, and a later cancel asks again.
TEST_F(LevelUpPageTest, CancelClosesAtOnceWhenNothingIsBoughtElseAsksAndKeepsTheChoice) {
    player.AddCurrency(1000);
    auto page = OpenLevelUpPage();
    page->OnCancel();
    EXPECT_EQ(TakeSound(), FeGroupBase::kSoundCancel);
    EXPECT_FALSE(page->IsActiveNext());

    page->Open();
    page->RaiseAttribute(3);
    page->OnCancel();
    EXPECT_TRUE(page->IsActiveNext());
    ASSERT_EQ(page->GetPendingQuestion(), FeGroupTestBonfireLevelUp::kLeaveQuestion);
    EXPECT_EQ(page->GetPendingQuestionText().category, 11);
    EXPECT_EQ(page->GetPendingQuestionText().id, 20401);
    page->AnswerQuestion(false);
    EXPECT_TRUE(page->IsActiveNext()) << "declining keeps the page";
    page->OnCancel();
    page->AnswerQuestion(true);
    EXPECT_FALSE(page->IsActiveNext());

    // Leaving applied nothing, so the player's currency and level are still those the work state
    // was built from. The reopened page can therefore keep the raise from 10 to 11.
    page->Open();
    EXPECT_EQ(page->GetWorkState().GetAttribute(3), 11) << "chosen values survive the leave";
}

// Covers both moments at which the work state can go stale: between closing and reopening, and
// while the page is open. In both the bought levels must be dropped, because the currency that was
// to pay for them is gone.
TEST_F(LevelUpPageTest, CurrencyLostWhileAwayRebuildsTheWorkStateInsteadOfGivingFreeLevels) {
    player.AddCurrency(300);
    auto page = OpenLevelUpPage();
    page->RaiseAttribute(4);
    page->RaiseAttribute(4);
    // 300 currency at 100 a level is used up exactly by these three raises.
    page->RaiseAttribute(4);
    ASSERT_EQ(page->GetWorkState().GetLevelsAdded(), 3);
    page->OnCancel();
    page->AnswerQuestion(true);

    // Leaving charged nothing, so the player still holds the full 300 here and taking it away
    // leaves zero. Opening must notice the difference and go back to 10 with no levels added.
    player.SubtractCurrency(300);
    page->Open();
    EXPECT_EQ(page->GetWorkState().GetLevelsAdded(), 0);
    EXPECT_EQ(page->GetWorkState().GetAttribute(4), 10);
    page->ApplyLevelUp();
    EXPECT_EQ(player.GetBaseAttribute(4), 10);

    // Currency lost while the page is open is caught at the confirmation.
    player.AddCurrency(100);
    page->Open();
    page->RaiseAttribute(4);
    // No reopening happens between this loss and the apply, so ApplyLevelUp has to compare the
    // currency itself. It then rebuilds the work state instead of writing 11 to the player.
    player.SubtractCurrency(100);
    page->ApplyLevelUp();
    EXPECT_EQ(player.GetBaseAttribute(4), 10);
    EXPECT_EQ(page->GetWorkState().GetLevelsAdded(), 0);
}

TEST_F(LevelUpPageTest, TheCostLineShowsTheMaxedTextOnceEveryLevelAttributeIs99) {
    // Nine attributes are at 99 and the last two stay at 10, which shows that those two don't
    // count when the page decides whether everything is full.
    ASSERT_TRUE(player.Setup(99, 99, 99, 99, 99, 99, 99, 99, 99, 10, 10));
    // 50 is less than the price of a level, so an ordinary cost line would use the "lower" colour.
    // Expecting the "equal" colour shows that the maxed text is not judged against the currency.
    player.AddCurrency(50);
    auto page = OpenLevelUpPage();
    const auto lines = page->GetCurrencyLines();
    EXPECT_EQ(lines.secondKind, FeGroupTestBonfireLevelUp::CurrencyView::kMaxedText);
    EXPECT_EQ(lines.second, FeGroupTestBonfireLevelUp::kAllMaxedText);
    EXPECT_EQ(lines.secondColour, FeGroupTestBonfireLevelUp::kColourEqual);
}

// Re-allocation starts from the starting class's values and hands out the difference in levels as
// points, instead of selling levels. The page can confirm once those points are all placed, and
// applying uses up an item in place of currency.
TEST_F(LevelUpPageTest, ReallocationConfirmsOnceEveryPointIsSpentAndUsesUpOneItem) {
    RemovalInventory inventory;
    LevelUpTargetSet startingClass;
    for (zk_int16& value : startingClass.attributes) value = 10;
    startingClass.attributes[0] = 96;
    // The level gap matches the attribute gap: the player has 98 in attribute 0 and the class has
    // 96, so two points are free to place. The first line shows that 2 and the second line stays
    // empty.
    startingClass.level = player.GetLevel() - 2;
    FeGroupTestBonfireLevelUp page(&player, MakeReallocationPageConfig(player, startingClass));
    page.Open();
    EXPECT_EQ(page.GetCurrencyLines().first, 2);
    EXPECT_EQ(page.GetCurrencyLines().secondKind, FeGroupTestBonfireLevelUp::CurrencyView::kEmpty);
    page.AfterInput(0.0f);
    EXPECT_EQ(page.GetConfirmState(), 2);
    // Here cancel asks even though nothing has been raised yet, unlike the level-up page, which
    // closes at once in that case.
    page.OnCancel();
    EXPECT_EQ(page.GetPendingQuestionText().id, 119304);
    page.AnswerQuestion(false);

    page.RaiseAttribute(5);
    page.RaiseAttribute(5);
    page.AfterInput(0.0f);
    EXPECT_EQ(page.GetConfirmState(), 3);
    page.OnDecide();
    ASSERT_EQ(page.GetPendingQuestion(), FeGroupTestBonfireLevelUp::kConfirmQuestion);
    EXPECT_EQ(page.GetPendingQuestionText().id, 119303);
    page.AnswerQuestion(true);
    // The two points moved: attribute 0 went from 98 to the class's 96 and attribute 5 from 10 to
    // 12.
    EXPECT_EQ(player.GetBaseAttribute(0), 96);
    EXPECT_EQ(player.GetBaseAttribute(5), 12);
    ASSERT_EQ(inventory.removed.size(), 1u);
    EXPECT_EQ(inventory.removed[0], std::make_pair(50960000, 1));
}

// The configuration comes from a real player but the page itself gets a null one. Opening,
// raising, applying and reading a row must all cope with that, with rows reading 0 and no item
// used.
TEST_F(LevelUpPageTest, NoGameDataDrawsAndAppliesNothing) {
    RemovalInventory inventory;
    FeGroupTestBonfireLevelUp page(nullptr, MakeBonfireLevelUpPageConfig(player));
    page.Open();
    page.RaiseAttribute(0);
    page.ApplyLevelUp();
    EXPECT_EQ(page.GetRow(1).current, 0);
    EXPECT_TRUE(inventory.removed.empty());
}

// A window that can be created in a test. UpdateOwner does nothing, so a test updates the owner
// group itself before it updates the window.
class QuestionHost : public FrontendEx::FexMenuWindow {
public:
    void UpdateOwner(zk_float32, const FeMenuInput&) override {}
};

// With a window set, the question goes to the common operator's message dialog instead of staying
// pending on the page. The test follows it there and back: text built, answer given, attributes
// written and one item used.
TEST_F(LevelUpPageTest, OnAWindowTheConfirmationNamesTheItemAndAYesApplies) {
    FeCommonTest::ManagerWithCommon front;
    ZKTest::MessageTexts texts;
    texts.Set(0, 200, u"Yes");
    texts.Set(0, 201, u"No");
    texts.Set(8, 50960000, u"Tear");
    // The %s takes the name of the item to be used, so the finished text is "Use a Tear?".
    texts.Set(12, 119303, u"Use a %s?");
    class Owner : public FeGroupBase {
    } owner;
    QuestionHost host;
    host.SetWindowOwner(&owner);
    host.SetFrontEndManager(&front.manager);
    owner.Open();
    RemovalInventory inventory;
    LevelUpTargetSet startingClass;
    for (zk_int16& value : startingClass.attributes) value = 10;
    startingClass.attributes[0] = 98;
    startingClass.level = player.GetLevel() - 1;
    FeGroupTestBonfireLevelUp page(&player, MakeReallocationPageConfig(player, startingClass));
    page.SetMenuWindow(&host);
    page.Open();
    page.RaiseAttribute(7);
    page.OnDecide();
    EXPECT_EQ(page.GetPendingQuestion(), FeGroupTestBonfireLevelUp::kNoQuestion) << "asked on the window";
    // One frame updates the owner first and the window after it. The question and its answer
    // travel through these updates, so nothing arrives until a frame has run.
    const auto frame = [&] {
        owner.Update(FeMenuTest::kFrame, FeMenuInput());
        host.Update(FeMenuTest::kFrame, FeMenuInput());
    };
    frame();
    FeCommonTest::FakeCommonOperator* common = front.Common();
    ASSERT_EQ(common->requests.size(), 1u);
    EXPECT_EQ(std::u16string(common->requests[0].messageText), u"Use a Tear?");
    // The fake operator now reports a yes and a closed dialog. The two frames that follow let the
    // window pick up the result and the page apply it.
    common->result = 1;
    common->selectState = FeWindowState::kClosed;
    frame();
    frame();
    EXPECT_EQ(player.GetBaseAttribute(7), 11);
    EXPECT_EQ(inventory.removed.size(), 1u);
    // Locals are destroyed in reverse order, so the page goes before the window. Clearing the job
    // here keeps the window from holding one that still refers to the page.
    host.ClearModalJob();
}

// Compares the page's derived cells with the two records they are drawn from: the player's own for
// the current value and the work state's for the next one.
TEST_F(LevelUpPageTest, DerivedCellsReadTheDerivedRecordFromWord12OfTheCombatRecord) {
    player.AddCurrency(1000);
    auto page = OpenLevelUpPage();
    // Eight raises cost 800 of the 1000. Attribute 0 is left out, and nothing is applied, so the
    // player's record keeps the old values while the work state's moves on.
    for (zk_int32 attribute = 1; attribute < 9; ++attribute) page->RaiseAttribute(attribute);
    const PlayerGameData::DerivedValues& before = player.GetStatusBlock().derived;
    const PlayerGameData::DerivedValues& after = page->GetWorkState().GetStatus().derived;
    struct Case {
        zk_int32 column;
        zk_int32 row;
        zk_int32 name;
        // Tells whether the cell is shown as a real number. Integer values are converted to float
        // as well, so one pair of fields serves both kinds.
        bool isReal;
        zk_float32 current;
        zk_float32 next;
    };
    const Case cases[] = {
        {0, 0, 909014, false, static_cast<zk_float32>(before.hitPointValue), static_cast<zk_float32>(after.hitPointValue)},
        {0, 1, 909015, false, static_cast<zk_float32>(before.g3), static_cast<zk_float32>(after.g3)},
        {0, 2, 909016, true, before.g4, after.g4},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.row);
        const FeGroupTestBonfireLevelUp::DerivedCellView cell = page->GetDerivedCell(test.column, test.row);
        EXPECT_TRUE(cell.present);
        EXPECT_EQ(cell.nameText, test.name);
        EXPECT_EQ(cell.isReal, test.isReal);
        EXPECT_FLOAT_EQ(cell.current, test.current);
        EXPECT_FLOAT_EQ(cell.next, test.next);
        // The expected colour is worked out from the two values, so the check holds whether the
        // raises move a value up, down or not at all.
        const zk_int32 colour = test.next > test.current   ? FeGroupTestBonfireLevelUp::kColourHigher
                                : test.next < test.current ? FeGroupTestBonfireLevelUp::kColourLower
                                                           : FeGroupTestBonfireLevelUp::kColourEqual;
        EXPECT_EQ(cell.colour, colour);
    }
    // Unnamed cells are written with the placeholder name; three combat cells and those past the
    // table are not written at all.
    EXPECT_TRUE(page->GetDerivedCell(1, 0).present);
    EXPECT_EQ(page->GetDerivedCell(1, 0).nameText, 0);
    EXPECT_TRUE(page->GetDerivedCell(2, 12).isReal);
    EXPECT_EQ(page->GetDerivedCell(2, 12).nameText, 909049);
    // Row 12 was present just above, so row 13 is the first one past the end, and column 3 is the
    // first past the columns. The other three lie inside column 2.
    for (const auto& cell : {std::pair{2, 3}, std::pair{2, 7}, std::pair{2, 8}, std::pair{3, 0}, std::pair{0, 13}})
        EXPECT_FALSE(page->GetDerivedCell(cell.first, cell.second).present) << cell.first << "," << cell.second;
}

// The key guide offers two commands, cancel on mask 0x200 and help on 0x4000, and both must be
// usable on a freshly opened page.
TEST_F(LevelUpPageTest, TheKeyGuideCancelsAndTheHelpOpensOnTheCursorsAttribute) {
    auto page = OpenLevelUpPage();
    FrontendEx::FexCommandList list;
    page->BuildKeyGuide(list);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetEntry(0).key->inputMask, 0x200u);
    EXPECT_EQ(list.GetEntry(0).key->label.id, 10002);
    EXPECT_EQ(list.GetEntry(1).key->inputMask, 0x4000u);
    EXPECT_EQ(list.GetEntry(1).key->label.id, 10010);
    EXPECT_TRUE(list.GetEntry(0).IsEnabled());
    EXPECT_TRUE(list.GetEntry(1).IsEnabled());
    // Level-up mode lists the currency first, re-allocation does not.
    page->SetCursor(4);
    // Three entries come before the attributes in level-up mode, so cursor 4 gives 3 + 4 = 7.
    // Re-allocation has two before them, which gives 6.
    EXPECT_EQ(page->GetIconHelpFirstEntry(), 7);
    LevelUpTargetSet startingClass;
    FeGroupTestBonfireLevelUp reallocation(&player, MakeReallocationPageConfig(player, startingClass));
    reallocation.SetCursor(4);
    EXPECT_EQ(reallocation.GetIconHelpFirstEntry(), 6);
    // Nothing bought: the cancel command closes the page at once.
    ASSERT_TRUE(list.GetEntry(0).action);
    list.GetEntry(0).action->Execute();
    EXPECT_FALSE(page->IsActiveNext());
}

// Answers what a test says is under the pointer.
class Targets : public FeGroupTestBonfireLevelUp::PointerTargets {
public:
    // The position is ignored: each hit test answers from the fields below, so a test needs no
    // layout or coordinates.
    zk_int32 HitTestRows(zk_float32, zk_float32) override { return row; }
    bool HitsIncreaseArrow(zk_float32, zk_float32) override { return increase; }
    bool HitsDecreaseArrow(zk_float32, zk_float32) override { return decrease; }
    bool HitsConfirmButton(zk_float32, zk_float32) override { return confirm; }
    // -1 means the pointer is over no row. The other fields start as misses too.
    zk_int32 row = -1;
    bool increase = false;
    bool decrease = false;
    bool confirm = false;
};

// HandlePointer returns true only when the input had an effect, so each step checks the return
// value as well as the state. Movement is read from the held bits and clicks from the repeat bits.
TEST_F(LevelUpPageTest, ThePointerMovesTheCursorAndItsArrowsRaiseAndLower) {
    player.AddCurrency(1000);
    auto page = OpenLevelUpPage();
    Targets targets;
    FeMenuInput moved;
    moved.held = FeInputBit::kPointerMoved;
    targets.row = 3;
    EXPECT_TRUE(page->HandlePointer(moved, targets));
    EXPECT_EQ(page->GetCursor(), 3);
    EXPECT_EQ(TakeSound(), FeGroupTestBonfireLevelUp::kCursorSound);
    EXPECT_FALSE(page->HandlePointer(moved, targets)) << "already there";
    targets.row = FeGroupTestBonfireLevelUp::kConfirmItem;
    ASSERT_EQ(page->GetConfirmState(), 2);
    EXPECT_FALSE(page->HandlePointer(moved, targets)) << "the confirm button cannot confirm yet";
    EXPECT_EQ(page->GetCursor(), 3);

    // A row's number need not be its attribute's number, so the mapping is asked for instead of
    // using 3 directly.
    const zk_int32 attribute = FeGroupTestBonfireLevelUp::GetRowAttribute(3);
    const zk_int32 before = page->GetWorkState().GetAttribute(attribute);
    FeMenuInput click;
    click.repeat = FeInputBit::kPointerButton1;
    // The target row is still the confirm button from the step before, yet the arrow changes the
    // attribute at cursor 3. The arrows act on the cursor's row, not on the row the hit test
    // reports.
    targets.increase = true;
    EXPECT_TRUE(page->HandlePointer(click, targets));
    EXPECT_EQ(page->GetWorkState().GetAttribute(attribute), before + 1);
    targets.increase = false;
    targets.decrease = true;
    EXPECT_TRUE(page->HandlePointer(click, targets));
    EXPECT_EQ(page->GetWorkState().GetAttribute(attribute), before);
    targets.decrease = false;
    EXPECT_FALSE(page->HandlePointer(click, targets)) << "a click beside the arrows";
    EXPECT_FALSE(page->HandlePointer(FeMenuInput(), targets));

    // With a level bought the confirm button takes the cursor and a click on it asks.
    page->RaiseAttribute(attribute);
    // The state is brought up to date after the raise, since the button takes the cursor only once
    // it can confirm.
    page->AfterInput(FeMenuTest::kFrame);
    ASSERT_EQ(page->GetConfirmState(), 3);
    targets.row = FeGroupTestBonfireLevelUp::kConfirmItem;
    EXPECT_TRUE(page->HandlePointer(moved, targets));
    targets.confirm = true;
    EXPECT_TRUE(page->HandlePointer(click, targets));
    EXPECT_EQ(page->GetPendingQuestion(), FeGroupTestBonfireLevelUp::kConfirmQuestion);
}

// Opening the page takes one menu-open lock and closing gives it back. Counts are compared with
// the value read beforehand, as other parts of the running game may hold locks of their own.
TEST_F(LevelUpPageTest, TheMenuOpenScopeHoldsTheLockFromOpeningToClosing) {
    FeManager* manager = GetFeManager();
    ASSERT_NE(manager, nullptr);
    const zk_int32 locks = manager->GetMenuOpenLockCount();
    auto page = OpenLevelUpPage();
    EXPECT_EQ(manager->GetMenuOpenLockCount(), locks + 1);
    page->Close();
    EXPECT_EQ(manager->GetMenuOpenLockCount(), locks);
    page->Close();  // a second close releases nothing more
    EXPECT_EQ(manager->GetMenuOpenLockCount(), locks);
}

// The page itself is not opened here, so the one extra lock comes from the icon help. While the
// help is on top the page shows the help's headers, and closing it must bring back both the
// headers and the lock count.
TEST_F(LevelUpPageTest, WhileTheIconHelpShowsItsHeadersAndTheMenuLockHold) {
    FeManager* manager = GetFeManager();
    ASSERT_NE(manager, nullptr);
    LevelUpTargetSet startingClass;
    FeGroupTestBonfireLevelUp page(&player, MakeReallocationPageConfig(player, startingClass));
    FeLevelUpIconHelp help(&page);
    QuestionHost window;
    class Owner : public FeGroupBase {
    } owner;
    window.SetWindowOwner(&owner);
    page.SetIconHelp(&help);
    page.SetMenuWindow(&window);
    const zk_int32 locks = manager->GetMenuOpenLockCount();
    EXPECT_EQ(page.GetShownHeaders()[0].id, 119901);
    page.OnButton4000();
    ASSERT_EQ(window.GetTopGroup(), &help);
    EXPECT_TRUE(page.IsIconHelpShown());
    EXPECT_EQ(page.GetShownHeaders()[0].id, GetLevelUpHeaderTexts(1)[0].id);
    EXPECT_EQ(page.GetShownHeaders()[1].id, GetLevelUpHeaderTexts(1)[1].id);
    EXPECT_EQ(manager->GetMenuOpenLockCount(), locks + 1);
    help.Close();
    EXPECT_FALSE(page.IsIconHelpShown());
    EXPECT_EQ(page.GetShownHeaders()[1].id, 119001) << "the page's own headers again";
    EXPECT_EQ(manager->GetMenuOpenLockCount(), locks);
}

// Covers the derived-value markers and the icon help without starting a game. It registers the
// modules that resources need and uses its own front-end manager, which pages get through
// SetParamManager.
class LevelUpMarkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        manager.SetResourceManager(&resources);
    }
    void TearDown() override { manager.ReleaseParamTables(); }
    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    // Owns the bytes of the delivered tables. It is declared before the manager and so destroyed
    // after it, and TearDown has released the tables by then.
    std::vector<std::unique_ptr<ZKTest::Bytes>> images;
    FeManager manager;
    PlayerGameData player;
};

// The cursor's item picks the table row, and the row's bytes form a bit field with the lowest bit
// first. 0x02 in byte 1 is bit 8 + 1 = 9, and 0x08 in byte 3 is bit 24 + 3 = 27. A cell is marked
// when the bit assigned to it is set.
TEST_F(LevelUpMarkerTest, TheCursorsRowMarksTheCellsOfItsBits) {
    manager.LoadParamTables();
    // Row 2: bits 0, 9 and 27; row 3 is too short to be read.
    FeParamTableTest::Deliver(resources, images, FeParamSlot::kLevelUpStatusCalc,
                              {{2, {0x01, 0x02, 0x00, 0x08, 0, 0, 0, 0}}});
    FeGroupTestBonfireLevelUp page(&player, MakeBonfireLevelUpPageConfig(player));
    page.SetParamManager(&manager);
    page.SetCursor(2);
    EXPECT_TRUE(page.IsDerivedCellMarked(0, 0));
    EXPECT_TRUE(page.IsDerivedCellMarked(0, 9));
    EXPECT_TRUE(page.IsDerivedCellMarked(2, 0));
    EXPECT_FALSE(page.IsDerivedCellMarked(0, 1));
    EXPECT_FALSE(page.IsDerivedCellMarked(1, 0)) << "a cell without a bit";
    EXPECT_FALSE(page.IsDerivedCellMarked(3, 0));
    // The table has a row 2 but no row 1. A missing row must read as no marks, not as those of the
    // row used before.
    page.SetCursor(1);
    EXPECT_FALSE(page.IsDerivedCellMarked(0, 0)) << "no row for the cursor";
}

// Bit 0 is set in the two bytes given, so a mark would appear if a short row were read. A row
// needs its full eight bytes before any of it counts.
TEST_F(LevelUpMarkerTest, ATableWithRowsShortOfEightBytesMarksNothing) {
    manager.LoadParamTables();
    FeParamTableTest::Deliver(resources, images, FeParamSlot::kLevelUpStatusCalc, {{0, {0xFF, 0xFF}}});
    FeGroupTestBonfireLevelUp page(&player, MakeBonfireLevelUpPageConfig(player));
    page.SetParamManager(&manager);
    EXPECT_FALSE(page.IsDerivedMarked(0));
}

// The two modes share 44 entries. Level-up adds 909002 and 909003 for 46, and re-allocation adds
// 909001 for 45. The entry the help opens on is an index into the mode's own list, so it has to be
// checked against that list and not against the full table.
TEST_F(LevelUpMarkerTest, TheIconHelpListsTheModesPartsAndOpensOnTheCursorsEntry) {
    LevelUpTargetSet startingClass;
    FeGroupTestBonfireLevelUp levelUp(&player, MakeBonfireLevelUpPageConfig(player));
    FeGroupTestBonfireLevelUp reallocation(&player, MakeReallocationPageConfig(player, startingClass));
    struct Case {
        FeGroupTestBonfireLevelUp* page;
        zk_int32 count;
        std::vector<zk_int32> shown;
        std::vector<zk_int32> hidden;
    };
    const Case cases[] = {
        {&levelUp, 46, {909000, 909002, 909003, 909049}, {909001}},
        {&reallocation, 45, {909000, 909001, 909049}, {909002, 909003}},
    };
    for (const Case& c : cases) {
        zk_int32 texts[FeGroupTestBonfireLevelUp::kMaxIconHelp] = {};
        const zk_int32 count = c.page->GetIconHelpTexts(texts, FeGroupTestBonfireLevelUp::kMaxIconHelp);
        ASSERT_EQ(count, c.count);
        const std::vector<zk_int32> listed(texts, texts + count);
        for (zk_int32 text : c.shown) EXPECT_NE(std::find(listed.begin(), listed.end(), text), listed.end()) << text;
        for (zk_int32 text : c.hidden) EXPECT_EQ(std::find(listed.begin(), listed.end(), text), listed.end()) << text;
        // Each attribute row opens the help on its own name; the confirm button on the first
        // derived value.
        for (zk_int32 cursor = 0; cursor < FeGroupTestBonfireLevelUp::kItemCount; ++cursor) {
            c.page->SetCursor(cursor);
            const zk_int32 first = c.page->GetIconHelpFirstEntry();
            ASSERT_LT(first, count);
            const zk_int32 attribute = FeGroupTestBonfireLevelUp::GetRowAttribute(cursor);
            // 909014 is also the name of the derived cell at column 0, row 0, the first value
            // after the attributes.
            EXPECT_EQ(texts[first], attribute >= 0 ? 909004 + attribute : 909014) << cursor << " " << c.count;
        }
        // A short buffer takes what fits.
        EXPECT_EQ(c.page->GetIconHelpTexts(texts, 3), 3);
        // Without a buffer nothing is written and the count is 0, even with room for three given.
        EXPECT_EQ(c.page->GetIconHelpTexts(nullptr, 3), 0);
    }
    // Indices one past the end and below zero give an entry with text 0 instead of reading outside
    // the table.
    EXPECT_EQ(FeGroupTestBonfireLevelUp::GetIconHelpEntry(FeGroupTestBonfireLevelUp::kIconHelpEntryCount).text, 0);
    EXPECT_EQ(FeGroupTestBonfireLevelUp::GetIconHelpEntry(-1).text, 0);
}

// A window for the help to be pushed on, with an empty owner update.
class HelpWindow : public FrontendEx::FexMenuWindow {
public:
    void UpdateOwner(zk_float32, const FeMenuInput&) override {}
};

TEST_F(LevelUpMarkerTest, TheHelpButtonPushesTheIconHelpOnTheCursorsEntry) {
    FeGroupTestBonfireLevelUp page(&player, MakeBonfireLevelUpPageConfig(player));
    FrontendEx::FexIconHelpDialogBase help(nullptr);
    HelpWindow window;
    class Owner : public FeGroupBase {
    } owner;
    window.SetWindowOwner(&owner);
    page.OnButton4000();  // no help group, no window: nothing
    page.SetIconHelp(&help);
    page.SetMenuWindow(&window);
    // Without a scene no part resolves: nothing is listed.
    EXPECT_EQ(page.SetUpIconHelp(nullptr), 0);
    page.SetCursor(FeGroupTestBonfireLevelUp::kConfirmItem);
    page.OnButton4000();
    // Three leading entries and nine attributes come first, so the confirm button opens on index
    // 12. The index is set even though no entry could be listed without a scene.
    EXPECT_EQ(help.GetCurrentItemId(), 12);
    EXPECT_EQ(window.GetTopGroup(), &help);
    help.Close();
}

// Three of the icon help's parts: one of both modes, one of each mode alone.
class HelpPartsLayout {
public:
    // Builds the layout in steps that depend on each other: the bytes are written, the file is
    // attached to them and the scene is created from the file. The vector must not change
    // afterwards, because the file was given a pointer into it.
    HelpPartsLayout() {
        using ZKTest::FloTreeGroup;
        using ZKTest::FloTreeLeaf;
        bytes = ZKTest::WriteFloFile(ZKTest::FloTreeSpec(
            {FloTreeGroup(99992544, {FloTreeGroup(3010396, {FloTreeLeaf(1)}), FloTreeGroup(3010397, {FloTreeLeaf(2)}),
                                     FloTreeGroup(3010357, {FloTreeLeaf(3)})})},
            ZKTest::FloTreeOptions()));
        EXPECT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        scene = FeLayoutSystem::CreateScene(&file, 0, 0, 0);
        holder.SetScene(scene);
    }
    // The body runs before the members are destroyed, so the scene goes while the file and its
    // bytes still exist. The null check covers a scene that could not be created.
    ~HelpPartsLayout() {
        if (scene != nullptr) FeLayoutSystem::DestroyScene(scene);
    }
    // A part that is missing from the scene counts as hidden. The test expects each of the three
    // parts to be visible in at least one mode, so a missing part would still make it fail.
    bool Hidden(zk_uint32 part) const {
        const zk_uint32 path[] = {99992544, part};
        FeComponentBase* found = scene->FindComponentByPath(path, 2);
        return found == nullptr || found->IsHidden();
    }
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    FeLayoutSceneLinked* scene = nullptr;
    FrontendEx::FexLayoutSceneHolder holder;
};

TEST_F(LevelUpMarkerTest, TheIconHelpShowsTheModesPartsAndListsThoseTheSceneHas) {
    // Declared before the layout, so the layout system is still there when the layout destroys its
    // scene.
    FeLayoutTestSupport::SystemOnHeap system;
    HelpPartsLayout layout;
    ASSERT_NE(layout.scene, nullptr);
    LevelUpTargetSet startingClass;
    struct Case {
        bool reallocation;
        std::vector<zk_int32> listed;
    };
    const Case cases[] = {{false, {909000, 909002}}, {true, {909000, 909001}}};
    // Both cases use the same scene. The second must therefore show part 3010397, which the first
    // hid, and hide 3010357, which the first showed; setting only one direction would fail here.
    for (const Case& c : cases) {
        FeGroupTestBonfireLevelUp page(&player, c.reallocation ? MakeReallocationPageConfig(player, startingClass)
                                                               : MakeBonfireLevelUpPageConfig(player));
        FrontendEx::FexIconHelpDialogBase help(nullptr);
        page.SetIconHelp(&help);
        // The scene has three parts and one belongs to the other mode, so two are listed. Entries
        // of the mode whose parts the scene lacks are left out.
        ASSERT_EQ(page.SetUpIconHelp(&layout.holder), 2) << c.reallocation;
        ASSERT_EQ(help.GetEntryCount(), 2);
        for (zk_int32 n = 0; n < 2; ++n) EXPECT_EQ(help.GetEntry(n).messageId, c.listed[n]) << c.reallocation;
        EXPECT_FALSE(layout.Hidden(3010396));
        EXPECT_EQ(layout.Hidden(3010397), !c.reallocation) << "909001 belongs to re-allocation";
        EXPECT_EQ(layout.Hidden(3010357), c.reallocation) << "909002 belongs to level-up";
    }
}

}  // namespace FeGroupTestBonfireLevelUpTest
