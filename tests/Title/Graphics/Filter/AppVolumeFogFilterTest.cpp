// Volume fog: the unit meshes, the volume list by owner, what one volume's replay sets and draws in
// its three passes, and that the replay reads only what was recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Framework/Source/Resource/Texture.h"
#include "Title/Graphics/Filter/AppFilterTestSupport.h"
#include "Title/Source/Graphics/Filter/AppVolumeFogFilter.h"
#include "Title/Source/Graphics/Filter/AppVignettingFilter.h"
#include "Title/Source/Graphics/Draw/RaveloDrawScene.h"

namespace AppVolumeFogFilterTest {

using namespace AppFilterTestSupport;

Matrix44 Translation(zk_float32 x, zk_float32 y, zk_float32 z) {
    Matrix44 m = Matrix44::Identity();
    m.row[3] = Vector4{x, y, z, 1.0f};
    return m;
}

class VolumeFog : public ZKTest::HeadlessDeviceTest {
protected:
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        if (HasFatalFailure()) return;
        pool = std::make_unique<RenderTargetPool>(&m_allocator);
        programs = std::make_unique<Programs>(
            &m_allocator, m_device,
            std::set<std::string>{"VolumeFog_Vs.vpo", "VolumeFog_Ps.fpo", "VolumeFog_post_Vs.vpo",
                                  "VolumeFog_post_Ps.fpo"});
        programs->pool = pool.get();
        filter = std::make_unique<AppVolumeFogFilter>(&m_allocator, programs.get());
        ASSERT_TRUE(filter->CreateResources(1280, 720, 320, 180));
    }
    void TearDown() override {
        filter.reset();
        programs.reset();
        pool.reset();
        HeadlessDeviceTest::TearDown();
    }

    void Add(zk_int32 owner, zk_int32 second, zk_int32 type = AppVolumeFogFilter::kBox) {
        filter->AddVolume(owner, second, type, Translation(1, 2, 3), ZKMT::ZK_COLOR_32{0x80FF4020u}, 4.0f, 2.0f,
                          Vector4{0.0f, 10.0f, 0.0f, 0.0f});
    }

    // Puts the context's camera at (0, 6, 0).
    void Prepare(FilterContext& context) {
        context.programs = programs.get();
        context.SetViewMatrices(Translation(0, -6, 0), MakePerspectiveProjection(1.0f, 16.0f / 9.0f, 1.0f, 1000.0f),
                                1280, 720, 1.0f, 1.0f);
    }

    std::unique_ptr<RenderTargetPool> pool;
    std::unique_ptr<Programs> programs;
    std::unique_ptr<AppVolumeFogFilter> filter;
    ZKGR::ZKSurface* const scene = reinterpret_cast<ZKGR::ZKSurface*>(0x5CE0);
};

