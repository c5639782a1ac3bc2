// The equipment panel: its icon cache, the hands' icons and markers, the spells, the quick items
// and their switch, the switch keys' animation that menu states silence, and the ammunition box.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Fixtures/HudLayoutTrees.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FePlayerHudSupport.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Hud/FeScenePanelLEquip.h"

namespace FeScenePanelLEquipTest {

using FePlayerHudTest::FakeSource;
using FePlayerHudTest::Item;
using FePlayerHudTest::LabelAt;
using FePlayerHudTest::LoadedTree;
using FePlayerHudTest::Node;
using FePlayerHudTest::Shown;
using FePlayerHudTest::TextAt;
using Panel = FeScenePanelLEquip;

// Feeds the equipment panel from a fake player source and reads back what its layout elements
// show. Each test changes the source's fields, runs an update and compares the state computed for
// a group with the labels, texts and visibility in the tree. Groups 0 and 1 are the hands, 2 the
// spells and 3 the quick items; the ammunition box is read through calls of its own. A group's
// computed state and its shown state can differ while an old list slides away, so some tests end
// an animation by hand before the next update. The icon cache is tested alone, without a panel.
constexpr zk_uint32 kCaption = 99990002;
// Indexed by group number, not sorted by id: hand 0 is 1050002 and hand 1 is 1050001.
constexpr zk_uint32 kRoots[4] = {1050002, 1050001, 1050003, 1050004};

std::vector<Node> PanelTree() { return ZKTest::EquipPanelLayoutTree(); }

TEST(FeEquipIconCache, HoldsSixKeysDropsTheOldestAndAnswersZeroForNoKey) {
    FakeSource source;
    source.icons = {{10, 1010}, {11, 1011}};
    FeEquipIconCache cache;
    EXPECT_EQ(cache.Get(-1, source), 0);
    EXPECT_EQ(cache.GetCount(), 0) << "key -1 leaves the cache untouched";
    // Key -1 must return before the source is asked, as it means no item and would otherwise use
    // up one of the six places.
    EXPECT_EQ(source.iconLookups, 0);
    EXPECT_EQ(cache.Get(10, source), 1010);
    EXPECT_EQ(cache.Get(12, source), 12) << "no inventory icon: the key itself";
    // With 10 and 12 already held, keys 13 to 16 fill the cache to exactly six.
    for (zk_int32 key = 13; key <= 16; ++key) cache.Get(key, source);
    EXPECT_EQ(cache.GetCount(), 6);
    const zk_int32 lookups = source.iconLookups;
    EXPECT_EQ(cache.Get(10, source), 1010);
    EXPECT_EQ(source.iconLookups, lookups) << "a hit asks nothing";
    // Key 10 was read just before this and is still the one dropped: a hit does not renew a key,
    // so the order is that of insertion and not of last use.
    EXPECT_EQ(cache.Get(11, source), 1011) << "the seventh key";
    EXPECT_EQ(cache.GetCount(), 6);
    EXPECT_EQ(cache.GetKey(0), 12) << "the oldest, 10, went";
    EXPECT_EQ(cache.GetKey(5), 11);
    // The new value for key 10 tells a fresh lookup from a stale entry: 1010 here would mean that
    // the old one had survived.
    source.icons = {{10, 9999}};
    EXPECT_EQ(cache.Get(10, source), 9999) << "asked again once dropped";
}

class FeScenePanelLEquipTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion in SetUp keeps the test body from running, so no test works on a tree
        // that did not load.
        ASSERT_TRUE(tree.loaded);
        scene = std::make_unique<Panel>(&manager, &source);
        ASSERT_TRUE(scene->Attach(heap.get(), &tree.file, 0, 0x21, -2));
    }
    void TearDown() override {
        // Detach is handed the same heap as Attach and has to come before the scene is destroyed.
        scene->Detach(heap.get());
        scene.reset();
    }
    // The group shows nothing but the index mark given.
    bool OnlyIndexShown(zk_int32 group, zk_uint32 index) {
        // Compares all ten marks, so a second mark left on from an earlier number fails as surely
        // as a missing one.
        for (zk_uint32 i = 0; i < 10; ++i)
            if (Shown(*scene, {kRoots[group], 99992544, 99992544, 99992544 + i}) != (i == index))
                return false;
        return true;
    }

    FeLayoutTestSupport::SystemOnHeap system;
    ZKTest::BufferHeap heap{1 << 20};
    FeManager manager;
    LoadedTree tree{PanelTree()};
    FakeSource source;
    // The panel is created in SetUp with pointers to manager and source. Being the last member, it
    // is also the first to be destroyed, should TearDown not have released it.
    std::unique_ptr<Panel> scene;
};

