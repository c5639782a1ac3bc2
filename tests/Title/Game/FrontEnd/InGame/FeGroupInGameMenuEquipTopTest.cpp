// The equipment top page: its cell table and button ids, the panics of an unknown id and of a 256th
// registered slot number, the vertical walk by nearest column centre, the play time text, the
// removal's sounds and the empty slots of a missing inventory.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "Fixtures/FloTreeWriter.h"
#include "Fixtures/MessageTexts.h"
#include "Fixtures/PanicText.h"
#include "Title/Game/FrontEnd/InGame/FeInGameMenuTestSupport.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeItemInventoryFake.h"
#include "Title/Game/FrontEnd/support/FeLocalPlayerMenuSourceFake.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/InGame/FeEquipSlotDef.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuEquipTop.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupItemEquip.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"

namespace FeGroupInGameMenuEquipTopTest {

using JobPointer = ZKUT::ZKReferencePointer<FeJob>;

// Checks the fixed table that maps grid cells to equipment slots and button ids, then the top page
// that makes a button per used cell and moves, removes and opens items by those ids. The page
// tests share a fixture that installs the item menu context before Setup and takes it away last.
// Opening the page registers its ids with the warehouse, and AfterInput shows the focused slot.
// Removing and deciding are jobs that the tests step by hand. A derived fixture adds a layout, to
// follow each cell's parts from the scene into the warehouse's slots and out again.
TEST(FeEquipSlotCell, TwentyEightOfTheThirtyFiveCellsHoldSlotsWithButtonIdsTwentyTwoToFortyNineInCellOrder) {
    // The grid has seven columns and five rows, so cells 5 and 6 end row 0, 12 and 13 end row 1,
    // and 18 to 20 end row 2.
    const zk_int32 empty[] = {5, 6, 12, 13, 18, 19, 20};
    zk_int32 id = 22;
    for (zk_int32 cell = 0; cell < FeEquipSlotCell::kCellCount; ++cell) {
        SCOPED_TRACE(cell);
        const bool isEmpty = std::find(std::begin(empty), std::end(empty), cell) != std::end(empty);
        const FeEquipSlotDef definition = FeEquipSlotCell::Get(cell);
        EXPECT_EQ(FeEquipSlotCell::Find(cell) == nullptr, isEmpty);
        if (isEmpty) {
            EXPECT_EQ(definition.partId, 0);
            EXPECT_EQ(definition.buttonId, 0);
            // The id moves on at used cells only, so gaps cost no numbers: cell 4 has id 26 and
            // cell 7 has id 27. After 28 used cells the counter stands at 22 + 28 = 50.
            continue;
        }
        EXPECT_EQ(definition.buttonId, id);
        EXPECT_EQ(FeEquipSlotCell::CellOfButtonId(id), cell);
        ++id;
    }
    EXPECT_EQ(id, 50);
    EXPECT_EQ(FeEquipSlotCell::Find(-1), nullptr);
    EXPECT_EQ(FeEquipSlotCell::Find(35), nullptr);
    // 21 and 50 lie just outside the range 22 to 49. This lookup answers -1 for them, whereas
    // GetCellByButtonId on the page panics.
    EXPECT_EQ(FeEquipSlotCell::CellOfButtonId(21), -1);
    EXPECT_EQ(FeEquipSlotCell::CellOfButtonId(50), -1);
}

TEST(FeEquipSlotCell, EachCellNamesItsSlotCaptionPartAndPlaceholder) {
    struct Case {
        zk_int32 cell;
        FeEquipSlotDef expected;
    };
    // The inner values stand in the order slot, caption, part, placeholder animation, button id.
    // Cell 3 reads as slot 16, caption 2211010, part 2010153, animation 212 and button 25.
    const Case cases[] = {
        {0, {1, 2211007, 2010143, 111, 22}},  {3, {16, 2211010, 2010153, 212, 25}},
        {7, {0, 2211004, 2010146, 110, 27}},  {11, {19, 2211018, 2010178, 212, 31}},
        {15, {7, 2211001, 2010150, 217, 33}}, {23, {22, 2211016, 2010164, 215, 38}},
        {27, {13, 2211013, 2010174, 209, 42}}, {32, {29, 2211016, 2010163, 215, 47}},
        {34, {15, 2211015, 2010176, 214, 49}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const FeEquipSlotDef got = FeEquipSlotCell::Get(c.cell);
        EXPECT_EQ(got.slot, c.expected.slot);
        EXPECT_EQ(got.captionId, c.expected.captionId);
        EXPECT_EQ(got.partId, c.expected.partId);
        EXPECT_EQ(got.placeholderAnimation, c.expected.placeholderAnimation);
        EXPECT_EQ(got.buttonId, c.expected.buttonId);
    }
    // The 28 descriptors cover the weapon, armour, ammunition, ring and item slots once each.
    bool seen[kEquipSlotCount] = {};
    for (zk_int32 n = 0; n < FeEquipSlotCell::kDefinitionCount; ++n) {
        const FeEquipSlotDef* definition = FeEquipSlotCell::Definition(n);
        ASSERT_NE(definition, nullptr);
        // Looking at the mark before it is set catches two descriptors that name the same slot.
        EXPECT_FALSE(seen[definition->slot]) << definition->slot;
        seen[definition->slot] = true;
    }
    // Slots 10 and 11 are the two of the first thirty with no cell, which leaves the 28 that have
    // one.
    for (zk_int32 slot = 0; slot < 30; ++slot) EXPECT_EQ(seen[slot], slot < 10 || slot >= 12) << slot;
    EXPECT_EQ(FeEquipSlotCell::Definition(28), nullptr);
}

TEST(FeGroupInGameMenuEquipTop, AnUnknownButtonIdPanics) {
    // 49 is the highest id in the table, so together with the panics at 21 and 50 this pins both
    // ends of the range.
    EXPECT_EQ(FeGroupInGameMenuEquipTop::GetCellByButtonId(49).slot, 15);
    EXPECT_EQ(ZKTest::PanicText([] { FeGroupInGameMenuEquipTop::GetCellByButtonId(21); }), "不正なボタンID(21)!");
    EXPECT_EQ(ZKTest::PanicText([] { FeGroupInGameMenuEquipTop::GetCellByButtonId(50); }), "不正なボタンID(50)!");
}

TEST(FeGroupInGameMenuEquipTop, ThePlayTimeIsTakenUpToTheNextWholeSecond) {
    struct Case {
        zk_float32 seconds;
        const char16_t* text;
    };
    // A fraction counts as a full second and can carry over: 59.25 becomes 60 and shows as
    // 00:01:00, and 3661.2 becomes 3662, which is 1 hour, 1 minute and 2 seconds. A negative time
    // shows as zero.
    for (const Case c : {Case{0.0f, u"00:00:00"}, Case{59.0f, u"00:00:59"}, Case{59.25f, u"00:01:00"},
                         Case{3661.2f, u"01:01:02"}, Case{-3.0f, u"00:00:00"}}) {
        zk_wchar text[16] = {};
        FeGroupInGameMenuEquipTop::FormatPlayTimeText(text, 16, c.seconds);
        EXPECT_EQ(std::u16string(text), c.text) << c.seconds;
    }
}

class FeGroupInGameMenuEquipTopPage : public ::testing::Test {
protected:
    FeGroupInGameMenuEquipTopPage() {
        context.Setup();
        // The context is global, so it has to be in place before the page is used, and the
        // destructor sets it back to null because it points at a member of this fixture.
        SetFeItemMenuContext(&context);
        page.SetFrontEndManager(&front.manager);
        page.Setup(GetFeDynamicAllocator(), nullptr);
        for (zk_int32 i = 0; i < page.GetItemCount(); ++i) page.GetItems()[i]->SetState(FeObjectBase::kStateNormal);
        while (GetPendingCommandSound().number != -1) PlayPendingCommandSound();
    }
    ~FeGroupInGameMenuEquipTopPage() override {
        // A job left by a test is dropped before the buttons it may work on are released. The
        // buttons are released with the allocator that Setup was given.
        page.ClearModalJob();
        page.ReleaseItems(GetFeDynamicAllocator());
        SetFeItemMenuContext(nullptr);
    }
    zk_int32 NextId(zk_int32 direction, zk_int32 fromId) {
        const FeObjectBase* from = page.FindItemById(fromId);
        // The last argument turns clamping off, so a step past an edge wraps; -1 means that no
        // button was found.
        const FeObjectBase* next = page.FindNextItem(direction, from->GetColumn(), from->GetRow(), false);
        return next != nullptr ? next->GetId() : -1;
    }
    void Focus(zk_int32 id) {
        // The page's current id and the button's own state are separate, and focusing from outside
        // the page has to set both.
        page.SetCurrentItemId(id);
        page.FindItemById(id)->SetState(FeObjectBase::kStateFocused);
    }
    FeItemSlotKey Wear(ChrEquipSlot slot, zk_uint16 entry, zk_int32 itemId, zk_uint8 type) {
        inventory.AddStored(100, entry, itemId, type);
        // The equipped table is indexed by the converted slot order and not by the slot number
        // itself; it holds the inventory entry, the same number the returned key carries.
        inventory.equipped[ConvertEquipSlotOrder(slot)] = entry;
        FeItemSlotKey key;
        key.slot = entry;
        return key;
    }
    static FeJobResult Step(const JobPointer& job) {
        // Four steps are the limit, so a job that waits for something ends the loop with an
        // unfinished result and fails the caller's check instead of hanging the test.
        for (zk_int32 i = 0; i < 4 && !IsJobFinished(job->GetResult()); ++i) StepJobOnce(job);
        return job->GetResult();
    }

    FeCommonTest::ManagerWithCommon front;
    ZKTest::MessageTexts texts;
    FeItemTest::FakeInventory inventory;
    FeMenuTest::FakeLocalPlayer player;
    FeItemMenuContext context{nullptr, nullptr};
    // The warehouse is built on the front end manager and the page on the warehouse, so this order
    // of members is also the order they depend on each other.
    FeInGameMenuWarehouse warehouse{nullptr, &front.manager};
    FeGroupInGameMenuEquipTop page{&warehouse};
};

TEST_F(FeGroupInGameMenuEquipTopPage, SetupMakesOneButtonPerUsedCellAndFocusesTheFirst) {
    ASSERT_EQ(page.GetItemCount(), 28);
    EXPECT_EQ(page.GetCurrentItemId(), 22);
    for (zk_int32 cell = 0; cell < FeEquipSlotCell::kCellCount; ++cell) {
        const FeEquipSlotDef* definition = FeEquipSlotCell::Find(cell);
        // Each of the 35 cells is looked up by column and row, so a button in an empty cell fails
        // the test just as a used cell without one does.
        const FeObjectBase* item = page.FindItemAt(FeEquipSlotCell::ColumnOf(cell), FeEquipSlotCell::RowOf(cell));
        EXPECT_EQ(item != nullptr, definition != nullptr) << cell;
        if (item != nullptr) {
            EXPECT_EQ(item->GetId(), definition->buttonId) << cell;
        }
    }
}

TEST_F(FeGroupInGameMenuEquipTopPage, UpAndDownStepByTheNearestColumnAndWrapWithAnEdgeHit) {
    struct Case {
        zk_int32 direction;
        zk_int32 from;
        zk_int32 to;
        bool edge;
    };
    const zk_int32 up = FeGroupInGameMenuEquipTop::kDirectionUp;
    const zk_int32 down = FeGroupInGameMenuEquipTop::kDirectionDown;
    // Columns are 100 wide with centres at 50, 150 and so on. From Arrow1 in column 5 the centre
    // is 550; row 2 has buttons up to column 3, centre 350, so the walk lands on 35.
    const Case cases[] = {
        {down, 25, 30, false},  // Ring[0] to Ring[2]
        {down, 30, 35, false},  // Ring[2] to the armour row's nearest, the leggings
        {down, 31, 35, false},  // Ring[3] (column 4) over the empty cells to the same leggings
        {down, 42, 49, false},  // Arrow2 to Bolt2 below it
        {up, 22, 43, true},     // row 0 wraps to row 4
        {up, 25, 46, true},
        {down, 43, 22, true},   // the last row wraps to row 0
        {up, 41, 35, false},    // Arrow1 (column 5) up to the nearest armour slot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " dir " << c.direction);
        // A fresh walk: the edge mark stays from an earlier one.
        FeGroupInGameMenuEquipTop fresh(&warehouse);
        fresh.Setup(GetFeDynamicAllocator(), nullptr);
        for (zk_int32 i = 0; i < fresh.GetItemCount(); ++i) fresh.GetItems()[i]->SetState(FeObjectBase::kStateNormal);
        const FeObjectBase* from = fresh.FindItemById(c.from);
        const FeObjectBase* next = fresh.FindNextItem(c.direction, from->GetColumn(), from->GetRow(), false);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->GetId(), c.to);
        EXPECT_EQ(fresh.IsEdgeHit(), c.edge);
        // A vertical step reports no column movement even when the nearest button lies in another
        // column, as from 31 to 35.
        EXPECT_EQ(fresh.GetLastStepColumns(), 0);
        // The sign of the row step follows the direction asked for and not the rows reached: going
        // up from 22 lands in row 4, below, and still counts as negative.
        EXPECT_EQ(fresh.GetLastStepRows() < 0, c.direction == up);
        fresh.ReleaseItems(GetFeDynamicAllocator());
    }
    // With clamping an edge answers none; left and right keep the grid's walk.
    const FeObjectBase* top = page.FindItemById(22);
    // The same step without clamping wraps from 22 to 43, as in the cases above.
    EXPECT_EQ(page.FindNextItem(up, top->GetColumn(), top->GetRow(), true), nullptr);
    EXPECT_EQ(NextId(FeGroupInGameMenuEquipTop::kDirectionRight, 22), 23);
}

// Position 100 is 50 away from the centres of both column 0 and column 1, so only a strictly
// smaller distance may replace the button already found. At 5000 the closest centre of row 0 is
// 450, which is 4550 away and beyond the distance the search starts with.
TEST_F(FeGroupInGameMenuEquipTopPage, TheNearestItemKeepsTheEarlierOneOnATie) {
    // Column 4's centre is 450; row 2 holds columns 0-3 (centres 50-350): the leggings at 350.
    EXPECT_EQ(page.FindClosestInRow(2, 450.0f)->GetId(), 35);
    // Half-way between columns 0 and 1 of row 0: the first in list order stays.
    EXPECT_EQ(page.FindClosestInRow(0, 100.0f)->GetId(), 22);
    // Nothing nearer than the starting distance.
    EXPECT_EQ(page.FindClosestInRow(0, 5000.0f), nullptr);
}

TEST_F(FeGroupInGameMenuEquipTopPage, RegisteredSlotNumbersStopAt255AndAFlushEmptiesThem) {
    FeComponentBase* fake = reinterpret_cast<FeComponentBase*>(&page);
    page.RegisterItemId(22, fake);
    ASSERT_NE(warehouse.GetSlot(22), nullptr);
    EXPECT_EQ(warehouse.GetSlot(22)->references[0], fake);
    // A number registered again is listed once.
    page.RegisterItemId(22, fake);
    EXPECT_EQ(page.GetRegisteredIdCount(), 1);
    // 200 to 453 are 254 new numbers; with 22 already listed they fill the table to exactly 255. A
    // null part still takes up a place.
    for (zk_int32 n = 200; n < 454; ++n) page.RegisterItemId(n, nullptr);
    EXPECT_EQ(page.GetRegisteredIdCount(), 255);
    // 1000 isn't listed yet, so it would be the 256th number and panics. A number already listed
    // takes no new place, as the second call with 22 shows.
    EXPECT_EQ(ZKTest::PanicText([&] { page.RegisterItemId(1000, nullptr); }), "out of memory.");
    page.FlushRegisteredIds(&warehouse);
    EXPECT_EQ(page.GetRegisteredIdCount(), 0);
    // The flush clears the warehouse's reference as well as the page's list, so the slot doesn't
    // keep a pointer to a part that may go away.
    EXPECT_EQ(warehouse.GetSlot(22)->references[0], nullptr);
}

TEST_F(FeGroupInGameMenuEquipTopPage, EveryOpenRegistersTheTwentyEightCellsOnceUntilTheMenuFlushesThem) {
    // Twelve visits of 28 cells make 336 registrations, more than the table's 255. If an Open
    // listed its ids again, the test would run into the panic before the loop ended.
    for (zk_int32 visit = 0; visit < 12; ++visit) {
        page.Open();
        page.Close();
    }
    EXPECT_EQ(page.GetRegisteredIdCount(), 28);
    page.FlushRegisteredIds(&warehouse);
    EXPECT_EQ(page.GetRegisteredIdCount(), 0);
}

TEST_F(FeGroupInGameMenuEquipTopPage, RemovingFromAnEmptySlotRequestsTheRefusalOneAboveTheLowestPriority) {
    Focus(32);  // the helmet slot, empty
    EXPECT_FALSE(page.HasFocusedSlotItem());
    EXPECT_EQ(Step(page.BuildRemoveJob()), FeJob::kFinished);
    EXPECT_EQ(GetPendingCommandSound().number, 100000025);
    // The lowest 32-bit priority is -2147483648, so this request sits one step above it.
    EXPECT_EQ(GetPendingCommandSound().priority, -2147483647);
    // The job is stepped here without the page's button handler, and the dialog sound keeps the
    // removal's number. When OnButton400 starts the removal, the value is back at 2 at the end.
    EXPECT_EQ(page.GetAssembler().GetDialogSound(), 100000014);
}

TEST_F(FeGroupInGameMenuEquipTopPage, RemovingAnEquippedItemEmptiesTheSlotAndPlaysTheRemovalSound) {
    // Slot 6 is the helmet slot behind button 32, and 12 is the inventory entry put into it.
    Wear(6, 12, 1000, 2);
    Focus(32);
    EXPECT_TRUE(page.HasFocusedSlotItem());
    EXPECT_EQ(page.GetFocusedSlotItem().slot, 12);
    // The button only hands the removal to the page as its modal job; nothing is removed until the
    // job is stepped below.
    page.OnButton400();
    ASSERT_NE(page.GetModalJob(), nullptr);
    EXPECT_EQ(Step(JobPointer(page.GetModalJob())), FeJob::kFinished);
    EXPECT_FALSE(page.HasFocusedSlotItem());
    EXPECT_EQ(GetPendingCommandSound().number, 100000014);
    // The emptied slot is still the focused one, so without this mark AfterInput would see no
    // cursor movement and leave the old item in the panel.
    EXPECT_TRUE(page.IsRefreshPanelPending());
    // The sequence's finish put the dialog sound back.
    EXPECT_EQ(page.GetAssembler().GetDialogSound(), 2);
}

TEST_F(FeGroupInGameMenuEquipTopPage, ARefusedRemovalWhoseCautionSpokePlaysNoRefusalSound) {
    Wear(20, 13, 21330102, 8);  // a fixed item in Item[0]
    Focus(36);
    const JobPointer job = page.BuildRemoveJob();
    // A single step brings the job to the point where its caution is up and it waits, which is
    // what the next check needs.
    StepJobOnce(job);
    ASSERT_TRUE(front.Common()->IsCautionShown());
    // The test sets the caution's state itself, since nobody answers it here; the job can then run
    // to its end.
    front.Common()->cautionState = 3;
    EXPECT_EQ(Step(job), FeJob::kFinished);
    EXPECT_TRUE(page.GetAssembler().WasDialogShown());
    // The player has already been told by the caution, so the refusal sound of the empty-slot case
    // must not follow. The item also stays in its slot.
    EXPECT_NE(GetPendingCommandSound().number, 100000025);
    EXPECT_TRUE(page.HasFocusedSlotItem());
}

TEST_F(FeGroupInGameMenuEquipTopPage, AClickOffEveryCellClosesThePageAndOnlyAClickIsTaken) {
    page.Open();
    FeMenuInput click;
    click.pressed = FeGroupInGameMenuEquipTop::kClickBit;
    // An input without the click bit isn't taken and leaves the page open; the same call with the
    // bit closes it, and the closing sound is requested.
    EXPECT_FALSE(page.HandlePointer(FeMenuInput()));
    EXPECT_TRUE(page.IsActiveNext());
    EXPECT_TRUE(page.HandlePointer(click));
    EXPECT_FALSE(page.IsActiveNext());
    EXPECT_EQ(GetPendingCommandSound().number, 3);
}

TEST_F(FeGroupInGameMenuEquipTopPage, ThePromptsAreRemoveWhileTheSlotHoldsAnItemCycleAndIconHelp) {
    const FrontendEx::FexCommandList* commands = page.GetCommandList();
    ASSERT_NE(commands, nullptr);
    ASSERT_EQ(commands->GetCount(), 3);
    const zk_uint32 bits[] = {0x400, 0x800, 0x4000};
    const zk_int32 labels[] = {10017, 10003, 10010};
    for (zk_int32 i = 0; i < 3; ++i) {
        EXPECT_EQ(commands->GetEntry(i).key->inputMask, bits[i]) << i;
        EXPECT_EQ(commands->GetEntry(i).key->label.id, labels[i]) << i;
    }
    Focus(32);
    EXPECT_FALSE(commands->GetEntry(0).IsEnabled());
    Wear(6, 12, 1000, 2);
    // Between the two checks only the inventory changes, with no refresh of the page or the list,
    // so the prompt works out its state each time it is asked.
    EXPECT_TRUE(commands->GetEntry(0).IsEnabled());
    EXPECT_TRUE(commands->GetEntry(1).IsEnabled());
}

TEST_F(FeGroupInGameMenuEquipTopPage, EachFrameShowsTheFocusedSlotAgainOnlyWhenTheCursorMovedOrARefreshWaits) {
    Wear(16, 14, 2000050, 7);
    page.Open();
    // Open itself shows nothing; it marks a refresh as waiting, and the first AfterInput shows
    // button 22 and clears the mark.
    EXPECT_EQ(page.GetLastShownButtonId(), -1);
    EXPECT_TRUE(page.IsRefreshPanelPending());
    page.AfterInput(1.0f / 60.0f);
    EXPECT_EQ(page.GetLastShownButtonId(), 22);
    EXPECT_FALSE(page.IsRefreshPanelPending());
    page.SetCurrentItemId(25);
    page.AfterInput(1.0f / 60.0f);
    // No refresh is waiting this time, so the change from 22 to 25 alone makes the panel follow.
    // Button 25 is Ring[0], slot 16, where entry 14 was put.
    EXPECT_EQ(page.GetLastShownButtonId(), 25);
    EXPECT_EQ(page.GetFocusedSlot(), 16);
    EXPECT_EQ(page.GetFocusedSlotItem().slot, 14);
    // A window on top of the page (the icon help) stops the per-frame refresh.
    page.PushGroup(&page.GetIconHelp());
    page.SetCurrentItemId(26);
    page.AfterInput(1.0f / 60.0f);
    // The cursor is on 26, but the last shown button is still 25 because the page isn't the top
    // window.
    EXPECT_EQ(page.GetLastShownButtonId(), 25);
    page.RemoveGroup(&page.GetIconHelp());
}

TEST_F(FeGroupInGameMenuEquipTopPage, DecidingRunsTheItemEquipPageOfTheFocusedSlotAndOpensThePageAgain) {
    Focus(36);  // Item[0]
    const JobPointer job = page.BuildDecideJob();
    ASSERT_TRUE(job);
    // The first step opens the list as a group on top of the page, and the job then waits for it
    // to close.
    StepJobOnce(job);
    FeGroupItemEquip* list = dynamic_cast<FeGroupItemEquip*>(page.GetTopGroup());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetSlot(), 20);
    // Closing the list is what lets the job go on: it takes the group off and opens the page
    // again.
    list->Close();
    EXPECT_EQ(Step(job), FeJob::kFinished);
    EXPECT_EQ(page.GetGroupCount(), 0);
    EXPECT_TRUE(page.IsActiveNext());
}

