/*
 * Builds vertex arrays for particle clusters, four particles at a time in SSE lanes. For
 * billboards, Prepare computes what a group of four shares (size, axes, atlas cell, colour, fade),
 * and an inner loop then combines that with each template vertex. Point sprites skip the template
 * and give one vertex per particle, with a scalar routine for particles that do not fill a group.
 * Lane vectors are transposed on storing, so each particle's vertices end up contiguous in the
 * output. The inputs are only read: random states are advanced on local copies, so building again
 * from the same inputs repeats the same values.
 */
#include "SfxFramework/Source/Cluster/SfxClusterVertexBuilders.h"

#include <smmintrin.h>

#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXVertexLanes.h"
#include "ClassLibrary/Core/Math/ZKLaneMath.h"
#include "SfxFramework/Source/Util/SfxFxBuilderRoutines.h"
#include "SfxFramework/Source/Util/SfxFxVectorRoutines.h"

namespace SfxClusterVertexBuildersDetail {

// These views let the library's float-pointer lane routines work directly on __m128 variables,
// which the compiler keeps on 16-byte boundaries.
inline zk_float32* Floats(__m128* v) { return reinterpret_cast<zk_float32*>(v); }
inline const zk_float32* Floats(const __m128* v) { return reinterpret_cast<const zk_float32*>(v); }
inline zk_uint32* Words(__m128* v) { return reinterpret_cast<zk_uint32*>(v); }

// Optional arrays may be null and then read as 0 in each lane. A present array needs four readable
// floats from first on, but no alignment.
inline __m128 LoadOrZero(const zk_float32* array, zk_int32 first) {
    return array != nullptr ? _mm_loadu_ps(array + first) : _mm_setzero_ps();
}
// The order of operands matters for NaN: _mm_max_ps returns its second operand when either is NaN,
// so a NaN lane comes out as 0.
inline __m128 Clamp01(__m128 v) { return _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f)); }
inline __m128 Select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
inline __m128 Floor(__m128 v) {
    __m128 out;
    FFX::FloorLanes(Floats(&out), Floats(&v));
    return out;
}

// The emitter matrix (one row per world component) splatted in the layout TransformLanes3 takes:
// world x = X m0 + Y m3 + Z m6 + m9, and so on.
struct EmitterLanes {
    __m128 m[12];
    explicit EmitterLanes(const Matrix34& emitter) {
        for (int i = 0; i < 3; ++i) {
            // Each matrix row holds one world component, so its x, y, z and w are scattered to
            // slots i, 3 + i, 6 + i and 9 + i. This transposes the matrix into axis triples
            // followed by the translation.
            const Vector4& row = emitter.row[i];
            m[i] = _mm_set1_ps(row.x);
            m[3 + i] = _mm_set1_ps(row.y);
            m[6 + i] = _mm_set1_ps(row.z);
            m[9 + i] = _mm_set1_ps(row.w);
        }
    }
    void Transform(__m128* outX, __m128* outY, __m128* outZ, __m128 x, __m128 y, __m128 z) const {
        FFX::TransformLanes3(Floats(outX), Floats(outY), Floats(outZ), Floats(&x), Floats(&y), Floats(&z),
                             Floats(m));
    }
};

// The particle values every builder starts from: birth, position, the curve seeds, the
// normalised age, the dissolve's alpha factor q and grow.
struct alignas(16) ParticleLanes {
    __m128 birth, x, y, z, age, q, grow;
    zk_uint32 seeds[4];
};

// Reads particles first to first + 3. The birth and position arrays must be present and hold all
// four; curve seeds, lifetime seeds and dissolve may be null.
void LoadParticleLanes(ParticleLanes* p, const ClusterBuilderInputs& in, zk_int32 first) {
    p->birth = _mm_loadu_ps(in.birth + first);
    p->x = _mm_loadu_ps(in.positionX + first);
    p->y = _mm_loadu_ps(in.positionY + first);
    p->z = _mm_loadu_ps(in.positionZ + first);
    // The random curve value is the stored seed, or the X position's bits without seeds.
    if (in.curveSeeds != nullptr)
        std::memcpy(p->seeds, in.curveSeeds + first, sizeof(p->seeds));
    else
        std::memcpy(p->seeds, in.positionX + first, sizeof(p->seeds));
    // One xorshift step of a copy of the lifetime seeds; the cluster's seeds stay as they are.
    alignas(16) zk_uint32 lifeState[4] = {0, 0, 0, 0};
    // Without lifetime seeds all four lanes start from state 0. With them, the copy lets each
    // build draw the same lifetime for a particle, so its age does not jump from one call to the
    // next.
    if (in.lifetimeSeeds != nullptr) std::memcpy(lifeState, in.lifetimeSeeds + first, sizeof(lifeState));
    __m128 u;
    FFX::RandomLanes(Floats(&u), lifeState);
    const __m128 lifetime = _mm_add_ps(_mm_mul_ps(u, _mm_set1_ps(in.lifetimeRange)), _mm_set1_ps(in.lifetimeBase));
    // Age is the elapsed share of the lifetime: born at 2, now 3, lifetime 4 gives about 0.25. It
    // is not clamped here, so a particle past its lifetime has an age above 1. The lifetime must
    // not be 0.
    p->age = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(in.now), p->birth), Reciprocal4(lifetime));
    // q = 1 - min(dissolve x k, 1) scales alpha; grow = 2 - clamp01(q) runs from 1 (untouched) to
    // 2 (fully dissolved).
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 dissolved = _mm_mul_ps(LoadOrZero(in.dissolve, first), _mm_set1_ps(in.dissolveFactor));
    // Dissolve 0.25 with factor 2 gives q = 0.5 and grow = 1.5; dissolve 0.75 is capped, giving q
    // = 0 and grow = 2. A negative product makes q exceed 1, and the clamp in the next line then
    // keeps grow from falling below 1.
    p->q = _mm_sub_ps(one, _mm_min_ps(dissolved, one));
    p->grow = _mm_sub_ps(_mm_set1_ps(2.0f), Clamp01(p->q));
}

