// The fog filter: fog record 0 through its mode and curve transitions, the screen fog's scrolling
// with the game manager's current camera, when it records, and what its replayed passes set and draw.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/FilterBinderWriter.h"
#include "Fixtures/FilterTestSupport.h"
#include "Fixtures/MemoryFilterManager.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/RenderTargetPool.h"
#include "Framework/Source/Draw/System/SceneLightRecord.h"
#include "Framework/Source/Resource/Texture.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Graphics/Filter/AppFogFilter.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Fixtures/TestCamera.h"

namespace AppFogFilterTest {

using namespace GXDrawPassTestSupport;

// The fog filter is tested along its two separate paths. Update writes fog record 0 from the
// filter's public fields, through timed transitions when a mode field changes, and it also scrolls
// the screen fog with the followed camera. Record then captures the screen fog for up to three
// replayed passes. The FogRecord fixture needs just a record table, ScreenFog a running game
// manager, and FogDraw a headless device with programs, a target pool and fog textures. FogContext
// collects what the passes set and draw.
Matrix44 Identity() { return Matrix44::Identity(); }

// The table is declared before the filter, so it is destroyed after the filter that points to it.
class FogRecord : public ::testing::Test {
protected:
    void SetUp() override {
        table.Init(GetSystemHeapAllocator());
        ASSERT_TRUE(table.Create());
        filter.SetFogRecords(&table);
    }
    // Record 0 is the one the filter writes; its contents are valid once Create has succeeded.
    SceneFogRecord& Record() { return *table.Get(0); }
    // Runs updates until both transitions have ended.
    void Settle() {
        // The update that starts a transition does not use up any of its 2 seconds, so three
        // one-second steps finish it and the fourth is spare.
        for (int i = 0; i < 4; ++i) filter.Update(1.0f);
    }

