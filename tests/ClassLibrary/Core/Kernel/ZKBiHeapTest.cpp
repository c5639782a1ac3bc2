#include "ClassLibrary/Core/Kernel/ZKBiHeap.h"

#include <gtest/gtest.h>

#include <vector>

#include "Fixtures/HeapRandomTraffic.h"
#include "Fixtures/HeapWalk.h"
#include "Fixtures/PanicText.h"

namespace ZKBiHeapTest {

using ZKKR::ZKBiHeap;
using ZKTest::PanicText;

zk_uintptr Addr(const void* p) { return reinterpret_cast<zk_uintptr>(p); }

class BiHeapTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(heap.Initialize(buffer.data() + 3, 8192)); }
    std::vector<unsigned char> buffer = std::vector<unsigned char>(8192 + 64);
    ZKBiHeap heap;
};

TEST_F(BiHeapTest, InitializeUsesTheAlignedArea) {
    const zk_uintptr start = (Addr(buffer.data()) + 3 + 15) & ~zk_uintptr(15);
    const zk_uintptr end = (Addr(buffer.data()) + 3 + 8192) & ~zk_uintptr(15);
    // The end block's header lies behind the area: a fresh heap's one free block is all of it.
    EXPECT_EQ(heap.GetTotalSize(), end - 16 - start);
    EXPECT_EQ(heap.GetFreeSize(), heap.GetTotalSize());
    EXPECT_EQ(Addr(heap.GetLowestFreeBlock()), start + 16);
    EXPECT_EQ(heap.GetMaxFreeBlockSize(), end - start - 32);
    EXPECT_EQ(PanicText([&] { heap.Initialize(buffer.data(), 100); }), "Heap already initialized");
    ZKBiHeap tiny;
    EXPECT_FALSE(tiny.Initialize(buffer.data(), 40));
    EXPECT_FALSE(tiny.IsInitialized());
    EXPECT_EQ(tiny.Allocate(1), nullptr);
}

TEST_F(BiHeapTest, LargestFreeBlockFollowsChanges) {
    const zk_uint32 whole = heap.GetMaxFreeBlockSize();
    void* a = heap.Allocate(1000);
    EXPECT_EQ(heap.GetMaxFreeBlockSize(), whole - 1008 - 16);
    heap.Free(a);
    EXPECT_EQ(heap.GetMaxFreeBlockSize(), whole);
}

TEST_F(BiHeapTest, FrontAndBackMeetInTheMiddle) {
    const zk_uint32 free = heap.GetFreeSize();
    void* low = heap.Allocate(16);
    void* high = heap.AllocateBack(16);
    const auto blocks = ZKTest::WalkHeap(heap);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks.front().block, Addr(low));
    EXPECT_EQ(blocks.back().block, Addr(high));
    EXPECT_TRUE(blocks[1].free);
    EXPECT_EQ(heap.GetBlockSize(low), 16u);
    EXPECT_EQ(heap.GetAllocatedBlockCount(), 2u);
    EXPECT_TRUE(heap.IsAllocatedBlock(high));
    EXPECT_FALSE(heap.IsAllocatedBlock(reinterpret_cast<void*>(blocks[1].header + 16)));
    heap.Free(low);
    heap.Free(high);
    EXPECT_EQ(heap.GetFreeBlockCount(), 1u);
    EXPECT_EQ(heap.GetFreeSize(), free);
    EXPECT_TRUE(heap.CheckHeap());
}

TEST(BiHeapAlignedTest, AlignedRequestsLeaveGapsAsFreeBlocks) {
    // The area starts on a 512-byte boundary, so where the blocks fall does not depend on where the
    // buffer happens to lie: the first block ends far below the next 256-byte boundary.
    std::vector<unsigned char> buffer(8192 + 512);
    unsigned char* area = buffer.data() + (512 - Addr(buffer.data()) % 512);
    ZKBiHeap heap;
    ASSERT_TRUE(heap.Initialize(area, 8192));
    void* first = heap.Allocate(16);
    void* aligned = heap.AllocateAligned(40, 256);
    EXPECT_EQ(Addr(aligned), Addr(area) + 256);
    const auto blocks = ZKTest::WalkHeap(heap);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].block, Addr(first));
    EXPECT_TRUE(blocks[1].free);  // the gap
    EXPECT_EQ(blocks[2].block, Addr(aligned));
    EXPECT_TRUE(blocks[3].free);
    void* back = heap.AllocateAlignedBack(40, 512);
    EXPECT_EQ(Addr(back) % 512, 0u);
    EXPECT_EQ(heap.AllocateAligned(8, 48), nullptr);
    EXPECT_EQ(heap.AllocateAlignedBack(8, 3), nullptr);
    EXPECT_TRUE(heap.CheckHeap());
    for (void* p : {first, aligned, back}) heap.Free(p);
    EXPECT_EQ(heap.GetFreeBlockCount(), 1u);
}

TEST_F(BiHeapTest, MisuseStops) {
    void* a = heap.Allocate(32);
    void* b = heap.Allocate(32);
    void* c = heap.Allocate(32);
    heap.Free(b);
    EXPECT_EQ(PanicText([&] { heap.Free(b); }), "Given Memory block is incorrect or freeed already.");
    EXPECT_EQ(PanicText([&] { heap.Free(static_cast<unsigned char*>(a) + 16); }), "Invalid memory block specified");
    int local = 0;
    EXPECT_EQ(PanicText([&] { heap.Free(&local); }), "given memory block does not seem to belong here.");
    EXPECT_EQ(heap.CheckBlock(a), nullptr);
    EXPECT_EQ(heap.CheckBlock(b), nullptr);
    EXPECT_EQ(PanicText([&] { heap.CheckBlock(static_cast<unsigned char*>(a) + 4); }), "p alignment faild.");
    heap.Free(nullptr);
    heap.Free(a);
    heap.Free(c);
    EXPECT_EQ(heap.GetFreeBlockCount(), 1u);
}

// Random front, back and aligned traffic keeps the blocks, the free list and the free bytes in step.
TEST(BiHeapRandomTest, RandomRunsStayConsistent) {
    for (unsigned seed : {4u, 5u, 6u}) {
        std::vector<unsigned char> buffer(128 * 1024);
        ZKBiHeap heap;
        ASSERT_TRUE(heap.Initialize(buffer.data(), buffer.size()));
        const zk_uint32 empty = heap.GetFreeSize();
        ZKTest::RunRandomHeapTraffic(heap, seed, 3000, [&](int) {
            zk_uint32 free = 0;
            for (const ZKTest::WalkedBlock& b : ZKTest::WalkHeap(heap)) free += b.free ? b.size : 0;
            ASSERT_EQ(free, heap.GetFreeSize());
        });
        EXPECT_EQ(heap.GetFreeSize(), empty);
        EXPECT_EQ(heap.GetFreeBlockCount(), 1u);
    }
}

}  // namespace ZKBiHeapTest
