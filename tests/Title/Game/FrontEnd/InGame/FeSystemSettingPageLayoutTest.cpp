// The settings pages as the game makes them: each draws into its own scene of the settings
// layouts (the top select's pages from its loaded binder, the menu's own pages from their own
// binder), with the rows in the row list's cells; a page whose binder has not loaded draws nothing.
#include <gtest/gtest.h>

#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Title/Game/FrontEnd/InGame/FeSystemSettingTestSupport.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuGesture.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingGame.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingGraphic.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingScreen.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameTopSelect.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

namespace FeSystemSettingPageLayoutTest {

using namespace FeSystemSettingTest;
using Base = FeGroupInGameSystemSettingBase;
constexpr zk_int32 kCellCount = 16;

// A settings layout whose only scene is sceneId: the row list with kCellCount row cells.
class SettingsLayout : public FrontendEx::FexLayoutResourceProxy {
public:
    explicit SettingsLayout(zk_uint32 sceneId) {
        using ZKTest::FloTreeGroup;
        using ZKTest::FloTreeLeaf;
        using ZKTest::FloTreeText;
        std::vector<ZKTest::FloTreeNode> cells;
        for (zk_int32 row = 0; row < kCellCount; ++row)
            cells.push_back(FloTreeGroup(
                Base::RowCellId(row),
                {FloTreeLeaf(Base::kCellFrame), FloTreeLeaf(Base::kCellNormalMarker),
                 FloTreeGroup(Base::kCellLabel, {FloTreeText(Base::kCellText)}),
                 FloTreeGroup(Base::kCellValue, {FloTreeText(Base::kCellText), FloTreeLeaf(Base::kCellGauge)}),
                 FloTreeLeaf(Base::kCellLeftArrow), FloTreeLeaf(Base::kCellRightArrow)}));
        ZKTest::FloTreeOptions options;
        options.sceneIds = {sceneId};
        bytes = ZKTest::WriteFloFile(ZKTest::FloTreeSpec({FloTreeGroup(Base::kRowList, cells)}, options));
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    const FeLayoutFile* GetLayout() override { return loaded ? &file : nullptr; }
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    bool loaded = false;
};

class FeSystemSettingPageLayoutTest : public ::testing::Test {
protected:
    static bool Shown(FeLayoutSceneLinked* scene, std::vector<zk_uint32> path) {
        FeComponentBase* part = scene->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size()));
        return part != nullptr && !part->IsHidden();
    }

    FeJobTest::FeDynamicHeapFixture heaps;
    FeLayoutTestSupport::SystemOnHeap system;
    FakeHost host;
};

TEST_F(FeSystemSettingPageLayoutTest, APageDrawsItsRowsIntoTheRowCellsOfItsOwnLayoutScene) {
    SettingsLayout layout(FeGroupInGameSystemSettingGame::kLayoutNumber);
    ASSERT_TRUE(layout.loaded);
    FeGroupInGameSystemSettingGame page(nullptr, &host);
    page.UseSettingsLayout(&layout, FeGroupInGameSystemSettingGame::kLayoutNumber);
    EXPECT_FALSE(page.UsesOwnBinder());
    page.Open();
    FeLayoutSceneLinked* scene = page.GetPageScene()->GetScene();
    ASSERT_NE(scene, nullptr);
    const zk_int32 rows = page.GetRowCount();
    ASSERT_GT(rows, 1);
    ASSERT_LT(rows, kCellCount);
    for (zk_int32 row = 0; row < rows; ++row) {
        EXPECT_TRUE(Shown(scene, {Base::kRowList, Base::RowCellId(row)})) << row;
        EXPECT_TRUE(Shown(scene, {Base::kRowList, Base::RowCellId(row), Base::kCellFrame})) << row;
        EXPECT_EQ(Shown(scene, {Base::kRowList, Base::RowCellId(row), Base::kCellLeftArrow}), row == 0) << row;
    }
    EXPECT_FALSE(Shown(scene, {Base::kRowList, Base::RowCellId(rows)})) << "a cell past the rows";
    // The cursor's move redraws the arrows on the new row.
    page.SetCursor(1);
    page.Refresh();
    EXPECT_FALSE(Shown(scene, {Base::kRowList, Base::RowCellId(0), Base::kCellLeftArrow}));
    EXPECT_TRUE(Shown(scene, {Base::kRowList, Base::RowCellId(1), Base::kCellLeftArrow}));
}

