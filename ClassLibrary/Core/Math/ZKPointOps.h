// Two small operations beside the shared Vector4 and Matrix44 ones: scaling a packed three-float
// point (a direction scaled by a length before an effect is placed) and carrying a row vector into
// the frame of a matrix in place. The 3x3 rotation product lives in Matrix33::Multiply. No state.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

// Three packed floats with no fourth lane.
struct Point3f {
    zk_float32 x;
    zk_float32 y;
    zk_float32 z;
};
static_assert(sizeof(Point3f) == 12, "Point3f is three packed floats");

// out = (point.x * scale, point.y * scale, point.z * scale), each a single float product; out may
// be point itself. Returns out.
Point3f* ScaledPoint(const Point3f* point, zk_float32 scale, Point3f* out);

// vector = x * row 0 + y * row 1 + z * row 2 + w * row 3 of m, summed as
// (x * row 0 + y * row 1) + (z * row 2 + w * row 3) on all four lanes. All four components are read
// before any is written, so a row of m itself may be transformed. Returns vector for chaining.
Vector4& TransformInPlace(Vector4& vector, const Matrix44& m);
