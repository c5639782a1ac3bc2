// The cluster builder routines: which curve feeds which size and colour at which input, the Euler
// rotation's own polynomials, the scaling and product of the world axes, the direction-aligned
// basis and the distance fade with its strict edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParam.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Fixtures/FXParamRecordFixture.h"
#include "SfxFramework/Source/Cluster/SfxClusterBuilderRoutines.h"

namespace SfxClusterBuilderRoutinesTestDetail {

using ZKTest::FXWord;

// The alignment is required: _mm_store_ps faults on an address that is not a multiple of 16.
struct alignas(16) Lanes {
    zk_float32 v[4];
};
Lanes Of(__m128 m) {
    Lanes l;
    _mm_store_ps(l.v, m);
    return l;
}
// Uses setr so that the first argument becomes lane 0 and matches index 0 of Lanes; _mm_set_ps
// would reverse them.
__m128 Set(zk_float32 a, zk_float32 b, zk_float32 c, zk_float32 d) { return _mm_setr_ps(a, b, c, d); }
__m128 Splat(zk_float32 v) { return _mm_set1_ps(v); }
// Each lane is all ones or all zeros, as bitwise selection needs. The words are copied as raw
// bytes because an all-ones lane is a NaN when read as a float.
__m128 Mask(bool a, bool b, bool c, bool d) {
    const zk_uint32 words[4] = {a ? ~0u : 0u, b ? ~0u : 0u, c ? ~0u : 0u, d ? ~0u : 0u};
    __m128 m;
    std::memcpy(&m, words, sizeof(m));
    return m;
}

// Consecutive curve records, as an appearance's parameter block holds them, with their data
// behind them.
struct CurveBlock {
    ClusterCurve records[8] = {{28, 0}, {28, 0}, {28, 0}, {28, 0}, {28, 0}, {28, 0}, {28, 0}, {28, 0}};
    zk_float32 data[128] = {};
    int used = 0;

