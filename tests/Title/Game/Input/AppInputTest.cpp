// The application input: key tables from window messages, deactivation, keyboard play hiding the
// letters, the keyboard layout kind, the cursor's show requests and warps, and the mouse's clicks,
// drags and repeats; over the window layer's test control and the input layer's idle device bank.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Input/ZKUserInputDevice.h"
#include "ClassLibrary/Input/ZKUserInputManagerImpl.h"
#include "Fixtures/KeyConfigParamWriter.h"
#include "Platform/DInput/DInputTesting.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Platform/Win32Ui/Win32UiTesting.h"
#include "Title/Source/Game/Input/AppInput.h"
#include "Title/Source/Game/Input/AppInputHost.h"
#include "Title/Source/Game/Input/KeyConfiguration.h"

namespace {

// Drives one AppInput by hand: window messages go straight to OnWindowMessage, device states are
// planted in the input layer, and results are read after Update, which turns what has arrived into
// edges, clicks and repeats. The fixture shares a host, a window, a manual clock and an input
// manager with each test. Bindings and pads are taken up by Initialize, so tests that need them
// call Finalize, prepare both, and Initialize again with the same manager. The window procedure
// plays no part in this and only passes messages on.
LRESULT QuietProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

// The two flags are public so that a test can flip them between calls. The input object asks the
// host when a key is read, not only in Update: key answers change as soon as a flag does.
class Host : public AppInputHost {
public:
    bool IsActive() override { return active; }
    bool IsKeyboardPlay() override { return keyboardPlay; }
    // Registration is dropped, so the input object sees only the messages a test passes through
    // Message().
    void AddSystemMessageListener(AppSystemMessageListener*) override {}
    void RemoveSystemMessageListener(AppSystemMessageListener*) override {}
    void GetScreenSize(zk_int32& w, zk_int32& h) override {
        w = 1280;
        h = 720;
    }
    bool active = true;
    bool keyboardPlay = false;
};

class AppInputTest : public ::testing::Test {
protected:
    // The resets come first because cursor, layout, window and device state are global to the
    // process and would otherwise carry over from the test before.
    void SetUp() override {
        plat::win32::testing::Reset();
        plat::dinput::testing::Reset();
        // The clock is installed before the input object is set up. No test in this file advances
        // it, so the drags and repeats expected below cannot depend on clock time passing.
        ZKKR::SetClock(&clock);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = QuietProc;
        windowClass.lpszClassName = u"InputTest";
        RegisterClassExW(&windowClass);
        window = CreateWindowExW(0, u"InputTest", u"", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        manager = std::make_unique<ZKUID::ZKUserInputManagerImpl>();
        // No bindings are given here (null list, count 0). The manager is only lent: the fixture
        // keeps ownership, which lets a test finalize the input object and initialize it again
        // with the same manager.
        input.Initialize(nullptr, &host, window, nullptr, 0, manager.get());
    }
    void TearDown() override {
        // The input object goes before the manager whose devices it uses.
        input.Finalize();
        manager.reset();
        // Counted after both owners are gone and before the reset below, so each test also fails
        // if either of them leaves an input-layer object unreleased.
        EXPECT_EQ(plat::dinput::testing::LiveObjectCount(), 0);
        DestroyWindow(window);
        // The clock is a member of the fixture, so the global pointer to it has to be cleared
        // before the fixture is destroyed.
        ZKKR::SetClock(nullptr);
        plat::dinput::testing::Reset();
        plat::win32::testing::Reset();
    }
    void Message(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { input.OnWindowMessage(window, message, wParam, lParam); }
    // Takes client coordinates, the ones AppMouse reports, and converts them because SetCursorPos
    // works in screen coordinates.
    void MoveCursorTo(zk_int32 x, zk_int32 y) {
        POINT point{x, y};
        ClientToScreen(window, &point);
        SetCursorPos(point.x, point.y);
    }

    ZKKR::ZKManualClock clock;
    Host host;
    HWND window = nullptr;
    std::unique_ptr<ZKUID::ZKUserInputManagerImpl> manager;
    AppInput input;
};

TEST_F(AppInputTest, KeysSeenOnlyAtUpdatesAndReleasedOnDeactivation) {
    Message(WM_KEYDOWN, VK_RETURN);
    Message(WM_KEYUP, VK_RETURN);
    input.Update(0.016f);
    EXPECT_FALSE(input.IsKeyPressed(VK_RETURN)) << "down and up between two updates";
    EXPECT_FALSE(input.IsAnyKeyDown());

    Message(WM_KEYDOWN, VK_ESCAPE);
    input.Update(0.016f);
    EXPECT_TRUE(input.IsKeyPressed(VK_ESCAPE));
    EXPECT_TRUE(input.IsKeyDown(VK_ESCAPE));
    // With no new message the key stays down, but its press edge lasts for one update only.
    input.Update(0.016f);
    EXPECT_FALSE(input.IsKeyPressed(VK_ESCAPE));
    EXPECT_TRUE(input.IsKeyDown(VK_ESCAPE));

    host.active = false;
    EXPECT_FALSE(input.IsKeyDown(VK_ESCAPE)) << "an inactive window reads no input";
    // A pad index of -1 marks the empty state that is handed out while the window is inactive.
    EXPECT_EQ(input.GetPadState(0).padIndex, -1);
    host.active = true;

    // No WM_KEYUP is sent for Escape. The deactivation itself lets the key go, and the next update
    // reports that as an ordinary release.
    Message(WM_ACTIVATE, WA_INACTIVE);
    EXPECT_TRUE(input.IsKeyDown(VK_ESCAPE)) << "until the next update";
    input.Update(0.016f);
    EXPECT_FALSE(input.IsKeyDown(VK_ESCAPE));
    EXPECT_TRUE(input.IsKeyReleased(VK_ESCAPE));
    Message(WM_KEYDOWN, 300);  // not a virtual key: ignored
}

TEST_F(AppInputTest, KeyboardPlayHidesTheLetters) {
    Message(WM_KEYDOWN, 'W');
    Message(WM_KEYDOWN, VK_ESCAPE);
    input.Update(0.016f);
    EXPECT_TRUE(input.IsKeyDown('W'));
    // No update follows the switch, so the letter is hidden at the moment of reading while Escape
    // still gets through.
    host.keyboardPlay = true;
    EXPECT_FALSE(input.IsKeyDown('W'));
    EXPECT_TRUE(input.IsKeyDown(VK_ESCAPE));
}

TEST_F(AppInputTest, KeyboardLayoutKind) {
    struct Case {
        uint32_t layout;
        zk_int32 kind;
    };
    // The low word of a layout is its language identifier. 0x0407 and 0x0807 are German and Swiss
    // German, two variants with the same primary language 0x07, and both must give kind 1; French
    // gives 2, and the English and Japanese layouts give 0.
    for (const Case& c : {Case{0x04070407, 1}, Case{0x08070807, 1}, Case{0x040C040C, 2}, Case{0x04090409, 0}, Case{0x04110411, 0}}) {
        plat::win32::testing::SetKeyboardLayout(c.layout);
        EXPECT_EQ(AppInput::GetKeyboardLayoutKind(), c.kind) << std::hex << c.layout;
    }
}

TEST_F(AppInputTest, CursorFollowsTheRequestBitsOneStepPerUpdate) {
    // Windows shows the cursor while its display count is 0 or more, so this test expects the
    // count to go 0, -1, -1, 0 over its updates.
    const zk_int32 start = plat::win32::testing::GetCursorState().displayCount;
    input.SetCursorRequest(false, 0);
    input.Update(0.016f);
    EXPECT_LT(plat::win32::testing::GetCursorState().displayCount, 0) << "hidden after one update";
    EXPECT_EQ(start, 0);
    input.Update(0.016f);
    EXPECT_EQ(plat::win32::testing::GetCursorState().displayCount, -1) << "one step, not one per update";
    // The hide was requested under number 0. A show request under another number is enough to
    // bring the cursor back.
    input.SetCursorRequest(true, 5);
    input.Update(0.016f);
    EXPECT_EQ(plat::win32::testing::GetCursorState().displayCount, 0);
}

TEST_F(AppInputTest, WarpWaitsForTheEndOfASizeMove) {
    Message(WM_ENTERSIZEMOVE);
    input.WarpCursor(100, 50);
    // The warp is held back during the size move but not forgotten: the first update after
    // WM_EXITSIZEMOVE carries it out without a second request.
    input.Update(0.016f);
    POINT target{100, 50};
    ClientToScreen(window, &target);
    EXPECT_NE(plat::win32::testing::GetCursorState().position.x, target.x);
    Message(WM_EXITSIZEMOVE);
    input.Update(0.016f);
    EXPECT_EQ(plat::win32::testing::GetCursorState().position.x, target.x);
    EXPECT_EQ(plat::win32::testing::GetCursorState().position.y, target.y);
}

TEST_F(AppInputTest, PressThenMoveBeyondTheDoubleClickRectangleStartsADragAndNoClick) {
    // The reference stays valid across updates, so each expectation below reads the values of the
    // latest update.
    const AppMouse& mouse = input.GetMouse();
    MoveCursorTo(10, 10);
    // Settles the cursor at (10, 10) before the press, so that the later move is measured from
    // there.
    input.Update(0.016f);
    Message(WM_LBUTTONDOWN);
    input.Update(0.016f);
    EXPECT_EQ(mouse.pressed, AppMouse::kLeft);
    // A press is only a candidate for a click. Leaving the double-click rectangle turns it into a
    // drag, and the release then yields no click.
    EXPECT_EQ(mouse.candidates, AppMouse::kLeft);
    MoveCursorTo(20, 10);
    input.Update(0.016f);
    EXPECT_EQ(mouse.dragStarted, AppMouse::kLeft);
    Message(WM_LBUTTONUP);
    input.Update(0.016f);
    EXPECT_EQ(mouse.clicked, 0u);
    EXPECT_EQ(mouse.released, AppMouse::kLeft);

    // A press and release without moving clicks.
    Message(WM_LBUTTONDOWN);
    input.Update(0.016f);
    Message(WM_LBUTTONUP);
    input.Update(0.016f);
    EXPECT_EQ(mouse.clicked, AppMouse::kLeft);
    EXPECT_EQ(mouse.dragStarted, 0u);
    EXPECT_EQ(mouse.x, 20);
}

TEST_F(AppInputTest, HeldMouseButtonRepeatsOnThePressThenSixteenUpdatesLaterThenEverySecond) {
    const AppMouse& mouse = input.GetMouse();
    Message(WM_RBUTTONDOWN);
    std::vector<int> repeats;
    // Passes 0 to 20 cover the press, the delay of 16 updates and two further repeats at a
    // distance of 2.
    for (int frame = 0; frame < 21; ++frame) {
        input.Update(0.016f);
        if (mouse.repeatBits == AppMouse::kRight) repeats.push_back(frame);
    }
    EXPECT_EQ(repeats, (std::vector<int>{0, 16, 18, 20}));
    Message(WM_RBUTTONUP);
    input.Update(0.016f);
    EXPECT_EQ(mouse.repeatBits, 0u);
    // Index 1 is the right button's counter. It returns to zero on release, so the next press
    // begins with the full delay again.
    EXPECT_EQ(mouse.repeatCounters[1], 0);
}

TEST_F(AppInputTest, APadDrivesPadStateZeroThroughTheMapping) {
    // The pad is found at the next enumeration: set the input up again with it attached.
    input.Finalize();
    const int32_t pad = plat::dinput::testing::AddPad({});
    DIJOYSTATE held{};
    // A hat value of 0xFFFFFFFF means centred, whereas zero would mean up. Likewise 0x7FFF is the
    // middle of the default axis range 0 to 65535, and axes left at zero would read as full tilt.
    held.rgdwPOV[0] = 0xFFFFFFFFu;
    held.lX = held.lY = held.lZ = held.lRx = held.lRy = held.lRz = 0x7FFF;
    held.rgbButtons[0] = 0x80;  // the first face button
    plat::dinput::testing::SetPadState(pad, held);
    input.Initialize(nullptr, &host, window, nullptr, 0, manager.get());
    input.Update(0.016f);
    const AppPadState& state = input.GetPadState(0);
    EXPECT_TRUE(state.connected);
    // One physical button sets two virtual ones, 12 and 16. The swap further down turns 16 into 17
    // and leaves 12 alone, with the button held all the time.
    EXPECT_TRUE(state.IsPressed(12));
    EXPECT_TRUE(state.IsDown(16));
    EXPECT_FALSE(state.IsDown(17));
    EXPECT_TRUE(input.GetPadState(-1).IsDown(12)) << "the merged state";
    EXPECT_FALSE(input.GetPadState(1).connected) << "no second pad";

    input.GetPadMapping().SetButtonSwap(true);
    input.Update(0.016f);
    EXPECT_TRUE(state.IsDown(12));
    EXPECT_TRUE(state.IsDown(17));
    EXPECT_FALSE(state.IsDown(16));
}

TEST_F(AppInputTest, KeyboardPlayTakesAConfiguredKeyFromTheKeyboardDevice) {
    // The first binding (action 26) on key A and the right-stick-up binding (action 22, key byte
    // 18) on W, read from a key-configuration table; set the input up again with them.
    const ZKTest::Bytes table = ZKTest::WriteKeyConfigTable({ZKTest::KeyConfigRow().Bind(0, 83).Bind(18, 70)});
    std::vector<KeyConfigEntry> entries;
    ASSERT_TRUE(KeyConfiguration::ExpandTable(table.data(), table.size(), entries));
    ASSERT_EQ(entries.size(), 2u);
    ASSERT_EQ(entries[0], (KeyConfigEntry{26, 83, 0}));
    ASSERT_EQ(entries[1], (KeyConfigEntry{22, 70, 0}));
    input.Finalize();
    input.Initialize(nullptr, &host, window, entries.data(), static_cast<zk_int32>(entries.size()), manager.get());
    host.keyboardPlay = true;

    plat::dinput::testing::SetKey(DIK_A, true);
    plat::dinput::testing::SetKey(DIK_W, true);
    input.Update(0.016f);
    const AppPadState& state = input.GetPadState(0);
    EXPECT_TRUE(state.IsPressed(26));
    EXPECT_TRUE(state.IsDown(22));
    // The action drives a stick as well as a button: a held key counts as full tilt.
    EXPECT_FLOAT_EQ(state.floats[3], 1.0f) << "W pushes the right stick up";

    plat::dinput::testing::SetKey(DIK_A, false);
    input.Update(0.016f);
    EXPECT_FALSE(state.IsDown(26));
    EXPECT_TRUE(state.IsReleased(26));
    EXPECT_TRUE(state.IsDown(22));

    // W is still held on the device, so it is the mode alone that drops the action at the next
    // update.
    host.keyboardPlay = false;
    input.Update(0.016f);
    EXPECT_FALSE(state.IsDown(22)) << "the keyboard counts only in keyboard play";
}

TEST_F(AppInputTest, ACustomRecordOnAPadButtonPressesItsActionAndPushesItsAxis) {
    // Physical input 30 is the pad's DirectInput button 22; the record binds it to action 19
    // (left stick down), which also pushes virtual axis 1 to -1 over the stick's own reading.
    input.Finalize();
    plat::dinput::testing::PadDesc desc;
    // Button index 22 is used below, so the pad has to report at least 23 buttons.
    desc.buttons = 24;
    const int32_t pad = plat::dinput::testing::AddPad(desc);
    DIJOYSTATE held{};
    held.rgdwPOV[0] = 0xFFFFFFFFu;
    held.lX = held.lY = held.lZ = held.lRx = held.lRy = held.lRz = 0x7FFF;
    held.rgbButtons[22] = 0x80;
    plat::dinput::testing::SetPadState(pad, held);
    const KeyConfigEntry records[] = {{19, 30, 0}};
    input.Initialize(nullptr, &host, window, records, 1, manager.get());
    input.Update(0.016f);

    const ZKUI::ZKUserInputDevice* device = input.GetPadMapping().GetPad(0);
    ASSERT_NE(device, nullptr);
    // The binding is checked at two levels: first on the device's virtual inputs, then on the pad
    // state built from them.
    EXPECT_TRUE(device->GetVirtualDigital(19));
    EXPECT_FLOAT_EQ(device->GetVirtualAnalog(1), -1.0f);
    const AppPadState& state = input.GetPadState(0);
    EXPECT_TRUE(state.IsPressed(19));
    EXPECT_FLOAT_EQ(state.floats[1], -1.0f);

    held.rgbButtons[22] = 0;
    plat::dinput::testing::SetPadState(pad, held);
    input.Update(0.016f);
    EXPECT_FALSE(device->GetVirtualDigital(19));
    // The tolerance is needed because 0x7FFF is not the exact middle of a range with an even
    // number of values.
    EXPECT_NEAR(device->GetVirtualAnalog(1), 0.0f, 1e-4f) << "the stick's own reading again";
}

}  // namespace
