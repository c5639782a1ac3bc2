// The window painter over a recording back end with a started GUI system: the geometry of its
// glyphs (cross, arrow, check mark, group-box etching), button faces by state, the system colours
// and fonts it picks, and the focus glow.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/RecordingRender.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIWindowPainter.h"

namespace GUIWindowPainterTest {

using GuiFramework::GUIDrawContext;
using GuiFramework::GUIWindowPainter;
using GuiFramework::TGUI_RECT;
using Points = std::vector<std::pair<zk_float32, zk_float32>>;

// Each test gets a fresh 800 x 600 system, draws through the painter it supplies and reads back
// what the recording render stored. The two caption fonts get different colours here, AA against
// BB in the lowest byte, so a test can tell from a vertex which font the painter consulted.
class PainterTest : public ::testing::Test {
protected:
    PainterTest() {
        system = GuiFramework::GUINew<ZKTest::ScriptedGUISystem>();
        EXPECT_TRUE(system->Initialize(TGUI_RECT<zk_int32>{0, 0, 800, 600}));
        painter = system->GetPainter();
        system->GetFont(GuiFramework::GUISystem::kFontCaption)->style.color = 0xFF0000AAu;
        system->GetFont(GuiFramework::GUISystem::kFontCaptionInactive)->style.color = 0xFF0000BBu;
    }
    ~PainterTest() override {
        // The painter comes from the system, so nothing may draw through it once this has run.
        // Shutdown goes first, while the handle still holds the system.
        system->Shutdown();
        system.Reset();
    }

    // Needs at least one recorded primitive, since back() on an empty vector is undefined. The
    // reference goes stale as soon as something more is drawn or the list is cleared.
    const ZKTest::RecordingRender::Primitive& Last() const { return render.primitives.back(); }

