/*
 * Follows a resource object from its first holder to its destruction, covering priorities, loads,
 * dependencies, reset and the usage record. The tests build counting resources that write their
 * callbacks to one shared tally, then check the counters and the order of the log. Two counts
 * matter: references decide when an object is destroyed, while uses, taken by ResourceObjectRef
 * holders together with a reference, decide its priority and last release time. An object destroys
 * itself with its last reference, so a test that looks at one after its holders are gone takes a
 * reference of its own first.
 */
#include "Framework/Source/Resource/ResourceObject.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "Fixtures/BufferHeap.h"
#include "Framework/Source/Resource/ResourceHooks.h"
#include "ResourceObjectTestSupport.h"

namespace ResourceObjectTest {

using namespace ResourceObjectTestSupport;

class ResourceObjectTest : public ResourceClockTest {
protected:
    // Lives outside the resources that write to it, so a count such as destroyed can still be read
    // once the object is gone.
    Tally tally;
};

TEST_F(ResourceObjectTest, HoldersRaiseThePriorityAndOnlyTheLastOneRestoresIt) {
    CountingResource* resource = MakeResource(u"obj", &tally);
    resource->AddReference();  // the test's own, so the object outlives its holders
    EXPECT_EQ(resource->GetCurrentPriority(), 0x10000u);
    EXPECT_EQ(resource->GetBasePriority(), 0x10000u);
    {
        ResourceObjectRef low(0x20000);
        ResourceObjectRef high(0x30000);
        low.Assign(resource);
        high.Assign(resource);
        EXPECT_EQ(resource->GetCurrentPriority(), 0x30000u);
        // Two steps were applied, from 0x10000 to 0x20000 and on to 0x30000. Had the higher holder
        // come first, the lower one would have applied nothing.
        EXPECT_EQ(tally.applyPriority, 2);
        EXPECT_EQ(resource->GetUseCount(), 2u);
        // One reference for each of the two holders and one for the test.
        EXPECT_EQ(resource->GetReferenceCount(), 3u);

        // Not recomputed from the holders that remain.
        high.Assign(nullptr);
        EXPECT_EQ(resource->GetCurrentPriority(), 0x30000u);
        EXPECT_EQ(tally.applyPriority, 2);

        // Moves the clock on so that the release time recorded next is not simply the starting
        // value.
        clock.AdvanceMilliseconds(25);
        low.Assign(nullptr);
        // The use count has reached 0, so the priority falls back to the base, which counts as a
        // third application.
        EXPECT_EQ(resource->GetCurrentPriority(), 0x10000u);
        EXPECT_EQ(tally.applyPriority, 3);
        EXPECT_EQ(resource->GetLastReleaseTime(), ZKKR::GetTickCount());
        EXPECT_EQ(resource->GetUseCount(), 0u);
        EXPECT_EQ(resource->GetReferenceCount(), 1u);
    }
    EXPECT_TRUE(resource->Release());
    EXPECT_EQ(tally.destroyed, 1);
}

TEST_F(ResourceObjectTest, AHolderAtOrBelowTheCurrentPriorityAppliesNothing) {
    CountingResource* resource = MakeResource(u"obj", &tally);
    resource->AddReference();
    // Below, halfway and exactly equal: only a strictly higher holder raises the priority. Each
    // holder also lets go at the end of its round, and since the priority is already at its base,
    // that applies nothing either.
    for (zk_uint32 priority : {0u, 0x8000u, 0x10000u}) {
        ResourceObjectRef holder(priority);
        holder.Assign(resource);
        EXPECT_EQ(resource->GetCurrentPriority(), 0x10000u) << priority;
    }
    EXPECT_EQ(tally.applyPriority, 0);
    resource->Release();
}

TEST_F(ResourceObjectTest, AssigningTheHeldObjectChangesNoCount) {
    CountingResource* resource = MakeResource(u"obj", &tally);
    ResourceObjectRef holder(0x20000);
    holder.Assign(resource);
    // The holder has the only reference, so releasing the old object before taking the new one
    // would destroy it here.
    holder.Assign(resource);
    EXPECT_EQ(resource->GetUseCount(), 1u);
    EXPECT_EQ(resource->GetReferenceCount(), 1u);
    EXPECT_EQ(tally.doLoad, 1);
    EXPECT_EQ(tally.applyPriority, 1);
    // The holder's reference is the only one: letting go destroys the object.
    holder.Assign(nullptr);
    EXPECT_EQ(tally.destroyed, 1);
}

TEST_F(ResourceObjectTest, ALoadIsIssuedOncePerPeriod) {
    CountingResource* resource = MakeResource(u"obj", &tally);
    resource->AddReference();
    // A re-entrant request while DoLoad runs does nothing.
    int reentries = 0;
    resource->onDoLoad = [&](CountingResource& self) {
        EXPECT_TRUE(self.IsIssuing());
        // The counter limits the damage if the protection against re-entry ever breaks: the test
        // would then see two loads instead of recursing without end.
        if (reentries++ == 0) self.RequestLoad();
    };
    ResourceObjectRef first;
    // Assigning to a holder is enough to issue the load; no RequestLoad is needed.
    first.Assign(resource);
    EXPECT_EQ(tally.doLoad, 1);
    EXPECT_EQ(resource->GetLoadState(), kResourceLoadRequested);
    EXPECT_TRUE(resource->IsIssued());

    ResourceObjectRef second;
    second.Assign(resource);
    resource->RequestLoad();
    EXPECT_EQ(tally.doLoad, 1);

    // The result does not say whether anything was unloaded: it is false here, where DoUnload
    // runs, and false again below, where it does not.
    EXPECT_FALSE(resource->Unload());
    EXPECT_EQ(tally.doUnload, 1);
    EXPECT_EQ(resource->GetLoadState(), kResourceLoadNone);
    EXPECT_FALSE(resource->IsIssued());
    EXPECT_FALSE(resource->Unload());  // not issued: nothing
    EXPECT_EQ(tally.doUnload, 1);

    // The unload ended the period, so this request issues a second load.
    resource->RequestLoad();
    EXPECT_EQ(tally.doLoad, 2);
    first.Assign(nullptr);
    second.Assign(nullptr);
    resource->Release();
}

TEST_F(ResourceObjectTest, TheLastReleaseUnloadsBeforeReleasingDataAndFreesToItsOwnHeap) {
    ZKTest::BufferHeap heap(64 * 1024, 5101);
    const zk_uint32 blocksBefore = heap->GetAllocatedBlockCount();
    CountingResource* resource = MakeResource(u"obj", &tally, heap.get());
    // The object takes a single block from the heap it was given, which makes the block count a
    // direct check that it is freed there.
    EXPECT_EQ(heap->GetAllocatedBlockCount(), blocksBefore + 1);
    bool releasedAgain = false;
    // A release that reaches the object while it is being destroyed does nothing.
    resource->onDoUnload = [&](CountingResource& self) { releasedAgain = self.Release(); };
    resource->AddReference();
    resource->RequestLoad();

    EXPECT_TRUE(resource->Release());
    EXPECT_TRUE(releasedAgain);
    ASSERT_GE(tally.log.size(), 3u);
    // Entry 0 belongs to the load, so the unload is the first thing the release does. DoUnload has
    // to come before ReleaseData, while the data still exists.
    EXPECT_EQ(tally.log[1], "obj:DoUnload");
    EXPECT_EQ(tally.log[2], "obj:ReleaseData");
    EXPECT_EQ(tally.doUnload, 1);
    EXPECT_EQ(tally.destroyed, 1);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), blocksBefore);
}

