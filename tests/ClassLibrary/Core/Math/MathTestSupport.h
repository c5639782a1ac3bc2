// Small builders shared by the maths tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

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

}  // namespace mathtest
