/*
 * Emulates keyboards, mice, game pads and their rumble from one bank in memory, with no hardware
 * behind it. The functions at the end of the file fill the bank; the COM-style objects and the
 * XInput calls read it back and log device and rumble activity there. A device holds just two
 * indices, one for its pad and one for its record, and its calls look these up again under the
 * bank's mutex. A reader creates the input object and a device, sets a data format, acquires, then
 * reads; a read that finds the device lost drops the acquisition, so it must acquire again.
 */
#include "Platform/DInput/DInput.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>

#include "Platform/Com/ComTesting.h"
#include "Platform/DInput/DInputTesting.h"
#include "Platform/Win32Ui/Win32Ui.h"

// The fourth value, dwDataSize, is the one that matters to the devices here: SetDataFormat stores
// it and GetDeviceState then demands exactly that size. The object tables stay empty, since the
// record layouts are fixed. The header's extern declarations give these const objects external
// linkage.
const DIDATAFORMAT c_dfDIJoystick = {sizeof(DIDATAFORMAT), 24, 1, sizeof(DIJOYSTATE), 0, nullptr};
const DIDATAFORMAT c_dfDIMouse2 = {sizeof(DIDATAFORMAT), 24, 2, sizeof(DIMOUSESTATE2), 0, nullptr};
// 256 bytes, one per scan code, matching the bank's key array.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 24, 2, 256, 0, nullptr};