// One positive start distance is enough to turn the fade on. The value -1, which the draw
// parameters use for "not set", counts as off.
inline bool DistanceFadeOn(const ClusterBuilderInputs& in) { return in.nearStart > 0.0f || in.farStart > 0.0f; }
inline bool ExtraValuesOn(const ClusterBuilderInputs& in) { return in.extraValues && in.extraCurves != nullptr; }

// Atlas geometry as floats. Columns and frame counts below 1 would divide by zero (the integer
// row count) and index nothing sensible; they are taken as 1, which shows the whole texture.
struct Atlas {
    zk_float32 columns, frames, rows;
    explicit Atlas(const ClusterBuilderInputs& in) {
        const zk_int32 c = in.atlasColumns > 0 ? in.atlasColumns : 1;
        const zk_int32 f = in.frameCount > 0 ? in.frameCount : 1;
        columns = static_cast<zk_float32>(c);
        frames = static_cast<zk_float32>(f);
        // The integer division rounds up so that a partly filled last row counts: 10 frames in 4
        // columns give (10 + 3) / 4 = 3 rows.
        rows = static_cast<zk_float32>((f + c - 1) / c);
    }
    // The cell of the whole frame numbers fl, wrapped into [0, frames).
    void Cell(__m128 fl, __m128* outU, __m128* outV) const {
        const __m128 f = _mm_set1_ps(frames);
        const __m128 c = _mm_set1_ps(columns);
        // The remainder can be negative for a negative frame, and adding the frame count brings it
        // back into range: with 8 frames, -1 becomes 7. In 4 columns, frame 6 lies in row 1,
        // column 2, so its cell starts at u = 2 / 4 = 0.5 and v = 1 / 2 = 0.5.
        __m128 m = Remainder4(fl, f);
        m = _mm_add_ps(m, _mm_and_ps(_mm_cmplt_ps(m, _mm_setzero_ps()), f));
        const __m128 row = Floor(_mm_div_ps(m, c));
        const __m128 column = _mm_sub_ps(m, _mm_mul_ps(c, row));
        *outU = _mm_div_ps(column, c);
        *outV = _mm_div_ps(row, _mm_set1_ps(rows));
    }
};

// Everything of a billboard group that does not depend on the template vertex.
struct alignas(16) BillboardGroup {
    // Prepare refills the group for each four particles, so nothing carries over from the group
    // before. The next-cell and blend fields are set to 0 when frame blending is off.
    ParticleLanes p;
    __m128 width, height, meanSize;
    __m128 axes[9];      // rows: quad x axis, y axis, normal (size included unless directional)
    __m128 lighting[9];  // the template normal's turn, row vectors
    __m128 worldX, worldY, worldZ;
    __m128 cellU, cellV, nextU, nextV, blend;
    __m128 red, green, blue, alpha;
    __m128 extra[4];
};

