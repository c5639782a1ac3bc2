// The common sort scene and its category dialog: the keys and labels each category opens with, the
// key a chosen line selects, the scene's texts, line objects and highlight on its layout, its
// input read only while shown, and the item menus' sort options.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/Hud/FeHudSceneLayout.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeGroupCommonSort.h"
#include "Title/Source/Game/FrontEnd/FeItemSortOptions.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeSceneCommonSort.h"
#include "Title/Source/Game/Input/AppPadState.h"

namespace FeSceneCommonSortTest {

using FeHudSceneTest::Element;
using FeHudSceneTest::Group;
using FeHudSceneTest::HiddenAt;
using FeHudSceneTest::LabelAt;
using FeHudSceneTest::Text;
using FeHudSceneTest::TextAt;
using FeMenuTest::ActionBit;
using FeMenuTest::kFrame;
using Scene = FeSceneCommonSort;

// The sort window as its layout has it: title, second text, twelve text lines, eleven line objects.
std::vector<Element> SortLayout() {
    // The first eleven text lines have consecutive ids from kLineBase, but the twelfth has its own
    // id, kLastLine, so it is added after the loop instead of by it.
    std::vector<Element> lines;
    for (zk_uint32 n = 0; n < 11; ++n) lines.push_back(Group(Scene::kLineBase + n, {Text(Scene::kTextField)}));
    lines.push_back(Group(Scene::kLastLine, {Text(Scene::kTextField)}));
    std::vector<Element> body = {Group(Scene::kTitle, {Text(Scene::kTextField)}),
                                 Group(Scene::kSecondText, {Text(Scene::kTextField)}),
                                 Group(Scene::kList, {Group(Scene::kListBody, lines)})};
    // The line objects are siblings of the list within the body and carry no text, so their paths
    // are shorter than those of the text lines.
    for (zk_uint32 n = 0; n < 11; ++n) body.push_back(Group(Scene::kLineObjectBase + n));
    return {Group(Scene::kWindow, {Group(Scene::kFrame, {Group(Scene::kBody, body)})})};
}

// Takes the line's part id, not its index, so that kLastLine can be passed as well as kLineBase +
// n.
std::vector<zk_uint32> TextLine(zk_uint32 line) {
    return {Scene::kWindow, Scene::kFrame, Scene::kBody, Scene::kList, Scene::kListBody, line, Scene::kTextField};
}
// Takes an index from 0 to 10, unlike TextLine, and stops at the object because there is no text
// field below it.
std::vector<zk_uint32> LineObject(zk_uint32 n) {
    return {Scene::kWindow, Scene::kFrame, Scene::kBody, Scene::kLineObjectBase + n};
}

// The scene is built from the addresses of the manager and the heap, so it is declared last: it is
// constructed after both and destroyed before them.
class FeSceneCommonSortFixture : public ::testing::Test {
protected:
    FeSceneCommonSortFixture() : layout(SortLayout()), scene(&manager, &heap) {
        // The state is handed over once. Frame then changes this same object in place, and the
        // scene finds the new actions through the manager.
        manager.SetCurrentInputState(&state);
    }
    void SetUp() override {
        texts.Set(0, 80059901, u"Sort");
        texts.Set(0, 80059921, u"Order by");
        texts.Set(0, 80050302, u"Count");
        texts.Set(0, 80050201, u"Type");
        // Attaching here means a test body starts with the scene already in its rest pose. The
        // fatal assertion keeps the body from running on a scene that has no parts.
        ASSERT_TRUE(layout.Attach(scene));
    }
    void TearDown() override {
        // The scene has to give up its parts before the count is read. A count other than 0 means
        // that an allocation from the scene's heap and its release did not pair up.
        scene.Detach(layout.system.heap.get());
        EXPECT_EQ(heap.live, 0);
    }
    // One frame with the game's action bits pressed (and repeating) in it.
    void Frame(zk_uint64 actions = 0) {
        // The default of 0 clears the actions of the frame before, so Frame() without an argument
        // also serves as the release between two presses.
        FeMenuTest::SetActions(state, actions, actions, actions);
        FeLayoutSystem::UpdateScenes(kFrame);
        scene.Update(kFrame);
    }
    void Open(zk_uint8 category) {
        // The category comes first because Open builds the entries from it. The frame afterwards
        // is needed because the dialog becomes active only when the shown scene is updated.
        scene.GetSortGroup().SetCategory(category);
        scene.GetSortGroup().Open();
        Frame();
    }