    SceneFogRecordTable table;
    AppFogFilter filter;
};

TEST_F(FogRecord, TheFirstUpdateStartsAModeTransitionFromTheRecordsAlpha) {
    Record().alpha = 0.6f;
    filter.alpha = 0.3f;
    // A zero step separates starting from running: the timer is wound up to 2 while the record
    // still shows its old alpha of 0.6, not the filter's 0.3.
    filter.Update(0.0f);
    EXPECT_FLOAT_EQ(filter.GetModeTransitionTime(), 2.0f);
    EXPECT_FLOAT_EQ(Record().alpha, 0.6f);
    Settle();
    EXPECT_FLOAT_EQ(Record().alpha, 0.3f);
    EXPECT_FLOAT_EQ(filter.GetModeTransitionTime(), 0.0f);
}

TEST_F(FogRecord, ToggleFadesTheOldModeOutThenTheNewModeIn) {
    filter.alpha = 0.8f;
    filter.colour = ZKMT::ZK_COLOR_32{0xFF336699u};
    // Ends the transition that the first update always starts, so that the toggle below begins
    // from a record with known values.
    Settle();
    ASSERT_FLOAT_EQ(Record().alpha, 0.8f);
    ASSERT_EQ(Record().attenuateUpward, 1);

    filter.attenuateUpward = false;
    // Changed together with the mode so the test can see when the record takes the other fields
    // over: it has to keep the old 1.0 until the old mode has faded out.
    filter.heightStrength = 7.0f;
    // alpha and flag seen after each 0.25 s step: out from the snapshot, then in with the new mode.
    const struct {
        zk_float32 alpha;
        zk_uint8 attenuate;
        zk_float32 strength;
    } steps[] = {{0.8f, 1, 1.0f},  {0.6f, 1, 1.0f},  {0.4f, 1, 1.0f},   {0.2f, 1, 1.0f}, {0.0f, 1, 1.0f},
                 {0.05f, 0, 7.0f}, {0.2f, 0, 7.0f},  {0.45f, 0, 7.0f},  {0.8f, 0, 7.0f}};
    for (const auto& step : steps) {
        // The timer reads 2.0 after the first step and 0.25 less after each further one. While it
        // is at least 1, alpha is 0.8 x (timer - 1), for example 0.6 at 1.75. Below 1 it is 0.8 x
        // (1 - timer)², for example 0.05 at 0.75. The mode flips after alpha has reached 0, so the
        // change itself is not seen.
        filter.Update(0.25f);
        EXPECT_NEAR(Record().alpha, step.alpha, 1e-5f);
        EXPECT_EQ(Record().attenuateUpward, step.attenuate);
        EXPECT_FLOAT_EQ(Record().heightStrength, step.strength);
    }
    // Changing the height order alone starts a transition too.
    filter.heightFirst = true;
    // The zero step leaves the freshly wound timer at its full 2 seconds.
    filter.Update(0.0f);
    EXPECT_FLOAT_EQ(filter.GetModeTransitionTime(), 2.0f);
}

TEST_F(FogRecord, CurveTransitionHoldsTheSnapshotThenEasesToTheCurrentValues) {
    struct Case {
        zk_float32 from, to;  // curve before and after the toggle
        zk_float32 halfway;   // record curve at 0.5 s remaining
    };
    // x = 0.5: a snapshot above the current value weighs x² = 0.25, else 1 - (1 - x)³ = 0.875.
    const Case cases[] = {{0.0f, 1.0f, 0.125f}, {2.0f, 0.0f, 0.5f}};
    for (const Case& c : cases) {
        // A new filter for each case, so its first update starts afresh; the record table is
        // shared and still holds the previous case's values until the loop below has settled.
        AppFogFilter local;
        local.SetFogRecords(&table);
        local.curve = c.from;
        local.distance = 1.0f;
        for (int i = 0; i < 4; ++i) local.Update(1.0f);
        ASSERT_FLOAT_EQ(Record().curve, c.from);

        // The mode flag is what starts the transition. Changing curve and distance together with
        // it lets the test follow how they move over.
        local.curveLast = true;
        local.curve = c.to;
        local.distance = 100.0f;
        local.Update(0.5f);  // 2.0 remaining: the snapshot holds
        EXPECT_FLOAT_EQ(Record().curve, c.from);
        EXPECT_FLOAT_EQ(Record().distance, 1.0f);
        local.Update(0.5f);
        // The first second holds the snapshot completely; easing starts once less than 1 second
        // remains.
        local.Update(0.5f);  // 1.0 remaining: still held
        EXPECT_FLOAT_EQ(Record().curve, c.from);
        local.Update(0.5f);  // 0.5 remaining
        // For 0 to 1 the snapshot lies below, so it weighs 0.875 and the result is 0.125 x 1 =
        // 0.125. For 2 to 0 it lies above and weighs 0.25, giving 0.25 x 2 = 0.5.
        EXPECT_NEAR(Record().curve, c.halfway, 1e-5f);
        // The direction is judged per value: distance rises in both cases, so its snapshot weighs
        // 0.875 even when the curve falls. The result is 12.5 + 0.875 = 13.375.
        EXPECT_NEAR(Record().distance, 0.125f * 100.0f + 0.875f * 1.0f, 1e-4f);
        local.Update(0.5f);
        EXPECT_FLOAT_EQ(Record().curve, c.to);
        EXPECT_FLOAT_EQ(Record().distance, 100.0f);
    }
}

TEST(FogFilter, WithoutRecordsNoTransitionRuns) {
    AppFogFilter filter;
    // With no table set, Update has no record to fade, so even the usual first transition is not
    // started.
    filter.Update(0.5f);
    EXPECT_FLOAT_EQ(filter.GetModeTransitionTime(), 0.0f);
}

TEST(FogFilter, ScreenFogShowsOnlyWithItsFlagAlphaAndColourAlpha) {
    const struct {
        bool draw;
        zk_float32 alpha;
        zk_uint32 colour;
        bool visible;
    } cases[] = {{false, 0.0f, 0xFFFFFFFFu, false},  // the defaults
                 {true, 0.0f, 0xFFFFFFFFu, false},
                 {true, 0.5f, 0x00FFFFFFu, false},
                 {false, 0.5f, 0xFFFFFFFFu, false},
                 {true, 0.5f, 0x01000000u, true}};
    // Three conditions must hold together: the flag, a screen alpha above 0 and a non-zero alpha
    // byte in the colour. The last row has the smallest such byte, 1, on black, and is still
    // visible.
    for (const auto& c : cases) {
        AppFogFilter filter;
        filter.drawScreenFog = c.draw;
        filter.screenAlpha = c.alpha;
        filter.screenColour = ZKMT::ZK_COLOR_32{c.colour};
        EXPECT_EQ(filter.IsScreenFogVisible(), c.visible);
        Frame frame;
        GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
        GXDrawCommandList list;
        list.Begin(&buffer, 1, 2, nullptr);
        // Record reports the same decision, so a hidden fog puts no work into the list.
        EXPECT_EQ(filter.Record(&list, 36, 0, 1.0f, nullptr, nullptr), c.visible);
    }
}

// The screen fog over a running game manager whose camera manager has an active free camera at
// the origin looking down +z; the fog follows that camera.
class ScreenFog : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game = Start(0xFFC01FF7);
        ASSERT_NE(game, nullptr);
        CameraManager* cameras = game->GetCameraManager();
        ASSERT_NE(cameras, nullptr);
        ASSERT_NE(ZKTest::UseTestCamera(cameras, Identity()), nullptr);
        // Switched on for the whole fixture, because a hidden screen fog does not scroll and the
        // tests would see no movement.
        filter.drawScreenFog = true;
        filter.screenAlpha = 0.5f;
    }
    // Gives the live matrix by reference, so a test moves the camera by writing to it. There must
    // be an active operator, since the view pointer is dereferenced.
    Matrix44& Camera() { return game->GetCameraManager()->GetView(-1)->world; }

    GameManagerImp* game = nullptr;
    AppFogFilter filter;
};

