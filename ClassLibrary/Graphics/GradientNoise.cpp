/*
 * Computes gradient noise in two independent ways. The free functions keep no state: Noise hashes
 * the corners of a lattice cell through a fixed permutation, and the two sums call it once per
 * octave. GradientNoise works from its own tables, which Initialize must fill before sampling, as
 * Get does for the shared instance. SampleShake builds on Noise1 or FractalNoise1, and the latter
 * caches its octave weights in the object.
 */
#include "ClassLibrary/Graphics/GradientNoise.h"

#include <cmath>
#include <limits>

namespace ZKGR {

namespace GradientNoiseDetail {

// The improved-noise permutation, doubled on use by masking the second index.
constexpr zk_uint8 kImprovedPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask makes any index valid, so sums of a hash and a coordinate need no care: P(256) reads
// entry 0 and P(-1) entry 255.
inline int P(int i) { return kImprovedPermutation[i & 255]; }

// The low eight bits of a finite whole float: its remainder by 256 is exact and fits an int
// whatever the float's size, so values beyond any integer type are sampled without a cast that
// overflows.
inline int Lattice(float whole) {
    // fmod keeps the sign of its input and the mask then wraps it upwards: -3 becomes 253, so the
    // lattice runs on through zero without a seam.
    return static_cast<int>(std::fmod(whole, 256.0f)) & 255;
}

}  // namespace GradientNoiseDetail

// The slope is 0 at t = 0 and t = 1, so neighbouring cells join without a crease. Fade(0.5) =
// 0.125 * (0.5 * -12 + 10) = 0.5.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float Lerp(float t, float a, float b) { return a + t * (b - a); }

// Uses the low four hash bits to pick a gradient and returns its dot product with the offset. Bits
// 0 and 1 are the signs: hash 5 takes u = x and v = z, negates u, and gives -x + z.
float Grad(int hash, float x, float y, float z) {
    const int h = hash & 15;
    const float u = h < 8 ? x : y;
    const float v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) != 0 ? -u : u) + ((h & 2) != 0 ? -v : v);
}

float Noise(float x, float y, float z) {
    using GradientNoiseDetail::P;
    // No lattice cell holds a NaN or infinite point; the noise of one is NaN.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return std::numeric_limits<float>::quiet_NaN();
    // Floor rather than truncation keeps the offsets within 0 to 1 for negative input: -0.25 gives
    // cell -1 and offset 0.75.
    const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int X = GradientNoiseDetail::Lattice(fx);
    const int Y = GradientNoiseDetail::Lattice(fy);
    const int Z = GradientNoiseDetail::Lattice(fz);
    x -= fx;
    y -= fy;
    z -= fz;
    const float u = Fade(x), v = Fade(y), w = Fade(z);
    // Hashes the corners one axis at a time. The first letter stands for X or X + 1, the second
    // for Y or Y + 1, and the + 1 inside the P calls below selects Z + 1.
    const int A = P(X) + Y, AA = P(A) + Z, AB = P(A + 1) + Z;
    const int B = P(X + 1) + Y, BA = P(B) + Z, BB = P(B + 1) + Z;
    // Each corner's gradient is applied to the offset from that same corner, hence the x - 1, y -
    // 1 and z - 1. The blend runs along x, then y, then z.
    return Lerp(w,
                Lerp(v, Lerp(u, Grad(P(AA), x, y, z), Grad(P(BA), x - 1, y, z)),
                     Lerp(u, Grad(P(AB), x, y - 1, z), Grad(P(BB), x - 1, y - 1, z))),
                Lerp(v, Lerp(u, Grad(P(AA + 1), x, y, z - 1), Grad(P(BA + 1), x - 1, y, z - 1)),
                     Lerp(u, Grad(P(AB + 1), x, y - 1, z - 1), Grad(P(BB + 1), x - 1, y - 1, z - 1))));
}

// With gain 0.5, three octaves weigh 0.5, 0.25 and 0.125. An octave count of 0 or less gives 0.
float FractalNoise(float x, float y, float z, int octaves, float lacunarity, float gain) {
    float sum = 0.0f, f = 1.0f, amplitude = 0.5f;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * Noise(x * f, y * f, z * f);
        f *= lacunarity;
        amplitude *= gain;
    }
    return sum;
}

float Turbulence(float x, float y, float z, int octaves, float lacunarity, float gain) {
    float sum = 0.0f, f = 1.0f, amplitude = 1.0f;
    for (int i = 0; i < octaves; ++i) {
        // Taking the absolute value per octave, not of the sum, puts a crease wherever an octave
        // crosses zero.
        sum += std::fabs(amplitude * Noise(x * f, y * f, z * f));
        f *= lacunarity;
        amplitude *= gain;
    }
    return sum;
}

GradientNoise::GradientNoise()
    : m_permutation{}, m_gradient1{}, m_gradient2{}, m_gradient3{}, m_weights{}, m_weightsH(0.0f),
      m_recompute(true), m_state(0) {}

// Returns the upper half of the state before stepping it, so the first draw comes from the state
// Initialize stored. The unsigned product wraps by design.
zk_uint32 GradientNoise::Draw() {
    const zk_uint32 value = static_cast<zk_uint32>(m_state >> 32);
    m_state = m_state * 0x5DEECE66DULL + 11;
    return value;
}

