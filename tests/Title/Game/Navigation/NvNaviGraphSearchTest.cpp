// Searches and cost updates on generated area graphs: A* over one part's nodes (node memory beyond
// the fixed block included), the gate search across parts with its start-part rule and profile
// costs, the graph world's registration of loaded areas, and the cost updater's base costs and
// link states.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/NgpWriter.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/NvNaviGraphCostEstimator.h"
#include "Title/Source/Game/Navigation/NvNaviGraphCostUpdater.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/Source/Game/Navigation/NvSearchWorkspace.h"
#include "Title/Source/Game/Navigation/NvTaskManager.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"
#include "Title/Game/Navigation/NvNavigationTestSystem.h"

namespace NvNaviGraphSearchTest {

ZKTest::NgpGridOptions Grid(zk_int32 area, zk_int32 partsX, zk_int32 cells = 4) {
    ZKTest::NgpGridOptions options;
    options.area = area;
    options.partsX = partsX;
    options.cellsX = cells;
    options.cellsZ = cells;
    return options;
}

NvNaviGraphData* Load(const ZKTest::NgpFileDesc& file) {
    NvNaviGraphData* data = NvNaviGraphData::Create(GetSystemHeapAllocator());
    data->AddRef();
    const ZKTest::Bytes bytes = ZKTest::WriteNgp(file);
    EXPECT_TRUE(data->Load(bytes.data(), static_cast<zk_int64>(bytes.size())));
    return data;
}

// A navigation system whose graphs registered by the test go with it.
struct System : NvNavigationTesting::TestSystem {
    using NvNavigationTesting::TestSystem::TestSystem;
    ~System() {
        world().Shutdown();
        for (NvNaviGraphData* data : loaded) data->Unref();
    }
    NvNaviGraphData* Register(const ZKTest::NgpFileDesc& file) {
        NvNaviGraphData* data = Load(file);
        loaded.push_back(data);
        EXPECT_TRUE(world().AddGraphData(data));
        return data;
    }
    std::vector<NvNaviGraphData*> loaded;
};

// A node search on one part, run at once on the task manager's calling thread.
NvNaviNodePathFindingContext* NodeSearch(System& system, NvPendingList& pending, const NvNaviGraphParts* part,
                                         zk_int32 start, zk_int32 goal, zk_uint32 bits = 0) {
    NvNaviNodePathFindingContext* search = system.tasks().CreateNodePathFindingContext();
    search->part = part;
    search->estimator = system.world().GetEstimator();
    search->SetEnds(NvMakeNodeId(part->GetPartKey(), start), NvMakeNodeId(part->GetPartKey(), goal));
    search->capabilityBits = bits;
    pending.Add(search);
    return search;
}

TEST(NvNaviNodePathFinding, APathRunsGoalFirstAndCostsNoLessThanTheStraightLine) {
    System system;
    const ZKTest::NgpGridOptions options = Grid(1, 1);
    const ZKTest::NgpFileDesc file = ZKTest::MakeNgpGrid(options);
    NvNaviGraphData* data = system.Register(file);
    const NvNaviGraphParts* part = data->GetPart(0);
    const zk_int32 from = ZKTest::FindNgpNode(file.parts[0], ZKTest::NgpGridVertex(options, 0, 0),
                                              ZKTest::NgpGridVertex(options, 0, 1));
    const zk_int32 to = ZKTest::FindNgpNode(file.parts[0], ZKTest::NgpGridVertex(options, 4, 3),
                                            ZKTest::NgpGridVertex(options, 4, 4));
    NvPendingList pending;
    NvNaviNodePathFindingContext* path = NodeSearch(system, pending, part, from, to);
    NvNaviNodePathFindingContext* same = NodeSearch(system, pending, part, from, from);
    NvNaviNodePathFindingContext* blocked = NodeSearch(system, pending, part, from, to, 7);  // class 7: no triangle above
    NvNaviNodePathFindingContext* capped = NodeSearch(system, pending, part, from, to);
    capped->maxCost = 0.0f;
    system.tasks().RunTasks();

    ASSERT_EQ(path->state, NvTaskContext::kStateSucceeded);
    EXPECT_EQ(path->nodes[0], to);
    EXPECT_EQ(path->nodes[path->pathLength - 1], from);
    const Vector4 a = part->GetNodePosition(from);
    const Vector4 b = part->GetNodePosition(to);
    const zk_float32 straight = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.z - a.z) * (b.z - a.z));
    EXPECT_GE(path->pathCost, straight - 1e-4f);
    EXPECT_LT(path->pathCost, 2.0f * straight);
    // Consecutive entries are neighbours through the triangle recorded with the later one.
    for (zk_int32 i = 0; i + 1 < path->pathLength; ++i) {
        const zk_int32 triangle = path->triangles[i];
        const zk_int32 node = path->nodes[i + 1];
        const bool onSide0 = part->GetNodeTriangle(node, 0) == triangle;
        EXPECT_TRUE(onSide0 || part->GetNodeTriangle(node, 1) == triangle) << i;
    }

    // A start position in the triangle the path first crosses needs no start node.
    ASSERT_GE(path->pathLength, 3);
    NvNaviNodePathFindingContext* inOrigin = NodeSearch(system, pending, part, from, to);
    inOrigin->originId = NvMakeTriangleId(part->GetPartKey(), path->triangles[path->pathLength - 2]);
    system.tasks().RunTasks();
    EXPECT_EQ(inOrigin->pathLength, path->pathLength - 1);
    EXPECT_EQ(inOrigin->nodes[inOrigin->pathLength - 1], path->nodes[path->pathLength - 2]);

    EXPECT_EQ(same->pathLength, 1);
    EXPECT_EQ(same->pathCost, 0.0f);
    EXPECT_EQ(blocked->state, NvTaskContext::kStateFailed);
    EXPECT_EQ(capped->state, NvTaskContext::kStateFailed);
}

