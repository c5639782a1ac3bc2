// The widget base: frame layout and hit tests, scroll bars and the size box, frame drags, the
// close and minimise boxes, commands, children, and the fade and minimise animations, driven by
// frames of a scripted GUI system.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/RecordingRender.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIWidget.h"
#include "GuiFramework/GUIWindowManager.h"

namespace {

using namespace GuiFramework;
typedef TGUI_RECT<zk_int32> Rect;
// Layout rectangles hold 16-bit coordinates while window rectangles hold 32-bit ones, so Info()
// has to narrow on the way into Create.
typedef TGUI_RECT<zk_int16> Rect16;

// Records the scroll events its bars report.
class ScrollingWidget : public GUIWidget {
public:
    ScrollingWidget() : GUIWidget(GUIString()) {}
    std::vector<std::string> events;
    // Logs "v<event> <position> <state>". The scroll test reads the event from the first two
    // characters and the state from the last one, so both must stay single digits and the state
    // must stay at the end.
    zk_int32 OnVScroll(zk_int32 event, const GUIScrollPosInfo& info) override {
        events.push_back("v" + std::to_string(event) + " " + std::to_string(info.position) + " " +
                         std::to_string(info.state));
        return 0;
    }
};

// Owns a test heap, a scripted system with an 800 x 600 screen and a reference to the widgets made
// through Make(). A test passes only if the heap is back at its starting block count after all of
// these are released.
class GuiWidgetTest : public ::testing::Test {
protected:
    GuiWidgetTest() {
        system = GUINew<ZKTest::ScriptedGUISystem>();
        system->Initialize(Rect{0, 0, 800, 600});
        manager = system->GetWindowManager();
    }
    // The order matters. Shutdown comes first, while the widgets still exist; then the fixture
    // drops its own references to the widgets and to the system, and only then are the blocks
    // counted. Left to the member destructors, those references would go after the check and their
    // blocks would be counted as leaks.
    ~GuiWidgetTest() override {
        system->Shutdown();
        widgets.clear();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }
    // The casts are needed because a braced initialiser refuses an implicit narrowing from 32 to
    // 16 bits. Coordinates must fit a signed 16-bit value.
    static GUIWindowCreateInfo Info(Rect r, zk_uint32 style) {
        return GUIWindowCreateInfo{{static_cast<zk_int16>(r.left), static_cast<zk_int16>(r.top),
                                    static_cast<zk_int16>(r.right), static_cast<zk_int16>(r.bottom)},
                                   style,
                                   0};
    }
    // Creates a widget under the parent, or under the root window when none is given. A failed
    // Create is reported but does not stop the test, and the pointer is returned all the same. The
    // result is a plain pointer: the reference kept in widgets is what lets a test still ask a
    // closed window for IsAlive().
    template <class W = GUIWidget>
    W* Make(Rect r, zk_uint32 style, GUIWindowBase* parent = nullptr) {
        TGUIObjectPtr<W> w;
        // The choice is made at compile time because both branches could not compile for one W: a
        // new GUIWidget cannot be assigned to a pointer to a derived class, and GUIWidget is built
        // with a name where the derived classes take no argument.
        if constexpr (std::is_same_v<W, GUIWidget>)
            w = GUINew<GUIWidget>(GUIString(u"w"));
        else
            w = GUINew<W>();
        EXPECT_EQ(w->Create(parent != nullptr ? parent : system->GetRootWindow(), Info(r, style)), 1);
        widgets.push_back(TGUIObjectPtr<GUIWidget>(w.Get()));
        return w.Get();
    }
    // Runs one frame with the pointer at the given place. The buttons are the state held during
    // that frame, not an event, so a drag takes three calls: held at the start point, held at the
    // end point, then released there. The default frame lasts a whole second, which is longer than
    // the fades and the minimise steps below, so tests of those call Update with short frames
    // instead.
    void Step(zk_int32 x, zk_int32 y, zk_uint32 buttons = 0, zk_float32 dt = 1.0f) {
        system->pointer.x = x;
        system->pointer.y = y;
        system->pointer.flags = buttons;
        system->Update(dt);
    }

