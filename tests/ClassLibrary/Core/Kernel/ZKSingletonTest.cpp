/*
 * Checks the singleton holder with its lifetime policies, the order of teardown, the longevity
 * trackers and the allocator behind functor memory. Singletons and the teardown list belong to the
 * process and outlive a test, so the tests use service types of their own and the shutdown test
 * runs in a child process. Service counts constructions and destructions, while Ordered and
 * RecordingTracker write down the order in which objects die. Creation is guarded by a recursive
 * mutex, so the tests check from a second thread that it was released.
 */
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/PanicText.h"

namespace ZKSingletonTest {

using ZKTest::PanicText;

// Each test uses its own service types, so singletons never leak from one test into another.
template <int N>
struct Service {
    // Static members of a template exist once per N, so each service type has its own counters.
    static inline int constructed = 0;
    static inline int destroyed = 0;
    int value = 42;
    Service() { ++constructed; }
    virtual ~Service() { ++destroyed; }
};

std::string g_order;

template <char Name>
struct Ordered {
    Ordered() {}
    ~Ordered() { g_order += Name; }
};

TEST(ZKSingleton, StaticMutexesAreBuiltOnceAndRecursive) {
    ZKKR::ZKPlainLightMutex* init = ZKKR::GetStaticInitMutex();
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init, ZKKR::GetStaticInitMutex());
    EXPECT_TRUE(init->IsCreated());
    EXPECT_NE(ZKKR::GetLongevityListMutex(), init);
    EXPECT_TRUE(ZKKR::GetLongevityListMutex()->IsCreated());

    // The second lock by the same thread must succeed. Both are undone, since a lock left over
    // would block other threads in later tests.
    EXPECT_EQ(init->Lock(-1), 0);
    EXPECT_EQ(init->Lock(-1), 0);
    EXPECT_EQ(init->Unlock(), 0);
    EXPECT_EQ(init->Unlock(), 0);
}

TEST(ZKSingleton, RacingThreadsBuildOneInstance) {
    using Racy = ZKUT::ZKSingleton<Service<1>>;
    constexpr int kThreads = 4;
    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    std::vector<std::future<Service<1>*>> answers;
    for (int i = 0; i < kThreads; ++i) {
        // The async policy forces a real thread; a deferred call would run inside get() and there
        // would be no race. Each thread holds its own copy of the shared future and waits until
        // all have been launched.
        answers.push_back(std::async(std::launch::async, [start] {
            start.wait();
            return Racy::GetInstance();
        }));
    }
    go.set_value();
    Service<1>* first = answers[0].get();
    ASSERT_NE(first, nullptr);
    // Starts at 1 because get() may be called once per std::future and the first one is used up.
    for (int i = 1; i < kThreads; ++i) EXPECT_EQ(answers[i].get(), first);
    // Read after each get() has returned, so no thread is still creating.
    EXPECT_EQ(Service<1>::constructed, 1);
    EXPECT_EQ(first->value, 42);
    EXPECT_EQ(Racy::GetInstance(), first);
}

// A destroyed singleton with dead-reference detection stays dead for the rest of the process, so
// this test and the next run once per process.
TEST(ZKSingleton, DeadReferenceIsReportedAfterDestruction) {
    using Guarded = ZKUT::ZKSingleton<Service<2>, ZKUT::ZKDeadReferenceLifetime>;
    Service<2>* instance = Guarded::GetInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_FALSE(Guarded::IsDestroyed());

    Guarded::Destroy();
    EXPECT_EQ(Service<2>::destroyed, 1);
    EXPECT_TRUE(Guarded::IsDestroyed());
    Guarded::Destroy();
    EXPECT_EQ(Service<2>::destroyed, 1) << "a second teardown destroyed it again";

    EXPECT_EQ(PanicText([] { Guarded::GetInstance(); }), "Dead Reference Detected.");
    // Asked again to show that the first panic did not reset the dead state.
    EXPECT_EQ(PanicText([] { Guarded::GetInstance(); }), "Dead Reference Detected.");
    EXPECT_EQ(Service<2>::constructed, 1);
    // The panic unwound through the creation scope and released the static-init mutex.
    EXPECT_EQ(std::async(std::launch::async, [] {
                  ZKKR::ZKPlainLightMutex* mutex = ZKKR::GetStaticInitMutex();
                  return mutex->TryLock() + mutex->Unlock();
              }).get(),
              0);
}

TEST(ZKSingleton, RecreatingServiceIsBuiltAnew) {
    using Recreated = ZKUT::ZKSingleton<Service<3>, ZKUT::ZKRecreateLifetime>;
    ASSERT_NE(Recreated::GetInstance(), nullptr);
    // The counters serve as a baseline, so the test compares differences and can run more than
    // once in a process.
    const int constructedBefore = Service<3>::constructed;
    const int destroyedBefore = Service<3>::destroyed;
    Recreated::Destroy();
    EXPECT_TRUE(Recreated::IsDestroyed());
    // This policy builds a new instance where the dead-reference policy panics, and the holder no
    // longer counts as destroyed.
    Service<3>* again = Recreated::GetInstance();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(Recreated::IsDestroyed());
    EXPECT_EQ(Service<3>::constructed, constructedBefore + 1);
    EXPECT_EQ(Service<3>::destroyed, destroyedBefore + 1);
}

struct Inner {
    int value = 7;
};
struct Outer {
    Inner* inner;
    // Runs while Outer itself is being created, so the same thread enters creation a second time,
    // which needs the recursive mutex.
    Outer() : inner(ZKUT::ZKSingleton<Inner>::GetInstance()) {}
};