TEST_F(ResourceObjectTest, ReleasingDependenciesDestroysThoseOnlyTheOwnerHeld) {
    CountingResource* owner = MakeResource(u"owner", &tally);
    CountingResource* only = MakeResource(u"only", &tally);
    CountingResource* shared = MakeResource(u"shared", &tally);
    owner->AddReference();
    shared->AddReference();
    owner->AddDependency(only);
    owner->AddDependency(shared);
    // Null is ignored and takes no place in the list, so the size stays 2.
    owner->AddDependency(nullptr);
    EXPECT_EQ(owner->GetDependencies().size(), 2u);
    // A new object starts with no references, so the owner's is the only one and dropping it
    // destroys "only". "shared" survives through the test's own.
    EXPECT_EQ(only->GetReferenceCount(), 1u);

    owner->ReleaseDependencies();
    EXPECT_TRUE(owner->GetDependencies().empty());
    EXPECT_TRUE(owner->AreDependenciesReleased());
    EXPECT_EQ(tally.destroyed, 1);  // "only"
    EXPECT_EQ(shared->GetReferenceCount(), 1u);
    // Every dependency hears of the release before any is released.
    const std::vector<std::string> expected = {"only:DependencyReleased:release", "shared:DependencyReleased:release",
                                               "only:ReleaseData", "only:destroyed"};
    EXPECT_EQ(std::vector<std::string>(tally.log.begin(), tally.log.begin() + 4), expected);
    EXPECT_EQ(owner->GetReferenceCount(), 1u);  // the guard went back
    shared->Release();
    owner->Release();
}

