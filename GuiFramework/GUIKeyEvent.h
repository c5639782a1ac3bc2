// One keyboard event for the GUI: a virtual key (0 for a character event) or a character, with
// its flags and whether the key was already down.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace GuiFramework {

struct GUIKeyEvent {
    static constexpr zk_uint16 kDown = 0x1u, kUp = 0x2u, kAlt = 0x8u, kCtrl = 0x10u, kShift = 0x20u;
    zk_uint16 virtualKey = 0;
    zk_uint16 character = 0;
    zk_uint16 flags = 0;
    zk_uint16 repeat = 0;
};

}  // namespace GuiFramework
