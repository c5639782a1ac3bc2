// The window base: dispatch by message kind, the creation rules and their failures, SetWindowPos,
// the two-step close, the disable counters, focus navigation, hit testing, coordinates, the frame
// drawing, the reflected update handler and the property label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/GuiTestReceiver.h"
#include "Fixtures/GuiTestWindows.h"
#include "Fixtures/RecordingRender.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIPropertyLabel.h"
#include "GuiFramework/GUISignalRouter.h"
#include "GuiFramework/GUIWindowManager.h"

namespace {

using namespace GuiFramework;
using ZKTest::GuiTestWindow;
typedef std::vector<std::string> Log;
typedef TGUI_RECT<zk_int32> Rect;

// The window's style is the part that varies most between tests; the last field is left at 0
// throughout.
GUIWindowCreateInfo Info(zk_int16 l, zk_int16 t, zk_int16 r, zk_int16 b, zk_uint32 style) {
    return GUIWindowCreateInfo{{l, t, r, b}, style, 0};
}

// Sets up an 800 x 600 system whose windows write their hook calls to one shared log. Windows are
// held by the tests' local pointers, which are gone before the destructor runs, so the block count
// there sees only what the system or a stray reference kept.
class GuiWindowBaseTest : public ::testing::Test {
protected:
    GuiWindowBaseTest() {
        // Comes before any test connects a receiver, because Connect finds the handler by its
        // name.
        ZKTest::RegisterGuiTestReceivers();
        system = GUINew<ZKTest::GuiWindowTestSystem>();
        system->Initialize(Rect{0, 0, 800, 600});
    }
    // Shutdown and the release of the system must both precede the count. As a member, system
    // would otherwise be released only after this body, and its blocks would look like a leak.
    ~GuiWindowBaseTest() override {
        system->Shutdown();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }

    GUIWindowBase* Root() { return system->GetRootWindow(); }
    GUIWindowManager* Manager() { return system->GetWindowManager(); }
    // A window created under the parent (the root when none); the test checks Create itself
    // where it matters.
    TGUIObjectPtr<GuiTestWindow> Make(GUIWindowBase* parent, const GUIWindowCreateInfo& info, bool container = false) {
        TGUIObjectPtr<GuiTestWindow> w(GUINew<GuiTestWindow>(u"w", &log));
        w->takesChildren = container;
        created = w->Create(parent != nullptr ? parent : Root(), info);
        return w;
    }
    // Delivers the queued signals without running a frame, which lets a test look at the state
    // between posting and delivery.
    void Deliver() { system->GetRouter()->Deliver(); }

