#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDynamicHeap.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/PanicText.h"

namespace ZKHeapManagerTest {

using ZKTest::PanicText;

// A manager of its own on a test buffer, so registrations never reach the process's table.
class LocalManager {
public:
    LocalManager() : m_buffer(64 * 1024) { m_manager.InitializeWith(m_buffer.data(), 64 * 1024, 0); }
    ZKKR::ZKHeapManager* operator->() { return &m_manager; }

private:
    std::vector<unsigned char> m_buffer;
    ZKKR::ZKHeapManager m_manager;
};

void* At(zk_uintptr address) { return reinterpret_cast<void*>(address); }

TEST(ZKHeapManager, OwnerOfAnAddressIsTheInnermostHeapElseTheFallback) {
    ZKKR::ZKAllocator* system = ZKKR::GetDefaultHeap();
    void* onSystem = system->Allocate(64);
    EXPECT_EQ(ZKKR::GetAllocatorOf(onSystem), system);

    ZKKR::ZKDynamicHeap<ZKKR::ZKRegularHeap> inner(ZKKR::ZKHeapManager::NewHeapId());
    ASSERT_TRUE(inner.CreateFromParent(system, 4096, 0));
    void* onInner = inner.GetAllocator()->Allocate(32);
    EXPECT_EQ(ZKKR::GetAllocatorOf(onInner), inner.GetAllocator());
    EXPECT_EQ(ZKKR::GetAllocatorOf(onSystem), system);

    // Nothing registered holds a stack address: the fallback heap answers.
    int local = 0;
    ZKKR::ZKAllocator* fallback = ZKKR::GetAllocatorOf(&local);
    zk_uint32 word = 0;
    EXPECT_EQ(fallback, ZKKR::GetFallbackHeap());
    EXPECT_EQ(fallback->GetHeapId(), 1025);
    EXPECT_EQ(fallback->GetCapabilities(word, false), 0x3bu);

    inner.GetAllocator()->Free(onInner);
    inner.Release();
    EXPECT_EQ(ZKKR::GetAllocatorOf(onInner), system);  // the parent's area again
    system->Free(onSystem);
}

TEST(ZKHeapManager, TheThreadsTemporaryHeapWinsInsideTheSystemHeapsArea) {
    void* block = ZKKR::GetTemporaryAllocator()->Allocate(24);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(ZKKR::GetHeapManager()->GetSystemHeap().GetHeapImpl().Contains(block));
    EXPECT_EQ(ZKKR::GetAllocatorOf(block), ZKKR::TemporaryHeapGetFrontAllocator());
    EXPECT_EQ(ZKKR::GetAllocatorOf(block)->GetHeapId(), 1026);

    // Another thread has its own temporary heap: the block is the system heap's to it.
    ZKKR::ZKAllocator* seenByOther = nullptr;
    std::thread other([&] { seenByOther = ZKKR::GetAllocatorOf(block); });
    other.join();
    EXPECT_EQ(seenByOther, ZKKR::GetDefaultHeap());
    ZKKR::GetTemporaryAllocator()->Free(block);
}

TEST(ZKHeapManager, AreasMayNestButNeverOverlapPartly) {
    LocalManager manager;
    ZKTest::BufferHeap a(256, 7001), b(256, 7002), c(256, 7003), d(256, 7004);
    const zk_uint32 start = manager->GetAreaCount();  // the local system heap's own area
    ASSERT_TRUE(manager->AddArea(a.get(), At(0x10000), 0x1000));  // [0x10000, 0x11000)

    // Over either end of the area: refused, table unchanged.
    EXPECT_EQ(PanicText([&] { manager->AddArea(b.get(), At(0x10800), 0x1000); }), "Heap area contradiction.");
    EXPECT_EQ(PanicText([&] { manager->AddArea(b.get(), At(0x0F800), 0x1000); }), "Heap area contradiction.");
    EXPECT_EQ(manager->GetAreaCount(), start + 1);

    // Inside, and around: both accepted, and the innermost area answers.
    ASSERT_TRUE(manager->AddArea(b.get(), At(0x10400), 0x100));
    ASSERT_TRUE(manager->AddArea(c.get(), At(0x10000), 0x4000));  // contains a from the same first byte
    ASSERT_TRUE(manager->AddArea(d.get(), At(0x0F000), 0x8000));  // contains everything
    EXPECT_EQ(manager->FindAreaOwner(At(0x10450)), b.get());
    EXPECT_EQ(manager->FindAreaOwner(At(0x10000)), a.get());
    EXPECT_EQ(manager->FindAreaOwner(At(0x12000)), c.get());
    EXPECT_EQ(manager->FindAreaOwner(At(0x0F000)), d.get());
    EXPECT_EQ(manager->FindAreaOwner(At(0x20000)), nullptr);

    // The same heap right before the insertion place: already registered.
    EXPECT_FALSE(manager->AddArea(b.get(), At(0x10500), 0x10));
    EXPECT_FALSE(manager->AddArea(nullptr, At(0x30000), 0x10));

    // Removing a heap that was never registered changes nothing; removing one uncovers the next.
    ZKTest::BufferHeap stranger(256, 7005);
    manager->RemoveArea(stranger.get());
    EXPECT_EQ(manager->GetAreaCount(), start + 4);
    manager->RemoveArea(b.get());
    EXPECT_EQ(manager->FindAreaOwner(At(0x10450)), a.get());
    EXPECT_EQ(manager->FindRegisteredHeap(7004), d.get());
    EXPECT_EQ(manager->FindRegisteredHeap(7002), nullptr);
}

TEST(ZKHeapManager, HeapIdsRunUpSkipIdsInUseAndWrap) {
    LocalManager manager;
    ZKTest::BufferHeap holder(256, 4098);
    ASSERT_TRUE(manager->AddArea(holder.get(), At(0x10000), 0x100));
    EXPECT_EQ(manager->MakeHeapId(), 4097);
    EXPECT_EQ(manager->MakeHeapId(), 4099);  // 4098 is answered by a registered heap
    zk_int32 id = 4099;
    while (id != 65535) id = manager->MakeHeapId();
    EXPECT_EQ(manager->MakeHeapId(), 4096);
    EXPECT_EQ(manager->MakeHeapId(), 4097);

    // The process's counter stays in the dynamic range.
    const zk_int32 fresh = ZKKR::ZKHeapManager::NewHeapId();
    EXPECT_GE(fresh, 4096);
    EXPECT_LE(fresh, 65535);
}

TEST(ZKHeapManager, ConcurrentCallersNeverShareAnId) {
    LocalManager manager;
    constexpr int kThreads = 3, kIds = 300;
    std::vector<std::vector<zk_int32>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kIds; ++i) ids[t].push_back(manager->MakeHeapId());
        });
    for (auto& thread : threads) thread.join();
    std::set<zk_int32> all;
    for (const auto& list : ids) all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kIds));
}

