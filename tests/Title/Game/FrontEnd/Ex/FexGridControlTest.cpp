// The grid control over a generated layout: cells of a given shape below a list root whose parent
// plays the scroll animations, the hidden rows beyond the view and the scroll-bar parts; input is
// scripted frame by frame.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGridControl.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/FeScrollBar.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

namespace FexGridControlTest {

using FrontendEx::ComponentPath;
using FrontendEx::FexGridControl;
using FrontendEx::FexScrollBarHolder;

constexpr zk_uint32 kListParent = 5000;
constexpr zk_uint32 kListRoot = 5001;
constexpr zk_float32 kFrame = 1.0f / 30.0f;
// Every cell and scroll-bar part is a square of this many layout units; cells are laid out at
// the pitch, the scroll bar to their right (its track from the up button's bottom edge to the down
// button).
constexpr zk_float32 kCellSize = 40.0f;
constexpr zk_float32 kPitch = 100.0f;
constexpr zk_float32 kBarX = 1000.0f;
constexpr zk_float32 kDownButtonY = 400.0f;
constexpr zk_float32 kOutside = 700.0f;

// A layout of columns x rows cells (each with its hidden row above and below), and the scroll bar
// when asked for.
struct GridLayout {
    GridLayout(zk_int32 columns, zk_int32 rows, bool scrollBar, std::set<zk_uint32> omitted = {}) {
        using ZKTest::FloTreeGroup;
        using ZKTest::FloTreeLeaf;
        std::vector<ZKTest::FloTreeNode> cells;
        std::map<zk_uint32, std::pair<zk_float32, zk_float32>> places;
        const auto cellAt = [&](zk_uint32 id, zk_int32 column, zk_int32 row) {
            if (omitted.count(id) != 0) return;
            cells.push_back(FloTreeGroup(id, {FloTreeLeaf(7)}));
            places[id] = {kPitch * static_cast<zk_float32>(column), kPitch * static_cast<zk_float32>(row)};
        };
        for (zk_int32 row = 0; row < rows; ++row)
            for (zk_int32 column = 0; column < columns; ++column)
                cellAt(FexGridControl::kCellIdBase + static_cast<zk_uint32>(column + 32 * row), column, row);
        for (zk_int32 column = 0; column < columns; ++column) {
            cellAt(FexGridControl::kCellAboveIdBase + static_cast<zk_uint32>(column), column, -1);
            cellAt(FexGridControl::kCellBelowIdBase + static_cast<zk_uint32>(column), column, rows);
        }
        places[FexScrollBarHolder::kBarId] = {kBarX, 0.0f};
        places[FexScrollBarHolder::kTrackId] = {0.0f, kCellSize};
        places[FexScrollBarHolder::kDownButtonId] = {0.0f, kDownButtonY};
        if (scrollBar)
            cells.push_back(FloTreeGroup(FexScrollBarHolder::kBarId,
                                         {FloTreeGroup(FexScrollBarHolder::kTrackId, {FloTreeLeaf(FexScrollBarHolder::kThumbId)}),
                                          FloTreeLeaf(FexScrollBarHolder::kUpButtonId),
                                          FloTreeLeaf(FexScrollBarHolder::kDownButtonId)}));
        ZKTest::FloTreeOptions options;
        options.labels = {100, 103, 110, 111, 183, 184};
        auto flo =
            ZKTest::FloTreeSpec({FloTreeGroup(kListParent, {FloTreeGroup(kListRoot, cells)})}, options);
        flo.shapes[0].quads[0].hasUV = true;
        flo.shapes[0].quads[0].uv[2] = kCellSize;
        flo.shapes[0].quads[0].uv[3] = kCellSize;
        for (auto& group : flo.groups)
            for (auto& part : group.parts) {
                const auto place = places.find(part.lookupId);
                if (place == places.end()) continue;
                part.keys[0].tx = place->second.first;
                part.keys[0].ty = place->second.second;
            }
        bytes = ZKTest::WriteFloFile(flo);
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        scene = FeLayoutSystem::CreateScene(&file, 0, 0, 0);
        holder.SetScene(scene);
        if (scene != nullptr) scene->Start();
        FeLayoutSystem::UpdateScenes(0.5f);  // the parts take their places; no test moves time on
    }
    ~GridLayout() {
        if (scene != nullptr) FeLayoutSystem::DestroyScene(scene);
    }
    FeComponentBase* At(std::vector<zk_uint32> path) const {
        return scene != nullptr ? scene->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size())) : nullptr;
    }
    zk_uint32 ParentLabel() const {
        FeComponentBase* parent = At({kListParent});
        return parent != nullptr ? parent->GetCurrentLabel(nullptr) : 0;
    }
    bool Shown(zk_uint32 cellId) const {
        FeComponentBase* cell = At({kListParent, kListRoot, cellId});
        return cell != nullptr && !cell->IsHidden();
    }

    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    bool loaded = false;
    FeLayoutSceneLinked* scene = nullptr;
    FrontendEx::FexLayoutSceneHolder holder;
};

