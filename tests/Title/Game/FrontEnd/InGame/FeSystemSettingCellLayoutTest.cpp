// The settings rows drawn into a layout of row cells: markers and arrows on the focused row only,
// the page's own value text, the slider's gauge in place of the value text, and the cells past the
// row count hidden.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Title/Game/FrontEnd/InGame/FeSystemSettingTestSupport.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingGraphic.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

namespace FeSystemSettingCellLayoutTest {

using namespace FeSystemSettingTest;
using Base = FeGroupInGameSystemSettingBase;
constexpr zk_float32 kFrame = 1.0f / 30.0f;
// One cell more than the display page has rows (3), so the last one has to be hidden.
constexpr zk_uint32 kCells[] = {500, 501, 502, 503};

// Builds the layout file in memory. Each cell holds the same parts under the same ids, and the
// label and the value both contain a kCellText, so a text is only found by its full path of cell,
// part and text.
std::vector<zk_uint8> CellLayoutBytes() {
    using ZKTest::FloTreeGroup;
    using ZKTest::FloTreeLeaf;
    using ZKTest::FloTreeText;
    std::vector<ZKTest::FloTreeNode> roots;
    for (zk_uint32 id : kCells)
        roots.push_back(FloTreeGroup(
            id, {FloTreeLeaf(Base::kCellFrame), FloTreeLeaf(Base::kCellEditMarker), FloTreeLeaf(Base::kCellNormalMarker),
                 FloTreeGroup(Base::kCellLabel, {FloTreeText(Base::kCellText)}),
                 FloTreeGroup(Base::kCellValue, {FloTreeText(Base::kCellText), FloTreeLeaf(Base::kCellGauge)}),
                 FloTreeLeaf(Base::kCellLeftArrow), FloTreeLeaf(Base::kCellRightArrow)}));
    return ZKTest::WriteFloFile(ZKTest::FloTreeSpec(roots, ZKTest::FloTreeOptions()));
}

class FeSystemSettingCellLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        bytes = CellLayoutBytes();
        // The bytes are a member, declared before the file, so the memory given to Attach outlives
        // both the file and the scene made from it.
        ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        scene = FeLayoutSystem::CreateScene(&file, 0, 0, 0, GetFeDynamicAllocator());
        ASSERT_NE(scene, nullptr);
        holder.SetScene(scene);
        host.form[0] = 1;
        host.modes = {{800, 600}};
    }
    // The holder lets go first, so it never points to a destroyed scene. gtest runs TearDown even
    // when an assertion in SetUp failed, hence the null check.
    void TearDown() override {
        holder.SetScene(nullptr);
        if (scene != nullptr) FeLayoutSystem::DestroyScene(scene);
    }
    FeComponentBase* Part(std::vector<zk_uint32> path) const {
        return scene->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size()));
    }
    // A part that doesn't exist counts as not shown, so a false answer alone doesn't prove that
    // the part was hidden.
    bool Shown(std::vector<zk_uint32> path) const {
        FeComponentBase* part = Part(std::move(path));
        return part != nullptr && !part->IsHidden();
    }
    // The text part may be the field itself or a composite with the field as its first child, so
    // both are tried. "-" stands for no field or no text and can't be mistaken for an empty
    // string.
    std::u16string TextOf(zk_uint32 cell, zk_uint32 part) const {
        FeComponentBase* found = Part({cell, part, Base::kCellText});
        auto* field = dynamic_cast<FeComponentTextField*>(found);
        if (field == nullptr) {
            auto* composite = dynamic_cast<FeComponentComposite*>(found);
            field = composite != nullptr ? dynamic_cast<FeComponentTextField*>(composite->GetFirstChild()) : nullptr;
        }
        return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"-";
    }

    // Members are destroyed in reverse order, so the heaps, which the scene is allocated from,
    // must stay first and the layout system second.
    FeJobTest::FeDynamicHeapFixture heaps;
    FeLayoutTestSupport::SystemOnHeap system;
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    FeLayoutSceneLinked* scene = nullptr;
    FrontendEx::FexLayoutSceneHolder holder;
    FakeHost host;
};

