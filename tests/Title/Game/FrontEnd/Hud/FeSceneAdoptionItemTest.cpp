// The picked-up items notice: the display time and the second page of a long list, the rows the
// items take (the last always at the bottom), the names with their variant and upgrade level, the
// icon of each item type, the header and OK confirmation of kind 1, and menu-state category 9.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/Hud/FeHudSceneLayout.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneAdoptionItem.h"
#include "Title/Source/Game/Input/AppPadState.h"

namespace FeSceneAdoptionItemTest {

using FeHudSceneTest::Element;
using FeHudSceneTest::Group;
using FeHudSceneTest::HiddenAt;
using FeHudSceneTest::kFrame;
using FeHudSceneTest::LabelAt;
using FeHudSceneTest::Text;
using FeHudSceneTest::TextAt;
using Scene = FeSceneAdoptionItem;

// Stands in for the inventory's item lookup. The map starts empty, so items have no known type,
// and therefore no icon, unless a test adds one.
class FakeItems : public Scene::Items {
public:
    bool GetItemType(zk_int32 itemId, zk_int32& type) const override {
        const auto found = types.find(itemId);
        // An unknown id leaves the output untouched, so a caller must test the return value before
        // it uses the type.
        if (found == types.end()) return false;
        type = found->second;
        return true;
    }
    std::map<zk_int32, zk_int32> types;
};

// Builds the layout from the scene's own id tables, so rows and icons follow them. The icon list
// is made once and copied into each row.
std::vector<Element> Tree() {
    std::vector<Element> icons;
    for (const zk_uint32 icon : Scene::kIcons) icons.push_back(Group(icon));
    std::vector<Element> root;
    // The header group contains a child with the same id, which is why paths to its texts name
    // kHeader twice.
    root.push_back(
        Group(Scene::kHeader, {Group(Scene::kHeader, {Group(1070010, {Group(1070000, {Text(Scene::kCaption)}),
                                                                      Group(1070013, {Text(Scene::kCaption)}),
                                                                      Group(1070017)})})}));
    for (const zk_uint32 row : Scene::kRows)
        root.push_back(
            Group(row, {Group(Scene::kRowName, {Text(Scene::kCaption)}),
                        Group(Scene::kRowCount, {Text(Scene::kCaption)}), Group(Scene::kRowIcons, icons)}));
    return {Group(Scene::kRoot, root)};
}

// Item i gets id 1000 + i and count i + 1, so the count shown on a row tells which item landed
// there: the twelfth item is 1011 and reads as twelve.
FeAdoptionItemList List(zk_int32 count, zk_int32 kind) {
    FeAdoptionItemList list;
    list.count = count;
    list.kind = kind;
    list.displayTime = FeAdoptionItemList::DisplayTimeFor(count);
    // The entries are written without a bounds check, so the count must stay within the list's
    // capacity; the tests go no higher than 16.
    for (zk_int32 i = 0; i < count; ++i) list.entries[i] = {1000 + i, static_cast<zk_int16>(i + 1), 0, 0};
    return list;
}

class FeSceneAdoptionItemFixture : public ::testing::Test {
protected:
    FeSceneAdoptionItemFixture() : layout(Tree()), scene(&manager, &items) {}
    void SetUp() override {
        ASSERT_TRUE(layout.Attach(scene));
        manager.SetCurrentInputState(&pad);
    }
    std::u16string RowName(zk_uint32 row) const {
        return TextAt(scene, {Scene::kRoot, row, Scene::kRowName, 99990002});
    }
    // The count appears behind a multiplication sign, and a row without an item gives an empty
    // string.
    std::u16string RowCount(zk_uint32 row) const {
        return TextAt(scene, {Scene::kRoot, row, Scene::kRowCount, 99990002});
    }
    // Steps the scene frame by frame for the seconds given (a little less than them when short).
    void Run(zk_float32 seconds) {
        // The half frame rounds to the nearest whole frame, so float error in the sum cannot add
        // one: 10.4 frames run as 10 and 10.6 as 11. Only the scene is updated; a test that waits
        // for a label uses layout.Run.
        for (zk_float32 t = 0.0f; t + kFrame / 2 < seconds; t += kFrame) scene.Update(kFrame);
    }
    bool Category() const { return manager.IsMenuStateCategoryActive(Scene::kMenuStateCategory); }

