// Windows, classes, geometry, activation, menus, painting and dialogs of the headless desktop.
#include <algorithm>
#include <cstdio>

#include "Platform/Win32Ui/Win32UiState.h"

namespace plat::win32::state {

State& Get() {
    // The first call creates the state, and C++ runs this initialisation once even when several
    // threads arrive together.
    static State* state = new State();  // never destroyed: windows may be touched during exit
    return *state;
}

// The pointer leads into the window table, so it is good only while the caller holds the mutex and
// the window is not erased. Code that has run a window procedure must look the window up again,
// since the procedure may have destroyed it. Id 0 names no window, as numbering starts at 1.
WindowRecord* Find(State& state, HWND window) {
    const uint32_t id = ToId(window);
    if (id == 0) return nullptr;
    auto found = state.windows.find(id);
    return found == state.windows.end() ? nullptr : &found->second;
}

// Takes no lock of its own; the caller must hold the state's mutex.
void Log(State& state, std::string entry) { state.callLog.push_back(std::move(entry)); }

// Turns UTF-16 into UTF-8 for the call log. Every input gives valid output, because surrogates
// without a partner are replaced by U+FFFD.
std::string Narrow(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t code = text[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // Each half of the pair carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600. The extra step of the index skips the low half, which would
            // otherwise be read as a lone surrogate.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code < 0xE000) {
            code = 0xFFFD;  // a lone surrogate
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            // Three bytes hold 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

// Turns UTF-8 into UTF-16. Bad input never stops the conversion; it leaves U+FFFD in the text and
// reading goes on at the next byte.
std::u16string Widen(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        uint32_t code = 0xFFFD;
        size_t length = 1;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else {
            length = 0;  // a stray continuation or invalid lead byte
        }
        // A sequence cut off by the end of the text is refused before its missing bytes would be
        // read.
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const uint8_t next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            code = (code << 6) | (next & 0x3F);
        }
        // Stepping a single byte after an error lets the following byte be tried as a new lead, so
        // a bad sequence does not swallow good text. E2 82 at the end of the text gives two
        // U+FFFD, one for the cut lead and one for the stray continuation. This also moves the
        // loop on when length was 0.
        if (!valid || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
            code = 0xFFFD;
            length = 1;
        }
        if (code >= 0x10000) {
            // Splits a code above 0xFFFF into a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
            // whose upper ten bits give D83D and lower ten DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return out;
}

std::string HandleText(HWND window) {
    // The two special insert-after values are not window ids, so they are named before the handle
    // is read as a number.
    if (window == HWND_TOPMOST) return "TOPMOST";
    if (window == HWND_NOTOPMOST) return "NOTOPMOST";
    return std::to_string(ToId(window));
}

// The single source of frame sizes: AdjustWindowRectEx adds these insets and ClientSize takes them
// off again, so a window made from an adjusted rectangle gets the client size that was asked for.
// The result holds four thicknesses, not a position.
RECT FrameInsets(DWORD style, DWORD exStyle, bool menu) {
    int32_t border = 0;
    // The styles are tested from the widest frame to the narrowest and the first match wins, so a
    // sizing frame with a caption has a border of 8, not 8 + 3 + 1.
    if ((style & WS_THICKFRAME) != 0)
        border = 8;
    else if ((style & WS_DLGFRAME) != 0)
        border = 3;
    else if ((style & WS_BORDER) != 0)
        border = 1;
    if ((exStyle & WS_EX_CLIENTEDGE) != 0) border += 2;
    int32_t top = border;
    // WS_CAPTION is made of the WS_BORDER and WS_DLGFRAME bits, so both must be present; a plain
    // border alone gets no title bar. A sizing frame with caption and menu has a top of 8 + 23 +
    // 20 = 51.
    if ((style & WS_CAPTION) == WS_CAPTION) top += 23;
    if (menu) top += 20;
    return RECT{border, top, border, border};
}

}  // namespace plat::win32::state

namespace Win32UiWindows {

using namespace plat::win32::state;

// Where ShowWindow parks a minimised window, far off the screen.
constexpr int32_t kMinimizedX = -32000;
constexpr int32_t kMinimizedY = -32000;

// The client size the record shows: nothing while minimised.
void ClientSize(const WindowRecord& record, int32_t* width, int32_t* height) {
    if (record.minimized) {
        *width = 0;
        *height = 0;
        return;
    }
    // A window smaller than its frame has a client size of 0, never a negative one.
    const RECT insets = FrameInsets(record.style, record.exStyle, record.hasMenu);
    *width = std::max(0, record.windowRect.right - record.windowRect.left - insets.left - insets.right);
    *height = std::max(0, record.windowRect.bottom - record.windowRect.top - insets.top - insets.bottom);
}

// Unlike the size, the origin of a minimised window is still worked out from its parked rectangle,
// so minimising also changes the origin that NotifyGeometry compares.
POINT ClientOrigin(const WindowRecord& record) {
    const RECT insets = FrameInsets(record.style, record.exStyle, record.hasMenu);
    return POINT{record.windowRect.left + insets.left, record.windowRect.top + insets.top};
}

// Only the lookup happens under the lock; the procedure's address is handed out so that it can be
// called after the lock is released.
WNDPROC ProcedureOf(HWND window) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    WindowRecord* record = Find(state, window);
    return record == nullptr ? nullptr : record->procedure;
}

// Calls the procedure directly on the calling thread, whichever thread created the window. Callers
// release the mutex first, so that a procedure that waits for another thread does not block that
// thread's window calls. A window that is gone answers 0.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC procedure = ProcedureOf(window);
    if (procedure == nullptr) return 0;
    return procedure(window, message, wParam, lParam);
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace Win32UiWindows

namespace plat::win32::state {

// Tells the procedure about a new size or place, after comparing the record with what was last
// reported. Functions that change geometry or show state call it after releasing the lock, and a
// call without a change sends nothing.
void NotifyGeometry(HWND window) {
    State& state = Get();
    WPARAM sizeKind = SIZE_RESTORED;
    bool sendSize = false;
    bool sendMove = false;
    int32_t width = 0;
    int32_t height = 0;
    POINT origin{};
    {
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        WindowRecord* record = Find(state, window);
        // A window that was never shown hears nothing, so changes made before the first show are
        // reported together by that show.
        if (record == nullptr || !record->everShown) return;
        Win32UiWindows::ClientSize(*record, &width, &height);
        origin = Win32UiWindows::ClientOrigin(*record);
        sizeKind = record->minimized ? SIZE_MINIMIZED : record->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
        // A change of show state is told even when the size stays (a restore to an empty client).
        if (width != record->reportedWidth || height != record->reportedHeight ||
            sizeKind != record->reportedSizeKind) {
            sendSize = true;
            // The reported values are stored before the messages go out. If the procedure moves or
            // resizes the window from within WM_SIZE, the nested call compares with these values
            // and does not send the same message again.
            record->reportedWidth = width;
            record->reportedHeight = height;
            record->reportedSizeKind = sizeKind;
        }
        if (origin.x != record->reportedOrigin.x || origin.y != record->reportedOrigin.y) {
            sendMove = true;
            record->reportedOrigin = origin;
        }
    }
    // The message values were copied to locals under the lock, so they stay usable even if the
    // procedure destroys the window during WM_SIZE. In that case the WM_MOVE that follows finds no
    // window and does nothing.
    if (sendSize) Win32UiWindows::Send(window, WM_SIZE, sizeKind, MAKELPARAM(width, height));
    if (sendMove) Win32UiWindows::Send(window, WM_MOVE, 0, MAKELPARAM(static_cast<uint32_t>(origin.x), static_cast<uint32_t>(origin.y)));
}

void SetActivation(HWND window, bool active) {
    State& state = Get();
    {
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        if (Find(state, window) == nullptr) return;
        // No messages go out when nothing changes: activating the active window, or deactivating
        // one that is not active, ends here.
        if (active == (state.active == window)) return;
        // Deactivation clears only the active window; the foreground window stays as it was.
        state.active = active ? window : nullptr;
        if (active) state.foreground = window;
    }
    // The application message comes before the window message, and both after the state has
    // changed, so a procedure that asks for the foreground window gets the new answer.
    Win32UiWindows::Send(window, WM_ACTIVATEAPP, active ? 1 : 0, 0);
    Win32UiWindows::Send(window, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
}

}  // namespace plat::win32::state

using namespace plat::win32::state;

// Class names are compared exactly, including case, and a second registration of a name fails
// without touching the first. The name is copied, so the caller's string may go away afterwards.
UINT_PTR RegisterClassExW(const WNDCLASSEXW* windowClass) {
    State& state = Get();
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr || windowClass->lpfnWndProc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    const std::u16string name(windowClass->lpszClassName);
    for (const ClassRecord& known : state.classes) {
        if (known.name == name) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    ClassRecord record;
    record.name = name;
    record.procedure = windowClass->lpfnWndProc;
    record.style = windowClass->style;
    record.instance = windowClass->hInstance;
    // Only whether the class names a menu is kept; windows of the class then get the menu's height
    // in their frame.
    record.hasMenu = windowClass->lpszMenuName != nullptr;
    state.classes.push_back(record);
    char style[16];
    std::snprintf(style, sizeof(style), "0x%X", windowClass->style);
    Log(state, "RegisterClassExW(" + Narrow(name) + ", " + style + ")");
    // The first class gets 0xC001, so a successful result is never the 0 that means failure.
    return 0xC000 + state.classes.size();
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    State& state = Get();
    if (className == nullptr) return 0;
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    const std::u16string name(className);
    for (const auto& [id, window] : state.windows) {
        // A window still handling WM_DESTROY counts as in use, because its record leaves the table
        // only after that message returns.
        if (window.className == name) return 0;  // still in use
    }
    const auto found = std::find_if(state.classes.begin(), state.classes.end(),
                                    [&](const ClassRecord& record) { return record.name == name; });
    if (found == state.classes.end()) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return 0;
    }
    state.classes.erase(found);
    return 1;
}

// Grows a wanted client rectangle to the outer one: 0, 0, 800, 600 with a caption, a sizing frame
// and no menu becomes -8, -31, 808, 608.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (rect == nullptr) return 0;
    const RECT insets = FrameInsets(style, exStyle, menu != 0);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return 1;
}

// Builds the record under the lock, then sends WM_CREATE and shows the window without it. The
// parent and instance arguments have no effect.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int32_t x, int32_t y,
                     int32_t width, int32_t height, HWND, HMENU menu, HINSTANCE, void* param) {
    State& state = Get();
    HWND handle = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        if (className == nullptr) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        const std::u16string name(className);
        const auto found = std::find_if(state.classes.begin(), state.classes.end(),
                                        [&](const ClassRecord& record) { return record.name == name; });
        if (found == state.classes.end()) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        WindowRecord record;
        record.id = state.nextWindowId++;
        record.className = name;
        record.title = windowName != nullptr ? std::u16string(windowName) : std::u16string();
        // The procedure is copied into the record, so sending a message needs no look at the class
        // list.
        record.procedure = found->procedure;
        // The show state lives in the record's own flags, so these bits are stripped here and put
        // back by GetWindowLongW. A requested WS_VISIBLE is acted on at the end, through
        // ShowWindow.
        record.style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
        record.exStyle = exStyle;
        record.topmost = (exStyle & WS_EX_TOPMOST) != 0;
        record.hasMenu = menu != nullptr || found->hasMenu;
        if (x == CW_USEDEFAULT) x = 0;
        if (y == CW_USEDEFAULT) y = 0;
        if (width == CW_USEDEFAULT) width = 640;
        if (height == CW_USEDEFAULT) height = 480;
        record.windowRect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
        record.restoreRect = record.windowRect;
        record.thread = std::this_thread::get_id();
        record.systemMenuItems = {{SC_CLOSE, MF_ENABLED}, {SC_MOVE, MF_ENABLED}, {SC_SIZE, MF_ENABLED},
                                  {SC_MINIMIZE, MF_ENABLED}, {SC_MAXIMIZE, MF_ENABLED}, {SC_RESTORE, MF_ENABLED}};
        // The record must be in the table before WM_CREATE goes out, so that the procedure can
        // already use its handle in other window calls.
        state.windows[record.id] = record;
        handle = ToHandle(record.id);
        char text[128];
        std::snprintf(text, sizeof(text), "CreateWindowExW(0x%X, 0x%08X, %d, %d, %d, %d) = %u", exStyle, style, x, y,
                      width, height, record.id);
        Log(state, text);
    }
    // The caller's param itself travels as the lparam. An answer of -1 refuses the window: it is
    // destroyed again, with WM_DESTROY sent, and the caller gets null.
    if (Win32UiWindows::Send(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(param)) == -1) {
        DestroyWindow(handle);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if ((style & WS_VISIBLE) != 0) ShowWindow(handle, SW_SHOW);
    return handle;
}

// Works in two locked steps with WM_DESTROY between them, so the procedure runs unlocked and can
// still query its window.
BOOL DestroyWindow(HWND window) {
    State& state = Get();
    {
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        WindowRecord* record = Find(state, window);
        if (record == nullptr || record->destroying) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // The flag makes a second DestroyWindow from within WM_DESTROY fail instead of sending the
        // message again, and hides the window from FindWindowW.
        record->destroying = true;
        Log(state, "DestroyWindow(" + HandleText(window) + ")");
    }
    Win32UiWindows::Send(window, WM_DESTROY, 0, 0);
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.windows.erase(ToId(window));
    // Messages for the window are removed from the queues of all threads, so none is delivered
    // later to a handle that no longer exists. Its timers go for the same reason.
    for (auto& [thread, queue] : state.queues) {
        queue.messages.erase(std::remove_if(queue.messages.begin(), queue.messages.end(),
                                            [&](const MSG& message) { return message.hwnd == window; }),
                             queue.messages.end());
    }
    state.timers.erase(std::remove_if(state.timers.begin(), state.timers.end(),
                                      [&](const TimerRecord& timer) { return timer.window == window; }),
                       state.timers.end());
    // Capture, foreground and activation are cleared only if this window held them; another
    // window's hold stays.
    if (state.cursor.capture == window) state.cursor.capture = nullptr;
    if (state.foreground == window) state.foreground = nullptr;
    if (state.active == window) state.active = nullptr;
    return 1;
}

BOOL IsWindow(HWND window) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return Find(state, window) != nullptr ? 1 : 0;
}

