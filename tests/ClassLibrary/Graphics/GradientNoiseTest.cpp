#include "ClassLibrary/Graphics/GradientNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(GradientNoiseTest, ImprovedNoiseVanishesOnTheLatticeAndFadeHitsItsKnots) {
    for (int x = -3; x <= 3; ++x)
        for (int y = -2; y <= 2; ++y)
            for (int z = 250; z <= 260; z += 5) EXPECT_EQ(ZKGR::Noise(float(x), float(y), float(z)), 0.0f);
    EXPECT_EQ(ZKGR::Fade(0.0f), 0.0f);
    EXPECT_EQ(ZKGR::Fade(0.5f), 0.5f);
    EXPECT_EQ(ZKGR::Fade(1.0f), 1.0f);
    // Off the lattice the value is not identically zero and stays bounded.
    float largest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        const float v = ZKGR::Noise(i * 0.37f, i * 0.11f + 0.5f, i * 0.23f + 0.25f);
        EXPECT_LE(std::fabs(v), 1.1f);
        largest = std::fmax(largest, std::fabs(v));
    }
    EXPECT_GT(largest, 0.1f);
}

TEST(GradientNoiseTest, ImprovedNoiseRepeatsEvery256CellsAtAnySizeAndIsNaNAwayFromFiniteSpace) {
    // The reference algorithm's sample point.
    EXPECT_NEAR(ZKGR::Noise(3.14f, 42.0f, 7.0f), 0.13692f, 2e-5f);
    // Whole coordinates beyond every integer type land in the cell of their remainder by 256.
    for (const float big : {1e30f, -3e9f, 16777216.0f * 256.0f + 0.0f, -1e38f}) {
        const float cell = std::fmod(big, 256.0f);
        EXPECT_EQ(ZKGR::Noise(big, 0.5f, 0.25f), ZKGR::Noise(cell, 0.5f, 0.25f)) << big;
        EXPECT_EQ(ZKGR::Noise(0.75f, big, 0.25f), ZKGR::Noise(0.75f, cell, 0.25f)) << big;
    }
    EXPECT_EQ(ZKGR::Noise(-1.5f, 0.5f, 0.25f), ZKGR::Noise(254.5f, 0.5f, 0.25f));
    for (const float bad : {NAN, INFINITY, -INFINITY}) {
        EXPECT_TRUE(std::isnan(ZKGR::Noise(bad, 0.5f, 0.5f)));
        EXPECT_TRUE(std::isnan(ZKGR::Noise(0.5f, 0.5f, bad)));
        EXPECT_TRUE(std::isnan(ZKGR::FractalNoise(0.5f, bad, 0.5f, 3, 2.0f, 0.5f)));
    }
}

TEST(GradientNoiseTest, LayeredSumsOfNoOctavesAreZeroAndOneOctaveMatchesTheirStartingAmplitude) {
    EXPECT_EQ(ZKGR::FractalNoise(0.3f, 0.6f, 0.9f, 0, 2.0f, 0.5f), 0.0f);
    EXPECT_EQ(ZKGR::Turbulence(0.3f, 0.6f, 0.9f, 0, 2.0f, 0.5f), 0.0f);
    const float n = ZKGR::Noise(0.3f, 0.6f, 0.9f);
    EXPECT_FLOAT_EQ(ZKGR::FractalNoise(0.3f, 0.6f, 0.9f, 1, 2.0f, 0.5f), 0.5f * n);
    EXPECT_FLOAT_EQ(ZKGR::Turbulence(0.3f, 0.6f, 0.9f, 1, 2.0f, 0.5f), std::fabs(n));
}

TEST(GradientNoiseTest, GradTableFollowsTheHashCases) {
    struct Case { int hash; float expected; };
    // x = 1, y = 2, z = 4.
    const Case cases[] = {{0, 3}, {1, 1}, {2, -1}, {3, -3}, {4, 5}, {8, 6}, {12, 3}, {13, 2}, {14, 1}, {15, -6}, {16, 3}};
    for (const Case& c : cases) EXPECT_EQ(ZKGR::Grad(c.hash, 1, 2, 4), c.expected) << c.hash;
}

TEST(GradientNoiseTest, OneDimensionalNoiseIsZeroAtIntegersAndTheTableIsAPermutation) {
    ZKGR::GradientNoise table;
    table.Initialize();
    bool seen[256] = {};
    for (int i = 0; i < 256; ++i) {
        ASSERT_GE(table.GetPermutation(i), 0);
        ASSERT_LT(table.GetPermutation(i), 256);
        seen[table.GetPermutation(i)] = true;
        EXPECT_EQ(table.GetPermutation(256 + i), table.GetPermutation(i));
    }
    for (bool s : seen) EXPECT_TRUE(s);
    for (int x = -5000; x <= 5000; x += 37) EXPECT_EQ(table.Noise1(float(x)), 0.0f) << x;
    // Past the floats that hold a fraction every point is a lattice point; infinities and NaN,
    // which no integer holds, are silent too.
    for (float x : {1.0e7f, -1.0e7f, 3.0e9f, -3.0e9f, 1.0e30f, -1.0e30f, std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(table.Noise1(x), 0.0f) << x;
    EXPECT_EQ(table.FractalNoise1(std::numeric_limits<float>::quiet_NaN(), 0.5f), 0.0f);
    // Seeded, so two tables agree.
    ZKGR::GradientNoise other;
    other.Initialize();
    EXPECT_EQ(table.Noise1(1.3f), other.Noise1(1.3f));
    // H = 0 weighs all six octaves by one.
    float sum = 0.0f;
    for (int k = 0; k < 6; ++k) sum += table.Noise1(0.3f * float(1 << k));
    EXPECT_FLOAT_EQ(table.FractalNoise1(0.3f, 0.0f), sum);
    // A new H recomputes the weights.
    EXPECT_NE(table.FractalNoise1(0.3f, 1.0f), sum);
}

TEST(GradientNoiseTest, ShakeEnvelopeClampsTimeAndFadesOnlyWhereAsked) {
    ZKGR::GradientNoise table;
    table.Initialize();
    const float addHalf[3] = {0, 0, 1};
    const float amplitude[3] = {1, 2, 3};
    float out[3];
    // Before the start with a fade-in: as at the start, where the envelope is 0.
    table.SampleShake(out, -5.0f, 0.0f, 10.0f, 0, 0, 1.0f, 0.5f, 2.0f, 0.0f, addHalf, amplitude);
    for (float v : out) EXPECT_EQ(v, 0.0f);
    // No fades at the end: never attenuated; add-half lifts the third channel.
    table.SampleShake(out, 10.0f, 0.0f, 10.0f, 3, 0, 7.0f, 0.5f, 0.0f, 0.0f, addHalf, amplitude);
    for (int c = 0; c < 3; ++c) {
        const float x = float(table.GetPermutation(3 + c)) + 10.0f * 0.005f * 7.0f;
        const float expected = (table.Noise1(x) + (c == 2 ? 0.5f : 0.0f)) * amplitude[c];
        EXPECT_FLOAT_EQ(out[c], expected) << c;
    }
    // Halfway through a fade-out of 4 the envelope is (3 - 1) * 0.25 = 0.5.
    const float one[3] = {1, 1, 1};
    const float none[3] = {0, 0, 0};
    table.SampleShake(out, 8.0f, 0.0f, 10.0f, 0, 0, 1.0f, 0.5f, 0.0f, 4.0f, none, one);
    EXPECT_FLOAT_EQ(out[0], table.Noise1(float(table.GetPermutation(0)) + 8.0f * 0.005f) * 0.5f);
}

}  // namespace
