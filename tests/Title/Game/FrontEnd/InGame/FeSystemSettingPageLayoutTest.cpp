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
#include "Title/Source/Game/FrontEnd/InGame/FeGroupIngameSystemSettingMouse.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameTopSelect.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

namespace FeSystemSettingPageLayoutTest {

using namespace FeSystemSettingTest;
using Base = FeGroupInGameSystemSettingBase;
// More cells than the game page has rows, so at least one spare cell is left to prove that unused
// cells are hidden.
constexpr zk_int32 kCellCount = 16;

using Category = FeGroupInGameSystemSettingCategoryBase;
// Twice the two categories of the graphics page, so the spare cells can be checked as hidden.
constexpr zk_int32 kCategoryCells = 4;
constexpr float kShapeSize = 50.0f;
// Wider than a shape, so neighbouring cells don't touch: cell 0 covers 0 to 50 across, cell 1
// covers 100 to 150.
constexpr float kCategoryStep = 100.0f;

// A settings layout whose only scene is sceneId: the page title, and the row list with the page
// frame, kCellCount row cells and kCategoryCells category cells.
class SettingsLayout : public FrontendEx::FexLayoutResourceProxy {
public:
    // Builds the part tree in memory, writes it out as layout file bytes and attaches those, so
    // the pages go through the normal layout loading without a file on disk.
    explicit SettingsLayout(zk_uint32 sceneId) {
        using ZKTest::FloTreeGroup;
        using ZKTest::FloTreeLeaf;
        using ZKTest::FloTreeText;
        std::vector<ZKTest::FloTreeNode> cells;
        cells.push_back(FloTreeGroup(Base::kPageFrame));
        // Category cells sit in the same row list as the row cells. Each has its own id and text
        // id, counted up from a base, but shares the marker id, so a marker is found only through
        // its cell's path.
        for (zk_int32 i = 0; i < kCategoryCells; ++i)
            cells.push_back(FloTreeGroup(Category::kCategoryCell + i,
                                         {FloTreeText(Category::kCategoryText + i), FloTreeLeaf(Base::kCellNormalMarker)}));
        // The row cells repeat the same child ids, so a part is reached by row list, cell and part
        // together. Label and value both contain a kCellText and differ only by their parent.
        for (zk_int32 row = 0; row < kCellCount; ++row)
            cells.push_back(FloTreeGroup(
                Base::RowCellId(row),
                {FloTreeLeaf(Base::kCellFrame), FloTreeLeaf(Base::kCellNormalMarker),
                 FloTreeGroup(Base::kCellLabel, {FloTreeText(Base::kCellText)}),
                 FloTreeGroup(Base::kCellValue, {FloTreeText(Base::kCellText), FloTreeLeaf(Base::kCellGauge)}),
                 FloTreeLeaf(Base::kCellLeftArrow), FloTreeLeaf(Base::kCellRightArrow)}));
        ZKTest::FloTreeOptions options;
        // This is the only scene id in the file; a page that asks for another number gets no
        // scene.
        options.sceneIds = {sceneId};
        // The animations a page may start on opening and closing have to exist as labels in the
        // layout.
        options.labels = {Base::kAnimOpen, Base::kAnimClose, Base::kAnimTitleOpen};
        auto flo = ZKTest::FloTreeSpec(
            {FloTreeGroup(Category::kTitlePart, {FloTreeText(Base::kCellText)}), FloTreeGroup(Base::kRowList, cells)},
            options);
        // Every shape is a kShapeSize square; category cell i sits kCategoryStep x i to the right.
        flo.shapes[0].quads[0].hasUV = true;
        flo.shapes[0].quads[0].uv[2] = kShapeSize;
        flo.shapes[0].quads[0].uv[3] = kShapeSize;
        // Searches every group for parts with a category cell id and shifts their first key; other
        // parts keep their place. The cell with offset 3, for example, moves to x 300.
        for (auto& group : flo.groups)
            for (auto& part : group.parts)
                if (part.lookupId >= Category::kCategoryCell && part.lookupId < Category::kCategoryCell + kCategoryCells)
                    part.keys[0].tx = kCategoryStep * static_cast<float>(part.lookupId - Category::kCategoryCell);
        bytes = ZKTest::WriteFloFile(flo);
        // Attach gets a pointer into bytes, so the buffer is a member that lives as long as the
        // file, and it must not be resized after this.
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    // Returns null if the attach failed, which a page sees as a layout that isn't there.
    const FeLayoutFile* GetLayout() override { return loaded ? &file : nullptr; }
    // Declared before file, so that on destruction the file goes first and its bytes after it.
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    bool loaded = false;
};

class FeSystemSettingPageLayoutTest : public ::testing::Test {
protected:
    // Follows the ids from the scene's root. A part that doesn't exist counts as not shown, just
    // like a hidden one.
    static bool Shown(FeLayoutSceneLinked* scene, std::vector<zk_uint32> path) {
        FeComponentBase* part = scene->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size()));
        return part != nullptr && !part->IsHidden();
    }

