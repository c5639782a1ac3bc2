// The physics kit's memory system: per-thread routers and counted garbage collection.
#include <gtest/gtest.h>

#include <thread>

#include "Platform/Havok/HavokTesting.h"
#include "Platform/Havok/hkMemorySystem.h"

namespace hkMemorySystemTest {

// Runs a router's life on a second thread, because the current router is looked up per thread:
// none before threadInit, the given one until threadQuit, none afterwards. The main thread makes
// no threadInit call, so its own lookup stays null. Reset at both ends keeps counts from leaking
// between tests.
TEST(hkMemorySystem, RoutersBelongToTheThreadThatInitialisedThemAndCollectionIsCounted) {
    plat::havok::testing::Reset();
    hkMemorySystem& system = hkMemorySystem::getInstance();
    EXPECT_EQ(&system, &hkMemorySystem::getInstance());

    hkMemoryRouter router;
    hkMemoryRouter* seenOnOtherThread = &router;
    std::thread other([&] {
        EXPECT_EQ(hkMemoryRouter::getInstance(), nullptr);  // a thread starts without one
        system.threadInit(router, "worker");
        seenOnOtherThread = hkMemoryRouter::getInstance();
        system.garbageCollectThread(*hkMemoryRouter::getInstance());
        system.threadQuit(router);
        EXPECT_EQ(hkMemoryRouter::getInstance(), nullptr);
    });
    other.join();
    EXPECT_EQ(seenOnOtherThread, &router);
    EXPECT_EQ(hkMemoryRouter::getInstance(), nullptr);  // never this thread's
    system.garbageCollectShared();
    system.garbageCollectShared();

    // Read after the join, so the worker's one init, quit and collection are in; the two shared
    // collections come from this thread.
    const plat::havok::testing::MemoryCounters counters = plat::havok::testing::GetMemoryCounters();
    EXPECT_EQ(counters.threadInits, 1);
    EXPECT_EQ(counters.threadQuits, 1);
    EXPECT_EQ(counters.threadCollections, 1);
    EXPECT_EQ(counters.sharedCollections, 2);
    plat::havok::testing::Reset();
}

}  // namespace hkMemorySystemTest
