// The cluster vertex builders: where each particle's vertices land, the atlas frame and its blend,
// the dissolve's alpha and growth, clamped byte colours against unclamped half colours, the CPU
// lighting's wrap, the seeds fallback, the point-sprite group and tail, and that empty inputs
// write nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParam.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "Fixtures/FXParamRecordFixture.h"
#include "SfxFramework/Source/Cluster/SfxClusterVertexBuilders.h"
#include "SfxFramework/Source/Util/SfxFxBuilderRoutines.h"

namespace SfxClusterVertexBuildersTestDetail {

using ZKTest::FXWord;

// The builders take particles in groups of four, so the arrays hold four whole groups; the largest
// test uses two.
constexpr int kMax = 16;
// Curve record slots: size 0-3, colour 4-11, frame 12-13, extra 14-17.
constexpr int kSize = 0, kColour = 4, kFrame = 12, kExtra = 14, kCurves = 18;

// A cluster of up to kMax particles with the appearance's arrays and curve records, wired into the
// builders' inputs. Defaults: every particle at the origin, born at 0, now 0.5, lifetime 1; size
// and colour curves constant 1, frame 0, extra curves constant 1; identity emitter and basis.
struct Cluster {
    // The arrays start on 16-byte boundaries, which aligned four-lane SSE loads require.
    alignas(16) zk_float32 birth[kMax] = {};
    alignas(16) zk_float32 x[kMax] = {};
    alignas(16) zk_float32 y[kMax] = {};
    alignas(16) zk_float32 z[kMax] = {};
    alignas(16) zk_uint32 lifeSeeds[kMax] = {};
    alignas(16) zk_uint32 seeds[kMax] = {};
    alignas(16) zk_float32 dissolve[kMax] = {};
    alignas(16) zk_float32 channels[3][kMax] = {};
    alignas(16) zk_float32 offsets[6][kMax] = {};
    alignas(16) zk_float32 direction[3][kMax] = {};
    ClusterCurve records[kCurves];
    // Shared word storage for all the curve records. It is handed out from the front and is not
    // bounds checked, so the curves of one test must fit into 512 words together.
    zk_float32 data[512] = {};
    int used = 0;
    ClusterBuilderInputs in;

    Cluster() {
        // The frame curves start at 0 because they add up to a frame number; the others start at 1
        // because they act as factors. This uses the first 18 words of data.
        for (int k = 0; k < kCurves; ++k) Constant(k, (k == kFrame || k == kFrame + 1) ? 0.0f : 1.0f);
        in.birth = birth;
        in.positionX = x;
        in.positionY = y;
        in.positionZ = z;
        in.lifetimeSeeds = lifeSeeds;
        in.curveSeeds = seeds;
        in.dissolve = dissolve;
        for (int k = 0; k < 3; ++k) in.channels[k] = channels[k];
        for (int k = 0; k < 6; ++k) in.layerOffsets[k] = offsets[k];
        in.now = 0.5f;
        in.sizeCurves = &records[kSize];
        in.colourCurves = &records[kColour];
        in.frameCurves = &records[kFrame];
        in.extraCurves = &records[kExtra];
    }
    // The records point into data, and the inputs point at the arrays and records of this same
    // object. A copy would keep pointing at its source, so copying is ruled out.
    Cluster(const Cluster&) = delete;
    Cluster& operator=(const Cluster&) = delete;

