// The framework's adapter: the unit quad and sphere meshes, camera matrices, the node kinds'
// state picks, the capped pre-roll and the frame's step through the effect library, the
// release list, definitions by id, and the action handlers' dispatch.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandlerPreprocessor.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/FXRecordingEntity.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "SfxFramework/SfxPassTestSupport.h"
#include "SfxFramework/Source/Adapter/SfxFxActionHandler.h"
#include "Fixtures/SfxOneStateEffects.h"
#include "SfxFramework/Source/Adapter/SfxFxAdapterBase.h"
#include "SfxFramework/Source/Adapter/SfxFxMeshes.h"
#include "SfxFramework/Source/Command/SfxCommandBuffer.h"
#include "SfxFramework/Source/Entity/DrawEntityReleaseList.h"
#include "SfxFramework/Source/Pass/SfxFxUpdateDrawPass.h"
#include "SfxFramework/Source/Util/SfxFxRoutines.h"

namespace SfxFxAdapterTestDetail {

// The adapter's definitions by id, without binders: every id gets a definition of its own (one
// state, no actions, no transitions), kept until the lookup goes; definitions added by hand take
// precedence. It must go before the effect library shuts down.
class DefinitionLookup : public SfxFxResourceLookup {
public:
    // Not owned; it must outlive the managers that cache it.
    void AddDefinition(FFX::FXObjectType* definition) { m_definitions[definition->GetKey()] = definition; }
    FFX::FXCreatableEffect* FindResource(zk_int32 id) override {
        ++lookups;
        auto at = m_definitions.find(id);
        if (at != m_definitions.end()) return at->second;
        auto own = m_own.find(id);
        if (own != m_own.end()) return own->second.get();
        std::unique_ptr<FFX::FXObjectType> definition = ZKTest::OneStateDefinition(id);
        if (definition == nullptr) return nullptr;
        FFX::FXObjectType* made = definition.get();
        m_own.emplace(id, std::move(definition));
        return made;
    }
    // Drops the definitions it made (they hold the library's memory).
    void Reset() { m_own.clear(); }
    zk_int32 lookups = 0;

private:
    std::map<zk_int32, FFX::FXObjectType*> m_definitions;
    std::map<zk_int32, std::unique_ptr<FFX::FXObjectType>> m_own;
};

using SfxFxMeshes::Vertex;

TEST(SfxFxMeshes, TheQuadIsTwoTrianglesOverFourCorners) {
    Vertex vertices[4];
    zk_uint16 indices[6];
    SfxFxMeshes::BuildUnitQuad(vertices, indices);
    EXPECT_EQ(sizeof(vertices) + sizeof(indices), 80u + 12u);
    EXPECT_EQ(std::vector<zk_uint16>(indices, indices + 6), (std::vector<zk_uint16>{0, 2, 1, 3, 2, 0}));
    EXPECT_EQ(vertices[0].position[0], -0.5f);
    EXPECT_EQ(vertices[0].position[1], 0.5f);
    EXPECT_EQ(vertices[0].uv[1], 1.0f);
    EXPECT_EQ(vertices[2].position[0], 0.5f);
    EXPECT_EQ(vertices[2].position[1], -0.5f);
    EXPECT_EQ(vertices[2].uv[0], 1.0f);
    EXPECT_EQ(vertices[2].uv[1], 0.0f);
}

TEST(SfxFxMeshes, SphereVerticesLieAtHalfUnitWithTexturesFromTheirNormals) {
    const zk_float32 centre[3] = {0, 0, 0};
    for (bool full : {true, false}) {
        std::vector<Vertex> out(full ? 240 : 144);
        SfxFxMeshes::BuildSphere(full, centre, 0.5f, out.data());
        EXPECT_EQ(out.size() * sizeof(Vertex), full ? 4800u : 2880u);
        zk_float32 lowestZ = 1.0f;
        for (const Vertex& v : out) {
            const zk_float32 r = std::sqrt(v.position[0] * v.position[0] + v.position[1] * v.position[1] +
                                           v.position[2] * v.position[2]);
            ASSERT_NEAR(r, 0.5f, 1e-5f);
            EXPECT_NEAR(v.uv[0], (1.0f - v.position[0] / 0.5f) / 2.0f, 1e-5f);
            EXPECT_NEAR(v.uv[1], (1.0f - v.position[1] / 0.5f) / 2.0f, 1e-5f);
            lowestZ = std::min(lowestZ, v.position[2]);
        }
        if (full) EXPECT_LT(lowestZ, -0.4f);
        else EXPECT_GT(lowestZ, -1e-5f);  // the dome stays on the +z side
    }
}

TEST(SfxFxRoutines, SecondsBecomeWholeMillisecondsRoundedHalfAway) {
    struct Case {
        zk_float32 seconds;
        zk_int32 ms;
    } cases[] = {{0.2494f, 249}, {0.2495f, 250}, {-0.0015f, -2}, {0.0f, 0}, {1e12f, 2147483647}, {NAN, 0}};
    for (const Case& c : cases) EXPECT_EQ(SfxFxRoutines::SecondsToMilliseconds(c.seconds), c.ms) << c.seconds;
    zk_float32 value = 1.5f, result = 0.0f, scaled = 0.0f;
    SfxFxRoutines::AccumulateFloat(&value, 0.25f, &result);
    EXPECT_EQ(value, 1.75f);
    EXPECT_EQ(result, 1.75f);
    const zk_float32 factor = 2.0f;
    SfxFxRoutines::ScaleByFactor(&scaled, &value, &factor);
    EXPECT_EQ(scaled, 3.5f);
}

TEST(FXCGAdapterBase, CameraMatricesTakeIndicesZeroToThreeAndIndexZeroDerivesItsView) {
    SfxFxAdapterBase adapter(nullptr);
    Matrix44 camera = Matrix44::Identity();
    camera.row[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    adapter.SetCameraMatrix(camera, 0);
    Matrix44 other = Matrix44::Identity();
    other.row[3] = {9.0f, 9.0f, 9.0f, 1.0f};
    adapter.SetCameraMatrix(other, 4);
    adapter.SetCameraMatrix(other, -1);
    const Matrix44* first = nullptr;
    const Matrix44* derived = nullptr;
    adapter.GetCameraMatrices(&first, &derived);
    EXPECT_EQ(first[0].row[3].x, 1.0f);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(first[i].row[3].x, 0.0f) << i;
    EXPECT_EQ(derived->row[3].x, -1.0f);
    EXPECT_EQ(derived->row[3].z, -3.0f);
}

using AdapterDeviceTest = GraphicsTestSupport::GraphicsDeviceTest;

TEST_F(AdapterDeviceTest, SetUpUploadsTheQuadAndBothSpheresAndFinalizeReleasesThem) {
    struct Library {
        Library() {
            FFX::RegisterEffectLibraryModule();
            FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
        }
        ~Library() { FFX::FXSystemShutdown(); }
    } library;
    SfxFxAdapterBase adapter(nullptr);
    ASSERT_TRUE(adapter.SetUp(ZKKR::GetDefaultHeap(), nullptr, Device()));
    // The framework's model appearances are registered with the library; a second set-up still
    // succeeds over the kinds the first one took.
    EXPECT_TRUE(FFX::FXIsParticleAppearanceType(3));
    EXPECT_TRUE(FFX::FXIsParticleAppearanceType(61));
    EXPECT_TRUE(FFX::FXIsClusterAppearanceType(108));
    ASSERT_TRUE(adapter.SetUp(ZKKR::GetDefaultHeap(), nullptr, Device()));
    ASSERT_NE(adapter.GetQuadVertexBuffer(), nullptr);
    EXPECT_EQ(adapter.GetQuadVertexBuffer()->GetByteSize(), 80u);
    EXPECT_EQ(adapter.GetQuadIndexBuffer()->GetByteSize(), 12u);
    EXPECT_EQ(adapter.GetQuadIndexBuffer()->GetIndexFormat(), 0);
    void* data = nullptr;
    ASSERT_EQ(adapter.GetQuadIndexBuffer()->GetNative()->Lock(0, 12, &data, 0), D3D_OK);
    EXPECT_EQ(std::vector<zk_uint16>(static_cast<zk_uint16*>(data), static_cast<zk_uint16*>(data) + 6),
              (std::vector<zk_uint16>{0, 2, 1, 3, 2, 0}));
    adapter.GetQuadIndexBuffer()->GetNative()->Unlock();
    EXPECT_EQ(adapter.GetSphereBuffer(true)->GetByteSize(), 4800u);
    EXPECT_EQ(adapter.GetSphereBuffer(false)->GetByteSize(), 2880u);
    adapter.Finalize();
    EXPECT_EQ(adapter.GetQuadVertexBuffer(), nullptr);
    EXPECT_EQ(adapter.GetSphereBuffer(true), nullptr);
}

using Facts = SfxFxAdapterBase::NodeFacts;
constexpr zk_int32 kNone = SfxFxAdapterBase::kNoState;

TEST(SfxFxAdapterBase, NodeKindsPickTheirNextStateFromRecordsAndParameters) {
    FFX::FXEffectData3 fade{};
    fade.tickA = 2.0f;
    fade.tickB = 0.5f;
    fade.value = 1;
    FFX::FXEffectFlagData keyed{};
    keyed.kind = 7;
    FFX::FXEffectFlagData blink{};
    blink.kind = 4;
    FFX::FXEffectData6 timed{};
    timed.tick = -1.0f;  // no time: never ends by age
    struct Case {
        const char* what;
        Facts facts;
        bool handled;
        zk_int32 state;
    } cases[] = {
        {"2102 before its whole millisecond", {2102, 2, &keyed, {250}, 0.2494f}, true, kNone},
        {"2102 at its whole millisecond", {2102, 2, &keyed, {250}, 0.2495f}, true, 1},
        {"2102 outside its watched state", {2102, 1, &keyed, {250}, 0.3f}, false, kNone},
        {"2102 without a record", {2102, 2, nullptr, {250}, 0.3f}, false, kNone},
        {"2020 at its duration", {2020, 2, &fade, {1}, 2.0f}, true, 1},
        {"2020 fades without a count", {2020, 2, &fade, {0}, 1.0f}, true, 4},
        {"2020 fades when the root is off", {2020, 2, &fade, {1}, 1.0f, 0.0f, false, true}, true, 4},
        {"2020 restarts its state", {2020, 2, &fade, {1}, 1.0f, 0.6f}, true, 2},
        {"2020 waits", {2020, 2, &fade, {1}, 1.0f, 0.1f}, true, kNone},
        {"2031 ends at p2", {2031, 2, &blink, {1, 100, 300}, 0.3f}, true, 1},
        {"2031 fades with p0 zero", {2031, 2, &blink, {0, 100, 300}, 0.1f}, true, 4},
        {"2031 restarts after p1", {2031, 2, &blink, {1, 100, -1}, 0.1f, 0.1f}, true, 2},
        {"2101 without a time waits", {2101, 2, &timed, {}, 50.0f}, true, kNone},
        {"other kinds belong to the library", {1234, 2, &fade, {}, 9.0f}, false, kNone},
    };
    for (const Case& c : cases) {
        bool handled = !c.handled;
        EXPECT_EQ(SfxFxAdapterBase::PickState(c.facts, &handled), c.state) << c.what;
        EXPECT_EQ(handled, c.handled) << c.what;
    }
    // 2032 and 2034: before p2, p0 set waits for p1, then ends; from p2 on, the run state.
    FFX::FXEffectFlagData loop{};
    loop.kind = 5;
    bool handled = false;
    EXPECT_EQ(SfxFxAdapterBase::PickState({2032, 1, &loop, {1, 200, 1000, -1}, 0.5f, 0.1f}, &handled), kNone);
    EXPECT_EQ(SfxFxAdapterBase::PickState({2032, 1, &loop, {1, 200, 1000, -1}, 0.5f, 0.2f}, &handled), 1);
    EXPECT_EQ(SfxFxAdapterBase::PickState({2034, 1, &loop, {0, 200, 1000, -1}, 0.5f, 0.2f}, &handled), 4);
    EXPECT_EQ(SfxFxAdapterBase::PickState({2034, 1, &loop, {1, 200, 1000, -1}, 1.0f, 0.2f}, &handled), 2);
}

// The effect library started on the default heap with a manager on the framework's adapter.
class AdapterManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FFX::RegisterEffectLibraryModule();
        FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
        // The steps each node hears are counted behind it.
        FXTest::FXRecordingEntity::Install();
        adapter = std::make_unique<SfxFxAdapterBase>(&resources);
        manager = std::make_unique<FFX::FXManager>();
        manager->Initialize(adapter.get(), ZKKR::GetDefaultHeap(), 3, 1000, 10, 3);
    }
    void TearDown() override {
        manager->DeleteAll();
        manager->Finalize();
        manager.reset();
        adapter.reset();
        // The definitions the lookup made hold parameter-allocator memory: gone before the library.
        resources.Reset();
        definitions.clear();
        FFX::ResetEntityConstruction();
        FFX::FXSystemShutdown();
    }
    FFX::FXEffectInstance* Create(zk_int32 key) {
        return manager->CreateInstance(key, &params, nullptr, 0, nullptr, false, 0, 0, false, false, false, nullptr,
                                       nullptr);
    }
    static zk_int32 Steps(FFX::FXEffectInstance* instance) {
        return static_cast<FXTest::FXRecordingEntity*>(instance->GetEntity())->steps;
    }
    // One frame's update through a command buffer and an update pass.
    void Frame(zk_float32 dt) {
        alignas(16) static zk_uint8 block[4096];
        FX4CG::FXCGDrawContext drawContext;
        {
            SfxCommandBuffer buffer(block, sizeof(block));
            SfxFxUpdateDrawPass pass(&buffer, &drawContext, system.groupIds);
            adapter->BeginFrame();
            adapter->SetTimeStep(dt);
            adapter->SetCurrentPass(&pass);
            manager->Update(0);
            adapter->SetCurrentPass(nullptr);
        }
        SfxCommandRunner(block).Run();
        // The game's frame begins by closing the update window: effects it makes wait for the next.
        manager->EndUpdate();
    }

