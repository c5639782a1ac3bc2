#include "ClassLibrary/Core/Kernel/ZKFloatMath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace ZKFloatMathTest {

TEST(ZKFloatMath, FastSineAndCosine) {
    const float halfPi = 1.5707964f;
    EXPECT_NEAR(ZKKR::FastSin(halfPi), 1.0f, FLT_EPSILON);
    EXPECT_EQ(ZKKR::FastCos(0.0f), 1.0f);
    EXPECT_EQ(ZKKR::FastSin(0.0f), 0.0f);
    for (float x = -100.0f; x <= 100.0f; x += 0.37f) {
        EXPECT_NEAR(ZKKR::FastSin(x), std::sin(x), 2e-5f) << x;
        EXPECT_NEAR(ZKKR::FastCos(x), std::cos(x), 2e-5f) << x;
        if (std::fabs(x) < 90.0f) {
            EXPECT_NEAR(ZKKR::FastSin(x + 6.2831855f), ZKKR::FastSin(x), 2e-5f) << x;
        }
    }
}

// The polynomial stays within 2e-6 of the library's arc sine over the whole domain, ends included.
TEST(ZKFloatMath, FastArcSineAndCosineFollowTheLibrary) {
    for (int i = -100; i <= 100; ++i) {
        const float x = i / 100.0f;
        EXPECT_NEAR(ZKKR::FastAsin(x), std::asin(x), 2e-6) << x;
        EXPECT_NEAR(ZKKR::FastAcos(x), std::acos(x), 2e-6) << x;
    }
    EXPECT_TRUE(std::isfinite(ZKKR::FastAsin(1.0f)));
    EXPECT_TRUE(std::isfinite(ZKKR::FastAsin(-1.0f)));
}

TEST(ZKFloatMath, Wrappers) {
    EXPECT_FLOAT_EQ(ZKKR::FloatDivide(1.0f, 4.0f), 0.25f);
    EXPECT_FLOAT_EQ(ZKKR::FloatPow(2.0f, 10.0f), 1024.0f);
    EXPECT_FLOAT_EQ(ZKKR::FloatAtan2(1.0f, 1.0f), 0.78539819f);
    int exponent = 0;
    EXPECT_FLOAT_EQ(ZKKR::FloatFrexp(8.0f, &exponent), 0.5f);
    EXPECT_EQ(exponent, 4);
    float whole = 0;
    EXPECT_FLOAT_EQ(ZKKR::FloatModf(2.75f, &whole), 0.75f);
    EXPECT_FLOAT_EQ(whole, 2.0f);
    EXPECT_FLOAT_EQ(ZKKR::FloatFmod(7.5f, 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(ZKKR::FloatLdexp(0.5f, 3), 4.0f);
}

}  // namespace ZKFloatMathTest
