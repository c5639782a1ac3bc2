// The window manager: pointer routing (chains, capture, double clicks, hover and leave,
// pass-through windows, cursors), keys, placement and stacking, the screen rectangle, the draw walk
// and keyboard navigation, all driven frame by frame through a scripted GUI system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/GuiRecordingWidget.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/RecordingRender.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIInvoker2.h"
#include "GuiFramework/GUIRootWindow.h"
#include "GuiFramework/GUIWindowManager.h"

namespace {

using namespace GuiFramework;
using ZKTest::GuiRecordingWidget;
typedef std::vector<std::string> Log;
typedef TGUI_RECT<zk_int32> Rect;

// Holds one scripted GUI system and the log that all recording widgets append to. Tests set input
// fields on the system, run a frame, then compare the log, so the order of lines is itself part of
// what is checked.
class GuiWindowManagerTest : public ::testing::Test {
protected:
    // The manager pointer is borrowed from the system, so it can only be asked for after
    // Initialize and is not to be used once the destructor has let the system go.
    GuiWindowManagerTest() {
        system = GUINew<ZKTest::ScriptedGUISystem>();
        system->Initialize(Rect{0, 0, 800, 600});
        manager = system->GetWindowManager();
    }
    // The order matters for the block count: the system shuts down first, then the test's own
    // references go, then the system itself. Members are destroyed only after this body has run,
    // so without the explicit clear and Reset the count would still include live objects.
    ~GuiWindowManagerTest() override {
        system->Shutdown();
        windows.clear();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }

    // The returned pointer stays usable after the window closes, because the windows vector holds
    // a reference. A failed Create is reported but does not end the test. Rectangles are relative
    // to the parent and are narrowed to 16 bits, so test coordinates must fit that range.
    GuiRecordingWidget* Make(const char* tag, GUIWindowBase* parent, Rect r, zk_uint32 style) {
        TGUIObjectPtr<GuiRecordingWidget> w = GUINew<GuiRecordingWidget>(tag, &log);
        const GUIWindowCreateInfo info{{static_cast<zk_int16>(r.left), static_cast<zk_int16>(r.top),
                                        static_cast<zk_int16>(r.right), static_cast<zk_int16>(r.bottom)},
                                       style,
                                       0};
        EXPECT_EQ(w->Create(parent, info), 1) << tag;
        windows.push_back(w);
        return w.Get();
    }
    GuiRecordingWidget* Top(const char* tag, Rect r, zk_uint32 style = 0) {
        return Make(tag, system->GetRootWindow(), r, style | GUIWS_TOPLEVEL);
    }
    // One frame with the pointer at (x, y) and the given buttons.
    void Step(zk_int32 x, zk_int32 y, zk_uint32 buttons = 0, zk_float32 dt = 0.1f, zk_int16 wheel = 0) {
        // Buttons are given as a state and not as an event: a press is a frame with the flag set
        // after a frame without it. Two Steps in a row with kLeftDown are therefore one held
        // button, and a test that wants a second press needs a Step without the flag between them.
        system->pointer.x = x;
        system->pointer.y = y;
        system->pointer.flags = buttons;
        system->pointer.wheel = wheel;
        system->Update(dt);
    }
    // The log lines that hold the word, in order.
    Log Lines(const std::string& word) const {
        // This is a plain substring search, so a short word catches several kinds of line: "DOWN"
        // also finds "LDOWN" and "NCLDOWN". Adding a space or the tag, as in "over ", narrows it.
        Log out;
        for (const std::string& line : log)
            if (line.find(word) != std::string::npos) out.push_back(line);
        return out;
    }
    // The result runs from the bottom of the stack to the top. The root has no tag because it is
    // not a recording widget, so it is recognised by its address; anything else without a tag
    // shows as "?".
    std::vector<std::string> Stack() const {
        std::vector<std::string> out;
        for (const TGUIObjectPtr<GUIWindowBase>& w : manager->GetZOrder()) {
            const GuiRecordingWidget* r = dynamic_cast<const GuiRecordingWidget*>(w.Get());
            out.push_back(r != nullptr ? r->tag : w.Get() == system->GetRootWindow() ? "root" : "?");
        }
        return out;
    }

