#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "ClassLibrary/Core/Math/ZKPrincipalAxes.h"
#include "MathTestSupport.h"

namespace ZKPrincipalAxesTest {

using namespace mathtest;

TEST(PrincipalAxesTest, PerpendicularVectors) {
    struct Case {
        Vector4 v, u;
    } cases[] = {{{1, 2, 3, 0}, {5, -1, -1, 0}}, {{1, 2, -3, 0}, {5, -1, 1, 0}}, {{0, 0, 0, 0}, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        Vector4 u, w;
        PerpendicularPair(&c.v, &u, &w);
        ExpectVectorNear(u, c.u, 0);
        float v3[3] = {c.v.x, c.v.y, c.v.z}, u3[3], w3[3];
        PerpendicularPair(v3, u3, w3);
        EXPECT_EQ(u3[0], c.u.x);
        EXPECT_EQ(w3[2], w.z);
    }
    std::mt19937 random(5u);
    std::uniform_real_distribution<float> coordinate(-1, 1);
    for (int i = 0; i < 100; ++i) {
        Vector4 v = {coordinate(random), coordinate(random), coordinate(random), 0};
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        v = {v.x / length, v.y / length, v.z / length, 0};
        Vector4 u, w;
        PerpendicularBasis(&v, &u, &w);
        EXPECT_NEAR(u.x * u.x + u.y * u.y + u.z * u.z, 1, 1e-5f);
        EXPECT_NEAR(w.x * w.x + w.y * w.y + w.z * w.z, 1, 1e-5f);
        EXPECT_NEAR(u.x * v.x + u.y * v.y + u.z * v.z, 0, 1e-5f);
        EXPECT_NEAR(u.x * w.x + u.y * w.y + u.z * w.z, 0, 1e-5f);
        EXPECT_EQ(u.w, 0.0f);
        EXPECT_EQ(w.w, 0.0f);
    }
    Vector4 u, w;
    PerpendicularBasis(Addr(Vector4{0, 0, 0, 0}), &u, &w);
    ExpectVectorNear(u, {0, 0, 0, 0}, 0);
}

TEST(PrincipalAxesTest, GramSchmidtForms) {
    float rows[3][3] = {{1, 0, 0}, {1, 1, 0}, {2, 1, 1}};
    Orthonormalize3(rows);
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(rows[i][k], identity[i][k], 1e-7f);

    const Vector4 source[3] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {2, 1, 1, 0}};
    Vector4 copy[3];
    Orthonormalize3V(copy, source);
    ExpectVectorNear(copy[1], {0, 1, 0, 0}, 1e-7f);
    ExpectVectorNear(copy[2], {0, 0, 1, 0}, 1e-7f);
    ExpectVectorNear(source[1], {1, 1, 0, 0}, 0);  // the copy form leaves its input alone

    Vector4 four[4] = {{2, 0, 0, 0}, {1, 3, 0, 0}, {1, 1, 4, 0}, {1, 1, 1, 5}};
    Orthonormalize4V(four);
    ExpectVectorNear(four[3], {0, 0, 0, 1}, 1e-7f);

    // A zero row stays zero instead of turning into NaN.
    float dependent[3][3] = {{1, 0, 0}, {2, 0, 0}, {0, 1, 0}};
    Orthonormalize3(dependent);
    EXPECT_EQ(dependent[1][0], 0.0f);
    EXPECT_NEAR(dependent[2][1], 1.0f, 1e-7f);
}

TEST(PrincipalAxesTest, QuaternionProductRows) {
    Vector4 rows[3];
    QuaternionProductRows(Addr(Vector4{1, 2, 3, 4}), rows);
    ExpectVectorNear(rows[0], {3, 4, -1, -2}, 0);
    ExpectVectorNear(rows[1], {-4, 3, -2, 1}, 0);
    ExpectVectorNear(rows[2], {-2, 1, 4, -3}, 0);
}

TEST(PrincipalAxesTest, HypotAndComparison) {
    EXPECT_EQ(Hypot(3, 4), 5.0f);
    EXPECT_EQ(Hypot(-4, 3), 5.0f);
    EXPECT_EQ(Hypot(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(Hypot(3e30f, 4e30f), 5e30f);  // no overflow
    const float a = 1, b = 2;
    EXPECT_TRUE(FloatLess(&a, &b));
    EXPECT_FALSE(FloatLess(&b, &a));
    EXPECT_FALSE(FloatLess(&a, &a));
}

TEST(PrincipalAxesTest, EigenSolverDiagonalisesSymmetricMatrices) {
    std::mt19937 random(11u);
    std::uniform_real_distribution<float> value(-3, 3);
    for (int trial = 0; trial < 50; ++trial) {
        const float m01 = value(random), m02 = value(random), m12 = value(random);
        const float m[9] = {value(random), m01, m02, m01, value(random), m12, m02, m12, value(random)};
        EigenSystem3 system;
        Tridiagonalize3(m, &system);
        ASSERT_TRUE(QLAlgorithm3(&system));
        SortEigen3(&system, 0, 2);
        EXPECT_LE(system.diagonal[0], system.diagonal[1]);
        EXPECT_LE(system.diagonal[1], system.diagonal[2]);
        for (int i = 0; i < 3; ++i) {  // M·v = λ·v for each column v
            for (int r = 0; r < 3; ++r) {
                float mv = 0;
                for (int k = 0; k < 3; ++k) mv += m[r * 3 + k] * system.matrix[k * 3 + i];
                EXPECT_NEAR(mv, system.diagonal[i] * system.matrix[r * 3 + i], 1e-4f) << trial;
            }
        }
    }
}

TEST(PrincipalAxesTest, QLGivesUpAfter32Sweeps) {
    EigenSystem3 system = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 2, 3}, {std::numeric_limits<float>::quiet_NaN(), 0, 0}};
    EXPECT_FALSE(QLAlgorithm3(&system));
    EigenSystem2 small = {{1, 0, 0, 1}, {1, 2}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    EXPECT_FALSE(QLAlgorithm2(&small));
    EigenSystem2 fine = {{1, 0, 0, 1}, {2, 2}, {1, 0}};
    EXPECT_TRUE(QLAlgorithm2(&fine));
    EXPECT_NEAR(std::min(fine.diagonal[0], fine.diagonal[1]), 1.0f, 1e-6f);
    EXPECT_NEAR(std::max(fine.diagonal[0], fine.diagonal[1]), 3.0f, 1e-6f);
}

TEST(PrincipalAxesTest, SortsEveryOrderOfThreeAndTwo) {
    const float orders[][3] = {{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1},
                               {2, 2, 1}, {1, 2, 1}, {2, 1, 1}, {1, 1, 1}};
    for (const auto& order : orders) {
        EigenSystem3 system = {};
        for (int i = 0; i < 3; ++i) {
            system.diagonal[i] = order[i];
            for (int k = 0; k < 3; ++k) system.matrix[k * 3 + i] = order[i] * 10 + k;  // column tagged by value
        }
        SortEigen3(&system, 0, 2);
        for (int i = 0; i < 3; ++i) {
            if (i > 0) {
                EXPECT_LE(system.diagonal[i - 1], system.diagonal[i]);
            }
            EXPECT_EQ(system.matrix[3 + i], system.diagonal[i] * 10 + 1);  // the column moved with its value
        }
    }
    EigenSystem2 two = {{0, 1, 0, 1}, {5, 4}, {0, 0}};
    SortEigen2(&two, 0, 1);
    EXPECT_EQ(two.diagonal[0], 4.0f);
    EXPECT_EQ(two.matrix[0], 1.0f);
}

TEST(PrincipalAxesTest, PointsOnTheXAxis) {
    const float points[6] = {-1, 0, 0, 1, 0, 0};
    float mean[3], axes[9], variances[3];
    PrincipalAxes3(points, 2, mean, axes, variances);
    const float expectedAxes[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(axes[i], expectedAxes[i]) << i;
    EXPECT_EQ(variances[0], 0.0f);
    EXPECT_EQ(variances[1], 0.0f);
    EXPECT_EQ(variances[2], 1.0f);
    EXPECT_EQ(mean[0], 0.0f);

    const Vector4 points4[2] = {{-1, 0, 0, 1}, {1, 0, 0, 1}};
    Vector4 mean4, axes4[3], variances4;
    PrincipalAxes4Rows(points4, 2, &mean4, axes4, &variances4);
    ExpectVectorNear(mean4, {0, 0, 0, 1}, 0);
    ExpectVectorNear(axes4[2], {1, 0, 0, 0}, 0);
    ExpectVectorNear(variances4, {0, 0, 1, 1}, 0);
}

TEST(PrincipalAxesTest, AllFormsAgreeOnAnElongatedCloud) {
    // Points along (1, 1, 0) with a little spread: the largest axis is that direction.
    std::mt19937 random(3u);
    std::normal_distribution<float> along(0, 3), across(0, 0.2f);
    const int n = 200;
    std::vector<float> p3(3 * n), p2(2 * n);
    std::vector<Vector4> p4(n);
    std::vector<zk_uint8> mask(n + 5, 1);
    for (int i = 0; i < n; ++i) {
        const float a = along(random), b = across(random), c = across(random);
        p4[i] = P(5 + (a + b) * 0.70710677f, -2 + (a - b) * 0.70710677f, 1 + c);
        p3[3 * i] = p4[i].x;
        p3[3 * i + 1] = p4[i].y;
        p3[3 * i + 2] = p4[i].z;
        p2[2 * i] = p4[i].x;
        p2[2 * i + 1] = p4[i].y;
    }
    for (int i = n; i < n + 5; ++i) mask[i] = 2;  // not taken
    p4.resize(n + 5, P(1000, 1000, 1000));
    p3.resize(3 * (n + 5), 1000);
    p2.resize(2 * (n + 5), 1000);

    float mean[3], axes[9], variances[3];
    PrincipalAxes3(p3.data(), n, mean, axes, variances);
    EXPECT_NEAR(std::fabs(axes[6] * 0.70710677f + axes[7] * 0.70710677f), 1.0f, 1e-3f);
    EXPECT_NEAR(mean[0], 5.0f, 0.5f);
    for (int i = 0; i < 3; ++i) {  // orthonormal rows
        for (int j = 0; j < 3; ++j) {
            float dot = 0;
            for (int k = 0; k < 3; ++k) dot += axes[i * 3 + k] * axes[j * 3 + k];
            EXPECT_NEAR(dot, i == j ? 1.0f : 0.0f, 1e-5f);
        }
    }

    float maskedMean[3] = {0, 0, 0}, maskedAxes[9], maskedVariances[3];
    PrincipalAxes3Masked(p3.data(), mask.data(), n + 5, maskedMean, maskedAxes, maskedVariances);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(maskedVariances[i], variances[i], 1e-4f);

    float mean4[3], variances4[3];
    Vector4 axes4[3];
    PrincipalAxes4(p4.data(), n, mean4, axes4, variances4);
    float maskedMean4[3] = {0, 0, 0}, maskedVariances4[3];
    Vector4 maskedAxes4[3];
    PrincipalAxes4Masked(p4.data(), mask.data(), n + 5, maskedMean4, maskedAxes4, maskedVariances4);
    Vector4 rowsMean, rowsAxes[3], rowsVariances;
    PrincipalAxes4RowsMasked(p4.data(), mask.data(), n + 5, &rowsMean, rowsAxes, &rowsVariances);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(variances4[i], variances[i], 1e-4f);
        EXPECT_NEAR(maskedVariances4[i], variances[i], 1e-4f);
        EXPECT_NEAR(maskedMean4[i], mean[i], 1e-4f);
        EXPECT_EQ(axes4[i].w, 0.0f);
        EXPECT_EQ(rowsAxes[i].w, 0.0f);
    }
    EXPECT_NEAR(rowsVariances.z, variances[2], 1e-3f);
    EXPECT_EQ(rowsVariances.w, 1.0f);
    EXPECT_NEAR(rowsMean.w, 1.0f, 1e-6f);

    float mean2[2], axes2[4], variances2[2];
    PrincipalAxes2(p2.data(), n, mean2, axes2, variances2);
    EXPECT_NEAR(std::fabs(axes2[2] + axes2[3]) * 0.70710677f, 1.0f, 1e-3f);
    EXPECT_LT(variances2[0], variances2[1]);
    float maskedMean2[2] = {0, 0}, maskedAxes2[4], maskedVariances2[2];
    PrincipalAxes2Masked(p2.data(), mask.data(), n + 5, maskedMean2, maskedAxes2, maskedVariances2);
    EXPECT_NEAR(maskedVariances2[1], variances2[1], 1e-3f);
    EXPECT_NEAR(maskedMean2[0], mean2[0], 1e-4f);
}

}  // namespace ZKPrincipalAxesTest