TEST_F(ResourceObjectTest, RemovingADependencySwapsInTheLastAndAnAbsentOneChangesNothing) {
    CountingResource* owner = MakeResource(u"owner", &tally);
    CountingResource* a = MakeResource(u"a", &tally);
    CountingResource* b = MakeResource(u"b", &tally);
    CountingResource* c = MakeResource(u"c", &tally);
    CountingResource* stranger = MakeResource(u"stranger", &tally);
    for (ResourceObject* r : {static_cast<ResourceObject*>(owner), static_cast<ResourceObject*>(stranger)})
        r->AddReference();
    owner->AddDependency(a);
    owner->AddDependency(b);
    owner->AddDependency(c);

    owner->RemoveDependency(stranger);
    EXPECT_EQ(owner->GetDependencies().size(), 3u);
    // Had the reference been dropped without finding the object in the list, the test's only
    // reference to the stranger would be gone.
    EXPECT_EQ(stranger->GetReferenceCount(), 1u);
    EXPECT_EQ(tally.destroyed, 0);

    owner->RemoveDependency(a);
    ASSERT_EQ(owner->GetDependencies().size(), 2u);
    // Removing a from a, b, c moves c into the first slot and gives c, b. The order of
    // dependencies is therefore not kept across a removal.
    EXPECT_EQ(owner->GetDependencies()[0], c);
    EXPECT_EQ(owner->GetDependencies()[1], b);
    EXPECT_EQ(tally.destroyed, 1);
    owner->Release();
    stranger->Release();
    // a went with its removal; the owner then takes b and c along, and the stranger is the fifth.
    EXPECT_EQ(tally.destroyed, 5);
}

TEST_F(ResourceObjectTest, CallbacksMayChangeTheListWhileItIsReleased) {
    CountingResource* owner = MakeResource(u"owner", &tally);
    CountingResource* dependency = MakeResource(u"dependency", &tally);
    CountingResource* added = MakeResource(u"added", &tally);
    owner->AddReference();
    owner->AddDependency(dependency);
    dependency->onDependencyReleased = [&](CountingResource&, ResourceObject* from) {
        // The list is detached before the callbacks run, so an object added now goes into a fresh
        // list and is not released in this round.
        from->AddDependency(added);
        from->RemoveDependency(dependency);  // already out of the list: nothing
    };
    owner->ReleaseDependencies();
    ASSERT_EQ(owner->GetDependencies().size(), 1u);
    EXPECT_EQ(owner->GetDependencies()[0], added);
    EXPECT_EQ(tally.destroyed, 1);
    owner->Release();
    // Releasing the owner also destroys "added", which only its list held.
    EXPECT_EQ(tally.destroyed, 3);
}

