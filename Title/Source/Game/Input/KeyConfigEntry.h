// One binding of the player's key configuration: an action bit (0 to 63) bound to a physical key
// code (0 to 7 mouse buttons, 6 and 7 also the wheel, 11 and 12 double-clicks, 54 to 197 keyboard
// keys) with an optional modifier (0 none, 42 Shift, 43 Control, 44 Alt). Lists of entries are
// contiguous arrays with a count.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct KeyConfigEntry {
    zk_int32 action;
    zk_int32 key;
    zk_int32 modifier;
};

inline bool operator==(const KeyConfigEntry& a, const KeyConfigEntry& b) {
    return a.action == b.action && a.key == b.key && a.modifier == b.modifier;
}
