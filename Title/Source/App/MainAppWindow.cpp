// The application's window handler and the window state it keeps: activation, key records, mouse
// events, the modal timer, moves and sizes, and the switch between window and full screen.
#include "Title/Source/App/MainApp.h"

#include "ClassLibrary/Core/Kernel/ZKFormat.h"
#include "Platform/Win32Ui/Win32Ui.h"

namespace MainAppWindow {
// Has no sizing border. The same style must go to the window and to AdjustWindowRectEx, or the
// client area comes out the wrong size.
constexpr DWORD kWindowedStyle = WS_POPUPWINDOW | WS_CLIPCHILDREN | WS_DLGFRAME | WS_MINIMIZEBOX;
constexpr DWORD kWindowedExStyle = 0x300;
constexpr DWORD kFullScreenStyle = WS_POPUP | WS_CLIPCHILDREN;

// The high bit of GetKeyState means down, as of the message being handled rather than this
// instant.
bool IsKeyHeld(int32_t virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }
}  // namespace MainAppWindow

// Updates the application's state for the message, then passes the same message to the input
// system. The result is 0 for every message, so it does not tell the caller whether anything was
// done.
LRESULT MainApp::HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    AppSubsystems* subsystems = GetAppSubsystems();
    switch (message) {
        case WM_DESTROY:
            Finalize();
            break;
        case WM_MOVE: {
            RECT rect;
            // A minimised window reports a position off the screen, and a maximised one is not
            // where the user placed it; neither may overwrite the saved position.
            if (!IsIconic(window) && !IsZoomed(window) && GetWindowRect(window, &rect)) {
                SetIntProperty(u"App.Window.X", rect.left);
                SetIntProperty(u"App.Window.Y", rect.top);
            }
            break;
        }
        case WM_SIZE: {
            // Sizes during a drag are skipped; WM_EXITSIZEMOVE applies the last one, so the back
            // buffer is resized once.
            if (m_insideSizeMove) break;
            OnClientResized();
            // Catches a window that comes back from minimised too small to use: a client area of
            // 200 by 20 sets the flag because 20 is below 32. The next Update then restores the
            // configured windowed size.
            if (m_wasMinimized && wparam != SIZE_MINIMIZED) {
                RECT client;
                if (::GetClientRect(window, &client) &&
                    (client.right - client.left < 32 || client.bottom - client.top < 32))
                    m_pendingRestore = true;
            }
            m_wasMinimized = wparam == SIZE_MINIMIZED;
            break;
        }
        case WM_ACTIVATE:
        case WM_MOUSEACTIVATE:
            SetActive(LOWORD(wparam) != 0);
            break;
        case WM_NCMOUSEMOVE:
            // Reports only the step from inside to outside; TranslateMouseMessage makes the step
            // back.
            if (!m_cursorOutside) {
                m_cursorOutside = true;
                if (subsystems->HasInput()) subsystems->InputCursorOutside(true);
            }
            break;
        case WM_NCRBUTTONDOWN:
            // The press can hold the thread in a system loop. If no menu or move follows to stop
            // the timer, Idle does.
            if (wparam == HTCAPTION) StartModalTimer();
            break;
        case WM_KEYDOWN: PushKey(256, wparam, lparam); break;
        case WM_KEYUP: PushKey(257, wparam, lparam); break;
        case WM_CHAR: PushKey(258, wparam, lparam); break;
        case WM_SYSKEYDOWN: {
            // Either key may go down last, and the message names only that one, so the other is
            // looked up as held.
            const bool enterWithAlt = wparam == static_cast<WPARAM>(VK_RETURN) && MainAppWindow::IsKeyHeld(VK_MENU);
            const bool altWithEnter = wparam == static_cast<WPARAM>(VK_MENU) && MainAppWindow::IsKeyHeld(VK_RETURN);
            // A held Alt+Enter repeats; only the first press toggles.
            if ((enterWithAlt || altWithEnter) && (lparam & (1 << 30)) == 0) ToggleFullScreen();
            break;
        }
        case WM_SYSCOMMAND: {
            // Windows uses the low four bits itself: dragging the caption can send 0xF012, which
            // masks to 0xF010, SC_MOVE.
            const UINT command = static_cast<UINT>(wparam & 0xFFF0);
            if (command == SC_MOVE || command == SC_SIZE) {
                StartModalTimer();
            } else if (command == SC_MAXIMIZE && subsystems->HasDrawSystem()) {
                // Maximising switches to full screen at the configured full-screen size.
                const GraphicsConfig& settings = subsystems->GetDisplaySettings();
                ChangeDisplayMode(settings.fullScreenWidth, settings.fullScreenHeight, true);
            }
            break;
        }
        case WM_TIMER:
            Frame();
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
            if (!m_inputCaptured) SetCursor(m_cursor);
            TranslateMouseMessage(window, message, wparam, lparam);
            break;
        case WM_MOUSEWHEEL:
            TranslateMouseMessage(window, message, wparam, lparam);
            break;
        case WM_ENTERMENULOOP: StartModalTimer(); break;
        case WM_EXITMENULOOP: StopModalTimer(); break;
        case WM_ENTERSIZEMOVE: m_insideSizeMove = true; break;
        case WM_EXITSIZEMOVE:
            StopModalTimer();
            m_insideSizeMove = false;
            // Applies the size that the WM_SIZE messages skipped during the drag left pending.
            OnClientResized();
            break;
        default:
            break;
    }
    // HasInput is asked after the switch because WM_DESTROY has run Finalize by then.
    if (subsystems->HasInput()) subsystems->InputWindowMessage(window, message, wparam, lparam);
    return 0;
}