TEST_F(ScreenFog, ALayerDepthThatBecomesNegativeWrapsToJustBelowOne) {
    filter.Update(0.1f);  // camera at the origin looking down +z
    EXPECT_FLOAT_EQ(filter.GetLayerDepth(0), 0.0f);
    Camera().row[3].z = 0.01f;  // a step forward: depth offset -0.001
    filter.Update(0.1f);
    // Depth moves by -0.1 per unit forward, so a step of 0.01 gives -0.001.
    EXPECT_NEAR(filter.GetLayerDepthOffset(), -0.001f, 1e-6f);
    // Layer 0 would be at -0.001 and wraps by adding 1. Layer 1 starts 0.2 further on and becomes
    // 0.199 without wrapping.
    EXPECT_NEAR(filter.GetLayerDepth(0), 0.999f, 1e-5f);
    EXPECT_NEAR(filter.GetLayerDepth(1), 0.199f, 1e-5f);
    for (int i = 0; i < AppFogFilter::kLayers; ++i) {
        // The range is half open: a depth of exactly 1 would be the same place as 0.
        EXPECT_GE(filter.GetLayerDepth(i), 0.0f);
        EXPECT_LT(filter.GetLayerDepth(i), 1.0f);
    }
}

TEST_F(ScreenFog, ScrollsFollowTheCamerasTurnPitchAndMovement) {
    // Gives the filter a first look at the unturned camera, so the values below come from the turn
    // alone.
    filter.Update(0.1f);
    const zk_float32 s = std::sin(0.78539816f), c = std::cos(0.78539816f);
    // A yaw of 45 degrees: half a quarter turn, times the horizontal factor 0.4.
    Camera().row[0] = Vector4{c, 0.0f, -s, 0.0f};
    Camera().row[2] = Vector4{s, 0.0f, c, 0.0f};
    filter.Update(0.1f);
    // 45 degrees is 0.5 of a quarter turn, and 0.5 x 0.4 = 0.2. The layer depths are shifted by
    // the same amount with the opposite sign.
    EXPECT_NEAR(filter.GetHorizontalScroll(), 0.2f, 1e-5f);
    EXPECT_NEAR(filter.GetLayerDepthOffset(), -0.2f, 1e-5f);
    // 0.2 x (0 - 0.5) = -0.1, which wraps to 0.9. A layer's offset depends on its depth, so layers
    // at different depths scroll apart.
    EXPECT_NEAR(filter.GetLayerOffset(0), 0.2f * (0.0f - 0.5f) + 1.0f, 1e-5f);  // wrapped back into [0, 1]

    // Looking 30 degrees up: a third of a quarter turn.
    Camera() = Identity();
    Camera().row[1] = Vector4{0.0f, std::cos(0.5235988f), -std::sin(0.5235988f), 0.0f};
    Camera().row[2] = Vector4{0.0f, std::sin(0.5235988f), std::cos(0.5235988f), 0.0f};
    filter.Update(0.1f);
    // 30 / 90 = 1/3, without the 0.4 that scales the horizontal turn.
    EXPECT_NEAR(filter.GetVerticalScroll(), 1.0f / 3.0f, 1e-5f);

    // Moving up 3 and sideways 5.
    Camera() = Identity();
    // Lets the filter take in the return to the level view first; otherwise that turn would be
    // mixed into the movement measured next.
    filter.Update(0.1f);
    const zk_float32 up = filter.GetUpScroll(), side = filter.GetSideScroll();
    Camera().row[3] = Vector4{5.0f, 3.0f, 0.0f, 1.0f};
    filter.Update(0.1f);
    // Upward movement scrolls by 0.1 per unit, 3 x 0.1 = 0.3, and sideways by 0.05 per unit, 5 x
    // 0.05 = 0.25. Differences are compared because the scrolls may already hold something from
    // the turns before.
    EXPECT_NEAR(filter.GetUpScroll() - up, 0.3f, 1e-5f);
    EXPECT_NEAR(filter.GetSideScroll() - side, 0.25f, 1e-5f);
}

