/*
 * Runs the update cycle of the input devices: an optional reconnect, a hardware read into raw
 * state, then mapper slots and extensions that work from that state. The common Update fixes the
 * order, and pads, mouse and keyboard fill in the steps through overrides. A pad holds a
 * DirectInput device or an XInput index, not both, and hands its GUID back to the manager when the
 * connection is lost. Its rumble object points back at the pad and owns the DirectInput effects,
 * so it has to be attached again after each reconnect.
 */
#include "ClassLibrary/Input/ZKUserInputDeviceImpl.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Input/ZKUserInputAllocation.h"
#include "ClassLibrary/Input/ZKUserInputExtension.h"
#include "ClassLibrary/Input/ZKUserInputManagerImpl.h"
#include "ClassLibrary/Input/ZKUserInputMapperSlot.h"
#include "Platform/Win32Ui/Win32Ui.h"

namespace ZKUID::UserInputProperties {

inline bool GetBool(const zk_wchar* key, bool defaultValue) {
    return ZKSY::ZKRuntime::GetInstance()->GetSystemProperties()->GetBool(key, defaultValue);
}
inline zk_int32 GetInt(const zk_wchar* key, zk_int32 defaultValue) {
    return ZKSY::ZKRuntime::GetInstance()->GetSystemProperties()->GetInt(key, defaultValue);
}

}  // namespace ZKUID::UserInputProperties

