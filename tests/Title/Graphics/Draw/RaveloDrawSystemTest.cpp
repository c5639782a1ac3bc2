// The framework draw system's frame: the stage table, the frame-wide constants, the pass tasks on
// the worker pool, the replay ordered by cost and the dither textures.
#include <gtest/gtest.h>

#include "Title/Graphics/Draw/DrawSystemTestSupport.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Draw/Command/DrawCommandSystem.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/GX/GXDrawSceneManager.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXRenderToTexture.h"
#include "Title/Source/Graphics/Light/GXPointLight.h"
#include "Title/Source/Graphics/Light/GXSpotLight.h"
#include "Title/Source/Graphics/AppModel/RaveloDrawPassContext.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"
#include "Title/Source/Graphics/Draw/RaveloSceneLighting.h"
#include "Title/Source/Graphics/Filter/AppLightFilter.h"
#include "tests/Framework/Draw/Command/DrawCommandTestSupport.h"

namespace RaveloDrawSystemTest {

constexpr zk_int32 kTagState = 1;

// Records the frame's pixel constants and the tags the scene's callbacks set, whether they reach
// it directly or inside executed deferred lists.
class RecordingContext : public IDrawContext {
public:
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        for (zk_uint32 i = 0; i < count; ++i) {
            std::vector<zk_float32> value(data + 4 * i, data + 4 * i + 4);
            pixel.push_back({start + i, value});
        }
    }
    void SetRenderState(zk_int32 index, zk_uint32 value) override {
        if (index == kTagState) tags.push_back(value);
    }
    void ExecuteCommandList(DrawCommandList* list) override {
        if (list == nullptr) return;
        ++executedLists;
        if (watched != nullptr) watchedCounts.push_back(watched->GetRefCount());
        for (const auto& command : DrawCommandTestSupport::Body(list))
            if (command.opcode == DrawCommandFormat::kOpSetRenderState && command.argument == kTagState)
                tags.push_back(command.Read<zk_uint32>());
        list->Release();
    }
    bool BeginQuery(ZKGR::ZKQuery* query) override {
        queries.push_back({'B', query});
        return true;
    }
    bool EndQuery(ZKGR::ZKQuery* query) override {
        queries.push_back({'E', query});
        return true;
    }
    // The records' device callbacks: counted, with room for their blocks.
    void CallWithDeviceContext(DeviceContextFunction, void*, void*) override { ++deviceCalls; }
    void* AllocScratch(zk_uint32 size, zk_uint32 alignment) override {
        return size <= sizeof(scratch) && alignment <= 16 ? scratch : nullptr;
    }
    zk_uintptr GetScratchMark() override { return 0; }
    void SetScratchMark(zk_uintptr) override {}
    std::vector<zk_float32> Pixel(zk_uint32 reg) const {
        for (const auto& [r, value] : pixel)
            if (r == reg) return value;
        return {};
    }
    std::vector<std::pair<zk_uint32, std::vector<zk_float32>>> pixel;
    std::vector<zk_uint32> tags;
    zk_int32 executedLists = 0;
    // A surface whose reference count each executed list notes.
    ZKGR::ZKSurface* watched = nullptr;
    std::vector<zk_int32> watchedCounts;
    zk_int32 deviceCalls = 0;
    std::vector<std::pair<char, ZKGR::ZKQuery*>> queries;
    alignas(16) unsigned char scratch[512];
};

// A scene that records one tagged callback per draw: tag = stage x 100 + pass. It remembers the
// stages and masks it was drawn with, and can report a reflective surface from chosen stages.
struct FakeScene {
    struct Reflection {
        zk_uint32 stage;
        zk_float32 distance;
        Vector4 plane;
        zk_uint32 mask;
    };
    static void Tag(GXDrawExecContext* context, zk_uintptr payload) {
        context->drawContext->SetRenderState(kTagState, static_cast<zk_uint32>(payload & 0xFFFFFFFFu));
    }
    static void Report(GXDrawExecContext* context, zk_uintptr payload) {
        const auto* reflection = reinterpret_cast<const Reflection*>(payload);
        if (RaveloDrawRunnerContext* runner = RaveloDrawRunnerContext::FromExec(context))
            runner->ReportReflectiveSurface(reflection->distance, reflection->plane, reflection->mask);
    }
    void Draw(RaveloDrawPassContext* pass) const {
        pass->SetCommandKey(5, 0);
        const zk_uint32 stage = (pass->CurrentKey() >> 22) & 63u;
        pass->Callback(&Tag, stage * 100 + 5);
        for (const Reflection& r : reflections)
            if (r.stage == stage) pass->Callback(&Report, reinterpret_cast<zk_uintptr>(&r));
        pass->CloseCommand();
        std::lock_guard<std::mutex> lock(mutex);
        draws.push_back({stage, pass->drawMask});
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<Reflection> reflections;
    mutable std::mutex mutex;
    mutable std::vector<std::pair<zk_uint32, zk_uint32>> draws;
    mutable std::vector<std::thread::id> threads;  // the thread of each draw
};

// Replaces the light manager's lights with n shadow-casting spot lights in front of the default
// view, each small enough in the atlas (mask choice 1: the smallest region) that 24 fit.
void SetShadowedSpotLights(RaveloDrawSystem& system, zk_int32 n) {
    GXLightManager& lights = system.GetLightManager();
    lights.Clear();
    for (zk_int32 i = 0; i < n; ++i) {
        GXSpotLight* spot = lights.CreateSpotLight();
        spot->SetShape(0.1f, 10.0f, 1.0f, 1.0f);
        spot->SetMatrix(Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.1f * i, 0, 5, 1}}});
        spot->castsShadow = 1;
        spot->shadowMaskChoice = 1;
    }
}

MtTaskWorkerSettings PoolSettings(zk_int32 workers) {
    MtTaskWorkerSettings settings;
    settings.workerCount = workers;
    settings.stackSize = 0x20000;
    settings.callerTakesPart = true;
    return settings;
}

class DrawSystemFixture : public ::testing::Test {
protected:
    DrawSystemFixture() : m_manager(GetSystemHeapAllocator()), m_system(GetSystemHeapAllocator()), m_pool(GetSystemHeapAllocator()) {}
    void SetUp() override {
        m_device = ZKTest::StartHeadlessDrawSystem(m_system, m_manager);
        ASSERT_NE(m_device, nullptr);
        m_view.InitDefault();
        // Cascades and the reflection have their own cases; the others count only scene stages.
        RaveloDrawScene& state = m_system.GetMainDrawState();
        state.shadowsSwitch = 0;
        // The measured section's GPU timer waits for device callbacks that these contexts keep
        // without running; the scene passes' tests cover it.
        state.measuredSectionSwitch = 0;
        state.reflectionEnabled = 0;
        // These frames are far smaller than the game hands to the workers: with a pool they go to
        // it all the same, which is what most cases here look at.
        m_system.poolFrameEntries = 0;
    }
    void TearDown() override {
        m_system.Finalize();
        if (m_commandsUp) m_commands.Shutdown();
        ZKGR::SetCurrentDrawDevice(nullptr);
        ZKTest::DropDrawDevice(m_device);
        ZKTest::UseGraphicsAllocator(nullptr);
    }
    void UsePool(zk_int32 workers) {
        ASSERT_TRUE(m_pool.Configure(PoolSettings(workers)));
        RaveloDrawSystemServices services = m_system.GetServices();
        services.workerPool = &m_pool;
        m_system.SetServices(services);
    }
    void UseParallelReplay() {
        ASSERT_TRUE(m_commands.Initialize(&m_listAllocator, nullptr, 0));
        m_commandsUp = true;
        RaveloDrawSystemServices services = m_system.GetServices();
        services.drawCommandSystem = &m_commands;
        services.multithreadedRendering = true;
        m_system.SetServices(services);
    }
    std::vector<zk_uint32> DrawnStages() const {
        std::vector<zk_uint32> stages;
        for (const auto& [stage, mask] : m_scene.draws) stages.push_back(stage);
        std::sort(stages.begin(), stages.end());
        return stages;
    }
    zk_int32 DrawFrame(RaveloDrawScene* state = nullptr) {
        RaveloDrawSystem::TDrawScene<FakeScene> scene(&m_scene, 0xFFFFFFFFu);
        return m_system.DrawView(&m_context, m_view, &scene, state != nullptr ? state : &m_system.GetMainDrawState());
    }