    // Appends the words to the shared data and links record k to their start. The space is not
    // checked: eight linear curves of 5 words each use 40 of the 128. A second Put on the same k
    // relinks the record and leaves its old words unused.
    void Put(int k, zk_uint32 code, std::initializer_list<zk_float32> words) {
        records[k].type = code;
        // Must come before the loop, which moves used past the words that belong to this record.
        FFX::SetRecordData(&records[k], data + used);
        for (zk_float32 w : words) data[used++] = w;
    }
    // from + (to - from) x t.
    void Linear(int k, zk_float32 from, zk_float32 to) { Put(k, 4, {FXWord(2), 0.0f, 1.0f, from, to}); }
    void Constant(int k, zk_float32 value) { Put(k, 24, {value}); }
    // value x (base + span x the particle's random fraction).
    void Random(int k, zk_float32 value, zk_float32 base, zk_float32 span) { Put(k, 25, {value, base, span}); }
};

// The four-lane keyed curves interpolate with the approximate reciprocal.
void ExpectCurveValue(zk_float32 actual, zk_float32 expected, const char* what, int k, int i) {
    // The tolerance is relative above 1 and absolute below: 0.03 for an expected 30, but still
    // 0.001 for an expected 0, where a relative one would allow nothing.
    EXPECT_NEAR(actual, expected, 1e-3f * std::fmax(1.0f, std::fabs(expected))) << what << " " << k << "," << i;
}

// Lanes 0 and 2 share a seed on purpose, so that equal seeds can be shown to give equal values.
const zk_uint32 kSeeds[4] = {0x1234567u, 0x89ABCDEu, 0x1234567u, 0x7654321u};

TEST(SfxClusterBuilderRoutines, SizeTakesTheFirstPairAtBirthTheSecondAtAgeAndHonoursBothMasks) {
    CurveBlock c;
    c.Linear(0, 1.0f, 3.0f);   // s0(birth)
    c.Linear(1, 10.0f, 30.0f);  // s1(birth)
    c.Linear(2, 0.0f, 4.0f);    // s2(age)
    c.Linear(3, 1.0f, 2.0f);    // s3(age)
    const __m128 birth = Set(0.0f, 0.5f, 1.0f, 0.25f);
    const __m128 age = Set(0.5f, 1.0f, 0.25f, 0.0f);
    __m128 w, h, w2, h2;
    // Age is passed before birth, although the first two curves are the ones read at birth. The
    // inputs differ in each lane, so swapping them would change the results.
    EvaluateClusterSize(&w, &h, &w2, &h2, kSeeds, c.records, age, birth, Mask(false, true, false, true),
                        Mask(true, true, false, false), nullptr);
    const Lanes s0{{1.0f, 2.0f, 3.0f, 1.5f}}, s1{{10.0f, 20.0f, 30.0f, 15.0f}};
    const Lanes s2{{2.0f, 4.0f, 1.0f, 0.0f}}, s3{{1.5f, 2.0f, 1.25f, 1.0f}};
    const bool uniform[4] = {false, true, false, true}, swap[4] = {true, true, false, false};
    for (int i = 0; i < 4; ++i) {
        // In lane 1 the curves give 2, 20, 4 and 2. Width is 2 x 4 = 8; the uniform mask puts the
        // first curve in place of the second, so height is 2 x 2 = 4 and not 40; the swap mask
        // then gives a second pair of 4 by 8.
        const zk_float32 width = s0.v[i] * s2.v[i];
        const zk_float32 height = s3.v[i] * (uniform[i] ? s0.v[i] : s1.v[i]);
        ExpectCurveValue(Of(w).v[i], width, "width", 0, i);
        ExpectCurveValue(Of(h).v[i], height, "height", 0, i);
        ExpectCurveValue(Of(w2).v[i], swap[i] ? height : width, "second width", 0, i);
        ExpectCurveValue(Of(h2).v[i], swap[i] ? width : height, "second height", 0, i);
    }
}

TEST(SfxClusterBuilderRoutines, EveryRandomCurveSeesTheParticlesOwnSeedAndTheSeedsStayAsGiven) {
    CurveBlock c;
    c.Random(0, 1.0f, 1.0f, 1.0f);
    c.Random(1, 1.0f, 1.0f, 1.0f);
    // The two age curves are held at 1, so the products show the random birth curves unchanged.
    c.Constant(2, 1.0f);
    c.Constant(3, 1.0f);
    zk_uint32 seeds[4];
    std::memcpy(seeds, kSeeds, sizeof(seeds));
    __m128 w, h, w2, h2;
    EvaluateClusterSize(&w, &h, &w2, &h2, seeds, c.records, Splat(0.0f), Splat(0.0f), Mask(false, false, false, false),
                        Mask(false, false, false, false), nullptr);
    // The caller's seeds must not advance, or a particle would get another random size at each
    // evaluation.
    EXPECT_EQ(std::memcmp(seeds, kSeeds, sizeof(seeds)), 0);
    const Lanes width = Of(w), height = Of(h);
    for (int i = 0; i < 4; ++i) {
        // FXRandomFraction takes the state by pointer, so a copy is used. Starting again from the
        // seed for each lane mirrors how each curve is expected to start.
        zk_uint32 state = kSeeds[i];
        const zk_float32 expected = 1.0f + FFX::FXRandomFraction(&state);
        EXPECT_EQ(width.v[i], expected) << i;
        EXPECT_EQ(height.v[i], expected) << i;  // the second curve draws the same fraction
    }
    EXPECT_EQ(width.v[0], width.v[2]);  // same seed, same value
    EXPECT_NE(width.v[0], width.v[1]);
}

TEST(SfxClusterBuilderRoutines, ColourMultipliesEachBirthCurveByItsAgeCurve) {
    CurveBlock c;
    for (int k = 0; k < 4; ++k) {
        // Each channel gets its own pair of curves, so a mixed-up record shows. For channel 1 in
        // lane 2, birth gives 2.5 and age gives 20 x 0.5 = 10, so 25 is expected.
        c.Linear(k, 1.0f + k, 2.0f + k);        // by birth
        c.Linear(4 + k, 0.0f, 10.0f * (k + 1));  // by age
    }
    const __m128 birth = Set(0.0f, 1.0f, 0.5f, 0.25f);
    const __m128 age = Set(1.0f, 0.0f, 0.5f, 0.75f);
    __m128 out[4];
    EvaluateClusterColour(&out[0], &out[1], &out[2], &out[3], kSeeds, c.records, age, birth, nullptr);
    const Lanes b = Of(birth), a = Of(age);
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 4; ++i)
            ExpectCurveValue(Of(out[k]).v[i], (1.0f + k + b.v[i]) * (10.0f * (k + 1) * a.v[i]), "channel", k, i);
}

