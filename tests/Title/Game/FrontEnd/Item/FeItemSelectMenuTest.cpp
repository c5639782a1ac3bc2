// The item selection menus over a generated layout (a row of category tabs and a grid of item
// cells), the fake inventory and scripted input: the command table, the tabs and entering and
// leaving the item list, and the sort key rule.
#include "Title/Source/Game/FrontEnd/Item/FeItemSelectBaseMenu.h"

#include <gtest/gtest.h>

#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Game/FrontEnd/support/FeItemTestSupport.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeSpellBookLayoutTargets.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

namespace FeItemSelectMenuTest {

using FrontendEx::FexCommandList;
using FrontendEx::FexKeyGuideEntry;
using FrontendEx::FexKeyGuideKey;
using FrontendEx::FexKeyGuideList;

constexpr zk_float32 kFrame = 1.0f / 30.0f;
// This one id stands on three nested levels of the tab tree, so a path to a tab has to repeat it
// three times before the tab's own id.
constexpr zk_uint32 kTabRoot = 99992544;
constexpr zk_int32 kTabColumns = 14;
constexpr zk_int32 kWeaponsTab = 1;
constexpr zk_int32 kSpellsTab = 10;
// Tab c covers x from 60 * c to 60 * c + 40, with a gap of 20 before the next one. A pointer at 60
// * c + 20 is therefore in the middle of tab c and on no other tab.
constexpr zk_float32 kTabSize = 40.0f;
constexpr zk_float32 kTabPitch = 60.0f;
// Four cells are fewer than the eight weapons of the pointer test, so that list can scroll and a
// cell's number can differ from the index of the item it shows.
constexpr zk_uint32 kCellColumns = 4;
// The tabs end at y = 40, far above this row, so a pointer position can meet a tab or a cell but
// not both.
constexpr zk_float32 kCellsY = 300.0f;

// Sets the bits as a fresh press and as a repeat, so the same input serves commands and cursor
// movement. The held bits and the pointer keep their defaults; tests that need them fill an input
// by hand.
FeMenuInput Pressed(zk_uint32 bits) {
    FeMenuInput input;
    input.pressed = bits;
    input.repeat = bits;
    return input;
}

// The tabs (each with its text part) and one row of item cells.
class MenuLayout : public FrontendEx::FexLayoutResourceProxy {
public:
    // Builds the tree, moves the parts to their places, then writes the bytes and attaches the
    // file to them. The positions have to be set before the write, because the file is read from
    // the bytes and not from the tree.
    MenuLayout() {
        using ZKTest::FloTreeGroup;
        using ZKTest::FloTreeLeaf;
        std::vector<ZKTest::FloTreeNode> tabs;
        for (zk_uint32 c = 0; c < kTabColumns; ++c)
            tabs.push_back(FloTreeGroup(99992545 + c, {FloTreeGroup(CategoryListCtrl::kTabTextId, {FloTreeLeaf(7)})}));
        std::vector<ZKTest::FloTreeNode> cells;
        for (zk_uint32 c = 0; c < kCellColumns; ++c) cells.push_back(FloTreeGroup(99992000 + c, {FloTreeLeaf(99992544)}));
        ZKTest::FloTreeOptions options;
        options.labels = {102, 103, 104, 112, 122};
        // The nesting here must agree with the path in TabLabel: three levels of kTabRoot, then
        // the tab, then its text part.
        auto flo = ZKTest::FloTreeSpec({FloTreeGroup(kTabRoot, {FloTreeGroup(kTabRoot, {FloTreeGroup(kTabRoot, tabs)})}),
                                        FloTreeGroup(99992574, cells)},
                                       options);
        // Tab c is a square at (kTabPitch * c, 0).
        flo.shapes[0].quads[0].hasUV = true;
        // The quad gets 40 as both extents, which is why the pointer tests aim at kTabSize / 2 =
        // 20 from a part's corner.
        flo.shapes[0].quads[0].uv[2] = kTabSize;
        flo.shapes[0].quads[0].uv[3] = kTabSize;
        // Parts are picked by id alone, at any depth, so the two id ranges must not overlap each
        // other or take in other ids. The leaf of a cell and kTabRoot are both 99992544, just
        // below the tab range. As an example, tab 10 has id 99992555 and gets x = 60 * 10 = 600.
        for (auto& group : flo.groups)
            for (auto& part : group.parts)
                if (part.lookupId > 99992545 && part.lookupId < 99992545 + kTabColumns)
                    part.keys[0].tx = kTabPitch * static_cast<zk_float32>(part.lookupId - 99992545);
                // Item cell c is a square at (kTabPitch * c, kCellsY), below the tabs.
                else if (part.lookupId >= 99992000 && part.lookupId < 99992000 + kCellColumns) {
                    part.keys[0].tx = kTabPitch * static_cast<zk_float32>(part.lookupId - 99992000);
                    part.keys[0].ty = kCellsY;
                }
        bytes = ZKTest::WriteFloFile(flo);
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    // Gives null when Attach failed; SetUp asserts on loaded first, so a bad layout stops the test
    // before a menu is opened on it.
    const FeLayoutFile* GetLayout() override { return loaded ? &file : nullptr; }

    // Attach is given a pointer into this buffer. It is a member declared ahead of file, so it
    // outlives file, and it must not be resized once attached.
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    bool loaded = false;
};

// Records what the menu asks of its list.
class Menu : public FeItemSelectMenu {
public:
    explicit Menu(const ItemMenuSetup& setup) : FeItemSelectMenu(setup) {}
    void OnItemDecided(const FeItemSlotKey&, const ItemCellParts&) override {}
    // Only counts the call. The return to the tabs that the tests see afterwards does not come
    // from this override.
    void OnListCancelled() override { ++cancelled; }
    // Notes the policy and then passes the call on, so the list is really refreshed and the tests
    // can still look at its items.
    void RefreshItemList(ItemSelectDialog::SelectionPolicy policy) override {
        policies.push_back(policy);
        FeItemSelectMenu::RefreshItemList(policy);
    }
    // The tab under the cursor, moved as the player would (at most one press per tab).
    void MoveToTab(zk_int32 tab) {
        // Moves towards higher tabs only: with the cursor already at or past the wanted tab no
        // input is sent. The bound on i ends the loop when the cursor stops moving, in which case
        // the cursor is simply left short of the tab.
        for (zk_int32 i = 0; i < CategoryListCtrl::kMaxTabs && GetTabs().GetCursor() < tab; ++i)
            Update(kFrame, Pressed(0x8));
    }
    std::vector<ItemSelectDialog::SelectionPolicy> policies;
    int cancelled = 0;
};

// Tests fill the inventory first and then call Open, which makes the one menu of the test and runs
// its first frame. Frame, TabLabel and GuideLabels all use that menu, so they may be called only
// after Open.
class FeItemSelectMenuTest : public FeItemTest::ItemFixture {
protected:
    void SetUp() override {
        ItemFixture::SetUp();
        ASSERT_TRUE(layout.loaded);
        // The pending sound is reached through free functions and not through the fixture, so one
        // left from earlier is played out here before a test reads the sound of its own press.
        PlayPendingCommandSound();
    }
    void TearDown() override {
        // The pointer is still null if a test stops before Open. Some tests close the menu
        // themselves by cancelling, so Close is called only while it is active. The menu goes
        // before the base fixture is torn down and before the layout it was given is destroyed.
        if (menu != nullptr) {
            if (menu->IsActiveNext()) menu->Close();
            delete menu;
        }
        ItemFixture::TearDown();
    }
    // The slot number is what tells the items apart later: GetCurrentItem().slot gives back the
    // number passed here.
    void AddWeapon(zk_uint16 slot) {
        inventory.AddStored(10, slot, 1000, 0);
        inventory.Figures(slot);
    }
    // The item appears under tab 10 of the inventory repository and in the single category of the
    // spell book repository.
    void AddSpell(zk_uint16 slot) {
        inventory.AddStored(800, slot, 5000, 9);
        inventory.Figures(slot);
    }
    // Opens a menu over the repository, with the page's commands in front of the menu's.
    Menu& Open(FeItemDataRepository::Pointer repository, const FexCommandList& pageCommands = FexCommandList()) {
        ItemMenuSetup setup;
        setup.layoutSource = &layout;
        setup.repository = repository;
        setup.title = FeTextId{12, 1};
        setup.commands = pageCommands;
        // The fixture owns the menu through this raw pointer. Call Open once per test, since
        // TearDown deletes just the menu stored last.
        menu = new Menu(setup);
        menu->Open();
        // One frame without input runs before the test looks at anything, so what it finds first
        // is the state the menu reaches by itself.
        Frame(FeMenuInput());
        return *menu;
    }
    void Frame(const FeMenuInput& input) { menu->Update(kFrame, input); }
    // Gives the label the tab's text part is on, or 0 when there is no scene or the path leads
    // nowhere.
    zk_uint32 TabLabel(zk_uint32 column) {
        FeLayoutSceneLinked* scene = menu->GetSceneProxy()->GetScene();
        const zk_uint32 path[] = {kTabRoot, kTabRoot, kTabRoot, 99992545 + column, CategoryListCtrl::kTabTextId};
        FeComponentBase* part = scene != nullptr ? scene->FindComponentByPath(path, 5) : nullptr;
        return part != nullptr ? part->GetCurrentLabel(nullptr) : 0;
    }
    // The labels of the key guide's entries on the key's input bits.
    std::vector<zk_int32> GuideLabels(zk_uint32 bits) const {
        // The guide is asked for afresh on every call, so it shows the menu's state at that
        // moment. Masks are compared for equality, so an entry that answers to several bits is not
        // found by one of them.
        FexKeyGuideList guide;
        menu->GetKeyGuide(guide);
        std::vector<zk_int32> labels;
        for (zk_int32 i = 0; i < guide.count; ++i)
            if (guide.entries[i].key->inputMask == bits) labels.push_back(guide.entries[i].key->label.id);
        return labels;
    }

