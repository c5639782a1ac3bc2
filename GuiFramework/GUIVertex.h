// The vertex of every GUI primitive: 28 bytes, matching the GUI's vertex declaration 0 (position
// as three floats, colour, texture coordinate as three floats). Callers pass a stride of 28.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace GuiFramework {

struct GUIVertex {
    zk_float32 x, y, z;  // pixels relative to the current origin; z is the context's depth
    zk_uint32 color;     // A8R8G8B8
    zk_float32 u, v, w;  // w only for cube maps, where (u, v, w) is a direction
};
static_assert(sizeof(GUIVertex) == 28, "GUI vertices are 28 bytes");

}  // namespace GuiFramework