namespace plat::dinput {

namespace DInputBank {

// One virtual pad. Its position in the bank's vector is the handle that tests and devices use, so
// pads are appended and flagged as disconnected, not erased one by one.
struct Pad {
    testing::PadDesc desc;
    GUID instance{};
    GUID product{};
    bool connected = true;
    // The resting state, returned by reads whenever the script queue is empty.
    DIJOYSTATE state{};
    // Queued states, used up one per successful read, front first.
    std::deque<DIJOYSTATE> script;
};

struct XSlot {
    bool connected = false;
    XINPUT_GAMEPAD state{};
    // Raised whenever a test sets the slot's state, so a caller that compares packet numbers sees
    // a change.
    DWORD packet = 0;
};

// Everything the layer knows, shared by all its objects and by the test functions. Code that
// touches the fields holds the mutex while it does so.
struct State {
    std::recursive_mutex mutex;
    std::vector<Pad> pads;
    XSlot xinput[4];
    // Indexed by scan code; the high bit (0x80) marks a key that is down.
    uint8_t keys[256] = {};
    DIMOUSESTATE2 mouse{};
    std::deque<DIMOUSESTATE2> mouseScript;
    bool keyboardLost = false;
    bool mouseLost = false;
    bool failCreate = false;
    bool failQuery = false;
    std::vector<std::u16string> extraIds;
    // Append-only while any device lives: a device stores its index here, so removing an entry
    // would make later devices write to the wrong record.
    std::vector<testing::DeviceRecord> devices;
    std::vector<testing::RumbleRecord> rumble;
    // Objects not yet released, of all kinds: input objects, devices and effects.
    int32_t live = 0;
    // Number for the next effect; the rumble log uses it to tell effects apart.
    int32_t effectSerial = 0;
};

// A function-local static is built on first use, so the bank is ready even when the first call
// comes from another file's static initialiser.
State& Get() {
    static State state;
    return state;
}

// Writes a device state into the caller's record of the data format's size: a narrower format
// gets the state's first bytes, a wider one zeros after the state, so nothing lands past the record.
void CopyState(void* data, size_t size, const void* state, size_t stateSize) {
    // With a 256-byte format and a 20-byte state, 20 bytes are copied and the other 236 are
    // zeroed; with an 8-byte format just the first 8 bytes of the state are copied.
    const size_t copied = size < stateSize ? size : stateSize;
    std::memcpy(data, state, copied);
    if (size > copied) std::memset(static_cast<uint8_t*>(data) + copied, 0, size - copied);
}

// The pad behind a device; null once a test's Reset removed it (the device then reads as lost).
Pad* PadAt(int32_t target) {
    State& s = Get();
    // The negative test also turns away the keyboard and mouse codes, so callers can pass any
    // target. The pointer that comes back is good until the pad vector changes, hence the lock
    // must be held while it is used.
    if (target < 0 || static_cast<size_t>(target) >= s.pads.size()) return nullptr;
    return &s.pads[static_cast<size_t>(target)];
}

// -1 keyboard, -2 mouse, else the pad's index; -3 for none.
int32_t Find(const GUID& guid) {
    State& s = Get();
    if (guid == GUID_SysKeyboard) return -1;
    if (guid == GUID_SysMouse) return -2;
    // Matches the instance, not the product: two pads of one model share a product GUID.
    // Disconnected pads are found too, and CreateDevice turns them away itself.
    for (size_t i = 0; i < s.pads.size(); ++i) {
        if (s.pads[i].instance == guid) return static_cast<int32_t>(i);
    }
    return -3;
}

// The serial goes in twice, as the second field and as the last two bytes, high byte first. Serial
// 0x0102 ends in 0x01, 0x02.
GUID MakeGuid(uint32_t first, uint16_t serial) {
    return GUID{first, serial, 0x5A4B, {0x50, 0x41, 0x44, 0, 0, 0, static_cast<uint8_t>(serial >> 8),
                                       static_cast<uint8_t>(serial)}};
}

// The reference count of every object the layer hands out, and the bank's count of live ones.
template <class Interface>
class CountedObject : public Interface {
public:
    // Counts the object both in the bank and in the COM layer's own tally; the last Release undoes
    // both.
    CountedObject() {
        ++Get().live;
        plat::com::NoteObjectCreated();
    }
    ULONG AddRef() override { return ++m_refs; }
    // The mutex belongs to the bank and not to the object, so the guard can still unlock it after
    // the object has been deleted.
    ULONG Release() override {
        // The count is copied to a local because m_refs is gone once the object deletes itself.
        ULONG left = --m_refs;
        if (left == 0) {
            std::lock_guard<std::recursive_mutex> lock(Get().mutex);
            // Has to come before the delete: the derived part must still exist for the virtual
            // call to reach it.
            OnLastRelease();
            --Get().live;
            plat::com::NoteObjectDestroyed();
            delete this;
        }
        return left;
    }

protected:
    ~CountedObject() override = default;
    // Runs under the bank's lock just before the object goes.
    virtual void OnLastRelease() {}

private:
    // Starts at one, the reference handed to whoever asked for the object, so the creating
    // functions don't call AddRef.
    ULONG m_refs = 1;
};

class Effect;

// A device on the keyboard, the mouse or a pad, chosen by m_target. Its acquisition state and call
// counts live in its DeviceRecord, so tests can still read them after the device is released.
class Device final : public CountedObject<IDirectInputDevice8W> {
public:
    Device(int32_t target, size_t record) : m_target(target), m_record(record) {}
    HRESULT GetCapabilities(DIDEVCAPS* caps) override {
        // The caller must fill in dwSize before the call; any other size is refused before
        // anything is written.
        if (caps == nullptr || caps->dwSize != sizeof(DIDEVCAPS)) return DIERR_INVALIDPARAM;
        std::lock_guard<std::recursive_mutex> lock(Get().mutex);
        // Clears the caller's dwSize along with the rest, which is why it is written again
        // straight after. Fields not set below, such as the force-feedback timings, read as zero.
        std::memset(caps, 0, sizeof(DIDEVCAPS));
        caps->dwSize = sizeof(DIDEVCAPS);
        caps->dwFlags = DIDC_ATTACHED;
        if (m_target == -1) {
            caps->dwDevType = DI8DEVTYPE_KEYBOARD;
            caps->dwButtons = 144;
        } else if (m_target == -2) {
            caps->dwDevType = DI8DEVTYPE_MOUSE;
            caps->dwAxes = 3;
            caps->dwButtons = 8;
        } else {
            if (PadAt(m_target) == nullptr) return DIERR_INPUTLOST;
            const testing::PadDesc& d = PadAt(m_target)->desc;
            caps->dwDevType = d.devType;
            caps->dwButtons = static_cast<DWORD>(d.buttons);
            caps->dwPOVs = d.hat ? 1 : 0;
            // Adds up the set bits of the axis mask. A mask of 0x23 has bits 0, 1 and 5 set, so
            // the pad reports 3 axes.
            for (int bit = 0; bit < 6; ++bit) caps->dwAxes += (d.axes >> bit) & 1;
            if (d.polled) caps->dwFlags |= DIDC_POLLEDDATAFORMAT | DIDC_POLLEDDEVICE;
            if (d.actuators > 0) caps->dwFlags |= DIDC_FORCEFEEDBACK;
        }
        return DI_OK;
    }
    // Describes a pad's axes, hat and buttons in that order. The filter flags are ignored, so the
    // callback must sort the objects by dwType itself.
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKW callback, void* context, DWORD flags) override {
        (void)flags;
        if (callback == nullptr) return DIERR_INVALIDPARAM;
        // Filled under the lock but reported after it is released, so the callback may call back
        // into the layer or change the pads without disturbing the loop that reads them.
        std::vector<DIDEVICEOBJECTINSTANCEW> objects;
        {
            std::lock_guard<std::recursive_mutex> lock(Get().mutex);
            // The keyboard and the mouse end here as well: the call succeeds without reporting an
            // object.
            if (PadAt(m_target) == nullptr) return DI_OK;
            const testing::PadDesc& d = PadAt(m_target)->desc;
            static const GUID* const kAxisGuids[6] = {&GUID_XAxis, &GUID_YAxis, &GUID_ZAxis,
                                                       &GUID_RxAxis, &GUID_RyAxis, &GUID_RzAxis};
            int32_t actuators = d.actuators;
            for (DWORD axis = 0; axis < 6; ++axis) {
                // A missing axis leaves a gap: the instance number and offset come from the bit
                // position, not from the count of axes found.
                if ((d.axes & (1u << axis)) == 0) continue;
                DIDEVICEOBJECTINSTANCEW o{};
                o.dwSize = sizeof(o);
                o.guidType = *kAxisGuids[axis];
                // The first six fields of DIJOYSTATE are 4-byte axes in this same order, so axis 5
                // (lRz) sits at offset 20.
                o.dwOfs = axis * 4;
                o.dwType = DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(axis);
                // Actuators go to the first axes present. With mask 0x23 and 2 actuators, X and Y
                // are marked and Rz is not; X then has type 0x01000002.
                if (actuators > 0) {
                    o.dwFlags = DIDOI_FFACTUATOR;
                    o.dwType |= DIDFT_FFACTUATOR;
                    --actuators;
                }
                objects.push_back(o);
            }
            if (d.hat) {
                DIDEVICEOBJECTINSTANCEW o{};
                o.dwSize = sizeof(o);
                o.guidType = GUID_POV;
                // Offset of rgdwPOV: six axes and two sliders of 4 bytes each come before it.
                o.dwOfs = 32;
                o.dwType = DIDFT_POV | DIDFT_MAKEINSTANCE(0);
                objects.push_back(o);
            }
            // Stops at 32 because DIJOYSTATE has room for 32 buttons, even if the pad's
            // description asks for more.
            for (int32_t b = 0; b < d.buttons && b < 32; ++b) {
                DIDEVICEOBJECTINSTANCEW o{};
                o.dwSize = sizeof(o);
                o.guidType = GUID_Button;
                // The buttons follow the four 4-byte hats, 32 + 16 = 48, at one byte each. Button
                // 3 gets offset 51 and type 0x304.
                o.dwOfs = 48 + static_cast<DWORD>(b);
                o.dwType = DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(static_cast<DWORD>(b));
                objects.push_back(o);
            }
        }
        for (const DIDEVICEOBJECTINSTANCEW& o : objects) {
            if (callback(&o, context) == DIENUM_STOP) break;
        }
        return DI_OK;
    }
    HRESULT GetProperty(DIPROPID property, DIPROPHEADER* header) override {
        if (header == nullptr) return DIERR_INVALIDPARAM;
        std::lock_guard<std::recursive_mutex> lock(Get().mutex);
        // DIPROPRANGE starts with the header, so the cast below is valid once dwSize shows that
        // the caller's record has room for both limits. One range serves the whole pad; dwObj is
        // not looked at.
        if (property == DIPROP_RANGE && header->dwSize >= sizeof(DIPROPRANGE) && PadAt(m_target) != nullptr) {
            const testing::PadDesc& d = PadAt(m_target)->desc;
            if (!d.rangeReadable) return DIERR_UNSUPPORTED;
            DIPROPRANGE* range = reinterpret_cast<DIPROPRANGE*>(header);
            range->lMin = d.rangeMin;
            range->lMax = d.rangeMax;
            return DI_OK;
        }
        return DIERR_UNSUPPORTED;
    }
    HRESULT SetProperty(DIPROPID property, const DIPROPHEADER* header) override {
        // The lower bound guarantees a whole header to read; the upper one limits how many words
        // are copied from the caller.
        if (header == nullptr || header->dwSize < sizeof(DIPROPHEADER) || header->dwSize > 64) {
            return DIERR_INVALIDPARAM;
        }
        // Logged as dwObj, dwHow and then the words after the header. A DIPROPRANGE of 24 bytes
        // gives four values: object, how, minimum, maximum. Nothing is applied, so GetProperty
        // goes on returning the pad's described range.
        std::vector<DWORD> values{header->dwObj, header->dwHow};
        const DWORD* words = reinterpret_cast<const DWORD*>(header);
        for (DWORD i = sizeof(DIPROPHEADER) / 4; i < header->dwSize / 4; ++i) values.push_back(words[i]);
        std::lock_guard<std::recursive_mutex> lock(Get().mutex);
        Record().properties.emplace_back(property, values);
        return DI_OK;
    }
    HRESULT Acquire() override {
        std::lock_guard<std::recursive_mutex> lock(Get().mutex);
        // A refused attempt is not counted: acquires holds successful calls, while unacquires and
        // polls count every call.
        if (Lost()) return DIERR_INPUTLOST;
        ++Record().acquires;
        Record().acquired = true;
        return DI_OK;
    }
    HRESULT Unacquire() override {
        std::lock_guard<std::recursive_mutex> lock(Get().mutex);
        ++Record().unacquires;
        // DI_NOEFFECT is a success code, so releasing a device twice does no harm to a caller that
        // tests for failure.
        if (!Record().acquired) return DI_NOEFFECT;
        Record().acquired = false;
        return DI_OK;
    }
    // Copies out the next scripted state or, with no script left, the resting one. The checks run
    // in a fixed order: size, then loss, then acquisition.
    HRESULT GetDeviceState(DWORD size, void* data) override {
        std::lock_guard<std::recursive_mutex> lock(Get().mutex);
        State& s = Get();
        if (data == nullptr || size != Record().dataFormatSize || size == 0) return DIERR_INVALIDPARAM;
        if (Lost()) {
            // Makes the loss stick. After a pad is reconnected, reads return DIERR_NOTACQUIRED
            // until the caller acquires the device again.
            Record().acquired = false;
            return DIERR_INPUTLOST;
        }
        if (!Record().acquired) return DIERR_NOTACQUIRED;
        if (m_target == -1) {
            CopyState(data, size, s.keys, sizeof(s.keys));
        } else if (m_target == -2) {
            DIMOUSESTATE2 state = s.mouse;
            if (!s.mouseScript.empty()) {
                // A scripted state stands in for one read and does not replace the resting state.
                // With two states queued, the third read is back to s.mouse.
                state = s.mouseScript.front();
                s.mouseScript.pop_front();
            }
            CopyState(data, size, &state, sizeof(state));
        } else {
            // The pointer can't be null here, because Lost() reports a missing pad as lost and the
            // lock has been held since.
            Pad& pad = *PadAt(m_target);
            DIJOYSTATE state = pad.state;
            if (!pad.script.empty()) {
                state = pad.script.front();
                pad.script.pop_front();
            }
            CopyState(data, size, &state, sizeof(state));
        }
        return DI_OK;
    }
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override {
        if (format == nullptr) return DIERR_INVALIDPARAM;
        std::lock_guard<std::recursive_mutex> lock(Get().mutex);
        // Of the whole format just the size is kept; it decides which reads GetDeviceState
        // accepts.
        Record().dataFormatSize = format->dwDataSize;
        return DI_OK;
    }
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
        std::lock_guard<std::recursive_mutex> lock(Get().mutex);
        Record().cooperativeLevel = flags;
        Record().window = window;
        return DI_OK;
    }
    // Does not advance a script; that happens in GetDeviceState. DI_OK is for pads described as
    // polled, while other devices get DI_NOEFFECT.
    HRESULT Poll() override {
        std::lock_guard<std::recursive_mutex> lock(Get().mutex);
        ++Record().polls;
        if (Lost()) return DIERR_INPUTLOST;
        return PadAt(m_target) != nullptr && PadAt(m_target)->desc.polled ? DI_OK : DI_NOEFFECT;
    }
    HRESULT CreateEffect(REFGUID effectGuid, const DIEFFECT* effect, IDirectInputEffect** out,
                         IUnknown* outer) override;

private:
    // Looked up on each use instead of kept as a pointer, since creating another device can move
    // the vector's storage. Needs the bank's lock.
    testing::DeviceRecord& Record() { return Get().devices[m_record]; }
    bool Lost() {
        const State& s = Get();
        if (m_target == -1) return s.keyboardLost;
        if (m_target == -2) return s.mouseLost;
        return PadAt(m_target) == nullptr || !PadAt(m_target)->connected;
    }

