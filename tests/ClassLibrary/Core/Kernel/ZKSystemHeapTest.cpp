// The system heap's per-thread caches: what the heap answers stays what the regular heap under it
// would answer with no cache at all, misuse of a cached block is still caught, and threads that
// share the heap, hand blocks to each other, end, and read its figures keep it whole.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Kernel/ZKHeapPoison.h"
#include "Fixtures/PanicText.h"

namespace ZKSystemHeapTest {

using ZKTest::PanicText;

// A manager of its own, so the process's system heap is left alone.
class LocalSystemHeap {
public:
    explicit LocalSystemHeap(zk_uint32 size) : m_buffer(size) { m_manager.InitializeWith(m_buffer.data(), size, 0); }
    ZKKR::ZKAllocator* operator->() { return m_manager.GetSystemHeap().GetAllocator(); }
    ZKKR::ZKAllocator* get() { return m_manager.GetSystemHeap().GetAllocator(); }

private:
    std::vector<unsigned char> m_buffer;
    ZKKR::ZKHeapManager m_manager;
};

struct Figures {
    zk_uint32 count, free, largest, walkedInUse, walkedFree;
    bool operator==(const Figures&) const = default;
};

Figures Read(ZKKR::ZKAllocator* heap) {
    Figures f{heap->GetAllocatedBlockCount(), heap->GetFreeSize(), heap->GetMaxFreeBlockSize(), 0, 0};
    ZKKR::ZKHeapWalkRecord record = {};
    while (heap->WalkBlocks(record)) (record.free ? f.walkedFree : f.walkedInUse) += record.size;
    return f;
}

TEST(ZKSystemHeap, FreedBlocksInTheThreadsCacheCountAsFree) {
    LocalSystemHeap heap(256 * 1024);
    const Figures before = Read(heap.get());
    std::vector<void*> blocks;
    for (size_t n : {1, 12, 13, 100, 500, 1000, 1024, 1025, 3000})
        for (int i = 0; i < 6; ++i) blocks.push_back(heap->Allocate(n));
    const Figures full = Read(heap.get());
    EXPECT_EQ(full.count, before.count + blocks.size());
    for (void* block : blocks) heap->Free(block);
    // Whatever the cache keeps, the heap answers as if every block had gone back.
    EXPECT_EQ(Read(heap.get()), before);
    for (void* block : blocks) EXPECT_FALSE(heap->IsAllocatedBlock(block));
    // A cached block is handed out again as a block of the request's size.
    void* again = heap->Allocate(100);
    EXPECT_EQ(heap->GetBlockSize(again), 108u);
    EXPECT_TRUE(heap->IsAllocatedBlock(again));
    EXPECT_EQ(heap->CheckBlock(again), nullptr);
    heap->Free(again);
    EXPECT_EQ(Read(heap.get()), before);
}

TEST(ZKSystemHeap, MisuseOfACachedBlockStopsWithTheHeapsMessages) {
    LocalSystemHeap heap(64 * 1024);
    const zk_uint32 count = heap->GetAllocatedBlockCount();
    void* block = heap->Allocate(40);
    std::memset(block, 0x5A, 40);
    heap->Free(block);  // into the cache
    if (ZKKR::ZKHeapPoison::kActive) {
        EXPECT_TRUE(ZKKR::ZKHeapPoison::IsPoisoned(block));
    }
    EXPECT_EQ(PanicText([&] { heap->Free(block); }), "given memory block seems to be improper or freed already.");
    EXPECT_EQ(PanicText([&] { heap->Free(static_cast<char*>(block) + 16); }),
              "given memory block seems to be improper or freed already.");
    int outside = 0;
    EXPECT_EQ(PanicText([&] { heap->Free(&outside); }), "given memory block does not seem to belong here.");
    EXPECT_EQ(heap->GetAllocatedBlockCount(), count);
    // The heap carries on: the block is handed out again, whole.
    void* again = heap->Allocate(40);
    ASSERT_NE(again, nullptr);
    if (ZKKR::ZKHeapPoison::kActive) {
        EXPECT_FALSE(ZKKR::ZKHeapPoison::IsPoisoned(again));
    }
    std::memset(again, 0, 40);
    heap->Free(again);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), count);
}