// A null argument matches anything, so two nulls find the first window in the table that is
// neither a dialog nor being destroyed.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    for (const auto& [id, record] : state.windows) {
        if (record.destroying || record.dialogProcedure != nullptr) continue;
        if (className != nullptr && record.className != className) continue;
        if (windowName != nullptr && record.title != windowName) continue;
        return ToHandle(id);
    }
    return nullptr;
}

BOOL SetForegroundWindow(HWND window) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    // The call is logged before the handle is checked, so a failed attempt shows in the log too.
    Log(state, "SetForegroundWindow(" + HandleText(window) + ")");
    if (Find(state, window) == nullptr) return 0;
    // Changes the foreground window alone; the active window stays and no activation messages are
    // sent.
    state.foreground = window;
    return 1;
}

HWND GetForegroundWindow() {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.foreground;
}

BOOL SetMenu(HWND window, HMENU menu) {
    State& state = Get();
    {
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        WindowRecord* record = Find(state, window);
        if (record == nullptr) return 0;
        record->hasMenu = menu != nullptr;
        Log(state, "SetMenu(" + HandleText(window) + (menu != nullptr ? ", menu)" : ", none)"));
    }
    // A menu adds 20 to the top inset, so giving one to a window with an 800 x 600 client leaves
    // 800 x 580 with the origin 20 lower. A window that has been shown is told both.
    NotifyGeometry(window);
    return 1;
}

