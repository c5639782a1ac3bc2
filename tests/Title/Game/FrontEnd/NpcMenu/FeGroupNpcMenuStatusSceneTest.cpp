// The NPC status panel in a generated layout: opening clears the item names and puts the title,
// each page plays its animation with its title, rows go to the parts of
// their page, and the item names to both their variants.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentPath.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuStatus.h"

namespace FeGroupNpcMenuStatusSceneTest {

using ZKTest::FloTreeGroup;
using ZKTest::FloTreeNode;
using ZKTest::FloTreeText;
using Panel = FeGroupNpcMenuStatus;

// Wraps a text field in a group. The field has the same id everywhere, which is why the text paths
// in the tests end in 99990002.
FloTreeNode TextGroup(zk_uint32 id) { return FloTreeGroup(id, {FloTreeText(99990002)}); }
// The first part takes a row's present value, the second takes the value it is compared with and
// also plays the animation that marks the change.
FloTreeNode Row(zk_uint32 id) { return FloTreeGroup(id, {TextGroup(18010114), TextGroup(18010123)}); }
// An item name exists in two variants that must show the same text. The id 18010117 is also a row
// of page one, so an id identifies a part only together with its path.
FloTreeNode Name(zk_uint32 id) { return FloTreeGroup(id, {TextGroup(18010117), TextGroup(18010118)}); }

// Puts a generated panel layout into a running scene and reads texts and labels back from its
// components, so the tests see what the panel really wrote. The covenant list fixture further down
// reuses the readers and TearDown with a layout of its own.
class FeGroupNpcMenuStatusScene : public ::testing::Test {
protected:
    void SetUp() override {
        ZKTest::FloTreeOptions options;
        // The animations the tests expect have to exist as labels in the file: 103 and 153 for the
        // values, 173 to 177 for the pages.
        options.labels = {103, 152, 153, 172, 173, 174, 175, 176, 177};
        // The layout holds the first and last row of page one and the last row of page two, enough
        // to check both ends of the row lists.
        bytes = ZKTest::WriteFloFile(ZKTest::FloTreeSpec(
            {FloTreeGroup(Panel::kPanelPart,
                          {TextGroup(Panel::kTitlePart), Name(Panel::kNamePartNow), Name(Panel::kNamePartWith),
                           FloTreeGroup(Panel::kPageOnePart, {Row(18010117), Row(18010186)}),
                           FloTreeGroup(Panel::kPageTwoPart, {Row(18010131)})})},
            options));
        ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        scene = FeLayoutSystem::CreateScene(&file, 0, 0, 0);
        ASSERT_NE(scene, nullptr);
        holder.SetScene(scene);
        scene->Start();
        texts.Set(7, 2210001, u"Status");
        texts.Set(7, 2210002, u"Attack");
        texts.Set(7, 2210003, u"Defence");
    }
    void TearDown() override {
        if (scene != nullptr) FeLayoutSystem::DestroyScene(scene);
    }
    // The path may end at the text field itself or at a composite whose first child is the field.
    // A dash stands for no field or no text, so a cleared name, which reads as empty, can't be
    // confused with a wrong path.
    std::u16string TextAt(std::vector<zk_uint32> path) const {
        FeComponentBase* found = scene->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size()));
        auto* field = dynamic_cast<FeComponentTextField*>(found);
        if (auto* composite = dynamic_cast<FeComponentComposite*>(found); field == nullptr && composite != nullptr)
            field = dynamic_cast<FeComponentTextField*>(composite->GetFirstChild());
        return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"-";
    }
    // A path that finds nothing gives 0, which none of the expected labels is.
    zk_uint32 LabelAt(std::vector<zk_uint32> path) const {
        FeComponentBase* found = scene->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size()));
        return found != nullptr ? found->GetCurrentLabel(nullptr) : 0;
    }

    // Declared first and so destroyed last, after the file and the holder that are used with it.
    FeLayoutTestSupport::SystemOnHeap system;
    ZKTest::MessageTexts texts;
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    FeLayoutSceneLinked* scene = nullptr;
    FrontendEx::FexLayoutSceneHolder holder;
};

