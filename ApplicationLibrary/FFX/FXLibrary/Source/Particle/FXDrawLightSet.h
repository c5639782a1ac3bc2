// One light set of the draw: the direction the light comes along and three colours, C0 (sky),
// C1 (ambient) and C2 (direct), each R, G, B and an unused fourth lane. The framework names light
// sets; the lit billboards read one per draw.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace FFX {

struct FXDrawLightSet {
    Vector4 direction;
    Vector4 colours[3];
};

}  // namespace FFX
