// The particle billboard appearance (types 20 and 59): both list layouts and their refusals, the
// rotation and its wrap, the box, the quad's corners, the atlas cells, texture offsets, the lit
// fan, the octagon, packed axes and the orientation check.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXDrawLightSet.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceBillboard.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXVertexLanes.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Fixtures/FXParamRecordFixture.h"
#include "Fixtures/PanicText.h"
#include "tests/ApplicationLibrary/FFX/FXParamEntries.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

namespace FXParticleBillboardTest {

using namespace FFX;
typedef FXParticleBillboardParams P;

typedef FXTestSupport::ParamEntries Entries;

// A type-59 definition: width 2, height 1, orientation 1 (facing the camera), no rotation, one
// atlas cell, no offsets, unlit, no axes.
Entries& Plain59(Entries& e) {
    e.Set(0, 7).Set(1, 2).Set(2, 1).Set(3, 1).Set(4, 1).Set(5, 0).Set(6, 1).Set(7, 3).Set(9, 1).Set(10, 1);
    e.Set(11, 0).Set(12, 0).Set(16, 0).Set(20, 0).Set(21, 0).Set(22, 0).Set(25, 0).Set(26, 0).Set(29, 0);
    return e;
}

// The 48-byte vertex as the framework reads it.
struct Vertex {
    zk_float32 x, y, z;
    zk_uint32 axes[3];
    zk_uint32 colour;
    zk_float32 u, v, wrap, size;
    zk_uint32 unused;
};
static_assert(sizeof(Vertex) == 48, "vertex layout");

class Drawn : public FXParticleAppearance_Billboard {
public:
    using FXParticleAppearance_Billboard::FXParticleAppearance_Billboard;
    void Draw(void*, FXParticleDrawData*, const zk_float32*) override {}
};

class FXParticleBillboard : public FXTestSupport::EnvironmentTest {
protected:
    void SetUp() override {
        FXTestSupport::EnvironmentTest::SetUp();
        // The camera's x axis is world y, its y axis world -x; the eye at (0, 0, -10).
        m_camera = Matrix44::Identity();
        m_camera.row[0] = {0, 1, 0, 0};
        m_camera.row[1] = {-1, 0, 0, 0};
        m_camera.row[3] = {0, 0, -10, 1};
        m_particle.world.row[0] = {1, 0, 0, 1};
        m_particle.world.row[1] = {0, 1, 0, 2};
        m_particle.world.row[2] = {0, 0, 1, 3};
        m_particle.scale[0] = m_particle.scale[1] = m_particle.scale[2] = 1.0f;
        m_particle.colour = 0xFFFFFFFFu;
        m_particle.seed = 5;
        m_particle.bounds = {{0, 0, 0, 0}, {1, 1, 1, 0}};
    }
    void TearDown() override {
        for (void* b : m_blocks) FXParamBlock::Free(static_cast<FXParamBlock*>(b), GetSystemHeapAllocator());
        FXTestSupport::EnvironmentTest::TearDown();
    }
    FXParamBlock* Block(Entries& e, bool old = false, zk_int32 formatCount = -1) {
        void* b = old ? FXBuildBillboardParamBlock20(e.List(formatCount), GetSystemHeapAllocator())
                      : FXBuildBillboardParamBlock59(e.List(formatCount), GetSystemHeapAllocator());
        if (b != nullptr) m_blocks.push_back(b);
        return static_cast<FXParamBlock*>(b);
    }
    std::vector<Vertex> Build(const Drawn& a, const FXDrawLightSet& light = {}) {
        std::vector<Vertex> out(static_cast<zk_size_t>(a.GetVertexCount()));
        a.BuildVertices(out.data(), &m_particle, nullptr, m_camera, light);
        return out;
    }
    std::vector<void*> m_blocks;
    Matrix44 m_camera;
    FXParticleDrawData m_particle{};
};

TEST_F(FXParticleBillboard, Type59ListFillsTheBlock) {
    for (const zk_int32 formatCount : {29, 30}) {
        Entries e(30);
        Plain59(e).Set(17, 2.5f).Set(13, 13).Set(14, 14).Set(15, 15).Set(9, 4).Set(10, 6).Set(27, 0.75f);
        e.Plain(24, 0.25f).Set(29, 1).Put(20, new FXIntSequenceParamRandomSingleBase(2, 2));
        FXParamBlock* b = Block(e, false, formatCount);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->type, 59);
        EXPECT_EQ(b->runtimeKeys, P::kFixedEnd);
        EXPECT_EQ(b->FloatAt(P::kFrameworkValue24), 2.5f);
        EXPECT_EQ(b->FloatAt(P::kReserved28), 0.0f);
        const struct {
            zk_uint32 at;
            zk_int32 value;
        } words[] = {{P::kTexture, 7},      {P::kNormalTexture, 0}, {P::kOrientation, 1}, {P::kRenderState, 3},
                     {P::kAtlasColumns, 4}, {P::kAtlasCells, 6},    {P::kDrawSetting, 13}, {P::kLightSet, 14},
                     {P::kShaderFlag, 15}};
        for (const auto& w : words) EXPECT_EQ(b->WordAt(w.at), w.value) << w.at;
        EXPECT_EQ(b->FloatAt(P::kFrameworkValue168), 0.75f);
        EXPECT_EQ(b->FloatAt(P::kLightWrap), 0.25f);
        // The octagon flag is read only when the list's format reaches entry 29.
        EXPECT_EQ(b->WordAt(P::kFlags), formatCount >= 30 ? 2 : 0) << formatCount;
        zk_uint32 state = 1;
        EXPECT_EQ(FXEvaluateParam(b->RecordAt(P::kAtlasCellOffset), 0.0f, nullptr, &state), 2.0f);
        EXPECT_EQ(FXEvaluateParam(b->RecordAt(P::kWidth), 0.0f, nullptr, &state), 2.0f);
        EXPECT_EQ(b->RecordAt(P::kTextureU)->type, kCurveZero);
    }
}

