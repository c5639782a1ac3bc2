// The navigation system's entity passes, the graph world's slots, tables and profiles, and the cost
// updater's link-state rounding.
#include <gtest/gtest.h>

#include <new>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/NvLocationFinder.h"
#include "Title/Source/Game/Navigation/NvNaviGraphCostEstimator.h"
#include "Title/Source/Game/Navigation/NvNaviGraphCostUpdater.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/Source/Game/Navigation/NvTaskManager.h"
#include "Title/Game/Navigation/NvNavigationTestSystem.h"

namespace NvNavigationSystemTest {

// Counts its steps; wants another pass while it has passes left, and issues one search a pass.
class CountingEntity : public NvEntity {
public:
    explicit CountingEntity(ZKKR::ZKAllocator* allocator) : NvEntity(allocator) {}
    // True asks the system for another pass within the same update. With passes at 2, the first
    // step leaves 1 and returns true, the second leaves 0 and returns false. A negative count asks
    // again without end, so the system's own cap has to stop it.
    bool Step(NvTaskManager& tasks) override {
        ++steps;
        // The search of the previous pass ran before this one.
        if (!pending.AllDone()) ++unfinishedAtStep;
        // The drop comes after the AllDone check and before the new search is added, so each check
        // sees just the search of the pass before. On the first step the list is empty, which
        // counts as done.
        pending.Drop();
        if (issue) pending.Add(tasks.CreateNodePathFindingContext());
        return passes < 0 || --passes > 0;
    }
    zk_int32 steps = 0;
    zk_int32 passes = -1;  // -1: always another
    bool issue = false;
    zk_int32 unfinishedAtStep = 0;
    NvPendingList pending;
};

typedef NvNavigationTesting::TestSystem System;

TEST(NvNavigationSystem, InitMakesTheWorldTheTasksAndTheCostUpdater) {
    System system;
    NvNavigationSystem& navigation = system.navigation;
    ASSERT_NE(navigation.GetGraphWorld(), nullptr);
    ASSERT_NE(navigation.GetTaskManager(), nullptr);
    ASSERT_NE(navigation.GetCostUpdater(), nullptr);
    EXPECT_EQ(navigation.GetGraphWorld()->GetCostUpdater(), navigation.GetCostUpdater());
    EXPECT_NE(navigation.GetGraphWorld()->GetEstimator(), nullptr);
    // The one entity is the cost updater, which Init enters itself; entity counts further down
    // include it.
    EXPECT_EQ(navigation.GetEntityCount(), 1);
    EXPECT_EQ(navigation.GetCostUpdater()->GetWorld(), navigation.GetGraphWorld());
    navigation.Update(0.0f);
    EXPECT_EQ(navigation.GetUpdateCount(), 1);
    EXPECT_EQ(navigation.GetCostUpdater()->GetPhase(), 0);
    // The updater is the system's for its whole life.
    navigation.ReleaseEntity(navigation.GetCostUpdater());
    navigation.Update(0.0f);
    EXPECT_EQ(navigation.GetEntityCount(), 1);
}

// Refuses blocks of one size and counts the blocks it still holds.
class RefusingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    RefusingAllocator() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    // A request is refused by its exact size, so a test picks its target with sizeof. Both
    // allocation calls make the same check, so the refusal works whichever of them is used.
    void* Allocate(zk_size_t size) override {
        return Count(size == refused ? nullptr : ZKForwardingAllocatorTo::Allocate(size));
    }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Count(size == refused ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment));
    }
    void Free(void* block) override {
        // Null is not counted here, just as Count adds nothing for a refused block, so live stays
        // balanced on failure paths.
        live -= block != nullptr;
        ZKForwardingAllocatorTo::Free(block);
    }
    void* Count(void* block) {
        live += block != nullptr;
        return block;
    }
    zk_size_t refused = 0;
    zk_int32 live = 0;
};

TEST(NvNavigationSystem, AnEstimatorHandedOverIsFreedWhenNoWorldCanTakeIt) {
    RefusingAllocator heap;
    heap.refused = sizeof(NvNaviGraphWorld);
    {
        NvNavigationSystem navigation(&heap);
        NvNavigationStartRecord record;
        // The estimator comes from the counting heap so that its release shows in live. The
        // record's flag keeps its default, which hands the estimator over to the system.
        record.estimator = new (&heap) NvNaviGraphCostEstimator();
        // The estimator is the one block held at this point, so constructing the system took
        // nothing from this heap.
        ASSERT_EQ(heap.live, 1);
        EXPECT_FALSE(navigation.Init(record));
        EXPECT_EQ(navigation.GetGraphWorld(), nullptr);
        // This is read while the system still exists, so it is the failed Init that gave the
        // estimator back, not the destructor.
        EXPECT_EQ(heap.live, 0);
        navigation.Update(0.0f);  // steps nothing
    }
    EXPECT_EQ(heap.live, 0);
    // One the caller keeps (flag 0) stays the caller's.
    NvNavigationSystem navigation(&heap);
    NvNavigationStartRecord record;
    // The estimator lives on the stack; a release through the heap would take live to -1, which
    // the last check would catch.
    NvNaviGraphCostEstimator kept;
    record.estimator = &kept;
    record.flag = 0;
    EXPECT_FALSE(navigation.Init(record));
    EXPECT_EQ(heap.live, 0);
}

