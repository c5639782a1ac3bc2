/*
 * WindowsMouseDevice gathers presses and wheel turns from messages between updates, and its Update
 * joins them with the polled cursor and the button state of AppInput's key tables.
 * AppMouse::Update steps all devices, takes position and buttons from the first active one and
 * relative movement from the DirectInput mouse. From these it derives releases, repeats, clicks
 * and drag starts. Create must run before the devices deliver anything, and Destroy gives
 * everything back to the manager that made it.
 */
#include "Title/Source/Game/Input/AppMouse.h"

#include <cstdlib>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Input/ZKUserInputDevice.h"
#include "ClassLibrary/Input/ZKUserInputManagerImpl.h"
#include "ClassLibrary/Input/ZKUserInputMapper.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Title/Source/Game/Input/AppInput.h"
#include "Title/Source/Game/Input/AppPadState.h"

void WindowsMouseDevice::OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM) {
    if (window != m_window) return;
    switch (message) {
    case WM_LBUTTONDOWN: m_pendingPressed |= AppMouse::kLeft; break;
    case WM_RBUTTONDOWN: m_pendingPressed |= AppMouse::kRight; break;
    case WM_MBUTTONDOWN: m_pendingPressed |= AppMouse::kMiddle; break;
    case WM_MOUSEWHEEL: {
        const auto delta = static_cast<zk_int16>((wParam >> 16) & 0xFFFF);
        // Just the direction is kept: -120 becomes 1, 120 becomes -1, and several notches between
        // two updates count as one, the last deciding the sign.
        m_pendingWheel = delta < 0 ? 1 : -1;
        break;
    }
    default: break;
    }
}

void WindowsMouseDevice::Update(zk_float32) {
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(m_window, &point);
    RECT client{};
    GetClientRect(m_window, &client);
    // The right and bottom limits are inclusive, so in a client area 800 wide x runs from 0 to
    // 800.
    x = point.x < 0 ? 0 : (point.x > client.right ? client.right : point.x);
    y = point.y < 0 ? 0 : (point.y > client.bottom ? client.bottom : point.y);
    down = 0;
    if (m_input != nullptr) {
        // IsKeyDown answers false while the host is inactive, so held buttons drop out with the
        // focus.
        if (m_input->IsKeyDown(VK_LBUTTON)) down |= AppMouse::kLeft;
        if (m_input->IsKeyDown(VK_RBUTTON)) down |= AppMouse::kRight;
        if (m_input->IsKeyDown(VK_MBUTTON)) down |= AppMouse::kMiddle;
    }
    wheel = m_pendingWheel;
    pressed = m_pendingPressed;
    // Cleared once handed over, so a press or wheel turn shows in a single update.
    m_pendingWheel = 0;
    m_pendingPressed = 0;
}

void AppMouse::Create(HWND window, const AppInput* input, ZKUID::ZKUserInputManagerImpl* managerIn) {
    m_devices.push_back(new WindowsMouseDevice(window, input));
    m_manager = managerIn != nullptr ? managerIn : ZKUI::GetUserInputManager();
    ZKUID::ZKUserInputManagerImpl* manager = m_manager;
    m_directMouse = manager->CreateDevice(2);
    m_mapper = manager->CreateMapper();
    m_traits = manager->CreateTraits();
    m_mapperSet = manager->CreateMapperSet();
    if (m_mapper != nullptr) {
        // Axes 0 and 1 pass through unchanged; Update reads them back as the virtual analogs 0 and
        // 1.
        m_mapper->AddA2A(0, 0);
        m_mapper->AddA2A(1, 1);
    }
    if (m_mapperSet != nullptr) m_mapperSet->Add(m_mapper, m_traits, false);
    if (m_directMouse != nullptr && m_mapperSet != nullptr) m_directMouse->PushMapperSet(0, m_mapperSet, true);
    timerElapsed = -1.0f;
}

void AppMouse::Destroy() {
    for (MouseDevice* device : m_devices) delete device;
    m_devices.clear();
    // Create names the manager before it makes anything, so without one there is nothing to give back.
    if (m_manager == nullptr) return;
    // The device goes first because it holds the mapper set, and the set goes before the mapper
    // and traits added to it. The pointers are nulled so that the destructor can run after an
    // explicit Destroy.
    if (m_directMouse != nullptr) m_manager->DestroyDevice(m_directMouse);
    if (m_mapperSet != nullptr) m_manager->DestroyMapperSet(m_mapperSet);
    if (m_mapper != nullptr) m_manager->DestroyMapper(m_mapper);
    if (m_traits != nullptr) m_manager->DestroyTraits(m_traits);
    m_manager = nullptr;
    m_directMouse = nullptr;
    m_mapperSet = nullptr;
    m_mapper = nullptr;
    m_traits = nullptr;
}

