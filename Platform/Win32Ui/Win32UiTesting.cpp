// The test control of the headless window system.
#include <unistd.h>

#include <algorithm>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Platform/Win32Ui/Win32UiState.h"

namespace Win32UiTestingDetail {

using namespace plat::win32::state;

// The lparam of a key message: repeat count 1, the scan code left 0, bit 29 for keys pressed with
// Alt, bit 30 when the key was already down, bit 31 on release.
LPARAM KeyParam(bool down, bool repeat, bool alt) {
    // A first press gives 0x00000001, a held key's repeat 0x40000001, a first press with Alt
    // 0x20000001 and a release without Alt 0xC0000001.
    uint32_t bits = 1;
    if (alt) bits |= 1u << 29;
    // A release sets bit 30 whatever repeat says, because a key that goes up was down before.
    if (repeat || !down) bits |= 1u << 30;
    if (!down) bits |= 1u << 31;
    return static_cast<LPARAM>(bits);
}

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) { PostMessageW(window, message, wParam, lParam); }

}  // namespace Win32UiTestingDetail

namespace plat::win32::testing {

using namespace plat::win32::state;

void Reset() {
    State& state = Get();
    std::vector<std::unique_ptr<LockRecord>> locks;
    {
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        // The lock records move to a local so that their descriptors are closed at the end, after
        // the mutex is released.
        locks.swap(state.locks);
        // The records are dropped without WM_DESTROY, so no window procedure runs during a reset.
        state.windows.clear();
        // Numbering starts again at 1, so the window numbers in the next test's call log do not
        // depend on earlier tests.
        state.nextWindowId = 1;
        state.classes.clear();
        state.queues.clear();
        state.timers.clear();
        state.strings.clear();
        state.callLog.clear();
        state.boxes.clear();
        state.scriptedAnswers.clear();
        state.dialogButton = IDOK;
        state.cursor = CursorState();
        state.screenWidth = 1920;
        state.screenHeight = 1080;
        state.doubleClickWidth = 4;
        state.doubleClickHeight = 4;
        state.keyboardLayout = 0x04090409;
        state.processorCount = 0;
        state.appDataOverride.reset();
        std::fill(std::begin(state.keyDown), std::end(state.keyDown), 0);
        std::fill(std::begin(state.keyToggled), std::end(state.keyToggled), 0);
        state.foreground = nullptr;
        state.active = nullptr;
        state.lockPathOverride.clear();
        state.options = HeadlessOptions();
        state.framesRun = 0;
        state.closePosted = false;
        // Tests end a window that never closes by its frames alone.
        state.closeGraceSeconds = 0.0;
        // A default thread id equals that of no running thread, so no thread counts as the frame
        // thread until one is stored again.
        state.frameThread = std::thread::id();
        state.exitHook = nullptr;
        state.frameLimitHook = nullptr;
        state.frameStartHook = nullptr;
        state.frameObserverHook = nullptr;
        state.forcedExitHook = nullptr;
        state.globalBlocks.clear();
        state.nextGlobalBlock = 0x1000;
        state.clipboardOpen = false;
        state.clipboardData.clear();
        state.clipboardFailures = 0;
        state.cursorsNotLoaded = false;
    }
    // Only the descriptors are closed here; the records themselves are freed when the local vector
    // goes out of scope.
    for (const auto& record : locks) ::close(record->fd);
}

// Each enumerator's value is its bit position: Open is bit 0 (0x1) and SetData bit 4 (0x10). Only
// that bit is set or cleared, so several calls can be made to fail at the same time.
void FailClipboardCall(ClipboardCall call, bool fail) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    const uint32_t bit = 1u << static_cast<uint32_t>(call);
    state.clipboardFailures = fail ? (state.clipboardFailures | bit) : (state.clipboardFailures & ~bit);
}

int32_t LiveGlobalBlocks() {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return static_cast<int32_t>(state.globalBlocks.size());
}

void SetCursorsNotLoaded(bool notLoaded) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.cursorsNotLoaded = notLoaded;
}

// Answers a copy made under the mutex, so later window calls do not change a log the test already
// holds.
std::vector<std::string> CallLog() {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.callLog;
}

void ClearCallLog() {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.callLog.clear();
}