// A menu over the grid: fills its cells as menus do (cells past the list and the items the test
// marks are unselectable) and records its hooks.
class Menu : public FexGridControl {
public:
    explicit Menu(GridLayout& layout)
        : FexGridControl(&layout.holder, ComponentPath{kListParent, kListRoot, ComponentPath::IndexPlaceholderId},
                         ComponentPath{kListParent, kListRoot}) {}
    void RefreshCells() override {
        ++refreshes;
        for (zk_int32 cell = 0; cell < GetCellCount(); ++cell) {
            FeObjectButtonEx* button = GetCellButton(cell);
            const zk_int32 item = CellToItemIndex(cell);
            if (item >= GetListItemCount() || unselectable.count(item) != 0)
                button->SetState(FeObjectBase::kStateAppearing);
            else if (button->GetState() != FeObjectBase::kStateFocused)
                button->SetState(FeObjectBase::kStateNormal);
        }
    }
    void OnDecide() override { ++decides; }
    std::set<zk_int32> unselectable;
    int refreshes = 0;
    int decides = 0;
};

// The layout system, the front end's heaps, a layout and an open, active menu over count items.
struct Fixture {
    Fixture(zk_int32 columns, zk_int32 rows, zk_int32 count, bool scrollBar = false)
        : layout(columns, rows, scrollBar), menu(layout) {
        menu.Setup(heaps.Heap(), nullptr);
        menu.SetItemCount(count);
        menu.Open();
        Frame(FeMenuInput());  // active from here on
        menu.RefreshCells();
    }
    ~Fixture() { menu.Teardown(heaps.Heap()); }
    void Frame(const FeMenuInput& input) { menu.Update(kFrame, input); }
    // A fresh press of the bits (pressed and repeat).
    void Press(zk_uint32 bits) {
        FeMenuInput input;
        input.pressed = bits;
        input.repeat = bits;
        Frame(input);
    }
    void Pointer(zk_uint32 pressed, zk_uint32 held, zk_float32 x, zk_float32 y) {
        FeMenuInput input;
        input.pressed = pressed;
        input.held = held;
        input.pointerX = x;
        input.pointerY = y;
        Frame(input);
    }

    FeLayoutTestSupport::SystemOnHeap system;
    FeJobTest::FeDynamicHeapFixture heaps;
    GridLayout layout;
    Menu menu;
};

TEST(FexGridControl, SetupCountsTheCellsAndTheSizesFollowTheItemCount) {
  {
    Fixture f(2, 3, 7);
    ASSERT_TRUE(f.layout.loaded);
    EXPECT_EQ(f.menu.GetCellCount(), 6);
    EXPECT_EQ(f.menu.GetColumns(), 2);
    EXPECT_EQ(f.menu.GetRows(), 3);
    EXPECT_EQ(f.menu.GetRowWidth(), 2);
    EXPECT_EQ(f.menu.GetLogicalRowCount(), 4);
    EXPECT_EQ(f.menu.GetMaxRowScroll(), 1);
    EXPECT_EQ(f.menu.GetMaxColumnScroll(), 0);
    // The rows beyond the view start hidden.
    EXPECT_FALSE(f.layout.Shown(FexGridControl::kCellAboveIdBase));
    EXPECT_FALSE(f.layout.Shown(FexGridControl::kCellBelowIdBase + 1));
    EXPECT_TRUE(f.layout.Shown(FexGridControl::kCellIdBase + 1 + 32));
  }
    Fixture one(5, 1, 12);
    EXPECT_EQ(one.menu.GetRowWidth(), 12);
    EXPECT_EQ(one.menu.GetLogicalRowCount(), 1);
    EXPECT_EQ(one.menu.GetMaxColumnScroll(), 7);
    EXPECT_EQ(one.menu.GetMaxRowScroll(), 0);
}