void AppMouse::Reset() {
    down = pressed = released = repeatBits = 0;
    wheel = 0;
    for (zk_int32 i = 0; i < 3; ++i) {
        repeatCounters[i] = 0;
        holdTime[i] = 0.0f;
    }
    candidates = clicked = dragStarted = 0;
    movementX = movementY = 0.0f;
}

void AppMouse::ResetAndSuppress(bool suppressHeld) {
    // With suppressHeld false the held buttons are noted in suppressed. This has to come before
    // Reset, which clears down.
    if (!suppressHeld) suppressed |= down;
    Reset();
}

void AppMouse::OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    for (MouseDevice* device : m_devices) device->OnWindowMessage(window, message, wParam, lParam);
}

void AppMouse::Update(zk_float32 seconds) {
    // A negative timerElapsed means idle. With a duration of 0.5 and steps of 0.2 the timer reads
    // 0.2 and 0.4, then passes the end and returns to -1.
    if (timerDuration > 0.0f && timerElapsed >= 0.0f) {
        timerElapsed += seconds;
        if (timerElapsed >= timerDuration) timerElapsed = -1.0f;
    }
    previousX = x;
    previousY = y;
    if (m_directMouse != nullptr && m_directMouse->GetStatus() == 0) {
        m_directMouse->Update(seconds);
        movementX = m_directMouse->GetVirtualAnalog(0);
        movementY = m_directMouse->GetVirtualAnalog(1);
    }
    MouseDevice* source = nullptr;
    for (MouseDevice* device : m_devices) {
        // Devices after the chosen source are updated too, so their pending input does not pile
        // up.
        device->Update(seconds);
        if (source == nullptr && device->IsActive()) source = device;
    }
    suppressedPrevious = suppressed;
    suppressed = 0;
    // The devices have already been read, so presses made during a lock are used up and do not
    // appear at the unlock. A button still held then shows as down without a press and cannot
    // become a click.
    if (lockCount > 0) {
        down = pressed = released = repeatBits = 0;
        wheel = 0;
        candidates = clicked = dragStarted = 0;
        movementX = movementY = 0.0f;
        return;
    }
    const zk_uint32 previousDown = down;
    if (source != nullptr) {
        x = source->x + offsetX;
        y = source->y + offsetY;
        pressed = source->pressed;
        // A press and release between two updates leaves nothing in the key table. Adding pressed
        // makes the button down for this update, and the next one reports the release.
        down = pressed | source->down;
        released = previousDown & ~down;
        wheel = source->wheel;
    }
    if (down != 0 || x != previousX || y != previousY || wheel != 0) activityTime = ZKKR::GetPerformanceCounter();
    repeatBits = static_cast<zk_uint32>(AppPadState::StepRepeats(down, pressed, repeatCounters, 3));
    clicked = 0;
    dragStarted = 0;
    const zk_int32 limitX = GetSystemMetrics(SM_CXDOUBLECLK);
    const zk_int32 limitY = GetSystemMetrics(SM_CYDOUBLECLK);
    for (zk_int32 i = 0; i < 3; ++i) {
        const zk_uint32 bit = 1u << i;
        // Taken before the steps below change candidates, so that the end of a candidacy can be
        // noticed in the same update.
        const bool wasCandidate = (candidates & bit) != 0;
        if (pressed & bit) {
            pressX[i] = x;
            pressY[i] = y;
            candidates |= bit;
            holdTime[i] += seconds;
        }
        if ((down & bit) != 0 && (candidates & bit) != 0) {
            // The limits apply to each side of the press point: with a limit of 4, moving 4 pixels
            // keeps the click and moving 5 ends it.
            if (std::abs(x - pressX[i]) > limitX || std::abs(y - pressY[i]) > limitY)
                candidates &= ~bit;
            else
                holdTime[i] += seconds;
        }
        if ((released & bit) != 0) {
            if (candidates & bit) clicked |= bit;
            candidates &= ~bit;
            holdTime[i] = 0.0f;
        }
        // True in the one update where the pointer leaves the rectangle with the button held. A
        // release inside it sets clicked instead, and later updates no longer find a candidate.
        const bool endedNow = (wasCandidate || (pressed & bit) != 0) && (candidates & bit) == 0 && (clicked & bit) == 0;
        if (endedNow && holdTime[i] > 0.0f) dragStarted |= bit;
    }
}