namespace ZKUID {

// ---- Codes ------------------------------------------------------------------------------------

zk_int32 KeyboardCodeOfScanCode(zk_uint8 scanCode) {
    // Linear search, where the table position plus 54 is the code: position 0 gives 54, position
    // 10 gives 64. The first match wins.
    for (zk_int32 i = 0; i < plat::dinput::kKeyCount; ++i) {
        if (plat::dinput::kKeyScanCodes[i] == scanCode) return 54 + i;
    }
    return -1;
}

zk_int32 ScanCodeOfKeyboardCode(zk_int32 code) {
    if (code < 54 || code >= 54 + plat::dinput::kKeyCount) return -1;
    return plat::dinput::kKeyScanCodes[code - 54];
}

const ZKRF::ZKRuntimeClass* ZKUserInputDeviceOutputInterface::GetRuntimeClass() const {
    return ZKRF::ZKRuntimeClassStorage<ZKUserInputDeviceOutputInterface>::Get();
}

// ---- The common device ------------------------------------------------------------------------

ZKUserInputDeviceImpl::ZKUserInputDeviceImpl(ZKKR::ZKAllocator* allocator) : ZKUI::ZKUserInputDevice(allocator) {
    // Update walks this vector front to back, so the push order is the processing order: physical
    // modifier first, virtual modifier last. The device owns these objects until ClearExtensions
    // deletes them, and nothing here creates them again afterwards.
    m_extensions.push_back(UserInputAllocation::New<ZKUI::ZKUserInputPhysicalAnalogModifier>(allocator));
    m_extensions.push_back(UserInputAllocation::New<ZKUI::ZKUserInputDirectConverter>(allocator));
    m_extensions.push_back(UserInputAllocation::New<ZKUI::ZKUserInputADConverter>(allocator));
    m_extensions.push_back(UserInputAllocation::New<ZKUI::ZKUserInputDAConverter>(allocator));
    m_extensions.push_back(UserInputAllocation::New<ZKUI::ZKUserInputVirtualAnalogModifier>(allocator));
}

ZKUserInputDeviceImpl::~ZKUserInputDeviceImpl() {
    // Slots and extensions go back to m_allocator, the same allocator they were made with.
    for (UserInputMapperSlot* slot : m_slots) UserInputAllocation::Delete(slot, m_allocator);
    m_slots.clear();
    ClearExtensions();
}

void ZKUserInputDeviceImpl::ClearExtensions() {
    for (UserInputExtension* extension : m_extensions) UserInputAllocation::Delete(extension, m_allocator);
    m_extensions.clear();
}

// Finds a slot and creates it on first use, whichever operation asks, including a pop or a resume.
// Asking for slot 3 of an empty vector grows it to four entries and fills only the last, so
// entries 0 to 2 stay null and walkers must expect gaps. A negative slot gives null, which the
// callers treat as nothing to do.
UserInputMapperSlot* ZKUserInputDeviceImpl::SlotAt(zk_int32 slot) {
    if (slot < 0) return nullptr;
    if (static_cast<size_t>(slot) >= m_slots.size()) m_slots.resize(static_cast<size_t>(slot) + 1, nullptr);
    UserInputMapperSlot*& entry = m_slots[static_cast<size_t>(slot)];
    if (entry == nullptr) entry = UserInputAllocation::New<UserInputMapperSlot>(m_allocator, m_allocator);
    return entry;
}

void ZKUserInputDeviceImpl::PushMapperSet(zk_int32 slot, ZKUI::ZKUserInputMapperSet* set, bool resetBelow) {
    if (UserInputMapperSlot* s = SlotAt(slot)) s->Push(set, resetBelow);
}

bool ZKUserInputDeviceImpl::PopMapperSet(zk_int32 slot, ZKUI::ZKUserInputMapperSet* set) {
    UserInputMapperSlot* s = SlotAt(slot);
    return s != nullptr && s->Pop(set);
}

void ZKUserInputDeviceImpl::SuspendMapping(zk_int32 slot, bool reset) {
    if (UserInputMapperSlot* s = SlotAt(slot)) s->Suspend(reset);
}

void ZKUserInputDeviceImpl::ResumeMapping(zk_int32 slot) {
    if (UserInputMapperSlot* s = SlotAt(slot)) s->Resume();
}

bool ZKUserInputDeviceImpl::Update(float seconds) {
    // Comes before the status check and the read, so a pending settings change, such as the
    // keyboard's cooperative level, already applies to this update.
    PreUpdate();
    bool usable = GetStatus() == 0;
    // The timer also runs while the device is connected. A device lost after a long connection is
    // therefore retried on the very next update, and only later attempts wait for the full
    // interval.
    m_sinceReconnect += seconds;
    if (!usable && m_sinceReconnect > m_reconnectInterval) {
        m_sinceReconnect = 0.0f;
        usable = Reconnect();
    }
    if (usable) {
        // SetDigital cannot release an input, so the virtual block has to be emptied before the
        // rules run or last update's presses would stick.
        m_virtualInputs.Clear();
        if (Poll()) {
            for (UserInputMapperSlot* slot : m_slots) {
                if (slot != nullptr) slot->Apply(*this, seconds);
            }
            // The extensions need both the traits and the mapper, while the slots above run
            // without either.
            if (m_traits != nullptr && m_mapper != nullptr) {
                for (UserInputExtension* extension : m_extensions) extension->ApplyDevice(*this, seconds);
            }
            PostUpdate();
            return true;
        }
    }
    // Reached when the device is unusable and also when Poll has just lost it, so clients see
    // released inputs instead of the last good values.
    Clear();
    m_virtualInputs.Clear();
    return false;
}

// ---- Pads -------------------------------------------------------------------------------------

namespace PadDeviceSetUp {

// Carries the results of one EnumObjects pass back to SetUp. In presentAxes bits 0 to 5 are axes
// and 0x40 is the hat; in availability bit n stands for analog code n + 3. The two range pointers
// refer to the pad's own six-entry arrays.
struct EnumContext {
    PadDevice* pad;
    IDirectInputDevice8W* device;
    zk_uint8 presentAxes;
    zk_uint32 availability;
    zk_int32* minimum;
    zk_int32* maximum;
};

// The axis index (0 X .. 5 Rz) of an object type GUID, -1 for others.
inline zk_int32 AxisIndex(const GUID& type) {
    // This order is shared with the raw array in Poll, the range arrays and the bits of both
    // masks, so it can't change in one place alone.
    const GUID* const axes[6] = {&GUID_XAxis, &GUID_YAxis, &GUID_ZAxis, &GUID_RxAxis, &GUID_RyAxis, &GUID_RzAxis};
    for (zk_int32 i = 0; i < 6; ++i) {
        if (type == *axes[i]) return i;
    }
    return -1;
}

inline BOOL OnObject(const DIDEVICEOBJECTINSTANCEW* object, void* raw) {
    EnumContext* context = static_cast<EnumContext*>(raw);
    const zk_int32 axis = AxisIndex(object->guidType);
    if (axis >= 0) {
        context->presentAxes |= static_cast<zk_uint8>(1u << axis);
        context->availability |= 1u << axis;
        DIPROPDWORD dword{};
        dword.diph = {sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), object->dwType, DIPH_BYID};
        // DirectInput counts both properties in hundredths of a percent. A dead zone of 0 and a
        // saturation of 10000 pass the full travel through unaltered.
        dword.dwData = 0;
        context->device->SetProperty(DIPROP_DEADZONE, &dword.diph);
        dword.dwData = 10000;
        context->device->SetProperty(DIPROP_SATURATION, &dword.diph);
        DIPROPRANGE range{};
        range.diph = {sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), object->dwType, DIPH_BYID};
        // The range is read and not set, because Poll scales with whatever the device reports. If
        // the read fails, 0 to 65535 is assumed.
        if (context->device->GetProperty(DIPROP_RANGE, &range.diph) >= 0) {
            context->minimum[axis] = range.lMin;
            context->maximum[axis] = range.lMax;
        } else {
            context->minimum[axis] = 0;
            context->maximum[axis] = 0xFFFF;
        }
    } else if (object->guidType == GUID_POV) {
        // One hat feeds two analog values, its horizontal and vertical parts, so it sets two
        // availability bits but a single presence bit.
        context->presentAxes |= 0x40;
        context->availability |= (1u << 6) | (1u << 7);  // codes 9 and 10
    }
    return DIENUM_CONTINUE;
}

}  // namespace PadDeviceSetUp

