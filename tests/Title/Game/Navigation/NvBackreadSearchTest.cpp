// Backread searches and the parts collection on generated grids of parts joined by gates, and the
// location finder's searches.
#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/NgpWriter.h"
#include "Title/Game/Navigation/NvNavigationTestSystem.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"
#include "Title/Source/Game/Navigation/NvBackreadSearch.h"
#include "Title/Source/Game/Navigation/NvLocationFinder.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Navigation/NvSearchWorkspace.h"
#include "Title/Source/Game/Navigation/NvTaskManager.h"

namespace NvBackreadSearchTest {

// Parts of 4 x 4 unit cells in a row along x: gate i joins part i and i + 1 at x = 4 (i + 1), z = 2,
// and links to the gates of both its parts at their distance (4 between neighbours).
ZKTest::NgpFileDesc Row(zk_int32 parts) {
    ZKTest::NgpGridOptions options;
    options.area = 1;
    options.partsX = parts;
    options.cellsX = 4;
    options.cellsZ = 4;
    return ZKTest::MakeNgpGrid(options);
}

struct System : NvNavigationTesting::TestSystem {
    explicit System(const ZKTest::NgpFileDesc& file) {
        data = NvNaviGraphData::Create(GetSystemHeapAllocator());
        data->AddRef();
        const ZKTest::Bytes bytes = ZKTest::WriteNgp(file);
        EXPECT_TRUE(data->Load(bytes.data(), static_cast<zk_int64>(bytes.size())));
        EXPECT_TRUE(world().AddGraphData(data));
        search = navigation.CreateEntity<NvBackreadSearch>(16);
    }
    ~System() {
        navigation.ReleaseEntity(search);
        navigation.Update(1.0f);
        world().Shutdown();
        data->Unref();
    }
    zk_uint32 PartKey(zk_int32 part) const { return static_cast<zk_uint32>(data->GetPart(part)->GetPartKey()); }
    // Triangle 2 (cz * 4 + cx) of cell (cx, cz) of a part.
    zk_int32 Triangle(zk_int32 part, zk_int32 cx, zk_int32 cz) const {
        return NvMakeTriangleId(data->GetPart(part)->GetPartKey(), 2 * (cz * 4 + cx));
    }
    void Run() {
        for (zk_int32 frame = 0; frame < 4 && !search->IsFinished(); ++frame) navigation.Update(1.0f);
    }
    std::vector<NvBackreadSearch::PartCost> Results() const {
        std::vector<NvBackreadSearch::PartCost> results;
        for (zk_int32 i = 0; i < search->GetResultCount(); ++i) results.push_back(search->GetResult(i));
        return results;
    }
    NvNaviGraphData* data = nullptr;
    NvBackreadSearch* search = nullptr;
};

TEST(NvBackreadSearch, PartsWithinTheRadiusComeStartPartFirstByCostAndARepeatedRequestIsIgnored) {
    System system(Row(3));
    ASSERT_NE(system.search, nullptr);
    // From the cell next to gate 0: part 1 behind that gate, part 2 one link (4) further.
    system.search->Request(system.Triangle(0, 3, 1), 20.0f);
    system.Run();
    ASSERT_TRUE(system.search->IsFinished());
    EXPECT_FALSE(system.search->IsFailed());
    const auto results = system.Results();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].partKey, system.PartKey(0));
    EXPECT_EQ(results[0].cost, 0.0f);
    EXPECT_EQ(results[1].partKey, system.PartKey(1));
    EXPECT_EQ(results[2].partKey, system.PartKey(2));
    EXPECT_GT(results[1].cost, 0.0f);
    EXPECT_NEAR(results[2].cost - results[1].cost, 4.0f, 1e-4f);

    // The same request once more searches nothing, finished as it is.
    system.search->Request(system.Triangle(0, 3, 1), 20.0f);
    EXPECT_EQ(system.search->GetRequestBits(), NvBackreadSearch::kRequestFinished);
    system.navigation.Update(1.0f);
    EXPECT_EQ(system.tasks().GetQueuedCount(), 0);
    EXPECT_EQ(system.Results().size(), 3u);

    // A radius short of the second link leaves part 2 out.
    system.search->Request(system.Triangle(0, 3, 1), results[1].cost + 2.0f);
    EXPECT_FALSE(system.search->IsFinished());
    system.Run();
    EXPECT_EQ(system.Results().size(), 2u);
}