    ZKTest::MessageTexts texts;
    FeHudSceneTest::SceneLayout layout;
    FeManager manager;
    AppPadState pad;
    FakeItems items;
    // Declared last since it keeps the addresses of the manager and the items, and must be
    // destroyed before them.
    Scene scene;
};

TEST_F(FeSceneAdoptionItemFixture, TwelveItemsShowEightRowsForTwentySecondsThenTheOtherFourForTwelve) {
    SoundPlaybackTestSupport::HeardSounds heard;
    // Drops whatever was heard earlier, so the single sound expected below belongs to Show.
    heard.Clear();
    scene.Show(List(12, 2));
    EXPECT_TRUE(scene.IsOpen());
    EXPECT_EQ(scene.GetPhase(), Scene::kShownWithHeader);
    EXPECT_EQ(scene.GetShownRows(), 8);
    EXPECT_EQ(scene.GetDisplayTime(), 20.0f);
    EXPECT_TRUE(scene.IsAtLabel(102));
    EXPECT_TRUE(scene.HoldsMenuMode());
    EXPECT_TRUE(Category());
    // Twelve items minus the eight rows leave four. They keep kind 2 but get a display time of
    // their own, and they begin with the ninth item, 1000 + 8.
    ASSERT_EQ(scene.GetQueuedRest().count, 4);
    EXPECT_EQ(scene.GetQueuedRest().kind, 2);
    EXPECT_EQ(scene.GetQueuedRest().displayTime, 12.0f);
    EXPECT_EQ(scene.GetQueuedRest().entries[0].itemId, 1008);
    // Item i of 8 on row table[i]: the first at the top, the eighth at the bottom.
    EXPECT_EQ(RowCount(Scene::kRows[0]), u"\u00d71");
    EXPECT_EQ(RowCount(Scene::kRows[7]), u"\u00d78");
    const std::vector<SoundPlaybackTestSupport::HeardSounds::Played> sounds = heard.Sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].name, "f100000026");

    Run(19.9f);
    EXPECT_EQ(scene.GetShownRows(), 8) << "the first page stays its 20 seconds";
    // 19.9 s and 0.2 s cross the 20 s mark together, and the queued page then replaces the first
    // without the scene closing in between.
    Run(0.2f);
    EXPECT_TRUE(scene.IsOpen());
    EXPECT_EQ(scene.GetShownRows(), 4);
    EXPECT_EQ(scene.GetDisplayTime(), 12.0f);
    // Kind 0 marks the queue as empty, so the next time-out closes the scene instead of turning
    // another page.
    EXPECT_EQ(scene.GetQueuedRest().kind, 0);
    // The second page takes the four bottom rows, its last item on the last row.
    EXPECT_EQ(RowCount(Scene::kRows[4]), u"\u00d79");
    EXPECT_EQ(RowCount(Scene::kRows[7]), u"\u00d712");

    Run(11.9f);
    EXPECT_TRUE(scene.IsOpen());
    Run(0.2f);
    EXPECT_FALSE(scene.IsOpen());
    // The end state records the reason, which sets a time-out apart from a confirmation or from
    // CloseAll.
    EXPECT_EQ(scene.GetState(), Scene::kClosedByTime);
    EXPECT_TRUE(scene.IsAtLabel(104));
    EXPECT_FALSE(Category());
    EXPECT_FALSE(scene.HoldsMenuMode());
}

TEST_F(FeSceneAdoptionItemFixture, OneItemTakesOnlyTheBottomRowWithItsNameVariantLevelAndIcon) {
    texts.Set(8, 1000, u"Sword");
    // The variant's text is a pattern: its %s takes the item name and the level follows, so
    // "Sword" with variant 3 and level 5 becomes "Sharp Sword+5".
    texts.Set(0, Scene::kVariantTextBase + 3, u"Sharp %s");
    items.types[1000] = 1;
    FeAdoptionItemList list = List(1, 3);
    // The fields are item id, count, upgrade level and variant, in that order.
    list.entries[0] = {1000, 2, 5, 3};
    scene.Show(list);
    EXPECT_EQ(scene.GetPhase(), Scene::kShownPlain);
    EXPECT_EQ(RowName(1070004), u"Sharp Sword+5");
    EXPECT_EQ(RowCount(1070004), u"\u00d72");
    // A single item goes to the bottom row, so the seven rows above it must be blank.
    for (zk_int32 row = 0; row < 7; ++row) EXPECT_EQ(RowCount(Scene::kRows[row]), u"") << row;
    // Type 1 shows icon 5; every other icon of the row stays hidden.
    for (zk_int32 icon = 0; icon < 7; ++icon)
        EXPECT_EQ(HiddenAt(scene, {Scene::kRoot, 1070004, Scene::kRowIcons, Scene::kIcons[icon]}), icon != 5)
            << icon;
    EXPECT_FALSE(Category()) << "a plain list holds no menu state";
    EXPECT_EQ(LabelAt(scene, {Scene::kRoot, Scene::kHeader}), 122u);

    // A plain name without variant or level; an item the inventory does not know shows no icon.
    list.entries[0] = {1000, 1, 0, 0};
    // The row showed icon 5 a moment ago, so this also proves that showing a new list hides the
    // icon left from the previous one.
    items.types.clear();
    scene.Show(list);
    EXPECT_EQ(RowName(1070004), u"Sword");
    for (zk_int32 icon = 0; icon < 7; ++icon)
        EXPECT_TRUE(HiddenAt(scene, {Scene::kRoot, 1070004, Scene::kRowIcons, Scene::kIcons[icon]})) << icon;
}