    ZKTest::MessageTexts texts;
    FeMenuTest::CountingHeap heap;
    FeHudSceneTest::SceneLayout layout;
    FeManager manager;
    AppPadState state;
    Scene scene;
};

// Categories 0 to 6 divide the keys 0 to 32 without gap or overlap, in runs of 8, 6, 6, 2, 4, 3
// and 4. A position is therefore the key less the first key of its run: key 24 is position 2 of
// category 4.
TEST(FeGroupCommonSort, EachCategoryOpensWithItsRunOfKeysAndTheirLabels) {
    ZKTest::MessageTexts texts;
    texts.Set(0, 80050302, u"Count");
    texts.Set(0, 80050402, u"Weight");
    texts.Set(0, 80050403, u"Power");
    struct Case {
        zk_uint8 category;
        std::vector<zk_int32> keys;
    };
    // Categories 7 and 255 lie past the last run and must open with no entries.
    const Case cases[] = {{0, {0, 1, 2, 3, 4, 5, 6, 7}}, {1, {8, 9, 10, 11, 12, 13}}, {2, {14, 15, 16, 17, 18, 19}},
                          {3, {20, 21}},  {4, {22, 23, 24, 25}}, {5, {26, 27, 28}}, {6, {29, 30, 31, 32}},
                          {7, {}},        {255, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.category));
        FeGroupCommonSort sort;
        sort.SetCategory(c.category);
        sort.Open();
        // This is fatal because the loop below indexes the expected keys by the dialog's own
        // count, which would run past the vector if it were larger.
        ASSERT_EQ(sort.GetEntryCount(), static_cast<zk_int32>(c.keys.size()));
        for (zk_int32 p = 0; p < sort.GetEntryCount(); ++p) EXPECT_EQ(sort.GetKey(p), c.keys[p]) << p;
        // One past the last position has neither key nor text. For the empty categories that is
        // already position 0.
        EXPECT_EQ(sort.GetKey(sort.GetEntryCount()), FeGroupCommonSort::kNoKey);
        EXPECT_EQ(sort.GetEntryText(sort.GetEntryCount()), nullptr);
        EXPECT_EQ(sort.GetSelectedKey(), FeGroupCommonSort::kNoKey);
    }

    // Ammunition: key 20 has the repository's id-0 text, key 21 the count label.
    FeGroupCommonSort ammunition;
    ammunition.SetCategory(3);
    ammunition.Open();
    EXPECT_EQ(std::u16string(ammunition.GetEntryText(0)), std::u16string(FeTextId{0, 0}.GetText()));
    EXPECT_EQ(std::u16string(ammunition.GetEntryText(1)), u"Count");
    // Items: keys 22-25 have the id-0 text, then the weight and power labels.
    FeGroupCommonSort items;
    items.SetCategory(4);
    items.Open();
    EXPECT_EQ(std::u16string(items.GetEntryText(2)), u"Weight");
    EXPECT_EQ(std::u16string(items.GetEntryText(3)), u"Power");
    // 33 and -1 are the nearest values outside the key range 0 to 32, one on either side.
    EXPECT_EQ(FeGroupCommonSort::GetKeyTextId(33), 0);
    EXPECT_EQ(FeGroupCommonSort::GetKeyTextId(-1), 0);
}

TEST(FeGroupCommonSort, AChosenLineSelectsTheKeyIndexAtThatLine) {
    // The line is 3 in all three cases, so the key is the start of the run plus 3: 0 + 3 = 3, 8 +
    // 3 = 11 and 29 + 3 = 32.
    for (const auto& [category, key] : {std::pair{0, 3}, {1, 11}, {6, 32}}) {
        FeGroupCommonSort sort;
        sort.SetCategory(static_cast<zk_uint8>(category));
        sort.Open();
        // OnDecide takes no line, so the line has to be made the current item before it.
        sort.SetCurrentItemId(3);
        sort.OnDecide();
        EXPECT_EQ(sort.GetSelectedKey(), key) << category;
        // Opening again clears the choice.
        sort.Close();
        sort.Open();
        EXPECT_EQ(sort.GetSelectedKey(), FeGroupCommonSort::kNoKey);
    }
    // A line past the keys (spells have three) selects none.
    FeGroupCommonSort spells;
    spells.SetCategory(5);
    spells.Open();
    spells.OnSortKeyChosen(3);
    EXPECT_EQ(spells.GetSelectedKey(), FeGroupCommonSort::kNoKey);
}

