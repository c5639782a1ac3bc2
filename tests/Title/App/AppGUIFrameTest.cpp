// The debug GUI in the application's frames: a captioned window drawn last in the frame on the
// immediate and the deferred path (replayed on the draw command thread), and the screen rectangle
// a resize hands it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIWidget.h"
#include "GuiFramework/GUIWindowManager.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Title/App/AppTestSupport.h"
#include "Title/Source/App/AppGUIRootWindow.h"
#include "Title/Source/App/AppGUISystem.h"
#include "Platform/Win32Ui/Win32UiTesting.h"

namespace AppGUIFrameTest {

using namespace GuiFramework;

// The recording subsystems with the deferred path switched on or off.
class PathSubsystems : public AppTestSupport::RecordingSubsystems {
public:
    bool deferred = true;
    // The flag can switch the deferred path off but not force it on: when it is true, the base
    // class still decides.
    bool SupportsDeferredDrawing() override { return deferred && RecordingSubsystems::SupportsDeferredDrawing(); }
};

class AppGUIFrameTest : public AppTestSupport::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Done after the base set-up and before a test calls Start, so the application comes up
        // with these subsystems.
        SetAppSubsystems(&paths);
    }
    void TearDown() override {
        // A failed ASSERT leaves a test early with the window still held, so the reference is
        // dropped here before Stop takes the application down. A test may have called Stop
        // already, so Stop has to bear a second call.
        window.Reset();
        Stop();
        AppTest::TearDown();
    }
    // The index of the first line at or after from that starts with prefix (the log's size: none).
    static size_t Find(const std::vector<std::string>& log, const std::string& prefix, size_t from = 0) {
        // rfind from position 0 can match only at the start of a line. A from equal to the log's
        // size gives the size again, so a miss is carried through chained searches.
        for (size_t i = from; i < log.size(); ++i)
            if (log[i].rfind(prefix, 0) == 0) return i;
        return log.size();
    }

    PathSubsystems paths;
    TGUIObjectPtr<GUIWidget> window;
};

TEST_F(AppGUIFrameTest, ACaptionedWindowDrawsLastInTheFrameOnBothPaths) {
    for (const bool deferred : {false, true}) {
        // Set before Start, so the application starts with the path under test.
        paths.deferred = deferred;
        ASSERT_TRUE(Start()) << deferred;
        AppGUISystem* gui = paths.GetGuiSystem();
        ASSERT_NE(gui, nullptr);
        window = GUINew<GUIWidget>(GUIString(u"Debug"));
        ASSERT_EQ(window->Create(gui->GetRootWindow(),
                                 GUIWindowCreateInfo{{40, 30, 240, 150}, GUIWS_TOPLEVEL | GUIWS_CAPTION, 0}),
                  1);
        // Compared as a difference, so frames drawn during the start do not matter.
        const zk_uint32 drawnBefore = paths.GetGuiFramesDrawn();
        plat::d3d9::testing::SetCallLogging(true);
        plat::d3d9::testing::ClearCallLog();
        app->Frame();
        // The deferred path makes its device calls when the recorded commands are replayed, so
        // logging stays on until the frame is finished.
        app->FinishFrame();
        plat::d3d9::testing::SetCallLogging(false);
        EXPECT_EQ(paths.GetGuiFramesDrawn(), drawnBefore + 1) << deferred;
        const std::vector<std::string> log = plat::d3d9::testing::CallLog();
        // Each position found is the starting point of the next search, so the checks prove an
        // order of calls and not merely that they occur.
        const size_t scissor = Find(log, "SetRenderState(SCISSORTESTENABLE, TRUE");
        ASSERT_LT(scissor, log.size()) << deferred;
        EXPECT_LT(Find(log, "SetScissorRect(0, 0, ", scissor), log.size()) << deferred;
        // The GUI's set-up: the clip to the viewport, then the default sampler on stages 0 to 3.
        const size_t samplers = Find(log, "SetSamplerState(3, MAXANISOTROPY", scissor);
        ASSERT_LT(samplers, log.size()) << deferred;
        EXPECT_LT(Find(log, "SetSamplerState(0, ", scissor), samplers) << deferred;
        const size_t draw = Find(log, "DrawPrimitiveUP(", samplers);
        ASSERT_LT(draw, log.size()) << "the window's frame is drawn after the GUI's set-up";
        EXPECT_LT(Find(log, "SetVertexShaderConstantF(0", samplers), draw) << "the transform before the draw";
        EXPECT_LT(draw, Find(log, "Present(")) << "drawn before the frame is presented";
        EXPECT_EQ(Find(log, "EndScene(", draw) < log.size(), true) << deferred;
        // All of this is taken down inside the loop, the window first, so that the second round
        // starts a new application on the other path.
        window->EndLife();
        window.Reset();
        Stop();
        app.reset();
    }
}