    // The entry is marked and not erased, so the indices of other devices stay right. Release
    // already holds the lock.
    void OnLastRelease() override { Get().devices[m_record].live = false; }

    int32_t m_target;
    size_t m_record;
};

// Holds a serial number and no link to its device, so it can outlive the device. Its calls play
// nothing; they append to the rumble log.
class Effect final : public CountedObject<IDirectInputEffect> {
public:
    explicit Effect(int32_t serial) : m_serial(serial) {}
    HRESULT SetParameters(const DIEFFECT* effect, DWORD flags) override {
        // dwGain is the last field read here, so a record that reaches up to cAxes is long enough.
        if (effect == nullptr || effect->dwSize < offsetof(DIEFFECT, cAxes)) return DIERR_INVALIDPARAM;
        std::lock_guard<std::recursive_mutex> lock(Get().mutex);
        // Without DIEP_GAIN the call succeeds but leaves no trace in the log.
        if ((flags & DIEP_GAIN) != 0) {
            Get().rumble.push_back({testing::RumbleKind::EffectGain, m_serial, effect->dwGain, 0});
        }
        return DI_OK;
    }
    HRESULT Start(DWORD iterations, DWORD flags) override {
        (void)flags;
        std::lock_guard<std::recursive_mutex> lock(Get().mutex);
        Get().rumble.push_back({testing::RumbleKind::EffectStart, m_serial, iterations, 0});
        return DI_OK;
    }
    HRESULT Stop() override {
        std::lock_guard<std::recursive_mutex> lock(Get().mutex);
        Get().rumble.push_back({testing::RumbleKind::EffectStop, m_serial, 0, 0});
        return DI_OK;
    }
    HRESULT Unload() override {
        std::lock_guard<std::recursive_mutex> lock(Get().mutex);
        Get().rumble.push_back({testing::RumbleKind::EffectUnload, m_serial, 0, 0});
        return DI_OK;
    }

private:
    int32_t m_serial;
};