TEST(ZKSystemHeap, AnAllocationTheHeapCannotServeTakesBackWhatCachesHold) {
    LocalSystemHeap heap(64 * 1024);
    const zk_uint32 largest = heap->GetMaxFreeBlockSize();
    // Blocks cached on this thread and on another that has ended (its cache is the heap's now).
    std::vector<void*> blocks;
    for (void* b = heap->Allocate(200); b != nullptr; b = heap->Allocate(200)) blocks.push_back(b);
    const size_t half = blocks.size() / 2;
    std::thread other([&] {
        for (size_t i = half; i < blocks.size(); ++i) heap->Free(blocks[i]);
    });
    other.join();
    for (size_t i = 0; i < half; ++i) heap->Free(blocks[i]);
    void* whole = heap->Allocate(largest);
    EXPECT_NE(whole, nullptr);
    heap->Free(whole);
    EXPECT_EQ(heap->GetMaxFreeBlockSize(), largest);
}

// Threads allocate, fill, check and free blocks of cached and uncached sizes; a third of the blocks
// are handed to another thread to free; threads end and start while the others run; one reader
// holds the heap's lock now and then and checks that the walk agrees with the figures. At the end
// the heap answers what it answered at the start.
TEST(ZKSystemHeap, ThreadsSharingTheHeapKeepItWhole) {
    LocalSystemHeap heap(4u << 20);
    ZKKR::ZKAllocator* const h = heap.get();
    const Figures before = Read(h);
    constexpr int kThreads = 4, kGenerations = 3, kRounds = 300, kBatch = 24;

    struct Handed {
        unsigned char* block;
        size_t size;
        unsigned char mark;
    };
    std::mutex handedLock;
    std::vector<Handed> handed;
    std::atomic<int> failures{0};
    std::atomic<int> working{kThreads};

    auto check = [&](const Handed& b) {
        if (b.block[0] != b.mark || b.block[b.size - 1] != b.mark) ++failures;
    };
    auto worker = [&](int id, int generation) {
        std::mt19937 random(id * 131 + generation);
        const auto mark = static_cast<unsigned char>(id * 16 + generation + 1);
        std::array<Handed, kBatch> batch;
        for (int round = 0; round < kRounds; ++round) {
            for (Handed& b : batch) {
                b.size = random() % 8 == 0 ? 1025 + random() % 2000 : 1 + random() % 1024;
                b.block = static_cast<unsigned char*>(h->Allocate(b.size));
                b.mark = mark;
                if (b.block == nullptr) {
                    ++failures;
                    continue;
                }
                std::memset(b.block, mark, b.size);
            }
            for (Handed& b : batch) {
                if (b.block == nullptr) continue;
                if (random() % 3 == 0) {
                    std::lock_guard<std::mutex> lock(handedLock);
                    handed.push_back(b);
                } else {
                    check(b);
                    h->Free(b.block);
                }
            }
            // Free what another thread handed over.
            std::vector<Handed> taken;
            {
                std::lock_guard<std::mutex> lock(handedLock);
                taken.swap(handed);
            }
            for (const Handed& b : taken) {
                check(b);
                h->Free(b.block);
            }
        }
    };
    auto reader = [&] {
        while (working.load() > 0) {
            h->Lock();
            const zk_uint32 count = h->GetAllocatedBlockCount();
            const zk_uint32 free = h->GetFreeSize();
            zk_uint32 used = 0, freeWalked = 0;
            ZKKR::ZKHeapWalkRecord record = {};
            while (h->WalkBlocks(record)) {
                if (record.free)
                    freeWalked += record.size;
                else
                    ++used;
            }
            if (used != count || freeWalked != free) ++failures;
            h->Unlock();
            std::this_thread::yield();
        }
    };

    std::thread watcher(reader);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each generation is a thread of its own: its cache ends while the others run.
            for (int g = 0; g < kGenerations; ++g) std::thread(worker, t, g).join();
            --working;
        });
    for (std::thread& thread : threads) thread.join();
    watcher.join();
    for (const Handed& b : handed) {
        check(b);
        h->Free(b.block);
    }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Read(h), before);
}

}  // namespace ZKSystemHeapTest