TEST_F(FeGroupNpcMenuStatusScene, PagesPlayTheirAnimationWithTheirTitle) {
    Panel panel(&holder);
    // The names are filled before opening, so the empty texts below show that opening cleared them
    // and not just that they started empty.
    panel.WriteItemNames(u"Old", u"New");
    panel.OnOpenBegin();
    EXPECT_EQ(TextAt({Panel::kPanelPart, Panel::kNamePartNow, 18010118, 99990002}), u"") << "names cleared";
    EXPECT_EQ(TextAt({Panel::kPanelPart, Panel::kNamePartWith, 18010117, 99990002}), u"");
    // No item: mode 4, whose first page is animation 173.
    EXPECT_EQ(LabelAt({Panel::kPanelPart}), 173u);
    EXPECT_EQ(TextAt({Panel::kPanelPart, Panel::kTitlePart, 99990002}), u"Attack");
    panel.NextPage();
    EXPECT_EQ(LabelAt({Panel::kPanelPart}), 174u);
    EXPECT_EQ(TextAt({Panel::kPanelPart, Panel::kTitlePart, 99990002}), u"Defence");
    // Two pages without an item: back to the first.
    panel.NextPage();
    EXPECT_EQ(LabelAt({Panel::kPanelPart}), 173u);
    // A new mode starts at its own first page, here animation 175 with the title Status.
    panel.SetModeForItem(1, true);
    EXPECT_EQ(LabelAt({Panel::kPanelPart}), 175u);
    EXPECT_EQ(TextAt({Panel::kPanelPart, Panel::kTitlePart, 99990002}), u"Status");
    // Selecting the page shown already (the menus do it every frame) does not start it over.
    const zk_uint32 panelPath[] = {Panel::kPanelPart};
    // Plays 177 by hand as a marker. Had the next call started the page again, the label would be
    // back at 175.
    scene->FindComponentByPath(panelPath, 1)->PlayLabel(177, false, 0.0f);
    panel.SetModeForItem(1, false);
    EXPECT_EQ(LabelAt({Panel::kPanelPart}), 177u);
    // The panel still counts from the mode's first page, so the next one is 173, which is also the
    // first page when there is no item.
    panel.NextPage();
    EXPECT_EQ(LabelAt({Panel::kPanelPart}), 173u);

    // The compared values are all zero because this part of the test looks at the names alone.
    const zk_int32 now[Panel::kCompareRows] = {};
    const zk_int32 with[Panel::kCompareRows] = {};
    panel.UpdatePreview(1, now, with, u"Club", u"Axe");
    EXPECT_EQ(TextAt({Panel::kPanelPart, Panel::kNamePartNow, 18010117, 99990002}), u"Club");
    EXPECT_EQ(TextAt({Panel::kPanelPart, Panel::kNamePartNow, 18010118, 99990002}), u"Club");
    EXPECT_EQ(TextAt({Panel::kPanelPart, Panel::kNamePartWith, 18010118, 99990002}), u"Axe");
}

TEST_F(FeGroupNpcMenuStatusScene, RowsGoToThePartsOfTheirPage) {
    Panel panel(&holder);
    FeStatusRow higher;
    // 12 is above 10 and comparison is on, so the second part must play 153.
    higher.SetValues(10, 12, true);
    FeStatusRow plain;
    // Comparison is off, so the second value must come out as an empty text with label 103, not as
    // a 0.
    plain.SetValues(7, 0, false);
    panel.WriteRow(0, 0, higher);
    panel.WriteRow(0, Panel::kPageOneRows - 1, plain);
    panel.WriteRow(1, Panel::kPageTwoRows - 1, higher);
    // Values are padded with spaces to five characters, so 10 is written with three spaces before
    // it and 7 with four.
    EXPECT_EQ(TextAt({Panel::kPanelPart, Panel::kPageOnePart, 18010117, 18010114, 99990002}), u"   10");
    EXPECT_EQ(TextAt({Panel::kPanelPart, Panel::kPageOnePart, 18010117, 18010123, 99990002}), u"   12");
    EXPECT_EQ(LabelAt({Panel::kPanelPart, Panel::kPageOnePart, 18010117, 18010123}), 153u);
    EXPECT_EQ(TextAt({Panel::kPanelPart, Panel::kPageOnePart, 18010186, 18010114, 99990002}), u"    7");
    EXPECT_EQ(TextAt({Panel::kPanelPart, Panel::kPageOnePart, 18010186, 18010123, 99990002}), u"");
    EXPECT_EQ(LabelAt({Panel::kPanelPart, Panel::kPageOnePart, 18010186, 18010123}), 103u);
    EXPECT_EQ(TextAt({Panel::kPanelPart, Panel::kPageTwoPart, 18010131, 18010123, 99990002}), u"   12");
    // Rows past a page's list have no part.
    EXPECT_TRUE(FrontendEx::ComponentPath::IsNone(Panel::RowPath(0, Panel::kPageOneRows)));
    EXPECT_TRUE(FrontendEx::ComponentPath::IsNone(Panel::RowPath(1, Panel::kPageTwoRows)));
    // The pages are numbered 0 and 1, so page 2 has no rows, and a negative row is turned away as
    // well.
    EXPECT_TRUE(FrontendEx::ComponentPath::IsNone(Panel::RowPath(2, 0)));
    EXPECT_TRUE(FrontendEx::ComponentPath::IsNone(Panel::RowPath(0, -1)));
    // A panel without a layout must accept these calls and do nothing visible. There is no value
    // to compare; the test passes if both calls return.
    Panel detached;
    detached.WriteRow(0, 0, higher);
    detached.OnOpenBegin();
}