TEST_F(FXParticleBillboard, OptionalEntriesTakeTheirDefaults) {
    // 18 entries: no rotation, cell offset, texture offsets or light wrap; a plain float at 24
    // only counts as the wrap, a sequence there does not.
    Entries shortest(18);
    Plain59(shortest);
    FXParamBlock* b = Block(shortest);
    ASSERT_NE(b, nullptr);
    for (const zk_uint32 at : {P::kBirthRotation, P::kRotationSpeed, P::kAtlasCellOffset, P::kTextureU, P::kTextureV})
        EXPECT_EQ(b->RecordAt(at)->type, kCurveZero) << at;
    EXPECT_EQ(b->FloatAt(P::kLightWrap), -1.0f);
    EXPECT_EQ(b->FloatAt(P::kFrameworkValue168), 0.0f);
    Entries sequenceWrap(25);
    Plain59(sequenceWrap).Set(24, 0.5f);
    EXPECT_EQ(Block(sequenceWrap)->FloatAt(P::kLightWrap), -1.0f);

    // Short lists, a null list and orientations outside 0..5 are refused.
    Entries tooShort(17);
    EXPECT_EQ(Block(tooShort), nullptr);
    Entries old(14);
    EXPECT_EQ(Block(old, true), nullptr);
    EXPECT_EQ(FXBuildBillboardParamBlock59(nullptr, GetSystemHeapAllocator()), nullptr);
    EXPECT_EQ(FXBuildBillboardParamBlock20(nullptr, GetSystemHeapAllocator()), nullptr);
    for (const zk_float32 orientation : {-1.0f, 6.0f}) {
        Entries bad(30);
        Plain59(bad).Set(6, orientation);
        EXPECT_EQ(Block(bad), nullptr) << orientation;
        Entries badOld(15);
        badOld.Set(3, orientation);
        EXPECT_EQ(Block(badOld, true), nullptr) << orientation;
    }
}