// Changes the record under the lock, then reports geometry and activation without it. The answer
// is whether the window was visible before, not whether the call succeeded.
BOOL ShowWindow(HWND window, int32_t command) {
    State& state = Get();
    bool wasVisible = false;
    bool activate = false;
    bool deactivate = false;
    bool firstShow = false;
    {
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        WindowRecord* record = Find(state, window);
        if (record == nullptr) return 0;
        wasVisible = record->visible;
        Log(state, "ShowWindow(" + HandleText(window) + ", " + std::to_string(command) + ")");
        firstShow = !record->everShown && command != SW_HIDE;
        switch (command) {
            case SW_HIDE:
                record->visible = false;
                break;
            case SW_MINIMIZE:
            case SW_SHOWMINIMIZED:
                // Minimising hands the activation on, as a desktop does; the show form keeps it.
                deactivate = command == SW_MINIMIZE;
                if (!record->minimized) {
                    // The restore rectangle is taken only from a normal window. A maximised one
                    // already has its normal place saved, and saving the full-screen rectangle
                    // over it would lose that place. A window maximised, then minimised, then
                    // restored therefore returns to its normal place.
                    if (!record->maximized) record->restoreRect = record->windowRect;
                    record->minimized = true;
                    record->maximized = false;
                    record->windowRect = RECT{Win32UiWindows::kMinimizedX, Win32UiWindows::kMinimizedY,
                                              Win32UiWindows::kMinimizedX + 160, Win32UiWindows::kMinimizedY + 28};
                }
                record->visible = true;
                break;
            case SW_SHOWMAXIMIZED:
                if (!record->maximized) {
                    if (!record->minimized) record->restoreRect = record->windowRect;
                    record->maximized = true;
                    record->minimized = false;
                    // The outer rectangle covers exactly the screen, so the client area is the
                    // screen less the frame.
                    record->windowRect = RECT{0, 0, state.screenWidth, state.screenHeight};
                }
                record->visible = true;
                activate = true;
                break;
            case SW_RESTORE:
                if (record->minimized || record->maximized) {
                    // Only a minimised or maximised window takes the saved rectangle, since a
                    // normal window may have moved after it was saved.
                    record->windowRect = record->restoreRect;
                    record->minimized = false;
                    record->maximized = false;
                }
                record->visible = true;
                activate = true;
                break;
            default:  // SW_SHOW, SW_SHOWNORMAL, SW_SHOWDEFAULT, SW_SHOWNOACTIVATE and the rest
                record->visible = true;
                activate = command != SW_SHOWNOACTIVATE;
                break;
        }
        if (firstShow) {
            // This has to be set before NotifyGeometry below, which ignores windows that were
            // never shown.
            record->everShown = true;
            record->needsPaint = true;
        }
    }
    // Geometry is told before activation, so the procedure knows its size by the time
    // WM_ACTIVATEAPP arrives.
    NotifyGeometry(window);
    if (activate) SetActivation(window, true);
    if (deactivate) SetActivation(window, false);
    return wasVisible ? 1 : 0;
}