    ZKTest::GuiTestHeap heap;
    // Relies on being declared after heap, since members are initialised in declaration order.
    zk_uint32 blocksAtStart = heap.BlockCount();
    TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
    GUIWindowManager* manager = nullptr;
    std::vector<TGUIObjectPtr<GUIWidget>> widgets;
};

constexpr zk_uint32 kLeftButton = GUIPointerState::kLeft;
constexpr zk_uint32 kUnmanagedTop = GUIWS_TOPLEVEL | GUIWS_UNMANAGED;

// Method names are plain strings to the reflection, so a handler that is renamed or no longer
// registered would still compile; this lookup is what notices it.
TEST_F(GuiWidgetTest, ReflectedClassAndHandlers) {
    ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName("GUIWidget");
    ASSERT_EQ(cls, ZKRF::GetRuntimeClassOf<GUIWidget>());
    EXPECT_EQ(cls->GetBaseClass(), ZKRF::GetRuntimeClassOf<GUIWindowBase>());
    for (const char* name : {"TestSignal0", "TestSignal1", "TestSignal2", "TestSignal3", "TestSignal4", "UpdateFadeIn",
                             "UpdateFadeOutClose", "UpdateMinimizing", "UpdateRestoring", "UpdateMinimizingNoSmooth",
                             "UpdateRestoringNoSmooth", "Close"})
        EXPECT_NE(cls->FindMethod(name), nullptr) << name;
}

// Compares the layout with hand-computed rectangles. With a thin frame of 1 the title runs from 1
// to 17, its close box is a 14-pixel square one pixel inside the title's top, right and bottom
// edges, and the border takes 2 more pixels before the client starts at (3, 19). With a thick
// frame of 3 the minimise box sits one pixel left of the close box. The minimised height is the
// title plus both frames: 1 + 16 + 1 = 18 and 3 + 16 + 3 = 22.
TEST_F(GuiWidgetTest, FrameLayoutAndHitTests) {
    struct Case {
        zk_uint32 style;
        Rect size;
        Rect16 title, close, minimize, border, client;
        zk_int32 frameWidth, minimizedHeight;
        // The windows lie at (0, 0), so the points can be read directly against the layout
        // rectangles.
        std::vector<std::pair<TGUI_POINT<zk_int32>, zk_int32>> hits;
    };
    const Case cases[] = {
        {GUIWS_CAPTION | GUIWS_THINFRAME | GUIWS_BORDER | GUIWS_CLOSEBOX,
         {0, 0, 160, 120},
         {1, 1, 159, 17},
         {144, 2, 158, 16},
         {0, 0, 0, 0},
         {1, 17, 159, 119},
         {3, 19, 157, 117},
         1,
         18,
         // A thin frame does not resize.
         {{{150, 8}, GUIHT_CLOSE}, {{50, 8}, GUIHT_CAPTION}, {{0, 60}, GUIHT_NOWHERE}, {{10, 30}, GUIHT_CLIENT}}},
        {GUIWS_CAPTION | GUIWS_THICKFRAME | GUIWS_CLOSEBOX | GUIWS_MINIMIZEBOX,
         {0, 0, 200, 100},
         {3, 3, 197, 19},
         {182, 4, 196, 18},
         {167, 4, 181, 18},
         {0, 0, 0, 0},
         {3, 19, 197, 97},
         3,
         22,
         {{{1, 1}, GUIHT_TOPLEFT},
          {{100, 1}, GUIHT_TOP},
          {{198, 1}, GUIHT_TOPRIGHT},
          {{1, 50}, GUIHT_LEFT},
          {{198, 50}, GUIHT_RIGHT},
          {{1, 98}, GUIHT_BOTTOMLEFT},
          {{100, 98}, GUIHT_BOTTOM},
          {{198, 98}, GUIHT_BOTTOMRIGHT},
          {{190, 10}, GUIHT_CLOSE},
          {{170, 10}, GUIHT_MINIMIZE},
          {{100, 50}, GUIHT_CLIENT}}},
    };
    for (const Case& c : cases) {
        GUIWidget* w = Make(c.size, c.style);
        const GUIFrameLayout& l = w->GetLayout();
        EXPECT_EQ(l.titleRect, c.title);
        EXPECT_EQ(l.closeRect, c.close);
        EXPECT_EQ(l.minimizeRect, c.minimize);
        EXPECT_EQ(l.borderRect, c.border);
        EXPECT_EQ(l.clientRect, c.client);
        EXPECT_EQ(w->GetLocalClientRect(), c.client);
        EXPECT_EQ(l.frameWidth, c.frameWidth);
        EXPECT_EQ(w->MinimizedHeight(), c.minimizedHeight);
        // HitTest is asked of the widget itself, so it does not matter that the windows of this
        // loop overlap on the screen.
        for (auto [p, hit] : c.hits) EXPECT_EQ(w->HitTest(p.x, p.y), hit) << p.x << "," << p.y;
    }
}

// Bars are 10 pixels thick. In a 100 x 80 window the vertical bar takes x 90 to 100 and stops at y
// 70, the horizontal one takes y 70 to 80 and stops at x 90, and the corner between them becomes
// the box. A size box needs at least one bar: alone it gets an empty rectangle and the client
// keeps the full window.
TEST_F(GuiWidgetTest, ScrollBarsNeedRoomAndTheSizeBoxTakesTheFreedCorner) {
    struct Case {
        zk_uint32 style;
        Rect size;
        Rect16 v, h, box, client;
    };
    const Case cases[] = {
        // A client exactly 10 wide carries no bars.
        {GUIWS_VSCROLL | GUIWS_HSCROLL, {0, 0, 10, 50}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 10, 50}},
        {GUIWS_VSCROLL | GUIWS_HSCROLL, {0, 0, 100, 80}, {90, 0, 100, 70}, {0, 70, 90, 80}, {90, 70, 100, 80},
         {0, 0, 90, 70}},
        {GUIWS_SIZEBOX, {0, 0, 100, 80}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 100, 80}},
        {GUIWS_SIZEBOX | GUIWS_HSCROLL, {0, 0, 100, 80}, {0, 0, 0, 0}, {0, 70, 90, 80}, {90, 70, 100, 80},
         {0, 0, 100, 70}},
        {GUIWS_SIZEBOX | GUIWS_VSCROLL, {0, 0, 100, 80}, {90, 0, 100, 70}, {0, 0, 0, 0}, {90, 70, 100, 80},
         {0, 0, 90, 80}},
    };
    for (const Case& c : cases) {
        GUIWidget* w = Make(c.size, c.style);
        const GUIFrameLayout& l = w->GetLayout();
        EXPECT_EQ(l.vScrollRect, c.v) << c.style;
        EXPECT_EQ(l.hScrollRect, c.h) << c.style;
        EXPECT_EQ(l.sizeBoxRect, c.box) << c.style;
        EXPECT_EQ(l.clientRect, c.client) << c.style;
    }
    // Here the corner rectangle exists because both bars do, but it cannot be grabbed: the hit
    // code depends on the style as well as on the rectangle.
    GUIWidget* both = Make(Rect{0, 0, 100, 80}, GUIWS_VSCROLL | GUIWS_HSCROLL);
    EXPECT_EQ(both->HitTest(95, 75), GUIHT_NOWHERE);  // the corner box without GUIWS_SIZEBOX
    EXPECT_EQ(both->HitTest(95, 10), GUIHT_VSCROLL);
    EXPECT_EQ(both->HitTest(10, 75), GUIHT_HSCROLL);
    ASSERT_NE(both->GetScrollBar(GUIWidget::kVertical), nullptr);
    // The scroll bar object must agree with the rectangle the layout reserved for it, as pointer
    // hits go by the one and the bar works with the other.
    EXPECT_EQ(both->GetScrollBar(GUIWidget::kVertical)->GetBarRect(), (Rect16{90, 0, 100, 70}));
    EXPECT_TRUE(both->GetScrollBar(GUIWidget::kVertical)->IsVertical());
    EXPECT_FALSE(both->GetScrollBar(GUIWidget::kHorizontal)->IsVertical());
}

