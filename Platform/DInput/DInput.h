// Keyboards, mice and game pads, headless: the input object, its devices and force-feedback
// effects, the four pad slots of the other pad interface, and the one device-id query that tells
// those pads apart. Every device is a record of the virtual bank that tests fill and script
// through DInputTesting.h; with nothing scripted the system keyboard and mouse exist and stay idle.
// Game code calls the interfaces' own names. Records that hold pointers (DIEFFECT) are wider than
// on a 32-bit process: the layer accepts whatever size the caller writes in dwSize.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Com/Com.h"
#include "Platform/Win32Ui/WinTypes.h"

// Result codes.
inline constexpr HRESULT DI_OK = S_OK;
// Equal to S_FALSE, so it passes a SUCCEEDED test; compare with DI_OK to tell the two apart.
inline constexpr HRESULT DI_NOEFFECT = S_FALSE;
inline constexpr HRESULT DI_POLLEDDEVICE = 2;
// Returned when the device is gone or taken away. After a read reports it, the device must be
// acquired again.
inline constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
// Returned by a read on a device that is present but not acquired.
inline constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
inline constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
// This and its neighbours are aliases of general COM codes, so the number alone doesn't show that
// an error came from the input layer.
inline constexpr HRESULT DIERR_DEVICENOTREG = REGDB_E_CLASSNOTREG;
inline constexpr HRESULT DIERR_UNSUPPORTED = E_NOTIMPL;
inline constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015u);
inline constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047Eu);
// A plain Win32 code and not an HRESULT. It is positive, so SUCCEEDED would take it for success;
// compare the XInput results with ERROR_SUCCESS.
inline constexpr DWORD ERROR_DEVICE_NOT_CONNECTED = 1167;

// DirectInput8Create accepts exactly this value.
inline constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

// Identifiers (values of our own; none reaches a file).
inline constexpr IID IID_IDirectInput8W = {0x5A4B4449, 0x0008, 0x0000, {0x5A, 0x4B, 0x44, 0x49, 0, 0, 0, 1}};
// This and the mouse GUID below can be passed straight to CreateDevice, without enumerating first.
inline constexpr GUID GUID_SysKeyboard = {0x5A4B4449, 0x0001, 0x0000, {0x5A, 0x4B, 0x44, 0x49, 0, 0, 1, 1}};
inline constexpr GUID GUID_SysMouse = {0x5A4B4449, 0x0002, 0x0000, {0x5A, 0x4B, 0x44, 0x49, 0, 0, 1, 2}};
// The one effect kind that CreateEffect accepts.
inline constexpr GUID GUID_ConstantForce = {0x5A4B4449, 0x0003, 0x0000, {0x5A, 0x4B, 0x44, 0x49, 0, 0, 2, 1}};
// The object GUIDs tell EnumObjects callbacks what sort of control they are given. They differ in
// the second field and the last byte.
inline constexpr GUID GUID_XAxis = {0x5A4B4449, 0x0010, 0x0000, {0x5A, 0x4B, 0x44, 0x49, 0, 0, 3, 0}};
inline constexpr GUID GUID_YAxis = {0x5A4B4449, 0x0011, 0x0000, {0x5A, 0x4B, 0x44, 0x49, 0, 0, 3, 1}};
inline constexpr GUID GUID_ZAxis = {0x5A4B4449, 0x0012, 0x0000, {0x5A, 0x4B, 0x44, 0x49, 0, 0, 3, 2}};
inline constexpr GUID GUID_RxAxis = {0x5A4B4449, 0x0013, 0x0000, {0x5A, 0x4B, 0x44, 0x49, 0, 0, 3, 3}};
inline constexpr GUID GUID_RyAxis = {0x5A4B4449, 0x0014, 0x0000, {0x5A, 0x4B, 0x44, 0x49, 0, 0, 3, 4}};
inline constexpr GUID GUID_RzAxis = {0x5A4B4449, 0x0015, 0x0000, {0x5A, 0x4B, 0x44, 0x49, 0, 0, 3, 5}};
inline constexpr GUID GUID_POV = {0x5A4B4449, 0x0016, 0x0000, {0x5A, 0x4B, 0x44, 0x49, 0, 0, 3, 6}};
inline constexpr GUID GUID_Button = {0x5A4B4449, 0x0017, 0x0000, {0x5A, 0x4B, 0x44, 0x49, 0, 0, 3, 7}};
inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// Enumeration.
inline constexpr DWORD DI8DEVCLASS_ALL = 0;
// EnumDevices reports pads for DI8DEVCLASS_ALL and DI8DEVCLASS_GAMECTRL; the classes between them
// give an empty list.
inline constexpr DWORD DI8DEVCLASS_DEVICE = 1;
inline constexpr DWORD DI8DEVCLASS_POINTER = 2;
inline constexpr DWORD DI8DEVCLASS_KEYBOARD = 3;
inline constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;
inline constexpr DWORD DIEDFL_ALLDEVICES = 0;
// Leaves out pads that are currently disconnected.
inline constexpr DWORD DIEDFL_ATTACHEDONLY = 1;
// Zero ends an enumeration; any other return value lets it go on.
inline constexpr BOOL DIENUM_STOP = 0;
inline constexpr BOOL DIENUM_CONTINUE = 1;