    // The heap must stay the first member: members are built in declaration order and destroyed in
    // reverse, so it exists before blocksAtStart reads it and outlives the log, the system and the
    // windows.
    ZKTest::GuiTestHeap heap;
    zk_uint32 blocksAtStart = heap.BlockCount();
    Log log;
    TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
    GUIWindowManager* manager = nullptr;
    std::vector<TGUIObjectPtr<GuiRecordingWidget>> windows;
};

constexpr zk_uint32 kLeftDown = GUIPointerState::kLeft;

// Takes the two window-change signals as (new, previous) weak pointers.
class WindowChangeWatcher : public GUIMsgReceiver {
public:
    typedef TGUIObjectWeakPtr<GUIWindowBase> Weak;
    Log calls;
    ~WindowChangeWatcher() override {
        WindowChangeWatcher::OnDestroy();
        ClearAlive();
    }
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override { return ZKRF::GetRuntimeClassOf<WindowChangeWatcher>(); }
    void OnActiveWindowChanged(Weak now, Weak before) { calls.push_back("active " + Tag(now) + " " + Tag(before)); }
    void OnFocusedWindowChanged(Weak now, Weak before) { calls.push_back("focus " + Tag(now) + " " + Tag(before)); }

private:
    // Weak pointers are resolved when the signal is delivered, so a window that no longer resolves
    // gives "none", the same as no window. "other" stands for a live window that is not a
    // recording widget, such as the root.
    static std::string Tag(const Weak& w) {
        const GuiRecordingWidget* r = dynamic_cast<const GuiRecordingWidget*>(w.Get());
        return r != nullptr ? r->tag : w.Get() != nullptr ? "other" : "none";
    }
};

// The fixture is rebuilt for each test while the class registry is filled through static
// functions, so the flag keeps a second call from registering the same names again.
void RegisterWindowChangeWatcher() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    ZKRF::NameClass<WindowChangeWatcher>(ZKRF_NAMES("WindowChangeWatcher"));
    ZKRF::LinkBaseClass<WindowChangeWatcher, GUIMsgReceiver>();
    // The invokers are registered by address, so they are static to remain valid after this
    // function returns.
    static const auto active = ZKRF::MakeMethodInvoker(&WindowChangeWatcher::OnActiveWindowChanged);
    static const auto focused = ZKRF::MakeMethodInvoker(&WindowChangeWatcher::OnFocusedWindowChanged);
    ZKRF::RegisterMethodOf<WindowChangeWatcher>(&active, ZKRF_NAMES("OnActiveWindowChanged"));
    ZKRF::RegisterMethodOf<WindowChangeWatcher>(&focused, ZKRF_NAMES("OnFocusedWindowChanged"));
}

// ---------------------------------------------------------------------------------------------
// Routing.

TEST_F(GuiWindowManagerTest, RootWindowCoversTheScreenInTheBottomLayer) {
    GUIWindowBase* root = system->GetRootWindow();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetRect(), (Rect{0, 0, 800, 600}));
    EXPECT_EQ(root->GetLayer(), GUILAYER_BOTTOMMOST);
    EXPECT_EQ(root->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<GUIWidget>());
    EXPECT_TRUE(root->GetName().IsNull());
    // With only the root created, the serial stands one past its starting value, while the open
    // window count stays at 0 because the root is not counted.
    EXPECT_EQ(manager->GetSerial(), GUIWindowManager::kFirstSerial + 1);
    EXPECT_EQ(manager->CountOpenWindows(), 0);
}

// Each Step lasts 0.1 s, so the time between presses is the number of frames between them. Logged
// positions are in the window's client space: the pointer at 152,151 over a window at 100,100
// gives 52,51. The last number on a pointer line is the hit code: 1 for the client area, 6 for the
// thin frame and 0 for a point outside.
TEST_F(GuiWindowManagerTest, DoubleClickNeedsAReleaseAQuickSecondPressAndAStillPointer) {
    GuiRecordingWidget* a = Top("a", Rect{100, 100, 300, 300});
    log.clear();
    Step(150, 150, kLeftDown);  // press
    Step(150, 150);      // release
    Step(150, 150);      // idle
    Step(152, 151, kLeftDown);  // 0.3 s after the first press, 2 px away
    Step(152, 151);
    Step(152, 151, kLeftDown);  // 0.2 s later, but the press timer was spent on the double click
    // Three presses must give three lines whatever their kind. The third comes only 0.2 s after
    // the second at the same spot and is still plain, so three quick presses never give two double
    // clicks in a row.
    EXPECT_EQ(Lines("DOWN").size() + Lines("DBL").size(), 3u);
    const Log clicks = [&] {
        Log out;
        for (const std::string& l : log)
            if (l.find("LDOWN") != std::string::npos || l.find("LDBL") != std::string::npos) out.push_back(l);
        return out;
    }();
    EXPECT_EQ(clicks, (Log{"a LDOWN 50,50 1", "a LDBL 52,51 1", "a LDOWN 52,51 1"}));

    // Presses 5 px apart are two plain presses.
    log.clear();
    // The button is still down from the last press above, so it has to be released first. Moving
    // to 160 also puts the next press 8 px from the previous one at 152, which keeps those two
    // from pairing.
    Step(10 + 150, 150);
    Step(160, 150, kLeftDown);
    Step(160, 150);
    Step(165, 150, kLeftDown);
    EXPECT_EQ(Lines("LDBL").size(), 0u);
    EXPECT_EQ(Lines("LDOWN").size(), 2u);
    (void)a;
}