    SfxPassTestSupport::FakeSystem system;
    // Definitions a test adds: the manager keeps them listed until its Finalize in TearDown, and
    // their state tables live on the library's heap, so they go before the library shuts down.
    std::vector<std::unique_ptr<FFX::FXObjectType>> definitions;
    DefinitionLookup resources;
    std::unique_ptr<SfxFxAdapterBase> adapter;
    std::unique_ptr<FFX::FXManager> manager;
    FFX::FXParamList params;
};

TEST_F(AdapterManagerTest, ANewIdIsLookedUpThroughTheResources) {
    FFX::FXEffectInstance* instance = Create(4711);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->definition->GetKey(), 4711);
    EXPECT_EQ(resources.lookups, 1);
}

TEST_F(AdapterManagerTest, PreRollStepsAheadInFixedStepsBeforeTheFramesStep) {
    struct Case {
        zk_float32 preRoll;
        zk_int32 steps;  // pre-roll steps, then the frame's own
        zk_int32 cut;
    } cases[] = {{0.05f, 2, 0}, {0.1f, 4, 0}, {0.0f, 0, 0}, {-1.0f, 0, 0}, {NAN, 0, 0}, {1e30f, 300, 1}};
    for (const Case& c : cases) {
        FFX::FXEffectInstance* instance = Create(1);
        ASSERT_NE(instance, nullptr);
        // An effect made outside the update is pending until the next update settles it; the
        // pre-roll waits for that too.
        instance->root->preRollTime = c.preRoll;
        const zk_int32 made = Steps(instance);
        Frame(0.5f);
        EXPECT_EQ(Steps(instance), made) << c.preRoll;
        const zk_int32 before = adapter->GetCutPreRolls();
        Frame(0.5f);
        EXPECT_EQ(Steps(instance) - made, c.steps + 1) << c.preRoll;
        EXPECT_NEAR(instance->totalTick, c.steps * SfxFxAdapterBase::kPreRollStep + 0.5f, 1e-3f) << c.preRoll;
        if (c.preRoll > 0.0f) EXPECT_EQ(instance->root->preRollTime, 0.0f) << c.preRoll;
        EXPECT_EQ(adapter->GetCutPreRolls() - before, c.cut) << c.preRoll;
        // Once done, later frames step once.
        Frame(0.5f);
        EXPECT_EQ(Steps(instance) - made, c.steps + 2) << c.preRoll;
        manager->DeleteAll();
        Frame(0.0f);
    }
}