HRESULT Device::CreateEffect(REFGUID effectGuid, const DIEFFECT* effect, IDirectInputEffect** out,
                             IUnknown* outer) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // The caller's record size stands: pointers make it wider than on a 32-bit process.
    if (effect == nullptr || effect->dwSize < offsetof(DIEFFECT, dwStartDelay)) return DIERR_INVALIDPARAM;
    if (effectGuid != GUID_ConstantForce) return DIERR_UNSUPPORTED;
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    if (PadAt(m_target) == nullptr || PadAt(m_target)->desc.actuators <= 0) return DIERR_UNSUPPORTED;
    if (effect->cAxes == 0 || effect->rgdwAxes == nullptr) return DIERR_INVALIDPARAM;
    // Taken after every check has passed, so a refused call uses up no number and serials run 0,
    // 1, 2 in order of creation.
    int32_t serial = Get().effectSerial++;
    Get().rumble.push_back({testing::RumbleKind::EffectCreate, serial, effect->cAxes, 0});
    *out = new Effect(serial);
    return DI_OK;
}

class Input final : public CountedObject<IDirectInput8W> {
public:
    HRESULT CreateDevice(REFGUID guid, IDirectInputDevice8W** out, IUnknown* outer) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        std::lock_guard<std::recursive_mutex> lock(Get().mutex);
        int32_t target = Find(guid);
        if (target == -3) return DIERR_DEVICENOTREG;
        // A known but unplugged pad gives the same error as an unknown GUID.
        if (target >= 0 && !PadAt(target)->connected) return DIERR_DEVICENOTREG;
        testing::DeviceRecord record;
        record.guid = guid;
        record.live = true;
        // The record goes in first so that its index, size() - 1, can be handed to the device.
        // Each call adds a record, even for a GUID that already has a device.
        Get().devices.push_back(record);
        *out = new Device(target, Get().devices.size() - 1);
        return DI_OK;
    }
    // Lists pads and nothing else; the system keyboard and mouse are reached by their fixed GUIDs
    // in CreateDevice.
    HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKW callback, void* context,
                        DWORD flags) override {
        if (callback == nullptr) return DIERR_INVALIDPARAM;
        std::vector<DIDEVICEINSTANCEW> found;
        {
            std::lock_guard<std::recursive_mutex> lock(Get().mutex);
            for (const Pad& pad : Get().pads) {
                // The class is the same for every pad, so a mismatch ends the loop at once and the
                // list stays empty.
                if (deviceClass != DI8DEVCLASS_ALL && deviceClass != DI8DEVCLASS_GAMECTRL) break;
                if ((flags & DIEDFL_ATTACHEDONLY) != 0 && !pad.connected) continue;
                DIDEVICEINSTANCEW instance{};
                instance.dwSize = sizeof(instance);
                instance.guidInstance = pad.instance;
                instance.guidProduct = pad.product;
                instance.dwDevType = pad.desc.devType;
                found.push_back(instance);
            }
        }
        // Runs without the lock, on copies, so a callback can create devices or alter the bank.
        for (const DIDEVICEINSTANCEW& instance : found) {
            if (callback(&instance, context) == DIENUM_STOP) break;
        }
        return DI_OK;
    }
};