// Per-call constants of the billboard builders.
struct BillboardSetup {
    // The inputs are held by reference, so they must outlive the setup and stay unchanged while it
    // is in use.
    const ClusterBuilderInputs& in;
    EmitterLanes emitter;
    Atlas atlas;
    __m128 basis[9];
    __m128 uniformMask, swapMask;
    bool fade;
    // Four zeros are enough because the direction routine is then given index 0 rather than the
    // group's first particle.
    static constexpr zk_float32 kZeroDirection[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    explicit BillboardSetup(const ClusterBuilderInputs& inputs)
        : in(inputs), emitter(inputs.emitter), atlas(inputs), fade(DistanceFadeOn(inputs)) {
        for (int i = 0; i < 3; ++i) {
            // Unlike the emitter, the basis keeps its row order: elements 3i to 3i + 2 are row i.
            // That is the order in which Prepare composes it with the particle rotation.
            const Vector4& row = in.basis.row[i];
            basis[3 * i] = _mm_set1_ps(row.x);
            basis[3 * i + 1] = _mm_set1_ps(row.y);
            basis[3 * i + 2] = _mm_set1_ps(row.z);
        }
        const __m128 ones = _mm_castsi128_ps(_mm_set1_epi32(-1));
        // These are bit masks with all bits set or none. As floats the set lanes are NaN, so they
        // must be used with bitwise operations and not in arithmetic.
        uniformMask = (in.sizeFlags & 1u) != 0 ? ones : _mm_setzero_ps();
        // Size after the rotation (bit 1 clear) swaps the second pair.
        swapMask = (in.sizeFlags & 2u) == 0 ? ones : _mm_setzero_ps();
    }

    // Fills the group in dependency order. Sizes come first because the composed matrices need
    // them, and the world position must exist before the directional basis and before the fade.
    // The fade comes last, since it changes an alpha that already includes the colour curves and
    // the dissolve. The rotation matrix is filled and used in the non-directional case alone.
    void Prepare(BillboardGroup* g, zk_int32 first, bool frameBlending) const {
        ParticleLanes& p = g->p;
        LoadParticleLanes(&p, in, first);
        const zk_float32* context = in.context;

        __m128 width2, height2;
        EvaluateClusterSize(&g->width, &g->height, &width2, &height2, p.seeds, in.sizeCurves, p.age, p.birth,
                            uniformMask, swapMask, context);
        g->meanSize = _mm_mul_ps(_mm_add_ps(g->width, g->height), _mm_set1_ps(0.5f));

        const __m128 channel0 = LoadOrZero(in.channels[0], first);
        const __m128 channel1 = LoadOrZero(in.channels[1], first);
        const __m128 channel2 = LoadOrZero(in.channels[2], first);
        __m128 rotation[9];
        // A directional billboard takes its position straight from the emitter and builds its axes
        // from eye, position and direction. Otherwise the three channels are passed as rotation
        // angles, and the position comes later from the composed matrices.
        if (in.directional) {
            emitter.Transform(&g->worldX, &g->worldY, &g->worldZ, p.x, p.y, p.z);
            // Missing direction arrays read as zero directions, which take the fallback row.
            const bool directions = in.directionX != nullptr && in.directionY != nullptr && in.directionZ != nullptr;
            BuildDirectionalBillboardBasis4(g->axes, in.eye, g->worldX, g->worldY, g->worldZ,
                                            directions ? in.directionX : kZeroDirection,
                                            directions ? in.directionY : kZeroDirection,
                                            directions ? in.directionZ : kZeroDirection, directions ? first : 0,
                                            channel2, in.fallback);
        } else {
            BuildEulerRotation4(rotation, channel0, channel1, channel2, _mm_setzero_ps());
        }

        // Frame f = frame 0(age) + frame 1(age); its floor picks the cell, the next whole frame the
        // blended cell.
        const __m128 f =
            in.frameCurves != nullptr
                ? _mm_add_ps(EvaluateClusterCurve4(&in.frameCurves[0], p.age, context, p.seeds),
                             EvaluateClusterCurve4(&in.frameCurves[1], p.age, context, p.seeds))
                : _mm_setzero_ps();
        // A frame value of 2.25 picks cell 2, blends towards cell 3 and has a blend weight of
        // 0.25.
        const __m128 fl = Floor(f);
        atlas.Cell(fl, &g->cellU, &g->cellV);
        if (frameBlending) {
            // The ceiling is computed as -floor(-f). Taking it rather than floor + 1 makes a whole
            // frame such as 2.0 blend cell 2 with itself at weight 0. Cell wraps the result, so
            // after the last frame the blend leads back to frame 0.
            const __m128 ceiling = _mm_sub_ps(_mm_setzero_ps(), Floor(_mm_sub_ps(_mm_setzero_ps(), f)));
            atlas.Cell(ceiling, &g->nextU, &g->nextV);
            g->blend = _mm_sub_ps(f, fl);
        } else {
            g->nextU = g->nextV = g->blend = _mm_setzero_ps();
        }

        EvaluateClusterColour(&g->red, &g->green, &g->blue, &g->alpha, p.seeds, in.colourCurves, p.age, p.birth,
                              context);
        g->alpha = _mm_mul_ps(g->alpha, p.q);
        EvaluateClusterExtraParams(g->extra, in.extraCurves, ExtraValuesOn(in), p.age, context, p.seeds);

        if (in.directional) {
            // Directional axes carry no size, so the same matrix can turn the template normals.
            for (int e = 0; e < 9; ++e) g->lighting[e] = g->axes[e];
        } else {
            __m128 matrices[12];
            // The position goes in by pointer and comes back as the world position, so copies are
            // passed and the particle's own position in g->p stays as loaded.
            __m128 x = p.x, y = p.y, z = p.z;
            ComposeClusterParticleMatrices(matrices, &x, &y, &z, rotation, basis, in.emitter, g->width, g->height,
                                           width2, height2);
            for (int e = 0; e < 9; ++e) g->axes[e] = matrices[e];
            g->worldX = x;
            g->worldY = y;
            g->worldZ = z;
            // Lighting composes the rotation with the basis and leaves out width and height,
            // because a size in this matrix would stretch the normals.
            FFX::ComposeTransformLanes(Floats(g->lighting), Floats(rotation), Floats(basis));
        }
        if (fade)
            ApplyDistanceFade4(&g->alpha, g->worldX, g->worldY, g->worldZ, in.eye, in.nearStart, in.farStart,
                               in.farRange, in.nearEndSquared);
    }

    // The world position of a template vertex for the four particles.
    void Position(const BillboardGroup& g, const ClusterTemplateVertex& t, __m128* outX, __m128* outY,
                  __m128* outZ) const {
        // Growth widens the template in its x and y; a template z offset is not scaled by it.
        __m128 x = _mm_mul_ps(_mm_set1_ps(t.x), g.p.grow);
        __m128 y = _mm_mul_ps(_mm_set1_ps(t.y), g.p.grow);
        // Directional axes have no size in them, so it is applied here. In the other case the axes
        // already include width and height, and multiplying again would square the size.
        if (in.directional) {
            x = _mm_mul_ps(x, g.width);
            y = _mm_mul_ps(y, g.height);
        }
        const __m128 z = _mm_set1_ps(t.z);
        const __m128* a = g.axes;
        *outX = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, a[0]), _mm_mul_ps(y, a[3])), _mm_mul_ps(z, a[6])),
                           g.worldX);
        *outY = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, a[1]), _mm_mul_ps(y, a[4])), _mm_mul_ps(z, a[7])),
                           g.worldY);
        *outZ = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, a[2]), _mm_mul_ps(y, a[5])), _mm_mul_ps(z, a[8])),
                           g.worldZ);
    }
};