TEST(ZKHeapManager, FindHeapById) {
    ZKTest::BufferHeap registered(256, 7100);
    EXPECT_EQ(ZKKR::FindHeapById(7100), registered.get());
    EXPECT_EQ(ZKKR::FindHeapById(2048), ZKKR::GetDefaultHeap());
    EXPECT_EQ(ZKKR::FindHeapById(1026), ZKKR::TemporaryHeapGetFrontAllocator());
    EXPECT_EQ(ZKKR::FindHeapById(7199), ZKKR::GetFallbackHeap());
}

TEST(ZKHeapManager, SystemHeapComesFromTheApplicationsSetting) {
    void* buffer = nullptr;
    zk_uint32 size = 0, flags = 7;
    GetSystemHeapSetting(buffer, size, flags);
    EXPECT_NE(buffer, nullptr);
    EXPECT_EQ(size, 1048576u);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(ZKKR::FindHeapById(2048), ZKKR::GetAllocatorOf(buffer));

    ZKKR::ZKAllocator* system = ZKKR::GetDefaultHeap();
    EXPECT_EQ(system, ZKKR::GetCachedDefaultHeap());
    EXPECT_EQ(ZKKR::GetSystemHeapId(), 2048);
    zk_uint32 word = 0;
    ZKKR::GetSystemHeapCapabilities(word);
    EXPECT_EQ(word, 0x73u);
    EXPECT_EQ(ZKKR::GetSystemHeapTotalSize(), system->GetTotalSize());
    EXPECT_LE(ZKKR::GetSystemHeapTotalSize(), 1048576u);
    void* block = system->Allocate(40);
    EXPECT_TRUE(ZKKR::IsSystemHeapBlock(block));
    EXPECT_GE(ZKKR::GetSystemHeapBlockSize(block), 40u);
    EXPECT_TRUE(ZKKR::CheckSystemHeap());
    system->Free(block);

    // Before the application object exists its system heap is the fallback heap.
    EXPECT_EQ(GetSystemHeapAllocator(), ZKKR::GetFallbackHeap());
}