// Device types (low byte of dwDevType).
inline constexpr DWORD DI8DEVTYPE_MOUSE = 0x12;
// Mask dwDevType with 0xFF before comparing, as the bits above can carry a subtype.
inline constexpr DWORD DI8DEVTYPE_KEYBOARD = 0x13;
inline constexpr DWORD DI8DEVTYPE_JOYSTICK = 0x14;
inline constexpr DWORD DI8DEVTYPE_GAMEPAD = 0x15;

// Handed to the callback by pointer and valid during the call, so copy what must be kept. The two
// name fields arrive empty.
struct DIDEVICEINSTANCEW {
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType;
    WCHAR tszInstanceName[260];
    WCHAR tszProductName[260];
};

// 44 bytes.
struct DIDEVCAPS {
    // Set by the caller before GetCapabilities, which refuses any other size.
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwDevType;
    DWORD dwAxes;
    DWORD dwButtons;
    DWORD dwPOVs;
    DWORD dwFFSamplePeriod;
    DWORD dwFFMinTimeResolution;
    DWORD dwFirmwareRevision;
    DWORD dwHardwareRevision;
    DWORD dwFFDriverVersion;
};
inline constexpr DWORD DIDC_ATTACHED = 0x1;
// The pad has to be polled before it is read; Poll returns DI_OK for such pads.
inline constexpr DWORD DIDC_POLLEDDEVICE = 0x2;
inline constexpr DWORD DIDC_POLLEDDATAFORMAT = 0x8;
inline constexpr DWORD DIDC_FORCEFEEDBACK = 0x100;

// Objects of a device.
inline constexpr DWORD DIDFT_ALL = 0x0;
inline constexpr DWORD DIDFT_RELAXIS = 0x1;
inline constexpr DWORD DIDFT_ABSAXIS = 0x2;
// Both axis bits together, so a test with & catches relative and absolute axes alike.
inline constexpr DWORD DIDFT_AXIS = 0x3;
inline constexpr DWORD DIDFT_PSHBUTTON = 0x4;
// Includes the push-button bit 0x4 along with 0x8, so it matches what EnumObjects reports for
// buttons.
inline constexpr DWORD DIDFT_BUTTON = 0xC;
inline constexpr DWORD DIDFT_POV = 0x10;
inline constexpr DWORD DIDFT_FFACTUATOR = 0x01000000;
// Puts the instance number in bits 8 to 23, between the kind bits and the actuator flag: instance
// 5 becomes 0x500. The mask keeps a large number from spilling into the flag.
inline constexpr DWORD DIDFT_MAKEINSTANCE(DWORD n) { return (n & 0xFFFF) << 8; }
// The reverse step: 0x01000502 gives back 5, with the actuator flag and the kind bits dropped.
inline constexpr DWORD DIDFT_GETINSTANCE(DWORD type) { return (type >> 8) & 0xFFFF; }
inline constexpr DWORD DIDOI_FFACTUATOR = 0x1;