PadDevice::PadDevice(ZKKR::ZKAllocator* allocator, ZKUserInputManagerImpl* manager, zk_int32 kind, const GUID& guid,
                     HWND window, IDirectInputDevice8W* device)
    : ZKUserInputDeviceImpl(allocator), m_manager(manager), m_kind(kind), m_guid(guid), m_window(window),
      m_device(device) {
    if (m_device != nullptr && !SetUp()) ForgetDevice();
    // Without a working device Attach returns false and leaves the rumble unattached; TryXInput
    // and TryDirectInput attach it again later.
    m_rumble.Attach(this);
}

PadDevice::~PadDevice() {
    // The effects were created by the device, so they are unloaded while the pad still holds it.
    m_rumble.Detach();
    ForgetDevice();
    if (m_guid != GUID_NULL) m_manager->ReleaseGuid(m_guid);
}

// Drops the device reference only. The GUID stays claimed, so callers that give up the pad must
// release it themselves. A second call does nothing.
void PadDevice::ForgetDevice() {
    if (m_device != nullptr) {
        m_device->Unacquire();
        m_device->Release();
        m_device = nullptr;
    }
}

// Also runs for each replacement device on reconnect. Format, cooperative level and axis
// properties come before Acquire because DirectInput refuses to change them on an acquired device.
// On failure the device is left in m_device for the caller to drop.
bool PadDevice::SetUp() {
    using namespace PadDeviceSetUp;
    if (m_device->SetDataFormat(&c_dfDIJoystick) < 0) return false;
    const bool foreground = UserInputProperties::GetBool(u"Ext.UserInput.CooperativeLevel.SetForeGround.Pad", false);
    // DirectInput plays force feedback only on a device held exclusively, so the rumble effects
    // depend on this flag.
    const DWORD level = DISCL_EXCLUSIVE | (foreground ? DISCL_FOREGROUND : DISCL_BACKGROUND);
    if (m_device->SetCooperativeLevel(m_window, level) < 0) return false;
    DIDEVCAPS caps{};
    caps.dwSize = sizeof(caps);
    if (m_device->GetCapabilities(&caps) < 0) return false;
    m_needsPoll = (caps.dwFlags & DIDC_POLLEDDATAFORMAT) != 0;
    // Clears what an earlier device left behind, since the new one may lack some of its axes.
    m_availability = 0;
    m_presentAxes = 0;
    std::memset(m_axisMin, 0, sizeof(m_axisMin));
    std::memset(m_axisMax, 0, sizeof(m_axisMax));
    EnumContext context{this, m_device, 0, 0, m_axisMin, m_axisMax};
    if (m_device->EnumObjects(&OnObject, &context, DIDFT_ALL) < 0) return false;
    m_presentAxes = context.presentAxes;
    m_availability = context.availability;
    return m_device->Acquire() >= 0;
}

bool PadDevice::OnWindowMessage(HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_DEVICECHANGE && GetStatus() != 0) {
        // Only notes the request. The work waits for the next Reconnect, which Update still paces
        // by the retry interval.
        m_reacquireRequested = true;
        return true;
    }
    return false;
}