TEST(FeSceneAdoptionItemIcons, EachItemTypeHasItsIcon) {
    // Types outside the table, including 0 and -1, fall back to icon 4. That is not the same as an
    // item without a known type, which shows no icon at all.
    const std::vector<std::pair<zk_int32, zk_int32>> cases = {{1, 5}, {3, 0}, {4, 1}, {5, 2}, {6, 6},
                                                              {7, 3}, {0, 4}, {2, 4}, {8, 4}, {-1, 4}};
    for (const auto& [type, icon] : cases) EXPECT_EQ(Scene::IconOfType(type), icon) << type;
}

TEST_F(FeSceneAdoptionItemFixture, KindOneShowsItsHeaderAndClosesOnTheOkButtonFromTheSecondFrame) {
    texts.Set(0, Scene::kTitleTextKind1, u"Item found");
    texts.Set(0, Scene::kSubTextId, u"OK");
    FeAdoptionItemList list = List(2, 1);
    list.displayTime = 0.0f;  // until confirmed
    // Held from before Show through both updates: the first update must ignore the press that came
    // with the list, and the second must accept it.
    pad.pressed = Scene::kDecideBit;
    scene.Show(list);
    EXPECT_EQ(TextAt(scene, {Scene::kRoot, Scene::kHeader, Scene::kHeader, 1070010, 1070000, 99990002}),
              u"Item found");
    EXPECT_EQ(TextAt(scene, {Scene::kRoot, Scene::kHeader, Scene::kHeader, 1070010, 1070013, 99990002}),
              u"OK");
    EXPECT_EQ(LabelAt(scene, {Scene::kRoot, Scene::kHeader}), 112u);
    EXPECT_EQ(LabelAt(scene, {Scene::kRoot, Scene::kHeader, Scene::kHeader}), 122u);
    EXPECT_TRUE(Category());

    scene.Update(kFrame);
    EXPECT_EQ(scene.GetPhase(), Scene::kShownWithHeader)
        << "the press that came with the list does not count";
    scene.Update(kFrame);
    EXPECT_EQ(scene.GetPhase(), Scene::kClosing);
    EXPECT_EQ(scene.GetState(), Scene::kConfirming);
    // Menu mode is given up as soon as OK is accepted, while the scene is still open and its
    // button animation has yet to finish.
    EXPECT_FALSE(scene.HoldsMenuMode());
    EXPECT_EQ(LabelAt(scene, {Scene::kRoot, Scene::kHeader, Scene::kHeader, 1070010, 1070017}), 108u);

    pad.pressed = 0;
    // Uses layout.Run because closing waits for the button's label to play, which the fixture's
    // Run does not drive.
    layout.Run(FeHudSceneTest::kLabelSeconds, scene);
    EXPECT_FALSE(scene.IsOpen()) << "closed once the button's press has played";
    EXPECT_FALSE(Category());
}

TEST_F(FeSceneAdoptionItemFixture, CloseAllShowsTheQueuedPageAndCloses) {
    scene.Show(List(10, 1));
    ASSERT_EQ(scene.GetQueuedRest().count, 2);
    // Takes effect within the call: with no frame run, the queued page has been put on the rows
    // and the scene is closed.
    scene.CloseAll();
    EXPECT_FALSE(scene.IsOpen());
    EXPECT_EQ(scene.GetState(), Scene::kClosedAll);
    EXPECT_EQ(RowCount(Scene::kRows[7]), u"\u00d710") << "the queued page was shown on its way";
    EXPECT_FALSE(Category());

    // A count beyond the list's capacity is held to it.
    FeAdoptionItemList broken = List(16, 3);
    // The list is filled with 16 valid entries before its count is raised, so only the count is
    // wrong. Held to 16, it shows eight and queues eight; taken as 40, it would queue 32.
    broken.count = 40;
    scene.Show(broken);
    EXPECT_EQ(scene.GetQueuedRest().count, 8);
}

}  // namespace FeSceneAdoptionItemTest
