// The attunement page over a generated layout (a row of list cells), the fake inventory's spell
// slots and scripted input: the two input states (the slot grid, the spell list), what each
// frame does in them, the key guide and the pointer.
#include "Title/Source/Game/FrontEnd/Bonfire/FeSpellBookItemSelectPage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Game/FrontEnd/support/FeItemTestSupport.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeGameSpellBookSource.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuide.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

namespace FeSpellBookItemSelectPageTest {

constexpr zk_float32 kFrame = 1.0f / 30.0f;
// The code AddSpell files its spells under in the fake inventory.
constexpr zk_int32 kSpellCode = 800;

// Sets pressed and repeat together, so one helper serves both the cursor moves and the buttons.
// Held stays unset.
FeMenuInput Pressed(zk_uint32 bits) {
    FeMenuInput input;
    input.pressed = bits;
    input.repeat = bits;
    return input;
}

// Four list cells under the list's root.
class ListLayout : public FrontendEx::FexLayoutResourceProxy {
public:
    // Builds the tree, writes it to bytes and attaches the file, keeping the result in a flag that
    // SetUp asserts, since a constructor cannot hold a fatal check.
    ListLayout() {
        using ZKTest::FloTreeGroup;
        using ZKTest::FloTreeLeaf;
        using ZKTest::FloTreeText;
        std::vector<ZKTest::FloTreeNode> cells;
        // Cell ids run from 99992000 to 99992003, each with one leaf of the same id.
        for (zk_uint32 c = 0; c < 4; ++c) cells.push_back(FloTreeGroup(99992000 + c, {FloTreeLeaf(99992544)}));
        ZKTest::FloTreeOptions options;
        options.labels = {102, 103, 104, 112, 122};
        // And the grid's uses counter.
        const ZKTest::FloTreeNode counter =
            FloTreeGroup(99992545, {FloTreeGroup(99992545, {FloTreeGroup(99992615, {FloTreeText(99990002)})})});
        // The list root and the counter are two separate top-level parts. The counter's text lies
        // at 99992545, 99992545, 99992615, 99990002, the path the uses counter test looks up.
        bytes = ZKTest::WriteFloFile(ZKTest::FloTreeSpec({FloTreeGroup(99992574, cells), counter}, options));
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    // Returns null when the attach failed, so a broken layout is not handed to the page.
    const FeLayoutFile* GetLayout() override { return loaded ? &file : nullptr; }

    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    bool loaded = false;
};

// Records the help panel and the button 0x800 the menu's update saw.
class Page : public FeSpellBookItemSelectPage {
public:
    using FeSpellBookItemSelectPage::FeSpellBookItemSelectPage;
    // Replaces the base's help panel with a count, so a test can tell on which frames the page
    // asked for it.
    void ShowHelp(const FrontendEx::FexKeyGuide&) override { ++helpShown; }
    void OnButton800() override { ++button800; }
    int helpShown = 0;
    int button800 = 0;
};

// Stands in for the pointer hit tests: the coordinates are ignored and the cell set by the test is
// returned, -1 meaning nothing is hit. A value stays until it is changed, so later frames see it
// too.
class Targets : public FeTestBonfireSpellBookItemSelectMenu::PointerTargets {
public:
    zk_int32 HitListCell(zk_float32, zk_float32) override { return listCell; }
    zk_int32 HitSlotCell(zk_float32, zk_float32) override { return slotCell; }
    zk_int32 listCell = -1;
    zk_int32 slotCell = -1;
};

// Each test gets a fresh inventory, layout and spell source. The page is created by the test
// itself and taken down by TearDown, while the members it uses still exist.
class FeSpellBookItemSelectPageTest : public FeItemTest::ItemFixture {
protected:
    void SetUp() override {
        ItemFixture::SetUp();
        ASSERT_TRUE(layout.loaded);
        // Three spells, the first attuned in slot 0; room for two more slots.
        AddSpell(20, 1300, 3, 1);
        AddSpell(21, 1400, 1, 1);
        AddSpell(22, 1500, 2, 1);
        Attune(0, 20);
        // With the one slot already taken this makes three usable slots, the number the grid tests
        // count on.
        inventory.freeAttunementSlots = 2;
    }
    void TearDown() override {
        if (page != nullptr) {
            // A page left open by the test is closed before it is deleted, and both come before
            // the base fixture is torn down.
            if (page->IsActiveNext()) page->Close();
            delete page;
        }
        ItemFixture::TearDown();
    }
    // The first two figures of the value block are the spell's uses and the number of attunement
    // slots it needs.
    void AddSpell(zk_uint16 slot, zk_int32 itemId, zk_uint8 uses, zk_uint8 need) {
        inventory.AddStored(kSpellCode, slot, itemId, 9);
        ItemFigureRecord& figures = inventory.Figures(slot);
        figures.valueBlock[0] = uses;
        figures.valueBlock[1] = need;
    }
    // Attunement slot n is entry 28 + n of the equipped table, so Attune(0, 20) writes entry 28.
    void Attune(zk_int32 n, zk_uint16 slot) { inventory.equipped[28 + n] = slot; }
    // Creates the page, gives it the pointer targets and only then opens it. The fixture keeps a
    // single pointer, so call this once per test: a second call would lose the first page.
    Page& Open() {
        ItemMenuSetup setup;
        setup.layoutSource = &layout;
        page = new Page(&book, setup);
        page->SetPointerTargets(&targets);
        page->Open();
        return *page;
    }
    void Frame(const FeMenuInput& input) { page->Update(kFrame, input); }
    bool ListOpen() const { return page->GetDialog().IsActiveNext(); }
    // The slot of the item under the list's cursor, comparable with the numbers given to AddSpell:
    // 20, 21 and 22.
    zk_uint16 ListSlot() const { return page->GetDialog().GetCurrentItem().slot; }

