// Small builders shared by the maths tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKShapes.h"

namespace mathtest {

inline Vector4 P(float x, float y, float z) { return Vector4{x, y, z, 1.0f}; }
inline Vector4 D(float x, float y, float z) { return Vector4{x, y, z, 0.0f}; }
inline Segment3 Seg(Vector4 origin, Vector4 direction) { return Segment3{origin, direction}; }
inline Rectangle3 Rect(Vector4 origin, Vector4 edge0, Vector4 edge1) { return Rectangle3{edge0, edge1, origin}; }
inline Triangle3 Tri(Vector4 vertex0, Vector4 edge0, Vector4 edge1) { return Triangle3{vertex0, edge0, edge1}; }

// Address of a temporary, valid to the end of the full expression.
template <typename T>
const T* Addr(const T& value) {
    return &value;
}

inline unsigned Bits(float f) {
    unsigned u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

inline void ExpectVectorNear(const Vector4& actual, const Vector4& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

inline void ExpectMatrixNear(const Matrix44& a, const Matrix44& b, float tolerance) {
    for (int i = 0; i < 4; ++i) ExpectVectorNear(a.row[i], b.row[i], tolerance);
}

// A box along the world axes, as an oriented box.
inline Obb AxisBox(Vector4 center, Vector4 half) { return Obb{half, D(1, 0, 0), D(0, 1, 0), D(0, 0, 1), center}; }

// Shapes several tests measure against.
// |x|, |y|, |z| <= 1 with outward normals.
inline const FrustumPlanes kUnitCube = {{{1, 0, 0, -1}, {-1, 0, 0, -1}, {0, 1, 0, -1}, {0, -1, 0, -1}, {0, 0, 1, -1}, {0, 0, -1, -1}}};
// The same cube as an axis-aligned and as an oriented box.
inline const Aabb kUnitAabb = {P(-1, -1, -1), P(1, 1, 1)};
inline const Obb kUnitObb = AxisBox(P(0, 0, 0), D(1, 1, 1));
// The unit square and the unit right triangle in the z = 0 plane, corner at the origin.
inline const Rectangle3 kUnitRectangle = Rect(P(0, 0, 0), D(1, 0, 0), D(0, 1, 0));
inline const Triangle3 kUnitTriangle = Tri(P(0, 0, 0), D(1, 0, 0), D(0, 1, 0));
// The plane z = 1.
inline const Vector4 kPlaneZ1 = {0, 0, 1, -1};
// No motion.
inline const Vector4 kStill = D(0, 0, 0);

}  // namespace mathtest