TEST_F(FeSceneCommonSortFixture, RestPoseShowsTheWindowAndSetsUpAButtonPerLineObject) {
    EXPECT_TRUE(scene.IsAtLabel(FeSceneBase::kLabelRest));
    // Visibility of the window part and IsShown are separate: at rest the window is not hidden on
    // the layout, yet the scene does not count as shown.
    EXPECT_FALSE(HiddenAt(scene, {Scene::kWindow}));
    EXPECT_FALSE(scene.IsShown());
    ASSERT_EQ(scene.GetSortGroup().GetItemCount(), Scene::kEntryCount);
    for (zk_uint32 n = 0; n < 11; ++n) EXPECT_EQ(scene.GetEntryPart(n), FeHudSceneTest::Find(scene, LineObject(n)));
    EXPECT_EQ(scene.GetEntryPart(11), nullptr);
    EXPECT_EQ(scene.GetEntryPart(-1), nullptr);
    // A second rest pose sets the buttons up afresh without keeping the old ones.
    const zk_int32 live = heap.live;
    scene.Close();
    EXPECT_EQ(scene.GetSortGroup().GetItemCount(), Scene::kEntryCount);
    // An equal count after the second set-up shows that the first buttons were released and not
    // merely replaced.
    EXPECT_EQ(heap.live, live);
}

TEST_F(FeSceneCommonSortFixture, OpeningAmmunitionShowsTwoLinesAndTheTexts) {
    Open(3);
    EXPECT_TRUE(scene.IsShown());
    EXPECT_TRUE(scene.IsAtLabel(FeSceneBase::kLabelAppear));
    EXPECT_EQ(TextAt(scene, {Scene::kWindow, Scene::kFrame, Scene::kBody, Scene::kTitle, Scene::kTextField}), u"Sort");
    EXPECT_EQ(TextAt(scene, {Scene::kWindow, Scene::kFrame, Scene::kBody, Scene::kSecondText, Scene::kTextField}),
              u"Order by");
    // The dialog writes key p to text line p + 1; the twelfth line is the last line's part.
    EXPECT_EQ(TextAt(scene, TextLine(Scene::kLineBase + 1)), std::u16string(FeTextId{0, 0}.GetText()));
    EXPECT_EQ(TextAt(scene, TextLine(Scene::kLineBase + 2)), u"Count");
    EXPECT_EQ(TextAt(scene, TextLine(Scene::kLineBase + 3)), u"");
    scene.SetEntryText(11, u"last");
    EXPECT_EQ(TextAt(scene, TextLine(Scene::kLastLine)), u"last");
    scene.SetEntryText(12, u"none");  // no such line: nothing changes
    EXPECT_EQ(TextAt(scene, TextLine(Scene::kLastLine)), u"last");
    // Highlight mode 2 is on.
    EXPECT_EQ(LabelAt(scene, {Scene::kWindow}), Scene::kLabelHighlightOn);
    // Items 0 and 1 stand for the two keys. Item 2 is the first without one and has to be hidden.
    EXPECT_EQ(scene.GetSortGroup().GetItems()[2]->GetState(), FeObjectBase::kStateHidden);
}

TEST_F(FeSceneCommonSortFixture, HighlightPlaysOnlyWhenItChangesTheLabel) {
    FeComponentBase* window = FeHudSceneTest::Find(scene, {Scene::kWindow});
    ASSERT_NE(window, nullptr);
    scene.SetHighlight(1);
    EXPECT_EQ(window->GetCurrentLabel(nullptr), Scene::kLabelHighlightOn);
    // Time has to pass here. Directly after the label starts, a restart would give the same frame
    // and the check below could not notice it.
    layout.Run(0.1f);
    const zk_float32 frame = window->GetFrame();
    scene.SetHighlight(2);  // already at 201: not started again
    // The exact comparison is intended: nothing advances the layout between the two readings, so
    // only a restart could change the frame.
    EXPECT_EQ(window->GetFrame(), frame);
    scene.SetHighlight(0);
    EXPECT_EQ(window->GetCurrentLabel(nullptr), Scene::kLabelHighlightOff);
}