bool PadDevice::Poll() {
    if (m_device != nullptr) {
        if (m_needsPoll) m_device->Poll();
        const HRESULT result = m_device->GetDeviceState(sizeof(DIJOYSTATE), &m_state);
        // Lost input detaches the rumble first, while the device still exists. Either kind of
        // failure ends in Lose, so GetStatus then answers -1 and later updates try to reconnect.
        if (result == DIERR_INPUTLOST) {
            m_rumble.Detach();
            m_device->Unacquire();
            Lose();
            return false;
        }
        if (result < 0) {
            Lose();
            return false;
        }
        const LONG raw[6] = {m_state.lX, m_state.lY, m_state.lZ, m_state.lRx, m_state.lRy, m_state.lRz};
        for (zk_int32 axis = 0; axis < 6; ++axis) {
            if ((m_presentAxes & (1u << axis)) == 0) continue;
            // Scales the reported range to -1..1 and flips Y and Ry so that up is positive. With a
            // range of 0 to 1000, a raw 750 gives 0.75 - 0.5 = 0.25, then 0.5 on X or -0.5 on Y.
            // An empty range reads as centred instead of dividing by zero.
            const double span = static_cast<double>(m_axisMax[axis]) - m_axisMin[axis];
            double v = span != 0.0 ? ((raw[axis] - static_cast<double>(m_axisMin[axis])) / span - 0.5) : 0.0;
            v *= (axis == 1 || axis == 4) ? -2.0 : 2.0;
            m_analog[axis] = static_cast<float>(v);
        }
        if ((m_presentAxes & 0x40) != 0) {
            const DWORD hat = m_state.rgdwPOV[0];
            // DirectInput reports a centred hat as 0xFFFF in the low word; some drivers leave the
            // high word clear, hence the mask.
            if ((hat & 0xFFFF) == 0xFFFF) {
                m_analog[6] = 0.0f;
                m_analog[7] = 0.0f;
            } else {
                // The hat counts hundredths of a degree clockwise from up, and adding 270 degrees
                // turns that into x and y. Up (0) becomes 270 degrees and gives (0, 1); right
                // (9000) becomes 360 degrees and gives (1, 0).
                const double angle = (static_cast<double>(hat) + 27000.0) / 100.0 / 180.0 * 3.14159265358979323846;
                m_analog[6] = static_cast<float>(std::cos(angle));
                m_analog[7] = static_cast<float>(-std::sin(angle));
            }
        }
        return true;
    }
    if (m_xinputIndex >= 0) {
        XINPUT_STATE state{};
        if (XInputGetState(static_cast<DWORD>(m_xinputIndex), &state) != ERROR_SUCCESS) {
            Lose();
            return false;
        }
        const XINPUT_GAMEPAD& g = state.Gamepad;
        // Sticks are signed 16-bit values, so 32767 gives about 0.99998 and -32768 lands a hair
        // below -1. Y is already positive upwards in XInput and needs no flip. Entries 2 and 5 to
        // 7 have no XInput source.
        m_analog[0] = static_cast<float>(g.sThumbLX / 65535.0 * 2.0);
        m_analog[1] = static_cast<float>(g.sThumbLY / 65535.0 * 2.0);
        m_analog[3] = static_cast<float>(g.sThumbRX / 65535.0 * 2.0);
        m_analog[4] = static_cast<float>(g.sThumbRY / 65535.0 * 2.0);
        m_analog[8] = static_cast<float>(g.bLeftTrigger / 255.0);
        m_analog[9] = static_cast<float>(g.bRightTrigger / 255.0);
        m_xinputButtons = g.wButtons;
        return true;
    }
    return false;
}

// Returns the pad to the disconnected state. Nulling m_guid after the release keeps the destructor
// from releasing the same GUID twice, and zeroing the analog values stops a stick from staying
// deflected.
void PadDevice::Lose() {
    ForgetDevice();
    m_xinputIndex = -1;
    m_rumble.Detach();
    if (m_guid != GUID_NULL) m_manager->ReleaseGuid(m_guid);
    m_guid = GUID_NULL;
    std::memset(m_analog, 0, sizeof(m_analog));
}

float PadDevice::GetAnalog(zk_int32 code) const {
    // Codes 3 to 8 are the axes X to Rz, 9 and 10 the hat, 11 and 12 the XInput triggers.
    return code >= 3 && code <= 12 ? m_analog[code - 3] : 0.0f;
}

bool PadDevice::IsAnalogAvailable(zk_int32 code) const {
    if (code >= 3 && code <= 12) return (m_availability >> (code - 3)) & 1u;
    // Codes that don't belong to the pad's analog block count as available.
    return true;
}

void PadDevice::SetAnalog(zk_int32 code, float value) {
    if (code >= 3 && code <= 12) m_analog[code - 3] = value;
}

namespace PadDeviceButtons {
// Indexed by code - 40, in the order of the XInput button bits. The masks skip 0x400 and 0x800, so
// code 49 is 0x200 and code 50 is 0x1000.
inline constexpr zk_uint16 kXInputMasks[14] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200,
                                               0x1000, 0x2000, 0x4000, 0x8000};
}

bool PadDevice::GetDigital(zk_int32 code) const {
    // The button codes depend on the connection: 8 to 39 are the 32 DirectInput buttons and 40 to
    // 53 the XInput ones. Codes of the other kind read as released. DirectInput marks a pressed
    // button with the high bit of its byte.
    if (m_xinputIndex < 0) {
        return code >= 8 && code <= 39 && (m_state.rgbButtons[code - 8] & 0x80) != 0;
    }
    return code >= 40 && code <= 53 && (m_xinputButtons & PadDeviceButtons::kXInputMasks[code - 40]) != 0;
}

// Writes into the raw state that GetDigital reads, so the change lasts only until the next
// successful Poll overwrites it.
void PadDevice::SetDigital(zk_int32 code, bool down) {
    if (m_xinputIndex < 0) {
        if (code >= 8 && code <= 39) m_state.rgbButtons[code - 8] = down ? 0x80 : 0;
        return;
    }
    if (code >= 40 && code <= 53) {
        const zk_uint16 mask = PadDeviceButtons::kXInputMasks[code - 40];
        m_xinputButtons = static_cast<zk_uint16>(down ? (m_xinputButtons | mask) : (m_xinputButtons & ~mask));
    }
}

