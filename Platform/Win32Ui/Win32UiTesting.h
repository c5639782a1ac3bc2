// Test control of the headless window system: user input as the message sequences a desktop
// would post, modal loops, scripted dialog answers, and inspection of windows, calls and boxes.
// Game code never includes this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Win32Ui/Win32Ui.h"

namespace plat::win32::testing {

// Forgets every window, class, queue, timer, lock, box, resource string, option and log entry and
// restores the defaults (screen 1920x1080, cursor count 0, answers from the environment). Call
// between tests; windows of other threads must be gone.
void Reset();

// One recorded call with its arguments, decoded into text, e.g. "SetWindowPos(1, TOPMOST, 0, 0,
// 0, 0, 0x3)" or "KillTimer(1, 1)". Windows are numbered from 1 in creation order.
std::vector<std::string> CallLog();
void ClearCallLog();

struct WindowInfo {
    bool exists = false;
    std::u16string className;
    std::u16string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT windowRect{};
    RECT clientRect{};
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool topmost = false;
    bool hasMenu = false;
    bool closeItemGrayed = false;
    bool active = false;
};
WindowInfo GetWindowInfo(HWND window);
// The first top-level window that was created and is not destroyed, else null.
HWND GetMainWindow();

// Posts to the window's queue, as the user's action would.
void PostKey(HWND window, int32_t virtualKey, bool down, bool repeat = false);
void PostChar(HWND window, char16_t character);
// Alt held, Enter pressed (WM_SYSKEYDOWN with the repeat bit when repeat), both released.
void PostAltEnter(HWND window, bool repeat = false);
// WM_NCLBUTTONDOWN on one hit-test code and WM_NCLBUTTONUP on another.
void PostFrameButtonClick(HWND window, WPARAM pressHitCode, WPARAM releaseHitCode);
void PostMouse(HWND window, UINT message, WPARAM keys, int32_t x, int32_t y, int32_t wheelDelta = 0);

// Sent at once, as a desktop does: minimise (WM_SIZE SIZE_MINIMIZED), restore to a client size
// (WM_SIZE SIZE_RESTORED), move (WM_MOVE; the window keeps its size), activate or deactivate
// (WM_ACTIVATEAPP then WM_ACTIVATE).
void Minimize(HWND window);
void Restore(HWND window, int32_t clientWidth, int32_t clientHeight);
void MoveWindowTo(HWND window, int32_t x, int32_t y);
void Activate(HWND window, bool active);

// A modal loop the way a desktop runs one while the user drags the frame: WM_SYSCOMMAND with
// SC_MOVE (caption hit), WM_ENTERSIZEMOVE, then
// for the duration on the clock every due WM_TIMER of the thread's timers is delivered (the clock
// moves in 1 ms steps on the virtual clock), then WM_EXITSIZEMOVE. Answers the timers delivered.
int32_t RunModalLoop(HWND window, uint32_t milliseconds);

// Number of messages waiting in the calling thread's queue.
int32_t QueuedMessageCount();
// Whether the thread has a timer of the id, and its period.
bool HasTimer(HWND window, UINT_PTR id, UINT* periodMilliseconds = nullptr);

struct MessageBoxRecord {
    std::u16string text;
    std::u16string caption;
    UINT type = 0;
    int32_t answer = 0;
};
std::vector<MessageBoxRecord> MessageBoxes();
// The next boxes are answered with these buttons in order; later ones with the default.
void ScriptMessageBoxAnswers(const std::vector<int32_t>& answers);
void ScriptDialogButton(int32_t button);

struct CursorState {
    int32_t displayCount = 0;
    HCURSOR current = nullptr;
    HWND capture = nullptr;
    POINT position{};
};
CursorState GetCursorState();

// Failure switches of the clipboard calls (Reset clears them all): the call answers its failure
// value (0 or null) and changes nothing.
enum class ClipboardCall { Open, Empty, Alloc, Lock, SetData, GetData, Close };
void FailClipboardCall(ClipboardCall call, bool fail);
// Live global blocks (allocated and not freed, the clipboard's own included).
int32_t LiveGlobalBlocks();
// Every LoadCursorW answers null while set.
void SetCursorsNotLoaded(bool notLoaded);

void SetScreenSize(int32_t width, int32_t height);
// The double-click rectangle (4 x 4 by default).
void SetDoubleClickSize(int32_t width, int32_t height);
// The keyboard layout GetKeyboardLayout answers (0x04090409, English (United States), by default);
// a layout's low 16 bits are its language id.
void SetKeyboardLayout(uint32_t layout);
void SetProcessorCount(uint32_t count);  // 0: those the process may run on
// The shell folder answer: set (possibly empty: "no folder"), or unset to read the environment.
void SetAppDataFolder(const std::u16string& folder);
void UnsetAppDataFolder();

// Frames started (empty PeekMessageW calls) since the options were applied.
int32_t StartedFrames();
// Instead of exiting past the frame guard, record the status (for tests of the guard).
void SetExitHook(void (*hook)(int status));
// The real time the guard waits beside its frames after the close request (Reset: 0; a run: 30 s).
void SetCloseGraceSeconds(double seconds);

}  // namespace plat::win32::testing
