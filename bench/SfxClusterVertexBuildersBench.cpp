// The seven cluster vertex builders over one cluster of 10⁴ particles (quads of four vertices for
// the billboards), each against a scalar reference that builds the same vertices one particle at
// a time with the one-value curve evaluators and plain float arithmetic. Curves are keyed (linear)
// for size, colour and frame, random for one size curve; frame blending, extra values, the
// dissolve and the distance fade are on, so every path of a group is taken. The point-sprite
// reference is the one-particle builder run over the whole cluster.
//
// Names: BM_SfxCluster<Builder> and BM_SfxCluster<Builder>Scalar for Builder in LitBillboard,
// UnlitBillboard, ShaderLitBillboard, MultiTexture, MultiTextureCompact and PointSprite, plus
// BM_SfxClusterPointSpriteTail (three particles, the tail of a cluster). Items: particles per
// second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParam.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXVertexLanes.h"
#include "BenchCheck.h"
#include "SfxFramework/Source/Cluster/SfxClusterVertexBuilders.h"
#include "SfxFramework/Source/Util/SfxFxBuilderRoutines.h"

namespace SfxClusterVertexBuildersBench {

// Builds a synthetic cluster of particles and curves, turns it into vertices with the four-wide
// builders and with a one-particle reference, and times both. Cluster owns the arrays and the
// curve records, and its inputs struct points into them, so it must stay in place while a builder
// runs. Every benchmark first runs a check that builds the cluster both ways and compares the
// results within tolerances; only then does it time one form on a fresh Cluster. The billboard
// kinds share one check, one reference and one runner, selected by Kind, while the point sprites
// have their own.
constexpr int kParticles = 10000;
// The four-wide builders are given a number of groups, not of particles. kParticles must stay a
// multiple of four: 10000 gives 2500 full groups, and a remainder would be left unbuilt by them
// but built by the reference.
constexpr int kGroups = kParticles / 4;
constexpr int kShape = 4;

// 16-byte aligned storage of n values.
template <class T>
struct Aligned {
    std::vector<T> storage;
    // Points into storage at the first 16-byte boundary. A member-wise copy would carry over the
    // pointer into the source's storage, so objects of this type are built in place and not
    // copied.
    T* data;
    explicit Aligned(int n) : storage(static_cast<zk_size_t>(n) + 16 / sizeof(T)) {
        zk_size_t at = reinterpret_cast<zk_size_t>(storage.data());
        data = reinterpret_cast<T*>((at + 15) & ~static_cast<zk_size_t>(15));
    }
};

struct Cluster {
    Aligned<zk_float32> birth{kParticles}, x{kParticles}, y{kParticles}, z{kParticles}, dissolve{kParticles};
    Aligned<zk_uint32> lifeSeeds{kParticles}, seeds{kParticles};
    Aligned<zk_float32> channel0{kParticles}, channel1{kParticles}, channel2{kParticles};
    Aligned<zk_float32> offsets[6] = {Aligned<zk_float32>{kParticles}, Aligned<zk_float32>{kParticles},
                                      Aligned<zk_float32>{kParticles}, Aligned<zk_float32>{kParticles},
                                      Aligned<zk_float32>{kParticles}, Aligned<zk_float32>{kParticles}};
    // Records 0 to 3 are size curves, 4 to 7 colour over birth time, 8 to 11 colour over age, 12
    // and 13 frame, and 14 to 17 extra values. The inputs struct receives pointers to the first of
    // each run, so the order here must match the pointers set in the constructor.
    ClusterCurve records[18];
    // One shared pool for the words of all curves, filled from the front. The constructor uses 72
    // of the 256: 3 for the random curve, 13 linear curves of 5, and 4 extra curves of 1.
    zk_float32 data[256] = {};
    int used = 0;
    ClusterTemplateVertex shape[kShape];
    ClusterBuilderInputs in;

    // The record is given the address of the next unused word before the words are appended, so it
    // refers to the first of its own. The pool is a fixed array and does not move as later curves
    // are added. k must be below 18 and the words must fit in what is left of the pool.
    void Put(int k, zk_uint32 code, std::initializer_list<zk_float32> words) {
        records[k].type = code;
        FFX::SetRecordData(&records[k], data + used);
        for (zk_float32 w : words) data[used++] = w;
    }
    // Stores the bits of an integer in a float slot, because the pool holds floats. Writing 2.0f
    // instead would leave the bits 0x40000000, which read back as an integer are 1073741824 and
    // not 2.
    static zk_float32 Word(zk_int32 v) {
        zk_float32 f;
        std::memcpy(&f, &v, sizeof(f));
        return f;
    }
    // Five words: the bits of the integer 2, then the pair 0 and 1, then the pair from and to.
    void Linear(int k, zk_float32 from, zk_float32 to) { Put(k, 4, {Word(2), 0.0f, 1.0f, from, to}); }

