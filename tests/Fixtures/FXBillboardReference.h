// A scalar model of the billboard vertex builders, one particle at a time in the order the
// builders document, with an exact division where they use the processor's reciprocal estimate;
// and decoders of the two 48-byte vertex forms. Tests and benchmarks compare the four-lane
// builders against it.
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardVertexBuilders.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace ZKTest {

// A billboard vertex as the builders write it.
struct FXBillboardVertexView {
    zk_float32 position[3];
    // Packed by Direction for kNormals only, as is wrap below; the reference leaves them zero in
    // the other variants.
    zk_uint32 normal, axisY, axisX;
    zk_uint32 colour;
    zk_float32 u, v;
    zk_float32 wrap;
    zk_float32 size;
    zk_uint32 last;
};
static_assert(sizeof(FXBillboardVertexView) == 48, "a billboard vertex is 48 bytes");

struct FXMultiTextureVertexView {
    zk_float32 position[3];
    zk_uint32 colour;
    zk_float32 uv[3][2];
    zk_float32 value;
    zk_float32 size;
};
static_assert(sizeof(FXMultiTextureVertexView) == 48, "a multi-texture vertex is 48 bytes");

// Copies instead of casting, so the buffer needs no alignment. View must be one of the 48-byte
// forms, and the caller keeps index within the buffer.
template <class View>
View DecodeVertex(const void* buffer, zk_size_t index) {
    View v;
    std::memcpy(&v, static_cast<const unsigned char*>(buffer) + index * 48, sizeof v);
    return v;
}

enum class FXBillboardVariant { kUnlit, kLit, kNormals, kMultiTexture };

namespace FXBillboardReferenceDetail {

// Polynomial fit without range reduction: it holds for about -pi to pi (at pi it gives nearly 0,
// and Cosine nearly -1) and diverges outside.
inline zk_float32 Sine(zk_float32 x) {
    const zk_float32 x2 = x * x;
    return x * (1.0f + x2 * (-0.166521862f + x2 * (0.00819991343f + x2 * -0.000161475939f)));
}
inline zk_float32 Cosine(zk_float32 x) {
    const zk_float32 x2 = x * x;
    return 1.0f + x2 * (-0.495348006f + x2 * (0.0387826003f + x2 * -0.000924587948f));
}
inline zk_uint32 Byte(zk_float32 c) {
    // Written as a negated test so that NaN also gives 0 and never reaches the integer conversion.
    // In-range values truncate: 0.5 gives 127.
    if (!(c > 0.0f)) return 0;
    if (c >= 1.0f) return 255;
    return static_cast<zk_uint32>(c * 255.0f);
}
// Alpha goes in the top byte, then c[0], c[1] and c[2] downwards: {1, 0, 0, 1} packs to
// 0xFFFF0000.
inline zk_uint32 Colour(const zk_float32 c[4]) {
    return (Byte(c[3]) << 24) | (Byte(c[0]) << 16) | (Byte(c[1]) << 8) | Byte(c[2]);
}
// Maps -1, 0 and 1 to 0, 127 and 254, with the first component in the low byte. The input is
// neither normalised nor clamped.
inline zk_uint32 Direction(const zk_float32 d[3]) {
    zk_uint32 out = 0;
    for (int k = 0; k < 3; ++k) out |= (static_cast<zk_uint32>(static_cast<zk_int32>(d[k] * 127.0f + 127.0f)) & 0xFFu) << (8 * k);
    return out;
}
// An absent array counts as 0 for every particle.
inline zk_float32 At(const zk_float32* a, zk_int32 p) { return a != nullptr ? a[p] : 0.0f; }
inline zk_float32 Channel(const Vector4& v, int ch) { return ch == 0 ? v.x : ch == 1 ? v.y : v.z; }

}  // namespace FXBillboardReferenceDetail

// The vertices of the first count particles, particle-major, as 48-byte views (multi-texture
// vertices are decoded from the same bytes by the caller when variant is kMultiTexture).
inline std::vector<unsigned char> FXBillboardReference(FXBillboardVariant variant, const FFX::FXShapeVertex* shape,
                                                       zk_int32 vertexCount, zk_int32 count,
                                                       const FFX::FXMultiTextureParticles& particles,
                                                       const FFX::FXBillboardFrame& frame,
                                                       const FFX::FXDrawLightSet* light, zk_float32 wrap,
                                                       const FFX::FXBillboardGroups& groups, zk_float32 vertexValue) {
    using namespace FXBillboardReferenceDetail;
    const FFX::FXBillboardParticles& pa = particles.base;
    std::vector<unsigned char> out(static_cast<zk_size_t>(count) * vertexCount * 48, 0);
    for (zk_int32 p = 0; p < count; ++p) {
        zk_uint32 s;
        if (pa.clusterSeeds != nullptr) {
            s = pa.clusterSeeds[p];
        } else {
            // Without a seed array, the bit pattern of the x position is the seed, not its numeric
            // value.
            std::memcpy(&s, &pa.x[p], 4);
        }
        // One xorshift32 step. A zero seed stays zero, so r becomes 0 and the life is exactly
        // lifeBase.
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The low 23 bits become the mantissa of a float from 1 up to 2, and subtracting 1 leaves
        // 0 up to 1: mantissa 0x400000 is 1.5, so r is 0.5.
        const zk_uint32 bits = 0x3F800000u | (s & 0x7FFFFFu);
        zk_float32 r;
        std::memcpy(&r, &bits, 4);
        r -= 1.0f;
        const zk_float32 life = r * frame.lifeRange + frame.lifeBase;
        const zk_float32 birth = pa.birth[p];
        // A zero life gives age 0 instead of a division by zero. Age is a fraction of the life and
        // is not clamped here.
        const zk_float32 age = life != 0.0f ? (frame.timeNow - birth) / life : 0.0f;
        // Starts from the raw seed again, not from the mixed s. Its address goes through every
        // evaluation below, so their order must stay fixed wherever one of them advances it.
        zk_uint32 state;
        if (pa.appearanceSeeds != nullptr) {
            state = pa.appearanceSeeds[p];
        } else {
            std::memcpy(&state, &pa.x[p], 4);
        }
        const zk_float32* values = frame.runtimeValues;
        const zk_float32 w0 = FFX::FXEvaluateParam(&groups.size[0], birth, values, &state);
        // Evaluated even when uniformSize discards it, so the sequence of evaluations on state
        // does not depend on that setting.
        const zk_float32 h0Own = FFX::FXEvaluateParam(&groups.size[1], birth, values, &state);
        const zk_float32 h0 = groups.uniformSize != 0 ? w0 : h0Own;
        const zk_float32 w = w0 * FFX::FXEvaluateParam(&groups.size[2], age, values, &state);
        const zk_float32 h = h0 * FFX::FXEvaluateParam(&groups.size[3], age, values, &state);
        zk_float32 du = 0, dv = 0, uScale = 1, vScale = 1;
        // Multi-texture particles skip both atlas evaluations, so their colours follow the size
        // evaluations directly.
        if (variant != FXBillboardVariant::kMultiTexture) {
            zk_int32 cols, cells;
            std::memcpy(&cols, groups.atlas, 4);
            std::memcpy(&cells, static_cast<const unsigned char*>(groups.atlas) + 4, 4);
            const auto* rec = reinterpret_cast<const FFX::FXParamRecord*>(static_cast<const unsigned char*>(groups.atlas) + 8);
            // Record 1 is evaluated before record 0; swapping them could change what each takes
            // from state.
            const zk_float32 second = FFX::FXEvaluateParam(&rec[1], age, values, &state);
            const zk_float32 first = FFX::FXEvaluateParam(&rec[0], age, values, &state);
            if (cols < 1 || cells < 1) cols = cells = 1;
            // Rounds up, so a part-filled last row counts: 10 cells in 4 columns make 3 rows.
            const zk_int32 rows = (cells + cols - 1) / cols;
            const zk_float32 n = std::floor(second + first);
            // Wraps the cell number into 0 to cells - 1, negatives included: with 10 cells, 11
            // becomes 1 and -1 becomes 9. In 4 columns cell 9 is row 2, column 1, so du is 0.25
            // and dv is 2/3.
            zk_float32 m = n - std::trunc(n / cells) * cells;
            if (m < 0) m += cells;
            const zk_float32 row = std::floor(m * (1.0f / cols));
            const zk_float32 col = m - row * cols;
            uScale = 1.0f / cols;
            vScale = 1.0f / rows;
            du = col / cols;
            dv = row * vScale;
        }
        zk_float32 c[4];
        for (int k = 0; k < 4; ++k) c[k] = FFX::FXEvaluateParam(&groups.colour[k], birth, values, &state);
        // A separate loop, so all four birth values are evaluated before the first age factor.
        for (int k = 0; k < 4; ++k) c[k] *= FFX::FXEvaluateParam(&groups.colour[4 + k], age, values, &state);
        const zk_float32 a0 = At(pa.pitch, p), a1 = At(pa.yaw, p), a2 = At(pa.roll, p);
        const zk_float32 s0 = Sine(a0), k0 = Cosine(a0), s1 = Sine(a1), k1 = Cosine(a1), s2 = Sine(a2), k2 = Cosine(a2);
        // Row i is where the shape's axis i ends up, for use with row vectors; with all angles
        // zero it is the identity.
        const zk_float32 R[3][3] = {{k2 * k1 + s2 * s0 * s1, s2 * k0, s2 * s0 * k1 - k2 * s1},
                                    {k2 * s0 * s1 - s2 * k1, k2 * k0, s2 * s1 + k2 * s0 * k1},
                                    {k0 * s1, -s0, k0 * k1}};
        zk_float32 A[3][3];
        // Scaling first stretches the shape along its own axes, so whole rows take w or h.
        // Otherwise the x and y columns take w and h after the turn, and the third column takes
        // its row's factor.
        if (groups.scaleFirst != 0) {
            for (int j = 0; j < 3; ++j) A[0][j] = R[0][j] * w, A[1][j] = R[1][j] * h;
        } else {
            A[0][0] = R[0][0] * w, A[0][1] = R[0][1] * h, A[0][2] = R[0][2] * w;
            A[1][0] = R[1][0] * w, A[1][1] = R[1][1] * h, A[1][2] = R[1][2] * h;
        }
        // Shared by both modes: the third row is scaled by column, with its last element left
        // unscaled.
        A[2][0] = R[2][0] * w, A[2][1] = R[2][1] * h, A[2][2] = R[2][2];
        // o[r][j]: the billboards' O applies its rows; the multi-texture's is a row-vector matrix.
        zk_float32 o[3][3];
        const Matrix34& O = *frame.orientation;
        for (int r = 0; r < 3; ++r)
            for (int j = 0; j < 3; ++j) {
                const Vector4& row = variant == FXBillboardVariant::kMultiTexture ? O.row[j] : O.row[r];
                const zk_float32 e[3] = {row.x, row.y, row.z};
                o[r][j] = variant == FXBillboardVariant::kMultiTexture ? e[r] : e[j];
            }
        zk_float32 M[3][3], N[3][3];
        for (int i = 0; i < 3; ++i)
            for (int r = 0; r < 3; ++r) {
                // M includes the particle's size and serves positions; N is built from the
                // unscaled R, so size does not distort normals and axes.
                M[i][r] = A[i][0] * o[r][0] + A[i][1] * o[r][1] + A[i][2] * o[r][2];
                N[i][r] = R[i][0] * o[r][0] + R[i][1] * o[r][1] + R[i][2] * o[r][2];
            }
        const Matrix34& W = *frame.world;
        const zk_float32 x = pa.x[p], y = pa.y[p], z = pa.z[p];
        zk_float32 P[3];
        // The world matrix moves only the particle's centre; the corner offsets get their turn
        // from the orientation alone.
        for (int r = 0; r < 3; ++r) P[r] = W.row[r].x * x + W.row[r].y * y + W.row[r].z * z + W.row[r].w;
        auto apply = [](const zk_float32 m[3][3], const zk_float32* t, zk_float32* o3) {
            for (int r = 0; r < 3; ++r) o3[r] = t[0] * m[0][r] + t[1] * m[1][r] + t[2] * m[2][r];
        };
        for (zk_int32 i = 0; i < vertexCount; ++i) {
            const FFX::FXShapeVertex& t = shape[i];
            // With 4 vertices per particle, vertex 1 of particle 2 is slot 9, at byte 432.
            unsigned char* at = &out[(static_cast<zk_size_t>(p) * vertexCount + i) * 48];
            zk_float32 pos[3];
            apply(M, t.position, pos);
            for (int r = 0; r < 3; ++r) pos[r] += P[r];
            zk_float32 col[4];
            for (int k = 0; k < 4; ++k) col[k] = t.color[k] * c[k];
            if (variant == FXBillboardVariant::kMultiTexture) {
                FXMultiTextureVertexView v{};
                std::memcpy(v.position, pos, sizeof pos);
                v.colour = Colour(col);
                for (int k = 0; k < 3; ++k) {
                    // Layer offsets alternate u and v arrays, so layer k uses entries 2k and 2k +
                    // 1.
                    v.uv[k][0] = t.uv[0] + At(particles.layerOffsets[2 * k], p);
                    v.uv[k][1] = t.uv[1] + At(particles.layerOffsets[2 * k + 1], p);
                }
                v.value = vertexValue;
                v.size = (w + h) * 0.5f;
                std::memcpy(at, &v, 48);
                continue;
            }
            FXBillboardVertexView v{};
            std::memcpy(v.position, pos, sizeof pos);
            if (variant == FXBillboardVariant::kLit) {
                zk_float32 n[3];
                apply(N, t.normal, n);
                // Only this variant reads light, so the others may pass null.
                const zk_float32 dot = n[0] * light->direction.x + n[1] * light->direction.y + n[2] * light->direction.z;
                // Wrap lifts the unlit side: at 0.5, a dot of 0 gives 0.5 and a dot of -1 gives 0.
                zk_float32 k = dot * (1.0f - wrap) + wrap;
                k = k < 0.0f ? 0.0f : (k > 1.0f ? 1.0f : k);
                // Adds a directional term, a constant term and one that grows from 0 to 2 as a
                // unit normal turns from down to up. Alpha is untouched, and clamping waits for
                // Colour.
                for (int ch = 0; ch < 3; ++ch)
                    col[ch] *= k * Channel(light->colours[2], ch) + Channel(light->colours[1], ch) + (n[1] + 1.0f) * Channel(light->colours[0], ch);
            }
            if (variant == FXBillboardVariant::kNormals) {
                zk_float32 d[3];
                apply(N, t.normal, d);
                v.normal = Direction(d);
                apply(N, t.axisY, d);
                v.axisY = Direction(d);
                apply(N, t.axisX, d);
                v.axisX = Direction(d);
                v.wrap = wrap;
            }
            v.colour = Colour(col);
            // Shrinks the shape's coordinates to one atlas cell, then shifts them to the chosen
            // cell.
            v.u = t.uv[0] * uScale + du;
            v.v = t.uv[1] * vScale + dv;
            v.size = (w + h) * 0.5f;
            std::memcpy(at, &v, 48);
        }
    }
    return out;
}

}  // namespace ZKTest
