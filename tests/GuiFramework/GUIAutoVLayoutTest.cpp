// Auto layouts with the default metrics (margins 2, spacing 1, wheel 3 lines of the 12-pixel
// "DEFAULT" font): a frameless auto layout fitting its height to children created inside it, and
// the scroll container whose plate grows under a fixed viewport and is scrolled by content origin
// only. Every reaction goes through posted signals, so each step settles with one system update.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Fixtures/GuiStringHeapSwitch.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIAutoVLayout.h"
#include "GuiFramework/GUIAutoVLayoutScroll.h"
#include "GuiFramework/GUIPointerState.h"
#include "GuiFramework/GUIScrollBarUtil.h"
#include "GuiFramework/GUIVertLayouter.h"
#include "GuiFramework/GUIWindowManager.h"

namespace GuiAutoVLayoutTests {

using namespace GuiFramework;
typedef TGUI_RECT<zk_int32> Rect;
typedef TGUI_SIZE<zk_int32> Size;
typedef TGUI_POINT<zk_int32> Point;

class GuiAutoVLayoutTest : public ::testing::Test {
protected:
    GuiAutoVLayoutTest() {
        system = GUINew<ZKTest::ScriptedGUISystem>();
        system->Initialize(Rect{0, 0, 800, 600});
    }
    ~GuiAutoVLayoutTest() override {
        system->Shutdown();
        held.clear();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }
    template <class T>
    T* Open(GUIWindowBase* parent, const Rect& r, zk_uint32 style = 0) {
        TGUIObjectPtr<T> window(GUINew<T>(GUIString(u"w")));
        const GUIWindowCreateInfo info{{static_cast<zk_int16>(r.left), static_cast<zk_int16>(r.top),
                                        static_cast<zk_int16>(r.right), static_cast<zk_int16>(r.bottom)},
                                       style, 0};
        EXPECT_EQ(window->Create(parent, info), 1);
        held.push_back(TGUIObjectPtr<GUIWindowBase>(window.Get()));
        return window.Get();
    }
    // A plain child of the given height (created 30 wide at (5, 5)).
    GUIWidget* Child(GUIWindowBase* parent, zk_int32 height) {
        return Open<GUIWidget>(parent, Rect{5, 5, 35, 5 + height});
    }
    void Settle() { system->Update(0.0f); }
    static Size ClientSize(const GUIWindowBase* w) {
        return Size{w->GetLocalClientRect().Width(), w->GetLocalClientRect().Height()};
    }