// A template vector (row) turned by a group's lighting matrix.
inline void Turn(const __m128 m[9], zk_float32 x, zk_float32 y, zk_float32 z, __m128* outX, __m128* outY,
                 __m128* outZ) {
    const __m128 vx = _mm_set1_ps(x), vy = _mm_set1_ps(y), vz = _mm_set1_ps(z);
    *outX = _mm_add_ps(_mm_add_ps(_mm_mul_ps(vx, m[0]), _mm_mul_ps(vy, m[3])), _mm_mul_ps(vz, m[6]));
    *outY = _mm_add_ps(_mm_add_ps(_mm_mul_ps(vx, m[1]), _mm_mul_ps(vy, m[4])), _mm_mul_ps(vz, m[7]));
    *outZ = _mm_add_ps(_mm_add_ps(_mm_mul_ps(vx, m[2]), _mm_mul_ps(vy, m[5])), _mm_mul_ps(vz, m[8]));
}

inline __m128 PackColour(__m128 r, __m128 g, __m128 b, __m128 a) {
    __m128 out;
    FFX::PackColorLanes(Words(&out), Floats(&r), Floats(&g), Floats(&b), Floats(&a));
    return out;
}
inline __m128 PackNormal(__m128 x, __m128 y, __m128 z) {
    __m128 out;
    FFX::PackNormalLanes(Words(&out), Floats(&x), Floats(&y), Floats(&z));
    return out;
}

// Per lane the word (half(low) | half(high) << 16), as two consecutive HalfFloat fields hold it.
inline __m128 HalfPairs(__m128 low, __m128 high) {
    // The low value takes bits 0 to 15, which come first in memory on x86. The halves from
    // FloatToHalfLanes have clear upper bits, so shift and OR cannot mix the two.
    return _mm_castsi128_ps(_mm_or_si128(FloatToHalfLanes(low), _mm_slli_epi32(FloatToHalfLanes(high), 16)));
}

// Writes four 16-byte blocks of lane vectors as one row per particle: particle k's block j goes to
// vertex k at byte 16 j. vertexStride is the distance between the four particles' vertices.
template <int kBlocks>
inline void StoreParticleRows(zk_uint8* first, zk_size_t vertexStride, __m128 (&blocks)[kBlocks][4]) {
    // The transpose turns four lanes of four fields into four rows, one per particle, and
    // overwrites blocks in the process. The aligned store needs first and vertexStride to be
    // multiples of 16. With a stride of 256, block 1 of particle 2 goes to byte 2 * 256 + 16 =
    // 528.
    for (int j = 0; j < kBlocks; ++j) {
        _MM_TRANSPOSE4_PS(blocks[j][0], blocks[j][1], blocks[j][2], blocks[j][3]);
        for (int k = 0; k < 4; ++k)
            _mm_store_ps(reinterpret_cast<zk_float32*>(first + k * vertexStride + 16 * j), blocks[j][k]);
    }
}

// kCpu multiplies the light into the vertex colour and leaves the packed directions 0. kShader
// leaves the colour unlit and stores normal, tangent, binormal and wrap value instead. kNone does
// neither.
enum class Lighting { kCpu, kNone, kShader };

