// What the window manager does for the window base: stacking by layer, activation with owned
// windows above their owner, owner refusals, focus, the capture and the placement of new windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/GuiTestWindows.h"
#include "GuiFramework/GUISignalRouter.h"
#include "GuiFramework/GUIWindowManager.h"

namespace {

using namespace GuiFramework;
using ZKTest::GuiTestWindow;
typedef std::vector<std::string> Log;
typedef TGUI_RECT<zk_int32> Rect;

// Each test builds real windows in a fresh system and reads the manager's order, active window,
// focus and capture. The destructor compares the heap's block count with the one taken before the
// system existed, so a window or system left alive fails the test.
class GuiWindowStackingTest : public ::testing::Test {
protected:
    GuiWindowStackingTest() {
        system = GUINew<ZKTest::GuiWindowTestSystem>();
        system->Initialize(Rect{0, 0, 800, 600});
    }
    ~GuiWindowStackingTest() override {
        // The window handles are locals of the test body and are gone by now. The system must be
        // shut down and released before the count, or its own blocks would show up as a leak.
        system->Shutdown();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }

    GUIWindowManager& Manager() { return *system->GetWindowManager(); }
    // Without a parent the window goes under the root window. Every window made here writes to the
    // same log, whose entries carry no names, so the tests tell windows apart by the order of the
    // entries.
    TGUIObjectPtr<GuiTestWindow> Make(const char16_t* name, zk_uint32 style, GUIWindowBase* parent = nullptr) {
        TGUIObjectPtr<GuiTestWindow> w(GUINew<GuiTestWindow>(name, &log));
        w->takesChildren = true;
        EXPECT_EQ(w->Create(parent != nullptr ? parent : system->GetRootWindow(),
                            GUIWindowCreateInfo{{0, 0, 100, 100}, style, 0}),
                  1);
        return w;
    }
    // zOrder bottom first, by name ("root" for the unnamed root window).
    std::string Stack() {
        std::string out;
        for (const auto& w : Manager().GetZOrder()) {
            if (!out.empty()) out += " ";
            const zk_wchar* name = w->GetName().GetCStr();
            // Narrows the name character by character, which is enough for the plain ASCII names
            // used here.
            out += name[0] == 0 ? std::string("root") : std::string(name, name + std::char_traits<zk_wchar>::length(name));
        }
        return out;
    }

    ZKTest::GuiTestHeap heap;
    // Initialised after heap and before the constructor body creates the system. Moving it above
    // heap would read an object not yet constructed.
    zk_uint32 blocksAtStart = heap.BlockCount();
    TGUIObjectPtr<ZKTest::GuiWindowTestSystem> system;
    Log log;
};

TEST_F(GuiWindowStackingTest, RootWindowIsRegisteredFirstInTheBottomLayer) {
    GUIWindowBase* root = system->GetRootWindow();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->IsOpen());
    EXPECT_EQ(root->GetLayer(), 0x1000);
    EXPECT_EQ(root->GetRect(), (Rect{0, 0, 800, 600}));
    // Registering the root window has used up one serial number.
    EXPECT_EQ(Manager().GetSerial(), GUIWindowManager::kFirstSerial + 1);
    EXPECT_EQ(Manager().GetActiveWindow(), root);
    // The root window is open but is left out of this count.
    EXPECT_EQ(Manager().CountOpenWindows(), 0);
}