TEST_F(FXParticleBillboard, FailedAllocationsAndWritesBuildNothing) {
    FXTestSupport::CountingHeap heap;
    heap.refuse = true;
    Entries e(30);
    EXPECT_EQ(FXBuildBillboardParamBlock59(Plain59(e).List(), &heap), nullptr);
    Entries old(15);
    old.Set(3, 1);
    EXPECT_EQ(FXBuildBillboardParamBlock20(old.List(), &heap), nullptr);
    heap.refuse = false;
    // A rotation-speed range that is no sequence cannot be attached: refused before allocating.
    Entries range(30);
    Plain59(range).Set(22, 1.0f).Plain(23, 0.5f);
    EXPECT_EQ(FXBuildBillboardParamBlock59(range.List(), &heap), nullptr);
    // A variation over a base of another family (effect files may nest one) has no record.
    auto* foreign = new FXFloatSequenceParamRandomSequenceBase();
    foreign->Set(new FXIntParamReal(3), 0.5f);
    Entries width(30);
    Plain59(width).Put(1, foreign);
    EXPECT_EQ(FXBuildBillboardParamBlock59(width.List(), &heap), nullptr);
    auto* oldForeign = new FXFloatSequenceParamRandomSequenceBase();
    oldForeign->Set(new FXIntParamReal(3), 0.5f);
    old.Put(2, oldForeign);
    EXPECT_EQ(FXBuildBillboardParamBlock20(old.List(), &heap), nullptr);
    // The two blocks made for them were given back.
    EXPECT_EQ(heap.made, 2);
    EXPECT_EQ(heap.live, 0);
}

TEST_F(FXParticleBillboard, SizeRangesFollowEntriesThreeAndFour) {
    // Item 3 of 0.5 scales the width by a random factor in [0.5, 1]; 1.0 adds nothing; with the
    // uniform flag the height is empty and gets no range.
    const struct {
        zk_float32 f3;
        zk_uint32 code;
        zk_float32 lo, width;
    } cases[] = {{1.0f, kCurveConstant, 0, 0}, {0.5f, kCurveConstant + 1, 0.5f, 0.5f}, {2.0f, kCurveConstant + 1, 1, 1}};
    for (const auto& c : cases) {
        Entries e(30);
        Plain59(e).Set(3, c.f3).Set(5, 1);
        FXParamBlock* b = Block(e);
        ASSERT_NE(b, nullptr);
        const FXParamRecord* width = b->RecordAt(P::kWidth);
        EXPECT_EQ(width->type, c.code) << c.f3;
        if (c.code != kCurveConstant) {
            const zk_float32* data = RecordData(const_cast<FXParamRecord*>(width));
            EXPECT_EQ(data[1], c.lo);
            EXPECT_EQ(data[2], c.width);
        }
        EXPECT_EQ(b->RecordAt(P::kHeight)->type, kCurveZero);
        EXPECT_EQ(b->WordAt(P::kFlags), 1);
    }
}

TEST_F(FXParticleBillboard, Type20ListBuildsType59) {
    Entries e(15);
    e.Set(0, 7).Set(2, 3).Set(1, 2).Set(3, 2).Set(4, 1).Set(6, 4).Set(7, 6).Set(9, 0).Set(10, 10).Set(11, 11);
    e.Set(12, 12).Set(13, 0).Set(14, 1.5f);
    FXParamBlock* b = Block(e, true);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->type, 59);
    EXPECT_EQ(b->FloatAt(P::kFrameworkValue24), 1.5f);
    EXPECT_EQ(b->WordAt(P::kOrientation), 2);
    EXPECT_EQ(b->WordAt(P::kAtlasColumns), 4);
    EXPECT_EQ(b->WordAt(P::kDrawSetting), 10);
    EXPECT_EQ(b->WordAt(P::kShaderFlag), 12);
    EXPECT_EQ(b->FloatAt(P::kLightWrap), -1.0f);
    EXPECT_EQ(b->WordAt(P::kFlags), 0);
    zk_uint32 state = 1;
    EXPECT_EQ(FXEvaluateParam(b->RecordAt(P::kWidth), 0.0f, nullptr, &state), 3.0f);
    EXPECT_EQ(FXEvaluateParam(b->RecordAt(P::kHeight), 0.0f, nullptr, &state), 2.0f);
    for (const zk_uint32 at : {P::kBirthRotation, P::kRotationSpeed, P::kAtlasCellOffset, P::kTextureU, P::kTextureV})
        EXPECT_EQ(b->RecordAt(at)->type, kCurveZero) << at;
    // Never lit: without a second texture it draws the quad.
    Drawn a(b);
    EXPECT_EQ(a.GetVertexCount(), 4);
}

