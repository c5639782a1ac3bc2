/*
 * Drives a resource manager by hand, with a clock the tests advance and objects that record what
 * happens to them, and checks how names are found, how idle objects are purged and how loads are
 * counted. An object starts with no reference; registering it gives the manager one, and users add
 * their own through references or holders. A purge therefore ends in one of two ways: the object
 * is destroyed when the manager's reference was the last, or it is unloaded and survives.
 * Callbacks on the objects look into the manager, or change it, in the middle of such a purge. The
 * last test covers the watchdog that chooses the purge mode.
 */
#include "Framework/Source/Resource/LiveResourceManager.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Framework/Source/Resource/ResourceHooks.h"
#include "ResourceObjectTestSupport.h"

namespace LiveResourceManagerTest {

using namespace ResourceObjectTestSupport;

class LiveResourceManagerTest : public ResourceClockTest {
protected:
    // Three loaded objects of one name, so of one bucket, registered in this order.
    static std::array<CountingResource*, 3> RegisterThreeAlike(TestManager& target, Tally& into) {
        // The order in the array is the order in the bucket, which the tests with callbacks rely
        // on when they speak of a neighbour or an entry already passed.
        std::array<CountingResource*, 3> entries;
        for (CountingResource*& entry : entries) entry = MakeResource(u"n", &into);
        RegisterLoaded(target, {entries[0], entries[1], entries[2]});
        return entries;
    }
    // Lets every object idle past the normal threshold, then purges their bucket once, or runs
    // PurgeUnused.
    void PurgeAfterIdle(TestManager& target, bool incremental) {
        // The threshold must be exceeded, not just reached, so 1001 ms is the smallest step that
        // makes an object idle for the 1000 ms limit. PurgeUnused does not depend on it.
        clock.AdvanceMilliseconds(1001);
        if (incremental)
            target.PurgeBucket(target.GetBucketIndex(u"n"), 1000);
        else
            target.PurgeUnused();
    }