TEST_F(FeSceneCommonSortFixture, TheShownSceneStepsItsDialogWithTheGamesInputAndHidesAfterTheChoice) {
    Open(1);
    // Down three times, then decide: armour's fourth key is key 11.
    for (int i = 0; i < 3; ++i) {
        // A frame with the action is followed by one without it, so that the three presses count
        // as separate ones and move the current item from 0 to 3.
        Frame(ActionBit(34));
        Frame();
    }
    EXPECT_EQ(scene.GetSortGroup().GetCurrentItemId(), 3);
    Frame(ActionBit(16));
    EXPECT_EQ(scene.GetSortGroup().GetSelectedKey(), 11);
    // The chosen key can be read straight after the deciding frame, while the hiding is checked
    // only after this further one.
    Frame();
    EXPECT_FALSE(scene.IsShown());
    EXPECT_TRUE(scene.IsAtLabel(FeSceneBase::kLabelDisappear));
    EXPECT_FALSE(scene.GetSortGroup().IsActiveNext());
}

TEST_F(FeSceneCommonSortFixture, AnInactiveSceneClearsItsInputEveryFrameButLeavesItsDialog) {
    FeSortWarehouse& warehouse = scene.GetWarehouse();
    EXPECT_EQ(warehouse.GetOwner(), &scene);
    // The warehouse's group and block slots are all empty. The scene's dialog is reached through
    // GetSortGroup instead.
    for (zk_int32 i = 0; i < FeWarehouseBase::kGroupCount; ++i) EXPECT_EQ(warehouse.GetGroup(i), nullptr);
    for (zk_int32 i = 0; i < FeWarehouseBase::kGroupBlockCount; ++i) EXPECT_EQ(warehouse.GetBlockGroup(i), nullptr);

    scene.GetSortGroup().SetCategory(0);
    scene.GetSortGroup().Open();
    scene.Hide();
    // 7 is planted so that the 0 read after the update proves a clearing and not just an initial
    // value.
    warehouse.SetState(7);
    warehouse.ReadInput(kFrame, true);
    FeMenuTest::SetActions(state, ActionBit(16), ActionBit(16), ActionBit(16));
    scene.Update(kFrame);
    EXPECT_EQ(warehouse.GetState(), 0u);
    EXPECT_EQ(warehouse.GetMenuInput().pressed, 0u);
    // The dialog was not stepped: it never became active.
    EXPECT_FALSE(scene.GetSortGroup().IsActive());
    scene.Show();
    scene.Update(kFrame);
    EXPECT_TRUE(scene.GetSortGroup().IsActive());
    // The actions in the state were not touched since the hidden update. Once the scene is shown,
    // the same action 16 arrives as menu bit 0x100.
    EXPECT_EQ(warehouse.GetMenuInput().pressed, 0x100u);
}

TEST(FeItemSortOptions, EachSortGroupHasItsOptionsAndOthersNone) {
    const zk_int32 counts[FeItemSortOptions::kGroupCount] = {5, 3, 2, 3, 2};
    for (zk_int32 group = 0; group < FeItemSortOptions::kGroupCount; ++group) {
        // Starts at a value that is no valid count, so a call that left it unwritten would fail
        // the comparison.
        zk_int32 count = -1;
        const FeItemSortOption* options = FeItemSortOptions::GetOptions(group, count);
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(count, counts[group]) << group;
        // Every group sorts by property 91 first, labelled by its own first text.
        EXPECT_EQ(options[0].propertyId, 91);
        // The first texts of the groups are 100 apart: group 2, for example, is labelled by
        // 80050301.
        EXPECT_EQ(options[0].labelTextId, 80050101 + 100 * group);
    }
    zk_int32 count = 0;
    const FeItemSortOption* ammunition = FeItemSortOptions::GetOptions(2, count);
    // The second option of group 2 uses the same label text as key 21 of the sort dialog.
    EXPECT_EQ(ammunition[1].propertyId, 58);
    EXPECT_EQ(ammunition[1].labelTextId, 80050302);
    // -1 and 5 are the nearest values outside the groups 0 to 4. The count starts at 9 to show
    // that a refused group also sets it to 0.
    for (zk_int32 group : {-1, 5}) {
        count = 9;
        EXPECT_EQ(FeItemSortOptions::GetOptions(group, count), nullptr);
        EXPECT_EQ(count, 0);
    }
}

}  // namespace FeSceneCommonSortTest