    // The order of the members matters: the heaps exist before the layout system is set up and
    // outlast it on the way out.
    FeJobTest::FeDynamicHeapFixture heaps;
    FeLayoutTestSupport::SystemOnHeap system;
    FakeHost host;
};

TEST_F(FeSystemSettingPageLayoutTest, APageDrawsItsRowsIntoTheRowCellsOfItsOwnLayoutScene) {
    SettingsLayout layout(FeGroupInGameSystemSettingGame::kLayoutNumber);
    ASSERT_TRUE(layout.loaded);
    FeGroupInGameSystemSettingGame page(nullptr, &host);
    // The layout has to be set before Open, because opening takes the scene and draws the rows
    // into it.
    page.UseSettingsLayout(&layout, FeGroupInGameSystemSettingGame::kLayoutNumber);
    EXPECT_FALSE(page.UsesOwnBinder());
    page.Open();
    FeLayoutSceneLinked* scene = page.GetPageScene()->GetScene();
    ASSERT_NE(scene, nullptr);
    const zk_int32 rows = page.GetRowCount();
    // The test needs a second row to move the cursor to, and a spare cell after the last row to
    // find hidden.
    ASSERT_GT(rows, 1);
    ASSERT_LT(rows, kCellCount);
    for (zk_int32 row = 0; row < rows; ++row) {
        EXPECT_TRUE(Shown(scene, {Base::kRowList, Base::RowCellId(row)})) << row;
        EXPECT_TRUE(Shown(scene, {Base::kRowList, Base::RowCellId(row), Base::kCellFrame})) << row;
        // The cursor starts on row 0, and only the cursor's row shows its arrows.
        EXPECT_EQ(Shown(scene, {Base::kRowList, Base::RowCellId(row), Base::kCellLeftArrow}), row == 0) << row;
    }
    EXPECT_FALSE(Shown(scene, {Base::kRowList, Base::RowCellId(rows)})) << "a cell past the rows";
    // The cursor's move redraws the arrows on the new row.
    page.SetCursor(1);
    // Draws the cursor's new row: the arrow goes from cell 0 and appears on cell 1.
    page.Refresh();
    EXPECT_FALSE(Shown(scene, {Base::kRowList, Base::RowCellId(0), Base::kCellLeftArrow}));
    EXPECT_TRUE(Shown(scene, {Base::kRowList, Base::RowCellId(1), Base::kCellLeftArrow}));
}