TEST(NvNaviNodePathFinding, ASearchOfMoreThan1536NodesContinuesInChunksThatEndWithTheFrame) {
    System system;
    // 30 x 30 cells hold about 2700 nodes; a goal index of 0x7FFF is never reached, so the search
    // enters every node before it fails.
    NvNaviGraphData* data = system.Register(ZKTest::MakeNgpGrid(Grid(1, 1, 30)));
    ASSERT_GT(data->GetPart(0)->GetNodeCount(), NvSearchWorkspace::kFixedNodeCount + 64);
    NvPendingList pending;
    NodeSearch(system, pending, data->GetPart(0), 0, 0x7FFF);
    system.tasks().RunTasks();
    EXPECT_EQ(pending.GetFirst()->state, NvTaskContext::kStateFailed);
    NvSearchWorkspace* workspace = system.tasks().GetWorkspace(0);
    EXPECT_GT(workspace->GetChunkCount(), 0);
    EXPECT_EQ(workspace->GetFreeFixedCount(), NvSearchWorkspace::kFixedNodeCount);
    system.tasks().EndFrame();
    EXPECT_EQ(workspace->GetChunkCount(), 0);
}

// A batch of searches on a task manager of its own: odd ones from node i to the far corner, even
// ones to a goal never reached, so each enters more nodes than the fixed block holds.
struct SearchBatch {
    static constexpr zk_int32 kSearches = 64;
    struct Result {
        zk_int32 state;
        zk_float32 cost;
        std::vector<zk_int16> nodes;
        bool operator==(const Result& other) const {
            return state == other.state && cost == other.cost && nodes == other.nodes;
        }
    };
    static std::vector<Result> Run(NvTaskManager& tasks, const NvNaviGraphParts* part,
                                   const NvNaviGraphCostEstimator* estimator) {
        NvPendingList pending;
        std::vector<NvNaviNodePathFindingContext*> searches;
        for (zk_int32 i = 0; i < kSearches; ++i) {
            NvNaviNodePathFindingContext* search = tasks.CreateNodePathFindingContext();
            search->part = part;
            search->estimator = estimator;
            const zk_int32 goal = i % 2 == 1 ? part->GetNodeCount() - 1 : 0x7FFF;
            search->SetEnds(NvMakeNodeId(part->GetPartKey(), i), NvMakeNodeId(part->GetPartKey(), goal));
            pending.Add(search);
            searches.push_back(search);
        }
        tasks.RunTasks();
        std::vector<Result> results;
        for (const NvNaviNodePathFindingContext* search : searches)
            results.push_back(
                Result{search->state, search->pathCost,
                       std::vector<zk_int16>(search->nodes, search->nodes + search->pathLength)});
        tasks.EndFrame();
        return results;
    }
};