TEST_F(FeScenePanelLEquipTest, AHandAtZeroShowsTheMarkerExceptForTheUnmarkedIcons) {
    struct Case {
        zk_int32 itemId;
        zk_int32 inventoryIcon;
        zk_float32 current;
        zk_int32 shownIcon;
        bool marker;
    };
    // The marker needs an item, a current value of 0 and an icon that is not one of the unmarked
    // ones. Icon 3250000 is a special case: at 0 it is swapped for 3251000, which is unmarked,
    // while at 2 it stays as it is.
    const Case cases[] = {
        {100, 5000, 0.0f, 5000, true},
        {101, 5000, 3.0f, 5000, false},
        {-1, 0, 0.0f, 0, false},
        {102, 3400000, 0.0f, 3400000, false},
        {103, 6000000, 0.0f, 6000000, false},
        {104, 3251000, 0.0f, 3251000, false},
        {105, 3250000, 0.0f, 3251000, false},
        {106, 3250000, 2.0f, 3250000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemId);
        source.icons = {{c.itemId, c.inventoryIcon}};
        // Each case uses a maximum of 4, so a current value of 3 gives the ratio 1 - 3/4 = 0.25.
        // The last field is the slot number, which picks index mark 2 below.
        source.hands[0] = {c.itemId, c.current, 4.0f, 0.0f, 2};
        scene->Update(1.0f / 30.0f);
        const EquipPanelSlotState& state = scene->GetState(0);
        ASSERT_EQ(state.count, 1u);
        EXPECT_EQ(state.keys[0], (FeIconKey{6, c.shownIcon}));
        EXPECT_EQ(Shown(*scene, {kRoots[0], 1050020}), c.marker);
        EXPECT_FLOAT_EQ(state.ratio, 1.0f - c.current / 4.0f);
        EXPECT_TRUE(OnlyIndexShown(0, 2));
    }
    // The second marker, and greyed: hold state 3 greys hand 0, 2 greys hand 1.
    source.hands[1] = {200, 1.0f, 0.0f, 1.0f, 1};
    source.holdState = 3;
    scene->Update(1.0f / 30.0f);
    EXPECT_TRUE(Shown(*scene, {kRoots[1], 99992550}));
    EXPECT_FLOAT_EQ(scene->GetState(1).ratio, 1.0f) << "no maximum: ratio 1";
    // Label 122 is the greyed look and 112 the normal one; only one hand is greyed for each hold
    // state.
    EXPECT_EQ(LabelAt(*scene, {kRoots[0], 1050000}), 122u);
    EXPECT_EQ(LabelAt(*scene, {kRoots[1], 1050000}), 112u);
    // The greying swaps hands within one update. It is read here from element 1050032, where it
    // was 1050000 above, so both elements follow the hold state.
    source.holdState = 2;
    scene->Update(1.0f / 30.0f);
    EXPECT_EQ(LabelAt(*scene, {kRoots[0], 1050032}), 112u);
    EXPECT_EQ(LabelAt(*scene, {kRoots[1], 1050032}), 122u);
}