struct DIDEVICEOBJECTINSTANCEW {
    DWORD dwSize;
    GUID guidType;
    // Byte offset of the control within DIJOYSTATE, usable to address it in a state that was read.
    DWORD dwOfs;
    DWORD dwType;
    // DIDOI_FFACTUATOR here and DIDFT_FFACTUATOR in dwType are set together for an axis that can
    // push back.
    DWORD dwFlags;
    WCHAR tszName[260];
};
typedef BOOL (*LPDIENUMDEVICESCALLBACKW)(const DIDEVICEINSTANCEW* instance, void* context);
typedef BOOL (*LPDIENUMDEVICEOBJECTSCALLBACKW)(const DIDEVICEOBJECTINSTANCEW* object, void* context);

// Properties: our layer names them by a small number instead of a pointer-valued GUID.
typedef uintptr_t DIPROPID;
inline constexpr DIPROPID DIPROP_AXISMODE = 2;
// The one property GetProperty can answer; SetProperty accepts and logs any of them.
inline constexpr DIPROPID DIPROP_RANGE = 4;
inline constexpr DIPROPID DIPROP_DEADZONE = 5;
inline constexpr DIPROPID DIPROP_SATURATION = 6;
// These three values go in dwHow and say how dwObj is to be understood: the whole device, a byte
// offset, or an object id.
inline constexpr DWORD DIPH_DEVICE = 0;
inline constexpr DWORD DIPH_BYOFFSET = 1;
inline constexpr DWORD DIPH_BYID = 2;
inline constexpr DWORD DIPROPAXISMODE_ABS = 0;
inline constexpr DWORD DIPROPAXISMODE_REL = 1;

// Comes first in every property record, so a pointer to the header is also a pointer to the
// record. dwSize covers the whole record and dwHeaderSize just this part.
struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};
// 20 bytes: the 16-byte header and one value.
struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};
// 24 bytes. dwSize must be at least that for GetProperty to write both limits.
struct DIPROPRANGE {
    DIPROPHEADER diph;
    LONG lMin;
    LONG lMax;
};

// Data formats: only the three standard ones exist.
struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwObjSize;
    DWORD dwFlags;
    // Size in bytes of the state record; later reads must pass the same number.
    DWORD dwDataSize;
    DWORD dwNumObjs;
    const void* rgodf;
};
extern const DIDATAFORMAT c_dfDIJoystick;
extern const DIDATAFORMAT c_dfDIMouse2;
extern const DIDATAFORMAT c_dfDIKeyboard;

// 80 bytes.
struct DIJOYSTATE {
    LONG lX;
    LONG lY;
    LONG lZ;
    LONG lRx;
    LONG lRy;
    LONG lRz;
    // The sliders still take up bytes 24 to 31, so the hats begin at 32.
    LONG rglSlider[2];
    // Hundredths of a degree clockwise from up, so 9000 is right; 0xFFFFFFFF is centred.
    DWORD rgdwPOV[4];
    // One byte per button, with the high bit set while it is pressed.
    BYTE rgbButtons[32];
};
// 20 bytes.
struct DIMOUSESTATE2 {
    // Mouse axes are movement, not position; lZ is the wheel.
    LONG lX;
    LONG lY;
    LONG lZ;
    BYTE rgbButtons[8];
};
// The enumeration offsets 32 and 48 and the size check in GetDeviceState depend on these layouts,
// so a change of field or type must stop the build here.
static_assert(sizeof(DIJOYSTATE) == 80 && sizeof(DIMOUSESTATE2) == 20 && sizeof(DIDEVCAPS) == 44);

// Cooperative levels.
inline constexpr DWORD DISCL_EXCLUSIVE = 0x1;
// One of the exclusive pair is combined with one of the foreground pair. SetCooperativeLevel here
// records the flags and the window without acting on them.
inline constexpr DWORD DISCL_NONEXCLUSIVE = 0x2;
inline constexpr DWORD DISCL_FOREGROUND = 0x4;
inline constexpr DWORD DISCL_BACKGROUND = 0x8;
inline constexpr DWORD DISCL_NOWINKEY = 0x10;

