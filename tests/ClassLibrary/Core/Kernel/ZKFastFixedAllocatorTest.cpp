#include "ClassLibrary/Core/Kernel/ZKFastFixedAllocator.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/PanicText.h"

namespace ZKFastFixedAllocatorTest {

using ZKTest::PanicText;

class ZKFastFixedAllocatorTest : public ::testing::Test {
protected:
    ZKTest::BufferHeap parent{256 * 1024};
};

TEST_F(ZKFastFixedAllocatorTest, LastBlockReturnsItsChunkAtOnce) {
    ZKFastFixedAllocator allocator(parent.get(), 16, 1000, 4);  // raised to 1024
    EXPECT_EQ(allocator.GetChunkSize(), 1024u);
    EXPECT_EQ(allocator.GetBlocksPerChunk(), (1024u - 32) / 16);
    void* first = allocator.Allocate();
    void* second = allocator.Allocate();
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(first) % 1024, 0u);
    EXPECT_EQ(parent->GetAllocatedBlockCount(), 1u);
    allocator.Free(first);
    EXPECT_EQ(allocator.GetChunkCount(), 1u);
    allocator.Free(second);
    EXPECT_EQ(allocator.GetChunkCount(), 0u);
    EXPECT_EQ(parent->GetAllocatedBlockCount(), 0u);
}

// Blocks of many chunks released in random order: each finds its chunk by its address alone.
TEST_F(ZKFastFixedAllocatorTest, ManyChunksInRandomOrder) {
    ZKFastFixedAllocator allocator(parent.get(), 40, 512, 8);
    std::mt19937 random(3);
    std::vector<unsigned char*> live;
    std::set<unsigned char*> seen;
    for (int step = 0; step < 3000; ++step) {
        if (live.empty() || random() % 100 < 55) {
            auto* block = static_cast<unsigned char*>(allocator.Allocate());
            ASSERT_NE(block, nullptr);
            ASSERT_EQ(reinterpret_cast<zk_uintptr>(block) % 8, 0u);
            ASSERT_TRUE(seen.insert(block).second);
            std::fill(block, block + 40, static_cast<unsigned char>(step));
            live.push_back(block);
        } else {
            const size_t index = random() % live.size();
            allocator.Free(live[index]);
            seen.erase(live[index]);
            live[index] = live.back();
            live.pop_back();
        }
    }
    EXPECT_GT(allocator.GetChunkCount(), 5u);
    for (unsigned char* block : live) allocator.Free(block);
    EXPECT_EQ(allocator.GetChunkCount(), 0u);
    EXPECT_EQ(parent->GetAllocatedBlockCount(), 0u);
}

TEST_F(ZKFastFixedAllocatorTest, DestructionReturnsEveryChunk) {
    {
        ZKFastFixedAllocator allocator(parent.get(), 100, 256, 4);  // one block per chunk
        EXPECT_EQ(allocator.GetBlocksPerChunk(), 2u);
        for (int i = 0; i < 9; ++i) allocator.Allocate();
        EXPECT_EQ(parent->GetAllocatedBlockCount(), 5u);
    }
    EXPECT_EQ(parent->GetAllocatedBlockCount(), 0u);
    ZKTest::BufferHeap tiny(300);
    ZKFastFixedAllocator starved(tiny.get(), 16, 4096, 4);
    EXPECT_EQ(starved.Allocate(), nullptr);
}

TEST_F(ZKFastFixedAllocatorTest, ConstructionRules) {
    EXPECT_EQ(PanicText([&] { ZKFastFixedAllocator bad(parent.get(), 16, 48, 4); }),
              "チャンクサイズ(48)がアライメント調整用のサイズを下回っています。チャンクサイズはブロックが数十、数百の単位で入るサイズにしてください。");
    EXPECT_EQ(PanicText([&] { ZKFastFixedAllocator bad(parent.get(), 16, 256, 6); }),
              "ブロックのアライメント(6)が２の累乗ではありません");
    EXPECT_EQ(PanicText([&] { ZKFastFixedAllocator bad(parent.get(), 250, 256, 4); }),
              "チャンクのアライメント(256)が小さすぎてブロック(252)が入りません.");
    EXPECT_EQ(PanicText([&] { ZKFastFixedAllocator bad(parent.get(), 228, 256, 4); }),
              "チャンクのサイズ(256)が小さすぎてブロック(228)が入りません.");
    ZKFastFixedAllocator small(parent.get(), 1, 64, 1);
    EXPECT_EQ(small.GetAlignment(), 4u);
    EXPECT_EQ(small.GetBlockSize(), 4u);
}

}  // namespace ZKFastFixedAllocatorTest