TEST_F(AdapterManagerTest, AKind2102NodeEndsAtItsWholeMillisecond) {
    // Three states, no transitions of the library's own.
    definitions.push_back(std::make_unique<FFX::FXObjectType>(2102));
    FFX::FXObjectType& definition = *definitions.back();
    FFX::FXStateTable& states = definition.GetStates();
    ASSERT_TRUE(states.Create(nullptr, 3));
    for (zk_int32 i = 0; i < 3; ++i) ASSERT_TRUE(states.GetState(i)->Create(nullptr, 0, 0));
    resources.AddDefinition(&definition);
    FFX::FXIntParamReal p0;
    const zk_int32 ms = 250;
    p0.SetValue(nullptr, &ms);
    FFX::FXParam* items[1] = {&p0};
    FFX::FXEffectFlagData record{};
    record.kind = 7;
    FFX::FXParamList creation;
    creation.items = items;
    creation.count = 1;
    creation.headCount = 1;
    creation.preparedData = &record;
    FFX::FXEffectInstance* node = manager->CreateInstance(2102, &creation, nullptr, 0, nullptr, false, 0, 0, false,
                                                          false, false, nullptr, nullptr);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->creationParams, &creation);
    Frame(0.0f);  // settles
    node->currentState = states.GetState(2);
    node->totalTick = 0.2494f;
    Frame(0.0f);
    EXPECT_EQ(node->currentState, states.GetState(2));
    node->totalTick = 0.2495f;
    Frame(0.0f);
    EXPECT_EQ(node->currentState, states.GetState(1));
    manager->DeleteAll();
    Frame(0.0f);
    Frame(0.0f);
    // The list is the test's: nothing of it goes to the parameter allocator.
    creation.items = nullptr;
    creation.count = 0;
    creation.headCount = 0;
    creation.preparedData = nullptr;
}

