// The devices behind ZKUserInputDevice: pads (a DirectInput pad, an XInput pad, or disconnected),
// the mouse, the keyboard and a dummy that never connects. Each keeps its raw state addressed by
// physical input codes; a disconnected device retries its connection every reconnection interval
// (1 s) during updates, and a pad also after WM_DEVICECHANGE.
#pragma once

#include <vector>

#include "ClassLibrary/Input/ZKUserInputDevice.h"
#include "Platform/DInput/DInput.h"

namespace ZKUID {

class ZKUserInputManagerImpl;
class PadDevice;
class UserInputMapperSlot;

// A device's optional output (rumble); asked for by runtime class.
class ZKUserInputDeviceOutputInterface {
public:
    virtual const ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    virtual ~ZKUserInputDeviceOutputInterface() = default;
};

class ZKUserInputDeviceImpl : public ZKUI::ZKUserInputDevice {
public:
    explicit ZKUserInputDeviceImpl(ZKKR::ZKAllocator* allocator);
    ~ZKUserInputDeviceImpl() override;

    void SetTraits(ZKUI::ZKUserInputTraits* traits) override { m_traits = traits; }
    void SetMapper(ZKUI::ZKUserInputMapper* mapper) override { m_mapper = mapper; }
    bool Update(float seconds) override;
    void Clear() override { ClearState(); }
    void ClearExtensions() override;
    void PushMapperSet(zk_int32 slot, ZKUI::ZKUserInputMapperSet* set, bool resetBelow) override;
    bool PopMapperSet(zk_int32 slot, ZKUI::ZKUserInputMapperSet* set) override;
    void SuspendMapping(zk_int32 slot, bool reset) override;
    void ResumeMapping(zk_int32 slot) override;
    void SetReconnectInterval(float seconds) override { m_reconnectInterval = seconds; }
    bool OnWindowMessage(HWND, UINT, WPARAM, LPARAM) override { return false; }

    virtual bool Poll() = 0;
    virtual float GetAnalog(zk_int32 code) const { (void)code; return 0.0f; }
    virtual bool IsAnalogAvailable(zk_int32 code) const { (void)code; return true; }
    virtual void SetAnalog(zk_int32 code, float value) { (void)code; (void)value; }
    virtual bool GetDigital(zk_int32 code) const { (void)code; return false; }
    virtual void SetDigital(zk_int32 code, bool down) { (void)code; (void)down; }
    virtual void ClearState() {}
    virtual bool Reconnect() { return false; }
    virtual void PreUpdate() {}
    virtual void PostUpdate() {}
    virtual ZKUserInputDeviceOutputInterface* GetOutputInterface(const ZKRF::ZKRuntimeClass* runtimeClass) {
        (void)runtimeClass;
        return nullptr;
    }
    virtual void OnWindowsKeySettingChanged() {}

    ZKUI::ZKUserInputTraits* GetTraits() const { return m_traits; }
    ZKUI::ZKUserInputMapper* GetMapper() const { return m_mapper; }

private:
    UserInputMapperSlot* SlotAt(zk_int32 slot);

    ZKUI::ZKUserInputTraits* m_traits = nullptr;
    ZKUI::ZKUserInputMapper* m_mapper = nullptr;
    std::vector<UserInputMapperSlot*> m_slots;
    float m_sinceReconnect = 0.0f;
    float m_reconnectInterval = 1.0f;
};

}  // namespace ZKUID

namespace ZKUI {

// Drives XInput motors or DirectInput constant-force effects of the attached pad. A pad without
// force-feedback actuators takes no rumble.
class ZKUserInputDeviceRumbleInterface : public ZKUID::ZKUserInputDeviceOutputInterface {
public:
    const ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    ~ZKUserInputDeviceRumbleInterface() override;
    bool Attach(ZKUID::PadDevice* pad);
    void Detach();
    // The same pair as last time returns true at once (no device call).
    bool SetRumble(zk_uint16 left, zk_uint16 right);
    bool StopRumble() { return SetRumble(0, 0); }
    ZKUID::PadDevice* GetAttachedPad() const { return m_pad; }

private:
    bool CreateEffects();
    void ReleaseEffects();

    ZKUID::PadDevice* m_pad = nullptr;
    IDirectInputEffect* m_left = nullptr;
    IDirectInputEffect* m_right = nullptr;
    zk_uint16 m_lastLeft = 0;
    zk_uint16 m_lastRight = 0;
    zk_int32 m_gainType = 0;
    zk_int32 m_motorSelectType = 0;
};

}  // namespace ZKUI

namespace ZKUID {

class PadDevice : public ZKUserInputDeviceImpl {
public:
    // device may be null (the pad starts disconnected); the pad takes over its reference.
    PadDevice(ZKKR::ZKAllocator* allocator, ZKUserInputManagerImpl* manager, zk_int32 kind, const GUID& guid,
              HWND window, IDirectInputDevice8W* device);
    ~PadDevice() override;