TEST_F(FeScenePanelLEquipTest, QuickItemsShowFromTheCurrentOneAndAnEmptyFullIconSwaps) {
    // The first two items share an icon and differ in number, so the swap to 60156000 can come
    // only from the number 0.
    source.quickItems[0] = Item(7, 60155000, 0);
    source.quickItems[0].name = u"Flask";
    source.quickItems[1] = Item(8, 60155000, 3);
    source.quickItems[2] = Item(9, 1234, 1);
    scene->Update(1.0f / 30.0f);
    const EquipPanelSlotState& state = scene->GetState(3);
    ASSERT_EQ(state.count, 3u) << "stops at the first invalid entry";
    EXPECT_EQ(state.keys[0], (FeIconKey{6, 60156000})) << "60155000 with number 0";
    EXPECT_EQ(state.keys[1], (FeIconKey{6, 60155000}));
    EXPECT_EQ(TextAt(*scene, {1050007, kCaption}), u"0");
    EXPECT_TRUE(Shown(*scene, {1050007, kCaption}));
    EXPECT_EQ(TextAt(*scene, {1050008, kCaption}), u"Flask");
    // Three items are listed, the current one and two after it, so the first two of these three
    // elements show and the last stays hidden.
    EXPECT_TRUE(Shown(*scene, {kRoots[3], 1050014}));
    EXPECT_TRUE(Shown(*scene, {kRoots[3], 1050015}));
    EXPECT_FALSE(Shown(*scene, {kRoots[3], 1050016}));
    EXPECT_EQ(scene->GetGroup(3).GetShownState(), state);

    // Moving to the next item slides the old list away; the group takes the new state only once
    // the slide is over.
    source.quickCursor = 1;
    scene->Update(1.0f / 30.0f);
    EXPECT_EQ(LabelAt(*scene, {kRoots[3]}), 132u);
    EXPECT_EQ(LabelAt(*scene, {kRoots[3], 1050005}), 108u);
    EXPECT_EQ(scene->GetState(3).keys[0], (FeIconKey{6, 60155000}));
    EXPECT_NE(scene->GetGroup(3).GetShownState(), scene->GetState(3));
    // Playing 101 by hand stands for the end of the slide. The next update finds no slide running,
    // takes over the new state and plays 103.
    FePlayerHudTest::Play(*scene, {kRoots[3]}, 101);
    scene->Update(1.0f / 30.0f);
    EXPECT_EQ(scene->GetGroup(3).GetShownState(), scene->GetState(3));
    EXPECT_EQ(LabelAt(*scene, {kRoots[3]}), 103u);

    // Without the item menu context nothing shows.
    source.itemContext = false;
    scene->Update(1.0f / 30.0f);
    EXPECT_EQ(scene->GetState(3).count, 0u);
    EXPECT_FALSE(Shown(*scene, {1050007, kCaption}));
    EXPECT_FALSE(Shown(*scene, {1050008, kCaption}));
}

