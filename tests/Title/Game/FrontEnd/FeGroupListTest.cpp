// The list groups: the cursor walk (repeat stops at an edge, a fresh press wraps, clamp and
// close-at-edge), skipped items, the jump rules, pointer selection, a moving frame dispatching
// nothing, the item-state operations and the cells BuildItems makes, also when memory runs out.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"

namespace FeGroupListTest {

using FeMenuTest::CountingHeap;
using FeMenuTest::Input;
using FeMenuTest::kFrame;
using FeMenuTest::Press;
using FeMenuTest::Repeat;
using FeMenuTest::TestItem;
using Log = std::vector<std::string>;

constexpr zk_uint32 kUp = 0x1;
constexpr zk_uint32 kDown = 0x2;
constexpr zk_uint32 kRight = 0x8;

struct Place {
    zk_int32 id;
    zk_uint32 column;
    zk_uint32 row;
};

// A list group over the layout that logs its button hooks and owns its items on a counting heap.
template <class Layout>
class TestList : public FrontendEx::FexGroupList<Layout> {
public:
    explicit TestList(std::initializer_list<Place> places) {
        std::vector<FeObjectBase*> made;
        for (const Place& place : places) {
            TestItem* item = FeObjectBase::Create<TestItem>(&heap, place.id, place.column, place.row);
            items.push_back(item);
            made.push_back(item);
        }
        built = this->BuildItems(&heap, made.data(), static_cast<zk_int32>(made.size()));
    }
    ~TestList() override { this->ReleaseItems(&heap); }
    void OnDecide() override { log.push_back("OnDecide"); }
    void OnCancel() override { log.push_back("OnCancel"); }
    void OnDirectionDefault(const FeMenuInput&) override { log.push_back("OnDirection"); }
    void AfterInput(zk_float32) override { log.push_back("AfterInput"); }
    // Opens it with the cursor on the id.
    void OpenOn(zk_int32 id) {
        this->SetCurrentItemId(id);
        this->Open();
    }
    void Step(const FeMenuInput& input) { this->HandleInput(kFrame, false, input); }
    // The ids of the focused items.
    std::vector<zk_int32> Focused() const {
        std::vector<zk_int32> ids;
        for (const TestItem* item : items)
            if (item->IsFocused()) ids.push_back(item->GetId());
        return ids;
    }
    Log TakeLog() {
        Log taken;
        taken.swap(log);
        return taken;
    }