// An unknown handle answers the default record with exists false. Nothing on this path writes to
// the call log, so a test can inspect a window between two checks of the log.
WindowInfo GetWindowInfo(HWND window) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    WindowInfo info;
    const WindowRecord* record = Find(state, window);
    if (record == nullptr) return info;
    info.exists = true;
    info.className = record->className;
    info.title = record->title;
    info.style = record->style;
    info.exStyle = record->exStyle;
    info.windowRect = record->windowRect;
    // GetClientRect takes the same mutex again, which works only because the mutex is recursive.
    // For a minimised window it gives an empty rectangle.
    GetClientRect(window, &info.clientRect);
    info.visible = record->visible;
    info.minimized = record->minimized;
    info.maximized = record->maximized;
    info.topmost = record->topmost;
    info.hasMenu = record->hasMenu;
    const auto item = record->systemMenuItems.find(SC_CLOSE);
    // EnableMenuItem stores either MF_GRAYED or MF_ENABLED, so comparing with the one value also
    // covers an item that was set with MF_DISABLED.
    info.closeItemGrayed = item != record->systemMenuItems.end() && item->second == MF_GRAYED;
    info.active = state.active == window;
    return info;
}

HWND GetMainWindow() {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    // DialogBoxParamW stores its dialogs in the same table, and a set dialogProcedure tells them
    // apart. A window whose WM_DESTROY is still running is passed over too.
    for (const auto& [id, record] : state.windows) {
        if (!record.destroying && record.dialogProcedure == nullptr) return ToHandle(id);
    }
    return nullptr;
}

void PostKey(HWND window, int32_t virtualKey, bool down, bool repeat) {
    Win32UiTestingDetail::Post(window, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(virtualKey),
                               Win32UiTestingDetail::KeyParam(down, repeat, false));
}

// Posts WM_CHAR alone with an lparam of 1; a test that also needs the key messages posts them
// itself with PostKey.
void PostChar(HWND window, char16_t character) {
    Win32UiTestingDetail::Post(window, WM_CHAR, character, Win32UiTestingDetail::KeyParam(true, false, false));
}

void PostAltEnter(HWND window, bool repeat) {
    using Win32UiTestingDetail::KeyParam;
    Win32UiTestingDetail::Post(window, WM_SYSKEYDOWN, VK_MENU, KeyParam(true, false, true));
    // Only Enter can carry the repeat bit. The order matters to a procedure that follows key
    // state: Alt goes down first and comes up last.
    Win32UiTestingDetail::Post(window, WM_SYSKEYDOWN, VK_RETURN, KeyParam(true, repeat, true));
    Win32UiTestingDetail::Post(window, WM_SYSKEYUP, VK_RETURN, KeyParam(false, false, true));
    // Alt's own release is a plain WM_KEYUP with bit 29 clear, since Alt no longer counts as held.
    Win32UiTestingDetail::Post(window, WM_KEYUP, VK_MENU, KeyParam(false, false, false));
}

// The two codes are separate so that a test can press on one frame button and let go on another
// part of the window. The lparam carries position 0, 0.
void PostFrameButtonClick(HWND window, WPARAM pressHitCode, WPARAM releaseHitCode) {
    Win32UiTestingDetail::Post(window, WM_NCLBUTTONDOWN, pressHitCode, 0);
    Win32UiTestingDetail::Post(window, WM_NCLBUTTONUP, releaseHitCode, 0);
}

