/*
 * Runs pads, keyboard and mouse against a simulated bank of DirectInput and XInput devices, so a
 * test can plug in, change and unplug hardware between two updates. The manager enumerates
 * controllers and creates devices by kind: 1 is the keyboard, 2 the mouse, 3 to 6 the pads. A test
 * sets the state in the bank, calls Update with the elapsed time and then reads digital and analog
 * codes. A device without hardware has status -1, and its later updates try to reconnect once
 * enough time has passed. Bank state must be set before the update that is to see it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKRegistry.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Core/System/ZKUserPreferenceService.h"
#include "ClassLibrary/Input/ZKUserInputManagerImpl.h"
#include "Platform/DInput/DInputTesting.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "tests/ClassLibrary/Input/ZKUserInputTestSupport.h"

namespace ZKUserInputDeviceTest {

namespace bank = plat::dinput::testing;
using ZKUserInputTestSupport::InputManagerTest;

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class UserInputDeviceTest : public InputManagerTest {};

TEST_F(UserInputDeviceTest, PadKindsTakeControllersLeavingOneForEachLowerKind) {
    const int32_t a = bank::AddPad({});
    const int32_t b = bank::AddPad({});
    const int32_t c = bank::AddPad({});
    manager->EnumerateGameControllers();
    ZKUID::PadDevice* pad0 = CreatePad(3);
    // Kind 5 is created before kind 4 and still gets the third controller. With b and c free it
    // passes over b, which is held back for the lower kind 4 that has no pad yet.
    ZKUID::PadDevice* pad2 = CreatePad(5);
    ZKUID::PadDevice* pad1 = CreatePad(4);
    EXPECT_EQ(pad0->GetGuid(), bank::InstanceGuid(a));
    EXPECT_EQ(pad2->GetGuid(), bank::InstanceGuid(c));
    EXPECT_EQ(pad1->GetGuid(), bank::InstanceGuid(b));
    EXPECT_EQ(pad1->GetStatus(), 0);
    EXPECT_EQ(pad1->GetDeviceType(), ZKUI::kUserInputDevicePad);
    // Set-up: joystick format, exclusive background level, each axis without dead zone and
    // fully saturated, acquired.
    const bank::DeviceRecord record = bank::Devices()[0];
    EXPECT_EQ(record.dataFormatSize, sizeof(DIJOYSTATE));
    EXPECT_EQ(record.cooperativeLevel, DISCL_EXCLUSIVE | DISCL_BACKGROUND);
    EXPECT_TRUE(record.acquired);
    ASSERT_EQ(record.properties.size(), 12u);  // six axes, two properties each
    // Each axis writes its dead zone first and its saturation second, so entries 0 and 1 are the
    // pair of one axis.
    EXPECT_EQ(record.properties[0].first, DIPROP_DEADZONE);
    EXPECT_EQ(record.properties[0].second.back(), 0u);
    EXPECT_EQ(record.properties[1].first, DIPROP_SATURATION);
    EXPECT_EQ(record.properties[1].second.back(), 10000u);
    // A fourth pad finds nothing free and starts disconnected.
    EXPECT_EQ(CreatePad(6)->GetStatus(), -1);
}

TEST_F(UserInputDeviceTest, ExclusionSkipsControllersWhoseDeviceIdMarksThemXInput) {
    bank::PadDesc xinput;
    xinput.vendorId = 0x045E;
    xinput.productId = 0x028E;
    xinput.xinputDeviceId = true;
    bank::AddPad(xinput);
    const int32_t plain = bank::AddPad({});
    bank::PadDesc odd;  // "IG_" without readable ids: compared as 0, so not this controller
    odd.deviceId = u"HID\\VID_ZZZZ&IG_01";
    bank::AddPad(odd);
    manager->EnumerateGameControllers();
    EXPECT_EQ(manager->GetEnumerated().size(), 3u);  // exclusion off
    // The second argument turns the exclusion on, and the controllers are enumerated again before
    // the list is looked at.
    manager->SetWindow(nullptr, true);
    manager->EnumerateGameControllers();
    // Only the XInput controller drops out; the plain one and the one with unreadable ids remain,
    // in the order they were added.
    ASSERT_EQ(manager->GetEnumerated().size(), 2u);
    EXPECT_EQ(manager->GetEnumerated()[0], bank::InstanceGuid(plain));
    // A failing query makes every controller count as not XInput.
    bank::FailDeviceIdQuery(true);
    manager->EnumerateGameControllers();
    EXPECT_EQ(manager->GetEnumerated().size(), 3u);
}

TEST_F(UserInputDeviceTest, AxesScaleOverTheirRangeOrTheFullWordWhenUnreadable) {
    struct Case {
        bool readable;
        LONG minimum, maximum;
        LONG x, y;
        float expectX, expectY;
    };
    // In the second case x = 500 lies halfway between the centre and the maximum of -1000..1000
    // and gives 0.5, while y = -1000 gives 1.0 because the low end of the raw Y axis is up. In the
    // first case the range is ignored, so 0xFFFF is the right end and 0 the top.
    const Case cases[] = {
        {false, -1000, 1000, 0xFFFF, 0, 1.0f, 1.0f},  // unreadable: 0..0xFFFF, Y inverted
        {true, -1000, 1000, 500, -1000, 0.5f, 1.0f},
        {true, -1000, 1000, -1000, 1000, -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh bank and destroys its pad at the end, so kind 3 is free
        // again and takes the one controller added here.
        bank::Reset();
        bank::PadDesc desc;
        desc.rangeReadable = c.readable;
        desc.rangeMin = c.minimum;
        desc.rangeMax = c.maximum;
        const int32_t handle = bank::AddPad(desc);
        manager->EnumerateGameControllers();
        ZKUID::PadDevice* pad = CreatePad(3);
        DIJOYSTATE state = RestingPad();
        state.lX = c.x;
        state.lY = c.y;
        bank::SetPadState(handle, state);
        ASSERT_TRUE(pad->Update(0.016f));
        EXPECT_NEAR(pad->GetAnalog(3), c.expectX, 1e-5f);
        EXPECT_NEAR(pad->GetAnalog(4), c.expectY, 1e-5f);
        // Code 2 is no pad code: 0.0 but reported available.
        EXPECT_EQ(pad->GetAnalog(2), 0.0f);
        EXPECT_TRUE(pad->IsAnalogAvailable(2));
        manager->DestroyDevice(pad);
    }
}

TEST_F(UserInputDeviceTest, HatReadsAsAUnitDirection) {
    const int32_t handle = bank::AddPad({});
    manager->EnumerateGameControllers();
    ZKUID::PadDevice* pad = CreatePad(3);
    struct Case {
        DWORD hat;
        float x, y;
    };
    // The hat counts hundredths of a degree clockwise from up: 27000 is 270 degrees, which is
    // left, or (-1, 0). 0xFFFFFFFF is the centred hat and has no direction.
    const Case cases[] = {{0xFFFFFFFF, 0, 0}, {27000, -1, 0}, {0, 0, 1}, {9000, 1, 0}, {18000, 0, -1}};
    for (const Case& c : cases) {
        DIJOYSTATE state = RestingPad();
        // The six axes get the same value in every case, so the hat is the only input that
        // differs.
        state.lX = state.lY = state.lZ = state.lRx = state.lRy = state.lRz = 0x7FFF;
        state.rgdwPOV[0] = c.hat;
        bank::SetPadState(handle, state);
        ASSERT_TRUE(pad->Update(0.016f));
        EXPECT_NEAR(pad->GetAnalog(9), c.x, 1e-5f) << c.hat;
        EXPECT_NEAR(pad->GetAnalog(10), c.y, 1e-5f) << c.hat;
    }
}

TEST_F(UserInputDeviceTest, XInputPadConnectsOnReconnectionAndScalesThumbs) {
    manager->SetWindow(nullptr, true);
    XINPUT_GAMEPAD state{};
    state.sThumbLX = -32768;
    state.sThumbLY = 32767;
    state.bRightTrigger = 255;
    state.wButtons = XINPUT_GAMEPAD_A;
    bank::ConnectXInput(1, state);
    ZKUID::PadDevice* pad = CreatePad(3);
    // The XInput pad is plugged in already, but creation doesn't pick it up; the connection is
    // made in Update.
    EXPECT_EQ(pad->GetStatus(), -1);
    EXPECT_FALSE(pad->Update(0.5f));  // the reconnection interval has not passed
    // Elapsed times add up: 0.5 + 0.6 = 1.1 passes the interval that 0.5 alone did not.
    ASSERT_TRUE(pad->Update(0.6f));
    // The pad takes the XInput index that has a controller, although its own kind is the first of
    // the pad kinds.
    EXPECT_EQ(pad->GetXInputIndex(), 1);
    EXPECT_EQ(pad->GetAnalogAvailability(), 0x31Bu);
    // The results fit a division by 32767.5: -32768 gives -1.0000153 and 32767 gives 0.99998474. A
    // full deflection can thus lie slightly outside -1..1 or just short of it, so code that uses
    // the value shouldn't compare it with 1 exactly.
    EXPECT_FLOAT_EQ(pad->GetAnalog(3), -1.0000153f);
    EXPECT_FLOAT_EQ(pad->GetAnalog(4), 0.99998474f);
    EXPECT_FLOAT_EQ(pad->GetAnalog(12), 1.0f);
    EXPECT_TRUE(pad->GetDigital(50));   // A
    EXPECT_FALSE(pad->GetDigital(8));   // DirectInput buttons are not an XInput pad's
    bank::DisconnectXInput(1);
    EXPECT_FALSE(pad->Update(0.016f));
    EXPECT_EQ(pad->GetStatus(), -1);
    // A lost pad reads as at rest, not with the last thumb position it reported.
    EXPECT_EQ(pad->GetAnalog(3), 0.0f);
}

TEST_F(UserInputDeviceTest, RumbleCallsTheDeviceOnlyForNewValues) {
    manager->SetWindow(nullptr, true);
    bank::ConnectXInput(0);
    ZKUID::PadDevice* pad = CreatePad(3);
    // One long step passes the reconnection interval at once, so the pad is connected before its
    // rumble is used.
    ASSERT_TRUE(pad->Update(2.0f));
    auto* rumble = static_cast<ZKUI::ZKUserInputDeviceRumbleInterface*>(
        pad->GetOutputInterface(ZKRF::ZKRuntimeClassStorage<ZKUI::ZKUserInputDeviceRumbleInterface>::Get()));
    ASSERT_NE(rumble, nullptr);
    EXPECT_TRUE(rumble->SetRumble(1000, 2000));
    // Repeating the same values still reports success, but the log below keeps a single entry.
    EXPECT_TRUE(rumble->SetRumble(1000, 2000));
    ASSERT_EQ(bank::RumbleLog().size(), 1u);
    EXPECT_EQ(bank::RumbleLog()[0].a, 1000u);
    EXPECT_EQ(bank::RumbleLog()[0].b, 2000u);
    // Asking without an interface class gives null.
    EXPECT_EQ(pad->GetOutputInterface(nullptr), nullptr);
}

TEST_F(UserInputDeviceTest, DirectInputRumbleStartsSetsGainAndStopsOneEffect) {
    bank::PadDesc desc;
    desc.actuators = 2;
    bank::AddPad(desc);
    manager->EnumerateGameControllers();
    ZKUID::PadDevice* pad = CreatePad(3);
    auto* rumble = static_cast<ZKUI::ZKUserInputDeviceRumbleInterface*>(
        pad->GetOutputInterface(ZKRF::ZKRuntimeClassStorage<ZKUI::ZKUserInputDeviceRumbleInterface>::Get()));
    ASSERT_EQ(rumble->GetAttachedPad(), pad);
    // Entries left from setting up the pad are dropped, so the log holds only what the calls below
    // cause.
    bank::ClearRumbleLog();
    // Both divisions drop their fraction: 65535 / 2 is 32767, and 32767 * 10000 / 65535 is 4999,
    // not 5000.
    rumble->SetRumble(65535, 0);  // average 32767 -> gain 4999
    rumble->SetRumble(65535, 0);
    rumble->StopRumble();
    const auto log = bank::RumbleLog();
    // The three entries are the gain and start of the first call and the stop; the repeated
    // SetRumble adds none.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].kind, bank::RumbleKind::EffectGain);
    EXPECT_EQ(log[0].a, 4999u);
    EXPECT_EQ(log[1].kind, bank::RumbleKind::EffectStart);
    EXPECT_EQ(log[2].kind, bank::RumbleKind::EffectStop);
}

// Motor-select type 1 drives one effect per motor and moves to the stronger side.
TEST_F(UserInputDeviceTest, SplitMotorRumbleSwitchesToTheStrongerSide) {
    ZKSY::SettingsTable* properties = ZKSY::ZKRuntime::GetInstance()->GetSystemProperties();
    // The setting counts at the time the pad is created. It is therefore set before CreatePad and
    // put back right after, ahead of the assertions, and the pad keeps its split motors in the
    // calls further down.
    properties->Set(u"Ext.UserInput.DirectInputRumble.MotorSelectType", u"1");
    bank::PadDesc desc;
    desc.actuators = 2;
    bank::AddPad(desc);
    manager->EnumerateGameControllers();
    ZKUID::PadDevice* pad = CreatePad(3);
    properties->Set(u"Ext.UserInput.DirectInputRumble.MotorSelectType", u"0");
    auto* rumble = static_cast<ZKUI::ZKUserInputDeviceRumbleInterface*>(
        pad->GetOutputInterface(ZKRF::ZKRuntimeClassStorage<ZKUI::ZKUserInputDeviceRumbleInterface>::Get()));
    ASSERT_EQ(rumble->GetAttachedPad(), pad);
    ASSERT_EQ(bank::RumbleLog().size(), 2u);  // left (0) and right (1) effects
    bank::ClearRumbleLog();
    // The stronger motor alone runs: 60000 on the right picks effect 1, 60000 on the left moves
    // over to effect 0, and two zeros stop whichever effect is running.
    rumble->SetRumble(100, 60000);
    rumble->SetRumble(60000, 100);
    rumble->SetRumble(0, 0);
    using K = bank::RumbleKind;
    // Gain and start change places between the two ways in. From rest the gain is set before the
    // effect starts; on a change of side the old effect stops, the new one starts, and its gain
    // follows.
    const std::vector<std::pair<K, int32_t>> expected = {
        {K::EffectGain, 1}, {K::EffectStart, 1},                      // right, from rest
        {K::EffectStop, 1}, {K::EffectStart, 0}, {K::EffectGain, 0},  // over to the left
        {K::EffectStop, 0}};
    const auto log = bank::RumbleLog();
    // The sizes have to agree before the loop, which uses one index for both lists.
    ASSERT_EQ(log.size(), expected.size());
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].kind, expected[i].first) << i;
        EXPECT_EQ(log[i].target, expected[i].second) << i;
    }
    // The gain comes from the average of both motors even though only the right effect runs.
    EXPECT_EQ(log[0].a, 4585u);  // (100 + 60000) / 2 * 10000 / 65535
}

TEST_F(UserInputDeviceTest, ExcludedXInputWithoutPadWaitsForDeviceChangeBeforeDirectInput) {
    manager->SetWindow(nullptr, true);
    const int32_t handle = bank::AddPad({});
    // The controller is unplugged before the pad is created, so the pad starts disconnected, and
    // plugged in again afterwards.
    bank::DisconnectPad(handle);
    ZKUID::PadDevice* pad = CreatePad(3);
    bank::ReconnectPad(handle);
    // A growing device count would reveal an attempt to open the controller, even a failed one
    // that Update doesn't report.
    const size_t devicesBefore = bank::Devices().size();
    // The interval has passed, but with exclusion on and no XInput pad present the time alone
    // doesn't lead to DirectInput.
    EXPECT_FALSE(pad->Update(2.0f));
    EXPECT_EQ(bank::Devices().size(), devicesBefore);  // DirectInput was not tried
    EXPECT_FALSE(pad->OnWindowMessage(nullptr, WM_PAINT, 0, 0));
    // A device change is taken by the disconnected pad, and the next update past the interval may
    // then try DirectInput. Other messages, such as WM_PAINT, are left alone.
    EXPECT_TRUE(pad->OnWindowMessage(nullptr, WM_DEVICECHANGE, 7, 0));
    EXPECT_TRUE(pad->Update(2.0f));
    EXPECT_EQ(pad->GetStatus(), 0);
    EXPECT_EQ(pad->GetGuid(), bank::InstanceGuid(handle));
    EXPECT_FALSE(pad->OnWindowMessage(nullptr, WM_DEVICECHANGE, 7, 0));  // connected: not for it
}

TEST_F(UserInputDeviceTest, LostPadReleasesItsControllerAndReadsCleared) {
    const int32_t handle = bank::AddPad({});
    manager->EnumerateGameControllers();
    ZKUID::PadDevice* pad = CreatePad(3);
    DIJOYSTATE state = RestingPad();
    // A pressed button has its high bit set. Button 2 is read as code 10, so the DirectInput
    // buttons start at code 8.
    state.rgbButtons[2] = 0x80;
    bank::SetPadState(handle, state);
    ASSERT_TRUE(pad->Update(0.016f));
    EXPECT_TRUE(pad->GetDigital(10));
    bank::DisconnectPad(handle);
    // The failed update clears the state as well. Otherwise button 2 would stay pressed for as
    // long as the controller is gone.
    EXPECT_FALSE(pad->Update(0.016f));
    EXPECT_EQ(pad->GetStatus(), -1);
    EXPECT_FALSE(pad->GetDigital(10));
    // Its controller is free again: a reconnection after the interval takes it back.
    bank::ReconnectPad(handle);
    EXPECT_TRUE(pad->Update(1.5f));
    // The bank still holds button 2 down, so the update that reconnects also reads the new state;
    // no second update is needed.
    EXPECT_TRUE(pad->GetDigital(10));
}

TEST_F(UserInputDeviceTest, KeyboardAndMouseReadTheSystemDevices) {
    ZKUID::ZKUserInputDeviceImpl* keyboard = static_cast<ZKUID::ZKUserInputDeviceImpl*>(manager->CreateDevice(1));
    ZKUID::ZKUserInputDeviceImpl* mouse = static_cast<ZKUID::ZKUserInputDeviceImpl*>(manager->CreateDevice(2));
    EXPECT_EQ(keyboard->GetDeviceType(), ZKUI::kUserInputDeviceKeyboard);
    EXPECT_EQ(mouse->GetDeviceType(), ZKUI::kUserInputDeviceMouse);
    bank::SetKey(DIK_A, true);
    // The mouse state holds X, Y, wheel and then the buttons, of which the second one is down
    // here.
    bank::SetMouseState(DIMOUSESTATE2{4, -3, 120, {0, 0x80}});
    ASSERT_TRUE(keyboard->Update(0.016f));
    ASSERT_TRUE(mouse->Update(0.016f));
    // The A key arrives as code 83, not as its scan code. The neighbour 82 and the distant 198
    // show that no other of the tested keys is set with it.
    EXPECT_TRUE(keyboard->GetDigital(83));
    EXPECT_FALSE(keyboard->GetDigital(82));
    EXPECT_FALSE(keyboard->GetDigital(198));
    // Mouse counts arrive unscaled, unlike the pad axes, which are brought to about -1..1.
    EXPECT_EQ(mouse->GetAnalog(0), 4.0f);
    EXPECT_EQ(mouse->GetAnalog(2), 120.0f);
    EXPECT_TRUE(mouse->GetDigital(1));
    const auto devices = bank::Devices();
    // The bank lists devices in the order they were created: the keyboard is entry 0 and the mouse
    // entry 1.
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].cooperativeLevel, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
    EXPECT_EQ(devices[1].cooperativeLevel, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
    // Turning the Windows key off reapplies the keyboard's level on its next update.
    manager->SetWindowsKeyEnabled(false);
    keyboard->Update(0.016f);
    EXPECT_EQ(bank::Devices()[0].cooperativeLevel, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND | DISCL_NOWINKEY);
}

TEST_F(UserInputDeviceTest, LostKeyboardReconnectsAfterTheInterval) {
    ZKUID::ZKUserInputDeviceImpl* keyboard = static_cast<ZKUID::ZKUserInputDeviceImpl*>(manager->CreateDevice(1));
    bank::SetKey(DIK_W, true);
    // The second argument makes the device lost, and the later call with false brings it back.
    bank::SetSystemDeviceLost(true, true);
    EXPECT_FALSE(keyboard->Update(0.016f));
    EXPECT_EQ(keyboard->GetStatus(), -1);
    EXPECT_FALSE(keyboard->GetDigital(ZKUID::KeyboardCodeOfScanCode(DIK_W)));
    bank::SetSystemDeviceLost(true, false);
    // 0.5 falls short of the interval and 0.6 more passes it. The W key was held all along, so the
    // reconnecting update reads it at once.
    EXPECT_FALSE(keyboard->Update(0.5f));
    EXPECT_TRUE(keyboard->Update(0.6f));
    EXPECT_TRUE(keyboard->GetDigital(ZKUID::KeyboardCodeOfScanCode(DIK_W)));
}

TEST_F(UserInputDeviceTest, DummyAndOutOfRangeKindsNeverConnect) {
    // Kinds just outside 1 to 6 give null instead of a device that can't connect.
    EXPECT_EQ(manager->CreateDevice(0), nullptr);
    EXPECT_EQ(manager->CreateDevice(7), nullptr);
    // -2 sets the dummy apart from a real device that is merely disconnected, which has -1.
    EXPECT_EQ(manager->GetDummyDevice()->GetStatus(), -2);
    manager->DestroyDevice(manager->GetDummyDevice());  // never destroyed
    EXPECT_EQ(manager->GetDummyDevice()->GetStatus(), -2);
}

TEST(UserInputManagerCreation, FailingInputObjectPanics) {
    plat::dinput::testing::Reset();
    plat::dinput::testing::FailDirectInput8Create(true);
    // The panic mode outlives this test, so it is saved here and restored after the catch, before
    // the assertion.
    const zk_int32 saved = ZKKR::GetPanicMode();
    ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    std::string message;
    try {
        // The panic leaves the constructor as an exception. If none came, the message would stay
        // empty and the search at the end would fail the test.
        ZKUID::ZKUserInputManagerImpl manager;
    } catch (const corvale2::ZKPanicException& e) {
        message = e.what();
    }
    ZKKR::SetPanicMode(saved);
    plat::dinput::testing::Reset();
    EXPECT_NE(message.find("Failed to initialize DirectInput"), std::string::npos) << message;
}

TEST(UserInputManagerInstance, TheProcessManagerIsOneAndDiesWithShutdown) {
    // A death test runs its block in a child process, so shutting down the singletons there
    // doesn't touch this process. The two aborts end the child without the expected text, so a
    // second manager instance or an input object left alive after shutdown fails the test too.
    // Only the last call, which asks for the manager after its end, may bring the dead reference
    // message.
    EXPECT_DEATH(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            plat::dinput::testing::Reset();
            ZKUID::ZKUserInputManagerImpl* manager = ZKUI::GetUserInputManager();
            if (manager != ZKUI::GetUserInputManager()) std::abort();
            manager->CreateDevice(1);
            ZKUT::RunSingletonExitFunctions();
            if (plat::dinput::testing::LiveObjectCount() != 0) std::abort();
            ZKUI::GetUserInputManager();
        },
        "Dead Reference Detected\\.");
}

}  // namespace ZKUserInputDeviceTest

namespace ZKUserInputDeviceTest {

// The preference service is process-wide: the users a test makes go when it ends, passed or not.
struct UsersRemoved {
    ~UsersRemoved() { ZKUP::ZKUserPreferenceService::GetInstance()->DestroyAllUsers(); }
};

TEST_F(UserInputDeviceTest, DevicesForAUserFollowTheirUserIndex) {
    ZKUP::ZKUserPreferenceService* service = ZKUP::ZKUserPreferenceService::GetInstance();
    const UsersRemoved usersRemoved;
    const ZKUP::UserHandle user = service->CreateUser();
    ZKUP::ZKRegistry* registry = service->GetRegistry(user);
    ASSERT_NE(registry, nullptr);
    zk_int32 index = -1;
    zk_uint32 size = sizeof(index);
    ASSERT_TRUE(registry->Get("User.UserIndex", ZKUP::kPreferenceInt32, &index, &size));
    ASSERT_GE(index, 0);
    ASSERT_LE(index, 3);
    auto* pad = static_cast<ZKUID::PadDevice*>(manager->CreateDeviceForUser(user, 0));
    ASSERT_NE(pad, nullptr);
    // User index 0 maps to kind 3 and index 3 to kind 6, the last pad kind.
    EXPECT_EQ(pad->GetKind(), index + 3);
    EXPECT_EQ(manager->CreateDeviceForUser(user, 1)->GetDeviceType(), ZKUI::kUserInputDeviceKeyboard);
    EXPECT_EQ(manager->CreateDeviceForUser(user, 2)->GetDeviceType(), ZKUI::kUserInputDeviceMouse);
    EXPECT_EQ(manager->CreateDeviceForUser(user, 3), nullptr);
    EXPECT_EQ(manager->CreateDeviceForUser(user + 1000, 1), nullptr);  // no such user
    // A user past the four slots has index -1: no pad (index + 3 would name the mouse).
    ZKUP::UserHandle last = user;
    // One user exists already, so the fourth made here is the fifth in all and finds slots 0 to 3
    // taken.
    for (int i = 0; i < 4; ++i) last = service->CreateUser();
    // The size is passed by pointer and may have been written by the first Get, so it is set
    // again.
    size = sizeof(index);
    ASSERT_TRUE(service->GetRegistry(last)->Get("User.UserIndex", ZKUP::kPreferenceInt32, &index, &size));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(manager->CreateDeviceForUser(last, 0), nullptr);
}

}  // namespace ZKUserInputDeviceTest