    ZKGR::ZKDrawDevice* m_device = nullptr;
    GXDrawSceneManager m_manager;
    RaveloDrawSystem m_system;
    MtTaskWorkerPool m_pool;
    DrawCommandTestSupport::SwitchableAllocator m_listAllocator;
    DrawCommandSystem m_commands;
    bool m_commandsUp = false;
    RecordingContext m_context;
    FakeScene m_scene;
    ViewParam m_view{};
};

TEST_F(DrawSystemFixture, FrameWidePixelRegistersHoldTheirFixedValues) {
    DrawFrame();
    using V = std::vector<zk_float32>;
    EXPECT_EQ(m_context.Pixel(0), (V{1, 1, 1, 1}));
    EXPECT_EQ(m_context.Pixel(1), (V{1, 1, 1, 1}));
    EXPECT_EQ(m_context.Pixel(2), (V{16, 1, 1, 1}));
    EXPECT_EQ(m_context.Pixel(31), (V{1, 1, 1, 1}));
    EXPECT_EQ(m_context.Pixel(199), (V{1, 1, 0, 1}));
}

TEST_F(DrawSystemFixture, ForwardModeRecordsNoLightAccumulationAndNoDynamicShadows) {
    SetShadowedSpotLights(m_system, 3);
    RaveloDrawScene& state = m_system.GetMainDrawState();

    state.renderMode = 0;
    DrawFrame();
    EXPECT_EQ(m_system.GetLastFrameReport().forwardSceneTasks, 1);
    EXPECT_EQ(m_system.GetLastFrameReport().lightAccumulations, 0);
    EXPECT_TRUE(m_system.GetLastFrameReport().dynamicShadowStages.empty());
    EXPECT_EQ(DrawnStages(), (std::vector<zk_uint32>{1, 33, 34, 36})) << "forward draws its depth stage too";

    state.renderMode = 1;
    DrawFrame();
    EXPECT_EQ(m_system.GetLastFrameReport().lightPrePassSceneTasks, 1);
    EXPECT_EQ(m_system.GetLastFrameReport().lightAccumulations, 1);
    EXPECT_EQ(m_system.GetLastFrameReport().dynamicShadowStages, (std::vector<zk_uint32>{6, 7, 8}));
}

TEST_F(DrawSystemFixture, TheReflectionPassNeedsEnabledForcedOrRedrawAndWaterQualityTwo) {
    RaveloDrawScene& state = m_system.GetMainDrawState();
    struct Case {
        zk_uint8 enabled, forced, redraw, anotherWorld;
        zk_int32 water;
        zk_int32 reflect, other;
    };
    for (const Case& c : {Case{1, 1, 0, 0, 2, 1, 0}, Case{1, 0, 1, 0, 3, 1, 0}, Case{1, 0, 0, 0, 4, 0, 0},
                          Case{0, 1, 1, 0, 4, 0, 0}, Case{1, 1, 1, 0, 1, 0, 0}, Case{1, 1, 1, 1, 4, 0, 1}}) {
        state.reflectionEnabled = c.enabled;
        state.reflectionForced = c.forced;
        state.reflectionRedraw = c.redraw;
        state.anotherWorld = c.anotherWorld;
        RaveloDrawSystemServices services = m_system.GetServices();
        services.waterSurfaceQuality = c.water;
        m_system.SetServices(services);
        m_scene.draws.clear();
        DrawFrame();
        const auto& report = m_system.GetLastFrameReport();
        EXPECT_EQ(report.reflectTasks, c.reflect) << int(c.enabled) << int(c.forced) << int(c.redraw) << c.water;
        EXPECT_EQ(report.anotherWorldTasks, c.other);
        const std::vector<zk_uint32> stages = DrawnStages();
        EXPECT_EQ(std::count(stages.begin(), stages.end(), 31u), c.reflect);
        EXPECT_EQ(std::count(stages.begin(), stages.end(), 32u), c.other);
    }
}

// The draw system's own records are made with it, live between Initialize and Finalize, and are
// what DrawView applies (light record 0 and fog record 0, one device callback each).
TEST_F(DrawSystemFixture, TheDrawSystemAppliesItsOwnSceneLightAndFogRecords) {
    RaveloSceneLighting* lighting = m_system.GetOwnSceneLighting();
    ASSERT_NE(lighting, nullptr);
    ASSERT_NE(lighting->GetLight(0), nullptr);
    ASSERT_NE(lighting->GetFogRecord(11), nullptr);
    m_system.GetMainDrawState().measuredSectionSwitch = 0;  // its GPU timer makes device calls of its own
    DrawFrame();
    EXPECT_EQ(m_context.deviceCalls, 2);
    m_system.Finalize();
    EXPECT_EQ(lighting->GetFogRecord(0), nullptr);
}