BOOL UpdateWindow(HWND window) {
    State& state = Get();
    bool paint = false;
    {
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        WindowRecord* record = Find(state, window);
        if (record == nullptr) return 0;
        // The mark is only read here; BeginPaint clears it. A procedure that handles WM_PAINT
        // without BeginPaint is asked to paint again at the next UpdateWindow.
        paint = record->visible && record->needsPaint;
    }
    if (paint) Win32UiWindows::Send(window, WM_PAINT, 0, 0);
    return 1;
}

// Changes the style bits and sends nothing. A new frame changes the client size at once for
// GetClientRect, but the procedure hears of it only at the next call that reports geometry, such
// as SetWindowPos.
LONG SetWindowLongW(HWND window, int32_t index, LONG value) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    WindowRecord* record = Find(state, window);
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    char text[96];
    std::snprintf(text, sizeof(text), "SetWindowLongW(%u, %s, 0x%08X)", record->id,
                  index == GWL_STYLE ? "STYLE" : index == GWL_EXSTYLE ? "EXSTYLE" : "?", static_cast<uint32_t>(value));
    Log(state, text);
    const DWORD bits = static_cast<DWORD>(value);
    if (index == GWL_STYLE) {
        const DWORD old = record->style;
        // The show bits are dropped, so writing a style can neither show, minimise nor maximise
        // the window.
        record->style = bits & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
        return static_cast<LONG>(old);
    }
    if (index == GWL_EXSTYLE) {
        const DWORD old = record->exStyle;
        record->exStyle = bits;
        return static_cast<LONG>(old);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

LONG GetWindowLongW(HWND window, int32_t index) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    const WindowRecord* record = Find(state, window);
    if (record == nullptr) return 0;
    if (index == GWL_STYLE) {
        // The show bits come from the record's flags, so the answer follows ShowWindow and
        // SetWindowPos even though the stored style never holds them.
        DWORD style = record->style;
        if (record->visible) style |= WS_VISIBLE;
        if (record->minimized) style |= WS_MINIMIZE;
        if (record->maximized) style |= WS_MAXIMIZE;
        return static_cast<LONG>(style);
    }
    // The topmost state set through SetWindowPos is added to the extended style in the same way.
    if (index == GWL_EXSTYLE) return static_cast<LONG>(record->exStyle | (record->topmost ? WS_EX_TOPMOST : 0));
    return 0;
}