    zk_int32 GetStatus() const override { return (m_device != nullptr || m_xinputIndex >= 0) ? 0 : -1; }
    zk_int32 GetDeviceType() const override { return ZKUI::kUserInputDevicePad; }
    bool OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool Poll() override;
    float GetAnalog(zk_int32 code) const override;
    bool IsAnalogAvailable(zk_int32 code) const override;
    void SetAnalog(zk_int32 code, float value) override;
    bool GetDigital(zk_int32 code) const override;
    void SetDigital(zk_int32 code, bool down) override;
    void ClearState() override;
    bool Reconnect() override;
    ZKUserInputDeviceOutputInterface* GetOutputInterface(const ZKRF::ZKRuntimeClass* runtimeClass) override;

    zk_int32 GetKind() const { return m_kind; }
    const GUID& GetGuid() const { return m_guid; }
    IDirectInputDevice8W* GetDirectInputDevice() const { return m_device; }
    zk_int32 GetXInputIndex() const { return m_xinputIndex; }
    zk_uint32 GetAnalogAvailability() const { return m_availability; }

private:
    bool SetUp();
    bool TryXInput();
    bool TryDirectInput();
    void Lose();
    void ForgetDevice();

    ZKUserInputManagerImpl* m_manager;
    zk_int32 m_kind;
    GUID m_guid;
    HWND m_window;
    IDirectInputDevice8W* m_device;
    ZKUI::ZKUserInputDeviceRumbleInterface m_rumble;
    DIJOYSTATE m_state{};
    zk_uint16 m_xinputButtons = 0;
    bool m_reacquireRequested = false;
    zk_int32 m_xinputIndex = -1;
    bool m_needsPoll = false;
    float m_analog[10] = {};
    zk_uint32 m_availability = 0;
    zk_int32 m_axisMin[6] = {};
    zk_int32 m_axisMax[6] = {};
    zk_uint8 m_presentAxes = 0;
};

// The keyboard and the mouse: one system device of the layer each (null while lost), set up when
// made and again when reconnected.
class SystemDevice : public ZKUserInputDeviceImpl {
public:
    ~SystemDevice() override;

    zk_int32 GetStatus() const override { return m_device != nullptr ? 0 : -1; }
    bool Reconnect() override;

protected:
    // device may be null; the object takes over its reference. Construction ends with AdoptDevice.
    SystemDevice(ZKKR::ZKAllocator* allocator, ZKUserInputManagerImpl* manager, HWND window,
                 IDirectInputDevice8W* device, const GUID& guid);
    // Sets up the device given at construction; one that cannot be set up is released.
    void AdoptDevice();
    // The kind's data format, cooperative level and properties, then FinishSetUp.
    virtual bool SetUp() = 0;
    // Reads whether the device must be polled, then acquires it.
    bool FinishSetUp();
    // Polls when needed and reads size bytes of state; a failed read gives the device back
    // (unacquired first when the input was lost).
    bool ReadState(DWORD size, void* data);

    ZKUserInputManagerImpl* m_manager;
    HWND m_window;
    IDirectInputDevice8W* m_device;

private:
    void ReleaseDevice();

    GUID m_guid;
    bool m_needsPoll = false;
};

class MouseDevice : public SystemDevice {
public:
    MouseDevice(ZKKR::ZKAllocator* allocator, ZKUserInputManagerImpl* manager, HWND window,
                IDirectInputDevice8W* device);

    zk_int32 GetDeviceType() const override { return ZKUI::kUserInputDeviceMouse; }
    bool Poll() override;
    float GetAnalog(zk_int32 code) const override;
    void SetAnalog(zk_int32 code, float value) override;
    bool GetDigital(zk_int32 code) const override;
    void SetDigital(zk_int32 code, bool down) override;
    void ClearState() override;

private:
    bool SetUp() override;

    DIMOUSESTATE2 m_state{};
    float m_analog[3] = {};
};

class KeyboardDevice : public SystemDevice {
public:
    KeyboardDevice(ZKKR::ZKAllocator* allocator, ZKUserInputManagerImpl* manager, HWND window,
                   IDirectInputDevice8W* device);

    zk_int32 GetDeviceType() const override { return ZKUI::kUserInputDeviceKeyboard; }
    bool Poll() override;
    bool GetDigital(zk_int32 code) const override;
    void SetDigital(zk_int32 code, bool down) override;
    void ClearState() override;
    void PreUpdate() override;
    void OnWindowsKeySettingChanged() override { m_cooperativeLevelDirty = true; }

    // The cooperative level the manager's flag and the property select (6, 10, 22 or 26).
    DWORD CooperativeLevel() const;

private:
    bool SetUp() override;

    zk_uint8 m_keys[256] = {};
    bool m_cooperativeLevelDirty = false;
};

class DummyDevice : public ZKUserInputDeviceImpl {
public:
    explicit DummyDevice(ZKKR::ZKAllocator* allocator) : ZKUserInputDeviceImpl(allocator) {}
    zk_int32 GetStatus() const override { return -2; }
    zk_int32 GetDeviceType() const override { return ZKUI::kUserInputDeviceNone; }
    bool Poll() override { return false; }
};

// The keyboard code of a key constant (54..197), -1 for a scan code outside the table; and back.
zk_int32 KeyboardCodeOfScanCode(zk_uint8 scanCode);
zk_int32 ScanCodeOfKeyboardCode(zk_int32 code);

}  // namespace ZKUID