// Force feedback.
inline constexpr DWORD DIEFF_OBJECTIDS = 0x1;
// Says that rgdwAxes holds byte offsets such as 0 for X and 4 for Y, where DIEFF_OBJECTIDS means
// object ids.
inline constexpr DWORD DIEFF_OBJECTOFFSETS = 0x2;
inline constexpr DWORD DIEFF_CARTESIAN = 0x10;
// Tells SetParameters that dwGain is to be taken; without it the gain is ignored.
inline constexpr DWORD DIEP_GAIN = 0x4;
inline constexpr DWORD DIEB_NOTRIGGER = 0xFFFFFFFF;
inline constexpr DWORD INFINITE = 0xFFFFFFFF;
// Full strength for gains and magnitudes; a gain of 5000 halves the effect.
inline constexpr DWORD DI_FFNOMINALMAX = 10000;

struct DICONSTANTFORCE {
    LONG lMagnitude;
};
// The pointers make its size depend on the process: dwStartDelay sits at offset 72 with 8-byte
// pointers and at 52 with 4-byte ones. Size checks therefore use offsetof and not a fixed number.
struct DIEFFECT {
    DWORD dwSize;  // sizeof(DIEFFECT) of the caller
    DWORD dwFlags;
    DWORD dwDuration;
    DWORD dwSamplePeriod;
    DWORD dwGain;
    DWORD dwTriggerButton;
    DWORD dwTriggerRepeatInterval;
    // Number of entries in both rgdwAxes and rglDirection. CreateEffect refuses zero.
    DWORD cAxes;
    DWORD* rgdwAxes;
    LONG* rglDirection;
    void* lpEnvelope;
    DWORD cbTypeSpecificParams;
    void* lpvTypeSpecificParams;
    DWORD dwStartDelay;
};

// Got from CreateEffect with one reference, which the caller must release.
class IDirectInputEffect : public IUnknown {
public:
    virtual HRESULT SetParameters(const DIEFFECT* effect, DWORD flags) = 0;
    virtual HRESULT Start(DWORD iterations, DWORD flags) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Unload() = 0;
};

// The order of calls matters: SetDataFormat, then Acquire, then GetDeviceState. A read before the
// first two fails.
class IDirectInputDevice8W : public IUnknown {
public:
    virtual HRESULT GetCapabilities(DIDEVCAPS* caps) = 0;
    virtual HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKW callback, void* context, DWORD flags) = 0;
    virtual HRESULT GetProperty(DIPROPID property, DIPROPHEADER* header) = 0;
    virtual HRESULT SetProperty(DIPROPID property, const DIPROPHEADER* header) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT Poll() = 0;
    virtual HRESULT CreateEffect(REFGUID effectGuid, const DIEFFECT* effect, IDirectInputEffect** out,
                                 IUnknown* outer) = 0;
};
typedef IDirectInputDevice8W* LPDIRECTINPUTDEVICE8W;

// The entry point for devices. Those it creates have their own reference counts and are released
// separately.
class IDirectInput8W : public IUnknown {
public:
    virtual HRESULT CreateDevice(REFGUID guid, IDirectInputDevice8W** out, IUnknown* outer) = 0;
    virtual HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKW callback, void* context,
                                DWORD flags) = 0;
};

// On success out holds an IDirectInput8W with one reference for the caller; on failure a non-null
// out is set to null.
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, void** out, IUnknown* outer);

// The other pad interface: four slots.
inline constexpr WORD XINPUT_GAMEPAD_DPAD_UP = 0x0001;
inline constexpr WORD XINPUT_GAMEPAD_DPAD_DOWN = 0x0002;
inline constexpr WORD XINPUT_GAMEPAD_DPAD_LEFT = 0x0004;
inline constexpr WORD XINPUT_GAMEPAD_DPAD_RIGHT = 0x0008;
inline constexpr WORD XINPUT_GAMEPAD_START = 0x0010;
inline constexpr WORD XINPUT_GAMEPAD_BACK = 0x0020;
inline constexpr WORD XINPUT_GAMEPAD_LEFT_THUMB = 0x0040;
inline constexpr WORD XINPUT_GAMEPAD_RIGHT_THUMB = 0x0080;
inline constexpr WORD XINPUT_GAMEPAD_LEFT_SHOULDER = 0x0100;
inline constexpr WORD XINPUT_GAMEPAD_RIGHT_SHOULDER = 0x0200;
inline constexpr WORD XINPUT_GAMEPAD_A = 0x1000;
inline constexpr WORD XINPUT_GAMEPAD_B = 0x2000;
inline constexpr WORD XINPUT_GAMEPAD_X = 0x4000;
inline constexpr WORD XINPUT_GAMEPAD_Y = 0x8000;
// Must match the number of slots in the bank, since the XInput functions check against it before
// they index.
inline constexpr DWORD XUSER_MAX_COUNT = 4;