TEST(NvBackreadSearch, GatesBeyondRadiusPlusOneOrAPartWithoutGatesGiveTheStartPartAlone) {
    System system(Row(2));
    // The far corner cell: its centroid is more than 2 from every candidate of gate 0.
    system.search->Request(system.Triangle(0, 0, 0), 1.0f);
    system.Run();
    ASSERT_TRUE(system.search->IsFinished());
    ASSERT_EQ(system.Results().size(), 1u);
    EXPECT_EQ(system.Results()[0].partKey, system.PartKey(0));
    EXPECT_EQ(system.Results()[0].cost, 0.0f);

    // No start triangle, or one of a part not registered: finished with nothing.
    for (zk_int32 start : {-1, NvMakeTriangleId(NvPartKey(5, 0), 0)}) {
        system.search->Request(start, 3.0f);
        system.Run();
        EXPECT_TRUE(system.search->IsFinished()) << start;
        EXPECT_FALSE(system.search->IsFailed()) << start;
        EXPECT_EQ(system.search->GetResultCount(), 0) << start;
    }

    System alone(Row(1));
    alone.search->Request(alone.Triangle(0, 1, 1), 50.0f);
    alone.navigation.Update(1.0f);
    ASSERT_TRUE(alone.search->IsFinished());
    ASSERT_EQ(alone.Results().size(), 1u);
    EXPECT_EQ(alone.Results()[0].partKey, alone.PartKey(0));
}

TEST(NvBackreadSearch, ARequestDuringASearchIsAnsweredOnlyByItsOwnSearch) {
    System system(Row(3));
    NvBackreadSearch& search = *system.search;
    NvTaskManager& tasks = system.tasks();
    search.Request(system.Triangle(0, 3, 1), 20.0f);
    // Stepped by hand: node searches, then the collection.
    EXPECT_TRUE(search.Step(tasks));
    tasks.RunTasks();
    EXPECT_TRUE(search.Step(tasks));
    EXPECT_EQ(search.GetState(), NvBackreadSearch::kFinish);
    // A new request waits for the collection; the old answer does not count as its own.
    search.Request(system.Triangle(0, 0, 0), 1.0f);
    tasks.RunTasks();
    EXPECT_TRUE(search.Step(tasks));
    EXPECT_FALSE(search.IsFinished());
    EXPECT_EQ(search.GetState(), NvBackreadSearch::kStart);
    // The far corner reaches no gate: nothing to gather, the start part alone.
    EXPECT_TRUE(search.Step(tasks));
    EXPECT_EQ(tasks.GetQueuedCount(), 0);
    EXPECT_FALSE(search.Step(tasks));
    ASSERT_TRUE(search.IsFinished());
    ASSERT_EQ(system.Results().size(), 1u);
    EXPECT_EQ(system.Results()[0].partKey, system.PartKey(0));
}

// The collection on its own, from chosen start gates.
struct Collect {
    explicit Collect(const ZKTest::NgpFileDesc& file) : system(file) {
        EXPECT_TRUE(workspace.Init(GetSystemHeapAllocator(), GetSystemHeapAllocator()));
        context.world = &system.world();
        context.estimator = system.world().GetEstimator();
    }
    zk_int32 Gate(zk_int32 index) const { return system.data->GetGate(index)->GetGateId(); }
    zk_float32 CostOf(zk_int32 part) const {
        for (zk_int32 i = 0; i < context.resultCount; ++i)
            if (context.results[i].partKey == system.PartKey(part)) return context.results[i].cost;
        return -1.0f;
    }
    System system;
    NvSearchWorkspace workspace;
    NvNaviPartsCollectContext context{nullptr};
};