    // The system and the heaps are constructed before the layout and destroyed after it. The menu
    // is gone by then, because TearDown runs ahead of the members' destructors.
    FeLayoutTestSupport::SystemOnHeap system;
    FeJobTest::FeDynamicHeapFixture heaps;
    MenuLayout layout;
    Menu* menu = nullptr;
};

// Pins the records the menus refer to by index. Several share their bits: kExtraA and kExtraB are
// both 0x800, and the four explanation records are all 0x400 with the same sound and differ in the
// label alone, so the bits cannot tell which command is meant.
TEST(FeItemMenuKeys, TheMenusBindTheSharedKeyRecords) {
    struct Row {
        zk_int32 index;
        zk_uint32 bits;
        FeTextId label;
        zk_int32 sound;
    };
    const Row rows[] = {
        {FeItemMenuKey::kDecide, 0x100, {0, 10001}, 2},
        {FeItemMenuKey::kCancel, 0x200, {0, 10002}, 3},
        {FeItemMenuKey::kExtraA, 0x800, {0, 10003}, 0},
        {FeItemMenuKey::kExtraB, 0x800, {0, 10004}, 100000015},
        {FeItemMenuKey::kExplanationOn, 0x400, {0, 10006}, 0},
        {FeItemMenuKey::kExplanationOff, 0x400, {0, 10007}, 0},
        {FeItemMenuKey::kExplanationOnSpells, 0x400, {0, 10008}, 0},
        {FeItemMenuKey::kExplanationOffSpells, 0x400, {0, 10009}, 0},
        {FeItemMenuKey::kIconHelp, 0x4000, {0, 10010}, 0},
        {FeItemMenuKey::kSwitchList, 0x80000, {0, 10011}, 1},
        {FeItemMenuKey::kSwitchListSecond, 0x40000, {0, 0}, 1},
        {FeItemMenuKey::kCommandList, 0x8000, {0, 0}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        const FexKeyGuideKey* key = FexKeyGuideKey::At(row.index);
        // The record is dereferenced right below, so a null one has to end the test here.
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->inputMask, row.bits);
        EXPECT_EQ(key->label.category, row.label.category);
        EXPECT_EQ(key->label.id, row.label.id);
        EXPECT_EQ(key->sound.number, row.sound);
    }
}

TEST(FeItemMenuKeys, KeysAreAlikeByBitsLabelAndSoundAndTheFirstEntryOfAKeyDecides) {
    // Two records of the table with the same bits, label and sound are one key; another label or
    // another sound makes another key.
    const FexKeyGuideKey* first = FexKeyGuideKey::At(17);
    const FexKeyGuideKey* twin = FexKeyGuideKey::At(22);
    // Without two different records the SameAs check below would compare a record with itself and
    // prove nothing.
    ASSERT_NE(first, twin);
    EXPECT_TRUE(first->SameAs(*twin));
    EXPECT_FALSE(FexKeyGuideKey::At(FeItemMenuKey::kExtraA)->SameAs(*FexKeyGuideKey::At(FeItemMenuKey::kExtraB)));
    EXPECT_FALSE(FexKeyGuideKey::At(FeItemMenuKey::kDecide)->SameAs(*FexKeyGuideKey::At(9)));

    struct Counter {
        int runs = 0;
        bool enabled = false;
        void Run() { ++runs; }
        bool Enabled() const { return enabled; }
    };
    // Declared ahead of the lists so that the heaps are destroyed after them and after the
    // functors they hold.
    FeJobTest::FeDynamicHeapFixture heaps;
    Counter blocked;
    Counter later;
    FexCommandList page;
    // The page entry uses twin and the base entry uses first. They are different records, so one
    // can hide the other only if keys are compared by content and not by address.
    page.Add(twin, MakeCommandExecFunctor(FeMemberFunctor<Counter, void>{&blocked, &Counter::Run}),
             MakeCommandPredicate(FeConstMemberFunctor<Counter, bool>{&blocked, &Counter::Enabled}));
    FexCommandList base;
    base.Add(first, MakeCommandExecFunctor(FeMemberFunctor<Counter, void>{&later, &Counter::Run}));
    // Puts base behind page, so a search goes through the page's entries first.
    page.SetNext(&base);
    // The disabled page entry hides the base entry of the alike key.
    EXPECT_EQ(page.FindCommand(Pressed(0x400)), nullptr);
    // Nothing is added again after this change: the predicate is asked at the time of the search,
    // not when the entry is added.
    blocked.enabled = true;
    const FexKeyGuideEntry* found = page.FindCommand(Pressed(0x400));
    ASSERT_NE(found, nullptr);
    found->Execute();
    EXPECT_EQ(blocked.runs, 1);
    EXPECT_EQ(later.runs, 0);
}

TEST_F(FeItemSelectMenuTest, TheMenuAppendsItsEightCommandsBehindThePageCommands) {
    FexCommandList page;
    // The command has an empty functor, which is enough here because the test reads the keys and
    // runs nothing.
    page.Add(FexKeyGuideKey::At(FeItemMenuKey::kExtraB), ZKUT::ZKReferencePointer<FeCommandExecFunctor>());
    Menu& m = Open(FeItemDataRepository::CreateInventory(), page);
    const FexCommandList& table = m.GetCommands();
    // The page's entry comes first and the menu's eight follow in their own order, nine in all.
    // The switch list and command list keys are not among them.
    const zk_int32 expected[] = {FeItemMenuKey::kExtraB,          FeItemMenuKey::kDecide,
                                 FeItemMenuKey::kCancel,          FeItemMenuKey::kExplanationOn,
                                 FeItemMenuKey::kExplanationOff,  FeItemMenuKey::kExplanationOnSpells,
                                 FeItemMenuKey::kExplanationOffSpells, FeItemMenuKey::kExtraA,
                                 FeItemMenuKey::kIconHelp};
    // Asserted, so that the loop below does not index past the end of a shorter table.
    ASSERT_EQ(table.GetCount(), 9);
    // Compares record addresses, which is stricter than SameAs: an alike record at another index
    // would fail.
    for (zk_int32 i = 0; i < 9; ++i) EXPECT_EQ(table.GetEntry(i).key, FexKeyGuideKey::At(expected[i])) << i;
}

TEST_F(FeItemSelectMenuTest, APageEntryThatIsNeverEnabledHidesTheBaseCommandOfItsKey) {
    struct Panel : ItemSelectMenuComponent {
        int actions = 0;
        void RunPointerAction() override { ++actions; }
    };
    struct Never {
        bool No() const { return false; }
        void Run() {}
    };
    Never never;
    FexCommandList page;
    page.Add(FexKeyGuideKey::At(FeItemMenuKey::kExtraA), MakeCommandExecFunctor(FeMemberFunctor<Never, void>{&never, &Never::Run}),
             MakeCommandPredicate(FeConstMemberFunctor<Never, bool>{&never, &Never::No}));
    AddWeapon(1);
    Menu& m = Open(FeItemDataRepository::CreateInventory(), page);
    // The menu does have a kExtraA command of its own, but the disabled page entry is met first
    // and ends the search with no result.
    EXPECT_EQ(m.GetCommands().FindCommand(Pressed(0x800)), nullptr);
    // The key guide follows the same rule as the search, so a hidden command is not advertised
    // either.
    EXPECT_TRUE(GuideLabels(0x800).empty());
    // Without the page entry the base command answers the key.
    Menu plain{ItemMenuSetup{}};
    // This menu is constructed but not opened, so its commands must be in place before Open, with
    // no layout or repository.
    const FexKeyGuideEntry* base = plain.GetCommands().FindCommand(Pressed(0x800));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->key, FexKeyGuideKey::At(FeItemMenuKey::kExtraA));
}

TEST_F(FeItemSelectMenuTest, TheExplanationKeyShowsTheTextOfTheCategoryAndOfTheState) {
    AddWeapon(1);
    AddSpell(2);
    Menu& m = Open(FeItemDataRepository::CreateInventory());
    // On the tabs no dialog has control: no explanation key.
    EXPECT_TRUE(GuideLabels(0x400).empty());

    m.MoveToTab(kWeaponsTab);
    Frame(Pressed(0x100));
    ASSERT_EQ(m.GetActiveDialog(), &m.GetDialog());
    // The expected list has exactly one label, so this also checks that the other three records on
    // 0x400 stay out of the guide.
    EXPECT_EQ(GuideLabels(0x400), std::vector<zk_int32>{10006});
    Frame(Pressed(0x400));
    EXPECT_TRUE(m.IsExplanationOn());
    // The label names what the next press will do, so it changes from 10006 to 10007 once the
    // explanation is on.
    EXPECT_EQ(GuideLabels(0x400), std::vector<zk_int32>{10007});
    Frame(Pressed(0x400));
    EXPECT_FALSE(m.IsExplanationOn());
    // A sub-state of the dialog takes the key away.
    m.GetDialog().SetSubState(0, true);
    EXPECT_TRUE(m.IsDialogOutOfControl());
    EXPECT_TRUE(GuideLabels(0x400).empty());
    // Puts the dialog back in control for the steps that follow.
    m.GetDialog().SetSubState(0, false);

    Frame(Pressed(0x200));  // back to the tabs
    EXPECT_EQ(m.GetActiveDialog(), nullptr);
    // The cursor stayed on tab 1 while the list was open, so nine presses lead from there to tab
    // 10.
    m.MoveToTab(kSpellsTab);
    Frame(Pressed(0x100));
    ASSERT_EQ(m.GetActiveDialog(), &m.GetDialog());
    EXPECT_EQ(m.GetCurrentCategory(), FeItemSelectBaseMenu::kSpellCategory);
    // The explanation was switched off before the weapons list was left, so the spells start with
    // the label of the off state, 10008, and one press turns it into 10009.
    EXPECT_EQ(GuideLabels(0x400), std::vector<zk_int32>{10008});
    Frame(Pressed(0x400));
    EXPECT_EQ(GuideLabels(0x400), std::vector<zk_int32>{10009});
}

TEST_F(FeItemSelectMenuTest, EmptyTabsLookEmptyAndRefuseTheListWithTheEmptySound) {
    AddWeapon(1);
    Menu& m = Open(FeItemDataRepository::CreateInventory());
    EXPECT_EQ(TabLabel(kWeaponsTab), CategoryListCtrl::kAnimFilled);
    EXPECT_EQ(TabLabel(0), CategoryListCtrl::kAnimEmpty);
    EXPECT_EQ(TabLabel(kSpellsTab), CategoryListCtrl::kAnimEmpty);

    // A new menu starts on tab 0, which is empty here because the only item is a weapon.
    ASSERT_EQ(m.GetTabs().GetCursor(), 0);
    Frame(Pressed(0x100));
    EXPECT_EQ(GetPendingCommandSound().number, FeItemSelectBaseMenu::kSoundEmpty);
    // The refusal leaves the menu as it was: no dialog has control, no group is added and the menu
    // stays open.
    EXPECT_EQ(m.GetActiveDialog(), nullptr);
    EXPECT_EQ(m.GetGroupCount(), 0);
    EXPECT_TRUE(m.IsActiveNext());
}

TEST_F(FeItemSelectMenuTest, DownOnTheTabsEntersTheListAndCancelReturnsToTheTabs) {
    AddWeapon(1);
    AddWeapon(2);
    Menu& m = Open(FeItemDataRepository::CreateInventory());
    m.MoveToTab(kWeaponsTab);
    // Plays out the sounds of the tab moves, so the sound checked below can only come from the
    // down press.
    PlayPendingCommandSound();
    Frame(Pressed(FeNpcItemSelectBaseMenu::kDownBit));
    ASSERT_EQ(m.GetActiveDialog(), &m.GetDialog());
    EXPECT_EQ(m.GetTopGroup(), &m.GetDialog());
    EXPECT_EQ(GetPendingCommandSound().number, FeItemSelectBaseMenu::kSoundDecide);
    EXPECT_EQ(m.GetDialog().GetItemList().GetCount(), 2);
    // The tabs hold their cursor while the list has control, so the cursor is still on the weapons
    // tab after the cancel.
    EXPECT_TRUE(m.GetTabs().IsCursorHeld());

    Frame(Pressed(0x200));
    // A further frame without input shows that one press goes back by one level only: the list is
    // left once and the menu is still active.
    Frame(FeMenuInput());
    EXPECT_EQ(m.cancelled, 1);
    EXPECT_EQ(m.GetActiveDialog(), nullptr);
    EXPECT_EQ(m.GetGroupCount(), 0);
    EXPECT_TRUE(m.IsActiveNext());
    EXPECT_EQ(m.GetTabs().GetCursor(), kWeaponsTab);
    // Cancel on the tabs closes the menu.
    Frame(Pressed(0x200));
    EXPECT_FALSE(m.IsActiveNext());
}

TEST_F(FeItemSelectMenuTest, ThePointerOverACellOfAScrolledListEntersTheListOnTheItemItShows) {
    for (zk_uint16 slot = 1; slot <= 8; ++slot) AddWeapon(slot);
    Menu& m = Open(FeItemDataRepository::CreateInventory());
    // Lets the scene work out where its parts are, since the pointer is tested against those
    // places.
    FeLayoutSystem::UpdateScenes(0.5f);
    m.MoveToTab(kWeaponsTab);
    ASSERT_EQ(m.GetActiveDialog(), nullptr);
    // The list is filled as soon as the cursor stands on the tab, although no dialog has control
    // yet.
    ASSERT_EQ(m.GetDialog().GetItemList().GetCount(), 8);
    // Scrolling by one makes cell 0 show item 1. Unscrolled, both numbers would be 0 and a mix-up
    // of cell and item would go unnoticed.
    ASSERT_TRUE(m.GetDialog().ScrollBy(1, 0));
    ASSERT_EQ(m.GetDialog().CellToItemIndex(0), 1) << "cell 0 shows item 1";
    FeMenuInput moved;
    // Only the movement bit is set and nothing is pressed, so hovering alone has to enter the
    // list.
    moved.held = FeItemSelectMenu::kPointerMovedBit;
    // The point is (20, 320), the middle of cell 0, which covers 0 to 40 across and 300 to 340
    // down.
    moved.pointerX = kTabSize / 2;
    moved.pointerY = kCellsY + kTabSize / 2;
    // The spell book asks the same of its list.
    EXPECT_EQ(FeSpellBookLayoutTargets(&m.GetDialog(), nullptr).HitListCell(moved.pointerX, moved.pointerY), 1);
    Frame(moved);
    ASSERT_EQ(m.GetActiveDialog(), &m.GetDialog());
    EXPECT_EQ(m.GetDialog().GetCursor(), 1);
}

TEST_F(FeItemSelectMenuTest, AClickOnAnotherTabWhileTheListIsOpenSwitchesTheList) {
    AddWeapon(1);
    AddSpell(2);
    Menu& m = Open(FeItemDataRepository::CreateInventory());
    // The layout takes its places.
    FeLayoutSystem::UpdateScenes(0.5f);
    m.MoveToTab(kWeaponsTab);
    Frame(Pressed(0x100));
    ASSERT_EQ(m.GetActiveDialog(), &m.GetDialog());
    ASSERT_EQ(m.GetDialog().GetCurrentItem().slot, 1);
    FeMenuInput click;
    click.pressed = FeItemSelectMenu::kClickBit;
    // The point is (60 * 10 + 20, 20) = (620, 20), the middle of tab 10, which covers x from 600
    // to 640.
    click.pointerX = kTabPitch * kSpellsTab + kTabSize / 2;
    click.pointerY = kTabSize / 2;
    Frame(click);
    // The result is read one frame after the click, so the test does not demand that the switch be
    // finished within the click's own frame.
    Frame(FeMenuInput());
    EXPECT_EQ(m.GetTabs().GetCursor(), kSpellsTab);
    // The list keeps control over the switch and now shows the spell in slot 2 in place of the
    // weapon in slot 1.
    ASSERT_EQ(m.GetActiveDialog(), &m.GetDialog());
    EXPECT_EQ(m.GetDialog().GetCurrentItem().slot, 2);
}

TEST_F(FeItemSelectMenuTest, OneCategoryOpensStraightIntoTheListAndCancelClosesTheMenu) {
    AddSpell(3);
    Menu& m = Open(FeItemDataRepository::CreateSpellBook());
    ASSERT_EQ(m.GetCategoryCount(), 1);
    // No key was pressed: with a single category the menu is inside the list after the first
    // frame. There are no tabs to go back to, so the cancel below ends the menu.
    ASSERT_EQ(m.GetActiveDialog(), &m.GetDialog());
    EXPECT_EQ(m.GetDialog().GetItemList().GetCount(), 1);
    EXPECT_EQ(m.GetDialog().GetCurrentItem().slot, 3);
    Frame(Pressed(0x200));
    Frame(FeMenuInput());
    EXPECT_FALSE(m.IsActiveNext());
}

TEST_F(FeItemSelectMenuTest, ChoosingTheStoredSortKeyReversesItAndAnotherKeyTakesItsSign) {
    struct Row {
        zk_int16 stored;
        zk_int32 chosen;
        zk_int16 expected;
    };
    // The sign of the stored value is the direction. With -91 stored, choosing 91 gives 91, the
    // same key reversed, while choosing 95 gives -95, a new key in the old direction. A stored 0
    // counts as positive.
    const Row rows[] = {
        {91, 91, -91}, {-91, 91, 91}, {91, 95, 95}, {-91, 95, -95}, {0, 95, 95},
    };
    AddWeapon(1);
    Menu& m = Open(FeItemDataRepository::CreateInventory());
    m.MoveToTab(kWeaponsTab);
    const zk_uint8 category = m.GetCurrentCategory();
    // The weapons tab is column 1 but its category is 0. The sort properties are indexed by the
    // category, not by the column.
    ASSERT_EQ(category, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        inventory.sortProperties[category] = row.stored;
        // Drops the refreshes noted earlier, so the check below proves that one choice causes
        // exactly one refresh and that it keeps the selected entry.
        m.policies.clear();
        m.OnSortKeyChosen(row.chosen);
        EXPECT_EQ(inventory.sortProperties[category], row.expected);
        EXPECT_EQ(m.policies, std::vector<ItemSelectDialog::SelectionPolicy>{ItemSelectDialog::kKeepEntry});
    }
}

}  // namespace FeItemSelectMenuTest
