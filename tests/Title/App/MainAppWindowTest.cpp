// The window procedure and the application's window handler on the headless window system: key
// records, Alt+Enter, the frame buttons, closing, moves and sizes, the modal timer.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Title/App/AppTestSupport.h"
#include "Title/Source/App/SceneManager.h"

namespace MainAppWindowTest {

using AppTestSupport::AppTest;
namespace wt = plat::win32::testing;

// A scene whose close answer the test scripts; it counts the questions.
class HoldingScene : public AppScene {
public:
    void Initialize() override {}
    void Update(zk_float32) override {}
    void Draw(AppDrawContext*) override {}
    void PreDraw(AppDrawDevice*) override {}
    void Finalize() override {}
    // Counts each question before answering, so refused closes are counted as well; idle starts as
    // true, which lets a close through until a test says otherwise.
    bool CanClose() override {
        ++asked;
        return idle;
    }
    void Prepare() override {}
    void OnMouseEvent(const AppMouseEvent&) override {}
    bool idle = true;
    int asked = 0;
};

// Each test gets a freshly started application with one idle pass behind it. Tests that check for
// pending display settings depend on that pass, because the start-up settings would otherwise
// still be waiting.
class WindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(Start());
        app->Idle();  // applies the start-up display settings
    }
    // Runs even when SetUp failed at its assertion, since googletest skips only the test body
    // then. The application is stopped before the base fixture is taken down.
    void TearDown() override {
        Stop();
        AppTest::TearDown();
    }
};

TEST_F(WindowTest, ANinthKeyOfAFrameReplacesTheEighth) {
    // SendMessageW returns only after the window procedure has handled the message, so all nine
    // records arrive with no frame between them and no Pump is needed.
    for (WPARAM key = 1; key <= 9; ++key) SendMessageW(window, WM_KEYDOWN, key, 0);
    EXPECT_EQ(app->GetKeyRecordCount(), 8u);
    AppKeyRecord record;
    std::vector<zk_uint32> keys;
    while (app->PopKeyRecord(record)) keys.push_back(record.wparam);
    // Records come out oldest first. Keys 1 to 8 fill the queue, then 9 overwrites the last slot,
    // so 8 is the one lost and 1 to 7 stay in place.
    EXPECT_EQ(keys, (std::vector<zk_uint32>{1, 2, 3, 4, 5, 6, 7, 9}));
    // The loop ends on a failed pop, which must leave the record as the last successful one filled
    // it; 256 is WM_KEYDOWN.
    EXPECT_EQ(record.message, 256u);

    SendMessageW(window, WM_CHAR, 'a', 0);
    app->Idle();  // the queue is emptied once per frame
    EXPECT_EQ(app->GetKeyRecordCount(), 0u);
    // While input is captured the records are kept for their reader, the debug GUI, which takes
    // them in its update.
    app->SetInputCaptured(true);
    SendMessageW(window, WM_CHAR, 'b', 0);
    EXPECT_EQ(app->GetKeyRecordCount(), 1u);
    ASSERT_NE(GetAppSubsystems()->GetGuiSystem(), nullptr);
    app->Idle();
    EXPECT_EQ(app->GetKeyRecordCount(), 0u);
}

TEST_F(WindowTest, AltEnterTogglesOnlyWithoutTheRepeatBit) {
    // The start mode is read rather than assumed, so the final check holds from either mode.
    const zk_int32 before = subsystems.GetDisplaySettings().fullScreen;
    wt::PostAltEnter(window, true);
    Pump();
    EXPECT_FALSE(subsystems.HasPendingDisplaySettings());
    wt::PostAltEnter(window, false);
    Pump();
    // The key press only queues the new settings; the mode itself changes in the next idle pass.
    ASSERT_TRUE(subsystems.HasPendingDisplaySettings());
    app->Idle();
    EXPECT_EQ(subsystems.GetDisplaySettings().fullScreen, before != 0 ? 0 : 1);
}

