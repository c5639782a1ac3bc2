// The vertical layouter over a frameless owner widget with the default metrics (margins 2,
// spacing 1): children attached after it exists are stacked at the owner's width and their own
// heights, height changes re-stack what lies below, closes close the gap, and every change of the
// content size is posted once. Children are plain widgets whose height the test changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Fixtures/GuiStringHeapSwitch.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/GuiTestReceiver.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUILayoutItem_Window.h"
#include "GuiFramework/GUIVertLayouter.h"
#include "GuiFramework/GUIWidget.h"

namespace GuiVertLayouterTests {

using namespace GuiFramework;
typedef TGUI_RECT<zk_int32> Rect;
typedef TGUI_SIZE<zk_int32> Size;
typedef std::vector<std::string> Log;

// The fixture owns everything a test creates: owners and children made through Window() are kept
// in windows, layouters in layouters. The raw pointers that the helpers return therefore stay
// valid until the destructor, even after a window was closed or its life was ended.
class GuiVertLayouterTest : public ::testing::Test {
protected:
    // The receiver gets the address of sizeLog and appends to it. sizeLog is declared before
    // sizes, so it is constructed first and destroyed last.
    GuiVertLayouterTest() {
        ZKTest::RegisterGuiTestReceivers();
        system = GUINew<ZKTest::ScriptedGUISystem>();
        system->Initialize(Rect{0, 0, 800, 600});
        sizes = GUINew<ZKTest::GuiTestReceiver>(&sizeLog);
    }
    // The references are released by hand because members are destroyed only after this body has
    // run, and the block count is compared inside it. The layouters end their life while the
    // system and the owner windows still exist; the references go after the shutdown. A test that
    // keeps an object of its own must hold it in a local, which is gone before this runs.
    ~GuiVertLayouterTest() override {
        for (TGUIObjectPtr<GUIVertLayouter>& layouter : layouters) layouter->EndLife();
        system->Shutdown();
        layouters.clear();
        windows.clear();
        sizes.Reset();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }
    // A frameless owner of the given width with a layouter whose size changes are logged.
    GUIVertLayouter* Layouter(zk_int16 width, GUIWidget** ownerOut = nullptr) {
        GUIWidget* owner = Window(system->GetRootWindow(), 0, 0, width, 300, 0);
        TGUIObjectPtr<GUIVertLayouter> layouter(GUINew<GUIVertLayouter>(owner));
        system->Connect(layouter.Get(), &GUILayoutItem::signalOnSizeChanged, sizes.Get(), "OnSizes", 0, 0);
        layouters.push_back(layouter);
        if (ownerOut != nullptr) *ownerOut = owner;
        return layouter.Get();
    }
    // Takes a size but passes on corners: x 7 and width 30 give a right edge of 37. The casts are
    // needed because adding two zk_int16 yields an int, which braces refuse to narrow.
    GUIWidget* Window(GUIWindowBase* parent, zk_int16 x, zk_int16 y, zk_int16 width, zk_int16 height, zk_uint32 style) {
        TGUIObjectPtr<GUIWidget> window(GUINew<GUIWidget>(parent, GUIString(u"w"),
                                                          GUIWindowCreateInfo{{x, y, static_cast<zk_int16>(x + width),
                                                                               static_cast<zk_int16>(y + height)},
                                                                              style, 0}));
        EXPECT_TRUE(window->IsOpen());
        windows.push_back(window);
        return window.Get();
    }
    // A child of the owner, 30 wide at (7, 9), of the given height.
    GUIWidget* Child(GUIWidget* owner, zk_int16 height, zk_uint32 style = 0) {
        return Window(owner, 7, 9, 30, height, style);
    }
    // Delivers every posting (each handler's postings one pass later) and hands back the size log.
    Log Settle() {
        system->Update(0.0f);
        Log seen;
        seen.swap(sizeLog);
        return seen;
    }
    static void SetHeight(GUIWindowBase* window, zk_int32 height) {
        window->SetWindowPos(window->GetRect().left, window->GetRect().top, -1, height);
    }

