// The axis-aligned box of a particle system or cluster: minimum then maximum corner, w 1.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace FFX {

struct FXBounds {
    Vector4 minimum;
    Vector4 maximum;
};

}  // namespace FFX