TEST_F(WindowTest, TheCloseButtonClosesOnlyWhenPressAndReleaseAreBothOnIt) {
    // Each pair is the hit-test code of the press, then of the release. The cases cover a press
    // elsewhere, a release elsewhere, and a press on another button.
    const std::pair<WPARAM, WPARAM> refused[] = {
        {HTCAPTION, HTCLOSE}, {HTCLOSE, HTCAPTION}, {HTMINBUTTON, HTCLOSE}};
    for (const auto& click : refused) {
        wt::PostFrameButtonClick(window, click.first, click.second);
        Pump();
        EXPECT_FALSE(app->IsCloseRequested()) << click.first << " " << click.second;
    }
    // Follows the refused clicks on the same window, so it also shows that none of them left a
    // half-finished press behind.
    wt::PostFrameButtonClick(window, HTCLOSE, HTCLOSE);
    Pump();
    EXPECT_TRUE(app->IsCloseRequested());
}

TEST_F(WindowTest, MinimiseNeedsPressAndReleaseOnTheButton) {
    wt::PostFrameButtonClick(window, HTCAPTION, HTMINBUTTON);
    Pump();
    EXPECT_FALSE(wt::GetWindowInfo(window).minimized);
    wt::PostFrameButtonClick(window, HTMINBUTTON, HTMINBUTTON);
    Pump();
    EXPECT_TRUE(wt::GetWindowInfo(window).minimized);
}