TEST_F(AdapterManagerTest, WithoutACurrentPassNothingSteps) {
    FFX::FXEffectInstance* instance = Create(1);
    ASSERT_NE(instance, nullptr);
    const zk_int32 made = Steps(instance);
    manager->Update(0);
    manager->Update(0);
    EXPECT_EQ(Steps(instance), made);
}

// A draw entity that counts its destructions.
class CountedEntity : public FX4CG::FXCGDrawEntity {
public:
    CountedEntity(ZKKR::ZKAllocator* allocator, zk_int32* destroyed)
        : FX4CG::FXCGDrawEntity(nullptr, allocator), m_destroyed(destroyed) {}
    ~CountedEntity() override { ++*m_destroyed; }
    void Draw(FX4CG::FXCGDrawContext*, void*, SfxDrawPair*) override {}

private:
    zk_int32* m_destroyed;
};

TEST(DrawEntityReleaseList, AnEntityQueuedBetweenTwoDrainsGoesAtTheDrainAfterTheNext) {
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    zk_int32 destroyed = 0;
    auto make = [&] { return new (heap->Allocate(sizeof(CountedEntity))) CountedEntity(heap, &destroyed); };
    DrawEntityReleaseList list;
    FlipReleaseList(&list);  // the drain of frame N
    list.Append(make());
    list.Append(make());
    EXPECT_EQ(list.GetCount(0), 2);
    FlipReleaseList(&list);  // N + 1: the frame that released them may still be replayed
    EXPECT_EQ(destroyed, 0);
    list.Append(make());
    EXPECT_EQ(list.GetCount(1), 1);
    FlipReleaseList(&list);  // N + 2
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(list.GetCount(0), 0);
    list.Clear();
    EXPECT_EQ(destroyed, 3);
    // Without a list an entity goes at once.
    ReleaseDrawEntity(nullptr, make());
    EXPECT_EQ(destroyed, 4);
}