    Cluster() {
        for (int i = 0; i < kParticles; ++i) {
            // Births run from 0 to 0.9999 and now is 1.5, so the time since birth lies between
            // about 0.5 and 1.5. The moduli below differ from one another, so neighbouring lanes
            // of a group get different values.
            birth.data[i] = 0.0001f * i;
            x.data[i] = static_cast<zk_float32>(i % 101) * 0.3f;
            y.data[i] = static_cast<zk_float32>(i % 37) * 0.5f - 9.0f;
            z.data[i] = static_cast<zk_float32>(i % 53) * 0.7f;
            dissolve.data[i] = static_cast<zk_float32>(i % 10) * 0.05f;
            // An odd multiplier maps distinct 32-bit values to distinct values, and only zero to
            // zero. As i + 1 is never zero here, no seed is zero, a state that an xorshift
            // generator cannot leave. The same holds for the curve seeds with i + 7.
            lifeSeeds.data[i] = 0x9E3779B9u * static_cast<zk_uint32>(i + 1);
            seeds.data[i] = 0x85EBCA6Bu * static_cast<zk_uint32>(i + 7);
            // The three channels are used as rotation angles. They span -3 to 3, -2.9 to 2.9 and
            // -3 to 2.94, which keeps them inside [-pi, pi], where the sine and cosine polynomials
            // follow the real functions.
            channel0.data[i] = static_cast<zk_float32>(i % 61) * 0.1f - 3.0f;
            channel1.data[i] = static_cast<zk_float32>(i % 59) * 0.1f - 2.9f;
            channel2.data[i] = static_cast<zk_float32>(i % 67) * 0.09f - 3.0f;
            for (int k = 0; k < 6; ++k) offsets[k].data[i] = static_cast<zk_float32>((i + k) % 17) * 0.01f;
        }
        Put(0, 25, {1.5f, 0.5f, 1.0f});  // random width
        Linear(1, 1.0f, 2.0f);
        Linear(2, 0.5f, 2.0f);
        Linear(3, 1.0f, 0.25f);
        for (int k = 0; k < 4; ++k) {
            Linear(4 + k, 0.5f, 1.2f);
            Linear(8 + k, 1.0f, 0.3f);
        }
        // The two frame curves are added together, so their sum runs from 0 to 8 over an atlas of
        // 8 frames. The upper end exercises the wrap back to frame 0.
        Linear(12, 0.0f, 1.0f);
        Linear(13, 0.0f, 7.0f);
        // The values 0.25, 0.5, 0.75 and 1 are all exact in a half float, which suits the exact
        // comparison of extra values in the checks.
        for (int k = 0; k < 4; ++k) Put(14 + k, 24, {0.25f * (k + 1)});
        // The corners go round a quad of side 1 centred on the origin, so the size curves give its
        // full width and height rather than half of them.
        const zk_float32 corners[kShape][4] = {
            {-0.5f, -0.5f, 0.0f, 1.0f}, {0.5f, -0.5f, 1.0f, 1.0f}, {0.5f, 0.5f, 1.0f, 0.0f}, {-0.5f, 0.5f, 0.0f, 0.0f}};
        for (int t = 0; t < kShape; ++t)
            shape[t] = {corners[t][0], corners[t][1], 0.0f, corners[t][2], corners[t][3], 0.0f, 0.0f, -1.0f, 0.0f, 1.0f,
                        0.0f, 1.0f, 0.0f, 0.0f, 0.9f, 0.8f, 0.7f, 1.0f};

        in.birth = birth.data;
        in.positionX = x.data;
        in.positionY = y.data;
        in.positionZ = z.data;
        in.lifetimeSeeds = lifeSeeds.data;
        in.curveSeeds = seeds.data;
        in.dissolve = dissolve.data;
        in.channels[0] = channel0.data;
        in.channels[1] = channel1.data;
        in.channels[2] = channel2.data;
        for (int k = 0; k < 6; ++k) in.layerOffsets[k] = offsets[k].data;
        in.now = 1.5f;
        // A rotation about z, with the translation in the fourth component of each row. Particle 0
        // at (0, -9, 0) lands at (8.4, -8.2, 2).
        in.emitter.row[0] = {0.8f, -0.6f, 0.0f, 3.0f};
        in.emitter.row[1] = {0.6f, 0.8f, 0.0f, -1.0f};
        in.emitter.row[2] = {0.0f, 0.0f, 1.0f, 2.0f};
        in.lifetimeBase = 1.0f;
        in.lifetimeRange = 2.0f;
        in.sizeCurves = &records[0];
        in.colourCurves = &records[4];
        in.frameCurves = &records[12];
        in.extraCurves = &records[14];
        in.atlasColumns = 4;
        in.frameCount = 8;
        in.extraValues = true;
        in.frameBlending = true;
        in.dissolveFactor = 1.5f;
        // A quarter turn instead of the identity, so that swapped rows or columns in a builder
        // would change the positions.
        in.basis.row[0] = {0.0f, 0.0f, 1.0f, 0.0f};
        in.basis.row[1] = {0.0f, 1.0f, 0.0f, 0.0f};
        in.basis.row[2] = {-1.0f, 0.0f, 0.0f, 0.0f};
        // World z runs from 2 to 38.4, so the particles lie 22 to 58.4 from the eye along z. That
        // puts some of them past the far end of 50 and others well short of it, as the check for
        // partly faded output needs.
        in.eye = {10.0f, 2.0f, -20.0f, 1.0f};
        in.nearStart = 5.0f;
        in.farStart = 30.0f;
        // The far fade works on squared distances: this is the end, 50, squared less the start,
        // 30, squared, or 1600. It has to change along with farStart.
        in.farRange = 50.0f * 50.0f - 30.0f * 30.0f;
        in.nearEndSquared = 1.0f;
        in.lightDirection = {0.0f, -0.6f, 0.8f, 0.0f};
        in.skyColour = {0.1f, 0.1f, 0.2f, 0.0f};
        in.ambientColour = {0.2f, 0.2f, 0.2f, 0.0f};
        in.lightColour = {0.9f, 0.8f, 0.7f, 0.0f};
        in.wrapValue = 0.3f;
        in.layerValue = 0.5f;
    }
    // The inputs struct points into this object's own arrays and records. A copy would still point
    // at the source and would dangle once that was gone.
    Cluster(const Cluster&) = delete;
    Cluster& operator=(const Cluster&) = delete;
};

// ---- The scalar reference: one particle at a time ----

enum class Kind { kLit, kUnlit, kShaderLit, kMultiTexture, kMultiTextureCompact };

// The reference uses polynomials instead of std::sin because the approximation itself is visible
// at the tolerance of the check. For 3 this gives about 0.1433, where the true sine is about
// 0.1411, a gap of roughly 0.002.
zk_float32 PolySin(zk_float32 x) {
    const zk_float32 x2 = x * x;
    return (((-0.00016147594f * x2 + 0.008199913f) * x2 - 0.16652186f) * x2 + 1.0f) * x;
}
zk_float32 PolyCos(zk_float32 x) {
    const zk_float32 x2 = x * x;
    return ((-0.00092458795f * x2 + 0.0387826f) * x2 - 0.495348f) * x2 + 1.0f;
}
zk_float32 Clamp01(zk_float32 v) { return SfxFxBuilderRoutines::Clamp01(v); }

// out = a x b for row-major 3x3 matrices.
void Multiply3(zk_float32 out[9], const zk_float32 a[9], const zk_float32 b[9]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
}
// Treats (x, y, z) as a row vector times m, so the rows of m are the images of the three axes.
// Multiply3 follows the same convention, which is why the local rotation stands on the left there
// and the basis on the right.
void Turn(zk_float32 out[3], const zk_float32 m[9], zk_float32 x, zk_float32 y, zk_float32 z) {
    for (int j = 0; j < 3; ++j) out[j] = x * m[j] + y * m[3 + j] + z * m[6 + j];
}
zk_float32 Word(zk_uint32 w) {
    zk_float32 f;
    std::memcpy(&f, &w, sizeof(f));
    return f;
}
// The first value goes in the low half, so copying the word to memory on a little-endian machine
// puts a before b. HalfPair(1.0f, 0.5f) is 0x38003C00.
zk_uint32 HalfPair(zk_float32 a, zk_float32 b) {
    return static_cast<zk_uint32>(SfxFxBuilderRoutines::FloatToHalf(a)) |
           (static_cast<zk_uint32>(SfxFxBuilderRoutines::FloatToHalf(b)) << 16);
}

// Turns a frame number into the corner of its atlas cell, wrapping in both directions. With 8
// frames in 4 columns and 2 rows, frame 5 gives u 0.25 and v 0.5, frame 8 wraps to 0, and frame -1
// becomes 7 through the correction for a negative remainder.
void Cell(zk_float32 frame, zk_float32 frames, zk_float32 columns, zk_float32 rows, zk_float32* u, zk_float32* v) {
    zk_float32 m = frame - std::trunc(frame / frames) * frames;
    if (m < 0.0f) m += frames;
    const zk_float32 row = std::floor(m / columns);
    *u = (m - columns * row) / columns;
    *v = row / rows;
}

// Every vertex of the billboard kinds (directional orientation off) into out, with the vertex
// size of the kind.
void BuildScalarBillboards(void* out, const ClusterBuilderInputs& in, const ClusterTemplateVertex* shape,
                           int shapeVertexCount, int particles, Kind kind) {
    using SfxFxBuilderRoutines::EvaluateCurveScalar;
    const zk_float32 columns = static_cast<zk_float32>(in.atlasColumns);
    const zk_float32 frames = static_cast<zk_float32>(in.frameCount);
    // Rounds up so that a partly filled last row still counts: 8 frames in 4 columns give 2 rows,
    // and 9 would give 3.
    const zk_float32 rows = static_cast<zk_float32>((in.frameCount + in.atlasColumns - 1) / in.atlasColumns);
    zk_float32 basis[9];
    for (int i = 0; i < 3; ++i) {
        basis[3 * i] = in.basis.row[i].x;
        basis[3 * i + 1] = in.basis.row[i].y;
        basis[3 * i + 2] = in.basis.row[i].z;
    }
    const bool multi = kind == Kind::kMultiTexture || kind == Kind::kMultiTextureCompact;
    for (int i = 0; i < particles; ++i) {
        // A local copy, since drawing a number advances the state through the pointer and the
        // input seeds must stay the same for the next run.
        zk_uint32 life = in.lifetimeSeeds[i];
        const zk_float32 lifetime = SfxFxBuilderRoutines::XorShiftFloat(&life) * in.lifetimeRange + in.lifetimeBase;
        const zk_float32 birth = in.birth[i];
        // Age is a fraction of the particle's lifetime and is not clamped here. A draw of 0.5
        // gives a lifetime of 2, so a particle born at 0.5 has age 0.5 at time 1.5.
        const zk_float32 age = (in.now - birth) / lifetime;
        const zk_uint32 seed = in.curveSeeds[i];
        // Every evaluation starts again from the particle's own seed. The result of a curve
        // therefore does not depend on which curves ran before it, and the calls below can be
        // reordered without changing a vertex.
        const auto curve = [&](const ClusterCurve* record, zk_float32 at) {
            zk_uint32 state = seed;
            zk_float32 value;
            EvaluateCurveScalar(&value, at, record, in.context, &state);
            return value;
        };
        // The first two size curves are sampled at the birth time and give each particle a fixed
        // starting size; the other two are sampled at its age and scale that size as it lives.
        const zk_float32 s0 = curve(&in.sizeCurves[0], birth), s1 = curve(&in.sizeCurves[1], birth);
        const zk_float32 w = s0 * curve(&in.sizeCurves[2], age);
        // Bit 0 makes the height start from the same birth value as the width. With a random width
        // curve this keeps both sides in proportion, where a separate height curve would not.
        const zk_float32 h = curve(&in.sizeCurves[3], age) * ((in.sizeFlags & 1u) ? s0 : s1);
        // Bit 1 decides how the upper-left 2x2 part of the rotation is scaled. For w = 2 and h =
        // 1, a clear bit scales both of its rows by (2, 1), that is by column; a set bit scales
        // the first row by 2 and the second by 1.
        const bool swap = (in.sizeFlags & 2u) == 0;
        const zk_float32 w2 = swap ? h : w, h2 = swap ? w : h;

        const zk_float32 a = in.channels[0][i], b = in.channels[1][i], c = in.channels[2][i];
        const zk_float32 sa = PolySin(a), ca = PolyCos(a), sb = PolySin(b), cb = PolyCos(b), sc = PolySin(c),
                         cc = PolyCos(c);
        const zk_float32 r[9] = {cb * cc + sa * sb * sc, ca * sc, sa * cb * sc - sb * cc,
                                 sa * sb * cc - cb * sc, ca * cc, sb * sc + sa * cb * cc,
                                 sb * ca,                0.0f - sa, cb * ca};
        const zk_float32 scale[9] = {w, w2, w, h2, h, h, w, h, 1.0f};
        zk_float32 s[9], axes[9], lighting[9];
        for (int e = 0; e < 9; ++e) s[e] = r[e] * scale[e];
        Multiply3(axes, s, basis);
        // Normals are turned by the unscaled rotation. Using the scaled axes would stretch them
        // with the particle's size and alter the light.
        Multiply3(lighting, r, basis);
        const zk_float32 p[3] = {in.positionX[i], in.positionY[i], in.positionZ[i]};
        zk_float32 world[3];
        // Only the particle's centre goes through the emitter matrix. The quad's axes come from
        // its own rotation and the basis, so turning the emitter moves billboards without turning
        // them.
        for (int j = 0; j < 3; ++j) {
            const Vector4& row = in.emitter.row[j];
            world[j] = row.x * p[0] + row.y * p[1] + row.z * p[2] + row.w;
        }

        // The current cell comes from the floor of the frame value, the next from its ceiling, and
        // the fraction blends them. At 5.6 these are frames 5 and 6 with a blend of 0.6; at a
        // whole number both are the same frame and the blend is 0. The multi-texture kinds skip
        // the second cell, as their vertices have no place for it.
        const zk_float32 f = curve(&in.frameCurves[0], age) + curve(&in.frameCurves[1], age);
        zk_float32 cellU, cellV, nextU = 0.0f, nextV = 0.0f, blend = 0.0f;
        Cell(std::floor(f), frames, columns, rows, &cellU, &cellV);
        if (in.frameBlending && !multi) {
            Cell(std::ceil(f), frames, columns, rows, &nextU, &nextV);
            blend = f - std::floor(f);
        }
        zk_float32 colour[4];
        for (int k = 0; k < 4; ++k) colour[k] = curve(&in.colourCurves[k], birth) * curve(&in.colourCurves[4 + k], age);
        // A dissolving particle loses alpha and grows. A dissolve of 0.45 times the factor 1.5
        // leaves q at 0.325, so alpha is scaled by 0.325 and the quad by 1.675. The cap at 1 keeps
        // q from going negative and the growth from passing 2.
        const zk_float32 q = 1.0f - std::fmin(in.dissolve[i] * in.dissolveFactor, 1.0f);
        colour[3] *= q;
        const zk_float32 grow = 2.0f - Clamp01(q);
        zk_float32 extra[4];
        for (int k = 0; k < 4; ++k) extra[k] = in.extraValues ? curve(&in.extraCurves[k], age) : 1.0f;
        // The fade needs the world position, not the emitter-local one. It changes the alpha that
        // already carries the dissolve, and runs once per particle, so all vertices of a quad fade
        // alike.
        ApplyDistanceFade(&colour[3], world[0], world[1], world[2], in.eye, in.nearStart, in.farStart, in.farRange,
                          in.nearEndSquared);

        for (int t = 0; t < shapeVertexCount; ++t) {
            const ClusterTemplateVertex& v = shape[t];
            // Growth applies to the template's x and y only; its z and the particle's centre keep
            // their place.
            const zk_float32 x = v.x * grow, y = v.y * grow;
            zk_float32 position[3];
            for (int j = 0; j < 3; ++j) position[j] = x * axes[j] + y * axes[3 + j] + v.z * axes[6 + j] + world[j];
            // Template coordinates cover the whole quad from 0 to 1, so dividing by the columns
            // and rows shrinks them to one cell: with 4 columns, a u of 1 lies 0.25 from the
            // cell's left edge.
            const zk_float32 u = cellU + v.u / columns, vv = cellV + v.v / rows;
            const zk_float32 tint[4] = {v.red, v.green, v.blue, v.alpha};
            // Vertices of one particle are contiguous, in template order. The checks compare both
            // outputs index by index and rely on the same layout from the four-wide builders.
            const zk_size_t index = static_cast<zk_size_t>(i) * shapeVertexCount + t;
            if (multi) {
                zk_float32 c4[4];
                // These vertex formats receive no separate extra values, so the values are
                // multiplied into the colour here.
                for (int k = 0; k < 4; ++k) c4[k] = tint[k] * (colour[k] * extra[k]);
                // Only layer 0 is placed in an atlas cell. Layers 1 and 2 span the whole texture
                // and are shifted by the particle's own offsets.
                const zk_uint32 layers[3] = {
                    HalfPair(cellU + in.layerOffsets[0][i] + v.u / columns, cellV + in.layerOffsets[1][i] + v.v / rows),
                    HalfPair(in.layerOffsets[2][i] + v.u, in.layerOffsets[3][i] + v.v),
                    HalfPair(in.layerOffsets[4][i] + v.u, in.layerOffsets[5][i] + v.v)};
                const zk_uint32 rg = HalfPair(c4[0], c4[1]), ba = HalfPair(c4[2], c4[3]);
                if (kind == Kind::kMultiTexture) {
                    ClusterMultiTextureVertex& o = static_cast<ClusterMultiTextureVertex*>(out)[index];
                    o = {position[0], position[1], position[2], 0.0f, in.layerValue, (w + h) * 0.5f, {}, {}, {}, {}, 0};
                    std::memcpy(o.layer0, &layers[0], 4);
                    std::memcpy(o.layer1, &layers[1], 4);
                    std::memcpy(o.layer2, &layers[2], 4);
                    std::memcpy(o.colour, &rg, 4);
                    std::memcpy(o.colour + 2, &ba, 4);
                } else {
                    ClusterCompactMultiTextureVertex& o = static_cast<ClusterCompactMultiTextureVertex*>(out)[index];
                    o = {position[0], position[1], position[2], {}, {}, {}, {}};
                    std::memcpy(o.layer0, &layers[0], 4);
                    std::memcpy(o.layer1, &layers[1], 4);
                    std::memcpy(o.layer2, &layers[2], 4);
                    std::memcpy(o.colour, &rg, 4);
                    std::memcpy(o.colour + 2, &ba, 4);
                }
                continue;
            }
            zk_float32 channel[4] = {tint[0] * colour[0], tint[1] * colour[1], tint[2] * colour[2],
                                     tint[3] * colour[3]};
            ClusterBillboardVertex& o = static_cast<ClusterBillboardVertex*>(out)[index];
            // Clears the vertex first, because each kind fills only some of the fields: the unlit
            // kind writes no packed normal or wrap value, and without frame blending the next cell
            // stays at zero.
            o = {};
            if (kind == Kind::kLit) {
                zk_float32 n[3];
                Turn(n, lighting, v.normalX, v.normalY, v.normalZ);
                const zk_float32 dot =
                    n[0] * in.lightDirection.x + n[1] * in.lightDirection.y + n[2] * in.lightDirection.z;
                // Wrapped diffuse light: with a wrap of 0.3, a surface at right angles to the
                // light still gets 0.3, and the result reaches 0 only at a dot product of about
                // -0.43.
                const zk_float32 d = Clamp01(dot * (1.0f - in.wrapValue) + in.wrapValue);
                const zk_float32 light[3] = {in.lightColour.x, in.lightColour.y, in.lightColour.z};
                const zk_float32 sky[3] = {in.skyColour.x, in.skyColour.y, in.skyColour.z};
                const zk_float32 ambient[3] = {in.ambientColour.x, in.ambientColour.y, in.ambientColour.z};
                // The sky term grows with the upward part of the normal, from nothing when it
                // points down to twice the sky colour when it points up. Alpha is left out of the
                // loop, so light does not change opacity.
                for (int k = 0; k < 3; ++k) channel[k] *= light[k] * d + sky[k] * (n[1] + 1.0f) + ambient[k];
            } else if (kind == Kind::kShaderLit) {
                zk_float32 n[3];
                Turn(n, lighting, v.normalX, v.normalY, v.normalZ);
                // The packed integer is stored bit for bit in a float field. A numeric conversion
                // would change the bits and lose the packed components.
                o.packedNormal = Word(FFX::PackNormalScalar(n[0], n[1], n[2]));
                Turn(n, lighting, v.tangentX, v.tangentY, v.tangentZ);
                o.packedTangent = Word(FFX::PackNormalScalar(n[0], n[1], n[2]));
                Turn(n, lighting, v.binormalX, v.binormalY, v.binormalZ);
                o.packedBinormal = Word(FFX::PackNormalScalar(n[0], n[1], n[2]));
                o.wrapValue = in.wrapValue;
            }
            o.x = position[0];
            o.y = position[1];
            o.z = position[2];
            o.colour = FFX::PackColorScalar(&channel[0], &channel[1], &channel[2], &channel[3]);
            o.u = u;
            o.v = vv;
            // The mean of the sides before the dissolve growth, so it does not follow the enlarged
            // quad.
            o.meanSize = (w + h) * 0.5f;
            if (in.frameBlending) {
                o.nextU = nextU + v.u / columns;
                o.nextV = nextV + v.v / rows;
                o.frameBlend = blend;
            }
            for (int k = 0; k < 4; ++k) o.extra[k] = SfxFxBuilderRoutines::FloatToHalf(extra[k]);
        }
    }
}

// ---- Agreement: both forms build the same cluster ----

bool Near(zk_float32 a, zk_float32 b) { return std::fabs(a - b) <= 2e-3f * std::fmax(1.0f, std::fabs(b)); }
// Compares each byte on its own, allowing a step of 2 for rounding. Comparing whole words would
// not do: 0x0100 and 0x00FF differ by 1 as integers, but by 255 in their low bytes.
bool NearByte(zk_uint32 a, zk_uint32 b) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu);
        if (d < -2 || d > 2) return false;
    }
    return true;
}
// Half floats of nearby values: within a few steps of each other.
bool NearHalf(zk_uint16 a, zk_uint16 b) { return std::abs(static_cast<int>(a) - static_cast<int>(b)) <= 8; }