TEST_F(FeSystemSettingPageLayoutTest, OpeningPlaysTheFrameAnimationTheTitleOneInTitleMode) {
    SettingsLayout layout(FeGroupInGameSystemSettingGame::kLayoutNumber);
    for (const bool title : {false, true}) {
        // Set before the page opens, since Open picks the animation by the title mode.
        host.title = title;
        FeGroupInGameSystemSettingGame page(nullptr, &host);
        page.UseSettingsLayout(&layout, FeGroupInGameSystemSettingGame::kLayoutNumber);
        page.Open();
        // Finds the frame by its path from the scene's root: the row list, then the page frame in
        // it.
        FrontendEx::SceneObjProxy frame(page.GetPageScene(), FrontendEx::ComponentPath{Base::kRowList, Base::kPageFrame});
        ASSERT_NE(frame.Get(), nullptr);
        EXPECT_FALSE(frame.Get()->IsHidden()) << title;
        EXPECT_EQ(frame.Frame.GetCurrentAnimation(), title ? Base::kAnimTitleOpen : Base::kAnimOpen) << title;
        // Closes this page before the next round opens another on the same layout.
        page.Close();
    }
}

TEST_F(FeSystemSettingPageLayoutTest, ACategoryPageShowsItsCategoriesMarksTheFocusedOneAndAClickSwitches) {
    SettingsLayout layout(Category::kLayoutNumber);
    host.modes = {{800, 600}};
    FeGroupInGameSystemSettingGraphic page(nullptr, &host);
    page.UseSettingsLayout(&layout, Category::kLayoutNumber);
    page.Open();
    FeLayoutSceneLinked* scene = page.GetPageScene()->GetScene();
    ASSERT_NE(scene, nullptr);
    const zk_int32 count = page.GetCategoryList().GetCount();
    // With two categories and four cells, cells 0 and 1 must show and cells 2 and 3 must be
    // hidden.
    ASSERT_EQ(count, 2);
    for (zk_int32 i = 0; i < kCategoryCells; ++i) {
        EXPECT_EQ(Shown(scene, {Base::kRowList, Category::kCategoryCell + i}), i < count) << i;
        // The marker is checked only on cells in use; on opening it belongs to category 0.
        if (i < count)
            EXPECT_EQ(Shown(scene, {Base::kRowList, Category::kCategoryCell + i, Base::kCellNormalMarker}), i == 0) << i;
    }
    // The layout does have a cell 2, but the page goes by the length of its list and returns an
    // empty proxy.
    EXPECT_EQ(page.GetCategoryCell(count).Get(), nullptr) << "no cell past the list";
    // In the rows of category 0, a click on category 1's cell takes its rows.
    FeLayoutSystem::UpdateScenes(0.5f);  // the opened page's scene runs: its parts take their places
    page.HandleInput(1.0f / 30.0f, false, Pressed(FeInputBit::kDecide));
    ASSERT_FALSE(page.IsListFocused());
    // The middle of cell 1: 100 + 25 = 125 across, and 25 down.
    const float x = kCategoryStep + kShapeSize / 2;
    ASSERT_EQ(page.CategoryAt(x, kShapeSize / 2), 1);
    // The point (300, 150) lies below the cells, which are 50 high, so it belongs to no category.
    EXPECT_EQ(page.CategoryAt(kCategoryStep * 3, kShapeSize * 3), -1);
    // Keeps the row pointer of category 0; a different pointer after the click shows that the page
    // took the other category's rows.
    const FeGroupInGameSystemSettingBase::RowList before = page.GetRowList();
    FeMenuInput click = Pressed(FeInputBit::kPointerButton1);
    // The press bits carry no position, so the pointer is placed on cell 1 by hand.
    click.pointerX = x;
    click.pointerY = kShapeSize / 2;
    page.HandleInput(1.0f / 30.0f, false, click);
    EXPECT_EQ(page.GetCategoryIndex(), 1);
    // A click switches the category directly and leaves the focus in the rows, without a detour
    // through the list.
    EXPECT_FALSE(page.IsListFocused());
    EXPECT_NE(page.GetRowList().rows, before.rows);
    EXPECT_FALSE(Shown(scene, {Base::kRowList, Category::kCategoryCell + 0, Base::kCellNormalMarker}));
    EXPECT_TRUE(Shown(scene, {Base::kRowList, Category::kCategoryCell + 1, Base::kCellNormalMarker}));
}

