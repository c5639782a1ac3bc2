// The builders' four-lane routines: the polynomial sine and cosine against the true functions on
// -pi .. pi, per-lane shifts with counts modulo 32, selection and the exact reciprocals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "SfxFramework/Source/Util/SfxFxLaneRoutines.h"

namespace SfxFxLaneRoutinesTestDetail {

using namespace SfxFxLaneRoutines;

// Spills a vector register to aligned memory so that the tests can look at single lanes, as floats
// or as raw words. The tests build inputs lane by lane, run a routine and wrap its result in this
// type; word inputs go in through an integer register, so their bits arrive unchanged. Giving the
// lanes different inputs exposes a routine that mixes lanes or applies one lane's count to all.
struct Lanes {
    alignas(16) zk_float32 f[4];
    explicit Lanes(__m128 v) { _mm_store_ps(f, v); }
    // Copies the bits without conversion. A full mask of 0xFFFFFFFF is a NaN as a float and would
    // compare unequal even to itself.
    zk_uint32 Word(int i) const {
        zk_uint32 w;
        std::memcpy(&w, &f[i], 4);
        return w;
    }
};

__m128 Words(zk_uint32 a, zk_uint32 b, zk_uint32 c, zk_uint32 d) {
    return _mm_castsi128_ps(_mm_setr_epi32(static_cast<zk_int32>(a), static_cast<zk_int32>(b),
                                           static_cast<zk_int32>(c), static_cast<zk_int32>(d)));
}

TEST(SfxFxLaneRoutinesTest, SinCosFollowTheTrueFunctionsOnMinusPiToPi) {
    for (int i = -64; i <= 64; i += 4) {
        const zk_float32 base = 3.14159265f * static_cast<zk_float32>(i) / 64.0f;
        __m128 s, c;
        SinCosLanes(_mm_setr_ps(base, base + 0.01f, -base, base * 0.5f), &s, &c);
        const Lanes sl(s), cl(c);
        const zk_float32 in[4] = {base, base + 0.01f, -base, base * 0.5f};
        for (int k = 0; k < 4; ++k) {
            // At i = 64 the second lane is about 3.1516, beyond pi, and is skipped; the limit
            // still lets pi itself through despite rounding.
            if (std::fabs(in[k]) > 3.1416f) continue;
            EXPECT_NEAR(sl.f[k], std::sin(in[k]), 6e-3) << in[k];
            EXPECT_NEAR(cl.f[k], std::cos(in[k]), 6e-3) << in[k];
        }
    }
    __m128 s, c;
    SinCosLanes(_mm_setzero_ps(), &s, &c);
    // Zero must be exact, not merely within the tolerance used above.
    EXPECT_EQ(Lanes(s).f[0], 0.0f);
    EXPECT_EQ(Lanes(c).f[0], 1.0f);
}

TEST(SfxFxLaneRoutinesTest, ShiftsTakeEachLanesCountModulo32) {
    const __m128 words = Words(0x80000001u, 0x80000001u, 0x80000001u, 0xFFFFFFFFu);
    // A count of 33 acts as 1. The SSE shift instructions would clear the lane for counts above
    // 31, so the routine has to reduce them.
    const Lanes left(ShiftLeftLanes(words, Words(1, 31, 33, 0)));
    EXPECT_EQ(left.Word(0), 0x00000002u);
    EXPECT_EQ(left.Word(1), 0x80000000u);
    EXPECT_EQ(left.Word(2), 0x00000002u);
    EXPECT_EQ(left.Word(3), 0xFFFFFFFFu);
    const Lanes right(ShiftRightLanes(words, Words(1, 31, 32, 4)));
    EXPECT_EQ(right.Word(0), 0x40000000u);  // logical: no sign fill
    EXPECT_EQ(right.Word(1), 0x00000001u);
    EXPECT_EQ(right.Word(2), 0x80000001u);
    EXPECT_EQ(right.Word(3), 0x0FFFFFFFu);
}

TEST(SfxFxLaneRoutinesTest, SelectionComparisonAndArithmetic) {
    const __m128 a = _mm_setr_ps(1, 2, 3, 4), b = _mm_setr_ps(4, 2, 1, -1);
    const Lanes mask(GreaterLanes(a, b));
    EXPECT_EQ(mask.Word(0), 0u);
    EXPECT_EQ(mask.Word(1), 0u);
    EXPECT_EQ(mask.Word(2), 0xFFFFFFFFu);
    // A set mask takes the second operand, so selecting on a > b gives the smaller value in each
    // lane: lane 3 has 4 > -1 and answers -1.
    const Lanes chosen(SelectLanes(a, b, GreaterLanes(a, b)));
    EXPECT_EQ(chosen.f[0], 1.0f);
    EXPECT_EQ(chosen.f[2], 1.0f);
    EXPECT_EQ(chosen.f[3], -1.0f);
    EXPECT_EQ(Lanes(MinLanes(a, b)).f[0], 1.0f);
    // The product is subtracted from the third operand: 10 - 1 * 4 = 6.
    EXPECT_EQ(Lanes(NegMulAdd(a, b, _mm_set1_ps(10.0f))).f[0], 6.0f);
    // Equality with the true quotient rules out the bare SSE reciprocal estimate, which has only
    // about 12 good bits.
    EXPECT_EQ(Lanes(ReciprocalLanes(_mm_set1_ps(3.0f))).f[1], 1.0f / 3.0f);
    EXPECT_EQ(Lanes(RsqrtLanes(_mm_set1_ps(4.0f))).f[2], 0.5f);
    EXPECT_EQ(Lanes(XorLanes(Words(0xF0u, 0, 0, 0), Words(0xFFu, 0, 0, 0))).Word(0), 0x0Fu);
    EXPECT_EQ(Lanes(SplatWord(0xDEADBEEFu)).Word(3), 0xDEADBEEFu);
    EXPECT_EQ(Lanes(ZeroVector()).Word(1), 0u);
    zk_float32 rows[12];
    for (int i = 0; i < 12; ++i) rows[i] = static_cast<zk_float32>(i) + 0.5f;
    __m128 splat[12];
    SplatMatrix3x4(splat, rows);
    // Each of the twelve elements fills a whole vector, in row order, so every lane of entry 7
    // holds rows[7].
    EXPECT_EQ(Lanes(splat[7]).f[3], 7.5f);
    EXPECT_EQ(Lanes(splat[11]).f[0], 11.5f);
}

}  // namespace SfxFxLaneRoutinesTestDetail
