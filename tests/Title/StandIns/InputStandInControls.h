// Resets what tests steer of the input's stand-ins: the software keyboard, the GUI system and the
// pad settings.
#pragma once

#include "Title/StandIns/GuiStandInControl.h"
#include "Title/StandIns/PadSettingsStandInControl.h"
#include "Title/StandIns/SoftwareKeyboardStandInControl.h"

inline void ResetInputStandInControls() {
    ResetSoftwareKeyboardStandInControl();
    ResetGuiStandInControl();
    ResetPadSettingsStandInControl();
}
