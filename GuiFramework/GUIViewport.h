// The back end's viewport in float pixels.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace GuiFramework {

struct GUIViewport {
    zk_float32 x, y, width, height, minDepth, maxDepth;
};

}  // namespace GuiFramework