TEST_F(FeScenePanelLEquipTest, SpellsShowTheCurrentOneFirstWithItsNumberAndAreGreyedWhenNoneCanBeCast) {
    source.spells[0] = 3000;
    source.spells[1] = 3001;
    // The gap at place 2 ends the list, so 3003 behind it is not counted although it has an icon.
    source.spells[2] = -1;
    source.spells[3] = 3003;
    source.icons = {{3000, 40}, {3001, 41}, {3003, 43}};
    source.spellCount = 5;
    source.canCast = false;
    scene->Update(1.0f / 30.0f);
    const EquipPanelSlotState& state = scene->GetState(2);
    ASSERT_EQ(state.count, 2u) << "up to the first empty place";
    EXPECT_EQ(state.keys[1], (FeIconKey{6, 41}));
    EXPECT_EQ(state.greyed, 1);
    // The number comes from spellCount and is independent of how many spells are listed: 5 here
    // against a count of 2.
    EXPECT_EQ(TextAt(*scene, {1050006, kCaption}), u"5");
    EXPECT_TRUE(Shown(*scene, {1050006, 1050033, kCaption}));
    EXPECT_EQ(LabelAt(*scene, {kRoots[2]}), 103u) << "the first frame has no earlier spell to slide away";

    // A new spell slot slides the earlier spells away with the switch sound.
    SoundPlaybackTestSupport::HeardSounds heard;
    ASSERT_TRUE(heard.IsHeld());
    // Drops whatever was heard so far, so the single sound expected below belongs to the slot
    // change.
    heard.Clear();
    source.spellSlot = 1;
    // The new slot is empty, so the same update both starts the slide and hides the two captions;
    // they do not wait for the slide to end.
    source.spells[0] = -1;
    scene->Update(1.0f / 30.0f);
    EXPECT_EQ(LabelAt(*scene, {kRoots[2]}), 132u);
    ASSERT_EQ(heard.Sounds().size(), 1u);
    EXPECT_EQ(heard.Sounds()[0].name, "f100000002");
    EXPECT_FALSE(Shown(*scene, {1050006, kCaption}));
    EXPECT_FALSE(Shown(*scene, {1050006, 1050033, kCaption}));
    // Without the query object the spell list empties and the quick items turn grey, so both
    // groups depend on it.
    source.query = false;
    scene->Update(1.0f / 30.0f);
    EXPECT_EQ(scene->GetState(2).count, 0u);
    EXPECT_EQ(scene->GetState(3).greyed, 1) << "no query object: both greyed";
}

TEST_F(FeScenePanelLEquipTest, ASwitchKeyAnimatesWithItsSoundOnlyWhileNoMenuStateIsActive) {
    SoundPlaybackTestSupport::HeardSounds heard;
    ASSERT_TRUE(heard.IsHeld());
    source.hands[0] = {100, 1.0f, 1.0f, 0.0f, 0};
    // The first update settles the panel on slot 0; the slot change that follows is then a real
    // switch and not the initial fill.
    scene->Update(1.0f / 30.0f);
    heard.Clear();
    source.hands[0].slotNumber = 1;
    source.triggers = 0x4;  // hand 0's switch key
    scene->Update(1.0f / 30.0f);
    EXPECT_EQ(LabelAt(*scene, {kRoots[0], 1050005}), 108u);
    EXPECT_TRUE(OnlyIndexShown(0, 1));
    ASSERT_EQ(heard.Sounds().size(), 1u);
    EXPECT_EQ(heard.Sounds()[0].name, "f100000002");

    for (zk_int32 category : {0, 4, 6, 8, 10, 11, 12, 13, 14, 15, 16, 17}) {
        SCOPED_TRACE(category);
        source.triggers = 0;
        // A frame without the key lies between the presses, so each pass starts from a released
        // key.
        scene->Update(1.0f / 30.0f);
        // Rests the switch element at 101. An animation that was not silenced would move it to
        // 108, as in the press above.
        FePlayerHudTest::Play(*scene, {kRoots[0], 1050005}, 101);
        heard.Clear();
        manager.SetMenuStateCategory(category, true);
        // Alternates between 2 and 1, starting from 1, so that every pass changes the index mark
        // and the panel has something new to show.
        source.hands[0].slotNumber = source.hands[0].slotNumber == 1 ? 2 : 1;
        source.triggers = 0x4;
        scene->Update(1.0f / 30.0f);
        EXPECT_TRUE(OnlyIndexShown(0, source.hands[0].slotNumber)) << "the panel changes";
        EXPECT_EQ(LabelAt(*scene, {kRoots[0], 1050005}), 101u) << "without the animation";
        EXPECT_TRUE(heard.Sounds().empty());
        // Switched off again so that each pass tests one category alone; one left on would silence
        // the later passes and the final check.
        manager.SetMenuStateCategory(category, false);
    }
    // Another category leaves the animation on.
    source.triggers = 0;
    scene->Update(1.0f / 30.0f);
    heard.Clear();
    manager.SetMenuStateCategory(1, true);
    // Slot 3 is not used by the loop, so this is a change whichever slot the last pass ended on.
    source.hands[0].slotNumber = 3;
    source.triggers = 0x4;
    scene->Update(1.0f / 30.0f);
    EXPECT_EQ(LabelAt(*scene, {kRoots[0], 1050005}), 108u);
    EXPECT_EQ(heard.Sounds().size(), 1u);
    manager.SetMenuStateCategory(1, false);
}