TEST_F(FeSystemSettingPageLayoutTest, AConflictingBindingIsShownInTheAlertColour) {
    SettingsLayout layout(FeGroupInGameSystemSettingGame::kLayoutNumber);
    // No page is involved here: the scene is made straight from the layout and DrawCell is called
    // on one cell of it.
    FrontendEx::FexDynamicLayoutScene scene(&layout, FeGroupInGameSystemSettingGame::kLayoutNumber);
    const FrontendEx::SceneObjProxy cell(&scene, FrontendEx::ComponentPath{Base::kRowList, Base::RowCellId(0)});
    ASSERT_NE(cell.Get(), nullptr);
    // Reads back the text drawn in the value part. The part found by path may be a composite with
    // the text field as its first child, so both forms are handled. Without a field or text it
    // gives \"-\", which fails the comparison instead of reading through null.
    auto valueText = [&] {
        auto* composite = dynamic_cast<FeComponentComposite*>(cell.Child({Base::kCellValue, Base::kCellText}).Get());
        FeComponentBase* found = composite != nullptr ? composite->GetFirstChild() : cell.Child({Base::kCellValue, Base::kCellText}).Get();
        auto* field = dynamic_cast<FeComponentTextField*>(found);
        return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : std::u16string(u"-");
    };
    Base::Cell look;
    look.shown = true;
    // The cell gets finished text of its own, as the key binding page needs for key names.
    look.ownText.assign(u"Ctrl+Q");
    Base::DrawCell(cell, look);
    EXPECT_EQ(valueText(), u"Ctrl+Q");
    // Only the alert flag changes between the two draws, so a difference in the text comes from it
    // alone.
    look.alert = true;
    Base::DrawCell(cell, look);
    const std::u16string coloured = valueText();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(coloured.rfind(u"#c[", 0), 0u) << "the colour tag first";
    // The text stays whole between the opening tag and the closing #c. The colour value inside the
    // brackets is left open.
    EXPECT_NE(coloured.find(u"]Ctrl+Q#c"), std::u16string::npos);
    // Gives the scene back while the layout it was made from still exists.
    scene.ReleaseScene();
}

TEST_F(FeSystemSettingPageLayoutTest, ThePagesTakeTheirOwnLayoutNumberAndAnUnloadedBinderDrawsNothing) {
    // Another scene id than the page's: the page finds no scene to draw into.
    SettingsLayout other(FeGroupInGameSystemSettingScreen::kLayoutNumber);
    FeGroupInGameSystemSettingGame wrong(nullptr, &host);
    // The number asked for is the game page's, while the layout holds only the screen page's
    // scene.
    wrong.UseSettingsLayout(&other, FeGroupInGameSystemSettingGame::kLayoutNumber);
    wrong.Open();
    // Opening still goes through: the page keeps its scene holder, but the holder has no scene in
    // it.
    EXPECT_EQ(wrong.GetPageScene()->GetScene(), nullptr);

    // As the menu makes its own pages: the page's binder, which has not loaded here.
    FeGroupInGameSystemSettingScreen screen(nullptr, &host);
    // Without a call to UseSettingsLayout the page falls back to a binder of its own.
    EXPECT_TRUE(screen.UsesOwnBinder());
    EXPECT_EQ(screen.GetOwnBinder().GetBinderNumber(), Base::kSettingsBinder);
    // The holder is there before anything has loaded, so callers can ask it for a scene and get
    // null.
    ASSERT_NE(screen.GetPageScene(), nullptr);
    screen.Open();
    EXPECT_EQ(screen.GetPageScene()->GetScene(), nullptr);
    // Asking for a cell without a scene gives an empty proxy, so drawing has nothing to write to.
    EXPECT_EQ(screen.GetCellPart(0).Get(), nullptr);
    // Closing has to work as well when there was no scene to open.
    screen.Close();
}