TEST(FexGridControl, AMissingCellEndsItsRowAndTheNextRowIsStillTried) {
    FeLayoutTestSupport::SystemOnHeap system;
    FeJobTest::FeDynamicHeapFixture heaps;
    const zk_uint32 before = heaps.LiveBlocks();
    {
        GridLayout layout(3, 2, true, {FexGridControl::kCellIdBase + 1});  // (1, 0) is missing
        Menu menu(layout);
        menu.Setup(heaps.Heap(), nullptr);
        EXPECT_EQ(menu.GetCellCount(), 4);  // (0, 0), then row 1 whole
        EXPECT_EQ(menu.GetColumns(), 3);
        EXPECT_EQ(menu.GetRows(), 2);
        ASSERT_NE(menu.GetCellButton(1), nullptr);
        EXPECT_EQ(menu.GetCellButton(1)->GetColumn(), 0u);
        EXPECT_EQ(menu.GetCellButton(1)->GetRow(), 1u);
        EXPECT_EQ(menu.GetCellButton(1)->GetButtonFlags(), FexGridControl::kCellButtonFlags);
        EXPECT_NE(menu.GetScrollBar(), nullptr);
        menu.Teardown(heaps.Heap());
        EXPECT_EQ(menu.GetCellCount(), 0);
        EXPECT_EQ(menu.GetScrollBar(), nullptr);
    }
    EXPECT_EQ(heaps.LiveBlocks(), before);  // cells, scroll bar and the standard layout proxy
}

TEST(FexGridControl, ALayoutWithoutCellsGivesAControlWhoseCursorOperationsAllRefuse) {
    FeLayoutTestSupport::SystemOnHeap system;
    FeJobTest::FeDynamicHeapFixture heaps;
    GridLayout layout(0, 0, false);
    Menu menu(layout);
    menu.Setup(heaps.Heap(), nullptr);
    menu.SetItemCount(4);
    EXPECT_EQ(menu.GetCellCount(), 0);
    EXPECT_EQ(menu.SetCursor(1), FexGridControl::kCursorRefused);
    EXPECT_FALSE(menu.MoveCursor(0, 1, 0));
    EXPECT_EQ(menu.FindCellAt(10.0f, 10.0f), -1);
    EXPECT_EQ(menu.GetScrollBar(), nullptr);
    menu.Teardown(heaps.Heap());
}

