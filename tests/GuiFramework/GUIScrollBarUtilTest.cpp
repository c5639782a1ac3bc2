// The scroll bar model: range settings, the layout of boxes and thumb, the sub-unit thumb drag with its end
// rules, the position record and the drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/RecordingRender.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIScrollBarUtil.h"
#include "GuiFramework/TGUIObjectPtr.h"

namespace {

using namespace GuiFramework;
typedef TGUI_RECT<zk_int32> Rect;
typedef TGUI_POINT<zk_int32> Point;
// In a range record this value means "leave this field as it is", so a caller can change the page
// alone, for example.
constexpr zk_int32 kKeep = GUIScrollRangeInfo::kKeep;

class GuiScrollBarUtilTest : public ::testing::Test {
protected:
    ~GuiScrollBarUtilTest() override { EXPECT_EQ(heap.BlockCount(), blocksAtStart); }
    // Sets the bar rectangle first, then the range. The orientation argument is 1 for a vertical
    // bar and 0 for a horizontal one.
    TGUIObjectPtr<GUIScrollBarUtil> Make(bool vertical, const Rect& bar, zk_int32 minimum, zk_int32 maximum,
                                         zk_int32 page) {
        TGUIObjectPtr<GUIScrollBarUtil> b(GUINew<GUIScrollBarUtil>(vertical ? 1 : 0));
        b->SetBarRect(bar);
        b->SetRange(GUIScrollRangeInfo{minimum, maximum, page});
        return b;
    }
    // A vertical bar with travel D = 50 pixels and U = 20 positions: track 75, thumb 25 (range
    // 0..29, page 10).
    TGUIObjectPtr<GUIScrollBarUtil> Travel50() { return Make(true, Rect{0, 0, 10, 95}, 0, 29, 10); }
    // GetParts fills three rectangles together. The boxes are dropped here, and the zeros are what
    // a caller sees when there is no thumb.
    static Rect Thumb(const GUIScrollBarUtil& bar) {
        Rect first{0, 0, 0, 0}, second{0, 0, 0, 0}, thumb{0, 0, 0, 0};
        bar.GetParts(first, second, thumb);
        return thumb;
    }

