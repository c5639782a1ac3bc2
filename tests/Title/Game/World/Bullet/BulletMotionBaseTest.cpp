// The motion base: a fresh motion, moving, taking a transform, and turning towards a direction
// (the same one, the opposite one, a general one and one that names no direction).
#include <gtest/gtest.h>

#include <cmath>

#include "Title/Source/Game/World/Bullet/BulletMotionBase.h"

namespace BulletMotionBaseTest {

void ExpectVector(const Vector4& v, zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 w,
                  zk_float32 eps = 1e-5f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
    EXPECT_NEAR(v.w, w, eps);
}

TEST(BulletMotionBase, AFreshMotionIsAtTheOriginWithNoTargetOrVelocity) {
    BulletMotionBase motion;
    ExpectVector(motion.GetPosition(), 0, 0, 0, 0, 0);
    for (zk_int32 i = 0; i < 4; ++i) {
        const Vector4& row = motion.GetTransform().row[i];
        ExpectVector(row, i == 0, i == 1, i == 2, i == 3, 0);
    }
    EXPECT_EQ(motion.GetTargetHandle(), 0u);
    ExpectVector(motion.GetVelocity(), 0, 0, 0, 0, 0);
    ExpectVector(motion.GetOrientation(), 0, 0, 0, 1);
}

TEST(BulletMotionBase, MoveToAndSetTransformKeepPositionAndTranslationTogether) {
    BulletMotionBase motion;
    motion.MoveTo(Vector4{1.0f, 2.0f, 3.0f, 0.0f});
    ExpectVector(motion.GetPosition(), 1, 2, 3, 1, 0);
    ExpectVector(motion.GetTransform().row[3], 1, 2, 3, 1, 0);

    // A quarter turn about y with a translation.
    Matrix44 m = Matrix44::Identity();
    MatrixRotationY(&m, 1.5707964f);
    m.row[3] = Vector4{4.0f, 5.0f, 6.0f, 1.0f};
    motion.SetTransform(m);
    ExpectVector(motion.GetPosition(), 4, 5, 6, 1, 0);
    const zk_float32 h = std::sqrt(0.5f);
    const Vector4 q = motion.GetStoredOrientation();
    // The quaternion of the axes, up to its sign.
    EXPECT_NEAR(std::fabs(q.y), h, 1e-5f);
    EXPECT_NEAR(std::fabs(q.w), h, 1e-5f);
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q.z, 0.0f, 1e-6f);
}

TEST(BulletMotionBase, TurnToBringsTheFlightAxisOntoTheDirectionAndKeepsThePosition) {
    struct Case {
        const char* name;
        Vector4 direction;
        Vector4 z;
    };
    const zk_float32 h = std::sqrt(0.5f);
    const Case cases[] = {
        {"the same direction", {0.0f, 0.0f, 5.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}},
        {"the opposite direction", {0.0f, 0.0f, -2.0f, 0.0f}, {0.0f, 0.0f, -1.0f, 0.0f}},
        {"a quarter turn", {3.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}},
        {"upwards at 45 degrees", {0.0f, 1.0f, 1.0f, 0.0f}, {0.0f, h, h, 0.0f}},
        {"no direction", {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BulletMotionBase motion;
        motion.MoveTo(Vector4{7.0f, 8.0f, 9.0f, 1.0f});
        motion.TurnTo(c.direction);
        const Matrix44& t = motion.GetTransform();
        ExpectVector(t.row[2], c.z.x, c.z.y, c.z.z, 0);
        ExpectVector(t.row[3], 7, 8, 9, 1, 0);
        ExpectVector(motion.GetPosition(), 7, 8, 9, 1, 0);
        // The axes stay a right-handed orthonormal set.
        const Vector4& x = t.row[0];
        const Vector4& y = t.row[1];
        EXPECT_NEAR(x.x * y.x + x.y * y.y + x.z * y.z, 0.0f, 1e-5f);
        EXPECT_NEAR(x.y * y.z - x.z * y.y, t.row[2].x, 1e-5f);
        EXPECT_NEAR(x.z * y.x - x.x * y.z, t.row[2].y, 1e-5f);
        EXPECT_NEAR(x.x * y.y - x.y * y.x, t.row[2].z, 1e-5f);
    }
}

TEST(BulletMotionBase, AHalfTurnStraightUpUsesTheSecondAxis) {
    // z pointing straight down: z x (0, 1, 0) is zero, so the half turn goes about z x (0, 0, 1).
    BulletMotionBase motion;
    Matrix44 m = Matrix44::Identity();
    MatrixRotationX(&m, 1.5707964f);  // z becomes (0, -1, 0)
    motion.SetTransform(m);
    ASSERT_NEAR(motion.GetTransform().row[2].y, -1.0f, 1e-6f);
    motion.TurnTo(Vector4{0.0f, 1.0f, 0.0f, 0.0f});
    ExpectVector(motion.GetTransform().row[2], 0, 1, 0, 0);
    // The recomputed orientation matches the new axes.
    const Vector4 q = motion.GetStoredOrientation();
    const Vector4 fresh = motion.GetOrientation();
    EXPECT_NEAR(std::fabs(q.x * fresh.x + q.y * fresh.y + q.z * fresh.z + q.w * fresh.w), 1.0f, 1e-5f);
}

}  // namespace BulletMotionBaseTest
