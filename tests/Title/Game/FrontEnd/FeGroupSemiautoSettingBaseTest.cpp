// The semi-automatic setting grids: cells found by their part numbering, the entry records and
// item states built from them, and the sentinel rows that scroll the content and wrap at its ends.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeGroupSemiautoSettingBase.h"

namespace FeGroupSemiautoSettingBaseTest {

using FeMenuTest::kFrame;
using Grid = FeGroupSemiautoSettingBase;
constexpr zk_uint32 kPage = 500;  // the subclass's path prefix

class Part : public FeComponentLinked {
public:
    bool IsHidden() const override { return hidden; }
    void SetHidden(bool value) override { hidden = value; }
    bool hidden = false;
};

// A layout whose parts answer by their whole id path.
class Layout : public FeComponentLinked {
public:
    FeComponentLinked* FindByPath(const zk_uint32* path, zk_uint32 length) override {
        auto it = parts.find(std::vector<zk_uint32>(path, path + length));
        return it != parts.end() ? it->second.get() : nullptr;
    }
    Part* Add(const std::vector<zk_uint32>& path) {
        std::unique_ptr<Part>& part = parts[path];
        if (!part) part = std::make_unique<Part>();
        return part.get();
    }
    Part* At(const std::vector<zk_uint32>& path) const {
        auto it = parts.find(path);
        return it != parts.end() ? it->second.get() : nullptr;
    }
    // Cells of layout rows [0, rows) and columns [0, columns), each with its inner parts; the
    // cells listed in deeper sit under a part 99991000 of their own.
    void AddCells(zk_uint32 columns, zk_uint32 rows, const std::vector<zk_uint32>& deeper = {}) {
        for (zk_uint32 r = 0; r < rows; ++r) {
            for (zk_uint32 c = 0; c < columns; ++c) {
                const zk_uint32 id = Grid::kCellBase + 16 * r + c;
                Add({kPage, id});
                std::vector<zk_uint32> at = {kPage, id};
                for (zk_uint32 d : deeper) {
                    if (d == id) {
                        at.push_back(Grid::kCellBase);
                        Add(at);
                    }
                }
                auto inner = [&](std::vector<zk_uint32> tail) {
                    std::vector<zk_uint32> path = at;
                    path.insert(path.end(), tail.begin(), tail.end());
                    Add(path);
                };
                inner({Grid::kPartHolder, Grid::kPartMain});
                inner({Grid::kPartHolder, Grid::kPartLink});
                inner({Grid::kPartHolder, Grid::kPartValue});
                inner({Grid::kPartSwitch});
                inner({Grid::kPartTextHolder, Grid::kPartText});
            }
        }
    }
    std::map<std::vector<zk_uint32>, std::unique_ptr<Part>> parts;
};

// The scroll bar part: it plays a label until the test ends it.
class BarPart : public FeMenuTest::RecordingObject {
public:
    bool IsPlayingLabel(zk_uint32 labelId) const override { return playing && labelId == currentLabel; }
    void PlayLabel(zk_uint32 labelId, bool stopped, float frameOffset) override {
        RecordingObject::PlayLabel(labelId, stopped, frameOffset);
        playing = true;
    }
    bool playing = false;
};

// A grid of 3 × 5 entries whose page lies at kPage.
class Page : public FeGroupSemiautoSettingBase {
public:
    static constexpr zk_uint32 kColumns = 3;
    static constexpr zk_uint32 kRows = 5;
    explicit Page(FeGroupBase* parent, zk_uint32 firstRow = 0)
        : FeGroupSemiautoSettingBase(parent, entries, kColumns, kRows, path, 8, second, 2), m_firstRow(firstRow) {
        path[0] = kPage;
        SetCellDepth(1);
    }
    zk_uint32 GetFirstLayoutRow() const override { return m_firstRow; }
    // Rows 0 and used rows − 1 are the sentinels; the bar shows visible of content rows.
    void EnableScrolling(FeComponentBase* bar, zk_uint32 visible, zk_uint32 content) {
        for (zk_uint32 c = 0; c < GetUsedColumns(); ++c) {
            upper[c] = GetItems()[c];
            lower[c] = GetItems()[(GetUsedRows() - 1) * kColumns + c];
        }
        SetSentinelItems(upper, lower);
        SetScrollBarPart(bar);
        SetScrollEnabled(true);
        GetScrollBar().Setup(nullptr, nullptr, nullptr, nullptr, nullptr, visible);
        GetScrollBar().SetTotal(content);
    }
    using FeGroupSemiautoSettingBase::SetSpeedDivisor;
    zk_int32 State(zk_uint32 column, zk_uint32 row) const { return GetItems()[row * kColumns + column]->GetState(); }
    zk_uint32 Flags(zk_uint32 column, zk_uint32 row) const { return GetCell(column, row)->flags; }
    zk_int32 FocusedId() const {
        for (zk_int32 i = 0; i < GetItemCount(); ++i)
            if (GetItems()[i]->IsFocused()) return GetItems()[i]->GetId();
        return -1;
    }