TEST_F(AppGUIFrameTest, AResizeHandsTheGuiTheClientRectangleWithSidesOfAtLeast32) {
    ASSERT_TRUE(Start());
    AppGUISystem* gui = paths.GetGuiSystem();
    ASSERT_NE(gui, nullptr);
    paths.SetGuiViewport(1024, 576);
    EXPECT_EQ(gui->GetWindowManager()->GetScreenRect(), (TGUI_RECT<zk_int32>{0, 0, 1024, 576}));
    // Each side is raised by itself: 10 and 0 both become 32, so a client area without height does
    // not give the GUI an empty screen.
    paths.SetGuiViewport(10, 0);
    EXPECT_EQ(gui->GetWindowManager()->GetScreenRect(), (TGUI_RECT<zk_int32>{0, 0, 32, 32}));
}

TEST_F(AppGUIFrameTest, TheRootMenuReachesTheApplicationsStackingAndDisplaySettings) {
    ASSERT_TRUE(Start());
    AppGUISystem* gui = paths.GetGuiSystem();
    ASSERT_NE(gui, nullptr);
    // The menu commands belong to the application's own root window class, so the root must be of
    // that type and not just a widget.
    auto* root = dynamic_cast<AppGUIRootWindow*>(gui->GetRootWindow());
    ASSERT_NE(root, nullptr);
    plat::win32::testing::ClearCallLog();
    // One command toggles the state: the first call puts the window on top and the second takes it
    // back.
    root->OnMenuCommand(AppGUIRootWindow::kCommandTopmost);
    EXPECT_TRUE(app->IsTopmost());
    root->OnMenuCommand(AppGUIRootWindow::kCommandTopmost);
    EXPECT_FALSE(app->IsTopmost());
    std::vector<std::string> placements;
    for (const std::string& call : plat::win32::testing::CallLog())
        if (call.rfind("SetWindowPos(", 0) == 0) placements.push_back(call);
    // 0x3 is SWP_NOSIZE | SWP_NOMOVE, so Windows ignores the four zeros and only the stacking
    // order changes.
    EXPECT_EQ(placements, (std::vector<std::string>{"SetWindowPos(1, TOPMOST, 0, 0, 0, 0, 0x3)",
                                                    "SetWindowPos(1, NOTOPMOST, 0, 0, 0, 0, 0x3)"}));

    // Display setting 1 is preset 1 (low), applied as the next frame starts.
    root->OnMenuCommand(AppGUIRootWindow::kCommandDisplaySetting0 + 1);
    EXPECT_EQ(app->GetDisplaySetting(), 1);
    // The setting number changes at once, but the graphics settings stay pending until a frame has
    // run.
    EXPECT_TRUE(paths.HasPendingDisplaySettings());
    app->Frame();
    app->FinishFrame();
    EXPECT_FALSE(paths.HasPendingDisplaySettings());
    EXPECT_EQ(paths.GetDisplaySettings().preset, GraphicsConfig::kLow);
}

}  // namespace AppGUIFrameTest