// Grows a 120 x 90 client to its outer size, makes a window of that size and expects the same
// client back. For a caption with a thick frame, the outer size is 120 + 3 + 3 = 126 by 90 + 3 +
// 16 + 3 = 112.
TEST_F(GuiWidgetTest, AdjustWindowRectIsTheInverseOfTheClientLayout) {
    const zk_uint32 styles[] = {0,
                                GUIWS_CAPTION | GUIWS_THICKFRAME,
                                GUIWS_CAPTION | GUIWS_THINFRAME | GUIWS_BORDER,
                                GUIWS_THICKFRAME | GUIWS_BORDER | GUIWS_VSCROLL | GUIWS_HSCROLL,
                                GUIWS_GROUPBOX | GUIWS_CAPTION,
                                GUIWS_GROUPBOX | GUIWS_VSCROLL};
    const Rect client{0, 0, 120, 90};
    for (zk_uint32 style : styles) {
        const Rect outer = GUIWidget::AdjustWindowRect(system.Get(), client, style);
        // Only the width and height are used, because the adjusted rectangle grows to the left and
        // upwards too and may start at negative coordinates.
        GUIWidget* w = Make(Rect{0, 0, outer.Width(), outer.Height()}, style);
        EXPECT_EQ(w->GetLocalClientRect().Width(), 120) << style;
        EXPECT_EQ(w->GetLocalClientRect().Height(), 90) << style;
    }
}

