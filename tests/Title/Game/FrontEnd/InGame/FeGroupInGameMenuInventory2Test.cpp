// The inventory page over an inventory whose counts, refusals and sort values the test scripts:
// the command entries and the state mark, the marking mode (unmarking, the eighth mark, a refused
// combination), the quantity skip of an item held once, and the sort direction flip; the command
// window, the quantity dialogs in the command flows and the sort window.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Fixtures/FloTreeWriter.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/FeGroupItemNumSelectDialog.h"
#include "Fixtures/FmgFileSource.h"
#include "Fixtures/FmgWriter.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeItemSortOptions.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuInventory2.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemDataRepository.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"

namespace FeGroupInGameMenuInventory2Test {

// A minimal layout file written in memory, one group holding one leaf, so that the page can be
// built without files on disk. The byte buffer is a member declared before the file attached to
// it, so it is destroyed after that file.
class PageLayout : public FrontendEx::FexLayoutResourceProxy {
public:
    PageLayout() {
        using ZKTest::FloTreeGroup;
        using ZKTest::FloTreeLeaf;
        ZKTest::FloTreeOptions options;
        options.labels = {102, 103, 104};
        bytes = ZKTest::WriteFloFile(ZKTest::FloTreeSpec({FloTreeGroup(99992574, {FloTreeLeaf(99992544)})}, options));
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    // Gives null when attaching failed; the fixture asserts loaded first, so a broken layout stops
    // the test before a page is built on it.
    const FeLayoutFile* GetLayout() override { return loaded ? &file : nullptr; }
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    bool loaded = false;
};

// Counts per slot; the slots that cannot be dropped or discarded; the sort value per category.
class CountingInventory : public FeItemInventory {
public:
    // Looks the slot up with count first, so asking about an unknown slot answers 0 without adding
    // an entry to the map.
    zk_int32 GetSlotAmount(zk_int32 slot) override { return counts.count(slot) ? counts[slot] : 0; }
    // Drop and Discard just answer whether the slot allows it. They ignore the amount and leave
    // counts alone, so a test that needs another held number sets it itself.
    bool Drop(zk_int32 slot, zk_int32, bool) override { return noDrop.count(slot) == 0; }
    bool Discard(zk_int32 slot, zk_int32, bool) override { return noDiscard.count(slot) == 0; }
    // A category that was not set yet reads as 0, since the map's operator[] creates it with that
    // value.
    zk_int16 GetSortProperty(zk_int32 category) override { return sort[category]; }
    void SetSortProperty(zk_int32 category, zk_int16 property) override { sort[category] = property; }
    bool HasInventory() override { return true; }
    std::map<zk_int32, zk_int32> counts;
    std::set<zk_int32> noDrop;
    std::set<zk_int32> noDiscard;
    std::map<zk_int32, zk_int16> sort;
};

// Answers in place of the game world: marked lists the slots with the state mark, and sortGroup is
// returned for whatever category is asked, with -1 used as a group without options.
class MarkedWorld : public FeInventoryPageWorld {
public:
    bool HasStateMark(zk_int16 slot) const override { return marked.count(slot) != 0; }
    zk_int32 SortGroupOf(zk_uint8) const override { return sortGroup; }
    std::set<zk_int16> marked;
    zk_int32 sortGroup = 0;
};

class FeInventoryPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(layout.loaded);
        ItemMenuSetup setup;
        setup.layoutSource = &layout;
        page = std::make_unique<FeGroupInGameMenuInventory2>(setup, &inventory, nullptr, &world);
        // Slots 0 to 15 are each held once, which is the case without a quantity question. Tests
        // that want the question raise a count.
        for (zk_int32 slot = 0; slot < 16; ++slot) inventory.counts[slot] = 1;
    }
    // The page goes first, while the inventory, world, layout and heaps it was built over still
    // exist.
    void TearDown() override { page.reset(); }

    // The heaps come first among the members and are therefore destroyed last, after the system
    // and the page that are set up on top of them.
    FeJobTest::FeDynamicHeapFixture heaps;
    FeLayoutTestSupport::SystemOnHeap system;
    PageLayout layout;
    CountingInventory inventory;
    MarkedWorld world;
    std::unique_ptr<FeGroupInGameMenuInventory2> page;
};