    FeLayoutTestSupport::SystemOnHeap system;
    FeJobTest::FeDynamicHeapFixture heaps;
    ListLayout layout;
    FeGameSpellBookSource book;
    Targets targets;
    Page* page = nullptr;
};

// Follows the input from grid to list: the help text changes, the grid's cursor is held, and the
// list starts on the spell of the slot it was entered from.
TEST_F(FeSpellBookItemSelectPageTest, TheGridHasTheInputFirstAndDownEntersTheListOnTheSlotsSpell) {
    Page& p = Open();
    EXPECT_EQ(p.GetRules().GetSlots().GetUsableSlotCount(), 3);
    EXPECT_FALSE(ListOpen()) << "several usable slots: the grid comes first";
    EXPECT_EQ(p.GetSetup().title.id, FeSpellBookItemSelectPage::kTitle);
    Frame(FeMenuInput());
    EXPECT_EQ(p.GetHelpText(0).id, FeSpellBookItemSelectPage::kSlotHelp);
    EXPECT_EQ(p.GetHelpText(0).category, FeSpellBookItemSelectPage::kTextCategory);
    Frame(Pressed(FeInputBit::kDown));
    ASSERT_TRUE(ListOpen());
    EXPECT_TRUE(p.GetRules().IsDialogActive());
    EXPECT_TRUE(p.GetRules().GetSlots().IsCursorHeld());
    EXPECT_EQ(p.GetHelpText(0).id, FeSpellBookItemSelectPage::kListHelp);
    EXPECT_EQ(ListSlot(), 20) << "the list's cursor starts on the slot's spell";
    // While the list is active the grid is drawn against the list's spell.
    Frame(FeMenuInput());
    // The highlight is a pointer and is null when there is none, so it is asserted before the
    // index is read.
    ASSERT_NE(p.GetRules().GetSlots().GetHighlighted(), nullptr);
    EXPECT_EQ(p.GetRules().GetSlots().GetHighlighted()->index, ListSlot());
}

TEST_F(FeSpellBookItemSelectPageTest, OnTheGridButton800NeverReachesTheMenuAndTheHelpPanelWaitsWhileBusy) {
    Page& p = Open();
    // One frame checks two things: the button does not reach the menu's handler, and the help
    // panel is still shown.
    Frame(Pressed(FeInputBit::kButton800));
    EXPECT_EQ(p.button800, 0);
    EXPECT_EQ(p.helpShown, 1);
    p.GetRules().SetBusy(true);
    Frame(FeMenuInput());
    EXPECT_EQ(p.helpShown, 1) << "no help panel while a question or job runs";
    p.GetRules().SetBusy(false);
    Frame(FeMenuInput());
    EXPECT_EQ(p.helpShown, 2);
}

// A job that runs until the test drops it.
class RunningJob : public FeBasicJob {
public:
    // Does nothing and so never reports an end, which keeps the page busy for as long as the test
    // wants.
    void Update(zk_float32, FeJobUpdateContext&) override {}
};

TEST_F(FeSpellBookItemSelectPageTest, AJobOfThePageMakesItBusyWhileItRuns) {
    Page& p = Open();
    ASSERT_TRUE(p.GetRules().CanRemove());
    // The temporary from FeNewDynamic lives until the end of the statement, so the job still
    // exists while the FeJob pointer is being made from it.
    p.SetModalJob(ZKUT::ZKReferencePointer<FeJob>(FeNewDynamic<RunningJob>().Get()));
    Frame(FeMenuInput());
    EXPECT_TRUE(p.GetRules().IsBusy());
    EXPECT_FALSE(p.GetRules().CanRemove());
    // The count is taken after the first frame with the job, so only the following frame is
    // required to leave the help panel out.
    const int shown = p.helpShown;
    Frame(FeMenuInput());
    EXPECT_EQ(p.helpShown, shown);
    p.ClearModalJob();
    Frame(FeMenuInput());
    EXPECT_FALSE(p.GetRules().IsBusy());
    EXPECT_TRUE(p.GetRules().CanRemove());
}

TEST_F(FeSpellBookItemSelectPageTest, TheGridStepsOverTheUsableSlotsAndItsCancelClosesThePage) {
    Page& p = Open();
    EquipSpellListCtrl& grid = p.GetRules().GetSlots();
    const zk_uint32 moves[] = {FeInputBit::kRight, FeInputBit::kRight, FeInputBit::kRight, FeInputBit::kLeft};
    const zk_int32 cursors[] = {1, 2, 2, 1};  // three usable slots, no wrap
    // From cursor 0 the presses give 1, then 2, then 2 again at the last slot, then 1.
    for (int n = 0; n < 4; ++n) {
        Frame(Pressed(moves[n]));
        EXPECT_EQ(grid.GetCursor(), cursors[n]) << n;
    }
    // A held cursor stays.
    grid.HoldCursor();
    // Sent straight to the grid instead of through a page frame, so that nothing but the hold
    // decides the result.
    grid.HandleInput(Pressed(FeInputBit::kRight));
    EXPECT_EQ(grid.GetCursor(), 1);
    Frame(Pressed(FeInputBit::kCancel));
    EXPECT_FALSE(grid.IsOpen());
    EXPECT_FALSE(p.IsActiveNext());
}

// Leaving the list takes effect in two steps: the dialog stops being active at once, while the
// grid's cursor and highlight are checked after the next frame.
TEST_F(FeSpellBookItemSelectPageTest, TheListsCancelGivesTheGridTheInputAgain) {
    Page& p = Open();
    p.OnDecide();
    ASSERT_TRUE(ListOpen());
    p.GetDialog().OnCancel();
    EXPECT_FALSE(ListOpen());
    EXPECT_FALSE(p.GetRules().IsDialogActive());
    Frame(FeMenuInput());
    EXPECT_FALSE(p.GetRules().GetSlots().IsCursorHeld());
    EXPECT_EQ(p.GetRules().GetSlots().GetHighlighted(), nullptr);
    EXPECT_TRUE(p.GetRules().CanRemove());
    EXPECT_TRUE(p.IsActiveNext());
}

TEST_F(FeSpellBookItemSelectPageTest, TheKeyGuideOfTheGridIsCancelTheSlotHelpAndRemove) {
    Page& p = Open();
    // Collects the input masks of the guide's entries in order, from a new list on each call, so
    // key order is compared as well as content.
    const auto masks = [&p]() {
        FrontendEx::FexKeyGuideList list;
        p.GetKeyGuide(list);
        std::vector<zk_uint32> out;
        for (zk_int32 i = 0; i < list.count; ++i) out.push_back(list.entries[i].key->inputMask);
        return out;
    };
    EXPECT_EQ(masks(), (std::vector<zk_uint32>{0x200, 0x400})) << "no slot help available";
    // Without a help group set, the button must push nothing.
    p.OnButton4000();
    EXPECT_EQ(p.GetGroupCount(), 0) << "no help to open";
    // With the grid's icon help the help key shows and opens it.
    class Help : public FeGroupBase {
    } help;
    p.SetSlotIconHelp(&help);
    EXPECT_EQ(masks(), (std::vector<zk_uint32>{0x200, 0x4000, 0x400}));
    p.OnButton4000();
    EXPECT_EQ(p.GetTopGroup(), &help);
    help.Close();
    // The help group is a local object, so it is taken off the page before the test goes on
    // without it.
    p.RemoveGroup(&help);
    p.GetRules().SetBusy(true);
    EXPECT_EQ(masks(), (std::vector<zk_uint32>{0x200})) << "busy: neither help nor remove";
    p.GetRules().SetBusy(false);
    p.OnDecide();
    ASSERT_TRUE(ListOpen());
    // Only says that the keys differ from the grid's; the exact keys of the list are not fixed
    // here.
    EXPECT_NE(masks(), (std::vector<zk_uint32>{0x200, 0x4000, 0x400})) << "the list has the item menu's keys";
    EXPECT_FALSE(p.GetRules().CanRemove());
}

// Uses HandlePointer directly where the return value matters and a full frame where the change of
// state does.
TEST_F(FeSpellBookItemSelectPageTest, ThePointerEntersTheListOnItsCellAndAClickOnASlotReopensItThere) {
    Page& p = Open();
    FeMenuInput move;
    move.held = FeInputBit::kPointerMoved;
    FeMenuInput click;
    click.pressed = FeInputBit::kPointerButton1;
    // Over nothing: nothing.
    EXPECT_FALSE(p.HandlePointer(move));
    targets.listCell = 2;
    Frame(move);
    ASSERT_TRUE(ListOpen());
    // The cursor goes to the cell under the pointer, not to the spell of the current slot as it
    // does when the list is entered by key.
    EXPECT_EQ(p.GetDialog().GetCursor(), 2);
    EXPECT_EQ(p.GetHelpText(0).id, FeSpellBookItemSelectPage::kListHelp);
    // A group over the list has the pointer.
    class Over : public FeGroupBase {
    } over;
    p.PushGroup(&over);
    // Slot 2 is usable, so the refusal that follows is due to the group on top alone.
    targets.slotCell = 2;
    EXPECT_FALSE(p.HandlePointer(click));
    over.Close();
    p.RemoveGroup(&over);
    // A click on a slot the grid cannot use changes nothing.
    targets.slotCell = 5;
    EXPECT_FALSE(p.HandlePointer(click));
    EXPECT_TRUE(ListOpen());
    // A click on usable slot 2 moves the grid there; the list opens again for it.
    targets.slotCell = 2;
    Frame(click);
    EXPECT_EQ(p.GetRules().GetSlots().GetCursor(), 2);
    EXPECT_TRUE(ListOpen());
    EXPECT_TRUE(p.GetRules().IsDialogActive());
    EXPECT_EQ(p.GetTopGroup(), &p.GetDialog());
    // Still one group, so reopening did not leave a second entry for the list on the page.
    EXPECT_EQ(p.GetGroupCount(), 1);
}

TEST_F(FeSpellBookItemSelectPageTest, AnAttunementFromTheListFillsTheGridsSlotAndHandsTheInputBack) {
    Page& p = Open();
    // Moves to slot 1, which is empty, so the spell chosen below fills a free slot and leaves the
    // one in slot 0 alone.
    Frame(Pressed(FeInputBit::kRight));
    ASSERT_EQ(p.GetRules().GetSlots().GetCursor(), 1);
    Frame(Pressed(FeInputBit::kDown));
    ASSERT_TRUE(ListOpen());
    p.OnItemDecided(FeItemTest::ItemFixture::Key(22, FeItemContent::kSpellBook), ItemCellParts());
    // Both this and the closed list hold straight after the decision; the grid gets its cursor
    // back with the next frame.
    EXPECT_EQ(book.GetSlotSpell(1).index, 22);
    EXPECT_FALSE(ListOpen());
    Frame(FeMenuInput());
    EXPECT_FALSE(p.GetRules().IsDialogActive());
    EXPECT_FALSE(p.GetRules().GetSlots().IsCursorHeld());
}

// The player meets no spell's requirements.
class UnmetBook : public FeSpellBookSource {
public:
    // Passes on to a real game source, as do the calls below, so slots are truly read and filled;
    // only the requirement check is replaced.
    FeSpellFacts GetSlotSpell(zk_int32 n) override { return game.GetSlotSpell(n); }
    zk_int32 GetAttunedSpellCount() override { return game.GetAttunedSpellCount(); }
    zk_int32 GetFreeAttunementSlots() override { return game.GetFreeAttunementSlots(); }
    bool Equip(zk_int32 equipSlot, const FeSpellFacts& spell) override { return game.Equip(equipSlot, spell); }
    bool UnequipListEntry(zk_int32 n) override { return game.UnequipListEntry(n); }
    bool MeetsRequirements(const FeSpellFacts&) override { return false; }
    FeGameSpellBookSource game;
};

// Decides a spell first with a source that refuses the requirements, then with the normal one. The
// spell is attuned both times, and only the first starts a job on the page.
TEST_F(FeSpellBookItemSelectPageTest, UnmetRequirementsAttuneAndThenTheCautionRunsOnThePage) {
    UnmetBook unmet;
    ItemMenuSetup setup;
    setup.layoutSource = &layout;
    // Built by hand because Open uses the fixture's own source. It is still kept in the fixture's
    // pointer, so TearDown closes and deletes it.
    page = new Page(&unmet, setup);
    page->Open();
    // The grid's cursor is on slot 0, which holds spell 20, so the decision replaces a spell
    // rather than filling an empty slot.
    page->OnDecide();
    page->OnItemDecided(FeItemTest::ItemFixture::Key(21, FeItemContent::kSpellBook), ItemCellParts());
    EXPECT_EQ(unmet.GetSlotSpell(0).index, 21) << "attuned all the same";
    EXPECT_EQ(page->GetRules().GetCaution().id, FeTestBonfireSpellBookItemSelectMenu::kRequirementCaution);
    ASSERT_NE(page->GetModalJob(), nullptr);
    Frame(FeMenuInput());
    EXPECT_TRUE(page->GetRules().IsBusy());
    page->ClearModalJob();
    // Met requirements: no caution.
    Page& met = *new Page(&book, setup);
    met.Open();
    met.OnDecide();
    met.OnItemDecided(FeItemTest::ItemFixture::Key(22, FeItemContent::kSpellBook), ItemCellParts());
    EXPECT_EQ(book.GetSlotSpell(0).index, 22);
    EXPECT_EQ(met.GetModalJob(), nullptr);
    met.Close();
    delete &met;
}

TEST_F(FeSpellBookItemSelectPageTest, EachFrameTheGridDrawsItsUsesCounterAgainstTheListsSpell) {
    Page& p = Open();
    FeLayoutSceneLinked* scene = p.GetSceneProxy()->GetScene();
    ASSERT_NE(scene, nullptr);
    // Looks the text up again on each call, so it reads what the last frame drew. It gives "-" if
    // the part or its text is missing.
    const auto counter = [scene]() {
        const zk_uint32 path[] = {99992545, 99992545, 99992615, 99990002};
        FeComponentBase* found = scene->FindComponentByPath(path, 4);
        auto* field = dynamic_cast<FeComponentTextField*>(found);
        if (auto* composite = dynamic_cast<FeComponentComposite*>(found); field == nullptr && composite != nullptr)
            field = dynamic_cast<FeComponentTextField*>(composite->GetFirstChild());
        return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"-";
    };
    Frame(FeMenuInput());
    // The slot's own spell: its uses, and its slot holds it once more.
    EXPECT_EQ(counter(), u"6");
    // In the list on another spell: that spell's uses.
    Frame(Pressed(FeInputBit::kDown));
    // Moves the list off spell 20 to spell 21, which has one use and is not attuned, so the
    // counter reads 1 after a frame. Before, spell 20 gave 3 uses plus 3 for its copy in slot 0,
    // which makes 6.
    p.GetDialog().SelectInventoryIndex(21);
    Frame(FeMenuInput());
    EXPECT_EQ(counter(), u"1");
}

TEST_F(FeSpellBookItemSelectPageTest, OnTheGridTheButtonsRunTheGuidesCommands) {
    Page& p = Open();
    class Help : public FeGroupBase {
    } help;
    p.SetSlotIconHelp(&help);
    // Clears any sound left over from opening the page, so the one pending after the next button
    // must come from the removal.
    PlayPendingCommandSound();
    // Remove empties the cursor's slot.
    Frame(Pressed(FeInputBit::kButton400));
    EXPECT_TRUE(book.GetSlotSpell(0).IsEmpty());
    EXPECT_EQ(GetPendingCommandSound().number, FeTestBonfireSpellBookItemSelectMenu::kRemovedSound);
    PlayPendingCommandSound();
    // The help button opens the grid's icon help.
    Frame(Pressed(FeInputBit::kButton4000));
    EXPECT_EQ(p.GetTopGroup(), &help);
    help.Close();
    // This frame takes the closed help group off the page, so the group count is 0 and the grid
    // has the input again for the cancel below.
    Frame(FeMenuInput());
    EXPECT_EQ(p.GetGroupCount(), 0);
    // Cancel closes the page.
    Frame(Pressed(FeInputBit::kCancel));
    EXPECT_FALSE(p.IsActiveNext());
}

}  // namespace FeSpellBookItemSelectPageTest