// A light refresh puts the directional-light filter's present settings into the applied scene
// light records at once, without an update; a disabled filter writes nothing, and the records
// latch all the same.
TEST_F(DrawSystemFixture, ALightRefreshLatchesTheDirectionalLightsPresentSettings) {
    RaveloSceneLighting* lighting = m_system.GetOwnSceneLighting();
    AppLightFilter* filter = m_system.GetMainDrawState().GetLightFilter();
    ASSERT_TRUE(lighting != nullptr && filter != nullptr);
    struct Case {
        bool enabled;
        zk_float32 red;         // light 0's diffuse red, set before the refresh
        zk_float32 latchedRed;  // record 0's applied diffuse red after it
    };
    // A disabled filter leaves the record's own value, which the latch still takes.
    const Case cases[] = {{true, 0.25f, 0.25f}, {false, 0.75f, -1.0f}, {true, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        filter->enabled = c.enabled;
        filter->lights[0].diffuse.v[0] = c.red;
        lighting->GetLight(0)->mainDiffuse.x = -1.0f;
        const zk_uint64 before = m_system.GetLightRefreshCount();
        m_system.RequestLightRefresh();
        EXPECT_EQ(m_system.GetLightRefreshCount(), before + 1);
        EXPECT_FLOAT_EQ(lighting->GetLight(0)->applied.diffuse.x, c.latchedRed) << c.red;
    }
    EXPECT_EQ(m_system.GetEnvironmentLatchCount(), 0u) << "a refresh is no environment update";
}

// The REFLECT pass follows the draw state's own schedule: reflection needs its target, which a
// set-up without flag 0x200 does not make, and the draw state's water quality comes from the
// services.
TEST_F(DrawSystemFixture, TheReflectionPassFollowsTheDrawStatesSchedule) {
    RaveloDrawScene& state = m_system.GetMainDrawState();
    RaveloDrawSceneSetup setup = state.GetSetup();
    setup.featureFlags &= ~0x200u;
    state.Setup(setup);
    state.measuredSectionSwitch = 0;  // set-up turns it back on; see the fixture
    state.reflectionEnabled = 1;  // as if set by hand: still no target, so no pass
    state.reflectionForced = 1;
    DrawFrame();
    EXPECT_EQ(m_system.GetLastFrameReport().reflectTasks, 0);
    EXPECT_EQ(state.GetEnvironment().waterSurfaceQuality, m_system.GetServices().waterSurfaceQuality);
}

// The main stage brackets pass 33 with the draw state's pixel query, begin then end on the same
// ring slot, and records neither with the switch off. (The fixture has no application device, so
// the ring's queries are null; the replayed calls still show.)
TEST_F(DrawSystemFixture, ThePixelQueryBracketsTheMainStagesPass33) {
    DrawFrame();
    ASSERT_EQ(m_context.queries.size(), 2u);
    EXPECT_EQ(m_context.queries[0].first, 'B');
    EXPECT_EQ(m_context.queries[1].first, 'E');
    EXPECT_EQ(m_context.queries[0].second, m_context.queries[1].second);

    m_context.queries.clear();
    m_system.GetMainDrawState().pixelQuerySwitch = 0;
    DrawFrame();
    EXPECT_TRUE(m_context.queries.empty());
}

// The collector holds at most 24 views (stages 6 to 29), so the stage table's end at 30 is never
// reached; asking for more gives no more passes.
TEST_F(DrawSystemFixture, DynamicShadowsFollowTheCollectorsViewsAndStopAtLoadLevelTwelve) {
    struct Case {
        zk_int32 views;
        zk_int32 loadSteps;
        size_t expected;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{24, 0, 24}, Case{26, 0, 24}, Case{5, 11, 5}, Case{5, 12, 0}}) {
        SCOPED_TRACE(testing::Message() << c.views << " views, load steps " << c.loadSteps);
        DrawCommandSystem commands;
        commands.SetLastFrameFreeSize(0);
        for (zk_int32 i = 0; i < c.loadSteps; ++i) commands.UpdateLoadLevel(0.0f);
        RaveloDrawSystemServices services = m_system.GetServices();
        services.drawCommandSystem = &commands;
        m_system.SetServices(services);
        SetShadowedSpotLights(m_system, c.views);
        DrawFrame();
        const auto& stages = m_system.GetLastFrameReport().dynamicShadowStages;
        ASSERT_EQ(stages.size(), c.expected);
        for (size_t i = 0; i < stages.size(); ++i) EXPECT_EQ(stages[i], 6u + i);
        services.drawCommandSystem = nullptr;
        m_system.SetServices(services);
    }
}

TEST_F(DrawSystemFixture, TheShadowAtlasDoublesAboveShadowQualityTwoAndFollowsShadowSettings) {
    DynamicShadowCollector& collector = m_system.GetDynamicShadowCollector();
    EXPECT_EQ(collector.GetConfig().atlasSize, 1024u);
    EXPECT_EQ(collector.GetAtlasPage().GetTarget().GetWidth(), 1024u);

    RaveloDrawSystemServices services = m_system.GetServices();
    services.shadowQuality = 3;
    m_system.SetServices(services);
    m_system.OnSettingsChanged(0x20);
    EXPECT_EQ(collector.GetConfig().atlasSize, 1024u) << "only the shadow bit configures the collector";
    m_system.OnSettingsChanged(0x10);
    EXPECT_EQ(collector.GetConfig().spotRegionSize, 1024u);
    EXPECT_EQ(collector.GetConfig().pointFaceSize, 512u);
    EXPECT_EQ(collector.GetConfig().atlasSize, 2048u);
    EXPECT_EQ(collector.GetAtlasPage().GetTarget().GetWidth(), 2048u);

    // Each frame starts with an empty list, and the passes follow what this frame asked for.
    SetShadowedSpotLights(m_system, 2);
    DrawFrame();
    EXPECT_EQ(collector.GetShadowViewCount(), 2);
    SetShadowedSpotLights(m_system, 1);
    DrawFrame();
    EXPECT_EQ(collector.GetShadowViewCount(), 1);
    EXPECT_EQ(m_system.GetLastFrameReport().dynamicShadowStages, (std::vector<zk_uint32>{6}));

    m_system.Finalize();
    EXPECT_FALSE(collector.GetAtlasPage().IsCreated());
}

TEST_F(DrawSystemFixture, PassesOnTheCallingThreadRecordTheSameCommandsInTheSameKeyOrder) {
    UsePool(4);
    SetShadowedSpotLights(m_system, 6);

    DrawFrame();
    EXPECT_TRUE(m_system.GetLastFrameReport().passesOnWorkers);
    const std::vector<zk_uint32> parallel = m_context.tags;

    m_context.tags.clear();
    m_system.parallelPasses = 0;
    DrawFrame();
    EXPECT_FALSE(m_system.GetLastFrameReport().passesOnWorkers);
    EXPECT_EQ(m_context.tags, parallel);
    // Stage 1 first, the dynamic shadows, the main stage, the scene's first call last.
    EXPECT_EQ(parallel, (std::vector<zk_uint32>{105, 605, 705, 805, 905, 1005, 1105, 3405, 3605}));

    // As the game runs it, a frame after one this small stays on the calling thread, pool or not.
    m_system.parallelPasses = 1;
    m_system.poolFrameEntries = RaveloDrawSystem::kPoolFrameEntries;
    m_context.tags.clear();
    DrawFrame();
    EXPECT_FALSE(m_system.GetLastFrameReport().passesOnWorkers);
    EXPECT_EQ(m_context.tags, parallel);
}

// In a small frame the scene's own two calls (stage 36, then stage 1) are recorded on the
// calling thread before any pass task runs, even when the passes run on workers.
TEST_F(DrawSystemFixture, TheScenesOwnTwoCallsAreRecordedOnTheCallingThreadFirstAndInOrder) {
    UsePool(4);
    SetShadowedSpotLights(m_system, 6);
    for (int frame = 0; frame < 20; ++frame) {
        m_scene.draws.clear();
        m_scene.threads.clear();
        DrawFrame();
        ASSERT_TRUE(m_system.GetLastFrameReport().passesOnWorkers);
        ASSERT_GE(m_scene.draws.size(), 3u);
        EXPECT_EQ(m_scene.draws[0].first, RaveloDrawSystem::kStageSceneFirst) << "frame " << frame;
        EXPECT_EQ(m_scene.draws[1].first, RaveloDrawSystem::kStageSceneSecond) << "frame " << frame;
        EXPECT_EQ(m_scene.threads[0], std::this_thread::get_id());
        EXPECT_EQ(m_scene.threads[1], std::this_thread::get_id());
    }
}

