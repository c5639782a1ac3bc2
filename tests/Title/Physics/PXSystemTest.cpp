/*
 * Checks how PXSystem starts and stops the physics kit: what Initialize builds for a given number
 * of hardware threads, that Finalize takes it down again and may be repeated, and that a refused
 * start leaves nothing of its own running. The kit's memory system and base system are shared by
 * the whole process, so each test has to leave them stopped for the next. The last test covers the
 * memory router that a worker thread sets up for itself.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Platform/Havok/HavokTesting.h"
#include "Platform/Havok/hkBaseSystem.h"
#include "Platform/Havok/hkJobQueue.h"
#include "Platform/Havok/hkMemorySystem.h"
#include "Platform/Havok/hkTypeRegistry.h"
#include "Title/Source/Physics/HavokMemoryAllocator.h"
#include "Title/Source/Physics/PXAllocators.h"
#include "Title/Source/Physics/PXSystem.h"

namespace {

class PXSystemTest : public ::testing::Test {
protected:
    void SetUp() override { m_params.heapAllocator = GetSystemHeapAllocator(); }
    // The thread count is a global setting, so it is put back to zero to keep it from reaching
    // later tests.
    void TearDown() override { plat::havok::testing::SetHardwareThreadCount(0); }

    PXSystemInitParams m_params;
};

TEST_F(PXSystemTest, NullHeapCreatesNothing) {
    PXSystem system(GetSystemHeapAllocator());
    // Default parameters are passed in place of m_params, which SetUp has given a heap.
    EXPECT_FALSE(system.Initialize(PXSystemInitParams()));
    EXPECT_FALSE(system.IsInitialized());
    EXPECT_EQ(system.GetKitAllocator(), nullptr);
    EXPECT_EQ(system.GetJobThreadPool(), nullptr);
    EXPECT_EQ(system.GetJobQueue(), nullptr);
    EXPECT_FALSE(hkMemorySystem::getInstance().isRunning());
    // Finalize has to accept a system that never started, and to accept it twice.
    system.Finalize();
    system.Finalize();
}

TEST_F(PXSystemTest, FourHardwareThreadsGiveAPoolOfThreeAndAQueueOfFour) {
    plat::havok::testing::SetHardwareThreadCount(4);
    {
        PXSystem system(GetSystemHeapAllocator());
        ASSERT_TRUE(system.Initialize(m_params));
        EXPECT_TRUE(system.IsInitialized());
        ASSERT_NE(system.GetKitAllocator(), nullptr);
        EXPECT_EQ(system.GetKitAllocator()->GetAllocator(), GetSystemHeapAllocator());
        EXPECT_TRUE(hkMemorySystem::getInstance().isRunning());
        EXPECT_EQ(hkMemorySystem::getInstance().getSolverBufferSize(), 0x80000);
        EXPECT_TRUE(hkBaseSystem::isInitialized());
        EXPECT_EQ(hkMemoryRouter::getInstance(), system.GetMemoryRouter());

        auto* pool = static_cast<hkCpuJobThreadPool*>(system.GetJobThreadPool());
        ASSERT_NE(pool, nullptr);
        // The pool has one thread fewer than the hardware count, while the queue below is sized
        // for all four.
        EXPECT_EQ(pool->getNumThreads(), 3);
        EXPECT_EQ(pool->getStackSize(), 0x40000);
        EXPECT_EQ(pool->getTimerBufferSize(), 51200);
        EXPECT_EQ(pool->getThreadName(), "Havok Job Thread");
        ASSERT_NE(system.GetJobQueue(), nullptr);
        EXPECT_EQ(system.GetJobQueue()->getNumCpuThreads(), 4);
        EXPECT_EQ(system.GetJobQueue()->getMaxNumJobTypes(), 21);

        // The program's mesh shape classes are known to the kit.
        EXPECT_NE(hkBuiltinTypeRegistry::getInstance().getClassByName("CustomParamStorageExtendedMeshShape"), nullptr);
        EXPECT_NE(hkBuiltinTypeRegistry::getInstance().getTypeInfoByName("CustomMeshTriangleParameter"), nullptr);

        system.Finalize();
        EXPECT_FALSE(system.IsInitialized());
        EXPECT_EQ(system.GetJobThreadPool(), nullptr);
        EXPECT_EQ(system.GetJobQueue(), nullptr);
        EXPECT_EQ(system.GetKitAllocator(), nullptr);
        EXPECT_FALSE(hkBaseSystem::isInitialized());
        EXPECT_FALSE(hkMemorySystem::getInstance().isRunning());
        system.Finalize();
    }
    // Read after the system's destructor has run, so a pool or queue that survived both Finalize
    // and destruction would show up here.
    EXPECT_EQ(plat::havok::testing::GetLiveJobThreadPools(), 0);
    EXPECT_EQ(plat::havok::testing::GetLiveJobQueues(), 0);
}

TEST_F(PXSystemTest, OneHardwareThreadGivesNeitherPoolNorQueue) {
    plat::havok::testing::SetHardwareThreadCount(1);
    PXSystem system(GetSystemHeapAllocator());
    ASSERT_TRUE(system.Initialize(m_params));
    // By the same rule a count of 1 would leave a pool with no threads, so neither a pool nor a
    // queue is made.
    EXPECT_EQ(system.GetJobThreadPool(), nullptr);
    EXPECT_EQ(system.GetJobQueue(), nullptr);
    EXPECT_EQ(plat::havok::testing::GetLiveJobThreadPools(), 0);
}

TEST_F(PXSystemTest, ResetTimersResetsTheCallersStreamAndThePoolsTimers) {
    // One thread covers the path without a pool, and two threads the path with a pool of one.
    for (const zk_int32 threads : {1, 2}) {
        plat::havok::testing::SetHardwareThreadCount(threads);
        PXSystem system(GetSystemHeapAllocator());
        ASSERT_TRUE(system.Initialize(m_params));

        // Another thread's stream, read before and after the reset.
        std::promise<void> resetDone;
        std::promise<int32_t> before;
        std::future<int32_t> beforeValue = before.get_future();
        // The promises fix the order: this thread reads its count, the main thread resets, and
        // only then does this thread read again. Its count stays at 0 because each thread has its
        // own stream.
        std::thread other([&] {
            hkMonitorStream& stream = hkMonitorStream::getInstance();
            before.set_value(stream.getResetCount());
            resetDone.get_future().wait();
            EXPECT_EQ(stream.getResetCount(), 0);
        });
        EXPECT_EQ(beforeValue.get(), 0);

        // Compared relative to its earlier value, because the main thread's stream lives through
        // both rounds of the loop and keeps its count.
        const int32_t mine = hkMonitorStream::getInstance().getResetCount();
        system.ResetTimers();
        resetDone.set_value();
        other.join();
        EXPECT_EQ(hkMonitorStream::getInstance().getResetCount(), mine + 1);
        auto* pool = static_cast<hkCpuJobThreadPool*>(system.GetJobThreadPool());
        if (threads > 1) {
            ASSERT_NE(pool, nullptr);
            EXPECT_EQ(pool->getTimerDataClears(), 1);
        } else {
            EXPECT_EQ(pool, nullptr);
        }
    }
}

TEST_F(PXSystemTest, AKitThatRefusesToStartLeavesNothingRunning) {
    // The kit already runs under someone else: the base system refuses a second start.
    hkMemoryRouter foreign;
    ASSERT_EQ(hkBaseSystem::init(&foreign, nullptr, nullptr), HK_SUCCESS);
    {
        PXSystem system(GetSystemHeapAllocator());
        EXPECT_FALSE(system.Initialize(m_params));
        EXPECT_FALSE(system.IsInitialized());
        // The memory system built over this system's adapter is not left running over it.
        EXPECT_FALSE(hkMemorySystem::getInstance().isRunning());
        EXPECT_EQ(system.GetJobThreadPool(), nullptr);
        system.Finalize();
        // The base system belongs to the foreign owner, so finalising the refused system must not
        // shut it down.
        EXPECT_TRUE(hkBaseSystem::isInitialized());
    }
    // Stopped here by its owner; otherwise the next Initialize would be refused as well.
    hkBaseSystem::quit();

    // A second system while one runs is refused and leaves the first untouched.
    PXSystem first(GetSystemHeapAllocator());
    ASSERT_TRUE(first.Initialize(m_params));
    {
        PXSystem second(GetSystemHeapAllocator());
        EXPECT_FALSE(second.Initialize(m_params));
    }
    // Checked after second has been destroyed, so this also shows that destroying a refused system
    // does not stop the kit under the first.
    EXPECT_TRUE(hkMemorySystem::getInstance().isRunning());
    EXPECT_TRUE(hkBaseSystem::isInitialized());
}

TEST_F(PXSystemTest, WorkerRoutersComeAndGoWithTheInitialiser) {
    // Set before the worker starts and cleared only after both threads are joined, so neither
    // thread can see it change.
    PXAllocators::s_first = GetSystemHeapAllocator();
    // Clears the testing state so that the counts read at the end come from this test's threads
    // alone.
    plat::havok::testing::Reset();
    bool hadRouter = false;
    bool kitStarted = false;
    const char* name = nullptr;
    bool clearedAfterQuit = false;
    // The router and the kit's thread state belong to the thread, so they are examined inside it
    // and the results are checked after the join.
    std::thread worker([&] {
        InitHavokWorkerThread();
        hkMemoryRouter* router = hkMemoryRouter::getInstance();
        hadRouter = router != nullptr;
        if (router) name = router->getName();
        kitStarted = plat::havok::testing::IsThreadInitialized();
        QuitHavokWorkerThread();
        clearedAfterQuit = hkMemoryRouter::getInstance() == nullptr && !plat::havok::testing::IsThreadInitialized();
        // A second quit finds no router and does nothing.
        QuitHavokWorkerThread();
    });
    worker.join();
    // A worker that never ran the initialiser quits as a no-op.
    std::thread stranger([] { QuitHavokWorkerThread(); });
    stranger.join();
    PXAllocators::s_first = nullptr;

    EXPECT_TRUE(hadRouter);
    EXPECT_TRUE(kitStarted);
    EXPECT_STREQ(name, "hkCpuJobThreadPool");
    EXPECT_TRUE(clearedAfterQuit);
    const plat::havok::testing::MemoryCounters counters = plat::havok::testing::GetMemoryCounters();
    // One start and one quit in total: neither the worker's second quit nor the stranger's adds to
    // the counts.
    EXPECT_EQ(counters.threadInits, 1);
    EXPECT_EQ(counters.threadQuits, 1);
}

}  // namespace
