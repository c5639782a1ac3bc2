/*
 * Drives the physics system through failed, normal and repeated start and stop, then the
 * per-thread memory set-up of Havok workers. The system takes its heap from the init parameters,
 * while the worker functions find theirs through a static that must be set before a worker starts.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Platform/Havok/HavokTesting.h"
#include "Platform/Havok/hkMemorySystem.h"
#include "Title/Source/Game/Physics/PXAllocators.h"
#include "Title/Source/Game/Physics/PXSystem.h"

namespace {

TEST(PXSystem, NullHeapCreatesNothing) {
    PXSystem system(GetSystemHeapAllocator());
    EXPECT_FALSE(system.Initialize(PXSystemInitParams()));
    EXPECT_FALSE(system.IsInitialized());
    EXPECT_EQ(system.GetKitAllocator(), nullptr);
    EXPECT_EQ(system.GetJobThreadPool(), nullptr);
    EXPECT_EQ(system.GetJobQueue(), nullptr);
    // Finalize has to accept a system whose Initialize failed, and a second call after that.
    system.Finalize();
    system.Finalize();
}

TEST(PXSystem, FinalizeTwiceIsSafe) {
    PXSystem system(GetSystemHeapAllocator());
    PXSystemInitParams params;
    params.heapAllocator = GetSystemHeapAllocator();
    ASSERT_TRUE(system.Initialize(params));
    EXPECT_TRUE(system.IsInitialized());
    ASSERT_NE(system.GetKitAllocator(), nullptr);
    EXPECT_EQ(system.GetKitAllocator()->GetAllocator(), GetSystemHeapAllocator());
    system.Finalize();
    EXPECT_FALSE(system.IsInitialized());
    EXPECT_EQ(system.GetKitAllocator(), nullptr);
    system.Finalize();
}

TEST(PXSystem, WorkerRoutersComeAndGoWithTheInitialiser) {
    PXAllocators::s_first = GetSystemHeapAllocator();
    plat::havok::testing::Reset();
    bool hadRouter = false;
    const char* name = nullptr;
    bool clearedAfterQuit = false;
    // The router belongs to the thread, so it is sampled inside the worker. The results go to
    // locals that are read only after the join, and so need no lock.
    std::thread worker([&] {
        InitHavokWorkerThread();
        hkMemoryRouter* router = hkMemoryRouter::getInstance();
        hadRouter = router != nullptr;
        if (router) name = router->getName();
        QuitHavokWorkerThread();
        clearedAfterQuit = hkMemoryRouter::getInstance() == nullptr;
        // A second quit finds no router and does nothing.
        QuitHavokWorkerThread();
    });
    worker.join();
    // A worker that never ran the initialiser quits as a no-op.
    std::thread stranger([] { QuitHavokWorkerThread(); });
    stranger.join();
    PXAllocators::s_first = nullptr;

    EXPECT_TRUE(hadRouter);
    EXPECT_STREQ(name, "hkCpuJobThreadPool");
    EXPECT_TRUE(clearedAfterQuit);
    const plat::havok::testing::MemoryCounters counters = plat::havok::testing::GetMemoryCounters();
    // Three quit calls on two threads count as one, because only the first finds a router to take
    // down.
    EXPECT_EQ(counters.threadInits, 1);
    EXPECT_EQ(counters.threadQuits, 1);
}

}  // namespace