// Each recording thread reuses its own memory from frame to frame: frame after frame on workers
// woken at once, with the replay on them too, the commands and their order stay those of the
// calling thread and nothing runs out.
TEST_F(DrawSystemFixture, ThreadMemoryReusedOverManyFramesRecordsWhatTheCallingThreadDoes) {
    MtTaskWorkerSettings settings = PoolSettings(4);
    settings.callerKeepsMicroseconds = 0;
    ASSERT_TRUE(m_pool.Configure(settings));
    RaveloDrawSystemServices services = m_system.GetServices();
    services.workerPool = &m_pool;
    m_system.SetServices(services);
    UseParallelReplay();
    SetShadowedSpotLights(m_system, 6);
    // Two groups' replays report a reflective surface: what their runner contexts found reaches
    // the calling thread whichever threads made and replayed them.
    m_scene.reflections = {{6, 5.0f, Vector4{0, 1, 0, -2}, 0x1}, {34, 2.0f, Vector4{1, 0, 0, 3}, 0x4}};
    RaveloDrawScene& state = m_system.GetMainDrawState();

    m_system.parallelPasses = 0;
    DrawFrame();
    const std::vector<zk_uint32> reference = m_context.tags;
    ASSERT_FALSE(reference.empty());
    m_system.parallelPasses = 1;
    for (int frame = 0; frame < 100; ++frame) {
        m_context.tags.clear();
        state.reflectionPlane = Vector4{0, 0, 0, 0};
        DrawFrame();
        ASSERT_TRUE(m_system.GetLastFrameReport().passesOnWorkers);
        ASSERT_FALSE(m_system.GetLastFrameReport().largeFrame);  // a small frame
        ASSERT_EQ(m_context.tags, reference) << "frame " << frame;
        ASSERT_EQ(state.reflectionFound, 1) << "frame " << frame;
        ASSERT_EQ(state.reflectionMask, 0x5) << "frame " << frame;
        ASSERT_EQ(state.reflectionPlane.x, 1.0f) << "frame " << frame;
        ASSERT_EQ(state.reflectionPlane.w, 3.0f) << "frame " << frame;
        ASSERT_EQ(m_manager.GetLastDroppedCommandCount(), 0u) << "frame " << frame;
    }
}

// Whatever the number of workers, the replay tasks that make, fill and free their groups'
// contexts on their own threads hand the calling thread the same commands in the same order and
// the same reflection findings, frame after frame.
TEST_F(DrawSystemFixture, ReplayOnAnyNumberOfWorkersGivesTheCallingThreadsCommandsAndFindings) {
    UseParallelReplay();
    SetShadowedSpotLights(m_system, 6);
    m_scene.reflections = {{6, 5.0f, Vector4{0, 1, 0, -2}, 0x1}, {34, 2.0f, Vector4{1, 0, 0, 3}, 0x4}};
    RaveloDrawScene& state = m_system.GetMainDrawState();
    m_system.parallelPasses = 0;
    DrawFrame();
    const std::vector<zk_uint32> reference = m_context.tags;
    ASSERT_FALSE(reference.empty());
    m_system.parallelPasses = 1;
    for (zk_int32 workers : {1, 2, 3, 4, 6}) {
        MtTaskWorkerSettings settings = PoolSettings(workers);
        settings.callerKeepsMicroseconds = 0;
        ASSERT_TRUE(m_pool.Configure(settings));
        RaveloDrawSystemServices services = m_system.GetServices();
        services.workerPool = &m_pool;
        m_system.SetServices(services);
        for (int frame = 0; frame < 30; ++frame) {
            m_context.tags.clear();
            state.reflectionFound = 0;
            state.reflectionMask = 0;
            state.reflectionPlane = Vector4{0, 0, 0, 0};
            DrawFrame();
            const RaveloDrawSystem::FrameReport& report = m_system.GetLastFrameReport();
            ASSERT_TRUE(report.parallelReplay) << workers << " workers, frame " << frame;
            ASSERT_EQ(report.droppedGroups, 0u) << workers << " workers, frame " << frame;
            ASSERT_EQ(m_context.tags, reference) << workers << " workers, frame " << frame;
            ASSERT_EQ(state.reflectionFound, 1) << workers << " workers, frame " << frame;
            ASSERT_EQ(state.reflectionMask, 0x5) << workers << " workers, frame " << frame;
            ASSERT_EQ(state.reflectionPlane.x, 1.0f) << workers << " workers, frame " << frame;
            ASSERT_EQ(state.reflectionPlane.w, 3.0f) << workers << " workers, frame " << frame;
        }
    }
}

// A replay task that cannot make its group's runner context frees the deferred one it made and
// leaves the group out, counted; the next frame, with memory again, replays every group. The
// threads' arenas cannot be made either, so the contexts are asked of the heap.
TEST_F(DrawSystemFixture, AGroupWhoseRunnerContextCannotBeMadeOnAWorkerIsLeftOutAndCounted) {
    class NoRunnerContexts : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
    public:
        NoRunnerContexts() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
        void* Allocate(zk_size_t size) override {
            return Refused(size) ? nullptr : ZKForwardingAllocatorTo::Allocate(size);
        }
        void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
            return Refused(size) ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
        }
        std::atomic<bool> dry{true};

    private:
        // A block of the arenas' size is refused unless it is the frame's own block, made first
        // when both have one size.
        bool Refused(zk_size_t size) {
            if (!dry.load()) return false;
            if (size == sizeof(RaveloDrawRunnerContext)) return true;
            return size == RaveloDrawSystem::kThreadArenaBytes &&
                   (size != RaveloDrawSystem::kFrameAllocatorBytes || frameBlockMade.exchange(true));
        }
        std::atomic<bool> frameBlockMade{false};
    } temporary;
    MtTaskWorkerSettings settings = PoolSettings(4);
    settings.callerKeepsMicroseconds = 0;
    ASSERT_TRUE(m_pool.Configure(settings));
    RaveloDrawSystemServices services = m_system.GetServices();
    services.workerPool = &m_pool;
    m_system.SetServices(services);
    UseParallelReplay();
    SetShadowedSpotLights(m_system, 6);
    m_system.parallelPasses = 0;
    DrawFrame();
    const std::vector<zk_uint32> reference = m_context.tags;
    ASSERT_FALSE(reference.empty());

    services = m_system.GetServices();
    ZKKR::ZKAllocator* const heap = services.temporaryAllocator;
    services.temporaryAllocator = &temporary;
    m_system.SetServices(services);
    m_system.parallelPasses = 1;
    m_context.tags.clear();
    const zk_int32 listsBefore = m_context.executedLists;
    DrawFrame();
    const RaveloDrawSystem::FrameReport& report = m_system.GetLastFrameReport();
    ASSERT_TRUE(report.parallelReplay);
    EXPECT_GT(report.groupCount, 0u);
    EXPECT_EQ(report.droppedGroups, report.groupCount);
    EXPECT_EQ(m_context.executedLists, listsBefore);

    temporary.dry = false;
    m_context.tags.clear();
    DrawFrame();
    EXPECT_EQ(m_system.GetLastFrameReport().droppedGroups, 0u);
    EXPECT_EQ(m_context.tags, reference);
    // The frame memory taken from it goes back while it lives: the next frame takes its own.
    services = m_system.GetServices();
    services.temporaryAllocator = heap;
    m_system.SetServices(services);
    DrawFrame();
}