// Applies z-order, place, size and visibility in one locked step, so the procedure is told of the
// final geometry and not of steps between.
BOOL SetWindowPos(HWND window, HWND insertAfter, int32_t x, int32_t y, int32_t width, int32_t height, UINT flags) {
    State& state = Get();
    {
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        WindowRecord* record = Find(state, window);
        char text[128];
        std::snprintf(text, sizeof(text), "SetWindowPos(%s, %s, %d, %d, %d, %d, 0x%X)", HandleText(window).c_str(),
                      HandleText(insertAfter).c_str(), x, y, width, height, flags);
        Log(state, text);
        if (record == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if ((flags & SWP_NOZORDER) == 0) {
            // Any other insert-after value leaves the topmost state alone; no order among windows
            // is kept.
            if (insertAfter == HWND_TOPMOST) record->topmost = true;
            if (insertAfter == HWND_NOTOPMOST) record->topmost = false;
        }
        // A minimised or maximised window keeps its place; the change lands in what it restores to.
        RECT& target = (record->minimized || record->maximized) ? record->restoreRect : record->windowRect;
        // The move carries the old size along, and the size step then measures from the new
        // corner. A rectangle 10, 10, 110, 60 moved to 50, 20 is first 50, 20, 150, 70, and with a
        // size of 200 x 100 becomes 50, 20, 250, 120. With SWP_NOMOVE or SWP_NOSIZE the other step
        // works alone.
        if ((flags & SWP_NOMOVE) == 0) {
            const int32_t w = target.right - target.left;
            const int32_t h = target.bottom - target.top;
            target = RECT{x, y, x + w, y + h};
        }
        if ((flags & SWP_NOSIZE) == 0) {
            target.right = target.left + std::max(0, width);
            target.bottom = target.top + std::max(0, height);
        }
        if ((flags & SWP_SHOWWINDOW) != 0) {
            // Showing a window this way does not activate it, unlike ShowWindow with SW_SHOW.
            record->visible = true;
            if (!record->everShown) {
                record->everShown = true;
                record->needsPaint = true;
            }
        }
        // Hiding is applied last, so it wins when both show and hide are asked for.
        if ((flags & SWP_HIDEWINDOW) != 0) record->visible = false;
    }
    NotifyGeometry(window);
    return 1;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    const WindowRecord* record = Find(state, window);
    // A null rectangle fails with the same error code as an unknown window. The client rectangle
    // starts at 0, 0 and is empty while the window is minimised.
    if (record == nullptr || rect == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    int32_t width = 0;
    int32_t height = 0;
    Win32UiWindows::ClientSize(*record, &width, &height);
    *rect = RECT{0, 0, width, height};
    return 1;
}

// A minimised window answers its parked rectangle of 160 x 28, not the place it will restore to.
BOOL GetWindowRect(HWND window, RECT* rect) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    const WindowRecord* record = Find(state, window);
    if (record == nullptr || rect == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    *rect = record->windowRect;
    return 1;
}

BOOL IsIconic(HWND window) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    const WindowRecord* record = Find(state, window);
    return record != nullptr && record->minimized ? 1 : 0;
}

BOOL IsZoomed(HWND window) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    const WindowRecord* record = Find(state, window);
    return record != nullptr && record->maximized ? 1 : 0;
}