TEST_F(ResourceObjectTest, ReleasingForReloadKeepsTheFlagAndActsAsAHolder) {
    CountingResource* owner = MakeResource(u"owner", &tally);
    CountingResource* dependency = MakeResource(u"dependency", &tally);
    ResourceObjectRef holder(0x40000);
    holder.Assign(owner);
    owner->AddDependency(dependency);
    clock.AdvanceMilliseconds(70);
    owner->ReleaseDependenciesForReload();
    // Unlike ReleaseDependencies, the reload variant does not mark the dependencies as released.
    EXPECT_FALSE(owner->AreDependenciesReleased());
    // The last two entries are the dependency's own data release and destruction, so its notice is
    // third from the end.
    EXPECT_EQ(tally.log[tally.log.size() - 3], "dependency:DependencyReleased:reload");
    EXPECT_EQ(tally.destroyed, 1);
    // The guard use went as a holder's: stamped, but with a user left the priority stays.
    EXPECT_EQ(owner->GetLastReleaseTime(), 70u);
    EXPECT_EQ(owner->GetCurrentPriority(), 0x40000u);
    EXPECT_EQ(owner->GetUseCount(), 1u);
    EXPECT_EQ(owner->GetReferenceCount(), 1u);
    holder.Assign(nullptr);
    EXPECT_EQ(tally.destroyed, 2);
}

TEST_F(ResourceObjectTest, ResetReturnsToTheConstructedStateAndFreesTheName) {
    ZKTest::BufferHeap strings(16 * 1024, 5113);
    ResourceHooks::SetStringHeapAllocator(strings.get());
    const zk_uint32 blocksBefore = strings->GetAllocatedBlockCount();
    {
        CountingResource* resource = MakeResource(u"resource", &tally);
        EXPECT_EQ(strings->GetAllocatedBlockCount(), blocksBefore + 1);
        resource->SetName(u"renamed");
        // Still one block: the old name is freed when the new one is stored.
        EXPECT_EQ(strings->GetAllocatedBlockCount(), blocksBefore + 1);
        EXPECT_EQ(ResourceName::CompareNoCase(resource->GetName(), u"RENAMED"), 0);
        resource->AddReference();
        resource->RequestLoad();
        // Purgeability, priority and release time are all moved off their defaults first, so that
        // the reset visibly restores them.
        resource->SetPurgeable(false);
        resource->SetCurrentPriority(0x50000);
        resource->SetLastReleaseTime(9);

        resource->Reset();
        EXPECT_EQ(resource->GetName(), nullptr);
        EXPECT_EQ(resource->GetReferenceCount(), 0u);
        EXPECT_EQ(resource->GetLastReleaseTime(), 0u);
        EXPECT_EQ(resource->GetCurrentPriority(), 0x10000u);
        EXPECT_EQ(resource->GetLoadState(), kResourceLoadNone);
        EXPECT_FALSE(resource->IsIssued());
        EXPECT_TRUE(resource->IsPurgeable());
        EXPECT_EQ(tally.releaseData, 1);
        EXPECT_EQ(tally.doUnload, 0);  // a reset discards, it does not unload
        // The reset brought the reference count to 0 without destroying the object, so no Release
        // will ever free it and the test has to delete it itself.
        ZKKR::DeleteObject(resource, ZKKR::GetFallbackHeap());
    }
    EXPECT_EQ(strings->GetAllocatedBlockCount(), blocksBefore);
    // The hook would otherwise keep pointing at a heap that ends with this test.
    ResourceHooks::SetStringHeapAllocator(nullptr);
}

