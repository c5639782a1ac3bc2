#pragma once
// Gradient noise for procedural effects: three-dimensional improved noise (with fractal and
// turbulence sums) as free functions, and the process-wide one-dimensional GradientNoise table
// behind smooth shake curves. Everything is 32-bit float arithmetic; each sample is O(octaves).
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKGR {

// 6t^5 - 15t^4 + 10t^3.
float Fade(float t);
float Lerp(float t, float a, float b);
float Grad(int hash, float x, float y, float z);
// About -1..1; 0 at every integer lattice point.
float Noise(float x, float y, float z);
// Sum of amplitude * Noise(p * f): f starts at 1 (times lacunarity per octave), amplitude at 0.5
// (times gain per octave).
float FractalNoise(float x, float y, float z, int octaves, float lacunarity, float gain);
// The same sum of |amplitude * Noise|, the amplitude starting at 1.
float Turbulence(float x, float y, float z, int octaves, float lacunarity, float gain);

// One-dimensional classic gradient noise over a seeded table. Initialize fills the table from
// seed 1, so every run draws the same curves.
class GradientNoise {
public:
    static constexpr int kTableSize = 514;
    static constexpr int kWeights = 7;

    GradientNoise();
    void Initialize();
    // 0 at every integer x.
    float Noise1(float x) const;
    // Six octaves weighted (2^k)^-H; the weights are recomputed when H changes.
    float FractalNoise1(float x, float h);
    void SampleShake(float out[3], float t, float start, float end, int offset, int fractal, float frequency,
                     float roughness, float fadeIn, float fadeOut, const float addHalf[3], const float amplitude[3]);

    int GetPermutation(int i) const { return m_permutation[i]; }

    // The process-wide table, initialised on first use.
    static GradientNoise& Get();

private:
    zk_uint32 Draw();

    int m_permutation[kTableSize];
    float m_gradient1[kTableSize];
    float m_gradient2[kTableSize][2];
    float m_gradient3[kTableSize][3];
    float m_weights[kWeights];
    float m_weightsH;
    bool m_recompute;
    zk_uint64 m_state;
};

}  // namespace ZKGR