// A system menu's handle is its window's id with a tag, so it names the window it belongs to.
namespace Win32UiWindows {
// Bit 40 lies above the 32 bits of an id, so tag and id never mix: the system menu of window 3 is
// 0x10000000003.
constexpr uintptr_t kSystemMenuTag = uintptr_t{1} << 40;
}

HMENU GetSystemMenu(HWND window, BOOL revert) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    WindowRecord* record = Find(state, window);
    if (record == nullptr) return nullptr;
    if (revert != 0) {
        // Reverting enables the known items again and answers null, so the caller must ask a
        // second time, without revert, to get a handle.
        for (auto& [item, itemState] : record->systemMenuItems) itemState = MF_ENABLED;
        return nullptr;
    }
    return reinterpret_cast<HMENU>(Win32UiWindows::kSystemMenuTag | record->id);
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    const uintptr_t value = reinterpret_cast<uintptr_t>(menu);
    // A menu handle without the tag is not a system menu and answers -1, as do a window that is
    // gone and an unknown item.
    if ((value & Win32UiWindows::kSystemMenuTag) == 0) return -1;
    WindowRecord* record = Find(state, ToHandle(static_cast<uint32_t>(value & 0xFFFFFFFFu)));
    if (record == nullptr) return -1;
    char text[80];
    std::snprintf(text, sizeof(text), "EnableMenuItem(%u, 0x%X, 0x%X)", record->id, item, enable);
    Log(state, text);
    auto found = record->systemMenuItems.find(item);
    if (found == record->systemMenuItems.end()) return -1;
    const UINT previous = found->second;
    // Grayed and disabled are folded into one state, so the previous state answered by a later
    // call is either MF_GRAYED or MF_ENABLED.
    found->second = (enable & (MF_GRAYED | MF_DISABLED)) != 0 ? MF_GRAYED : MF_ENABLED;
    return static_cast<BOOL>(previous);
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    WindowRecord* record = Find(state, window);
    if (record == nullptr) return nullptr;
    // This ends the pending paint; without it UpdateWindow would send WM_PAINT each time it is
    // called on the visible window.
    record->needsPaint = false;
    if (paint != nullptr) {
        // The device context is just the window's id in another type and stands for no drawing
        // surface. The whole client area is given as the part to paint.
        paint->hdc = reinterpret_cast<HDC>(static_cast<uintptr_t>(record->id));
        paint->fErase = 0;
        int32_t width = 0;
        int32_t height = 0;
        Win32UiWindows::ClientSize(*record, &width, &height);
        paint->rcPaint = RECT{0, 0, width, height};
    }
    return reinterpret_cast<HDC>(static_cast<uintptr_t>(record->id));
}