TEST_F(WindowTest, CloseGreysTheMenuAtOnceAndWaitsForTheScene) {
    // The scene outlives the application, which finalises it at the end.
    static HoldingScene scene;
    // The object is static and keeps its state when the test is repeated in one process, so it is
    // reset before use.
    scene = HoldingScene();
    scene.idle = false;
    app->GetSceneManager()->RequestScene(&scene);
    app->Idle();
    ASSERT_EQ(app->GetSceneManager()->GetCurrentScene(), &scene);
    PostMessageW(window, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_TRUE(wt::GetWindowInfo(window).closeItemGrayed);
    // Zeroed here so that the count covers just the two idle passes below, whatever the handling
    // of WM_CLOSE asked before. One question per pass gives 2.
    scene.asked = 0;
    app->Idle();
    app->Idle();
    EXPECT_EQ(scene.asked, 2);
    EXPECT_TRUE(IsWindow(window));

    scene.idle = true;
    // The first pass that gets a yes destroys the window; the quit message is then picked up by
    // the Pump below.
    app->Idle();
    EXPECT_FALSE(IsWindow(window));
    Pump();
    EXPECT_TRUE(quit);
    // The handle is dead by now, so it is cleared before TearDown runs.
    window = nullptr;
}

TEST_F(WindowTest, MovingAMinimisedOrMaximisedWindowKeepsThePosition) {
    wt::MoveWindowTo(window, 40, 50);
    // The default of -1 tells a property that was never stored apart from a real position.
    EXPECT_EQ(app->GetIntProperty(u"App.Window.X", -1), 40);
    EXPECT_EQ(app->GetIntProperty(u"App.Window.Y", -1), 50);
    ASSERT_TRUE(app->IsActive());
    wt::Minimize(window);
    EXPECT_FALSE(app->IsActive());
    wt::MoveWindowTo(window, 300, 400);
    EXPECT_EQ(app->GetIntProperty(u"App.Window.X", -1), 40);
    ShowWindow(window, SW_MAXIMIZE);
    wt::MoveWindowTo(window, 500, 600);
    // Y is checked only after both moves, so 50 shows that neither the minimised move to 400 nor
    // the maximised one to 600 was stored.
    EXPECT_EQ(app->GetIntProperty(u"App.Window.Y", -1), 50);
}

TEST_F(WindowTest, RestoringATinyMinimisedWindowReappliesTheWindowAtTheOrigin) {
    // Windowed first: the start-up settings were full screen.
    GraphicsConfig settings = subsystems.GetDisplaySettings();
    settings.fullScreen = 0;
    subsystems.SetPendingDisplaySettings(settings);
    app->Idle();
    wt::MoveWindowTo(window, 40, 50);
    wt::Minimize(window);
    // Only the width is tiny here: 20 by 600 is enough to mark the restore as pending, despite the
    // ample height.
    wt::Restore(window, 20, 600);
    EXPECT_TRUE(app->IsPendingRestore());
    // Nothing has moved yet. The restore only sets the pending flag, and the next idle pass
    // re-applies the window, taking left from 40 to 0.
    EXPECT_EQ(wt::GetWindowInfo(window).windowRect.left, 40);
    app->Idle();
    EXPECT_FALSE(app->IsPendingRestore());
    const plat::win32::testing::WindowInfo info = wt::GetWindowInfo(window);
    EXPECT_EQ(info.windowRect.left, 0);
    EXPECT_EQ(info.windowRect.top, 0);
    EXPECT_EQ(info.clientRect.right - info.clientRect.left, settings.windowWidth);

    wt::Minimize(window);
    wt::Restore(window, 640, 360);  // big enough: nothing to re-apply
    EXPECT_FALSE(app->IsPendingRestore());
}

TEST_F(WindowTest, ATimerMessageInsideAFrameDoesNothing) {
    // A scene that enters a modal loop from inside its update, as a menu would.
    struct ModalScene : AppScene {
        HWND window = nullptr;
        int updates = 0;
        int delivered = 0;
        void Initialize() override {}
        void Update(zk_float32) override {
            ++updates;
            // Only the first update enters the loop. Were a timer message to run a nested frame,
            // updates would reach 2 before the outer frame ended.
            if (updates == 1) delivered = wt::RunModalLoop(window, 50);
        }
        void Draw(AppDrawContext*) override {}
        void PreDraw(AppDrawDevice*) override {}
        void Finalize() override {}
        bool CanClose() override { return true; }
        void Prepare() override {}
        void OnMouseEvent(const AppMouseEvent&) override {}
    } scene;
    scene.window = window;
    app->GetSceneManager()->RequestScene(&scene);
    app->Frame();
    // Without at least one delivered message, the single update checked next would prove nothing
    // about the timer.
    EXPECT_GT(scene.delivered, 0);
    EXPECT_EQ(scene.updates, 1);
    EXPECT_FALSE(app->IsInsideFrame());
    // Outside a frame the timer runs one.
    SendMessageW(window, WM_TIMER, 1, 0);
    EXPECT_EQ(scene.updates, 2);
    // The scene is a local, while the application lives on until TearDown, so it has to be ended
    // before it goes out of scope.
    app->GetSceneManager()->EndScene();
}

TEST_F(WindowTest, MouseMessagesBecomeEventsWithDragAndModifierFlags) {
    struct MouseScene : AppScene {
        std::vector<AppMouseEvent> events;
        void Initialize() override {}
        void Update(zk_float32) override {}
        void Draw(AppDrawContext*) override {}
        void PreDraw(AppDrawDevice*) override {}
        void Finalize() override {}
        bool CanClose() override { return true; }
        void Prepare() override {}
        void OnMouseEvent(const AppMouseEvent& event) override { events.push_back(event); }
    } scene;
    app->GetSceneManager()->RequestScene(&scene);
    app->Idle();
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    EXPECT_EQ(wt::GetCursorState().capture, window);
    SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(11, 21));
    // The left button went down first and owns the drag, so this press must neither take it over
    // nor end it; the capture is released by the left button's WM_LBUTTONUP.
    SendMessageW(window, WM_RBUTTONDOWN, MK_CONTROL, MAKELPARAM(12, 22));  // drag stays left
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(13, 23));
    EXPECT_EQ(wt::GetCursorState().capture, nullptr);
    // The signed wheel delta sits in the high word of wParam. The cast to uint32_t gives
    // 0xFF880000 for -120 and keeps the sign from spreading into the upper half of a 64-bit
    // WPARAM.
    SendMessageW(window, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint32_t>(-120) << 16), 0);
    SendMessageW(window, WM_MOUSEWHEEL, static_cast<WPARAM>(120u << 16), 0);
    // Fatal on a mismatch, because the loop below indexes six events.
    ASSERT_EQ(scene.events.size(), 6u);
    // The columns are kind, flags, x, y and wheel. In the flags, 1 marks the drag, 4 is Shift and
    // 8 is Control; the press that starts the drag has no drag flag yet. The wheel sign is
    // reversed: a delta of -120 becomes 1 and 120 becomes -1.
    const int expected[][5] = {{0, 0, 10, 20, 0}, {9, 1 | 4, 11, 21, 0}, {3, 8, 12, 22, 0},
                               {1, 0, 13, 23, 0}, {10, 0, 0, 0, 1},      {10, 0, 0, 0, -1}};
    for (size_t i = 0; i < 6; ++i) {
        const AppMouseEvent& e = scene.events[i];
        EXPECT_EQ((std::vector<int>{e.kind, static_cast<int>(e.flags), e.x, e.y, e.wheel}),
                  (std::vector<int>(expected[i], expected[i] + 5)))
            << i;
    }
    app->GetSceneManager()->EndScene();
}

}  // namespace MainAppWindowTest