TEST_F(VolumeFog, UnitMeshesHaveTheirSizesSpanTheUnitVolumeAndFaceOutwards) {
    struct Case {
        AppVolumeFogFilter::Shape shape;
        zk_uint32 vertices, indices;
        zk_int32 strip, primitive;
    };
    const Case cases[] = {{AppVolumeFogFilter::kSphere, 400, 798, 1, 4},
                          {AppVolumeFogFilter::kCylinder, 40, 228, 0, 3},
                          {AppVolumeFogFilter::kBox, 8, 36, 0, 3}};
    for (const Case& c : cases) {
        const AppVolumeFogMesh& mesh = filter->GetMesh(c.shape);
        ASSERT_EQ(mesh.vertexCount, c.vertices) << c.shape;
        ASSERT_EQ(mesh.indexCount, c.indices) << c.shape;
        EXPECT_EQ(mesh.strip, c.strip) << c.shape;
        EXPECT_EQ(mesh.primitive, c.primitive) << c.shape;
        zk_float32 low[3] = {9, 9, 9}, high[3] = {-9, -9, -9};
        for (zk_uint32 v = 0; v < mesh.vertexCount; ++v) {
            const zk_float32* p = mesh.vertices + 4 * v;
            EXPECT_EQ(p[3], 1.0f);
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], p[k]);
                high[k] = std::max(high[k], p[k]);
            }
        }
        // The sphere's 20 rings miss the equator, so its width stays a little under 1.
        const zk_float32 expectLow[3] = {-0.5f, 0.0f, -0.5f}, expectHigh[3] = {0.5f, 1.0f, 0.5f};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(low[k], expectLow[k], 2e-3f) << c.shape << " axis " << k;
            EXPECT_NEAR(high[k], expectHigh[k], 2e-3f) << c.shape << " axis " << k;
        }
        for (zk_uint32 i = 0; i < mesh.indexCount; ++i) ASSERT_LT(mesh.indices[i], mesh.vertexCount) << c.shape;
        if (c.strip != 0) continue;
        // Every listed triangle turns the same way seen from outside, so the two depth passes'
        // opposite culling keep exactly the front and the back faces.
        for (zk_uint32 t = 0; t < mesh.indexCount; t += 3) {
            const zk_float32* a = mesh.vertices + 4 * mesh.indices[t];
            const zk_float32* b = mesh.vertices + 4 * mesh.indices[t + 1];
            const zk_float32* d = mesh.vertices + 4 * mesh.indices[t + 2];
            const zk_float32 u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const zk_float32 w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
            const zk_float32 n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
            const zk_float32 out[3] = {a[0] + b[0] + d[0], a[1] + b[1] + d[1] - 1.5f, a[2] + b[2] + d[2]};
            EXPECT_GT(n[0] * out[0] + n[1] * out[1] + n[2] * out[2], 0.0f) << c.shape << " triangle " << t / 3;
        }
    }
    // The sphere's strip: 19 bands of 21 pairs, each band closing on its first vertex pair.
    const AppVolumeFogMesh& sphere = filter->GetMesh(AppVolumeFogFilter::kSphere);
    for (zk_uint32 band = 0; band < 19; ++band) {
        const zk_uint16* pairs = sphere.indices + band * 42;
        EXPECT_EQ(pairs[0], band * 20);
        EXPECT_EQ(pairs[1], (band + 1) * 20);
        EXPECT_EQ(pairs[40], pairs[0]);
        EXPECT_EQ(pairs[41], pairs[1]);
    }
}

TEST_F(VolumeFog, TargetsComeFromThePoolAtTheTargetSizeAndGoBackOnRelease) {
    ASSERT_NE(filter->GetFirstDepthTarget(), nullptr);
    ASSERT_NE(filter->GetSecondDepthTarget(), nullptr);
    EXPECT_NE(filter->GetFirstDepthTarget(), filter->GetSecondDepthTarget());
    ASSERT_EQ(pool->GetEntries().size(), 2u);
    for (const RenderTargetPool::Entry& entry : pool->GetEntries()) {
        EXPECT_EQ(entry.key, (RenderTargetPool::Key{320, 180, 6, 1}));
    }
    EXPECT_EQ(filter->GetScreenWidth(), 1280u);
    // A new size keeps the volumes and swaps the targets rather than holding both pairs.
    Add(1, 10);
    ASSERT_TRUE(filter->CreateResources(640, 360, 160, 90));
    EXPECT_EQ(pool->GetEntries().size(), 2u);
    EXPECT_EQ(filter->GetVolumeCount(), 1u);
    EXPECT_EQ(filter->GetVolume(0)->mesh.vertices, filter->GetMesh(AppVolumeFogFilter::kBox).vertices);

    filter->ReleaseResources();
    EXPECT_TRUE(pool->GetEntries().empty());
    EXPECT_EQ(filter->GetVolumeCount(), 0u);
    EXPECT_EQ(filter->GetMesh(AppVolumeFogFilter::kSphere).vertices, nullptr);

    // Without a pool there are no targets: the meshes are built but CreateResources says so.
    AppVolumeFogFilter alone(&m_allocator, nullptr);
    EXPECT_FALSE(alone.CreateResources(1280, 720, 320, 180));
    EXPECT_NE(alone.GetMesh(AppVolumeFogFilter::kBox).vertices, nullptr);
}

