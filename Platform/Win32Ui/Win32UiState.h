// The headless window system's one process-wide state, shared by the layer's sources. Not for
// callers outside Platform/Win32Ui.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Platform/Win32Ui/Win32UiTesting.h"

namespace plat::win32::state {

struct WindowRecord {
    uint32_t id = 0;
    std::u16string className;
    std::u16string title;
    WNDPROC procedure = nullptr;
    DLGPROC dialogProcedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT windowRect{};         // screen coordinates
    RECT restoreRect{};        // the window rectangle to restore from minimised or maximised
    bool visible = false;
    bool everShown = false;
    bool minimized = false;
    bool maximized = false;
    bool topmost = false;
    bool hasMenu = false;
    bool destroying = false;
    bool needsPaint = false;
    bool dialogEnded = false;
    intptr_t dialogResult = -1;
    std::map<UINT, UINT> systemMenuItems;  // item -> MF_ENABLED or MF_GRAYED
    std::thread::id thread;
    // What the window procedure was last told in WM_SIZE and WM_MOVE.
    int32_t reportedWidth = -1;
    int32_t reportedHeight = -1;
    WPARAM reportedSizeKind = SIZE_RESTORED;
    POINT reportedOrigin{INT32_MIN, INT32_MIN};
};

struct ClassRecord {
    std::u16string name;
    WNDPROC procedure = nullptr;
    UINT style = 0;
    HINSTANCE instance = nullptr;
    bool hasMenu = false;
};

struct TimerRecord {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT period = 0;
    TIMERPROC procedure = nullptr;
    uint64_t due = 0;  // clock counter
    std::thread::id thread;
};

struct ThreadQueue {
    std::deque<MSG> messages;
    bool quit = false;
    int32_t quitCode = 0;
};

struct LockRecord {
    int fd = -1;
    std::string path;
};

struct State {
    std::recursive_mutex mutex;
    std::map<uint32_t, WindowRecord> windows;
    uint32_t nextWindowId = 1;
    std::vector<ClassRecord> classes;
    std::map<std::thread::id, ThreadQueue> queues;
    std::vector<TimerRecord> timers;
    UINT_PTR nextThreadTimerId = 0x7F00;
    std::map<UINT, std::u16string> strings;
    std::vector<std::string> callLog;
    std::vector<testing::MessageBoxRecord> boxes;
    std::deque<int32_t> scriptedAnswers;
    int32_t dialogButton = IDOK;
    testing::CursorState cursor;
    int32_t screenWidth = 1920;
    int32_t screenHeight = 1080;
    int32_t doubleClickWidth = 4;
    int32_t doubleClickHeight = 4;
    uint32_t keyboardLayout = 0x04090409;
    uint32_t processorCount = 0;
    std::optional<std::u16string> appDataOverride;
    uint8_t keyDown[256] = {};
    uint8_t keyToggled[256] = {};
    HWND foreground = nullptr;
    HWND active = nullptr;
    std::string lockPathOverride;
    std::vector<std::unique_ptr<LockRecord>> locks;
    HeadlessOptions options;
    int32_t framesRun = 0;
    bool closePosted = false;
    // When the close request was posted, and the real time the guard waits beside its frames: a
    // shutdown that waits on loader threads runs its frames at once on the virtual clock, however
    // slowly the machine lets those threads finish.
    std::chrono::steady_clock::time_point closePostedAt;
    double closeGraceSeconds = 30.0;
    std::thread::id frameThread;
    void (*exitHook)(int) = nullptr;
    // Run when the frame limit is reached (before WM_CLOSE is posted) and before the guard's
    // forced exit (with its exit status).
    void (*frameLimitHook)() = nullptr;
    void (*frameStartHook)(int32_t frame) = nullptr;
    // Run after the frame-start hook: an observer of the state the frames before left.
    void (*frameObserverHook)(int32_t frame) = nullptr;
    void (*forcedExitHook)(int) = nullptr;
    // Global blocks by handle value, the clipboard's owner and contents, the failure switches.
    std::map<uintptr_t, std::vector<uint8_t>> globalBlocks;
    uintptr_t nextGlobalBlock = 0x1000;
    bool clipboardOpen = false;
    std::map<UINT, uintptr_t> clipboardData;
    uint32_t clipboardFailures = 0;  // bit per testing::ClipboardCall
    bool cursorsNotLoaded = false;
};

State& Get();
// Handle values are window ids, never addresses.
inline HWND ToHandle(uint32_t id) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(id)); }
inline uint32_t ToId(HWND window) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(window);
    return value > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(value);
}
// The live window of the handle, or null. Call with the state's mutex held.
WindowRecord* Find(State& state, HWND window);
void Log(State& state, std::string entry);
std::string Narrow(const std::u16string& text);
std::u16string Widen(const std::string& text);
std::string HandleText(HWND window);
// Frame insets of the styles: left, top, right, bottom.
RECT FrameInsets(DWORD style, DWORD exStyle, bool menu);
// Sends WM_SIZE and WM_MOVE for whatever changed since the procedure was last told.
void NotifyGeometry(HWND window);
// Sends WM_ACTIVATEAPP then WM_ACTIVATE, when the activation changes.
void SetActivation(HWND window, bool active);
// A wait for time to pass on the frame thread (a timer to fall due): on the virtual clock it moves
// the clock by the milliseconds, since nothing else would; any other clock is slept on.
void WaitOnClock(uint32_t milliseconds);

}  // namespace plat::win32::state