namespace MainAppWindowTest {

// Keeps every notification in order of arrival, so a test can look at the last size or compare the
// whole list of settings flags.
class SizeListener : public AppSystemMessageListener {
public:
    void OnScreenSizeChanged(zk_int32 width, zk_int32 height) override { sizes.push_back({width, height}); }
    void OnSettingsChanged(zk_uint32 flags) override { settings.push_back(flags); }
    std::vector<std::pair<zk_int32, zk_int32>> sizes;
    std::vector<zk_uint32> settings;
};

TEST_F(WindowTest, AWideFullScreenDrawsIntoTheLetterboxAndInputStartsThere) {
    plat::d3d9::testing::SetAdapterModes({{2560, 1080, 60, D3DFMT_X8R8G8B8}, {1280, 720, 60, D3DFMT_X8R8G8B8}});
    ASSERT_TRUE(app->ChangeDisplayMode(2560, 1080, true));
    // The picture keeps 16:9 at full height: 1080 * 16 / 9 = 1920. The remaining 2560 - 1920 = 640
    // columns are split evenly, which puts the left edge at 320.
    EXPECT_EQ(subsystems.GetScreenWidth(), 1920);
    EXPECT_EQ(subsystems.GetScreenHeight(), 1080);
    EXPECT_EQ(subsystems.GetViewportOffsetX(), 320);
    EXPECT_EQ(subsystems.GetViewportOffsetY(), 0);
    // 1280 by 720 is already 16:9, so there are no bars and the offset has to go back to 0 rather
    // than stay at 320.
    ASSERT_TRUE(app->ChangeDisplayMode(1280, 720, false));
    EXPECT_EQ(subsystems.GetScreenWidth(), 1280);
    EXPECT_EQ(subsystems.GetViewportOffsetX(), 0);
}

TEST_F(WindowTest, MaximiseSwitchesToFullScreenAndTellsTheListeners) {
    SizeListener listener;
    // The application is handed the address of a local, so the listener is removed again before
    // the test ends.
    app->AddDisplayModeListener(&listener);
    GraphicsConfig settings = subsystems.GetDisplaySettings();
    settings.fullScreen = 0;
    settings.fullScreenWidth = 1920;
    settings.fullScreenHeight = 1080;
    subsystems.SetPendingDisplaySettings(settings);
    app->Idle();
    ASSERT_EQ(listener.settings, (std::vector<zk_uint32>{1}));

    // Windows uses the low four bits of a WM_SYSCOMMAND wParam itself, so the handler must mask
    // them off: 0xF032 has to count as SC_MAXIMIZE, 0xF030.
    SendMessageW(window, WM_SYSCOMMAND, SC_MAXIMIZE | 0x2, 0);
    const wt::WindowInfo info = wt::GetWindowInfo(window);
    // WS_DLGFRAME is in the mask but not in the expected value, so the check also requires that
    // the window frame is gone.
    EXPECT_EQ(info.style & (WS_POPUP | WS_CLIPCHILDREN | WS_DLGFRAME),
              static_cast<DWORD>(WS_POPUP | WS_CLIPCHILDREN));
    EXPECT_EQ(info.exStyle, 0u);
    EXPECT_EQ(info.clientRect.right - info.clientRect.left, 1920);
    // The resize inside the switch tells them too, as the window's WM_SIZE arrives at once.
    ASSERT_FALSE(listener.sizes.empty());
    EXPECT_EQ(listener.sizes.back(), (std::pair<zk_int32, zk_int32>{1920, 1080}));

    const size_t told = listener.sizes.size();
    app->RemoveDisplayModeListener(&listener);
    SendMessageW(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_EQ(listener.sizes.size(), told);
}

// The defaults hook sets its properties and takes the save-data key only from the configuration,
// and only when it is 32 hexadecimal digits.
// Without the environment's key, the key file is read from the title folder the command line
// named, also when the folder's name is not ASCII.
TEST(AppDefaultsHook, ReadsTheKeyFileOfATitleFolderWithANonAsciiName) {
    const ZKTest::ScopedEnv restore("GREYVAULT2_SAVE_KEY", nullptr);
    // The two escaped bytes are an e with an acute accent in UTF-8. The process id keeps test runs
    // going on at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("greyvault-cl\xC3\xA9-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before it is read. Its line break must not end up in the key.
    std::ofstream(folder / "SaveDataKey.txt") << "00112233445566778899aabbccddeeff\n";
    char program[] = "Greyvault2";
    char option[] = "--title-dir";
    std::string native = folder.string();
    char* argv[] = {program, option, native.data(), nullptr};
    ASSERT_TRUE(plat::win32::ApplyHeadlessOptions(plat::win32::CommandLineArguments(3, argv), nullptr));
    // Room for 32 digits and the terminator.
    char16_t key[33];
    EXPECT_TRUE(AppEntry::ReadSaveDataKey(key));
    EXPECT_TRUE(std::u16string(key) == u"00112233445566778899aabbccddeeff");
    ASSERT_TRUE(plat::win32::ApplyHeadlessOptions({}, nullptr));
    std::filesystem::remove_all(folder);
}

TEST(AppDefaultsHook, SetsThePropertiesAndTakesOnlyAWellFormedKey) {
    const ZKTest::ScopedEnv restore("GREYVAULT2_SAVE_KEY", nullptr);
    // In order: 32 digits in mixed case, 31 digits, 33 digits, and the right length with a last
    // character that is not hexadecimal.
    const std::pair<const char*, bool> keys[] = {{"0123456789abcdefABCDEF0123456789", true},
                                                 {"0123456789abcdefABCDEF012345678", false},
                                                 {"0123456789abcdefABCDEF01234567890", false},
                                                 {"0123456789abcdefABCDEF012345678g", false}};
    AppLog::SetEnabled(false);
    for (const auto& key : keys) {
        setenv("GREYVAULT2_SAVE_KEY", key.first, 1);
        // A failure left by the previous key would be taken for this one's, so it is cleared on
        // every pass. The table below is new each time for the same reason.
        AppLog::ClearStartupFailure();
        ZKSY::SettingsTable properties(GetSystemHeapAllocator());
        // The hook returns 1 for a malformed key too; the refusal shows only in the recorded
        // start-up failure and in the absent key property.
        EXPECT_EQ(AppEntry::ApplicationDefaults(&properties, nullptr), 1);
        // A malformed key is refused, and the refusal ends the start-up.
        EXPECT_EQ(AppLog::GetStartupFailure().empty(), key.second) << key.first;
        EXPECT_TRUE(properties.Get(u"Core.System.Debugger.Enabled", u"") == u"false");
        EXPECT_TRUE(properties.Get(u"Ext.UserInput.CooperativeLevel.SetForeGround.Keyboard", u"") == u"true");
        EXPECT_TRUE(properties.Get(u"Windows.Title.ID", u"") == u"Greyvault2");
        EXPECT_EQ(properties.Contains(u"SaveLoad2.Title.EncryptionKey"), key.second) << key.first;
        if (key.second) {
            const std::string text(key.first);
            // The digits are plain ASCII, so widening them one by one is exact. The comparison
            // also shows that upper and lower case are kept as given.
            EXPECT_EQ(std::u16string(properties.Get(u"SaveLoad2.Title.EncryptionKey", u"").c_str()),
                      std::u16string(text.begin(), text.end()));
        }
    }
    // The last key is malformed and leaves a failure recorded, which would otherwise carry over to
    // later tests in this process.
    AppLog::ClearStartupFailure();
    AppLog::SetEnabled(true);
}

}  // namespace MainAppWindowTest