TEST(NvNavigationSystem, DestructionRemovesTheGraphsStillRegistered) {
    NvNaviGraphData* data = NvNaviGraphData::Create(GetSystemHeapAllocator());
    // This is the test's own reference. Registration adds a second, and the final Unref reaches 0
    // only if the world has dropped its one.
    data->AddRef();
    {
        System system;
        ASSERT_TRUE(system.navigation.GetGraphWorld()->AddGraphData(data));
        // The profile is left registered on purpose of the case: destruction has to deal with an
        // occupied profile table as well as with the graph data.
        system.navigation.GetGraphWorld()->RegisterProfile(0x20);
        EXPECT_EQ(data->GetRefCount(), 2);
    }
    EXPECT_EQ(data->Unref(), 0);
}

TEST(NvNavigationSystem, EntitiesStepInAtMost129PassesWithTheirTasksRunBetween) {
    System system;
    NvNavigationSystem& navigation = system.navigation;
    NvLocationFinder* finder = navigation.CreateLocationFinder();
    ASSERT_NE(finder, nullptr);
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(finder) % 16, 0u);
    EXPECT_EQ(navigation.GetEntityCount(), 2);
    // A finder handed back before any update is released without a step.
    navigation.ReleaseEntity(finder);
    navigation.Update(0.0f);
    EXPECT_EQ(navigation.GetEntityCount(), 1);
    navigation.ReleaseEntity(nullptr);

    CountingEntity* removed = navigation.CreateEntity<CountingEntity>(4);
    CountingEntity* always = navigation.CreateEntity<CountingEntity>(4);
    CountingEntity* twice = navigation.CreateEntity<CountingEntity>(4);
    ASSERT_NE(always, nullptr);
    always->issue = true;
    twice->passes = 2;
    removed->AddRef();  // kept to see that it was never stepped
    navigation.ReleaseEntity(removed);
    navigation.Update(0.0f);
    EXPECT_EQ(removed->steps, 0);
    EXPECT_EQ(removed->Unref(), 0);
    // This entity asks for another pass after each step, so 129 is the system's limit for one
    // update. The next update starts a new budget, which gives 258 in total.
    EXPECT_EQ(always->steps, 129);
    // It returned false on its second step and was left out of the remaining 127 passes, although
    // the other entity kept the update going.
    EXPECT_EQ(twice->steps, 2);
    // Each pass's search had run by the next pass.
    EXPECT_EQ(always->unfinishedAtStep, 0);
    EXPECT_EQ(navigation.GetEntityCount(), 3);
    navigation.Update(0.0f);
    EXPECT_EQ(always->steps, 258);
    EXPECT_EQ(twice->steps, 3);  // its pass budget ran out: one step a pass from now on
}

TEST(NvNaviGraphWorld, PartKeysHashByTimes137AndNeutralPositionsForUnknownIds) {
    // The area is in the top byte and the part starts at bit 17, with the 17 bits below all set:
    // 0x02000000 + 0x00020000 + 0x1FFFF. An element id replaces those low bits with its index, and
    // a node id also sets 0x8000.
    EXPECT_EQ(NvPartKey(2, 1), 0x0203FFFF);
    EXPECT_EQ(NvMakeTriangleId(NvPartKey(2, 1), 7), 0x02020007);
    EXPECT_EQ(NvMakeNodeId(NvPartKey(2, 1), 7), 0x02028007);
    EXPECT_EQ(NvAreaKeyOf(0x02028007), 0x02FFFFFF);
    // Bits 3 and 11 are cleared (0xFFF - 0x808 = 0x7F7), so profiles that differ just in those
    // bits share a key.
    EXPECT_EQ(NvProfileKey(0xFFF), 0x7F7);
    // The product wraps at 32 bits before the remainder is taken: 33816575 * 137 = 4632870775
    // becomes 337903479, which leaves 7 modulo 31. In wider arithmetic the bucket would be 11.
    EXPECT_EQ(NvNaviGraphHashTableImpl::BucketOf(0x0203FFFFu, 31), 7u);

    NvNaviGraphWorld world(GetSystemHeapAllocator());
    ASSERT_TRUE(world.Init(nullptr, nullptr, false));
    for (zk_int32 id : {-1, 0x02020007, 0x02028007, 0x42000001}) {
        const Vector4 at = world.GetElementPosition(id);
        EXPECT_EQ(at.x, 0.0f);
        EXPECT_EQ(at.w, 1.0f) << std::hex << id;
    }
    const Triangle3 none = world.GetTriangle(0x02020007);
    EXPECT_EQ(none.vertex0.w, 1.0f);
    EXPECT_EQ(none.edge0.x, 0.0f);
    EXPECT_EQ(world.FindPart(0x0203FFFF), nullptr);
    EXPECT_EQ(world.FindGraphData(0x02020007), nullptr);
    EXPECT_EQ(world.FindCostUpdater(0x02FFFFFF), nullptr);

    NvNaviGraphHashTable<int> table;
    ASSERT_TRUE(table.Create(GetSystemHeapAllocator(), 31));
    int a = 1, b = 2;
    table.Insert(0x0203FFFFu, &a);
    // A key of the same bucket goes in front of the first.
    const zk_uint32 neighbour = 0x0203FFFFu + 31u;
    EXPECT_EQ(NvNaviGraphHashTableImpl::BucketOf(neighbour, 31), 7u);
    table.Insert(neighbour, &b);
    EXPECT_EQ(table.Find(neighbour), &b);
    EXPECT_EQ(table.Find(0x0203FFFFu), &a);
    EXPECT_TRUE(table.Remove(0x0203FFFFu, &a));
    EXPECT_EQ(table.Find(0x0203FFFFu), nullptr);
    EXPECT_FALSE(table.Remove(0x0203FFFFu, &a));
    EXPECT_EQ(table.GetCount(), 1);
    // Under a shared key only the entry of the record goes, though another is in front of it.
    table.Insert(neighbour, &a);
    EXPECT_TRUE(table.Remove(neighbour, &b));
    EXPECT_EQ(table.Find(neighbour), &a);
    EXPECT_FALSE(table.Remove(neighbour, &b));
    EXPECT_EQ(table.GetCount(), 1);
}

