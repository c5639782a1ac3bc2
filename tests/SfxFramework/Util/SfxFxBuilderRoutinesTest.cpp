// The scalar routines of the cluster builders: half packing (normal, subnormal, rounding and the
// overflow and NaN patterns), the xorshift fraction, clamping by reference, curve evaluation and
// the extension-entry integer read.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamListValues.h"
#include "SfxFramework/Source/Cluster/SfxClusterDrawParams.h"
#include "SfxFramework/Source/Util/SfxFxBuilderRoutines.h"
#include "tests/ApplicationLibrary/FFX/FXActionTestSupport.h"
#include "Fixtures/FXParamRecordFixture.h"

namespace SfxFxBuilderRoutinesTestDetail {

using namespace SfxFxBuilderRoutines;

// Checks the scalar helpers against worked answers, so that a change in rounding, in the reference
// chosen or in how a seed is used shows up as a failure. The plain tests pass literals to free
// functions and share no state. The list-reading tests run on a fixture that brings up the effect
// environment and then a parameter store, from which each test builds a short list mixing usable,
// wrongly typed and null entries. Output variables there start from a known value, so an untouched
// result can be told from a written one.
TEST(SfxFxBuilderRoutinesTest, FloatToHalfPacksNormalsSubnormalsAndRoundsToNearestEven) {
    const zk_float32 inf = std::numeric_limits<zk_float32>::infinity();
    // Halves near the top are 32 apart: 65504 is the largest finite one, and 65520 lies half way
    // to 65536. So 65519 rounds down to 0x7BFF, while the tie at 65520 goes to the even pattern,
    // which is infinity. 131040 is already out of range and its mantissa would also carry when
    // rounded; it must still give 0x7C00. At the bottom, 2^-24 is the smallest subnormal and 2^-26
    // rounds to zero.
    struct Case {
        zk_float32 value;
        zk_uint16 half;
    } cases[] = {
        {0.5f, 0x3800},          {std::ldexp(1.0f, -14), 0x0400}, {std::ldexp(1.0f, -15), 0x0200},
        {0.333333f, 0x3555},     {1.0f, 0x3C00},                  {-2.0f, 0xC000},
        {0.0f, 0x0000},          {-0.0f, 0x8000},                 {65504.0f, 0x7BFF},
        {65519.0f, 0x7BFF},      {65520.0f, 0x7C00},              {-65520.0f, 0xFC00},
        {100000.0f, 0x7C00},     {131040.0f, 0x7C00},             {1.0e30f, 0x7C00},
        {inf, 0x7C00},           {-inf, 0xFC00},                  {1.5f, 0x3E00},
        {std::ldexp(1.0f, -24), 0x0001}, {std::ldexp(1.0f, -26), 0x0000}, {1.0e-40f, 0x0000},
        // Ties go to the even mantissa: 1 + 2^-11 lies half way between 1 and the next half.
        {1.0f + std::ldexp(1.0f, -11), 0x3C00},   {1.0f + 3.0f * std::ldexp(1.0f, -11), 0x3C02},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatToHalf(c.value), c.half) << c.value;
    const zk_uint16 nan = FloatToHalf(std::numeric_limits<zk_float32>::quiet_NaN());
    // A NaN needs all five exponent bits set and a mantissa that is not zero, since a zero
    // mantissa would read as infinity. The payload itself is left open; only the sign is checked
    // besides.
    EXPECT_EQ(nan & 0x7C00, 0x7C00);
    EXPECT_NE(nan & 0x03FF, 0);
    EXPECT_EQ(FloatToHalf(-std::numeric_limits<zk_float32>::quiet_NaN()) & 0x8000, 0x8000);
}

TEST(SfxFxBuilderRoutinesTest, XorShiftFloatStepsTheStateAndStaysBelowOne) {
    zk_uint32 state = 1;
    // Shifts of left 13, right 17 and left 5 take 1 to 8193, leave it there, then give 8193 ^
    // 262176 = 270369. The answer is the low 23 bits over 2^23: 270369 / 8388608 = 0.0322305.
    EXPECT_FLOAT_EQ(XorShiftFloat(&state), 0.032230496f);
    EXPECT_EQ(state, 270369u);
    // Seeds start at 1 because zero is a fixed point of shift-xor steps and would never leave
    // zero.
    for (zk_uint32 seed = 1; seed < 20000; ++seed) {
        zk_uint32 s = seed;
        const zk_float32 f = XorShiftFloat(&s);
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
    // The state that steps to all 23 low bits set (each shift-xor undone in turn) gives the
    // largest answer, 1 - 2^-23.
    zk_uint32 x = 0x007FFFFFu;
    // The steps are undone last first: left 5, right 17, left 13. y keeps the stepped value while
    // x is refined; each pass of the first loop makes five more low bits right, so the loop counts
    // must cover all 32 bits.
    zk_uint32 y = x;
    for (int i = 0; i < 7; ++i) x = y ^ (x << 5);
    y = x;
    for (int i = 0; i < 2; ++i) x = y ^ (x >> 17);
    y = x;
    for (int i = 0; i < 3; ++i) x = y ^ (x << 13);
    // The call steps x forward again, so landing on 0x007FFFFF also proves that the inversion
    // above matches the routine's shifts and their order.
    EXPECT_EQ(XorShiftFloat(&x), 1.0f - std::ldexp(1.0f, -23));
    EXPECT_EQ(x, 0x007FFFFFu);
}

// Addresses are compared, not values, because the answer is one of the arguments itself. The
// arguments are named variables so that the returned reference stays valid.
TEST(SfxFxBuilderRoutinesTest, ClampRefAnswersTheChosenReference) {
    const float lo = 1.0f, hi = 3.0f;
    const float below = 0.0f, inside = 2.0f, above = 4.0f;
    EXPECT_EQ(&ClampRef(below, lo, hi), &lo);
    EXPECT_EQ(&ClampRef(inside, lo, hi), &inside);
    EXPECT_EQ(&ClampRef(above, lo, hi), &hi);
    // lo above hi: lo whenever x is below lo, hi otherwise.
    const float bigLo = 5.0f, smallHi = 2.0f;
    EXPECT_EQ(&ClampRef(below, bigLo, smallHi), &bigLo);
    EXPECT_EQ(&ClampRef(inside, bigLo, smallHi), &bigLo);
    EXPECT_EQ(&ClampRef(above, bigLo, smallHi), &bigLo);
    const float far = 6.0f;
    EXPECT_EQ(&ClampRef(far, bigLo, smallHi), &smallHi);
    // x equal to lo is not below it, so the test against hi decides: 5 is above 2 and hi is
    // answered.
    EXPECT_EQ(&ClampRef(bigLo, bigLo, smallHi), &smallHi);
}

TEST(SfxFxBuilderRoutinesTest, ScalarHelpers) {
    EXPECT_EQ(Clamp01(-0.5f), 0.0f);
    EXPECT_EQ(Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Clamp01(0.25f), 0.25f);
    EXPECT_EQ(GreaterMask(2.0f, 1.0f), 0xFFFFFFFFu);
    // The comparison is strict, so equal inputs give an empty mask.
    EXPECT_EQ(GreaterMask(1.0f, 1.0f), 0u);
    EXPECT_EQ(IsInfiniteMask(-std::numeric_limits<zk_float32>::infinity()), 0xFFFFFFFFu);
    EXPECT_EQ(IsInfiniteMask(std::numeric_limits<zk_float32>::max()), 0u);
    // The second operand is the one complemented, 0xF0F0 & ~0x3030, the reverse of the SSE and-not
    // operand order.
    EXPECT_EQ(AndNotWord(0xF0F0u, 0x3030u), 0xC0C0u);
    // The remainder takes the dividend's sign: -7 - 3 * (-2) = -1, where a floored modulo would
    // give 2.
    EXPECT_EQ(FModScalar(-7.0f, 3.0f), -1.0f);
    EXPECT_EQ(FloorScalar(-1.5f), -2.0f);
    EXPECT_EQ(ReciprocalScalar(4.0f), 0.25f);
    EXPECT_EQ(FloatLerp(2.0f, 6.0f, 0.25f), 3.0f);
    // Point, tangent, point, tangent: the ends are the points, the middle of a flat pair is theirs.
    EXPECT_EQ(FloatHermite(1.0f, 5.0f, 3.0f, -7.0f, 0.0f), 1.0f);
    EXPECT_EQ(FloatHermite(1.0f, 5.0f, 3.0f, -7.0f, 1.0f), 3.0f);
    EXPECT_FLOAT_EQ(FloatHermite(1.0f, 0.0f, 3.0f, 0.0f, 0.5f), 2.0f);
    // Only the first tangent is set, so the result is its weight t^3 - 2t^2 + t, which is 0.125 at
    // one half.
    EXPECT_FLOAT_EQ(FloatHermite(0.0f, 1.0f, 0.0f, 0.0f, 0.5f), 0.125f);
    const zk_uint32 one = 1, two = 2, otherTwo = 2;
    EXPECT_EQ(MaxUnsignedRef(&two, &one), &two);
    EXPECT_EQ(MaxUnsignedRef(&two, &otherTwo), &otherTwo);  // the second when equal
    // The product is rounded to float before the add: its 2^-24 term is lost.
    const zk_float32 a = 1.0f + std::ldexp(1.0f, -12), b = 1.0f + std::ldexp(1.0f, -12), c = -1.0f;
    // The exact product is 1 + 2^-11 + 2^-24, and the last term is a tie that rounds to even. A
    // fused multiply-add would keep it and fail this equality.
    EXPECT_EQ(FloatMulAdd(&a, &b, &c), std::ldexp(1.0f, -11));
    // This is c - a * b, or -1 - (1 + 2^-11).
    EXPECT_EQ(FloatNegMulSub(&a, &b, &c), -(std::ldexp(1.0f, -11) + 2.0f));
}

TEST(SfxFxBuilderRoutinesTest, EvaluateCurveScalarStoresTheCurveValue) {
    ZKTest::FXRecordBuffer constant{24, {2.5f}};
    zk_float32 out = -1.0f;
    zk_uint32 seed = 7;
    EvaluateCurveScalar(&out, 10.0f, &constant.record, nullptr, &seed);
    EXPECT_EQ(out, 2.5f);
    EXPECT_EQ(seed, 7u);  // a constant draws nothing
    ZKTest::FXRecordBuffer random{25, {1.0f, 0.0f, 1.0f}};
    // Each call gets its own copy of the seed, so the second draw does not depend on what the
    // first does to its state.
    zk_uint32 a = 7, b = 7;
    zk_float32 first = 0.0f, second = 0.0f;
    EvaluateCurveScalar(&first, 0.0f, &random.record, nullptr, &a);
    EvaluateCurveScalar(&second, 0.0f, &random.record, nullptr, &b);
    EXPECT_EQ(first, second);  // the same seed, the same value
    ZKTest::FXRecordBuffer unknown{200, {}};
    // out still holds 2.5 from the constant, so reading 0 shows that an unknown record type stores
    // zero instead of leaving the output alone.
    EvaluateCurveScalar(&out, 0.0f, &unknown.record, nullptr, &seed);
    EXPECT_EQ(out, 0.0f);
}

// Keeps the parameter store's life inside that of the environment: made after the base set-up,
// released before the base tear-down.
class ParamListReadTest : public FXTestSupport::EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        storage = std::make_unique<FXActionTestSupport::ParamStore>();
    }
    void TearDown() override {
        storage.reset();
        EnvironmentTest::TearDown();
    }
    std::unique_ptr<FXActionTestSupport::ParamStore> storage;
};