TEST(FexGridControl, ButtonsMoveTheCursorAndWrapAtTheEdges) {
    struct Case {
        const char* what;
        zk_int32 columns, rows, count, from;
        zk_uint32 bits;
        zk_int32 want;
    };
    const Case cases[] = {
        {"one row: right from the last item wraps to the first", 5, 1, 12, 11, FeInputBit::kRight, 0},
        {"one row: left from the first lands on the last", 5, 1, 12, 0, FeInputBit::kLeft, 11},
        {"grid: left from item 0 lands on the last", 2, 3, 7, 0, FeInputBit::kLeft, 6},
        {"grid: down from the last row wraps to the top of the column", 2, 3, 7, 6, FeInputBit::kDown, 0},
        {"grid: right flows across rows", 2, 3, 7, 1, FeInputBit::kRight, 2},
        {"grid: right from the last item wraps to the first", 2, 3, 7, 6, FeInputBit::kRight, 0},
        {"grid: up from the top wraps to the bottom of the column", 2, 3, 7, 1, FeInputBit::kUp, 5},
        {"list: down from the last wraps to the first", 1, 3, 5, 4, FeInputBit::kDown, 0},
        {"list: up from the first lands on the last", 1, 3, 5, 0, FeInputBit::kUp, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(c.columns, c.rows, c.count);
        ASSERT_TRUE(f.menu.SetCursorAndRefresh(c.from));
        f.Press(c.bits);
        EXPECT_EQ(f.menu.GetCursor(), c.want);
        // The cursor's cell is the one focused item.
        const zk_int32 cell = c.want - f.menu.CellToItemIndex(0);
        ASSERT_NE(f.menu.GetCellButton(cell), nullptr);
        EXPECT_EQ(f.menu.GetCellButton(cell)->GetState(), FeObjectBase::kStateFocused);
        EXPECT_EQ(f.menu.GetCurrentItemId(), cell);
    }
}

TEST(FexGridControl, UnselectableItemsAreSkippedAndAMoveOverOnlyUnselectableOnesReportsFalse) {
    Fixture f(1, 5, 5);
    f.menu.unselectable = {1, 2};
    f.menu.RefreshCells();
    f.Press(FeInputBit::kDown);
    EXPECT_EQ(f.menu.GetCursor(), 3);

    f.menu.unselectable = {4};
    f.menu.RefreshCells();
    EXPECT_FALSE(f.menu.MoveCursor(3, 0, 1));  // the only target is unselectable
    EXPECT_EQ(f.menu.GetCursor(), 3);
    // The input step then wraps: down from 3 over 4 (refused) to the first item.
    f.Press(FeInputBit::kDown);
    EXPECT_EQ(f.menu.GetCursor(), 0);
    EXPECT_EQ(f.menu.SetCursor(4), FexGridControl::kCursorUnselectable);
    EXPECT_EQ(f.menu.SetCursor(5), FexGridControl::kCursorRefused);
    EXPECT_EQ(f.menu.GetCursor(), 0);
}

TEST(FexGridControl, ScrollingPlaysTheSlideLabelsAndRestsAt103) {
  {
    Fixture f(2, 3, 11);  // 6 logical rows, the largest row scroll 3
    f.menu.SetCursorAndRefresh(4);
    f.Press(FeInputBit::kDown);  // item 6 is on row 3: the view moves one row toward later items
    EXPECT_EQ(f.menu.GetCursor(), 6);
    EXPECT_EQ(f.menu.GetRowScroll(), 1);
    EXPECT_EQ(f.layout.ParentLabel(), FexGridControl::kAnimRowToLater);
    EXPECT_TRUE(f.layout.Shown(FexGridControl::kCellAboveIdBase));
    EXPECT_FALSE(f.layout.Shown(FexGridControl::kCellBelowIdBase));
    EXPECT_EQ(f.menu.BeginCells(), -2);
    EXPECT_EQ(f.menu.EndCells(), 6);
    // When the slide ends the view rests and the hidden rows go.
    static_cast<FeComponentLinked*>(f.layout.At({kListParent}))->SetPlayingTree(false);
    f.Frame(FeMenuInput());
    EXPECT_EQ(f.layout.ParentLabel(), FexGridControl::kAnimAtRest);
    EXPECT_FALSE(f.layout.Shown(FexGridControl::kCellAboveIdBase));

    f.menu.SetCursorAndRefresh(2);  // in view (rows 1 to 3): no scroll
    EXPECT_EQ(f.menu.GetRowScroll(), 1);
    f.Press(FeInputBit::kUp);  // item 0 on row 0: one row toward earlier items
    EXPECT_EQ(f.menu.GetCursor(), 0);
    EXPECT_EQ(f.menu.GetRowScroll(), 0);
    EXPECT_EQ(f.layout.ParentLabel(), FexGridControl::kAnimRowToEarlier);
    EXPECT_TRUE(f.layout.Shown(FexGridControl::kCellBelowIdBase + 1));
    EXPECT_EQ(f.menu.BeginCells(), 0);
    EXPECT_EQ(f.menu.EndCells(), 8);
    const int refreshes = f.menu.refreshes;
    f.menu.ScrollTo(0, 4);  // past the largest row scroll: ignored
    f.menu.ScrollTo(0, 0);  // the current position: ignored
    EXPECT_EQ(f.menu.refreshes, refreshes);
  }
    Fixture one(5, 1, 12);
    one.menu.SetCursorAndRefresh(4);
    one.Press(FeInputBit::kRight);
    EXPECT_EQ(one.menu.GetColumnScroll(), 1);
    EXPECT_EQ(one.layout.ParentLabel(), FexGridControl::kAnimColumnToLater);
    EXPECT_EQ(one.menu.BeginCells(), -1);
    one.Press(FeInputBit::kLeft);
    one.Press(FeInputBit::kLeft);
    one.Press(FeInputBit::kLeft);
    one.Press(FeInputBit::kLeft);
    one.Press(FeInputBit::kLeft);  // item 0 is left of the view
    EXPECT_EQ(one.menu.GetCursor(), 0);
    EXPECT_EQ(one.menu.GetColumnScroll(), 0);
    EXPECT_EQ(one.layout.ParentLabel(), FexGridControl::kAnimColumnToEarlier);
    EXPECT_EQ(one.menu.EndCells(), 6);
}

TEST(FexGridControl, TheMouseFollowsCellsButNotWhileARowSlides) {
    Fixture f(2, 3, 11);
    const zk_float32 in = 10.0f;  // inside a cell, from its corner
    EXPECT_EQ(f.menu.FindCellAt(kPitch + in, kPitch + in), 3);
    EXPECT_EQ(f.menu.FindCellAt(kPitch - in, in), -1);  // between cells
    f.Pointer(0, FexGridControl::kMovedBit, kPitch + in, kPitch + in);
    EXPECT_EQ(f.menu.GetCursor(), 3);
    f.Pointer(0, 0, in, in);  // the pointer did not move
    EXPECT_EQ(f.menu.GetCursor(), 3);

    f.menu.ScrollBy(0, 1);  // 183 plays; cell 0 now shows item 2
    ASSERT_EQ(f.layout.ParentLabel(), FexGridControl::kAnimRowToLater);
    EXPECT_EQ(f.menu.FindCellAt(in, in), 2);
    f.Pointer(0, FexGridControl::kMovedBit, in, in);
    EXPECT_EQ(f.menu.GetCursor(), 3);
    f.menu.ScrollBy(0, -1);  // 184 plays
    ASSERT_EQ(f.layout.ParentLabel(), FexGridControl::kAnimRowToEarlier);
    f.Pointer(0, FexGridControl::kMovedBit, in, in);
    EXPECT_EQ(f.menu.GetCursor(), 3);
    static_cast<FeComponentLinked*>(f.layout.At({kListParent}))->SetPlayingTree(false);
    f.Pointer(0, FexGridControl::kMovedBit, in, in);  // the slide has ended: at rest again
    EXPECT_EQ(f.layout.ParentLabel(), FexGridControl::kAnimAtRest);
    EXPECT_EQ(f.menu.GetCursor(), 0);
    // Cells past the list are never found.
    f.menu.SetItemCount(3);
    EXPECT_EQ(f.menu.FindCellAt(kPitch + in, kPitch + in), -1);
    EXPECT_EQ(f.menu.FindCellAt(in, kPitch + in), 2);
}

TEST(FexGridControl, ClicksDecideOnTheCursorCellAndCancelOutsideTheGrid) {
    Fixture f(2, 3, 7);
    f.menu.SetCursorAndRefresh(1);
    f.Pointer(FexGridControl::kClickBit, 0, 10.0f, 10.0f);  // on item 0, not the cursor's
    EXPECT_EQ(f.menu.decides, 0);
    EXPECT_TRUE(f.menu.IsActiveNext());
    f.Pointer(FexGridControl::kClickBit, 0, kPitch + 10.0f, 10.0f);
    EXPECT_EQ(f.menu.decides, 1);
    EXPECT_TRUE(f.menu.IsActiveNext());
    // Outside every cell and without a cancel entry: the group is cancelled and closes.
    f.Pointer(FexGridControl::kClickBit, 0, kOutside, kOutside);
    EXPECT_EQ(f.menu.decides, 1);
    EXPECT_FALSE(f.menu.IsActiveNext());
    for (zk_int32 cell = 0; cell < f.menu.GetCellCount(); ++cell)
        EXPECT_NE(f.menu.GetCellButton(cell)->GetState(), FeObjectBase::kStateFocused);
}

TEST(FexGridControl, ScrollBarClicksStepAndPageTheRowsWithTheCursor) {
    Fixture f(2, 3, 11, true);  // 6 rows, 3 in view
    ASSERT_NE(f.menu.GetScrollBar(), nullptr);
    const FexScrollBarHolder::Areas areas = f.menu.GetScrollBarHolder().GetAreas(1280.0f, 720.0f);
    EXPECT_FLOAT_EQ(areas.track.x, kBarX);
    EXPECT_FLOAT_EQ(areas.track.y, kCellSize);
    EXPECT_FLOAT_EQ(areas.track.height, kDownButtonY - kCellSize);
    EXPECT_FLOAT_EQ(areas.thumb.height, (kDownButtonY - kCellSize) / 2.0f + 1.0f);
    const zk_float32 x = kBarX + 5.0f;
    const auto click = [&](zk_uint32 repeat, zk_float32 y) {
        FeMenuInput input;
        input.pressed = FexGridControl::kClickBit;
        input.repeat = repeat;
        input.pointerX = x;
        input.pointerY = y;
        f.Frame(input);
    };
    click(0, kDownButtonY + 10.0f);  // the down button without its repeat bit: consumed, no step
    EXPECT_EQ(f.menu.GetRowScroll(), 0);
    EXPECT_TRUE(f.menu.IsActiveNext());
    click(FexGridControl::kClickBit, kDownButtonY + 10.0f);
    EXPECT_EQ(f.menu.GetRowScroll(), 1);
    EXPECT_EQ(f.menu.GetCursor(), 2);
    click(FexGridControl::kClickBit, 10.0f);  // the up button
    EXPECT_EQ(f.menu.GetRowScroll(), 0);
    EXPECT_EQ(f.menu.GetCursor(), 0);
    click(0, 100.0f);  // the thumb: nothing
    EXPECT_EQ(f.menu.GetRowScroll(), 0);
    click(0, kDownButtonY - 5.0f);  // far below the thumb: pages to the last rows
    EXPECT_EQ(f.menu.GetRowScroll(), 3);
    EXPECT_EQ(f.menu.GetCursor(), 6);
    EXPECT_EQ(f.menu.GetScrollBar()->GetIntPosition(), 3);
    // Above the thumb, about three row heights from its middle: up by |k| + 1 = 3 rows.
    click(0, kCellSize + 5.0f);
    EXPECT_EQ(f.menu.GetRowScroll(), 0);
    EXPECT_EQ(f.menu.GetCursor(), 0);
    EXPECT_TRUE(f.menu.IsActiveNext());
}

TEST(FexGridControl, TheWheelScrollsARowAndTakesTheCursorAlong) {
    Fixture f(2, 3, 11);
    f.menu.SetCursorAndRefresh(2);
    f.Pointer(0, FexGridControl::kWheelLaterBit, 0.0f, 0.0f);
    EXPECT_EQ(f.menu.GetRowScroll(), 1);
    EXPECT_EQ(f.menu.GetCursor(), 4);
    f.Pointer(0, FexGridControl::kWheelEarlierBit, 0.0f, 0.0f);
    EXPECT_EQ(f.menu.GetRowScroll(), 0);
    EXPECT_EQ(f.menu.GetCursor(), 2);
    f.Pointer(0, FexGridControl::kWheelEarlierBit, 0.0f, 0.0f);  // at the top: nothing moves
    EXPECT_EQ(f.menu.GetCursor(), 2);
}

TEST(FexGridControl, TheScrollBarFollowsTheRowsAndItsTrackIs16Point7UnitsWide) {
  {
    Fixture f(2, 3, 11, true);
    ASSERT_NE(f.menu.GetScrollBar(), nullptr);
    EXPECT_EQ(f.menu.GetScrollBar()->GetVisible(), 3u);
    EXPECT_EQ(f.menu.GetScrollBar()->GetTotal(), 6u);
    f.menu.SetCursorAndRefresh(8);
    EXPECT_EQ(f.menu.GetScrollBar()->GetIntPosition(), 2);
    const FexScrollBarHolder::Areas full = f.menu.GetScrollBarHolder().GetAreas(1280.0f, 720.0f);
    EXPECT_FLOAT_EQ(full.track.width, 16.7f);
    EXPECT_FLOAT_EQ(full.thumb.width, 16.7f);
    const FexScrollBarHolder::Areas half = f.menu.GetScrollBarHolder().GetAreas(640.0f, 360.0f);
    EXPECT_FLOAT_EQ(half.track.width, 8.35f);
    f.menu.SetItemCount(0);
    EXPECT_EQ(f.menu.GetScrollBar()->GetTotal(), 0u);
  }
    // A missing part: no bar, and scrolling still works.
    Fixture none(2, 3, 11, false);
    EXPECT_EQ(none.menu.GetScrollBar(), nullptr);
    EXPECT_TRUE(none.menu.GetScrollBarHolder().GetAreas(1280.0f, 720.0f).track.IsEmpty());
    EXPECT_TRUE(none.menu.ScrollBy(0, 2));
    EXPECT_EQ(none.menu.GetRowScroll(), 2);
}

TEST(FexGridControl, TheCursorWaitsAsPendingWhileClosedAndOpeningMovesItThere) {
    Fixture f(2, 3, 11);
    f.menu.Close();
    f.Frame(FeMenuInput());
    ASSERT_FALSE(f.menu.IsActive());
    EXPECT_EQ(f.menu.SetCursor(9), FexGridControl::kCursorSet);
    EXPECT_EQ(f.menu.GetCursor(), 9);
    f.menu.unselectable = {10};
    f.menu.RefreshCells();
    EXPECT_EQ(f.menu.SetCursor(10), FexGridControl::kCursorUnselectable);
    EXPECT_EQ(f.menu.GetPendingCursor(), 10);
    EXPECT_EQ(f.menu.GetCursor(), 10);
    f.menu.unselectable.clear();
    f.menu.Open();  // the pending item is selectable again
    EXPECT_EQ(f.menu.GetPendingCursor(), -1);
    EXPECT_EQ(f.menu.GetCursor(), 10);
}

}  // namespace FexGridControlTest
