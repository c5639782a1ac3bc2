// Test control of the input layer: the virtual device bank (pads with their GUIDs, objects and
// device ids, XInput slots), per-frame scripted states, disconnection and reconnection, and the
// records tests read (cooperative levels, properties, acquire/poll counts, the rumble log). Game
// code never includes this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/DInput/DInput.h"

namespace plat::dinput::testing {

// Back to the idle bank: system keyboard and mouse only, no pads, no XInput slots, empty logs,
// DirectInput8Create succeeds, the device-id query answers.
void Reset();

struct PadDesc {
    uint16_t vendorId = 0x1234;
    uint16_t productId = 0x0001;
    DWORD devType = DI8DEVTYPE_GAMEPAD;
    uint8_t axes = 0x3F;          // bits 1 X, 2 Y, 4 Z, 8 Rx, 0x10 Ry, 0x20 Rz
    bool hat = true;
    int32_t buttons = 12;
    int32_t actuators = 0;        // force-feedback actuator axes (X, Y, ...)
    bool rangeReadable = true;
    LONG rangeMin = 0;
    LONG rangeMax = 0xFFFF;
    bool polled = false;          // DIDC_POLLEDDATAFORMAT
    std::u16string deviceId;      // empty: made from the ids ("HID\VID_xxxx&PID_xxxx")
    bool xinputDeviceId = false;  // the made id carries "IG_00"
};
// Adds an attached controller (enumerated in order of adding); answers its handle. Its instance
// GUID is unique; its product GUID's first word is productId << 16 | vendorId.
int32_t AddPad(const PadDesc& desc);
GUID InstanceGuid(int32_t pad);
GUID ProductGuid(int32_t pad);
// The pad's current state, and states that the next GetDeviceState calls take one each before
// falling back to the current one.
void SetPadState(int32_t pad, const DIJOYSTATE& state);
void ScriptPadStates(int32_t pad, const std::vector<DIJOYSTATE>& states);
// Disconnects (GetDeviceState answers DIERR_INPUTLOST, enumeration skips it, creation fails) or
// reconnects; both post WM_DEVICECHANGE (DBT_DEVNODES_CHANGED) to the window when one is given.
void DisconnectPad(int32_t pad, HWND notify = nullptr);
void ReconnectPad(int32_t pad, HWND notify = nullptr);
inline constexpr WPARAM DBT_DEVNODES_CHANGED = 0x0007;

// XInput slots 0..3: connected with a state, or not (the default).
void ConnectXInput(DWORD user, const XINPUT_GAMEPAD& state = {});
void SetXInputState(DWORD user, const XINPUT_GAMEPAD& state);
void DisconnectXInput(DWORD user);

// The system keyboard (256 key bytes, bit 7 down) and mouse.
void SetKeyboardState(const uint8_t (&keys)[256]);
void SetKey(uint8_t scanCode, bool down);
void SetMouseState(const DIMOUSESTATE2& state);
void ScriptMouseStates(const std::vector<DIMOUSESTATE2>& states);
void SetSystemDeviceLost(bool keyboard, bool lost);

void FailDirectInput8Create(bool fail);
void FailDeviceIdQuery(bool fail);
// Extra ids the query answers besides the pads' own.
void AddDeviceId(const std::u16string& id);

// What the devices were told.
struct DeviceRecord {
    GUID guid{};
    bool live = false;
    DWORD dataFormatSize = 0;
    DWORD cooperativeLevel = 0;
    HWND window = nullptr;
    int32_t acquires = 0;
    int32_t unacquires = 0;
    int32_t polls = 0;
    bool acquired = false;
    std::vector<std::pair<DIPROPID, std::vector<DWORD>>> properties;  // (id, {obj, how, values...})
};
// Every device created since Reset, in creation order.
std::vector<DeviceRecord> Devices();

enum class RumbleKind { XInputSetState, EffectCreate, EffectGain, EffectStart, EffectStop, EffectUnload };
struct RumbleRecord {
    RumbleKind kind;
    int32_t target;   // XInput user, or the effect's serial number (creation order)
    uint32_t a = 0;   // left motor, gain, iterations, axis count
    uint32_t b = 0;   // right motor
};
std::vector<RumbleRecord> RumbleLog();
void ClearRumbleLog();

// Interfaces of the layer not yet released (input objects, devices, effects).
int32_t LiveObjectCount();

}  // namespace plat::dinput::testing