    ZKTest::GuiTestHeap heap;
    zk_uint32 blocksAtStart = heap.BlockCount();
};

TEST_F(GuiScrollBarUtilTest, RangeSettingsAreNormalisedAndKeepThePositionInBounds) {
    TGUIObjectPtr<GUIScrollBarUtil> bar(GUINew<GUIScrollBarUtil>(1));
    EXPECT_EQ(bar->GetPageSize(), 1);
    // SetRange answers whether anything changed, so setting the defaults again, or keeping all
    // three fields, gives false.
    EXPECT_FALSE(bar->SetRange(GUIScrollRangeInfo{0, 0, 1})) << "the defaults already";
    EXPECT_TRUE(bar->SetRange(GUIScrollRangeInfo{0, 99, 10}));
    EXPECT_FALSE(bar->SetRange(GUIScrollRangeInfo{kKeep, kKeep, kKeep}));
    EXPECT_FALSE(bar->SetRange(GUIScrollRangeInfo{0, 99, 10}));
    // -4 is clamped to 0, where the bar already stands, so nothing changed.
    EXPECT_FALSE(bar->SetPosition(-4));
    EXPECT_TRUE(bar->SetPosition(95));
    // The last position is maximum - page + 1, here 99 - 10 + 1 = 90.
    EXPECT_EQ(bar->GetPosition(), 90) << "the last position at which a page fits";

    struct Row {
        GUIScrollRangeInfo given;
        zk_int32 minimum, maximum, page, position;
    };
    // The rows start from 0..99, page 10, position 90. A page of 0 becomes 1. A page of 500
    // shrinks to the 100 units there are, which leaves position 0 alone. A maximum of 49 gives 49
    // - 10 + 1 = 40. The last row spans 4294967295 units, more than a signed 32-bit count can
    // hold, and still keeps position 90.
    const Row rows[] = {
        {{kKeep, kKeep, 0}, 0, 99, 1, 90},
        {{kKeep, kKeep, 500}, 0, 99, 100, 0},
        {{kKeep, 49, 10}, 0, 49, 10, 40},
        {{20, 10, 10}, 20, 20, 1, 20},  // maximum below minimum becomes the minimum
        {{-2147483647, 2147483647, 5}, -2147483647, 2147483647, 5, 90},
    };
    for (const Row& row : rows) {
        // A new bar for each row, so that one row's limits do not carry over into the next through
        // the kept fields.
        TGUIObjectPtr<GUIScrollBarUtil> b(GUINew<GUIScrollBarUtil>(1));
        b->SetRange(GUIScrollRangeInfo{0, 99, 10});
        b->SetPosition(90);
        EXPECT_TRUE(b->SetRange(row.given)) << row.given.page;
        EXPECT_EQ(b->GetRangeMin(), row.minimum) << row.given.page;
        EXPECT_EQ(b->GetRangeMax(), row.maximum) << row.given.page;
        EXPECT_EQ(b->GetPageSize(), row.page) << row.given.page;
        EXPECT_EQ(b->GetPosition(), row.position) << row.given.page;
    }
}

TEST_F(GuiScrollBarUtilTest, BoxesAndThumbAreLaidOutAlongTheBar) {
    struct Row {
        bool vertical;
        Rect bar;
        zk_int32 minimum, maximum, page, position;
        Rect first, second, thumb;
    };
    // The thumb travels 80 - 8 = 72 pixels over 90 positions. Position 45 is 36 pixels in, so the
    // thumb starts at 10 + 36 = 46, and position 90 starts it at 82. The horizontal bar uses the
    // same sums from its left edge: 20 + 10 + 72 = 102. With page 1 of 1000 the thumb would be
    // shorter than a pixel and is raised to 5.
    const Row rows[] = {
        // Track 80; thumb 80 * 10 / 100 = 8; positions 0..90.
        {true, {0, 0, 10, 100}, 0, 99, 10, 0, {0, 0, 10, 10}, {0, 90, 10, 100}, {0, 10, 10, 18}},
        {true, {0, 0, 10, 100}, 0, 99, 10, 90, {0, 0, 10, 10}, {0, 90, 10, 100}, {0, 82, 10, 90}},
        {true, {0, 0, 10, 100}, 0, 99, 10, 45, {0, 0, 10, 10}, {0, 90, 10, 100}, {0, 46, 10, 54}},
        {false, {20, 50, 120, 60}, 0, 99, 10, 90, {20, 50, 30, 60}, {110, 50, 120, 60}, {102, 50, 110, 60}},
        // The thumb is never shorter than 5.
        {true, {0, 0, 10, 100}, 0, 999, 1, 0, {0, 0, 10, 10}, {0, 90, 10, 100}, {0, 10, 10, 15}},
        // A track of 6 has no thumb; a bar shorter than two boxes gets two half-length boxes.
        {true, {0, 0, 10, 26}, 0, 9, 1, 0, {0, 0, 10, 10}, {0, 16, 10, 26}, {0, 0, 0, 0}},
        {true, {0, 0, 10, 15}, 0, 9, 1, 0, {0, 0, 10, 7}, {0, 8, 10, 15}, {0, 0, 0, 0}},
        // The whole range in one page: no positions, the thumb fills the track.
        {true, {0, 0, 10, 100}, 0, 9, 10, 0, {0, 0, 10, 10}, {0, 90, 10, 100}, {0, 10, 10, 90}},
    };
    for (const Row& row : rows) {
        // The range has to be in place before the position is set, because the position is clamped
        // to it.
        TGUIObjectPtr<GUIScrollBarUtil> b = Make(row.vertical, row.bar, row.minimum, row.maximum, row.page);
        b->SetPosition(row.position);
        Rect first{0, 0, 0, 0}, second{0, 0, 0, 0}, thumb{0, 0, 0, 0};
        b->GetParts(first, second, thumb);
        const std::string at = std::to_string(row.bar.bottom) + "/" + std::to_string(row.position);
        EXPECT_EQ(first, row.first) << at;
        EXPECT_EQ(second, row.second) << at;
        EXPECT_EQ(thumb, row.thumb) << at;
    }
    TGUIObjectPtr<GUIScrollBarUtil> b = Make(true, Rect{0, 0, 10, 100}, 0, 99, 10);
    zk_int32 t = 0, box = 0, n = 0, m = 0;
    // The last two results, 80 and 8, are the track and thumb lengths the first layout row was
    // worked out from.
    b->GetMetrics(t, box, n, m);
    EXPECT_EQ((std::vector<zk_int32>{t, box, n, m}), (std::vector<zk_int32>{10, 10, 80, 8}));
}

TEST_F(GuiScrollBarUtilTest, ThumbDragKeepsTheRestOfAUnitAsAFraction) {
    struct Row {
        zk_int32 start, distance, position;
        zk_float32 fraction;
    };
    // Each distance is multiplied by 20 / 50 = 0.4 and rounded to the nearest position, and the
    // remainder becomes the fraction. Four pixels are 1.6 units: two positions on, fraction -0.4.
    // Ten pixels are exactly 4 units, so nothing is left over. At either end a remainder pointing
    // outwards is dropped, so the thumb cannot leave its track.
    const Row rows[] = {
        {5, 4, 7, -0.4f},   // k = 2
        {5, -1, 5, -0.4f},  // less than half a unit back
        {5, 1, 5, 0.4f},
        {5, 10, 9, 0.0f},
        {5, -5, 3, 0.0f},
        {0, -1, 0, 0.0f},   // behind the first position: dropped
        {20, 1, 20, 0.0f},  // beyond the last: dropped
        {20, 2000, 20, 0.0f},
        {3, -2000, 0, 0.0f},
    };
    for (const Row& row : rows) {
        TGUIObjectPtr<GUIScrollBarUtil> b = Travel50();
        b->SetPosition(row.start);
        const Rect thumb = Thumb(*b);
        // The press goes to the middle of the thumb. The drag is measured from this point, so the
        // expected results depend on the distance and not on where the thumb happens to be.
        const Point press{5, (thumb.top + thumb.bottom) / 2};
        ASSERT_TRUE(b->OnLButtonDown(press));
        EXPECT_EQ(b->GetPosition(), row.start) << "a press on the thumb does not move it";
        b->OnMouseMove(Point{5, press.y + row.distance});
        EXPECT_EQ(b->GetPosition(), row.position) << row.start << " by " << row.distance;
        EXPECT_FLOAT_EQ(b->GetFraction(), row.fraction) << row.start << " by " << row.distance;
        GUIScrollPosInfo info{0, 0.0f, 0};
        b->GetPosInfo(info);
        EXPECT_EQ(info.state, GUIScrollPosInfo::kDragging);
        // Releasing ends the drag and clears the fraction, so the thumb settles on the whole
        // position.
        EXPECT_TRUE(b->OnLButtonUp(Point{5, press.y + row.distance}));
        EXPECT_EQ(b->GetFraction(), 0.0f);
        EXPECT_FALSE(b->IsDragging());
    }
}

// Position 15 has a fraction of 0.4 when the maximum shrinks under it. The new last position is 19
// - 10 + 1 = 10. Keeping the fraction there would mean position 10.4, past the end.
TEST_F(GuiScrollBarUtilTest, RangeChangeDuringADragDropsAFractionBeyondTheNewEnd) {
    TGUIObjectPtr<GUIScrollBarUtil> b = Travel50();
    b->SetPosition(15);
    const Rect thumb = Thumb(*b);
    ASSERT_TRUE(b->OnLButtonDown(Point{5, thumb.top}));
    b->OnMouseMove(Point{5, thumb.top + 1});
    ASSERT_FLOAT_EQ(b->GetFraction(), 0.4f);
    EXPECT_TRUE(b->SetRange(GUIScrollRangeInfo{kKeep, 19, kKeep}));  // the last position is now 10
    EXPECT_EQ(b->GetPosition(), 10);
    EXPECT_EQ(b->GetFraction(), 0.0f);
    const Rect after = Thumb(*b);
    // 85 is the end of the track: the bar's 95 less the second box of 10.
    EXPECT_LE(after.bottom, 85) << "the thumb stays in its track";
}

TEST_F(GuiScrollBarUtilTest, PressOffTheThumbJumpsItsCentreUnderThePointer) {
    TGUIObjectPtr<GUIScrollBarUtil> b = Travel50();
    b->SetPosition(5);
    // Position 5 puts the thumb 5 * 2.5 = 12.5 pixels into the track, cut to 12, so it starts at
    // 10 + 12 = 22.
    EXPECT_EQ(Thumb(*b), (Rect{0, 22, 10, 47}));
    // The right and bottom edges do not belong to the bar: y = 95 here and x = 10 in the next
    // check both miss it.
    EXPECT_FALSE(b->OnLButtonDown(Point{5, 95})) << "outside the bar";
    EXPECT_FALSE(b->OnLButtonDown(Point{10, 50}));
    EXPECT_FALSE(b->OnMouseMove(Point{5, 60})) << "no drag without a press";
    EXPECT_FALSE(b->OnLButtonUp(Point{5, 60}));

    // The second end box: 56 px below the thumb's centre is 22 units, clamped at the last position.
    EXPECT_TRUE(b->OnLButtonDown(Point{5, 90}));
    // The thumb's centre is (22 + 47) / 2 = 34. The press is 56 pixels further, 22.4 units, which
    // would lead to 27.
    EXPECT_EQ(b->GetPosition(), 20);
    // A second press is refused while a drag is running, so the point the drag is measured from
    // stays the same.
    EXPECT_FALSE(b->OnLButtonDown(Point{5, 40})) << "already dragging";
    EXPECT_TRUE(b->OnLButtonUp(Point{5, 90}));

    b->SetPosition(5);
    // 5 - 34 = -29 pixels is about -11.6 units, well below the start, so both the position and the
    // fraction end at 0.
    EXPECT_TRUE(b->OnLButtonDown(Point{5, 5}));  // the first box: towards the start, clamped
    EXPECT_EQ(b->GetPosition(), 0);
    EXPECT_EQ(b->GetFraction(), 0.0f);
    EXPECT_TRUE(b->OnMouseLeave(Point{0, 0}));
    EXPECT_TRUE(b->IsDragging()) << "leaving does not end the drag";
    // This release matters later: the idle state checked at the end of the test needs the drag to
    // be over.
    b->OnLButtonUp(Point{5, 5});

    // Pointer positions at the ends of the 32-bit line on the widest range reach the range's ends.
    TGUIObjectPtr<GUIScrollBarUtil> wide = Make(true, Rect{0, 0, 10, 95}, -2147483647, 2147483647, 1);
    const Rect thumb = Thumb(*wide);
    ASSERT_TRUE(wide->OnLButtonDown(Point{5, thumb.top}));
    // The pointer distance times the number of positions is far larger than 32 bits. A wrapped
    // product would send the thumb the wrong way instead of to the end.
    wide->OnMouseMove(Point{5, 2147483647});
    EXPECT_EQ(wide->GetPosition(), 2147483647);
    EXPECT_EQ(wide->GetFraction(), 0.0f);
    wide->OnMouseMove(Point{5, -2147483647 - 1});
    EXPECT_EQ(wide->GetPosition(), -2147483647);
    wide->OnLButtonUp(Point{5, 0});

    // No travel: the thumb fills the track and a drag changes nothing.
    TGUIObjectPtr<GUIScrollBarUtil> full = Make(true, Rect{0, 0, 10, 95}, 0, 9, 10);
    // The press is accepted and this bar is not released. Its state is still reported as kFits
    // below, so having no travel takes precedence over dragging.
    EXPECT_TRUE(full->OnLButtonDown(Point{5, 30}));
    EXPECT_FALSE(full->OnMouseMove(Point{5, 60}));
    GUIScrollPosInfo info{0, 0.0f, 0};
    full->GetPosInfo(info);
    EXPECT_EQ(info.state, GUIScrollPosInfo::kFits);
    b->GetPosInfo(info);
    EXPECT_EQ(info.state, GUIScrollPosInfo::kIdle);
}

TEST_F(GuiScrollBarUtilTest, DrawsTheBarBoxesAndThumbWithRaisedFrames) {
    const zk_uint32 base = GUIScrollBarUtil::kBaseColor;
    // The light and dark shades come from the same scaling function the drawing code offers, so
    // the test compares colours without repeating its rounding.
    const zk_uint32 l1 = GUIDrawContext::ScaleColor(base, 1.4f, 1.0f), l2 = GUIDrawContext::ScaleColor(base, 1.2f, 1.0f);
    const zk_uint32 d1 = GUIDrawContext::ScaleColor(base, 0.7f, 1.0f), d2 = GUIDrawContext::ScaleColor(base, 0.5f, 1.0f);
    struct Row {
        bool vertical;
        Rect bar;
        std::vector<zk_uint32> thumbColors;
    };
    // The vertical thumb alternates l1 and d2 from vertex to vertex while the horizontal one uses
    // them in pairs, so the shading turns with the bar.
    const Row rows[] = {
        {true, {0, 0, 10, 100}, {l1, d2, l1, d2}},
        {false, {0, 0, 100, 10}, {l1, l1, d2, d2}},
    };
    for (const Row& row : rows) {
        TGUIObjectPtr<GUIScrollBarUtil> b = Make(row.vertical, row.bar, 0, 99, 10);
        ZKTest::RecordingRender render;
        GUIDrawContext context(&render);
        b->Draw(context);
        // An assertion, because the checks below index the primitives: the bar, the two boxes, the
        // thumb and three frames make 7.
        ASSERT_EQ(render.primitives.size(), 7u);
        // Collects the vertex colours of one primitive in drawing order, so that a whole gradient
        // can be compared at once.
        const auto colors = [&](std::size_t i) {
            std::vector<zk_uint32> out;
            for (const GUIVertex& v : render.primitives[i].vertices) out.push_back(v.color);
            return out;
        };
        EXPECT_EQ(colors(0), (std::vector<zk_uint32>(4, 0xFF646464u)));
        EXPECT_EQ(colors(1), (std::vector<zk_uint32>{l1, l2, d1, d2}));
        EXPECT_EQ(colors(2), (std::vector<zk_uint32>{l1, l2, d1, d2}));
        EXPECT_EQ(colors(3), row.thumbColors);
        // Frames: the thumb, then the first and the second box.
        EXPECT_EQ(render.Points(4).front(), render.Points(3).front());
        EXPECT_EQ(render.Points(5).front(), std::make_pair(0.0f, 0.0f));
        EXPECT_EQ(render.primitives[5].vertices[0].color, GUIDrawContext::ScaleColor(0xFFC8C8C8u, 1.4f, 1.0f));
        for (const auto& p : render.primitives) EXPECT_EQ(p.blendMode, 0u);
    }
    TGUIObjectPtr<GUIScrollBarUtil> none(GUINew<GUIScrollBarUtil>(0));
    // Right 10 is left of 50 and bottom 0 is above 40, so both are pulled to the left top corner,
    // which gives a bar of no size.
    none->SetBarRect(Rect{50, 40, 10, 0});
    EXPECT_EQ(none->GetBarRect(), (TGUI_RECT<zk_int16>{50, 40, 50, 40})) << "an inverted rectangle is stored empty";
    ZKTest::RecordingRender render;
    GUIDrawContext context(&render);
    none->Draw(context);
    EXPECT_TRUE(render.primitives.empty()) << "an empty bar draws nothing";
}

}  // namespace