// The 64 searches stay on the calling thread below the threshold of tasks (kPoolTasksFrom, more
// than a run holds) and go to the workers from it on; they find the same either way.
TEST(NvTaskManager, SearchesOnThreeWorkersFindWhatTheCallingThreadFinds) {
    System system;
    NvNaviGraphData* data = system.Register(ZKTest::MakeNgpGrid(Grid(1, 1, 30)));
    const NvNaviGraphParts* part = data->GetPart(0);
    const NvNaviGraphCostEstimator* estimator = system.world().GetEstimator();
    const std::vector<SearchBatch::Result> alone = SearchBatch::Run(system.tasks(), part, estimator);
    EXPECT_EQ(alone[0].state, NvTaskContext::kStateFailed);
    EXPECT_EQ(alone[1].state, NvTaskContext::kStateSucceeded);
    EXPECT_GT(alone[1].nodes.size(), 1u);

    for (const bool callerTakesPart : {false, true}) {
        SCOPED_TRACE(callerTakesPart ? "with the caller" : "workers alone");
        MtTaskWorkerPool pool(GetSystemHeapAllocator());
        MtTaskWorkerSettings settings;
        settings.workerCount = 3;
        settings.callerTakesPart = callerTakesPart;
        settings.callerKeepsMicroseconds = 0;  // the workers join from the start
        ASSERT_TRUE(pool.Configure(settings));
        NvTaskManager tasks(GetSystemHeapAllocator());
        ASSERT_TRUE(tasks.Init(&pool));
        EXPECT_EQ(tasks.GetWorkspaceCount(), callerTakesPart ? 4 : 3);
        EXPECT_TRUE(SearchBatch::Run(tasks, part, estimator) == alone);
        EXPECT_FALSE(tasks.LastRunOnPool());
        tasks.SetPoolTasksFrom(SearchBatch::kSearches);
        EXPECT_TRUE(SearchBatch::Run(tasks, part, estimator) == alone);
        EXPECT_TRUE(tasks.LastRunOnPool());
        tasks.SetPoolTasksFrom(SearchBatch::kSearches + 1);
        EXPECT_TRUE(SearchBatch::Run(tasks, part, estimator) == alone);
        EXPECT_FALSE(tasks.LastRunOnPool());
        tasks.SetPoolTasksFrom(1);
        // A pool grown after Init runs on no more threads than there are workspaces.
        settings.workerCount = 6;
        ASSERT_TRUE(pool.Configure(settings));
        EXPECT_TRUE(SearchBatch::Run(tasks, part, estimator) == alone);
        for (zk_int32 i = 0; i < tasks.GetWorkspaceCount(); ++i) {
            EXPECT_EQ(tasks.GetWorkspace(i)->GetFreeFixedCount(), NvSearchWorkspace::kFixedNodeCount);
            EXPECT_EQ(tasks.GetWorkspace(i)->GetChunkCount(), 0);
        }
        pool.Stop();
    }
}

// Three parts in a row: gate 0 joins parts 0 and 1, gate 1 parts 1 and 2.
struct GateSearch {
    GateSearch() : data(system.Register(ZKTest::MakeNgpGrid(Grid(1, 3)))) {}
    NvNaviGatePathFindingContext* Search(zk_int32 startPart, zk_uint32 bits = 0) {
        NvNaviGatePathFindingContext* search = system.tasks().CreateGatePathFindingContext();
        search->data = data;
        search->estimator = system.world().GetEstimator();
        search->AddStart(data->GetGate(0)->GetGateId(), 1.0f);
        search->AddGoal(data->GetGate(1)->GetGateId());
        search->startPartIndex = startPart;
        search->goalPartIndex = 2;
        search->capabilityBits = bits;
        pending.Add(search);
        return search;
    }
    System system;
    NvNaviGraphData* data;
    NvPendingList pending;
};

TEST(NvNaviGatePathFinding, TheSearchCrossesPartsByLinkCostsAndNeverThroughTheStartPart) {
    GateSearch gates;
    NvNaviGatePathFindingContext* found = gates.Search(0);
    NvNaviGatePathFindingContext* throughStart = gates.Search(1);
    gates.system.tasks().RunTasks();
    ASSERT_EQ(found->state, NvTaskContext::kStateSucceeded);
    ASSERT_EQ(found->pathLength, 2);
    EXPECT_EQ(found->path[0], 1);
    EXPECT_EQ(found->path[1], 0);
    const zk_int32 link = gates.data->GetGate(0)->GetFirstLink();
    EXPECT_FLOAT_EQ(found->resultCost, 1.0f + gates.data->GetGateLink(link).cost);
    EXPECT_EQ(throughStart->state, NvTaskContext::kStateFailed);
}