TEST_F(GuiWidgetTest, GroupBoxDropsItsFrameBitsAndDoesNotMoveByItsCaption) {
    GUIWidget* g = Make(Rect{100, 100, 300, 200},
                        kUnmanagedTop | GUIWS_GROUPBOX | GUIWS_CAPTION | GUIWS_CLOSEBOX | GUIWS_THICKFRAME | GUIWS_BORDER);
    EXPECT_FALSE(g->HasStyle(GUIWS_CLOSEBOX | GUIWS_THICKFRAME | GUIWS_THINFRAME | GUIWS_BORDER));
    EXPECT_TRUE(g->HasStyle(GUIWS_CAPTION));
    // The group box is 200 x 100. Its title is inset by 8 at both sides and starts at the very
    // top, and the client keeps 4 pixels at the left, right and bottom. With no frame left to add,
    // the minimised height is just the 16-pixel title.
    EXPECT_EQ(g->GetLayout().titleRect, (Rect16{8, 0, 192, 16}));
    EXPECT_EQ(g->GetLayout().clientRect, (Rect16{4, 16, 196, 96}));
    EXPECT_EQ(g->MinimizedHeight(), 16);
    // The press is at (50, 5) inside the window, well within the title rectangle, so a window that
    // moved by its caption would follow the pointer by (30, 45).
    Step(150, 105, kLeftButton);
    Step(180, 150, kLeftButton);
    Step(180, 150);
    EXPECT_EQ(g->GetRect(), (Rect{100, 100, 300, 200}));
}

TEST_F(GuiWidgetTest, FrameDragsMoveAndResizeWithinTheLimits) {
    GUIWidget* w = Make(Rect{100, 100, 300, 200}, kUnmanagedTop | GUIWS_CAPTION | GUIWS_THICKFRAME);
    // Caption drag.
    Step(150, 110, kLeftButton);
    // The capture lasts from the press to the release, so the drag keeps reaching the window when
    // the pointer leaves it.
    EXPECT_EQ(manager->GetCaptureWindow(), w);
    Step(170, 130, kLeftButton);
    Step(170, 130);
    EXPECT_EQ(w->GetRect(), (Rect{120, 120, 320, 220}));
    EXPECT_EQ(manager->GetCaptureWindow(), nullptr);
    // Bottom-right corner drag, and a top-left one below the minimum size.
    Step(319, 219, kLeftButton);
    // The rectangle grows by how far the pointer travelled, (20, 30), not to the pointer's
    // position: 320 + 20 = 340 and 220 + 30 = 250.
    Step(339, 249, kLeftButton);
    Step(339, 249);
    EXPECT_EQ(w->GetRect(), (Rect{120, 120, 340, 250}));
    // Dragging the top-left corner by 280 would turn the window inside out. The right and bottom
    // edges stay put and the moving edges stop 22 pixels short of them, at 340 - 22 = 318 and 250
    // - 22 = 228.
    Step(120, 120, kLeftButton);
    Step(400, 400, kLeftButton);
    Step(400, 400);
    EXPECT_EQ(w->GetRect(), (Rect{318, 228, 340, 250})) << "minimum size 22 (title and frames)";

    // A fixed-width window's corner drag changes only the height.
    GUIWidget* fixed = Make(Rect{500, 300, 600, 400}, kUnmanagedTop | GUIWS_THICKFRAME | GUIWS_FIXEDWIDTH);
    // The pointer travels (51, 21). The 51 is dropped and the bottom edge goes from 400 to 421.
    Step(599, 399, kLeftButton);
    Step(650, 420, kLeftButton);
    Step(650, 420);
    EXPECT_EQ(fixed->GetRect(), (Rect{500, 300, 600, 421}));
}