    // Declaration order matters: blocksAtStart reads heap in its initialiser, so heap must come
    // first, and the count is taken before the system and the receiver are created.
    ZKTest::GuiTestHeap heap;
    zk_uint32 blocksAtStart = heap.BlockCount();
    ZKTest::GuiStringHeapSwitch strings;
    TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
    Log sizeLog;
    TGUIObjectPtr<ZKTest::GuiTestReceiver> sizes;
    std::vector<TGUIObjectPtr<GUIVertLayouter>> layouters;
    std::vector<TGUIObjectPtr<GUIWidget>> windows;
};

TEST_F(GuiVertLayouterTest, ClassesHandlersAndTheSignalAreRegistered) {
    struct Expected {
        const char* name;
        ZKRF::ZKRuntimeClass* cls;
        ZKRF::ZKRuntimeClass* base;
        std::vector<const char*> methods;
    };
    const Expected classes[] = {
        {"GUILayoutItem", ZKRF::GetRuntimeClassOf<GUILayoutItem>(), ZKRF::GetRuntimeClassOf<GUIMsgReceiver>(), {}},
        {"GUILayouter",
         ZKRF::GetRuntimeClassOf<GUILayouter>(),
         ZKRF::GetRuntimeClassOf<GUILayoutItem>(),
         {"OnOwnerAddChild", "OnOwnerMoved", "OnChildClose"}},
        {"GUIVertLayouter", ZKRF::GetRuntimeClassOf<GUIVertLayouter>(), ZKRF::GetRuntimeClassOf<GUILayouter>(),
         {"OnChildMoved"}},
        {"GUILayoutItem_Window", ZKRF::GetRuntimeClassOf<GUILayoutItem_Window>(),
         ZKRF::GetRuntimeClassOf<GUILayoutItem>(), {"OnWindowMoved"}},
    };
    for (const Expected& e : classes) {
        EXPECT_EQ(ZKRF::FindRuntimeClassByName(e.name), e.cls) << e.name;
        EXPECT_EQ(e.cls->GetBaseClass(), e.base) << e.name;
        for (const char* method : e.methods) EXPECT_NE(e.cls->FindMethod(method), nullptr) << e.name << " " << method;
    }
    // Wrapped in std::string so that the characters are compared and not two pointers.
    EXPECT_EQ(std::string(GUILayoutItem::signalOnSizeChanged.name), "signalOnSizeChanged");
    EXPECT_EQ(GUILayoutItem::signalOnSizeChanged.number, 0u);
}

TEST_F(GuiVertLayouterTest, AnEmptyLayouterNeedsOnlyItsMargins) {
    GUIVertLayouter* layouter = Layouter(150);
    // With no items the content is margin plus margin, 2 + 2 in each direction. The preferred size
    // below is a separate value and follows the 150x300 rectangle instead.
    EXPECT_EQ(layouter->GetContentSize(), (Size{4, 4}));
    EXPECT_EQ(layouter->GetRect(), (Rect{0, 0, 150, 300}));
    EXPECT_EQ(layouter->GetCursorX(), 2);
    EXPECT_EQ(layouter->GetCursorY(), 2);
    EXPECT_EQ(layouter->GetLayoutWidth(), 150);
    EXPECT_EQ(layouter->GetPreferredSize(), (Size{150, 300}));
    EXPECT_TRUE(layouter->RefersTo(layouter));
}

TEST_F(GuiVertLayouterTest, ChildrenStackAtTheOwnersWidthAndGrowthMovesTheOnesBelow) {
    GUIWidget* owner = nullptr;
    GUIVertLayouter* layouter = Layouter(150, &owner);
    GUIWidget* first = Child(owner, 15);
    GUIWidget* second = Child(owner, 25);
    // An entry reads new size, then old size. The first child gives 2 + 15 + 2 = 19, the second 2
    // + 15 + 1 + 25 + 2 = 45. Both steps are reported although they are delivered in a single
    // Settle().
    EXPECT_EQ(Settle(), (Log{"OnSizes(150x19,4x4)", "OnSizes(150x45,150x19)"}));
    // The width is 150 less both margins, 146, so the right edge is 148. The second top is 2 + 15
    // + 1 = 18.
    EXPECT_EQ(first->GetRect(), (Rect{2, 2, 148, 17}));
    EXPECT_EQ(second->GetRect(), (Rect{2, 18, 148, 43}));
    EXPECT_EQ(layouter->GetContentSize(), (Size{150, 45}));
    ASSERT_EQ(layouter->GetItems().size(), 2u);

    SetHeight(first, 40);
    EXPECT_EQ(Settle(), (Log{"OnSizes(150x70,150x45)"}));
    // The new top is 2 + 40 + 1 = 43 and the bottom 43 + 25 = 68; the lower margin makes the
    // content 70 high.
    EXPECT_EQ(second->GetRect(), (Rect{2, 43, 148, 68}));
    EXPECT_EQ(layouter->GetContentSize(), (Size{150, 70}));

    // Becoming only wider re-stacks nothing and reports nothing.
    first->SetWindowPos(2, 2, 100, 40);
    EXPECT_TRUE(Settle().empty());
    EXPECT_EQ(second->GetRect(), (Rect{2, 43, 148, 68}));

    // Three children of 20, 30 and 10 in a 200-wide owner.
    GUIWidget* wide = nullptr;
    GUIVertLayouter* three = Layouter(200, &wide);
    const zk_int16 heights[] = {20, 30, 10};
    // Each top is the previous top plus that child's height plus the spacing: 2 + 20 + 1 = 23,
    // then 23 + 30 + 1 = 54. The last child ends at 64, and the margin brings the content to 66.
    const zk_int32 tops[] = {2, 23, 54};
    std::vector<GUIWidget*> children;
    for (zk_int16 h : heights) children.push_back(Child(wide, h));
    Settle();
    for (std::size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(children[i]->GetRect(), (Rect{2, tops[i], 198, tops[i] + heights[i]})) << i;
    EXPECT_EQ(three->GetContentSize(), (Size{200, 66}));
}

TEST_F(GuiVertLayouterTest, TopLevelUnmanagedAndEarlierChildrenAreLeftAlone) {
    GUIWidget* owner = Window(system->GetRootWindow(), 0, 0, 150, 300, 0);
    GUIWidget* before = Child(owner, 20);
    Settle();
    // Built directly and not through Layouter(), because that helper creates the owner and the
    // layouter together and leaves no moment to attach a child in between. It still goes into
    // layouters so that the destructor ends its life.
    TGUIObjectPtr<GUIVertLayouter> layouter(GUINew<GUIVertLayouter>(owner));
    layouters.push_back(layouter);
    GUIWidget* unmanaged = Child(owner, 20, GUIWS_UNMANAGED);
    GUIWidget* topLevel = Child(owner, 20, GUIWS_TOPLEVEL);
    Settle();
    EXPECT_TRUE(layouter->GetItems().empty());
    for (GUIWidget* w : {before, unmanaged}) EXPECT_EQ(w->GetRect(), (Rect{7, 9, 37, 29}));
    // A stacked child would have become 146 wide.
    EXPECT_EQ(topLevel->GetRect().Width(), 30);
    EXPECT_EQ(layouter->GetContentSize(), (Size{4, 4}));

    // A window that is not open is refused, also when offered directly.
    TGUIObjectPtr<GUIWidget> bare(GUINew<GUIWidget>(GUIString(u"bare")));
    EXPECT_EQ(layouter->AddWindow(bare.Get()), 0);
    EXPECT_EQ(layouter->AddWindow(nullptr), 0);
    before->Close();
    EXPECT_EQ(layouter->AddWindow(before), 0);
    EXPECT_TRUE(layouter->GetItems().empty());
}

TEST_F(GuiVertLayouterTest, NarrowingStopsAtTheMarginsPlusFifty) {
    GUIWidget* owner = nullptr;
    GUIVertLayouter* layouter = Layouter(150, &owner);
    GUIWidget* child = Child(owner, 20);
    Settle();
    layouter->SetRect(Rect{0, 0, 40, 300});
    // The floor is 2 + 2 + 50 = 54, and the child gets the 50 between the margins. Only the layout
    // width is raised; GetRect() keeps the 40 it was given, as the check further down shows. The
    // child is placed within SetRect() itself, while the size report waits for Settle().
    EXPECT_EQ(layouter->GetLayoutWidth(), 54);
    EXPECT_EQ(child->GetRect(), (Rect{2, 2, 52, 22}));
    EXPECT_EQ(layouter->GetContentSize(), (Size{54, 24}));
    EXPECT_EQ(Settle(), (Log{"OnSizes(54x24,150x24)"}));
    // A new height alone places nothing anew.
    layouter->SetRect(Rect{0, 0, 40, 100});
    EXPECT_EQ(child->GetRect(), (Rect{2, 2, 52, 22}));
    // "OnOwnerMoved" has no effect.
    layouter->OnOwnerMoved(Rect{0, 0, 10, 10}, Rect{0, 0, 150, 300});
    EXPECT_EQ(layouter->GetRect(), (Rect{0, 0, 40, 100}));
    EXPECT_TRUE(Settle().empty());
}

TEST_F(GuiVertLayouterTest, AMinimisedOwnersRectangleIsNotTakenOver) {
    GUIWidget* owner = nullptr;
    GUIVertLayouter* layouter = Layouter(150, &owner);
    GUIWidget* child = Child(owner, 20);
    Settle();
    owner->AddState(GUISTATE_MINIMIZED);
    // The same rectangle is offered again after the state is removed, so the minimised state is
    // the only difference between the two outcomes. The child keeps 150 - 4 = 146 first and then
    // gets 90 - 4 = 86.
    layouter->SetRect(Rect{0, 0, 90, 16});
    EXPECT_EQ(layouter->GetRect(), (Rect{0, 0, 150, 300}));
    EXPECT_EQ(child->GetRect().Width(), 146);
    owner->RemoveState(GUISTATE_MINIMIZED);
    layouter->SetRect(Rect{0, 0, 90, 16});
    EXPECT_EQ(layouter->GetRect(), (Rect{0, 0, 90, 16}));
    EXPECT_EQ(child->GetRect().Width(), 86);
}

TEST_F(GuiVertLayouterTest, ClosingAChildClosesTheGap) {
    GUIWidget* owner = nullptr;
    GUIVertLayouter* layouter = Layouter(150, &owner);
    GUIWidget* a = Child(owner, 20);
    GUIWidget* b = Child(owner, 30);
    GUIWidget* c = Child(owner, 10);
    Settle();
    // A counted reference, so that the adapter can still be asked whether it is alive after the
    // layouter has dropped it.
    TGUIObjectPtr<GUILayoutItem> adapterOfA = layouter->GetItems()[0];

    a->Close();
    // Three children need 2 + 20 + 1 + 30 + 1 + 10 + 2 = 66. Without the first, its height and one
    // spacing go, which leaves 45, and the second child moves up to the margin.
    EXPECT_EQ(Settle(), (Log{"OnSizes(150x45,150x66)"}));
    ASSERT_EQ(layouter->GetItems().size(), 2u);
    EXPECT_FALSE(adapterOfA->IsAlive());
    EXPECT_EQ(b->GetRect(), (Rect{2, 2, 148, 32}));
    EXPECT_EQ(c->GetRect(), (Rect{2, 33, 148, 43}));

    // The last item: re-stacked from the first.
    c->Close();
    EXPECT_EQ(Settle(), (Log{"OnSizes(150x34,150x45)"}));
    b->Close();
    EXPECT_EQ(Settle(), (Log{"OnSizes(4x4,150x34)"}));
    EXPECT_TRUE(layouter->GetItems().empty());
    EXPECT_EQ(layouter->GetCursorY(), 2);

    // Removing what no item refers to changes nothing.
    layouter->RemoveItem(owner);
    EXPECT_TRUE(Settle().empty());
}

TEST_F(GuiVertLayouterTest, AWindowAdapterOutlivingItsWindowIsHarmless) {
    GUIWidget* window = Window(system->GetRootWindow(), 5, 6, 40, 20, 0);
    // The adapter stands alone here, without a layouter, and passes rectangles straight to and
    // from its window.
    TGUIObjectPtr<GUILayoutItem_Window> item(GUINew<GUILayoutItem_Window>(window));
    EXPECT_EQ(item->GetSystem(), system.Get());
    EXPECT_EQ(item->GetPreferredSize(), (Size{40, 20}));
    EXPECT_EQ(item->GetRect(), (Rect{5, 6, 45, 26}));
    EXPECT_TRUE(item->RefersTo(window));
    EXPECT_FALSE(item->RefersTo(nullptr));
    item->SetRect(Rect{1, 2, 61, 32});
    EXPECT_EQ(window->GetRect(), (Rect{1, 2, 61, 32}));

    // From here the adapter answers with zeros and SetRect() no longer reaches the window. The
    // window's own rectangle can still be read because the fixture holds a reference to it.
    window->EndLife();
    EXPECT_EQ(item->GetMinSize(), (Size{0, 0}));
    EXPECT_EQ(item->GetRect(), (Rect{0, 0, 0, 0}));
    item->SetRect(Rect{0, 0, 10, 10});
    EXPECT_EQ(window->GetRect(), (Rect{1, 2, 61, 32}));
    Settle();
}

}  // namespace GuiVertLayouterTests