TEST_F(FeSystemSettingPageLayoutTest, TheTopSelectsPagesDrawFromItsSettingsBinder) {
    FeInGameMenuWarehouse warehouse{nullptr, nullptr};
    FeGroupInGameTopSelect top(&warehouse);
    // Kinds 2 to 6 are the settings pages of the top select; each must derive from the settings
    // base and use the select's binder instead of its own.
    for (zk_int32 kind = 2; kind <= 6; ++kind) {
        FeGroupBase* group = top.CreateGroup(heaps.Heap(), kind);
        auto* page = dynamic_cast<Base*>(group);
        ASSERT_NE(page, nullptr) << kind;
        EXPECT_FALSE(page->UsesOwnBinder()) << kind;
        EXPECT_NE(page->GetPageScene(), nullptr) << kind;
        // The page was created on the heap given to CreateGroup, so it is taken down by hand:
        // first Teardown, then the destructor, then the memory.
        group->Teardown(heaps.Heap());
        // A dynamic_cast to void* gives the start of the whole object, which a base pointer need
        // not be. It has to come before the destructor, while the object still has its type.
        void* block = dynamic_cast<void*>(group);
        group->~FeGroupBase();
        // The block goes back to the same heap it came from; a plain delete would use the wrong
        // allocator.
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
    // The checks below need a readable layout, so a failed attach ends the test here.
    ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    FeInGameMenuWarehouse warehouse{nullptr, nullptr};
    warehouse.AttachLayout(GetFeDynamicAllocator(), &file);
    {
        // The inner block destroys this page before the warehouse gives up its root scene at the
        // end.
        FeGroupInGameMenuGestureTop top(&warehouse);
        // The constructor takes no scene; that waits for Open.
        EXPECT_EQ(top.GetLayoutScene(), nullptr);
        top.Open();
        FeLayoutSceneLinked* scene = top.GetLayoutScene();
        ASSERT_NE(scene, nullptr);
        // Close keeps the scene, so opening again finds the same one instead of making a second.
        top.Close();
        top.Open();
        EXPECT_EQ(top.GetLayoutScene(), scene) << "a held scene is kept";
        // The warehouse's release takes it back; the next open takes a new one.
        top.ReleaseLayout();
        top.Open();
        // Checks only that there is a scene, as a new one may well land at the old address.
        EXPECT_NE(top.GetLayoutScene(), nullptr);
    }
    // Without a menu layout there is no scene, and nothing breaks.
    FeInGameMenuWarehouse bare{nullptr, nullptr};
    FeGroupInGameMenuGestureTop top(&bare);
    top.Open();
    EXPECT_EQ(top.GetLayoutScene(), nullptr);
    // Runs while the layout file and its bytes, declared earlier, are still alive.
    warehouse.DestroyRootScene();
}

TEST_F(FeSystemSettingPageLayoutTest, TheMousePageTakesItsSceneAndShowsItsValueAndGauge) {
    using ZKTest::FloTreeGroup;
    using ZKTest::FloTreeLeaf;
    using ZKTest::FloTreeText;
    using Mouse = FeGroupIngameSystemSettingMouse;
    ZKTest::FloTreeOptions options;
    options.sceneIds = {Mouse::kLayoutNumber};
    // The page starts the row animation on opening and sets its gauge through the gauge label, so
    // the layout has to offer both.
    options.labels = {Mouse::kAnimRowOpen, FrontendEx::ComponentFrameCtrl::kGaugeLabel};
    std::vector<ZKTest::FloTreeNode> rows;
    // Each row gets the same three parts under its own id, so the path starts with the row id to
    // tell the rows apart.
    for (zk_uint32 row : Mouse::kRowIds)
        rows.push_back(FloTreeGroup(row, {FloTreeGroup(Mouse::kRowFrame), FloTreeGroup(Mouse::kRowValue, {FloTreeText(Mouse::kText)}),
                                          FloTreeGroup(Mouse::kRowGauge)}));
    std::vector<zk_uint8> bytes = ZKTest::WriteFloFile(ZKTest::FloTreeSpec(rows, options));
    FeLayoutFile file;
    ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    FeInGameMenuWarehouse warehouse{nullptr, nullptr};
    warehouse.AttachLayout(GetFeDynamicAllocator(), &file);
    {
        Mouse page(&warehouse, &host);
        page.Open();
        FeLayoutSceneLinked* scene = page.GetLayoutScene();
        ASSERT_NE(scene, nullptr);
        // The proxies look parts up through a holder, so the page's scene is put into one for the
        // test.
        FrontendEx::FexLayoutSceneHolder holder;
        holder.SetScene(scene);
        // As the page may find the text inside a composite, this takes the first child in that
        // case, and \"-\" stands for no text.
        auto valueText = [&](zk_uint32 row) {
            FrontendEx::SceneObjProxy part(&holder, FrontendEx::ComponentPath{row, Mouse::kRowValue, Mouse::kText});
            auto* composite = dynamic_cast<FeComponentComposite*>(part.Get());
            FeComponentBase* found = composite != nullptr ? composite->GetFirstChild() : part.Get();
            auto* field = dynamic_cast<FeComponentTextField*>(found);
            return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : std::u16string(u"-");
        };
        EXPECT_EQ(valueText(Mouse::kRowIds[0]), u"0");
        EXPECT_EQ(valueText(Mouse::kRowIds[1]), u"0");
        EXPECT_TRUE(Shown(scene, {Mouse::kRowIds[0], Mouse::kRowGauge}));
        FrontendEx::SceneObjProxy frame(&holder, FrontendEx::ComponentPath{Mouse::kRowIds[0], Mouse::kRowFrame});
        EXPECT_EQ(frame.Frame.GetCurrentAnimation(), Mouse::kAnimRowOpen);
        // Twelve steps from 0 pass the upper end of 10: the value stops there and doesn't wrap as
        // the resolution does.
        for (int i = 0; i < 12; ++i) page.OnDirectionDefault(Pressed(FeInputBit::kRight));
        EXPECT_EQ(valueText(Mouse::kRowIds[0]), u"10") << "held at the top";
        page.Close();
    }
    warehouse.DestroyRootScene();
}

// Two slots and three owned gestures, the second of which sits in a slot.
class ThreeGestures : public FeGestureSource {
public:
    bool IsReady() const override { return true; }
    zk_int32 GetSlotCount() const override { return 2; }
    // Slot 0 gives entry 1 and slot 1 gives entry 2; other slots give a default gesture, which
    // draws as an empty cell.
    Gesture GetSlotGesture(zk_int32 slot) const override { return slot >= 0 && slot < 2 ? Of(slot + 1) : Gesture(); }
    zk_int32 GetOwnedCount() const override { return 3; }
    Gesture GetOwnedGesture(zk_int32 index) const override {
        Gesture g = index >= 0 && index < 3 ? Of(index + 1) : Gesture();
        // Only the gesture at index 1, entry 2, carries the mark. The select grid's state mark
        // follows this flag.
        g.stateMark = index == 1;
        return g;
    }
    // The test only draws the grids, so equipping does nothing.
    void Equip(zk_int32, zk_int32) override {}
    // Every id is derived from the entry: entry 2 gets display id 502 and icon id 702, so the
    // kinds of id can't be confused.
    static Gesture Of(zk_int32 entry) {
        Gesture g;
        g.valid = true;
        g.entryId = entry;
        g.displayId = 500 + entry;
        g.iconId = 700 + entry;
        return g;
    }
};

TEST_F(FeSystemSettingPageLayoutTest, TheGestureGridsShowTheirCellsAndTheSelectGridsStateMarks) {
    using ZKTest::FloTreeGroup;
    using ZKTest::FloTreeLeaf;
    constexpr zk_uint32 kTop = 2010340, kSelect = 2010339, kBody = 99991505, kIcon = 99991501, kMark = 99991504;
    // Builds one grid window. A cell's id is the base plus its column plus 32 for each row, so
    // index 11 in a grid of 10 columns is column 1 of row 1, at base + 33. The same body id
    // appears in the cell and inside its mark, and only the path tells them apart.
    auto cellsOf = [](zk_uint32 window, zk_int32 count, zk_int32 columns) {
        std::vector<ZKTest::FloTreeNode> cells;
        for (zk_int32 i = 0; i < count; ++i)
            cells.push_back(FloTreeGroup(
                FrontendEx::FexGridControl::kCellIdBase + static_cast<zk_uint32>(i % columns + 32 * (i / columns)),
                {FloTreeGroup(99992700, {FloTreeGroup(kBody, {FloTreeLeaf(kIcon)}), FloTreeGroup(kMark, {FloTreeLeaf(kBody)})})}));
        return FloTreeGroup(window, {FloTreeGroup(99992544, cells)});
    };
    // The top grid has three cells for two slots and the select grid twelve for three gestures, so
    // both have cells that must stay empty.
    std::vector<zk_uint8> bytes = ZKTest::WriteFloFile(ZKTest::FloTreeSpec({cellsOf(kTop, 3, 8), cellsOf(kSelect, 12, 10)}, ZKTest::FloTreeOptions()));
    FeLayoutFile file;
    ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    FeLayoutSceneLinked* scene = FeLayoutSystem::CreateScene(&file, 0, 0, 0, GetFeDynamicAllocator());
    ASSERT_NE(scene, nullptr);
    ThreeGestures source;
    // There is no warehouse here, so the gestures come from the source and the scene is set by
    // hand below.
    FeGroupInGameMenuGestureTop top(nullptr, &source);
    FeGroupInGameMenuGestureSelect select(&top);
    top.SetLayoutScene(scene);
    // Links the two grids; the select grid was built on the top one and gets its gestures through
    // it.
    top.SetSelectGrid(&select);
    top.Refresh();
    // Builds the same path that cellsOf laid out, with the same column and row sum, then adds the
    // parts wanted inside the cell.
    auto cell = [](zk_uint32 window, zk_int32 i, zk_int32 columns, std::vector<zk_uint32> rest) {
        std::vector<zk_uint32> path{window, 99992544,
                                    FrontendEx::FexGridControl::kCellIdBase + static_cast<zk_uint32>(i % columns + 32 * (i / columns)),
                                    99992700};
        path.insert(path.end(), rest.begin(), rest.end());
        return path;
    };
    for (zk_int32 i = 0; i < 3; ++i) {
        // Two slots fill cells 0 and 1, and the third cell shows neither body nor icon.
        EXPECT_EQ(Shown(scene, cell(kTop, i, 8, {kBody})), i < 2) << i;
        EXPECT_EQ(Shown(scene, cell(kTop, i, 8, {kBody, kIcon})), i < 2) << i;
    }
    select.Refresh();
    for (zk_int32 i = 0; i < 12; ++i) {
        // The three owned gestures fill the first three cells. Indices 10 and 11 lie in the second
        // row, so the row part of the id is covered too.
        EXPECT_EQ(Shown(scene, cell(kSelect, i, 10, {kBody})), i < 3) << i;
        EXPECT_EQ(Shown(scene, cell(kSelect, i, 10, {kMark, kBody})), i == 1) << i;
    }
    // Takes the scene away from the page before it is destroyed, so the page's own destructor
    // doesn't meet a dead scene.
    top.SetLayoutScene(nullptr);
    FeLayoutSystem::DestroyScene(scene);
}

}  // namespace FeSystemSettingPageLayoutTest