    // Declared first, so it is constructed before the system and destroyed after it.
    ZKTest::GuiTestHeap heap;
    GuiFramework::TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
    GUIWindowPainter* painter = nullptr;
    ZKTest::RecordingRender render;
    // Keeps the address of render, so it has to stay declared after it.
    GUIDrawContext context{&render};
};

// The expected strokes fit an inset of a quarter of each side, truncated. For the 20 x 16
// rectangle that is 5 and 4, so the first stroke runs from (15, 24) to one pixel past (25, 32).
// For 14 x 14 it is 14 / 4 = 3.
TEST_F(PainterTest, CloseButtonCrossInTheCaptionColourOfTheWindowState) {
    const zk_int32 active = GUIWindowPainter::kFlagActive, inactive = 0;
    painter->DrawCloseButton(context, TGUI_RECT<zk_int32>{10, 20, 30, 36}, &active);
    const std::size_t n = render.primitives.size();
    // The sizes are unsigned, so n - 2 would wrap to a huge index if fewer than two primitives
    // were recorded. The cross is looked up from the end because other drawing may come before it.
    ASSERT_GE(n, 2u);
    EXPECT_EQ(render.primitives[n - 2].kind, 1u);
    EXPECT_EQ(render.Points(n - 2), (Points{{15, 24}, {26, 33}}));
    EXPECT_EQ(render.Points(n - 1), (Points{{25, 24}, {14, 33}}));
    EXPECT_EQ(Last().vertices[0].color, 0xFF0000AAu);

    render.primitives.clear();
    painter->DrawCloseButton(context, TGUI_RECT<zk_int32>{0, 0, 14, 14}, &inactive);
    const std::size_t m = render.primitives.size();
    EXPECT_EQ(render.Points(m - 2), (Points{{3, 3}, {12, 12}}));
    EXPECT_EQ(render.Points(m - 1), (Points{{11, 3}, {2, 12}}));
    EXPECT_EQ(Last().vertices[0].color, 0xFF0000BBu);
}

// The first two points are the base and the third is the tip. In the 40 x 24 rectangle the centre
// is (20, 12), the base reaches 6 to either side and the tip lies 3 from the centre. The right
// arrow thus has its base at x = 17 and its tip at x = 23; up and down swap the axes.
TEST_F(PainterTest, ArrowsPointByDirection) {
    struct Case {
        zk_int32 direction;
        TGUI_RECT<zk_int32> rect;
        Points expected;
    };
    const Case cases[] = {
        {GUIWindowPainter::kArrowRight, {0, 0, 40, 24}, {{17, 6}, {17, 18}, {23, 12}}},
        {GUIWindowPainter::kArrowUp, {0, 0, 40, 24}, {{14, 15}, {26, 15}, {20, 9}}},
        {GUIWindowPainter::kArrowDown, {0, 0, 40, 24}, {{14, 9}, {26, 9}, {20, 15}}},
        {GUIWindowPainter::kArrowLeft, {0, 0, 40, 24}, {{23, 6}, {23, 18}, {17, 12}}},
        // A 20 x 10 rectangle: s = 10, g = 1, m = 2.
        {GUIWindowPainter::kArrowRight, {0, 0, 20, 10}, {{9, 3}, {9, 7}, {11, 5}}},
    };
    for (const Case& c : cases) {
        render.primitives.clear();
        GUIWindowPainter::DrawArrow(context, c.rect, c.direction, 0xFF000000u);
        // An assertion that stops the test, because Last() and Points(0) below need a primitive to
        // read.
        ASSERT_EQ(render.primitives.size(), 1u) << c.direction;
        EXPECT_EQ(Last().kind, 2u);
        EXPECT_EQ(render.Points(0), c.expected) << c.direction;
    }
    render.primitives.clear();
    // A direction that is none of the four arrows draws nothing at all, not some default arrow.
    GUIWindowPainter::DrawArrow(context, TGUI_RECT<zk_int32>{0, 0, 40, 24}, 4, 0xFF000000u);
    EXPECT_TRUE(render.primitives.empty());
}

// Pressed takes effect only together with hot. A pressed button the pointer has left keeps the
// normal raised face, and one that is pressed and hot sinks and loses the hot lightening. In the
// cases, 0x40 is 64 and 64 * 1.4 = 89.6 rounds to 90, which is 0x5A.
TEST_F(PainterTest, ButtonFacesFollowHotAndPressed) {
    // Metric 4 sets the edge width. At 1 the face starts at (1, 1), which the last checks rely on.
    system->SetMetric(4, 1);
    struct Case {
        const char* name;
        zk_int32 flags;
        zk_uint32 fillTopLeft;  // the shaded face's lit corner
        bool sunken;
    };
    // 0xFF404040 lit by 1.4 is 0x5A; hot it is 0x4D first, lit 0x6C.
    const Case cases[] = {{"normal", 0, 0xFF5A5A5Au, false},
                          {"hot", GUIWindowPainter::kFlagHot, 0xFF6C6C6Cu, false},
                          {"pressed and hot", GUIWindowPainter::kFlagHot | GUIWindowPainter::kFlagPressed, 0xFF5A5A5Au, true},
                          {"pressed alone", GUIWindowPainter::kFlagPressed, 0xFF5A5A5Au, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        render.primitives.clear();
        painter->DrawButtonFace(context, TGUI_RECT<zk_int32>{0, 0, 20, 20}, c.flags, 0xFF404040u);
        ASSERT_EQ(render.primitives.size(), 2u);
        const auto& frame = render.primitives[0].vertices;
        ASSERT_EQ(frame.size(), 16u);
        // Vertex 0 belongs to the top edge and vertex 8 to the bottom one. A raised frame is
        // lighter at the top and a sunken one darker. The face colour is grey, so comparing the
        // lowest byte is enough.
        const bool topDarker = (frame[0].color & 0xFF) < (frame[8].color & 0xFF);
        EXPECT_EQ(topDarker, c.sunken);
        EXPECT_EQ(render.primitives[1].vertices[0].color, c.fillTopLeft);
        EXPECT_EQ(render.Points(1).front(), (std::make_pair(1.0f, 1.0f)));
        EXPECT_EQ(render.primitives[1].blendMode, 0u);
    }
}

// An unchecked box is two primitives, frame and fill, and the mark is a third on top. The fill
// colour depends on the enabled flag: colour 7 with it, colour 4 without.
TEST_F(PainterTest, CheckMarkIsASixVertexStripThreePixelsThick) {
    system->SetMetric(4, 2);
    const zk_int32 plain = GUIWindowPainter::kFlagEnabled, checked = plain | GUIWindowPainter::kFlagChecked;
    painter->DrawCheckBox(context, TGUI_RECT<zk_int32>{0, 0, 20, 20}, &plain);
    ASSERT_EQ(render.primitives.size(), 2u);
    EXPECT_EQ(Last().vertices[0].color, system->GetColor(7));
    render.primitives.clear();
    painter->DrawCheckBox(context, TGUI_RECT<zk_int32>{0, 0, 20, 20}, &checked);
    ASSERT_EQ(render.primitives.size(), 3u);
    EXPECT_EQ(Last().kind, 2u);
    // The inner box (2, 2, 18, 18): 16 wide, centre (10, 10).
    const zk_float32 third = 10.0f - 16.0f / 3.0f;
    // The points come in pairs 3 apart in y, upper before lower, which gives the stroke its
    // thickness. It starts a third of the width left of and above the centre, 10 - 16 / 3 = 4.67,
    // dips to the centre and rises to the top right corner of the inner box.
    EXPECT_EQ(render.Points(2), (Points{{third, third}, {third, third + 3}, {10, 10}, {10, 13}, {18, 2}, {18, 5}}));
    EXPECT_EQ(Last().vertices[0].color, system->GetColor(10));
    const zk_int32 disabled = 0;
    render.primitives.clear();
    painter->DrawCheckBox(context, TGUI_RECT<zk_int32>{0, 0, 20, 20}, &disabled);
    EXPECT_EQ(Last().vertices[0].color, system->GetColor(4));
}

TEST_F(PainterTest, GroupBoxWithoutBandOrCaptionLeavesATwoPixelGapInItsTopEdge) {
    const zk_int32 flags = 0;
    painter->DrawGroupBox(context, TGUI_RECT<zk_int32>{0, 0, 100, 80}, TGUI_RECT<zk_int32>{0, 0, 0, 0}, 14, 4, u"",
                          &flags, false);
    ASSERT_EQ(render.primitives.size(), 2u);
    // The line is open: it starts at x = 6, runs left, down, across and up, and comes back along
    // the top to x = 8, so the stretch from 6 to 8 stays bare.
    const Points etched{{6, 6}, {1, 6}, {1, 77}, {97, 77}, {97, 6}, {8, 6}};
    EXPECT_EQ(render.Points(0), etched);
    Points moved;
    for (auto [x, y] : etched) moved.emplace_back(x + 1, y + 1);
    // The second pass is the same line one pixel further right and down. The darker line at 0.6
    // and the lighter one at 1.4 side by side make the groove.
    EXPECT_EQ(render.Points(1), moved);
    const zk_uint32 frame = system->GetColor(8);
    EXPECT_EQ(render.primitives[0].vertices[0].color, GUIDrawContext::ScaleColor(frame, 0.6f, 1.0f));
    EXPECT_EQ(render.primitives[1].vertices[0].color, GUIDrawContext::ScaleColor(frame, 1.4f, 1.0f));
    EXPECT_TRUE(render.texts.empty());
}

// The number of primitives tells the states apart: four for the band alone, six once the two
// etching lines are added.
TEST_F(PainterTest, CollapsedGroupBoxDrawsOnlyItsBandUnlessAnimating) {
    const TGUI_RECT<zk_int32> rect{0, 0, 100, 80}, box{10, 2, 20, 12};
    const zk_int32 collapsed = GUIWindowPainter::kFlagCollapsed;
    painter->DrawGroupBox(context, rect, box, 14, 4, u"Group", &collapsed, true);
    // Band frame and fill, box frame, the plus sign; the caption right of the box.
    ASSERT_EQ(render.primitives.size(), 4u);
    EXPECT_EQ(render.primitives[3].kind, 0u);
    // The box (10, 2, 20, 12) has its centre at (15, 7), and both strokes reach 3 from it. An open
    // group keeps just one stroke, hence the two vertices checked further down.
    EXPECT_EQ(render.Points(3), (Points{{12, 7}, {18, 7}, {15, 4}, {15, 10}}));
    ASSERT_EQ(render.texts.size(), 1u);
    EXPECT_EQ(render.texts[0].rect, (TGUI_RECT<zk_int32>{22, 0, 92, 14}));
    EXPECT_EQ(render.log.back(), "endText");

    render.primitives.clear();
    // With the extra bit set the etching is drawn although the collapsed flag is still on.
    const zk_int32 animating = collapsed | 0x20, open = 0;
    painter->DrawGroupBox(context, rect, box, 14, 4, u"Group", &animating, true);
    EXPECT_EQ(render.primitives.size(), 6u);
    // Open: a minus sign, and the etching runs from the band's left - 2 to its right.
    render.primitives.clear();
    painter->DrawGroupBox(context, rect, box, 14, 4, u"Group", &open, true);
    ASSERT_EQ(render.primitives.size(), 6u);
    EXPECT_EQ(render.primitives[3].vertices.size(), 2u);
    EXPECT_EQ(render.Points(4).front(), (std::make_pair(6.0f, 6.0f)));
    EXPECT_EQ(render.Points(4).back(), (std::make_pair(92.0f, 6.0f)));
}

TEST_F(PainterTest, TitleBarGradientFollowsTheActiveFlag) {
    const zk_int32 active = GUIWindowPainter::kFlagActive, inactive = 0;
    painter->DrawTitleBar(context, TGUI_RECT<zk_int32>{0, 0, 50, 16}, &active);
    painter->DrawTitleBar(context, TGUI_RECT<zk_int32>{0, 0, 50, 16}, &inactive);
    // The list is not cleared between the two calls, so primitives 0 and 1 are the active bar and
    // 2 and 3 the inactive one.
    ASSERT_EQ(render.primitives.size(), 4u);
    EXPECT_EQ(render.primitives[0].blendMode, 0u);
    EXPECT_EQ(render.primitives[1].blendMode, 1u);
    EXPECT_EQ(render.Points(1).front(), (std::make_pair(1.0f, 1.0f)));
    for (zk_int32 corner = 0; corner < 4; ++corner) {
        // Each corner of the gradient has its own system colour: 15 to 18 for the active bar, 19
        // to 22 for the inactive one.
        EXPECT_EQ(render.primitives[1].vertices[corner].color, system->GetColor(15 + corner));
        EXPECT_EQ(render.primitives[3].vertices[corner].color, system->GetColor(19 + corner));
    }
}

TEST_F(PainterTest, FocusFrameIsFourFadingRedRingsGrowingOutward) {
    painter->DrawFocusFrame(context, TGUI_RECT<zk_int32>{10, 10, 50, 50});
    ASSERT_EQ(render.primitives.size(), 4u);
    const zk_uint32 colors[4] = {0xC8FF0000u, 0x60FF0000u, 0x40FF0000u, 0x20FF0000u};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& v = render.primitives[i].vertices;
        // Ring i starts 2 * i pixels outside the rectangle, at 10, 8, 6 and 4. The rectangle is
        // centred on 30, so the right edge of a ring is 60 minus its left: 50, 52, 54 and 56.
        const zk_float32 at = 10.0f - 2.0f * static_cast<zk_float32>(i);
        EXPECT_EQ(render.Points(i).front(), (std::make_pair(at, at))) << i;
        EXPECT_EQ(v[7].x, 60.0f - at) << i;
        EXPECT_EQ(render.primitives[i].blendMode, 1u);
        EXPECT_EQ(v[0].color, colors[i]);  // raised: the top lit (red already full)
        EXPECT_EQ(v[8].color, GUIDrawContext::ScaleColor(colors[i], 0.6f, 1.0f));
    }
}

TEST_F(PainterTest, BackdropBlursAndOverlayShadesInTranslucentRed) {
    painter->DrawBackdrop(context, TGUI_RECT<zk_int32>{1, 2, 3, 4});
    ASSERT_EQ(render.blurs.size(), 1u);
    EXPECT_EQ(render.blurs[0], (TGUI_RECT<zk_int32>{1, 2, 3, 4}));
    painter->FillFocusOverlay(context, TGUI_RECT<zk_int32>{0, 0, 8, 8});
    // A count of one also shows that DrawBackdrop recorded no primitive of its own, just the blur.
    ASSERT_EQ(render.primitives.size(), 1u);
    EXPECT_EQ(Last().blendMode, 1u);
    EXPECT_EQ(Last().vertices[3].color, GUIDrawContext::ScaleColor(0x80FF0000u, 0.6f, 1.0f));
}

}  // namespace GUIWindowPainterTest