TEST(SfxClusterBuilderRoutines, ExtraValuesAreExactlyOneWithTheSwitchClearAndTheCurvesAtAgeWithItSet) {
    __m128 out[4];
    // The curve pointer is null: with the switch clear, the records must not be touched at all.
    EvaluateClusterExtraParams(out, nullptr, false, Splat(0.5f), nullptr, kSeeds);
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Of(out[k]).v[i], 1.0f);

    CurveBlock c;
    // Curve k ends at k + 1, which tells the four outputs apart: output 2 at age 0.5 is 3 x 0.5 =
    // 1.5.
    for (int k = 0; k < 4; ++k) c.Linear(k, 0.0f, k + 1.0f);
    EvaluateClusterExtraParams(out, c.records, true, Set(0.0f, 0.25f, 0.5f, 1.0f), nullptr, kSeeds);
    const zk_float32 ages[4] = {0.0f, 0.25f, 0.5f, 1.0f};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 4; ++i) ExpectCurveValue(Of(out[k]).v[i], (k + 1.0f) * ages[i], "extra", k, i);
}

// The rotation's polynomials in double precision, for comparison.
double PolySin(double x) {
    // The coefficients are close to the Taylor series' 1/6, 1/120 and 1/5040 but not equal to
    // them. At 2.5 this gives about 0.6003 where the sine is 0.5985, so std::sin could not serve
    // as the expected value.
    return x - 0.16652186 * std::pow(x, 3) + 0.008199913 * std::pow(x, 5) - 0.00016147594 * std::pow(x, 7);
}
// Exactly 1 at 0, which lets the test demand an exact identity for zero angles.
double PolyCos(double x) {
    return 1 - 0.495348 * x * x + 0.0387826 * std::pow(x, 4) - 0.00092458795 * std::pow(x, 6);
}

TEST(SfxClusterBuilderRoutines, EulerRotationUsesItsPolynomialsOnTheAngleAsItIs) {
    const zk_float32 a[4] = {0.5f, -1.0f, 2.5f, 0.0f};
    const zk_float32 b[4] = {0.25f, 3.0f, -0.75f, 0.0f};
    const zk_float32 c[4] = {-2.0f, 0.125f, 1.5f, 0.0f};
    __m128 out[9];
    BuildEulerRotation4(out, _mm_loadu_ps(a), _mm_loadu_ps(b), _mm_loadu_ps(c), _mm_setzero_ps());
    for (int i = 0; i < 4; ++i) {
        const double sa = PolySin(a[i]), ca = PolyCos(a[i]), sb = PolySin(b[i]), cb = PolyCos(b[i]);
        const double sc = PolySin(c[i]), cc = PolyCos(c[i]);
        // The product for row vectors of a turn about Z by c, then about X by a, then about Y by
        // b. Another order would move the lone -sa out of element 7.
        const double expected[9] = {cb * cc + sa * sb * sc, ca * sc, sa * cb * sc - sb * cc,
                                    sa * sb * cc - cb * sc, ca * cc, sb * sc + sa * cb * cc,
                                    sb * ca,                -sa,     cb * ca};
        for (int e = 0; e < 9; ++e) EXPECT_NEAR(Of(out[e]).v[i], expected[e], 2e-6) << i << "," << e;
    }
    // Zero angles give the identity.
    for (int e = 0; e < 9; ++e) EXPECT_EQ(Of(out[e]).v[3], (e % 4 == 0) ? 1.0f : 0.0f) << e;

    // cos 0.5 through ca x cc with c = 0; the true cosine would be 0.8775826.
    BuildEulerRotation4(out, Set(0.5f, 3.0f * 3.14159265f, 0.0f, 0.0f), _mm_setzero_ps(), _mm_setzero_ps(),
                        _mm_setzero_ps());
    EXPECT_NEAR(Of(out[4]).v[0], 0.8785725f, 1e-7f);
    // 3 pi is not reduced: the polynomial there is far from cos 3 pi = -1.
    EXPECT_NEAR(Of(out[4]).v[1], PolyCos(3.0f * 3.14159265f), 1e-2);
    // At 3 pi the terms are about 1 - 44 + 306 - 648 = -385. An angle reduced into [-pi, pi] first
    // would give about -1.
    EXPECT_LT(Of(out[4]).v[1], -384.0f);
}