TEST_F(ScreenFog, TheCameraFollowedIsTheGameManagersActiveOne) {
    // Addresses are compared, not contents: the filter must look at the manager's own matrix and
    // not at a copy that could go stale.
    ASSERT_EQ(AppFogFilter::GetFollowedCamera(), &Camera());
    // Another operator made active: the fog follows it instead.
    CameraManager* cameras = game->GetCameraManager();
    ASSERT_TRUE(cameras->CreateOperator(CameraManager::kIngameSlot));
    // Creating the operator is not enough; the followed camera is looked up through whichever
    // operator is active.
    cameras->SetActiveOperator(CameraManager::kIngameSlot);
    EXPECT_EQ(AppFogFilter::GetFollowedCamera(), &cameras->GetView(CameraManager::kIngameSlot)->world);
}

TEST_F(ScreenFog, WithoutACameraOrWhileHiddenNothingScrolls) {
    // An index of -1 leaves no operator active, so there is no view to follow.
    game->GetCameraManager()->SetActiveOperator(-1);
    EXPECT_EQ(AppFogFilter::GetFollowedCamera(), nullptr);
    filter.Update(0.5f);
    EXPECT_FLOAT_EQ(filter.GetHorizontalScroll(), 0.0f);
    // Layer 2 keeps its starting depth of 2 x 0.2 = 0.4.
    EXPECT_FLOAT_EQ(filter.GetLayerDepth(2), 0.4f);

    // Hidden, the screen fog does not move with the camera.
    game->GetCameraManager()->SetActiveOperator(0);
    // One visible update with the camera at rest fixes the starting values; the camera then jumps
    // while the fog is hidden.
    filter.Update(0.1f);
    filter.drawScreenFog = false;
    Camera().row[3] = Vector4{5.0f, 3.0f, 7.0f, 1.0f};
    const zk_float32 up = filter.GetUpScroll(), side = filter.GetSideScroll(), depth = filter.GetLayerDepthOffset();
    filter.Update(0.1f);
    EXPECT_FLOAT_EQ(filter.GetUpScroll(), up);
    EXPECT_FLOAT_EQ(filter.GetSideScroll(), side);
    EXPECT_FLOAT_EQ(filter.GetLayerDepthOffset(), depth);

    // Without a game manager there is no camera either.
    DestroyGameManager(GetGlobalHeapAllocator());
    // The manager has been destroyed, so the fixture's pointer would dangle.
    game = nullptr;
    // The lookup is static and goes through the global game manager, so it has to cope with there
    // being none.
    EXPECT_EQ(AppFogFilter::GetFollowedCamera(), nullptr);
}