// BeginPaint has already cleared the paint mark and holds nothing, so there is nothing to release.
BOOL EndPaint(HWND, const PAINTSTRUCT*) { return 1; }

// Works in two passes: the first logs a few messages under the lock, and the second acts on them
// after the lock is released, because the actions run window procedures.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    State& state = Get();
    switch (message) {
        case WM_CLOSE:
        case WM_SYSCOMMAND:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONUP:
        case WM_NCRBUTTONDOWN: {
            std::lock_guard<std::recursive_mutex> lock(state.mutex);
            char text[96];
            std::snprintf(text, sizeof(text), "DefWindowProcW(%s, 0x%X, 0x%llX)", HandleText(window).c_str(), message,
                          static_cast<unsigned long long>(wParam));
            Log(state, text);
            break;
        }
        default:
            break;
    }
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits of a system command may carry a hit code and are masked off, so
            // 0xF012 is treated as SC_MOVE, 0xF010.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    // WM_CLOSE goes through the window's own procedure, which can refuse it; the
                    // window is destroyed only if the message comes back to this function.
                    Win32UiWindows::Send(window, WM_CLOSE, 0, 0);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(window, SW_MINIMIZE);
                    break;
                case SC_MAXIMIZE:
                    ShowWindow(window, SW_SHOWMAXIMIZED);
                    break;
                case SC_RESTORE:
                    ShowWindow(window, SW_RESTORE);
                    break;
                default:  // moving and sizing loops come only from the test control
                    break;
            }
            return 0;
        case WM_MOUSEACTIVATE:
            return 1;  // activate
        default:
            (void)lParam;
            return 0;
    }
}