// A page layout (scene 24) with the Ring[0] cell and its sub-parts, and the Ring[1] cell whose
// sub-parts sit at the fallback paths.
class FeGroupInGameMenuEquipTopLayout : public FeGroupInGameMenuEquipTopPage {
protected:
    FeGroupInGameMenuEquipTopLayout() {
        using namespace ZKTest;
        ZKTest::FloTreeOptions options;
        // 212 is the placeholder animation of the ring cells in the table, so the layout must
        // offer it for the label checks to read it.
        options.labels = {101, 102, 104, 212, 221};
        options.holdLabels = {101, 104};
        options.sceneIds = {24};
        const std::vector<FloTreeNode> roots = {
            FloTreeGroup(2010153, {FloTreeGroup(2010143, {FloTreeGroup(2010143), FloTreeGroup(2010144),
                                                          FloTreeGroup(2010145), FloTreeGroup(99991504)}),
                                   FloTreeGroup(2010296), FloTreeGroup(2010181, {FloTreeText(99990002)})}),
            FloTreeGroup(2010154, {FloTreeGroup(99991505, {FloTreeGroup(99991501), FloTreeGroup(99991500),
                                                           FloTreeGroup(2010145)}),
                                   FloTreeGroup(99991502), FloTreeGroup(99991503, {FloTreeText(99990002)})}),
        };
        bytes = WriteFloFile(FloTreeSpec(roots, options));
        // EXPECT is used because gtest's fatal assertions can't be used in a constructor.
        EXPECT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        warehouse.AttachLayout(GetFeDynamicAllocator(), &file);
    }
    // The system, bytes and file of this class are destroyed before the base fixture's page and
    // warehouse. The page's scene and the root scene therefore have to go here, while what they
    // were made from still exists.
    ~FeGroupInGameMenuEquipTopLayout() override {
        page.ReleaseLayout();
        warehouse.DestroyRootScene();
    }
    FeComponentBase* At(std::vector<zk_uint32> path) const {
        FeLayoutSceneLinked* scene = page.GetLayoutScene();
        return scene != nullptr ? scene->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size())) : nullptr;
    }

    FeLayoutTestSupport::SystemOnHeap system;
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
};