TEST(NvNaviPartsCollect, APartKeepsItsCheapestGateAndImpassableLinksAreNeverFollowed) {
    Collect collect(Row(3));
    // Gate 0 (parts 0, 1) at 10, gate 1 (parts 1, 2) at 1: gate 0 is reached from gate 1 at 5.
    collect.context.AddStart(collect.Gate(0), 10.0f);
    collect.context.AddStart(collect.Gate(1), 1.0f);
    ASSERT_TRUE(NvNaviPartsCollectTask::Search(collect.context, &collect.workspace));
    ASSERT_EQ(collect.context.resultCount, 3);
    EXPECT_NEAR(collect.CostOf(1), 1.0f, 1e-4f);
    EXPECT_NEAR(collect.CostOf(2), 1.0f, 1e-4f);
    EXPECT_NEAR(collect.CostOf(0), 5.0f, 1e-4f);
    for (zk_int32 i = 1; i < collect.context.resultCount; ++i)
        EXPECT_LE(collect.context.results[i - 1].cost, collect.context.results[i].cost);

    // From gate 1 alone, the max cost stops the walk before gate 0.
    collect.context.startCount = 0;
    collect.context.AddStart(collect.Gate(1), 1.0f);
    collect.context.maxCost = 4.0f;
    ASSERT_TRUE(NvNaviPartsCollectTask::Search(collect.context, &collect.workspace));
    EXPECT_EQ(collect.context.resultCount, 2);
    EXPECT_EQ(collect.CostOf(0), -1.0f);

    // Links of the file's impassable cost are skipped: from gate 0 part 2 stays out of reach.
    ZKTest::NgpFileDesc file = Row(3);
    for (ZKTest::NgpLinkDesc& link : file.links) link.cost = 3.4028235e38f;
    Collect closed(file);
    closed.context.AddStart(closed.Gate(0), 0.5f);
    ASSERT_TRUE(NvNaviPartsCollectTask::Search(closed.context, &closed.workspace));
    EXPECT_EQ(closed.context.resultCount, 2);
    EXPECT_EQ(closed.CostOf(2), -1.0f);
    EXPECT_EQ(closed.CostOf(1), 0.5f);
}

TEST(NvLocationFinder, SearchesAtCreationAndAfterEachChangeOfPosition) {
    System system(Row(1));
    NvLocationFinder* finder = system.navigation.CreateLocationFinder();
    ASSERT_NE(finder, nullptr);
    EXPECT_EQ(finder->GetSearchFlags(), NvLocationFinder::kDefaultSearchFlags);
    EXPECT_EQ(finder->GetLocationValue(), -1);
    EXPECT_TRUE(finder->IsPositionUpdatePending());
    finder->SetSearchFlags(0x67F8);
    finder->SetKey(system.Triangle(0, 0, 0));
    finder->SetPosition(Vector4{1.7f, 0.0f, 2.2f, 1.0f});
    system.navigation.Update(1.0f);
    EXPECT_FALSE(finder->IsPositionUpdatePending());
    const zk_int32 found = finder->GetLocationValue();
    ASSERT_NE(found, -1);
    EXPECT_EQ(NvPartKeyOf(found), static_cast<zk_int32>(system.PartKey(0)));

    // The same position asks for nothing; another w does.
    finder->SetPosition(Vector4{1.7f, 0.0f, 2.2f, 1.0f});
    EXPECT_FALSE(finder->IsPositionUpdatePending());
    finder->SetPosition(Vector4{1.7f, 0.0f, 2.2f, 0.0f});
    EXPECT_TRUE(finder->IsPositionUpdatePending());

    // Far from every triangle: the search fails to find one and the location becomes -1.
    finder->SetPosition(Vector4{500.0f, 0.0f, 500.0f, 1.0f});
    system.navigation.Update(1.0f);
    EXPECT_EQ(finder->GetLocationValue(), -1);
    system.navigation.ReleaseEntity(finder);
}

TEST(NvLocationFinder, APositionChangedWhileItsSearchIsOutIsSearchedAgain) {
    System system(Row(1));
    NvLocationFinder* finder = system.navigation.CreateLocationFinder();
    ASSERT_NE(finder, nullptr);
    finder->SetSearchFlags(0x67F8);
    finder->SetKey(system.Triangle(0, 0, 0));
    finder->SetPosition(Vector4{500.0f, 0.0f, 500.0f, 1.0f});
    NvTaskManager& tasks = *system.navigation.GetTaskManager();
    ASSERT_TRUE(finder->Step(tasks));
    // The entity moves onto the mesh before the search of its old place has come back.
    finder->SetPosition(Vector4{1.7f, 0.0f, 2.2f, 1.0f});
    tasks.RunTasks();
    EXPECT_FALSE(finder->Step(tasks));
    EXPECT_EQ(finder->GetLocationValue(), -1);
    EXPECT_TRUE(finder->IsPositionUpdatePending());
    system.navigation.Update(1.0f);
    EXPECT_FALSE(finder->IsPositionUpdatePending());
    EXPECT_NE(finder->GetLocationValue(), -1);
    system.navigation.ReleaseEntity(finder);
}

}  // namespace NvBackreadSearchTest
