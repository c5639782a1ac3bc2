// AppMouse: the pointer and its buttons for the game, fed by the window-message mouse (position,
// buttons, wheel) and the DirectInput mouse (movement). It tracks presses, releases, repeats,
// clicks within the double-click rectangle and the start of drags. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Platform/Win32Ui/WinTypes.h"

namespace ZKUID {
class ZKUserInputManagerImpl;
}
namespace ZKUI {
class ZKUserInputDevice;
class ZKUserInputMapper;
class ZKUserInputTraits;
class ZKUserInputMapperSet;
}  // namespace ZKUI
class AppInput;

// The game's mouse-device interface.
class MouseDevice {
public:
    virtual ~MouseDevice() {}
    virtual void Update(zk_float32 seconds) = 0;
    virtual void OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual bool IsActive() { return true; }

    zk_int32 x = 0, y = 0, wheel = 0;
    zk_uint32 down = 0, pressed = 0;
};

// Position from the cursor in client coordinates (clamped to the client rectangle), buttons from
// the input object's key table, presses and wheel from the window's messages.
class WindowsMouseDevice : public MouseDevice {
public:
    WindowsMouseDevice(HWND window, const AppInput* input) : m_window(window), m_input(input) {}
    void Update(zk_float32 seconds) override;
    void OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND m_window;
    const AppInput* m_input;
    zk_uint32 m_pendingPressed = 0;
    zk_int32 m_pendingWheel = 0;
};

class AppMouse {
public:
    enum : zk_uint32 { kLeft = 1, kRight = 2, kMiddle = 4 };
    AppMouse() = default;
    ~AppMouse() { Destroy(); }
    AppMouse(const AppMouse&) = delete;
    AppMouse& operator=(const AppMouse&) = delete;

    // manager null: the process-wide one.
    void Create(HWND window, const AppInput* input, ZKUID::ZKUserInputManagerImpl* manager = nullptr);
    void Destroy();
    void Update(zk_float32 seconds);
    void SetPosition(zk_int32 px, zk_int32 py) {
        x = px + offsetX;
        y = py + offsetY;
    }
    // Adds to the position and keeps (dx, dy) as the offset added to every later device position.
    void Move(zk_int32 dx, zk_int32 dy) {
        x += dx;
        y += dy;
        offsetX = dx;
        offsetY = dy;
    }
    void Reset();
    void ResetAndSuppress(bool suppressHeld);
    void OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    zk_int32 x = 0, y = 0, previousX = 0, previousY = 0, offsetX = 0, offsetY = 0;
    zk_float32 movementX = 0.0f, movementY = 0.0f;
    zk_int32 wheel = 0;
    zk_uint64 activityTime = 0;
    zk_uint32 down = 0, pressed = 0, released = 0, repeatBits = 0;
    zk_int32 repeatCounters[3] = {};
    zk_float32 holdTime[3] = {};
    zk_int32 pressX[3] = {}, pressY[3] = {};
    zk_uint32 candidates = 0, clicked = 0, dragStarted = 0;
    zk_uint32 suppressed = 0, suppressedPrevious = 0;
    zk_int32 lockCount = 0;
    zk_float32 timerDuration = 0.0f, timerElapsed = -1.0f;

private:
    std::vector<MouseDevice*> m_devices;
    ZKUID::ZKUserInputManagerImpl* m_manager = nullptr;
    ZKUI::ZKUserInputDevice* m_directMouse = nullptr;
    ZKUI::ZKUserInputMapper* m_mapper = nullptr;
    ZKUI::ZKUserInputTraits* m_traits = nullptr;
    ZKUI::ZKUserInputMapperSet* m_mapperSet = nullptr;
};