TEST(SfxClusterBuilderRoutines, EulerPolynomialsStrayFromSineAndCosineByUpToSixThousandths) {
    // Pins the polynomials: on [-pi, pi] the sine is off by up to 2.9e-3 and the cosine by 5.8e-3.
    double sinError = 0.0, cosError = 0.0;
    // Each pass tests four neighbouring multiples of pi / 1000, which is why the step is 4.
    for (int step = -1000; step <= 1000; step += 4) {
        const zk_float32 t[4] = {step * 3.14159265f / 1000.0f, (step + 1) * 3.14159265f / 1000.0f,
                                 (step + 2) * 3.14159265f / 1000.0f, (step + 3) * 3.14159265f / 1000.0f};
        __m128 out[9];
        BuildEulerRotation4(out, _mm_loadu_ps(t), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps());
        for (int i = 0; i < 4; ++i) {
            // The last pass starts at pi itself, so its other three lanes lie outside the interval
            // and must not count.
            if (std::fabs(t[i]) > 3.1415927f) continue;
            // With the other two angles at 0 their cosines are 1, so element 7 is just minus the
            // sine and element 4 just the cosine.
            sinError = std::fmax(sinError, std::fabs(-Of(out[7]).v[i] - std::sin(t[i])));
            cosError = std::fmax(cosError, std::fabs(Of(out[4]).v[i] - std::cos(t[i])));
        }
    }
    // The lower bounds matter as much as the upper ones: swapping in a more exact sine or cosine
    // would also change the results, and fails here.
    EXPECT_GT(sinError, 2.5e-3);
    EXPECT_LT(sinError, 3.0e-3);
    EXPECT_GT(cosError, 5.5e-3);
    EXPECT_LT(cosError, 6.0e-3);
}

TEST(SfxClusterBuilderRoutines, AxesScaleTheRotationElementByElementThenTakeTheBasis) {
    // Every rotation element 1: the scaled rotation shows each element's factor.
    __m128 ones[9], identity[9];
    for (int e = 0; e < 9; ++e) {
        ones[e] = Splat(1.0f);
        identity[e] = Splat(e % 4 == 0 ? 1.0f : 0.0f);
    }
    Matrix34 cluster{};
    cluster.row[0] = {1, 0, 0, 0};
    cluster.row[1] = {0, 1, 0, 0};
    cluster.row[2] = {0, 0, 1, 0};
    __m128 x = Splat(0.0f), y = Splat(0.0f), z = Splat(0.0f);
    __m128 out[12];
    ComposeClusterParticleMatrices(out, &x, &y, &z, ones, identity, cluster, Splat(2.0f), Splat(3.0f), Splat(5.0f),
                                   Splat(7.0f));
    // Four different primes make each factor recognisable. The first scale acts on elements 0, 2
    // and 6, the second on 4, 5 and 7, the third only on 1 and the fourth only on 3; element 8 is
    // not scaled.
    const zk_float32 scaled[9] = {2, 5, 2, 7, 3, 3, 2, 3, 1};
    for (int e = 0; e < 9; ++e) EXPECT_EQ(Of(out[e]).v[0], scaled[e]) << e;

    // Row i of the axes is the sum of S(i, j) times row j of the basis.
    __m128 rotation[9], basis[9];
    // The two matrices do not commute, so the order shows. Row 0 is 1 x (0, 1, 0) + 2 x (1, 0, 0)
    // = (2, 1, 0); the reverse product would start with (0, 1, 0).
    const zk_float32 r[9] = {1, 2, 0, 0, 1, 0, 0, 0, 1};
    const zk_float32 bm[9] = {0, 1, 0, 1, 0, 0, 0, 0, 1};
    for (int e = 0; e < 9; ++e) {
        rotation[e] = Splat(r[e]);
        basis[e] = Splat(bm[e]);
    }
    ComposeClusterParticleMatrices(out, &x, &y, &z, rotation, basis, cluster, Splat(1.0f), Splat(1.0f), Splat(1.0f),
                                   Splat(1.0f));
    const zk_float32 axes[9] = {2, 1, 0, 1, 0, 0, 0, 0, 1};
    for (int e = 0; e < 9; ++e) EXPECT_EQ(Of(out[e]).v[0], axes[e]) << e;
}