// Writes 4 * groupCount * shapeVertexCount vertices, so out must have room for that many and the
// input arrays must cover 4 * groupCount particles. A null pointer or a count of zero or less
// writes nothing.
void BuildBillboards(ClusterBillboardVertex* out, const ClusterBuilderInputs& in, const ClusterTemplateVertex* shape,
                     zk_int32 shapeVertexCount, zk_int32 groupCount, Lighting lighting) {
    if (out == nullptr || shape == nullptr || shapeVertexCount <= 0 || groupCount <= 0) return;
    const BillboardSetup setup(in);
    // The same template vertex of neighbouring particles lies one whole shape apart, which is the
    // stride the row store needs.
    const zk_size_t vertexStride = sizeof(ClusterBillboardVertex) * static_cast<zk_size_t>(shapeVertexCount);
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 wrap = _mm_set1_ps(in.wrapValue);
    const __m128 unwrapped = _mm_set1_ps(1.0f - in.wrapValue);
    const __m128 lx = _mm_set1_ps(in.lightDirection.x), ly = _mm_set1_ps(in.lightDirection.y),
                 lz = _mm_set1_ps(in.lightDirection.z);
    const zk_float32 lightColour[3] = {in.lightColour.x, in.lightColour.y, in.lightColour.z};
    const zk_float32 sky[3] = {in.skyColour.x, in.skyColour.y, in.skyColour.z};
    const zk_float32 ambient[3] = {in.ambientColour.x, in.ambientColour.y, in.ambientColour.z};
    BillboardGroup g;
    // Each group finds its inputs and its output range from its own index, so running from the
    // last group to the first does not change where a particle lands.
    for (zk_int32 group = groupCount - 1; group >= 0; --group) {
        const zk_int32 first = 4 * group;
        setup.Prepare(&g, first, in.frameBlending);
        const __m128 extra01 = HalfPairs(g.extra[0], g.extra[1]);
        const __m128 extra23 = HalfPairs(g.extra[2], g.extra[3]);
        const __m128 curve[3] = {g.red, g.green, g.blue};
        // With a template of 6 vertices, group 1 starts at particle 4 and therefore at vertex 24.
        // The product is formed in zk_size_t so that it does not overflow a 32-bit integer.
        zk_uint8* base = reinterpret_cast<zk_uint8*>(out + static_cast<zk_size_t>(first) * shapeVertexCount);
        for (zk_int32 v = 0; v < shapeVertexCount; ++v) {
            const ClusterTemplateVertex& t = shape[v];
            __m128 px, py, pz;
            setup.Position(g, t, &px, &py, &pz);
            // Template coordinates span the whole texture and are shrunk to one cell before the
            // cell's corner is added. In 4 columns, u = 1 becomes 0.25, so cell corner 0.5 gives
            // 0.75.
            const __m128 tu = _mm_set1_ps(t.u / setup.atlas.columns);
            const __m128 tv = _mm_set1_ps(t.v / setup.atlas.rows);
            const __m128 u = _mm_add_ps(g.cellU, tu), vv = _mm_add_ps(g.cellV, tv);
            __m128 nextU = zero, nextV = zero;
            if (in.frameBlending) {
                nextU = _mm_add_ps(g.nextU, tu);
                nextV = _mm_add_ps(g.nextV, tv);
            }
            const zk_float32 templateColour[3] = {t.red, t.green, t.blue};
            __m128 channel[3];
            for (int c = 0; c < 3; ++c) channel[c] = _mm_mul_ps(_mm_set1_ps(templateColour[c]), curve[c]);
            __m128 packedNormal = zero, packedTangent = zero, packedBinormal = zero, wrapField = zero;
            if (lighting == Lighting::kCpu) {
                __m128 nx, ny, nz;
                Turn(g.lighting, t.normalX, t.normalY, t.normalZ, &nx, &ny, &nz);
                const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, lx), _mm_mul_ps(ny, ly)), _mm_mul_ps(nz, lz));
                // The wrap value lets light reach past the edge of the lit side. At wrap 0.5, a
                // dot product of -0.5 gives -0.25 + 0.5 = 0.25, while at wrap 0 it would be
                // clamped to 0.
                const __m128 d = Clamp01(_mm_add_ps(_mm_mul_ps(dot, unwrapped), wrap));
                // For a unit normal the sky weight runs from 0 facing down to 2 facing up, so a
                // level normal takes the sky colour exactly once.
                const __m128 skyWeight = _mm_add_ps(ny, one);
                for (int c = 0; c < 3; ++c) {
                    const __m128 light =
                        _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(lightColour[c]), d),
                                              _mm_mul_ps(_mm_set1_ps(sky[c]), skyWeight)),
                                   _mm_set1_ps(ambient[c]));
                    channel[c] = _mm_mul_ps(channel[c], light);
                }
            } else if (lighting == Lighting::kShader) {
                __m128 x, y, z;
                Turn(g.lighting, t.normalX, t.normalY, t.normalZ, &x, &y, &z);
                packedNormal = PackNormal(x, y, z);
                Turn(g.lighting, t.tangentX, t.tangentY, t.tangentZ, &x, &y, &z);
                packedTangent = PackNormal(x, y, z);
                Turn(g.lighting, t.binormalX, t.binormalY, t.binormalZ, &x, &y, &z);
                packedBinormal = PackNormal(x, y, z);
                wrapField = wrap;
            }
            const __m128 colour =
                PackColour(channel[0], channel[1], channel[2], _mm_mul_ps(_mm_set1_ps(t.alpha), g.alpha));
            // The order of these lanes is the vertex's byte layout: position at 0, normal 12,
            // tangent 16, binormal 20, colour 24, u 28, v 32, wrap 36, mean size 40, next u and v
            // 44 and 48, blend 52, extras 56 and 60. A change to the vertex type must be made here
            // too.
            __m128 blocks[4][4] = {{px, py, pz, packedNormal},
                                   {packedTangent, packedBinormal, colour, u},
                                   {vv, wrapField, g.meanSize, nextU},
                                   {nextV, g.blend, extra01, extra23}};
            StoreParticleRows(base + v * sizeof(ClusterBillboardVertex), vertexStride, blocks);
        }
    }
}

// The multi-texture vertex fields of one template vertex for four particles.
struct MultiTextureFields {
    __m128 px, py, pz;
    __m128 layer[3];  // (u, v) half pairs
    __m128 rg, ba;    // half pairs
};

// Shares the geometry, texture and colour work between the two multi-texture layouts. The write
// callback gets the address of the first particle's vertex, the stride to the next particle, the
// finished fields and the group, and it alone decides the byte layout.
template <class Vertex, class Write>
void BuildMultiTexture(Vertex* out, const ClusterBuilderInputs& in, const ClusterTemplateVertex* shape,
                       zk_int32 shapeVertexCount, zk_int32 groupCount, Write write) {
    if (out == nullptr || shape == nullptr || shapeVertexCount <= 0 || groupCount <= 0) return;
    const BillboardSetup setup(in);
    const zk_size_t vertexStride = sizeof(Vertex) * static_cast<zk_size_t>(shapeVertexCount);
    BillboardGroup g;
    for (zk_int32 group = groupCount - 1; group >= 0; --group) {
        const zk_int32 first = 4 * group;
        // Frame blending is off whatever the inputs say, because these vertices have no fields for
        // a second cell.
        setup.Prepare(&g, first, false);
        __m128 offsets[6];
        // The six arrays are u and v offsets in pairs, one pair per layer; a missing array shifts
        // nothing.
        for (int k = 0; k < 6; ++k) offsets[k] = LoadOrZero(in.layerOffsets[k], first);
        // Layer 0 starts at its atlas cell; layers 1 and 2 use the template coordinates as they are.
        const __m128 layerBase[6] = {_mm_add_ps(g.cellU, offsets[0]), _mm_add_ps(g.cellV, offsets[1]),
                                     offsets[2], offsets[3], offsets[4], offsets[5]};
        // The four extra values act as multipliers on red, green, blue and alpha here, whereas the
        // other vertex kinds store them in the vertex.
        const __m128 red = _mm_mul_ps(g.red, g.extra[0]);
        const __m128 green = _mm_mul_ps(g.green, g.extra[1]);
        const __m128 blue = _mm_mul_ps(g.blue, g.extra[2]);
        const __m128 alpha = _mm_mul_ps(g.alpha, g.extra[3]);
        zk_uint8* base = reinterpret_cast<zk_uint8*>(out + static_cast<zk_size_t>(first) * shapeVertexCount);
        for (zk_int32 v = 0; v < shapeVertexCount; ++v) {
            const ClusterTemplateVertex& t = shape[v];
            MultiTextureFields f;
            setup.Position(g, t, &f.px, &f.py, &f.pz);
            // Layer 0 is scaled to one atlas cell, to match its base corner. The other two layers
            // span the full texture, so scaling them as well would show just a part of it.
            const zk_float32 templateUV[6] = {t.u / setup.atlas.columns, t.v / setup.atlas.rows, t.u, t.v, t.u, t.v};
            for (int layer = 0; layer < 3; ++layer)
                f.layer[layer] = HalfPairs(_mm_add_ps(layerBase[2 * layer], _mm_set1_ps(templateUV[2 * layer])),
                                           _mm_add_ps(layerBase[2 * layer + 1], _mm_set1_ps(templateUV[2 * layer + 1])));
            // Colour is kept in half floats and is not clamped here, so values above 1 from the
            // curves or multipliers can reach the vertex.
            f.rg = HalfPairs(_mm_mul_ps(_mm_set1_ps(t.red), red), _mm_mul_ps(_mm_set1_ps(t.green), green));
            f.ba = HalfPairs(_mm_mul_ps(_mm_set1_ps(t.blue), blue), _mm_mul_ps(_mm_set1_ps(t.alpha), alpha));
            write(base + v * sizeof(Vertex), vertexStride, f, g);
        }
    }
}

}  // namespace SfxClusterVertexBuildersDetail