// A click on the close box needs both halves: the press and the release must each land on it. The
// test tries each half alone first, then both.
TEST_F(GuiWidgetTest, CloseBoxActsOnlyWhenPressedAndReleasedOnIt) {
    GUIWidget* top = Make(Rect{0, 0, 200, 100}, kUnmanagedTop | GUIWS_CAPTION | GUIWS_THICKFRAME | GUIWS_CLOSEBOX);
    GUIWidget* child = Make(Rect{0, 30, 160, 90}, GUIWS_CAPTION | GUIWS_THINFRAME | GUIWS_CLOSEBOX, top);
    // The child's close box lies at (144, 2) in its rectangle, which sits in top's client at (3, 19).
    const zk_int32 cx = 3 + 150, cy = 19 + 30 + 8;
    // The later steps use the same coordinates again, so they also depend on the child not having
    // been moved by this caption drag.
    Step(cx - 60, cy, kLeftButton);  // press on the caption
    Step(cx, cy, kLeftButton);
    Step(cx, cy);  // release over the close box
    EXPECT_EQ(child->GetOpenState(), GUIWindowBase::kOpen);
    Step(cx, cy, kLeftButton);  // press on the close box
    Step(cx - 60, cy, kLeftButton);
    Step(cx - 60, cy);  // release elsewhere
    EXPECT_EQ(child->GetOpenState(), GUIWindowBase::kOpen);
    Step(cx, cy, kLeftButton);
    // A frame of zero seconds is enough, so the child's close does not wait for any animation: the
    // request and both close steps are done within this one update.
    Step(cx, cy, 0, 0.0f);
    EXPECT_FALSE(child->IsAlive()) << "a child closes at once";

    // A top-level window fades out first.
    Step(190, 10, kLeftButton);
    // The button is released without Step(), whose one-second frame would run through the whole
    // fade and hide the state in between.
    system->pointer.flags = 0;
    system->Update(0.1f);
    EXPECT_EQ(top->GetOpenState(), GUIWindowBase::kOpen);
    EXPECT_LT(top->GetAlpha(), 255);
    // Each 0.1 s frame takes 102 off the alpha, so the fade ends on the third frame and five more
    // are ample.
    for (int i = 0; i < 5; ++i) system->Update(0.1f);
    EXPECT_FALSE(top->IsAlive());
}

// The alpha changes by 102 per 0.1 s, which is the full 255 in a quarter of a second.
TEST_F(GuiWidgetTest, FadesStepAlphaPerFrameAndDisconnectWhenDone) {
    GUIWidget* w = Make(Rect{0, 0, 100, 100}, kUnmanagedTop);
    ASSERT_EQ(w->StartFadeIn(), 1);
    // The fade in starts at 10 rather than 0. From there it goes to 112 and 214, and the next
    // step, 316, is cut to 255.
    std::vector<int> alphas{w->GetAlpha()};
    for (int i = 0; i < 3; ++i) {
        system->Update(0.1f);
        alphas.push_back(w->GetAlpha());
    }
    EXPECT_EQ(alphas, (std::vector<int>{10, 112, 214, 255}));
    // A handler that was still connected would raise this value again on the next frame.
    w->SetAlpha(100);
    system->Update(0.1f);
    EXPECT_EQ(w->GetAlpha(), 100) << "disconnected";

    w->SetAlpha(255);
    ASSERT_EQ(w->StartFadeOutClose(), 1);
    alphas.clear();
    for (int i = 0; i < 2; ++i) {
        system->Update(0.1f);
        alphas.push_back(w->GetAlpha());
    }
    // From 255 the steps are 153 and 51. The third would be negative, which ends the fade and
    // closes the window within the same update.
    EXPECT_EQ(alphas, (std::vector<int>{153, 51}));
    EXPECT_TRUE(w->IsOpen());
    system->Update(0.1f);
    EXPECT_FALSE(w->IsAlive());
    // A dead window refuses both fades, so nothing is left connected to it.
    EXPECT_EQ(w->StartFadeIn(), 0);
    EXPECT_EQ(w->StartFadeOutClose(), 0);
}

TEST_F(GuiWidgetTest, WithoutFadeTimeFadesEndOnTheFirstFrame) {
    // Set before a fade starts. At the usual rate a 0.01 s frame would change the alpha by about
    // 10, so reaching the end in one such frame shows that a zero time finishes the fade at once.
    system->SetMetric(16, 0);
    GUIWidget* w = Make(Rect{0, 0, 100, 100}, kUnmanagedTop);
    w->StartFadeIn();
    system->Update(0.01f);
    EXPECT_EQ(w->GetAlpha(), 255);
    w->StartFadeOutClose();
    system->Update(0.01f);
    EXPECT_FALSE(w->IsAlive());
}