template <class Vertex>
struct VertexBuffer {
    Aligned<Vertex> vertices;
    explicit VertexBuffer(int count) : vertices(count) {}
    Vertex* data() { return vertices.data; }
};

void CheckBillboards(Kind kind, const char* what) {
    const Cluster c;
    const int count = kParticles * kShape;
    bool same = true;
    int faded = 0;
    if (kind == Kind::kMultiTexture || kind == Kind::kMultiTextureCompact) {
        const bool wide = kind == Kind::kMultiTexture;
        VertexBuffer<ClusterMultiTextureVertex> a48(wide ? count : 1), b48(wide ? count : 1);
        // Both formats are declared so that the loop below can name either, but the one not in use
        // holds a single vertex instead of 40000.
        VertexBuffer<ClusterCompactMultiTextureVertex> a32(wide ? 1 : count), b32(wide ? 1 : count);
        if (wide) {
            BuildMultiTextureBillboardVertices(a48.data(), c.in, c.shape, kShape, kGroups);
            BuildScalarBillboards(b48.data(), c.in, c.shape, kShape, kParticles, kind);
        } else {
            BuildMultiTextureBillboardVerticesCompact(a32.data(), c.in, c.shape, kShape, kGroups);
            BuildScalarBillboards(b32.data(), c.in, c.shape, kShape, kParticles, kind);
        }
        for (int i = 0; i < count; ++i) {
            // The ternary reads only the buffers of the chosen format, which matters because the
            // other pair has no element past index 0.
            const HalfFloat* ca = wide ? a48.data()[i].colour : a32.data()[i].colour;
            const HalfFloat* cb = wide ? b48.data()[i].colour : b32.data()[i].colour;
            // Layer 1: the atlas frame of layer 0 may flip where the approximate age lands a frame
            // value on the other side of a whole number.
            const HalfFloat* la = wide ? a48.data()[i].layer1 : a32.data()[i].layer1;
            const HalfFloat* lb = wide ? b48.data()[i].layer1 : b32.data()[i].layer1;
            const zk_float32 xa = wide ? a48.data()[i].x : a32.data()[i].x;
            const zk_float32 xb = wide ? b48.data()[i].x : b32.data()[i].x;
            same = same && Near(xa, xb) && NearHalf(ca[3], cb[3]) && NearHalf(la[0], lb[0]) && NearHalf(la[1], lb[1]);
            faded += cb[3] == 0;
        }
    } else {
        VertexBuffer<ClusterBillboardVertex> a(count), b(count);
        if (kind == Kind::kLit) BuildLitBillboardVertices(a.data(), c.in, c.shape, kShape, kGroups);
        if (kind == Kind::kUnlit) BuildUnlitBillboardVertices(a.data(), c.in, c.shape, kShape, kGroups);
        if (kind == Kind::kShaderLit) BuildShaderLitBillboardVertices(a.data(), c.in, c.shape, kShape, kGroups);
        BuildScalarBillboards(b.data(), c.in, c.shape, kShape, kParticles, kind);
        for (int i = 0; i < count; ++i) {
            const ClusterBillboardVertex &va = a.data()[i], &vb = b.data()[i];
            // Texture coordinates stay out of this comparison, since a frame value near a whole
            // number can fall in a different cell in each form. Extra values are compared byte for
            // byte.
            same = same && Near(va.x, vb.x) && Near(va.y, vb.y) && Near(va.z, vb.z) && NearByte(va.colour, vb.colour) &&
                   Near(va.meanSize, vb.meanSize) && std::memcmp(va.extra, vb.extra, sizeof(va.extra)) == 0;
            // Alpha is the top byte of the packed colour. Counting zeros in the reference shows
            // that the far fade really acted on this cluster; if no vertex or every vertex were
            // faded out, equal results would prove less.
            faded += (vb.colour >> 24) == 0;
        }
    }
    ZKBench::Require(same, what);
    ZKBench::Require(faded > 0 && faded < count, "some but not all vertices are faded out");
}