TEST_F(GuiWindowStackingTest, ActivationRaisesWithinTheLayerAndOwnedWindowsFollow) {
    auto back = Make(u"back", GUIWS_TOPLEVEL | GUIWS_BACK);
    auto top = Make(u"top", GUIWS_TOPLEVEL | GUIWS_TOPMOST);
    auto n1 = Make(u"n1", GUIWS_TOPLEVEL);
    auto n2 = Make(u"n2", GUIWS_TOPLEVEL);
    auto owned = Make(u"owned", GUIWS_TOPLEVEL);
    // A new window goes to the top of its own layer. That is why top, made second, still ends up
    // above the three normal windows made after it.
    EXPECT_EQ(Stack(), "root back n1 n2 owned top");
    EXPECT_EQ(owned->SetOwner(n1.Get()), 1);
    EXPECT_EQ(Stack(), "root back n1 n2 owned top") << "an owned window already above its owner stays";

    log.clear();
    // n1 rises above n2 and takes owned with it. The owned window moves without being activated,
    // and the log shows the deactivation before the activation.
    EXPECT_EQ(n1->BringToTop(), 1);
    EXPECT_EQ(Stack(), "root back n2 n1 owned top");
    EXPECT_EQ(Manager().GetActiveWindow(), n1.Get());
    EXPECT_TRUE(n1->HasState(GUISTATE_ACTIVE));
    EXPECT_FALSE(owned->HasState(GUISTATE_ACTIVE));
    EXPECT_EQ(log, (Log{"OnActivate 0", "OnActivate 1"}));

    // A child passes BringToTop to its top-level window.
    auto child = Make(u"child", 0, n2.Get());
    EXPECT_EQ(child->BringToTop(), 1);
    EXPECT_EQ(Stack(), "root back n1 owned n2 top");
    // Owning an existing window puts it just above its owner, with its own owned windows.
    EXPECT_EQ(n1->SetOwner(n2.Get()), 1);
    EXPECT_EQ(Stack(), "root back n2 n1 owned top");
    EXPECT_EQ(top->BringToTop(), 1);
    EXPECT_EQ(back->BringToTop(), 1);
    EXPECT_EQ(Stack(), "root back n2 n1 owned top") << "layers hold whatever is activated";
}

// An owner must be a top-level window in the same layer or a lower one, and must not itself be
// owned, directly or through others, by the window asking. A refusal returns 0.
TEST_F(GuiWindowStackingTest, RefusedOwnersAndActivations) {
    auto a = Make(u"a", GUIWS_TOPLEVEL);
    auto b = Make(u"b", GUIWS_TOPLEVEL);
    auto back = Make(u"back", GUIWS_TOPLEVEL | GUIWS_BACK);
    auto fixed = Make(u"fixed", GUIWS_TOPLEVEL | GUIWS_NOACTIVATE);
    auto child = Make(u"child", 0, a.Get());
    ASSERT_EQ(b->SetOwner(a.Get()), 1);
    EXPECT_EQ(a->SetOwner(b.Get()), 0) << "a cycle";
    EXPECT_EQ(a->SetOwner(a.Get()), 0);
    EXPECT_EQ(back->SetOwner(a.Get()), 0) << "below its owner's layer";
    EXPECT_EQ(b->SetOwner(child.Get()), 0) << "the owner must be top-level";
    EXPECT_EQ(child->SetOwner(a.Get()), 0);
    // Extends the chain: b is owned by a, and a now by back. Passing nullptr on the next line
    // takes b out of it.
    EXPECT_EQ(a->SetOwner(back.Get()), 1) << "above its owner's layer is fine";
    EXPECT_EQ(b->SetOwner(nullptr), 1);
    EXPECT_EQ(b->GetOwner(), nullptr);

    EXPECT_FALSE(system->ActivateWindow(fixed.Get()));
    EXPECT_FALSE(system->ActivateWindow(child.Get()));
    EXPECT_FALSE(system->ActivateWindow(nullptr));
    // A window of another system is refused by the forwarding system.
    TGUIObjectPtr<ZKTest::GuiWindowTestSystem> other(GUINew<ZKTest::GuiWindowTestSystem>());
    ASSERT_TRUE(other->Initialize(Rect{0, 0, 640, 480}));
    EXPECT_FALSE(other->ActivateWindow(a.Get()));
    EXPECT_FALSE(other->FocusWindow(a.Get()));
    EXPECT_TRUE(system->ActivateWindow(a.Get()));
    other->Shutdown();

    // The four are a, b, back and fixed. The child window is open too but is not counted.
    EXPECT_EQ(Manager().CountOpenWindows(), 4);
    b->Close();
    system->GetRouter()->Deliver();
    // The handle still holds the closed window, so the pointer can be passed, but a closed window
    // is not activated.
    EXPECT_FALSE(system->ActivateWindow(b.Get()));
    EXPECT_EQ(Manager().CountOpenWindows(), 3);
}