// The title bar with its frames is 18 high, so that is where the window shrinks to from its height
// of 120.
TEST_F(GuiWidgetTest, SmoothMinimiseAndRestore) {
    GUIWidget* w = Make(Rect{0, 0, 160, 120}, kUnmanagedTop | GUIWS_CAPTION | GUIWS_THINFRAME | GUIWS_BORDER | GUIWS_MINIMIZEBOX);
    ASSERT_EQ(w->Minimize(1), 1);
    EXPECT_TRUE(w->HasState(GUISTATE_MINIMIZING));
    std::vector<int> heights;
    for (int i = 0; i < 2; ++i) {
        system->Update(0.05f);
        heights.push_back(w->GetHeight());
    }
    // The height falls by 60 per 0.05 s frame: 120 to 60, and then 0, which is held at the
    // minimised height of 18.
    EXPECT_EQ(heights, (std::vector<int>{60, 18}));
    EXPECT_TRUE(w->HasState(GUISTATE_MINIMIZED));
    EXPECT_FALSE(w->HasState(GUISTATE_MINIMIZING));
    // Equal smallest and largest heights pin the window at 18, while its width may still vary from
    // 18 to 4096. That is why the size command below has no effect on the height.
    EXPECT_EQ(w->GetMinSize(), (TGUI_SIZE<zk_int16>{18, 18}));
    EXPECT_EQ(w->GetMaxSize(), (TGUI_SIZE<zk_int16>{4096, 18}));
    EXPECT_EQ(w->Minimize(1), 0) << "already minimised";

    // A minimised window keeps its height through frame commands.
    const GUICommand grow{GUICMD_SIZE, 0, 50};
    w->OnCommand(grow);
    EXPECT_EQ(w->GetHeight(), 18);

    ASSERT_EQ(w->Restore(1), 1);
    const GUICommand minimize{GUICMD_MINIMIZE, 0, 0};
    EXPECT_EQ(w->OnCommand(minimize), 0) << "ignored while restoring";
    heights.clear();
    for (int i = 0; i < 2; ++i) {
        system->Update(0.05f);
        heights.push_back(w->GetHeight());
    }
    // The way back adds the same 60 per frame: 18 to 78, and then 138, cut to the saved height of
    // 120.
    EXPECT_EQ(heights, (std::vector<int>{78, 120}));
    EXPECT_FALSE(w->HasState(GUISTATE_MINIMIZED | GUISTATE_RESTORING));
    // The saved height is cleared once it has been used; it has meaning only between a minimise
    // and the end of its restore.
    EXPECT_EQ(w->GetSavedHeight(), 0);
    EXPECT_EQ(w->Restore(1), 0) << "not minimised";

    // The argument 0 skips the animation but not the frame: the new height is there after the next
    // update, even one of zero seconds.
    ASSERT_EQ(w->Minimize(0), 1);
    system->Update(0.0f);
    EXPECT_EQ(w->GetHeight(), 18);
    ASSERT_EQ(w->Restore(0), 1);
    system->Update(0.0f);
    EXPECT_EQ(w->GetHeight(), 120);

    GUIWidget* plain = Make(Rect{0, 0, 100, 100}, kUnmanagedTop | GUIWS_THICKFRAME);
    EXPECT_EQ(plain->Minimize(1), 0) << "no title bar";
    GUIWidget* special = Make(Rect{0, 0, 100, 100}, kUnmanagedTop | GUIWS_CAPTION | 0x20u);
    EXPECT_EQ(special->Minimize(1), 0);
}

TEST_F(GuiWidgetTest, MoveAndSizeCommandsStayOnTheScreen) {
    GUIWidget* w = Make(Rect{0, 100, 200, 200}, kUnmanagedTop | GUIWS_THICKFRAME);
    // A command that is clamped back to where the window already was still counts as handled and
    // answers 1; 0 is kept for commands the window does not accept.
    EXPECT_EQ(w->OnCommand(GUICommand{GUICMD_MOVE, -1000, 0}), 1);
    EXPECT_EQ(w->GetRect(), (Rect{0, 100, 200, 200}));
    EXPECT_EQ(w->OnCommand(GUICommand{GUICMD_MOVE, 700, 0}), 1);
    // Moving by 700 would put the right edge at 900. The window stops where its right edge meets
    // the screen's, at 800.
    EXPECT_EQ(w->GetRect(), (Rect{600, 100, 800, 200}));
    EXPECT_EQ(w->OnCommand(GUICommand{GUICMD_SIZE, 5000, 5000}), 1);
    // A size command limits the size to 800 x 600 but leaves the position alone, so the window can
    // reach past the right and bottom edges.
    EXPECT_EQ(w->GetRect(), (Rect{600, 100, 1400, 700})) << "never larger than the screen";
    GUIWidget* fixed = Make(Rect{0, 0, 100, 100}, kUnmanagedTop | GUIWS_SIZEBOX | GUIWS_FIXEDWIDTH);
    fixed->OnCommand(GUICommand{GUICMD_SIZE, 50, 50});
    EXPECT_EQ(fixed->GetRect(), (Rect{0, 0, 100, 150}));
    GUIWidget* rigid = Make(Rect{0, 0, 100, 100}, GUIWS_BORDER);
    EXPECT_EQ(rigid->OnCommand(GUICommand{GUICMD_SIZE, 50, 50}), 0);
    EXPECT_EQ(rigid->OnCommand(GUICommand{GUICMD_MOVE, 50, 50}), 0) << "not top-level";
    EXPECT_EQ(rigid->OnCommand(GUICommand{GUICMD_CLOSE, 0, 0}), 0) << "no close box";
    GUIWidget* closable = Make(Rect{0, 0, 100, 100}, GUIWS_CLOSEBOX);
    EXPECT_EQ(closable->OnCommand(GUICommand{GUICMD_CLOSE, 0, 0}), 1);
    // No update has run since the command, so the window has only been marked as closing.
    EXPECT_EQ(closable->GetOpenState(), GUIWindowBase::kClosing);
}

