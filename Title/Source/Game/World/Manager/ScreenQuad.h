// A coloured quad in screen units ((0, 0) top left, (1, 1) bottom right), drawn through the
// context as a triangle strip of four vertices of kScreenQuadStride bytes: clip-space position
// (x, y, 0, 1), then the colour (r, g, b, a) as floats.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class IDrawContext;

inline constexpr zk_uint32 kScreenQuadStride = 32;
void DrawScreenQuad(IDrawContext* context, zk_float32 x0, zk_float32 y0, zk_float32 x1, zk_float32 y1,
                    const zk_float32 (&colour)[4]);