TEST(NvNaviGraphWorld, EightGraphDataFitANinthIsRefusedAndProfilesAreCounted) {
    System system;
    NvNaviGraphWorld& world = *system.navigation.GetGraphWorld();
    NvNaviGraphData* data[9];
    for (NvNaviGraphData*& made : data) {
        made = NvNaviGraphData::Create(GetSystemHeapAllocator());
        made->AddRef();
    }
    for (zk_int32 i = 0; i < 8; ++i) EXPECT_TRUE(world.AddGraphData(data[i]));
    EXPECT_TRUE(world.AddGraphData(data[3]));  // registered already: nothing changes
    EXPECT_EQ(world.GetGraphDataCount(), 8);
    EXPECT_FALSE(world.AddGraphData(data[8]));
    EXPECT_EQ(world.GetGraphDataCount(), 8);
    // A refused registration takes no reference, and the repeated one of data[3] took no second:
    // its 2 are the test's and the world's.
    EXPECT_EQ(data[8]->GetRefCount(), 1);
    EXPECT_EQ(data[3]->GetRefCount(), 2);

    world.RegisterProfile(0x28);
    world.RegisterProfile(0x20);  // bit 3 takes no part: the same key
    EXPECT_EQ(world.GetProfileRegistrations(0x20), 2);
    world.ReleaseProfile(0x28);
    EXPECT_EQ(world.GetProfileRegistrations(0x20), 1);
    world.ReleaseProfile(0x20);
    EXPECT_EQ(world.GetProfileRegistrations(0x20), 0);
    world.ReleaseProfile(0x20);  // not registered: nothing

    world.RemoveGraphData(data[0]);
    EXPECT_EQ(world.GetGraphDataCount(), 7);
    // An index is therefore not a lasting handle: removing one graph can change the index of
    // another.
    EXPECT_EQ(world.GetGraphData(0), data[7]);  // the last slot moved into the freed one
    // Shutdown has to come before the Unref loop, which must bring each count to 0 while the world
    // object still exists.
    world.Shutdown();
    EXPECT_EQ(world.GetGraphDataCount(), 0);
    for (NvNaviGraphData* made : data) EXPECT_EQ(made->Unref(), 0);
}

TEST(NvNaviGraphCostUpdater, LinkStateCostsAreHundredthsTruncatedAndSaturate) {
    // 12.345 gives 1234.5 and loses its fraction. 655.35 would give 65535, but 0xFFFF is the mark
    // of a failed link, so successful costs stop at 0xFFFE, the same value that 655.34 reaches
    // exactly. The last row shows that a failed link ignores its cost.
    const struct {
        bool succeeded;
        zk_float32 cost;
        zk_uint16 state;
    } cases[] = {{true, 2.5f, 250},     {true, 12.345f, 1234}, {true, 0.0f, 0},          {true, 655.34f, 65534},
                 {true, 655.35f, 0xFFFE}, {true, 1000.0f, 0xFFFE}, {true, 3.4028235e38f, 0xFFFE},
                 {false, 2.5f, 0xFFFF}};
    for (const auto& c : cases)
        EXPECT_EQ(NvNaviGraphCostUpdater::LinkStateCost(c.succeeded, c.cost), c.state) << c.cost;
}

}  // namespace NvNavigationSystemTest
