// What a test steers of the software-keyboard stand-in: whether the platform shows its text
// input, its status and the text entered, and how often Dismiss closed it. It answers while
// registered, which the first GetSoftwareKeyboardStandInControl does.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Input/SoftwareKeyboardStandIn.h"

struct SoftwareKeyboardStandInState {
    bool platformShows = true;
    zk_int32 status = 0;
    std::u16string enteredText;
    zk_int32 dismissCount = 0;
};

struct SoftwareKeyboardStandInControl final : SoftwareKeyboardStandInAnswers, SoftwareKeyboardStandInState {
    bool PlatformShows() const override { return platformShows; }
    zk_int32 GetStatus() const override { return status; }
    std::u16string GetEnteredText() const override { return enteredText; }
    void RecordDismiss() override { ++dismissCount; }
};

inline SoftwareKeyboardStandInControl& GetSoftwareKeyboardStandInControl() {
    static SoftwareKeyboardStandInControl control;
    static const bool registered = (SetSoftwareKeyboardStandInAnswers(&control), true);
    (void)registered;
    return control;
}
inline void ResetSoftwareKeyboardStandInControl() {
    static_cast<SoftwareKeyboardStandInState&>(GetSoftwareKeyboardStandInControl()) = SoftwareKeyboardStandInState();
}