void MainApp::PushKey(zk_uint32 message, WPARAM wparam, LPARAM lparam) {
    m_keyRecords.Push(message, static_cast<zk_uint32>(wparam), static_cast<zk_uint32>(lparam));
}

// Changes a copy of the settings and hands it over as pending; the window itself is not touched
// here.
void MainApp::ToggleFullScreen() {
    AppSubsystems* subsystems = GetAppSubsystems();
    if (!subsystems->HasDrawSystem()) return;
    GraphicsConfig settings = subsystems->GetDisplaySettings();
    settings.fullScreen = settings.fullScreen != 0 ? 0 : 1;
    subsystems->SetPendingDisplaySettings(settings);
}

void MainApp::SetActive(bool active) {
    m_active = active;
    AppSubsystems* subsystems = GetAppSubsystems();
    if (subsystems->HasInput()) subsystems->InputResetMouse(active);
    // Gives the mouse back on deactivation, since the button-up that would release it may go to
    // another window.
    if (!active && m_mouseCaptured) {
        ReleaseCapture();
        m_mouseCaptured = false;
    }
}

void MainApp::SetTopmost(bool topmost) {
    m_topmost = topmost;
    SetWindowPos(m_window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void MainApp::SetDisplaySetting(zk_int32 mode) {
    static constexpr zk_int32 kPresets[4] = {GraphicsConfig::kCustom, GraphicsConfig::kLow, GraphicsConfig::kMedium,
                                             GraphicsConfig::kHigh};
    // Also guards the index into kPresets.
    if (mode < 0 || mode > 3) return;
    m_displaySetting = mode;
    AppSubsystems* subsystems = GetAppSubsystems();
    GraphicsConfig settings = subsystems->GetDisplaySettings();
    settings.preset = kPresets[mode];
    settings.ApplyPreset();
    subsystems->SetPendingDisplaySettings(settings);
}

// Keeps frames coming, about every 10 ms at best, while a system modal loop stops the message loop
// from reaching Idle. Calling it again while the timer runs changes nothing.
void MainApp::StartModalTimer() {
    if (m_modalTimerRunning) return;
    SetTimer(m_window, 1, 10, nullptr);
    m_modalTimerRunning = true;
}

void MainApp::StopModalTimer() {
    KillTimer(m_window, 1);
    m_modalTimerRunning = false;
}

// Stores the requested size, finishes the frame in flight, switches the draw system, then fits the
// window to the result. On a false return the window's styles and size have not been set here,
// though the requested size may already be stored.
bool MainApp::ChangeDisplayMode(zk_int32 width, zk_int32 height, bool fullScreen) {
    AppSubsystems* subsystems = GetAppSubsystems();
    if (!subsystems->HasDrawSystem()) return false;
    if (fullScreen)
        subsystems->SetFullScreenSize(width, height);
    else
        subsystems->SetWindowedSize(width, height);
    // The frame in flight was drawn for the old mode, so it must be presented before the switch.
    FinishFrame();
    const DWORD style = fullScreen ? MainAppWindow::kFullScreenStyle : MainAppWindow::kWindowedStyle;
    const DWORD exStyle = fullScreen ? 0 : MainAppWindow::kWindowedExStyle;
    zk_int32 newWidth = 0;
    zk_int32 newHeight = 0;
    // Fills in the size actually obtained; the window and the GUI follow it, not the requested
    // one.
    if (!subsystems->ChangeDisplayMode(newWidth, newHeight, style, exStyle, fullScreen)) return false;
    SetWindowLongW(m_window, GWL_STYLE, static_cast<LONG>(style));
    SetWindowLongW(m_window, GWL_EXSTYLE, static_cast<LONG>(exStyle));
    RECT outer{0, 0, newWidth, newHeight};
    // Grows the client size to the outer size. The full-screen style has no border, so 1920 by
    // 1080 stays as it is, while the windowed style adds its frame and caption.
    AdjustWindowRectEx(&outer, style, 0, exStyle);
    // SWP_FRAMECHANGED is needed for the styles set above to take effect on the frame.
    SetWindowPos(m_window, HWND_NOTOPMOST, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOMOVE);
    ::GetClientRect(m_window, &m_clientRect);
    if (subsystems->HasGui()) subsystems->SetGuiViewport(newWidth, newHeight);
    NotifyScreenResized(subsystems->GetScreenWidth(), subsystems->GetScreenHeight());
    return true;
}

void MainApp::OnClientResized() {
    FinishFrame();
    RECT client{0, 0, 0, 0};
    ::GetClientRect(m_window, &client);
    // An unchanged client area ends here, so repeated calls do not resize the back buffer again.
    if (client.left == m_clientRect.left && client.top == m_clientRect.top && client.right == m_clientRect.right &&
        client.bottom == m_clientRect.bottom)
        return;
    m_clientRect = client;
    AppSubsystems* subsystems = GetAppSubsystems();
    if (!subsystems->HasDrawSystem()) return;
    // A minimised window has an empty client area; the floor turns 0 by 0 into 32 by 32, so the
    // back buffer never gets a zero size.
    const zk_int32 width = client.right - client.left < 32 ? 32 : client.right - client.left;
    const zk_int32 height = client.bottom - client.top < 32 ? 32 : client.bottom - client.top;
    subsystems->ResizeBackBuffer(width, height);
    if (subsystems->HasGui()) subsystems->SetGuiViewport(width, height);
    NotifyScreenResized(subsystems->GetScreenWidth(), subsystems->GetScreenHeight());
}

// Keeps the mouse capture and the inside/outside state, then turns the message into an
// AppMouseEvent for the OnMouseEvent hook.
void MainApp::TranslateMouseMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (window == m_window) {
        const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
        const bool up = message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
        // With the capture held, the button-up arrives even if the pointer has left the window.
        if (down && !m_mouseCaptured) {
            SetCapture(window);
            m_mouseCaptured = true;
        } else if (up && m_mouseCaptured) {
            ReleaseCapture();
            m_mouseCaptured = false;
        }
    }
    AppSubsystems* subsystems = GetAppSubsystems();
    if (m_cursorOutside) {
        m_cursorOutside = false;
        if (subsystems->HasInput()) subsystems->InputCursorOutside(false);
    }
    // Comes after the capture and cursor handling, so those stay current while input is captured;
    // drag state and events do not.
    if (m_inputCaptured) return;

    AppMouseEvent event{0, 0, LOWORD(static_cast<uintptr_t>(lparam)), HIWORD(static_cast<uintptr_t>(lparam)), 0};
    switch (message) {
        case WM_MOUSEMOVE:
            event.kind = 9;
            // The drag state is 0 for none, 1 for left and 2 for right, and the first button down
            // keeps it. With left held, pressing and releasing right leaves it at 1; only left
            // going up returns it to 0.
            if (m_dragState == 1) event.flags = 1;
            if (m_dragState == 2) event.flags = 2;
            break;
        case WM_LBUTTONDOWN:
            event.kind = 0;
            if (m_dragState == 0) m_dragState = 1;
            break;
        case WM_LBUTTONUP:
            event.kind = 1;
            if (m_dragState == 1) m_dragState = 0;
            break;
        case WM_RBUTTONDOWN:
            event.kind = 3;
            if (m_dragState == 0) m_dragState = 2;
            break;
        case WM_RBUTTONUP:
            event.kind = 5;
            if (m_dragState == 2) m_dragState = 0;
            break;
        case WM_LBUTTONDBLCLK: event.kind = 2; break;
        case WM_RBUTTONDBLCLK: event.kind = 4; break;
        case WM_MBUTTONDBLCLK: event.kind = 7; break;
        case WM_MBUTTONDOWN: event.kind = 6; break;
        case WM_MBUTTONUP: event.kind = 8; break;
        case WM_MOUSEWHEEL:
            // Only the direction is kept: a delta of 120 gives -1, and -120 or -240 gives 1.
            event.kind = 10;
            // The wheel's delta is the high word of wparam; negative turns towards the user.
            event.wheel = static_cast<int16_t>(HIWORD(wparam)) < 0 ? 1 : -1;
            break;
        default:
            return;
    }
    // The modifiers are added to the drag bits: a move with left held and Shift down gives 1 + 4 =
    // 5, and with Control as well 13.
    if ((wparam & MK_SHIFT) != 0) event.flags |= 4;
    if ((wparam & MK_CONTROL) != 0) event.flags |= 8;
    OnMouseEvent(event);
}