// Vertex must be the format that belongs to kind: the reference casts the untyped output by kind,
// while the four-wide branch is chosen at compile time by the size of Vertex. That choice needs
// the three formats to differ in size.
template <class Vertex>
void RunBillboards(benchmark::State& state, Kind kind, bool scalar) {
    // Indexed by the value of Kind, so the order must match the enum. The text is what a failed
    // agreement check reports.
    static const char* const kWhat[] = {"lit", "unlit", "shader-lit", "multi-texture", "compact multi-texture"};
    CheckBillboards(kind, kWhat[static_cast<int>(kind)]);
    const Cluster c;
    VertexBuffer<Vertex> out(kParticles * kShape);
    for (auto _ : state) {
        if (scalar) {
            BuildScalarBillboards(out.data(), c.in, c.shape, kShape, kParticles, kind);
        } else if constexpr (sizeof(Vertex) == sizeof(ClusterBillboardVertex)) {
            if (kind == Kind::kLit) BuildLitBillboardVertices(out.data(), c.in, c.shape, kShape, kGroups);
            if (kind == Kind::kUnlit) BuildUnlitBillboardVertices(out.data(), c.in, c.shape, kShape, kGroups);
            if (kind == Kind::kShaderLit) BuildShaderLitBillboardVertices(out.data(), c.in, c.shape, kShape, kGroups);
        } else if constexpr (sizeof(Vertex) == sizeof(ClusterMultiTextureVertex)) {
            BuildMultiTextureBillboardVertices(out.data(), c.in, c.shape, kShape, kGroups);
        } else {
            BuildMultiTextureBillboardVerticesCompact(out.data(), c.in, c.shape, kShape, kGroups);
        }
        // Makes the compiler assume that memory is read here, so the vertex writes of a pass are
        // not dropped because nothing uses them.
        benchmark::ClobberMemory();
    }
    // Counts particles, not vertices, so the rates of billboards and point sprites can be set side
    // by side.
    state.SetItemsProcessed(state.iterations() * kParticles);
}

