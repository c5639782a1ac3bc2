/*
 * Expands particles into 48-byte vertices, four particles at a time with SSE. For each group
 * ComputeGroup evaluates age, size, atlas cell, colour and rotation once; the outer loops then
 * apply that result to each template vertex, and Store turns the lanes into four separate
 * vertices. The billboard builders share BuildBillboard and differ by Variant, while the
 * multi-texture builder has its own loop and vertex layout over the same ComputeGroup. Particle
 * arrays are read and vertices written in whole groups, so both need room up to a multiple of
 * four. Random states are local copies made from the seeds, so the seed arrays stay unchanged.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardVertexBuilders.h"

#include <smmintrin.h>

#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXVertexLanes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace FFX {

namespace FXBillboardVertexBuildersDetail {

// Twelve 32-bit fields, written by Store as three 16-byte halves of four floats; the field count
// there and this size belong together.
constexpr zk_uint32 kVertexSize = 48;

// Lane ch (0 R, 1 G, 2 B) of a light colour.
zk_float32 Lane(const Vector4& v, int ch) { return ch == 0 ? v.x : ch == 1 ? v.y : v.z; }

// What the builders compute once per group of four particles.
struct alignas(16) Group {
    // Index r is the output axis, and each register holds that coordinate for four particles.
    __m128 position[3];  // P
    __m128 offset[9];    // M: template offset row i, output coordinate r at [3 i + r]
    // Filled just when ComputeGroup is called with directions set; otherwise it holds no usable
    // values.
    __m128 direction[9];  // N, the same from the unscaled rotation
    __m128 size;
    __m128 colour[4];
    __m128 du, dv;          // the atlas cell's corner
    __m128 uScale, vScale;  // its share of the texture: 1 / cols, 1 / rows
};

// An absent array stands for zero in all four lanes, so a missing angle means no turn about that
// axis.
inline __m128 LoadOrZero(const zk_float32* a, zk_int32 at) { return a != nullptr ? _mm_loadu_ps(a + at) : _mm_setzero_ps(); }

inline __m128i LoadSeeds(const zk_uint32* seeds, const zk_float32* x, zk_int32 at) {
    // Without seeds the raw bits of the particle's x coordinate serve as the seed. The result then
    // repeats from draw to draw as long as that x does not change.
    return seeds != nullptr ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(seeds + at))
                            : _mm_castps_si128(_mm_loadu_ps(x + at));
}

// Odd polynomial up to the seventh power, evaluated from the highest coefficient down. It follows
// the sine from -π to π and reaches about 1 at π/2 and 0 at π. Nothing here wraps the angle, and
// beyond that range the result leaves [-1, 1] quickly, so angles have to arrive within it.
inline __m128 Sine(__m128 x) {
    const __m128 x2 = _mm_mul_ps(x, x);
    __m128 p = _mm_set1_ps(-0.000161475939f);
    p = _mm_add_ps(_mm_mul_ps(p, x2), _mm_set1_ps(0.00819991343f));
    p = _mm_add_ps(_mm_mul_ps(p, x2), _mm_set1_ps(-0.166521862f));
    p = _mm_add_ps(_mm_mul_ps(p, x2), _mm_set1_ps(1.0f));
    return _mm_mul_ps(p, x);
}

// Even polynomial up to the sixth power for the same range as Sine: about 0 at π/2 and -1 at π.
inline __m128 Cosine(__m128 x) {
    const __m128 x2 = _mm_mul_ps(x, x);
    __m128 p = _mm_set1_ps(-0.000924587948f);
    p = _mm_add_ps(_mm_mul_ps(p, x2), _mm_set1_ps(0.0387826003f));
    p = _mm_add_ps(_mm_mul_ps(p, x2), _mm_set1_ps(-0.495348006f));
    return _mm_add_ps(_mm_mul_ps(p, x2), _mm_set1_ps(1.0f));
}

// Truncation toward zero; large lanes, infinities and NaN pass unchanged.
inline __m128 Truncate(__m128 v) { return _mm_round_ps(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
// Rounds down for negative values too, so -0.5 becomes -1 where Truncate gives 0.
inline __m128 Floor(__m128 v) { return _mm_round_ps(v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }

// What a draw shares across its groups: O and W with each element splatted over four lanes.
struct alignas(16) Splats {
    // Splatting once per draw spares ComputeGroup from broadcasting the same 21 matrix elements
    // for each group.
    __m128 o[9];  // output coordinate r takes o[3 r + j] of component j
    __m128 w[12];
};

// orientationRows: O applies its rows to a vector (the billboards' convention); otherwise O is a
// row-vector matrix (the multi-texture's D).
void MakeSplats(Splats* out, const FXBillboardFrame& f, bool orientationRows) {
    const Matrix34& O = *f.orientation;
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < 3; ++j) {
            // The two conventions are transposes of each other. For output r 0 and component j 2
            // the row form reads O.row[0].z and the other reads O.row[2].x. After this choice
            // ComputeGroup needs no knowledge of the convention.
            const Vector4& row = orientationRows ? O.row[r] : O.row[j];
            const int column = orientationRows ? j : r;
            out->o[3 * r + j] = _mm_set1_ps(column == 0 ? row.x : column == 1 ? row.y : row.z);
        }
    const Matrix34& W = *f.world;
    for (int r = 0; r < 3; ++r) {
        out->w[4 * r] = _mm_set1_ps(W.row[r].x);
        out->w[4 * r + 1] = _mm_set1_ps(W.row[r].y);
        out->w[4 * r + 2] = _mm_set1_ps(W.row[r].z);
        // The fourth element of each world row is the translation, which ComputeGroup adds without
        // a factor.
        out->w[4 * r + 3] = _mm_set1_ps(W.row[r].w);
    }
}

inline __m128 Evaluate(const FXParamRecord* record, __m128 times, const zk_float32* values, zk_uint32* states) {
    // states is handed over writable and shared by the evaluations of a group, so the order of the
    // calls in ComputeGroup is part of the result wherever a record draws from it. Reordering them
    // can change how existing effects look.
    return FXEvaluateParam4(record, times, values, states);
}

// Steps 1 to 9 of a group: the life factor, size, rotation, atlas cell and colour of the four
// particles at 4 g, and where they are placed.
void ComputeGroup(Group* out, zk_int32 g, const FXBillboardParticles& p, const FXBillboardFrame& f,
                  const Splats& splats, const FXParamRecord* size, zk_int32 uniformSize, const void* atlas,
                  const FXParamRecord* colour, zk_int32 scaleFirst, bool directions) {
    // Group g covers particles 4 g to 4 g + 3; g 2 reads elements 8 to 11 of each array.
    const zk_int32 at = 4 * g;
    const __m128 birth = _mm_loadu_ps(p.birth + at);
    alignas(16) zk_uint32 clusterSeed[4];
    // The life factor draws from the cluster's seeds, while the parameter records below use the
    // appearance's seeds, so the two sequences are separate.
    _mm_store_si128(reinterpret_cast<__m128i*>(clusterSeed), LoadSeeds(p.clusterSeeds, p.x, at));
    alignas(16) zk_float32 r[4];
    RandomLanes(r, clusterSeed);
    const __m128 life = _mm_add_ps(_mm_mul_ps(_mm_load_ps(r), _mm_set1_ps(f.lifeRange)), _mm_set1_ps(f.lifeBase));
    // Age is the elapsed time divided by the life factor: 1 elapsed with a factor of 4 gives about
    // 0.25. The reciprocal is the fast approximation, good to roughly 12 bits, so an age at the
    // end of life can come out slightly under or over 1.
    const __m128 elapsed = _mm_sub_ps(_mm_set1_ps(f.timeNow), birth);
    // A zero life factor would scale the age by an infinite reciprocal: such particles stay at age 0.
    const __m128 age = _mm_and_ps(_mm_mul_ps(elapsed, _mm_rcp_ps(life)), _mm_cmpneq_ps(life, _mm_setzero_ps()));

    alignas(16) zk_uint32 state[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(state), LoadSeeds(p.appearanceSeeds, p.x, at));
    const zk_float32* v = f.runtimeValues;
    // The first two size records are read at the birth time and give the starting width and
    // height; the next two are read at the age and scale them over the particle's life.
    const __m128 w0 = Evaluate(&size[0], birth, v, state);
    // Evaluated even when uniformSize discards it, so the state array passes through the same
    // calls in both cases.
    const __m128 h0Own = Evaluate(&size[1], birth, v, state);
    // Just the starting height is replaced. The height still gets its own age curve from size[3],
    // so a uniform particle can stretch as it ages.
    const __m128 h0 = uniformSize != 0 ? w0 : h0Own;
    const __m128 w = _mm_mul_ps(w0, Evaluate(&size[2], age, v, state));
    const __m128 h = _mm_mul_ps(h0, Evaluate(&size[3], age, v, state));
    out->size = _mm_mul_ps(_mm_add_ps(w, h), _mm_set1_ps(0.5f));

    // These defaults leave template coordinates unchanged, so a draw without an atlas covers the
    // full texture.
    out->du = _mm_setzero_ps();
    out->dv = _mm_setzero_ps();
    out->uScale = _mm_set1_ps(1.0f);
    out->vScale = _mm_set1_ps(1.0f);
    if (atlas != nullptr) {
        zk_int32 cols;
        zk_int32 cells;
        // The atlas data is two 32-bit integers, columns and cells, followed at byte 8 by two
        // records.
        std::memcpy(&cols, atlas, sizeof cols);
        std::memcpy(&cells, static_cast<const unsigned char*>(atlas) + 4, sizeof cells);
        const auto* records = reinterpret_cast<const FXParamRecord*>(static_cast<const unsigned char*>(atlas) + 8);
        // The second record is evaluated ahead of the first; both share the state array, so this
        // order has to stay.
        const __m128 second = Evaluate(&records[1], age, v, state);
        const __m128 first = Evaluate(&records[0], age, v, state);
        // A count below 1 cannot divide the texture: it is one cell.
        if (cols < 1 || cells < 1) cols = cells = 1;
        // Rounds up so that a partly filled last row counts: 10 cells in 4 columns make 13 / 4 = 3
        // rows. The sum is taken in 64 bits because two large counts could overflow 32.
        const zk_int32 rows = static_cast<zk_int32>((static_cast<zk_int64>(cells) + cols - 1) / cols);
        const __m128 cellCount = _mm_set1_ps(static_cast<zk_float32>(cells));
        const __m128 colCount = _mm_set1_ps(static_cast<zk_float32>(cols));
        const __m128 invCols = _mm_set1_ps(1.0f / static_cast<zk_float32>(cols));
        const __m128 cell = Floor(_mm_add_ps(second, first));
        // Wraps the cell number into the atlas. With 10 cells, 11 becomes 1; -3 stays -3 after the
        // truncated division, and the next line adds 10 to make 7.
        __m128 m = _mm_sub_ps(cell, _mm_mul_ps(Truncate(_mm_div_ps(cell, cellCount)), cellCount));
        m = _mm_add_ps(m, _mm_and_ps(_mm_cmplt_ps(m, _mm_setzero_ps()), cellCount));
        // Cell 7 in 4 columns: 7 × 0.25 is 1.75, so row 1 and column 3. With 3 rows the corner is
        // then du 0.75 and dv 1/3.
        const __m128 row = Floor(_mm_mul_ps(m, invCols));
        const __m128 col = _mm_sub_ps(m, _mm_mul_ps(row, colCount));
        out->uScale = invCols;
        out->vScale = _mm_set1_ps(1.0f / static_cast<zk_float32>(rows));
        out->du = _mm_div_ps(col, colCount);
        out->dv = _mm_mul_ps(row, out->vScale);
    }

    // Four colour records read at birth are multiplied by four read at the age. The birth records
    // are all evaluated before the first age record, which fixes the order of their draws.
    for (int k = 0; k < 4; ++k) out->colour[k] = Evaluate(&colour[k], birth, v, state);
    for (int k = 0; k < 4; ++k) out->colour[k] = _mm_mul_ps(out->colour[k], Evaluate(&colour[4 + k], age, v, state));

    const __m128 a0 = LoadOrZero(p.pitch, at);
    const __m128 a1 = LoadOrZero(p.yaw, at);
    const __m128 a2 = LoadOrZero(p.roll, at);
    const __m128 s0 = Sine(a0), k0 = Cosine(a0);
    const __m128 s1 = Sine(a1), k1 = Cosine(a1);
    const __m128 s2 = Sine(a2), k2 = Cosine(a2);
    const __m128 s0s1 = _mm_mul_ps(s0, s1);
    const __m128 s0k1 = _mm_mul_ps(s0, k1);
    __m128 R[9];
    // R is the rotation for row vectors: roll about z first, then pitch about x, then yaw about y.
    // Zero angles give the identity, and a roll alone turns the x axis toward y.
    R[0] = _mm_add_ps(_mm_mul_ps(k2, k1), _mm_mul_ps(s2, s0s1));
    R[1] = _mm_mul_ps(s2, k0);
    R[2] = _mm_sub_ps(_mm_mul_ps(s2, s0k1), _mm_mul_ps(k2, s1));
    R[3] = _mm_sub_ps(_mm_mul_ps(k2, s0s1), _mm_mul_ps(s2, k1));
    R[4] = _mm_mul_ps(k2, k0);
    R[5] = _mm_add_ps(_mm_mul_ps(s2, s1), _mm_mul_ps(k2, s0k1));
    R[6] = _mm_mul_ps(k0, s1);
    R[7] = _mm_sub_ps(_mm_setzero_ps(), s0);
    R[8] = _mm_mul_ps(k0, k1);
    __m128 A[9];
    // Chooses whether the size acts before or after the rotation. Take width 2, height 1 and a
    // roll of 90 degrees: scaling first makes row 0 (0, 2, 0), so the long side turns with the
    // particle. Otherwise row 0 is (0, 1, 0) and row 1 is (-2, 0, 0), so the stretch stays along
    // the output x axis.
    if (scaleFirst != 0) {
        for (int j = 0; j < 3; ++j) A[j] = _mm_mul_ps(R[j], w);
        for (int j = 3; j < 6; ++j) A[j] = _mm_mul_ps(R[j], h);
    } else {
        A[0] = _mm_mul_ps(R[0], w);
        A[1] = _mm_mul_ps(R[1], h);
        A[2] = _mm_mul_ps(R[2], w);
        A[3] = _mm_mul_ps(R[3], w);
        A[4] = _mm_mul_ps(R[4], h);
        A[5] = _mm_mul_ps(R[5], h);
    }
    // Row 2 is the same in both orders. It multiplies the template's z, so it has no effect on
    // flat shapes whose z is 0.
    A[6] = _mm_mul_ps(R[6], w);
    A[7] = _mm_mul_ps(R[7], h);
    A[8] = R[8];

    // Multiplies by the draw's orientation once per group, so each template vertex later needs a
    // single 3×3 product.
    for (int i = 0; i < 3; ++i) {
        for (int r = 0; r < 3; ++r) {
            const __m128* o = &splats.o[3 * r];
            out->offset[3 * i + r] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(A[3 * i], o[0]), _mm_mul_ps(A[3 * i + 1], o[1])),
                                                _mm_mul_ps(A[3 * i + 2], o[2]));
            // Directions are built from R and not from A, so an uneven width and height do not
            // skew normals or stretch their length.
            if (directions)
                out->direction[3 * i + r] = _mm_add_ps(
                    _mm_add_ps(_mm_mul_ps(R[3 * i], o[0]), _mm_mul_ps(R[3 * i + 1], o[1])), _mm_mul_ps(R[3 * i + 2], o[2]));
        }
    }

    // The particle's centre goes through the world matrix alone; orientation and rotation act on
    // the template offsets around it.
    const __m128 x = _mm_loadu_ps(p.x + at);
    const __m128 y = _mm_loadu_ps(p.y + at);
    const __m128 z = _mm_loadu_ps(p.z + at);
    for (int r = 0; r < 3; ++r) {
        const __m128* w = &splats.w[4 * r];
        out->position[r] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, w[0]), _mm_mul_ps(y, w[1])),
                                      _mm_add_ps(_mm_mul_ps(z, w[2]), w[3]));
    }
}

// t applied to a 3×3 lane matrix (t row i, output r at [3 i + r]), plus add when given.
inline void Apply(__m128 out[3], const __m128* m, const zk_float32* t, const __m128* add) {
    for (int r = 0; r < 3; ++r) {
        // Positions pass the particle centre as add; normals and axes pass null, since a direction
        // must not be translated.
        __m128 s = add != nullptr ? add[r] : _mm_setzero_ps();
        for (int i = 0; i < 3; ++i) s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(t[i]), m[3 * i + r]));
        out[r] = s;
    }
}

inline __m128i PackColour(const __m128 c[4]) {
    alignas(16) zk_float32 lanes[4][4];
    // The packing helper works on float arrays, so the registers go through aligned memory.
    // PackDirection does the same.
    for (int k = 0; k < 4; ++k) _mm_store_ps(lanes[k], c[k]);
    alignas(16) zk_uint32 packed[4];
    PackColorLanes(packed, lanes[0], lanes[1], lanes[2], lanes[3]);
    return _mm_load_si128(reinterpret_cast<const __m128i*>(packed));
}

inline __m128i PackDirection(const __m128 d[3]) {
    alignas(16) zk_float32 lanes[3][4];
    for (int k = 0; k < 3; ++k) _mm_store_ps(lanes[k], d[k]);
    alignas(16) zk_uint32 packed[4];
    PackNormalLanes(packed, lanes[0], lanes[1], lanes[2]);
    return _mm_load_si128(reinterpret_cast<const __m128i*>(packed));
}

// Writes twelve lane vectors as the 48-byte vertex i of the group's four particles.
inline void Store(void* vertices, zk_int32 g, zk_int32 vertexCount, zk_int32 i, __m128 f[12]) {
    // Before the transposes f[k] holds field k for four particles; afterwards f[j], f[4 + j] and
    // f[8 + j] together hold the twelve fields of particle j. The caller's array is overwritten,
    // so it has to be filled again for the next vertex.
    _MM_TRANSPOSE4_PS(f[0], f[1], f[2], f[3]);
    _MM_TRANSPOSE4_PS(f[4], f[5], f[6], f[7]);
    _MM_TRANSPOSE4_PS(f[8], f[9], f[10], f[11]);
    unsigned char* base = static_cast<unsigned char*>(vertices);
    for (int j = 0; j < 4; ++j) {
        const zk_size_t particle = static_cast<zk_size_t>(4 * g + j);
        // Vertices of one particle lie next to each other, which is what index lists offset by
        // particle × V expect. With 4 vertices per particle, g 1, j 2 and i 3 address particle 6,
        // vertex 27, byte 1296.
        auto* at = reinterpret_cast<zk_float32*>(base + (particle * vertexCount + i) * kVertexSize);
        _mm_storeu_ps(at, f[j]);
        _mm_storeu_ps(at + 4, f[4 + j]);
        _mm_storeu_ps(at + 8, f[8 + j]);
    }
}

enum class Variant { kUnlit, kLit, kNormals };

void BuildBillboard(Variant variant, void* vertices, const FXShapeVertex* shape, zk_int32 vertexCount,
                    zk_int32 groups, const FXBillboardParticles& particles, const FXBillboardFrame& frame,
                    const FXDrawLightSet* light, zk_float32 wrap, const FXBillboardGroups& params) {
    // Nothing is written for missing buffers or empty counts. light is not tested here because
    // just the lit variant reads it, and its entry point takes a reference.
    if (vertices == nullptr || shape == nullptr || groups <= 0 || vertexCount <= 0) return;
    const __m128 zero = _mm_setzero_ps();
    const __m128 wrapLanes = _mm_set1_ps(wrap);
    Splats splats;
    MakeSplats(&splats, frame, true);
    Group grp;
    // Groups are independent of each other and each is written in full. Five particles need 2
    // groups, so quads need room for 8 × 4 × 48 = 1536 bytes.
    for (zk_int32 g = groups - 1; g >= 0; --g) {
        ComputeGroup(&grp, g, particles, frame, splats, params.size, params.uniformSize, params.atlas, params.colour,
                     params.scaleFirst, variant != Variant::kUnlit);
        for (zk_int32 i = 0; i < vertexCount; ++i) {
            const FXShapeVertex& t = shape[i];
            __m128 f[12];
            __m128 pos[3];
            Apply(pos, grp.offset, t.position, grp.position);
            f[0] = pos[0];
            f[1] = pos[1];
            f[2] = pos[2];
            // Fields 3 to 5 and 9 stay zero unless the normals variant fills them below, so the
            // vertex layout is the same for the three variants.
            f[3] = zero;
            f[4] = zero;
            f[5] = zero;
            f[9] = zero;
            f[10] = grp.size;
            f[11] = zero;
            __m128 c[4];
            // Colours stay as separate float lanes until lighting is done; packing comes last.
            for (int k = 0; k < 4; ++k) c[k] = _mm_mul_ps(_mm_set1_ps(t.color[k]), grp.colour[k]);
            if (variant == Variant::kLit) {
                __m128 n[3];
                Apply(n, grp.direction, t.normal, nullptr);
                const Vector4& L = light->direction;
                const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(n[0], _mm_set1_ps(L.x)), _mm_mul_ps(n[1], _mm_set1_ps(L.y))),
                                              _mm_mul_ps(n[2], _mm_set1_ps(L.z)));
                // Wrapped diffuse light: with wrap 0.5 a dot of 1 gives 1, a dot of 0 gives 0.5
                // and a dot of -1 gives 0. With wrap 0 it is the plain dot clamped to [0, 1].
                __m128 k = _mm_add_ps(_mm_mul_ps(dot, _mm_set1_ps(1.0f - wrap)), wrapLanes);
                k = _mm_min_ps(_mm_max_ps(k, zero), _mm_set1_ps(1.0f));
                // For a unit normal this runs from 0 facing down to 2 facing up. The ambient term
                // is therefore colours[1] alone at the bottom and gains twice colours[0] at the
                // top.
                const __m128 up = _mm_add_ps(n[1], _mm_set1_ps(1.0f));
                for (int ch = 0; ch < 3; ++ch) {
                    const __m128 ambient =
                        _mm_add_ps(_mm_set1_ps(Lane(light->colours[1], ch)), _mm_mul_ps(up, _mm_set1_ps(Lane(light->colours[0], ch))));
                    const __m128 lit = _mm_add_ps(_mm_mul_ps(k, _mm_set1_ps(Lane(light->colours[2], ch))), ambient);
                    // Lighting scales red, green and blue; alpha in c[3] keeps its value.
                    c[ch] = _mm_mul_ps(c[ch], lit);
                }
            } else if (variant == Variant::kNormals) {
                __m128 d[3];
                Apply(d, grp.direction, t.normal, nullptr);
                // This variant applies no light to the colour. It sends the packed normal, Y axis
                // and X axis, with the wrap in field 9, as vertex data. The casts keep the packed
                // bits and convert nothing.
                f[3] = _mm_castsi128_ps(PackDirection(d));
                Apply(d, grp.direction, t.axisY, nullptr);
                f[4] = _mm_castsi128_ps(PackDirection(d));
                Apply(d, grp.direction, t.axisX, nullptr);
                f[5] = _mm_castsi128_ps(PackDirection(d));
                f[9] = wrapLanes;
            }
            f[6] = _mm_castsi128_ps(PackColour(c));
            // Shrinks the template coordinate to one cell and moves it to the cell's corner: u 1
            // with scale 0.25 and corner 0.75 ends at 1.
            f[7] = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(t.uv[0]), grp.uScale), grp.du);
            f[8] = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(t.uv[1]), grp.vScale), grp.dv);
            Store(vertices, g, vertexCount, i, f);
        }
    }
}

}  // namespace FXBillboardVertexBuildersDetail

void FXBuildBillboardVerticesUnlit(void* vertices, const FXShapeVertex* shape, zk_int32 vertexCount, zk_int32 groups,
                                   const FXBillboardParticles& particles, const FXBillboardFrame& frame,
                                   const FXBillboardGroups& params) {
    using namespace FXBillboardVertexBuildersDetail;
    BuildBillboard(Variant::kUnlit, vertices, shape, vertexCount, groups, particles, frame, nullptr, 0.0f, params);
}

void FXBuildBillboardVerticesLit(void* vertices, const FXShapeVertex* shape, zk_int32 vertexCount, zk_int32 groups,
                                 const FXBillboardParticles& particles, const FXBillboardFrame& frame,
                                 const FXDrawLightSet& light, zk_float32 wrap, const FXBillboardGroups& params) {
    using namespace FXBillboardVertexBuildersDetail;
    BuildBillboard(Variant::kLit, vertices, shape, vertexCount, groups, particles, frame, &light, wrap, params);
}

void FXBuildBillboardVerticesWithNormals(void* vertices, const FXShapeVertex* shape, zk_int32 vertexCount,
                                         zk_int32 groups, const FXBillboardParticles& particles,
                                         const FXBillboardFrame& frame, zk_float32 wrap,
                                         const FXBillboardGroups& params) {
    using namespace FXBillboardVertexBuildersDetail;
    BuildBillboard(Variant::kNormals, vertices, shape, vertexCount, groups, particles, frame, nullptr, wrap, params);
}

void FXBuildMultiTextureBillboardVertices(void* vertices, const FXShapeVertex* shape, zk_int32 vertexCount,
                                          zk_int32 groups, const FXMultiTextureParticles& particles,
                                          const FXBillboardFrame& frame, zk_float32 vertexValue,
                                          const FXParamRecord* size, zk_int32 uniformSize,
                                          const FXParamRecord* colour, zk_int32 scaleFirst) {
    using namespace FXBillboardVertexBuildersDetail;
    if (vertices == nullptr || shape == nullptr || groups <= 0 || vertexCount <= 0) return;
    const __m128 value = _mm_set1_ps(vertexValue);
    Splats splats;
    // false selects the row-vector reading of the orientation, unlike BuildBillboard; swapping it
    // would apply the transposed rotation.
    MakeSplats(&splats, frame, false);
    Group grp;
    for (zk_int32 g = groups - 1; g >= 0; --g) {
        // No atlas and no directions are requested, so the loop below must not use grp.direction;
        // the texture movement comes from the layer offsets instead.
        ComputeGroup(&grp, g, particles.base, frame, splats, size, uniformSize, nullptr, colour, scaleFirst, false);
        __m128 layer[6];
        // Six arrays form three pairs of u and v offsets. A null array leaves that coordinate of
        // its layer as the template has it.
        for (int k = 0; k < 6; ++k) layer[k] = LoadOrZero(particles.layerOffsets[k], 4 * g);
        for (zk_int32 i = 0; i < vertexCount; ++i) {
            const FXShapeVertex& t = shape[i];
            __m128 f[12];
            Apply(f, grp.offset, t.position, grp.position);
            __m128 c[4];
            for (int k = 0; k < 4; ++k) c[k] = _mm_mul_ps(_mm_set1_ps(t.color[k]), grp.colour[k]);
            // The colour sits in field 3 here, not in field 6 as in the billboard vertices, so the
            // two layouts are not interchangeable.
            f[3] = _mm_castsi128_ps(PackColour(c));
            const __m128 u = _mm_set1_ps(t.uv[0]);
            const __m128 v = _mm_set1_ps(t.uv[1]);
            for (int k = 0; k < 3; ++k) {
                // Layer k fills fields 4 + 2 k and 5 + 2 k, so layer 2 ends at field 9.
                f[4 + 2 * k] = _mm_add_ps(u, layer[2 * k]);
                f[5 + 2 * k] = _mm_add_ps(v, layer[2 * k + 1]);
            }
            // Field 10 carries the draw's constant and field 11 the size, whereas the billboard
            // layout keeps the size in field 10.
            f[10] = value;
            f[11] = grp.size;
            Store(vertices, g, vertexCount, i, f);
        }
    }
}

}  // namespace FFX