// The tables depend on the exact order of the draws, so adding, removing or moving one changes
// every curve that follows.
void GradientNoise::Initialize() {
    m_state = 1ULL * 0x5DEECE66DULL + 11;
    m_recompute = true;
    // Nine random bits, 0 to 511, map to -1 up to 255/256.
    auto component = [this] { return static_cast<float>(static_cast<int>(Draw() & 0x1FF) - 256) / 256.0f; };
    for (int i = 0; i < 256; ++i) {
        m_permutation[i] = i;
        m_gradient1[i] = component();
        for (int k = 0; k < 2; ++k) m_gradient2[i][k] = component();
        const float l2 = std::sqrt(m_gradient2[i][0] * m_gradient2[i][0] + m_gradient2[i][1] * m_gradient2[i][1]);
        // A vector drawn as all zeros stays zero instead of being divided by its length.
        if (l2 != 0.0f)
            for (int k = 0; k < 2; ++k) m_gradient2[i][k] /= l2;
        for (int k = 0; k < 3; ++k) m_gradient3[i][k] = component();
        const float l3 = std::sqrt(m_gradient3[i][0] * m_gradient3[i][0] + m_gradient3[i][1] * m_gradient3[i][1] +
                                   m_gradient3[i][2] * m_gradient3[i][2]);
        if (l3 != 0.0f)
            for (int k = 0; k < 3; ++k) m_gradient3[i][k] /= l3;
    }
    // Swapping keeps each value 0 to 255 present exactly once, whatever j is drawn.
    for (int i = 255; i >= 1; --i) {
        const int j = static_cast<int>(Draw() & 0xFF);
        const int swap = m_permutation[i];
        m_permutation[i] = m_permutation[j];
        m_permutation[j] = swap;
    }
    // Repeats the head of each table behind it. The last two steps read entries 256 and 257, which
    // the first two wrote, so entry 512 equals entry 0.
    for (int i = 0; i < 258; ++i) {
        m_permutation[256 + i] = m_permutation[i];
        m_gradient1[256 + i] = m_gradient1[i];
        for (int k = 0; k < 2; ++k) m_gradient2[256 + i][k] = m_gradient2[i][k];
        for (int k = 0; k < 3; ++k) m_gradient3[256 + i][k] = m_gradient3[i][k];
    }
}

float GradientNoise::Noise1(float x) const {
    // The shift makes y non-negative for x from -4096 up, where truncation equals floor. Being a
    // multiple of 256, it leaves the table index alone: x = -0.25 gives i = 4095, entry 255, and f
    // = 0.75.
    const float y = x + 4096.0f;
    // From 2^23 on a float holds no fraction, so the noise there is 0 at every lattice point;
    // answering 0 at once also keeps the truncation below in range, and infinities and NaN
    // (which no integer holds) sample the same silence.
    if (!(std::fabs(y) < 8388608.0f)) return 0.0f;
    const int i = static_cast<int>(y);
    const float f = y - static_cast<float>(i);
    const float a = m_gradient1[m_permutation[i & 255]] * f;
    const float b = m_gradient1[m_permutation[(i + 1) & 255]] * (f - 1.0f);
    // At f = 0 only a counts and it is 0; near f = 1 the blend moves to b, which goes to 0 there.
    return a + (b - a) * (3.0f - 2.0f * f) * f * f;
}

float GradientNoise::FractalNoise1(float x, float h) {
    // The flag is needed for the first call: m_weightsH starts at 0, so h = 0 would otherwise
    // match weights that were never computed.
    if (m_recompute || h != m_weightsH) {
        for (int k = 0; k < kWeights; ++k) m_weights[k] = std::pow(std::ldexp(1.0f, k), -h);
        m_weightsH = h;
        m_recompute = false;
    }
    float sum = 0.0f;
    for (int k = 0; k < 6; ++k) sum += Noise1(x * std::ldexp(1.0f, k)) * m_weights[k];
    return sum;
}

void GradientNoise::SampleShake(float out[3], float t, float start, float end, int offset, int fractal,
                                float frequency, float roughness, float fadeIn, float fadeOut,
                                const float addHalf[3], const float amplitude[3]) {
    for (int c = 0; c < 3; ++c) {
        if (t < start) t = start;
        if (t > end) t = end;
        float e = 1.0f;
        if (t < start + fadeIn) {
            // When end lies before start, the clamps leave t below start, so a zero fadeIn can
            // reach this division. Halfway through a normal fade u = 0.5 and e = 0.5.
            const float u = fadeIn != 0.0f ? (t - start) / fadeIn : 0.0f;
            e = (3.0f - 2.0f * u) * u * u;
        }
        // After the clamp t is at most end, so this branch is entered only with a positive fadeOut
        // and the division is by a nonzero value.
        if (t > end - fadeOut) {
            const float u = (end - t) / fadeOut;
            e = e * (3.0f - 2.0f * u) * u * u;
        }
        // Each component starts from its own table entry, and offset selects another set of
        // entries. At frequency 2, t = 100 moves x by one lattice step.
        const float x = static_cast<float>(m_permutation[(c + offset) & 255]) + t * 0.005f * frequency;
        // Roughness 1 gives h = 0 and equal octave weights; roughness 0 gives h = 1 and halves the
        // weight per octave.
        float v = fractal == 1 ? FractalNoise1(x, 1.0f - roughness) : Noise1(x);
        if (addHalf[c] != 0.0f) v += 0.5f;
        out[c] = v * e * amplitude[c];
    }
}

GradientNoise& GradientNoise::Get() {
    // The language runs this initialiser once, and other threads wait for it, so none receives a
    // half-filled table.
    static GradientNoise* instance = [] {
        static GradientNoise table;
        table.Initialize();
        return &table;
    }();
    return *instance;
}

}  // namespace ZKGR