int g_throwingAttempts = 0;
struct ThrowsOnce {
    ThrowsOnce() {
        // The counter rises before the throw, so the first attempt fails and the second succeeds.
        if (++g_throwingAttempts == 1) throw 1;
    }
};

TEST(ZKSingleton, CreationMayNestAndMayFail) {
    Outer* outer = ZKUT::ZKSingleton<Outer>::GetInstance();
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->inner, ZKUT::ZKSingleton<Inner>::GetInstance());
    EXPECT_EQ(outer->inner->value, 7);

    // A constructor that throws publishes nothing and leaves the mutex free; the next request retries.
    using Failing = ZKUT::ZKSingleton<ThrowsOnce>;
    EXPECT_THROW(Failing::GetInstance(), int);
    EXPECT_FALSE(Failing::IsDestroyed());
    // Retried on another thread, which would hang if the failed attempt had kept the mutex.
    EXPECT_NE(std::async(std::launch::async, [] { return Failing::GetInstance(); }).get(), nullptr);
    EXPECT_EQ(g_throwingAttempts, 2);
}

// Like a service that is rebuilt silently after its teardown but still torn down at shutdown.
struct RecreateDestroyedAtExit {
    // The flag puts the service on the teardown list; the empty OnDeadReference lets creation go
    // on where another policy would panic.
    static constexpr bool kDestroyAtExit = true;
    static void OnDeadReference() {}
};

// The teardown list is process-wide, so running it is checked in a child process where only this
// test's singletons exist.
TEST(ZKSingleton, ShutdownDestroysLatestFirst) {
    auto body = [] {
        using A = ZKUT::ZKSingleton<Ordered<'A'>>;
        using B = ZKUT::ZKSingleton<Ordered<'B'>, RecreateDestroyedAtExit>;
        using C = ZKUT::ZKSingleton<Ordered<'C'>>;
        using R = ZKUT::ZKSingleton<Ordered<'R'>, ZKUT::ZKRecreateLifetime>;
        A::GetInstance();
        B::GetInstance();
        R::GetInstance();
        C::GetInstance();
        // B dies early and is built again: it is now the latest.
        B::Destroy();
        // The creation order A, B, R, C has become A, R, C, B. Teardown runs backwards and leaves
        // out R, whose policy does not take part, which gives BCA.
        B::GetInstance();
        // The early destruction of B has already added its letter.
        g_order.clear();
        ZKUT::RunSingletonExitFunctions();
        // The second run must find nothing to do; another destruction would lengthen the string.
        ZKUT::RunSingletonExitFunctions();
        const bool ok = g_order == "BCA" && A::IsDestroyed() && !R::IsDestroyed();
        // The death test matches its pattern against the child's stderr, and on failure the line
        // shows the actual order.
        std::fprintf(stderr, "order %s\n", g_order.c_str());
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(body(), ::testing::ExitedWithCode(0), "order BCA");
}

std::vector<zk_uint32> g_trackedOrder;
struct RecordingTracker : ZKUT::ZKLifetimeTracker {
    char tag;
    RecordingTracker(zk_uint32 longevity, char t) : ZKUT::ZKLifetimeTracker(longevity), tag(t) {}
    // Packs both values into one number: longevity 3 with tag 'b' gives 3 * 256 + 98 = 866. The
    // base part is still alive in this destructor, so GetLongevity can be called.
    ~RecordingTracker() override { g_trackedOrder.push_back(GetLongevity() * 256 + static_cast<zk_uint32>(tag)); }
};
zk_uint32 Key(zk_uint32 longevity, char tag) { return longevity * 256 + static_cast<zk_uint32>(tag); }

TEST(ZKSingleton, TrackersDieInAscendingLongevity) {
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    const zk_uint32 blocksBefore = heap->GetAllocatedBlockCount();
    g_trackedOrder.clear();
    // The list takes over the tracker: nothing here deletes it, and the block count at the end
    // shows that it was freed.
    ZKUT::SetLongevity(new (heap) RecordingTracker(5, 'a'));
    ZKUT::SetLongevity(new (heap) RecordingTracker(1, 'a'));
    ZKUT::SetLongevity(new (heap) RecordingTracker(3, 'a'));
    ZKUT::SetLongevity(new (heap) RecordingTracker(3, 'b'));
    for (int i = 0; i < 4; ++i) ZKUT::DestroyNextTracked();
    ZKUT::DestroyNextTracked();  // the list is empty: nothing happens
    // Of equal longevities the later registration goes first.
    const std::vector<zk_uint32> expected = {Key(1, 'a'), Key(3, 'b'), Key(3, 'a'), Key(5, 'a')};
    EXPECT_EQ(g_trackedOrder, expected);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), blocksBefore) << "trackers or list nodes were not freed";
}

TEST(ZKSingleton, FunctorMemoryComesFromOneCachedAllocator) {
    ZKKR::ZKAllocator* allocator = ZKUTD::ZKDefaultMemoryObjectModel::GetAllocator();
    ASSERT_NE(allocator, nullptr);
    EXPECT_EQ(allocator, GetSystemHeapAllocator());
    // A second thread gets the same pointer, so the cached allocator is shared and not kept per
    // thread.
    EXPECT_EQ(std::async(std::launch::async, [] { return ZKUTD::ZKDefaultMemoryObjectModel::GetAllocator(); }).get(),
              allocator);
    void* block = ZKUTD::ZKDefaultMemoryObjectModel::Allocate(16);
    ASSERT_NE(block, nullptr);
    // Shows that the block really came from the cached allocator.
    EXPECT_TRUE(allocator->IsAllocatedBlock(block));
    ZKUTD::ZKDefaultMemoryObjectModel::Free(block);
}

}  // namespace ZKSingletonTest
