/*
 * Checks memory handed out in order from one fixed block, first by the linear allocator, then by
 * the chunk allocator that takes its chunks from it, and last as scratch memory of a recording
 * draw context. Memory comes back only as a whole, through FreeAll or Destroy. Requests that do
 * not fit return null, and the tests check that they leave the counts unchanged.
 */
#include <gtest/gtest.h>

#include "Framework/Draw/GX/GXDrawPassTestSupport.h"

namespace GXLinearAllocatorTestDetail {
using namespace GXDrawPassTestSupport;

TEST(GXLinearAllocator, CreateResetAndDestroy) {
    GXLinearAllocator linear;
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    ASSERT_TRUE(linear.Create(heap, 4096));
    void* block = linear.GetBlock();
    // A second Create is refused while a block is held, and the first block and its size stay as
    // they were.
    EXPECT_FALSE(linear.Create(heap, 8192));
    EXPECT_EQ(linear.GetBlock(), block);
    EXPECT_EQ(linear.GetTotalSize(), 4096u);
    EXPECT_EQ(linear.GetFrontCapabilities(), 0x11u);

    void* a = linear.Allocate(10);
    void* b = linear.AllocateAligned(32, 64);
    // An alignment that is not a power of two is refused and not counted, which is why the count
    // below is 2 after three calls.
    EXPECT_EQ(linear.AllocateAligned(8, 3), nullptr);
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(b) % 64, 0u);
    EXPECT_TRUE(linear.IsAllocatedBlock(a));
    // The address just past the block is already outside.
    EXPECT_FALSE(linear.IsAllocatedBlock(static_cast<char*>(block) + 4096));
    EXPECT_EQ(linear.GetAllocationCount(), 2u);
    EXPECT_EQ(linear.Allocate(8192), nullptr);
    EXPECT_EQ(linear.GetAllocationCount(), 2u);

    linear.FreeAll();
    // FreeAll makes the full size available again, including bytes lost to alignment.
    EXPECT_EQ(linear.GetFreeSize(), 4096u);
    EXPECT_EQ(linear.GetAllocationCount(), 0u);
    linear.Destroy(heap);
    EXPECT_EQ(linear.GetBlock(), nullptr);
    EXPECT_EQ(linear.Allocate(4), nullptr);
}

TEST(GXDrawChunkAllocator, LargeRequestTakesChunkOfExactlyItsSize) {
    Frame frame;
    GXDrawChunkAllocator data;
    data.Init(&frame.linear, 0x8000);
    // No chunk is taken until the first allocation, so nothing remains yet.
    EXPECT_EQ(data.Remaining(4), 0u);
    void* small = data.Allocate(100, 4);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(data.GetChunkEnd() - data.GetChunkStart(), 0x8000u);
    // 0x9000 exceeds the 0x8000 chunk size, so the request gets a chunk of its own, which becomes
    // the current one and is full at once.
    void* big = data.Allocate(0x9000, 16);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(data.GetChunkCount(), 2u);
    EXPECT_EQ(data.GetChunkEnd() - data.GetChunkStart(), 0x9000u);
    EXPECT_EQ(data.Remaining(4), 0u);
}

TEST(GXDrawChunkAllocator, FailedChunkLeavesNoChunk) {
    GXLinearAllocator linear;
    ASSERT_TRUE(linear.Create(GetSystemHeapAllocator(), 1024));
    GXDrawChunkAllocator chunks;
    chunks.Init(&linear, 2048);
    // Even a 4-byte request first needs a whole 2048-byte chunk, which the 1024-byte block cannot
    // supply.
    EXPECT_EQ(chunks.Allocate(4, 4), nullptr);
    EXPECT_EQ(chunks.GetChunkCount(), 0u);
    linear.Destroy(GetSystemHeapAllocator());
}

TEST(GXDrawPass_DrawContext, ScratchRoundsUpToFourBytes) {
    Frame frame;
    GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
    GXDrawCommandList list;
    list.Begin(&buffer, 0, 0, nullptr);
    IDrawContext* pass = list.GetDrawContext();
    EXPECT_EQ(pass->GetScratchMark(), 1u);
    EXPECT_TRUE(pass->CanAllocDrawPrimitiveUP());
    auto* first = static_cast<char*>(pass->AllocScratch(5, 4));
    auto* second = static_cast<char*>(pass->AllocScratch(4, 4));
    ASSERT_NE(first, nullptr);
    // The first request of 5 bytes takes up 8.
    EXPECT_EQ(second - first, 8);
}

}  // namespace GXLinearAllocatorTestDetail