// Posts instead of sending, so the window handles the change when its thread next reads messages.
// A null window means no notice.
void PostDeviceChange(HWND notify) {
    if (notify != nullptr) PostMessageW(notify, WM_DEVICECHANGE, testing::DBT_DEVNODES_CHANGED, 0);
}

std::u16string HexId(uint16_t value) {
    // Four digits and the terminator fit, since a 16-bit value never needs more than four: 0x00AB
    // gives 00AB.
    char text[8];
    std::snprintf(text, sizeof(text), "%04X", value);
    return std::u16string(text, text + 4);
}

}  // namespace DInputBank

}  // namespace plat::dinput

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, void** out, IUnknown* outer) {
    (void)instance;
    using namespace plat::dinput::DInputBank;
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // An exact match is required; a higher version is refused as well.
    if (version != DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
    if (iid != IID_IDirectInput8W) return E_NOINTERFACE;
    {
        std::lock_guard<std::recursive_mutex> lock(Get().mutex);
        if (Get().failCreate) return E_FAIL;
    }
    *out = static_cast<IDirectInput8W*>(new Input());
    return DI_OK;
}

DWORD XInputGetState(DWORD userIndex, XINPUT_STATE* state) {
    using namespace plat::dinput::DInputBank;
    if (userIndex >= XUSER_MAX_COUNT || state == nullptr) return ERROR_BAD_ARGUMENTS;
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    XSlot& slot = Get().xinput[userIndex];
    // The caller's record is left untouched when the slot is empty.
    if (!slot.connected) return ERROR_DEVICE_NOT_CONNECTED;
    state->dwPacketNumber = slot.packet;
    state->Gamepad = slot.state;
    return ERROR_SUCCESS;
}

DWORD XInputSetState(DWORD userIndex, XINPUT_VIBRATION* vibration) {
    using namespace plat::dinput::DInputBank;
    if (userIndex >= XUSER_MAX_COUNT || vibration == nullptr) return ERROR_BAD_ARGUMENTS;
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    if (!Get().xinput[userIndex].connected) return ERROR_DEVICE_NOT_CONNECTED;
    // The speeds are logged under the slot number, where effect entries carry their serial; the
    // kind tells the two apart.
    Get().rumble.push_back({plat::dinput::testing::RumbleKind::XInputSetState, static_cast<int32_t>(userIndex),
                            vibration->wLeftMotorSpeed, vibration->wRightMotorSpeed});
    return ERROR_SUCCESS;
}

namespace plat::wmi {

HRESULT QueryPnpDeviceIds(std::vector<std::u16string>* ids) {
    using namespace plat::dinput::DInputBank;
    if (ids == nullptr) return E_POINTER;
    // Done before any check can fail, so results of an earlier query don't survive.
    ids->clear();
    if (plat::com::testing::Outstanding() <= 0) return CO_E_NOTINITIALIZED;
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    if (Get().failQuery) return E_FAIL;
    for (const Pad& pad : Get().pads) {
        // A pad's explicit id is used as it stands; otherwise one is built from its numbers.
        // Vendor 0x1234 and product 0x00AB give HID\VID_1234&PID_00AB, then &IG_00 if the pad is
        // flagged as an XInput one, then the fixed tail.
        if (!pad.desc.deviceId.empty()) {
            ids->push_back(pad.desc.deviceId);
        } else {
            std::u16string id = u"HID\\VID_" + HexId(pad.desc.vendorId) + u"&PID_" + HexId(pad.desc.productId);
            if (pad.desc.xinputDeviceId) id += u"&IG_00";
            ids->push_back(id + u"\\1&2&0000");
        }
    }
    for (const std::u16string& id : Get().extraIds) ids->push_back(id);
    return S_OK;
}

}  // namespace plat::wmi

namespace plat::dinput::testing {

using namespace plat::dinput::DInputBank;

// Clears field by field because the mutex is held and the live count must go on matching objects
// that still exist.
void Reset() {
    State& s = Get();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // Devices still alive keep their records (their owners release them later).
    s.pads.clear();
    for (XSlot& slot : s.xinput) slot = XSlot{};
    std::memset(s.keys, 0, sizeof(s.keys));
    s.mouse = DIMOUSESTATE2{};
    s.mouseScript.clear();
    s.keyboardLost = false;
    s.mouseLost = false;
    s.failCreate = false;
    s.failQuery = false;
    s.extraIds.clear();
    s.rumble.clear();
    s.effectSerial = 0;
    std::vector<DeviceRecord> live;
    for (const DeviceRecord& record : s.devices) {
        if (record.live) live.push_back(record);
    }
    // All or nothing: with even one device alive the whole list stays, released entries included,
    // because that device finds its record by index.
    if (live.empty()) s.devices.clear();
}

// Returns the pad's index, which the other pad functions take. The pad starts connected and at
// rest.
int32_t AddPad(const PadDesc& desc) {
    State& s = Get();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    Pad pad;
    pad.desc = desc;
    // Starts at 1 and gives each pad its own instance GUID. Numbering begins again after Reset.
    uint16_t serial = static_cast<uint16_t>(s.pads.size() + 1);
    pad.instance = MakeGuid(0x49505A4Bu + serial, serial);
    // Product id in the high half, vendor id in the low half: product 0x00AB and vendor 0x1234
    // give 0x00AB1234. The fixed serial makes pads of one model share this GUID.
    pad.product = MakeGuid(static_cast<uint32_t>(desc.productId) << 16 | desc.vendorId, 0x8000);
    // All bits set means a centred hat; zero would read as pushed up.
    for (DWORD& pov : pad.state.rgdwPOV) pov = 0xFFFFFFFF;
    // Half the span is added to the minimum: 0 to 65535 gives 32767, and -1000 to 1000 gives 0.
    LONG centre = desc.rangeMin + (desc.rangeMax - desc.rangeMin) / 2;
    pad.state.lX = pad.state.lY = pad.state.lZ = centre;
    pad.state.lRx = pad.state.lRy = pad.state.lRz = centre;
    s.pads.push_back(pad);
    return static_cast<int32_t>(s.pads.size() - 1);
}

GUID InstanceGuid(int32_t pad) {
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and is
    // caught as well.
    return Get().pads.at(static_cast<size_t>(pad)).instance;
}
GUID ProductGuid(int32_t pad) {
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    return Get().pads.at(static_cast<size_t>(pad)).product;
}
void SetPadState(int32_t pad, const DIJOYSTATE& state) {
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    // States already queued by ScriptPadStates are still read before this one.
    Get().pads.at(static_cast<size_t>(pad)).state = state;
}
void ScriptPadStates(int32_t pad, const std::vector<DIJOYSTATE>& states) {
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    Pad& p = Get().pads.at(static_cast<size_t>(pad));
    p.script.insert(p.script.end(), states.begin(), states.end());
}
void DisconnectPad(int32_t pad, HWND notify) {
    {
        std::lock_guard<std::recursive_mutex> lock(Get().mutex);
        Get().pads.at(static_cast<size_t>(pad)).connected = false;
    }
    // Posted after the flag is set and the lock released, so a handler that enumerates at once
    // sees the pad as gone.
    PostDeviceChange(notify);
}
void ReconnectPad(int32_t pad, HWND notify) {
    {
        std::lock_guard<std::recursive_mutex> lock(Get().mutex);
        Get().pads.at(static_cast<size_t>(pad)).connected = true;
    }
    PostDeviceChange(notify);
}
void ConnectXInput(DWORD user, const XINPUT_GAMEPAD& state) {
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    // The mask keeps the index within the four slots by wrapping: user 5 lands on slot 1.
    XSlot& slot = Get().xinput[user & 3];
    slot.connected = true;
    slot.state = state;
    ++slot.packet;
}
void SetXInputState(DWORD user, const XINPUT_GAMEPAD& state) {
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    Get().xinput[user & 3].state = state;
    ++Get().xinput[user & 3].packet;
}
void DisconnectXInput(DWORD user) {
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    // State and packet number stay, so numbering carries on after a reconnect and doesn't repeat
    // old values.
    Get().xinput[user & 3].connected = false;
}
void SetKeyboardState(const uint8_t (&keys)[256]) {
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    std::memcpy(Get().keys, keys, 256);
}
void SetKey(uint8_t scanCode, bool down) {
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    // An 8-bit scan code can't leave the 256-entry array.
    Get().keys[scanCode] = down ? 0x80 : 0;
}
void SetMouseState(const DIMOUSESTATE2& state) {
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    Get().mouse = state;
}
void ScriptMouseStates(const std::vector<DIMOUSESTATE2>& states) {
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    Get().mouseScript.insert(Get().mouseScript.end(), states.begin(), states.end());
}
// The first argument picks the device: true for the keyboard, false for the mouse. While lost,
// Acquire, Poll and well-formed reads fail.
void SetSystemDeviceLost(bool keyboard, bool lost) {
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    (keyboard ? Get().keyboardLost : Get().mouseLost) = lost;
}
void FailDirectInput8Create(bool fail) {
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    Get().failCreate = fail;
}
void FailDeviceIdQuery(bool fail) {
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    Get().failQuery = fail;
}
void AddDeviceId(const std::u16string& id) {
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    Get().extraIds.push_back(id);
}
// Returns a copy, so the caller can go through it without the lock; it does not follow later
// changes.
std::vector<DeviceRecord> Devices() {
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    return Get().devices;
}
std::vector<RumbleRecord> RumbleLog() {
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    return Get().rumble;
}
void ClearRumbleLog() {
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    Get().rumble.clear();
}
// Objects that outlive a Reset are still counted, so a leak from an earlier test shows up here.
int32_t LiveObjectCount() {
    std::lock_guard<std::recursive_mutex> lock(Get().mutex);
    return Get().live;
}

}  // namespace plat::dinput::testing