    ZKTest::GuiTestHeap heap;
    zk_uint32 blocksAtStart = heap.BlockCount();
    TGUIObjectPtr<ZKTest::GuiWindowTestSystem> system;
    Log log;
    zk_int32 created = 0;
};

// Goes through the kinds 1 to 24, where the array index is the kind, so entry 0 stays unused. The
// frame handlers from 13 on also receive the hit code, logged as 7, except the frame's
// mouse-leave; the client handlers do not get it.
TEST_F(GuiWindowBaseTest, DispatchCallsTheOneHandlerOfTheKind) {
    const char* const names[25] = {nullptr,
                                   "OnMouseMove (5,6)",
                                   "OnMouseLeave (5,6)",
                                   "OnLButtonDown (5,6)",
                                   "OnLButtonUp (5,6)",
                                   "OnRButtonDown (5,6)",
                                   "OnRButtonUp (5,6)",
                                   "OnMButtonDown (5,6)",
                                   "OnMButtonUp (5,6)",
                                   "OnLButtonDblClk (5,6)",
                                   "OnRButtonDblClk (5,6)",
                                   "OnMButtonDblClk (5,6)",
                                   "OnMouseWheel (5,6)",
                                   "OnNcMouseMove 7 (5,6)",
                                   "OnNcMouseLeave (5,6)",
                                   "OnNcLButtonDown 7 (5,6)",
                                   "OnNcLButtonUp 7 (5,6)",
                                   "OnNcRButtonDown 7 (5,6)",
                                   "OnNcRButtonUp 7 (5,6)",
                                   "OnNcMButtonDown 7 (5,6)",
                                   "OnNcMButtonUp 7 (5,6)",
                                   "OnNcLButtonDblClk 7 (5,6)",
                                   "OnNcRButtonDblClk 7 (5,6)",
                                   "OnNcMButtonDblClk 7 (5,6)",
                                   "OnNcMouseWheel 7 (5,6)"};
    // The window is never created: dispatch needs neither a system nor a parent.
    TGUIObjectPtr<GuiTestWindow> w(GUINew<GuiTestWindow>(u"w", &log));
    // An unusual answer, so that the check below proves the handler's own result is passed back
    // and not a fixed 0 or 1.
    w->answer = 9;
    GUIMessage message{0, GUIHT_LEFT, GUIPointerState{}};
    message.payload.x = 5;
    message.payload.y = 6;
    for (zk_uint32 kind = 1; kind <= 24; ++kind) {
        log.clear();
        // Cleared for each kind, or a pointer left by the previous handler would satisfy the
        // check.
        w->lastPointer = nullptr;
        message.kind = kind;
        EXPECT_EQ(w->DispatchMessage(message), 9) << kind;
        EXPECT_EQ(log, Log{names[kind]}) << kind;
        // Compares addresses: the handler gets the message's own payload, not a copy of it.
        EXPECT_EQ(w->lastPointer, &message.payload) << kind;
    }
    log.clear();
    // Both sides of the valid range and the largest value. They answer 0, not 9, and leave the log
    // empty, so no handler ran.
    for (zk_uint32 kind : {0u, 25u, 0xFFFFFFFFu}) {
        message.kind = kind;
        EXPECT_EQ(w->DispatchMessage(message), 0) << kind;
    }
    EXPECT_TRUE(log.empty());
}

// Two stages strip the style. Create drops the thin frame when a thick one is also asked for,
// which is what the pre-create hook sees; the base's part then removes the caption and the thick
// frame, so none of the three bits is left on the open window.
TEST_F(GuiWindowBaseTest, CreateKeepsOnlyTheThickFrameAndTheBaseRemovesCaptionAndThickFrame) {
    TGUIObjectPtr<GuiTestWindow> w =
        Make(nullptr, Info(0, 0, 100, 50, GUIWS_TOPLEVEL | GUIWS_CAPTION | GUIWS_THINFRAME | GUIWS_THICKFRAME));
    ASSERT_EQ(created, 1);
    EXPECT_EQ(w->preCreateStyle & (GUIWS_THINFRAME | GUIWS_THICKFRAME | GUIWS_CAPTION), GUIWS_THICKFRAME | GUIWS_CAPTION);
    EXPECT_EQ(w->GetStyle() & (GUIWS_THINFRAME | GUIWS_THICKFRAME | GUIWS_CAPTION), 0u);
    EXPECT_EQ(w->GetOpenState(), GUIWindowBase::kOpen);
    EXPECT_EQ(w->GetSystem(), system.Get());
    EXPECT_EQ(w->GetPainter(), system->GetPainter());
    EXPECT_EQ(w->GetParent(), Root());
}

// Shows the layer each style gives and which of the layer bits survive. Topmost together with back
// is a contradiction: both bits are cleared and the window lands in the ordinary layer, 0x3000. A
// window that is not top-level gets layer 0 and loses its layer bits.
TEST_F(GuiWindowBaseTest, LayerBitsGiveTheLayerOfTopLevelWindowsOnly) {
    struct Row {
        zk_uint32 style;
        zk_uint16 layer;
        zk_uint32 bitsLeft;
    };
    constexpr zk_uint32 kLayerBits = GUIWS_TOPMOST | GUIWS_BACK | GUIWS_BOTTOMMOST;
    const Row rows[] = {
        {GUIWS_TOPLEVEL | GUIWS_BOTTOMMOST, 0x1000, GUIWS_BOTTOMMOST},
        {GUIWS_TOPLEVEL | GUIWS_BACK, 0x2000, GUIWS_BACK},
        {GUIWS_TOPLEVEL, 0x3000, 0},
        {GUIWS_TOPLEVEL | GUIWS_TOPMOST, 0xF000, GUIWS_TOPMOST},
        {GUIWS_TOPLEVEL | GUIWS_TOPMOST | GUIWS_BACK, 0x3000, 0},
        {GUIWS_BACK, 0, 0},
        {GUIWS_TOPMOST, 0, 0},
    };
    for (const Row& row : rows) {
        TGUIObjectPtr<GuiTestWindow> w = Make(nullptr, Info(0, 0, 50, 50, row.style));
        ASSERT_EQ(created, 1) << std::hex << row.style;
        EXPECT_EQ(w->GetLayer(), row.layer) << std::hex << row.style;
        EXPECT_EQ(w->GetStyle() & kLayerBits, row.bitsLeft) << std::hex << row.style;
    }
    // The no-activate style follows the same rule: it is kept on a top-level window and removed
    // from others. The temporary pointer holds the window until the end of the expression.
    EXPECT_EQ(Make(nullptr, Info(0, 0, 50, 50, GUIWS_NOACTIVATE))->GetStyle() & GUIWS_NOACTIVATE, 0u);
    EXPECT_NE(Make(nullptr, Info(0, 0, 50, 50, GUIWS_TOPLEVEL | GUIWS_NOACTIVATE))->GetStyle() & GUIWS_NOACTIVATE, 0u);
}

// Covers the refusals that come before Create has touched anything. The parents are none, the
// window itself, one that takes no children and a dead one. Because nothing was changed, the same
// object can still be created properly afterwards.
TEST_F(GuiWindowBaseTest, RefusedCreateChangesNothingAndTheWindowCanStillBeCreated) {
    TGUIObjectPtr<GuiTestWindow> plain = Make(nullptr, Info(0, 0, 50, 50, 0));  // takes no children
    TGUIObjectPtr<GuiTestWindow> dead(GUINew<GuiTestWindow>(u"dead"));
    dead->takesChildren = true;
    dead->EndLife();
    TGUIObjectPtr<GuiTestWindow> w(GUINew<GuiTestWindow>(u"w"));
    // The casts give the list one element type, without which it could not be deduced from a null
    // pointer and several window pointers.
    for (GUIWindowBase* parent : {static_cast<GUIWindowBase*>(nullptr), static_cast<GUIWindowBase*>(w.Get()),
                                  static_cast<GUIWindowBase*>(plain.Get()), static_cast<GUIWindowBase*>(dead.Get())}) {
        EXPECT_EQ(w->Create(parent, Info(0, 0, 50, 50, 0)), 0);
        EXPECT_TRUE(w->IsAlive());
        EXPECT_EQ(w->GetOpenState(), 0);
        EXPECT_EQ(w->GetSystem(), nullptr);
    }
    EXPECT_EQ(w->Create(Root(), Info(0, 0, 50, 50, 0)), 1);
    EXPECT_EQ(w->Create(Root(), Info(0, 0, 50, 50, 0)), 0) << "created once only";
}

// A failure in a hook comes later than the refusals above, when the window is already in its
// parent's list. It therefore ends the window's life instead of leaving it reusable.
TEST_F(GuiWindowBaseTest, FailedCreateLeavesADeadWindowInItsParentsChildList) {
    // Step 0 fails in the pre-create hook and step 1 in the create hook; the outcome must be the
    // same.
    for (int step = 0; step < 2; ++step) {
        TGUIObjectPtr<GuiTestWindow> w(GUINew<GuiTestWindow>(u"w"));
        (step == 0 ? w->preCreateAnswer : w->onCreateAnswer) = 0;
        EXPECT_EQ(w->Create(Root(), Info(0, 0, 50, 50, GUIWS_TOPLEVEL)), 0) << step;
        EXPECT_FALSE(w->IsAlive()) << step;
        EXPECT_EQ(w->GetOpenState(), 0) << step;
        EXPECT_EQ(w->GetSystem(), nullptr) << step;
        EXPECT_EQ(w->GetParent(), nullptr) << step;
        EXPECT_EQ(w->GetPainter(), nullptr) << step;
        // The link is broken on one side only: the window no longer knows a parent, yet the
        // parent's list still holds it as its last entry. Code that walks a child list must be
        // ready to meet dead windows.
        const GUIWindowArray& siblings = *Root()->GetChildren();
        EXPECT_EQ(siblings.back().Get(), w.Get()) << step;
        EXPECT_EQ(w->Create(Root(), Info(0, 0, 50, 50, 0)), 0) << step << ": only fit for destruction";
        EXPECT_EQ(Manager()->CountOpenWindows(), 0) << step;
    }
}

// Starts from a 100 x 50 window at (10, 20) in each row. A width and height of -1 keep the size.
// Sizes are held between 10 and 2048, so a width of 5000 gives a right edge of 10 + 2048 = 2058
// and a height of 5 gives a bottom of 20 + 10 = 30.
TEST_F(GuiWindowBaseTest, SetWindowPosClampsMovesAndReportsOnlyChanges) {
    struct Row {
        zk_int32 x, y, width, height;
        Rect expected;
        // The hooks in the order they must run: layout, then move, then the rectangle change with
        // the new and the old rectangle. An empty list means the call had no effect.
        Log hooks;
    };
    const std::string before = "(10,20,110,70)";
    // Other negative sizes refuse the whole call, so with (99, 99, 50, -3) even the valid position
    // and width are ignored. Asking for the present position and size is no change and reports
    // nothing.
    const Row rows[] = {
        {30, 40, -1, -1, {30, 40, 130, 90}, {"OnMoved", "OnRectChanged (30,40,130,90) " + before}},
        {10, 20, 5000, 5, {10, 20, 2058, 30}, {"OnLayoutChanged", "OnRectChanged (10,20,2058,30) " + before}},
        {0, 0, 5, 5, {0, 0, 10, 10}, {"OnLayoutChanged", "OnMoved", "OnRectChanged (0,0,10,10) " + before}},
        {10, 20, -2, 50, {10, 20, 110, 70}, {}},
        {99, 99, 50, -3, {10, 20, 110, 70}, {}},
        {10, 20, 100, 50, {10, 20, 110, 70}, {}},
        {10, 20, -1, -1, {10, 20, 110, 70}, {}},
    };
    Log moves;
    TGUIObjectPtr<ZKTest::GuiTestReceiver> receiver(GUINew<ZKTest::GuiTestReceiver>(&moves));
    for (const Row& row : rows) {
        TGUIObjectPtr<GuiTestWindow> w = Make(nullptr, Info(10, 20, 110, 70, GUIWS_BORDER));
        system->Connect(w.Get(), &GUIWindowBase::signalOnMove, receiver.Get(), "OnRects", 0, 0);
        // Cleared after the creation so that only the hooks of SetWindowPos are compared.
        log.clear();
        moves.clear();
        w->SetWindowPos(row.x, row.y, row.width, row.height);
        // The hooks run inside SetWindowPos, but the move signal is queued and reaches the
        // receiver only here.
        Deliver();
        EXPECT_EQ(w->GetRect(), row.expected) << row.x << "," << row.width;
        EXPECT_EQ(log, row.hooks) << row.x << "," << row.width;
        // The receiver's text holds the new rectangle and then the old one, so a handler can work
        // out the shift without having remembered anything.
        const Rect& r = row.expected;
        if (row.hooks.empty())
            EXPECT_TRUE(moves.empty()) << row.x << "," << row.width;
        else
            EXPECT_EQ(moves, Log{"OnRects(" + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                                 std::to_string(r.right) + " " + std::to_string(r.bottom) + ",10 20 110 70)"});
        // The client rectangle follows the size (border of 2).
        EXPECT_EQ(w->GetLocalClientRect().right, r.Width() - 2);
    }
}

// Follows one window from Close to the release of its memory, and separates the end of its life,
// when it leaves the system, from the moment its object is freed.
TEST_F(GuiWindowBaseTest, CloseRunsInTwoDeliveredStepsAndTheWindowIsFreedByItsLastHolder) {
    TGUIObjectPtr<GuiTestWindow> never(GUINew<GuiTestWindow>(u"never"));
    EXPECT_EQ(never->Close(), 0);

    TGUIObjectPtr<GuiTestWindow> parent = Make(nullptr, Info(0, 0, 200, 200, 0), true);
    // Watched through the window's destroyed pointer. It tells whether the object itself is gone,
    // which cannot be asked of the window any more. It must outlive the window.
    bool freed = false;
    GuiTestWindow* w = GUINew<GuiTestWindow>(u"child");
    w->destroyed = &freed;
    // Keeps the object valid, so the plain pointer w can still be used after the window has died.
    // Past the reset of this holder, w must not be touched.
    TGUIObjectPtr<GuiTestWindow> held(w);
    ASSERT_EQ(w->Create(parent.Get(), Info(0, 0, 50, 50, 0)), 1);

    // A handler of "signalPreClose" still finds the window alive and closing.
    struct Seen {
        GuiTestWindow* window;
        std::vector<int> states;
    } seen{w, {}};
    Log calls;
    TGUIObjectPtr<ZKTest::GuiTestReceiver> receiver(GUINew<ZKTest::GuiTestReceiver>(&calls));
    // The callback captures nothing and gets its state through this pointer, which refers to a
    // local and so must stay valid until the delivery is over.
    receiver->duringContext = &seen;
    receiver->during = [](ZKTest::GuiTestReceiver&, void* context) {
        Seen& s = *static_cast<Seen*>(context);
        // Records -1 for a dead window, which keeps it apart from any open state.
        s.states.push_back(s.window->IsAlive() ? s.window->GetOpenState() : -1);
    };
    system->Connect(w, &GUIWindowBase::signalPreClose, receiver.Get(), "OnNothing", 0, 0);

    EXPECT_EQ(w->Close(), 1);
    EXPECT_EQ(w->GetOpenState(), GUIWindowBase::kClosing);
    // Measured after the first Close, so the comparison shows whether the second one adds to the
    // queue. The second still answers 1, since the window is closing as asked.
    const zk_size_t queued = system->GetRouter()->GetPendingQueue().size();
    EXPECT_EQ(w->Close(), 1);
    EXPECT_EQ(system->GetRouter()->GetPendingQueue().size(), queued) << "the second Close posts nothing";
    EXPECT_TRUE(w->IsAlive());

    // One delivery carries out both steps: the pre-close signal with the window still alive, then
    // the end of its life. The second step is posted while the first is being handled and is
    // picked up by the same run.
    Deliver();
    EXPECT_EQ(seen.states, std::vector<int>{GUIWindowBase::kClosing});
    EXPECT_FALSE(w->IsAlive());
    EXPECT_EQ(w->GetOpenState(), 0);
    EXPECT_EQ(w->GetSystem(), nullptr);
    EXPECT_EQ(w->GetParent(), nullptr);
    EXPECT_EQ(w->Close(), 0);

    // The parent's child list still holds it, and so do its dead connections until a purge meets
    // them; then the last holder frees it.
    parent->Close();
    Deliver();
    // The null arguments act as wildcards over signal and handler. The call is made for its side
    // effect: going through the connections makes it drop the dead ones and their references.
    system->Disconnect(w, nullptr, receiver.Get(), nullptr);
    // Only the test's own pointer is left at this point, so releasing it has to free the window.
    EXPECT_FALSE(freed);
    held.Reset();
    EXPECT_TRUE(freed);
}

// A handler may close a window and go on using it: Close only posts, so the window is still alive
// when the handler continues.
TEST_F(GuiWindowBaseTest, ClosingAWindowInsideItsOwnHandlerDestroysItAfterTheHandler) {
    TGUIObjectPtr<GuiTestWindow> w = Make(nullptr, Info(0, 0, 50, 50, 0));
    struct Seen {
        GuiTestWindow* window;
        // Starts as false, so the test also fails if the handler is not called at all.
        bool aliveAfterClose = false;
    } seen{w.Get()};
    TGUIObjectPtr<ZKTest::GuiTestReceiver> receiver(GUINew<ZKTest::GuiTestReceiver>(nullptr));
    receiver->duringContext = &seen;
    receiver->during = [](ZKTest::GuiTestReceiver&, void* context) {
        Seen& s = *static_cast<Seen*>(context);
        s.window->Close();
        s.aliveAfterClose = s.window->IsAlive();
    };
    system->Connect(system.Get(), &GUISystem::signalOnUpdate, receiver.Get(), "OnFloat", 0, 0);
    system->Update(0.1f);
    EXPECT_TRUE(seen.aliveAfterClose);
    EXPECT_FALSE(w->IsAlive()) << "both close steps run within the same delivery";
}

// There are two counters. Disable raises both the frame counter and the input counter, whereas
// DisableClientInput raises the input counter alone. The blocked queries look at the window and
// walk up through its parents.
TEST_F(GuiWindowBaseTest, DisableCountersAndTheirUpwardWalks) {
    TGUIObjectPtr<GuiTestWindow> top = Make(nullptr, Info(0, 0, 300, 300, GUIWS_TOPLEVEL), true);
    TGUIObjectPtr<GuiTestWindow> child = Make(top.Get(), Info(0, 0, 100, 100, 0), true);
    TGUIObjectPtr<GuiTestWindow> grandchild = Make(child.Get(), Info(0, 0, 50, 50, 0));

    // Enabling what is not disabled is refused with 0, so a counter cannot drop below zero.
    EXPECT_EQ(child->Enable(), 0);
    EXPECT_EQ(child->EnableClientInput(), 0);
    EXPECT_EQ(child->Disable(), 1);
    EXPECT_EQ(child->GetInputDisableCount(), 1);
    EXPECT_EQ(child->IsFrameInputBlocked(), 1);
    EXPECT_EQ(child->Enable(), 1);
    EXPECT_EQ(child->GetDisableCount(), 0);
    EXPECT_EQ(child->GetInputDisableCount(), 0);

    // Client input blocked on the child: its descendants lose client and frame input, the child
    // keeps its frame input, and the walk stops at the top-level window.
    EXPECT_EQ(child->DisableClientInput(), 1);
    // The child's client is blocked for itself and for everything inside it. Its frame is not part
    // of its own client, so it still takes input there, while the grandchild lies wholly within
    // that client and loses both.
    EXPECT_EQ(child->IsClientInputBlocked(), 1);
    EXPECT_EQ(grandchild->IsClientInputBlocked(), 1);
    EXPECT_EQ(grandchild->IsFrameInputBlocked(), 1);
    EXPECT_EQ(child->IsFrameInputBlocked(), 0);
    EXPECT_EQ(top->IsClientInputBlocked(), 0);
    EXPECT_EQ(top->DisableClientInput(), 1);
    TGUIObjectPtr<GuiTestWindow> other = Make(nullptr, Info(0, 0, 50, 50, GUIWS_TOPLEVEL));
    // The root is disabled to show that the block does not reach a top-level window, whose walk
    // ends at itself.
    EXPECT_EQ(Root()->DisableClientInput(), 1);
    EXPECT_EQ(other->IsClientInputBlocked(), 0) << "a top-level window ends the walk";
    EXPECT_EQ(Root()->EnableClientInput(), 1);

    // The child's counter is already at 1, so 65534 more calls bring it to 65535. The assertion
    // leaves the test at the first failure rather than reporting thousands.
    for (int i = 0; i < 65534; ++i) ASSERT_EQ(child->DisableClientInput(), 1);
    EXPECT_EQ(child->DisableClientInput(), 0) << "the counter stops at 65535";
    // Disable still succeeds with the input counter full. That counter must stay at its limit:
    // wrapping round to 0 would unblock the window.
    EXPECT_EQ(child->Disable(), 1) << "the frame counter is separate";
    EXPECT_EQ(child->GetInputDisableCount(), 65535);
}

// Previous and next follow a depth-first order through the tree. A window comes before its
// children, and the children of a minimised window are passed over.
TEST_F(GuiWindowBaseTest, FocusCommandsWalkTheTree) {
    // top ─┬─ a ─┬─ a1
    //      │     └─ a2 ── a2x
    //      ├─ m (minimised) ── m1
    //      └─ b ── b1
    TGUIObjectPtr<GuiTestWindow> top = Make(nullptr, Info(0, 0, 400, 400, GUIWS_TOPLEVEL), true);
    TGUIObjectPtr<GuiTestWindow> a = Make(top.Get(), Info(0, 0, 100, 100, 0), true);
    TGUIObjectPtr<GuiTestWindow> a1 = Make(a.Get(), Info(0, 0, 10, 10, 0));
    TGUIObjectPtr<GuiTestWindow> a2 = Make(a.Get(), Info(0, 0, 10, 10, 0), true);
    TGUIObjectPtr<GuiTestWindow> a2x = Make(a2.Get(), Info(0, 0, 10, 10, 0));
    TGUIObjectPtr<GuiTestWindow> m = Make(top.Get(), Info(0, 0, 100, 100, 0), true);
    TGUIObjectPtr<GuiTestWindow> m1 = Make(m.Get(), Info(0, 0, 10, 10, 0));
    TGUIObjectPtr<GuiTestWindow> b = Make(top.Get(), Info(0, 0, 100, 100, 0), true);
    TGUIObjectPtr<GuiTestWindow> b1 = Make(b.Get(), Info(0, 0, 10, 10, 0));
    // Set after the children are made and directly as a state, as the walk only needs the flag and
    // no real minimising.
    m->AddState(GUISTATE_MINIMIZED);

    struct Row {
        GuiTestWindow* from;
        zk_uint8 code;
        GuiTestWindow* focused;  // null: the command answers 0
    };
    const Row rows[] = {
        {a.Get(), GUICMD_FOCUSPREV, top.Get()},    // first child: the parent
        {m.Get(), GUICMD_FOCUSPREV, a2x.Get()},    // the deepest last descendant of a
        {b.Get(), GUICMD_FOCUSPREV, m.Get()},      // not into the minimised window
        {a2x.Get(), GUICMD_FOCUSNEXT, m.Get()},    // up two levels to the next sibling
        {b1.Get(), GUICMD_FOCUSNEXT, nullptr},     // the top-level window ends the walk
        {top.Get(), GUICMD_FOCUSCHILD, a.Get()},
        {m.Get(), GUICMD_FOCUSCHILD, nullptr},     // minimised
        {a1.Get(), GUICMD_FOCUSPARENT, a.Get()},
        {top.Get(), GUICMD_FOCUSPARENT, nullptr},
        {top.Get(), GUICMD_FOCUSPREV, nullptr},
        {a.Get(), GUICMD_PUSH, nullptr},
    };
    for (const Row& row : rows) {
        // Each row starts by focusing its own window, so the rows do not depend on each other or
        // on their order.
        ASSERT_TRUE(system->FocusWindow(row.from));
        const GUICommand command{row.code, 0, 0};
        EXPECT_EQ(row.from->OnCommand(command), row.focused != nullptr ? 1 : 0) << int(row.code);
        // A refused command must leave the focus where it was.
        EXPECT_EQ(Manager()->GetFocusWindow(), row.focused != nullptr ? row.focused : row.from) << int(row.code);
    }
    // The last row focused a, while earlier rows had focused top, so the flag has to be taken from
    // the old window when the focus moves.
    EXPECT_TRUE(a->HasState(GUISTATE_FOCUSED) && !top->HasState(GUISTATE_FOCUSED));
}

// A frame of 1 and a border of 2 make an inset of 3 on all sides.
TEST_F(GuiWindowBaseTest, HitTestAndClientRectangleOfFrameAndBorder) {
    TGUIObjectPtr<GuiTestWindow> w = Make(nullptr, Info(10, 20, 110, 70, GUIWS_THINFRAME | GUIWS_BORDER));
    EXPECT_EQ(w->GetLocalClientRect(), (TGUI_RECT<zk_int16>{3, 3, 97, 47}));
    struct Row {
        zk_int32 x, y, hit;
    };
    // Points are in the parent's coordinates. The client starts at (10 + 3, 20 + 3) = (13, 23),
    // and its right and bottom edges, 10 + 97 = 107 and 20 + 47 = 67, are already outside, so
    // (106, 66) is the last point within.
    const Row rows[] = {{13, 23, GUIHT_CLIENT}, {106, 66, GUIHT_CLIENT}, {12, 30, GUIHT_NOWHERE},
                        {107, 30, GUIHT_NOWHERE}, {50, 67, GUIHT_NOWHERE}, {500, 500, GUIHT_NOWHERE}};
    for (const Row& row : rows) EXPECT_EQ(w->HitTest(row.x, row.y), row.hit) << row.x << "," << row.y;
    // The reverse of the layout: a client of 94 x 44 grows by 3 on each side. The base adds
    // nothing for a caption, in line with Create removing that style.
    EXPECT_EQ(GUIWindowBase::AdjustWindowRect(system.Get(), Rect{0, 0, 94, 44}, GUIWS_THINFRAME | GUIWS_BORDER),
              (Rect{-3, -3, 97, 47}));
    EXPECT_EQ(GUIWindowBase::AdjustWindowRect(system.Get(), Rect{0, 0, 94, 44}, GUIWS_CAPTION), (Rect{0, 0, 94, 44}));
}

// The parent's client starts at (103, 53): its position plus 3 for frame and border. The child at
// (5, 6) therefore has its screen rectangle at (108, 59). Its screen origin also takes in the
// parent's scroll origin of (-10, -20) and is (98, 39).
TEST_F(GuiWindowBaseTest, ScreenCoordinatesAddTheScrollOriginOnlyToTheScreenOrigin) {
    TGUIObjectPtr<GuiTestWindow> top =
        Make(nullptr, Info(100, 50, 400, 350, GUIWS_TOPLEVEL | GUIWS_THINFRAME | GUIWS_BORDER), true);
    top->origin = TGUI_POINT<zk_int32>{-10, -20};
    TGUIObjectPtr<GuiTestWindow> child = Make(top.Get(), Info(5, 6, 55, 46, GUIWS_BORDER));
    TGUI_POINT<zk_int32> p{0, 0};
    Rect r{0, 0, 0, 0};
    top->GetScreenOrigin(p);
    // The window's own scroll origin does not shift it; that value applies to its children.
    EXPECT_EQ(p, (TGUI_POINT<zk_int32>{100, 50}));
    top->ScreenToRectSpaceOffset(p);
    EXPECT_EQ(p, (TGUI_POINT<zk_int32>{0, 0}));
    top->GetScreenRect(r);
    EXPECT_EQ(r, (Rect{100, 50, 400, 350}));

    child->GetScreenOrigin(p);
    EXPECT_EQ(p, (TGUI_POINT<zk_int32>{98, 39}));
    child->GetScreenClientRect(r);
    // The client rectangle builds on the scrolled origin: (98 + 2, 39 + 2) for the border of 2,
    // and 46 x 36 in size.
    EXPECT_EQ(r, (Rect{100, 41, 146, 77}));
    child->ScreenToClientOffset(p);
    // Offsets are what must be added to a screen point, hence the negated client origin. The call
    // replaces what p held before.
    EXPECT_EQ(p, (TGUI_POINT<zk_int32>{-100, -41}));
    child->GetScreenRect(r);
    EXPECT_EQ(r, (Rect{108, 59, 158, 99}));
    child->ScreenToRectSpaceOffset(p);
    // This one leads into the space in which the child's own rectangle is given, the parent's
    // client at (103, 53), without the scroll origin.
    EXPECT_EQ(p, (TGUI_POINT<zk_int32>{-103, -53}));
    EXPECT_EQ(child->GetTopLevel(), top.Get());
    TGUIObjectPtr<GuiTestWindow> loose(GUINew<GuiTestWindow>(u"loose"));
    EXPECT_EQ(loose->GetTopLevel(), nullptr);
}

// The three parts are nested: the outline covers 0 to 1, the raised frame 1 to 3 and the sunken
// border 3 to 5. A raised edge starts with the base colour brightened by 1.4 and a sunken one with
// it darkened to 0.6.
TEST_F(GuiWindowBaseTest, DrawFrameDrawsOutlineRaisedFrameAndSunkenBorder) {
    system->SetMetric(2, 3);  // thin frame of 3: a 1-pixel outline and a raised 2-pixel frame
    TGUIObjectPtr<GuiTestWindow> w = Make(nullptr, Info(10, 20, 110, 70, GUIWS_THINFRAME | GUIWS_BORDER));
    ZKTest::RecordingRender render;
    GUIDrawContext context(&render);
    w->DrawFrame(context);
    ASSERT_EQ(render.primitives.size(), 3u);
    // For these shapes point 0 is the outer corner and point 1 the matching inner one, so the two
    // together give the thickness of a ring.
    const auto first = [&](std::size_t i) { return render.Points(i).at(0); };
    const auto inner = [&](std::size_t i) { return render.Points(i).at(1); };
    EXPECT_EQ(first(0), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(inner(0), std::make_pair(1.0f, 1.0f));
    EXPECT_EQ(render.primitives[0].vertices[0].color, 0xFF303060u);
    EXPECT_EQ(first(1), std::make_pair(1.0f, 1.0f));
    EXPECT_EQ(inner(1), std::make_pair(3.0f, 3.0f));
    EXPECT_EQ(render.primitives[1].vertices[0].color, GUIDrawContext::ScaleColor(0xFFB4B4B4u, 1.4f, 1.0f));
    EXPECT_EQ(first(2), std::make_pair(3.0f, 3.0f));
    EXPECT_EQ(inner(2), std::make_pair(5.0f, 5.0f));
    EXPECT_EQ(render.primitives[2].vertices[0].color, GUIDrawContext::ScaleColor(0xFFB4B4B4u, 0.6f, 1.0f));
    for (const auto& primitive : render.primitives) EXPECT_EQ(primitive.blendMode, 0u);

    // The same recording is used again, so the frame's primitives have to go before Draw is
    // counted.
    render.primitives.clear();
    w->Draw(context);
    ASSERT_EQ(render.primitives.size(), 1u);
    EXPECT_EQ(render.primitives[0].vertices[0].color, 0xC8FF2080u);
    // The inset is now 3 + 2 = 5 on each side, which leaves 100 - 10 = 90 by 50 - 10 = 40.
    EXPECT_EQ(render.Points(0).back(), std::make_pair(90.0f, 40.0f)) << "the client size";
    EXPECT_EQ(render.primitives[0].blendMode, 1u) << "translucent";

    w->DrawBackdrop(context);
    EXPECT_EQ(render.blurs, (std::vector<Rect>{Rect{0, 0, 100, 50}})) << "the painter's backdrop over the window";
}

// The system here is constructed but not initialised, so it has no window manager. Creating a root
// then fails partway and ends the window's life, whereas a null system is refused up front and
// leaves the window untouched.
TEST_F(GuiWindowBaseTest, WithoutAWindowManagerNothingCanBeCreated) {
    TGUIObjectPtr<ZKTest::GuiWindowTestSystem> bare(GUINew<ZKTest::GuiWindowTestSystem>());
    TGUIObjectPtr<GuiTestWindow> w(GUINew<GuiTestWindow>(u"w"));
    EXPECT_EQ(w->CreateRoot(bare.Get(), Info(0, 0, 50, 50, GUIWS_TOPLEVEL)), 0);
    EXPECT_FALSE(w->IsAlive());
    EXPECT_EQ(w->GetSystem(), nullptr);
    EXPECT_EQ(bare->GetRootWindow(), nullptr);
    EXPECT_EQ(bare->RegisterWindow(w.Get()), 0);
    EXPECT_FALSE(bare->SetCapture(w.Get(), GUICAPTURE_CLIENT));
    TGUIObjectPtr<GuiTestWindow> v(GUINew<GuiTestWindow>(u"v"));
    EXPECT_EQ(v->CreateRoot(nullptr, Info(0, 0, 50, 50, 0)), 0);
    EXPECT_TRUE(v->IsAlive()) << "a missing system changes nothing";
}

// The log also gives the frame time passed to the override, so the two entries show one call per
// frame, each with its own time.
TEST_F(GuiWindowBaseTest, UpdateHandlerRunsTheOverrideEveryFrameUntilDisconnected) {
    TGUIObjectPtr<GuiTestWindow> w = Make(nullptr, Info(0, 0, 50, 50, 0));
    log.clear();
    EXPECT_EQ(w->SetUpdateHandler(1), 1);
    system->Update(0.25f);
    system->Update(0.5f);
    EXPECT_EQ(log, (Log{"OnUpdate 0.250000", "OnUpdate 0.500000"}));
    EXPECT_EQ(w->SetUpdateHandler(0), 1);
    system->Update(0.25f);
    EXPECT_EQ(log.size(), 2u);
}

// Supplies the label's value from a field the test can change. It answers 1 even for an empty
// text, so what is drawn depends on the text itself.
class ValueLabel : public GUIPropertyLabel {
public:
    using GUIPropertyLabel::GUIPropertyLabel;
    const char16_t* value = u"";
    zk_int32 GetValueText(ZKTX::ZKWString& text) override {
        text.assign(value);
        return 1;
    }
};

TEST_F(GuiWindowBaseTest, PropertyLabelSizesItselfAndDrawsNameAndValueBox) {
    // The label creates its own window when it is given a parent, so there is no call to Create
    // here.
    TGUIObjectPtr<ValueLabel> label(GUINew<ValueLabel>(Root(), GUIString(u"speed"), GUIWS_THINFRAME | GUIWS_BORDER));
    ASSERT_TRUE(label->IsOpen());
    EXPECT_EQ(label->GetRect(), (Rect{0, 0, 16, 20}));  // client 10 x (12 + 2) grown by 3
    EXPECT_EQ(label->GetLocalClientRect(), (TGUI_RECT<zk_int16>{3, 3, 13, 17}));

    struct Row {
        const char16_t* value;
        Rect box;                // the filled value box
        std::u16string texts[2];  // the value, then the name, as drawn
        Rect nameRect;
    };
    // Client 10 wide: the box is its right third (left 7), grown to fit value + 6 px of margins.
    const Row rows[] = {
        {u"", {4, 0, 10, 14}, {u"speed", u""}, {0, 0, 4, 14}},
        {u"ab", {-8, 0, 10, 14}, {u"ab", u""}, {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        label->value = row.value;
        ZKTest::RecordingRender render;
        GUIDrawContext context(&render);
        label->Draw(context);
        ASSERT_GE(render.primitives.size(), 2u);
        EXPECT_EQ(render.Points(0).front(), std::make_pair(static_cast<zk_float32>(row.box.left), 0.0f));
        EXPECT_EQ(render.primitives[0].vertices[0].color, 0xFFF0F0F0u);
        EXPECT_EQ(render.primitives[1].vertices[0].color, 0xFFA0A0A0u);
        // One text per drawing: the name when the value is empty, otherwise the value alone.
        ASSERT_EQ(render.texts.size(), 1u);
        EXPECT_EQ(render.texts[0].text, row.texts[0]);
        if (row.texts[0] == u"speed") EXPECT_EQ(render.texts[0].rect, row.nameRect);
        else EXPECT_EQ(render.texts[0].rect, (Rect{-5, 0, 10, 14})) << "the box after its frame and margin";
    }
    // A font that cannot be selected: the box keeps its third and no text is drawn.
    ZKTest::RecordingRender render;
    // The value is still "ab" from the last row. Without a font it cannot be measured, so the box
    // is not widened to -8 and starts at 7.
    render.fontAnswer = false;
    GUIDrawContext context(&render);
    label->Draw(context);
    ASSERT_EQ(render.primitives.size(), 2u);
    EXPECT_EQ(render.Points(0).front(), std::make_pair(7.0f, 0.0f));
    EXPECT_TRUE(render.texts.empty());

    TGUIObjectPtr<GUIPropertyLabel> orphan(GUINew<GUIPropertyLabel>(nullptr, GUIString(u"x"), 0u));
    EXPECT_EQ(orphan->GetOpenState(), 0) << "no parent, no window";
}

}  // namespace