TEST_F(VolumeFog, RemovingAnOwnerRemovesAllItsVolumesWhereverTheyAreAndNoOthers) {
    for (zk_int32 type : {3, 7, -1}) Add(9, 99, type);
    EXPECT_EQ(filter->GetVolumeCount(), 0u) << "only shapes 0 to 2 are added";

    const zk_int32 owners[] = {1, 2, 1, 3, 1};
    for (zk_int32 i = 0; i < 5; ++i) Add(owners[i], 100 + i, i % 3);
    EXPECT_EQ(filter->AddVolume(4, 77, 0, Translation(0, 0, 0), {}, 1, 1, {}), 77);
    ASSERT_EQ(filter->GetVolumeCount(), 6u);
    filter->RemoveVolumes(5);
    EXPECT_EQ(filter->GetVolumeCount(), 6u);
    filter->RemoveVolumes(1);  // the second, the fourth and the last of the list
    ASSERT_EQ(filter->GetVolumeCount(), 3u);
    // Head first: owner 4 (newest), then 3 (a sphere, added fourth), then 2 (a cylinder, added second).
    EXPECT_EQ(filter->GetVolume(0)->mesh.vertexCount, 400u);
    EXPECT_EQ(filter->GetVolume(1)->mesh.vertexCount, 400u);
    EXPECT_EQ(filter->GetVolume(2)->mesh.vertexCount, 40u);
    filter->RemoveVolumes(4);
    filter->RemoveVolumes(3);
    filter->RemoveVolumes(2);
    EXPECT_EQ(filter->GetVolumeCount(), 0u);
}

TEST(VolumeFogTerms, DistanceZeroGivesZeroDistanceTermsAndZeroStrengthStaysFinite) {
    struct Case {
        zk_float32 distance, base, strength, cameraY;
        zk_float32 expected[4];
    };
    const Case cases[] = {
        {4.0f, 10.0f, 2.0f, 6.0f, {1.0f, 0.25f, 1.0f, 0.5f}},  // 2^((10 - 6) / 2) / 4
        {0.0f, 10.0f, 2.0f, 6.0f, {1.0f, 0.0f, 0.0f, 0.5f}},
        {-3.0f, 0.0f, 1.0f, 0.0f, {1.0f, 0.0f, 0.0f, 1.0f}},
        // A zero height strength leaves the height out instead of dividing by zero.
        {4.0f, 10.0f, 0.0f, 6.0f, {1.0f, 0.25f, 0.25f, 0.0f}},
        {4.0f, 6.0f, 0.0f, 6.0f, {1.0f, 0.25f, 0.25f, 0.0f}},
    };
    for (const Case& c : cases) {
        zk_float32 out[4];
        AppVolumeFogFilter::DistanceTerms(c.distance, c.base, c.strength, c.cameraY, out);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], c.expected[i]) << "distance " << c.distance << " [" << i << "]";
    }
}

TEST_F(VolumeFog, AlphaZeroRecordsNothing) {
    Add(1, 10);
    FilterContext context;
    Prepare(context);
    RecordThenReplay(context, [&](GXDrawCommandList* list) {
        EXPECT_EQ(filter->Record(list, 36, 0, nullptr, scene), 0u);
    });
    EXPECT_TRUE(context.log.empty());
}