// Each window in the chain sees the pointer in its own client space. With t at 0, c at 10 inside
// it and g at 5 inside c, the pointer at 20,20 is 20 for t, 10 for c and 5 for g.
TEST_F(GuiWindowManagerTest, ConsumedPressStopsAtTheDeepestWindowWhileMovesReachTheChain) {
    GuiRecordingWidget* t = Top("t", Rect{0, 0, 400, 400});
    GuiRecordingWidget* c = Make("c", t, Rect{10, 10, 200, 200}, 0);
    GuiRecordingWidget* g = Make("g", c, Rect{5, 5, 50, 50}, 0);
    for (bool consumed : {false, true}) {
        g->answers[GUIMSG_LBUTTONDOWN] = consumed ? 1 : 0;
        c->answers[GUIMSG_LBUTTONDOWN] = 0;
        log.clear();
        // In arithmetic the bool counts as 0 or 1, so the second round is one pixel further right
        // and has a movement to report as well.
        Step(20 + consumed, 20, kLeftDown);
        EXPECT_EQ(Lines("MOVE"), (Log{"g MOVE " + std::to_string(5 + consumed) + ",5 1",
                                      "c MOVE " + std::to_string(10 + consumed) + ",10 1",
                                      "t MOVE " + std::to_string(20 + consumed) + ",20 1"}))
            << consumed;
        // When all three windows answer 0 the press climbs from g through c to t, giving three
        // lines. Once g answers 1 it ends there, yet the MOVE lines are the same in both rounds.
        EXPECT_EQ(Lines("LDOWN").size(), consumed ? 1u : 3u) << consumed;
        Step(20 + consumed, 20, 0, 1.0f);  // a long release: the next press is no double click
    }
    // The press focused the deepest window only and activated the top-level window.
    EXPECT_EQ(manager->GetFocusWindow(), g);
    EXPECT_EQ(manager->GetActiveWindow(), t);
}

TEST_F(GuiWindowManagerTest, PressOnAChildFocusesItAndRaisesItsTopLevelWindow) {
    GuiRecordingWidget* a = Top("a", Rect{0, 0, 300, 300});
    GuiRecordingWidget* b = Top("b", Rect{400, 0, 700, 300});
    GuiRecordingWidget* child = Make("ac", a, Rect{10, 10, 100, 100}, 0);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"root", "a", "b"}));
    // Creating a top-level window activates it, so b, made last, is both on top and active before
    // the press.
    EXPECT_EQ(manager->GetActiveWindow(), b);
    log.clear();
    Step(50, 50, kLeftDown);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"root", "b", "a"}));
    EXPECT_EQ(manager->GetActiveWindow(), a);
    EXPECT_EQ(manager->GetFocusWindow(), child);
    EXPECT_TRUE(child->HasState(GUISTATE_FOCUSED));
    EXPECT_FALSE(a->HasState(GUISTATE_FOCUSED));
    EXPECT_EQ(Lines("setfocus"), (Log{"ac setfocus"}));
    // The old window hears of its deactivation before the new one is activated. Handlers may rely
    // on this order.
    EXPECT_EQ(Lines("activate"), (Log{"b activate 0", "a activate 1"}));
}

TEST_F(GuiWindowManagerTest, FrameHitStopsHoverCollectionButAncestorsStillGetMessages) {
    GuiRecordingWidget* t = Top("t", Rect{0, 0, 400, 400});
    GuiRecordingWidget* c = Make("c", t, Rect{10, 10, 200, 200}, GUIWS_THINFRAME | GUIWS_BORDER);
    log.clear();
    Step(11, 11);  // on c's frame
    // The frame message carries rectangle space, meaning the parent's client space, so c reports
    // 11,11 and not a position relative to its own corner. With t at the screen origin both lines
    // show the same numbers.
    EXPECT_EQ(Lines("MOVE"), (Log{"c NCMOVE 11,11 6", "t MOVE 11,11 1"}));
    ASSERT_EQ(manager->GetFrameHover().size(), 1u);
    EXPECT_EQ(manager->GetFrameHover()[0].Get(), c);
    // The client set is empty even though t has just received a MOVE: being sent a message as an
    // ancestor does not make a window hovered.
    EXPECT_TRUE(manager->GetClientHover().empty());
    // Into c's client area: c leaves the frame set and gets a frame leave.
    log.clear();
    Step(50, 50);
    EXPECT_EQ(Lines("LEAVE"), (Log{"c NCLEAVE 50,50 1"}));
    // Both c and its parent t are now hovered in their client areas, since no frame hit cuts the
    // collection short.
    EXPECT_EQ(manager->GetClientHover().size(), 2u);
}

// A press on the bare screen takes both focus and activation away from a, so the root is treated
// as a real target and not as the absence of a window.
TEST_F(GuiWindowManagerTest, InputThatReachesNoOtherWindowReachesTheRoot) {
    GuiRecordingWidget* a = Top("a", Rect{0, 0, 100, 100});
    EXPECT_EQ(manager->GetActiveWindow(), a);
    Step(500, 500, kLeftDown);
    EXPECT_EQ(manager->GetFocusWindow(), system->GetRootWindow());
    EXPECT_EQ(manager->GetActiveWindow(), system->GetRootWindow());
    EXPECT_EQ(Lines("a activate"), (Log{"a activate 1", "a activate 0"}));
}

