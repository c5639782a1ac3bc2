/*
 * Checks a heap that serves requests up to 128 bytes from slots in 2048-byte pages and passes
 * larger ones to the regular heap beneath. A page is itself one block of that heap, taken when no
 * open page has a free slot and given back when its last used slot is freed. The tests compare
 * both views: the wrapper counts slots as blocks, while the inner heap sees only pages and large
 * blocks.
 */
#include "ClassLibrary/Core/Kernel/ZKSmallObjectHeapWrapper.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Fixtures/HeapWalk.h"

namespace ZKSmallObjectHeapWrapperTest {

using ZKKR::ZKRobustSmallObjectHeap;

class SmallObjectHeapWrapperTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(heap.Initialize(buffer.data(), buffer.size())); }
    zk_uintptr Page(void* p) const { return reinterpret_cast<zk_uintptr>(p) & ~zk_uintptr(2047); }

    // Declared before the heap so that it is destroyed after it: the heap works inside these
    // bytes.
    std::vector<unsigned char> buffer = std::vector<unsigned char>(64 * 1024);
    ZKRobustSmallObjectHeap heap;
};

TEST_F(SmallObjectHeapWrapperTest, ClassesHaveTheirSlotsPerPage) {
    // Each count is 2016 / slotSize rounded down, so 32 bytes of a page lie outside that sum: 2016
    // / 64 is 31.5 and gives 31.
    const zk_uint32 expected[] = {126, 63, 42, 31, 25, 21, 18, 15};
    for (zk_uint32 c = 0; c < 8; ++c) {
        EXPECT_EQ(heap.GetClassRecord(c).slotSize, 16 * (c + 1));
        EXPECT_EQ(heap.GetClassRecord(c).slotsPerPage, expected[c]);
    }
}

TEST_F(SmallObjectHeapWrapperTest, PagesFillOpenAndGoBack) {
    std::vector<void*> first;
    for (int i = 0; i < 126; ++i) first.push_back(heap.Allocate(16));
    EXPECT_EQ(heap.GetPageCount(), 1u);
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(first[0]) % 2048, 0u);
    EXPECT_EQ(std::set<zk_uintptr>({Page(first[0]), Page(first[125])}).size(), 1u);
    EXPECT_EQ(heap.GetHeap().GetAllocatedBlockCount(), 1u);
    EXPECT_EQ(heap.GetAllocatedBlockCount(), 126u);
    void* opener = heap.Allocate(16);
    EXPECT_EQ(heap.GetPageCount(), 2u);
    EXPECT_NE(Page(opener), Page(first[0]));
    // A full page with a free slot again serves the next request.
    heap.Free(first[7]);
    // The second page has free slots too, but the page that just regained one is used first; 1
    // byte is rounded up to a 16-byte slot.
    EXPECT_EQ(heap.Allocate(1), first[7]);
    for (void* p : first) heap.Free(p);
    EXPECT_EQ(heap.GetPageCount(), 1u);
    EXPECT_FALSE(heap.IsSmallObjectPage(first[0]));
    EXPECT_TRUE(heap.IsSmallObjectPage(opener));
    heap.Free(opener);
    EXPECT_EQ(heap.GetPageCount(), 0u);
    EXPECT_EQ(heap.GetFreeSize(), heap.GetTotalSize());
    EXPECT_TRUE(heap.CheckHeap());
}

TEST_F(SmallObjectHeapWrapperTest, SizesUpTo128ComeFromPages) {
    struct Case {
        zk_size_t request;
        bool fromPage;
        zk_uint32 blockSize;
    };
    const Case cases[] = {{0, true, 16}, {17, true, 32}, {128, true, 128}, {129, false, 140}};
    for (const Case& c : cases) {
        void* p = heap.Allocate(c.request);
        EXPECT_EQ(heap.IsSmallObjectPage(p), c.fromPage) << c.request;
        EXPECT_EQ(heap.GetBlockSize(p), c.blockSize) << c.request;
        EXPECT_TRUE(heap.IsAllocatedBlock(p));
        heap.Free(p);
    }
    // Aligned: a slot only when the slot size's lowest bit covers the alignment.
    void* slot = heap.AllocateAligned(64, 64);
    // 48 is 32 + 16, so its slots are only sure of 16-byte alignment and the request goes to the
    // heap.
    void* fromHeap = heap.AllocateAligned(48, 32);
    EXPECT_TRUE(heap.IsSmallObjectPage(slot));
    EXPECT_FALSE(heap.IsSmallObjectPage(fromHeap));
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(fromHeap) % 32, 0u);
    heap.Free(slot);
    heap.Free(fromHeap);
    EXPECT_EQ(heap.GetAllocatedBlockCount(), 0u);
}

TEST_F(SmallObjectHeapWrapperTest, SizesCountsAndTheWalkSeeSlots) {
    const zk_uint32 emptyFree = heap.GetFreeSize();
    void* a = heap.Allocate(32);
    void* b = heap.Allocate(32);
    void* big = heap.Allocate(600);
    EXPECT_EQ(heap.GetAllocatedBlockCount(), 3u);
    // The page is 2048 bytes of the heap; 61 of its 63 slots are free.
    EXPECT_EQ(heap.GetFreeSize(), emptyFree - 2048 - heap.GetHeap().GetBlockSize(big) - 4 + 61 * 32);
    heap.Free(a);
    int slots = 0, freeSlots = 0;
    for (const ZKTest::WalkedBlock& w : ZKTest::WalkHeap(heap)) {
        if (heap.IsSmallObjectPage(reinterpret_cast<void*>(w.block)) && w.size == 32) {
            ++slots;
            // Slots never handed out are walked as free blocks too: of the 63, only b is in use.
            freeSlots += w.free;
            if (reinterpret_cast<void*>(w.block) == b) {
                EXPECT_FALSE(w.free);
            }
        }
    }
    EXPECT_EQ(slots, 63);
    EXPECT_EQ(freeSlots, 62);
    void* moved = heap.Reallocate(b, 20);
    EXPECT_EQ(moved, b);  // still fits
    // 300 bytes fit no slot, so the block moves to the heap and its slot is freed; a went earlier,
    // which empties the page and sends it back.
    moved = heap.Reallocate(b, 300);
    EXPECT_FALSE(heap.IsSmallObjectPage(moved));
    EXPECT_EQ(heap.GetPageCount(), 0u);
    heap.Free(moved);
    heap.Free(big);
    EXPECT_EQ(heap.GetFreeSize(), emptyFree);
}

}  // namespace ZKSmallObjectHeapWrapperTest
