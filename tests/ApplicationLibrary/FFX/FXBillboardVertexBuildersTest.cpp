// The billboard vertex builders: corners, rotation and the scale-first flag, the uniform size,
// the order of the fourteen evaluations, the atlas cell, colour packing, lighting, the spare
// lanes of the last group, and every builder against the scalar model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardVertexBuilders.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Fixtures/FXBillboardReference.h"

namespace FXBillboardVertexBuildersTest {

using namespace FFX;
using ZKTest::DecodeVertex;
using ZKTest::FXBillboardVariant;
using ZKTest::FXBillboardVertexView;
using ZKTest::FXMultiTextureVertexView;

// The parameter groups of one block, with their data; records point into it, so it stays put.
struct alignas(16) Groups {
    // Width, height, then a factor for each: the vertex's size comes out as (width * size[2] +
    // height * size[3]) / 2, so 2 by 1 with both factors 1 gives 1.5.
    FXParamRecord size[4];
    // Get hands over only the address of cols, so the builders reach cells and atlas by their
    // place behind it. Keep these three members together and in this order.
    zk_int32 cols = 1;
    zk_int32 cells = 1;
    FXParamRecord atlas[2];
    FXParamRecord colour[8];
    // Shared storage for the values of every record. Writing a record again takes fresh room
    // instead of reusing the old, and nothing here checks the cursor against the 256 floats.
    zk_float32 data[256];
    zk_float32* cursor = data;
    zk_int32 uniformSize = 0;
    zk_int32 scaleFirst = 0;

