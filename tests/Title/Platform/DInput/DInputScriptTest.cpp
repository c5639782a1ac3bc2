/*
 * Checks how input scripts are read from text and how a parsed script drives the simulated
 * keyboard and pad. The parser tests call ParseInputScript alone and compare its states or its
 * whole error text. The playing test hands a parsed script to PlayInputScript and reads the effect
 * back through DirectInput and XInput calls, starting frames itself by peeking at an empty message
 * queue. The window layer and the input layer both keep state outside the test objects, so the
 * fixture resets the two before and after its test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/DInput/DInput.h"
#include "Platform/DInput/DInputScript.h"
#include "Platform/DInput/DInputTesting.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Platform/Win32Ui/Win32UiTesting.h"

namespace DInputScriptTest {

using plat::dinput::InputScript;
using plat::dinput::ParseInputScript;

TEST(DInputScript, ReadsFramesKeysPadButtonsTriggersAndSticks) {
    // Six lines give four states, since the comment line and the blank line give none. The rest
    // covers a trailing comment, a carriage return before the newline, leading blanks, a tab and a
    // last line without a newline.
    const std::string text =
        "# walk up, then attack\n"
        "0\n"
        "\n"
        "10 key:W key:LSHIFT LY=32767   # run forward\r\n"
        "  25\tpad:RB pad:A LT=255 RX=-32768 RY=12 LX=-1\n"
        "26";
    InputScript script;
    std::string error;
    ASSERT_TRUE(ParseInputScript(text, &script, &error)) << error;
    ASSERT_EQ(script.states.size(), 4u);
    EXPECT_TRUE(script.usesPad);
    EXPECT_EQ(script.states[0].frame, 0);
    EXPECT_TRUE(script.states[0].keys.empty());
    EXPECT_EQ(script.states[1].frame, 10);
    // Keys keep the order in which the line names them.
    EXPECT_EQ(script.states[1].keys, (std::vector<uint8_t>{DIK_W, DIK_LSHIFT}));
    EXPECT_EQ(script.states[1].pad.sThumbLY, 32767);
    const XINPUT_GAMEPAD& pad = script.states[2].pad;
    EXPECT_EQ(script.states[2].frame, 25);
    EXPECT_EQ(pad.wButtons, XINPUT_GAMEPAD_RIGHT_SHOULDER | XINPUT_GAMEPAD_A);
    EXPECT_EQ(pad.bLeftTrigger, 255);
    EXPECT_EQ(pad.bRightTrigger, 0);
    EXPECT_EQ(pad.sThumbRX, -32768);
    EXPECT_EQ(pad.sThumbRY, 12);
    EXPECT_EQ(pad.sThumbLX, -1);
    EXPECT_EQ(script.states[3].frame, 26);
    // Nothing carries over from frame 25: a line is a complete state, so one with a bare frame
    // number lets go of both buttons.
    EXPECT_EQ(script.states[3].pad.wButtons, 0);

    // Keys alone leave the pad unplugged.
    ASSERT_TRUE(ParseInputScript("1 key:SPACE key:1 key:NUMPADENTER\n", &script, &error)) << error;
    // The same script object is parsed into again, so the true left by the first text has to be
    // cleared and the old states replaced.
    EXPECT_FALSE(script.usesPad);
    EXPECT_EQ(script.states[0].keys, (std::vector<uint8_t>{DIK_SPACE, DIK_1, DIK_NUMPADENTER}));
    // Empty text is a valid script without states, not an error.
    ASSERT_TRUE(ParseInputScript("", &script, &error));
    EXPECT_TRUE(script.states.empty());
}

TEST(DInputScript, RejectsWhatItCannotReadWithTheLineAndLeavesNoScript) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"1 key:W\n2 jump\n", "line 2: unknown token \"jump\""},
        {"1 key:w\n", "line 1: unknown key \"w\""},
        {"1 pad:Z\n", "line 1: unknown pad button \"Z\""},
        {"# c\n5\n\n5 key:A\n", "line 4: frame 5 is not after frame 5 (line 2)"},
        {"9\n3\n", "line 2: frame 3 is not after frame 9 (line 1)"},
        {"key:W\n", "line 1: a line starts with its frame, a whole number from 0 to 100000000, not \"key:W\""},
        {"-1\n", "line 1: a line starts with its frame, a whole number from 0 to 100000000, not \"-1\""},
        {"100000001\n", "line 1: a line starts with its frame, a whole number from 0 to 100000000, not \"100000001\""},
        {"1 LT=256\n", "line 1: LT takes a whole number from 0 to 255, not \"256\""},
        {"1 RT=\n", "line 1: RT takes a whole number from 0 to 255, not \"\""},
        {"1 LX=32768\n", "line 1: LX takes a whole number from -32768 to 32767, not \"32768\""},
        {"1 RY=1.5\n", "line 1: RY takes a whole number from -32768 to 32767, not \"1.5\""},
        {"1 ZZ=1\n", "line 1: unknown token \"ZZ=1\""},
        {"1 key:W\n" + std::string(5000, ' ') + "\n", "line 2: longer than 4096 characters"},
        {"1 \x01\x7f\n", "line 1: unknown token \"??\""},
    };
    for (const Case& c : cases) {
        InputScript script;
        // Stale states are put in first, so the emptiness check proves that a failed parse clears
        // its output.
        script.states.resize(3);
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, &script, &error)) << c.error;
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(script.states.empty()) << c.error;
    }
    std::string error;
    EXPECT_FALSE(ParseInputScript(std::string(plat::dinput::kInputScriptMaxBytes + 1, '\n'), nullptr, &error));
    EXPECT_EQ(error.compare(0, 8, "line 0: "), 0) << error;
}

class DInputScriptPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::win32::testing::Reset();
        plat::dinput::testing::Reset();
        void* made = nullptr;
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8W, &made, nullptr), DI_OK);
        input = static_cast<IDirectInput8W*>(made);
        ASSERT_EQ(input->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
        // DirectInput wants a data format before Acquire, so the order of these two calls matters.
        ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
        ASSERT_EQ(keyboard->Acquire(), DI_OK);
    }
    void TearDown() override {
        // An empty script takes the place of the test's own before the devices go and the layers
        // are reset.
        plat::dinput::PlayInputScript(InputScript());
        // GoogleTest runs TearDown even when an assertion in SetUp failed, so either pointer may
        // still be null.
        if (keyboard != nullptr) keyboard->Release();
        if (input != nullptr) input->Release();
        plat::dinput::testing::Reset();
        plat::win32::testing::Reset();
    }
    // One frame of the headless loop: an empty queue starts it.
    void StartFrame() {
        // A failed assertion here leaves only this helper, not the test that called it; the frame
        // count checked after each call in the loop would then stop the test.
        MSG message{};
        ASSERT_EQ(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE), 0);
    }
    bool KeyDown(BYTE scanCode) {
        BYTE keys[256] = {};
        EXPECT_EQ(keyboard->GetDeviceState(sizeof(keys), keys), DI_OK);
        return (keys[scanCode] & 0x80) != 0;
    }
    IDirectInput8W* input = nullptr;
    IDirectInputDevice8W* keyboard = nullptr;
};

// Each line holds from the start of its frame until the next line's; a line at 0 holds at once,
// and frames the script skips keep what was there.
TEST_F(DInputScriptPlayTest, EachLineHoldsFromItsFrameUntilTheNext) {
    ASSERT_TRUE(plat::win32::ApplyHeadlessOptions({u"--frames", u"20"}, nullptr));
    InputScript script;
    std::string error;
    ASSERT_TRUE(ParseInputScript("0 key:A\n2 key:W pad:B LX=-200\n3 key:W\n5\n", &script, &error)) << error;
    XINPUT_STATE pad{};
    EXPECT_EQ(XInputGetState(0, &pad), ERROR_DEVICE_NOT_CONNECTED);
    plat::dinput::PlayInputScript(script);
    EXPECT_TRUE(KeyDown(DIK_A));
    // The line at 0 names no pad control, yet the pad already answers: pad:B on a later line makes
    // the whole script use it.
    ASSERT_EQ(XInputGetState(0, &pad), ERROR_SUCCESS);
    EXPECT_EQ(pad.Gamepad.wButtons, 0);
    EXPECT_EQ(plat::dinput::GetInputScriptStatesApplied(), 1);

    struct Expected {
        bool a, w;
        WORD buttons;
        SHORT lx;
    };
    // Entry i describes frame i + 1. Frame 2 replaces A with W, B and the stick; frame 3 names W
    // alone, so the pad returns to rest; frame 5 lets W go; frame 6 lies past the last line and
    // keeps the empty state.
    const Expected frames[] = {
        {true, false, 0, 0},                        // frame 1
        {false, true, XINPUT_GAMEPAD_B, -200},      // 2
        {false, true, 0, 0},                        // 3
        {false, true, 0, 0},                        // 4
        {false, false, 0, 0},                       // 5
        {false, false, 0, 0},                       // 6
    };
    for (size_t i = 0; i < sizeof(frames) / sizeof(frames[0]); ++i) {
        StartFrame();
        ASSERT_EQ(plat::win32::GetFramesRun(), static_cast<int32_t>(i + 1));
        EXPECT_EQ(KeyDown(DIK_A), frames[i].a) << "frame " << i + 1;
        EXPECT_EQ(KeyDown(DIK_W), frames[i].w) << "frame " << i + 1;
        ASSERT_EQ(XInputGetState(0, &pad), ERROR_SUCCESS);
        EXPECT_EQ(pad.Gamepad.wButtons, frames[i].buttons) << "frame " << i + 1;
        EXPECT_EQ(pad.Gamepad.sThumbLX, frames[i].lx) << "frame " << i + 1;
    }
    // Four lines were applied once each; frames 1, 4 and 6 have no line and add nothing to the
    // count.
    EXPECT_EQ(plat::dinput::GetInputScriptStatesApplied(), 4);
}

}  // namespace DInputScriptTest
