/*
 * Window messages mark keys and mouse buttons in a raw table as they arrive, and Update turns that
 * table into the down, pressed and released tables the queries read. Update then steps the pads,
 * the mouse, the cursor's visibility and any pending cursor warp. The tables must be ready before
 * the mouse is stepped, because its window device reads the buttons back through IsKeyDown. Bits
 * in m_suspend, set by window states and the close request, hold a warp back until all are clear.
 */
#include "Title/Source/Game/Input/AppInput.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Input/ZKUserInputManagerImpl.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Title/Source/Game/Input/AppInputHost.h"
#include "Title/Source/Game/Input/SoftKeyManager.h"

AppInput::AppInput() {
    std::memset(m_tables, 0, sizeof(m_tables));
}

AppInput::~AppInput() { Finalize(); }

bool AppInput::Initialize(ZKKR::ZKAllocator* allocator, AppInputHost* host, HWND window, const KeyConfigEntry* entries,
                          zk_int32 count, ZKUID::ZKUserInputManagerImpl* managerIn) {
    m_allocator = allocator;
    m_host = host;
    m_window = window;
    m_manager = managerIn != nullptr ? managerIn : ZKUI::GetUserInputManager();
    ZKUID::ZKUserInputManagerImpl* manager = m_manager;
    manager->EnumerateGameControllers();
    manager->SetWindow(window, true);
    m_mapping.Reset();
    m_mapping.SetManager(manager);
    m_mapping.Setup(allocator, 1, entries, count);
    m_pads.Build(entries, count);
    m_mouse.Create(window, this, manager);
    m_softKeys = allocator != nullptr ? new (allocator) SoftKeyManager(allocator, host) : new SoftKeyManager(nullptr, host);
    m_mouse.Reset();
    // Seeds the position from the real cursor, so the first Update does not take the distance from
    // (0, 0) as mouse activity. Reset leaves the position alone.
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(window, &point);
    m_mouse.SetPosition(point.x, point.y);
    m_initialized = true;
    return true;
}

void AppInput::Finalize() {
    // The destructor calls this too, so the flag turns a second call, or one without Initialize,
    // into a no-op.
    if (!m_initialized) return;
    // The pads go before the mapping: their teardown stops the rumble through m_source, which is
    // built over m_mapping.
    m_pads.Teardown();
    m_mapping.Teardown();
    m_mouse.Destroy();
    if (m_softKeys != nullptr) {
        if (m_allocator != nullptr)
            ZKKR::DeleteObject(m_softKeys, m_allocator);
        else
            delete m_softKeys;
    }
    m_softKeys = nullptr;
    m_initialized = false;
}

// Common gate of the three key queries. Codes outside 0 to 255 and an inactive host answer false;
// during keyboard play the letters A to Z do too, while other keys still answer. Without a host
// neither host check applies.
bool AppInput::Answer(zk_int32 vk, const zk_uint8* table) const {
    if (vk < 0 || vk > 255) return false;
    if (m_host != nullptr && !m_host->IsActive()) return false;
    if (vk >= 'A' && vk <= 'Z' && m_host != nullptr && m_host->IsKeyboardPlay()) return false;
    return table[vk] != 0;
}

const AppPadState& AppInput::GetPadState(zk_int32 index) const {
    static const AppPadState kEmpty;
    if (m_host != nullptr && !m_host->IsActive()) return kEmpty;
    return m_pads.GetState(index);
}

void AppInput::OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    zk_uint8* raw = m_tables[kRaw];
    switch (message) {
    case WM_ACTIVATE:
        // The key-up messages of held keys go to another window from now on. Clearing the raw
        // table makes the next Update report those keys as released instead of leaving them stuck.
        if ((wParam & 0xFFFF) == WA_INACTIVE) std::memset(raw, 0, 256);
        // The high word is non-zero while the window is minimised.
        if (((wParam >> 16) & 0xFFFF) != 0)
            m_suspend |= 2u;
        else
            m_suspend &= ~2u;
        break;
    case WM_ACTIVATEAPP:
        if (wParam != 0)
            m_suspend &= ~4u;
        else
            m_suspend |= 4u;
        break;
    case WM_KEYDOWN:
        if (wParam < 256) raw[wParam] = 0x80;
        break;
    case WM_KEYUP:
        if (wParam < 256) raw[wParam] = 0;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: raw[VK_LBUTTON] = 0x80; break;
    case WM_LBUTTONUP: raw[VK_LBUTTON] = 0; break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: raw[VK_RBUTTON] = 0x80; break;
    case WM_RBUTTONUP: raw[VK_RBUTTON] = 0; break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: raw[VK_MBUTTON] = 0x80; break;
    case WM_MBUTTONUP: raw[VK_MBUTTON] = 0; break;
    case WM_ENTERMENULOOP: m_suspend |= 8u; break;
    case WM_EXITMENULOOP: m_suspend &= ~8u; break;
    case WM_ENTERSIZEMOVE: m_suspend |= 1u; break;
    case WM_EXITSIZEMOVE:
        m_suspend &= ~1u;
        // The window's origin may have moved, so the cached screen target is stale. This bit alone
        // moves nothing; it makes the next requested warp convert the target again.
        m_warp |= 4u;
        break;
    default: break;
    }
    m_mouse.OnWindowMessage(window, message, wParam, lParam);
    m_mapping.ForwardWindowMessage(window, message, wParam, lParam);
}