void PostMouse(HWND window, UINT message, WPARAM keys, int32_t x, int32_t y, int32_t wheelDelta) {
    WPARAM wParam = keys;
    // The step goes into the high word as 16 bits and keeps the key flags in the low word: 120
    // gives 0x00780000, and -120 becomes 0xFF88 and so 0xFF880000. With a 64-bit WPARAM the next
    // step then fills the upper half, giving 0xFFFFFFFFFF880000.
    if (message == WM_MOUSEWHEEL) wParam |= static_cast<WPARAM>(static_cast<uint16_t>(wheelDelta)) << 16;
    // The wheel's high word is signed, as the desktop sends it (a negative step towards the user).
    if (message == WM_MOUSEWHEEL && wheelDelta < 0) wParam |= ~static_cast<WPARAM>(0xFFFFFFFFu);
    Win32UiTestingDetail::Post(window, message, wParam,
                               MAKELPARAM(static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
}

// ShowWindow sends WM_SIZE and any activation messages before it returns, so nothing is left in
// the queue to pump.
void Minimize(HWND window) { ShowWindow(window, SW_MINIMIZE); }

void Restore(HWND window, int32_t clientWidth, int32_t clientHeight) {
    State& state = Get();
    {
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        WindowRecord* record = Find(state, window);
        if (record == nullptr) return;
        const RECT insets = FrameInsets(record->style, record->exStyle, record->hasMenu);
        // The outer size is the client size plus the frame. A client of 800 x 600 with a caption,
        // a sizing frame and no menu has insets 8, 31, 8, 8 and so becomes 816 x 639. Negative
        // sizes count as 0, and the top left corner stays.
        record->restoreRect.right = record->restoreRect.left + insets.left + insets.right + std::max(0, clientWidth);
        record->restoreRect.bottom = record->restoreRect.top + insets.top + insets.bottom + std::max(0, clientHeight);
    }
    // For a minimised or maximised window SW_RESTORE copies the rectangle prepared above into
    // windowRect. The call comes after the lock is released because it runs the window procedure.
    ShowWindow(window, SW_RESTORE);
}

void MoveWindowTo(HWND window, int32_t x, int32_t y) {
    State& state = Get();
    {
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        WindowRecord* record = Find(state, window);
        if (record == nullptr) return;
        // The user drags a minimised or maximised window's restored place; the procedure is told
        // the move all the same, as the desktop does.
        RECT& target = (record->minimized || record->maximized) ? record->restoreRect : record->windowRect;
        const int32_t w = target.right - target.left;
        const int32_t h = target.bottom - target.top;
        target = RECT{x, y, x + w, y + h};
        // An origin no window can have makes NotifyGeometry see a change, so WM_MOVE goes out even
        // when the visible place stays the same. A window that was never shown still gets nothing.
        record->reportedOrigin = POINT{INT32_MIN, INT32_MIN};
    }
    NotifyGeometry(window);
}

void Activate(HWND window, bool active) { SetActivation(window, active); }

int32_t RunModalLoop(HWND window, uint32_t milliseconds) {
    // SC_MOVE with the caption hit code makes 0xF012. DefWindowProcW masks the low four bits and
    // only logs a move command, so the loop itself has to run here.
    SendMessageW(window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
    SendMessageW(window, WM_ENTERSIZEMOVE, 0, 0);
    int32_t delivered = 0;
    ZKKR::ZKClock& clock = ZKKR::GetClock();
    const uint64_t frequency = clock.GetFrequency();
    // The duration is turned into clock ticks, rounded down: 50 ms at 10,000,000 ticks a second is
    // 500,000 ticks. With 0 milliseconds the timers already due are still delivered once.
    const uint64_t end = clock.GetCounter() + static_cast<uint64_t>(milliseconds) * frequency / 1000;
    for (;;) {
        MSG message{};
        // Only timers run inside the loop; what else arrives waits for the game's loop.
        while (PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE) != 0) {
            // The timer procedure runs here on the calling thread and may itself set or kill
            // timers; the next peek sees the result.
            DispatchMessageW(&message);
            ++delivered;
        }
        // What falls due at the loop's last moment is still delivered.
        if (clock.GetCounter() >= end) break;
        WaitOnClock(1);
    }
    SendMessageW(window, WM_EXITSIZEMOVE, 0, 0);
    return delivered;
}

int32_t QueuedMessageCount() {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    // Counts only the calling thread's queue. The lookup creates an empty queue for a thread that
    // has none, which gives 0.
    return static_cast<int32_t>(state.queues[std::this_thread::get_id()].messages.size());
}

bool HasTimer(HWND window, UINT_PTR id, UINT* periodMilliseconds) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    for (const TimerRecord& timer : state.timers) {
        if (timer.window != window || timer.id != id) continue;
        // The period is written only when the timer is found; otherwise the caller's variable
        // keeps its value.
        if (periodMilliseconds != nullptr) *periodMilliseconds = timer.period;
        return true;
    }
    return false;
}

std::vector<MessageBoxRecord> MessageBoxes() {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.boxes;
}

void ScriptMessageBoxAnswers(const std::vector<int32_t>& answers) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    // The new list replaces answers left from an earlier script instead of following them.
    state.scriptedAnswers.assign(answers.begin(), answers.end());
}

void ScriptDialogButton(int32_t button) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    // DialogBoxParamW reads this when it creates a dialog, so a change made inside the dialog's
    // procedure counts from the next dialog on. The value stays until it is set again or Reset
    // restores IDOK.
    state.dialogButton = button;
}

CursorState GetCursorState() {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.cursor;
}

void SetDoubleClickSize(int32_t width, int32_t height) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.doubleClickWidth = width;
    state.doubleClickHeight = height;
}

void SetKeyboardLayout(uint32_t layout) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.keyboardLayout = layout;
}

void SetScreenSize(int32_t width, int32_t height) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    // At least one pixel each way is kept. A window that is already maximised keeps its rectangle,
    // because ShowWindow reads the screen size only at the moment of maximising.
    state.screenWidth = std::max(1, width);
    state.screenHeight = std::max(1, height);
}

void SetProcessorCount(uint32_t count) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.processorCount = count;
}

void SetAppDataFolder(const std::u16string& folder) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    // An empty string is still a set value and differs from the unset state that
    // UnsetAppDataFolder restores.
    state.appDataOverride = folder;
}

void UnsetAppDataFolder() {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.appDataOverride.reset();
}

int32_t StartedFrames() {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.framesRun;
}

void SetExitHook(void (*hook)(int status)) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.exitHook = hook;
}

void SetCloseGraceSeconds(double seconds) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.closeGraceSeconds = seconds;
}

}  // namespace plat::win32::testing