// The heaps the class library builds answer the id, name and front word of their list entry.
TEST(ZKHeapManager, FixedHeapsAnswerTheirListEntry) {
    struct Case {
        ZKKR::ZKAllocator* heap;
        zk_int32 id;
        const char* name;
        zk_uint32 front;
    };
    for (const Case& c : {Case{ZKKR::GetFallbackHeap(), 1025, "FallbackHeap", 0x3b},
                          Case{ZKKR::TemporaryHeapGetFrontAllocator(), 1026, "TemporaryHeap", 0x11},
                          Case{ZKKR::GetDefaultHeap(), 2048, "SystemHeap", 0x73}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.heap->GetHeapId(), c.id);
        EXPECT_STREQ(ZKKR::GetFixedHeapName(c.heap->GetHeapId()), c.name);
        zk_uint32 word = 0;
        c.heap->GetCapabilities(word, false);
        EXPECT_EQ(word, c.front);
        EXPECT_EQ(ZKKR::GetFixedHeapCapabilities(static_cast<ZKKR::FixedHeapId>(c.id)), c.front);
    }
    EXPECT_STREQ(ZKKR::GetFixedHeapName(1027), "MemoryDebuggerHeap");
    EXPECT_STREQ(ZKKR::GetFixedHeapName(1028), "ThreadDebuggerHeap");
    // Dynamic and application ids are not fixed heaps.
    for (const zk_int32 id : {0, 1, 1024, 1029, 4096, 4097, 65535, -1}) EXPECT_EQ(ZKKR::GetFixedHeapName(id), nullptr);
}

// Threads share the system heap's face while one of them now and then holds its lock across
// several calls (slots 23 and 24), taking it again inside each: nobody's bytes change under them,
// the holder sees a heap that only it changes, and every block comes back.
TEST(ZKHeapManager, SystemHeapIsSharedWhileAThreadHoldsItsLock) {
    LocalManager manager;
    ZKKR::ZKAllocator* heap = manager->GetSystemHeap().GetAllocator();
    const zk_uint32 blocksBefore = heap->GetAllocatedBlockCount();
    auto blocksInUse = [&] {
        zk_uint32 used = 0;
        ZKKR::ZKHeapWalkRecord record = {};
        while (heap->WalkBlocks(record)) used += record.free ? 0 : 1;
        return used;
    };
    // The holder's view: its own block is the only change while it holds the lock.
    auto holdTheLock = [&]() -> bool {
        heap->Lock();
        const zk_uint32 count = heap->GetAllocatedBlockCount();
        void* own = heap->Allocate(64);
        const bool alone = own != nullptr && blocksInUse() == count + 1;
        heap->Free(own);
        const bool back = heap->GetAllocatedBlockCount() == count;
        heap->Unlock();
        return alone && back;
    };
    constexpr int kThreads = 4, kRounds = 200, kBatch = 16;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const auto mark = static_cast<unsigned char>(t + 1);
            std::mt19937 random(t + 1);
            std::array<unsigned char*, kBatch> blocks;
            std::array<size_t, kBatch> sizes;
            std::array<int, kBatch> order;
            for (int round = 0; round < kRounds; ++round) {
                // A batch of blocks, each filled with the thread's mark, given back in random order.
                for (int k = 0; k < kBatch; ++k) {
                    sizes[k] = 1 + random() % 300;
                    blocks[k] = static_cast<unsigned char*>(heap->Allocate(sizes[k]));
                    if (blocks[k] != nullptr) std::memset(blocks[k], mark, sizes[k]);
                    order[k] = k;
                }
                if (t == 0 && round % 4 == 0 && !holdTheLock()) ++failures;
                std::shuffle(order.begin(), order.end(), random);
                for (int k : order) {
                    unsigned char* p = blocks[k];
                    if (p == nullptr) continue;
                    if (p[0] != mark || p[sizes[k] - 1] != mark) ++failures;
                    heap->Free(p);
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), blocksBefore);
    EXPECT_EQ(blocksInUse(), blocksBefore);
}

TEST(ZKHeapManager, AMissingSettingStops) {
    ZKKR::ZKHeapManager manager;
    unsigned char buffer[256];
    EXPECT_EQ(PanicText([&] { manager.InitializeWith(nullptr, 256, 0); }),
              "Given system heap buffer address is NULL.Maybe an invalid parameter is given to "
              "ZK_SET_SYSTEM_HEAP_SIZE()?");
    EXPECT_EQ(PanicText([&] { manager.InitializeWith(buffer, 0, 0); }),
              "Given system heap size is 0.Maybe an invalid parameter is given to ZK_SET_SYSTEM_HEAP_SIZE()?");
}

}  // namespace ZKHeapManagerTest