TEST(NvNaviGatePathFinding, ProfileStatesAreFoundByTheBitsUnchanged) {
    GateSearch gates;
    gates.system.world().RegisterProfile(0x20);
    const zk_int32 link = gates.data->GetGate(0)->GetFirstLink();
    NvLinkState* state = gates.data->GetLinkState(0x20, link);
    ASSERT_NE(state, nullptr);
    state->cost = 250;
    state->flags = 0;
    NvNaviGatePathFindingContext* profiled = gates.Search(0, 0x20);
    NvNaviGatePathFindingContext* withBit3 = gates.Search(0, 0x28);  // key 0x28 has no table
    gates.system.tasks().RunTasks();
    EXPECT_FLOAT_EQ(profiled->resultCost, 1.0f + 2.5f);
    EXPECT_FLOAT_EQ(withBit3->resultCost, 1.0f + gates.data->GetGateLink(link).cost);
    state->cost = NvLinkState::kImpassable;
    NvNaviGatePathFindingContext* closed = gates.Search(0, 0x20);
    gates.system.tasks().RunTasks();
    EXPECT_EQ(closed->state, NvTaskContext::kStateFailed);
}

TEST(NvNaviGatePathFinding, APathOfMoreThan128GatesKeepsThe128NearestTheGoal) {
    // An area of no parts whose 130 gates form a chain, each linked to the next at cost 1; only
    // the last gate joins part 3.
    constexpr zk_int32 kGates = 130;
    ZKTest::NgpFileDesc file;
    file.areaKey = static_cast<zk_uint32>(NvAreaKey(1));
    for (zk_int32 g = 0; g < kGates; ++g) {
        ZKTest::NgpGateDesc gate;
        const zk_uint32 part = g == kGates - 1 ? 3u : 1u;
        gate.gateId = 0x40000000u | (1u << 24) | (part << 17) | (part << 10) | static_cast<zk_uint32>(g);
        gate.partKeyA = gate.partKeyB = static_cast<zk_uint32>(NvPartKey(1, 1));
        gate.firstLink = static_cast<zk_int16>(file.links.size());
        gate.linkCount = g + 1 < kGates ? 1 : 0;
        if (g + 1 < kGates) file.links.push_back(ZKTest::NgpLinkDesc{gate.partKeyA, g + 1, 1.0f});
        file.gates.push_back(gate);
    }
    System system;
    NvNaviGraphData* data = system.Register(file);
    EXPECT_EQ(system.world().GetGateEntryCount(), kGates);
    NvPendingList pending;
    NvNaviGatePathFindingContext* search = system.tasks().CreateGatePathFindingContext();
    search->data = data;
    search->estimator = system.world().GetEstimator();
    search->AddStart(data->GetGate(0)->GetGateId(), 0.0f);
    search->AddGoal(data->GetGate(kGates - 1)->GetGateId());
    search->startPartIndex = 5;
    search->goalPartIndex = 3;
    pending.Add(search);
    system.tasks().RunTasks();
    ASSERT_EQ(search->state, NvTaskContext::kStateSucceeded);
    EXPECT_EQ(search->pathLength, 128);
    EXPECT_EQ(search->path[0], kGates - 1);
    EXPECT_EQ(search->path[127], 2);
    EXPECT_FLOAT_EQ(search->resultCost, static_cast<zk_float32>(kGates - 1));
}

TEST(NvNaviGraphWorld, LoadedAreasRegisterTheirPartsAndGatesAndShutdownRemovesThem) {
    System system;
    NvNaviGraphData* areas[3];
    for (zk_int32 i = 0; i < 3; ++i) areas[i] = system.Register(ZKTest::MakeNgpGrid(Grid(i + 1, 2)));
    NvNaviGraphWorld& world = system.world();
    EXPECT_EQ(world.GetPartEntryCount(), 6);
    EXPECT_EQ(world.GetGateEntryCount(), 3);
    EXPECT_EQ(world.FindCostUpdater(NvAreaKey(2)), areas[1]);
    EXPECT_EQ(world.FindGraphData(NvMakeTriangleId(NvPartKey(3, 1), 5)), areas[2]);
    EXPECT_EQ(world.FindPart(NvPartKey(2, 1)), areas[1]->GetPart(1));
    const NvNaviGraphGate* gate = areas[0]->GetGate(0);
    EXPECT_EQ(world.FindGate(gate->GetGateId()), gate);
    const Vector4 at = world.GetElementPosition(gate->GetGateId());
    EXPECT_EQ(at.x, gate->GetPosition().x);
    EXPECT_EQ(at.w, 0.0f);
    const Vector4 centroid = world.GetElementPosition(NvMakeTriangleId(NvPartKey(1, 0), 3));
    EXPECT_EQ(centroid.x, areas[0]->GetPart(0)->GetTriangleCentroid(3).x);
    EXPECT_EQ(centroid.w, 1.0f);

    // A profile registered now reaches every loaded area.
    world.RegisterProfile(0x20);
    for (NvNaviGraphData* area : areas) EXPECT_NE(area->FindProfile(0x20), nullptr);
    world.Shutdown();
    EXPECT_EQ(world.GetGraphDataCount(), 0);
    EXPECT_EQ(world.GetPartEntryCount(), 0);
    EXPECT_EQ(world.GetGateEntryCount(), 0);
    for (NvNaviGraphData* area : areas) EXPECT_EQ(area->GetRefCount(), 1);
}

