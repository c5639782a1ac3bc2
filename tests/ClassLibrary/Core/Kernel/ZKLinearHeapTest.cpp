/*
 * Checks ZKLinearHeap, which serves blocks from both ends of one caller-supplied buffer. The front
 * grows up from the first byte and is rewound to a mark; the back grows down from the end, with an
 * 8-byte header below the block. The tests compare returned addresses and free sizes with exact
 * offsets in a 256-byte buffer. Later tests walk the blocks in address order and damage header
 * words to see which address CheckBlock reports.
 */
#include "ClassLibrary/Core/Kernel/ZKLinearHeap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKHeapPoison.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/HeapWalk.h"
#include "Fixtures/PanicText.h"

namespace ZKLinearHeapTest {

using ZKKR::ZKLinearHeap;

using ZKTest::PanicText;

class LinearHeapTest : public ::testing::Test {
protected:
    // A failed Initialize is fatal here, so the test body does not run on a heap without a buffer.
    void SetUp() override { ASSERT_TRUE(heap.Initialize(buffer, sizeof buffer)); }
    unsigned char* Begin() { return buffer; }
    unsigned char* End() { return buffer + sizeof buffer; }

    // The 16-byte alignment makes the expected offsets exact: Begin() + 16 is a 16-aligned address
    // and End() is a multiple of 8.
    alignas(16) unsigned char buffer[256];
    ZKLinearHeap heap;
};

TEST_F(LinearHeapTest, FrontGrowsUpAndRewinds) {
    EXPECT_FALSE(heap.Initialize(buffer, sizeof buffer));  // laid already
    void* a = heap.Allocate(3);
    EXPECT_EQ(a, Begin());
    void* mark = heap.GetFrontTop();
    // The front top stands at offset 3; aligning it to 16 skips 13 bytes, and the 8-byte block
    // then ends at offset 24.
    void* b = heap.AllocateAligned(8, 16);
    EXPECT_EQ(b, Begin() + 16);
    // 12 is not a power of two, so it is refused as an alignment.
    EXPECT_EQ(heap.AllocateAligned(8, 12), nullptr);
    EXPECT_EQ(heap.Allocate(1000), nullptr);
    EXPECT_EQ(heap.GetFrontTop(), Begin() + 24);  // failures move nothing

    heap.FreeUntil(Begin() + 100);  // above the front top: nothing
    EXPECT_EQ(heap.GetFrontTop(), Begin() + 24);
    heap.FreeUntil(mark);
    EXPECT_EQ(heap.GetFrontTop(), mark);
    heap.Free(a);  // front blocks go only by rewinding
    EXPECT_EQ(heap.GetFrontTop(), mark);
    heap.Reset();
    EXPECT_EQ(heap.GetFreeSize(), 256u);

    int elsewhere = 0;
    EXPECT_EQ(PanicText([&] { heap.FreeUntil(End() + 1); }),
              "ZKLinearHeap::FreeUntil() got mark that doesn't belong to its heap.");
    heap.FreeUntil(End());  // end itself is a mark of the heap
    EXPECT_EQ(PanicText([&] { heap.Free(&elsewhere); }), "given memory block does not seem to belong here.");
    // End() passes as a mark but not as a block, because no block can start there.
    EXPECT_EQ(PanicText([&] { heap.FreeBack(End()); }), "given memory block does not seem to belong here.");
}

TEST_F(LinearHeapTest, BackBlocksReturnOnlyWithEveryBlockBelowThem) {
    void* top = heap.AllocateBack(10);
    void* middle = heap.AllocateBack(20);
    void* bottom = heap.AllocateBack(30);
    EXPECT_EQ(top, End() - 16);  // 8-aligned, header below
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(middle) % 8, 0u);
    EXPECT_EQ(heap.GetBackBlockSize(top), 16u);
    void* bottomHeader = heap.GetBackTop();

    // Out of order: nothing returns until the lowest block goes.
    heap.FreeBack(middle);
    EXPECT_EQ(heap.GetBackTop(), bottomHeader);
    heap.FreeBack(top);
    EXPECT_EQ(heap.GetBackTop(), bottomHeader);
    heap.FreeBack(bottom);
    EXPECT_EQ(heap.GetBackTop(), End());  // in one step

    // Freeing the lowest block stops at the first block still in use.
    top = heap.AllocateBack(10);
    // Offsets here: top's header is at 232, so 20 bytes below it start at 212, rounded down to
    // 208, with the header at 200.
    middle = heap.AllocateBack(20);
    bottom = heap.AllocateBack(30);
    heap.FreeBack(middle);
    heap.FreeBack(bottom);
    // Freeing bottom also takes back middle, which was freed earlier, and stops at the header of
    // top, 8 bytes below its block.
    EXPECT_EQ(heap.GetBackTop(), static_cast<unsigned char*>(top) - 8);
    heap.FreeBack(nullptr);