TEST_F(VolumeFog, OneVolumeDrawsDepthsThenFogFromWhatWasRecorded) {
    filter->Alpha() = 0.5f;
    Add(1, 10, AppVolumeFogFilter::kSphere);
    FilterContext context;
    Prepare(context);
    const Matrix44 viewProjection = context.GetViewProjectionMatrix();
    RecordThenReplay(
        context, [&](GXDrawCommandList* list) { EXPECT_EQ(filter->Record(list, 36, 0, nullptr, scene), 1u); },
        [&] {
            // The next frame's update: the volume goes and the alpha changes before the replay.
            filter->RemoveVolumes(1);
            filter->Alpha() = 1.0f;
        });

    // Three passes of the sphere: front depths, back depths, fog onto the scene target.
    ASSERT_EQ(context.indexed.size(), 3u);
    for (const IndexedDraw& d : context.indexed) {
        EXPECT_EQ(d.type, 4);
        EXPECT_EQ(d.minVertex, 0u);
        EXPECT_EQ(d.maxVertex, 399u);
        EXPECT_EQ(d.indexCount, 798u);
        EXPECT_EQ(d.indexFormat, 0);
        EXPECT_EQ(d.stride, 16u);
    }
    ASSERT_EQ(context.targets.size(), 3u);
    EXPECT_EQ(context.targets[0], filter->GetFirstDepthTarget()->GetTexture2D()->GetSurface(0));
    EXPECT_EQ(context.targets[1], filter->GetSecondDepthTarget()->GetTexture2D()->GetSurface(0));
    EXPECT_EQ(context.targets[2], scene);

    // Colour bytes / 255 with the recorded alpha 0.5; strip flag as the integer 1; the terms.
    ExpectVector(context.Pixel(185), {1.0f, 64 / 255.0f, 32 / 255.0f, 128 / 255.0f * 0.5f}, "c185");
    const std::vector<zk_float32> screen = context.Pixel(186);
    ASSERT_EQ(screen.size(), 4u);
    zk_int32 strip = 0;
    std::memcpy(&strip, &screen[1], sizeof strip);
    EXPECT_EQ(strip, 1);
    EXPECT_FLOAT_EQ(screen[2], 1.0f / 1280.0f);
    EXPECT_FLOAT_EQ(screen[3], 1.0f / 720.0f);
    ExpectVector(context.Pixel(193), {1.0f, 0.25f, 1.0f, 0.5f}, "c193");  // camera at height 6
    ExpectVector(context.Pixel(184), {0.0f, 10.0f, 0.0f, 0.0f}, "c184");
    ExpectVector(context.Pixel(194), {0.0f, 6.0f, 0.0f, 1.0f}, "c194");
    ExpectVector(context.Pixel(192), {0.0f, 6.0f, 0.0f, 1.0f}, "c192");
    const Matrix44& projection = context.GetProjectionMatrix();
    ExpectVector(context.Pixel(32), {projection.row[2].z, projection.row[3].z, 0, 0}, "c32");
    // World transposed: its translation is the fourth column, i.e. the w of constants 8 to 10.
    EXPECT_FLOAT_EQ(context.vertex[8][3], 1.0f);
    EXPECT_FLOAT_EQ(context.vertex[9][3], 2.0f);
    EXPECT_FLOAT_EQ(context.vertex[10][3], 3.0f);
    const Matrix44 worldViewProjection = Translation(1, 2, 3).Multiply(&viewProjection);
    for (int r = 0; r < 4; ++r) {
        EXPECT_NEAR(context.vertex[96 + r][0], (&worldViewProjection.row[0].x)[r], 1e-4f) << r;
    }

    // The pass states in order: two depth passes with opposite culling and no blending, each
    // clearing its target; the fog pass keeps the blending on and does not clear.
    std::vector<std::string> states;
    for (const std::string& line : context.log) {
        if (line.rfind("rs ", 0) == 0 || line.rfind("clear", 0) == 0 || line == "drawindexed" ||
            line.rfind("ps ", 0) == 0)
            states.push_back(line);
    }
    const std::vector<std::string> expected = {
        "rs 25=1", "rs 29=4", "rs 30=5", "rs 27=0",                                              // blending
        "rs 9=0",  "rs 77=0", "rs 78=0", "rs 6=0",  "rs 3=0", "rs 0=0", "rs 8=0", "rs 65=1", "rs 66=1",
        "ps VolumeFog_Ps.fpo", "rs 6=1", "rs 0=2", "rs 25=0", "clear 1 0 rect", "drawindexed",
        "ps VolumeFog_Ps.fpo", "rs 6=1", "rs 0=1", "rs 25=0", "clear 1 0 rect", "drawindexed",
        "ps VolumeFog_post_Ps.fpo", "rs 6=1", "rs 0=2", "drawindexed"};
    EXPECT_EQ(states, expected);
    // Every state pushed is popped.
    zk_int32 depth = 0;
    for (const std::string& line : context.log) {
        if (line.rfind("push rs", 0) == 0) ++depth;
        if (line.rfind("pop rs", 0) == 0) --depth;
    }
    EXPECT_EQ(depth, 0);
}