void PadDevice::ClearState() {
    std::memset(&m_state, 0, sizeof(m_state));
}

bool PadDevice::TryXInput() {
    if (m_device != nullptr) return false;
    m_manager->EnumerateXInputPads();
    m_guid = m_manager->AssignGuid(m_kind);
    m_xinputIndex = ZKUserInputManagerImpl::XInputIndexOfGuid(m_guid);
    // A GUID that maps to no XInput index is handed back at once, so a failed attempt leaves no
    // claim behind.
    if (m_xinputIndex < 0) {
        if (m_guid != GUID_NULL) m_manager->ReleaseGuid(m_guid);
        m_guid = GUID_NULL;
        return false;
    }
    m_rumble.Attach(this);
    // Bits 0, 1, 3, 4, 8 and 9: the two sticks and the triggers, exactly the entries Poll fills
    // for XInput.
    m_availability = 0x31B;
    return true;
}

bool PadDevice::TryDirectInput() {
    if (m_xinputIndex >= 0) return false;
    m_manager->EnumerateGameControllers();
    m_guid = m_manager->AssignGuid(m_kind);
    m_device = m_manager->CreateDirectInputDevice(m_guid);
    // The null test has to come first because SetUp uses m_device unchecked. Either failure undoes
    // everything, leaving the pad disconnected and free for the next attempt.
    if (m_device == nullptr || !SetUp()) {
        ForgetDevice();
        m_rumble.Detach();
        if (m_guid != GUID_NULL) m_manager->ReleaseGuid(m_guid);
        m_guid = GUID_NULL;
        return false;
    }
    m_rumble.Attach(this);
    return true;
}

bool PadDevice::Reconnect() {
    // The request is used up by one attempt, whether or not that succeeds.
    if (m_reacquireRequested) {
        m_reacquireRequested = false;
        if (TryDirectInput()) return true;
    }
    // When the manager's test answers true, XInput is tried first and DirectInput follows only if
    // the foreground property is set. Otherwise DirectInput is the only route.
    if (m_manager->IsXInputExcluded()) {
        if (TryXInput()) return true;
        if (!UserInputProperties::GetBool(u"Ext.UserInput.CooperativeLevel.SetForeGround.Pad", false)) return false;
    }
    return TryDirectInput();
}

ZKUserInputDeviceOutputInterface* PadDevice::GetOutputInterface(const ZKRF::ZKRuntimeClass* runtimeClass) {
    // The pointer refers to a member, so it lives as long as the pad and stays the same across
    // reconnects.
    if (runtimeClass == ZKRF::ZKRuntimeClassStorage<ZKUI::ZKUserInputDeviceRumbleInterface>::Get()) return &m_rumble;
    return nullptr;
}

// ---- Keyboard and mouse -----------------------------------------------------------------------

SystemDevice::SystemDevice(ZKKR::ZKAllocator* allocator, ZKUserInputManagerImpl* manager, HWND window,
                           IDirectInputDevice8W* device, const GUID& guid)
    : ZKUserInputDeviceImpl(allocator), m_manager(manager), m_window(window), m_device(device), m_guid(guid) {}

SystemDevice::~SystemDevice() {
    if (m_device != nullptr) {
        m_device->Unacquire();
        m_device->Release();
    }
}

// Called from the constructors of the derived classes, because SetUp is pure virtual here and
// can't be dispatched to them while the base is still being built.
void SystemDevice::AdoptDevice() {
    if (m_device != nullptr && !SetUp()) ReleaseDevice();
}

// Needs a non-null m_device; each caller has checked or just used it.
void SystemDevice::ReleaseDevice() {
    m_device->Release();
    m_device = nullptr;
}

bool SystemDevice::FinishSetUp() {
    DIDEVCAPS caps{};
    caps.dwSize = sizeof(caps);
    if (m_device->GetCapabilities(&caps) < 0) return false;
    m_needsPoll = (caps.dwFlags & DIDC_POLLEDDATAFORMAT) == 0;
    // Acquire comes last because the format, level and axis mode set by the derived SetUp can't be
    // changed afterwards.
    return m_device->Acquire() >= 0;
}

bool SystemDevice::ReadState(DWORD size, void* data) {
    if (m_device == nullptr) return false;
    if (m_needsPoll) m_device->Poll();
    const HRESULT result = m_device->GetDeviceState(size, data);
    if (result < 0) {
        if (result == DIERR_INPUTLOST) m_device->Unacquire();
        // Giving the device up makes GetStatus answer -1, which sends later updates to Reconnect
        // for a new one.
        ReleaseDevice();
        return false;
    }
    return true;
}