TEST_F(GuiWindowManagerTest, NavigationFocusAsksTheAncestorsUntilOneAnswers) {
    GuiRecordingWidget* t = Top("t", Rect{0, 0, 300, 300});
    GuiRecordingWidget* c = Make("c", t, Rect{0, 0, 200, 200}, 0);
    GuiRecordingWidget* g = Make("g", c, Rect{0, 0, 100, 100}, 0);
    GuiRecordingWidget* leaf = Make("leaf", g, Rect{0, 0, 50, 50}, 0);
    ASSERT_TRUE(manager->FocusWindow(leaf));
    EXPECT_TRUE(Lines("childfocused").empty()) << "only in navigation mode";
    manager->BeginKeyboardNavigation();
    // Focus goes to g first so that focusing leaf again is a real change. Both calls run before c
    // starts to answer, and their log lines are cleared.
    ASSERT_TRUE(manager->FocusWindow(g));
    ASSERT_TRUE(manager->FocusWindow(leaf));
    c->childFocusedAnswer = 1;
    log.clear();
    ASSERT_TRUE(manager->FocusWindow(g));
    ASSERT_TRUE(manager->FocusWindow(leaf));
    // The walk stops at c (it answered) and never reaches the top-level window.
    EXPECT_EQ(Lines("childfocused"), (Log{"c childfocused", "g childfocused", "c childfocused"}));
    (void)t;
}

TEST_F(GuiWindowManagerTest, PassThroughWindowsGetNothingAndTheWindowBelowDoes) {
    GuiRecordingWidget* below = Top("below", Rect{0, 0, 400, 400});
    Top("over", Rect{0, 0, 400, 400}, GUIWS_PASSTHROUGH);
    Make("ghost", below, Rect{0, 0, 100, 100}, GUIWS_PASSTHROUGH);
    log.clear();
    Step(20, 20, kLeftDown);
    Step(21, 20);
    // Creating "over" made it active, so the press on the window beneath deactivates it. That is
    // the only line it gets: pass-through applies to the pointer and not to activation.
    EXPECT_EQ(Lines("over "), (Log{"over activate 0"}));
    EXPECT_TRUE(Lines("ghost ").empty());
    EXPECT_EQ(Lines("below LDOWN"), (Log{"below LDOWN 20,20 1"}));
}

// While the capture lasts, positions stay relative to the capturing window even when the pointer
// is far outside it, and the hover sets are not updated. The pointer at 250,50 lies over "o", yet
// s is still the one hovered window.
TEST_F(GuiWindowManagerTest, CaptureSendsToItsWindowAloneAndLeavesFollowItsRelease) {
    GuiRecordingWidget* slider = Top("s", Rect{0, 0, 100, 100});
    Top("o", Rect{200, 0, 300, 100});
    Step(50, 50);
    ASSERT_TRUE(manager->SetCapture(slider, GUICAPTURE_CLIENT));
    log.clear();
    Step(250, 50);
    EXPECT_EQ(log, (Log{"s MOVE 250,50 1"}));
    ASSERT_EQ(manager->GetClientHover().size(), 1u);  // frozen
    manager->ReleaseCapture(slider);
    log.clear();
    Step(251, 50);
    // The first frame after the release catches up: the new window gets its move first, at 251 -
    // 200 = 51, then the old one gets its leave with hit code 0.
    EXPECT_EQ(log, (Log{"o MOVE 51,50 1", "s LEAVE 251,50 0"}));
}

TEST_F(GuiWindowManagerTest, CaptureRefusals) {
    GuiRecordingWidget* a = Top("a", Rect{0, 0, 100, 100});
    GuiRecordingWidget* b = Top("b", Rect{200, 0, 300, 100});
    EXPECT_FALSE(manager->SetCapture(nullptr, 1));
    EXPECT_FALSE(manager->SetCapture(a, 0));
    // Both kinds at once is not a defined capture.
    EXPECT_FALSE(manager->SetCapture(a, 3));
    EXPECT_TRUE(manager->SetCapture(a, 2));
    // Even the current holder cannot capture again with the same kind; it has to release first.
    EXPECT_FALSE(manager->SetCapture(a, 2));
    EXPECT_FALSE(manager->SetCapture(b, 1));
    manager->ReleaseCapture(b);  // not the holder: nothing
    EXPECT_EQ(manager->GetCaptureWindow(), a);
    // Closing the holder ends its capture at once. No frame runs between this line and the next
    // SetCapture.
    a->Close();
    EXPECT_TRUE(manager->SetCapture(b, 1));
}

