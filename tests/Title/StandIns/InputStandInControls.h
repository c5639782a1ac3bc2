// Resets what tests steer of the input's stand-ins (the software keyboard and the GUI system) and
// the pad settings a test read.
#pragma once

#include "Title/StandIns/GuiStandInControl.h"
#include "Title/StandIns/SoftwareKeyboardStandInControl.h"
#include "Title/Source/Game/Services/AppPadSettings.h"

inline void ResetInputStandInControls() {
    ResetSoftwareKeyboardStandInControl();
    ResetGuiStandInControl();
    ResetPadSettings();
}
