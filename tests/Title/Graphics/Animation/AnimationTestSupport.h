// Comparisons the animation tests share.
#pragma once

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace AnimationTestSupport {

// Compares x, y and z only; w is left unchecked.
inline void ExpectVector(const Vector4& v, float x, float y, float z, float tolerance = 1e-5f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// Compares component by component, so q and −q fail to match although they are the same rotation.
inline void ExpectQuat(const Vector4& q, const Vector4& expected, float tolerance = 1e-5f) {
    ExpectVector(q, expected.x, expected.y, expected.z, tolerance);
    EXPECT_NEAR(q.w, expected.w, tolerance);
}

}  // namespace AnimationTestSupport