TEST_F(GuiWindowManagerTest, FrameCaptureCarriesTheHitCodeInRectangleSpace) {
    GuiRecordingWidget* t = Top("t", Rect{100, 100, 300, 300});
    GuiRecordingWidget* c = Make("c", t, Rect{10, 10, 60, 60}, GUIWS_THINFRAME);
    ASSERT_TRUE(manager->SetCapture(c, GUICAPTURE_FRAME));
    log.clear();
    // Only t's origin is taken off, so 500 - 100 = 400; c's own offset of 10 is not. The hit code
    // stays 6 although the pointer is nowhere near the frame, and a press on the frame still
    // focuses c.
    Step(500, 500, kLeftDown);
    // Rectangle space of c: t's client space (t has no frame).
    EXPECT_EQ(log, (Log{"c NCMOVE 400,400 6", "c NCLDOWN 400,400 6", "c setfocus"}));
}

TEST_F(GuiWindowManagerTest, CursorFollowsTheHitCodeOrTheClientWindowsCursor) {
    // Opposite sides and opposite corners share a cursor because they resize along the same line.
    // Codes that do not resize, the caption included, map to the default, 2.
    const std::pair<zk_uint32, zk_uint16> table[] = {
        {GUIHT_SIZEBOX, 11}, {GUIHT_TOPLEFT, 11}, {GUIHT_BOTTOMRIGHT, 11}, {GUIHT_LEFT, 12},  {GUIHT_RIGHT, 12},
        {GUIHT_TOP, 10},     {GUIHT_BOTTOM, 10},  {GUIHT_TOPRIGHT, 9},     {GUIHT_BOTTOMLEFT, 9}, {GUIHT_CAPTION, 2},
        {GUIHT_CLIENT, 2},   {GUIHT_NOWHERE, 2},
    };
    for (auto [hit, cursor] : table) EXPECT_EQ(GUIWindowManager::CursorOfHitCode(hit), cursor) << hit;

    GuiRecordingWidget* w = Top("w", Rect{100, 100, 300, 300}, GUIWS_THICKFRAME);
    GuiRecordingWidget* inner = Make("i", w, Rect{10, 10, 50, 50}, 0);
    inner->SetCursorId(6);
    Step(100, 100);  // top-left corner of the thick frame
    Step(250, 250);  // w's client: its cursor id is 0, so the default
    Step(120, 120);  // inner's client: inner's cursor
    EXPECT_EQ(system->cursorLog, (std::vector<zk_uint16>{11, 2, 6}));
}

TEST_F(GuiWindowManagerTest, KeysGoToTheFocusWindowOnlyAndAreDroppedWithoutOne) {
    GuiRecordingWidget* t = Top("t", Rect{0, 0, 100, 100});
    GuiRecordingWidget* c = Make("c", t, Rect{0, 0, 50, 50}, 0);
    // The first event is a key press and the second carries a character only. The active window t
    // is no fallback for the missing focus, and the queue is still emptied, so old keys cannot
    // turn up once something is focused.
    system->keys = {{65, 0, GUIKeyEvent::kDown, 0}, {0, 97, 0, 0}};
    system->Update(0.1f);
    EXPECT_TRUE(system->keys.empty());
    EXPECT_TRUE(Lines("key").empty());
    EXPECT_TRUE(Lines("char").empty());

    ASSERT_TRUE(manager->FocusWindow(c));
    log.clear();
    // The last event has no character and neither the down nor the up flag, so it produces no
    // line.
    system->keys = {{65, 0, GUIKeyEvent::kDown, 0}, {0, 97, 0, 0}, {65, 0, GUIKeyEvent::kUp, 0}, {66, 0, 0, 0}};
    system->Update(0.1f);
    EXPECT_EQ(log, (Log{"c keydown 65", "c char 97", "c keyup 65"}));
}

