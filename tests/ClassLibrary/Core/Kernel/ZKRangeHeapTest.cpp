/*
 * Checks RangeHeap, which manages a range of plain numbers and keeps its records in a separate
 * heap, here called book. Since the range is not backed by memory, the tests compare addresses and
 * sizes and never write to a block. They cover refused ranges, merging of freed neighbours, choice
 * of the best hole, bad frees and a book heap that runs full. An address of 0 means that an
 * allocation failed.
 */
#include "ClassLibrary/Core/Kernel/ZKRangeHeap.h"

#include <gtest/gtest.h>

#include <vector>

#include "Fixtures/BufferHeap.h"

namespace ZKRangeHeapTest {

constexpr zk_uintptr kPseudoBase = 0x80000000u;

TEST(ZKRangeHeap, InitializeRefusesUnusableRanges) {
    ZKTest::BufferHeap book(16384);
    struct Case {
        zk_uintptr base;
        zk_uintptr size;
    };
    // In order: a base of 0, which would look like a failed allocation; an empty range; one
    // smaller than the 16-byte granule; and one whose end wraps past the highest address.
    const Case cases[] = {{0, 4096}, {kPseudoBase, 0}, {kPseudoBase, 15}, {~zk_uintptr(0) - 32, 4096}};
    for (const Case& c : cases) {
        ZKKR::RangeHeap heap;
        EXPECT_FALSE(heap.Initialize(book.get(), c.base, c.size)) << c.base << " " << c.size;
        EXPECT_EQ(heap.Allocate(16), 0u);
    }
    ZKKR::RangeHeap heap;
    EXPECT_FALSE(heap.Initialize(nullptr, kPseudoBase, 4096));
    ASSERT_TRUE(heap.Initialize(book.get(), kPseudoBase, 4096));
    EXPECT_FALSE(heap.Initialize(book.get(), kPseudoBase, 4096));
}

TEST(ZKRangeHeap, HandsOutPseudoAddressesInsideTheRangeAndMergesFreedNeighbours) {
    ZKTest::BufferHeap book(65536);
    ZKKR::RangeHeap heap;
    ASSERT_TRUE(heap.Initialize(book.get(), kPseudoBase, 1024));
    std::vector<zk_uintptr> blocks;
    for (int i = 0; i < 8; ++i) {
        // Sizes 113 to 120 all round up to 128, so eight blocks fill the 1024 bytes exactly.
        const zk_uintptr block = heap.Allocate(113 + i);  // rounded to 128 bytes
        ASSERT_NE(block, 0u);
        EXPECT_GE(block, kPseudoBase);
        EXPECT_LE(block + 128, kPseudoBase + 1024);
        EXPECT_EQ((block - kPseudoBase) % ZKKR::RangeHeap::kGranule, 0u);
        blocks.push_back(block);
    }
    EXPECT_EQ(heap.Allocate(128), 0u);
    EXPECT_EQ(heap.GetAllocatedBlockCount(), 8u);
    // Free in an order that exercises joining the previous, the next and both neighbours.
    for (int i : {1, 3, 2, 0, 7, 5, 6, 4}) heap.Free(blocks[i]);
    EXPECT_EQ(heap.GetAllocatedBlockCount(), 0u);
    EXPECT_EQ(heap.GetFreeSize(), 1024u);
    EXPECT_EQ(heap.GetMaxFreeBlockSize(), 1024u);
    // This succeeds only if the eight pieces have become one block again, starting at the base.
    EXPECT_EQ(heap.Allocate(1024), kPseudoBase);
}

TEST(ZKRangeHeap, TakesTheSmallestFreeBlockThatFits) {
    ZKTest::BufferHeap book(65536);
    ZKKR::RangeHeap heap;
    ASSERT_TRUE(heap.Initialize(book.get(), kPseudoBase, 4096));
    const zk_uintptr a = heap.Allocate(512);
    // The two 16-byte blocks stay allocated to keep the holes apart; otherwise a, b and the tail
    // would merge into one free block.
    const zk_uintptr keep1 = heap.Allocate(16);
    const zk_uintptr b = heap.Allocate(64);
    const zk_uintptr keep2 = heap.Allocate(16);
    ASSERT_NE(keep1, 0u);
    ASSERT_NE(keep2, 0u);
    heap.Free(a);
    heap.Free(b);
    EXPECT_EQ(heap.Allocate(48), b);   // the 64-byte hole, not the 512-byte one or the tail
    EXPECT_EQ(heap.Allocate(200), a);  // then the 512-byte hole before the large tail
    EXPECT_EQ(heap.Allocate(0), 0u);
    EXPECT_EQ(heap.Allocate(8192), 0u);
}

TEST(ZKRangeHeap, IgnoresAddressesItDidNotHandOut) {
    ZKTest::BufferHeap book(65536);
    ZKKR::RangeHeap heap;
    ASSERT_TRUE(heap.Initialize(book.get(), kPseudoBase, 256));
    const zk_uintptr block = heap.Allocate(64);
    // An address inside a block is not its start, so the block stays allocated.
    heap.Free(block + 16);
    heap.Free(kPseudoBase + 4096);
    heap.Free(block);
    heap.Free(block);  // twice
    EXPECT_EQ(heap.GetFreeSize(), 256u);
    EXPECT_EQ(heap.Allocate(256), kPseudoBase);
}

TEST(ZKRangeHeap, ExhaustedBookkeepingFailsAllocationWithoutLosingSpace) {
    ZKTest::BufferHeap book(8192);
    ZKKR::RangeHeap heap;
    ASSERT_TRUE(heap.Initialize(book.get(), kPseudoBase, 1 << 20));
    std::vector<zk_uintptr> blocks;
    for (;;) {
        const zk_uintptr block = heap.Allocate(16);
        // The book heap runs out first: the range has room for 65536 blocks, far more than 8192
        // bytes can keep records for.
        if (block == 0) break;
        blocks.push_back(block);
    }
    ASSERT_FALSE(blocks.empty());
    // The failed last request must not have taken anything from the free size.
    EXPECT_EQ(heap.GetFreeSize(), (1u << 20) - blocks.size() * 16);
    // In address order each block but the last has no free neighbour and needs a new record the
    // exhausted heap cannot give: it stays allocated until a neighbour has been freed.
    for (zk_uintptr block : blocks) heap.Free(block);
    EXPECT_GT(heap.GetAllocatedBlockCount(), 0u);
    // Going down from the top, a block still allocated now borders free space and can join it
    // without a new record. Blocks freed in the first pass are passed again and ignored.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) heap.Free(*it);
    EXPECT_EQ(heap.GetAllocatedBlockCount(), 0u);
    EXPECT_EQ(heap.GetFreeSize(), 1u << 20);
    EXPECT_EQ(heap.Allocate(1 << 20), kPseudoBase);
    heap.Release();
    EXPECT_EQ(heap.Allocate(16), 0u);
    // After Release the heap accepts a new range, which it refuses while it still holds one.
    EXPECT_TRUE(heap.Initialize(book.get(), kPseudoBase, 64));
}

}  // namespace ZKRangeHeapTest