// Counts the hosts asked for by id, and the owner they were asked with.
class RecordingHosts : public SfxFxHostBuilder {
public:
    bool BuildHost(zk_uint32 actionId, FFX::FXEffectInstance*, FFX::FXParamList*, void* owner) override {
        ++built[actionId];
        lastOwner = owner;
        return true;
    }
    std::map<zk_uint32, zk_int32> built;
    void* lastOwner = nullptr;
};

TEST(SfxFxActionHandler, TheBaseHandlerBuildsLightsAndTheGameHandlerItsHosts) {
    RecordingHosts hosts;
    SfxFxActionHandler base(nullptr, nullptr, nullptr, &hosts);
    RaveloSfxFxActionHandler game(nullptr, nullptr, nullptr, &hosts);
    for (zk_uint32 id : {11000u, 11001u, 18000u}) EXPECT_TRUE(base.HandleAction(&id, nullptr, nullptr)) << id;
    for (zk_uint32 id : {20003u, 19999u, 20007u, 36u}) EXPECT_FALSE(base.HandleAction(&id, nullptr, nullptr)) << id;
    for (zk_uint32 id = 20000; id <= 20006; ++id) {
        EXPECT_TRUE(game.HandleAction(&id, nullptr, nullptr)) << id;
        EXPECT_EQ(hosts.built[id], 1) << id;
    }
    const zk_uint32 light = 11001;
    EXPECT_TRUE(game.HandleAction(&light, nullptr, nullptr));
    EXPECT_EQ(hosts.built[11001], 2);
    const zk_uint32 other = 20007;
    EXPECT_FALSE(game.HandleAction(&other, nullptr, nullptr));
}

}  // namespace SfxFxAdapterTestDetail