TEST_F(GuiWindowManagerTest, WindowClosedInsideItsPressHandlerLeavesAtTheNextScan) {
    GuiRecordingWidget* a = Top("a", Rect{0, 0, 100, 100});
    a->hookKind = GUIMSG_LBUTTONDOWN;
    // The window closes itself while the manager is still handing it the press. The test can ask
    // IsAlive afterwards because the windows vector keeps the object.
    a->hook = [](GuiRecordingWidget& self, void*) { self.Close(); };
    Step(10, 10, kLeftDown);
    EXPECT_FALSE(a->IsAlive());
    Step(11, 10);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"root"}));
    // Neither activation nor focus falls back to the root when their window dies; both stay null
    // until something sets them.
    EXPECT_EQ(manager->GetActiveWindow(), nullptr);
    EXPECT_EQ(manager->GetFocusWindow(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Placement and stacking.

TEST_F(GuiWindowManagerTest, PlaceNewWindowCascadesAndWraps) {
    // The cascade starts a tenth of the way into the screen, 80,60 for 800 by 600, and moves on by
    // 32 on both axes. Each axis wraps by itself: in the first case 112 + 700 passes 800, so left
    // returns to 0, while 92 + 500 still fits and top stays 92. A size above the screen's is cut
    // down to it.
    struct Case {
        Rect screen;
        zk_int32 w, h;
        Rect first, second;
    };
    const Case cases[] = {
        {{0, 0, 800, 600}, 700, 500, {80, 60, 780, 560}, {0, 92, 700, 592}},
        {{0, 0, 1280, 720}, 400, 300, {128, 72, 528, 372}, {160, 104, 560, 404}},
        {{0, 0, 800, 600}, 2000, 2000, {0, 0, 800, 600}, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        // Each case needs its own manager, since the cascade position is kept from one call to the
        // next.
        GUIWindowManager placer(system.Get());
        placer.Initialize(c.screen);
        Rect out{};
        placer.PlaceNewWindow(out, Rect{0, 0, c.w, c.h});
        EXPECT_EQ(out, c.first) << c.w;
        placer.PlaceNewWindow(out, Rect{0, 0, c.w, c.h});
        EXPECT_EQ(out, c.second) << c.w;
        placer.Shutdown();
    }
}

TEST_F(GuiWindowManagerTest, ScreenRectMovesWindowsBackInside) {
    GuiRecordingWidget* corner = Top("corner", Rect{600, 400, 800, 600});
    GuiRecordingWidget* inside = Top("inside", Rect{10, 10, 50, 50});
    // The window moves by just the overhang and keeps its size: 800 - 640 = 160 to the left and
    // 600 - 480 = 120 up, so 600,400 becomes 440,280. A window that already fits is left alone.
    ASSERT_TRUE(manager->SetScreenRect(Rect{0, 0, 640, 480}));
    EXPECT_EQ(corner->GetRect(), (Rect{440, 280, 640, 480}));
    EXPECT_EQ(inside->GetRect(), (Rect{10, 10, 50, 50}));
    EXPECT_EQ(system->GetRootWindow()->GetRect(), (Rect{0, 0, 640, 480}));

    ASSERT_TRUE(manager->SetScreenRect(Rect{0, 0, 1280, 720}));
    GuiRecordingWidget* wide = Top("wide", Rect{900, 100, 1100, 300});
    GuiRecordingWidget* huge = Top("huge", Rect{-50, -50, 1000, 700});
    ASSERT_TRUE(manager->SetScreenRect(Rect{0, 0, 800, 600}));
    EXPECT_EQ(wide->GetRect(), (Rect{600, 100, 800, 300}));
    // Larger than the screen: aligned with the right and bottom edges.
    EXPECT_EQ(huge->GetRect(), (Rect{-250, -150, 800, 600}));

    GUIWindowManager bare(system.Get());
    // A manager that has not been initialised refuses a screen rectangle.
    EXPECT_FALSE(bare.SetScreenRect(Rect{0, 0, 640, 480}));
    bare.Shutdown();
}

TEST_F(GuiWindowManagerTest, OwnersRefuseCyclesAndLowerLayers) {
    GuiRecordingWidget* a = Top("a", Rect{0, 0, 10, 10});
    GuiRecordingWidget* b = Top("b", Rect{0, 0, 10, 10});
    GuiRecordingWidget* topmost = Top("tm", Rect{0, 0, 10, 10}, GUIWS_TOPMOST);
    GuiRecordingWidget* child = Make("c", a, Rect{0, 0, 5, 5}, 0);
    ASSERT_TRUE(manager->SetWindowOwner(b, a));
    EXPECT_FALSE(manager->SetWindowOwner(a, b));  // b is owned by a
    EXPECT_FALSE(manager->SetWindowOwner(a, a));
    EXPECT_FALSE(manager->SetWindowOwner(a, topmost));  // a would lie below its owner's layer
    EXPECT_FALSE(manager->SetWindowOwner(child, a));
    EXPECT_FALSE(manager->SetWindowOwner(a, child));
    // Only the opposite direction is barred: a window in a higher layer may be owned by one in a
    // lower layer, as it lies above its owner anyway. Child windows can neither own nor be owned.
    EXPECT_TRUE(manager->SetWindowOwner(topmost, a));
    EXPECT_TRUE(manager->SetWindowOwner(b, nullptr));
    EXPECT_EQ(b->GetOwner(), nullptr);

    // Dead windows take no owner links: two of them owning each other would keep each other.
    ASSERT_TRUE(manager->SetWindowOwner(b, a));
    a->Close();
    system->Update(0.0f);
    ASSERT_FALSE(a->IsAlive());
    EXPECT_FALSE(manager->SetWindowOwner(a, b));
    EXPECT_FALSE(manager->SetWindowOwner(topmost, a));
}

TEST_F(GuiWindowManagerTest, StackedWindowsStayAfterTheirCreatorLetsGoUntilTheyClose) {
    Top("kept", Rect{0, 0, 100, 100});
    // From here on the manager's stack is what keeps the window alive, so the pointer taken from
    // the stack below must not be used once the closed window has been dropped.
    windows.clear();
    ZKTest::RecordingRender render;
    log.clear();
    system->Draw(&render);
    EXPECT_EQ(Lines("kept draw"), (Log{"kept draw ffffffff"}));
    EXPECT_EQ(manager->CountOpenWindows(), 1);
    GUIWindowBase* kept = manager->GetZOrder().back().Get();
    kept->Close();
    system->Update(0.0f);
    EXPECT_EQ(manager->CountOpenWindows(), 0);
    log.clear();
    system->Draw(&render);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"root"})) << "dropped by the draw's scan";
}