TEST_F(GuiWindowStackingTest, FocusActivatesTheTopLevelWindowAndMovesTheFocusBits) {
    auto a = Make(u"a", GUIWS_TOPLEVEL);
    auto b = Make(u"b", GUIWS_TOPLEVEL);
    auto inA = Make(u"inA", 0, a.Get());
    auto inB = Make(u"inB", 0, b.Get());
    log.clear();
    EXPECT_EQ(inA->SetFocus(), 1);
    EXPECT_EQ(Manager().GetActiveWindow(), a.Get());
    EXPECT_EQ(Manager().GetFocusWindow(), inA.Get());
    EXPECT_EQ(inB->SetFocus(), 1);
    EXPECT_FALSE(inA->HasState(GUISTATE_FOCUSED));
    EXPECT_TRUE(inB->HasState(GUISTATE_FOCUSED));
    // Activation is settled before the focus moves, and the old focus window hears of its loss
    // before the new one of its gain. The first SetFocus logs no OnKillFocus, as none of the
    // logging windows had the focus.
    EXPECT_EQ(log, (Log{"OnActivate 0", "OnActivate 1", "OnSetFocus", "OnActivate 0", "OnActivate 1", "OnKillFocus",
                        "OnSetFocus"}));
    inA->DisableClientInput();
    EXPECT_EQ(inA->SetFocus(), 0) << "blocked client input";
    EXPECT_EQ(Manager().GetFocusWindow(), inB.Get());
}

// A capture names exactly one kind, so 0 and 3 are refused. While it is held, another window
// cannot take it and the holder cannot switch kinds; it has to release first.
TEST_F(GuiWindowStackingTest, OneCaptureAtATimeOfOneKind) {
    auto a = Make(u"a", GUIWS_TOPLEVEL);
    auto b = Make(u"b", GUIWS_TOPLEVEL);
    EXPECT_EQ(a->SetCapture(3), 0) << "both kinds at once";
    EXPECT_EQ(a->SetCapture(0), 0);
    EXPECT_EQ(a->SetCapture(GUICAPTURE_CLIENT), 1);
    EXPECT_EQ(Manager().GetCaptureFlags(), 1);
    EXPECT_EQ(b->SetCapture(GUICAPTURE_FRAME), 0);
    EXPECT_EQ(a->SetCapture(GUICAPTURE_FRAME), 0);
    b->ReleaseCapture();
    EXPECT_EQ(Manager().GetCaptureWindow(), a.Get()) << "only the holder releases";
    a->ReleaseCapture();
    EXPECT_EQ(Manager().GetCaptureWindow(), nullptr);
    EXPECT_EQ(b->SetCapture(GUICAPTURE_FRAME), 1);
    // The router is not run before the next call, so Close alone must be enough to free the
    // capture.
    b->Close();
    EXPECT_EQ(a->SetCapture(GUICAPTURE_CLIENT), 1) << "a closing holder no longer counts";
}

// Only the size of the requested rectangle counts. The first window lands at a tenth of the
// screen, (80, 60). For the second, y moves on by 32 to 92 and still fits, as 592 is below 600;
// the same step in x gives 112, and 112 + 700 passes 800, so x returns to 0.
TEST_F(GuiWindowStackingTest, NewWindowsCascadeAndStayOnTheScreen) {
    Rect out{0, 0, 0, 0};
    Manager().PlaceNewWindow(out, Rect{0, 0, 700, 500});
    EXPECT_EQ(out, (Rect{80, 60, 780, 560}));
    Manager().PlaceNewWindow(out, Rect{0, 0, 700, 500});
    EXPECT_EQ(out, (Rect{0, 92, 700, 592}));
    Manager().PlaceNewWindow(out, Rect{5, 5, 2000, 1000});
    EXPECT_EQ(out, (Rect{0, 0, 800, 600})) << "clipped to the screen and back to its corner";
}

}  // namespace
