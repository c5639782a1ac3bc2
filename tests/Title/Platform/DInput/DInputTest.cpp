/*
 * Checks the simulated DirectInput and XInput devices, the device-id query and a few window-layer
 * settings. A test arranges hardware through the testing functions, such as pads, pressed keys,
 * mouse states or failures, and then looks at it through the public calls. Settings and effects
 * sent to a device are read back from the layer's own records. The fixture owns the DirectInput
 * object and a test owns the devices it creates, which must be released before the live-object
 * check at the end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Com/ComTesting.h"
#include "Platform/DInput/DInput.h"
#include "Platform/DInput/DInputTesting.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Platform/Win32Ui/Win32UiTesting.h"

namespace DInputTest {

namespace testing = plat::dinput::testing;

// Gives a test a reset input layer and one DirectInput object, and fails the test if an object
// outlives it.
class DInputLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::Reset();
        void* made = nullptr;
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8W, &made, nullptr), DI_OK);
        input = static_cast<IDirectInput8W*>(made);
    }
    void TearDown() override {
        if (input != nullptr) input->Release();
        // Read after the last Release and before Reset, so that it speaks of what the test itself
        // left behind.
        EXPECT_EQ(testing::LiveObjectCount(), 0);
        testing::Reset();
    }
    // The returned reference is the caller's to release. EXPECT_EQ is used because GoogleTest's
    // fatal assertions cannot stand in a function that returns a value.
    IDirectInputDevice8W* Create(const GUID& guid) {
        IDirectInputDevice8W* device = nullptr;
        EXPECT_EQ(input->CreateDevice(guid, &device, nullptr), DI_OK);
        return device;
    }
    IDirectInput8W* input = nullptr;
};

// The keyboard code space is the public set-1 scan-code order; the input library numbers it from 54.
TEST(DInputKeyTable, AnchorsSitAtTheirCodes) {
    struct Anchor {
        BYTE scanCode;
        int32_t code;
    };
    const Anchor anchors[] = {{DIK_ESCAPE, 54}, {DIK_1, 55},      {DIK_LCONTROL, 82},    {DIK_A, 83},
                              {DIK_LSHIFT, 95}, {DIK_LMENU, 109}, {DIK_MEDIASELECT, 197}};
    for (const Anchor& anchor : anchors) {
        // The table index is the code minus 54: DIK_ESCAPE sits at index 0 and DIK_MEDIASELECT,
        // code 197, at index 143. An entry lost or added between two anchors would shift the later
        // ones.
        EXPECT_EQ(plat::dinput::kKeyScanCodes[anchor.code - 54], anchor.scanCode) << anchor.code;
    }
    // Strictly rising scan codes also rule out duplicates.
    for (int32_t i = 1; i < plat::dinput::kKeyCount; ++i) {
        EXPECT_LT(plat::dinput::kKeyScanCodes[i - 1], plat::dinput::kKeyScanCodes[i]) << i;
    }
}

TEST_F(DInputLayerTest, FailsCreationOnlyWhenAskedOrMisused) {
    void* made = nullptr;
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8W, &made, nullptr), DIERR_OLDDIRECTINPUTVERSION);
    EXPECT_EQ(made, nullptr);
    // The fixture's own DirectInput object was made before this switch, so SetUp is not affected.
    // The check below accepts any failing result, not one particular code.
    testing::FailDirectInput8Create(true);
    EXPECT_LT(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8W, &made, nullptr), 0);
    EXPECT_EQ(made, nullptr);
}

TEST_F(DInputLayerTest, EnumeratesAttachedControllersWithTheirIdentity) {
    testing::PadDesc desc;
    desc.vendorId = 0x045E;
    desc.productId = 0x028E;
    const int32_t a = testing::AddPad(desc);
    const int32_t b = testing::AddPad(testing::PadDesc{});
    // A disconnected pad keeps its number, and so its instance GUID, but is neither enumerated as
    // attached nor open to creation.
    testing::DisconnectPad(b);
    std::vector<DIDEVICEINSTANCEW> seen;
    // The lambda captures nothing, so it converts to the plain callback pointer; the vector
    // travels through the context argument, and each record is copied into it.
    auto collect = [](const DIDEVICEINSTANCEW* instance, void* context) -> BOOL {
        static_cast<std::vector<DIDEVICEINSTANCEW>*>(context)->push_back(*instance);
        return DIENUM_CONTINUE;
    };
    ASSERT_EQ(input->EnumDevices(DI8DEVCLASS_GAMECTRL, collect, &seen, DIEDFL_ATTACHEDONLY), DI_OK);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].guidInstance, testing::InstanceGuid(a));
    // The product id fills the high word and the vendor id the low one: 0x028E and 0x045E give
    // 0x028E045E.
    EXPECT_EQ(seen[0].guidProduct.Data1, 0x028E045Eu);
    IDirectInputDevice8W* missing = nullptr;
    EXPECT_EQ(input->CreateDevice(testing::InstanceGuid(b), &missing, nullptr), DIERR_DEVICENOTREG);
}

TEST_F(DInputLayerTest, StatesNeedTheFormatsSizeAndAnAcquiredDevice) {
    IDirectInputDevice8W* keyboard = Create(GUID_SysKeyboard);
    uint8_t keys[256] = {};
    // The refusals are met in order: no format, then a format but no Acquire, then an acquired
    // device asked for 20 bytes instead of the format's 256.
    EXPECT_EQ(keyboard->GetDeviceState(256, keys), DIERR_INVALIDPARAM);  // no format yet
    ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    EXPECT_EQ(keyboard->GetDeviceState(256, keys), DIERR_NOTACQUIRED);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_EQ(keyboard->GetDeviceState(20, keys), DIERR_INVALIDPARAM);
    testing::SetKey(DIK_W, true);
    ASSERT_EQ(keyboard->GetDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[DIK_W], 0x80);
    // The keyboard is still acquired when it is lost, and it has to report the loss instead of
    // handing out the last keys.
    testing::SetSystemDeviceLost(true, true);
    EXPECT_EQ(keyboard->GetDeviceState(256, keys), DIERR_INPUTLOST);
    keyboard->Release();

    IDirectInputDevice8W* mouse = Create(GUID_SysMouse);
    ASSERT_EQ(mouse->SetDataFormat(&c_dfDIMouse2), DI_OK);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    // A read uses up one scripted state. With a single state the first read returns the movement
    // and the second finds none.
    testing::ScriptMouseStates({DIMOUSESTATE2{3, -2, 120, {0x80}}});
    DIMOUSESTATE2 state{};
    ASSERT_EQ(mouse->GetDeviceState(sizeof(state), &state), DI_OK);
    EXPECT_EQ(state.lX, 3);
    EXPECT_EQ(state.rgbButtons[0], 0x80);
    ASSERT_EQ(mouse->GetDeviceState(sizeof(state), &state), DI_OK);
    EXPECT_EQ(state.lX, 0);  // the script is spent: the idle state
    mouse->Release();
}

// The record is the data format's size whatever the device: a keyboard given the joystick format
// fills its 80 bytes and nothing after them.
TEST_F(DInputLayerTest, StatesFillOnlyTheFormatsRecord) {
    IDirectInputDevice8W* keyboard = Create(GUID_SysKeyboard);
    ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIJoystick), DI_OK);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    testing::SetKey(DIK_ESCAPE, true);
    uint8_t record[256];
    // The 0xCD filling makes a write behind the record visible: 176 of the 256 bytes must keep it.
    std::memset(record, 0xCD, sizeof(record));
    EXPECT_EQ(keyboard->GetDeviceState(c_dfDIJoystick.dwDataSize, record), DI_OK);
    keyboard->Release();
    EXPECT_EQ(record[DIK_ESCAPE], 0x80);
    size_t overwritten = 0;
    for (size_t i = c_dfDIJoystick.dwDataSize; i < sizeof(record); ++i) overwritten += record[i] != 0xCD;
    EXPECT_EQ(overwritten, 0u);
}

TEST_F(DInputLayerTest, PadObjectsPropertiesAndEffectsAreRecorded) {
    testing::PadDesc desc;
    desc.axes = 0x03;
    desc.actuators = 2;
    desc.rangeReadable = false;
    const int32_t pad = testing::AddPad(desc);
    IDirectInputDevice8W* device = Create(testing::InstanceGuid(pad));
    std::vector<DIDEVICEOBJECTINSTANCEW> objects;
    auto collect = [](const DIDEVICEOBJECTINSTANCEW* object, void* context) -> BOOL {
        static_cast<std::vector<DIDEVICEOBJECTINSTANCEW>*>(context)->push_back(*object);
        return DIENUM_CONTINUE;
    };
    ASSERT_EQ(device->EnumObjects(collect, &objects, DIDFT_ALL), DI_OK);
    // Two axes come before the POV, so objects 0 and 1 serve as the effect's axes further down.
    ASSERT_GE(objects.size(), 3u);
    EXPECT_EQ(objects[0].guidType, GUID_XAxis);
    EXPECT_EQ(objects[0].dwFlags, DIDOI_FFACTUATOR);
    EXPECT_EQ(objects[2].guidType, GUID_POV);
    DIPROPRANGE range{};
    // DIPH_BYID addresses one object by its dwType; the header carries the size of the whole
    // record as well as its own.
    range.diph = {sizeof(range), sizeof(DIPROPHEADER), objects[0].dwType, DIPH_BYID};
    // The pad was described with an unreadable range, so the query has to fail although the
    // request is well formed.
    EXPECT_LT(device->GetProperty(DIPROP_RANGE, &range.diph), 0);
    DIPROPDWORD dead{};
    dead.diph = {sizeof(dead), sizeof(DIPROPHEADER), objects[0].dwType, DIPH_BYID};
    ASSERT_EQ(device->SetProperty(DIPROP_DEADZONE, &dead.diph), DI_OK);
    // One entry, although two property calls were made: the failed range query left no record.
    ASSERT_EQ(testing::Devices().back().properties.size(), 1u);
    EXPECT_EQ(testing::Devices().back().properties[0].second[2], 0u);

    // The effect record is wider than the 32-bit one; the layer takes the size the caller wrote.
    DWORD axes[2] = {objects[0].dwType, objects[1].dwType};
    LONG directions[2] = {0, 0};
    DICONSTANTFORCE force{10000};
    // The record only points at the axes, directions and force, so those locals must stay alive
    // through both calls that take it.
    DIEFFECT effect{};
    effect.dwSize = sizeof(DIEFFECT);
    effect.dwFlags = DIEFF_OBJECTIDS | DIEFF_CARTESIAN;
    effect.dwDuration = INFINITE;
    effect.cAxes = 2;
    effect.rgdwAxes = axes;
    effect.rglDirection = directions;
    effect.cbTypeSpecificParams = sizeof(force);
    effect.lpvTypeSpecificParams = &force;
    IDirectInputEffect* made = nullptr;
    ASSERT_EQ(device->CreateEffect(GUID_ConstantForce, &effect, &made, nullptr), DI_OK);
    effect.dwGain = 5000;
    // DIEP_GAIN limits the change to dwGain, which is logged as a gain entry carrying 5000.
    made->SetParameters(&effect, DIEP_GAIN);
    made->Start(1, 0);
    made->Stop();
    made->Unload();
    made->Release();
    const auto log = testing::RumbleLog();
    // Six calls concern the effect, from CreateEffect to its Release, but five entries are
    // expected. The first four are checked by kind and order; the fifth is only counted.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].kind, testing::RumbleKind::EffectCreate);
    EXPECT_EQ(log[1].kind, testing::RumbleKind::EffectGain);
    EXPECT_EQ(log[1].a, 5000u);
    EXPECT_EQ(log[2].kind, testing::RumbleKind::EffectStart);
    EXPECT_EQ(log[3].kind, testing::RumbleKind::EffectStop);
    device->Release();
}

TEST_F(DInputLayerTest, XInputSlotsAnswerOnlyWhenConnected) {
    XINPUT_STATE state{};
    EXPECT_EQ(XInputGetState(0, &state), ERROR_DEVICE_NOT_CONNECTED);
    // XInput has slots 0 to 3, so index 4 is a bad argument and not merely an empty slot.
    EXPECT_EQ(XInputGetState(4, &state), ERROR_BAD_ARGUMENTS);
    XINPUT_GAMEPAD pad{};
    pad.sThumbLX = -32768;
    testing::ConnectXInput(2, pad);
    ASSERT_EQ(XInputGetState(2, &state), ERROR_SUCCESS);
    EXPECT_EQ(state.Gamepad.sThumbLX, -32768);
    XINPUT_VIBRATION vibration{100, 200};
    ASSERT_EQ(XInputSetState(2, &vibration), ERROR_SUCCESS);
    ASSERT_EQ(testing::RumbleLog().size(), 1u);
    EXPECT_EQ(testing::RumbleLog()[0].target, 2);
    // The second value logged is the second motor speed of the record; the target is the slot
    // number.
    EXPECT_EQ(testing::RumbleLog()[0].b, 200u);
}

TEST_F(DInputLayerTest, DeviceIdQueryNeedsComAndCarriesTheIds) {
    testing::PadDesc desc;
    desc.vendorId = 0x0ABC;
    desc.productId = 0x00F1;
    desc.xinputDeviceId = true;
    testing::AddPad(desc);
    std::vector<std::u16string> ids;
    // An initialisation made elsewhere may still be in force, and then the uninitialised answer
    // cannot be provoked, so that check is made only at zero.
    const int32_t outstanding = plat::com::testing::Outstanding();
    if (outstanding == 0) {
        EXPECT_EQ(plat::wmi::QueryPnpDeviceIds(&ids), CO_E_NOTINITIALIZED);
    }
    // Any success code will do: CoInitialize answers S_FALSE when COM is already initialised.
    ASSERT_GE(CoInitialize(nullptr), 0);
    ASSERT_EQ(plat::wmi::QueryPnpDeviceIds(&ids), S_OK);
    ASSERT_EQ(ids.size(), 1u);
    // Ids are written as four hexadecimal digits with leading zeros, so 0x00F1 becomes 00F1.
    EXPECT_NE(ids[0].find(u"VID_0ABC&PID_00F1&IG_00"), std::u16string::npos);
    testing::FailDeviceIdQuery(true);
    EXPECT_EQ(plat::wmi::QueryPnpDeviceIds(&ids), E_FAIL);
    // The vector still held the id of the earlier query; a failing one must empty it.
    EXPECT_TRUE(ids.empty());
    CoUninitialize();
}

TEST_F(DInputLayerTest, DisconnectAndReconnectPostDeviceChange) {
    // The fixture resets the input layer alone, so this test resets the window layer itself, here
    // and at its end.
    plat::win32::testing::Reset();
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"DInputTest";
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(0, u"DInputTest", u"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const int32_t pad = testing::AddPad(testing::PadDesc{});
    testing::DisconnectPad(pad, window);
    testing::ReconnectPad(pad, window);
    int32_t changes = 0;
    MSG message{};
    // The queue is drained completely and other messages are passed over, so the count is exactly
    // one for the disconnection and one for the reconnection.
    while (PeekMessageW(&message, window, 0, 0, PM_REMOVE)) {
        if (message.message == WM_DEVICECHANGE) ++changes;
    }
    EXPECT_EQ(changes, 2);
    DestroyWindow(window);
    plat::win32::testing::Reset();
}

TEST(DInputWindowLayer, KeyboardLayoutAndDoubleClickSizeFollowTheTest) {
    plat::win32::testing::Reset();
    // The low word of a keyboard layout handle is its language id, which is why the rest is masked
    // off: 0x04070407 gives 0x0407.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(GetKeyboardLayout(0)) & 0xFFFF, 0x0409u);
    plat::win32::testing::SetKeyboardLayout(0x04070407);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(GetKeyboardLayout(0)) & 0xFFFF, 0x0407u);
    plat::win32::testing::SetDoubleClickSize(6, 8);
    EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 6);
    EXPECT_EQ(GetSystemMetrics(SM_CYDOUBLECLK), 8);
    plat::win32::testing::Reset();
    // A reset brings back the default of 4 after the 6 set above.
    EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 4);
}

}  // namespace DInputTest