TEST_F(GuiWidgetTest, WidestWindowIsTheLargestWindowMetric) {
    GUIWidget* w = Make(Rect{0, 0, 100, 100}, 0);
    // Width and height are both cut to 4096, the same figure that bounds a minimised window's
    // width.
    w->SetWindowPos(0, 0, 5000, 5000);
    EXPECT_EQ(w->GetWidth(), 4096);
    EXPECT_EQ(w->GetHeight(), 4096);
}

TEST_F(GuiWidgetTest, ChildrenAreAddedOnceWalkedAndClosedOrEndedWithTheirParent) {
    GUIWidget* parent = Make(Rect{0, 0, 300, 300}, 0);
    GUIWidget* a = Make(Rect{0, 0, 10, 10}, 0, parent);
    GUIWidget* b = Make(Rect{0, 0, 10, 10}, 0, parent);
    GUIWidget* c = Make(Rect{0, 0, 10, 10}, 0, parent);
    // Both refusals must leave the list as it was, which the count of three confirms.
    EXPECT_EQ(parent->AddChild(a), 0) << "already has a parent";
    EXPECT_EQ(parent->AddChild(nullptr), 0);
    EXPECT_EQ(parent->GetChildren()->size(), 3u);
    // Close() only posts its steps and nothing is delivered here, so b is still in the list. The
    // walk has to pass over it in both directions.
    b->Close();
    EXPECT_EQ(parent->GetNextChild(nullptr, 1), a);
    EXPECT_EQ(parent->GetNextChild(a, 1), c) << "skips the closing child";
    EXPECT_EQ(parent->GetNextChild(c, 1), nullptr);
    // Starting from null gives the first child when walking forward and the last one when walking
    // backward.
    EXPECT_EQ(parent->GetNextChild(nullptr, 0), c);
    EXPECT_EQ(parent->GetNextChild(c, 0), a);
    EXPECT_EQ(parent->GetNextChild(parent, 1), nullptr) << "not a child";

    // The children are marked as closing by the parent's call itself, before any delivery.
    parent->Close();
    EXPECT_EQ(a->GetOpenState(), GUIWindowBase::kClosing);
    EXPECT_EQ(c->GetOpenState(), GUIWindowBase::kClosing);
    GUIWidget* other = Make(Rect{0, 0, 300, 300}, 0);
    GUIWidget* d = Make(Rect{0, 0, 10, 10}, 0, other);
    // EndLife, unlike Close, takes effect within the call: the child is dead and the list is empty
    // with no update in between.
    other->EndLife();
    EXPECT_FALSE(d->IsAlive());
    EXPECT_TRUE(other->GetChildren()->empty());
}