bool SystemDevice::Reconnect() {
    // Overwrites m_device without releasing it, so this may run only while the pointer is null.
    // Update ensures that by calling it only when GetStatus isn't 0.
    m_device = m_manager->CreateDirectInputDevice(m_guid);
    if (m_device == nullptr) return false;
    if (!SetUp()) {
        ReleaseDevice();
        return false;
    }
    return true;
}

// ---- Mouse ------------------------------------------------------------------------------------

MouseDevice::MouseDevice(ZKKR::ZKAllocator* allocator, ZKUserInputManagerImpl* manager, HWND window,
                         IDirectInputDevice8W* device)
    : SystemDevice(allocator, manager, window, device, GUID_SysMouse) {
    AdoptDevice();
}

bool MouseDevice::SetUp() {
    if (m_device->SetDataFormat(&c_dfDIMouse2) < 0) return false;
    const bool foreground = UserInputProperties::GetBool(u"Ext.UserInput.CooperativeLevel.SetForeGround.Mouse", false);
    if (m_device->SetCooperativeLevel(m_window, DISCL_NONEXCLUSIVE | (foreground ? DISCL_FOREGROUND : DISCL_BACKGROUND)) < 0) {
        return false;
    }
    DIPROPDWORD mode{};
    mode.diph = {sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
    // In relative mode each read returns the movement since the previous one, so the three analog
    // values are per-poll distances and not positions.
    mode.dwData = DIPROPAXISMODE_REL;
    if (m_device->SetProperty(DIPROP_AXISMODE, &mode.diph) < 0) return false;
    return FinishSetUp();
}

bool MouseDevice::Poll() {
    if (!ReadState(sizeof(DIMOUSESTATE2), &m_state)) return false;
    // Raw counts, not scaled to -1..1 as on the pad; lZ is the wheel.
    m_analog[0] = static_cast<float>(m_state.lX);
    m_analog[1] = static_cast<float>(m_state.lY);
    m_analog[2] = static_cast<float>(m_state.lZ);
    return true;
}

float MouseDevice::GetAnalog(zk_int32 code) const { return code >= 0 && code <= 2 ? m_analog[code] : 0.0f; }

void MouseDevice::SetAnalog(zk_int32 code, float value) {
    if (code >= 0 && code <= 2) m_analog[code] = value;
}

bool MouseDevice::GetDigital(zk_int32 code) const {
    return code >= 0 && code <= 7 && (m_state.rgbButtons[code] & 0x80) != 0;
}

void MouseDevice::SetDigital(zk_int32 code, bool down) {
    if (code >= 0 && code <= 7) m_state.rgbButtons[code] = down ? 0x80 : 0;
}

void MouseDevice::ClearState() {
    std::memset(&m_state, 0, sizeof(m_state));
    std::memset(m_analog, 0, sizeof(m_analog));
}

// ---- Keyboard ---------------------------------------------------------------------------------

KeyboardDevice::KeyboardDevice(ZKKR::ZKAllocator* allocator, ZKUserInputManagerImpl* manager, HWND window,
                               IDirectInputDevice8W* device)
    : SystemDevice(allocator, manager, window, device, GUID_SysKeyboard) {
    AdoptDevice();
}

DWORD KeyboardDevice::CooperativeLevel() const {
    const bool foreground =
        UserInputProperties::GetBool(u"Ext.UserInput.CooperativeLevel.SetForeGround.Keyboard", false);
    // With the foreground property off and the Windows key disabled this is 2 | 8 | 16 = 26.
    DWORD level = DISCL_NONEXCLUSIVE | (foreground ? DISCL_FOREGROUND : DISCL_BACKGROUND);
    if (!m_manager->IsWindowsKeyEnabled()) level |= DISCL_NOWINKEY;
    return level;
}

bool KeyboardDevice::SetUp() {
    if (m_device->SetDataFormat(&c_dfDIKeyboard) < 0) return false;
    if (m_device->SetCooperativeLevel(m_window, CooperativeLevel()) < 0) return false;
    return FinishSetUp();
}

void KeyboardDevice::PreUpdate() {
    if (!m_cooperativeLevelDirty) return;
    // Cleared even without a device: the SetUp of a later reconnect asks for the current level
    // anyway.
    m_cooperativeLevelDirty = false;
    if (m_device == nullptr) return;
    // DirectInput rejects a new cooperative level on an acquired device, hence the release and
    // reacquire around the call.
    m_device->Unacquire();
    m_device->SetCooperativeLevel(m_window, CooperativeLevel());
    m_device->Acquire();
}

// c_dfDIKeyboard fills one byte per scan code, which is why the accessors translate a code to its
// scan code before indexing m_keys.
bool KeyboardDevice::Poll() { return ReadState(sizeof(m_keys), m_keys); }

bool KeyboardDevice::GetDigital(zk_int32 code) const {
    const zk_int32 scan = ScanCodeOfKeyboardCode(code);
    return scan >= 0 && (m_keys[scan] & 0x80) != 0;
}

void KeyboardDevice::SetDigital(zk_int32 code, bool down) {
    const zk_int32 scan = ScanCodeOfKeyboardCode(code);
    if (scan >= 0) m_keys[scan] = down ? 0x80 : 0;
}

void KeyboardDevice::ClearState() { std::memset(m_keys, 0, sizeof(m_keys)); }

}  // namespace ZKUID

