// Resets what tests steer of the input's stand-ins (the GUI system) and the pad settings a test
// read.
#pragma once

#include "Title/Source/Game/Services/AppPadSettings.h"

inline void ResetInputStandInControls() {
    ResetPadSettings();
}