// A frame as large as a game's (more key entries than kLargeFrameEntries) makes the next frames
// wake the workers as each list starts, for the passes, the merge's parts and the replay, and
// start the passes on them, the scene's second call first among them, while the calling thread
// records the scene's first call: their commands and order stay those of the calling thread.
TEST_F(DrawSystemFixture, LargeFramesOnWorkersWokenAtOnceRecordWhatTheCallingThreadDoes) {
    struct ManyCommandsScene {
        void Draw(RaveloDrawPassContext* pass) const {
            const zk_uint32 stage = (pass->CurrentKey() >> 22) & 63u;
            for (zk_uint32 i = 0; i < 1000; ++i) {
                // Eight passes interleaved, as a scene's materials are.
                pass->SetCommandKey(5 + (i & 7u), i);
                pass->Callback(&FakeScene::Tag, stage * 1000 + i);
                pass->CloseCommand();
            }
            std::lock_guard<std::mutex> lock(mutex);
            draws.push_back({stage, std::this_thread::get_id()});
        }
        // The stages of the scene's own two calls, in the order they were drawn, by any thread
        // (callerOnly: by the calling thread).
        std::vector<zk_uint32> SceneCalls(bool callerOnly) const {
            std::vector<zk_uint32> calls;
            for (const auto& draw : draws)
                if ((!callerOnly || draw.second == std::this_thread::get_id()) &&
                    (draw.first == RaveloDrawSystem::kStageSceneFirst || draw.first == RaveloDrawSystem::kStageSceneSecond))
                    calls.push_back(draw.first);
            return calls;
        }
        mutable std::mutex mutex;
        mutable std::vector<std::pair<zk_uint32, std::thread::id>> draws;
    };
    UsePool(4);
    UseParallelReplay();
    SetShadowedSpotLights(m_system, 6);
    // As the game runs it: these frames are large enough for the workers.
    m_system.poolFrameEntries = RaveloDrawSystem::kPoolFrameEntries;
    ManyCommandsScene many;
    RaveloDrawSystem::TDrawScene<ManyCommandsScene> scene(&many, 0xFFFFFFFFu);
    RaveloDrawScene* state = &m_system.GetMainDrawState();

    m_system.parallelPasses = 0;
    m_system.DrawView(&m_context, m_view, &scene, state);
    // The first frame has no last frame to go by.
    EXPECT_FALSE(m_system.GetLastFrameReport().largeFrame);
    const std::vector<zk_uint32> reference = m_context.tags;
    ASSERT_GE(m_manager.GetMergedCount(), RaveloDrawSystem::kLargeFrameEntries);
    ASSERT_GE(m_manager.GetMergedCount(), RaveloDrawSystem::kPoolFrameEntries);
    EXPECT_EQ(m_system.GetLastFrameReport().sceneCallTasks, 0);
    m_system.parallelPasses = 1;
    // With no worker at all the calling thread records the listed call after its own.
    for (zk_int32 workers : {4, 1, 0}) {
        UsePool(workers);
        for (int frame = 0; frame < 20; ++frame) {
            SCOPED_TRACE(testing::Message() << workers << " workers");
            m_context.tags.clear();
            many.draws.clear();
            m_system.DrawView(&m_context, m_view, &scene, state);
            ASSERT_TRUE(m_system.GetLastFrameReport().largeFrame) << "frame " << frame;
            ASSERT_EQ(m_system.GetLastFrameReport().sceneCallTasks, 1) << "frame " << frame;
            // The calling thread draws the first call before anything else; the second is drawn once,
            // by whichever thread took its task.
            const std::vector<zk_uint32> byCaller = many.SceneCalls(true);
            ASSERT_FALSE(byCaller.empty()) << "frame " << frame;
            ASSERT_EQ(byCaller[0], RaveloDrawSystem::kStageSceneFirst) << "frame " << frame;
            std::vector<zk_uint32> calls = many.SceneCalls(false);
            std::sort(calls.begin(), calls.end());
            ASSERT_EQ(calls, (std::vector<zk_uint32>{RaveloDrawSystem::kStageSceneSecond,
                                                     RaveloDrawSystem::kStageSceneFirst}))
                << "frame " << frame;
            ASSERT_TRUE(m_system.GetLastFrameReport().parallelReplay);
            ASSERT_TRUE(m_system.GetLastFrameReport().passesOnWorkers);
            ASSERT_EQ(m_context.tags, reference) << "frame " << frame;
            ASSERT_EQ(m_manager.GetLastDroppedCommandCount(), 0u) << "frame " << frame;
        }
    }

    // Near the threshold the frames do not switch from one way to the other every frame: on the
    // workers they stay there while the last frame had seven eighths of it, and on the calling
    // thread until it had all of it.
    UsePool(4);
    const zk_uint32 entries = m_manager.GetMergedCount();
    auto expectWay = [&](bool onWorkers, const char* what) {
        for (int frame = 0; frame < 5; ++frame) {
            m_context.tags.clear();
            m_system.DrawView(&m_context, m_view, &scene, state);
            ASSERT_EQ(m_system.GetLastFrameReport().passesOnWorkers, onWorkers) << what << ", frame " << frame;
            ASSERT_EQ(m_context.tags, reference) << what << ", frame " << frame;
            ASSERT_EQ(m_manager.GetMergedCount(), entries) << what << ", frame " << frame;
        }
    };
    m_system.poolFrameEntries = entries;
    expectWay(true, "at the threshold");
    m_system.poolFrameEntries = entries + 1;
    expectWay(true, "just below it, after frames on the workers");
    m_system.poolFrameEntries = entries + entries / 4;
    m_system.DrawView(&m_context, m_view, &scene, state);
    expectWay(false, "below seven eighths of it");
    m_system.poolFrameEntries = entries + 1;
    expectWay(false, "just below it, after frames on the calling thread");
}

TEST_F(DrawSystemFixture, TheSceneMaskIsAndedIntoThePassContextsDrawMask) {
    RaveloDrawSystem::TDrawScene<FakeScene> scene(&m_scene, 0xF0u);
    RaveloDrawPassContext pass;
    scene.Draw(&pass, 0x3Cu);
    EXPECT_EQ(pass.drawMask, 0x30u);

    struct Case {
        zk_uint8 full, keep04, keep02;
        zk_uint32 mask;
    };
    for (const Case& c : {Case{1, 1, 1, 255}, Case{0, 1, 1, 247}, Case{1, 0, 1, 251}, Case{1, 1, 0, 253},
                          Case{0, 0, 0, 241}}) {
        m_system.sceneMaskFull = c.full;
        m_system.sceneMaskKeep04 = c.keep04;
        m_system.sceneMaskKeep02 = c.keep02;
        EXPECT_EQ(m_system.GetGameSceneMask(), c.mask) << int(c.full) << int(c.keep04) << int(c.keep02);
    }
    EXPECT_EQ(RaveloDrawSystem::kCubeCaptureSceneMask, 23u);
}