    CountingHeap heap;
    std::vector<TestItem*> items;
    Log log;
    bool built = false;
};
using VerticalList = TestList<FeGroupListUD>;
using Grid = TestList<FeGroupGrid>;

TEST(FeGroupListTest, VerticalListRepeatsStopAtTheEdgeAndAFreshPressWraps) {
    FeMenuTest::SoundLog sounds;
    VerticalList list({{0, 0, 0}, {1, 0, 1}, {2, 0, 2}});
    ASSERT_TRUE(list.built);
    list.OpenOn(0);
    EXPECT_EQ(list.Focused(), std::vector<zk_int32>({0}));
    list.Step(Repeat(kDown));  // repeats walk inside the list
    list.Step(Repeat(kDown));
    EXPECT_EQ(list.GetCurrentItemId(), 2);
    EXPECT_EQ(list.GetLastStepRows(), 1);
    EXPECT_EQ(sounds.Take(), std::vector<zk_int32>({1, 1}));
    EXPECT_TRUE(list.TakeLog().empty());  // moving frames dispatch nothing
    // On the last item a repeat stays (and is dispatched as a direction); a fresh press wraps.
    list.Step(Repeat(kDown));
    EXPECT_EQ(list.GetCurrentItemId(), 2);
    EXPECT_TRUE(sounds.Take().empty());
    EXPECT_EQ(list.TakeLog(), (Log{"OnDirection", "AfterInput"}));
    list.Step(Press(kDown));
    EXPECT_EQ(list.Focused(), std::vector<zk_int32>({0}));
    EXPECT_TRUE(list.IsEdgeHit());
    EXPECT_EQ(sounds.Take(), std::vector<zk_int32>({1}));
    // Up from the first wraps to the last; a cancel in the same frame is not dispatched.
    list.Step(Input(kUp | 0x200, kUp, kUp));
    EXPECT_EQ(list.GetCurrentItemId(), 2);
    EXPECT_EQ(list.GetLastStepRows(), -1);
    EXPECT_TRUE(list.TakeLog().empty());
    // Decide with a direction: OnDecide only, the cursor stays.
    list.Step(Press(0x100 | kUp));
    EXPECT_EQ(list.GetCurrentItemId(), 2);
    EXPECT_EQ(list.TakeLog(), (Log{"OnDecide", "AfterInput"}));
}

TEST(FeGroupListTest, ClampStaysAndFlagsTheEdgeAndCloseAtEdgeCloses) {
    FeMenuTest::SoundLog sounds;
    VerticalList clamped({{0, 0, 0}, {1, 0, 1}});
    clamped.SetFlags(FeGroupBase::kFlagClamp);
    clamped.OpenOn(1);
    clamped.Step(Press(kDown));
    EXPECT_EQ(clamped.GetCurrentItemId(), 1);
    EXPECT_TRUE(clamped.IsEdgeHit());
    EXPECT_TRUE(sounds.Take().empty());
    EXPECT_EQ(clamped.TakeLog(), (Log{"OnDirection", "AfterInput"}));
    clamped.Step(Press(kUp));  // edge-hit is cleared by every frame's input
    EXPECT_FALSE(clamped.IsEdgeHit());

    VerticalList closing({{0, 0, 0}, {1, 0, 1}});
    closing.SetFlags(FeGroupBase::kFlagCloseAtEdge);
    closing.OpenOn(1);
    closing.Step(Press(kDown));
    EXPECT_FALSE(closing.IsActiveNext());
    EXPECT_TRUE(closing.TakeLog().empty());
    for (const TestItem* item : closing.items) EXPECT_EQ(item->GetState(), FeObjectBase::kStateHidden);
}

TEST(FeGroupListTest, TheWalkSkipsItemsThatCannotTakeTheFocus) {
    FeMenuTest::SoundLog sounds;
    VerticalList list({{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}});
    list.OpenOn(0);
    list.items[1]->SetState(FeObjectBase::kStateHidden);
    list.items[2]->enabled = false;
    list.Step(Repeat(kDown));
    EXPECT_EQ(list.GetCurrentItemId(), 3);
    EXPECT_EQ(list.GetLastStepRows(), 3);
    // Nothing else can take the focus: the cursor stays where it is, silently.
    list.items[0]->SetState(FeObjectBase::kStateAppearing);
    sounds.Take();
    list.Step(Press(kDown));
    EXPECT_EQ(list.Focused(), std::vector<zk_int32>({3}));
    EXPECT_TRUE(sounds.Take().empty());
    // A focused item that went disabled hands the cursor on without a sound.
    list.items[0]->SetState(FeObjectBase::kStateNormal);
    list.items[3]->enabled = false;
    list.Step(Input(0, 0, 0));
    EXPECT_EQ(list.Focused(), std::vector<zk_int32>({0}));
    EXPECT_TRUE(sounds.Take().empty());
}

// A grid whose cells jump to the column top when moving right.
class JumpGrid : public Grid {
public:
    using Grid::Grid;
    const FeGroupCell* GetCell(zk_uint32 column, zk_uint32 row) const override {
        const FeGroupCell* cell = Grid::GetCell(column, row);
        if (cell == nullptr) return nullptr;
        m_cell = *cell;
        m_cell.flags |= FeGroupCell::kRightToColumnTop;
        return &m_cell;
    }

private:
    mutable FeGroupCell m_cell;
};

TEST(FeGroupListTest, GridWalksRowsAndJumpsToTheColumnTop) {
    // Column 1 has no item in row 0: a right move from (0, 0) lands on its topmost item.
    JumpGrid grid({{0, 0, 0}, {1, 0, 1}, {2, 1, 2}, {3, 1, 1}});
    grid.OpenOn(0);
    grid.Step(Press(kRight));
    EXPECT_EQ(grid.GetCurrentItemId(), 3);
    EXPECT_EQ(grid.GetLastStepColumns(), 1);
    EXPECT_EQ(grid.GetLastStepRows(), 0);
    // A plain grid moves to the cell itself; its left and right edges are not flagged, so even a
    // repeat wraps back to column 0.
    Grid plain({{0, 0, 0}, {1, 0, 1}, {2, 1, 2}, {3, 1, 1}});
    plain.OpenOn(0);
    plain.Step(Repeat(kRight));  // nothing at (1, 0): wraps onto itself
    EXPECT_EQ(plain.GetCurrentItemId(), 0);
    EXPECT_TRUE(plain.IsEdgeHit());
    plain.Step(Press(kDown));
    plain.Step(Repeat(kRight));
    EXPECT_EQ(plain.GetCurrentItemId(), 3);
    EXPECT_FALSE(plain.IsEdgeHit());
    plain.Step(Repeat(kRight));
    EXPECT_EQ(plain.GetCurrentItemId(), 1);
    EXPECT_TRUE(plain.IsEdgeHit());
}

TEST(FeGroupListTest, PointerSelectsTheItemUnderAMovedPointerWhileOneIsFocused) {
    FeMenuTest::SoundLog sounds;
    VerticalList list({{0, 0, 0}, {1, 0, 1}, {2, 0, 2}});
    for (zk_int32 i = 0; i < 3; ++i) {
        zk_float32* rect = list.items[i]->rect;
        rect[0] = 0.0f;
        rect[1] = 10.0f * i;
        rect[2] = 100.0f;
        rect[3] = 10.0f * i + 10.0f;
    }
    list.items[1]->enabled = false;
    list.OpenOn(0);
    list.Step(Input(0, 0, 0, 50.0f, 25.0f));  // not moved
    EXPECT_EQ(list.GetCurrentItemId(), 0);
    list.Step(Input(0, 0, 0x10000, 50.0f, 15.0f));  // over a disabled item
    EXPECT_EQ(list.GetCurrentItemId(), 0);
    list.Step(Input(0, 0, 0x10000, 50.0f, 25.0f));
    EXPECT_EQ(list.GetCurrentItemId(), 2);
    EXPECT_EQ(sounds.Take(), std::vector<zk_int32>({1}));
    list.Step(Input(0, 0, 0x10000, 50.0f, 26.0f));  // already focused: no sound
    EXPECT_TRUE(sounds.Take().empty());
    // Nothing focused: the pointer selects nothing.
    list.UnfocusAll();
    list.Step(Input(0, 0, 0x10000, 50.0f, 5.0f));
    EXPECT_TRUE(list.Focused().empty());
}

TEST(FeGroupListTest, ItemStateOperationsAndSharedIds) {
    VerticalList list({{5, 0, 0}, {7, 0, 1}, {7, 0, 2}, {8, 0, 3}});
    list.SetCurrentItemId(7);
    list.SelectCurrentItem();  // the first of the id only
    EXPECT_EQ(list.items[1]->GetState(), FeObjectBase::kStateFocused);
    EXPECT_EQ(list.items[2]->GetState(), FeObjectBase::kStateNormal);
    list.FocusCurrentItems();  // every item of the id
    EXPECT_EQ(list.Focused(), std::vector<zk_int32>({7, 7}));
    // OnActivate refreshes each entry once: the second part of a focused id is skipped.
    list.OnActivate();
    EXPECT_EQ(list.items[1]->refreshes, 1);
    EXPECT_EQ(list.items[2]->refreshes, 0);
    EXPECT_EQ(list.items[3]->refreshes, 1);
    list.FocusItem(3);
    EXPECT_EQ(list.Focused(), std::vector<zk_int32>({8}));
    EXPECT_EQ(list.GetCurrentItemId(), 7);
    list.FocusItem(4);  // past the count: only unfocuses
    EXPECT_FALSE(list.IsBusy());
    list.ShowAllItems();
    EXPECT_EQ(list.items[0]->GetState(), FeObjectBase::kStateAppearing);
    list.SettleShownItems();
    EXPECT_EQ(list.items[0]->GetState(), FeObjectBase::kStateNormal);
    // The finders: the last in order among equal places.
    EXPECT_EQ(list.FindItemById(7), list.items[1]);
    EXPECT_EQ(list.FindItemAt(0, 2), list.items[2]);
    EXPECT_EQ(list.FindColumnTop(0, true), list.items[0]);
    EXPECT_EQ(list.FindRowEnd(3, true), list.items[3]);
    EXPECT_EQ(list.FindRowStart(9, true), nullptr);
}

TEST(FeGroupListTest, BuildItemsMakesTheCellsOfEachLayout) {
    Grid grid({{1, 2, 0}, {2, 0, 3}, {3, 1, 1}});
    EXPECT_EQ(grid.GetColumnCount(), 3u);
    EXPECT_EQ(grid.GetRowCount(), 4u);
    EXPECT_EQ(grid.GetCell(2, 0)->id, 1);
    EXPECT_EQ(grid.GetCell(2, 0)->flags, FeGroupCell::kTopEdge);
    EXPECT_EQ(grid.GetCell(0, 3)->flags, FeGroupCell::kBottomEdge);
    EXPECT_EQ(grid.GetCell(1, 1)->flags, 0u);
    EXPECT_EQ(grid.GetCell(1, 1)->rightMask, 8u);
    EXPECT_EQ(grid.GetCell(0, 0)->id, -1);
    EXPECT_EQ(grid.GetCell(0, 0)->upMask, 0u);
    EXPECT_EQ(grid.GetCell(3, 0), nullptr);
    Grid empty({});
    EXPECT_EQ(empty.GetColumnCount(), 1u);
    EXPECT_EQ(empty.GetRowCount(), 1u);

    VerticalList vertical({{4, 0, 0}, {5, 0, 1}, {6, 0, 2}});
    EXPECT_EQ(vertical.GetColumnCount(), 1u);
    EXPECT_EQ(vertical.GetRowCount(), 3u);
    EXPECT_EQ(vertical.GetCell(9, 0)->flags, FeGroupCell::kTopEdge);  // the column is ignored
    EXPECT_EQ(vertical.GetCell(0, 2)->flags, FeGroupCell::kBottomEdge);
    EXPECT_EQ(vertical.GetCell(0, 1)->downMask, 2u);
    EXPECT_EQ(vertical.GetCell(0, 1)->leftMask, 0u);
    EXPECT_EQ(vertical.GetCell(0, 3), nullptr);
    VerticalList single({{4, 0, 0}});
    EXPECT_EQ(single.GetCell(0, 0)->flags, FeGroupCell::kBottomEdge);

    TestList<FeGroupListLR> horizontal({{4, 0, 0}, {5, 1, 0}});
    EXPECT_EQ(horizontal.GetColumnCount(), 2u);
    EXPECT_EQ(horizontal.GetRowCount(), 1u);
    EXPECT_EQ(horizontal.GetCell(0, 7)->flags, FeGroupCell::kLeftEdge);
    EXPECT_EQ(horizontal.GetCell(1, 0)->flags, FeGroupCell::kRightEdge);
    EXPECT_EQ(horizontal.GetCell(1, 0)->rightMask, 8u);
    EXPECT_EQ(horizontal.GetCell(1, 0)->upMask, 0u);
}

TEST(FeGroupListTest, AFailedAllocationKeepsWhatWasBuiltAndReleaseFreesExactlyThat) {
    // The item array, the column table and the columns are allocated in that order: each fails in turn.
    for (zk_int32 failAt : {0, 1, 2, 3}) {
        SCOPED_TRACE(failAt);
        Grid grid({});
        grid.ReleaseItems(&grid.heap);
        std::vector<FeObjectBase*> items;
        for (zk_uint32 c = 0; c < 3; ++c) items.push_back(FeObjectBase::Create<TestItem>(&grid.heap, 0, c, 0));
        const zk_int32 liveItems = grid.heap.live;
        grid.heap.failAfter = failAt;
        EXPECT_FALSE(grid.BuildItems(&grid.heap, items.data(), 3));
        grid.heap.failAfter = -1;
        EXPECT_EQ(grid.GetColumnCount(), static_cast<zk_uint32>(failAt > 2 ? failAt - 2 : 0));
        if (failAt == 0) {  // the item array failed: the items stay ours
            EXPECT_EQ(grid.GetItemCount(), 0);
            for (FeObjectBase* item : items) FeObjectBase::Destroy(&grid.heap, item);
        } else {
            EXPECT_EQ(grid.GetItemCount(), 3);
        }
        EXPECT_EQ(grid.FindNextItem(4, 0, 0, false), nullptr);
        grid.ReleaseItems(&grid.heap);
        EXPECT_EQ(grid.heap.live, 0) << liveItems;
        EXPECT_EQ(grid.GetItemCount(), 0);
    }
}

}  // namespace FeGroupListTest
