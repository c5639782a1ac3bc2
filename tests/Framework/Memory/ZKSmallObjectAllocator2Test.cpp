#include "Framework/Source/Memory/ZKSmallObjectAllocator2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Fixtures/PanicText.h"
#include "tests/Fixtures/BufferHeap.h"

namespace ZKSmallObjectAllocator2Test {

TEST(ZKSmallObjectAllocator2Test, InitializeRejectsBadSettings) {
    ZKTest::BufferHeap heap(1 << 16);
    const zk_uint32 header = ZKSmallObjectAllocator2::kPageHeaderSize;
    struct Case {
        bool backing;
        zk_uint32 page, largest, alignment;
        bool accepted;
    };
    const Case cases[] = {
        {false, 4096, 128, 16, false}, {true, 4096, 128, 0, false},       {true, 4096, 128, 12, false},
        {true, 255 + header, 128, 16, false}, {true, 256 + header, 128, 16, true}, {true, 4096, 128, 1, true},
    };
    for (const Case& c : cases) {
        ZKSmallObjectAllocator2 allocator;
        EXPECT_EQ(allocator.Initialize(c.backing ? heap.get() : nullptr, c.page, c.largest, c.alignment), c.accepted)
            << c.page << " " << c.alignment;
    }
    // Classes step by the alignment rounded up to 4; the largest size is rounded to the step.
    ZKSmallObjectAllocator2 allocator;
    ASSERT_TRUE(allocator.Initialize(heap.get(), 4096, 100, 2));
    EXPECT_EQ(allocator.GetClassCount(), 25u);
    EXPECT_EQ(allocator.GetClass(0)->slotSize, 4u);
    EXPECT_EQ(allocator.GetClass(24)->slotSize, 100u);
    EXPECT_EQ(allocator.GetClass(5)->naturalAlignment, 8u);
    EXPECT_EQ(ZKTest::PanicText([&] { allocator.Allocate(0, 4); }), "falid argument");
}

TEST(ZKSmallObjectAllocator2Test, PagesComeAndGoWithTheirSlots) {
    ZKTest::BufferHeap heap(1 << 20);
    const zk_uint32 baseline = heap.get()->GetAllocatedBlockCount();
    ZKSmallObjectAllocator2 allocator;
    ASSERT_TRUE(allocator.Initialize(heap.get(), 1024, 64, 16));
    const zk_uint32 withTable = heap.get()->GetAllocatedBlockCount();

    // Enough 48-byte blocks for a dozen pages, more than the cache holds, so the tree is used.
    const zk_uint32 perPage = allocator.GetPagePayload() / 48;
    std::vector<void*> blocks;
    for (zk_uint32 i = 0; i < perPage * 12; ++i) {
        void* block = allocator.Allocate(40, 16);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<zk_uintptr>(block) % 16, 0u);
        blocks.push_back(block);
    }
    EXPECT_EQ(heap.get()->GetAllocatedBlockCount(), withTable + 12);
    EXPECT_EQ(allocator.GetLiveBlockCount(), perPage * 12);
    // Large requests go to the backing heap and come back to it.
    void* large = allocator.Allocate(65, 1);
    EXPECT_EQ(heap.get()->GetAllocatedBlockCount(), withTable + 13);
    allocator.Free(large);

    // Freed in random order, every page goes back once its last slot does.
    std::mt19937 random(7);
    std::shuffle(blocks.begin(), blocks.end(), random);
    for (size_t i = 0; i < blocks.size(); ++i) {
        allocator.Free(blocks[i]);
        if (i + 1 == blocks.size() - perPage) {
            EXPECT_GT(heap.get()->GetAllocatedBlockCount(), withTable);
        }
    }
    EXPECT_EQ(heap.get()->GetAllocatedBlockCount(), withTable);
    EXPECT_EQ(allocator.GetLiveBlockCount(), 0u);
    EXPECT_EQ(allocator.GetBytesInUse(), 0u);
    EXPECT_EQ(allocator.GetPageBytes(), 0u);

    // The last slot of a page returns the page; Destroy returns pages still held and the table.
    void* one = allocator.Allocate(8, 4);
    void* two = allocator.Allocate(8, 4);
    EXPECT_EQ(heap.get()->GetAllocatedBlockCount(), withTable + 1);
    allocator.Free(one);
    EXPECT_EQ(heap.get()->GetAllocatedBlockCount(), withTable + 1);
    allocator.Free(two);
    EXPECT_EQ(heap.get()->GetAllocatedBlockCount(), withTable);
    for (int i = 0; i < 200; ++i) allocator.Allocate(static_cast<zk_size_t>(1 + i % 64), 4);
    allocator.Destroy();
    EXPECT_EQ(heap.get()->GetAllocatedBlockCount(), baseline);
}

// A size so large that rounding it up to the alignment wraps must still go to the backing
// allocator (which refuses it), never to a size class.
TEST(ZKSmallObjectAllocator2Test, HugeRequestsGoToTheBackingAllocator) {
    ZKTest::BufferHeap heap(1 << 16);
    ZKSmallObjectAllocator2 allocator;
    ASSERT_TRUE(allocator.Initialize(heap.get(), 1024, 64, 16));
    for (zk_size_t size : {~zk_size_t(0), ~zk_size_t(0) - 14}) {
        EXPECT_EQ(allocator.Allocate(size, 16), nullptr);
        EXPECT_EQ(allocator.GetLiveBlockCount(), 0u);
    }
}

}  // namespace ZKSmallObjectAllocator2Test