TEST_F(FXParticleBillboard, RotationStartsAtBirthAndWraps) {
    Entries e(30);
    Plain59(e).Set(21, 2.0f).Set(22, 3.0f);
    Drawn a(Block(e));
    ASSERT_TRUE(a.Initialize(&m_particle));
    EXPECT_EQ(a.GetRotation(), 2.0f);
    m_particle.previousLocalTime = 1.0f;
    m_particle.localTime = 2.0f;
    a.Update(&m_particle, nullptr);
    EXPECT_FLOAT_EQ(a.GetRotation(), -1.2831855f);
    // 3 + 1 × 0.5 is past pi; negative angles wrap the other way; 0 stays.
    EXPECT_NEAR(FXParticleAppearance_Billboard::WrapAngle(3.5f), 3.5f - 6.2831855f, 1e-6f);
    EXPECT_NEAR(FXParticleAppearance_Billboard::WrapAngle(-3.5f), -3.5f + 6.2831855f, 1e-6f);
    EXPECT_EQ(FXParticleAppearance_Billboard::WrapAngle(0.0f), 0.0f);
    EXPECT_TRUE(std::isnan(FXParticleAppearance_Billboard::WrapAngle(NAN)));

    // Entry 23 is the speed's random range: 2 scaled by a factor in [0.5, 1.5].
    Entries ranged(30);
    Plain59(ranged).Set(22, 2.0f).Put(23, new FXFloatSequenceParamRandomSingleBase(0.5f, 1.5f));
    const FXParamRecord* speed = Block(ranged)->RecordAt(P::kRotationSpeed);
    ASSERT_TRUE(FXParameterUtility::IsRandom(speed));
    EXPECT_FLOAT_EQ(FXGetParamMaximum(speed, nullptr), 3.0f);
    EXPECT_FALSE(FXParameterUtility::IsRandom(a.GetBlock()->RecordAt(P::kRotationSpeed)));

    // A runtime-scaled rotation at birth has no instance values to read: it takes a scale of 1.
    auto* runtime = new FXFloatLinearSequenceParamRuntime();
    runtime->SetKeyCount(2, nullptr);
    runtime->SetKey(0, 0.0f, 0.5f);
    runtime->SetKey(1, 1.0f, 4.0f);
    runtime->SetRuntimeKey(3);
    Entries scaled(30);
    Plain59(scaled).Put(21, runtime);
    FXParamBlock* b = Block(scaled);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->runtimeCount, 1u);
    Drawn r(b);
    ASSERT_TRUE(r.Initialize(&m_particle));
    EXPECT_EQ(r.GetRotation(), 1.0f);
}

TEST_F(FXParticleBillboard, UpdateGrowsTheBoxByHalfTheDiagonal) {
    Entries e(30);
    Plain59(e).Set(1, 3).Set(2, 4);
    Drawn a(Block(e));
    FXBounds box = a.Update(&m_particle, nullptr);
    EXPECT_EQ(box.minimum.x, -2.5f);
    EXPECT_EQ(box.maximum.z, 3.5f);
    EXPECT_EQ(box.minimum.w, 1.0f);
    EXPECT_EQ(box.maximum.w, 1.0f);
    // With the uniform flag the height slot is empty: its maximum (0) times scale y.
    Entries u(30);
    Plain59(u).Set(1, 3).Set(2, 4).Set(5, 1);
    Drawn b(Block(u));
    box = b.Update(&m_particle, nullptr);
    EXPECT_EQ(box.maximum.x, 2.5f);
}

TEST_F(FXParticleBillboard, UniformSizeSkipsTheHeight) {
    // A random height (f4 = 0.5) with the uniform flag set on the block afterwards: the height is
    // not evaluated, so the random colour draws what it draws in a uniform definition.
    Entries random(30);
    Plain59(random).Set(4, 0.5f).Put(8, new FXFloatSequenceParamRandomSingleBase(0.2f, 0.8f));
    FXParamBlock* patched = Block(random);
    ASSERT_NE(patched, nullptr);
    ASSERT_TRUE(FXParameterUtility::IsRandom(patched->RecordAt(P::kHeight)));
    const zk_int32 uniform = static_cast<zk_int32>(P::kFlagUniformSize);
    std::memcpy(patched->Bytes() + P::kFlags, &uniform, sizeof uniform);
    Entries plain(30);
    Plain59(plain).Set(5, 1).Put(8, new FXFloatSequenceParamRandomSingleBase(0.2f, 0.8f));
    const std::vector<Vertex> a = Build(Drawn(patched));
    const std::vector<Vertex> b = Build(Drawn(Block(plain)));
    EXPECT_EQ(a[0].colour, b[0].colour);
    EXPECT_EQ(a[0].size, 2.0f);
    EXPECT_FLOAT_EQ(a[1].x, 0.0f);  // P - b with b = 1 along world -x
}