TEST_F(DrawSystemFixture, ReflectionFeedbackKeepsTheNearestSurfaceAndAFrameWithoutOneKeepsThePlane) {
    UsePool(4);
    UseParallelReplay();
    SetShadowedSpotLights(m_system, 2);
    RaveloDrawScene& state = m_system.GetMainDrawState();

    // Two groups report; the nearer plane wins and the masks are ORed.
    m_scene.reflections = {{6, 5.0f, Vector4{0, 1, 0, -2}, 0x1}, {34, 2.0f, Vector4{1, 0, 0, 3}, 0x4}};
    DrawFrame();
    EXPECT_EQ(state.reflectionFound, 1);
    EXPECT_EQ(state.reflectionPlane.x, 1.0f);
    EXPECT_EQ(state.reflectionPlane.w, 3.0f);
    EXPECT_EQ(state.reflectionMask, 0x5);

    m_scene.reflections.clear();
    DrawFrame();
    EXPECT_EQ(state.reflectionFound, 0);
    EXPECT_EQ(state.reflectionPlane.x, 1.0f);
    EXPECT_EQ(state.reflectionPlane.w, 3.0f);
}

TEST_F(DrawSystemFixture, ParallelReplayExecutesTheGroupsListsInKeyOrder) {
    UsePool(4);
    UseParallelReplay();
    SetShadowedSpotLights(m_system, 4);
    DrawFrame();
    const auto& report = m_system.GetLastFrameReport();
    ASSERT_TRUE(report.parallelReplay);
    EXPECT_EQ(report.droppedGroups, 0u);
    EXPECT_EQ(m_context.executedLists, static_cast<zk_int32>(report.groupCount));
    EXPECT_EQ(m_context.tags, (std::vector<zk_uint32>{105, 605, 705, 805, 905, 3405, 3605}));
}

// A group's deferred context counts the targets its replay sets, while its ended list does not:
// the context lives until its list has executed, so a target only it holds is still there.
TEST_F(DrawSystemFixture, TheReplaysContextsHoldTheirTargetsUntilTheirListsExecuted) {
    struct TargetScene {
        static void SetTarget(GXDrawExecContext* context, zk_uintptr payload) {
            context->drawContext->SetRenderTarget(1, reinterpret_cast<ZKGR::ZKSurface*>(payload));
        }
        void Draw(RaveloDrawPassContext* pass) const {
            pass->SetCommandKey(5, 0);
            pass->Callback(&SetTarget, reinterpret_cast<zk_uintptr>(surface));
            pass->CloseCommand();
            ++draws;
        }
        ZKGR::ZKSurface* surface;
        mutable std::atomic<zk_int32> draws{0};
    };
    UsePool(4);
    UseParallelReplay();
    GXRenderToTexture target(GetSystemHeapAllocator());
    ASSERT_TRUE(target.Create(16, 16, kGXFormatA8R8G8B8, kGXFormatNone));
    ZKGR::ZKSurface* surface = target.GetColorSurface();
    ASSERT_NE(surface, nullptr);
    const zk_int32 before = surface->GetRefCount();
    TargetScene targetScene{surface};
    RaveloDrawSystem::TDrawScene<TargetScene> scene(&targetScene, 0xFFFFFFFFu);
    m_context.watched = surface;
    m_system.DrawView(&m_context, m_view, &scene, &m_system.GetMainDrawState());
    ASSERT_TRUE(m_system.GetLastFrameReport().parallelReplay);
    // The contexts that set it still hold it when the first list executes (were they gone, it
    // would be back to its own count), and let go once the lists have executed.
    ASSERT_GT(targetScene.draws.load(), 0);
    ASSERT_FALSE(m_context.watchedCounts.empty());
    EXPECT_GT(m_context.watchedCounts.front(), before);
    EXPECT_EQ(surface->GetRefCount(), before);
    m_context.watched = nullptr;
}

TEST_F(DrawSystemFixture, CostliestGroupsAreQueuedFirstButExecutedInKeyOrder) {
    UseParallelReplay();
    SetShadowedSpotLights(m_system, 3);
    RaveloDrawScene& state = m_system.GetMainDrawState();
    RaveloDrawGroupStatistics* stage7 = state.GetGroupStatistics(7, 0);
    RaveloDrawGroupStatistics* stage34 = state.GetGroupStatistics(34, 0);
    if (stage7 == nullptr || stage34 == nullptr) GTEST_SKIP() << "the draw state keeps no statistics yet";
    const zk_uint64 before7 = state.GetGroupSortValue(7, 0);
    stage7->Add(1000000000ull);  // far above anything a frame measures
    stage34->Add(1000000ull);
    ASSERT_GT(state.GetGroupSortValue(7, 0), before7);
    DrawFrame();
    const auto& report = m_system.GetLastFrameReport();
    // Groups in key order: 1, 6, 7, 8, 34, 36. Stage 7 (index 2) goes first, then stage 34.
    ASSERT_GE(report.execTaskOrder.size(), 2u);
    EXPECT_EQ(report.execTaskOrder[0], 2u);
    EXPECT_EQ(report.execTaskOrder[1], 4u);
    EXPECT_EQ(m_context.tags, (std::vector<zk_uint32>{105, 605, 705, 805, 3405, 3605}));
}

// Model requests point back at the pass that queued them and read it at replay.
struct PassReadingScene {
    static void Read(GXDrawExecContext* context, zk_uintptr pass) {
        RaveloDrawPassContext* live = RaveloDrawPassContext::FromList(reinterpret_cast<GXDrawCommandList*>(pass));
        context->drawContext->SetRenderState(kTagState, live != nullptr ? live->drawMask : 0xDEADu);
    }
    void Draw(RaveloDrawPassContext* pass) const {
        pass->SetCommandKey(5, 0);
        pass->Callback(&Read, reinterpret_cast<zk_uintptr>(static_cast<GXDrawCommandList*>(pass)));
        pass->CloseCommand();
    }
};

TEST_F(DrawSystemFixture, PassContextsLiveUntilTheirCommandsReplay) {
    UsePool(4);
    PassReadingScene scene;
    RaveloDrawSystem::TDrawScene<PassReadingScene> drawScene(&scene, 0x7Fu);
    for (bool parallel : {false, true}) {
        if (parallel) UseParallelReplay();
        m_context.tags.clear();
        m_system.DrawView(&m_context, m_view, &drawScene, &m_system.GetMainDrawState());
        EXPECT_EQ(m_context.tags, (std::vector<zk_uint32>{0x7F, 0x7F, 0x7F})) << parallel;
    }
}

// Tags each stage's replay with the width of the previous view its runner context holds.
struct PreviousViewReadingScene {
    static void Read(GXDrawExecContext* context, zk_uintptr) {
        const RaveloDrawRunnerContext* runner = RaveloDrawRunnerContext::FromExec(context);
        context->drawContext->SetRenderState(kTagState, runner != nullptr ? runner->previousView.width : 0xDEADu);
    }
    void Draw(RaveloDrawPassContext* pass) const {
        pass->SetCommandKey(5, 0);
        pass->Callback(&Read, 0);
        pass->CloseCommand();
    }
};