    FeSlotEntry entries[kColumns * kRows];
    zk_uint32 path[8];
    zk_uint32 second[2];
    FeObjectBase* upper[kColumns] = {};
    FeObjectBase* lower[kColumns] = {};

private:
    zk_uint32 m_firstRow;
};

struct Fixture {
    FeMenuTest::CountingHeap heap;
    FeMenuTest::SoundLog sounds;
    Layout layout;
    FeGroupBase parent;
    Page page;
    explicit Fixture(zk_uint32 firstRow = 0) : page(&parent, firstRow) { page.Setup(&heap, nullptr); }
    ~Fixture() {
        page.Teardown(&heap);
        EXPECT_EQ(heap.live, 0);
    }
    void Frame(const FeMenuInput& input = {}) { page.Update(kFrame, input); }
    void Down(bool fresh = true) {
        using namespace FeInputBit;
        Frame(FeMenuTest::Input(fresh ? kDown : 0, kDown, kDown));
    }
};

TEST(FeGroupSemiautoSettingBase, BuildFindsTheCellsAndTheirPartsAndSealsTheRest) {
    Fixture f(1);
    // Layout row 0 lies above the grid (first layout row 1): its cells get hidden.
    f.layout.AddCells(2, 4, {Grid::kCellBase + 16 * 2 + 1});
    f.page.BuildFromParts(&f.layout);
    EXPECT_EQ(f.page.GetUsedColumns(), 2u);
    EXPECT_EQ(f.page.GetUsedRows(), 3u);
    EXPECT_TRUE(f.page.IsBuilt());
    EXPECT_TRUE(f.layout.At({kPage, Grid::kCellBase})->hidden);
    EXPECT_TRUE(f.layout.At({kPage, Grid::kCellBase + 1})->hidden);

    // Cell (1, 1) is layout row 2's second cell, under its own 99991000.
    const zk_uint32 id = Grid::kCellBase + 16 * 2 + 1;
    const FeSlotEntry& deep = *f.page.GetEntryRecord(1 + 1 * Page::kColumns);
    EXPECT_EQ(deep.references[Grid::kWordCell], f.layout.At({kPage, id, Grid::kCellBase}));
    Part* main = f.layout.At({kPage, id, Grid::kCellBase, Grid::kPartHolder, Grid::kPartMain});
    EXPECT_EQ(deep.references[Grid::kWordMain], main);
    EXPECT_EQ(deep.references[Grid::kWordHit], main);
    EXPECT_TRUE(main->hidden);
    const FeSlotEntry& flat = *f.page.GetEntryRecord(0);
    EXPECT_EQ(flat.references[Grid::kWordCell], f.layout.At({kPage, Grid::kCellBase + 16}));
    EXPECT_EQ(flat.references[Grid::kWordSwitch], f.layout.At({kPage, Grid::kCellBase + 16, Grid::kPartSwitch}));
    EXPECT_EQ(flat.references[Grid::kWordText],
              f.layout.At({kPage, Grid::kCellBase + 16, Grid::kPartTextHolder, Grid::kPartText}));
    EXPECT_NE(flat.references[Grid::kWordLink], nullptr);
    EXPECT_NE(flat.references[Grid::kWordValue], nullptr);

    // Items outside the layout can never take the cursor; the cells carry the grid's edges.
    for (zk_uint32 r = 0; r < Page::kRows; ++r) {
        for (zk_uint32 c = 0; c < Page::kColumns; ++c) {
            SCOPED_TRACE(testing::Message() << c << "," << r);
            const bool inside = c < 2 && r < 3;
            EXPECT_EQ(f.page.State(c, r), inside ? FeObjectBase::kStateNormal : FeObjectBase::kStateAppearing);
        }
    }
    EXPECT_EQ(f.page.Flags(0, 0), FeGroupCell::kLeftEdge | FeGroupCell::kTopEdge);
    EXPECT_EQ(f.page.Flags(1, 1), FeGroupCell::kRightEdge);
    EXPECT_EQ(f.page.Flags(1, 2), FeGroupCell::kRightEdge | FeGroupCell::kBottomEdge);
    EXPECT_EQ(f.page.Flags(2, 4), 0u);
}

TEST(FeGroupSemiautoSettingBase, LayoutsTheTablesCannotHoldBuildNothing) {
    struct Case {
        const char* name;
        zk_uint32 columns, rows;
    };
    for (const Case& c : {Case{"all 16 cells of the first row", 16, 2}, Case{"more columns than room", 4, 2},
                          Case{"more rows than room", 2, 6}, Case{"no cells", 0, 0}}) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.layout.AddCells(c.columns, c.rows);
        f.page.BuildFromParts(&f.layout);
        EXPECT_EQ(f.page.GetUsedColumns(), 0u);
        EXPECT_FALSE(f.page.IsBuilt());
        EXPECT_EQ(f.page.GetEntryRecord(0)->references[Grid::kWordCell], nullptr);
    }
}