TEST_F(FXParticleBillboard, QuadFacesTheCamera) {
    Entries e(30);
    Drawn a(Block(Plain59(e)));
    ASSERT_EQ(a.GetVertexCount(), 4);
    const std::vector<Vertex> v = Build(a);
    // a = 1 along the camera's x axis (world y), b = 0.5 along its y axis (world -x); P = (1, 2, 3).
    const zk_float32 uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // P - a + b, P + a + b, P - a - b, P + a - b.
    const zk_float32 corners[4][2] = {{0.5f, 1}, {0.5f, 3}, {1.5f, 1}, {1.5f, 3}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, corners[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, corners[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].z, 3.0f) << i;
        EXPECT_EQ(v[i].u, uv[i][0]) << i;
        EXPECT_EQ(v[i].v, uv[i][1]) << i;
        EXPECT_EQ(v[i].colour, 0xFFFFFFFFu);
        EXPECT_EQ(v[i].wrap, -1.0f);
        EXPECT_EQ(v[i].size, 1.5f);
        EXPECT_EQ(v[i].axes[0] | v[i].axes[1] | v[i].axes[2], 0u);
    }
    // A rotation of pi/2 turns a onto the camera's y axis.
    Drawn turned(a.GetBlock());
    turned.SetRotation(1.5707964f);
    const std::vector<Vertex> r = Build(turned);
    // a' = (-1, 0, 0), b' = (0, -0.5, 0): P - a' + b' = (2, 1.5, 3).
    EXPECT_NEAR(r[0].x, 2.0f, 1e-6f);
    EXPECT_NEAR(r[0].y, 1.5f, 1e-6f);
}

TEST_F(FXParticleBillboard, AtlasCellsAndTextureOffsets) {
    // 4 columns, 6 cells (2 rows): the cell is floor(f) modulo 6, not wrapped for negatives; NaN
    // is cell 0 and infinities count from the ends of the 32-bit range (2^31 - 128 and -2^31).
    const struct {
        zk_float32 f;
        zk_float32 uMin, vMin;
    } cases[] = {{5.7f, 0.25f, 0.5f},     {6.2f, 0.0f, 0.0f},           {-0.5f, 0.75f, -0.5f},
                 {NAN, 0.0f, 0.0f},       {INFINITY, 0.0f, 0.0f},       {-INFINITY, 0.5f, -0.5f}};
    for (const auto& c : cases) {
        Entries e(30);
        Plain59(e).Set(9, 4).Set(10, 6).Set(11, c.f);
        Drawn a(Block(e));
        const std::vector<Vertex> v = Build(a);
        EXPECT_FLOAT_EQ(v[0].u, c.uMin) << c.f;
        EXPECT_FLOAT_EQ(v[3].u, c.uMin + 0.25f) << c.f;
        EXPECT_FLOAT_EQ(v[0].v, c.vMin) << c.f;
        EXPECT_FLOAT_EQ(v[3].v, c.vMin + 0.5f) << c.f;
    }
    // The cell offset at time 0 adds to the cell: 1.2 + 3 is cell 4 (row 1, column 0).
    Entries offset(30);
    Plain59(offset).Set(9, 4).Set(10, 6).Set(11, 1.2f).Put(20, new FXIntSequenceParamRandomSingleBase(3, 3));
    const std::vector<Vertex> o = Build(Drawn(Block(offset)));
    EXPECT_EQ(o[0].u, 0.0f);
    EXPECT_EQ(o[0].v, 0.5f);
    // No columns: one cell.
    Entries none(30);
    Plain59(none).Set(9, 0).Set(10, 6).Set(11, 3);
    const std::vector<Vertex> n = Build(Drawn(Block(none)));
    EXPECT_EQ(n[3].u, 1.0f);
    EXPECT_EQ(n[3].v, 1.0f);
    // A u offset alone: v starts at 0 and the atlas is ignored.
    Entries scroll(30);
    Plain59(scroll).Set(9, 4).Set(10, 6).Set(11, 5.7f).Set(25, 0.25f);
    const std::vector<Vertex> s = Build(Drawn(Block(scroll)));
    EXPECT_EQ(s[0].u, 0.25f);
    EXPECT_EQ(s[3].u, 1.25f);
    EXPECT_EQ(s[0].v, 0.0f);
    EXPECT_EQ(s[3].v, 1.0f);
}