// The second frame of a draw state replays every stage (1, 34, 36) with the first frame's view as
// the previous view, on both replay paths. At stage 34 the scene draws after the pass-3 marker,
// which starts a group (and a runner context) of its own in the parallel replay.
TEST_F(DrawSystemFixture, EveryStageReplaysWithTheLastFramesView) {
    UsePool(2);
    PreviousViewReadingScene scene;
    RaveloDrawSystem::TDrawScene<PreviousViewReadingScene> drawScene(&scene, 0xFFu);
    for (bool parallel : {false, true}) {
        if (parallel) UseParallelReplay();
        RaveloDrawScene state(GetSystemHeapAllocator());
        ViewParam first = m_view;
        first.width = 321;
        m_system.DrawView(&m_context, first, &drawScene, &state);
        m_context.tags.clear();
        m_system.DrawView(&m_context, m_view, &drawScene, &state);
        EXPECT_EQ(m_context.tags, (std::vector<zk_uint32>{321, 321, 321})) << parallel;
    }
}

// The lights: DrawView answers how many the view collected (none with the lights switch off),
// Update flickers them and Finalize lets them go.
TEST_F(DrawSystemFixture, DrawViewAnswersTheLightsTheViewCollects) {
    GXLightManager& lights = m_system.GetLightManager();
    GXPointLight* front = lights.CreatePointLight(Vector4{0, 0, 10, 1});
    lights.CreatePointLight(Vector4{0, 0, -50, 1});
    lights.CreatePointLight(Vector4{1, 0, 12, 1})->enabled = 0;
    lights.CreateSpotLight()->SetMatrix(Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 5, 1}}});
    EXPECT_EQ(DrawFrame(), 2);
    m_system.GetMainDrawState().lightsSwitch = 0;
    EXPECT_EQ(DrawFrame(), 0);

    front->GetFlicker().periodMin = front->GetFlicker().periodMax = 1.0f;
    m_system.Update(0.25f);
    m_system.Update(0.25f);
    EXPECT_EQ(front->GetFlicker().period, 1.0f);
    m_system.Finalize();
    EXPECT_EQ(lights.GetLightCount(), 0u);
}

TEST_F(DrawSystemFixture, SizeAndSettingsChangesSetTheMainStateUpAgain) {
    RaveloDrawScene& state = m_system.GetMainDrawState();
    EXPECT_EQ(state.GetSetup().width, 1280u);
    state.measuredSectionSwitch = 0;  // turned off after set-up: a new size keeps it off
    state.frameCounter = 7;
    m_system.OnScreenSizeChanged(1920, 1080);
    EXPECT_EQ(state.GetSetup().width, 1920u);
    EXPECT_EQ(state.GetSetup().height, 1080u);
    EXPECT_TRUE(state.IsSetUp());
    EXPECT_EQ(state.measuredSectionSwitch, 0);
    EXPECT_EQ(state.frameCounter, 7);
    m_system.OnScreenSizeChanged(0, 1080);  // no size: nothing changes
    EXPECT_EQ(state.GetSetup().width, 1920u);
    m_system.OnSettingsChanged(0x1000);
    EXPECT_EQ(state.GetSetup().width, 1920u);
    EXPECT_TRUE(state.IsSetUp());
}

// Logs the render states the replay saves, sets and restores, between the scene's tags.
class StateLogContext : public RecordingContext {
public:
    void SetRenderState(zk_int32 index, zk_uint32 value) override {
        RecordingContext::SetRenderState(index, value);
        log.push_back(index == kTagState ? "tag " + std::to_string(value)
                                         : "set " + std::to_string(index) + "=" + std::to_string(value));
    }
    void PushRenderState(zk_int32 index) override { log.push_back("push " + std::to_string(index)); }
    void PopRenderState(zk_int32 index) override { log.push_back("pop " + std::to_string(index)); }
    std::vector<std::string> Touching(const std::vector<std::string>& states) const {
        std::vector<std::string> out;
        for (const std::string& entry : log)
            for (const std::string& state : states)
                if (entry.find(" " + state) != std::string::npos || entry == "tag 605") {
                    out.push_back(entry);
                    break;
                }
        return out;
    }
    std::vector<std::string> log;
};

// Mode 0 brackets the shadow's casters with the depth biases (bits 0x38000080 and 3.0) and
// restores them at pass 63; mode 1 touches neither.
TEST_F(DrawSystemFixture, DynamicShadowPassesSetTheDepthBiasesOnlyInShadowMapModeZero) {
    SetShadowedSpotLights(m_system, 1);
    // Mask choice 0 asks for the casters with mask 14; the motion pass, which saves state 56 too,
    // stays off.
    m_system.GetLightManager().GetLight(0)->shadowMaskChoice = 0;
    m_system.GetMainDrawState().halfSize1Switch = 0;
    for (zk_uint32 mode : {0u, 1u}) {
        DynamicShadowConfig config;
        config.SetDefaults();
        config.shadowMapMode = mode;
        m_system.GetDynamicShadowCollector().Configure(config);
        StateLogContext context;
        RaveloDrawSystem::TDrawScene<FakeScene> scene(&m_scene, 0xFFFFFFFFu);
        m_system.DrawView(&context, m_view, &scene, &m_system.GetMainDrawState());
        const std::vector<std::string> expected =
            mode == 0 ? std::vector<std::string>{"push 56", "push 55", "set 56=" + std::to_string(0x38000080u),
                                                 "set 55=" + std::to_string(0x40400000u), "tag 605", "pop 56",
                                                 "pop 55"}
                      : std::vector<std::string>{"tag 605"};
        EXPECT_EQ(context.Touching({"55", "56"}), expected) << "mode " << mode;
    }
    // The casters draw with mask 14 unless the light asks for mask 2.
    const auto shadowDraw = std::find_if(m_scene.draws.begin(), m_scene.draws.end(),
                                         [](const auto& draw) { return draw.first == 6; });
    ASSERT_NE(shadowDraw, m_scene.draws.end());
    EXPECT_EQ(shadowDraw->second, 14u);
}

// The REFLECT pass drops mask bit 0x08 without governor feature 10 and 0x10 without feature 11.
TEST_F(DrawSystemFixture, TheReflectionPassClearsTheMaskBitsOfTheGovernorsMissingFeatures) {
    RaveloDrawScene& state = m_system.GetMainDrawState();
    struct Case {
        bool feature10, feature11;
        zk_uint32 mask;
    };
    for (const Case& c : {Case{true, true, 0xFF}, Case{false, true, 0xF7}, Case{true, false, 0xEF},
                          Case{false, false, 0xE7}}) {
        RaveloDrawSceneEnvironment environment = state.GetEnvironment();
        environment.governorFeatures = 0xFFFFFFFFu & ~(c.feature10 ? 0u : 1u << 10) & ~(c.feature11 ? 0u : 1u << 11);
        state.SetEnvironment(environment);
        state.reflectionEnabled = 1;
        state.reflectionForced = 1;
        state.reflectionMask = 0xFF;
        m_scene.draws.clear();
        DrawFrame();
        const auto reflect = std::find_if(m_scene.draws.begin(), m_scene.draws.end(),
                                          [](const auto& draw) { return draw.first == 31; });
        ASSERT_NE(reflect, m_scene.draws.end()) << c.feature10 << c.feature11;
        EXPECT_EQ(reflect->second, c.mask) << c.feature10 << c.feature11;
    }
}

