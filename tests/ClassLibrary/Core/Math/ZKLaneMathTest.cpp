/*
 * Checks the four-lane SSE reciprocal and remainder, including a zero divisor and quotients too
 * large for integer conversion.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ClassLibrary/Core/Math/ZKLaneMath.h"

namespace {

TEST(ZKLaneMath, ReciprocalIsWithinTwelveBits) {
    alignas(16) float out[4];
    const float in[4] = {3.0f, -0.125f, 1e-3f, 7777.0f};
    _mm_store_ps(out, Reciprocal4(_mm_loadu_ps(in)));
    // Multiplying back by the input makes the error relative, so one bound suits both 1e-3 and
    // 7777.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i] * in[i], 1.0f, 1.5f / 4096.0f);
    _mm_store_ps(out, Reciprocal4(_mm_setzero_ps()));
    EXPECT_TRUE(std::isinf(out[0]));
}

TEST(ZKLaneMath, RemainderTruncatesTowardZeroBelowTwoToThe23) {
    alignas(16) float out[4];
    _mm_store_ps(out, Remainder4(_mm_setr_ps(7.5f, -7.5f, 3.0f, -0.5f), _mm_set1_ps(3.0f)));
    EXPECT_EQ(out[0], 1.5f);
    // -7.5 / 3 = -2.5 truncates to -2, leaving -7.5 + 6 = -1.5; rounding down would leave 1.5.
    EXPECT_EQ(out[1], -1.5f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(out[3], -0.5f);
    // Quotients of 2^23 and more are whole: no conversion overflow, remainder 0.
    _mm_store_ps(out, Remainder4(_mm_setr_ps(3e9f, -1e20f, 8388608.0f, 5.0f), _mm_setr_ps(1.0f, 1.0f, 1.0f, 2.0f)));
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(out[3], 1.0f);
}

}  // namespace