// Records pixel constants by register, textures by stage, pushed targets and the strips drawn.
class FogContext : public LoggingContext {
public:
    FogContext() {
        Matrix44 view = Identity();
        // A view matrix is the inverse of the camera's placement, hence the negative sign for a
        // camera above the ground.
        view.row[3].y = -10.0f;  // camera at height 10
        SetViewMatrices(view, MakePerspectiveProjection(1.0f, 2.0f, 1.0f, 1000.0f), 64, 32, 1.0f, 1.0f);
    }
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        for (zk_uint32 i = 0; i < count; ++i) constants[start + i].assign(data + 4 * i, data + 4 * i + 4);
    }
    bool SetTexture(zk_int32 stage, ZKGR::ZKTextureBase* texture) override {
        stages[stage] = texture;
        return true;
    }
    bool PushRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface) override {
        targets.push_back(surface);
        return LoggingContext::PushRenderTarget(index, surface);
    }
    bool DrawPrimitiveUP(zk_int32 type, zk_uint32 count, const void* data, zk_uint32 stride) override {
        LoggingContext::DrawPrimitiveUP(type, count, data, stride);
        // The bytes are read as AppFogVertex, so this context suits only draws that use that
        // layout.
        const auto* v = static_cast<const AppFogVertex*>(data);
        // Strips are collected in draw order, one for each pass, so strips[0] to strips[2] can be
        // matched with the passes.
        strips.emplace_back(v, v + count);
        return true;
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        // rfind with position 0 matches at the start of the line only. A prefix can also match
        // longer numbers, so "push rs 6" would count "push rs 66".
        for (const std::string& s : log) n += s.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    std::map<zk_uint32, std::vector<zk_float32>> constants;
    std::map<zk_int32, ZKGR::ZKTextureBase*> stages;
    std::vector<ZKGR::ZKSurface*> targets;
    std::vector<std::vector<AppFogVertex>> strips;
};

// Unlike a fixed list of known programs, this service makes a program for whatever name is asked,
// except those in missing. It owns a real target pool and an in-memory filter manager, so the
// filter can acquire targets and look up its textures.
class Services : public GXFilterServices {
public:
    Services(ZKKR::ZKAllocator* allocator, ZKGR::ZKDrawDevice* device)
        : pool(allocator), m_allocator(allocator), m_device(device) {}
    ZKGR::ZKShader* FindShader(const zk_wchar* name) const override {
        const std::string n = ZKTest::Narrow(name);
        // Checked before the held programs, so a name added to missing later also hides a program
        // that was handed out before.
        if (missing.count(n) != 0) return nullptr;
        auto& held = programs[n];
        if (!held) held.Reset(ZKTest::MakeNamedProgram(m_allocator, m_device, n));
        return held.Get();
    }
    ZKGR::ZKShader* GetQuadVertexShader() const override { return nullptr; }
    void DrawFullScreenQuad(IDrawContext*, zk_float32, zk_float32, zk_float32, zk_float32) const override {}
    void DrawFullScreenQuadAtDepth(IDrawContext*, zk_float32, zk_float32, zk_float32, zk_float32,
                                   zk_float32) const override {}
    void CopyScreenToTexture(IDrawContext*) const override {}
    ZKGR::ZKTexture2D* GetScreenTexture() const override { return nullptr; }
    // The interface method is const but its callers need a pool they can change, so the const is
    // cast away.
    RenderTargetPool* GetRenderTargetPool() const override { return const_cast<RenderTargetPool*>(&pool); }
    const FilterManager* GetFilterManager() const override { return &filters; }