TEST_F(GuiWidgetTest, ScrollBarAccessorsAndPointerEventsReachTheHandlers) {
    // Without a bar the accessors answer 0 and a zero position instead of failing.
    GUIWidget* none = Make(Rect{0, 0, 100, 100}, 0);
    zk_int32 range[3] = {7, 7, 7};
    EXPECT_EQ(none->GetScrollRange(GUIWidget::kVertical, range), 0);
    EXPECT_EQ(none->SetScrollPos(GUIWidget::kVertical, 3), 0);
    EXPECT_EQ(none->GetScrollPosInfo(GUIWidget::kVertical).position, 0);
    // There are two kinds of bar; an index outside them is refused, while a valid one without a
    // bar gets a new one.
    EXPECT_EQ(none->SetScrollInfo(5, GUIScrollRangeInfo{0, 9, 1}), 0);
    EXPECT_EQ(none->SetScrollInfo(GUIWidget::kHorizontal, GUIScrollRangeInfo{0, 9, 1}), 1);
    ASSERT_NE(none->GetScrollBar(GUIWidget::kHorizontal), nullptr);
    EXPECT_TRUE(none->GetScrollBar(GUIWidget::kHorizontal)->IsVertical()) << "made on demand as the vertical kind";

    ScrollingWidget* w = Make<ScrollingWidget>(Rect{100, 100, 200, 300}, kUnmanagedTop | GUIWS_VSCROLL);
    ASSERT_EQ(w->SetScrollInfo(GUIWidget::kVertical, GUIScrollRangeInfo{0, 99, 10}), 1);
    ASSERT_EQ(w->GetScrollRange(GUIWidget::kVertical, range), 1);
    EXPECT_EQ((std::vector<int>{range[0], range[1], range[2]}), (std::vector<int>{0, 99, 10}));
    EXPECT_EQ(w->SetScrollPos(GUIWidget::kVertical, 500), 1);
    // The position is limited so that the last page ends at the range's end: 99 - 10 + 1 = 90.
    EXPECT_EQ(w->GetScrollPosInfo(GUIWidget::kVertical).position, 90);
    w->SetScrollPos(GUIWidget::kVertical, 0);
    // Press on the bar's far end box, drag, release.
    Step(195, 295, kLeftButton);
    EXPECT_EQ(manager->GetCaptureWindow(), w);
    Step(195, 150, kLeftButton);
    Step(195, 150);
    // Exactly three events, for the press, the drag and the release. The count also shows that the
    // SetScrollPos calls above report nothing to the handler.
    ASSERT_EQ(w->events.size(), 3u);
    EXPECT_EQ(w->events[0].substr(0, 2), "v0");
    EXPECT_EQ(w->events[1].substr(0, 2), "v1");
    EXPECT_EQ(w->events[2].substr(0, 2), "v2");
    EXPECT_EQ(w->events[0].back(), '2') << "dragging while pressed";
    EXPECT_EQ(w->events[2].back(), '1') << "idle after the release";
    EXPECT_EQ(manager->GetCaptureWindow(), nullptr);
}

TEST_F(GuiWidgetTest, DrawFrameWritesTheNameInTheTitleBar) {
    GUIWidget* w = Make(Rect{10, 20, 170, 140}, kUnmanagedTop | GUIWS_CAPTION | GUIWS_THINFRAME | GUIWS_CLOSEBOX);
    (void)w;
    ZKTest::RecordingRender render;
    system->Draw(&render);
    ASSERT_EQ(render.texts.size(), 1u);
    EXPECT_EQ(render.texts[0].text, u"w");
    // The title rectangle (1, 1, 159, 17) shifted by the window's position (10, 20). It spans the
    // full title, including the part under the close box.
    EXPECT_EQ(render.texts[0].rect, (Rect{11, 21, 169, 37}));
    EXPECT_FALSE(render.primitives.empty());
}

TEST_F(GuiWidgetTest, FrameDrawingStartsWithTheLooksOwnBackground) {
    struct Case {
        zk_uint32 style;
        zk_uint32 firstColor;
        zk_uint32 firstBlend;
    };
    // A framed window starts with its outline, opaque; a group box with its control-frame fill,
    // blended; a transparent group box skips the fill.
    const Case cases[] = {{GUIWS_CAPTION | GUIWS_THINFRAME | GUIWS_CLOSEBOX, 0xFF303060u, 0},
                          {GUIWS_GROUPBOX | GUIWS_CAPTION, 0xFFA0A0A0u, 1}};
    // DrawFrame is called directly rather than through the system, so the first primitive recorded
    // belongs to this widget and not to another window.
    for (const Case& c : cases) {
        GUIWidget* w = Make(Rect{0, 0, 160, 120}, c.style);
        ZKTest::RecordingRender render;
        GUIDrawContext context(&render);
        w->DrawFrame(context);
        context.Finish();
        ASSERT_FALSE(render.primitives.empty()) << c.style;
        EXPECT_EQ(render.primitives[0].vertices[0].color, c.firstColor) << c.style;
        EXPECT_EQ(render.primitives[0].blendMode, c.firstBlend) << c.style;
    }
    // Looks through all the primitives rather than just the first, as the fill must not turn up at
    // any point of either drawing call.
    GUIWidget* clear = Make(Rect{0, 0, 160, 120}, GUIWS_GROUPBOX | GUIWS_TRANSPARENT);
    ZKTest::RecordingRender render;
    GUIDrawContext context(&render);
    clear->DrawFrame(context);
    clear->Draw(context);
    context.Finish();
    for (const ZKTest::RecordingRender::Primitive& p : render.primitives)
        EXPECT_NE(p.vertices[0].color, 0xFFA0A0A0u) << "no fill behind a transparent group box";
}

}  // namespace