struct XINPUT_GAMEPAD {
    WORD wButtons;
    BYTE bLeftTrigger;
    BYTE bRightTrigger;
    // Signed, from -32768 to 32767 with 0 at rest, so the negative side reaches one step further.
    SHORT sThumbLX;
    SHORT sThumbLY;
    SHORT sThumbRX;
    SHORT sThumbRY;
};
struct XINPUT_STATE {
    // Compare it with the last value read: the same number means that the state has not been set
    // again.
    DWORD dwPacketNumber;
    XINPUT_GAMEPAD Gamepad;
};
// Speeds run from 0 (off) to 65535. The left motor is the low-frequency one and the right the
// high-frequency one.
struct XINPUT_VIBRATION {
    WORD wLeftMotorSpeed;
    WORD wRightMotorSpeed;
};
// ERROR_SUCCESS (0) or ERROR_DEVICE_NOT_CONNECTED; ERROR_BAD_ARGUMENTS for a slot past 3 or no record.
inline constexpr DWORD ERROR_BAD_ARGUMENTS = 160;
DWORD XInputGetState(DWORD userIndex, XINPUT_STATE* state);
DWORD XInputSetState(DWORD userIndex, XINPUT_VIBRATION* vibration);

// The keyboard code space: the 144 key constants in ascending order of their PC set-1 scan codes
// (extended keys as 0x80 | code). DIK_* values are those scan codes.
#define ZK_DINPUT_KEY_LIST(X)                                                                                    \
    X(ESCAPE, 0x01) X(1, 0x02) X(2, 0x03) X(3, 0x04) X(4, 0x05) X(5, 0x06) X(6, 0x07) X(7, 0x08) X(8, 0x09)       \
    X(9, 0x0A) X(0, 0x0B) X(MINUS, 0x0C) X(EQUALS, 0x0D) X(BACK, 0x0E) X(TAB, 0x0F) X(Q, 0x10) X(W, 0x11)        \
    X(E, 0x12) X(R, 0x13) X(T, 0x14) X(Y, 0x15) X(U, 0x16) X(I, 0x17) X(O, 0x18) X(P, 0x19) X(LBRACKET, 0x1A)    \
    X(RBRACKET, 0x1B) X(RETURN, 0x1C) X(LCONTROL, 0x1D) X(A, 0x1E) X(S, 0x1F) X(D, 0x20) X(F, 0x21) X(G, 0x22)   \
    X(H, 0x23) X(J, 0x24) X(K, 0x25) X(L, 0x26) X(SEMICOLON, 0x27) X(APOSTROPHE, 0x28) X(GRAVE, 0x29)            \
    X(LSHIFT, 0x2A) X(BACKSLASH, 0x2B) X(Z, 0x2C) X(X, 0x2D) X(C, 0x2E) X(V, 0x2F) X(B, 0x30) X(N, 0x31)         \
    X(M, 0x32) X(COMMA, 0x33) X(PERIOD, 0x34) X(SLASH, 0x35) X(RSHIFT, 0x36) X(MULTIPLY, 0x37) X(LMENU, 0x38)    \
    X(SPACE, 0x39) X(CAPITAL, 0x3A) X(F1, 0x3B) X(F2, 0x3C) X(F3, 0x3D) X(F4, 0x3E) X(F5, 0x3F) X(F6, 0x40)      \
    X(F7, 0x41) X(F8, 0x42) X(F9, 0x43) X(F10, 0x44) X(NUMLOCK, 0x45) X(SCROLL, 0x46) X(NUMPAD7, 0x47)           \
    X(NUMPAD8, 0x48) X(NUMPAD9, 0x49) X(SUBTRACT, 0x4A) X(NUMPAD4, 0x4B) X(NUMPAD5, 0x4C) X(NUMPAD6, 0x4D)       \
    X(ADD, 0x4E) X(NUMPAD1, 0x4F) X(NUMPAD2, 0x50) X(NUMPAD3, 0x51) X(NUMPAD0, 0x52) X(DECIMAL, 0x53)            \
    X(OEM_102, 0x56) X(F11, 0x57) X(F12, 0x58) X(F13, 0x64) X(F14, 0x65) X(F15, 0x66) X(KANA, 0x70)              \
    X(ABNT_C1, 0x73) X(CONVERT, 0x79) X(NOCONVERT, 0x7B) X(YEN, 0x7D) X(ABNT_C2, 0x7E) X(NUMPADEQUALS, 0x8D)     \
    X(PREVTRACK, 0x90) X(AT, 0x91) X(COLON, 0x92) X(UNDERLINE, 0x93) X(KANJI, 0x94) X(STOP, 0x95) X(AX, 0x96)    \
    X(UNLABELED, 0x97) X(NEXTTRACK, 0x99) X(NUMPADENTER, 0x9C) X(RCONTROL, 0x9D) X(MUTE, 0xA0)                   \
    X(CALCULATOR, 0xA1) X(PLAYPAUSE, 0xA2) X(MEDIASTOP, 0xA4) X(VOLUMEDOWN, 0xAE) X(VOLUMEUP, 0xB0)              \
    X(WEBHOME, 0xB2) X(NUMPADCOMMA, 0xB3) X(DIVIDE, 0xB5) X(SYSRQ, 0xB7) X(RMENU, 0xB8) X(PAUSE, 0xC5)           \
    X(HOME, 0xC7) X(UP, 0xC8) X(PRIOR, 0xC9) X(LEFT, 0xCB) X(RIGHT, 0xCD) X(END, 0xCF) X(DOWN, 0xD0)             \
    X(NEXT, 0xD1) X(INSERT, 0xD2) X(DELETE, 0xD3) X(LWIN, 0xDB) X(RWIN, 0xDC) X(APPS, 0xDD) X(POWER, 0xDE)       \
    X(SLEEP, 0xDF) X(WAKE, 0xE3) X(WEBSEARCH, 0xE5) X(WEBFAVORITES, 0xE6) X(WEBREFRESH, 0xE7) X(WEBSTOP, 0xE8)   \
    X(WEBFORWARD, 0xE9) X(WEBBACK, 0xEA) X(MYCOMPUTER, 0xEB) X(MAIL, 0xEC) X(MEDIASELECT, 0xED)