TEST(FeGroupSemiautoSettingBase, TheLowerSentinelScrollsDownAndWrapsAtTheEnd) {
    Fixture f;
    BarPart bar;
    f.layout.AddCells(2, 5);  // sentinel, 3 visible rows, sentinel
    f.page.BuildFromParts(&f.layout);
    f.page.EnableScrolling(&bar, 3, 10);
    f.page.SetCurrentItemId(3 * Page::kColumns);  // the last visible row
    f.page.Open();
    f.Frame();
    f.Frame();  // the new content count sets the edges
    bar.PlayLabel(Grid::kAnimScrollIdle, false, 0.0f);
    bar.playing = false;

    f.Down();  // onto the lower sentinel
    EXPECT_EQ(f.page.FocusedId(), 4 * 3);
    f.Frame();
    EXPECT_EQ(bar.LastLabel(), Grid::kAnimScrollDown);
    bar.playing = true;
    // The bar follows the animation smoothly: its frames since the start over the divisor.
    f.page.SetSpeedDivisor(10.0f);
    bar.frame = 5.0f;
    f.Down(false);  // no input is taken while the rows scroll
    EXPECT_EQ(f.page.FocusedId(), 4 * 3);
    EXPECT_FLOAT_EQ(f.page.GetScrollBar().GetPosition(), 0.5f);
    bar.playing = false;
    f.Frame();
    EXPECT_EQ(f.page.FocusedId(), 3 * 3);
    EXPECT_EQ(f.page.GetCurrentItemId(), 3 * 3);
    EXPECT_EQ(f.page.GetScrollRow(), 1);
    EXPECT_EQ(f.page.GetScrollBar().GetIntPosition(), 1);
    EXPECT_EQ(bar.LastLabel(), Grid::kAnimScrollIdle);
    EXPECT_EQ(f.page.Flags(0, 1) & FeGroupCell::kTopEdge, 0u);

    // Six more rows bring the end; the bottom edge is set there.
    for (int row = 2; row <= 7; ++row) {
        f.Down();
        f.Frame();
        bar.playing = false;
        f.Frame();
    }
    EXPECT_EQ(f.page.GetScrollRow(), 7);
    EXPECT_TRUE(f.page.GetScrollBar().IsAtEnd());
    EXPECT_NE(f.page.Flags(0, 3) & FeGroupCell::kBottomEdge, 0u);
    f.Down();
    f.Frame();
    // Back to the top: the first visible row, by (used rows − 2) rows of the capacity.
    EXPECT_EQ(f.page.FocusedId(), 1 * 3);
    EXPECT_EQ(f.page.GetScrollRow(), 0);
    EXPECT_EQ(f.page.GetScrollBar().GetIntPosition(), 0);
    EXPECT_NE(f.page.Flags(0, 1) & FeGroupCell::kTopEdge, 0u);
}