TEST_F(FeScenePanelLEquipTest, AmmunitionKindThreeShowsTheThirdAndFourthKindZeroHidesTheBox) {
    // Entry n carries the number 10 + n and the shown id 2000 + n, so each value read below tells
    // which entry it came from.
    for (zk_int32 n = 0; n < 4; ++n)
        source.ammunition[n] = Item(static_cast<zk_int16>(20 + n), 700 + n, 10 + n, 2000 + n);
    source.ammunitionKind = 3;
    scene->Update(1.0f / 30.0f);
    // Kind 3 moves both places of the box two entries on: the first place reads entry 2 (number
    // 12) and the second entry 3 (number 13).
    EXPECT_EQ(scene->GetAmmunitionShownId(0), 2002);
    EXPECT_EQ(scene->GetAmmunitionShownId(1), 2003);
    EXPECT_EQ(TextAt(*scene, {1050013, kCaption}), u"12");
    EXPECT_EQ(TextAt(*scene, {1050012, kCaption}), u"13");
    for (zk_uint32 element : {1050018u, 1050013u, 1050017u, 1050012u}) EXPECT_TRUE(Shown(*scene, {element}));
    EXPECT_EQ(LabelAt(*scene, {1050018, 1050019}), 112u);

    source.ammunitionKind = 2;
    scene->Update(1.0f / 30.0f);
    // Kind 2 goes back to entries 0 and 1, so changing the kind is enough to replace the contents
    // without touching the entries.
    EXPECT_EQ(scene->GetAmmunitionShownId(0), 2000);
    EXPECT_EQ(LabelAt(*scene, {1050017, 1050019}), 122u);
    // A slot without ammunition hides its elements.
    source.ammunition[1] = FePlayerHudSource::Entry();
    scene->Update(1.0f / 30.0f);
    EXPECT_FALSE(Shown(*scene, {1050017}));
    // An empty entry reports id 0 instead of keeping the 2001 it had before.
    EXPECT_EQ(scene->GetAmmunitionShownId(1), 0);

    source.ammunitionKind = 0;
    scene->Update(1.0f / 30.0f);
    for (zk_uint32 element : {1050018u, 1050013u, 1050017u, 1050012u}) EXPECT_FALSE(Shown(*scene, {element}));
}

TEST_F(FeScenePanelLEquipTest, ThePanelStartsAndUpdatesOnlyWhileTheActionStateAllowsTheHud) {
    source.hudAllowed = false;
    // Refresh is what reads whether the HUD is allowed. The panel was attached while it was, so
    // this call stops a panel already set up.
    scene->Refresh();
    EXPECT_FALSE(scene->IsStarted());
    EXPECT_FALSE(Shown(*scene, {1050008, kCaption}));
    // The hand is given an item only after the stop, so a count of 0 shows that the update did not
    // read the source.
    source.hands[0] = {100, 1.0f, 1.0f, 0.0f, 0};
    scene->Update(1.0f / 30.0f);
    EXPECT_EQ(scene->GetState(0).count, 0u) << "no update";
    source.hudAllowed = true;
    scene->Refresh();
    EXPECT_TRUE(scene->IsStarted());
    source.itemText = u"Use";
    scene->Update(1.0f / 30.0f);
    EXPECT_EQ(scene->GetState(0).count, 1u);
    EXPECT_EQ(TextAt(*scene, {99992638, kCaption}), u"Use");
    EXPECT_TRUE(Shown(*scene, {99992638, kCaption}));
    // A null text hides the caption, so the earlier "Use" does not linger.
    source.itemText = nullptr;
    scene->Update(1.0f / 30.0f);
    EXPECT_FALSE(Shown(*scene, {99992638, kCaption}));
}

}  // namespace FeScenePanelLEquipTest