// Pastes the list's name onto DIK_, so X(ESCAPE, 0x01) defines DIK_ESCAPE as 1. The constants and
// the scan-code table come from one list and can't drift apart.
#define ZK_DINPUT_KEY_CONSTANT(name, code) inline constexpr BYTE DIK_##name = code;
ZK_DINPUT_KEY_LIST(ZK_DINPUT_KEY_CONSTANT)
#undef ZK_DINPUT_KEY_CONSTANT

namespace plat::dinput {

// The key constants in scan-code order; index i is the input library's keyboard code 54 + i.
inline constexpr BYTE kKeyScanCodes[] = {
#define ZK_DINPUT_KEY_ENTRY(name, code) code,
    ZK_DINPUT_KEY_LIST(ZK_DINPUT_KEY_ENTRY)
#undef ZK_DINPUT_KEY_ENTRY
};
// Entries are one byte each, so the size of the array is also its count.
inline constexpr int32_t kKeyCount = static_cast<int32_t>(sizeof(kKeyScanCodes));
// Catches a key added to or dropped from the list, which would shift the index of every key after
// it. The keyboard's GetCapabilities reports the same 144 as a literal, so the two must change
// together.
static_assert(kKeyCount == 144, "the keyboard code space holds 144 keys");

}  // namespace plat::dinput

namespace plat::wmi {

// The plug-and-play device ids of the machine ("...IG_...VID_xxxx&PID_xxxx..."), in place of the
// management-instrumentation COM chain. CO_E_NOTINITIALIZED without COM initialised on the
// process; E_FAIL when a test made the query fail; ids stays empty on failure.
HRESULT QueryPnpDeviceIds(std::vector<std::u16string>* ids);

}  // namespace plat::wmi