void AppInput::Update(zk_float32 seconds) {
    m_anyDown = 0;
    m_anyPressed = 0;
    for (zk_int32 k = 0; k < 256; ++k) {
        const zk_uint8 cur = m_tables[kRaw][k] & 0x80;
        m_tables[kRaw][k] = cur;
        m_tables[kDown][k] = cur;
        // With previous 0 and current 0x80 a key is pressed for this one update; on the next,
        // previous is 0x80 and the edge is gone. Auto-repeated key-down messages therefore make no
        // new press.
        m_tables[kPressed][k] = (m_tables[kPrevious][k] == 0 && cur != 0) ? 1 : 0;
        m_tables[kReleased][k] = (m_tables[kPrevious][k] != 0 && cur == 0) ? 1 : 0;
        m_anyDown |= cur != 0 ? 1 : 0;
        m_anyPressed |= m_tables[kPressed][k];
    }
    // Must follow the loop, which compares against the state of the last update.
    std::memcpy(m_tables[kPrevious], m_tables[kDown], 256);
    std::memcpy(m_tables[kRawSnapshot], m_tables[kRaw], 256);

    m_pads.Update(seconds, m_host != nullptr && m_host->IsKeyboardPlay());
    m_mouse.Update(seconds);

    // One step per update: the cursor ends shown exactly while some request bit is set.
    if (m_cursorRequest != 0 && m_displayCount != 0)
        m_displayCount = ShowCursor(1);
    else if (m_cursorRequest == 0 && m_displayCount == 0)
        m_displayCount = ShowCursor(0);

    // A request made while suspended stays in m_warp and is carried out by the first update with
    // no suspend bit set.
    if (m_suspend == 0 && (m_warp & 1u) != 0) {
        if (m_warp & 6u) {
            m_screenTarget = m_target;
            ClientToScreen(m_window, &m_screenTarget);
        }
        SetCursorPos(m_screenTarget.x, m_screenTarget.y);
        m_warp = 0;
    }
}

void AppInput::SetCloseRequested(bool requested) {
    if (requested)
        m_suspend |= 16u;
    else
        m_suspend &= ~16u;
}

// Each bit is a separate request, so clearing one leaves the cursor shown while another is still
// set. Bit 0 is set from the start.
void AppInput::SetCursorRequest(bool show, zk_int32 bit) {
    if (bit < 0 || bit > 31) return;
    if (show)
        m_cursorRequest |= 1u << bit;
    else
        m_cursorRequest &= ~(1u << bit);
}

// Bit 1 asks for a warp and bit 2 says the client target changed; a repeated target reuses the
// screen position already converted. The pads get the position at once, even while the warp itself
// waits.
void AppInput::WarpCursor(zk_int32 x, zk_int32 y) {
    m_warp |= 1u;
    if (x != m_target.x || y != m_target.y) {
        m_target.x = x;
        m_target.y = y;
        m_warp |= 2u;
    }
    m_pads.SetCursorPosition(x, y);
}

void AppInput::SetWindowsKeyEnabled(bool enabled) {
    (m_manager != nullptr ? m_manager : ZKUI::GetUserInputManager())->SetWindowsKeyEnabled(enabled);
}

zk_int32 AppInput::GetKeyboardLayoutKind() {
    const auto layout = reinterpret_cast<uintptr_t>(GetKeyboardLayout(0));
    // The low ten bits of the language identifier are the primary language, so regional variants
    // fall together: 0x0407 and 0x0807 both give 7.
    const zk_uint32 primary = static_cast<zk_uint32>(layout) & 0x3FF;
    if (primary == 7) return 1;
    if (primary == 12) return 2;
    return 0;
}