TEST_F(FXParticleBillboard, LitFanColours) {
    Entries e(30);
    Plain59(e).Plain(24, 1.0f).Set(8, 0.5f);
    Drawn a(Block(e));
    ASSERT_EQ(a.GetVertexCount(), 5);
    FXDrawLightSet light{};
    light.direction = {0, 0, 1, 0};
    light.colours[2] = {1.0f, 0.5f, 0.25f, 1.0f};
    const std::vector<Vertex> v = Build(a, light);
    // k = 1 everywhere; with K0 = K1 = 0 every colour is T × K2.
    const zk_float32 r = 0.5f, g = 0.25f, b = 0.125f, al = 0.5f;
    const zk_uint32 expected = PackColorScalar(&r, &g, &b, &al);
    for (const Vertex& x : v) {
        EXPECT_EQ(x.colour, expected);
        EXPECT_EQ(x.wrap, 1.0f);
    }
    // Centre first, then the corners as in the quad; u, v of the centre in the middle.
    EXPECT_FLOAT_EQ(v[0].x, 1.0f);
    EXPECT_FLOAT_EQ(v[0].y, 2.0f);
    EXPECT_EQ(v[0].u, 0.5f);
    EXPECT_EQ(v[0].v, 0.5f);
    EXPECT_FLOAT_EQ(v[1].x, 0.5f);
    EXPECT_FLOAT_EQ(v[4].y, 3.0f);
    // Wrap 0 with the light behind the fan: only the ambient colour is left.
    Entries dark(30);
    Plain59(dark).Plain(24, 0.0f);
    FXDrawLightSet back{};
    back.direction = {0, 0, 1, 0};
    back.colours[1] = {0.5f, 0.5f, 0.5f, 1.0f};
    back.colours[2] = {1, 1, 1, 1};
    const std::vector<Vertex> d = Build(Drawn(Block(dark)), back);
    EXPECT_EQ(d[0].colour, 0xFF7F7F7Fu);
    // Wrap 0 with the light along the fan's normal: the centre gets k = 1, the corners 1/sqrt(3)
    // with green raised or lowered by the sky colour as their normals lean up (world +y) or down.
    FXDrawLightSet front{};
    front.direction = {0, 0, -1, 0};
    front.colours[0] = {0, 0.25f, 0, 0};
    front.colours[2] = {0.5f, 0.5f, 0.5f, 0.5f};
    const std::vector<Vertex> f = Build(Drawn(Block(dark)), front);
    const zk_uint32 lit[5] = {0x7F7FBF7Fu, 0x49496449u, 0x4949AE49u, 0x49496449u, 0x4949AE49u};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f[i].colour, lit[i]) << i;
}

TEST_F(FXParticleBillboard, OctagonAndPackedAxes) {
    Entries e(30);
    Plain59(e).Set(29, 1).Set(12, 5);
    Drawn a(Block(e));
    ASSERT_EQ(a.GetVertexCount(), 8);
    const std::vector<Vertex> v = Build(a);
    const FXShapeVertex* shape = FXParameterUtility::GetShapeVertices(8);
    for (int i = 0; i < 8; ++i) {
        // The template's x is along world y (× width 2), its y along world -x (× height 1).
        EXPECT_FLOAT_EQ(v[i].x, 1.0f - shape[i].position[1]) << i;
        EXPECT_FLOAT_EQ(v[i].y, 2.0f + 2.0f * shape[i].position[0]) << i;
        EXPECT_EQ(v[i].u, shape[i].uv[0]);
        EXPECT_EQ(v[i].v, shape[i].uv[1]);
        // Y_R × X_R = (0, 0, -1); Y_R = (-1, 0, 0); X_R = (0, 1, 0).
        EXPECT_EQ(v[i].axes[0], PackNormalScalar(0, 0, -1));
        EXPECT_EQ(v[i].axes[1], PackNormalScalar(-1, 0, 0));
        EXPECT_EQ(v[i].axes[2], PackNormalScalar(0, 1, 0));
    }
}

