/*
 * Turns a cluster's particle arrays into finished vertices for three shapes: points, two-ended
 * lines and four-cornered streaks. Each shape has a builder that takes four particles at a time
 * and a scalar twin, and both follow one path: work out the age, load the random state, evaluate
 * the parameter records, combine colours and sizes, place the corners and write them at the
 * particle's own offset. The random state is handed by pointer through a particle's evaluations,
 * so their order is part of the result and must match between twins. Products are grouped alike in
 * both too, because regrouped float products can round differently.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXPointLineVertexBuilders.h"

#include <smmintrin.h>

#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXVertexLanes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace FFX {

namespace FXPointLineVertexBuildersDetail {

// Bytes per particle: four floats and a packed colour make 20, two 16-byte ends make 32, four
// 16-byte corners make 64. The builders multiply these by the particle index, so they must change
// together with the writes.
constexpr zk_uint32 kPointVertexSize = 20;
constexpr zk_uint32 kLineParticleSize = 32;
constexpr zk_uint32 kQuadParticleSize = 64;
// Replaces only a width that fails the above-zero test; a small positive width such as 0.01 is
// kept as it is.
constexpr zk_float32 kThinnestQuad = 0.05f;

// Copies the bit pattern instead of converting the number, so 1.0f gives 0x3F800000 and not 1.
// Going through memcpy keeps clear of the aliasing rules a pointer cast would break.
zk_uint32 Bits(zk_float32 f) {
    zk_uint32 u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The matrix with each element splatted in the order TransformLanes3 reads.
void SplatMatrix(zk_float32 out[48], const Matrix34& m) {
    // Column by column: the three x factors, then y, then z, then the translation in w. Element 7
    // is row[1].z, for example, and fills floats 28 to 31 of the output.
    const zk_float32 e[12] = {m.row[0].x, m.row[1].x, m.row[2].x, m.row[0].y, m.row[1].y, m.row[2].y,
                              m.row[0].z, m.row[1].z, m.row[2].z, m.row[0].w, m.row[1].w, m.row[2].w};
    // The aligned store needs `out` on a 16-byte boundary, hence the alignas on the callers'
    // matrix arrays.
    for (int k = 0; k < 12; ++k) _mm_store_ps(out + 4 * k, _mm_set1_ps(e[k]));
}

// `at` counts particles, not bytes. The seeds are copied out, so whatever the evaluations do to
// the state leaves the particle arrays as they were, and the source needs no alignment.
void LoadSeeds(zk_uint32 out[4], const zk_uint32* seeds, const zk_float32* x, zk_int32 at) {
    if (seeds != nullptr)
        std::memcpy(out, seeds + at, 16);
    else
        std::memcpy(out, x + at, 16);
}

// The age of the four particles at `at`: the elapsed time over the life factor drawn from each
// particle's life seed. A zero life factor would give an infinite age: such particles stay at 0.
__m128 AgeLanes(const FXPointParticles& p, const FXPointFrame& f, zk_int32 at) {
    alignas(16) zk_uint32 lifeSeed[4];
    LoadSeeds(lifeSeed, p.lifeSeeds, p.x, at);
    alignas(16) zk_float32 r[4];
    RandomLanes(r, lifeSeed);
    // With base 2, range 4 and a random fraction of 0.5 the life factor is 4, so a particle born 3
    // time units ago has age 0.75.
    const __m128 life = _mm_add_ps(_mm_mul_ps(_mm_load_ps(r), _mm_set1_ps(f.lifeRange)), _mm_set1_ps(f.lifeBase));
    const __m128 elapsed = _mm_sub_ps(_mm_set1_ps(f.timeNow), _mm_loadu_ps(p.birth + at));
    // The reciprocal of 0 is infinite, so the product is computed first and the mask then clears
    // those lanes to 0. The not-equal test is true for NaN, so a NaN life factor still gives a NaN
    // age.
    return _mm_and_ps(_mm_mul_ps(elapsed, _mm_rcp_ps(life)), _mm_cmpneq_ps(life, _mm_setzero_ps()));
}

// Tests the life factor before dividing, where the lanes divide first and mask afterwards. The
// seed is a local copy, because the random function takes it by pointer.
zk_float32 AgeScalar(const FXPointParticles& p, const FXPointFrame& f, zk_int32 i) {
    zk_uint32 lifeSeed = p.lifeSeeds != nullptr ? p.lifeSeeds[i] : Bits(p.x[i]);
    const zk_float32 life = FXRandomFraction(&lifeSeed) * f.lifeRange + f.lifeBase;
    return life != 0.0f ? (f.timeNow - p.birth[i]) / life : 0.0f;
}

// Makes the same choice as LoadSeeds for one particle. The caller keeps the result in a local
// variable and passes its address to each evaluation.
zk_uint32 SeedScalar(const FXPointParticles& p, zk_int32 i) {
    return p.randomValues != nullptr ? p.randomValues[i] : Bits(p.x[i]);
}

// Row j gives output j, with the translation in w added as for a point. The coordinates come in by
// value, so writing `out` cannot disturb them.
void PositionScalar(zk_float32 out[3], const Matrix34& m, zk_float32 x, zk_float32 y, zk_float32 z) {
    for (int j = 0; j < 3; ++j) out[j] = m.row[j].x * x + m.row[j].y * y + m.row[j].z * z + m.row[j].w;
}

}  // namespace FXPointLineVertexBuildersDetail

// Covers groups × 4 particles. Ten particles can be split into two groups here and two through the
// scalar builder, after Skip(8) and with the vertex pointer moved on by 160 bytes, since both
// builders index from 0.
void FXBuildPointSpriteVertices(void* vertices, zk_int32 groups, const FXPointParticles& p, const FXPointFrame& f,
                                const FXParamRecord* size, const FXParamRecord* colour) {
    using namespace FXPointLineVertexBuildersDetail;
    alignas(16) zk_float32 matrix[48];
    // Read before the loop, so the matrix pointer must be valid even when there are no groups.
    SplatMatrix(matrix, *f.matrix);
    auto* out = static_cast<unsigned char*>(vertices);
    const zk_float32* v = f.runtimeValues;
    for (zk_int32 g = groups - 1; g >= 0; --g) {
        const zk_int32 at = 4 * g;
        const __m128 birth = _mm_loadu_ps(p.birth + at);
        const __m128 age = AgeLanes(p, f, at);
        alignas(16) zk_uint32 state[4];
        // Loaded once per group and then shared by all ten evaluations below: two sizes, four
        // colours at birth, four over the age. Reloading it in between would restart the random
        // sequence.
        LoadSeeds(state, p.randomValues, p.x, at);
        // The first record is sampled at the birth time itself and the second at the life-scaled
        // age; the colour records are split the same way.
        const __m128 s0 = FXEvaluateParam4(&size[0], birth, v, state);
        const __m128 s1 = FXEvaluateParam4(&size[1], age, v, state);
        alignas(16) zk_float32 c[4][4];
        __m128 born[4];
        // All four birth channels are evaluated before the first over-age channel. Merging the two
        // loops would interleave the records and change which random state each one sees.
        for (int k = 0; k < 4; ++k) born[k] = FXEvaluateParam4(&colour[k], birth, v, state);
        for (int k = 0; k < 4; ++k) {
            const __m128 overAge = FXEvaluateParam4(&colour[4 + k], age, v, state);
            _mm_store_ps(c[k], _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(f.colour[k]), born[k]), overAge));
        }
        alignas(16) zk_float32 sizes[4];
        _mm_store_ps(sizes, _mm_mul_ps(_mm_mul_ps(s0, _mm_set1_ps(f.scale)), s1));
        alignas(16) zk_uint32 packed[4];
        PackColorLanes(packed, c[0], c[1], c[2], c[3]);
        alignas(16) zk_float32 px[4], py[4], pz[4];
        TransformLanes3(px, py, pz, p.x + at, p.y + at, p.z + at, matrix);
        // The scatter fills the first 16 bytes of each vertex, and the colour is the fifth word,
        // so it needs its own copy. Group 1 starts at byte 80; its second particle, number 5,
        // starts at 100 and has its colour at 116.
        ScatterLanes4(out, static_cast<zk_uint32>(at) * kPointVertexSize, kPointVertexSize, px, py, pz, sizes);
        for (int i = 0; i < 4; ++i)
            std::memcpy(out + static_cast<zk_size_t>(at + i) * kPointVertexSize + 16, &packed[i], 4);
    }
}

// Takes any count, not just multiples of four, and writes nothing for 0 or less. Each particle
// depends only on its own array entries and the shared inputs.
void FXBuildPointSpriteVerticesScalar(void* vertices, zk_int32 count, const FXPointParticles& p,
                                      const FXPointFrame& f, const FXParamRecord* size,
                                      const FXParamRecord* colour) {
    using namespace FXPointLineVertexBuildersDetail;
    auto* out = static_cast<unsigned char*>(vertices);
    const zk_float32* v = f.runtimeValues;
    for (zk_int32 i = count - 1; i >= 0; --i) {
        const zk_float32 birth = p.birth[i];
        const zk_float32 age = AgeScalar(p, f, i);
        zk_uint32 state = SeedScalar(p, i);
        const zk_float32 s0 = FXEvaluateParam(&size[0], birth, v, &state);
        const zk_float32 s1 = FXEvaluateParam(&size[1], age, v, &state);
        zk_float32 born[4];
        zk_float32 c[4];
        for (int k = 0; k < 4; ++k) born[k] = FXEvaluateParam(&colour[k], birth, v, &state);
        // Only one call per expression touches the random state, so the compiler's freedom to
        // order operands cannot change the sequence of draws.
        for (int k = 0; k < 4; ++k) c[k] = (f.colour[k] * born[k]) * FXEvaluateParam(&colour[4 + k], age, v, &state);
        zk_float32 vertex[4];
        PositionScalar(vertex, *f.matrix, p.x[i], p.y[i], p.z[i]);
        vertex[3] = (s0 * f.scale) * s1;
        const zk_uint32 packed = PackColorScalar(&c[0], &c[1], &c[2], &c[3]);
        // Copying through memcpy lets the vertex buffer have any alignment.
        unsigned char* at = out + static_cast<zk_size_t>(i) * kPointVertexSize;
        std::memcpy(at, vertex, 16);
        std::memcpy(at + 16, &packed, 4);
    }
}

// The head is the transformed particle and the tail is worked out from it, so the matrix acts on
// positions only. The directions are used as given and must already be in the space the matrix
// maps into.
void FXBuildLineVertices(void* vertices, zk_int32 groups, const FXPointParticles& p,
                         const zk_float32* const direction[3], const FXPointFrame& f, zk_float32 clusterLength,
                         const FXParamRecord* length, const FXParamRecord* colour) {
    using namespace FXPointLineVertexBuildersDetail;
    alignas(16) zk_float32 matrix[48];
    SplatMatrix(matrix, *f.matrix);
    auto* out = static_cast<unsigned char*>(vertices);
    const zk_float32* v = f.runtimeValues;
    for (zk_int32 g = groups - 1; g >= 0; --g) {
        const zk_int32 at = 4 * g;
        const __m128 birth = _mm_loadu_ps(p.birth + at);
        const __m128 age = AgeLanes(p, f, at);
        alignas(16) zk_uint32 state[4];
        LoadSeeds(state, p.randomValues, p.x, at);
        const __m128 s0 = FXEvaluateParam4(&length[0], birth, v, state);
        const __m128 s1 = FXEvaluateParam4(&length[1], age, v, state);
        // Entries 0 to 3 tint both ends, 4 to 7 the head and 8 to 11 the tail, each in red, green,
        // blue, alpha order.
        __m128 born[12];
        for (int k = 0; k < 12; ++k) born[k] = FXEvaluateParam4(&colour[k], birth, v, state);
        alignas(16) zk_float32 head[4][4], tail[4][4];
        for (int k = 0; k < 4; ++k) {
            const __m128 overAge = FXEvaluateParam4(&colour[12 + k], age, v, state);
            // The factor both ends share. With a cluster colour of 1, a birth value of 0.5 and an
            // over-age value of 0.5 it is 0.25; a head record of 1 and a tail record of 0 then
            // fade the line from 0.25 to 0.
            const __m128 m = _mm_mul_ps(_mm_set1_ps(f.colour[k]), _mm_mul_ps(born[k], overAge));
            _mm_store_ps(head[k], _mm_mul_ps(born[4 + k], m));
            _mm_store_ps(tail[k], _mm_mul_ps(born[8 + k], m));
        }
        // Not clamped: a negative product puts the tail in front of the particle instead of behind
        // it.
        const __m128 len = _mm_mul_ps(_mm_set1_ps(clusterLength), _mm_mul_ps(s0, s1));
        alignas(16) zk_uint32 headColour[4], tailColour[4];
        PackColorLanes(headColour, head[0], head[1], head[2], head[3]);
        PackColorLanes(tailColour, tail[0], tail[1], tail[2], tail[3]);
        alignas(16) zk_float32 h[3][4], d[3][4], t[3][4];
        TransformLanes3(h[0], h[1], h[2], p.x + at, p.y + at, p.z + at, matrix);
        // Copied into aligned local lanes, because the normalisation below writes its result over
        // its input and the particle arrays must stay unchanged.
        for (int j = 0; j < 3; ++j) std::memcpy(d[j], direction[j] + at, 16);
        NormalizeLanes3(d[0], d[1], d[2], d[0], d[1], d[2]);
        for (int j = 0; j < 3; ++j)
            _mm_store_ps(t[j], _mm_sub_ps(_mm_load_ps(h[j]), _mm_mul_ps(len, _mm_load_ps(d[j]))));
        const zk_uint32 base = static_cast<zk_uint32>(at) * kLineParticleSize;
        // Here the packed colour is the fourth word, so one scatter writes a whole 16-byte end.
        // Particle 5 has its head at byte 160 and its tail at 176.
        ScatterLanes4(out, base, kLineParticleSize, h[0], h[1], h[2], headColour);
        ScatterLanes4(out, base + 16, kLineParticleSize, t[0], t[1], t[2], tailColour);
    }
}

// Evaluates the records in the order of the four-lane builder: two lengths, twelve birth colours,
// four over-age colours. A change to that order must be made in both.
void FXBuildLineVerticesScalar(void* vertices, zk_int32 count, const FXPointParticles& p,
                               const zk_float32* const direction[3], const FXPointFrame& f,
                               zk_float32 clusterLength, const FXParamRecord* length, const FXParamRecord* colour) {
    using namespace FXPointLineVertexBuildersDetail;
    auto* out = static_cast<unsigned char*>(vertices);
    const zk_float32* v = f.runtimeValues;
    for (zk_int32 i = count - 1; i >= 0; --i) {
        const zk_float32 birth = p.birth[i];
        const zk_float32 age = AgeScalar(p, f, i);
        zk_uint32 state = SeedScalar(p, i);
        const zk_float32 s0 = FXEvaluateParam(&length[0], birth, v, &state);
        const zk_float32 s1 = FXEvaluateParam(&length[1], age, v, &state);
        zk_float32 born[12];
        for (int k = 0; k < 12; ++k) born[k] = FXEvaluateParam(&colour[k], birth, v, &state);
        zk_float32 head[4], tail[4];
        for (int k = 0; k < 4; ++k) {
            const zk_float32 m = f.colour[k] * (born[k] * FXEvaluateParam(&colour[12 + k], age, v, &state));
            head[k] = born[4 + k] * m;
            tail[k] = born[8 + k] * m;
        }
        const zk_float32 len = clusterLength * (s0 * s1);
        // Matches the buffer layout: three floats and a 32-bit colour leave no padding, so the two
        // ends are exactly the 32 bytes copied below.
        struct {
            zk_float32 position[3];
            zk_uint32 colour;
        } vertex[2];
        PositionScalar(vertex[0].position, *f.matrix, p.x[i], p.y[i], p.z[i]);
        zk_float32 d[3] = {direction[0][i], direction[1][i], direction[2][i]};
        NormalizeScalar3(&d[0], &d[1], &d[2], &d[0], &d[1], &d[2]);
        for (int j = 0; j < 3; ++j) vertex[1].position[j] = vertex[0].position[j] - len * d[j];
        vertex[0].colour = PackColorScalar(&head[0], &head[1], &head[2], &head[3]);
        vertex[1].colour = PackColorScalar(&tail[0], &tail[1], &tail[2], &tail[3]);
        std::memcpy(out + static_cast<zk_size_t>(i) * kLineParticleSize, vertex, kLineParticleSize);
    }
}

// Builds each streak from the particle position, a step back along the direction and a step
// sideways. The sideways step goes one way only, so the particle sits on a corner of the quad and
// not on its centre line.
void FXBuildQuadLineVertices(void* vertices, zk_int32 groups, const FXPointParticles& p,
                             const zk_float32* const direction[3], const FXPointFrame& f,
                             const FXQuadLineFactors& q, const FXParamRecord* size, const FXParamRecord* colour) {
    using namespace FXPointLineVertexBuildersDetail;
    alignas(16) zk_float32 matrix[48];
    SplatMatrix(matrix, *f.matrix);
    auto* out = static_cast<unsigned char*>(vertices);
    const zk_float32* v = f.runtimeValues;
    for (zk_int32 g = groups - 1; g >= 0; --g) {
        const zk_int32 at = 4 * g;
        const __m128 birth = _mm_loadu_ps(p.birth + at);
        const __m128 age = AgeLanes(p, f, at);
        alignas(16) zk_uint32 state[4];
        LoadSeeds(state, p.randomValues, p.x, at);
        const __m128 w0 = FXEvaluateParam4(&size[0], birth, v, state);
        const __m128 w1 = FXEvaluateParam4(&size[2], age, v, state);
        // Evaluated even when `square` discards it, so the random state goes through the same
        // records either way and the later draws do not depend on that flag. The order is width,
        // width, length, length: records 0, 2, 1, 3.
        const __m128 h0Own = FXEvaluateParam4(&size[1], birth, v, state);
        const __m128 h1 = FXEvaluateParam4(&size[3], age, v, state);
        // Only the birth factor is shared; q.length and the over-age length still apply, so a
        // square setting does not force equal sides.
        const __m128 h0 = q.square != 0 ? w0 : h0Own;
        __m128 width = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(q.width), w0), w1);
        // Not above 0, NaN included: the thinnest streak.
        const __m128 positive = _mm_cmpgt_ps(width, _mm_setzero_ps());
        // A bitwise select per lane: lanes that passed the test keep their width, the others take
        // the constant. Factors 2, 0.5 and 0 give width 0, which becomes 0.05.
        width = _mm_or_ps(_mm_and_ps(positive, width), _mm_andnot_ps(positive, _mm_set1_ps(kThinnestQuad)));
        const __m128 len = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(q.length), h0), h1);
        __m128 born[12];
        for (int k = 0; k < 12; ++k) born[k] = FXEvaluateParam4(&colour[k], birth, v, state);
        alignas(16) zk_float32 head[4][4], tail[4][4];
        for (int k = 0; k < 4; ++k) {
            const __m128 overAge = FXEvaluateParam4(&colour[12 + k], age, v, state);
            const __m128 base = _mm_mul_ps(_mm_mul_ps(born[k], overAge), _mm_set1_ps(f.colour[k]));
            _mm_store_ps(head[k], _mm_mul_ps(born[4 + k], base));
            _mm_store_ps(tail[k], _mm_mul_ps(born[8 + k], base));
        }
        alignas(16) zk_uint32 headColour[4], tailColour[4];
        PackColorLanes(headColour, head[0], head[1], head[2], head[3]);
        PackColorLanes(tailColour, tail[0], tail[1], tail[2], tail[3]);
        alignas(16) zk_float32 P[3][4], d[3][4], c[3][4], s[3][4];
        TransformLanes3(P[0], P[1], P[2], p.x + at, p.y + at, p.z + at, matrix);
        for (int j = 0; j < 3; ++j) std::memcpy(d[j], direction[j] + at, 16);
        NormalizeLanes3(d[0], d[1], d[2], d[0], d[1], d[2]);
        // Taken from the transformed position, so the camera must be given in the same space as
        // the matrix output.
        for (int j = 0; j < 3; ++j) _mm_store_ps(c[j], _mm_sub_ps(_mm_set1_ps(q.camera[j]), _mm_load_ps(P[j])));
        NormalizeLanes3(c[0], c[1], c[2], c[0], c[1], c[2]);
        // The cross product is at right angles to both the streak and the line to the camera,
        // which is what turns the quad towards the viewer. If the direction points straight along
        // that line, the product is zero and leaves no side to widen along.
        CrossLanes3(s[0], s[1], s[2], d[0], d[1], d[2], c[0], c[1], c[2]);
        NormalizeLanes3(s[0], s[1], s[2], s[0], s[1], s[2]);
        alignas(16) zk_float32 T[3][4], PO[3][4], TO[3][4];
        for (int j = 0; j < 3; ++j) {
            // With P at the origin, direction (1,0,0) and the camera at (0,0,5), the side is
            // (0,-1,0). Width 2 and length 3 then give PO (0,-2,0), T (-3,0,0) and TO (-3,-2,0).
            const __m128 o = _mm_mul_ps(width, _mm_load_ps(s[j]));
            const __m128 t = _mm_sub_ps(_mm_load_ps(P[j]), _mm_mul_ps(len, _mm_load_ps(d[j])));
            _mm_store_ps(T[j], t);
            _mm_store_ps(PO[j], _mm_add_ps(_mm_load_ps(P[j]), o));
            _mm_store_ps(TO[j], _mm_add_ps(t, o));
        }
        const zk_uint32 base = static_cast<zk_uint32>(at) * kQuadParticleSize;
        // The corners run around the outline: P, PO, TO, T. Neighbours in the buffer share an
        // edge, and the first two carry the head colour. Index data must assume this order.
        ScatterLanes4(out, base, kQuadParticleSize, P[0], P[1], P[2], headColour);
        ScatterLanes4(out, base + 16, kQuadParticleSize, PO[0], PO[1], PO[2], headColour);
        ScatterLanes4(out, base + 32, kQuadParticleSize, TO[0], TO[1], TO[2], tailColour);
        ScatterLanes4(out, base + 48, kQuadParticleSize, T[0], T[1], T[2], tailColour);
    }
}

// Repeats the four-lane steps for one particle, including the record order 0, 2, 1, 3 and the
// unused length draw.
void FXBuildQuadLineVerticesScalar(void* vertices, zk_int32 count, const FXPointParticles& p,
                                   const zk_float32* const direction[3], const FXPointFrame& f,
                                   const FXQuadLineFactors& q, const FXParamRecord* size,
                                   const FXParamRecord* colour) {
    using namespace FXPointLineVertexBuildersDetail;
    auto* out = static_cast<unsigned char*>(vertices);
    const zk_float32* v = f.runtimeValues;
    for (zk_int32 i = count - 1; i >= 0; --i) {
        const zk_float32 birth = p.birth[i];
        const zk_float32 age = AgeScalar(p, f, i);
        zk_uint32 state = SeedScalar(p, i);
        const zk_float32 w0 = FXEvaluateParam(&size[0], birth, v, &state);
        const zk_float32 w1 = FXEvaluateParam(&size[2], age, v, &state);
        const zk_float32 h0Own = FXEvaluateParam(&size[1], birth, v, &state);
        const zk_float32 h1 = FXEvaluateParam(&size[3], age, v, &state);
        const zk_float32 h0 = q.square != 0 ? w0 : h0Own;
        zk_float32 width = q.width * w0 * w1;
        // Written as a negated test so that NaN is caught too; `width <= 0.0f` would be false for
        // NaN and let it through.
        if (!(width > 0.0f)) width = kThinnestQuad;
        const zk_float32 len = q.length * h0 * h1;
        zk_float32 born[12];
        for (int k = 0; k < 12; ++k) born[k] = FXEvaluateParam(&colour[k], birth, v, &state);
        zk_float32 head[4], tail[4];
        for (int k = 0; k < 4; ++k) {
            const zk_float32 base = born[k] * FXEvaluateParam(&colour[12 + k], age, v, &state) * f.colour[k];
            head[k] = born[4 + k] * base;
            tail[k] = born[8 + k] * base;
        }
        zk_float32 P[3];
        PositionScalar(P, *f.matrix, p.x[i], p.y[i], p.z[i]);
        zk_float32 d[3] = {direction[0][i], direction[1][i], direction[2][i]};
        NormalizeScalar3(&d[0], &d[1], &d[2], &d[0], &d[1], &d[2]);
        zk_float32 c[3] = {q.camera[0] - P[0], q.camera[1] - P[1], q.camera[2] - P[2]};
        NormalizeScalar3(&c[0], &c[1], &c[2], &c[0], &c[1], &c[2]);
        // Direction cross camera vector, in that order; swapping the two would flip the side and
        // put the width on the other edge.
        zk_float32 s[3] = {d[1] * c[2] - c[1] * d[2], c[0] * d[2] - d[0] * c[2], d[0] * c[1] - d[1] * c[0]};
        NormalizeScalar3(&s[0], &s[1], &s[2], &s[0], &s[1], &s[2]);
        struct {
            zk_float32 position[3];
            zk_uint32 colour;
        } vertex[4];
        const zk_uint32 headColour = PackColorScalar(&head[0], &head[1], &head[2], &head[3]);
        const zk_uint32 tailColour = PackColorScalar(&tail[0], &tail[1], &tail[2], &tail[3]);
        // The same four corners as in the lanes, in outline order, so the 64-byte copy below needs
        // no rearranging.
        for (int j = 0; j < 3; ++j) {
            const zk_float32 o = width * s[j];
            const zk_float32 t = P[j] - len * d[j];
            vertex[0].position[j] = P[j];
            vertex[1].position[j] = P[j] + o;
            vertex[2].position[j] = t + o;
            vertex[3].position[j] = t;
        }
        vertex[0].colour = vertex[1].colour = headColour;
        vertex[2].colour = vertex[3].colour = tailColour;
        std::memcpy(out + static_cast<zk_size_t>(i) * kQuadParticleSize, vertex, kQuadParticleSize);
    }
}

}  // namespace FFX