TEST(FeGroupSemiautoSettingBase, TheUpperSentinelWrapsToTheEndFromTheTop) {
    Fixture f;
    BarPart bar;
    f.layout.AddCells(2, 5);
    f.page.BuildFromParts(&f.layout);
    f.page.EnableScrolling(&bar, 3, 10);
    f.page.SetCurrentItemId(1 * 3 + 1);
    f.page.Open();
    f.Frame();
    f.Frame();
    bar.PlayLabel(Grid::kAnimScrollIdle, false, 0.0f);
    bar.playing = false;
    using namespace FeInputBit;
    f.Frame(FeMenuTest::Input(kUp, kUp, kUp));
    EXPECT_EQ(f.page.FocusedId(), 0 * 3 + 1);
    f.Frame();
    EXPECT_EQ(f.page.FocusedId(), 3 * 3 + 1);
    EXPECT_EQ(f.page.GetScrollRow(), 7);
    EXPECT_TRUE(f.page.GetScrollBar().IsAtEnd());
    EXPECT_EQ(bar.LastLabel(), Grid::kAnimScrollIdle);  // no animation for a wrap
}

TEST(FeGroupSemiautoSettingBase, ContentThatFitsHidesTheSentinelsAndTheRowsPastIt) {
    Fixture f;
    BarPart bar;
    f.layout.AddCells(2, 5);
    f.page.BuildFromParts(&f.layout);
    f.page.EnableScrolling(&bar, 3, 2);
    f.page.SetCurrentItemId(3);
    f.page.Open();
    f.Frame();
    f.Frame();
    for (zk_uint32 c = 0; c < 2; ++c) {
        EXPECT_EQ(f.page.State(c, 0), FeObjectBase::kStateHidden);
        EXPECT_EQ(f.page.State(c, 3), FeObjectBase::kStateHidden);
        EXPECT_EQ(f.page.State(c, 4), FeObjectBase::kStateHidden);
        EXPECT_NE(f.page.Flags(c, 1) & FeGroupCell::kTopEdge, 0u);
        EXPECT_NE(f.page.Flags(c, 2) & FeGroupCell::kBottomEdge, 0u);
    }
    EXPECT_EQ(f.page.State(0, 1), FeObjectBase::kStateFocused);
    EXPECT_EQ(f.page.State(1, 2), FeObjectBase::kStateNormal);
    // A fresh down on the last content row wraps to the first, never onto a hidden row.
    f.Down();
    f.Down();
    EXPECT_EQ(f.page.FocusedId(), 3);
}

TEST(FeGroupSemiautoSettingBase, CancelNeedsAFocusedItemOrEmptyScrollingContent) {
    using namespace FeInputBit;
    struct Case {
        const char* name;
        bool focused, scrolling;
        zk_uint32 content;
        bool closes;
    };
    const Case cases[] = {{"focused", true, false, 0, true},
                          {"nothing focused", false, false, 0, false},
                          {"nothing focused, scrolling, empty", false, true, 0, true},
                          {"nothing focused, scrolling, content", false, true, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        BarPart bar;
        f.layout.AddCells(2, 5);
        f.page.BuildFromParts(&f.layout);
        if (c.scrolling) f.page.EnableScrolling(&bar, 3, c.content);
        f.page.Open();
        f.Frame();
        if (!c.focused) f.page.UnfocusAll();
        f.sounds.Take();
        f.page.OnCancel();
        EXPECT_EQ(f.page.IsActiveNext(), !c.closes);
        EXPECT_EQ(f.sounds.Take(), c.closes ? std::vector<zk_int32>{3} : std::vector<zk_int32>{});
    }
}

}  // namespace FeGroupSemiautoSettingBaseTest