void BM_SfxClusterLitBillboard(benchmark::State& s) { RunBillboards<ClusterBillboardVertex>(s, Kind::kLit, false); }
void BM_SfxClusterLitBillboardScalar(benchmark::State& s) {
    RunBillboards<ClusterBillboardVertex>(s, Kind::kLit, true);
}
void BM_SfxClusterUnlitBillboard(benchmark::State& s) {
    RunBillboards<ClusterBillboardVertex>(s, Kind::kUnlit, false);
}
void BM_SfxClusterUnlitBillboardScalar(benchmark::State& s) {
    RunBillboards<ClusterBillboardVertex>(s, Kind::kUnlit, true);
}
void BM_SfxClusterShaderLitBillboard(benchmark::State& s) {
    RunBillboards<ClusterBillboardVertex>(s, Kind::kShaderLit, false);
}
void BM_SfxClusterShaderLitBillboardScalar(benchmark::State& s) {
    RunBillboards<ClusterBillboardVertex>(s, Kind::kShaderLit, true);
}
void BM_SfxClusterMultiTexture(benchmark::State& s) {
    RunBillboards<ClusterMultiTextureVertex>(s, Kind::kMultiTexture, false);
}
void BM_SfxClusterMultiTextureScalar(benchmark::State& s) {
    RunBillboards<ClusterMultiTextureVertex>(s, Kind::kMultiTexture, true);
}
void BM_SfxClusterMultiTextureCompact(benchmark::State& s) {
    RunBillboards<ClusterCompactMultiTextureVertex>(s, Kind::kMultiTextureCompact, false);
}
void BM_SfxClusterMultiTextureCompactScalar(benchmark::State& s) {
    RunBillboards<ClusterCompactMultiTextureVertex>(s, Kind::kMultiTextureCompact, true);
}
BENCHMARK(BM_SfxClusterLitBillboard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SfxClusterLitBillboardScalar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SfxClusterUnlitBillboard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SfxClusterUnlitBillboardScalar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SfxClusterShaderLitBillboard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SfxClusterShaderLitBillboardScalar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SfxClusterMultiTexture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SfxClusterMultiTextureScalar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SfxClusterMultiTextureCompact)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SfxClusterMultiTextureCompactScalar)->Unit(benchmark::kMicrosecond);

