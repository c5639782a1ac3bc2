/*
 * Checks the Havok memory allocator over a scripted heap. The heap can refuse a set number of
 * requests and records the alignment and locking it sees, so the tests can tell how a request was
 * carried out. Its size figures are fixed numbers, which makes the derived statistics exact.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Platform/Havok/HavokTesting.h"
#include "Title/Source/Physics/HavokMemoryAllocator.h"

namespace {

// Forwards to the system heap, refusing a scripted number of aligned requests, and notes the
// alignment asked for and the lock depth.
class ScriptedAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    ScriptedAllocator() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        lastAlignment = alignment;
        lockedDuringLastRequest = lockDepth > 0;
        // Each refused request uses up one refusal, and ReallocateAligned draws on the same count.
        // The alignment and lock state are noted before this, so a refused request is recorded
        // too.
        if (refusals > 0) {
            --refusals;
            return nullptr;
        }
        return ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) override {
        lastAlignment = alignment;
        if (refusals > 0) {
            --refusals;
            return nullptr;
        }
        return ZKForwardingAllocatorTo::ReallocateAligned(block, size, alignment);
    }
    zk_uint32 GetTotalSize() override { return 1000; }
    zk_uint32 GetFreeSize() override { return 600; }
    zk_uint32 GetMaxFreeBlockSize() override { return 256; }
    void Lock() override { ++lockDepth; ++locks; }
    void Unlock() override { --lockDepth; }

    int refusals = 0;
    int lockDepth = 0;
    int locks = 0;
    zk_size_t lastAlignment = 0;
    bool lockedDuringLastRequest = false;
};

TEST(HavokMemoryAllocator, AlignsTo16AboveEightBytes) {
    ScriptedAllocator heap;
    HavokMemoryAllocator kit(&heap);
    const struct {
        zk_int32 size;
        zk_size_t alignment;
    } cases[] = {{1, 8}, {8, 8}, {9, 16}, {4096, 16}};
    for (const auto& c : cases) {
        void* block = kit.blockAlloc(c.size);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(heap.lastAlignment, c.alignment) << c.size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % c.alignment, 0u);
        EXPECT_EQ(kit.getAllocatedSize(block, c.size), c.size);
        kit.blockFree(block, c.size);
    }
}

TEST(HavokMemoryAllocator, RetriesOnceAfterGarbageCollection) {
    ScriptedAllocator heap;
    HavokMemoryAllocator kit(&heap);
    plat::havok::testing::Reset();
    // The first attempt fails, a collection runs, and the second attempt succeeds with refusals
    // back at 0.
    heap.refusals = 1;
    void* block = kit.blockAlloc(64);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(plat::havok::testing::GetMemoryCounters().sharedCollections, 1);

    // Both attempts fail, so the result is null; the total goes from 1 to 2, which shows one
    // collection per request and no third attempt.
    heap.refusals = 2;
    EXPECT_EQ(kit.blockAlloc(64), nullptr);
    EXPECT_EQ(plat::havok::testing::GetMemoryCounters().sharedCollections, 2);

    heap.refusals = 1;
    zk_int32 size = 128;
    // Growing uses the same retry. The block from the first request passes to grown, so only grown
    // is freed, with the size bufRealloc left in the variable.
    void* grown = kit.bufRealloc(block, 64, size);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(plat::havok::testing::GetMemoryCounters().sharedCollections, 3);
    kit.blockFree(grown, size);
}

TEST(HavokMemoryAllocator, BatchesRunUnderTheLockAndStatisticsComeFromTheHeap) {
    ScriptedAllocator heap;
    HavokMemoryAllocator kit(&heap);
    void* blocks[3] = {};
    kit.blockAllocBatch(blocks, 3, 32);
    EXPECT_TRUE(heap.lockedDuringLastRequest);
    for (void* block : blocks) EXPECT_NE(block, nullptr);
    kit.blockFreeBatch(blocks, 3, 32);
    EXPECT_EQ(heap.lockDepth, 0);

    // The batches above have already taken the lock, so the count is compared with its value here,
    // not with 0.
    const int locksBefore = heap.locks;
    HavokMemoryAllocator::MemoryStatistics stats;
    kit.getMemoryStatistics(stats);
    EXPECT_EQ(heap.locks, locksBefore + 1);
    EXPECT_EQ(stats.m_allocated, 1000);
    // In use is total less free: 1000 - 600 = 400. The peak is the same figure, before and after
    // the reset.
    EXPECT_EQ(stats.m_inUse, 400);
    EXPECT_EQ(stats.m_peakInUse, 400);
    EXPECT_EQ(stats.m_available, 600);
    EXPECT_EQ(stats.m_totalAvailable, 600);
    EXPECT_EQ(stats.m_largestBlock, 256);
    kit.resetPeakMemoryStatistics();
    kit.getMemoryStatistics(stats);
    EXPECT_EQ(stats.m_peakInUse, 400);
}

}  // namespace
