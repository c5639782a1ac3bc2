#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ClassLibrary/Core/Math/ZKLaneMath.h"
#include "Fixtures/FXParamRecordFixture.h"

using namespace FFX;
using ZKTest::FXRecordBuffer;
using ZKTest::FXWord;

namespace FXParamEvaluateTestDetail {

zk_float32 At(const FXRecordBuffer& b, zk_float32 time, const zk_float32* runtime = nullptr, zk_uint32 seed = 1) {
    return FXEvaluateParam(&b.record, time, runtime, &seed);
}

}  // namespace FXParamEvaluateTestDetail

namespace {

using FXParamEvaluateTestDetail::At;

TEST(FXParamEvaluate, StepLinearAndCubicFollowTheirSearches) {
    const FXRecordBuffer step(0, {FXWord(3), 0, 1, 2, 10, 20, 30});
    EXPECT_EQ(At(step, -1.0f), 10.0f);
    EXPECT_EQ(At(step, 0.5f), 10.0f);
    EXPECT_EQ(At(step, 1.0f), 20.0f);
    EXPECT_EQ(At(step, 5.0f), 30.0f);

    const FXRecordBuffer linear(4, {FXWord(2), 0, 1, 0, 10});
    EXPECT_EQ(At(linear, -1.0f), -10.0f);  // the first segment continued, not clamped
    EXPECT_EQ(At(linear, 0.25f), 2.5f);
    EXPECT_EQ(At(linear, 3.0f), 10.0f);

    // Two keys at one time: the search stops at the later key; before it the segment has length 0.
    const FXRecordBuffer doubled(4, {FXWord(2), 1, 1, 4, 8});
    EXPECT_EQ(At(doubled, 1.0f), 8.0f);
    EXPECT_EQ(At(doubled, 0.5f), 4.0f);

    const zk_float32 q = 0.7853982f;
    const FXRecordBuffer eased(8, {FXWord(2), 0, 2, 0, 10, 0, 0, q, 0});
    EXPECT_NEAR(At(eased, 1.0f), 2.9174244f, 1e-4f);
    EXPECT_EQ(At(eased, -1.0f), 0.0f);
    EXPECT_EQ(At(eased, 3.0f), 10.0f);
    EXPECT_EQ(At(eased, std::nanf("")), 0.0f);  // a NaN time takes the first key
    const FXRecordBuffer straight(8, {FXWord(2), 0, 1, 0, 1, q, q, q, q});
    for (zk_float32 t : {0.1f, 0.5f, 0.9f}) EXPECT_NEAR(At(straight, t), t, 1e-5f);
    const FXRecordBuffer flat(8, {FXWord(2), 0, 1, 0, 1, 0, 0, 0, 0});
    EXPECT_NEAR(At(flat, 1e-3f), 0.0f, 1e-4f);
    EXPECT_NEAR(At(flat, 1.0f - 1e-3f), 1.0f, 1e-4f);
}

TEST(FXParamEvaluate, CyclicCodesWrapTheTimeKeepingItsSign) {
    const FXRecordBuffer step(12, {FXWord(3), 0, 1, 3, 1, 2, 3});
    EXPECT_EQ(At(step, 4.0f), 2.0f);
    EXPECT_EQ(At(step, 7.5f), 2.0f);
    EXPECT_EQ(At(step, -0.5f), 1.0f);
    const FXRecordBuffer linear(16, {FXWord(2), 0, 2, 0, 4});
    EXPECT_EQ(At(linear, 3.0f), 2.0f);
    EXPECT_EQ(At(linear, 4.0f), 0.0f);
    EXPECT_EQ(At(linear, -1.0f), -2.0f);
}

TEST(FXParamEvaluate, ModifiersScaleByTheRandomFactorAndTheRuntimeValue) {
    const zk_float32 runtime[2] = {3.0f, 5.0f};
    const FXRecordBuffer scaled(26, {2.0f, FXWord(1)});
    EXPECT_EQ(At(scaled, 0.0f, runtime), 10.0f);

    // Base 1, range 0: the value unscaled, and the state still advances once.
    const FXRecordBuffer unit(25, {7.0f, 1.0f, 0.0f});
    zk_uint32 state = 99;
    EXPECT_EQ(FXEvaluateParam(&unit.record, 0.0f, nullptr, &state), 7.0f);
    zk_uint32 expected = 99;
    FXRandomFraction(&expected);
    EXPECT_EQ(state, expected);

    // Copies of one seed agree; one state passed twice gives two draws.
    const FXRecordBuffer random(25, {1.0f, 2.0f, 2.0f});
    zk_uint32 a = 12345;
    zk_uint32 b = 12345;
    const zk_float32 first = FXEvaluateParam(&random.record, 0.0f, nullptr, &a);
    EXPECT_EQ(FXEvaluateParam(&random.record, 0.0f, nullptr, &b), first);
    EXPECT_NE(FXEvaluateParam(&random.record, 0.0f, nullptr, &a), first);
    EXPECT_GE(first, 2.0f);
    EXPECT_LT(first, 4.0f);

    // Both: the random factor, then the runtime value.
    const FXRecordBuffer both(27, {2.0f, 0.5f, 1.0f, FXWord(0)});
    zk_uint32 s = 77;
    zk_uint32 mirror = 77;
    const zk_float32 r = FXRandomFraction(&mirror);
    EXPECT_EQ(FXEvaluateParam(&both.record, 0.0f, runtime, &s), (2.0f * (r * 1.0f + 0.5f)) * 3.0f);
    const FXRecordBuffer zero(28, {});
    EXPECT_EQ(FXEvaluateParam(&zero.record, 5.0f, nullptr, &s), 0.0f);
}

TEST(FXParamEvaluate, RandomFractionIsTheXorshiftStepsLowBits) {
    zk_uint32 s = 1;
    const zk_float32 r = FXRandomFraction(&s);
    zk_uint32 t = 1;
    t ^= t << 13;
    t ^= t >> 17;
    t ^= t << 5;
    EXPECT_EQ(s, t);
    EXPECT_EQ(r, static_cast<zk_float32>(t & 0x7FFFFF) / 8388608.0f);
}

TEST(FXParamEvaluate, MaximumIsTheLargestValueTimesTheModifiers) {
    const zk_float32 runtime[1] = {3.0f};
    const FXRecordBuffer both(27, {2.0f, 0.5f, 1.0f, FXWord(0)});
    const FXRecordBuffer negative(0, {FXWord(2), 0, 1, -4, -2});
    const FXRecordBuffer zero(28, {});
    const FXRecordBuffer random(5, {FXWord(3), 0, 1, 2, 1, 5, 3, 0.5f, 1.0f});
    // Cubic codes skip the angles to reach the modifier.
    const FXRecordBuffer cubic(22, {FXWord(1), 1, 4, 9, 9, FXWord(0)});
    EXPECT_EQ(FXGetParamMaximum(&both.record, runtime), 9.0f);
    EXPECT_EQ(FXGetParamMaximum(&negative.record, nullptr), -2.0f);
    EXPECT_EQ(FXGetParamMaximum(&zero.record, nullptr), 0.0f);
    EXPECT_EQ(FXGetParamMaximum(&random.record, nullptr), 7.5f);
    EXPECT_EQ(FXGetParamMaximum(&cubic.record, runtime), 12.0f);
}

// Four lanes against the scalar form on every code, over times before, inside and after the
// keys, with modifier data and runtime values.
TEST(FXParamEvaluate, FourLanesMatchTheScalarForm) {
    const zk_float32 runtime[2] = {1.5f, -2.0f};
    const zk_float32 times[] = {-7.3f, -1.0f, 0.0f, 0.3f, 1.0f, 1.7f, 2.5f, 3.9f, 4.0f, 11.2f, 1e8f, -3e7f};
    for (zk_uint32 code = 0; code < kParamTypeCount; ++code) {
        FXRecordBuffer b;
        std::vector<zk_float32> words;
        if (code < 24) {
            words = {FXWord(4), 0.0f, 1.0f, 2.5f, 4.0f, 3.0f, -1.0f, 8.0f, 2.0f};
            if ((code % 12) / 4 == 2) words.insert(words.end(), {0.2f, 1.3f, 0.7f, 0.0f, 0.4f, 1.5f, 0.9f, 0.0f});
        } else if (code < 28) {
            words = {6.5f};
        }
        if (code < 28 && code % 4 == 1) words.insert(words.end(), {0.5f, 2.0f});
        if (code < 28 && code % 4 == 2) words.push_back(FXWord(1));
        if (code < 28 && code % 4 == 3) words.insert(words.end(), {0.5f, 2.0f, FXWord(0)});
        b.record.type = code;
        SetRecordData(&b.record, b.data);
        if (!words.empty()) std::memcpy(b.data, words.data(), words.size() * 4);
        const bool linear = code < 24 && (code % 12) / 4 == 1;
        const bool cyclic = code >= 12 && code < 24;
        for (zk_size_t i = 0; i + 4 <= sizeof(times) / sizeof(times[0]); i += 2) {
            alignas(16) zk_float32 in[4] = {times[i], times[i + 1], times[i + 2], times[i + 3]};
            alignas(16) zk_uint32 states[4] = {11u, 22u + static_cast<zk_uint32>(i), 33u, 44u};
            zk_uint32 copies[4];
            std::memcpy(copies, states, sizeof(copies));
            alignas(16) zk_float32 out[4];
            _mm_store_ps(out, FXEvaluateParam4(&b.record, _mm_load_ps(in), runtime, states));
            // Cyclic lanes are compared at the time the lanes wrapped to, on the plain code.
            alignas(16) zk_float32 wrapped[4];
            _mm_store_ps(wrapped, Remainder4(_mm_load_ps(in), _mm_set1_ps(4.0f)));
            FXRecordBuffer plain;
            plain.record.type = cyclic ? code - 12 : code;
            SetRecordData(&plain.record, plain.data);
            std::memcpy(plain.data, b.data, sizeof(plain.data));
            for (int lane = 0; lane < 4; ++lane) {
                zk_uint32 seed = copies[lane];
                const zk_float32 expected =
                    FXEvaluateParam(&plain.record, cyclic ? wrapped[lane] : in[lane], runtime, &seed);
                EXPECT_EQ(seed, states[lane]) << "code " << code;
                // 1.5 x 2^-12 of the largest segment rise (9) times the largest scale (2.5 x 2); before
                // the first key (time 0, first segment 1 long) the factor's error grows with it.
                const zk_float32 t = cyclic ? wrapped[lane] : in[lane];
                const zk_float32 tolerance = linear ? 1.5f / 4096.0f * 9.0f * 5.0f * std::fmax(1.0f, -t) : 0.0f;
                EXPECT_NEAR(out[lane], expected, tolerance) << "code " << code << " time " << in[lane];
            }
        }
    }
}

}  // namespace