// ---- Rumble -----------------------------------------------------------------------------------

namespace ZKUI {

namespace RumbleEffects {

struct ActuatorContext {
    DWORD types[32];
    DWORD count;
};

inline BOOL OnActuator(const DIDEVICEOBJECTINSTANCEW* object, void* raw) {
    ActuatorContext* context = static_cast<ActuatorContext*>(raw);
    // The limit matches the types array here and the directions array in CreateEffects; further
    // actuators are ignored.
    if ((object->dwFlags & DIDOI_FFACTUATOR) != 0 && context->count < 32) {
        context->types[context->count++] = object->dwType;
    }
    return DIENUM_CONTINUE;
}

inline IDirectInputEffect* Make(IDirectInputDevice8W* device, DWORD* axes, LONG* directions, DWORD count) {
    // The force is created at full magnitude with endless duration but a gain of 0, so it can't be
    // felt until SetRumble raises the gain. Strength is controlled through the gain alone.
    DICONSTANTFORCE force{10000};
    DIEFFECT effect{};
    effect.dwSize = sizeof(DIEFFECT);
    effect.dwFlags = DIEFF_OBJECTIDS | DIEFF_CARTESIAN;
    effect.dwDuration = INFINITE;
    effect.dwSamplePeriod = 0;
    effect.dwGain = 0;
    effect.dwTriggerButton = DIEB_NOTRIGGER;
    effect.cAxes = count;
    effect.rgdwAxes = axes;
    effect.rglDirection = directions;
    effect.cbTypeSpecificParams = sizeof(force);
    effect.lpvTypeSpecificParams = &force;
    IDirectInputEffect* made = nullptr;
    if (device->CreateEffect(GUID_ConstantForce, &effect, &made, nullptr) < 0) return nullptr;
    return made;
}

}  // namespace RumbleEffects

const ZKRF::ZKRuntimeClass* ZKUserInputDeviceRumbleInterface::GetRuntimeClass() const {
    return ZKRF::ZKRuntimeClassStorage<ZKUserInputDeviceRumbleInterface>::Get();
}

ZKUserInputDeviceRumbleInterface::~ZKUserInputDeviceRumbleInterface() { Detach(); }

void ZKUserInputDeviceRumbleInterface::ReleaseEffects() {
    // Iterates over the addresses of the members so that both pointers end up null and a repeated
    // call does nothing.
    for (IDirectInputEffect** effect : {&m_left, &m_right}) {
        if (*effect != nullptr) {
            (*effect)->Unload();
            (*effect)->Release();
            *effect = nullptr;
        }
    }
}

// Needs m_pad to hold a DirectInput device. Select type 1 makes one effect per motor; other values
// make a single effect over all actuators in m_left and leave m_right null.
bool ZKUserInputDeviceRumbleInterface::CreateEffects() {
    using namespace RumbleEffects;
    IDirectInputDevice8W* device = m_pad->GetDirectInputDevice();
    m_gainType = ZKUID::UserInputProperties::GetInt(u"Ext.UserInput.DirectInputRumble.GainType", 0);
    m_motorSelectType = ZKUID::UserInputProperties::GetInt(u"Ext.UserInput.DirectInputRumble.MotorSelectType", 0);
    ActuatorContext actuators{};
    device->EnumObjects(&OnActuator, &actuators, DIDFT_ALL);
    if (actuators.count == 0) return false;
    if (m_motorSelectType == 1) {
        auto axisOf = [&](const zk_wchar* key, zk_int32 fallback) {
            zk_int32 index = ZKUID::UserInputProperties::GetInt(key, fallback);
            // An index outside the list falls back to the first actuator. On a pad with one
            // actuator the default right index 1 becomes 0, so both effects drive the same motor.
            if (index < 0 || static_cast<DWORD>(index) >= actuators.count) index = 0;
            return actuators.types[index];
        };
        DWORD leftAxis = axisOf(u"Ext.UserInput.DirectInputRumble.MotorLeft", 0);
        LONG leftDirection =
            ZKUID::UserInputProperties::GetBool(u"Ext.UserInput.DirectInputRumble.MotorLeftNegativeDir", false) ? 1 : -1;
        DWORD rightAxis = axisOf(u"Ext.UserInput.DirectInputRumble.MotorRight", 1);
        LONG rightDirection =
            ZKUID::UserInputProperties::GetBool(u"Ext.UserInput.DirectInputRumble.MotorRightNegativeDir", false) ? 1 : -1;
        m_left = Make(device, &leftAxis, &leftDirection, 1);
        m_right = Make(device, &rightAxis, &rightDirection, 1);
        // Both motors or none: a lone effect is released again, so the pad then counts as having
        // no rumble.
        if (m_left == nullptr || m_right == nullptr) {
            ReleaseEffects();
            return false;
        }
        return true;
    }
    LONG directions[32] = {};
    m_left = Make(device, actuators.types, directions, actuators.count);
    return m_left != nullptr;
}

bool ZKUserInputDeviceRumbleInterface::Attach(ZKUID::PadDevice* pad) {
    if (pad == nullptr) return false;
    if (m_pad != nullptr && m_pad != pad) Detach();
    m_pad = pad;
    bool attached;
    if (pad->GetXInputIndex() < 0) {
        // Effects that already exist are kept when the same pad is attached again. XInput needs
        // none, so the other branch drops leftovers from a DirectInput connection.
        attached = pad->GetDirectInputDevice() != nullptr && (m_left != nullptr || CreateEffects());
    } else {
        ReleaseEffects();
        attached = true;
    }
    // Starts from silence, so the first non-zero pair differs from the stored one and starts an
    // effect.
    m_lastLeft = 0;
    m_lastRight = 0;
    if (!attached) {
        ReleaseEffects();
        m_pad = nullptr;
    }
    return attached;
}

void ZKUserInputDeviceRumbleInterface::Detach() {
    ReleaseEffects();
    m_pad = nullptr;
}

bool ZKUserInputDeviceRumbleInterface::SetRumble(zk_uint16 left, zk_uint16 right) {
    // Comes before the pad test, so stopping rumble that was never started succeeds even without a
    // pad.
    if (left == m_lastLeft && right == m_lastRight) return true;
    if (m_pad == nullptr) return false;
    bool accepted = true;
    if (m_pad->GetXInputIndex() >= 0) {
        XINPUT_VIBRATION vibration{left, right};
        accepted = XInputSetState(static_cast<DWORD>(m_pad->GetXInputIndex()), &vibration) == ERROR_SUCCESS;
    } else {
        zk_uint32 strength = 0;
        bool known = true;
        if (m_gainType == 0) {
            // The single gain comes from both motor values, averaged here or the larger below:
            // 60000 and 20000 give 40000 here and 60000 there. The 32-bit sum can't overflow.
            strength = (static_cast<zk_uint32>(left) + right) / 2;
        } else if (m_gainType == 1) {
            strength = left > right ? left : right;
        } else {
            known = false;
        }
        const bool select = m_motorSelectType == 1;
        if (!known || strength == 0) {
            // A zero pair no longer tells which motor was running, so the previous pair decides
            // which effect to stop. An unknown gain type also ends up here.
            IDirectInputEffect* inUse = (select && m_lastLeft < m_lastRight) ? m_right : m_left;
            if (inUse != nullptr) inUse->Stop();
        } else {
            DIEFFECT effect{};
            effect.dwSize = sizeof(DIEFFECT);
            // Maps 0..65535 to DirectInput's 0..10000, rounding down: 32767 gives 4999. The
            // product stays below 2^32 even at full strength.
            effect.dwGain = strength * 10000 / 65535;
            IDirectInputEffect* chosen;
            if (select && left < right) {
                chosen = m_right;
                // The stronger side moved from left to right, as from (40000, 0) to (0, 40000):
                // the left effect stops and the right one starts before its gain is set.
                if (m_lastLeft > m_lastRight) {
                    if (m_left != nullptr) m_left->Stop();
                    if (m_right != nullptr && !(m_lastLeft == 0 && m_lastRight == 0)) m_right->Start(1, 0);
                }
            } else {
                chosen = m_left;
                if (select && m_lastLeft < m_lastRight) {
                    if (m_right != nullptr) m_right->Stop();
                    if (m_left != nullptr && !(m_lastLeft == 0 && m_lastRight == 0)) m_left->Start(1, 0);
                }
            }
            if (chosen != nullptr) {
                // DIEP_GAIN limits the update to the gain, so the zeroed fields of the structure
                // are ignored. Start is needed only when coming from silence; a running effect
                // picks up the new gain.
                chosen->SetParameters(&effect, DIEP_GAIN);
                if (m_lastLeft == 0 && m_lastRight == 0) chosen->Start(1, 0);
            } else {
                accepted = false;
            }
        }
    }
    m_lastLeft = left;
    m_lastRight = right;
    return accepted;
}

}  // namespace ZKUI