void CheckPointSprites() {
    const Cluster c;
    VertexBuffer<ClusterPointSpriteVertex> a(kParticles), b(kParticles);
    BuildPointSpriteVertices(a.data(), c.in, kGroups);
    // Passing a start of 0 and the full count makes the tail builder cover the whole cluster,
    // which gives a one-particle result for every vertex of the four-wide builder.
    BuildPointSpriteVerticesTail(b.data(), c.in, 0, kParticles);
    bool same = true;
    for (int i = 0; i < kParticles; ++i) {
        const ClusterPointSpriteVertex &va = a.data()[i], &vb = b.data()[i];
        same = same && Near(va.x, vb.x) && Near(va.size, vb.size) && NearByte(va.colour, vb.colour) &&
               va.channel2 == vb.channel2 && va.extra[3] == vb.extra[3];
    }
    ZKBench::Require(same, "the four-wide and one-particle point sprites agree");
}

void BM_SfxClusterPointSprite(benchmark::State& state) {
    CheckPointSprites();
    const Cluster c;
    VertexBuffer<ClusterPointSpriteVertex> out(kParticles);
    for (auto _ : state) {
        BuildPointSpriteVertices(out.data(), c.in, kGroups);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_SfxClusterPointSprite)->Unit(benchmark::kMicrosecond);

void BM_SfxClusterPointSpriteScalar(benchmark::State& state) {
    CheckPointSprites();
    const Cluster c;
    VertexBuffer<ClusterPointSpriteVertex> out(kParticles);
    for (auto _ : state) {
        BuildPointSpriteVerticesTail(out.data(), c.in, 0, kParticles);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_SfxClusterPointSpriteScalar)->Unit(benchmark::kMicrosecond);

// The tail as the point-sprite appearance calls it: the last three particles after the groups.
void BM_SfxClusterPointSpriteTail(benchmark::State& state) {
    CheckPointSprites();
    const Cluster c;
    // The buffer has room for three vertices while the input starts at particle 9997. The call
    // relies on the tail builder writing from the start of its output and not at the particle's
    // index.
    VertexBuffer<ClusterPointSpriteVertex> out(3);
    for (auto _ : state) {
        BuildPointSpriteVerticesTail(out.data(), c.in, kParticles - 3, 3);
        benchmark::ClobberMemory();
    }
    // Each pass builds three particles, so the count uses 3 and the rate stays comparable with the
    // full-cluster runs.
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_SfxClusterPointSpriteTail)->Unit(benchmark::kNanosecond);

}  // namespace SfxClusterVertexBuildersBench