TEST_F(FeGroupInGameMenuEquipTopLayout, TheOpenMakesThePageSceneAndRegistersEachCellWithItsSubParts) {
    page.Open();
    ASSERT_NE(page.GetLayoutScene(), nullptr);
    FeComponentBase* ring0 = At({2010153});
    ASSERT_NE(ring0, nullptr);
    // The button and reference 0 of the warehouse slot both point at the cell's root part, so both
    // have to follow when the scene is made again.
    EXPECT_EQ(static_cast<FeObjectButtonEx*>(page.FindItemById(25))->GetMainObject(), ring0);
    const FeSlotEntry* slot = warehouse.GetSlot(25);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->references[0], ring0);
    EXPECT_EQ(slot->references[4], At({2010153, 2010143, 2010143}));
    EXPECT_NE(slot->references[4], nullptr);
    // References 4 and 5 share one part, while index 2 stays null after an open.
    EXPECT_EQ(slot->references[5], slot->references[4]);
    EXPECT_EQ(slot->references[6], At({2010153, 2010143, 2010144}));
    EXPECT_EQ(slot->references[7], At({2010153, 2010296}));
    EXPECT_EQ(slot->references[8], At({2010153, 2010181, 99990002}));
    EXPECT_EQ(slot->references[2], nullptr);
    EXPECT_TRUE(At({2010153, 2010143, 99991504})->IsHidden());
    // Ring[0] holds no item, so its placeholder part plays 212, the animation the table gives for
    // cell 3.
    EXPECT_EQ(FeInGameMenuTest::LabelAt(page.GetLayoutScene(), {2010153, 2010143, 2010145}), 212u);

    // The second cell's parts come from the fallback paths.
    const FeSlotEntry* ring1 = warehouse.GetSlot(26);
    EXPECT_EQ(ring1->references[4], At({2010154, 99991505, 99991501}));
    EXPECT_NE(ring1->references[4], nullptr);
    EXPECT_EQ(ring1->references[6], At({2010154, 99991505, 99991500}));
    EXPECT_EQ(ring1->references[7], At({2010154, 99991502}));
    EXPECT_EQ(ring1->references[8], At({2010154, 99991503, 99990002}));
    EXPECT_EQ(FeInGameMenuTest::LabelAt(page.GetLayoutScene(), {2010154, 99991505, 2010145}), 212u);

    // Cells the layout lacks register their number without a part.
    EXPECT_EQ(warehouse.GetSlot(22)->references[0], nullptr);
    // Two cells have parts in this layout, yet all 28 numbers are listed, as a null part doesn't
    // stop the registration.
    EXPECT_EQ(page.GetRegisteredIdCount(), 28);

    // The layouts let go (as before the item equip page): no slot keeps a part of the gone scene;
    // the next open makes the scene again.
    warehouse.ReleaseGroupLayouts();
    page.ReleaseLayout();
    EXPECT_EQ(page.GetLayoutScene(), nullptr);
    EXPECT_EQ(warehouse.GetSlot(25)->references[0], nullptr);
    EXPECT_EQ(warehouse.GetSlot(25)->references[4], nullptr);
    // Releasing the layouts clears the pointers but keeps the numbers listed; emptying the list
    // takes FlushRegisteredIds.
    EXPECT_EQ(page.GetRegisteredIdCount(), 28);
    page.Open();
    ASSERT_NE(page.GetLayoutScene(), nullptr);
    // The parts belong to a new scene, so the expected pointer is looked up again and not reused
    // from ring0.
    EXPECT_EQ(warehouse.GetSlot(25)->references[0], At({2010153}));
}