TEST_F(FeSystemSettingCellLayoutTest, TheFocusedRowShowsItsMarkerAndArrowsAndTheCellsPastTheRowsHide) {
    FeGroupInGameSystemSettingGraphic page(nullptr, &host);
    page.SetCellLayout(&holder, kCells, 4);
    page.Open();
    page.HandleInput(kFrame, false, Pressed(FeInputBit::kDecide));  // the display rows (3)
    // Moving the cursor is followed by Refresh, which draws the rows into the cells; the checks
    // below read the layout, not the page.
    page.SetCursor(1);                                              // the resolution row
    page.Refresh();
    ASSERT_EQ(page.GetRowCount(), 3);
    for (zk_int32 row = 0; row < 3; ++row) {
        const zk_uint32 cell = kCells[row];
        // With the cursor on row 1, only cell 501 may show the normal marker and the arrows; 500
        // and 502 show their frame without them.
        const bool focused = row == 1;
        EXPECT_TRUE(Shown({cell})) << row;
        EXPECT_TRUE(Shown({cell, Base::kCellFrame})) << row;
        EXPECT_EQ(Shown({cell, Base::kCellNormalMarker}), focused) << row;
        EXPECT_FALSE(Shown({cell, Base::kCellEditMarker})) << row;
        EXPECT_EQ(Shown({cell, Base::kCellLeftArrow}), focused) << row;
        EXPECT_EQ(Shown({cell, Base::kCellRightArrow}), focused) << row;
        EXPECT_FALSE(Shown({cell, Base::kCellValue, Base::kCellGauge})) << row;
    }
    // The page's own text (the resolution) is the value text.
    EXPECT_EQ(TextOf(kCells[1], Base::kCellValue), std::u16string(page.ResolutionText(0).c_str()));
    EXPECT_FALSE(Shown({kCells[3]}));
    // The edit marker replaces the normal one on the focused row.
    page.SetEditMarker(true);
    page.Refresh();
    EXPECT_TRUE(Shown({kCells[1], Base::kCellEditMarker}));
    EXPECT_FALSE(Shown({kCells[1], Base::kCellNormalMarker}));
}

TEST_F(FeSystemSettingCellLayoutTest, ASliderShowsItsGaugeInPlaceOfTheValueTextAndAMissingPartIsSkipped) {
    Base::Cell look;
    look.shown = true;
    look.slider = true;
    look.gauge = 0.25f;
    // The text is set although the slider hides it. Once slider is turned off below, the same look
    // must show it, which proves that the slider flag alone decides between gauge and text.
    look.ownText.assign(u"kept out");
    // DrawCell needs only a proxy and a look, so this test gets by without a page.
    Base::DrawCell(FrontendEx::SceneObjProxy(&holder, FrontendEx::ComponentPath{kCells[0]}), look);
    EXPECT_TRUE(Shown({kCells[0], Base::kCellValue, Base::kCellGauge}));
    EXPECT_FALSE(Shown({kCells[0], Base::kCellValue, Base::kCellText}));
    look.slider = false;
    Base::DrawCell(FrontendEx::SceneObjProxy(&holder, FrontendEx::ComponentPath{kCells[0]}), look);
    EXPECT_FALSE(Shown({kCells[0], Base::kCellValue, Base::kCellGauge}));
    EXPECT_EQ(TextOf(kCells[0], Base::kCellValue), u"kept out");
    // A cell the layout does not have, and a proxy of no scene, draw nothing.
    Base::DrawCell(FrontendEx::SceneObjProxy(&holder, FrontendEx::ComponentPath{999}), look);
    // Neither of these two calls has a check of its own; they pass by returning without a crash.
    Base::DrawCell(FrontendEx::SceneObjProxy(), look);
    // Turning shown off hides the whole cell, whatever else the look still holds, such as the text
    // left from above.
    look.shown = false;
    Base::DrawCell(FrontendEx::SceneObjProxy(&holder, FrontendEx::ComponentPath{kCells[2]}), look);
    EXPECT_FALSE(Shown({kCells[2]}));
}

}  // namespace FeSystemSettingCellLayoutTest