// Converts four floats to half bits in the low 16 bits of each lane. Every lane first goes through
// the normal path, then special ranges are patched over it and the sign is added last. For 1.0,
// 0x3F800000 less 112 << 23 is 0x07800000, and shifting by 13 gives 0x3C00.
__m128i FloatToHalfLanes(__m128 values) {
    const __m128i bits = _mm_castps_si128(values);
    const __m128i sign = _mm_and_si128(_mm_srli_epi32(bits, 16), _mm_set1_epi32(0x8000));
    const __m128i a = _mm_and_si128(bits, _mm_set1_epi32(0x7FFFFFFF));
    // Normal halves: rebase the exponent and round to nearest even at bit 13.
    const __m128i rebased = _mm_sub_epi32(a, _mm_set1_epi32(112 << 23));
    // Adding 4095 plus the lowest kept bit rounds ties to even. Exactly half a step is 4096: with
    // an even result the sum is 8191 and does not carry, with an odd one it is 8192 and rounds up.
    const __m128i odd = _mm_and_si128(_mm_srli_epi32(rebased, 13), _mm_set1_epi32(1));
    __m128i half = _mm_and_si128(
        _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(rebased, _mm_set1_epi32(4095)), odd), 13), _mm_set1_epi32(0x7FFF));
    // The magnitudes are below 2^31, so the signed compares order them.
    const __m128i normal = _mm_cmpgt_epi32(a, _mm_set1_epi32(0x387FFFFF));
    // Below 2^-25 the one-value routine's shift leaves at most 4095 below bit 13: a signed zero.
    const __m128i tiny = _mm_cmplt_epi32(a, _mm_set1_epi32(0x33000000));
    // 65520 lies midway between 65504, the largest finite half, and 65536, so it and larger values
    // become infinity.
    const __m128i big = _mm_cmpgt_epi32(a, _mm_set1_epi32(0x477FEFFF));    // 65520 and up, infinity
    const __m128i nan = _mm_cmpgt_epi32(a, _mm_set1_epi32(0x7F800000));
    half = _mm_blendv_epi8(half, _mm_set1_epi32(0x7C00), big);
    // A NaN also passes the big test, so this blend must come after the infinity blend or the NaN
    // would turn into infinity. The payload is dropped.
    half = _mm_blendv_epi8(half, _mm_set1_epi32(0x7E00), nan);
    // Tiny lanes are cleared before the sign is added, so that a small negative value becomes -0.
    half = _mm_andnot_si128(tiny, half);
    half = _mm_or_si128(half, sign);
    // Subnormal halves need a shift per lane, which the baseline instruction set lacks: those
    // lanes (rare in vertex data) take the one-value routine.
    const int subnormal = _mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(_mm_or_si128(normal, tiny),
                                                                             _mm_set1_epi32(-1))));
    // These lanes are neither normal nor tiny, from 2^-25 up to just below 2^-14. Their scalar
    // result replaces the whole lane, sign included, so it is taken from the original values and
    // not from the partly converted ones.
    if (subnormal != 0) {
        alignas(16) zk_float32 in[4];
        alignas(16) zk_uint32 out[4];
        _mm_store_ps(in, values);
        _mm_store_si128(reinterpret_cast<__m128i*>(out), half);
        for (int k = 0; k < 4; ++k)
            if ((subnormal >> k) & 1) out[k] = SfxFxBuilderRoutines::FloatToHalf(in[k]);
        half = _mm_load_si128(reinterpret_cast<const __m128i*>(out));
    }
    return half;
}

void BuildLitBillboardVertices(ClusterBillboardVertex* out, const ClusterBuilderInputs& in,
                               const ClusterTemplateVertex* shape, zk_int32 shapeVertexCount, zk_int32 groupCount) {
    using namespace SfxClusterVertexBuildersDetail;
    BuildBillboards(out, in, shape, shapeVertexCount, groupCount, Lighting::kCpu);
}