    EXPECT_EQ(heap.AllocateAlignedBack(8, 3), nullptr);
    void* aligned = heap.AllocateAlignedBack(8, 64);
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(aligned) % 64, 0u);
}

TEST_F(LinearHeapTest, SidesMeetButNeverCross) {
    ASSERT_NE(heap.Allocate(100), nullptr);
    ASSERT_NE(heap.AllocateBack(100), nullptr);  // 8 + 104 bytes from the top
    EXPECT_EQ(heap.GetFreeSize(), 256u - 100 - 104 - 8);
    // The back top is at offset 144, so the block would start at 104 and its header at 96, below
    // the front top at 100.
    EXPECT_EQ(heap.AllocateBack(40), nullptr);  // its header would pass the front top
    EXPECT_EQ(heap.Allocate(45), nullptr);
    EXPECT_NE(heap.Allocate(44), nullptr);
    EXPECT_EQ(heap.GetFreeSize(), 0u);
    EXPECT_EQ(heap.GetMaxFreeBlockSize(), 0u);
    EXPECT_TRUE(heap.IsAllocatedBlock(Begin()));
    EXPECT_FALSE(heap.IsAllocatedBlock(End()));
}

TEST_F(LinearHeapTest, WalkShowsFrontGapAndBackBlocks) {
    heap.Allocate(40);
    void* high = heap.AllocateBack(24);
    void* low = heap.AllocateBack(8);
    heap.FreeBack(high);
    const auto blocks = ZKTest::WalkHeap(heap, 100);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].header, reinterpret_cast<zk_uintptr>(Begin()));
    EXPECT_EQ(blocks[0].size, 40u);
    EXPECT_FALSE(blocks[0].free);
    // The gap is 168 bytes: 40 belong to the front, 16 to low with its header and 32 to high with
    // its header.
    EXPECT_EQ(blocks[1].size, 256u - 40 - 16 - 32);
    EXPECT_TRUE(blocks[1].free);
    EXPECT_EQ(blocks[2].header, reinterpret_cast<zk_uintptr>(low) - 8);
    EXPECT_EQ(blocks[2].size, 16u);
    EXPECT_FALSE(blocks[2].free);
    EXPECT_EQ(blocks[3].size, 32u);
    // High was freed while low below it was in use, so it is still listed as a block of its own,
    // marked free.
    EXPECT_TRUE(blocks[3].free);

    // A back side that reaches the buffer's first byte still ends the walk.
    ZKLinearHeap full;
    alignas(16) unsigned char small[32];
    full.Initialize(small, sizeof small);
    // 24 bytes and the 8-byte header fill all 32, which puts the back top on the first byte.
    ASSERT_EQ(full.AllocateBack(24), small + 8);
    EXPECT_EQ(ZKTest::WalkHeap(full, 100).size(), 3u);
}

TEST_F(LinearHeapTest, CheckBlockFindsTheBrokenWord) {
    void* front = heap.Allocate(16);
    void* high = heap.AllocateBack(16);
    void* low = heap.AllocateBack(16);
    EXPECT_EQ(heap.CheckBlock(front), nullptr);
    EXPECT_EQ(heap.CheckBlock(high), nullptr);
    EXPECT_EQ(heap.CheckBlock(low), nullptr);

    auto* highHeader = reinterpret_cast<zk_uint32*>(static_cast<unsigned char*>(high) - 8);
    // Header words are poisoned in the sanitizer build, so the test must unpoison them before it
    // touches them directly.
    ZKKR::ZKHeapPoison::Unpoison(highHeader, 8);  // the heap's own words
    highHeader[1] = 7;  // the in-use word of the block above low
    EXPECT_EQ(heap.CheckBlock(low), &highHeader[1]);
    // Each damaged word is put back before the next one is broken, so that the following check can
    // find just one fault.
    highHeader[1] = 1;
    auto* lowHeader = reinterpret_cast<zk_uint32*>(static_cast<unsigned char*>(low) - 8);
    ZKKR::ZKHeapPoison::Unpoison(lowHeader, 8);
    const zk_uint32 saved = lowHeader[0];
    lowHeader[0] = 1000;  // points past end
    EXPECT_EQ(heap.CheckBlock(low), lowHeader);
    lowHeader[0] = saved;
    highHeader[0] = 1000;
    // Low's own header is intact again; the check follows it up to the next header and reports the
    // bad word there.
    EXPECT_EQ(heap.CheckBlock(low), highHeader);
}

}  // namespace ZKLinearHeapTest