TEST(SfxClusterBuilderRoutines, WorldPositionGoesThroughTheClusterMatrixAndReplacesThePosition) {
    __m128 identity[9];
    for (int e = 0; e < 9; ++e) identity[e] = Splat(e % 4 == 0 ? 1.0f : 0.0f);
    Matrix34 cluster{};
    cluster.row[0] = {0, -1, 0, 10};  // world x = -Y + 10
    cluster.row[1] = {1, 0, 0, 20};   // world y = X + 20
    cluster.row[2] = {0, 0, 2, 30};   // world z = 2Z + 30
    __m128 x = Set(1, 2, 3, 4), y = Set(5, 6, 7, 8), z = Set(-1, 0, 1, 2);
    __m128 out[12];
    ComposeClusterParticleMatrices(out, &x, &y, &z, identity, identity, cluster, Splat(1.0f), Splat(1.0f),
                                   Splat(1.0f), Splat(1.0f));
    // Lane 0 goes from (1, 5, -1) to (5, 21, 28). World y needs the old x: reading it after x was
    // replaced would give 25.
    const Lanes wx{{5, 4, 3, 2}}, wy{{21, 22, 23, 24}}, wz{{28, 30, 32, 34}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Of(out[9]).v[i], wx.v[i]);
        EXPECT_EQ(Of(out[10]).v[i], wy.v[i]);
        EXPECT_EQ(Of(out[11]).v[i], wz.v[i]);
        // The position arguments are both input and output, so whatever uses them after this call
        // works in world space.
        EXPECT_EQ(Of(x).v[i], wx.v[i]);
        EXPECT_EQ(Of(y).v[i], wy.v[i]);
        EXPECT_EQ(Of(z).v[i], wz.v[i]);
    }
}

// Row r (0..2), component c of lane i.
zk_float32 At(const __m128 out[9], int r, int c, int i) { return Of(out[3 * r + c]).v[i]; }

// The failure text names row and lane, since one call checks three components and the callers run
// it over several lanes.
void ExpectRow(const __m128 out[9], int r, int i, zk_float32 x, zk_float32 y, zk_float32 z) {
    EXPECT_NEAR(At(out, r, 0, i), x, 1e-5f) << "row " << r << " lane " << i;
    EXPECT_NEAR(At(out, r, 1, i), y, 1e-5f) << "row " << r << " lane " << i;
    EXPECT_NEAR(At(out, r, 2, i), z, 1e-5f) << "row " << r << " lane " << i;
}