// The sign of the sort value is the direction and its size the property. The same property flips
// the sign (3 chosen at 3 gives -3), another one keeps it (5 chosen at -3 gives -5), and an unset
// 0 counts as positive (4 gives 4).
TEST(FeInventoryPageRulesTest, ChoosingTheCurrentPropertyAgainReversesTheDirection) {
    struct Case {
        zk_int16 current;
        zk_int16 chosen;
        zk_int16 next;
    };
    const Case cases[] = {{3, 3, -3}, {-3, 3, 3}, {3, 5, 5}, {-3, 5, -5}, {0, 4, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(FeInventoryPageRules::NextSortValue(c.current, c.chosen), c.next) << c.current << " " << c.chosen;
    EXPECT_FALSE(FeInventoryPageRules::NeedsQuantity(1));
    EXPECT_TRUE(FeInventoryPageRules::NeedsQuantity(2));
    EXPECT_EQ(FeInventoryPageRules::kCommandTexts[0], 2301100);
    EXPECT_EQ(FeInventoryPageRules::kCommandTexts[4], 2301600);
}

TEST_F(FeInventoryPageTest, TheStateMarkDisablesDropAndDiscardAndTheCursorSkipsLeadingDisabledEntries) {
    world.marked = {4};
    for (zk_int32 entry = 0; entry < 5; ++entry)
        EXPECT_EQ(page->IsCommandEnabled(entry, 4), entry != 1 && entry != 2) << entry;
    inventory.noDrop = {5};
    EXPECT_FALSE(page->IsCommandEnabled(1, 5));
    EXPECT_TRUE(page->IsCommandEnabled(2, 5));
    // Entry 0 is enabled here, so the cursor has nothing to skip and starts on it.
    EXPECT_EQ(page->InitialCommand(5), 0);
}

// Marking adds a slot at the end of the list and unmarking closes the gap: marking 1, 2 and then 1
// again leaves slot 2 at index 0.
TEST_F(FeInventoryPageTest, MarkingTwiceUnmarksARefusedCombinationChangesNothingAndTheEighthFinishes) {
    page->SetMarkingMode(FeInventoryPageRules::kModeDropSeveral);
    EXPECT_TRUE(page->ToggleMark(1));
    EXPECT_TRUE(page->ToggleMark(2));
    EXPECT_TRUE(page->ToggleMark(1));
    EXPECT_EQ(page->GetMarkCount(), 1);
    EXPECT_EQ(page->GetMark(0), 2);
    inventory.noDrop = {9};
    EXPECT_FALSE(page->ToggleMark(9));
    EXPECT_EQ(page->GetMarkCount(), 1);
    // A refused slot is also reported as greyed, so what the grid shows and what ToggleMark
    // accepts agree.
    EXPECT_TRUE(page->IsGreyed(9));
    // Slot 2 is already marked, so slots 3 to 8 bring the count to seven. The count condition then
    // ends the loop before slot 9, which is refused.
    for (zk_int16 slot = 3; slot <= 9 && page->GetMarkCount() < 7; ++slot) page->ToggleMark(slot);
    ASSERT_EQ(page->GetMarkCount(), 7);
    // Seven marks start nothing, which ties the job below to the eighth mark.
    EXPECT_FALSE(page->GetLastJob());
    // The eighth mark starts the finish at once: the confirmation, the drop and the rebuild.
    EXPECT_TRUE(page->ToggleMark(12));
    EXPECT_TRUE(page->GetLastJob());
    EXPECT_EQ(page->GetModalJob(), page->GetLastJob().Get());
}

TEST_F(FeInventoryPageTest, FinishingWithoutMarksDoesNothingAndLeavingClearsTheMarks) {
    EXPECT_FALSE(page->ToggleMark(1));  // normal mode takes no marks
    page->SetMarkingMode(FeInventoryPageRules::kModeDiscardSeveral);
    // With no marks there is nothing to confirm, so no job is created.
    EXPECT_FALSE(page->FinishMarking());
    EXPECT_FALSE(page->GetLastJob());
    page->ToggleMark(3);
    EXPECT_TRUE(page->IsMarked(3));
    EXPECT_FALSE(page->CanSort());
    page->LeaveMarking();
    EXPECT_EQ(page->GetMarkCount(), 0);
    EXPECT_EQ(page->GetMarkingMode(), FeInventoryPageRules::kModeNormal);
    EXPECT_TRUE(page->CanSort());
}

// RunCommand takes the command entry and the quantity answered. The quantity matters when more
// than one is held: of five, an answer of 0 ends the flow and 3 goes through.
TEST_F(FeInventoryPageTest, AnItemHeldOnceSkipsTheQuantityAndAZeroQuantityEndsTheFlow) {
    FeItemSlotKey key;
    key.slot = 6;
    page->OnItemDecided(key, ItemCellParts());
    ASSERT_EQ(page->GetDecidedSlot(), 6);
    // Held once: the dialog's answer (here 0) is not asked, one is dropped.
    EXPECT_TRUE(page->RunCommand(1, 0));
    EXPECT_TRUE(page->GetLastJob());
    inventory.counts[6] = 5;
    EXPECT_FALSE(page->RunCommand(2, 0));
    EXPECT_TRUE(page->RunCommand(2, 3));
    // A greyed line is never decided.
    key.slot = 7;
    // A nonzero flag is what makes a line greyed, so this decide is dropped and slot 6 stays the
    // decided one.
    key.flag = 1;
    page->OnItemDecided(key, ItemCellParts());
    EXPECT_EQ(page->GetDecidedSlot(), 6);
    // The marking commands switch the mode.
    EXPECT_TRUE(page->RunCommand(4, 0));
    EXPECT_EQ(page->GetMarkingMode(), FeInventoryPageRules::kModeDiscardSeveral);
}

TEST_F(FeInventoryPageTest, ChoosingASortPropertyStoresTheFlippedOrSignedValue) {
    inventory.sort[page->GetCurrentCategory()] = -7;
    // The stored -7 is property 7 reversed, so choosing 7 flips it to 7. Choosing 2 afterwards
    // keeps the now positive sign.
    page->ChooseSort(7);
    EXPECT_EQ(inventory.sort[page->GetCurrentCategory()], 7);
    page->ChooseSort(2);
    EXPECT_EQ(inventory.sort[page->GetCurrentCategory()], 2);
}

TEST_F(FeInventoryPageTest, DecidingAnItemOpensTheCommandWindowWithItsEnabledEntries) {
    world.marked = {4};
    inventory.counts[4] = 3;
    FeItemSlotKey key;
    key.slot = 4;
    page->OnItemDecided(key, ItemCellParts());
    // The cast doubles as a check: it gives null if the running job is not a command window, and
    // the assertion stops before the pointer is used.
    auto* window = dynamic_cast<FrontendEx::FexCommandSelectJob*>(page->GetModalJob());
    ASSERT_NE(window, nullptr);
    const FrontendEx::FexCommandSelectSettings& settings = window->GetSettings();
    ASSERT_EQ(settings.GetCommandCount(), 5u);
    for (zk_int32 entry = 0; entry < 5; ++entry) {
        // The window has to agree with IsCommandEnabled for each entry. Disabled entries stay in
        // the list with a creator, so entry numbers keep their meaning.
        EXPECT_EQ(settings.commands[entry]->enabled != 0, page->IsCommandEnabled(entry, 4)) << entry;
        EXPECT_EQ(settings.commands[entry]->styleChild, FeInventoryPageRules::kCommandCell);
        EXPECT_TRUE(settings.commands[entry]->creator) << entry;
    }
    EXPECT_EQ(settings.commands[1]->enabled, 0);
    EXPECT_EQ(settings.initialCursor, page->InitialCommand(4));
    // The quantity dialogs count up to the held number.
    for (zk_int32 which = 0; which < 3; ++which) EXPECT_EQ(page->GetQuantityDialog(which)->GetMaxCount(), 3);
    // Three dialogs exist, numbered 0 to 2; an index past them gives null.
    EXPECT_EQ(page->GetQuantityDialog(3), nullptr);
}

TEST_F(FeInventoryPageTest, TheFlowsAskTheQuantityOnlyForAnItemHeldTwiceAndACancelEndsThem) {
    FeItemSlotKey key;
    key.slot = 6;
    page->OnItemDecided(key, ItemCellParts());
    // Deciding an item opens the command window as the modal job. It is cleared so that the test
    // can step the flow by hand instead of through the window.
    page->ClearModalJob();
    FeGroupNpcMenuNumSelect* dialog = page->GetQuantityDialog(FeInventoryPageRules::kQuantityDiscard);
    // Held once: the quantity dialog is not pushed (the confirmation comes first).
    FeGroupInGameMenuInventory2::JobPointer once = page->CommandFlow(2);
    ASSERT_TRUE(once);
    // CommandFlow hands back a job that has not run yet; the first step is what pushes the first
    // dialog.
    StepJobOnce(once);
    EXPECT_NE(page->GetTopGroup(), dialog);
    once.Reset();
    // Held five times: the discard dialog comes first, and its cancel ends the flow.
    inventory.counts[6] = 5;
    page->OnItemDecided(key, ItemCellParts());
    page->ClearModalJob();
    FeGroupInGameMenuInventory2::JobPointer flow = page->CommandFlow(2);
    ASSERT_TRUE(flow);
    StepJobOnce(flow);
    EXPECT_EQ(page->GetTopGroup(), dialog);
    // The cancel is given to the dialog before it closes. The flow picks it up on its next step
    // and ends as failed, without going on to the confirmation.
    dialog->OnCountCancelled();
    dialog->Close();
    StepJobOnce(flow);
    EXPECT_EQ(flow->GetResult(), FeJob::kFailed);
    EXPECT_NE(page->GetTopGroup(), dialog);
    // A use flow asks only when the item allows several at once; a disabled entry has no flow.
    StepJobOnce(page->CommandFlow(0));
    EXPECT_NE(page->GetTopGroup(), page->GetQuantityDialog(FeInventoryPageRules::kQuantityUse));
    inventory.noDrop = {6};
    // The inventory now refuses to drop slot 6, so the drop entry gives an empty job pointer.
    // Callers have to test the pointer before stepping it.
    EXPECT_FALSE(page->CommandFlow(1));
    // The marking entries switch the mode when their job runs.
    FeGroupInGameMenuInventory2::JobPointer marking = page->CommandFlow(3);
    // Building the job leaves the mode alone; the switch happens in the step that follows.
    EXPECT_EQ(page->GetMarkingMode(), FeInventoryPageRules::kModeNormal);
    StepJobOnce(marking);
    EXPECT_EQ(page->GetMarkingMode(), FeInventoryPageRules::kModeDropSeveral);
}

TEST_F(FeInventoryPageTest, ButtonEightHundredOpensTheSortWindowWhoseEntriesChooseTheirProperty) {
    const zk_uint8 category = page->GetCurrentCategory();
    zk_int32 count = 0;
    world.sortGroup = 1;
    const FeItemSortOption* options = FeItemSortOptions::GetOptions(1, count);
    // More than one option is required, because the test uses options[1] below.
    ASSERT_GT(count, 1);
    EXPECT_TRUE(page->OnItemButton800(FeItemSlotKey(), ItemCellParts()));
    auto* window = dynamic_cast<FrontendEx::FexCommandSelectJob*>(page->GetModalJob());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetSettings().GetCommandCount(), static_cast<zk_uint32>(count));
    // The tab's current property chosen again flips the direction.
    inventory.sort[category] = static_cast<zk_int16>(options[1].propertyId);
    // Creates and steps the second entry's job directly, as if that line had been chosen. The
    // stored value equals its property, so the result is the negated one.
    StepJobOnce(window->GetSettings().commands[1]->creator->CreateJob());
    EXPECT_EQ(inventory.sort[category], -options[1].propertyId);
    // While a job runs there is no sort window; in marking mode the button finishes the marks.
    EXPECT_FALSE(page->OnItemButton800(FeItemSlotKey(), ItemCellParts()));
    page->ClearModalJob();
    page->SetMarkingMode(FeInventoryPageRules::kModeDiscardSeveral);
    // In marking mode the button finishes the marks, and with none set there is nothing to finish.
    // After slot 3 is marked, the same press starts the confirmation job.
    EXPECT_FALSE(page->OnItemButton800(FeItemSlotKey(), ItemCellParts()));
    ASSERT_TRUE(page->ToggleMark(3));
    EXPECT_TRUE(page->OnItemButton800(FeItemSlotKey(), ItemCellParts()));
    EXPECT_EQ(page->GetModalJob(), page->GetLastJob().Get());
    // A group without options offers no window.
    page->LeaveMarking();
    page->ClearModalJob();
    world.sortGroup = -1;
    EXPECT_FALSE(page->BuildSortWindow());
}

TEST_F(FeInventoryPageTest, TheSortWindowPlaysItsSoundAndTheDropQuestionIsItsCaptionFormatted) {
    world.sortGroup = 1;
    // Flushes any command sound still pending, so the number read below must come from opening the
    // sort window.
    PlayPendingCommandSound();
    ASSERT_TRUE(page->OnItemButton800(FeItemSlotKey(), ItemCellParts()));
    EXPECT_EQ(GetPendingCommandSound().number, FeInventoryPageRules::kSortSound);
    PlayPendingCommandSound();
    page->ClearModalJob();

    // The caption's one directive takes the item's name; others in it stay text.
    ZKTest::FmgFileSource texts;
    // The message file is served from memory under the path the repository asks for. The drop
    // question is text 2304020 and the discard question 2304000.
    texts.files[u"menu:/Text/English/ingamemenu.fmg"] =
        ZKTest::WriteFmg({{2304020, u"Drop %s? %d%n"}, {2304000, u"Discard %s?"}});
    // The repository has to exist before a command builds its question. It is shared beyond this
    // test, so it is destroyed again at the end.
    CreateMessageRepository(nullptr, nullptr, &texts, false);
    FeItemSlotKey key;
    key.slot = 6;
    page->OnItemDecided(key, ItemCellParts());
    ASSERT_TRUE(page->RunCommand(1, 1));
    const std::u16string asked(page->GetConfirmText().c_str());
    // Searching backwards from position 0 can match just at the start, so this is a starts-with
    // check.
    EXPECT_EQ(asked.rfind(u"Drop ", 0), 0u) << "the caption";
    EXPECT_EQ(asked.find(u"%s"), std::u16string::npos) << "the name went in";
    // The caption comes from a text file and there is a value for the name alone. Further
    // directives such as %d have no argument behind them, so they must pass through unformatted.
    EXPECT_NE(asked.find(u"%d%n"), std::u16string::npos) << "other directives are kept as text";
    page->ClearModalJob();
    ASSERT_TRUE(page->RunCommand(2, 1));
    EXPECT_EQ(std::u16string(page->GetConfirmText().c_str()).rfind(u"Discard ", 0), 0u);
    page->ClearModalJob();
    DestroyMessageRepository();
}

TEST_F(FeInventoryPageTest, TheGridListGreysWhatTheModeCannotHandleAndShowsTheMarksAsTheyChange) {
    auto list = std::make_unique<FeItemList>();
    list->kind = 3;
    list->count = 3;
    list->lines[0].slot = 1;
    list->lines[1].slot = 2;
    list->lines[2].slot = 9;
    inventory.noDrop = {9};
    world.marked = {2};
    // Normal mode greys nothing.
    using List = FeGroupInGameMenuInventory2::InventoryItemList;
    // The list is built from the raw lines plus the page, whose mode decides the greying. Normal
    // mode leaves even the marked slot 2 and the refused slot 9 ungreyed.
    const auto normalList = FeNewDynamic<List>(*list, *page);
    ASSERT_TRUE(normalList);
    for (zk_int32 i = 0; i < 3; ++i) EXPECT_EQ(normalList->GetEntry(i).flag, 0) << i;
    page->SetMarkingMode(FeInventoryPageRules::kModeDropSeveral);
    const auto markingList = FeNewDynamic<List>(*list, *page);
    ASSERT_TRUE(markingList);
    const List& marking = *markingList;
    EXPECT_EQ(marking.GetCount(), 3);
    EXPECT_EQ(marking.GetEntry(0).kind, 3);
    EXPECT_EQ(marking.GetEntry(0).slot, 1);
    EXPECT_EQ(marking.GetEntry(0).flag, 0);
    EXPECT_NE(marking.GetEntry(1).flag, 0);  // the state mark
    EXPECT_NE(marking.GetEntry(2).flag, 0);  // refused
    // An index outside the list, past the end or negative, gives a key with no slot instead of
    // reading beyond the lines.
    EXPECT_EQ(marking.GetEntry(3).slot, FeItemSlotKey::kNoSlot);
    EXPECT_EQ(marking.GetEntry(-1).slot, FeItemSlotKey::kNoSlot);
    EXPECT_FALSE(marking.IsMarked(0));
    ASSERT_TRUE(page->ToggleMark(1));
    // The list object was built before this mark was made, so IsMarked has to ask the page each
    // time rather than keep a copy.
    EXPECT_TRUE(marking.IsMarked(0));
    EXPECT_FALSE(marking.IsMarked(3));
    // A count past the capacity is cut to it.
    list->count = FeItemList::kCapacity + 5;
    // The lines array has a fixed capacity, so a larger count, here five more, must be cut before
    // the lines are walked.
    EXPECT_EQ(FeNewDynamic<List>(*list, *page)->GetCount(), FeItemList::kCapacity);
}

}  // namespace FeGroupInGameMenuInventory2Test
