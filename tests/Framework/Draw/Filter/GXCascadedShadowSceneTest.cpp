/*
 * Checks cascaded shadows in three layers: the split distances and camera slices, the fit of a
 * light-space view and projection around a slice, and the commands that a cascade records. The
 * first two are plain arithmetic and run without a device. For the third, Record sends one cascade
 * through its own command list into a Frame, whose manager is merged before the entries are
 * counted or replayed on a logging context. Recording needs an initialised scene, and the
 * constants for the whole scene appear when cascade 0 is recorded.
 */
#include "Framework/Source/Draw/Filter/GXCascadedShadowScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "Fixtures/FilterTestSupport.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Framework/Source/Draw/GX/GXViewVolume.h"

namespace GXCascadedShadowSceneTest {

using namespace GXDrawPassTestSupport;

// Unrotated camera at (x, 2, 0); the fourth row holds the position, as vectors multiply from the
// left. Tests vary x to move it and the two distances to choose the slice.
GXViewRecord Camera(zk_float32 x, zk_float32 nearDistance, zk_float32 farDistance) {
    GXViewRecord view{};
    view.world.row[0] = {1, 0, 0, 0};
    view.world.row[1] = {0, 1, 0, 0};
    view.world.row[2] = {0, 0, 1, 0};
    view.world.row[3] = {x, 2, 0, 1};
    view.fieldOfView = 1.0f;
    view.nearDistance = nearDistance;
    view.farDistance = farDistance;
    view.width = 1280;
    view.height = 720;
    view.lodMultiplier = 1.0f;
    return view;
}

// Unit length: 0.2304 + 0.64 + 0.1296 = 1. The zero w marks a direction, which a translation
// leaves alone.
const Vector4 kToLight{0.48f, 0.8f, 0.36f, 0.0f};

TEST(CascadedShadowDistances, SplitsAreForcedIntoIncreasingOrder) {
    // In the first case near is 1, so split01 rises from 0.5 to 1.1; split12 keeps 20; split23
    // rises from 15 to 20.1 and the fade start from 18 to 20.2. Every distance ends at least 0.1
    // beyond the one before, and input already in order, as in the third case, passes unchanged.
    struct Case {
        GXCascadeDistances in;
        zk_float32 split01, split12, split23, farFadeStart;
    } cases[] = {
        {{1, 18, 10, 0.5f, 20, 15, 0}, 1.1f, 20.0f, 20.1f, 20.2f},
        {{5, 10, 10, 3, 30, 20, 0}, 5.1f, 30.0f, 30.1f, 30.2f},
        {{0.1f, 1000, 10, 10, 30, 100, 0}, 10.0f, 30.0f, 100.0f, 1000.0f},
    };
    for (const Case& c : cases) {
        GXCascadedShadowScene scene;
        scene.SetDistances(c.in);
        const GXCascadeDistances& d = scene.GetDistances();
        EXPECT_NEAR(d.split01, c.split01, 1e-5f);
        EXPECT_NEAR(d.split12, c.split12, 1e-5f);
        EXPECT_NEAR(d.split23, c.split23, 1e-5f);
        EXPECT_NEAR(d.farFadeStart, c.farFadeStart, 1e-5f);
    }
}

TEST(CascadedShadowDistances, CascadeViewsSliceTheCameraAndNeverPassItsFar) {
    GXCascadedShadowScene scene;  // near 0.1, splits 10, 30, 100, far fade 1000 + 10
    // The camera's own near of 0.2 is not used: cascade 0 starts at 0.1. Cascade 3 ends at the
    // smaller of the camera's far and the end of the fade: min(5000, 1000 + 10) = 1010. The
    // indices 7 and -1 fall back to a range from 0.01 to 100, still cut by the camera's far.
    struct Case {
        zk_int32 cascade;
        zk_float32 cameraFar, nearDistance, farDistance;
    } cases[] = {{0, 500, 0.1f, 10}, {1, 500, 10, 30}, {2, 500, 30, 100}, {3, 500, 100, 500},
                 {3, 5000, 100, 1010}, {7, 1000, 0.01f, 100}, {-1, 50, 0.01f, 50}};
    for (const Case& c : cases) {
        GXViewRecord out{};
        scene.GetCascadeViewParam(&out, Camera(3, 0.2f, c.cameraFar), c.cascade);
        EXPECT_FLOAT_EQ(out.nearDistance, c.nearDistance) << c.cascade;
        EXPECT_FLOAT_EQ(out.farDistance, c.farDistance) << c.cascade;
        EXPECT_FLOAT_EQ(out.world.row[3].x, 3.0f);
    }
}

TEST(CascadedShadowDistances, OnlyCascadeThreeSkipsAndOnlyOnEvenRows) {
    GXCascadedShadowScene scene;
    for (zk_int32 frame = 0; frame < 8; ++frame)
        for (zk_int32 cascade = 0; cascade < 4; ++cascade)
            EXPECT_EQ(scene.IsCascadeSkipped(frame, cascade), cascade == 3 && (frame & 1) == 0) << frame << cascade;
}

// A light along world Y is parallel to the usual up vector, and their cross product would be zero,
// leaving no x axis. The third light, 0.8 vertical, still uses Y: with world X as the hint its x
// axis would point to -z instead.
TEST(CascadedShadowFit, UpHintSwitchesToWorldXNearTheVertical) {
    struct Case {
        Vector4 toLight;
        Vector4 x;
    } cases[] = {
        {{0, 1, 0, 0}, {0, 0, -1, 0}},
        {{0, -1, 0, 0}, {0, 0, 1, 0}},
        {{0.6f, 0.8f, 0, 0}, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        Vector4 x, y, z;
        GXCascadedShadowScene::LightBasis(c.toLight, &x, &y, &z);
        EXPECT_NEAR(x.x, c.x.x, 1e-5f);
        EXPECT_NEAR(x.y, c.x.y, 1e-5f);
        EXPECT_NEAR(x.z, c.x.z, 1e-5f);
        EXPECT_NEAR(x.x * z.x + x.y * z.y + x.z * z.z, 0.0f, 1e-5f);
        EXPECT_NEAR(y.x * y.x + y.y * y.y + y.z * y.z, 1.0f, 1e-5f);
    }
}

TEST(CascadedShadowFit, AlignedOriginMovesInWholeTexelsAndKeepsTheTexelSize) {
    Matrix44 firstProjection{};
    for (zk_float32 x : {0.0f, 0.37f, 1.91f, 12.5f}) {
        GXViewVolume volume;
        volume.SetFromViewParam(Camera(x, 0.1f, 10.0f));
        Matrix44 view, projection;
        Vector4 origin;
        GXCascadedShadowScene::ComputeUniform(volume, kToLight, 200.0f, true, 1024, false, &view, &projection, &origin);
        // The projection scales by 2 / H, so H is recovered as 2 over the scale, and one texel is
        // H / 1024. The origin over that size should be a whole number; a fractional one would
        // make shadow edges crawl as the camera moves.
        const zk_float32 texel = 2.0f / projection.row[0].x / 1024.0f;  // H / R
        const zk_float32 ux = origin.x / texel, uy = origin.y / texel;
        EXPECT_NEAR(ux, std::round(ux), 2e-3f) << x;
        EXPECT_NEAR(uy, std::round(uy), 2e-3f) << x;
        // Works because the list starts with 0: the reference is set before the first comparison.
        if (x == 0.0f) firstProjection = projection;
        EXPECT_FLOAT_EQ(projection.row[0].x, firstProjection.row[0].x);
        EXPECT_FLOAT_EQ(projection.row[0].x, projection.row[1].y);
    }
}

TEST(CascadedShadowFit, BothFitsKeepTheSliceInsideTheMap) {
    GXViewVolume volume;
    volume.SetFromViewParam(Camera(4, 1.0f, 30.0f));
    Vector4 corners[8];
    volume.GetCorners(corners);
    for (zk_int32 mode : {GXCascadeParams::kModePsm, GXCascadeParams::kModeUniform}) {
        Matrix44 view, projection;
        if (mode == GXCascadeParams::kModePsm)
            GXCascadedShadowScene::ComputePsm(volume, kToLight, 1.0f, &view, &projection);
        else
            GXCascadedShadowScene::ComputeUniform(volume, kToLight, 50.0f, false, 1024, false, &view, &projection,
                                                  nullptr);
        // The corners are in camera space, so the product starts with the camera matrix, then the
        // light's view, then the projection, applied left to right to a row vector.
        const Matrix44 all = volume.GetCameraMatrix().Multiply(&view).Multiply(&projection);
        for (const Vector4& c : corners) {
            const Vector4 p{c.x, c.y, c.z, 1.0f};
            Vector4 q;
            Vector4::Transform(&q, &p, &all);
            // Checked before dividing, as a zero or infinite w would make the range checks
            // meaningless. Direct3D depth runs from 0 to 1, unlike x and y with -1 to 1.
            ASSERT_TRUE(std::isfinite(q.w) && q.w != 0.0f) << mode;
            EXPECT_LE(std::fabs(q.x / q.w), 1.0f + 1e-4f) << mode;
            EXPECT_LE(std::fabs(q.y / q.w), 1.0f + 1e-4f) << mode;
            EXPECT_GE(q.z / q.w, -1e-4f) << mode;
            EXPECT_LE(q.z / q.w, 1.0f + 1e-4f) << mode;
        }
    }
}

// The replay of a cascade's begin and end, with the viewport the device reports.
class QuadrantContext : public LoggingContext {
public:
    bool GetViewport(zk_int32* x, zk_int32* y, zk_int32* right, zk_int32* bottom, zk_float32* minDepth,
                     zk_float32* maxDepth) override {
        *x = 0, *y = 0, *right = 2048, *bottom = 2048, *minDepth = 0.0f, *maxDepth = 1.0f;
        return true;
    }
    bool PushDepthStencil(ZKGR::ZKSurface* s) override {
        Add(s != nullptr ? "push ds" : "push ds null");
        return true;
    }
    bool PopDepthStencil() override {
        Add("pop ds");
        return true;
    }
};

class CascadedShadowScene : public ZKTest::HeadlessDeviceTest {
protected:
    // Records the cascade on its own list, as a SHADOW pass does.
    static bool Record(GXCascadedShadowScene& scene, Frame& frame, zk_int32 cascade, const GXViewRecord& view) {
        GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
        GXDrawCommandList list;
        list.Begin(&buffer, 0, zk_uint32(2 + cascade), &view);
        list.SetView(&view);
        const bool ok = scene.RecordCascade(&list, kToLight, cascade);
        // The list's test volume is now the light's, not the camera's. The pointer leads into the
        // scene, which must therefore outlive the list.
        if (ok) EXPECT_EQ(list.GetTestVolume(), &scene.GetLightViewVolume(cascade));
        // Buffer and list are local, so the keys have to be flushed to the frame's manager before
        // returning, or a later Merge would miss them. The flush runs after a refused cascade as
        // well.
        buffer.FlushKeys();
        return ok;
    }
};

TEST_F(CascadedShadowScene, NothingIsRecordedBeforeInitialize) {
    GXCascadedShadowScene scene;
    Frame frame;
    EXPECT_FALSE(Record(scene, frame, 0, Camera(0, 0.1f, 10)));
    ASSERT_TRUE(scene.Initialize(256, 256, 1, 1));
    EXPECT_FALSE(Record(scene, frame, 4, Camera(0, 0.1f, 10)));
    EXPECT_TRUE(Record(scene, frame, 0, Camera(0, 0.1f, 10)));
    scene.Release();
    EXPECT_FALSE(scene.IsInitialized());
    EXPECT_EQ(scene.GetCascadeState(0).map, nullptr);
}

TEST_F(CascadedShadowScene, EachCascadeDrawsIntoItsQuadrant) {
    GXCascadedShadowScene scene;
    ASSERT_TRUE(scene.Initialize(2048, 2048, 1, 1));
    EXPECT_EQ(scene.GetShadowMap().GetDepthFormat(), 19);
    EXPECT_EQ(scene.GetShadowMap().clear, 0);
    // Left, top, right and bottom edges. The low bit of the cascade picks the column and the next
    // bit the row, so cascade 2 sits in column 0, row 1.
    const char* quadrants[4] = {"0 0 1024 1024", "1024 0 2048 1024", "0 1024 1024 2048", "1024 1024 2048 2048"};
    for (zk_int32 cascade = 0; cascade < 4; ++cascade) {
        Frame frame;
        ASSERT_TRUE(Record(scene, frame, cascade, Camera(0, 0.1f, 200)));
        ASSERT_TRUE(frame.manager.Merge());
        QuadrantContext context;
        GXDrawExecContext exec(&context);
        GXCommandRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
        runner.Run(&exec);
        const std::string q = quadrants[cascade];
        // Scissor and viewport come before the clear, which would otherwise wipe the other three
        // cascades in the shared map.
        const std::vector<std::string> expected = {
            "push ds", "push rt 0", "rs 54=1", "scissor " + q, "viewport " + q + " 0.000000 1.000000",
            "clear 3 255", "push rs 55", "rs 55=" + std::to_string(cascade < 2 ? 0x40400000u : 0u), "pop rs 55",
            "rs 57=15", "pop ds", "pop rt 0"};
        EXPECT_EQ(context.log, expected) << cascade;
        EXPECT_EQ(exec.shadowFlip, 1);
    }
}

TEST_F(CascadedShadowScene, CascadeZeroPublishesTheSceneConstants) {
    GXCascadedShadowScene scene;
    // Unequal sides make the two half-texel values differ, so a swap of width and height cannot
    // pass.
    ASSERT_TRUE(scene.Initialize(1024, 512, 0, 0));
    Frame frame;
    ASSERT_TRUE(Record(scene, frame, 1, Camera(0, 0.1f, 200)));
    EXPECT_EQ(scene.GetConstants().depthTexture, nullptr);  // cascade 1 leaves them alone
    ASSERT_TRUE(Record(scene, frame, 0, Camera(0, 0.1f, 200)));
    const GXCascadedShadowConstants& c = scene.GetConstants();
    // The fade ends at 1000 + 10 = 1010, and y holds the reciprocal of its length, 1 / 10.
    EXPECT_FLOAT_EQ(c.farFade.x, 1010.0f);
    EXPECT_FLOAT_EQ(c.farFade.y, 0.1f);
    EXPECT_FLOAT_EQ(c.halfTexel.x, 0.5f / 1024.0f);
    EXPECT_FLOAT_EQ(c.halfTexel.y, 0.5f / 512.0f);
    EXPECT_FLOAT_EQ(c.splits.z, 100.0f);
    EXPECT_FLOAT_EQ(c.colour.x, 1.0f);  // opaque black shadow
    EXPECT_FLOAT_EQ(c.colour.w, 0.005f);
    EXPECT_EQ(c.depthTexture, scene.GetShadowMap().GetDepthTexture());
    // The atlas puts cascade 1 in the right half: its matrix is cascade 1's lookup halved and moved.
    const GXCascadeState& s = scene.GetCascadeState(1);
    // A lookup x of 0 moves to 0.5, and 1 stays at 1. The offset is multiplied by w because the
    // matrix applies before the division: (0.5x + 0.5w) / w = 0.5(x / w) + 0.5.
    EXPECT_FLOAT_EQ(c.textureMatrices[1].row[3].x, 0.5f * s.lookupMatrix.row[3].x + 0.5f * s.lookupMatrix.row[3].w);
}

TEST_F(CascadedShadowScene, FourWorkersRecordTheirCascadesAtOnce) {
    GXCascadedShadowScene reference;
    ASSERT_TRUE(reference.Initialize(512, 512, 1, 1));
    GXCascadedShadowScene scene;
    ASSERT_TRUE(scene.Initialize(512, 512, 1, 1));
    const GXViewRecord view = Camera(1, 0.1f, 300);
    {
        // The reference runs in a frame of its own, whose keys stay out of the merged count at the
        // end.
        Frame frame;
        for (zk_int32 cascade = 0; cascade < 4; ++cascade) ASSERT_TRUE(Record(reference, frame, cascade, view));
    }
    Frame frame;
    bool ok[4] = {};
    std::vector<std::thread> workers;
    // Each worker writes its own element of ok, so the array needs no lock; cascade is captured by
    // value because the loop variable changes while the threads run.
    for (zk_int32 cascade = 0; cascade < 4; ++cascade)
        workers.emplace_back([&, cascade] { ok[cascade] = Record(scene, frame, cascade, view); });
    // The joins come before Merge and before ok and the constants are read, or the checks would
    // race the workers.
    for (std::thread& worker : workers) worker.join();
    ASSERT_TRUE(frame.manager.Merge());
    for (zk_int32 cascade = 0; cascade < 4; ++cascade) {
        EXPECT_TRUE(ok[cascade]);
        for (int r = 0; r < 4; ++r) {
            const Vector4& a = scene.GetConstants().textureMatrices[cascade].row[r];
            const Vector4& b = reference.GetConstants().textureMatrices[cascade].row[r];
            EXPECT_FLOAT_EQ(a.x, b.x);
            EXPECT_FLOAT_EQ(a.w, b.w);
        }
    }
    EXPECT_FLOAT_EQ(scene.GetConstants().splits.w, reference.GetConstants().splits.w);
    // Begin and end of every cascade, each in its own stage.
    EXPECT_EQ(frame.manager.GetMergedCount(), 4u * 3u);
}

TEST(CascadedShadowTunables, GroupHoldsTheDistancesAndEachCascade) {
    GXCascadedShadowScene scene;
    MetaInfoRegistry registry(nullptr);
    registry.BeginRegistration(nullptr);
    scene.RegisterParams(registry);
    registry.EndRegistration();
    MetaInfoEntry entry{};
    EXPECT_TRUE(registry.FindEntry(&entry, "カスケードシャドウ", "Far Fade Dist"));
    EXPECT_TRUE(registry.FindEntry(&entry, "カスケードシャドウ", "Cascade 影の色"));
    // The target is the address of the field itself, so a value written through the entry reaches
    // cascade 0 directly. The scene must outlive any use of the registry's entries.
    EXPECT_EQ(entry.target, static_cast<void*>(&scene.GetCascadeParams(0).colour));
    EXPECT_TRUE(registry.FindEntry(&entry, "カスケードシャドウ", "影マップ生成時フリップ"));
}

}  // namespace GXCascadedShadowSceneTest
