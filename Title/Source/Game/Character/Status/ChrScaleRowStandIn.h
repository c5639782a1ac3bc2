// Stand-in for: character scaling rows
// The two percentages of the character's scaling row (modes 1 and 2) that the hit-point control
// and the character's vitals maximum scale by, until the row's table is known: 150 and 200 for
// every character, the scaling the character has used so far.
//
// Delete when the scaling rows land. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

// The percentages of the character's scaling row into out; false when it has none.
inline bool ChrScaleRowPercentages(const CharacterCtrl* character, zk_float32 (&out)[2]) {
    (void)character;
    out[0] = 150.0f;
    out[1] = 200.0f;
    return true;
}
