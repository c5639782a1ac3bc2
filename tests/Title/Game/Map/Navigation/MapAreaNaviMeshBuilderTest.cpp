// The navigation-mesh builder: an entity per navigation-mesh part, each linked both ways with the
// graph record whose first word names its index (bits 17-23); an index past the entities links
// nothing, and Clear unlinks before the entities go. While it stands the area's graph, moved to
// the layout's origin, is registered with the graph world: routes and location finders work on
// the sample area's graph, and an area that goes while a route is being planned leaves the planner
// failed, never reading the graph that went.
#include "Title/Source/Game/Map/Navigation/MapAreaNaviMeshBuilder.h"

#include <gtest/gtest.h>

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/MsbWriter.h"
#include "Fixtures/NgpWriter.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentClasses.h"
#include "Title/Source/Game/Map/Entity/MapEntityFactory.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/NvLocationFinder.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Navigation/NvRouteNavigator.h"
#include "Title/Source/Game/Navigation/NvRoutePlanner.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Fixtures/SampleWorldFloor.h"
#include "Title/Game/Navigation/NvNavigationTestSystem.h"

namespace MapAreaNaviMeshBuilderTest {

void RegisterModules() {
    static const bool registered = [] {
        ZKRF::RegisterReflectionModule();
        RegisterTitlePhysicsModule();
        RegisterTitleMapModule();
        return true;
    }();
    (void)registered;
}

TEST(MapAreaNaviMeshBuilder, RecordsAndMeshEntitiesLinkByTheIndexInTheRecordsFirstWord) {
    RegisterModules();
    ZKTest::MsbLayoutSpec plan;
    plan.models = {ZKTest::MsbModel(u"n0000B0", 4, 0)};
    plan.parts = {ZKTest::MsbPart(u"n0000B0_0000", 4, 0, 0), ZKTest::MsbPart(u"n0000B0_0001", 4, 1, 0)};
    const ZKTest::MsbImage image = ZKTest::WriteMsb(plan);
    MsbData msb(ZKKR::GetDefaultHeap());
    ASSERT_EQ(msb.Load(image.bytes.data(), static_cast<zk_uint32>(image.bytes.size())), kMsbLoaded);
    MapAreaCtrl area;
    MapAreaLayout layout(ZKKR::GetDefaultHeap(), &area);
    ASSERT_TRUE(layout.Load(&msb));
    area.layout = &layout;

    // Records naming entity 1, entity 0 (low bits set too) and entity 2, which does not exist.
    ZKTest::NgpFileDesc file;
    for (zk_uint32 key : {1u << 17, (0u << 17) | 0x1234u, 2u << 17}) {
        ZKTest::NgpPartDesc part;
        part.partKey = key;
        file.parts.push_back(part);
    }
    const ZKTest::Bytes bytes = ZKTest::WriteNgp(file);
    NvNaviGraphData* graph = NvNaviGraphData::Create(ZKKR::GetDefaultHeap());
    graph->AddRef();
    ASSERT_TRUE(graph->Load(bytes.data(), static_cast<zk_int64>(bytes.size())));
    ASSERT_EQ(graph->GetPartCount(), 3);

    MapEntityFactory factory(ZKKR::GetDefaultHeap(), &area, &layout, nullptr, MapEntityFactoryTables{});
    {
        MapAreaNaviMeshBuilder builder(ZKKR::GetDefaultHeap(), &area, &factory, graph);
        builder.Start();
        ASSERT_EQ(builder.GetMeshCount(), 2);
        EXPECT_EQ(builder.GetMesh(0)->GetKind(), MapEntity::kKindNavMesh);
        EXPECT_EQ(graph->GetPart(0)->GetMapEntity(), builder.GetMesh(1));
        EXPECT_EQ(graph->GetPart(1)->GetMapEntity(), builder.GetMesh(0));
        EXPECT_EQ(graph->GetPart(2)->GetMapEntity(), nullptr);
        EXPECT_EQ(GetMapNvmInfoComponent(builder.GetMesh(0))->naviMeshRecord, graph->GetPart(1));
        EXPECT_EQ(GetMapNvmInfoComponent(builder.GetMesh(1))->naviMeshRecord, graph->GetPart(0));

        // Building again starts from a clean slate.
        builder.Build();
        EXPECT_EQ(builder.GetMeshCount(), 2);
        EXPECT_EQ(graph->GetPart(0)->GetMapEntity(), builder.GetMesh(1));
        builder.Clear();
        EXPECT_EQ(builder.GetMeshCount(), 0);
        for (zk_int32 r = 0; r < 3; ++r) EXPECT_EQ(graph->GetPart(r)->GetMapEntity(), nullptr);
    }
    // Without a graph the entities are made and nothing is linked.
    MapAreaNaviMeshBuilder unlinked(ZKKR::GetDefaultHeap(), &area, &factory);
    unlinked.Build();
    EXPECT_EQ(unlinked.GetMeshCount(), 2);
    EXPECT_EQ(GetMapNvmInfoComponent(unlinked.GetMesh(0))->naviMeshRecord, nullptr);
    unlinked.Clear();
    graph->Unref();
    area.layout = nullptr;
}

// The sample area: a layout with an origin offset (none by default) and the sample graph, loaded.
struct SampleArea {
    explicit SampleArea(const Vector4& origin = Vector4{0.0f, 0.0f, 0.0f, 0.0f}) : msb(ZKKR::GetDefaultHeap()) {
        RegisterModules();
        ZKTest::MsbLayoutSpec plan;
        if (origin.x != 0.0f || origin.y != 0.0f || origin.z != 0.0f)
            plan.events = {ZKTest::MsbEvent(u"origin", 5, 0, ZKTest::MsbOriginData(origin.x, origin.y, origin.z))};
        const ZKTest::MsbImage image = ZKTest::WriteMsb(plan);
        EXPECT_EQ(msb.Load(image.bytes.data(), static_cast<zk_uint32>(image.bytes.size())), kMsbLoaded);
        layout = new MapAreaLayout(ZKKR::GetDefaultHeap(), &area);
        EXPECT_TRUE(layout->Load(&msb));
        area.layout = layout;
        graph = NvNaviGraphData::Create(ZKKR::GetDefaultHeap());
        graph->AddRef();
        const ZKTest::Bytes bytes = ZKTest::WriteNgp(ZKTest::SampleFloorNavigationMesh());
        EXPECT_TRUE(graph->Load(bytes.data(), static_cast<zk_int64>(bytes.size())));
    }
    ~SampleArea() {
        area.layout = nullptr;
        delete layout;
        if (graph != nullptr) graph->Unref();
    }
    // The triangle of the grid cell under a point of the sample graph (2 x 2 parts of 10 x 10
    // cells of 2 m from (-20, -20)).
    zk_int32 TriangleAt(zk_float32 x, zk_float32 z) const {
        const zk_int32 cx = static_cast<zk_int32>((x + ZKTest::kSampleFloorHalfSize) / 2.0f);
        const zk_int32 cz = static_cast<zk_int32>((z + ZKTest::kSampleFloorHalfSize) / 2.0f);
        const zk_int32 part = (cz / 10) * 2 + cx / 10;
        return NvMakeTriangleId(graph->GetPart(part)->GetPartKey(), 2 * ((cz % 10) * 10 + cx % 10));
    }
    MapAreaCtrl area;
    MsbData msb;
    MapAreaLayout* layout = nullptr;
    NvNaviGraphData* graph = nullptr;
};

struct Navigation : NvNavigationTesting::TestSystem {
    ~Navigation() {
        for (NvEntity* entity : entities) navigation.ReleaseEntity(entity);
        navigation.Update(1.0f);
    }
    template <class T>
    T* Create() {
        T* entity = navigation.CreateEntity<T>(16);
        entities.push_back(entity);
        return entity;
    }
    void UpdateUntilFinished(const NvRoutePlanner& planner) {
        for (zk_int32 frame = 0; frame < 8 && !planner.IsFinished(); ++frame) navigation.Update(1.0f);
    }
    std::vector<NvEntity*> entities;
};

TEST(MapAreaNaviMeshBuilder, TheAreasGraphIsRegisteredWhileTheBuilderStandsAndRoutesRunFromTheGroundToThePlatform) {
    SampleArea sample;
    Navigation system;
    MapEntityFactory factory(ZKKR::GetDefaultHeap(), &sample.area, sample.layout, nullptr, MapEntityFactoryTables{});
    {
        MapAreaNaviMeshBuilder builder(ZKKR::GetDefaultHeap(), &sample.area, &factory, sample.graph, &system.world());
        // Nothing is registered before the builder starts.
        EXPECT_EQ(system.world().GetGraphDataCount(), 0);
        builder.Start();
        ASSERT_EQ(system.world().GetGraphDataCount(), 1);
        EXPECT_EQ(builder.GetRegisteredGraph(), sample.graph);
        EXPECT_EQ(system.world().GetPartEntryCount(), 4);
        // Starting again registers nothing twice.
        builder.Start();
        EXPECT_EQ(system.world().GetGraphDataCount(), 1);

        // A location finder of the area finds the ground under the start.
        NvLocationFinder* finder = system.Create<NvLocationFinder>();
        finder->SetKey(NvAreaKey(0));
        finder->SetPosition(Vector4{1.0f, 0.5f, -1.0f, 1.0f});
        system.navigation.Update(1.0f);
        EXPECT_EQ(finder->GetLocationValue(), sample.TriangleAt(1.0f, -1.0f));

        // From the ground beside the start, up the ramp, to the platform where the enemy stands.
        NvRoutePlanner* planner = system.Create<NvRoutePlanner>();
        const zk_int32 ground = sample.TriangleAt(1.0f, -1.0f);
        const zk_int32 platform = sample.TriangleAt(2.5f, 16.0f);
        ASSERT_NE(NvPartKeyOf(ground), NvPartKeyOf(platform));
        planner->RequestPath(ground, platform, 0, 3.4028235e38f);
        system.UpdateUntilFinished(*planner);
        ASSERT_TRUE(planner->IsFinished());
        EXPECT_FALSE(planner->IsFailed());
        const NvRoute& route = planner->GetRoute();
        ASSERT_EQ(route.GetSegmentCount(), 2);
        const NvRouteSegment& start = route.GetSegment(1);
        const NvRouteSegment& end = route.GetSegment(0);
        EXPECT_NEAR(start.startPosition.y, 0.0f, 1e-4f);
        EXPECT_NEAR(start.startPosition.z, -1.0f, 1.01f);
        EXPECT_NEAR(end.endPosition.y, ZKTest::kSamplePlatformTop, 1e-4f);
        EXPECT_GE(end.endPosition.z, ZKTest::kSamplePlatformMin[1]);
        EXPECT_LE(end.endPosition.z, ZKTest::kSamplePlatformMax[1]);
        EXPECT_NE(start.stateBits & NvRouteSegment::kPathPresent, 0u);
    }
    // The builder took the graph out as it went.
    EXPECT_EQ(system.world().GetGraphDataCount(), 0);
    EXPECT_EQ(system.world().GetPartEntryCount(), 0);
    EXPECT_EQ(system.world().GetGateEntryCount(), 0);
}

TEST(MapAreaNaviMeshBuilder, TheGraphMovesToTheLayoutsOriginWhileRegisteredAndBackAfter) {
    SampleArea sample(Vector4{100.0f, 5.0f, -50.0f, 0.0f});
    Navigation system;
    const Vector4 before = sample.graph->GetPart(0)->GetNodePosition(0);
    const zk_int32 triangle = sample.TriangleAt(1.0f, -1.0f);
    const Vector4 centroid = sample.graph->GetPart(1)->GetTriangleCentroid(NvElementIndexOf(triangle));
    MapEntityFactory factory(ZKKR::GetDefaultHeap(), &sample.area, sample.layout, nullptr, MapEntityFactoryTables{});
    {
        MapAreaNaviMeshBuilder builder(ZKKR::GetDefaultHeap(), &sample.area, &factory, sample.graph, &system.world());
        builder.Start();
        const Vector4 moved = system.world().GetElementPosition(triangle);
        EXPECT_FLOAT_EQ(moved.x, centroid.x + 100.0f);
        EXPECT_FLOAT_EQ(moved.y, centroid.y + 5.0f);
        EXPECT_FLOAT_EQ(moved.z, centroid.z - 50.0f);
        // The finder searches the moved graph.
        NvLocationFinder* finder = system.Create<NvLocationFinder>();
        finder->SetKey(NvAreaKey(0));
        finder->SetPosition(Vector4{101.0f, 5.5f, -51.0f, 1.0f});
        system.navigation.Update(1.0f);
        EXPECT_EQ(finder->GetLocationValue(), triangle);
    }
    const Vector4 after = sample.graph->GetPart(0)->GetNodePosition(0);
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_FLOAT_EQ(after.z, before.z);
}

TEST(MapAreaNaviMeshBuilder, AnAreaThatGoesWhileARouteIsPlannedLeavesThePlannerFailed) {
    auto sample = std::make_unique<SampleArea>();
    Navigation system;
    auto factory = std::make_unique<MapEntityFactory>(ZKKR::GetDefaultHeap(), &sample->area, sample->layout, nullptr,
                                                      MapEntityFactoryTables{});
    auto builder = std::make_unique<MapAreaNaviMeshBuilder>(ZKKR::GetDefaultHeap(), &sample->area, factory.get(),
                                                            sample->graph, &system.world());
    builder->Start();
    const zk_int32 ground = sample->TriangleAt(1.0f, -1.0f);
    const zk_int32 platform = sample->TriangleAt(2.5f, 16.0f);
    NvRoutePlanner* planner = system.Create<NvRoutePlanner>();
    NvRouteNavigator* navigator = system.Create<NvRouteNavigator>();
    planner->RequestPath(ground, platform, 0, 3.4028235e38f);
    system.UpdateUntilFinished(*planner);
    ASSERT_FALSE(planner->IsFailed());
    // The navigator follows the route; its later stretches are refined only as it gets there.
    navigator->Start(planner->GetRoute().GetSegment(0).endPosition, Vector4{1.0f, 0.0f, -1.0f, 1.0f},
                     planner->GetRoute(), 0.3f, 0, 3.4028235e38f);

    // A second plan is under way: its gate search ran, and the next frame reads it.
    planner->RequestPath(ground, platform, 0, 3.4028235e38f);
    system.navigation.Update(1.0f);
    ASSERT_FALSE(planner->IsFinished());
    ASSERT_EQ(planner->GetState(), NvRoutePlanner::kGateSearch);

    // The area goes: its builder first, then its files (the graph's memory) and its layout.
    builder.reset();
    factory.reset();
    EXPECT_EQ(system.world().GetGraphDataCount(), 0);
    sample.reset();

    navigator->SetCurrentPosition(Vector4{2.0f, 2.0f, 14.0f, 1.0f});
    system.UpdateUntilFinished(*planner);
    EXPECT_TRUE(planner->IsFinished());
    EXPECT_TRUE(planner->IsFailed());
    EXPECT_EQ(planner->GetRoute().GetSegmentCount(), 0);
    // Later plans fail at once; the world finds nothing of the area.
    planner->RequestPath(ground, platform, 0, 3.4028235e38f);
    system.navigation.Update(1.0f);
    EXPECT_TRUE(planner->IsFailed());
    EXPECT_EQ(system.world().FindPart(NvPartKeyOf(ground)), nullptr);
}

}  // namespace MapAreaNaviMeshBuilderTest