// Records each size change as text, old value before new, so that one comparison checks kind,
// values and order together.
class UsageSpy : public ResourceUsageListener {
public:
    void OnMainSizeChanged(ResourceUsageRecord&, zk_uint32 o, zk_uint32 n) override { Add("main", o, n); }
    void OnGraphicsSizeChanged(ResourceUsageRecord&, zk_uint32 o, zk_uint32 n) override { Add("graphics", o, n); }
    void OnOtherSizeChanged(ResourceUsageRecord&, zk_uint32 o, zk_uint32 n) override { Add("other", o, n); }
    void Add(const char* what, zk_uint32 o, zk_uint32 n) {
        calls.push_back(std::string(what) + " " + std::to_string(o) + ">" + std::to_string(n));
    }
    std::vector<std::string> calls;
};

TEST_F(ResourceObjectTest, TheUsageRecordReportsChangesOnly) {
    CountingResource* resource = MakeResource(u"obj", &tally);
    resource->AddReference();
    UsageSpy spy;
    resource->GetUsage().SetListener(&spy);
    resource->sizes[kResourceMemoryMain] = 10;
    resource->sizes[kResourceMemoryOther] = 30;
    resource->UpdateUsage();
    // The graphics size stayed 0, so it is not reported, although main and other are.
    EXPECT_EQ(spy.calls, (std::vector<std::string>{"main 0>10", "other 0>30"}));
    EXPECT_EQ(resource->GetUsage().graphicsSize, 0u);

    spy.calls.clear();
    resource->UpdateUsage();  // the same values again
    EXPECT_TRUE(spy.calls.empty());

    resource->GetUsage().SetCategory(4);
    // A category change withdraws all three sizes from the old category and then adds them to the
    // new one. It does not filter unchanged values, hence the two "graphics 0>0" calls.
    EXPECT_EQ(spy.calls, (std::vector<std::string>{"main 10>0", "graphics 0>0", "other 30>0", "main 0>10",
                                                   "graphics 0>0", "other 0>30"}));
    EXPECT_EQ(resource->GetUsage().category, 4u);
    resource->Release();
}

TEST(FrameworkResourceModule, RegistersTheResourceClass) {
    RegisterTestClasses();
    RegisterFrameworkResourceModule();
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("ResourceObject"), ZKRF::GetRuntimeClassOf<ResourceObject>());
    EXPECT_EQ(ZKRF::FindRuntimeClassByName(u"ResourceObject"), ZKRF::GetRuntimeClassOf<ResourceObject>());
    // ResourceObject is the root of its reflected hierarchy.
    EXPECT_EQ(ZKRF::GetRuntimeClassOf<ResourceObject>()->GetBaseClass(), nullptr);
}

TEST_F(ResourceObjectTest, AssignRangeHoldsEachObjectAgainInTheDestination) {
    CountingResource* a = MakeResource(u"a", &tally);
    CountingResource* b = MakeResource(u"b", &tally);
    {
        ResourceObjectRef source[2];
        source[0].Assign(a);
        source[1].Assign(b);
        ResourceObjectRef destination[3];
        // Held in advance just past the range, to show that copying two elements leaves the third
        // alone.
        destination[2].Assign(b);
        // Returns the position after the last element written, as std::copy does.
        EXPECT_EQ(ResourceObjectRef::AssignRange(source, source + 2, destination), destination + 2);
        EXPECT_EQ(destination[0].Get(), a);
        EXPECT_EQ(destination[1].Get(), b);
        EXPECT_EQ(destination[2].Get(), b);
        EXPECT_EQ(a->GetUseCount(), 2u);
        EXPECT_EQ(a->GetReferenceCount(), 2u);
        // Held by the second source and by the second and third destinations.
        EXPECT_EQ(b->GetUseCount(), 3u);
        // An empty range assigns nothing.
        EXPECT_EQ(ResourceObjectRef::AssignRange(source, source, destination + 2), destination + 2);
        EXPECT_EQ(destination[2].Get(), b);
    }
    // The test took no references of its own, so the end of the holders destroys both objects.
    EXPECT_EQ(tally.destroyed, 2);
}

}  // namespace ResourceObjectTest