TEST(SfxClusterBuilderRoutines, DirectionalBasisFacesAlongTheDirectionAndTurnsByTheReducedAngle) {
    // Particles at the origin, the eye up the z axis, every direction +x (the fourth lane's twice
    // as long); the direction arrays are read at offset 4.
    const zk_float32 dx[8] = {9, 9, 9, 9, 1, 1, 1, 2}, dy[8] = {9, 9, 9, 9, 0, 0, 0, 0}, dz[8] = {9, 9, 9, 9, 0, 0, 0, 0};
    const Vector4 eye{0, 0, 5, 1};
    const Matrix44 fallback = Matrix44::Identity();
    const zk_float32 pi = 3.14159265f;
    __m128 out[9];
    BuildDirectionalBillboardBasis4(out, eye, Splat(0), Splat(0), Splat(0), dx, dy, dz, 4,
                                    Set(0.0f, pi / 2, 3 * pi, -7 * pi / 2), fallback);
    // Angle 0: x along the direction, the side perpendicular to it and the way to the eye, the
    // normal away from the eye.
    ExpectRow(out, 0, 0, 1, 0, 0);
    // The cross product (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
    ExpectRow(out, 1, 0, 0, -1, 0);
    // A quarter turn about the normal.
    ExpectRow(out, 0, 1, 0, -1, 0);
    // After a quarter turn row 0 has moved to the side vector and row 1 to the reversed direction.
    ExpectRow(out, 1, 1, -1, 0, 0);
    // 3 pi is taken as pi; -7 pi / 2 as a quarter turn.
    ExpectRow(out, 0, 2, -1, 0, 0);
    // At pi both rows are simply negated. For the next lane -7 pi / 2 plus two full turns is pi /
    // 2, so it must match lane 1.
    ExpectRow(out, 1, 2, 0, 1, 0);
    ExpectRow(out, 0, 3, 0, -1, 0);
    ExpectRow(out, 1, 3, -1, 0, 0);
    // The turn is about the normal, so row 2 is the same for all four angles.
    for (int i = 0; i < 4; ++i) ExpectRow(out, 2, i, 0, 0, -1);
}

TEST(SfxClusterBuilderRoutines, DirectionalBasisTakesTheFallbackRowForAZeroDirectionAndCollapsesOnTheEye) {
    const zk_float32 dx[4] = {0, 0, 1, 1}, dy[4] = {0, 0, 0, 0}, dz[4] = {0, 0, 0, 0};
    Matrix44 fallback = Matrix44::Identity();
    // The length of 3 must be normalised away, giving (0, 1, 0), and the 7 in w must not enter.
    fallback.row[2] = {0, 3, 0, 7};  // a zero direction points along +y
    const Vector4 eye{0, 0, 5, 1};
    __m128 out[9];
    // Lane 1 and 3 sit on the eye.
    BuildDirectionalBillboardBasis4(out, eye, Splat(0), Splat(0), Set(0, 5, 0, 5), dx, dy, dz, 0, Splat(0.0f),
                                    fallback);
    ExpectRow(out, 0, 0, 0, 1, 0);
    ExpectRow(out, 1, 0, 1, 0, 0);  // (0, 1, 0) x (0, 0, 1)
    ExpectRow(out, 2, 0, 0, 0, -1);
    ExpectRow(out, 0, 2, 1, 0, 0);
    for (int i : {1, 3}) {
        // The direction row survives, from the fallback in lane 1 and from the array in lane 3.
        // The side and normal depend on the way to the eye, which has length 0 here, and must
        // become zeros and not NaN.
        ExpectRow(out, 0, i, i == 1 ? 0.0f : 1.0f, i == 1 ? 1.0f : 0.0f, 0);
        ExpectRow(out, 1, i, 0, 0, 0);
        ExpectRow(out, 2, i, 0, 0, 0);
    }
}

struct FadeCase {
    const char* what;
    // Starts are plain distances, while farRange and nearEndSquared are already squared terms: far
    // 4 to 8 is given as 64 - 16 = 48. A start of 0 or -1 turns that side off.
    zk_float32 nearStart, farStart, farRange, nearEndSquared;
    zk_float32 x, y;  // particle position; the eye sits at the origin, so D = x^2 + y^2
    zk_float32 fade;
};