    // Declared before the manager, so it is destroyed after it: objects the manager releases in
    // its destructor still write to this tally.
    Tally tally;
    TestManager manager;
};

// The hash starts at 0 and for each character becomes hash * 137 + character. For "abc": 97, then
// 97 * 137 + 98 = 13387, then 13387 * 137 + 99 = 1834118.
TEST(LiveResourceManagerHash, FoldsOnlyAsciiCapitalsAndMultipliesBy137) {
    struct Case {
        const zk_wchar* name;
        zk_uint32 hash;
        zk_uint32 bucket;
    };
    // The bucket is the hash modulo 109: 1834118 is 16826 * 109 + 84, so bucket 84, and 201 - 109
    // gives 92. The empty name hashes to 0 and is still a valid name for a bucket.
    const Case cases[] = {
        {u"", 0, 0},
        {u"a", 97, 97},
        {u"A", 97, 97},
        {u"ABC", 1834118, 84},
        {u"abc", 1834118, 84},
        {u"title:/param/GameParam.parambnd", 616595849, 71},  // wraps modulo 2^32
        {u"\u00C9", 201, 92},                                   // a capital outside ASCII is not folded
        {u"\u00E9", 233, 15},
    };
    TestManager manager;
    for (const Case& c : cases) {
        EXPECT_EQ(ResourceName::Hash(c.name), c.hash);
        EXPECT_EQ(manager.GetBucketIndex(c.name), c.bucket);
    }
}

TEST_F(LiveResourceManagerTest, FindIgnoresAsciiCaseOnly) {
    CountingResource* ascii = MakeResource(u"Param/Foo.PARAM", &tally);
    CountingResource* accented = MakeResource(u"\u00C9T\u00C9", &tally);
    manager.Register(ascii);
    manager.Register(accented);
    const ZKRF::ZKRuntimeClass* cls = ZKRF::GetRuntimeClassOf<CountingResource>();
    EXPECT_EQ(manager.Find(u"param/foo.param", cls), ascii);
    EXPECT_EQ(manager.Find(u"PARAM/FOO.PARAM", cls), ascii);
    // The T between the accented letters folds to t, so this spelling matches; the next one
    // differs in the accented letters themselves and does not.
    EXPECT_EQ(manager.Find(u"\u00C9t\u00C9", cls), accented);
    EXPECT_EQ(manager.Find(u"\u00E9t\u00E9", cls), nullptr);
    // Names are compared whole: the beginning of a registered name finds nothing.
    EXPECT_EQ(manager.Find(u"Param/Foo", cls), nullptr);
    EXPECT_EQ(tally.registered, 2);
    EXPECT_EQ(ascii->GetManager(), &manager);
    // The one reference is the manager's, taken by Register; the test holds none and must not
    // release the object.
    EXPECT_EQ(ascii->GetReferenceCount(), 1u);
}

// Both objects share a name and so a bucket. A lookup returns the first entry, in order of
// registration, whose class is the one asked for or derives from it; an entry of another class is
// passed over instead of ending the search.
TEST_F(LiveResourceManagerTest, FindFollowsTheClassChainAndScansPastOtherClasses) {
    OtherResource* other = MakeResource<OtherResource>(u"x", &tally);
    DerivedResource* derived = MakeResource<DerivedResource>(u"x", &tally);
    manager.Register(other);
    manager.Register(derived);
    EXPECT_EQ(manager.Find(u"x", ZKRF::GetRuntimeClassOf<ResourceObject>()), other);  // the first match
    EXPECT_EQ(manager.Find(u"x", ZKRF::GetRuntimeClassOf<CountingResource>()), derived);
    EXPECT_EQ(manager.Find(u"x", ZKRF::GetRuntimeClassOf<DerivedResource>()), derived);
    EXPECT_EQ(manager.Find(u"x", ZKRF::GetRuntimeClassOf<OtherResource>()), other);

    ZKKR::ZKAllocator* data = ZKKR::GetDefaultHeap();
    derived->dataAllocator = data;
    const ZKRF::ZKRuntimeClass* base = ZKRF::GetRuntimeClassOf<ResourceObject>();
    // The allocator is one more condition on the match: the search passes over the earlier entry,
    // whose class would do, and goes on to the one whose data allocator is the one asked for.
    EXPECT_EQ(manager.FindWithAllocator(u"x", base, data), derived);
    EXPECT_EQ(manager.FindWithAllocator(u"x", base, nullptr), other);
}

TEST_F(LiveResourceManagerTest, RegisterKeepsDuplicatesAndUnregisterTakesOneOut) {
    CountingResource* first = MakeResource(u"dup", &tally);
    CountingResource* second = MakeResource(u"dup", &tally);
    CountingResource* stranger = MakeResource(u"dup", &tally);
    // This object is never registered, so the test needs a reference of its own to keep it and to
    // release it at the end.
    stranger->AddReference();
    manager.Register(first);
    manager.Register(second);
    const ZKRF::ZKRuntimeClass* cls = ZKRF::GetRuntimeClassOf<CountingResource>();
    EXPECT_EQ(manager.GetBucketSize(manager.GetBucketIndex(u"dup")), 2u);
    EXPECT_EQ(manager.Find(u"dup", cls), first);

    EXPECT_FALSE(manager.Unregister(nullptr));
    // Entries are matched by object, not by name: a stranger with the name and class of registered
    // objects is refused, and its reference count stays untouched.
    EXPECT_FALSE(manager.Unregister(stranger));
    EXPECT_EQ(stranger->GetReferenceCount(), 1u);

    // The manager's reference was the only one: released with the release depth raised.
    int depthSeen = -1;
    first->onDestroyed = [&] { depthSeen = manager.GetReleaseDepth(); };
    // True means that the object was destroyed, not merely that it was found: the survivor below
    // is taken out as well, and the answer there is false.
    EXPECT_TRUE(manager.Unregister(first));
    // The depth is 1 while the destructor runs and back to 0 afterwards, so code called during a
    // destruction can tell that the manager is in the middle of a release.
    EXPECT_EQ(depthSeen, 1);
    EXPECT_EQ(manager.GetReleaseDepth(), 0);
    EXPECT_EQ(manager.Find(u"dup", cls), second);

    // A survivor is told and forgets its manager.
    second->AddReference();
    EXPECT_FALSE(manager.Unregister(second));
    EXPECT_EQ(tally.unregistered, 1);
    EXPECT_EQ(second->GetManager(), nullptr);
    EXPECT_EQ(manager.Find(u"dup", cls), nullptr);
    // Already taken out, so there is nothing to release: the test's own reference must still be
    // there for the Release that follows.
    EXPECT_FALSE(manager.Unregister(second));
    second->Release();
    stranger->Release();
}

TEST_F(LiveResourceManagerTest, AHolderUnregistersItsObjectOnReleaseOnlyWhenItIsTheLastUser) {
    const ZKRF::ZKRuntimeClass* cls = ZKRF::GetRuntimeClassOf<CountingResource>();
    CountingResource* shared = MakeResource(u"shared", &tally);
    CountingResource* alone = MakeResource(u"alone", &tally);
    manager.Register(shared);
    manager.Register(alone);
    ResourceObjectRef first, second, only;
    // Each holder counts as one use, so "shared" now has two and "alone" has one.
    first.Assign(shared);
    second.Assign(shared);
    only.Assign(alone);

    // Another user remains: the object stays findable, one use less.
    first.ReleaseUnregistered();
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(manager.Find(u"shared", cls), shared);
    EXPECT_EQ(shared->GetUseCount(), 1u);
    // The last user takes it out of the manager before letting go.
    second.ReleaseUnregistered();
    EXPECT_EQ(manager.Find(u"shared", cls), nullptr);
    only.ReleaseUnregistered();
    EXPECT_EQ(manager.Find(u"alone", cls), nullptr);
    // Both objects were still referenced by their holder when the manager let go, so both were
    // told; an object destroyed by the manager's release gets no such call.
    EXPECT_EQ(tally.unregistered, 2);
    // An empty holder does nothing; Reset is assigning none.
    only.ReleaseUnregistered();
    CountingResource* kept = MakeResource(u"kept", &tally);
    manager.Register(kept);
    only.Assign(kept);
    only.Reset();
    EXPECT_EQ(only.Get(), nullptr);
    EXPECT_EQ(manager.Find(u"kept", cls), kept);
    // Unlike ReleaseUnregistered, Reset leaves the object registered even when the last use ends;
    // it is then up to a purge to take it.
    EXPECT_EQ(kept->GetUseCount(), 0u);
}

TEST_F(LiveResourceManagerTest, OnlyIdleUnusedPurgeableObjectsAreCandidates) {
    struct Case {
        const char* what;
        zk_uint32 idle;
        bool used;
        bool purgeable;
        bool canPurge;
        bool purged;
    };
    // The last three rows idle far past the threshold, so the one flag that differs in each is the
    // only thing that can keep the object. The first two rows differ by a single millisecond and
    // fix the comparison as "greater than".
    const Case cases[] = {
        {"idle exactly the threshold", 1000, false, true, true, false},
        {"idle past the threshold", 1001, false, true, true, true},
        {"in use", 5000, true, true, true, false},
        {"not purgeable", 5000, false, false, true, false},
        {"refuses", 5000, false, true, false, false},
    };
    for (const Case& c : cases) {
        Tally caseTally;
        TestManager caseManager;
        // A new manager's cursor stands at bucket 0 and a normal update walks one bucket, so the
        // object has to be there for a single Update to reach it.
        const std::u16string name = NameInBucket(0);
        CountingResource* resource = MakeResource(name.c_str(), &caseTally);
        caseManager.Register(resource);
        ResourceObjectRef holder;
        if (c.used) holder.Assign(resource);
        resource->SetPurgeable(c.purgeable);
        resource->canPurge = c.canPurge;
        clock.AdvanceMilliseconds(c.idle);
        caseManager.Update();  // mode 0 at cursor 0
        EXPECT_EQ(caseTally.destroyed, c.purged ? 1 : 0) << c.what;
        EXPECT_EQ(caseManager.GetBucketSize(0), c.purged ? 0u : 1u) << c.what;
        holder.Assign(nullptr);
    }
}

TEST_F(LiveResourceManagerTest, AFullBucketIsPurgedInPassesOfSixteen) {
    const zk_uint32 bucket = manager.GetBucketIndex(u"same");
    std::vector<zk_size_t> sizeAtDestruction;
    for (int i = 0; i < 40; ++i) {
        CountingResource* resource = MakeResource(u"same", &tally);
        // Records how many entries the bucket still has at the moment each object dies, which
        // shows where one pass ends and the next begins.
        resource->onDestroyed = [&] { sizeAtDestruction.push_back(manager.GetBucketSize(bucket)); };
        manager.Register(resource);
    }
    clock.AdvanceMilliseconds(2000);
    manager.PurgeBucket(bucket, 1000);
    EXPECT_EQ(tally.destroyed, 40);
    EXPECT_EQ(manager.GetBucketSize(bucket), 0u);
    // Each pass takes its entries out during the walk and destroys them after it.
    std::vector<zk_size_t> expected;
    // 40 entries make three passes: 16 leave 24 behind, 16 more leave 8, and the last 8 leave
    // none. All objects of one pass see the same size, because none is destroyed before the pass
    // has taken out its last entry.
    expected.insert(expected.end(), 16, 24);
    expected.insert(expected.end(), 16, 8);
    expected.insert(expected.end(), 8, 0);
    EXPECT_EQ(sizeAtDestruction, expected);
}

TEST_F(LiveResourceManagerTest, TheCursorWalksOneBucketOrThreeAndTheFullModeSweepsAll) {
    // There are 109 buckets, 0 to 108, and each normal update moves the cursor by one: after 108
    // updates it stands on the last bucket, and the next one wraps it to 0.
    for (int i = 0; i < 108; ++i) manager.Update();
    EXPECT_EQ(manager.GetPurgeCursor(), 108u);
    manager.Update();
    EXPECT_EQ(manager.GetPurgeCursor(), 0u);

    for (int i = 0; i < 107; ++i) manager.Update();
    ASSERT_EQ(manager.GetPurgeCursor(), 107u);
    // Buckets 107, 108 and 0 are the three the pressed update should walk across the wrap; 106 and
    // 1 lie just outside on either side and show that it walks no further.
    for (zk_uint32 bucket : {106u, 107u, 108u, 0u, 1u}) manager.Register(MakeResource(NameInBucket(bucket).c_str(), &tally));
    clock.AdvanceMilliseconds(501);  // past the pressed threshold, short of the normal one
    manager.watchDog.mode = LiveResourceManager::kPurgePressed;
    manager.Update();
    // Three buckets on from 107, modulo 109, is 1.
    EXPECT_EQ(manager.GetPurgeCursor(), 1u);
    for (zk_uint32 bucket : {107u, 108u, 0u}) EXPECT_EQ(manager.GetBucketSize(bucket), 0u) << bucket;
    for (zk_uint32 bucket : {106u, 1u}) EXPECT_EQ(manager.GetBucketSize(bucket), 1u) << bucket;

    // The full mode's idle time is 0: a millisecond idle is enough, in every bucket.
    for (zk_uint32 bucket : {50u, 60u}) manager.Register(MakeResource(NameInBucket(bucket).c_str(), &tally));
    // Even with a threshold of 0 the idle time must be greater, so an object registered in this
    // very millisecond would be kept; hence the step of 1.
    clock.AdvanceMilliseconds(1);
    manager.watchDog.mode = LiveResourceManager::kPurgeFull;
    manager.Update();
    // The full sweep visits every bucket without moving the cursor, so the incremental walk later
    // goes on from where it stood.
    EXPECT_EQ(manager.GetPurgeCursor(), 1u);
    for (zk_uint32 bucket : {106u, 1u, 50u, 60u}) EXPECT_EQ(manager.GetBucketSize(bucket), 0u) << bucket;
    // Three from the pressed update and four from the full sweep.
    EXPECT_EQ(tally.destroyed, 7);

    manager.watchDog.mode = 3;  // unknown: nothing
    manager.Update();
    EXPECT_EQ(manager.GetPurgeCursor(), 1u);
}

TEST_F(LiveResourceManagerTest, ALoaderLinkIsAskedToLetGo) {
    for (bool agrees : {true, false}) {
        Tally caseTally;
        TestManager caseManager;
        FakeLoaderLink link;
        link.answer = agrees;
        CountingResource* resource = MakeResource(u"linked", &caseTally);
        caseManager.Register(resource);
        resource->SetLoaderLink(&link);
        // The test stands in for the link and takes the reference a real one would hold; when the
        // link agrees, the manager gives that reference back.
        resource->AddReference();  // the link's
        resource->RequestLoad();
        // Starts out non-null, so that finding null later proves the destruction callback ran and
        // saw the link already cleared.
        ResourceLoaderLink* linkAtDestruction = &link;
        resource->onDestroyed = [&] { linkAtDestruction = resource->GetLoaderLink(); };
        clock.AdvanceMilliseconds(1001);
        caseManager.PurgeBucket(caseManager.GetBucketIndex(u"linked"), 1000);
        EXPECT_EQ(link.asked, 1);
        if (agrees) {
            EXPECT_EQ(linkAtDestruction, nullptr);  // the link was cleared before its reference came back
            // The link's reference came back and the caseManager's was the last.
            EXPECT_EQ(caseTally.destroyed, 1);
            EXPECT_EQ(caseManager.Find(u"linked", ZKRF::GetRuntimeClassOf<ResourceObject>()), nullptr);
        } else {
            EXPECT_EQ(caseTally.destroyed, 0);
            // A refusal does not spare the load: the object is unloaded all the same, but keeps
            // its link, its place in the manager and both references, the manager's and the
            // link's.
            EXPECT_EQ(caseTally.doUnload, 1);
            EXPECT_EQ(resource->GetLoaderLink(), &link);
            EXPECT_EQ(resource->GetReferenceCount(), 2u);
            // The object outlives this case's locals (the manager holds it to the end).
            resource->onDestroyed = nullptr;
            // The link is a local of this round and goes before the manager does, so the object
            // must forget it first; then the reference taken in its name is released.
            resource->ClearLoaderLink();
            resource->Release();
        }
    }
}

TEST_F(LiveResourceManagerTest, AReferencedIdleObjectIsUnloadedAndStaysRegistered) {
    CountingResource* resource = MakeResource(u"kept", &tally);
    manager.Register(resource);
    // With this second reference, dropping the manager's would not free the object. The
    // incremental purge therefore only unloads it and leaves it findable, ready to be loaded
    // again.
    resource->AddReference();
    resource->RequestLoad();
    clock.AdvanceMilliseconds(1001);
    manager.PurgeBucket(manager.GetBucketIndex(u"kept"), 1000);
    EXPECT_EQ(tally.doUnload, 1);
    EXPECT_FALSE(resource->IsIssued());
    EXPECT_EQ(manager.Find(u"kept", ZKRF::GetRuntimeClassOf<ResourceObject>()), resource);
    resource->Release();
}

TEST_F(LiveResourceManagerTest, PurgeUnusedUnloadsAndUnregistersEverythingWithoutUsers) {
    CountingResource* referenced = MakeResource(u"referenced", &tally);
    CountingResource* used = MakeResource(u"used", &tally);
    CountingResource* idle = MakeResource(u"idle", &tally);
    RegisterLoaded(manager, {referenced, used, idle});
    referenced->AddReference();
    ResourceObjectRef holder;
    holder.Assign(used);
    // The clock has not moved since the objects were registered: PurgeUnused takes no account of
    // idle time, only of use.
    manager.PurgeUnused();

    const ZKRF::ZKRuntimeClass* cls = ZKRF::GetRuntimeClassOf<ResourceObject>();
    EXPECT_EQ(tally.destroyed, 1);  // "idle"
    EXPECT_FALSE(referenced->IsIssued());
    // Here PurgeUnused differs from the incremental purge: an object without users is taken out of
    // the manager even though somebody still references it.
    EXPECT_EQ(referenced->GetManager(), nullptr);
    EXPECT_EQ(manager.Find(u"referenced", cls), nullptr);
    EXPECT_EQ(tally.unregistered, 1);
    EXPECT_TRUE(used->IsIssued());
    EXPECT_EQ(manager.Find(u"used", cls), used);
    referenced->Release();
    holder.Assign(nullptr);
}

TEST_F(LiveResourceManagerTest, PurgeCallbacksMayUnregisterTheirNeighbours) {
    // Bucket walks: the incremental purge (both neighbours idle) and PurgeUnused (the neighbour
    // is referenced elsewhere, so unregistering it moves the bucket's entries mid-sweep).
    for (bool incremental : {true, false}) {
        Tally caseTally;
        TestManager caseManager;
        const auto [first, neighbour, third] = RegisterThreeAlike(caseManager, caseTally);
        if (!incremental) neighbour->AddReference();
        bool unregisteredNeighbour = false;
        // Runs while the manager is unloading the first entry, so the bucket changes under the
        // walk that called it.
        first->onDoUnload = [&](CountingResource&) {
            caseManager.Unregister(neighbour);
            unregisteredNeighbour = true;
        };
        PurgeAfterIdle(caseManager, incremental);
        // Without this check the test could pass with the callback never called.
        EXPECT_TRUE(unregisteredNeighbour) << incremental;
        EXPECT_EQ(caseManager.GetBucketSize(caseManager.GetBucketIndex(u"n")), 0u) << incremental;
        // In the incremental round the manager's references are the only ones and all three
        // objects die; in the other the test's reference keeps the neighbour, leaving two.
        EXPECT_EQ(caseTally.destroyed, incremental ? 3 : 2) << incremental;
        if (!incremental) {
            EXPECT_EQ(neighbour->GetManager(), nullptr);
            EXPECT_EQ(neighbour->GetReferenceCount(), 1u);
            neighbour->Release();
        }
    }
}

TEST_F(LiveResourceManagerTest, APurgeCallbackThatUnregistersAPassedEntryHidesNoLaterOne) {
    // The callback takes out an entry the walk has already passed, which moves the bucket's last
    // entry back behind the walk: that entry must still be unloaded. Both outer entries are
    // referenced elsewhere, so they survive losing the manager's reference.
    for (bool incremental : {true, false}) {
        Tally caseTally;
        TestManager caseManager;
        const auto [passed, unregistering, last] = RegisterThreeAlike(caseManager, caseTally);
        passed->AddReference();
        last->AddReference();
        // The bucket holds passed, unregistering, last. Removing the first puts the last entry in
        // its place, index 0, while the walk stands at index 1: a walk that simply went on to
        // index 2 would miss it.
        unregistering->onDoUnload = [&](CountingResource&) { EXPECT_FALSE(caseManager.Unregister(passed)); };
        PurgeAfterIdle(caseManager, incremental);
        // Only the middle object dies; the test's references keep the two outer ones.
        EXPECT_EQ(caseTally.destroyed, 1) << incremental;
        EXPECT_FALSE(passed->IsIssued()) << incremental;
        EXPECT_EQ(passed->GetManager(), nullptr) << incremental;
        EXPECT_FALSE(last->IsIssued()) << incremental;
        // The incremental purge keeps what others reference registered; PurgeUnused does not.
        EXPECT_EQ(last->GetManager(), incremental ? &caseManager : nullptr) << incremental;
        EXPECT_EQ(caseManager.GetBucketSize(caseManager.GetBucketIndex(u"n")), incremental ? 1u : 0u) << incremental;
        passed->Release();
        last->Release();
    }
}

TEST_F(LiveResourceManagerTest, ReleaseAllUnloadsEverythingBeforeReleasingAny) {
    CountingResource* a = MakeResource(NameInBucket(3).c_str(), &tally);
    CountingResource* b = MakeResource(NameInBucket(40).c_str(), &tally);
    RegisterLoaded(manager, {a, b});
    // The two depend on each other, so finishing one object completely before starting on the
    // other would suit neither order. They also lie in different buckets, so the unloading has to
    // cover all buckets before the first release.
    a->AddDependency(b);
    b->AddDependency(a);
    manager.ReleaseAll();
    EXPECT_TRUE(manager.IsShuttingDown());
    EXPECT_EQ(tally.destroyed, 2);
    // The log's size stands for "no destruction found"; the counts checked around the loop make
    // sure that both kinds of entry are really there, so the comparison of positions means
    // something.
    zk_size_t lastUnload = 0, firstDestroyed = tally.log.size();
    for (zk_size_t i = 0; i < tally.log.size(); ++i) {
        if (tally.log[i].ends_with(":DoUnload")) lastUnload = i;
        if (tally.log[i].ends_with(":destroyed") && i < firstDestroyed) firstDestroyed = i;
    }
    EXPECT_EQ(tally.doUnload, 2);
    EXPECT_LT(lastUnload, firstDestroyed);
}

TEST_F(LiveResourceManagerTest, TheDestructorReleasesEveryObject) {
    CountingResource* survivor = MakeResource(u"survivor", &tally);
    {
        TestManager scoped;
        // Four objects in each of five buckets, so the destructor has to empty buckets with
        // several entries.
        for (int i = 0; i < 20; ++i) scoped.Register(MakeResource(NameInBucket(i % 5).c_str(), &tally));
        scoped.Register(survivor);
        survivor->AddReference();
        survivor->RequestLoad();
    }
    EXPECT_EQ(tally.destroyed, 20);
    // The object outlives the manager, so its pointer back must be cleared, or it would point at a
    // destroyed manager.
    EXPECT_EQ(survivor->GetManager(), nullptr);
    EXPECT_FALSE(survivor->IsIssued());
    EXPECT_EQ(tally.unregistered, 1);
    survivor->Release();
}

// The line writer is a plain function without a context argument, so the lines go to a static
// list. It outlives the test, which is why the test clears it first.
std::vector<std::string>& LedgerLines() {
    static std::vector<std::string> lines;
    return lines;
}
void KeepLedgerLine(const char* line) { LedgerLines().push_back(line); }

// Every load RequestLoad issues for a registered object is counted once, and once more when it
// ends loaded or failed (a failure with its path and one line); loads of objects never registered
// and loads cancelled by an unload end in neither count but in the cancelled one.
TEST_F(LiveResourceManagerTest, TheLedgerCountsIssuedLoadsHowTheyEndedAndTheFailedPaths) {
    LedgerLines().clear();
    manager.SetLineWriter(&KeepLedgerLine);
    // Makes a load end inside the RequestLoad that starts it, with the given state. Objects
    // without such a callback stay pending until the test sets their state.
    const auto endWith = [](ResourceLoadState state) {
        return [state](CountingResource& resource) { resource.SetLoadState(state); };
    };
    CountingResource* loaded = MakeResource(u"param:/Loaded.param", &tally);
    CountingResource* failed = MakeResource(u"param:/Missing.param", &tally);
    CountingResource* later = MakeResource(u"title:/later.bin", &tally);
    CountingResource* cancelled = MakeResource(u"title:/cancelled.bin", &tally);
    loaded->onDoLoad = endWith(kResourceLoadLoaded);
    failed->onDoLoad = endWith(kResourceLoadFailed);
    // Issues four loads: the first two end at once, while "later" and "cancelled" are still
    // pending on the next line.
    RegisterLoaded(manager, {loaded, failed, later, cancelled});
    cancelled->Unload();
    cancelled->SetLoadState(kResourceLoadLoaded);  // a late completion of the cancelled read
    later->SetLoadState(kResourceLoadFailed);
    later->SetLoadState(kResourceLoadFailed);  // the same end reported twice counts once
    loaded->RequestLoad();                     // already issued: no second load

    CountingResource* outsider = MakeResource(u"title:/outsider.bin", &tally);
    outsider->onDoLoad = endWith(kResourceLoadFailed);
    outsider->AddReference();
    outsider->RequestLoad();

    // Every issued load ends in exactly one of the three counts: 1 loaded + 2 failed + 1 cancelled
    // = 4. The outsider's failure appears nowhere.
    EXPECT_EQ(manager.GetRequestedLoadCount(), 4u);
    EXPECT_EQ(manager.GetLoadedCount(), 1u);
    EXPECT_EQ(manager.GetFailedLoadCount(), 2u);
    EXPECT_EQ(manager.GetCancelledLoadCount(), 1u);
    EXPECT_EQ(manager.GetFailedPaths(), (std::vector<std::string>{"param:/Missing.param", "title:/later.bin"}));
    EXPECT_EQ(LedgerLines(), (std::vector<std::string>{"param:/Missing.param failed to load",
                                                       "title:/later.bin failed to load"}));
    // Unloaded and loaded again: a new load, counted again.
    loaded->Unload();
    // The callback is still set, so this load also ends at once as loaded: both the requested and
    // the loaded count go up by one.
    loaded->RequestLoad();
    EXPECT_EQ(manager.GetRequestedLoadCount(), 5u);
    EXPECT_EQ(manager.GetLoadedCount(), 2u);
    EXPECT_EQ(manager.GetCancelledLoadCount(), 1u);  // the first load of it had ended: nothing given up
    outsider->Release();
}

// Live objects are those ever registered here that still exist: an unregistered survivor counts
// until it goes, and one that outlives the manager forgets it.
TEST_F(LiveResourceManagerTest, TheLedgerCountsLiveObjectsUntilTheyAreDestroyed) {
    CountingResource* survivor = MakeResource(u"survivor", &tally);
    CountingResource* late = MakeResource(u"late", &tally);
    late->AddReference();
    {
        TestManager scoped;
        for (int i = 0; i < 5; ++i) scoped.Register(MakeResource(NameInBucket(i).c_str(), &tally));
        scoped.Register(survivor);
        survivor->AddReference();
        // Five objects plus the survivor; "late" exists already but has not been registered, so it
        // does not count yet.
        EXPECT_EQ(scoped.GetLiveObjectCount(), 6u);
        scoped.PurgeUnused();
        EXPECT_EQ(tally.destroyed, 5);
        EXPECT_EQ(survivor->GetManager(), nullptr);
        EXPECT_EQ(scoped.GetLiveObjectCount(), 1u);
        survivor->Release();
        EXPECT_EQ(scoped.GetLiveObjectCount(), 0u);
        // Registered after the count fell to 0, and kept alive through ReleaseAll by the test's
        // reference, so exactly one object is left when the manager itself is destroyed.
        scoped.Register(late);
        scoped.ReleaseAll();
        EXPECT_EQ(scoped.GetLiveObjectCount(), 1u);
    }
    EXPECT_EQ(late->GetLedger(), nullptr);
    late->RequestLoad();  // reports to nobody
    late->Release();
}

// The query is a plain function pointer, so the test hands it its answers through these globals.
zk_uint32 g_areaCount = 0;
bool g_haveMapManager = false;
bool AreaCountQuery(zk_uint32* count) {
    *count = g_areaCount;
    return g_haveMapManager;
}

TEST(AppResourceMemoryWatchDog, PressesWhenMoreThanOneAreaIsLoaded) {
    struct Case {
        bool hook;
        bool mapManager;
        zk_uint32 areas;
        zk_int32 mode;
    };
    // Without a hook, or when the hook answers false, the area count is ignored, even at 5. With a
    // valid answer one area still gives mode 0 and two give mode 1.
    const Case cases[] = {{false, false, 5, 0}, {true, false, 5, 0}, {true, true, 1, 0}, {true, true, 2, 1}};
    AppResourceMemoryWatchDog watchDog;
    for (const Case& c : cases) {
        ResourceHooks::SetLoadedAreaCountQuery(c.hook ? &AreaCountQuery : nullptr);
        g_haveMapManager = c.mapManager;
        g_areaCount = c.areas;
        EXPECT_EQ(watchDog.GetPurgeMode(), c.mode) << c.hook << c.mapManager << c.areas;
    }
    // The hook is global and would stay set for the tests that run after this one.
    ResourceHooks::SetLoadedAreaCountQuery(nullptr);
}

}  // namespace LiveResourceManagerTest