void BuildUnlitBillboardVertices(ClusterBillboardVertex* out, const ClusterBuilderInputs& in,
                                 const ClusterTemplateVertex* shape, zk_int32 shapeVertexCount, zk_int32 groupCount) {
    using namespace SfxClusterVertexBuildersDetail;
    BuildBillboards(out, in, shape, shapeVertexCount, groupCount, Lighting::kNone);
}

void BuildShaderLitBillboardVertices(ClusterBillboardVertex* out, const ClusterBuilderInputs& in,
                                     const ClusterTemplateVertex* shape, zk_int32 shapeVertexCount,
                                     zk_int32 groupCount) {
    using namespace SfxClusterVertexBuildersDetail;
    BuildBillboards(out, in, shape, shapeVertexCount, groupCount, Lighting::kShader);
}

void BuildMultiTextureBillboardVertices(ClusterMultiTextureVertex* out, const ClusterBuilderInputs& in,
                                        const ClusterTemplateVertex* shape, zk_int32 shapeVertexCount,
                                        zk_int32 groupCount) {
    using namespace SfxClusterVertexBuildersDetail;
    // The layer value is the same for the whole call, so it is spread to four lanes once and
    // captured by value.
    const __m128 layerValue = _mm_set1_ps(in.layerValue);
    BuildMultiTexture(out, in, shape, shapeVertexCount, groupCount,
                      [layerValue](zk_uint8* first, zk_size_t stride, const MultiTextureFields& f,
                                   const BillboardGroup& g) {
                          const __m128 zero = _mm_setzero_ps();
                          // Bytes of the 48 written: position at 0, zero at 12, layer value 16,
                          // mean size 20, the three layer coordinate pairs 24, 28 and 32,
                          // red-green 36, blue-alpha 40 and zero at 44.
                          __m128 blocks[3][4] = {{f.px, f.py, f.pz, zero},
                                                 {layerValue, g.meanSize, f.layer[0], f.layer[1]},
                                                 {f.layer[2], f.rg, f.ba, zero}};
                          StoreParticleRows(first, stride, blocks);
                      });
}

void BuildMultiTextureBillboardVerticesCompact(ClusterCompactMultiTextureVertex* out, const ClusterBuilderInputs& in,
                                               const ClusterTemplateVertex* shape, zk_int32 shapeVertexCount,
                                               zk_int32 groupCount) {
    using namespace SfxClusterVertexBuildersDetail;
    BuildMultiTexture(out, in, shape, shapeVertexCount, groupCount,
                      [](zk_uint8* first, zk_size_t stride, const MultiTextureFields& f, const BillboardGroup&) {
                          // The compact form is 32 bytes: the first layer pair fills the slot
                          // after the position, and the layer value and mean size are left out.
                          __m128 blocks[2][4] = {{f.px, f.py, f.pz, f.layer[0]}, {f.layer[1], f.layer[2], f.rg, f.ba}};
                          StoreParticleRows(first, stride, blocks);
                      });
}

// Writes 4 * groupCount vertices, one per particle. The size and colour curves are used without a
// null test, so they must be present; channels, seeds, dissolve and extra curves may be missing.
void BuildPointSpriteVertices(ClusterPointSpriteVertex* out, const ClusterBuilderInputs& in, zk_int32 groupCount) {
    using namespace SfxClusterVertexBuildersDetail;
    if (out == nullptr || groupCount <= 0) return;
    const EmitterLanes emitter(in.emitter);
    const bool fade = DistanceFadeOn(in);
    const Vector4 tint = SfxFxVectorRoutines::ColorFromBgraBytes(in.clusterColour);
    const __m128 sizeX = _mm_set1_ps(in.clusterSize[0]);
    ParticleLanes p;
    for (zk_int32 group = groupCount - 1; group >= 0; --group) {
        const zk_int32 first = 4 * group;
        LoadParticleLanes(&p, in, first);
        const zk_float32* context = in.context;
        // Size is a value fixed at birth times a value that changes with age, then the cluster's x
        // size and the dissolve growth. With curves 2 and 0.5, cluster size 3 and grow 1.5, it is
        // 4.5.
        const __m128 size =
            _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(EvaluateClusterCurve4(&in.sizeCurves[0], p.birth, context, p.seeds),
                                             EvaluateClusterCurve4(&in.sizeCurves[1], p.age, context, p.seeds)),
                                  sizeX),
                       p.grow);
        __m128 red, green, blue, alpha;
        EvaluateClusterColour(&red, &green, &blue, &alpha, p.seeds, in.colourCurves, p.age, p.birth, context);
        red = _mm_mul_ps(red, _mm_set1_ps(tint.x));
        green = _mm_mul_ps(green, _mm_set1_ps(tint.y));
        blue = _mm_mul_ps(blue, _mm_set1_ps(tint.z));
        alpha = _mm_mul_ps(_mm_mul_ps(alpha, _mm_set1_ps(tint.w)), p.q);
        __m128 wx, wy, wz;
        emitter.Transform(&wx, &wy, &wz, p.x, p.y, p.z);
        // The fade needs the world position and acts on the alpha after tint and dissolve, so it
        // must stand between the transform and the colour packing below.
        if (fade) ApplyDistanceFade4(&alpha, wx, wy, wz, in.eye, in.nearStart, in.farStart, in.farRange, in.nearEndSquared);
        __m128 extra[4];
        EvaluateClusterExtraParams(extra, in.extraCurves, ExtraValuesOn(in), p.age, context, p.seeds);
        // Each vertex takes 48 bytes: position at 0, size 12, colour 16, channels 2, 0 and 1 at
        // 20, 24 and 28, extras from 32. The tail routine fills the same vertex type by field
        // name, so both must agree on what each field holds.
        __m128 blocks[3][4] = {{wx, wy, wz, size},
                               {PackColour(red, green, blue, alpha), LoadOrZero(in.channels[2], first),
                                LoadOrZero(in.channels[0], first), LoadOrZero(in.channels[1], first)},
                               {extra[0], extra[1], extra[2], extra[3]}};
        StoreParticleRows(reinterpret_cast<zk_uint8*>(out + first), sizeof(ClusterPointSpriteVertex), blocks);
    }
}