TEST_F(ParamListReadTest, ReadsOnlyIntegersBelowTheExtensionCount) {
    ClusterDrawParamList list = ClusterDrawParamList::Of(
        storage->List({storage->Int(4), storage->Float(2.0f), nullptr, storage->Int(9)}));
    // count is passed apart from the list, which has four entries. A position must lie within
    // both, and hold an integer, before the result is written.
    struct Case {
        zk_int32 count, k, expected;
    } cases[] = {
        {4, 0, 4},    // an integer entry
        {4, 1, -5},   // a float entry: result kept
        {4, 2, -5},   // none
        {4, 3, 9},    // the last entry
        {3, 3, -5},   // past the extension count: kept although the entry exists
        {8, 5, -5},   // past the list
        {4, -1, -5},  // negative position
    };
    for (const Case& c : cases) {
        // -5 matches no entry, so finding it afterwards means that nothing was written.
        zk_int32 result = -5;
        ReadExtraIntParam(&result, list, c.count, c.k, nullptr);
        EXPECT_EQ(result, c.expected) << c.count << " " << c.k;
    }
}

TEST_F(ParamListReadTest, GetColorOrTakesColoursAndCurvesAtTimeZeroAndFallsBackOtherwise) {
    auto* curve = new FFX::FXRGBASequenceParamReal();
    ASSERT_TRUE(curve->SetKeyCount(2, nullptr));
    // The two keys differ in x and w, so 1 in both can only come from the key at time zero.
    curve->SetKey(0, 0.0f, Vector4{1.0f, 0.0f, 0.0f, 1.0f});
    curve->SetKey(1, 1.0f, Vector4{0.0f, 1.0f, 0.0f, 0.5f});
    // The store takes ownership here; the raw pointer is still used to build the list below.
    storage->Keep(std::unique_ptr<FFX::FXParam>(curve));
    FFX::FXParam* constant = storage->Keep(std::make_unique<FFX::FXRGBAParamReal>(Vector4{0.5f, 0.25f, 0.5f, 0.5f}));
    const FFX::FXParamList* list = storage->List({curve, constant, storage->Float(1.0f), nullptr});
    const Vector4 fallback{9.0f, 8.0f, 7.0f, 6.0f};
    Vector4 out{};
    FFX::FXParamListValues::GetColorOr(list, 0, &out, fallback);
    EXPECT_EQ(out.x, 1.0f);
    EXPECT_EQ(out.w, 1.0f);
    FFX::FXParamListValues::GetColorOr(list, 1, &out, fallback);
    EXPECT_EQ(out.y, 0.25f);
    // In turn: a float entry, a null entry, one past the end and a negative position. out is
    // cleared each round so that an earlier fallback cannot pass for a new one.
    for (zk_int32 i : {2, 3, 4, -1}) {
        out = Vector4{};
        FFX::FXParamListValues::GetColorOr(list, i, &out, fallback);
        EXPECT_EQ(out.x, 9.0f) << i;
        EXPECT_EQ(out.w, 6.0f) << i;
    }
}

}  // namespace SfxFxBuilderRoutinesTestDetail