// Runs a dialog without showing one or reading its template: the procedure gets WM_INITDIALOG and,
// unless it ended the dialog there, one WM_COMMAND with the scripted button. No messages are
// pumped meanwhile.
intptr_t DialogBoxParamW(HINSTANCE, LPCWSTR templateName, HWND parent, DLGPROC procedure, LPARAM param) {
    State& state = Get();
    if (procedure == nullptr) return -1;
    HWND dialog = nullptr;
    int32_t button = IDOK;
    {
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        WindowRecord record;
        record.id = state.nextWindowId++;
        record.className = u"#32770";
        // This field marks the record as a dialog: EndDialog requires it, while GetMainWindow and
        // FindWindowW pass over such records.
        record.dialogProcedure = procedure;
        record.thread = std::this_thread::get_id();
        state.windows[record.id] = record;
        dialog = ToHandle(record.id);
        button = state.dialogButton;
        Log(state, "DialogBoxParamW(" + std::to_string(reinterpret_cast<uintptr_t>(templateName)) + ", " +
                       HandleText(parent) + ")");
    }
    procedure(dialog, WM_INITDIALOG, 0, param);
    bool ended = false;
    {
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        const WindowRecord* record = Find(state, dialog);
        // A procedure that destroyed its dialog ended it without a result.
        if (record == nullptr) return -1;
        // The flag is copied under the lock, so the button can be sent after the lock is released.
        ended = record->dialogEnded;
    }
    if (!ended) procedure(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    // The dialog is looked up afresh, because handling the button may have destroyed it and left
    // the earlier pointer invalid.
    const WindowRecord* record = Find(state, dialog);
    if (record == nullptr) return -1;
    // A procedure that handled the button without calling EndDialog gives -1. In either case the
    // record is then erased without a WM_DESTROY.
    const intptr_t result = record->dialogEnded ? record->dialogResult : -1;
    state.windows.erase(ToId(dialog));
    return result;
}

// Only notes the result; DialogBoxParamW reads it after the procedure returns and then removes the
// dialog. The window therefore stays valid for the rest of the procedure, and a second call
// replaces the result. Ordinary windows are refused with 0.
BOOL EndDialog(HWND dialog, intptr_t result) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    WindowRecord* record = Find(state, dialog);
    if (record == nullptr || record->dialogProcedure == nullptr) return 0;
    record->dialogEnded = true;
    record->dialogResult = result;
    return 1;
}