// Scalar counterpart of the four-wide point sprite builder, for particles that do not fill a
// group. Inputs are read at first + n but output is written at out[n], so out must point at the
// first tail vertex. For 10 particles, two groups cover 0 to 7, and the tail takes first 8, count
// 2 and out advanced by 8.
void BuildPointSpriteVerticesTail(ClusterPointSpriteVertex* out, const ClusterBuilderInputs& in, zk_int32 first,
                                  zk_int32 count) {
    using SfxFxBuilderRoutines::EvaluateCurveScalar;
    if (out == nullptr || count <= 0 || first < 0) return;
    const Vector4 tint = SfxFxVectorRoutines::ColorFromBgraBytes(in.clusterColour);
    const bool fade = SfxClusterVertexBuildersDetail::DistanceFadeOn(in);
    const zk_float32* context = in.context;
    // The emitter as the 4x3 row form TransformPoint4x3 takes: x, y, z axes, then translation.
    const Matrix34& e = in.emitter;
    // The emitter stores one row per world component, so it is transposed here: the first three
    // floats are the x axis, taken from the x members of the three rows.
    const zk_float32 emitterRows[12] = {e.row[0].x, e.row[1].x, e.row[2].x, e.row[0].y, e.row[1].y, e.row[2].y,
                                        e.row[0].z, e.row[1].z, e.row[2].z, e.row[0].w, e.row[1].w, e.row[2].w};
    for (zk_int32 n = 0; n < count; ++n) {
        const zk_int32 i = first + n;
        const zk_float32 birth = in.birth[i];
        const zk_float32 position[3] = {in.positionX[i], in.positionY[i], in.positionZ[i]};
        // The state is a copy, as in the lane version, so the cluster's stored seed is not
        // advanced.
        zk_uint32 lifeState = in.lifetimeSeeds != nullptr ? in.lifetimeSeeds[i] : 0u;
        const zk_float32 lifetime = SfxFxBuilderRoutines::XorShiftFloat(&lifeState) * in.lifetimeRange + in.lifetimeBase;
        const zk_float32 age = (in.now - birth) / lifetime;
        zk_uint32 seed;
        if (in.curveSeeds != nullptr)
            seed = in.curveSeeds[i];
        else
            std::memcpy(&seed, &in.positionX[i], sizeof(seed));
        // Every curve gets its own copy of the seed, as in the four-wide builders.
        const auto curve = [&](const ClusterCurve* record, zk_float32 x) {
            zk_uint32 state = seed;
            zk_float32 value;
            EvaluateCurveScalar(&value, x, record, context, &state);
            return value;
        };
        const zk_float32 dissolved = (in.dissolve != nullptr ? in.dissolve[i] : 0.0f) * in.dissolveFactor;
        // Follows the lane version: q is 1 minus the capped dissolve and scales alpha, while its
        // clamped value drives the growth.
        const zk_float32 q = 1.0f - (dissolved < 1.0f ? dissolved : 1.0f);
        const zk_float32 grow = 2.0f - SfxFxBuilderRoutines::Clamp01(q);

        ClusterPointSpriteVertex& vertex = out[n];
        vertex.size = curve(&in.sizeCurves[0], birth) * curve(&in.sizeCurves[1], age) * in.clusterSize[0] * grow;
        zk_float32 colour[4];
        // Curves 0 to 3 give the channel values at birth and curves 4 to 7 their course over age;
        // red, for example, is curve 0 times curve 4.
        for (int c = 0; c < 4; ++c) colour[c] = curve(&in.colourCurves[c], birth) * curve(&in.colourCurves[4 + c], age);
        colour[0] *= tint.x;
        colour[1] *= tint.y;
        colour[2] *= tint.z;
        colour[3] = colour[3] * tint.w * q;
        zk_float32 world[3];
        SfxFxVectorRoutines::TransformPoint4x3(world, position, emitterRows);
        // The fade changes colour[3] in place, so it has to run before the colour is packed.
        if (fade)
            ApplyDistanceFade(&colour[3], world[0], world[1], world[2], in.eye, in.nearStart, in.farStart, in.farRange,
                              in.nearEndSquared);
        vertex.x = world[0];
        vertex.y = world[1];
        vertex.z = world[2];
        vertex.colour = FFX::PackColorScalar(&colour[0], &colour[1], &colour[2], &colour[3]);
        vertex.channel2 = in.channels[2] != nullptr ? in.channels[2][i] : 0.0f;
        vertex.channel0 = in.channels[0] != nullptr ? in.channels[0][i] : 0.0f;
        vertex.channel1 = in.channels[1] != nullptr ? in.channels[1][i] : 0.0f;
        // With extra values off, all four are written as 1, which is neutral where they are used
        // as multipliers.
        for (int k = 0; k < 4; ++k)
            vertex.extra[k] = SfxClusterVertexBuildersDetail::ExtraValuesOn(in) ? curve(&in.extraCurves[k], age) : 1.0f;
    }
}