    ZKTest::GuiTestHeap heap;
    zk_uint32 blocksAtStart = heap.BlockCount();
    ZKTest::GuiStringHeapSwitch strings;
    TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
    std::vector<TGUIObjectPtr<GUIWindowBase>> held;
};

TEST_F(GuiAutoVLayoutTest, ClassesAndHandlersAreRegistered) {
    struct Expected {
        const char* name;
        ZKRF::ZKRuntimeClass* cls;
        const char* method;
    };
    const Expected classes[] = {
        {"GUIAutoVLayout", ZKRF::GetRuntimeClassOf<GUIAutoVLayout>(), "OnLayoutSizeChanged"},
        {"GUIAutoVLayoutScroll", ZKRF::GetRuntimeClassOf<GUIAutoVLayoutScroll>(), "OnPlateMoved"},
    };
    for (const Expected& e : classes) {
        EXPECT_EQ(ZKRF::FindRuntimeClassByName(e.name), e.cls) << e.name;
        EXPECT_EQ(e.cls->GetBaseClass(), ZKRF::GetRuntimeClassOf<GUIWidget>()) << e.name;
        EXPECT_NE(e.cls->FindMethod(e.method), nullptr) << e.name;
    }
}

TEST_F(GuiAutoVLayoutTest, TheClientAreaFollowsTheContentHeight) {
    GUIAutoVLayout* layout = Open<GUIAutoVLayout>(system->GetRootWindow(), Rect{10, 20, 110, 70});
    ASSERT_NE(layout->GetLayouter(), nullptr);
    EXPECT_EQ(layout->CanTakeFocus(), 0);
    EXPECT_EQ(layout->GetMaxSize().width, 0x7FFF);
    EXPECT_EQ(layout->GetMaxSize().height, 0x7FFF);
    Settle();
    // Nothing inside yet: the creation size stays.
    EXPECT_EQ(ClientSize(layout), (Size{100, 50}));

    GUIWidget* first = Child(layout, 30);
    Settle();
    EXPECT_EQ(ClientSize(layout), (Size{100, 34}));
    EXPECT_EQ(layout->GetRect(), (Rect{10, 20, 110, 54}));
    EXPECT_EQ(first->GetRect(), (Rect{2, 2, 98, 32}));
    GUIWidget* second = Child(layout, 10);
    Settle();
    EXPECT_EQ(ClientSize(layout), (Size{100, 45}));
    EXPECT_EQ(second->GetRect(), (Rect{2, 33, 98, 43}));

    // A child growing pushes the layout's height.
    first->SetWindowPos(2, 2, -1, 50);
    Settle();
    EXPECT_EQ(ClientSize(layout), (Size{100, 65}));
    EXPECT_EQ(second->GetRect().top, 53);

    // Emptied: the content needs 4, the widget's minimum size keeps 10; the width stays.
    first->Close();
    second->Close();
    Settle();
    EXPECT_TRUE(layout->GetLayouter()->GetItems().empty());
    EXPECT_EQ(layout->GetLayouter()->GetContentSize(), (Size{4, 4}));
    EXPECT_EQ(ClientSize(layout), (Size{100, 10}));
}

TEST_F(GuiAutoVLayoutTest, WideningReStacksAndHeightWaitsForTheNextContentChange) {
    GUIAutoVLayout* layout = Open<GUIAutoVLayout>(system->GetRootWindow(), Rect{0, 0, 100, 50});
    GUIWidget* first = Child(layout, 20);
    GUIWidget* second = Child(layout, 20);
    Settle();
    ASSERT_EQ(ClientSize(layout), (Size{100, 45}));

    layout->SetWindowPos(0, 0, 160, -1);
    Settle();
    EXPECT_EQ(first->GetRect(), (Rect{2, 2, 158, 22}));
    EXPECT_EQ(second->GetRect(), (Rect{2, 23, 158, 43}));
    EXPECT_EQ(ClientSize(layout), (Size{160, 45}));

    layout->SetWindowPos(0, 0, -1, 200);
    Settle();
    EXPECT_EQ(ClientSize(layout), (Size{160, 200}));
    EXPECT_EQ(second->GetRect(), (Rect{2, 23, 158, 43}));

    // A child that only becomes wider changes nothing by itself; at the next content change the
    // layout shrinks back to the content's height and the content width counts that child in.
    second->SetWindowPos(2, 23, 300, 20);
    Settle();
    EXPECT_EQ(ClientSize(layout), (Size{160, 200}));
    Child(layout, 10);
    Settle();
    EXPECT_EQ(ClientSize(layout), (Size{304, 56}));

    // Restored, the widget fits itself to the content again.
    layout->SetWindowPos(0, 0, -1, 300);
    layout->OnRestored();
    EXPECT_EQ(ClientSize(layout).height, 56);
}

TEST_F(GuiAutoVLayoutTest, ACaptionedLayoutKeepsItsContentThroughMinimising) {
    // The 16-pixel title bar lies outside the client area; children sit in client coordinates.
    GUIAutoVLayout* layout = Open<GUIAutoVLayout>(system->GetRootWindow(), Rect{0, 0, 100, 60}, GUIWS_CAPTION);
    GUIWidget* child = Child(layout, 30);
    Settle();
    EXPECT_EQ(layout->GetRect(), (Rect{0, 0, 100, 50}));
    EXPECT_EQ(child->GetRect(), (Rect{2, 2, 98, 32}));

    ASSERT_EQ(layout->Minimize(0), 1);
    Settle();
    ASSERT_TRUE(layout->HasState(GUISTATE_MINIMIZED));
    EXPECT_EQ(layout->GetHeight(), 16);
    EXPECT_EQ(layout->GetLayouter()->GetRect(), (Rect{0, 0, 100, 34}));
    EXPECT_EQ(child->GetRect(), (Rect{2, 2, 98, 32}));

    ASSERT_EQ(layout->Restore(0), 1);
    Settle();
    EXPECT_FALSE(layout->HasState(GUISTATE_MINIMIZED));
    EXPECT_EQ(layout->GetRect(), (Rect{0, 0, 100, 50}));
    EXPECT_EQ(ClientSize(layout), (Size{100, 34}));
}

TEST_F(GuiAutoVLayoutTest, ClosingKillsTheLayouterAtOnce) {
    GUIAutoVLayout* layout = Open<GUIAutoVLayout>(system->GetRootWindow(), Rect{0, 0, 100, 50});
    Child(layout, 20);
    TGUIObjectPtr<GUIVertLayouter> layouter(layout->GetLayouter());
    layout->Close();
    EXPECT_EQ(layout->GetLayouter(), nullptr);
    EXPECT_FALSE(layouter->IsAlive());
    // The queued child signal finds a dead layouter: nothing is laid out.
    Settle();
    EXPECT_TRUE(layouter->GetItems().empty());
}

// A viewport 200 x 120 over a plate holding three children of 100, 300 and 94: 500 high in all.
class GuiAutoVLayoutScrollTest : public GuiAutoVLayoutTest {
protected:
    GUIAutoVLayoutScroll* MakeView() {
        GUIAutoVLayoutScroll* view = Open<GUIAutoVLayoutScroll>(system->GetRootWindow(), Rect{0, 0, 200, 120});
        GUIAutoVLayout* plate = view->GetPlate();
        EXPECT_NE(plate, nullptr);
        for (zk_int32 h : {100, 300, 94}) controls.push_back(Child(plate, h));
        Settle();
        return view;
    }
    static zk_int32 Position(GUIAutoVLayoutScroll* view) { return view->GetScrollPosInfo(GUIWidget::kVertical).position; }
    std::vector<GUIWidget*> controls;
};

TEST_F(GuiAutoVLayoutScrollTest, ThePlateGrowsAndOnlyTheContentOriginScrolls) {
    GUIAutoVLayoutScroll* view = MakeView();
    GUIAutoVLayout* plate = view->GetPlate();
    EXPECT_EQ(plate->GetParent(), view);
    EXPECT_TRUE(plate->HasStyle(GUIWS_TRANSPARENT));
    // The container's own creation step did not run: the window defaults stay.
    EXPECT_EQ(view->GetMinSize().width, 10);
    EXPECT_EQ(view->GetMaxSize().height, 2048);

    EXPECT_EQ(plate->GetRect(), (Rect{0, 0, 200, 500}));
    EXPECT_EQ(view->GetLastPlateRect().bottom, 500);
    zk_int32 range[3] = {};
    ASSERT_EQ(view->GetScrollRange(GUIWidget::kVertical, range), 1);
    EXPECT_EQ(range[1], 499);
    EXPECT_EQ(range[2], 120);
    EXPECT_EQ(view->GetScrollBar(GUIWidget::kVertical)->GetMaxPosition(), 380);

    GUIPointerState wheel;
    wheel.wheel = 1;
    EXPECT_EQ(view->OnMouseWheel(&wheel), 1);
    EXPECT_EQ(Position(view), 36);
    EXPECT_EQ(view->GetContentOrigin(), (Point{0, -36}));
    EXPECT_EQ(plate->GetRect(), (Rect{0, 0, 200, 500}));
    wheel.wheel = 20;
    view->OnMouseWheel(&wheel);
    EXPECT_EQ(Position(view), 380);
    // Over the frame only the vertical bar scrolls; any other part still takes the wheel.
    wheel.wheel = -2;
    EXPECT_EQ(view->OnNcMouseWheel(GUIHT_CAPTION, &wheel), 1);
    EXPECT_EQ(Position(view), 380);
    EXPECT_EQ(view->OnNcMouseWheel(GUIHT_VSCROLL, &wheel), 1);
    EXPECT_EQ(Position(view), 308);

    // The scroll handlers apply the positions to the origin.
    view->SetScrollPos(GUIWidget::kVertical, 50);
    EXPECT_EQ(view->OnVScroll(2, view->GetScrollPosInfo(GUIWidget::kVertical)), 1);
    EXPECT_EQ(view->GetContentOrigin(), (Point{0, -50}));
    EXPECT_EQ(view->OnHScroll(2, GUIScrollPosInfo{7, 0.0f, 1}), 1);
    EXPECT_EQ(view->GetContentOrigin(), (Point{-7, -50}));
}

TEST_F(GuiAutoVLayoutScrollTest, FocusingAControlOutsideScrollsByTheOverlap) {
    GUIAutoVLayoutScroll* view = MakeView();
    // The third control (404..498) lies below: scrolled down by 498 - 120.
    EXPECT_EQ(view->OnChildFocused(controls[2]), 1);
    EXPECT_EQ(Position(view), 378);
    // The first (2..102) lies above: scrolled up by 378 - 2.
    view->OnChildFocused(controls[0]);
    EXPECT_EQ(Position(view), 2);
    EXPECT_EQ(view->GetContentOrigin(), (Point{0, -2}));
    // Fully visible: nothing moves.
    view->OnChildFocused(controls[0]);
    EXPECT_EQ(Position(view), 2);
    EXPECT_EQ(view->OnChildFocused(nullptr), 1);
}

TEST_F(GuiAutoVLayoutScrollTest, KeyboardFocusAndTheScrollBarMoveTheContent) {
    GUIAutoVLayoutScroll* view = MakeView();
    // In navigation mode the window manager asks the ancestors of the focused control.
    system->BeginKeyboardNavigation();
    ASSERT_TRUE(system->GetWindowManager()->FocusWindow(controls[1]));
    EXPECT_EQ(Position(view), 403 - 120);
    system->EndKeyboardNavigation();

    // A press low on a framed container's vertical bar scrolls through OnVScroll.
    GUIAutoVLayoutScroll* framed =
        Open<GUIAutoVLayoutScroll>(system->GetRootWindow(), Rect{300, 0, 500, 120}, GUIWS_VSCROLL);
    Child(framed->GetPlate(), 400);
    Settle();
    ASSERT_EQ(framed->GetPlate()->GetRect().Width(), 190);
    GUIPointerState press;
    press.x = 495;
    press.y = 100;
    framed->OnNcLButtonDown(GUIHT_VSCROLL, &press);
    const zk_int32 position = Position(framed);
    EXPECT_GT(position, 0);
    EXPECT_EQ(framed->GetContentOrigin(), (Point{0, -position}));
    framed->OnNcLButtonUp(GUIHT_VSCROLL, &press);
}

TEST_F(GuiAutoVLayoutScrollTest, OnlyPlateSizeChangesUpdateTheScrollState) {
    GUIAutoVLayoutScroll* view = MakeView();
    GUIAutoVLayout* plate = view->GetPlate();
    // A pure move is ignored: the stored plate rectangle stays.
    plate->SetWindowPos(0, 30, -1, -1);
    Settle();
    EXPECT_EQ(view->GetLastPlateRect().top, 0);
    plate->SetWindowPos(0, 0, -1, -1);
    Settle();

    // A growing plate widens the range.
    controls[1]->SetWindowPos(2, 103, -1, 400);
    Settle();
    EXPECT_EQ(plate->GetRect().Height(), 600);
    EXPECT_EQ(view->GetScrollBar(GUIWidget::kVertical)->GetMaxPosition(), 480);
    EXPECT_EQ(view->GetLastPlateRect().bottom, 600);

    // Resizing the viewport keeps the plate at the origin, as wide as the client area.
    view->SetWindowPos(0, 0, 180, 150);
    Settle();
    EXPECT_EQ(plate->GetRect().left, 0);
    EXPECT_EQ(plate->GetRect().Width(), 180);
    EXPECT_EQ(controls[0]->GetRect().Width(), 176);
    EXPECT_EQ(view->GetLastClientSize().width, 180);
    EXPECT_EQ(view->GetLastClientSize().height, 150);
    EXPECT_EQ(view->GetScrollBar(GUIWidget::kVertical)->GetMaxPosition(), 450);
}

}  // namespace GuiAutoVLayoutTests