TEST_F(FeSystemSettingPageLayoutTest, ThePagesTakeTheirOwnLayoutNumberAndAnUnloadedBinderDrawsNothing) {
    // Another scene id than the page's: the page finds no scene to draw into.
    SettingsLayout other(FeGroupInGameSystemSettingScreen::kLayoutNumber);
    FeGroupInGameSystemSettingGame wrong(nullptr, &host);
    wrong.UseSettingsLayout(&other, FeGroupInGameSystemSettingGame::kLayoutNumber);
    wrong.Open();
    EXPECT_EQ(wrong.GetPageScene()->GetScene(), nullptr);

    // As the menu makes its own pages: the page's binder, which has not loaded here.
    FeGroupInGameSystemSettingScreen screen(nullptr, &host);
    EXPECT_TRUE(screen.UsesOwnBinder());
    EXPECT_EQ(screen.GetOwnBinder().GetBinderNumber(), Base::kSettingsBinder);
    ASSERT_NE(screen.GetPageScene(), nullptr);
    screen.Open();
    EXPECT_EQ(screen.GetPageScene()->GetScene(), nullptr);
    EXPECT_EQ(screen.GetCellPart(0).Get(), nullptr);
    screen.Close();
}

TEST_F(FeSystemSettingPageLayoutTest, TheTopSelectsPagesDrawFromItsSettingsBinder) {
    FeInGameMenuWarehouse warehouse{nullptr, nullptr};
    FeGroupInGameTopSelect top(&warehouse);
    for (zk_int32 kind = 2; kind <= 6; ++kind) {
        FeGroupBase* group = top.CreateGroup(heaps.Heap(), kind);
        auto* page = dynamic_cast<Base*>(group);
        ASSERT_NE(page, nullptr) << kind;
        EXPECT_FALSE(page->UsesOwnBinder()) << kind;
        EXPECT_NE(page->GetPageScene(), nullptr) << kind;
        group->Teardown(heaps.Heap());
        void* block = dynamic_cast<void*>(group);
        group->~FeGroupBase();
        heaps.Heap()->Free(block);
    }
}

TEST_F(FeSystemSettingPageLayoutTest, TheGestureTopTakesItsLinkedSceneFromTheMenuLayoutWhenItOpens) {
    using ZKTest::FloTreeGroup;
    using ZKTest::FloTreeLeaf;
    ZKTest::FloTreeOptions options;
    options.sceneIds = {FeGroupInGameMenuGestureTop::kLayoutNumber};
    std::vector<zk_uint8> bytes =
        ZKTest::WriteFloFile(ZKTest::FloTreeSpec({FloTreeGroup(2010340, {FloTreeLeaf(2010241)})}, options));
    FeLayoutFile file;
    ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    FeInGameMenuWarehouse warehouse{nullptr, nullptr};
    warehouse.AttachLayout(GetFeDynamicAllocator(), &file);
    {
        FeGroupInGameMenuGestureTop top(&warehouse);
        EXPECT_EQ(top.GetLayoutScene(), nullptr);
        top.Open();
        FeLayoutSceneLinked* scene = top.GetLayoutScene();
        ASSERT_NE(scene, nullptr);
        top.Close();
        top.Open();
        EXPECT_EQ(top.GetLayoutScene(), scene) << "a held scene is kept";
        // The warehouse's release takes it back; the next open takes a new one.
        top.ReleaseLayout();
        top.Open();
        EXPECT_NE(top.GetLayoutScene(), nullptr);
    }
    // Without a menu layout there is no scene, and nothing breaks.
    FeInGameMenuWarehouse bare{nullptr, nullptr};
    FeGroupInGameMenuGestureTop top(&bare);
    top.Open();
    EXPECT_EQ(top.GetLayoutScene(), nullptr);
    warehouse.DestroyRootScene();
}

}  // namespace FeSystemSettingPageLayoutTest