    // The record's address is taken before the words are appended, so it points at the first of
    // them. Setting a curve a second time takes fresh words and repoints the record; the old words
    // stay behind unused.
    void Put(int k, zk_uint32 code, std::initializer_list<zk_float32> words) {
        records[k].type = code;
        FFX::SetRecordData(&records[k], data + used);
        for (zk_float32 w : words) data[used++] = w;
    }
    void Constant(int k, zk_float32 value) { Put(k, 24, {value}); }
    // from + (to - from) x t over t in [0, 1].
    void Linear(int k, zk_float32 from, zk_float32 to) { Put(k, 4, {FXWord(2), 0.0f, 1.0f, from, to}); }
    // value x (base + span x the particle's random fraction).
    void Random(int k, zk_float32 value, zk_float32 base, zk_float32 span) { Put(k, 25, {value, base, span}); }
};

// The values are placed by position: x, y, z, u, v, then normal, tangent, binormal and the four
// colour channels. They have to follow the field order of ClusterTemplateVertex.
ClusterTemplateVertex Corner(zk_float32 x, zk_float32 y, zk_float32 u, zk_float32 v) {
    return {x, y, 0.0f, u, v, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
}
// The library's quad: z 0, normal (0, 0, -1), tangent (0, 1, 0), binormal (1, 0, 0), white.
struct Quad {
    // The tests rely on this order: corner 1 has (u, v) = (1, 1) and shows the far edge of an
    // atlas cell, corner 3 has (0, 0) and shows its origin, and corner 2 lies at (0.5, 0.5), where
    // growth shows in both x and y.
    ClusterTemplateVertex v[4] = {Corner(-0.5f, -0.5f, 0.0f, 1.0f), Corner(0.5f, -0.5f, 1.0f, 1.0f),
                                  Corner(0.5f, 0.5f, 1.0f, 0.0f), Corner(-0.5f, 0.5f, 0.0f, 0.0f)};
};

// The packed colour holds alpha in the top byte, then red, green and blue downwards.
zk_uint32 Alpha(zk_uint32 colour) { return colour >> 24; }
zk_uint32 Red(zk_uint32 colour) { return (colour >> 16) & 0xFFu; }
zk_uint32 Green(zk_uint32 colour) { return (colour >> 8) & 0xFFu; }
zk_uint32 Blue(zk_uint32 colour) { return colour & 0xFFu; }
// Comparing bits tells -0 from 0 and also works for packed axes, whose bytes are not meaningful as
// a float. memcpy is the way to read them without breaking the aliasing rules.
zk_uint32 Bits(zk_float32 f) {
    zk_uint32 b;
    std::memcpy(&b, &f, sizeof(b));
    return b;
}

// Output buffers filled with a marker byte, so that anything left unwritten shows.
template <class Vertex, int kCount>
struct alignas(16) Output {
    Vertex v[kCount];
    Output() { std::memset(v, 0xA5, sizeof(v)); }
    // Checks from vertex from to the end of the buffer, padding included. It cannot see a write
    // that happens to store 0xA5 itself.
    bool Untouched(int from) const {
        const zk_uint8* bytes = reinterpret_cast<const zk_uint8*>(&v[from]);
        for (zk_size_t i = 0; i < (kCount - from) * sizeof(Vertex); ++i)
            if (bytes[i] != 0xA5) return false;
        return true;
    }
};

TEST(SfxClusterVertexBuilders, EachParticlesVerticesFollowInTemplateOrderThroughTheEmitterAndItsSize) {
    Cluster c;
    for (int i = 0; i < 8; ++i) {
        c.x[i] = 10.0f * i;
        c.y[i] = -1.0f * i;
        c.z[i] = 0.5f * i;
    }
    c.Constant(kSize + 0, 2.0f);  // width 2 x 1
    c.Constant(kSize + 3, 3.0f);  // height 3 x s1 = 3
    // The emitter's translation sits in the w of its rows and moves the particle's position, not
    // its size. For particle 3, corner 1, x = 100 + 30 + 2 x 0.5 = 131, y = -3 - 1.5 = -4.5 and z
    // = -5 + 1.5 = -3.5, found at vertex 4 x 3 + 1 = 13.
    c.in.emitter.row[0].w = 100.0f;
    c.in.emitter.row[2].w = -5.0f;
    Quad quad;
    Output<ClusterBillboardVertex, 8 * 4 + 4> out;
    BuildUnlitBillboardVertices(out.v, c.in, quad.v, 4, 2);
    for (int i = 0; i < 8; ++i)
        for (int t = 0; t < 4; ++t) {
            const ClusterBillboardVertex& v = out.v[4 * i + t];
            EXPECT_FLOAT_EQ(v.x, 100.0f + 10.0f * i + 2.0f * quad.v[t].x) << i << "," << t;
            EXPECT_FLOAT_EQ(v.y, -1.0f * i + 3.0f * quad.v[t].y) << i << "," << t;
            EXPECT_FLOAT_EQ(v.z, -5.0f + 0.5f * i) << i << "," << t;
            // The mean of width 2 and height 3.
            EXPECT_FLOAT_EQ(v.meanSize, 2.5f);
            EXPECT_EQ(v.colour, 0xFFFFFFFFu);
            // The unlit builder has no use for the axes or the wrap, but must still store zeros: a
            // skipped field would show the marker bytes.
            EXPECT_EQ(Bits(v.packedNormal), 0u);
            EXPECT_EQ(Bits(v.wrapValue), 0u);
            EXPECT_EQ(v.extra[0], 0x3C00u);  // extra values off: 1.0
            EXPECT_EQ(v.extra[3], 0x3C00u);
        }
    // Two groups of four particles with four corners are 32 vertices; the four spare ones behind
    // them catch an overrun.
    EXPECT_TRUE(out.Untouched(32));
}

TEST(SfxClusterVertexBuilders, TheFrameValuePicksWrappedAtlasCellsAndTheBlendOfTheNextOne) {
    // 8 frames in 4 columns: 2 rows; frame k sits at column k mod 4, row k / 4.
    struct Case {
        zk_float32 f;
        int frame, next;
        zk_float32 blend;
    };
    // Values wrap modulo 8 in both directions: 10.5 becomes 2.5, so frame 2 blends half way to 3,
    // and -0.5 becomes 7.5, so frame 7 blends towards 0. A whole number such as 3 has no blend,
    // and its next frame is itself.
    const Case cases[] = {{10.5f, 2, 3, 0.5f}, {2.25f, 2, 3, 0.25f}, {3.0f, 3, 3, 0.0f}, {-1.0f, 7, 7, 0.0f},
                          {-0.5f, 7, 0, 0.5f}};
    for (const Case& k : cases) {
        for (bool blending : {true, false}) {
            Cluster c;
            c.in.atlasColumns = 4;
            c.in.frameCount = 8;
            c.in.frameBlending = blending;
            // The value is split over both curves, 10.5 as 9.5 + 1, so that a builder reading just
            // one of them picks the wrong cell.
            c.Constant(kFrame, k.f - 1.0f);
            c.Constant(kFrame + 1, 1.0f);  // the two frame curves add
            Quad quad;
            Output<ClusterBillboardVertex, 16> out;
            BuildUnlitBillboardVertices(out.v, c.in, quad.v, 4, 1);
            const ClusterBillboardVertex& corner = out.v[1];  // template (u, v) = (1, 1)
            // The cell origin in texture space. Frame 7 sits in column 3, row 1, which gives u =
            // 0.75 and v = 0.5; corner 1 then adds one cell, 0.25 by 0.5.
            const zk_float32 u = (k.frame % 4) / 4.0f, v = (k.frame / 4) / 2.0f;
            EXPECT_FLOAT_EQ(out.v[3].u, u) << k.f;
            EXPECT_FLOAT_EQ(out.v[3].v, v) << k.f;
            EXPECT_FLOAT_EQ(corner.u, u + 0.25f) << k.f;
            EXPECT_FLOAT_EQ(corner.v, v + 0.5f) << k.f;
            if (blending) {
                EXPECT_FLOAT_EQ(corner.nextU, (k.next % 4) / 4.0f + 0.25f) << k.f;
                EXPECT_FLOAT_EQ(corner.nextV, (k.next / 4) / 2.0f + 0.5f) << k.f;
                EXPECT_FLOAT_EQ(corner.frameBlend, k.blend) << k.f;
            } else {
                // With blending off the three fields are written as plain zeros and not left at
                // the marker.
                EXPECT_EQ(Bits(corner.nextU), 0u);
                EXPECT_EQ(Bits(corner.nextV), 0u);
                EXPECT_EQ(Bits(corner.frameBlend), 0u);
            }
        }
    }
}

TEST(SfxClusterVertexBuilders, AtlasColumnsOrFrameCountsBelowOneCountAsOne) {
    struct Case {
        zk_int32 columns, frames;
        zk_float32 u, v;  // of template corner (1, 1) at frame 2
    };
    // In the first case 0 columns count as 1, so 4 frames make 4 rows and frame 2 ends at v = 2/4
    // + 1/4 = 0.75. In the last, -1 frames count as 1, so frame 2 wraps to 0 and its cell is one
    // of two columns wide: u = 0.5, v = 1.
    const Case cases[] = {{0, 4, 1.0f, 0.75f}, {-3, 4, 1.0f, 0.75f}, {1, 0, 1.0f, 1.0f}, {2, -1, 0.5f, 1.0f}};
    for (const Case& k : cases) {
        Cluster c;
        c.in.atlasColumns = k.columns;
        c.in.frameCount = k.frames;
        c.Constant(kFrame, 2.0f);
        Quad quad;
        Output<ClusterBillboardVertex, 16> out;
        BuildUnlitBillboardVertices(out.v, c.in, quad.v, 4, 1);
        EXPECT_FLOAT_EQ(out.v[1].u, k.u) << k.columns << " " << k.frames;
        EXPECT_FLOAT_EQ(out.v[1].v, k.v) << k.columns << " " << k.frames;
    }
}

TEST(SfxClusterVertexBuilders, DissolveScalesAlphaByQAndGrowsTheQuadUpToTwice) {
    struct Case {
        zk_float32 dissolve, factor;
        zk_uint32 alpha;
        zk_float32 grow;
    };
    // q = 1 - min(dissolve x k, 1); alpha byte = trunc(q x 255); grow = 2 - q.
    const Case cases[] = {{0.25f, 1.0f, 191u, 1.25f}, {0.125f, 2.0f, 191u, 1.25f}, {1.0f, 1.0f, 0u, 2.0f},
                          {3.0f, 1.0f, 0u, 2.0f},      {0.0f, 5.0f, 255u, 1.0f}};
    for (const Case& k : cases) {
        Cluster c;
        // Particle 2 does not dissolve while its three neighbours in the group do, so a value
        // leaking between the four lanes would show.
        for (int i = 0; i < 4; ++i) c.dissolve[i] = i == 2 ? 0.0f : k.dissolve;
        c.in.dissolveFactor = k.factor;
        Quad quad;
        Output<ClusterBillboardVertex, 16> billboards;
        BuildUnlitBillboardVertices(billboards.v, c.in, quad.v, 4, 1);
        Output<ClusterPointSpriteVertex, 4> sprites;
        BuildPointSpriteVertices(sprites.v, c.in, 1);
        const ClusterBillboardVertex& corner = billboards.v[2];  // template (0.5, 0.5)
        EXPECT_EQ(Alpha(corner.colour), k.alpha) << k.dissolve;
        EXPECT_FLOAT_EQ(corner.x, 0.5f * k.grow) << k.dissolve;
        EXPECT_FLOAT_EQ(corner.y, 0.5f * k.grow) << k.dissolve;
        EXPECT_EQ(Alpha(billboards.v[8 + 2].colour), 255u);  // particle 2 is untouched
        EXPECT_FLOAT_EQ(billboards.v[8 + 2].x, 0.5f);
        EXPECT_EQ(Alpha(sprites.v[0].colour), k.alpha) << k.dissolve;
        // A point sprite has no corners to move, so the growth appears in its size.
        EXPECT_FLOAT_EQ(sprites.v[0].size, k.grow) << k.dissolve;
        EXPECT_FLOAT_EQ(sprites.v[2].size, 1.0f);
    }
}

TEST(SfxClusterVertexBuilders, ByteColoursClampWhileMultiTextureColoursKeepTheirHalfValue) {
    // Template reds 1.5, 65520 (rounds past the largest half), -infinity and NaN.
    Cluster c;
    Quad quad;
    // These values sit on the edges of both formats. The largest finite half is 65504, and 65520
    // lies half way to the next step, so it rounds to infinity.
    const zk_float32 reds[4] = {1.5f, 65520.0f, -std::numeric_limits<zk_float32>::infinity(),
                                std::numeric_limits<zk_float32>::quiet_NaN()};
    for (int t = 0; t < 4; ++t) quad.v[t].red = reds[t];
    Output<ClusterBillboardVertex, 16> billboards;
    BuildUnlitBillboardVertices(billboards.v, c.in, quad.v, 4, 1);
    Output<ClusterMultiTextureVertex, 16> multi;
    BuildMultiTextureBillboardVertices(multi.v, c.in, quad.v, 4, 1);
    Output<ClusterCompactMultiTextureVertex, 16> compact;
    BuildMultiTextureBillboardVerticesCompact(compact.v, c.in, quad.v, 4, 1);
    // The byte clamp takes everything from 1 upwards to 255, and both minus infinity and NaN to 0.
    const zk_uint32 bytes[4] = {255u, 255u, 0u, 0u};
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(Red(billboards.v[t].colour), bytes[t]) << t;
        // Green stays at 255 beside a NaN or infinite red, so the channels are clamped
        // independently.
        EXPECT_EQ(Green(billboards.v[t].colour), 255u);
    }
    // 0x3E00 is 1.5 as a half, 0x7C00 below is infinity and 0xFC00 minus infinity. The full and
    // the compact form must store the same values.
    for (const HalfFloat* colour : {multi.v[0].colour, compact.v[0].colour}) EXPECT_EQ(colour[0], 0x3E00u);
    for (const HalfFloat* colour : {multi.v[1].colour, compact.v[1].colour}) EXPECT_EQ(colour[0], 0x7C00u);
    for (const HalfFloat* colour : {multi.v[2].colour, compact.v[2].colour}) EXPECT_EQ(colour[0], 0xFC00u);
    for (const HalfFloat* colour : {multi.v[3].colour, compact.v[3].colour}) {
        // A NaN has all exponent bits set and a mantissa other than 0. The payload is left open,
        // so the check does not compare one exact pattern.
        EXPECT_EQ(colour[0] & 0x7C00u, 0x7C00u);  // still a NaN
        EXPECT_NE(colour[0] & 0x03FFu, 0u);
    }
    EXPECT_EQ(multi.v[0].colour[3], 0x3C00u);

    // A curve colour of 1.5 in point sprites (and the cluster colour bytes, B G R A).
    Cluster s;
    s.Constant(kColour + 0, 1.5f);
    s.in.clusterColour[0] = 0;  // blue 0
    Output<ClusterPointSpriteVertex, 4> sprites;
    BuildPointSpriteVertices(sprites.v, s.in, 1);
    Output<ClusterPointSpriteVertex, 1> tail;
    // The tail builder handles single particles, here particle 3, and has to clamp just as the
    // group builder does; otherwise the last sprites of a cluster would differ in colour from the
    // rest.
    BuildPointSpriteVerticesTail(tail.v, s.in, 3, 1);
    for (zk_uint32 colour : {sprites.v[0].colour, tail.v[0].colour}) {
        EXPECT_EQ(Red(colour), 255u);
        EXPECT_EQ(Blue(colour), 0u);
        EXPECT_EQ(Alpha(colour), 255u);
    }
}

TEST(SfxClusterVertexBuilders, FourLaneHalvesMatchTheOneValueRoutineBitForBit) {
    // A sweep over every bit pattern in steps of an odd stride, both signs, and the edges: zero,
    // the subnormal and normal boundaries, ties, 65504, 65519, 65520, infinity and NaN.
    const zk_uint32 edges[] = {0x00000000u, 0x33000000u, 0x32FFFFFFu, 0x33800000u, 0x387FFFFFu, 0x38800000u,
                               0x38801000u, 0x38803000u, 0x477FE000u, 0x477FEFFFu, 0x477FF000u, 0x7F7FFFFFu,
                               0x7F800000u, 0x7F800001u, 0x7FC00000u, 0x3F800000u, 0x3E001000u, 0x3E003000u};
    std::vector<zk_uint32> patterns(std::begin(edges), std::end(edges));
    // The stride gives about 53,700 patterns, enough to reach all exponents without running
    // through all 2^31 values.
    for (zk_uint64 p = 0; p < 0x80000000ull; p += 40009u) patterns.push_back(static_cast<zk_uint32>(p));
    // The count is taken before the loop, which appends to the same vector; testing against size()
    // would never end.
    const zk_size_t count = patterns.size();
    for (zk_size_t i = 0; i < count; ++i) patterns.push_back(patterns[i] | 0x80000000u);
    while (patterns.size() % 4 != 0) patterns.push_back(0u);
    int mismatches = 0;
    // Four patterns are loaded at once, so the list was padded to a multiple of four; without that
    // the last copy would read past its end.
    for (zk_size_t i = 0; i < patterns.size(); i += 4) {
        __m128 values;
        // The raw bits are copied into the lanes, so NaN patterns such as 0x7F800001 arrive
        // without any numeric conversion.
        std::memcpy(&values, &patterns[i], sizeof(values));
        alignas(16) zk_uint32 halves[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(halves), FloatToHalfLanes(values));
        for (int k = 0; k < 4; ++k) {
            zk_float32 f;
            std::memcpy(&f, &patterns[i + k], sizeof(f));
            const zk_uint32 expected = SfxFxBuilderRoutines::FloatToHalf(f);
            // The counter rises on every mismatch, but only the first four are printed, so a
            // broken conversion does not flood the log.
            if (halves[k] != expected && ++mismatches < 5)
                ADD_FAILURE() << std::hex << patterns[i + k] << ": " << halves[k] << " not " << expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(SfxClusterVertexBuilders, TheLitBuilderWrapsTheLightAroundTheQuadAndAddsSkyAndAmbient) {
    // The quad's normal (0, 0, -1), unturned. d = clamp01((N . L)(1 - w) + w).
    struct Case {
        Vector4 light;
        zk_float32 wrap, sky, ambient;
        zk_uint32 red;
    };
    // The direction points towards the light, so N . L is 1 for (0, 0, -1). It is used at its
    // given length: -0.5 gives N . L = 0.5 and d = 0.5 x 0.5 + 0.5 = 0.75, and 191.25 is cut to
    // 191. In the last case the light itself gives 0, which leaves sky and ambient: 0.375 x 255 =
    // 95.6, cut to 95.
    const Case cases[] = {
        {{1.0f, 0.0f, 0.0f, 0.0f}, 0.25f, 0.0f, 0.0f, 63u},     // perpendicular: d = w = 0.25
        {{1.0f, 0.0f, 0.0f, 0.0f}, 0.5f, 0.0f, 0.0f, 127u},     // half of the light colour
        {{0.0f, 0.0f, 1.0f, 0.0f}, 0.5f, 0.0f, 0.0f, 0u},       // facing straight away: none
        {{0.0f, 0.0f, -1.0f, 0.0f}, 0.0f, 0.0f, 0.0f, 255u},    // facing the light
        {{0.0f, 0.0f, -0.5f, 0.0f}, 0.5f, 0.0f, 0.0f, 191u},    // N . L = 0.5: d = 0.75
        {{0.0f, 0.0f, 1.0f, 0.0f}, 0.0f, 0.25f, 0.125f, 95u},  // sky x (Ny + 1) + ambient = 0.375
    };
    for (const Case& k : cases) {
        Cluster c;
        c.in.lightDirection = k.light;
        c.in.wrapValue = k.wrap;
        c.in.lightColour = {1.0f, 1.0f, 1.0f, 1.0f};
        c.in.skyColour = {k.sky, k.sky, k.sky, k.sky};
        c.in.ambientColour = {k.ambient, k.ambient, k.ambient, k.ambient};
        Quad quad;
        // One half-transparent corner shows that the lighting touches red, green and blue alone:
        // its alpha stays at 127 in every case, even where the light is 0.
        quad.v[0].alpha = 0.5f;
        Output<ClusterBillboardVertex, 16> out;
        BuildLitBillboardVertices(out.v, c.in, quad.v, 4, 1);
        EXPECT_EQ(Red(out.v[0].colour), k.red) << k.wrap << " " << k.light.z;
        // Vertex 5 is corner 1 of particle 1, so the light reaches the other lanes and corners
        // too.
        EXPECT_EQ(Blue(out.v[5].colour), k.red);
        EXPECT_EQ(Alpha(out.v[0].colour), 127u);  // alpha is not lit
        EXPECT_EQ(Alpha(out.v[1].colour), 255u);
        // The wrap has already gone into the colour here, so the vertex field stays 0 even when
        // the input is not.
        EXPECT_EQ(Bits(out.v[0].wrapValue), 0u);
    }
}

TEST(SfxClusterVertexBuilders, TheTemplateNormalIsTurnedByTheRotationThenTheBasis) {
    // R: a quarter turn of the first Euler angle, taking (0, 0, -1) to (0, 1, 0); the basis takes
    // (0, 1, 0) to itself and (0, 0, -1) to (1, 0, 0). R then the basis gives (0, 1, 0); the other
    // order would give (1, 0, 0).
    Cluster c;
    // Particle 3 stays unturned as the control. Its normal goes through the basis alone, while the
    // other three go through both steps.
    for (int i = 0; i < 4; ++i) c.channels[0][i] = i == 3 ? 0.0f : 1.5707964f;
    c.in.basis.row[0] = {0.0f, 0.0f, 1.0f, 0.0f};
    c.in.basis.row[1] = {0.0f, 1.0f, 0.0f, 0.0f};
    c.in.basis.row[2] = {-1.0f, 0.0f, 0.0f, 0.0f};
    // The light lies along y, so full red stands for the right order of the two turns and black
    // for the wrong one.
    c.in.lightDirection = {0.0f, 1.0f, 0.0f, 0.0f};
    c.in.lightColour = {1.0f, 1.0f, 1.0f, 1.0f};
    Quad quad;
    Output<ClusterBillboardVertex, 16> out;
    BuildLitBillboardVertices(out.v, c.in, quad.v, 4, 1);
    EXPECT_GE(Red(out.v[0].colour), 254u);  // the polynomial sine of a quarter turn is nearly 1
    EXPECT_EQ(Red(out.v[12].colour), 0u);   // unturned: the normal (1, 0, 0) is perpendicular
}

TEST(SfxClusterVertexBuilders, TheShaderLitBuilderPacksTheTurnedTemplateAxesAndStoresTheWrap) {
    Cluster c;
    c.in.wrapValue = 0.75f;
    c.in.lightColour = {0.0f, 0.0f, 0.0f, 0.0f};  // no CPU lighting would make it black
    // A half turn about z for particle 1 (channel 2 is the third Euler angle).
    c.channels[2][1] = 3.14159265f;
    Quad quad;
    Output<ClusterBillboardVertex, 16> out;
    BuildShaderLitBillboardVertices(out.v, c.in, quad.v, 4, 1);
    const ClusterBillboardVertex& still = out.v[0];
    // Each component is packed as v x 127 + 127 into one byte, with x lowest: -1 becomes 0x00, 0
    // becomes 0x7F and 1 becomes 0xFE. The top byte stays 0.
    EXPECT_EQ(Bits(still.packedNormal), 0x00007F7Fu);    // (0, 0, -1)
    EXPECT_EQ(Bits(still.packedTangent), 0x007FFE7Fu);   // (0, 1, 0)
    EXPECT_EQ(Bits(still.packedBinormal), 0x007F7FFEu);  // (1, 0, 0)
    EXPECT_FLOAT_EQ(still.wrapValue, 0.75f);
    // The colour is still the template's white although the light colour is black, so this builder
    // leaves the lighting to the shader.
    EXPECT_EQ(still.colour, 0xFFFFFFFFu);
    const ClusterBillboardVertex& turned = out.v[4];
    // A turn about z leaves the normal (0, 0, -1) unchanged.
    EXPECT_EQ(Bits(turned.packedNormal), 0x00007F7Fu);
    // Only the byte of the flipped component is tested. The others come from an approximate sine
    // and cosine, and may land one step beside 0x7F.
    EXPECT_EQ(Bits(turned.packedTangent) & 0x00FF00u, 0u);  // y now points down
    EXPECT_EQ(Bits(turned.packedBinormal) & 0xFFu, 0u);      // x now points left
}

TEST(SfxClusterVertexBuilders, WithoutSeedsParticlesAtTheSameXShareTheirRandomCurves) {
    Cluster c;
    c.Random(kSize + 0, 1.0f, 1.0f, 1.0f);  // width in [1, 2) by the particle's random value
    // Particles 0 and 2 share x = 2 and differ in y, birth and seed, so an equal result can come
    // from x alone.
    const zk_float32 xs[4] = {2.0f, 3.0f, 2.0f, 7.0f};
    for (int i = 0; i < 4; ++i) {
        c.x[i] = xs[i];
        c.y[i] = static_cast<zk_float32>(i);  // everything else differs
        c.birth[i] = 0.1f * i;
        c.seeds[i] = 0x1000u * (i + 1);
    }
    for (bool seeded : {false, true}) {
        // A null seed array selects the fallback, in which the bits of each particle's x serve as
        // its random state.
        c.in.curveSeeds = seeded ? c.seeds : nullptr;
        Output<ClusterPointSpriteVertex, 4> out;
        BuildPointSpriteVertices(out.v, c.in, 1);
        Quad quad;
        Output<ClusterBillboardVertex, 16> billboards;
        BuildUnlitBillboardVertices(billboards.v, c.in, quad.v, 4, 1);
        if (!seeded) {
            EXPECT_EQ(out.v[0].size, out.v[2].size);
            EXPECT_EQ(billboards.v[0].meanSize, billboards.v[8].meanSize);
            // The expected size is worked out from the bits of 2.0 as the state: value 1 x (base 1
            // + span 1 x fraction).
            zk_uint32 state = Bits(2.0f);
            EXPECT_FLOAT_EQ(out.v[0].size, 1.0f + FFX::FXRandomFraction(&state));
        } else {
            // With seeds the shared x no longer matters, so particles 0 and 2 part again.
            EXPECT_NE(out.v[0].size, out.v[2].size);
        }
        EXPECT_NE(out.v[0].size, out.v[1].size);
    }
}

TEST(SfxClusterVertexBuilders, SevenPointSpritesAreOneGroupAndThreeSingleVerticesWithExactAges) {
    // Lifetime = u x 2 + 3 with u from the lifetime seed; size curve 1 by age reads the age back.
    Cluster c;
    c.in.lifetimeBase = 3.0f;
    c.in.lifetimeRange = 2.0f;
    c.in.now = 1.0f;
    // A line from 0 to 1 over the lifetime returns its own input, which turns the sprite's size
    // into a readout of the age.
    c.Linear(kSize + 1, 0.0f, 1.0f);
    c.Constant(kSize + 0, 2.0f);
    c.in.clusterSize[0] = 0.5f;  // 2 x age x 0.5 = age
    c.in.extraValues = true;
    for (int k = 0; k < 4; ++k) c.Constant(kExtra + k, 1.0f + k);
    for (int i = 0; i < 7; ++i) {
        // The product wraps modulo 2^32, which is well defined for unsigned values, and gives
        // seven different seeds, none of them 0.
        c.lifeSeeds[i] = 0x9E3779B9u * (i + 1);
        c.birth[i] = 0.125f * i;
        c.x[i] = static_cast<zk_float32>(i);
        c.channels[0][i] = 10.0f + i;
        c.channels[1][i] = 20.0f + i;
        c.channels[2][i] = 30.0f + i;
    }
    Output<ClusterPointSpriteVertex, 8> out;
    // One group covers particles 0 to 3. The tail call below starts at particle 4 and writes from
    // the start of the pointer it is given, so the caller has to move the output on by four
    // itself.
    BuildPointSpriteVertices(out.v, c.in, 1);
    EXPECT_TRUE(out.Untouched(4));
    BuildPointSpriteVerticesTail(out.v + 4, c.in, 4, 3);
    EXPECT_TRUE(out.Untouched(7));
    for (int i = 0; i < 7; ++i) {
        // The lifetime is rebuilt from a local copy of the seed, in the same steps as the formula
        // above, so that it can be compared exactly.
        zk_uint32 state = c.lifeSeeds[i];
        const zk_float32 lifetime = SfxFxBuilderRoutines::XorShiftFloat(&state) * 2.0f + 3.0f;
        const zk_float32 age = (1.0f - c.birth[i]) / lifetime;
        const ClusterPointSpriteVertex& v = out.v[i];
        if (i >= 4) {
            zk_uint32 seed = 0;
            // The tail is compared for exact equality with the library's own curve evaluation. The
            // factors 2 and 0.5 are powers of two and add no rounding. The curve is not random, so
            // the seed of 0 has no influence.
            EXPECT_EQ(v.size, 2.0f * FFX::FXEvaluateParam(&c.records[kSize + 1], age, nullptr, &seed) * 0.5f) << i;
        } else {
            // The approximate reciprocals of the lifetime and of the key span, each within 1.5 x 2^-12.
            const zk_float32 bound = 2.01f * 1.5f * std::ldexp(1.0f, -12);
            EXPECT_NEAR(v.size, age, age * bound) << i;
        }
        EXPECT_FLOAT_EQ(v.x, static_cast<zk_float32>(i));
        EXPECT_EQ(v.channel2, 30.0f + i);
        EXPECT_EQ(v.channel0, 10.0f + i);
        EXPECT_EQ(v.channel1, 20.0f + i);
        // Point sprites store the extra values as full floats, unlike the halves of the billboard
        // vertex.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(v.extra[k], 1.0f + k);
        EXPECT_EQ(v.colour, 0xFFFFFFFFu);
    }
}

TEST(SfxClusterVertexBuilders, MultiTextureLayersAddTheParticlesOffsetsAndOnlyLayerZeroUsesTheAtlas) {
    Cluster c;
    c.in.atlasColumns = 2;
    c.in.frameCount = 4;  // 2 rows
    // Frame 3 in 2 columns: 3 mod 2 = 1 and 3 / 2 = 1, so the cell starts at (0.5, 0.5) and is 0.5
    // wide and high.
    c.Constant(kFrame, 3.0f);  // column 1, row 1
    c.in.layerValue = 0.625f;
    c.in.extraValues = true;
    const zk_float32 extra[4] = {0.5f, 2.0f, 0.25f, 0.75f};
    for (int k = 0; k < 4; ++k) c.Constant(kExtra + k, extra[k]);
    // Particle 1 alone gets offsets, 0.125 to 0.75 in six steps, so a swapped pair or a wrong lane
    // changes the result.
    for (int k = 0; k < 6; ++k) c.offsets[k][1] = 0.125f * (k + 1);
    Quad quad;
    Output<ClusterMultiTextureVertex, 16> multi;
    BuildMultiTextureBillboardVertices(multi.v, c.in, quad.v, 4, 1);
    Output<ClusterCompactMultiTextureVertex, 16> compact;
    BuildMultiTextureBillboardVerticesCompact(compact.v, c.in, quad.v, 4, 1);
    using SfxFxBuilderRoutines::FloatToHalf;
    for (int i = 0; i < 4; ++i) {
        const zk_float32 d[6] = {c.offsets[0][i], c.offsets[1][i], c.offsets[2][i],
                                 c.offsets[3][i], c.offsets[4][i], c.offsets[5][i]};
        // Template corner 1: (u, v) = (1, 1).
        const ClusterMultiTextureVertex& m = multi.v[4 * i + 1];
        const ClusterCompactMultiTextureVertex& k = compact.v[4 * i + 1];
        // Layer 0 uses the cell's origin plus its size, the other two the template's own (1, 1).
        // For particle 1 this gives (1.125, 1.25), (1.375, 1.5) and (1.625, 1.75): the offsets
        // come in u, v pairs, and the results are not wrapped back below 1.
        const HalfFloat expected[6] = {FloatToHalf(0.5f + 0.5f + d[0]), FloatToHalf(0.5f + 0.5f + d[1]),
                                       FloatToHalf(1.0f + d[2]),        FloatToHalf(1.0f + d[3]),
                                       FloatToHalf(1.0f + d[4]),        FloatToHalf(1.0f + d[5])};
        const HalfFloat* layers[2][3] = {{m.layer0, m.layer1, m.layer2}, {k.layer0, k.layer1, k.layer2}};
        for (int form = 0; form < 2; ++form)
            for (int layer = 0; layer < 3; ++layer) {
                EXPECT_EQ(layers[form][layer][0], expected[2 * layer]) << i << " layer " << layer;
                EXPECT_EQ(layers[form][layer][1], expected[2 * layer + 1]) << i << " layer " << layer;
            }
        for (int ch = 0; ch < 4; ++ch) {
            // Here the extra values multiply the colour instead of having a field of their own.
            // White times 2 stays 2, since the half colours are not clamped.
            EXPECT_EQ(m.colour[ch], FloatToHalf(extra[ch])) << ch;
            EXPECT_EQ(k.colour[ch], FloatToHalf(extra[ch])) << ch;
        }
        EXPECT_EQ(Bits(m.zero), 0u);
        EXPECT_FLOAT_EQ(m.layerValue, 0.625f);
        EXPECT_FLOAT_EQ(m.meanSize, 1.0f);
        EXPECT_FLOAT_EQ(m.x, 0.5f);
        EXPECT_FLOAT_EQ(k.x, 0.5f);
        EXPECT_FLOAT_EQ(k.y, -0.5f);
    }
}

TEST(SfxClusterVertexBuilders, DirectionalQuadsLieAlongTheDirectionScaledByWidthAndHeight) {
    Cluster c;
    // In this mode the quad's axes come from the particle's direction and the eye, so the eye
    // position has to be set as well.
    c.in.directional = true;
    c.in.eye = {0.0f, 0.0f, -10.0f, 1.0f};
    c.Constant(kSize + 0, 2.0f);  // width 2
    c.Constant(kSize + 1, 3.0f);  // height 3
    for (int i = 0; i < 4; ++i) {
        c.direction[1][i] = 1.0f;  // along +y
        c.x[i] = 0.0f;
    }
    // The constructor leaves the direction pointers alone, so this test wires them in itself.
    c.in.directionX = c.direction[0];
    c.in.directionY = c.direction[1];
    c.in.directionZ = c.direction[2];
    c.x[3] = 4.0f;
    c.in.emitter.row[1].w = 1.0f;
    // x axis = the direction (0, 1, 0), y axis = direction x the way to the eye = (-1, 0, 0).
    ClusterTemplateVertex shape[2] = {Corner(1.0f, 0.0f, 0.0f, 0.0f), Corner(0.0f, 1.0f, 0.0f, 0.0f)};
    Output<ClusterBillboardVertex, 8> out;
    BuildUnlitBillboardVertices(out.v, c.in, shape, 2, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(out.v[2 * i].x, 0.0f, 1e-6f);
        EXPECT_NEAR(out.v[2 * i].y, 1.0f + 2.0f, 1e-5f);
        EXPECT_NEAR(out.v[2 * i + 1].x, -3.0f, 1e-5f);
        EXPECT_NEAR(out.v[2 * i + 1].y, 1.0f, 1e-5f);
    }
    // Particle 3 sits at x = 4 and sees the eye at another angle, which turns its second axis. Its
    // first vertex lies along the direction alone and so still ends at y = 1 + 2 = 3.
    EXPECT_NEAR(out.v[6].y, 3.0f, 1e-5f);
    // Without direction arrays every particle takes the fallback's third row.
    c.in.directionX = c.in.directionY = c.in.directionZ = nullptr;
    // The fallback's third row equals the direction used above, so the same y values must come
    // out.
    c.in.fallback.row[2] = {0.0f, 1.0f, 0.0f, 0.0f};
    Output<ClusterBillboardVertex, 8> fallback;
    BuildUnlitBillboardVertices(fallback.v, c.in, shape, 2, 1);
    for (int v = 0; v < 8; ++v) EXPECT_FLOAT_EQ(fallback.v[v].y, out.v[v].y) << v;
}

TEST(SfxClusterVertexBuilders, TheDistanceFadeScalesAlphaOnTheWorldPosition) {
    // Far start 1, far range 1: a particle at squared distance 1.25 keeps 0.75 of its alpha.
    Cluster c;
    c.in.farStart = 1.0f;
    c.in.farRange = 1.0f;
    // The emitter moves all particles by 1 in x. Particle 0 is then at squared distance 1 + 0.25 =
    // 1.25 and keeps 1 - (1.25 - 1) / 1 = 0.75, or 191 of 255. Measured before the emitter it
    // would be 0.25, and nothing would fade.
    c.in.emitter.row[0].w = 1.0f;
    for (int i = 0; i < 4; ++i) c.y[i] = i == 1 ? 0.0f : 0.5f;
    Quad quad;
    Output<ClusterBillboardVertex, 16> billboards;
    BuildUnlitBillboardVertices(billboards.v, c.in, quad.v, 4, 1);
    Output<ClusterPointSpriteVertex, 4> sprites;
    BuildPointSpriteVertices(sprites.v, c.in, 1);
    Output<ClusterPointSpriteVertex, 1> tail;
    // The tail is given particle 0, so it can be held against the group builder's result for the
    // same particle.
    BuildPointSpriteVerticesTail(tail.v, c.in, 0, 1);
    EXPECT_EQ(Alpha(billboards.v[0].colour), 191u);
    EXPECT_EQ(Alpha(billboards.v[4].colour), 255u);  // exactly at the far start
    EXPECT_EQ(Alpha(sprites.v[0].colour), 191u);
    EXPECT_EQ(Alpha(sprites.v[1].colour), 255u);
    EXPECT_EQ(Alpha(tail.v[0].colour), 191u);
}

TEST(SfxClusterVertexBuilders, NoGroupsOrParticlesWriteNothingAndMissingArraysReadAsZeros) {
    Cluster c;
    Quad quad;
    Output<ClusterBillboardVertex, 4> b;
    Output<ClusterMultiTextureVertex, 4> m;
    Output<ClusterCompactMultiTextureVertex, 4> k;
    Output<ClusterPointSpriteVertex, 4> p;
    // A count of 0 and a negative one must both end before the first write; the negative one shows
    // that it is not taken as a large unsigned number.
    for (zk_int32 n : {0, -1}) {
        BuildLitBillboardVertices(b.v, c.in, quad.v, 4, n);
        BuildUnlitBillboardVertices(b.v, c.in, quad.v, 4, n);
        BuildShaderLitBillboardVertices(b.v, c.in, quad.v, 4, n);
        // Here the number of template vertices is the empty input, with one whole group of
        // particles.
        BuildUnlitBillboardVertices(b.v, c.in, quad.v, n, 1);
        BuildMultiTextureBillboardVertices(m.v, c.in, quad.v, 4, n);
        BuildMultiTextureBillboardVerticesCompact(k.v, c.in, quad.v, 4, n);
        BuildPointSpriteVertices(p.v, c.in, n);
        BuildPointSpriteVerticesTail(p.v, c.in, 0, n);
    }
    EXPECT_TRUE(b.Untouched(0));
    EXPECT_TRUE(m.Untouched(0));
    EXPECT_TRUE(k.Untouched(0));
    EXPECT_TRUE(p.Untouched(0));

    // Channels, dissolve, offsets, lifetime seeds and frame curves may all be missing.
    c.in.lifetimeSeeds = nullptr;
    c.in.dissolve = nullptr;
    c.in.frameCurves = nullptr;
    for (int i = 0; i < 3; ++i) c.in.channels[i] = nullptr;
    for (int i = 0; i < 6; ++i) c.in.layerOffsets[i] = nullptr;
    c.in.extraValues = true;
    // The extra values are switched on without curves to read, so they have to fall back to 1 and
    // not to 0, which would blank whatever they multiply.
    c.in.extraCurves = nullptr;
    Output<ClusterBillboardVertex, 16> full;
    BuildUnlitBillboardVertices(full.v, c.in, quad.v, 4, 1);
    // Missing dissolve means no growth and full alpha, missing channels mean no rotation, and
    // missing frame curves mean frame 0, so corner 2 comes out as in the template.
    EXPECT_FLOAT_EQ(full.v[2].x, 0.5f);
    EXPECT_FLOAT_EQ(full.v[2].u, 1.0f);
    EXPECT_EQ(full.v[2].colour, 0xFFFFFFFFu);
    EXPECT_EQ(full.v[2].extra[0], 0x3C00u);
    Output<ClusterPointSpriteVertex, 4> sprites;
    BuildPointSpriteVertices(sprites.v, c.in, 1);
    EXPECT_EQ(sprites.v[3].channel0, 0.0f);
    EXPECT_EQ(sprites.v[3].size, 1.0f);
}

}  // namespace SfxClusterVertexBuildersTestDetail