// Three covenant rows, each with its name, rank and icon.
class FeGroupNpcVowListScene : public FeGroupNpcMenuStatusScene {
protected:
    // Replaces the panel's SetUp without calling it, since the scene members can hold one layout
    // at a time. TearDown is inherited and destroys this scene.
    void SetUp() override {
        std::vector<FloTreeNode> rows;
        // The row parts have consecutive ids, so a row is addressed as kFirstRowPart plus its
        // number.
        for (zk_uint32 r = 0; r < 3; ++r)
            rows.push_back(FloTreeGroup(FeGroupNpcVowList::kFirstRowPart + r,
                                        {TextGroup(99992608), TextGroup(99992609),
                                         FloTreeGroup(99992544, {ZKTest::FloTreeLeaf(99992545)})}));
        ZKTest::FloTreeOptions options;
        options.labels = {102, 104};
        bytes = ZKTest::WriteFloFile(ZKTest::FloTreeSpec(rows, options));
        ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        scene = FeLayoutSystem::CreateScene(&file, 0, 0, 0);
        ASSERT_NE(scene, nullptr);
        holder.SetScene(scene);
        scene->Start();
        // The text id of a covenant's name is 40000000 plus its number, so covenant 3 reads
        // 40000003.
        texts.Set(0, 40000003, u"Way of White");
        texts.Set(0, 40000006, u"Darkwraith");
    }
    // False for a missing part as well as for a hidden one. The fixture creates three rows, so for
    // rows 0 to 2 it means hidden.
    bool Shown(zk_uint32 row) const {
        const zk_uint32 path[] = {FeGroupNpcVowList::kFirstRowPart + row};
        FeComponentBase* found = scene->FindComponentByPath(path, 1);
        return found != nullptr && !found->IsHidden();
    }
};

TEST_F(FeGroupNpcVowListScene, TheFlaggedCovenantsFillTheirRowsAndTheRestAreHidden) {
    PlayerGameData player;
    // The numbers 3 and 6 have a gap between them, yet they must fill rows 0 and 1: rows are
    // packed in order and not indexed by covenant number.
    player.SetAffiliation(3);
    player.SetAffiliation(6);
    // Covenant 6 gets no value, and its rank must then be written as 0 and not left blank.
    player.SetAffiliationValue(3, 2);
    FeGroupNpcVowList list(&player, &holder);
    list.Open();
    ASSERT_EQ(list.GetEntryCount(), 2);
    EXPECT_TRUE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(Shown(2));
    EXPECT_EQ(TextAt({FeGroupNpcVowList::kFirstRowPart, 99992608, 99990002}), u"Way of White");
    EXPECT_EQ(TextAt({FeGroupNpcVowList::kFirstRowPart, 99992609, 99990002}), u"2");
    EXPECT_EQ(TextAt({FeGroupNpcVowList::kFirstRowPart + 1, 99992608, 99990002}), u"Darkwraith");
    EXPECT_EQ(TextAt({FeGroupNpcVowList::kFirstRowPart + 1, 99992609, 99990002}), u"0");

    // Without a covenant nothing is drawn: the rows keep what they showed.
    PlayerGameData nobody;
    // Uses the same layout as the list before, so row 1 is still visible from it. A BuildList that
    // fails must leave the rows alone.
    FeGroupNpcVowList empty(&nobody, &holder);
    EXPECT_FALSE(empty.BuildList());
    EXPECT_TRUE(Shown(1));
}

}  // namespace FeGroupNpcMenuStatusSceneTest
