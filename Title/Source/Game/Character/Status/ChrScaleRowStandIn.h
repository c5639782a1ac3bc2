// Stand-in for: combat — character scaling rows
// The factor of a character's scaling mode, which the hit-point control and the character's
// vitals maximum scale by, until the scaling row's table is known: the row's two percentages
// answer 150 and 200 for every character, the scaling the character has used so far.
//
// Delete when the scaling rows land. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

// Mode 1: the row's first percentage x 0.01; mode 2: its second; 1.0 for any other mode (and
// without a row).
inline zk_float32 GetChrScaleFactor(const CharacterCtrl* character, zk_uint8 mode) {
    (void)character;
    const zk_float32 percentages[2] = {150.0f, 200.0f};
    if (mode != 1 && mode != 2) return 1.0f;
    return percentages[mode - 1] * 0.01f;
}