TEST_F(GuiWindowManagerTest, ActivationRaisesWithinTheLayerAndOwnedWindowsFollow) {
    GuiRecordingWidget* tm = Top("tm", Rect{0, 0, 10, 10}, GUIWS_TOPMOST);
    GuiRecordingWidget* a = Top("a", Rect{0, 0, 10, 10});
    GuiRecordingWidget* b = Top("b", Rect{0, 0, 10, 10});
    GuiRecordingWidget* owned = Top("owned", Rect{0, 0, 10, 10});
    Top("back", Rect{0, 0, 10, 10}, GUIWS_BACK);
    ASSERT_TRUE(manager->SetWindowOwner(owned, a));
    // The owner already lies below the window: nothing moves.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"root", "back", "a", "b", "owned", "tm"}));
    ASSERT_TRUE(manager->ActivateWindow(a));
    // Activating a lifts it over b, and its owned window moves along to stay above it. Neither
    // passes "tm", which sits in the topmost layer although it was created first.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"root", "back", "b", "a", "owned", "tm"}));
    EXPECT_EQ(manager->GetActiveWindow(), a);

    GuiRecordingWidget* quiet = Top("quiet", Rect{0, 0, 10, 10}, GUIWS_NOACTIVATE);
    GuiRecordingWidget* child = Make("child", b, Rect{0, 0, 5, 5}, GUIWS_NOACTIVATE);
    EXPECT_FALSE(manager->ActivateWindow(quiet));
    EXPECT_FALSE(manager->ActivateWindow(child));
    // The style is not kept on a child window, so the refusal above comes from it not being a
    // top-level window.
    EXPECT_FALSE(child->HasStyle(GUIWS_NOACTIVATE));
    EXPECT_FALSE(manager->ActivateWindow(nullptr));
    (void)tm;
}

// ---------------------------------------------------------------------------------------------
// Draw walk.

TEST_F(GuiWindowManagerTest, DrawWalksBottomToTopWithAlphaMultipliedDownTheTree) {
    GuiRecordingWidget* low = Top("low", Rect{0, 0, 200, 200}, GUIWS_BACK);
    GuiRecordingWidget* high = Top("high", Rect{100, 100, 300, 300}, GUIWS_THINFRAME);
    GuiRecordingWidget* child = Make("child", high, Rect{10, 10, 50, 50}, 0);
    // This child lies wholly outside its 200 by 200 parent, so clipping leaves nothing of it and
    // it must add no line to the log.
    Make("outside", high, Rect{500, 500, 540, 540}, 0);
    high->SetAlpha(128);
    child->SetAlpha(128);
    (void)low;
    ZKTest::RecordingRender render;
    log.clear();
    system->Draw(&render);
    // The top byte of the colour is the alpha. An alpha of 128 gives 80 in hex, and the child
    // inside it gets 128 * 128 / 255, about 64, which is 40.
    EXPECT_EQ(log, (Log{"low backdrop", "low draw ffffffff", "high backdrop", "high frame", "high draw 80ffffff",
                        "child draw 40ffffff"}));
}

TEST_F(GuiWindowManagerTest, DisabledWindowsDrawWithTheMarkedContextDownTheirTree) {
    GuiRecordingWidget* w = Top("w", Rect{0, 0, 100, 100});
    Make("c", w, Rect{0, 0, 50, 50}, 0);
    Top("other", Rect{200, 0, 300, 100});
    w->Disable();
    ZKTest::RecordingRender render;
    log.clear();
    system->Draw(&render);
    // The child is marked through its parent without being disabled itself, and "other", drawn
    // afterwards, is plain again, so the mark must not carry over to the next tree.
    EXPECT_EQ(Lines("draw"), (Log{"w draw ffffffff disabled", "c draw ffffffff disabled", "other draw ffffffff"}));
}

TEST_F(GuiWindowManagerTest, DrawSkipsAClientAreaWhoseClipIsEmpty) {
    // A frame as thick as the window leaves an empty client area: only the frame is drawn.
    GuiRecordingWidget* w = Top("w", Rect{0, 0, 2, 2}, GUIWS_THINFRAME);
    // The child's own rectangle is not empty, so its absence from the log comes from the parent's
    // empty client clip.
    Make("c", w, Rect{0, 0, 1, 1}, 0);
    ZKTest::RecordingRender render;
    log.clear();
    system->Draw(&render);
    EXPECT_EQ(log, (Log{"w backdrop", "w frame"}));
}