TEST(FeGroupInGameMenuEquipTopStore, WithoutAnInventoryEverySlotReadsEmpty) {
    FeCommonTest::ManagerWithCommon front;
    FeInGameMenuWarehouse warehouse(nullptr, &front.manager);
    FeGroupInGameMenuEquipTop page(&warehouse);
    page.Setup(GetFeDynamicAllocator(), nullptr);
    // No item menu context is set in this test, so there is no inventory to ask, and each id from
    // 22 to 49 must give the empty key.
    for (zk_int32 id = 22; id < 50; ++id) {
        page.SetCurrentItemId(id);
        EXPECT_EQ(page.GetFocusedSlotItem().slot, FeItemSlotKey::kNoSlot) << id;
        EXPECT_FALSE(page.HasFocusedSlotItem()) << id;
    }
    page.ReleaseItems(GetFeDynamicAllocator());
}

TEST(FeGroupInGameMenuEquipTopStore, TheWarehouseHoldsThePageAsGroupFive) {
    FeCommonTest::ManagerWithCommon front;
    FeInGameMenuWarehouse warehouse(nullptr, &front.manager);
    // The cast gives null both for an absent group and for one of another type, so this single
    // check covers the two.
    EXPECT_NE(dynamic_cast<FeGroupInGameMenuEquipTop*>(warehouse.GetMenuGroup(FeInGameMenuGroupId::kEquipTop)), nullptr);
}

}  // namespace FeGroupInGameMenuEquipTopTest
