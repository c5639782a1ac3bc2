// The headless window system: message order and window procedures, the headless run's frames,
// timers on the clock, the per-user instance lock, never-blocking boxes, the user's folder, file
// attributes and the denormal control.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Fixtures/ScopedEnv.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Platform/Win32Ui/Win32UiTesting.h"

namespace Win32UiTest {

namespace testing = plat::win32::testing;

struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Seen>* g_seen = nullptr;
// How the recording procedure answers WM_CLOSE: close (destroy) or refuse.
bool g_closeOnRequest = true;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_seen != nullptr) g_seen->push_back(Seen{message, wParam, lParam});
    switch (message) {
        case WM_CLOSE:
            if (g_closeOnRequest) DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

class Win32UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testing::Reset();
        ZKKR::SetClock(&m_clock);
        g_seen = &m_seen;
        g_closeOnRequest = true;
        char pattern[] = "/tmp/win32ui-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override {
        testing::Reset();
        ZKKR::SetClock(nullptr);
        g_seen = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    HWND MakeWindow(DWORD style = 0x02CE0000, DWORD exStyle = 0x300, int32_t width = 1280, int32_t height = 720) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.lpszClassName = u"Greyvault2";
        RegisterClassExW(&windowClass);
        RECT rect{0, 0, width, height};
        AdjustWindowRectEx(&rect, style, 0, exStyle);
        return CreateWindowExW(exStyle, u"Greyvault2", u"GREYVAULT II", style, 0, 0, rect.right - rect.left,
                               rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
    }

    // The entry's loop: a message when one waits, else a frame. Answers the quit code.
    int RunLoop(int* frames, int maxRounds = 100000) {
        MSG message{};
        for (int round = 0; round < maxRounds; ++round) {
            if (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) != 0) {
                if (GetMessageW(&message, nullptr, 0, 0) == 0) return static_cast<int>(message.wParam);
                TranslateMessage(&message);
                DispatchMessageW(&message);
            } else {
                ++*frames;
            }
        }
        return -1;
    }

    std::vector<UINT> Messages() const {
        std::vector<UINT> out;
        for (const Seen& seen : m_seen) out.push_back(seen.message);
        return out;
    }

    ZKKR::ZKManualClock m_clock;
    std::vector<Seen> m_seen;
    std::string m_folder;
};

TEST_F(Win32UiFixture, AWindowIsToldItsSizeAndActivationWhenShownAndMessagesArriveInPostOrder) {
    HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Messages(), std::vector<UINT>{WM_CREATE});
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 1280);  // the frame the adjustment added is the frame the window has
    EXPECT_EQ(client.bottom, 720);

    m_seen.clear();
    ShowWindow(window, SW_SHOWDEFAULT);
    UpdateWindow(window);
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_SIZE, WM_MOVE, WM_ACTIVATEAPP, WM_ACTIVATE, WM_PAINT}));
    EXPECT_EQ(m_seen[0].lParam, MAKELPARAM(1280, 720));

    m_seen.clear();
    for (UINT message : {WM_USER + 1, WM_USER + 2, WM_USER + 3}) PostMessageW(window, message, message, 0);
    MSG taken{};
    ASSERT_TRUE(PeekMessageW(&taken, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(taken.message, WM_USER + 1u);  // looked at, not taken
    for (UINT expected : {WM_USER + 1, WM_USER + 2, WM_USER + 3}) {
        ASSERT_EQ(GetMessageW(&taken, nullptr, 0, 0), 1);
        EXPECT_EQ(taken.message, expected);
        DispatchMessageW(&taken);
    }
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));

    // Destroying sends WM_DESTROY at once and drops what was still queued for the window.
    PostMessageW(window, WM_USER + 9, 0, 0);
    m_seen.clear();
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_EQ(Messages(), std::vector<UINT>{WM_DESTROY});
    EXPECT_FALSE(IsWindow(window));
    ASSERT_EQ(GetMessageW(&taken, nullptr, 0, 0), 0);
    EXPECT_EQ(taken.message, static_cast<UINT>(WM_QUIT));
    EXPECT_FALSE(PostMessageW(window, WM_USER, 0, 0));
}