// Keys and ids come from the file: a graph whose keys would share a table entry with another's is
// refused whole, so removing one graph never leaves the other's look-ups on freed parts or gates.
TEST(NvNaviGraphWorld, AGraphWhoseKeysCollideIsRefusedWholeAndRemovalKeepsTheOthers) {
    System system;
    NvNaviGraphWorld& world = system.world();
    NvNaviGraphData* first = system.Register(ZKTest::MakeNgpGrid(Grid(1, 2)));

    ZKTest::NgpFileDesc otherArea = ZKTest::MakeNgpGrid(Grid(2, 2));
    ZKTest::NgpFileDesc sharedGate = otherArea;
    sharedGate.gates[0].gateId = static_cast<zk_uint32>(first->GetGate(0)->GetGateId());
    ZKTest::NgpFileDesc repeatedGate = otherArea;
    repeatedGate.gates.push_back(repeatedGate.gates[0]);
    ZKTest::NgpFileDesc foreignPart = otherArea;
    foreignPart.parts[1].partKey = static_cast<zk_uint32>(NvPartKey(3, 1));
    ZKTest::NgpFileDesc repeatedPart = otherArea;
    repeatedPart.parts[1].partKey = repeatedPart.parts[0].partKey;
    ZKTest::NgpFileDesc notAKey = otherArea;
    notAKey.parts[1].partKey &= ~1u;
    const struct {
        const char* name;
        ZKTest::NgpFileDesc file;
    } refused[] = {
        {"the same area", ZKTest::MakeNgpGrid(Grid(1, 2))},
        {"a registered gate id", sharedGate},
        {"a gate id twice", repeatedGate},
        {"a part key of another area", foreignPart},
        {"a part key twice", repeatedPart},
        {"a part key without its low bits", notAKey},
    };
    for (const auto& row : refused) {
        NvNaviGraphData* data = Load(row.file);
        EXPECT_FALSE(world.AddGraphData(data)) << row.name;
        EXPECT_EQ(world.GetGraphDataCount(), 1) << row.name;
        EXPECT_EQ(world.GetPartEntryCount(), 2) << row.name;
        EXPECT_EQ(world.GetGateEntryCount(), 1) << row.name;
        EXPECT_EQ(data->GetRefCount(), 1) << row.name;
        EXPECT_EQ(data->Unref(), 0);
    }
    EXPECT_EQ(world.FindPart(NvPartKey(1, 0)), first->GetPart(0));
    EXPECT_EQ(world.FindGate(first->GetGate(0)->GetGateId()), first->GetGate(0));

    // Of two graphs, removing one leaves every look-up of the other in place.
    NvNaviGraphData* second = system.Register(otherArea);
    world.RemoveGraphData(first);
    EXPECT_EQ(world.FindPart(NvPartKey(1, 0)), nullptr);
    EXPECT_EQ(world.FindGate(first->GetGate(0)->GetGateId()), nullptr);
    EXPECT_EQ(world.FindPart(NvPartKey(2, 1)), second->GetPart(1));
    EXPECT_EQ(world.FindGate(second->GetGate(0)->GetGateId()), second->GetGate(0));
    EXPECT_EQ(world.GetPartEntryCount(), 2);
    EXPECT_EQ(world.GetGateEntryCount(), 1);
}