    std::set<std::string> missing;
    ZKTest::MemoryFilterManager filters;
    RenderTargetPool pool;
    mutable std::map<std::string, ZKGR::ZKGfxRefPtr<ZKGR::ZKShader>> programs;

private:
    ZKKR::ZKAllocator* m_allocator;
    ZKGR::ZKDrawDevice* m_device;
};

// Builds a visible red screen fog with targets of 32 x 16, half the size of the 64 x 32 frame it
// is drawn onto.
class FogDraw : public ZKTest::HeadlessDeviceTest {
protected:
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        if (HasFatalFailure()) return;
        services = new Services(&m_allocator, m_device);
        filter = new AppFogFilter(services);
        ASSERT_TRUE(filter->CreateResources(32, 16));
        filter->drawScreenFog = true;
        filter->screenAlpha = 0.5f;
        filter->screenColour = ZKMT::ZK_COLOR_32{0x80FF0000u};
        Texture2D* frameTexture = services->pool.Acquire(64, 32, 6, 1);
        ASSERT_NE(frameTexture, nullptr);
        // The surface belongs to the pooled texture, so target is valid until the pool is cleared.
        target = frameTexture->GetTexture2D()->GetSurface(0);
    }
    void TearDown() override {
        delete filter;
        // The filter goes first because it uses the services; the pool gives up its textures
        // before the base class takes the device down.
        services->pool.Clear();
        delete services;
        HeadlessDeviceTest::TearDown();
    }
    // Records the fog, runs between (the next frame's update), then replays on context.
    template <class F>
    void RecordThenReplay(FogContext& context, F between) {
        Frame frame;
        GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
        GXDrawCommandList list;
        list.Begin(&buffer, 1, 2, nullptr);
        // Needs a visible fog. A failed assertion leaves only this helper, and the test then sees
        // an empty context.
        ASSERT_TRUE(filter->Record(&list, 36, 0, 2.0f, nullptr, target));
        buffer.FlushKeys();
        ASSERT_TRUE(frame.manager.Merge());
        // Runs between merging and replaying, so changes made here come too late for a correctly
        // recorded frame.
        between();
        GXDrawExecContext exec(&context);
        GXCommandRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
        runner.Run(&exec);
    }
    void RecordThenReplay(FogContext& context) {
        RecordThenReplay(context, [] {});
    }

    Services* services = nullptr;
    AppFogFilter* filter = nullptr;
    ZKGR::ZKSurface* target = nullptr;
};

