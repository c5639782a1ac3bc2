// What a test steers of the pad settings stand-in: the settings record it answers while
// registered, which the first GetPadSettingsStandInControl does.
#pragma once

#include "Title/Source/Game/Input/PadSettingsStandIn.h"

struct PadSettingsStandInControl final : PadSettingsStandInAnswers {
    AppPadSettings padSettings;
    const AppPadSettings& GetPadSettings() const override { return padSettings; }
};

inline PadSettingsStandInControl& GetPadSettingsStandInControl() {
    static PadSettingsStandInControl control;
    static const bool registered = (SetPadSettingsStandInAnswers(&control), true);
    (void)registered;
    return control;
}
inline void ResetPadSettingsStandInControl() { GetPadSettingsStandInControl().padSettings = AppPadSettings(); }
