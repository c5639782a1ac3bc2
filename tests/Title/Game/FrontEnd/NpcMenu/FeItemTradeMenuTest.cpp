// The item box on the two-list menu: the tab's carried items on the left, the box entries of the
// same kinds on the right; a decided entry moves to the other side and both lists refresh once,
// a failed move (no count, a refused transfer) refreshes nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/NpcMenu/support/NpcMenuWorldFake.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Game/FrontEnd/support/FeItemTestSupport.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeItemTradeMenu.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeItemTradeWorld.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"

namespace FeItemTradeMenuTest {

// Registers itself as the current trade world for its lifetime, so the page under test needs no
// reference to it. Transfers are recorded with index and count, and accept scripts the answer.
class TradeWorld : public FeItemTradeWorld {
public:
    TradeWorld() { SetFeItemTradeWorld(this); }
    ~TradeWorld() override { SetFeItemTradeWorld(nullptr); }
    bool TransferItem(zk_int32 index, zk_int32 count) override {
        moves.push_back({index, count});
        // Setting accept to false plays a refused transfer, which the page must treat as a failed
        // move although the call itself was recorded.
        return accept;
    }
    void UnlockTrophy(zk_int32 number) override { unlocked.push_back(number); }
    std::vector<std::pair<zk_int32, zk_int32>> moves;
    std::vector<zk_int32> unlocked;
    bool accept = true;
};

// Property bit set on an item to make it a stacking one; an item without it moves whole, with
// count -1.
constexpr zk_uint8 kStacks = 0x04;

// Common ground for the box page: helpers that fill the two sides through the fake inventory, and
// RunModal, which plays a started move to its end. The inventory has to be filled before the lists
// are refreshed, because the lists are built from it.
class FeItemBoxTradePageTest : public FeItemTest::ItemFixture {
protected:
    // A carried entry listed under the kind.
    void Carry(zk_int32 kind, zk_uint16 slot, zk_int32 itemId) { inventory.AddStored(kind, slot, itemId, 0); }
    // A box entry (the box's one list) whose item type is the kind's row.
    void Store(zk_int32 kind, zk_uint16 slot, zk_int32 itemId) {
        // Box entries share list 2000 whatever their kind, so the row passed here is what tells
        // the page which tab an entry belongs to.
        inventory.AddStored(2000, slot, itemId, static_cast<zk_uint8>(GetItemKindIndex(kind)));
    }
    // Runs the page's modal job to its end.
    zk_int32 RunModal(FeItemBoxTradePage& page) {
        FeJob* job = page.GetModalJob();
        // -1 means that the page started no job, which is how an ignored entry is told from a move
        // that failed.
        if (job == nullptr) return -1;
        FeJobUpdateContext context;
        // A job that does not end would hang the test, so the loop stops after eight updates; the
        // unfinished result then fails the caller's check.
        for (int n = 0; n < 8 && job->GetResult() != FeJob::kFinished && job->GetResult() != FeJob::kFailed; ++n) job->Update(FeMenuTest::kFrame, context);
        // The result is read before ClearModalJob, since the page may hold the last reference to
        // the job.
        const zk_int32 result = job->GetResult();
        page.ClearModalJob();
        return result;
    }
    FeJobTest::FeDynamicHeapFixture heaps;
    TradeWorld world;
};

// Four entries go in and three come out: kind 130 belongs to another tab, so the right list of the
// first tab shows slot 3850 alone.
TEST_F(FeItemBoxTradePageTest, ListsTheTabsCarriedItemsAndTheBoxEntriesOfItsKinds) {
    Carry(700, 5, 1000);
    Carry(700, 6, 1001);
    Store(700, 3850, 1002);
    Store(130, 3851, 1003);  // another tab's kind
    FeItemBoxTradePage page;
    EXPECT_EQ(page.GetSetup().title.id, FeItemBoxTradePage::kTitle);
    EXPECT_EQ(page.GetSetup().helpB.id, FeItemBoxTradePage::kHelp);
    EXPECT_EQ(page.GetLeftTitle().id, FeItemBoxTradePage::kLeftTitle);
    EXPECT_EQ(page.GetRightTitle().id, FeItemBoxTradePage::kRightTitle);
    ASSERT_EQ(page.GetCategoryCount(), FeItemBoxMenu::kTabCount);
    // Fills both lists for the current tab, and the counts are read after it.
    page.RefreshItemList(ItemSelectDialog::kSelectFirst);
    EXPECT_EQ(page.GetLeftDialog().GetItemList().GetCount(), 2);
    ASSERT_EQ(page.GetRightDialog().GetItemList().GetCount(), 1);
    EXPECT_EQ(page.GetRightDialog().GetItemList().GetEntry(0).slot, 3850);
}

// Each of the first three tabs has an entry on a single side, which is enough to keep it usable.
// Tab 3 has none on either side, and indexes outside the tabs count as empty.
TEST_F(FeItemBoxTradePageTest, ATabIsGreyedOnlyWhenNeitherSideHoldsItsKinds) {
    Carry(700, 5, 1000);   // tab 0: carried only
    Store(130, 3851, 1003);  // tab 2: in the box only
    Store(120, 3852, 1004);  // tab 1 lists every weapon kind
    const FeItemBoxTradePage page;
    EXPECT_FALSE(page.IsCategoryEmpty(0));
    EXPECT_FALSE(page.IsCategoryEmpty(1));
    EXPECT_FALSE(page.IsCategoryEmpty(2));
    EXPECT_TRUE(page.IsCategoryEmpty(3));
    EXPECT_TRUE(page.IsCategoryEmpty(-1));
    EXPECT_TRUE(page.IsCategoryEmpty(FeItemBoxMenu::kTabCount));
}

// Runs one decided entry per case through the page and compares three things: the job's end, the
// transfer made and the number of refreshes. A refresh comes last in the sequence, so a move that
// stops early leaves the count alone.
TEST_F(FeItemBoxTradePageTest, AMoveRefreshesBothListsOnceAndAFailedOneNothing) {
    Carry(700, 5, 1000);
    Store(700, 3850, 1002);
    // Item 1000 becomes a stacking one and 1002 does not, which is why slot 5 moves with count 1
    // and slot 3850 with -1.
    inventory.propertyFlags[1000] = kStacks;
    // The box moves an item whose line says it may be stored (marker bit 2) and is held.
    inventory.AddSecondary(10, 4100, 1000, 0).marker = 0x02;
    inventory.AddSecondary(10, 4101, 1002, 0).marker = 0x02;
    inventory.SetAmount(3850, 1);
    struct Case {
        zk_uint16 slot;
        bool right;
        zk_int32 held;  // of a stacking entry; -1: it does not stack
        bool accept;
        std::pair<zk_int32, zk_int32> move;  // index -1: nothing moves
        bool refreshes;
        // False where the entry is ignored before any job is made; the other cases leave the
        // default.
        bool runs = true;
    };
    const Case cases[] = {
        // A stack of one moves at once, without the count dialog.
        {5, false, 1, true, {5, 1}, true},
        // No unit held: the entry is greyed and ignored.
        {5, false, 0, true, {-1, 0}, false, false},
        // A box index moves back whole.
        {3850, true, -1, true, {3850, -1}, true},
        // A refused transfer ends the sequence silently.
        {3850, true, -1, false, {3850, -1}, false},
    };
    for (const Case& c : cases) {
        world.moves.clear();
        world.accept = c.accept;
        // A held of -1 leaves the amount alone, so slot 3850 keeps the single unit set above.
        if (c.held >= 0) inventory.SetAmount(c.slot, c.held);
        // A fresh page for each case keeps the job and the lists of one case out of the next.
        FeItemBoxTradePage page;
        // Whatever refreshes the page has made so far are subtracted, so the check counts those of
        // the move alone.
        const zk_int32 before = page.GetListRefreshCount();
        // The key names the side as well as the slot: a carried entry and a stored one are
        // different contents to the page.
        const FeItemSlotKey key = Key(c.slot, c.right ? FeItemContent::kBoxStored : FeItemContent::kBoxCarried);
        if (c.right)
            page.OnRightItemDecided(key, ItemCellParts());
        else
            page.OnLeftItemDecided(key, ItemCellParts());
        // The three outcomes are no job (-1) for the greyed entry, kFinished where the lists
        // refresh and kFailed for the refused transfer.
        EXPECT_EQ(RunModal(page), !c.runs ? -1 : c.refreshes ? FeJob::kFinished : FeJob::kFailed)
            << c.slot << " " << c.held;
        EXPECT_EQ(page.GetGroupCount(), 0) << "no count dialog";
        if (c.move.first < 0)
            EXPECT_TRUE(world.moves.empty());
        else
            EXPECT_EQ(world.moves, (std::vector<std::pair<zk_int32, zk_int32>>{c.move}));
        EXPECT_EQ(page.GetListRefreshCount() - before, c.refreshes ? 1 : 0) << c.slot << " " << c.held;
    }
    // The list's empty entry moves nothing.
    FeItemBoxTradePage page;
    // An empty cell has no slot to move, so deciding it must not even start a job.
    page.OnLeftItemDecided(Key(FeItemSlotKey::kNoSlot, FeItemContent::kBoxCarried), ItemCellParts());
    EXPECT_EQ(page.GetModalJob(), nullptr);
}

// The page has at most one list on top of the tabs. OnDecide enters the left one, SwitchList
// exchanges it for the other, and OnItemDecided moves the entry from whichever is active.
TEST_F(FeItemBoxTradePageTest, TheSwitchMovesTheInputBetweenTheListsAndDecidesGoToTheActiveOne) {
    Carry(700, 5, 1000);
    Store(700, 3850, 1002);
    inventory.AddSecondary(10, 4100, 1000, 0).marker = 0x02;
    inventory.AddSecondary(10, 4101, 1002, 0).marker = 0x02;
    inventory.SetAmount(5, 1);
    inventory.SetAmount(3850, 1);
    FeItemBoxTradePage page;
    page.Open();
    page.RefreshItemList(ItemSelectDialog::kSelectFirst);
    EXPECT_FALSE(page.CanSwitchList()) << "no list active yet";
    page.OnDecide();
    ASSERT_EQ(page.GetActiveDialog(), &page.GetLeftDialog()) << "the left list comes first";
    EXPECT_TRUE(page.CanSwitchList());
    page.SwitchList();
    ASSERT_EQ(page.GetActiveDialog(), &page.GetRightDialog());
    EXPECT_EQ(page.GetTopGroup(), &page.GetRightDialog());
    // The count stays 1 after the switch: the right list has replaced the left one and was not put
    // on top of it.
    EXPECT_EQ(page.GetGroupCount(), 1);
    // The right list is active, so the entry is taken as one leaving the box: slot 3850 goes with
    // -1.
    page.OnItemDecided(Key(3850, FeItemContent::kBoxStored), ItemCellParts());
    EXPECT_FALSE(page.CanSwitchList()) << "a job runs";
    // RunModal also clears the job, and that is what lets the SwitchList below work again.
    EXPECT_EQ(RunModal(page), FeJob::kFinished);
    EXPECT_EQ(world.moves, (std::vector<std::pair<zk_int32, zk_int32>>{{3850, -1}}));
    page.SwitchList();
    EXPECT_EQ(page.GetActiveDialog(), &page.GetLeftDialog());
}

// CanSort is checked as its conditions change: first with the tabs closed, then open with nothing
// running, and last with the sort dialog's own job in the way.
TEST_F(FeItemBoxTradePageTest, SortingNeedsOpenTabsNoJobAndACategoryWithSortKeys) {
    Carry(700, 5, 1000);
    FeItemBoxTradePage page;
    EXPECT_FALSE(page.CanSort()) << "the tabs are not open";
    page.Open();
    ASSERT_TRUE(page.GetTabs().IsActiveNext());
    const FeItemSortKey* keys = nullptr;
    const bool hasKeys = FeGetSortKeys(page.GetCurrentCategory(), &keys) > 0;
    // Asserted so that the checks that follow cannot pass merely because the category has no keys.
    ASSERT_TRUE(hasKeys) << int(page.GetCurrentCategory());
    EXPECT_EQ(page.CanSort(), hasKeys);
    page.OpenSortDialog();
    EXPECT_EQ(page.GetModalJob() != nullptr, hasKeys);
    EXPECT_FALSE(page.CanSort()) << "a job runs";
    page.ClearModalJob();
}

// The pointer over the two lists, with the layout's answers scripted.
class Targets : public FeItemTradeMenu::PointerTargets {
public:
    // Answers by list alone and ignores the position, so a test says what is under the pointer
    // without a layout.
    zk_int32 HitListEntry(zk_int32 list, zk_float32, zk_float32) override { return entries[list]; }
    zk_int32 HitTab(zk_float32, zk_float32) override { return tab; }
    bool HitMenuArea(zk_float32, zk_float32) override { return inside; }
    // Indexed by list, with -1 for no entry under the pointer; the tab below uses -1 in the same
    // way.
    zk_int32 entries[2] = {-1, -1};
    zk_int32 tab = -1;
    bool inside = true;
};

// A job that runs until the test drops it.
class RunningJob : public FeBasicJob {
public:
    // Doing nothing here leaves the job without a result, so the page counts as busy until the job
    // is cleared.
    void Update(zk_float32, FeJobUpdateContext&) override {}
};

// The list shows the entries (carried kind) given.
void SetList(ItemSelectDialog& dialog, const std::vector<zk_uint16>& slots) {
    // The list goes straight to the dialog, past the inventory, so a test can empty one side
    // without moving anything.
    std::unique_ptr<FeItemList> list = std::make_unique<FeItemList>();
    // count serves as the next free index and ends as the number of slots given.
    for (zk_uint16 slot : slots) list->lines[list->count++] = FeItemList::Line{slot, 0};
    dialog.SetItemList(dialog.GetCategory(), *list, ItemSelectDialog::kKeepEntry, FeItemData());
}

// A click is a press and sits in pressed, while the move below is reported in held. A test that
// mixes the two fields gets no reaction.
FeMenuInput Click() {
    FeMenuInput input;
    input.pressed = FeInputBit::kPointerButton1;
    return input;
}

FeMenuInput Moved() {
    FeMenuInput input;
    input.held = FeInputBit::kPointerMoved;
    return input;
}

// Opens a filled page with scripted pointer answers. The left list has two entries and the right
// one has one, so index 1 is valid on the left only, and both sides can be entered.
class FeItemTradeMenuPointerTest : public FeItemBoxTradePageTest {
protected:
    // Two carried entries of the first tab and one box entry of its kind.
    void SetUp() override {
        FeItemBoxTradePageTest::SetUp();
        Carry(700, 5, 1000);
        Carry(700, 6, 1001);
        Store(700, 3850, 1002);
        inventory.AddSecondary(10, 4100, 1000, 0).marker = 0x02;
        inventory.AddSecondary(10, 4101, 1002, 0).marker = 0x02;
        inventory.SetAmount(5, 1);
        inventory.SetAmount(6, 1);
        inventory.SetAmount(3850, 1);
        // The manager and the pointer targets are set before Open, so the page works with the
        // scripted answers from its first frame on.
        page.SetFrontEndManager(&front.manager);
        page.SetPointerTargets(&targets);
        page.Open();
        page.RefreshItemList(ItemSelectDialog::kSelectFirst);
    }
    void TearDown() override {
        // The job goes first, then the page closes, and the base fixture is taken down last, while
        // nothing of the page is open any more. Some tests have closed the page already, hence the
        // check.
        page.ClearModalJob();
        if (page.IsActiveNext()) page.Close();
        FeItemBoxTradePageTest::TearDown();
    }
    // The pointer moved this frame, as the front-end manager saw it.
    void PointerMoved() {
        // Scripts the manager's own pointer. HandlePointer is given its input directly, but
        // FindDecideTarget takes none, so it has to learn here that the pointer is in use.
        FePointerState* pointer = front.manager.GetPointerState();
        pointer->ApplyEvent(FePointerState::kMove, 10, 10, 0);
        pointer->Derive(true);
    }
    // The page keeps pointers to the manager and the targets. Members are destroyed in reverse
    // order, so declaring the page last makes it go first.
    FeCommonTest::ManagerWithCommon front;
    Targets targets;
    FeItemBoxTradePage page;
};

TEST_F(FeItemTradeMenuPointerTest, AClickWithNoListOpenClosesOutsideTheMenuAndLeavesTabsToTheTabs) {
    struct Case {
        zk_int32 tab;
        bool inside;
        bool handled;
        bool stays;
    };
    const Case cases[] = {
        {-1, false, true, false},  // outside the menu: it closes
        {-1, true, true, true},    // on the menu: consumed, nothing else
        {3, false, false, true},   // on a tab: the tabs' own
    };
    for (const Case& c : cases) {
        // The first case closes the page, so it is opened again for the ones after it.
        if (!page.IsActiveNext()) page.Open();
        targets.tab = c.tab;
        targets.inside = c.inside;
        // The return value says whether the click was used up. On a tab it is false, so that the
        // tabs can still act on it, even though the point does not count as inside the menu.
        EXPECT_EQ(page.HandlePointer(Click()), c.handled) << c.tab << c.inside;
        EXPECT_EQ(page.IsActiveNext(), c.stays) << c.tab << c.inside;
    }
}

// With a list open, a click elsewhere is left to that list and reports false. On a tab the page
// takes it: the list is left and the lists are entered anew.
TEST_F(FeItemTradeMenuPointerTest, AClickOnATabWhileAListHasTheInputLeavesItAndEntersTheListsAgain) {
    page.OnDecide();
    ASSERT_EQ(page.GetTopGroup(), &page.GetLeftDialog());
    // The right list is made active so that coming back to the left one can be seen.
    page.SwitchList();
    ASSERT_EQ(page.GetTopGroup(), &page.GetRightDialog());
    // Off the tabs a click is the list's.
    EXPECT_FALSE(page.HandlePointer(Click()));
    EXPECT_EQ(page.GetTopGroup(), &page.GetRightDialog());
    targets.tab = 0;
    EXPECT_TRUE(page.HandlePointer(Click()));
    // One group means that the right list was removed before the left one was entered.
    EXPECT_EQ(page.GetGroupCount(), 1);
    EXPECT_EQ(page.GetActiveDialog(), &page.GetLeftDialog()) << "entered again: the left list comes first";
    EXPECT_TRUE(page.IsActiveNext());
}

// Follows one pointer across the lists. HandlePointer returns true when the move made it enter or
// switch a list, and false when the active list is to handle it, a job runs, or nothing is hit.
TEST_F(FeItemTradeMenuPointerTest, AMoveOverAnEntryEntersThatListThereAndOverTheOtherListSwitches) {
    // With no list open, the entry under the pointer takes the input.
    targets.entries[FeItemTradeMenu::kRightList] = 0;
    PointerMoved();
    EXPECT_TRUE(page.HandlePointer(Moved()));
    ASSERT_EQ(page.GetActiveDialog(), &page.GetRightDialog());
    EXPECT_EQ(page.GetTopGroup(), &page.GetRightDialog());
    // Over the active list the list handles it.
    EXPECT_FALSE(page.HandlePointer(Moved()));
    EXPECT_EQ(page.GetActiveDialog(), &page.GetRightDialog());
    // Over the other one the input switches, but not while a job runs.
    targets.entries[FeItemTradeMenu::kRightList] = -1;
    targets.entries[FeItemTradeMenu::kLeftList] = 1;
    // A modal job that does not end stands for a move in progress; switching lists under it would
    // change the side it was started from.
    page.SetModalJob(ZKUT::ZKReferencePointer<FeJob>(FeNewDynamic<RunningJob>().Get()));
    EXPECT_FALSE(page.HandlePointer(Moved()));
    EXPECT_EQ(page.GetActiveDialog(), &page.GetRightDialog());
    page.ClearModalJob();
    // The same input as before now switches, so the job was the only thing that held it back.
    EXPECT_TRUE(page.HandlePointer(Moved()));
    EXPECT_EQ(page.GetActiveDialog(), &page.GetLeftDialog());
    // Nothing under the pointer: nothing.
    targets.entries[FeItemTradeMenu::kLeftList] = -1;
    EXPECT_FALSE(page.HandlePointer(Moved()));
}

// An entry is under the pointer and the pointer has moved, which would enter the left list on an
// open page. The input goes through Update, as in a real frame, and must have no effect after
// Close.
TEST_F(FeItemTradeMenuPointerTest, AClosedMenuTakesNoPointer) {
    page.Close();
    targets.entries[FeItemTradeMenu::kLeftList] = 0;
    PointerMoved();
    page.Update(FeMenuTest::kFrame, Moved());
    EXPECT_EQ(page.GetActiveDialog(), nullptr);
    EXPECT_EQ(page.GetGroupCount(), 0);
}

// FindDecideTarget has two modes. While the pointer has not moved it picks the first list with
// entries; after a move it asks the targets, left before right, and accepts an index that the list
// really has.
TEST_F(FeItemTradeMenuPointerTest, TheDecideTargetIsThePointersEntryOtherwiseTheFirstNonEmptyList) {
    // Keys: the left list's first entry.
    FeItemTradeMenu::DecideTarget target = page.FindDecideTarget();
    EXPECT_EQ(target.dialog, &page.GetLeftDialog());
    EXPECT_EQ(target.index, 0);
    // The pointer: the left list wins where both answer.
    PointerMoved();
    targets.entries[FeItemTradeMenu::kLeftList] = 1;
    targets.entries[FeItemTradeMenu::kRightList] = 0;
    target = page.FindDecideTarget();
    EXPECT_EQ(target.dialog, &page.GetLeftDialog());
    EXPECT_EQ(target.index, 1);
    targets.entries[FeItemTradeMenu::kLeftList] = 5;  // past its entries
    // The left list holds indexes 0 and 1, so 5 is rejected and the right list's entry 0 is taken
    // instead.
    target = page.FindDecideTarget();
    EXPECT_EQ(target.dialog, &page.GetRightDialog());
    EXPECT_EQ(target.index, 0);
    targets.entries[FeItemTradeMenu::kRightList] = -1;
    // There is no falling back to the keys' choice here, although both lists have entries.
    EXPECT_EQ(page.FindDecideTarget().dialog, nullptr) << "the pointer over nothing decides nothing";
    page.OnDecide();
    // OnDecide follows the same rule, so without a target no list is entered.
    EXPECT_EQ(page.GetGroupCount(), 0);
}

// A move can take the last entry of the active list, which would leave the input on a list with
// nothing to decide. The next Update corrects this: it goes to the other list if that has entries,
// otherwise back to the tabs.
TEST_F(FeItemTradeMenuPointerTest, AListRunEmptyGivesTheInputToTheOtherOrBackToTheTabs) {
    page.OnDecide();
    ASSERT_EQ(page.GetActiveDialog(), &page.GetLeftDialog());
    // Everything carried went into the box.
    SetList(page.GetLeftDialog(), {});
    EXPECT_EQ(page.FindDecideTarget().dialog, &page.GetRightDialog()) << "the keys decide on the box now";
    // Emptying the list changes nothing by itself; the input passes over in this frame.
    page.Update(FeMenuTest::kFrame, FeMenuInput());
    EXPECT_EQ(page.GetActiveDialog(), &page.GetRightDialog());
    EXPECT_EQ(page.GetTopGroup(), &page.GetRightDialog());
    // And the box emptied too.
    SetList(page.GetRightDialog(), {});
    EXPECT_EQ(page.FindDecideTarget().dialog, nullptr);
    page.Update(FeMenuTest::kFrame, FeMenuInput());
    EXPECT_EQ(page.GetActiveDialog(), nullptr);
    EXPECT_EQ(page.GetGroupCount(), 0);
    // Running out of entries does not close the menu, since another tab may still have some.
    EXPECT_TRUE(page.IsActiveNext());
}

// The guide depends on two things: whether commands may be collected at all, and whether a list
// has the input. The first holds on the tabs too, but the switch key appears once a list is
// entered.
TEST_F(FeItemTradeMenuPointerTest, TheKeyGuideListsTheSwitchKeysOnlyWhileTheListsHaveControl) {
    const auto hasSwitch = [this]() {
        // A fresh list for each call, so entries of an earlier one cannot be found again.
        FrontendEx::FexKeyGuideList list;
        page.GetKeyGuide(list);
        for (zk_int32 i = 0; i < list.count; ++i)
            if (list.entries[i].key == FrontendEx::FexKeyGuideKey::At(FeItemMenuKey::kSwitchList)) return true;
        return false;
    };
    EXPECT_TRUE(page.CanCollectCommands());
    EXPECT_FALSE(hasSwitch()) << "no list has the input";
    page.OnDecide();
    EXPECT_TRUE(hasSwitch());
    // The sub-state is set on the right dialog while the left one is active: a busy dialog on
    // either side blocks the commands.
    page.GetRightDialog().SetSubState(0, true);
    EXPECT_FALSE(page.CanCollectCommands());
    page.GetRightDialog().SetSubState(0, false);
    // A parallel job blocks as a modal one does, and the guide is then empty, not just without the
    // switch key.
    page.SetParallelJob(ZKUT::ZKReferencePointer<FeJob>(FeNewDynamic<RunningJob>().Get()));
    EXPECT_FALSE(page.CanCollectCommands());
    FrontendEx::FexKeyGuideList list;
    page.GetKeyGuide(list);
    EXPECT_EQ(list.count, 0);
    page.ClearParallelJob();
    // Another group over the lists (the count dialog) takes the guide.
    page.PushGroup(&page.GetRules().GetCountDialog());
    // The lists are still open below, but the topmost group is no longer one of them.
    EXPECT_FALSE(page.CanCollectCommands());
}

TEST_F(FeItemTradeMenuPointerTest, ReleasingTheItemsClosesTheItemExplanation) {
    // A second page that is not opened, so the one close counted comes from ReleaseItems and not
    // from the fixture's page.
    FeItemBoxTradePage other;
    other.SetFrontEndManager(&front.manager);
    const zk_int32 before = front.Common()->itemInfoCloses;
    other.ReleaseItems(GetFeDynamicAllocator());
    EXPECT_EQ(front.Common()->itemInfoCloses, before + 1);
}

// Plays the count question by hand, because RunModal would only use up its updates while the
// dialog waits. Cancelling makes the job fail, which ends the sequence before the transfer and the
// refresh.
TEST_F(FeItemTradeMenuPointerTest, AStackAsksForACountAndACancelledCountMovesAndRefreshesNothing) {
    inventory.propertyFlags[1000] = kStacks;
    inventory.SetAmount(5, 3);
    page.OnDecide();
    const zk_int32 refreshes = page.GetListRefreshCount();
    page.OnItemDecided(Key(5, FeItemContent::kBoxCarried), ItemCellParts());
    FeJob* job = page.GetModalJob();
    ASSERT_NE(job, nullptr);
    FeJobUpdateContext context;
    // The dialog is pushed by the job's first update, not by OnItemDecided, so it is not on top
    // before this.
    job->Update(FeMenuTest::kFrame, context);
    FeGroupNpcMenuNumSelect& count = page.GetRules().GetCountDialog();
    ASSERT_EQ(page.GetTopGroup(), &count) << "three held: the count dialog asks";
    // The limit is the amount held, 3.
    EXPECT_EQ(count.GetMaxCount(), 3);
    // Answers the dialog; the job learns of it in the updates that follow.
    count.OnCancel();
    for (int n = 0; n < 8 && job->GetResult() != FeJob::kFinished && job->GetResult() != FeJob::kFailed; ++n)
        job->Update(FeMenuTest::kFrame, context);
    EXPECT_EQ(job->GetResult(), FeJob::kFailed);
    EXPECT_TRUE(world.moves.empty());
    EXPECT_EQ(page.GetListRefreshCount(), refreshes);
}

// The variant is set as soon as an entry is decided, before the job has run: no update is made
// here. It is 1 for the left list and 0 for the right.
TEST_F(FeItemTradeMenuPointerTest, TheCountDialogTakesTheLayoutVariantOfTheDecidingList) {
    inventory.propertyFlags[1000] = kStacks;
    inventory.SetAmount(5, 3);
    page.OnDecide();
    ASSERT_EQ(page.GetActiveDialog(), &page.GetLeftDialog());
    page.OnItemDecided(Key(5, FeItemContent::kBoxCarried), ItemCellParts());
    EXPECT_EQ(page.GetRules().GetCountDialog().GetLayoutVariant(), 1);
    // SwitchList is refused while a job runs, so the first one is dropped before changing sides.
    page.ClearModalJob();
    page.SwitchList();
    // This entry does not stack and would not ask for a count, yet the variant still follows the
    // side.
    page.OnItemDecided(Key(3850, FeItemContent::kBoxStored), ItemCellParts());
    EXPECT_EQ(page.GetRules().GetCountDialog().GetLayoutVariant(), 0);
}

// The two list titles of a layout, each a text under its part.
class TitleLayout : public FrontendEx::FexLayoutResourceProxy {
public:
    TitleLayout() {
        using ZKTest::FloTreeGroup;
        using ZKTest::FloTreeText;
        // Builds the smallest layout that has both titles: the title part holds a left and a right
        // part, and each of these has a text with the same id. The text id alone is therefore
        // ambiguous, and the full path is needed to find one.
        bytes = ZKTest::WriteFloFile(ZKTest::FloTreeSpec(
            {FloTreeGroup(FeItemTradeMenu::kTitlePart,
                          {FloTreeGroup(FeItemTradeMenu::kLeftTitlePart, {FloTreeText(FeItemTradeMenu::kTitleText)}),
                           FloTreeGroup(FeItemTradeMenu::kRightTitlePart, {FloTreeText(FeItemTradeMenu::kTitleText)})})},
            ZKTest::FloTreeOptions()));
        // bytes is a member, so the buffer stays alive as long as the file attached to it; being
        // declared first, it is also destroyed after it.
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    const FeLayoutFile* GetLayout() override { return loaded ? &file : nullptr; }
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    bool loaded = false;
};

TEST_F(FeItemBoxTradePageTest, OpeningPutsTheListTitlesOnTheirPartsAndALayoutWithoutPointerPartNeverCloses) {
    FeLayoutTestSupport::SystemOnHeap system;
    ZKTest::MessageTexts texts;
    texts.Set(FeItemBoxTradePage::kTextCategory, FeItemBoxTradePage::kLeftTitle, u"Carried");
    texts.Set(FeItemBoxTradePage::kTextCategory, FeItemBoxTradePage::kRightTitle, u"Box");
    TitleLayout layout;
    ASSERT_TRUE(layout.loaded);
    ItemMenuSetup setup;
    setup.layoutSource = &layout;
    FeItemBoxTradePage page(setup);
    // Opening creates the scene from the layout and writes the two titles, so the scene is asked
    // for afterwards.
    page.Open();
    FeLayoutSceneLinked* scene = page.GetSceneProxy()->GetScene();
    ASSERT_NE(scene, nullptr);
    const auto textAt = [scene](zk_uint32 part) {
        // From the title part over the left or right part to the text.
        const zk_uint32 path[] = {FeItemTradeMenu::kTitlePart, part, FeItemTradeMenu::kTitleText};
        FeComponentBase* found = scene->FindComponentByPath(path, 3);
        auto* field = dynamic_cast<FeComponentTextField*>(found);
        // A text field may sit inside the composite its id names.
        if (auto* composite = dynamic_cast<FeComponentComposite*>(found); field == nullptr && composite != nullptr)
            field = dynamic_cast<FeComponentTextField*>(composite->GetFirstChild());
        // A missing field or text gives "-", so a failed check shows that nothing was found and
        // does not crash.
        return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"-";
    };
    EXPECT_EQ(textAt(FeItemTradeMenu::kLeftTitlePart), u"Carried");
    EXPECT_EQ(textAt(FeItemTradeMenu::kRightTitlePart), u"Box");
    // The layout has no pointer part: a click with no list open never closes the menu.
    FeMenuInput click;
    click.pressed = FeInputBit::kPointerButton1;
    // The click is consumed and the page stays, the same outcome as for a click on the menu's own
    // area.
    EXPECT_TRUE(page.HandlePointer(click));
    EXPECT_TRUE(page.IsActiveNext());
    page.Close();
}

// One row of four cells of the left list, each a square of kCellSize at (kCellPitch * c, kCellsY).
constexpr zk_float32 kCellSize = 40.0f;
// The pitch is larger than the cell, which leaves a gap of 20 between neighbours: the cells cover
// x from 0 to 40, 60 to 100, 120 to 160 and 180 to 220.
constexpr zk_float32 kCellPitch = 60.0f;
constexpr zk_float32 kCellsY = 300.0f;

class LeftListLayout : public FrontendEx::FexLayoutResourceProxy {
public:
    LeftListLayout() {
        using ZKTest::FloTreeGroup;
        using ZKTest::FloTreeLeaf;
        std::vector<ZKTest::FloTreeNode> cells;
        // The cells have consecutive ids, and the column is found again below as the id minus
        // 99992000.
        for (zk_uint32 c = 0; c < 4; ++c) cells.push_back(FloTreeGroup(99992000 + c, {FloTreeLeaf(99992544)}));
        ZKTest::FloTreeOptions options;
        options.labels = {102, 103, 104, 112, 122};
        auto flo = ZKTest::FloTreeSpec({FloTreeGroup(99992574, {FloTreeGroup(99992544, cells)})}, options);
        flo.shapes[0].quads[0].hasUV = true;
        flo.shapes[0].quads[0].uv[2] = kCellSize;
        flo.shapes[0].quads[0].uv[3] = kCellSize;
        // The tree is built without positions, so the four cells are looked up by id and moved
        // into a row; the cell with id 99992002, for example, goes to x 120 and y 300.
        for (auto& group : flo.groups)
            for (auto& part : group.parts)
                if (part.lookupId >= 99992000 && part.lookupId < 99992004) {
                    part.keys[0].tx = kCellPitch * static_cast<zk_float32>(part.lookupId - 99992000);
                    part.keys[0].ty = kCellsY;
                }
        bytes = ZKTest::WriteFloFile(flo);
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    const FeLayoutFile* GetLayout() override { return loaded ? &file : nullptr; }
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    bool loaded = false;
};

// The layout can tell which cell was hit, but the entry depends on how far the list is scrolled.
// The test asks for both and checks that the scroll offset is added.
TEST_F(FeItemBoxTradePageTest, TheLayoutAnswersTheEntryACellOfAScrolledListShows) {
    FeLayoutTestSupport::SystemOnHeap system;
    // Eight entries over four cells leave room to scroll.
    for (zk_uint16 slot = 1; slot <= 8; ++slot) Carry(700, slot, 1000 + slot);
    LeftListLayout layout;
    ASSERT_TRUE(layout.loaded);
    ItemMenuSetup setup;
    setup.layoutSource = &layout;
    FeItemBoxTradePage page(setup);
    page.Open();
    // The scenes are updated once before the first hit test, so the cells are where the layout
    // puts them.
    FeLayoutSystem::UpdateScenes(0.5f);
    ItemSelectDialog& left = page.GetLeftDialog();
    ASSERT_EQ(left.GetItemList().GetCount(), 8);
    ASSERT_EQ(left.GetColumns(), 4);
    FeItemTradeMenu::PointerTargets& targets = page.GetPointerTargets();
    const zk_float32 y = kCellsY + kCellSize / 2;
    // x is 60 + 20 = 80, the middle of cell 1, which shows entry 1 while the list is unscrolled.
    EXPECT_EQ(targets.HitListEntry(FeItemTradeMenu::kLeftList, kCellPitch + kCellSize / 2, y), 1);
    // The list moves on by one entry and not by a row of four.
    ASSERT_TRUE(left.ScrollBy(1, 0));
    ASSERT_EQ(left.CellToItemIndex(0), 1) << "cell 0 shows entry 1";
    // x is 20, in cell 0. Cell and entry number differ from here on: the answer is 1, not 0.
    EXPECT_EQ(targets.HitListEntry(FeItemTradeMenu::kLeftList, kCellSize / 2, y), 1);
    // x is 180 + 20 = 200, in cell 3, and with the scroll of one that is entry 4.
    EXPECT_EQ(targets.HitListEntry(FeItemTradeMenu::kLeftList, kCellPitch * 3 + kCellSize / 2, y), 4);
    // y 0 lies above the row, which begins at 300.
    EXPECT_EQ(targets.HitListEntry(FeItemTradeMenu::kLeftList, kCellSize / 2, 0.0f), -1);
    EXPECT_EQ(targets.HitListEntry(FeItemTradeMenu::kRightList, kCellSize / 2, y), -1) << "the box has no cells";
    page.Close();
}

// The present on its page: the confirmation runs on the page through the common window.
class FeEquipmentPresentTradePageTest : public FeItemTest::ItemFixture {
protected:
    // The page is itself the window that the question runs on, so it gets the manager and no
    // separate host is needed.
    FeEquipmentPresentTradePageTest() {
        page.SetFrontEndManager(&front.manager);
    }
    // Drops a question still running at the end of a test, while the page and the fakes it uses
    // are alive.
    ~FeEquipmentPresentTradePageTest() override { page.ClearModalJob(); }
    // The cast makes the call look Update up in FexMenuWindow, the class that runs the modal job.
    void Frame() { static_cast<FrontendEx::FexMenuWindow&>(page).Update(FeMenuTest::kFrame, FeMenuInput()); }
    void Answer(zk_int32 choice) {
        // The choice has to be in place before the window counts as closed, because the job reads
        // it then; two frames let it see the closing and act on the reply.
        front.Common()->result = choice;
        front.Common()->selectState = FeWindowState::kClosed;
        Frame();
        Frame();
    }
    FeCommonTest::ManagerWithCommon front;
    NpcMenuTest::World world;
    TradeWorld trades;
    // Declared last and so destroyed first, before the manager and the worlds it refers to.
    FeEquipmentPresentTradePage page;
};

// Nothing was chosen, so there is nothing to confirm: no job is started and no event value is
// written.
TEST_F(FeEquipmentPresentTradePageTest, CancelWithoutAChoiceClosesAtOnce) {
    page.Open();
    ASSERT_TRUE(page.IsActiveNext());
    page.OnCancel();
    EXPECT_FALSE(page.IsActiveNext());
    EXPECT_EQ(page.GetModalJob(), nullptr);
    EXPECT_TRUE(world.values.empty());
}

// Follows the choice through the whole page: it shows on the right and is missing on the left, can
// be taken back, outlives a no, and is handed over on yes.
TEST_F(FeEquipmentPresentTradePageTest, AChoiceMovesRightADeclinedConfirmationReopensTheTabsAndYesGives) {
    inventory.AddStored(400, 20, 7001, 0);
    inventory.AddStored(400, 21, 7002, 0);
    page.Open();
    page.RefreshItemList(ItemSelectDialog::kSelectFirst);
    ASSERT_EQ(page.GetLeftDialog().GetItemList().GetCount(), 2);
    page.OnLeftItemDecided(Key(20, FeItemContent::kEquipPresent), ItemCellParts());
    // No refresh is called here, so the lists must have been rebuilt by the decision itself.
    ASSERT_EQ(page.GetRightDialog().GetItemList().GetCount(), 1);
    EXPECT_EQ(page.GetRightDialog().GetItemList().GetEntry(0).slot, 20);
    ASSERT_EQ(page.GetLeftDialog().GetItemList().GetCount(), 1) << "the chosen armour leaves the left list";
    EXPECT_EQ(page.GetLeftDialog().GetItemList().GetEntry(0).slot, 21);
    // Taking it back, then choosing the other one.
    page.OnRightItemDecided(Key(20, FeItemContent::kEquipPresent), ItemCellParts());
    EXPECT_EQ(page.GetRightDialog().GetItemList().GetCount(), 0);
    // After this slot 21 is the one chosen, and slot 20 must not turn up in the delivery.
    page.OnLeftItemDecided(Key(21, FeItemContent::kEquipPresent), ItemCellParts());

    // The tabs are closed by hand, so that finding them open after the no proves that the page
    // reopened them.
    page.GetTabs().Close();
    page.OnCancel();
    ASSERT_NE(page.GetModalJob(), nullptr);
    Frame();
    EXPECT_EQ(front.Common()->requests.size(), 1u) << "the confirmation asks";
    Answer(2);
    EXPECT_TRUE(page.IsActiveNext()) << "the menu stays";
    EXPECT_TRUE(page.GetTabs().IsActiveNext()) << "the tabs open again";
    EXPECT_TRUE(world.values.empty());

    // The choice of slot 21 has survived the no, so cancelling asks the same question again.
    page.OnCancel();
    Frame();
    Answer(1);
    // One unit of slot 21 is removed; slot 20 was taken back and stays with the player.
    EXPECT_EQ(inventory.discards, (std::vector<std::pair<zk_int32, zk_int32>>{{21, 1}}));
    // All four event values are written although a single piece was given.
    ASSERT_EQ(world.values.size(), 4u);
    EXPECT_EQ(trades.unlocked, std::vector<zk_int32>({FeGroupNpcMenuEquipmentPresent::kTrophy}));
    EXPECT_FALSE(page.IsActiveNext());
}

}  // namespace FeItemTradeMenuTest
