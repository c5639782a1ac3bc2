// The HUD's tables: every slot is made once from its binder item, and the hide and show flags reach
// the slots they name, with the talk backdrop shown by 0x200 but never hidden by it.
#include <gtest/gtest.h>

#include <set>

#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeHudTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeHudSceneTable.h"

namespace FeHudSceneTableTest {

using Table = FeHudSceneTable;

// Walks the scene table by itself, without an operator, and checks that its slots cover the whole
// range with the board as the one entry outside it.
TEST(FeHudSceneTable, EverySlotIsMadeOnceAndOnlyTheBoardHasNone) {
    std::set<zk_int32> slots;
    int boards = 0;
    for (const Table::SceneEntry& entry : Table::kScenes) {
        EXPECT_LE(entry.binderItem, 23u);
        if (entry.slot == Table::kNoSlot) {
            ++boards;
            EXPECT_EQ(entry.binderItem, 2u);
            continue;
        }
        // The second member of insert's result is false for a slot already seen, so a duplicate
        // fails here and prints its number.
        EXPECT_TRUE(slots.insert(entry.slot).second) << entry.slot;
    }
    EXPECT_EQ(boards, 1);
    EXPECT_EQ(slots.size(), Table::kSlotCount);
    // The set is sorted, so its last element is the largest slot. As many different slots as the
    // table has, with the largest one below that count, leave no gap from 0 upwards.
    EXPECT_EQ(*slots.rbegin(), static_cast<zk_int32>(Table::kSlotCount) - 1);
}

// Holds the scenes beside a separate array of pointers to them. A test can set one pointer to null
// and still read the hide count of the scene behind it.
struct Hud {
    Hud() {
        for (zk_uint32 i = 0; i < Table::kSlotCount; ++i) {
            EXPECT_TRUE(scenes[i].Attach(nullptr, &layout.file, 0, 0, 0));
            slots[i] = &scenes[i];
        }
    }
    // Detaching in the body comes before the members go, so the layout file is still there.
    ~Hud() {
        for (FeSceneBase& scene : scenes) scene.Detach(nullptr);
    }
    std::vector<zk_int32> Counts() const {
        std::vector<zk_int32> counts;
        for (const FeSceneBase& scene : scenes) counts.push_back(scene.GetHideCount());
        return counts;
    }
    FeHudTest::LoadedLayout layout;
    FeSceneBase scenes[Table::kSlotCount];
    FeSceneBase* slots[Table::kSlotCount] = {};
};

TEST(FeHudSceneTable, EachFlagHidesAndShowsItsSlots) {
    struct Case {
        zk_uint32 flag;
        std::vector<zk_int32> hidden;  // slots raised by Hide
        std::vector<zk_int32> shown;   // slots lowered by Show
    };
    // The row for 0x200 is uneven on purpose: Hide raises slot 11 only, while Show lowers 11 and
    // 12, which takes slot 12 from 0 to -1. The count is signed and is not held at zero.
    const Case cases[] = {
        {0x1, {0}, {0}},
        {0x2, {3}, {3}},
        {0x4, {4}, {4}},
        {0x8, {6}, {6}},
        {0x10, {7}, {7}},
        {0x20, {8}, {8}},
        {0x100, {9}, {9}},
        {0x4000, {10}, {10}},
        {0x200, {11}, {11, 12}},
        {0x800, {13}, {13}},
        {0x8000, {14, 15, 16}, {14, 15, 16}},
        {0x10000, {18}, {18}},
        {0x20000, {19}, {19}},
        {0x2000, {5}, {5}},
        {0x40000, {22}, {22}},
        {0x80000, {23}, {23}},
        {0x1000, {}, {}},  // the menu-open lock's bit
    };
    // Declared outside the loop so that the layout system outlives the set of scenes made anew for
    // each case.
    FeLayoutTestSupport::SystemOnHeap system;
    for (const Case& c : cases) {
        Hud hud;
        std::vector<zk_int32> expected(Table::kSlotCount, 0);
        for (zk_int32 slot : c.hidden) expected[slot] = 1;
        Table::Hide(hud.slots, c.flag);
        EXPECT_EQ(hud.Counts(), expected) << std::hex << c.flag;
        // The expected values go on from the hidden state, so a slot that is both hidden and shown
        // returns from 1 to 0.
        for (zk_int32 slot : c.shown) --expected[slot];
        Table::Show(hud.slots, c.flag);
        EXPECT_EQ(hud.Counts(), expected) << std::hex << c.flag;
    }
}

TEST(FeHudSceneTable, RefreshClearsEveryShownSlotAndMissingScenesAreSkipped) {
    FeLayoutTestSupport::SystemOnHeap system;
    Hud hud;
    // The table functions have to step over the null pointer; the scene it used to point to must
    // keep its count of 0.
    hud.slots[Table::kTalk] = nullptr;
    Table::Hide(hud.slots, 0xFFFFFFFF);
    Table::Hide(hud.slots, 0xFFFFFFFF);
    EXPECT_EQ(hud.scenes[Table::kTalk].GetHideCount(), 0);
    // Two hides have stacked up here. A single Show would leave 1, whereas Refresh below must
    // clear the slot whatever its depth.
    EXPECT_EQ(hud.scenes[Table::kHpGauge].GetHideCount(), 2);
    hud.scenes[Table::kReticle].PushHide();  // in no table
    Table::Refresh(hud.slots);
    std::vector<zk_int32> expected(Table::kSlotCount, 0);
    // The reticle's hide was pushed directly and belongs to no flag, so Refresh has no right to
    // lift it.
    expected[Table::kReticle] = 1;
    EXPECT_EQ(hud.Counts(), expected);
}

}  // namespace FeHudSceneTableTest
