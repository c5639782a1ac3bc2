// The running input lends the front end's menu modes the application's input flag byte and its
// input state reset, and takes them back when it ends.
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/App/AppSubsystems.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuMode.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Input/AppInput.h"

namespace AppMenuModeHooksTest {

TEST(AppMenuModeHooks, TheRunningInputLendsTheMenuModesItsFlagAndReset) {
    AppSubsystems subsystems;
    SetAppSubsystems(&subsystems);
    EXPECT_EQ(FrontendEx::GetFexMenuModeApplication(), nullptr);
    ASSERT_TRUE(subsystems.InitializeInput(ZKKR::GetFallbackHeap(), nullptr, 0));
    FrontendEx::FexMenuModeApplication* hooks = FrontendEx::GetFexMenuModeApplication();
    ASSERT_NE(hooks, nullptr);
    ASSERT_NE(subsystems.GetAppInput(), nullptr);

    hooks->SetInputFlag(0);
    EXPECT_EQ(subsystems.GetInputSuspendFlag(), 0);
    hooks->SetInputFlag(1);
    EXPECT_EQ(subsystems.GetInputSuspendFlag(), 1);

    // Mode 7 resets the input as its popup closes: this frame's presses are gone.
    auto& pad = const_cast<AppPadState&>(subsystems.GetAppInput()->GetPadState(0));
    pad.pressed = 0x10000;
    pad.clickPending = 1;
    FeManager manager;
    FrontendEx::FexMenuMode mode(7);
    mode.Begin(&manager);
    EXPECT_EQ(pad.pressed, 0x10000u);
    mode.End(&manager);
    EXPECT_EQ(pad.pressed, 0u);
    EXPECT_EQ(pad.clickPending, 0u);

    hooks->SetInputFlag(0);
    subsystems.FinalizeInput();
    EXPECT_EQ(FrontendEx::GetFexMenuModeApplication(), nullptr);
    EXPECT_EQ(subsystems.GetInputSuspendFlag(), 1);
    subsystems.ResetInputState();  // without input: nothing
    SetAppSubsystems(nullptr);
}

}  // namespace AppMenuModeHooksTest