TEST(SfxClusterBuilderRoutines, DistanceFadeIsLinearInSquaredDistanceWithStrictEdges) {
    // Far fade is 1 - (D - start squared) / range: 1 - (25 - 16) / 48 = 0.8125. Near fade is (D -
    // end squared) / (start squared - end squared): (4 - 1) / (9 - 1) = 0.375. In the last case
    // the far fade alone would give 0.625 and the product of both about 0.234, so near really
    // replaces far.
    const FadeCase cases[] = {
        {"far 4 to 8 at D 25", -1, 4, 48, 1, 3, 4, 0.8125f},
        {"exactly at the far start", -1, 4, 48, 1, 4, 0, 1.0f},
        {"past the far end", -1, 4, 48, 1, 8, 1, 0.0f},
        {"a far start of 0 fades nothing", -1, 0, 48, 1, 300, 400, 1.0f},
        {"a negative far end gives a range of 1", -1, 4, 1, 1, 4, 0.5f, 0.75f},
        {"near 3 to 1 at D 4", 3, -1, 1, 1, 2, 0, 0.375f},
        {"exactly at the near start", 3, -1, 1, 1, 3, 0, 1.0f},
        {"inside the near end", 3, -1, 1, 1, 0.5f, 0, 0.0f},
        {"equal near start and end", 3, -1, 1, 9, 2, 0, 0.0f},
        {"equal near start and end at the eye", 3, -1, 1, 9, 0, 0, 0.0f},
        {"a near start of 0 fades nothing", 0, -1, 1, 1, 0, 0, 1.0f},
        {"near replaces far", 3, 1, 8, 1, 2, 0, 0.375f},
    };
    const Vector4 eye{0, 0, 0, 1};
    for (const FadeCase& c : cases) {
        // Four particles of different alpha at the same distance, on four sides of the eye.
        __m128 alpha = Set(1.0f, 2.0f, 0.5f, 0.0f);
        // Mirroring and swapping the coordinates keeps x^2 + y^2 the same in all four lanes, so
        // they must share one fade whatever the side.
        ApplyDistanceFade4(&alpha, Set(c.x, -c.x, c.y, 0), Set(c.y, c.y, c.x, c.y), Set(0, 0, 0, -c.x), eye, c.nearStart,
                           c.farStart, c.farRange, c.nearEndSquared);
        const zk_float32 before[4] = {1.0f, 2.0f, 0.5f, 0.0f};
        // Exact comparison works because the fades in the table are binary fractions. The alpha of
        // 2 also shows that the result is not clamped to 1.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Of(alpha).v[i], before[i] * c.fade) << c.what << " lane " << i;
        zk_float32 one = 2.0f;
        ApplyDistanceFade(&one, c.x, c.y, 0, eye, c.nearStart, c.farStart, c.farRange, c.nearEndSquared);
        EXPECT_EQ(one, 2.0f * c.fade) << c.what;
    }
}

TEST(SfxClusterBuilderRoutines, ScalarDistanceFadeGivesTheLanesBits) {
    const Vector4 eye{1.5f, -2.25f, 0.75f, 1};
    const zk_float32 x[4] = {3.1f, -7.7f, 0.01f, 12.5f}, y[4] = {0.3f, 2.2f, -1.9f, 4.4f}, z[4] = {9.9f, -0.5f, 1.0f, 0.0f};
    // The second set is an awkward one: its near end squared, 20, lies beyond its near start
    // squared, 16, and its far range is 0. The two forms must agree there as well.
    for (const auto& setting : {std::initializer_list<zk_float32>{2.5f, 6.0f, 30.0f, 1.3f},
                                std::initializer_list<zk_float32>{4.0f, 3.0f, 0.0f, 20.0f},
                                std::initializer_list<zk_float32>{-1.0f, 2.0f, 7.0f, 1.0f}}) {
        const zk_float32* s = setting.begin();
        __m128 alpha = Splat(0.9f);
        ApplyDistanceFade4(&alpha, _mm_loadu_ps(x), _mm_loadu_ps(y), _mm_loadu_ps(z), eye, s[0], s[1], s[2], s[3]);
        for (int i = 0; i < 4; ++i) {
            zk_float32 one = 0.9f;
            ApplyDistanceFade(&one, x[i], y[i], z[i], eye, s[0], s[1], s[2], s[3]);
            const Lanes lanes = Of(alpha);
            zk_uint32 a, b;
            // Compared as bits, because a float comparison would take 0 and -0 as equal and two
            // identical NaNs as different.
            std::memcpy(&a, &lanes.v[i], 4);
            std::memcpy(&b, &one, 4);
            EXPECT_EQ(a, b) << i;
        }
    }
}

}  // namespace SfxClusterBuilderRoutinesTestDetail
