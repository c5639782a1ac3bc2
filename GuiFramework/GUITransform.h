// The modulation colour handed to the GUI shaders and the drawing origin in screen pixels.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace GuiFramework {

struct GUITransform {
    zk_uint32 color;  // A8R8G8B8
    zk_float32 x, y;
};

}  // namespace GuiFramework