// The reflected camera sits mirrored in the plane, whatever the plane's scale; a plane without a
// normal mirrors nothing.
TEST(RaveloDrawSystemReflection, TheReflectedCameraIsTheMirrorImageInTheNormalisedPlane) {
    struct Case {
        Vector4 plane;
        zk_float32 cameraY, mirroredY;
    };
    for (const Case& c : {Case{{0, 1, 0, 0}, 5, -5}, Case{{0, 2, 0, -4}, 5, -1}, Case{{0, -3, 0, 3}, 4, -2},
                          Case{{0, 0, 0, 7}, 5, 5}}) {
        Matrix44 camera = CameraIdentityMatrix();
        camera.row[3] = Vector4{1, c.cameraY, 2, 1};
        const Matrix44 view = Matrix44::Inverse(&camera);
        const Matrix44 mirrored = RaveloDrawSystem::ReflectCameraMatrix(view, c.plane);
        EXPECT_NEAR(mirrored.row[3].x, 1.0f, 1e-5f);
        EXPECT_NEAR(mirrored.row[3].y, c.mirroredY, 1e-5f) << c.plane.y << " " << c.plane.w;
        EXPECT_NEAR(mirrored.row[3].z, 2.0f, 1e-5f);
    }
}

// Remembers where the scene copy went.
class CopyServices : public GXFilterServices {
public:
    ZKGR::ZKShader* FindShader(const zk_wchar*) const override { return nullptr; }
    ZKGR::ZKShader* GetQuadVertexShader() const override { return nullptr; }
    void DrawFullScreenQuad(IDrawContext*, zk_float32, zk_float32, zk_float32, zk_float32) const override {}
    void DrawFullScreenQuadAtDepth(IDrawContext*, zk_float32, zk_float32, zk_float32, zk_float32,
                                   zk_float32) const override {}
    void CopyScreenToTexture(IDrawContext*) const override {}
    ZKGR::ZKTexture2D* GetScreenTexture() const override { return screen; }
    void CopyTexture(IDrawContext*, ZKGR::ZKSurface* target, ZKGR::ZKTexture2D* source) const override {
        copies.push_back({target, source});
    }
    ZKGR::ZKTexture2D* screen = nullptr;
    mutable std::vector<std::pair<ZKGR::ZKSurface*, ZKGR::ZKTexture2D*>> copies;
};

// The scene copy takes the colour-15 texture into half-size target 3, or into the screen texture
// while that target is not ready; the choice is made when the frame is recorded.
TEST_F(DrawSystemFixture, TheSceneCopyGoesToTheScreenTextureWhileHalfSizeTarget3IsNotReady) {
    CopyServices services;
    GXRenderToTexture screen(GetSystemHeapAllocator());
    ASSERT_TRUE(screen.Create(16, 16, kGXFormatA8R8G8B8, kGXFormatNone));
    services.screen = screen.GetColorTexture();
    RaveloDrawScene state(GetSystemHeapAllocator(), &services);
    RaveloDrawSceneSetup setup = m_system.GetMainDrawState().GetSetup();
    setup.width = 64;
    setup.height = 32;
    ASSERT_TRUE(state.Setup(setup));
    state.shadowsSwitch = 0;
    ZKGR::ZKTexture2D* colour15 = state.GetTarget(RaveloDrawScene::kTargetFullColour15).GetColorTexture();
    ASSERT_NE(colour15, nullptr);
    for (zk_uint8 ready : {1, 0}) {
        services.copies.clear();
        state.halfSize3Ready = ready;
        state.sceneCopyRequest = 1;
        DrawFrame(&state);
        ZKGR::ZKSurface* expected = ready != 0 ? state.GetTarget(RaveloDrawScene::kTargetHalf3).GetColorSurface()
                                               : services.screen->GetSurface(0);
        ASSERT_NE(expected, nullptr);
        ASSERT_EQ(services.copies.size(), 1u) << int(ready);
        EXPECT_EQ(services.copies[0].first, expected) << int(ready);
        EXPECT_EQ(services.copies[0].second, colour15);
    }
    state.Release();
}

TEST(RaveloDrawSystemReplay, GroupsAreOrderedByUnsignedCostLargestFirstAndStably) {
    const zk_uint64 top = 0x8000000000000001ull;  // above the signed range
    const zk_uint64 costs[] = {5, 0, top, 5, 7, 0, 5};
    zk_uint32 order[7];
    RaveloDrawSystem::OrderGroupsByCost(costs, 7, order);
    EXPECT_EQ(std::vector<zk_uint32>(order, order + 7), (std::vector<zk_uint32>{2, 4, 0, 3, 6, 1, 5}));
}

TEST(RaveloDrawSystemDither, TexturesHoldTheOrderedDitherInOneByteTexels) {
    ZKTest::CountingAllocator allocator;
    ZKTest::UseGraphicsAllocator(&allocator);
    ZKGR::ZKDrawDevice* device = ZKTest::MakeDrawDevice(&allocator, ZKTest::SmallWindowedParams());
    ASSERT_NE(device, nullptr);
    {
        RaveloDrawSystem system(&allocator);
        RaveloDrawSystemServices services;
        services.device = device;
        system.SetServices(services);
        ASSERT_TRUE(system.Initialize());
        // Rows of textures 0 and 1 as bytes ((D + 5t) mod 16) x 17.
        const zk_uint8 expected[2][4][4] = {
            {{0, 136, 34, 170}, {204, 68, 238, 102}, {51, 187, 17, 153}, {255, 119, 221, 85}},
            {{85, 221, 119, 255}, {17, 153, 51, 187}, {136, 0, 102, 238}, {68, 204, 34, 170}},
        };
        for (zk_int32 t = 0; t < RaveloDrawSystem::kDitherTextureCount; ++t) {
            ZKGR::ZKTexture2D* texture = system.GetDitherTexture(t);
            ASSERT_NE(texture, nullptr);
            IDirect3DTexture9* native = texture->GetNativeTexture();
            D3DSURFACE_DESC desc{};
            ASSERT_EQ(native->GetLevelDesc(0, &desc), D3D_OK);
            EXPECT_EQ(desc.Format, D3DFMT_L8);
            EXPECT_EQ(desc.Width, 4u);
            EXPECT_EQ(native->GetLevelCount(), 1u);
            D3DLOCKED_RECT locked{};
            ASSERT_EQ(native->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
            const auto* bytes = static_cast<const zk_uint8*>(locked.pBits);
            for (zk_uint32 y = 0; y < 4; ++y)
                for (zk_uint32 x = 0; x < 4; ++x) {
                    const zk_uint8 texel = bytes[y * locked.Pitch + x];
                    if (t < 2) {
                        EXPECT_EQ(texel, expected[t][y][x]) << t << " " << x << "," << y;
                    }
                    EXPECT_EQ(texel, RaveloDrawSystem::DitherValue(t, x, y));
                }
            native->UnlockRect(0);
        }
        system.Finalize();
        EXPECT_EQ(system.GetDitherTexture(0), nullptr);
    }
    ZKTest::DropDrawDevice(device);
    ZKTest::UseGraphicsAllocator(nullptr);
    EXPECT_EQ(allocator.live, 0);
}

}  // namespace RaveloDrawSystemTest