TEST_F(VolumeFog, MissingProgramsSkipTheirPassAndMissingTargetsSkipTheVolume) {
    filter->Alpha() = 1.0f;
    Add(1, 10);
    Programs depthOnly(&m_allocator, m_device, {"VolumeFog_Vs.vpo", "VolumeFog_Ps.fpo"});
    depthOnly.pool = pool.get();
    AppVolumeFogFilter partial(&m_allocator, &depthOnly);
    ASSERT_TRUE(partial.CreateResources(64, 64, 16, 16));
    partial.Alpha() = 1.0f;
    partial.AddVolume(1, 1, AppVolumeFogFilter::kBox, Translation(0, 0, 0), {0xFF000000u}, 1, 1, {});
    FilterContext context;
    Prepare(context);
    context.programs = &depthOnly;
    RecordThenReplay(context, [&](GXDrawCommandList* list) { partial.Record(list, 36, 0, nullptr, scene); });
    EXPECT_EQ(context.indexed.size(), 2u) << "the fog pass has no programs";

    AppVolumeFogFilter noTargets(&m_allocator, nullptr);
    noTargets.CreateResources(64, 64, 16, 16);
    noTargets.Alpha() = 1.0f;
    noTargets.AddVolume(1, 1, AppVolumeFogFilter::kBox, Translation(0, 0, 0), {0xFF000000u}, 1, 1, {});
    FilterContext bare;
    Prepare(bare);
    RecordThenReplay(bare, [&](GXDrawCommandList* list) { EXPECT_EQ(noTargets.Record(list, 36, 0, nullptr, scene), 1u); });
    EXPECT_TRUE(bare.log.empty());
}

}  // namespace AppVolumeFogFilterTest

namespace AppVolumeFogFilterTest {

// The draw state sets the volume fog up at a quarter of its size, or the full size when the
// effects quality is 3 or more, and binds the tunables of the volume fog and the vignetting.
class VolumeFogInDrawState : public ZKTest::HeadlessDeviceTest {};

TEST_F(VolumeFogInDrawState, TargetsAreAQuarterOfTheViewUnlessEffectsAreHigh) {
    RenderTargetPool pool(&m_allocator);
    Programs services(&m_allocator, m_device, {});
    services.pool = &pool;
    for (const auto& [effects, width, height] : {std::tuple{2, 80u, 45u}, std::tuple{3, 320u, 180u}}) {
        RaveloDrawScene state(&m_allocator, &services);
        RaveloDrawSceneEnvironment environment;
        environment.effectsQuality = effects;
        state.SetEnvironment(environment);
        RaveloDrawSceneSetup setup;
        setup.width = 320;
        setup.height = 180;
        setup.shadowMapWidth = setup.shadowMapHeight = 64;
        ASSERT_TRUE(state.Setup(setup));
        AppVolumeFogFilter* fog = state.GetVolumeFogFilter();
        ASSERT_NE(fog, nullptr);
        ASSERT_NE(fog->GetFirstDepthTarget(), nullptr);
        EXPECT_EQ(fog->GetFirstDepthTarget()->GetTexture2D()->GetWidth(), width) << effects;
        EXPECT_EQ(fog->GetSecondDepthTarget()->GetTexture2D()->GetHeight(), height) << effects;
        EXPECT_EQ(fog->GetScreenWidth(), 320u);
        // The tunables the draw state binds point at its own filters.
        ASSERT_NE(state.GetSharedResources(), nullptr);
        MetaInfoEntry alpha;
        ASSERT_TRUE(state.GetSharedResources()->FindEntry(&alpha, "ボリュームフォグ", "α"));
        EXPECT_EQ(alpha.target, &fog->Alpha());
        EXPECT_EQ(alpha.mask, 3);
        MetaInfoEntry colour;
        ASSERT_TRUE(state.GetSharedResources()->FindEntry(&colour, "ケラレ", "色"));
        EXPECT_EQ(colour.target, &state.GetVignettingFilter()->Colour());
    }
    pool.Clear();
}

}  // namespace AppVolumeFogFilterTest
