#include "ClassLibrary/Core/Kernel/ZKFixedAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/PanicText.h"

namespace ZKFixedAllocatorTest {

using ZKTest::PanicText;

class ZKFixedAllocatorTest : public ::testing::Test {
protected:
    ZKTest::BufferHeap parent{256 * 1024};
};

TEST_F(ZKFixedAllocatorTest, KeepsOneFreeChunkInReserve) {
    ZKFixedAllocator allocator(parent.get(), 16, 256, 4);
    ASSERT_EQ(allocator.GetBlocksPerChunk(), 16u);
    EXPECT_EQ(allocator.GetChunkCount(), 0u);
    std::vector<void*> a, b;
    for (int i = 0; i < 16; ++i) a.push_back(allocator.Allocate());
    for (int i = 0; i < 16; ++i) b.push_back(allocator.Allocate());
    EXPECT_EQ(allocator.GetChunkCount(), 2u);
    EXPECT_EQ(parent->GetAllocatedBlockCount(), 2u);

    // Chunk b keeps a free block; emptying chunk a leaves 17 free blocks: a is kept.
    allocator.Free(b.back());
    b.pop_back();
    for (void* block : a) allocator.Free(block);
    EXPECT_EQ(allocator.GetChunkCount(), 2u);
    EXPECT_EQ(allocator.GetFreeBlockCount(), 17u);

    // Emptying b as well would make two chunks' worth: b goes back, a stays as the reserve.
    for (void* block : b) allocator.Free(block);
    EXPECT_EQ(allocator.GetChunkCount(), 1u);
    EXPECT_EQ(allocator.GetFreeBlockCount(), 16u);
    EXPECT_EQ(parent->GetAllocatedBlockCount(), 1u);

    // The reserve serves the next allocation without a new chunk.
    void* again = allocator.Allocate();
    EXPECT_EQ(parent->GetAllocatedBlockCount(), 1u);
    allocator.Free(again);
    allocator.ReleaseFreeChunks();
    EXPECT_EQ(allocator.GetChunkCount(), 0u);
    EXPECT_EQ(allocator.GetFreeBlockCount(), 0u);
    EXPECT_EQ(parent->GetAllocatedBlockCount(), 0u);
}

TEST_F(ZKFixedAllocatorTest, UnknownBlocksStop) {
    ZKFixedAllocator allocator(parent.get(), 16, 256, 4);
    void* mine = allocator.Allocate();
    void* foreign = parent->Allocate(16);
    int onStack = 0;
    EXPECT_EQ(PanicText([&] { allocator.Free(foreign); }), "failed to find chunk to deallocate.");
    EXPECT_EQ(PanicText([&] { allocator.Free(&onStack); }), "failed to find chunk to deallocate.");
    // Just past the blocks of the chunk (its trailer) is not a block either.
    EXPECT_EQ(PanicText([&] { allocator.Free(static_cast<char*>(mine) + 16 * 16); }),
              "failed to find chunk to deallocate.");
    allocator.Free(nullptr);
    allocator.Free(mine);
    parent->Free(foreign);
}

TEST_F(ZKFixedAllocatorTest, ConstructionRules) {
    struct Case {
        zk_uint32 block, chunk, align;
        zk_uint32 expectedBlock, expectedPerChunk;
    };
    for (const Case& c : {Case{1, 64, 1, 4, 16}, Case{5, 64, 4, 8, 8}, Case{20, 256, 16, 32, 8}, Case{16, 32, 8, 16, 2}}) {
        ZKFixedAllocator allocator(parent.get(), c.block, c.chunk, c.align);
        EXPECT_EQ(allocator.GetBlockSize(), c.expectedBlock) << c.block << "/" << c.align;
        EXPECT_EQ(allocator.GetBlocksPerChunk(), c.expectedPerChunk) << c.block << "/" << c.align;
        void* block = allocator.Allocate();
        EXPECT_EQ(reinterpret_cast<zk_uintptr>(block) % c.align, 0u);
        allocator.Free(block);
    }
    EXPECT_EQ(PanicText([&] { ZKFixedAllocator bad(parent.get(), 16, 256, 3); }), "align must be 2^n.(align = 3)");
    EXPECT_EQ(PanicText([&] { ZKFixedAllocator bad(parent.get(), 16, 31, 4); }),
              "chunk size is too small. ( chunk 31 block 16)");
}

// Many chunks, blocks released in random order: every block is distinct and stays writable, the
// counters agree, and Clear gives every chunk back.
TEST_F(ZKFixedAllocatorTest, ManyChunksInRandomOrder) {
    ZKFixedAllocator allocator(parent.get(), 24, 240, 8);
    std::mt19937 random(7);
    std::vector<unsigned char*> live;
    std::set<unsigned char*> seen;
    for (int step = 0; step < 4000; ++step) {
        if (live.empty() || random() % 100 < 55) {
            auto* block = static_cast<unsigned char*>(allocator.Allocate());
            ASSERT_NE(block, nullptr);
            ASSERT_TRUE(seen.insert(block).second) << "block handed out twice";
            std::fill(block, block + 24, static_cast<unsigned char>(step));
            live.push_back(block);
        } else {
            const size_t index = random() % live.size();
            allocator.Free(live[index]);
            seen.erase(live[index]);
            live[index] = live.back();
            live.pop_back();
        }
        const zk_uint32 capacity = allocator.GetChunkCount() * allocator.GetBlocksPerChunk();
        ASSERT_EQ(capacity - allocator.GetFreeBlockCount(), live.size());
    }
    EXPECT_GT(parent->GetAllocatedBlockCount(), 10u);
    allocator.Clear();
    EXPECT_EQ(allocator.GetChunkCount(), 0u);
    EXPECT_EQ(parent->GetAllocatedBlockCount(), 0u);
    // Usable again after Clear.
    void* block = allocator.Allocate();
    EXPECT_NE(block, nullptr);
    allocator.Free(block);
}

TEST_F(ZKFixedAllocatorTest, SwapExchangesEverything) {
    ZKFixedAllocator first(parent.get(), 16, 256, 4);
    ZKFixedAllocator second(parent.get(), 32, 512, 8);
    void* f1 = first.Allocate();
    void* f2 = first.Allocate();
    first.Swap(second);
    EXPECT_EQ(first.GetBlockSize(), 32u);
    EXPECT_EQ(second.GetBlockSize(), 16u);
    EXPECT_EQ(first.GetChunkCount(), 0u);
    // The swapped lists work from their new owner: free, allocate again, free.
    second.Free(f1);
    void* again = second.Allocate();
    EXPECT_EQ(again, f1);
    void* g = first.Allocate();
    EXPECT_NE(g, nullptr);
    first.Free(g);
    second.Free(again);
    second.Free(f2);
    second.Swap(first);  // back again, the empty-list case on one side
    EXPECT_EQ(first.GetBlockSize(), 16u);
    first.Clear();
    second.Clear();
    EXPECT_EQ(parent->GetAllocatedBlockCount(), 0u);
}

TEST_F(ZKFixedAllocatorTest, ExhaustedParentAnswersNull) {
    ZKTest::BufferHeap tiny(512);
    ZKFixedAllocator allocator(tiny.get(), 16, 256, 4);
    std::vector<void*> blocks;
    for (void* block = allocator.Allocate(); block != nullptr; block = allocator.Allocate()) blocks.push_back(block);
    EXPECT_EQ(blocks.size(), allocator.GetChunkCount() * 16u);
    EXPECT_GE(blocks.size(), 16u);
    for (void* block : blocks) allocator.Free(block);
}

}  // namespace ZKFixedAllocatorTest