TEST_F(GuiWindowManagerTest, NavigationDrawsTheFocusLastAndCyclesWindowsSkippingTheRoot) {
    GuiRecordingWidget* a = Top("a", Rect{0, 0, 100, 100});
    GuiRecordingWidget* b = Top("b", Rect{200, 0, 300, 100});
    const GUICommand next{GUICMD_NEXTWINDOW, 0, 0};
    EXPECT_EQ(manager->ProcessNavigationInput(&next, 1), 0);  // not in navigation mode
    manager->BeginKeyboardNavigation();
    // Entering navigation mode gives focus to the active window when nothing has it yet.
    EXPECT_EQ(manager->GetFocusWindow(), b);

    ZKTest::RecordingRender render;
    log.clear();
    system->Draw(&render);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "b overlay");
    EXPECT_FALSE(render.primitives.empty());

    std::vector<std::string> focused;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(manager->ProcessNavigationInput(&next, 1), 1);
        // The cast is unchecked and holds only because the root is skipped; landing on the root,
        // which is not a recording widget, would make it invalid.
        focused.push_back(static_cast<GuiRecordingWidget*>(manager->GetFocusWindow())->tag);
    }
    EXPECT_EQ(focused, (std::vector<std::string>{"a", "b", "a", "b"}));
    const GUICommand prev{GUICMD_PREVWINDOW, 0, 0};
    EXPECT_EQ(manager->ProcessNavigationInput(&prev, 1), 1);
    EXPECT_EQ(manager->GetFocusWindow(), a);

    // With one window besides the root, the next window is the active one again.
    b->Close();
    system->Update(0.0f);
    EXPECT_EQ(manager->ProcessNavigationInput(&next, 1), 1);
    EXPECT_EQ(manager->GetFocusWindow(), a);

    // Unhandled commands count: all answering 0 gives the number of commands.
    const GUICommand commands[] = {{GUICMD_FOCUSPARENT, 0, 0}, {GUICMD_SIZE, 5, 5}};
    EXPECT_EQ(manager->ProcessNavigationInput(commands, 2), 2);
    manager->EndKeyboardNavigation();
    EXPECT_EQ(manager->ProcessNavigationInput(&next, 1), 0);
}

TEST_F(GuiWindowManagerTest, MoveCommandGoesToTheCaptionedAncestorOfTheFocus) {
    GuiRecordingWidget* w = Top("w", Rect{0, 0, 200, 200}, GUIWS_CAPTION | GUIWS_UNMANAGED);
    GuiRecordingWidget* c = Make("c", w, Rect{10, 10, 50, 50}, 0);
    manager->BeginKeyboardNavigation();
    ASSERT_TRUE(manager->FocusWindow(c));
    log.clear();
    const GUICommand move{GUICMD_MOVE, 30, 40};
    EXPECT_EQ(manager->ProcessNavigationInput(&move, 1), 1);
    // The focused child gets no command line: the search goes up to w, which has the caption, and
    // w alone is told to move. Its size of 200 by 200 is kept.
    EXPECT_EQ(Lines("command"), (Log{"w command 19"}));
    EXPECT_EQ(w->GetRect(), (Rect{30, 40, 230, 240}));
}

TEST_F(GuiWindowManagerTest, ActiveAndFocusChangesPostTheirSignals) {
    RegisterWindowChangeWatcher();
    TGUIObjectPtr<WindowChangeWatcher> watcher = GUINew<WindowChangeWatcher>();
    ASSERT_EQ(system->Connect(manager, &GUIWindowManager::signalOnChangeActiveWindow, watcher.Get(),
                              "OnActiveWindowChanged", 0, 0),
              1);
    ASSERT_EQ(system->Connect(manager, &GUIWindowManager::signalOnChangeFocusedWindow, watcher.Get(),
                              "OnFocusedWindowChanged", 0, 0),
              1);
    GuiRecordingWidget* a = Top("a", Rect{0, 0, 100, 100});
    GuiRecordingWidget* b = Top("b", Rect{200, 0, 300, 100});
    ASSERT_TRUE(manager->FocusWindow(a));
    EXPECT_EQ(manager->GetActiveWindow(), a);
    EXPECT_TRUE(a->HasState(GUISTATE_ACTIVE | GUISTATE_FOCUSED));
    EXPECT_FALSE(b->HasState(GUISTATE_ACTIVE));
    system->Update(0.0f);
    // Signals are posted and reach the watcher in the Update above, in the order they were raised.
    // "other" is the root, followed by a and b as they are created. Focusing a then raises its
    // activation first and its focus change second.
    EXPECT_EQ(watcher->calls, (Log{"active other none", "active a other", "active b a", "active a b", "focus a none"}));
    log.clear();
    b->Disable();
    // A disabled window is refused before anything changes: a keeps the focus and no widget is
    // sent a message.
    EXPECT_FALSE(manager->FocusWindow(b));
    EXPECT_EQ(manager->GetFocusWindow(), a);
    EXPECT_TRUE(log.empty());
}

}  // namespace