TEST_F(FogDraw, ThreePassesWorldLayersAndComposite) {
    FogContext context;
    RecordThenReplay(context);
    ASSERT_EQ(context.strips.size(), 3u);
    ASSERT_EQ(context.targets.size(), 3u);
    EXPECT_EQ(context.targets[0], filter->GetFirstTarget()->GetTexture2D()->GetSurface(0));
    EXPECT_EQ(context.targets[1], filter->GetSecondTarget()->GetTexture2D()->GetSurface(0));
    EXPECT_EQ(context.targets[2], target);
    EXPECT_EQ(context.Count("clear 1 0"), 1);  // only the first target is cleared
    EXPECT_EQ(context.Count("push rs 66"), 1);
    EXPECT_EQ(context.Count("pop rs 66"), 1);
    // Unbalanced pushes would leave later passes drawing into the wrong target.
    EXPECT_EQ(context.Count("push rt"), context.Count("pop rt"));

    // The plane 5 × strength above the screen-fog base, centred on the camera.
    const AppFogVertex& corner = context.strips[0][3];
    // The strip's last corner lies 1000 units out from the camera, and u0 is a tenth of that, 100.
    // The height is 5 x strength 1 above a base of 0.
    EXPECT_FLOAT_EQ(corner.x, 1000.0f);
    EXPECT_FLOAT_EQ(corner.y, 5.0f);
    EXPECT_FLOAT_EQ(corner.u0, 100.0f);
    // Screen corners carry the half-texel offset of the 64 x 32 target and the aspect.
    const AppFogVertex& layer = context.strips[1][3];
    // Half a texel is 0.5 / 64 = 1/128 across and 0.5 / 32 = 1/64 down. u1 carries the aspect of 2
    // that was passed to Record.
    EXPECT_FLOAT_EQ(layer.u0, 1.0f + 1.0f / 128.0f);
    EXPECT_FLOAT_EQ(layer.v0, 1.0f + 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(layer.u1, 2.0f);
    EXPECT_FLOAT_EQ(context.strips[2][0].v0, 1.0f + 1.0f / 64.0f);  // the composite flips v

    // Colour (R, G, B, A byte / 255 × alpha) and the height fog values for a camera at height 10.
    EXPECT_EQ(context.constants[185], (std::vector<zk_float32>{1.0f, 0.0f, 0.0f, 128.0f / 255.0f * 0.5f}));
    // The falloff is a power of two in the camera height: 2 to the power -10, about 0.00098.
    EXPECT_NEAR(context.constants[193][2], std::exp2(-10.0f), 1e-7f);
    EXPECT_FLOAT_EQ(context.constants[184][3], 10.0f);
}

TEST_F(FogDraw, WithoutTheCompositePassTheLayersBlendOntoTheFrame) {
    filter->compositePass = false;
    FogContext context;
    RecordThenReplay(context);
    // The world pass and the layer pass remain, and the layer pass now pushes the frame's own
    // surface as the last target.
    ASSERT_EQ(context.strips.size(), 2u);
    EXPECT_EQ(context.targets.back(), target);
}

TEST_F(FogDraw, APassWithoutItsProgramsIsSkipped) {
    // Added after CreateResources, so the test relies on the program being looked up again when
    // the fog is recorded or replayed.
    services->missing.insert("Fog_Ps.fpo");
    FogContext context;
    RecordThenReplay(context);
    // One pass is dropped and the other two still draw; a pass is not held back by another one's
    // absent program.
    EXPECT_EQ(context.strips.size(), 2u);
}

TEST_F(FogDraw, AFogTextureThatIsNotLoadedGivesAnEmptyStage) {
    services->filters.files[u"gamedata:/Filter/FilterResource.fltbnd"] =
        ZKTest::WriteFilterTextureBinder({{u"x2.tpf", {ZKTest::FilterTexture2D("two", 4, 4)}}});
    ASSERT_TRUE(services->filters.LoadFilterTextures());
    FogContext context;
    RecordThenReplay(context);  // texture 1 id 2 is loaded, texture 2 id 3 is not
    EXPECT_NE(context.stages.at(1), nullptr);
    // at() throws for a stage that was not set, so this also proves that null was bound on purpose
    // instead of leaving an older texture in place.
    EXPECT_EQ(context.stages.at(2), nullptr);
    EXPECT_EQ(context.strips.size(), 3u);
}

TEST_F(FogDraw, TheReplayDrawsTheRecordedFrameNotTheNextUpdate) {
    FogContext context;
    RecordThenReplay(context, [this] {
        filter->screenAlpha = 1.0f;
        filter->screenColour = ZKMT::ZK_COLOR_32{0xFF00FF00u};
        filter->screenContrast = 0.7f;
        // Turning the composite off here must not drop the third strip: the choice of passes
        // belongs to the recorded frame as well.
        filter->compositePass = false;
        filter->Update(0.5f);
    });
    EXPECT_EQ(context.constants[185], (std::vector<zk_float32>{1.0f, 0.0f, 0.0f, 128.0f / 255.0f * 0.5f}));
    // The recorded contrast was still the default 0; reading the live filter would give 0.7.
    EXPECT_FLOAT_EQ(context.constants[195][3], 0.0f);
    EXPECT_EQ(context.strips.size(), 3u);
}

TEST_F(FogDraw, WithoutItsTargetsTheFogDrawsNothing) {
    // Recording still succeeds without targets, as the helper asserts. The replay has to notice it
    // before it pushes any state, which is why the log is expected to be empty too.
    filter->ReleaseResources();
    FogContext context;
    RecordThenReplay(context);
    EXPECT_TRUE(context.strips.empty());
    EXPECT_TRUE(context.log.empty());
}

}  // namespace AppFogFilterTest