// The middle part of three in a row has two gates; padding its part gate list with repeats of
// them gives it as many gates as a test wants.
ZKTest::NgpFileDesc ThreeParts(zk_int32 middleGates, zk_uint32 flags = 7) {
    ZKTest::NgpGridOptions options = Grid(1, 3);
    options.flags = flags;
    ZKTest::NgpFileDesc file = ZKTest::MakeNgpGrid(options);
    for (ZKTest::NgpLinkDesc& link : file.links) link.cost = 99.0f;
    ZKTest::NgpPartDesc& middle = file.parts[1];
    std::vector<zk_int16> list(file.partGates.begin() + middle.firstGate,
                               file.partGates.begin() + middle.firstGate + middle.gateCount);
    while (static_cast<zk_int32>(list.size()) < middleGates) list.push_back(list[list.size() % 2]);
    middle.firstGate = static_cast<zk_int16>(file.partGates.size());
    middle.gateCount = static_cast<zk_int16>(list.size());
    file.partGates.insert(file.partGates.end(), list.begin(), list.end());
    return file;
}

void Settle(System& system) {
    for (zk_int32 frame = 0; frame < 8; ++frame) system.navigation.Update(0.0f);
}

TEST(NvNaviGraphCostUpdater, PartsOfFewerThan8GatesGetTheirLinkCostsAtRegistration) {
    System seven;
    NvNaviGraphData* recomputed = seven.Register(ThreeParts(7));
    System eight;
    NvNaviGraphData* kept = eight.Register(ThreeParts(8));
    Settle(seven);
    Settle(eight);
    const zk_int32 link = recomputed->GetGate(0)->GetFirstLink();  // gate 0 to gate 1 through part 1
    const zk_float32 cost = recomputed->GetGateLink(link).cost;
    EXPECT_NE(cost, 99.0f);
    EXPECT_GT(cost, 3.9f);  // the gates' nodes lie 4 apart across the part
    EXPECT_LT(cost, 8.0f);
    EXPECT_EQ(kept->GetGateLink(link).cost, 99.0f);
    EXPECT_EQ(seven.navigation.GetCostUpdater()->GetPhase(), 0);
    EXPECT_EQ(seven.navigation.GetCostUpdater()->GetQueuedPartCount(), 0);
}

TEST(NvNaviGraphCostUpdater, AFailedBaseCostSearchMakesTheLinkImpassable) {
    System system;
    NvNaviGraphData* data = system.Register(ThreeParts(2, 0));  // class 0: no agent may cross
    Settle(system);
    EXPECT_EQ(data->GetGateLink(data->GetGate(0)->GetFirstLink()).cost, 3.4028235e38f);
}

TEST(NvNaviGraphCostUpdater, WithoutAnEstimatorTheFilesLinkCostsStay) {
    System system(false);
    ASSERT_EQ(system.world().GetEstimator(), nullptr);
    NvNaviGraphData* data = system.Register(ThreeParts(2));
    Settle(system);
    for (zk_int32 link = 0; link < data->GetGateLinkCount(); ++link)
        EXPECT_EQ(data->GetGateLink(link).cost, 99.0f) << link;
    EXPECT_EQ(system.navigation.GetCostUpdater()->GetQueuedPartCount(), 0);
}

TEST(NvNaviGraphCostUpdater, StaleLinkStatesOfAProfileBecomeCurrentInHundredths) {
    System system;
    NvNaviGraphData* data = system.Register(ThreeParts(2));
    system.world().RegisterProfile(0x20);
    Settle(system);
    EXPECT_EQ(data->FindDirtyProfile(), kNvNoId);
    EXPECT_FALSE(data->IsChanged());
    for (zk_int32 l = 0; l < data->GetGateLinkCount(); ++l) {
        const NvLinkState* state = data->GetLinkState(0x20, l);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->flags & NvLinkState::kStale, 0) << l;
        // The profile's search crosses the plain part as the base search did.
        EXPECT_EQ(state->cost, NvNaviGraphCostUpdater::LinkStateCost(true, data->GetGateLink(l).cost)) << l;
    }
    // A flag edit on part 1 that matters to every profile makes its links stale again; the updater
    // makes them current once more.
    const zk_int32 triangle = NvMakeTriangleId(NvPartKey(1, 1), 0);
    data->SetTriangleKind(&triangle, 1, 0x08);
    EXPECT_NE(data->FindDirtyProfile(), kNvNoId);
    Settle(system);
    EXPECT_EQ(data->FindDirtyProfile(), kNvNoId);
}

}  // namespace NvNaviGraphSearchTest
