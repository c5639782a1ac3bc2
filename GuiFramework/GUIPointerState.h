// The pointer as the GUI system reads it once per frame: screen position, buttons and modifiers,
// and this frame's wheel movement.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace GuiFramework {

struct GUIPointerState {
    static constexpr zk_uint32 kLeft = 0x1u, kMiddle = 0x2u, kRight = 0x4u, kShift = 0x8u, kCtrl = 0x10u;
    zk_int32 x = 0;
    zk_int32 y = 0;
    zk_uint32 flags = 0;
    zk_int16 wheel = 0;
};

}  // namespace GuiFramework
