/*
 * Checks how a rotation limit pulls a quaternion's x, y and z into a box (shape 0) or an ellipsoid
 * (shapes 1 and 2) and rebuilds w to unit length, while leaving rotations already inside
 * untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Title/Source/Graphics/Animation/Skeleton/RotationLimit.h"

namespace RotationLimitTestSupport {

RotationLimit Limit(zk_int32 shape, Vector4 minimum, Vector4 maximum) {
    RotationLimit limit;
    limit.minimum = minimum;
    limit.maximum = maximum;
    limit.shape = shape;
    return limit;
}

// Gives 1 on the surface, less inside and more outside. The half extents in `h` must not be zero.
float EllipsoidValue(const Vector4& e, const Vector4& c, const Vector4& h) {
    float x = (e.x - c.x) / h.x, y = (e.y - c.y) / h.y, z = (e.z - c.z) / h.z;
    return x * x + y * y + z * z;
}

}  // namespace RotationLimitTestSupport

using namespace RotationLimitTestSupport;

TEST(RotationLimit, BoxClampsTheVectorPartAndRebuildsW) {
    RotationLimit box = Limit(0, {-0.5f, -0.5f, -0.5f, 0}, {0.5f, 0.5f, 0.5f, 0});
    Vector4 out = box.Clamp({0.7f, 0, 0, std::sqrt(1 - 0.49f)});
    EXPECT_FLOAT_EQ(out.x, 0.5f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 0.0f);
    // Unit length leaves w = sqrt(1 - 0.5 * 0.5).
    EXPECT_FLOAT_EQ(out.w, std::sqrt(0.75f));
    // A negative w is turned to the same rotation with w ≥ 0 before limiting.
    Vector4 flipped = box.Clamp({-0.7f, 0, 0, -std::sqrt(1 - 0.49f)});
    EXPECT_FLOAT_EQ(flipped.x, 0.5f);
    EXPECT_GT(flipped.w, 0.0f);
}

TEST(RotationLimit, RotationsInsideComeBackBitForBit) {
    // The second input has a negative w and must come back with it, so the sign is only turned
    // when limiting is needed. Neither input has unit length, so normalizing would show as well.
    const Vector4 inputs[] = {{0.1f, -0.2f, 0.3f, 0.9f}, {0.1f, -0.2f, 0.3f, -0.9f}};
    for (zk_int32 shape : {0, 1, 2}) {
        RotationLimit limit = Limit(shape, {-0.5f, -0.5f, -0.5f, 0}, {0.5f, 0.5f, 0.5f, 0});
        for (const Vector4& q : inputs) {
            Vector4 out = limit.Clamp(q);
            EXPECT_EQ(0, std::memcmp(&out, &q, sizeof q)) << "shape " << shape << " w " << q.w;
        }
    }
}

TEST(RotationLimit, EllipsoidShapesLandOnTheSurface) {
    const Vector4 minimum = {-0.2f, -0.4f, 0.0f, 0};
    const Vector4 maximum = {0.2f, 0.4f, 0.6f, 0};
    // Centre and half extent follow from the bounds: z runs from 0 to 0.6, giving 0.3 for both.
    const Vector4 c = {0, 0, 0.3f, 0};
    const Vector4 h = {0.2f, 0.4f, 0.3f, 0};
    // Shape 1, outside along y only: the point on the surface along that axis.
    Vector4 out = Limit(1, minimum, maximum).Clamp({0, 0.8f, 0.3f, 0.5f});
    EXPECT_NEAR(out.x, 0, 1e-6f);
    EXPECT_NEAR(out.y, 0.4f, 1e-6f);
    EXPECT_NEAR(out.z, 0.3f, 1e-6f);
    EXPECT_NEAR(EllipsoidValue(out, c, h), 1.0f, 1e-5f);
    EXPECT_NEAR(out.w, std::sqrt(1 - 0.16f - 0.09f), 1e-6f);
    // Shape 2, outside diagonally: near the surface after its seven bisection steps.
    Vector4 nearest = Limit(2, minimum, maximum).Clamp({0.3f, 0.3f, 0.6f, 0.5f});
    // The input has a value of about 3.8, and bisection only gets close to the surface, hence the
    // wide tolerance.
    EXPECT_NEAR(EllipsoidValue(nearest, c, h), 1.0f, 0.1f);
    EXPECT_GE(nearest.w, 0.0f);
}