TEST_F(Win32UiFixture, MinimisingRestoringAndRestylingReportWhatChanged) {
    HWND window = MakeWindow();
    ShowWindow(window, SW_SHOW);
    m_seen.clear();

    testing::Minimize(window);
    EXPECT_TRUE(IsIconic(window));
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 0);
    ASSERT_FALSE(m_seen.empty());
    EXPECT_EQ(m_seen[0].message, static_cast<UINT>(WM_SIZE));
    EXPECT_EQ(m_seen[0].wParam, SIZE_MINIMIZED);
    // Minimising deactivates the window; showing it minimised leaves the activation alone.
    const std::vector<UINT> seen = Messages();
    const auto inactive = std::find(seen.begin(), seen.end(), static_cast<UINT>(WM_ACTIVATE));
    ASSERT_NE(inactive, seen.end());
    EXPECT_EQ(m_seen[inactive - seen.begin()].wParam, static_cast<WPARAM>(WA_INACTIVE));
    testing::Restore(window, 20, 10);
    ShowWindow(window, SW_SHOW);
    m_seen.clear();
    ShowWindow(window, SW_SHOWMINIMIZED);
    EXPECT_TRUE(IsIconic(window));
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_SIZE, WM_MOVE}));

    // Moving a minimised window still tells the procedure, which must look at IsIconic itself.
    m_seen.clear();
    testing::MoveWindowTo(window, 50, 60);
    EXPECT_EQ(Messages(), std::vector<UINT>{WM_MOVE});

    m_seen.clear();
    testing::Restore(window, 20, 10);
    EXPECT_FALSE(IsIconic(window));
    ASSERT_FALSE(m_seen.empty());
    EXPECT_EQ(m_seen[0].message, static_cast<UINT>(WM_SIZE));
    EXPECT_EQ(m_seen[0].wParam, SIZE_RESTORED);
    EXPECT_EQ(m_seen[0].lParam, MAKELPARAM(20, 10));
    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 50);  // restored where it was moved to
    EXPECT_EQ(outer.top, 60);

    // The full-screen style has no frame: the same outer size is all client.
    SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_CLIPCHILDREN));
    SetWindowLongW(window, GWL_EXSTYLE, 0);
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 1920, 1080, SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOMOVE);
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 1920);
    EXPECT_EQ(client.bottom, 1080);

    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(testing::GetWindowInfo(window).topmost);
    const std::vector<std::string> log = testing::CallLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "SetWindowPos(1, TOPMOST, 0, 0, 0, 0, 0x3)"), log.end());

    // The system menu's Close item greys and answers its previous state.
    EXPECT_EQ(EnableMenuItem(GetSystemMenu(window, 0), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_TRUE(testing::GetWindowInfo(window).closeItemGrayed);
}

// A change of show state is reported even when the client size stays the same: restoring a
// minimised window whose client area is now empty, maximising a window already the screen's size.
TEST_F(Win32UiFixture, AShowStateChangeIsReportedEvenWhenTheClientSizeStaysTheSame) {
    HWND window = MakeWindow(WS_POPUP | WS_CLIPCHILDREN, 0, 1920, 1080);
    ShowWindow(window, SW_SHOW);
    testing::Minimize(window);
    m_seen.clear();
    testing::Restore(window, 0, 0);
    ASSERT_FALSE(m_seen.empty());
    EXPECT_EQ(m_seen[0].message, static_cast<UINT>(WM_SIZE));
    EXPECT_EQ(m_seen[0].wParam, SIZE_RESTORED);
    EXPECT_EQ(m_seen[0].lParam, MAKELPARAM(0, 0));

    SetWindowPos(window, nullptr, 0, 0, 1920, 1080, SWP_NOZORDER);
    m_seen.clear();
    ShowWindow(window, SW_SHOWMAXIMIZED);
    ASSERT_FALSE(m_seen.empty());
    EXPECT_EQ(m_seen[0].message, static_cast<UINT>(WM_SIZE));
    EXPECT_EQ(m_seen[0].wParam, SIZE_MAXIMIZED);
}

TEST_F(Win32UiFixture, TheHeadlessRunClosesTheWindowAfterItsFramesOnTheVirtualClock) {
    std::string error;
    ASSERT_TRUE(plat::win32::ApplyHeadlessOptions(
        {u"--unknown", u"--frames", u"5", u"--clock", u"virtual", u"--frame-step", u"0.02", u"--title-dir", u"/t"},
        &error))
        << error;
    EXPECT_EQ(plat::win32::GetHeadlessOptions().titleDir, u"/t");
    ZKKR::ZKClock& clock = ZKKR::GetClock();
    ASSERT_NE(&clock, &m_clock);  // the layer's own virtual clock is installed
    const zk_uint64 start = clock.GetCounter();
    HWND window = MakeWindow();
    ShowWindow(window, SW_SHOW);

    // The frame-limit hook runs once, after the last frame and before the close request.
    static int s_framesAtHook = -1;
    static int s_hookCalls = 0;
    s_framesAtHook = -1;
    s_hookCalls = 0;
    plat::win32::SetFrameLimitHook([] {
        s_framesAtHook = plat::win32::GetFramesRun();
        ++s_hookCalls;
    });
    // The frame-start hook sees each frame's number as it starts, the clock already moved.
    static std::vector<int32_t> s_started;
    static std::vector<zk_uint64> s_startedAt;
    s_started.clear();
    s_startedAt.clear();
    plat::win32::SetFrameStartHook([](int32_t frame) {
        s_started.push_back(frame);
        s_startedAt.push_back(ZKKR::GetClock().GetCounter());
    });
    // The observer hook runs after it, each frame: it sees what the start hook applied.
    static std::vector<int32_t> s_observed;
    s_observed.clear();
    plat::win32::SetFrameObserverHook([](int32_t frame) {
        s_observed.push_back(s_started.empty() || s_started.back() != frame ? -frame : frame);
    });
    int frames = 0;
    EXPECT_EQ(RunLoop(&frames), 0);
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(s_started, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(s_observed, s_started);
    plat::win32::SetFrameObserverHook(nullptr);
    ASSERT_EQ(s_startedAt.size(), 5u);
    EXPECT_EQ(s_startedAt[0] - start, 20000000u);
    plat::win32::SetFrameStartHook(nullptr);
    EXPECT_EQ(testing::StartedFrames(), 5);
    EXPECT_EQ(s_hookCalls, 1);
    EXPECT_EQ(s_framesAtHook, 5);
    EXPECT_EQ(clock.GetCounter() - start, 5u * 20000000u);
    EXPECT_FALSE(IsWindow(window));

    // Only the frames moved the clock: a sleep or a yield, on this thread or another, returns but
    // leaves it alone, so what a frame sees does not depend on how often other threads polled.
    const zk_uint64 before = clock.GetCounter();
    clock.SleepMilliseconds(0);
    clock.SleepMilliseconds(1);
    std::thread poller([&clock] {
        for (zk_uint32 i = 0; i < 20; ++i) clock.SleepMilliseconds(i % 2);
    });
    poller.join();
    EXPECT_EQ(clock.GetCounter(), before);

    // A wait for a timer is what moves it: to the timer's due time, and a modal loop's timers come
    // due as they do on any manual clock.
    HWND timed = MakeWindow();
    ASSERT_EQ(SetTimer(timed, 1, 10, nullptr), 1u);
    MSG message{};
    ASSERT_EQ(GetMessageW(&message, nullptr, 0, 0), 1);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(clock.GetCounter() - before, 10000000u);
    EXPECT_EQ(testing::RunModalLoop(timed, 100), 10);
    EXPECT_EQ(clock.GetCounter() - before, 110000000u);
}

TEST_F(Win32UiFixture, AWindowThatNeverClosesIsDestroyedAndTheRunEndsNonZero) {
    static int s_status = 0;
    static int s_forcedStatus = 0;
    s_status = 0;
    s_forcedStatus = 0;
    testing::SetExitHook([](int status) { s_status = status; });
    plat::win32::SetForcedExitHook([](int status) { s_forcedStatus = status; });
    ASSERT_TRUE(plat::win32::ApplyHeadlessOptions({u"--frames", u"2"}, nullptr));
    g_closeOnRequest = false;
    HWND window = MakeWindow();
    ShowWindow(window, SW_SHOW);
    int frames = 0;
    EXPECT_EQ(RunLoop(&frames), 0);  // the forced destruction quits the loop
    EXPECT_EQ(s_status, 3);
    EXPECT_EQ(s_forcedStatus, 3);
    EXPECT_EQ(frames, 2 + 600);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(Win32UiFixture, TheGuardAlsoWaitsItsRealTimeBeforeEndingAWindowThatHasNotClosed) {
    static int s_status = 0;
    s_status = 0;
    testing::SetExitHook([](int status) { s_status = status; });
    ASSERT_TRUE(plat::win32::ApplyHeadlessOptions({u"--frames", u"2"}, nullptr));
    // A shutdown that waits on other threads runs its frames at once: 600 of them are not enough.
    testing::SetCloseGraceSeconds(3600.0);
    g_closeOnRequest = false;
    HWND window = MakeWindow();
    ShowWindow(window, SW_SHOW);
    int frames = 0;
    EXPECT_EQ(RunLoop(&frames, 700), -1);
    EXPECT_GT(frames, 2 + 600);
    EXPECT_EQ(s_status, 0);
    EXPECT_TRUE(IsWindow(window));
    // Once its time has passed too, the next frame ends the window.
    testing::SetCloseGraceSeconds(0.0);
    EXPECT_EQ(RunLoop(&frames), 0);
    EXPECT_EQ(s_status, 3);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(Win32UiFixture, TheReportPathIsAHeadlessOptionAndOnlyTheLayersOptionsAreKnown) {
    ASSERT_TRUE(plat::win32::ApplyHeadlessOptions({u"--report", u"/tmp/r.json", u"--frames", u"3"}, nullptr));
    EXPECT_TRUE(plat::win32::GetHeadlessOptions().reportPath == u"/tmp/r.json");
    for (const char16_t* known : {u"--frames", u"--title-dir", u"--clock", u"--frame-step", u"--report", u"--input"}) {
        bool takesValue = false;
        EXPECT_TRUE(plat::win32::IsHeadlessOption(known, &takesValue));
        EXPECT_TRUE(takesValue);
    }
    for (const char16_t* unknown : {u"--frame", u"--Frames", u"-frames", u"frames", u"--ZKsysprop"})
        EXPECT_FALSE(plat::win32::IsHeadlessOption(unknown, nullptr));
}

TEST_F(Win32UiFixture, ContinueIsASwitchThatTakesNoValue) {
    bool takesValue = true;
    EXPECT_TRUE(plat::win32::IsHeadlessOption(u"--continue", &takesValue));
    EXPECT_FALSE(takesValue);
    EXPECT_FALSE(plat::win32::IsHeadlessOption(u"--continue=1", nullptr));
    // Last, or followed by another option, it sets the switch and leaves the other option whole.
    ASSERT_TRUE(plat::win32::ApplyHeadlessOptions({u"--frames", u"3", u"--continue"}, nullptr));
    EXPECT_TRUE(plat::win32::GetHeadlessOptions().continuePlay);
    ASSERT_TRUE(plat::win32::ApplyHeadlessOptions({u"--continue", u"--frames", u"4"}, nullptr));
    EXPECT_TRUE(plat::win32::GetHeadlessOptions().continuePlay);
    EXPECT_EQ(plat::win32::GetHeadlessOptions().frames, 4);
    ASSERT_TRUE(plat::win32::ApplyHeadlessOptions({u"--frames", u"3"}, nullptr));
    EXPECT_FALSE(plat::win32::GetHeadlessOptions().continuePlay);
}

TEST_F(Win32UiFixture, MalformedHeadlessOptionsAreRejectedWithoutApplyingAnything) {
    const std::vector<std::vector<std::u16string>> cases = {
        {u"--frames"}, {u"--frames", u"0"}, {u"--frames", u"12x"}, {u"--clock", u"fast"},
        {u"--frame-step", u"-1"}, {u"--frame-step", u"nan"}, {u"--title-dir", u""}, {u"--report"},
        {u"--report", u""}, {u"--input"}, {u"--input", u""},
    };
    for (const auto& arguments : cases) {
        std::string error;
        EXPECT_FALSE(plat::win32::ApplyHeadlessOptions(arguments, &error)) << testing::CallLog().size();
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(plat::win32::GetHeadlessOptions().frames, 0);
    EXPECT_EQ(&ZKKR::GetClock(), &m_clock);
}

// A run held to some processors (taskset) is told of those alone, so it sizes its worker threads
// for them; a test's count comes first.
TEST_F(Win32UiFixture, TheProcessorCountIsThatOfTheAffinityMaskUnlessATestSetsOne) {
    cpu_set_t allowed;
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    EXPECT_EQ(info.dwNumberOfProcessors, static_cast<DWORD>(CPU_COUNT(&allowed)));
    DWORD heldToOne = 0;
    std::thread one([&] {
        cpu_set_t single;
        CPU_ZERO(&single);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (!CPU_ISSET(cpu, &allowed)) continue;
            CPU_SET(cpu, &single);
            break;
        }
        if (::sched_setaffinity(0, sizeof single, &single) != 0) return;
        SYSTEM_INFO inner{};
        GetSystemInfo(&inner);
        heldToOne = inner.dwNumberOfProcessors;
    });
    one.join();
    EXPECT_EQ(heldToOne, 1u);
    testing::SetProcessorCount(6);
    GetSystemInfo(&info);
    EXPECT_EQ(info.dwNumberOfProcessors, 6u);
}

// Arguments arrive as UTF-8 and are handed on as a wide command line would give them; a wide path
// goes back to the file system's UTF-8 unchanged.
TEST(Win32UiCommandLine, ArgumentsAreDecodedFromUtf8AndPathsEncodedBack) {
    char program[] = "Greyvault2";
    char option[] = "--title-dir";
    char folder[] = "/tmp/d\xC3\xA9j\xC3\xA0 \xE6\x97\xA5";
    char broken[] = "\xFF";
    char* argv[] = {program, option, folder, broken, nullptr};
    const std::vector<std::u16string> arguments = plat::win32::CommandLineArguments(4, argv);
    ASSERT_EQ(arguments.size(), 4u);
    EXPECT_TRUE(arguments[1] == u"--title-dir");
    EXPECT_TRUE(arguments[2] == u"/tmp/d\u00E9j\u00E0 \u65E5");
    EXPECT_TRUE(arguments[3] == u"\uFFFD");
    EXPECT_EQ(plat::win32::NativePath(arguments[2]), std::string(folder));
}

TEST_F(Win32UiFixture, TimersRunOnTheClockAndWaitingForOneMovesAManualClock) {
    HWND window = MakeWindow();
    ASSERT_EQ(SetTimer(window, 1, 10, nullptr), 1u);
    MSG message{};
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    m_clock.AdvanceMilliseconds(10);
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(message.wParam, 1u);

    // Nothing queued: GetMessageW sleeps on the clock until the timer is due.
    const zk_uint64 before = m_clock.GetCounter();
    ASSERT_EQ(GetMessageW(&message, nullptr, 0, 0), 1);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(m_clock.GetCounter() - before, 10000000u);

    // A modal loop of 100 ms, begun by the move command, delivers a WM_TIMER every 10 ms between
    // its enter and exit messages.
    m_seen.clear();
    EXPECT_EQ(testing::RunModalLoop(window, 100), 10);
    ASSERT_GE(m_seen.size(), 2u);
    EXPECT_EQ(m_seen[0].message, static_cast<UINT>(WM_SYSCOMMAND));
    EXPECT_EQ(m_seen[0].wParam & 0xFFF0, static_cast<WPARAM>(SC_MOVE));
    EXPECT_EQ(m_seen[1].message, static_cast<UINT>(WM_ENTERSIZEMOVE));
    EXPECT_EQ(m_seen.back().message, static_cast<UINT>(WM_EXITSIZEMOVE));

    // A filter that excludes the only timer and the queued message cannot be satisfied either.
    ASSERT_TRUE(PostMessageW(window, WM_USER, 0, 0));
    EXPECT_EQ(GetMessageW(&message, nullptr, WM_KEYDOWN, WM_KEYUP), -1);
    EXPECT_EQ(GetMessageW(&message, reinterpret_cast<HWND>(static_cast<uintptr_t>(999)), 0, 0), -1);
    ASSERT_EQ(GetMessageW(&message, nullptr, WM_USER, WM_USER), 1);

    ASSERT_TRUE(KillTimer(window, 1));
    EXPECT_FALSE(testing::HasTimer(window, 1));
    // With no message and no timer nothing could ever arrive: an error, not a hang.
    EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), -1);
}

TEST_F(Win32UiFixture, KeyStateFollowsTheMessagesTakenAndAltEnterCarriesTheRepeatBit) {
    HWND window = MakeWindow();
    testing::PostAltEnter(window, true);
    MSG message{};
    ASSERT_EQ(GetMessageW(&message, nullptr, 0, 0), 1);  // Alt down
    EXPECT_LT(GetKeyState(VK_MENU), 0);
    ASSERT_EQ(GetMessageW(&message, nullptr, 0, 0), 1);  // Enter down, repeated
    EXPECT_EQ(message.message, static_cast<UINT>(WM_SYSKEYDOWN));
    EXPECT_EQ(message.wParam, static_cast<WPARAM>(VK_RETURN));
    EXPECT_NE(message.lParam & (1 << 30), 0);
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
    }
    EXPECT_GE(GetKeyState(VK_MENU), 0);
    EXPECT_GE(GetKeyState(VK_RETURN), 0);
}

TEST_F(Win32UiFixture, TheInstanceLockIsPerUserPrivateAndCannotBeSteeredOutOfItsFolder) {
    ZKTest::ScopedEnv runtime("XDG_RUNTIME_DIR", m_folder.c_str());
    ZKTest::ScopedEnv overridePath("PLAT_INSTANCE_LOCK", nullptr);
    HANDLE first = CreateMutexW(nullptr, 0, u"Global\\GreyvaultIIMutex");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    const std::string path = m_folder + "/GreyvaultIIMutex.lock";
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    HANDLE second = CreateMutexW(nullptr, 0, u"Global\\GreyvaultIIMutex");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(second);
    CloseHandle(first);
    HANDLE again = CreateMutexW(nullptr, 0, u"Global\\GreyvaultIIMutex");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(again);

    // A name cannot climb out of the folder: only its last part counts, made plain.
    HANDLE odd = CreateMutexW(nullptr, 0, u"..\\..\\x/..");
    ASSERT_NE(odd, nullptr);
    CloseHandle(odd);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
        EXPECT_EQ(entry.path().parent_path(), std::filesystem::path(m_folder));
        ++files;
    }
    EXPECT_EQ(files, 2u);

    // Parallel runs pick their own lock, so one never sees the other as a first instance.
    HANDLE held = CreateMutexW(nullptr, 0, u"Global\\GreyvaultIIMutex");
    plat::win32::SetInstanceLockPath(m_folder + "/other.lock");
    HANDLE separate = CreateMutexW(nullptr, 0, u"Global\\GreyvaultIIMutex");
    ASSERT_NE(separate, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(separate);
    CloseHandle(held);
    EXPECT_EQ(CreateMutexW(nullptr, 0, nullptr), nullptr);
}

TEST_F(Win32UiFixture, MessageBoxesNeverBlockAndAnswerOnlyWithButtonsTheyHave) {
    struct Case {
        const char* environment;
        std::vector<int32_t> scripted;
        UINT type;
        int32_t answer;
    };
    const Case cases[] = {
        {nullptr, {}, MB_OK | MB_ICONERROR | MB_SETFOREGROUND, IDOK},
        {nullptr, {}, MB_ABORTRETRYIGNORE, IDIGNORE},
        {"abort", {}, MB_ABORTRETRYIGNORE, IDABORT},
        {"abort", {}, MB_OK, IDOK},  // no such button: the box's default
        {"retry", {IDABORT}, MB_ABORTRETRYIGNORE, IDABORT},  // a test's script comes first
    };
    for (const Case& c : cases) {
        ZKTest::ScopedEnv answer("PLAT_MESSAGEBOX_ANSWER", c.environment);
        testing::ScriptMessageBoxAnswers(c.scripted);
        EXPECT_EQ(MessageBoxW(nullptr, u"resolution error.", u"error", c.type), c.answer);
    }
    const auto boxes = testing::MessageBoxes();
    ASSERT_EQ(boxes.size(), std::size(cases));
    EXPECT_EQ(boxes[0].text, u"resolution error.");
    EXPECT_EQ(boxes[0].caption, u"error");
    EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

TEST_F(Win32UiFixture, TheUserFolderComesFromAbsoluteSettingsAndNeverFromTheWorkingDirectory) {
    struct Case {
        const char* appData;
        const char* configHome;
        const char* home;
        const char16_t* expected;  // null: no folder
    };
    const Case cases[] = {
        {"/a/data/", "/c", "/h", u"/a/data"},
        {nullptr, "/c", "/h", u"/c"},
        {"relative", "also/relative", "/h", u"/h/.config"},
        {nullptr, nullptr, nullptr, nullptr},
        {nullptr, "", "rel", nullptr},
    };
    for (const Case& c : cases) {
        ZKTest::ScopedEnv appData("PLAT_APPDATA", c.appData);
        ZKTest::ScopedEnv configHome("XDG_CONFIG_HOME", c.configHome);
        ZKTest::ScopedEnv home("HOME", c.home);
        char16_t path[MAX_PATH];
        const HRESULT result = SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path);
        if (c.expected == nullptr) {
            EXPECT_EQ(result, E_FAIL);
            EXPECT_EQ(path[0], u'\0');
        } else {
            EXPECT_EQ(result, S_OK);
            EXPECT_EQ(std::u16string(path), c.expected);
        }
    }
}

TEST_F(Win32UiFixture, TheReadOnlyAttributeIsTheOwnersWriteBit) {
    const std::string file = m_folder + "/GraphicsConfig.xml";
    std::ofstream(file) << "x";
    std::u16string wide(file.begin(), file.end());
    EXPECT_EQ(GetFileAttributesW(wide.c_str()), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesW(wide.c_str()), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(wide.c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesW(u"/no/such/file"), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(SetFileAttributesW(u"/no/such/file", FILE_ATTRIBUTE_NORMAL));
}

TEST_F(Win32UiFixture, FlushingDenormalsMakesThemZeroAndCanBeUndone) {
    unsigned int word = 0;
    ASSERT_EQ(_controlfp_s(&word, _DN_FLUSH, _MCW_DN), 0);
    EXPECT_EQ(word & _MCW_DN, _DN_FLUSH);
    volatile float tiny = FLT_MIN;
    volatile float half = tiny / 2.0f;
    EXPECT_EQ(half, 0.0f);
    ASSERT_EQ(_controlfp_s(&word, _DN_SAVE, _MCW_DN), 0);
    half = tiny / 2.0f;
    EXPECT_GT(half, 0.0f);
    EXPECT_NE(_controlfp_s(&word, 0x02000000, _MCW_DN), 0);
}

TEST_F(Win32UiFixture, StringResourcesAreCutToTheBufferAndTheDialogEndsOnItsButton) {
    plat::win32::SetStringResource(103, u"GREYVAULT II");
    char16_t buffer[6];
    EXPECT_EQ(LoadStringW(nullptr, 103, buffer, 6), 5);
    EXPECT_EQ(std::u16string(buffer), u"GREYV");
    EXPECT_EQ(LoadStringW(nullptr, 999, buffer, 6), 0);
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_NE(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(107)), nullptr);

    static std::vector<UINT> s_dialog;
    s_dialog.clear();
    const intptr_t result = DialogBoxParamW(nullptr, MAKEINTRESOURCEW(103), nullptr,
                                            [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> intptr_t {
                                                s_dialog.push_back(message);
                                                if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
                                                    EndDialog(dialog, static_cast<intptr_t>(wParam));
                                                    return 1;
                                                }
                                                return 0;
                                            },
                                            0);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(s_dialog, (std::vector<UINT>{WM_INITDIALOG, WM_COMMAND}));

    // A procedure that destroys its dialog, on opening or on the button, ends it without a result.
    static UINT s_destroyOn;
    static HWND s_dialogHandle;
    for (UINT destroyOn : {WM_INITDIALOG, WM_COMMAND}) {
        s_destroyOn = destroyOn;
        s_dialog.clear();
        const intptr_t destroyed = DialogBoxParamW(nullptr, MAKEINTRESOURCEW(103), nullptr,
                                                   [](HWND dialog, UINT message, WPARAM, LPARAM) -> intptr_t {
                                                       s_dialog.push_back(message);
                                                       s_dialogHandle = dialog;
                                                       if (message == s_destroyOn) DestroyWindow(dialog);
                                                       return 0;
                                                   },
                                                   0);
        EXPECT_EQ(destroyed, -1) << destroyOn;
        EXPECT_EQ(s_dialog.back(), destroyOn);
        EXPECT_FALSE(IsWindow(s_dialogHandle));
    }
}

}  // namespace Win32UiTest