    // Starts from neutral values: a 1 by 1 quad, atlas cell 0, and factors and colours of 1. A
    // test then sets only the records it is about, and the rest leave its result unchanged.
    Groups() {
        Size(1, 1);
        for (auto& r : atlas) Constant(&r, 0.0f);
        for (int k = 0; k < 8; ++k) Constant(&colour[k], 1.0f);
        Constant(&size[2], 1.0f);
        Constant(&size[3], 1.0f);
    }
    // A copied cursor would still point into the data of the source, so later writes through the
    // copy would land in the wrong object.
    Groups(const Groups&) = delete;
    // ASSERT_TRUE returns from the enclosing function and needs it to be void, so the constructor
    // goes through this helper. A failure ends the helper only; the calling test runs on with the
    // record unwritten.
    void Constant(FXParamRecord* r, zk_float32 v) { ASSERT_TRUE(FXParameterUtility::WriteConstant(r, &cursor, v)); }
    void Random(FXParamRecord* r, zk_float32 lo, zk_float32 hi) {
        ASSERT_TRUE(FXParameterUtility::WriteConstantRandom(r, &cursor, lo, hi));
    }
    void Size(zk_float32 w, zk_float32 h) {
        Constant(&size[0], w);
        Constant(&size[1], h);
    }
    // The result points into this object, so the object has to outlive any builder call that uses
    // it.
    FXBillboardGroups Get() const { return {size, uniformSize, &cols, colour, scaleFirst}; }
};

// Particle arrays for count particles (raised to whole groups), all at the origin, born at 0.
struct Particles {
    // Rounds up to whole groups of four: 1 becomes 4, 6 becomes 8 and 23 becomes 24. The spare
    // lanes hold valid data too, since the builders work on all four lanes of a group.
    explicit Particles(zk_int32 count) : n((count + 3) / 4 * 4), birth(n), x(n), y(n), z(n), seeds(n) {
        // The factor i + 1 keeps the first seed from being 0. Multiplying by an odd constant
        // modulo 2^32 gives each particle a different, nonzero seed.
        for (zk_int32 i = 0; i < n; ++i) seeds[i] = 0x9E3779B9u * (i + 1);
    }
    // Has to stay declared before the vectors: members are initialised in declaration order, and
    // the vectors take their length from n.
    zk_int32 n;
    std::vector<zk_float32> birth, x, y, z;
    std::vector<zk_uint32> seeds;
    std::vector<zk_float32> angles[3];
    std::vector<zk_float32> layers[6];
    // Builds a view of raw pointers into the vectors. A channel that was not filled stays null,
    // which is how a test leaves out rotation or layer offsets. Call it after the last Angle or
    // layer assignment, because the first use of a channel allocates its array.
    FXMultiTextureParticles Get() const {
        FXMultiTextureParticles p{};
        p.base = {birth.data(), x.data(), y.data(), z.data(), nullptr, nullptr, nullptr, seeds.data(), seeds.data()};
        const zk_float32** channels[3] = {&p.base.pitch, &p.base.yaw, &p.base.roll};
        for (int k = 0; k < 3; ++k)
            if (!angles[k].empty()) *channels[k] = angles[k].data();
        for (int k = 0; k < 6; ++k)
            if (!layers[k].empty()) p.layerOffsets[k] = layers[k].data();
        return p;
    }
    // The first use of a channel creates it for all n particles at angle 0, so turning one
    // particle makes the channel present for its neighbours as well.
    void Angle(int channel, zk_int32 i, zk_float32 v) {
        if (angles[channel].empty()) angles[channel].assign(n, 0.0f);
        angles[channel][i] = v;
    }
};

// The rows hold the axes and w holds the translation: setting row[0].w to 10 moves the particles
// by 10 along x.
Matrix34 Identity() {
    Matrix34 m{};
    m.row[0] = {1, 0, 0, 0};
    m.row[1] = {0, 1, 0, 0};
    m.row[2] = {0, 0, 1, 0};
    return m;
}

// Holds the two matrices that the builder frame only points to, so it must live as long as the
// frame from Get is in use. With the defaults base 1 and range 0, a particle born at 0 has the age
// now; base 2 halves it.
struct Frame {
    Matrix34 world = Identity();
    Matrix34 orientation = Identity();
    FXBillboardFrame Get(zk_float32 now = 0.0f, zk_float32 base = 1.0f, zk_float32 range = 0.0f) const {
        return {nullptr, now, &world, &orientation, base, range};
    }
};

// The direction towards the light, then three colours: the part scaled by n.y + 1, the constant
// part and the direct light. Red facing the light with n.y 0 gets 0.1 + 0.05 + 0.5 = 0.65.
const FXDrawLightSet kLight = {{0, 0, -1, 0}, {{0.1f, 0.2f, 0.3f, 0}, {0.05f, 0.05f, 0.05f, 0}, {0.5f, 0.25f, 0.125f, 0}}};

// Runs one builder over the particles into a buffer of exactly groups × 4 × V vertices.
std::vector<unsigned char> Build(FXBillboardVariant variant, zk_int32 shapeId, zk_int32 count, const Particles& p,
                                 const FXBillboardFrame& f, const Groups& g, zk_float32 wrap = 0.0f,
                                 zk_float32 value = 0.0f) {
    // The shape id serves as the vertex count as well, so only shapes whose id equals their number
    // of vertices fit here; the tests use 4, 5 and 8.
    const FXShapeVertex* shape = FXParameterUtility::GetShapeVertices(shapeId);
    const zk_int32 groups = (count + 3) / 4;
    // Each vertex takes 48 bytes, so 6 particles of shape 5 need 2 * 4 * 5 * 48 = 1920. The 0xCD
    // fill lets a test recognise a vertex that was not written.
    std::vector<unsigned char> out(static_cast<zk_size_t>(groups) * 4 * shapeId * 48, 0xCD);
    const FXMultiTextureParticles mp = p.Get();
    // wrap reaches only the lit and the normals builder, value only the multi-texture one. A test
    // that passes them to another variant changes nothing.
    switch (variant) {
        case FXBillboardVariant::kUnlit:
            FXBuildBillboardVerticesUnlit(out.data(), shape, shapeId, groups, mp.base, f, g.Get());
            break;
        case FXBillboardVariant::kLit:
            FXBuildBillboardVerticesLit(out.data(), shape, shapeId, groups, mp.base, f, kLight, wrap, g.Get());
            break;
        case FXBillboardVariant::kNormals:
            FXBuildBillboardVerticesWithNormals(out.data(), shape, shapeId, groups, mp.base, f, wrap, g.Get());
            break;
        // This builder takes its groups one by one and gets no atlas, so cols, cells and the atlas
        // records have no effect on this variant.
        case FXBillboardVariant::kMultiTexture:
            FXBuildMultiTextureBillboardVertices(out.data(), shape, shapeId, groups, mp, f, value, g.size,
                                                 g.uniformSize, g.colour, g.scaleFirst);
            break;
    }
    return out;
}

// Looks at x and y of the first four vertices, which are the corners of particle 0 when the shape
// has four. The tolerance absorbs the rest that sine and cosine of a rounded pi / 2 leave behind.
void ExpectCorners(const std::vector<unsigned char>& out, const zk_float32 (*corners)[2], const char* what) {
    for (int i = 0; i < 4; ++i) {
        const FXBillboardVertexView v = DecodeVertex<FXBillboardVertexView>(out.data(), i);
        EXPECT_NEAR(v.position[0], corners[i][0], 1e-5f) << what << " corner " << i;
        EXPECT_NEAR(v.position[1], corners[i][1], 1e-5f) << what << " corner " << i;
    }
}

TEST(FXBillboardVertexBuilders, CornersFollowSizeRollAndTheScaleFirstFlag) {
    Groups g;
    g.Size(4, 2);
    Particles p(1);
    Frame f;
    f.world.row[0].w = 10.0f;  // P = (10, 0, 0)
    // Half of 4 by 2 around x = 10 spans 8 to 12 and -1 to 1. The corners run from upper left by
    // way of upper right and lower right to lower left.
    const zk_float32 plain[4][2] = {{8, 1}, {12, 1}, {12, -1}, {8, -1}};
    ExpectCorners(Build(FXBillboardVariant::kUnlit, 4, 1, p, f.Get(), g), plain, "no channels");

    Groups r;
    r.Size(2, 1);
    Particles turned(1);
    // A quarter turn takes (x, y) to (-y, x). Sizes 2 and 1 differ, which makes the order of
    // scaling and turning visible.
    turned.Angle(2, 0, 3.14159265f / 2);
    Frame origin;
    // Corner 0 of the template is (-0.5, 0.5): scaled to (-1, 0.5), then turned to (-0.5, -1).
    const zk_float32 upright[4][2] = {{-0.5f, -1}, {-0.5f, 1}, {0.5f, 1}, {0.5f, -1}};
    r.scaleFirst = 1;
    ExpectCorners(Build(FXBillboardVariant::kUnlit, 4, 1, turned, origin.Get(), r), upright, "scale first");
    // The same corner turned first becomes (-0.5, -0.5) and is then scaled to (-1, -0.5), so the
    // quad keeps its wide outline.
    const zk_float32 stays[4][2] = {{-1, -0.5f}, {-1, 0.5f}, {1, 0.5f}, {1, -0.5f}};
    r.scaleFirst = 0;
    ExpectCorners(Build(FXBillboardVariant::kUnlit, 4, 1, turned, origin.Get(), r), stays, "rotate first");
    const FXBillboardVertexView v = DecodeVertex<FXBillboardVertexView>(
        Build(FXBillboardVariant::kUnlit, 4, 1, turned, origin.Get(), r).data(), 0);
    EXPECT_FLOAT_EQ(v.size, 1.5f);
    // One OR covers all four words: a single set bit in any of them fails the check. The unlit
    // builder has to write them as zero, since the buffer was filled with 0xCD.
    EXPECT_EQ(v.normal | v.axisY | v.axisX | v.last, 0u);
    EXPECT_EQ(v.wrap, 0.0f);
}

TEST(FXBillboardVertexBuilders, UniformSizeStillDrawsTheHeightsRandomFactor) {
    // Width at birth random, height at birth random too; with the flag the height follows the
    // width, but the colour evaluated after it sees the state advanced twice.
    for (const zk_int32 uniform : {0, 1}) {
        Groups g;
        g.Random(&g.size[0], 1.0f, 3.0f);
        g.Random(&g.size[1], 5.0f, 7.0f);
        // Halving the height alone keeps the two parts of the size apart. With width 2 and height
        // 6 the size is (2 + 3) / 2 = 2.5, and with the uniform flag (2 + 1) / 2 = 1.5.
        g.Constant(&g.size[3], 0.5f);
        // Drawn after both sizes from the same state, so it would change if the flag made the
        // builder skip the height's draw.
        g.Random(&g.colour[0], 0.0f, 1.0f);
        g.uniformSize = uniform;
        Particles p(1);
        Frame f;
        const auto out = Build(FXBillboardVariant::kUnlit, 4, 1, p, f.Get(), g);
        const FXMultiTextureParticles mp = p.Get();
        const auto ref = ZKTest::FXBillboardReference(FXBillboardVariant::kUnlit, FXParameterUtility::GetShapeVertices(4),
                                                     4, 1, mp, f.Get(), nullptr, 0.0f, g.Get(), 0.0f);
        const FXBillboardVertexView a = DecodeVertex<FXBillboardVertexView>(out.data(), 0);
        const FXBillboardVertexView b = DecodeVertex<FXBillboardVertexView>(ref.data(), 0);
        EXPECT_EQ(a.colour, b.colour) << uniform;
        EXPECT_NEAR(a.size, b.size, 1e-5f) << uniform;
        // Repeats the first two draws by hand from the particle's stored seed, width before
        // height. The ranges 1 to 3 and 5 to 7 do not overlap, so using the wrong one moves the
        // size by at least 0.5.
        zk_uint32 state = p.seeds[0];
        const zk_float32 w0 = FXEvaluateParam(&g.size[0], 0.0f, nullptr, &state);
        const zk_float32 h0 = FXEvaluateParam(&g.size[1], 0.0f, nullptr, &state);
        EXPECT_NEAR(a.size, (w0 + (uniform != 0 ? w0 : h0) * 0.5f) * 0.5f, 1e-5f) << uniform;
    }
}

TEST(FXBillboardVertexBuilders, TheFourteenEvaluationsRunInTheirOrderWithTheStoredSeeds) {
    // Every record random with its own range: any other order, or a hashed seed, moves a result.
    Groups g;
    // The four size records get overlapping but different ranges: 0.25 to 1.25, 0.75 to 1.75, 1.25
    // to 2.25 and 1.75 to 2.75. Together with two atlas and eight colour records they make the
    // fourteen.
    zk_float32 lo = 0.25f;
    for (auto* r : {&g.size[0], &g.size[1], &g.size[2], &g.size[3]}) g.Random(r, lo, lo + 1.0f), lo += 0.5f;
    g.cols = 4;
    g.cells = 16;
    g.Random(&g.atlas[0], 1.0f, 9.0f);
    g.Random(&g.atlas[1], 1.0f, 5.0f);
    for (int k = 0; k < 8; ++k) g.Random(&g.colour[k], 0.2f, 0.2f + 0.1f * k);
    Particles p(4);
    Frame f;
    const auto out = Build(FXBillboardVariant::kUnlit, 4, 4, p, f.Get(0.5f), g);
    const FXMultiTextureParticles mp = p.Get();
    const auto ref = ZKTest::FXBillboardReference(FXBillboardVariant::kUnlit, FXParameterUtility::GetShapeVertices(4), 4,
                                                 4, mp, f.Get(0.5f), nullptr, 0.0f, g.Get(), 0.0f);
    // Four particles of four corners: with one full group, each lane is compared with the model
    // under its own seed.
    for (zk_size_t i = 0; i < 16; ++i) {
        const FXBillboardVertexView a = DecodeVertex<FXBillboardVertexView>(out.data(), i);
        const FXBillboardVertexView b = DecodeVertex<FXBillboardVertexView>(ref.data(), i);
        EXPECT_EQ(a.colour, b.colour) << i;
        EXPECT_FLOAT_EQ(a.u, b.u) << i;
        EXPECT_FLOAT_EQ(a.v, b.v) << i;
        EXPECT_NEAR(a.size, b.size, 1e-5f) << i;
    }
}

TEST(FXBillboardVertexBuilders, AtlasCellsWrapAndAnEmptyAtlasIsOneCell) {
    // Six cells in four columns need two rows, so a cell measures 0.25 by 0.5. Cell 5 is column 1,
    // row 1 and starts at (0.25, 0.5); -1 wraps to 5, 6 wraps to 0, and 2.75 is cut to 2. A column
    // or cell count of zero or below shows the whole image.
    const struct {
        zk_int32 cols, cells;
        zk_float32 cell;
        zk_float32 u0, v0, u2, v2;  // corner 0 (0, 0) and corner 2 (1, 1)
    } cases[] = {
        {4, 6, 5, 0.25f, 0.5f, 0.5f, 1.0f}, {4, 6, -1, 0.25f, 0.5f, 0.5f, 1.0f}, {4, 6, 6, 0.0f, 0.0f, 0.25f, 0.5f},
        {4, 6, 2.75f, 0.5f, 0.0f, 0.75f, 0.5f}, {0, 6, 3, 0.0f, 0.0f, 1.0f, 1.0f}, {4, 0, 3, 0.0f, 0.0f, 1.0f, 1.0f},
        {-2, -3, 3, 0.0f, 0.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        Groups g;
        g.cols = c.cols;
        g.cells = c.cells;
        g.Constant(&g.atlas[0], c.cell);
        Particles p(1);
        Frame f;
        const auto out = Build(FXBillboardVariant::kUnlit, 4, 1, p, f.Get(), g);
        const FXBillboardVertexView a = DecodeVertex<FXBillboardVertexView>(out.data(), 0);
        const FXBillboardVertexView b = DecodeVertex<FXBillboardVertexView>(out.data(), 2);
        EXPECT_FLOAT_EQ(a.u, c.u0) << c.cols << "/" << c.cells << " cell " << c.cell;
        EXPECT_FLOAT_EQ(a.v, c.v0) << c.cols << "/" << c.cells << " cell " << c.cell;
        EXPECT_FLOAT_EQ(b.u, c.u2) << c.cols << "/" << c.cells << " cell " << c.cell;
        EXPECT_FLOAT_EQ(b.v, c.v2) << c.cols << "/" << c.cells << " cell " << c.cell;
    }
}

TEST(FXBillboardVertexBuilders, ColoursPackClampedAndTruncated) {
    // The packed word holds alpha, red, green and blue from the top byte down. 0.999 * 255 = 254.7
    // is cut to FE, 0.5 gives 127.5 and so 7F, 0.25 gives 63.75 and so 3F; 2 and -1 are clamped to
    // FF and 00.
    const struct {
        zk_float32 r, g, b, a;
        zk_uint32 packed;
    } cases[] = {{1.0f, 0.999f, 0.0f, 1.0f, 0xFFFFFE00u}, {2.0f, -1.0f, 0.5f, 0.25f, 0x3FFF007Fu}};
    for (const auto& c : cases) {
        Groups g;
        g.Constant(&g.colour[0], c.r);
        g.Constant(&g.colour[1], c.g);
        g.Constant(&g.colour[2], c.b);
        g.Constant(&g.colour[3], c.a);
        Particles p(1);
        Frame f;
        for (const auto variant : {FXBillboardVariant::kUnlit, FXBillboardVariant::kMultiTexture}) {
            const auto out = Build(variant, 4, 1, p, f.Get(), g);
            // The two vertex formats are separate types, so the colour has to be decoded through
            // the view that belongs to the builder.
            const zk_uint32 packed = variant == FXBillboardVariant::kUnlit
                                         ? DecodeVertex<FXBillboardVertexView>(out.data(), 0).colour
                                         : DecodeVertex<FXMultiTextureVertexView>(out.data(), 0).colour;
            EXPECT_EQ(packed, c.packed) << std::hex << c.packed;
        }
    }
}

TEST(FXBillboardVertexBuilders, LitColourTakesTheWrapAndTheHemisphereAmbient) {
    // The quad's normal (0, 0, -1) faces L = (0, 0, -1): n.L = 1; turned by pitch pi it faces away.
    Groups g;
    g.Constant(&g.colour[0], 0.5f);
    g.Constant(&g.colour[1], 0.5f);
    g.Constant(&g.colour[2], 0.5f);
    Frame f;
    Particles toward(1);
    Particles away(1);
    // Half a turn about the pitch axis makes n.L = -1 while n.y stays about 0, so the ambient part
    // is the same as for the facing quad.
    away.Angle(0, 0, 3.14159265f);
    // With wrap 1 even the averted quad gets the full direct light: 0.5 * 0.65 * 255 = 82.9, cut
    // to 82. With wrap 0 only the ambient part remains, 0.5 * 0.15 * 255 = 19.1, cut to 19.
    const auto wrapped = Build(FXBillboardVariant::kLit, 4, 1, away, f.Get(), g, 1.0f);
    const auto unwrapped = Build(FXBillboardVariant::kLit, 4, 1, away, f.Get(), g, 0.0f);
    const auto facing = Build(FXBillboardVariant::kLit, 4, 1, toward, f.Get(), g, 0.0f);
    auto channel = [](const std::vector<unsigned char>& out, int shift) {
        return (DecodeVertex<FXBillboardVertexView>(out.data(), 0).colour >> shift) & 0xFFu;
    };
    // Red: ambient 0.05 + (n.y + 1) 0.1 = 0.15 with n.y 0; direct 0.5 with k = 1.
    EXPECT_EQ(channel(wrapped, 16), static_cast<zk_uint32>(0.5f * (0.5f + 0.15f) * 255.0f));
    EXPECT_EQ(channel(unwrapped, 16), static_cast<zk_uint32>(0.5f * 0.15f * 255.0f));
    EXPECT_EQ(channel(facing, 16), static_cast<zk_uint32>(0.5f * (0.5f + 0.15f) * 255.0f));
    EXPECT_EQ(channel(facing, 24), 255u);  // alpha is not lit
}

TEST(FXBillboardVertexBuilders, SixParticlesWriteEightWithinABufferOfTwoGroups) {
    Groups g;
    Particles p(6);
    Frame f;
    for (const auto variant : {FXBillboardVariant::kUnlit, FXBillboardVariant::kLit, FXBillboardVariant::kNormals,
                               FXBillboardVariant::kMultiTexture}) {
        for (const zk_int32 shape : {4, 5, 8}) {
            if (variant == FXBillboardVariant::kMultiTexture && shape == 5) continue;
            // The buffer is exactly 8 × V vertices: a sanitizer build sees any write past it.
            const auto out = Build(variant, shape, 6, p, f.Get(), g);
            ASSERT_EQ(out.size(), static_cast<zk_size_t>(8 * shape * 48));
            // Steps from vertex to vertex and reads the first word, the x position. Particles at
            // the origin give small coordinates, so the fill pattern can only mean an unwritten
            // vertex. The loop includes the spare particles 6 and 7.
            for (zk_size_t b = 0; b < out.size(); b += 48) {
                zk_uint32 first;
                std::memcpy(&first, &out[b], 4);
                EXPECT_NE(first, 0xCDCDCDCDu) << b / 48;
            }
        }
    }
}

TEST(FXBillboardVertexBuilders, AZeroLifeFactorKeepsParticlesAtAgeZero) {
    Groups g;
    FXParamRecord* factor = &g.size[2];
    ASSERT_TRUE(FXParameterUtility::WriteConstant(factor, &g.cursor, 1.0f));
    // A factor that grows with age: 1 + age (linear keys (0, 1), (10, 11)).
    zk_float32* at = g.cursor;
    // The curve data starts with the number of keys as an integer, copied bit by bit into a float
    // slot. All key times follow, then all key values.
    zk_uint32 two = 2;
    std::memcpy(at, &two, 4);
    const zk_float32 keys[4] = {0.0f, 10.0f, 1.0f, 11.0f};
    std::memcpy(at + 1, keys, sizeof keys);
    ASSERT_TRUE(SetRecordData(factor, at));
    // The record still has the type of a constant, so it must be switched for the new data to be
    // read as a curve.
    factor->type = kCurveLinear;
    // One count and four floats: moves the cursor past the hand-written data so that a later write
    // cannot overlay it.
    g.cursor += 5;
    Particles p(1);
    Frame f;
    // At time 4 a base of 0 would mean dividing by zero; the age has to stay 0, where the factor
    // is 1 and the size (1 + 1) / 2 = 1.
    const auto out = Build(FXBillboardVariant::kUnlit, 4, 1, p, f.Get(4.0f, 0.0f, 0.0f), g);
    EXPECT_FLOAT_EQ(DecodeVertex<FXBillboardVertexView>(out.data(), 0).size, 1.0f);
    // Base 2 makes the age 4 / 2 = 2, so the factor is 3 and the size (3 + 1) / 2 = 2. The
    // tolerance is wider because the division is an estimate.
    const auto aged = Build(FXBillboardVariant::kUnlit, 4, 1, p, f.Get(4.0f, 2.0f, 0.0f), g);
    EXPECT_NEAR(DecodeVertex<FXBillboardVertexView>(aged.data(), 0).size, 2.0f, 2e-3f);
}

TEST(FXBillboardVertexBuilders, MultiTextureVertexCarriesItsLayersAndTurnsByTheScaleFirstFlag) {
    Groups g;
    g.Size(2, 1);
    Particles p(1);
    p.Angle(2, 0, 3.14159265f / 2);
    // Offsets rise by 0.125 per layer, so a swapped layer shows. Texture k adds layer 2k to u and
    // layer 2k + 1 to v: texture 1 gets 0.375 and 0.5.
    for (int k = 0; k < 6; ++k) p.layers[k].assign(p.n, 0.125f * (k + 1));
    Frame f;
    // A template with one vertex at (0.5, 0, 0).
    FXShapeVertex one = FXParameterUtility::GetShapeVertices(4)[0];
    one.position[0] = 0.5f;
    one.position[1] = 0.0f;
    for (const zk_int32 scaleFirst : {0, 1}) {
        g.scaleFirst = scaleFirst;
        // One vertex for each of the four particles in the group, 192 bytes in all.
        std::vector<unsigned char> out(4 * 48);
        const FXMultiTextureParticles mp = p.Get();
        FXBuildMultiTextureBillboardVertices(out.data(), &one, 1, 1, mp, f.Get(), 6.5f, g.size, 0, g.colour, scaleFirst);
        const FXMultiTextureVertexView v = DecodeVertex<FXMultiTextureVertexView>(out.data(), 0);
        EXPECT_NEAR(v.position[0], 0.0f, 1e-5f);
        // The quarter turn takes (0.5, 0) to (0, 0.5). Scaled first by the width 2, the point is
        // (1, 0) and lands at y = 1; turned first, only the height 1 applies and y stays 0.5.
        EXPECT_NEAR(v.position[1], scaleFirst != 0 ? 1.0f : 0.5f, 1e-5f);
        EXPECT_EQ(v.colour, 0xFFFFFFFFu);
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(v.uv[k][0], one.uv[0] + 0.125f * (2 * k + 1)) << k;
            EXPECT_FLOAT_EQ(v.uv[k][1], one.uv[1] + 0.125f * (2 * k + 2)) << k;
        }
        EXPECT_FLOAT_EQ(v.value, 6.5f);
        EXPECT_FLOAT_EQ(v.size, 1.5f);
    }
}

// Byte-wise closeness of two packed words (the reciprocal estimate moves a truncation by one).
bool BytesClose(zk_uint32 a, zk_uint32 b) {
    for (int k = 0; k < 4; ++k) {
        // Signed integers, so the difference may go below zero. Bytes are compared one by one: 7F
        // against 80 passes, while 00 against FF fails even if the whole words differ by little.
        const int x = static_cast<int>((a >> (8 * k)) & 0xFFu), y = static_cast<int>((b >> (8 * k)) & 0xFFu);
        if (std::abs(x - y) > 1) return false;
    }
    return true;
}

TEST(FXBillboardVertexBuilders, EveryBuilderMatchesTheScalarModel) {
    // A fixed seed repeats the same particles on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<zk_float32> angle(-3.1f, 3.1f), unit(0.0f, 1.0f), spread(-5.0f, 5.0f);
    const zk_int32 count = 23;
    Particles p(count);
    // Runs to p.n, which is 24 for 23 particles, so the spare lane of the sixth group holds
    // ordinary values too.
    for (zk_int32 i = 0; i < p.n; ++i) {
        // Births lie between -1 and 0, so at time 0.75 the particles have different ages, none of
        // them negative.
        p.birth[i] = -unit(rng);
        p.x[i] = spread(rng);
        p.y[i] = spread(rng);
        p.z[i] = spread(rng);
        for (int k = 0; k < 3; ++k) p.Angle(k, i, angle(rng));
        for (int k = 0; k < 6; ++k) {
            if (p.layers[k].empty()) p.layers[k].assign(p.n, 0.0f);
            p.layers[k][i] = unit(rng);
        }
    }
    Groups g;
    g.Random(&g.size[0], 1.0f, 2.0f);
    g.Random(&g.size[1], 0.5f, 1.5f);
    g.Random(&g.size[2], 0.5f, 1.0f);
    g.Random(&g.size[3], 0.5f, 1.0f);
    // Seven cells in three columns leave the last row partly filled, and cell values up to 20 wrap
    // around more than once.
    g.cols = 3;
    g.cells = 7;
    g.Random(&g.atlas[0], 0.0f, 20.0f);
    for (int k = 0; k < 8; ++k) g.Random(&g.colour[k], 0.1f, 0.9f);
    Frame f;
    // World is a rotation about z (0.8 and 0.6 make a unit row) with a translation; orientation is
    // a quarter turn about y. Neither matrix equals its transpose, so mixing up rows and columns
    // shows.
    f.world.row[0] = {0.8f, 0.6f, 0.0f, 1.0f};
    f.world.row[1] = {-0.6f, 0.8f, 0.0f, 2.0f};
    f.world.row[2] = {0.0f, 0.0f, 1.0f, 3.0f};
    f.orientation.row[0] = {0.0f, 0.0f, 1.0f, 0.0f};
    f.orientation.row[1] = {0.0f, 1.0f, 0.0f, 0.0f};
    f.orientation.row[2] = {-1.0f, 0.0f, 0.0f, 0.0f};
    const FXBillboardFrame frame = f.Get(0.75f, 1.5f, 0.5f);
    const FXMultiTextureParticles mp = p.Get();
    const zk_float32 bound = 1.5f / 4096.0f;
    for (int scaleFirst = 0; scaleFirst < 2; ++scaleFirst) {
        g.scaleFirst = scaleFirst;
        for (const auto variant : {FXBillboardVariant::kUnlit, FXBillboardVariant::kLit, FXBillboardVariant::kNormals,
                                   FXBillboardVariant::kMultiTexture}) {
            const zk_int32 shape = variant == FXBillboardVariant::kLit ? 5 : 8;
            const auto out = Build(variant, shape, count, p, frame, g, 0.25f, 3.0f);
            const auto ref = ZKTest::FXBillboardReference(variant, FXParameterUtility::GetShapeVertices(shape), shape,
                                                         count, mp, frame, &kLight, 0.25f, g.Get(), 3.0f);
            // Compares the 23 requested particles only; what the builder writes for the spare lane
            // is left out.
            for (zk_size_t i = 0; i < static_cast<zk_size_t>(count * shape); ++i) {
                zk_float32 a[12], b[12];
                std::memcpy(a, &out[i * 48], 48);
                std::memcpy(b, &ref[i * 48], 48);
                // Bit w marks word w as packed bytes: 0x78 marks words 3 to 6, 0x8 only word 3.
                // These words are compared as integers, because their bits are not meaningful
                // floats and may even form a NaN.
                const int packedWords = variant == FXBillboardVariant::kMultiTexture ? 0x8 : 0x78;
                for (int w = 0; w < 12; ++w) {
                    if ((packedWords >> w) & 1) {
                        zk_uint32 x, y;
                        std::memcpy(&x, &a[w], 4);
                        std::memcpy(&y, &b[w], 4);
                        EXPECT_TRUE(BytesClose(x, y)) << "vertex " << i << " word " << w << std::hex << " " << x << " " << y;
                    } else {
                        // The tolerance is absolute up to 1 and relative above it: about 0.0029
                        // for small values and 0.029 for a value of 10.
                        const zk_float32 scale = std::fmax(1.0f, std::fabs(b[w]));
                        EXPECT_NEAR(a[w], b[w], 8 * bound * scale) << "vertex " << i << " word " << w;
                    }
                }
            }
        }
    }
}

}  // namespace FXBillboardVertexBuildersTest
