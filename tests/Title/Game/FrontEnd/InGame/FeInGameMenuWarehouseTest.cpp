// The in-game menu's warehouse and frame scenes: the group tables and the maker seam, the slot
// table, the frame step's rules by group id, closing the whole menu, the gesture page, the frame's
// bindings and texts, and the load indicator.
#include <gtest/gtest.h>

#include <cmath>

#include "Title/Game/FrontEnd/InGame/FeInGameMenuTestSupport.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/InGame/FeSceneInGameMenu.h"

namespace FeInGameMenuWarehouseTest {

using namespace FeInGameMenuTest;
using Strings = std::vector<std::string>;

// The recording makers put ids 0 to 26 in the group table, and flag only ids 4 and up for the
// own-group table, so the two tables can differ in the first four ids alone.
TEST(FeInGameMenuWarehouseTest, OwnGroupIdsZeroToThreeAreClearedBeforeTheTablesAreJoined) {
    // Must be declared before the warehouse, whose groups come from the makers installed when it
    // is built. It is then also destroyed after the warehouse, so the earlier makers return and
    // the log is emptied last.
    RecordingPages pages;
    FeInGameMenuWarehouse warehouse(nullptr, nullptr);
    // Ids 0-3 were made for the group table only, so they stay; every other id is in both.
    for (zk_int32 id = 0; id < 4; ++id) {
        EXPECT_NE(warehouse.GetMenuGroup(id), nullptr) << id;
        EXPECT_EQ(warehouse.GetOwnGroup(id), nullptr) << id;
    }
    for (zk_int32 id = 4; id < FeInGameMenuGroupId::kCount; ++id)
        EXPECT_EQ(warehouse.GetMenuGroup(id), warehouse.GetOwnGroup(id)) << id;
    // These are the neighbours just outside 0-26; both lookups must answer null for them instead
    // of indexing past their tables.
    for (const zk_int32 id : {-1, 27}) {
        EXPECT_EQ(warehouse.GetMenuGroup(id), nullptr);
        EXPECT_EQ(warehouse.GetOwnGroup(id), nullptr);
    }
}

TEST(FeInGameMenuWarehouseTest, AnOwnGroupUnderIdsZeroToThreeReachesNeitherTable) {
    // The true flag enters the group as an own group, where RecordingPages passes false for id 2.
    // An own entry below 4 is cleared before the tables are joined, so it never gets into the
    // group table either. The maker table outlives a warehouse, hence the previous row is kept and
    // put back.
    const FeInGameMenuGroupMaker previous = SetFeInGameMenuGroupMaker(2, {&MakeRecordingGroup<2>, true});
    {
        // The inner scope ends this warehouse before the maker is restored; the one built further
        // down then sees the unmodified table.
        FeInGameMenuWarehouse warehouse(nullptr, nullptr);
        EXPECT_EQ(warehouse.GetMenuGroup(2), nullptr);
        EXPECT_EQ(warehouse.GetOwnGroup(2), nullptr);
    }
    SetFeInGameMenuGroupMaker(2, previous);
    // The table's own rows: the pages in both tables, the two check dialogs (23, 24) in the group
    // table only, every id without a page empty; the preview pair starts unset.
    FeInGameMenuWarehouse warehouse(nullptr, nullptr);
    // The thirteen ids that have a maker by default. A page added to or removed from the maker
    // table has to be changed here as well, since the loop below checks every id in both
    // directions.
    const auto hasPage = [](zk_int32 id) {
        using namespace FeInGameMenuGroupId;
        return id == kEquipTop || id == kStatusStatus || id == kSettingGame || id == kSettingScreen ||
               id == kSettingMouse || id == kReturnTitleCheck || id == kDefaultSettingCheck || id == kGestureTop ||
               id == kGestureSelect || id == kMessageWrite || id == kMessageWordSelect ||
               id == kMessageReadHistory || id == kMessageWriteHistory;
    };
    for (zk_int32 id = 0; id < FeInGameMenuGroupId::kCount; ++id) {
        EXPECT_EQ(warehouse.GetMenuGroup(id) != nullptr, hasPage(id)) << id;
        const bool checkDialog =
            id == FeInGameMenuGroupId::kReturnTitleCheck || id == FeInGameMenuGroupId::kDefaultSettingCheck;
        // For an id without a page both sides are null. For 23 and 24 the group table holds the
        // dialog while the own-group table stays null.
        EXPECT_EQ(warehouse.GetOwnGroup(id), checkDialog ? nullptr : warehouse.GetMenuGroup(id)) << id;
    }
    // A negative value stands for no preview, because the load indicator leaves such a pair
    // uncompared.
    EXPECT_EQ(warehouse.GetPreviewAmount(), -1.0f);
    EXPECT_EQ(warehouse.GetPreviewCapacity(), -1.0f);
}

// Valid numbers run from 0 to 134. SetSlotObject fills reference word 0 of a slot, and ShowSlots
// puts only that word's object on label 101; the object in word 5 of slot 134 hears nothing.
TEST(FeInGameMenuWarehouseTest, The135SlotsAreClearedAndShownByNumberAndNumbersOutsideAreIgnored) {
    FeInGameMenuWarehouse warehouse(nullptr, nullptr);
    EXPECT_EQ(warehouse.GetSlotCount(), 135);
    EXPECT_EQ(warehouse.GetSlot(135), nullptr);
    EXPECT_EQ(warehouse.GetSlot(-1), nullptr);
    FeMenuTest::RecordingObject first, last, other;
    warehouse.SetSlotObject(22, &first);
    warehouse.SetSlotObject(134, &last);
    warehouse.GetSlot(134)->references[5] = &other;
    warehouse.SetSlotObject(135, &other);
    // One list mixes two filled slots, two numbers out of range and slot 40, which is valid but
    // has no object; the last three must be passed over without disturbing the others.
    const zk_int32 numbers[] = {22, 134, 135, -4, 40};
    warehouse.ShowSlots(numbers, 5);
    EXPECT_EQ(first.Labels(), (std::vector<zk_uint32>{101}));
    EXPECT_EQ(last.Labels(), (std::vector<zk_uint32>{101}));
    EXPECT_TRUE(other.Labels().empty());
    // Clearing a slot empties all its words, here 0 and 5, and leaves slot 22 alone; 999 is
    // ignored.
    const zk_int32 cleared[] = {134, 999};
    warehouse.ClearSlots(cleared, 2);
    EXPECT_EQ(warehouse.GetSlot(134)->references[0], nullptr);
    EXPECT_EQ(warehouse.GetSlot(134)->references[5], nullptr);
    EXPECT_EQ(warehouse.GetSlot(22)->references[0], &first);
    warehouse.ClearAllSlots();
    EXPECT_EQ(warehouse.GetSlot(22)->references[0], nullptr);
    // A null list is accepted even with a count above zero and does nothing.
    warehouse.ClearSlots(nullptr, 3);
    warehouse.ShowSlots(nullptr, 3);
}

TEST(FeInGameMenuWarehouseTest, TheFrameStepSkipsItsSixIdsAndStepsThreeOnlyWhileTheMenuIsOpen) {
    RecordingPages pages;
    RecordingWorld world;
    FeInGameMenuWarehouse warehouse(nullptr, nullptr, &world);
    FeSceneInGameMenu menu(&warehouse);
    // Every page but 4 and 9 is open; 13, 15 and 16 step by the menu-open flag alone.
    for (zk_int32 id = 0; id < FeInGameMenuGroupId::kCount; ++id)
        if (id != 4 && id != 9 && id != 13) warehouse.GetMenuGroup(id)->Open();
    // Runs one frame and returns only that frame's steps; without the clear, entries from the
    // previous frame would be counted again.
    const auto stepped = [&] {
        Log().clear();
        menu.Update(0.1f);
        return Entries("step");
    };
    menu.SetMenuOpenFlag(true);
    // Nineteen of the 27 pages step, in ascending id. 4 and 9 are missing because they are closed,
    // while 5, 7, 14, 18, 20 and 21 are open and still skipped. 13 was never opened, yet steps
    // because the flag is set.
    EXPECT_EQ(stepped(), (Strings{"step 0", "step 1", "step 2", "step 3", "step 6", "step 8", "step 10", "step 11",
                                  "step 12", "step 13", "step 15", "step 16", "step 17", "step 19", "step 22",
                                  "step 23", "step 24", "step 25", "step 26"}));
    // Opening the gesture page clears the menu-open flag, which is what stops 13, 15 and 16
    // although the last two are open pages.
    menu.OpenGesturePage();
    const Strings withoutMenu = stepped();
    for (const char* id : {"step 13", "step 15", "step 16"})
        EXPECT_EQ(std::count(withoutMenu.begin(), withoutMenu.end(), id), 0) << id;
    // 19 steps less the three flag-bound ones leaves 16, so no other page stopped stepping.
    EXPECT_EQ(withoutMenu.size(), 16u);
}

TEST(FeInGameMenuWarehouseTest, CloseAllClosesOpenPagesInAscendingIdThenFlushesSavesAndNotifies) {
    MenuLayout layout;
    ASSERT_TRUE(layout.loaded);
    RecordingPages pages;
    RecordingWorld world;
    FeInGameMenuWarehouse warehouse(nullptr, nullptr, &world);
    FeSceneInGameMenu menu(&warehouse);
    // CloseAll plays its sound and requests the save only while the frame has a layout, so it must
    // be attached for the full sequence.
    ASSERT_TRUE(menu.Attach(ZKKR::GetFallbackHeap(), &layout.file, 0, 0, 8));
    // Opened as 9, 6, 25 but expected to close as 6, 9, 25: the order follows the ids, not the
    // order of opening.
    warehouse.GetMenuGroup(9)->Open();
    warehouse.GetMenuGroup(6)->Open();
    warehouse.GetMenuGroup(FeInGameMenuGroupId::kGestureTop)->Open();
    // Drops the setup and first-open entries, and whatever attaching asked of the world, so that
    // only CloseAll is measured.
    Log().clear();
    world.Take();
    menu.CloseAll();
    EXPECT_EQ(Entries("close"), (Strings{"close 6", "close 9", "close 25"}));
    Strings flushed;
    // Flushing does not depend on a page being open: all 23 pages from 4 to 26 are flushed,
    // against three closed. These are the ids the own-group table holds here.
    for (zk_int32 id = 4; id < FeInGameMenuGroupId::kCount; ++id) flushed.push_back("flush " + std::to_string(id));
    EXPECT_EQ(Entries("flush"), flushed);
    // The order is part of the check: sound, save, player notification, then icons.
    EXPECT_EQ(world.Take(), (Strings{"sound 100000007", "save 10", "notify 0,0", "icons 1"}));
    // Every page runs its first-open hook again at its next opening.
    Log().clear();
    warehouse.GetMenuGroup(9)->Open();
    EXPECT_EQ(Entries("first"), Strings{"first 9"});
    menu.Detach(ZKKR::GetFallbackHeap());
    // Without a layout only the player hears of it; without a player not even that.
    warehouse.GetMenuGroup(9)->Close();
    menu.CloseAll();
    // The world was last emptied before the page was reopened, so this also shows that opening a
    // page, detaching the frame and closing the page by hand ask nothing of the world.
    EXPECT_EQ(world.Take(), (Strings{"notify 0,0", "icons 1"}));
    world.player = false;
    menu.CloseAll();
    // The icons are released in all three cases, whether or not there is a layout or a player.
    EXPECT_EQ(world.Take(), Strings{"icons 1"});
}

TEST(FeInGameMenuWarehouseTest, TheGesturePageHidesEveryPageButIdZeroOpensPage25AndTellsThePlayer) {
    MenuLayout layout;
    RecordingPages pages;
    RecordingWorld world;
    FeInGameMenuWarehouse warehouse(nullptr, nullptr, &world);
    FeSceneInGameMenu menu(&warehouse);
    // Without a layout the call still clears the menu-open flag and notifies the player, but no
    // gesture page counts as open and no sound is played. The second call, after Attach, does the
    // whole job.
    menu.OpenGesturePage();
    EXPECT_FALSE(menu.IsMenuOpenFlagSet());
    EXPECT_FALSE(menu.IsGesturePageOpen());
    EXPECT_EQ(world.Take(), Strings{"notify 0,1"});
    ASSERT_TRUE(menu.Attach(ZKKR::GetFallbackHeap(), &layout.file, 0, 0, 8));
    Log().clear();
    menu.OpenGesturePage();
    // One hide fewer than the 27 recording pages.
    EXPECT_EQ(Entries("hide").size(), 26u);
    EXPECT_EQ(Entries("hide 0").size(), 0u);
    EXPECT_TRUE(menu.IsGesturePageOpen());
    EXPECT_EQ(world.Take(), (Strings{"sound 100000006", "notify 0,1"}));
    menu.Detach(ZKKR::GetFallbackHeap());
}

TEST(FeInGameMenuWarehouseTest, StartingTheFrameBindsItsSlotsSetsItsTextsAndSetsUpEveryPage) {
    MenuLayout layout;
    ASSERT_TRUE(layout.loaded);
    RecordingPages pages;
    FeInGameMenuWarehouse warehouse(nullptr, nullptr);
    FeSceneInGameMenu menu(&warehouse);
    // Without a layout nothing is bound and no text is set.
    menu.SetTexts();
    menu.BindObjects();
    EXPECT_EQ(warehouse.GetSlot(0)->references[0], nullptr);
    Log().clear();
    // Attaching is what starts the frame: it binds the objects, sets the texts and calls Setup
    // once on each of the 27 pages. The two calls made by hand above must be harmless before it.
    ASSERT_TRUE(menu.Attach(ZKKR::GetFallbackHeap(), &layout.file, 0, 0, 8));
    EXPECT_EQ(Entries("setup").size(), 27u);
    // A slot number and the index of one reference word in that slot. Binding is per word: slot 4
    // has word 3 filled while its word 1 stays null.
    struct Word {
        zk_int32 slot, word;
    };
    for (const Word bound : {Word{0, 0}, {1, 2}, {3, 4}, {4, 3}, {5, 2}, {6, 4}, {7, 0}, {9, 3}, {11, 10}, {12, 4},
                             {13, 10}, {14, 3}, {15, 0}})
        EXPECT_NE(warehouse.GetSlot(bound.slot)->references[bound.word], nullptr) << bound.slot << "/" << bound.word;
    // Words the table does not name stay empty, and so do the backgrounds' slots.
    for (const Word empty : {Word{0, 1}, {4, 1}, {7, 10}, {16, 0}, {21, 0}})
        EXPECT_EQ(warehouse.GetSlot(empty.slot)->references[empty.word], nullptr) << empty.slot << "/" << empty.word;
    FeLayoutSceneLinked* scene = menu.GetLayoutScene();
    // The five strings are the messages MenuLayout writes; message 2101005, for example, is Help
    // A. TextAt answers "-" for a path that leads nowhere, so a moved part fails here as well as a
    // missing text.
    EXPECT_EQ(TextAt(scene, {2010025, 2010181, 99990002}), u"Help A");
    EXPECT_EQ(TextAt(scene, {2010025, 2010011, 99990002}), u"Left");
    EXPECT_EQ(TextAt(scene, {2010025, 2010007, 2010029, 2010182, 99990002, 99990002}), u"Equip");
    EXPECT_EQ(TextAt(scene, {2010025, 2010319, 2010344, 2010343, 2010188, 99990002, 99990002}), u"Side 5");
    EXPECT_EQ(TextAt(scene, {2010025, 2010008, 2010235, 2010184, 99990002, 99990002}), u"Lower 3");
    EXPECT_EQ(LabelAt(scene, {2010025, 2010319, 2010344}), 203u);
    // Releasing the frame releases and tears down every page and empties the slots.
    Log().clear();
    menu.Detach(ZKKR::GetFallbackHeap());
    // 27 pages times two: each logs a release once when the frame releases it and once more when
    // it is torn down.
    EXPECT_EQ(Entries("release").size(), 54u);
    // The warehouse outlives the frame's scene, so a slot left filled would point at a destroyed
    // component.
    EXPECT_EQ(warehouse.GetSlot(0)->references[0], nullptr);

    // The backgrounds bind slots 16 to 21 into the same warehouse.
    FeSceneInGameMenuBg background(&warehouse);
    ASSERT_TRUE(background.Attach(ZKKR::GetFallbackHeap(), &layout.file, 11, 0, 0));
    for (zk_int32 slot = 16; slot <= 21; ++slot) EXPECT_NE(warehouse.GetSlot(slot)->references[0], nullptr) << slot;
    background.Detach(ZKKR::GetFallbackHeap());
}

// The share is taken in thousandths, rounded up, then multiplied by 0.1: 1 of 3 is 333.3, becomes
// 334 and shows 33.4. 60 of 40 gives 150, so overload is not capped. A capacity up to and
// including float epsilon (1.1920928e-7) counts as none. The expected values are written as
// products because the comparison is exact and 31.3f need not equal 313.0f * 0.1f.
TEST(FeInGameMenuWarehouseTest, TheLoadPercentageRoundsUpThePermilleAndIsZeroWithoutCapacity) {
    struct Case {
        zk_float32 amount, capacity, percentage;
    };
    for (const Case c : {Case{0.0f, 0.0f, 0.0f}, {5.0f, 1.0e-8f, 0.0f}, {3.0f, 1.1920928e-7f, 0.0f},
                         {5.0f, 10.0f, 500.0f * 0.1f}, {1.0f, 3.0f, 334.0f * 0.1f}, {12.5f, 40.0f, 313.0f * 0.1f},
                         {60.0f, 40.0f, 1500.0f * 0.1f}})
        EXPECT_EQ(FeSceneInGameMenu::LoadPercentage(c.amount, c.capacity), c.percentage) << c.amount << "/" << c.capacity;
}

TEST(FeInGameMenuWarehouseTest, TheLoadIndicatorComparesThePreviewAndOffWhenAValueIsNegative) {
    FeInGameMenuWarehouse warehouse(nullptr, nullptr);
    FeSceneInGameMenu menu(&warehouse);
    // Capacity comes before amount here and in ShowLoadIndicator, the reverse of SetLoadPreview.
    // Label 152 marks a preview worse than the current value, 153 a better one and 103 an equal or
    // uncompared one. Better means a higher capacity but a lower amount or percentage: 40 against
    // 50 capacity and 12 against 10 amount both give 152.
    struct Case {
        zk_float32 previewCapacity, previewAmount, capacity, amount;
        zk_uint32 capacityLabel, amountLabel, percentageLabel;
        zk_float32 shownAmount, shownCapacity;
    };
    for (const Case c : {
             // Current 10 of 50 (20.0 %) against 12 of 40 (30.0 %).
             Case{40.0f, 12.0f, 50.0f, 10.0f, 152, 152, 152, 12.0f, 40.0f},
             // Against 8 of 60 (13.4 %).
             Case{60.0f, 8.0f, 50.0f, 10.0f, 153, 153, 153, 8.0f, 60.0f},
             Case{50.0f, 10.0f, 50.0f, 10.0f, 103, 103, 103, 10.0f, 50.0f},
             // 10 of 50 and 20 of 100 give the same percentage.
             Case{100.0f, 20.0f, 50.0f, 10.0f, 153, 152, 103, 20.0f, 100.0f},
             // A negative preview value shows the current pair uncompared; a negative current
             // value still shows the preview, uncompared.
             Case{-1.0f, 12.0f, 50.0f, 10.0f, 103, 103, 103, 10.0f, 50.0f},
             Case{40.0f, 12.0f, 50.0f, -1.0f, 103, 103, 103, 12.0f, 40.0f},
         }) {
        // No layout is attached, so the labels and numbers are checked through the returned value
        // alone.
        const auto shown = menu.ShowLoadIndicator(c.previewCapacity, c.previewAmount, c.capacity, c.amount);
        EXPECT_EQ(shown.capacityLabel, c.capacityLabel) << c.previewCapacity << " " << c.previewAmount;
        EXPECT_EQ(shown.amountLabel, c.amountLabel) << c.previewCapacity << " " << c.previewAmount;
        EXPECT_EQ(shown.percentageLabel, c.percentageLabel) << c.previewCapacity << " " << c.previewAmount;
        EXPECT_EQ(shown.amount, c.shownAmount);
        EXPECT_EQ(shown.capacity, c.shownCapacity);
    }
}

TEST(FeInGameMenuWarehouseTest, APreviewPairShowsForOneFrameInTheRootScenesNumbers) {
    MenuLayout layout;
    ASSERT_TRUE(layout.loaded);
    RecordingWorld world;
    world.amount = 10.0f;
    world.capacity = 50.0f;
    FeInGameMenuWarehouse warehouse(nullptr, nullptr, &world);
    // The load numbers live in the warehouse's root scene, not in the frame's own scene, so the
    // menu can update them here without being attached itself.
    warehouse.AttachLayout(ZKKR::GetFallbackHeap(), &layout.file);
    FeLayoutSceneLinked* root = warehouse.GetRootScene();
    ASSERT_NE(root, nullptr);
    FeSceneInGameMenu menu(&warehouse);
    // Amount first, then capacity. The preview lasts for a single Update, which shows it and
    // resets it to -1; a page that wants it to stay must set it again for each frame.
    warehouse.SetLoadPreview(12.0f, 40.0f);
    menu.Update(0.1f);
    EXPECT_EQ(warehouse.GetPreviewAmount(), -1.0f);
    // Each number exists in three copies, and all of them must carry the same text. 12 of 40 is
    // 300 thousandths, shown as 30.0%.
    for (zk_uint32 copy : {99993010u, 99993015u, 99993020u}) {
        EXPECT_EQ(TextAt(root, {2010239, 99992608, 99992610, copy, 99990002}), u"12.0");
        EXPECT_EQ(TextAt(root, {2010239, 99992608, 99992611, copy, 99990002}), u"40.0");
        EXPECT_EQ(TextAt(root, {2010239, 99992609, copy, 99990002}), u"30.0%");
    }
    EXPECT_EQ(TextAt(root, {2010239, 99992608, 99992609, 99990002}), u"/");
    EXPECT_EQ(LabelAt(root, {2010239, 99992608, 99992610}), 152u);
    EXPECT_EQ(LabelAt(root, {2010239, 99992609}), 152u);
    // The next frame shows the current pair, uncompared.
    menu.Update(0.1f);
    EXPECT_EQ(TextAt(root, {2010239, 99992608, 99992610, 99993010, 99990002}), u"10.0");
    EXPECT_EQ(TextAt(root, {2010239, 99992609, 99993010, 99990002}), u"20.0%");
    EXPECT_EQ(LabelAt(root, {2010239, 99992608, 99992611}), 103u);
    // The last indicator follows the latest frame, so it has already dropped the 152 of the
    // preview.
    EXPECT_EQ(menu.GetLastLoadIndicator().percentageLabel, 103u);
    // A linked scene of the layout takes the priority offset + 1 and resets it.
    warehouse.SetNextPriorityOffset(3);
    // An offset of 3 gives priority 4. Creating the scene uses the offset up, so it has to be set
    // anew before each linked scene that needs one.
    FeLayoutSceneLinked* linked = warehouse.CreateLinkedScene(29);
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->GetPriority(), 4);
    EXPECT_EQ(warehouse.GetNextPriorityOffset(), 0);
    // The layout holds scenes 0, 1, 11 and 29 only; an unknown id gives null.
    EXPECT_EQ(warehouse.CreateLinkedScene(77), nullptr);
    // The linked scene is destroyed here by hand, while the warehouse and the layout it came from
    // are still alive.
    FeLayoutSystem::DestroyScene(linked);
}

}  // namespace FeInGameMenuWarehouseTest