TEST_F(FXParticleBillboard, OffsetMovesTowardsTheEye) {
    Entries e(30);
    Plain59(e).Set(16, 1.0f);
    m_particle.world.row[0].w = 0;
    m_particle.world.row[1].w = 0;
    m_particle.world.row[2].w = 0;
    const std::vector<Vertex> v = Build(Drawn(Block(e)));
    // The eye is at z = -10: the centre moves to z = -1.
    EXPECT_FLOAT_EQ(v[0].z, -1.0f);
    Entries back(30);
    Plain59(back).Set(16, -1.0f);
    EXPECT_FLOAT_EQ(Build(Drawn(Block(back)))[0].z, 0.0f);
}

TEST_F(FXParticleBillboard, OrientationsAndTheirCheck) {
    Entries e(30);
    Plain59(e).Set(6, 0);
    FXParamBlock* b = Block(e);
    // Orientation 0 ignores the camera: a along world x.
    const std::vector<Vertex> v = Build(Drawn(b));
    EXPECT_FLOAT_EQ(v[1].x, 2.0f);
    EXPECT_FLOAT_EQ(v[1].y, 2.5f);
    // A stored block with an orientation the converters refuse stops the draw.
    const zk_int32 six = 6;
    std::memcpy(b->Bytes() + P::kOrientation, &six, sizeof six);
    Drawn bad(b);
    EXPECT_EQ(ZKTest::PanicText([&] { Build(bad); }), "invalid orientationType.");
}

TEST_F(FXParticleBillboard, RegisteredBuildersMakeType59) {
    ASSERT_TRUE(FXRegisterParticleAppearance(20, &FXBuildBillboardParamBlock20, nullptr, nullptr, nullptr));
    ASSERT_TRUE(FXRegisterParticleAppearance(59, &FXBuildBillboardParamBlock59, nullptr, nullptr, nullptr));
    Entries old(15);
    old.Set(3, 1);
    Entries e(30);
    const std::pair<zk_int32, FXParamList*> lists[] = {{20, old.List()}, {59, Plain59(e).List()}};
    for (const auto& [type, list] : lists) {
        void* b = FXBuildParticleAppearanceParam(type, list, GetSystemHeapAllocator());
        ASSERT_NE(b, nullptr) << type;
        m_blocks.push_back(b);
        EXPECT_EQ(static_cast<FXParamBlock*>(b)->type, 59) << type;
    }
}

// A stored billboard block must hold the words after its last record (up to its flags) and an
// orientation the draw knows; anything else from a file is refused before a draw reads it.
TEST_F(FXParticleBillboard, StoredBlocksMustHoldTheirFixedPartAndAKnownOrientation) {
    typedef FXParticleBillboardParams P;
    for (const zk_int32 type : {59, 20}) {
        EXPECT_EQ(FXParamBlock::GetKnownFixedEnd(type), P::kFixedEnd) << type;
        const struct {
            zk_uint32 end;
            zk_uint32 orientation;
            FXParamBlockStatus expected;
        } cases[] = {{P::kFixedEnd, 5, FXParamBlockStatus::kOk},
                     {P::kFixedEnd - 8u, 0, FXParamBlockStatus::kTooSmall},
                     {P::kFixedEnd, 6, FXParamBlockStatus::kBadField}};
        for (const auto& k : cases) {
            ZKTest::FXStoredBlockBuilder stored(type, k.end, 0);
            zk_uint32 count = 0;
            const zk_uint16* slots = FXParamBlock::GetRecordSlots(type, &count);
            for (zk_uint32 i = 0; i < count; ++i) stored.Record(slots[i], kCurveZero, {});
            stored.Put(P::kOrientation, k.orientation);
            const std::vector<unsigned char> bytes = stored.Bytes();
            EXPECT_EQ(FXParamBlock::Validate(bytes.data(), static_cast<zk_uint32>(bytes.size())), k.expected)
                << type << " " << k.end << " " << k.orientation;
        }
    }
}

}  // namespace FXParticleBillboardTest
