/*
 * Checks a two-ended heap that hands out blocks of an area without storing any bookkeeping in it;
 * the descriptors live on a separate management heap. The fixture supplies both and fills the area
 * with a pattern, so a stray write shows up. Front calls take blocks from the bottom and back
 * calls from the top, and a block must go back through the call of its own side. ExpectConsistent
 * compares a walk over the blocks with the heap's counters. Other tests cover exhaustion,
 * reallocation and the return of the descriptors.
 */
#include "ClassLibrary/Core/Kernel/ZKSegregatedBiHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKHeapPoison.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/HeapWalk.h"
#include "Fixtures/PanicText.h"

namespace ZKSegregatedBiHeapTest {

using ZKKR::ZKSegregatedBiHeap;

using ZKTest::PanicText;

// The walk covers the area without gaps, never shows two free neighbours, and agrees with the
// counters; CheckHeap agrees too.
void ExpectConsistent(const ZKSegregatedBiHeap& heap) {
    const auto blocks = ZKTest::WalkHeap(heap);
    // Holds the address where the next block must start. It begins at the area start, grows by
    // each block's size and must finish at the area end, so a gap or an overlap shows.
    zk_uintptr expected = reinterpret_cast<zk_uintptr>(heap.GetAreaStart());
    zk_uint32 free = 0, used = 0, largest = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].block, expected) << "block " << i;
        EXPECT_EQ(blocks[i].block % 16, 0u);
        // The test for i > 0 comes first because the first block has no predecessor to index.
        EXPECT_FALSE(i > 0 && blocks[i].free && blocks[i - 1].free) << "unmerged free blocks at " << i;
        expected += blocks[i].size;
        if (blocks[i].free) {
            free += blocks[i].size;
            largest = std::max(largest, blocks[i].size);
        } else {
            ++used;
        }
        // The lookup by address must agree with the walk for each block start.
        EXPECT_EQ(heap.IsAllocatedBlock(reinterpret_cast<void*>(blocks[i].block)), !blocks[i].free);
    }
    EXPECT_EQ(expected, reinterpret_cast<zk_uintptr>(heap.GetAreaEnd()));
    EXPECT_EQ(free, heap.GetFreeSize());
    EXPECT_EQ(used, heap.GetAllocatedBlockCount());
    // With no free block, largest stays 0 and the heap must report 0 as well.
    EXPECT_EQ(largest, heap.GetMaxFreeBlockSize());
    EXPECT_EQ(blocks.size(), heap.GetDescriptorCount());
    EXPECT_TRUE(heap.CheckHeap());
}

// Reads the area past its poisoning: the heap keeps free room poisoned in the sanitizer build.
ZK_HEAP_UNCHECKED bool AllBytesAre(const unsigned char* begin, const unsigned char* end, unsigned char value) {
    for (const unsigned char* p = begin; p != end; ++p)
        if (*p != value) return false;
    return true;
}

class ZKSegregatedBiHeapTest : public ::testing::Test {
protected:
    // A fixture member, so it outlives the heaps, which are locals of the tests and keep their
    // descriptors here.
    ZKTest::BufferHeap management{64 * 1024};
    // The managed area: filled with a pattern the heap must never touch.
    alignas(256) unsigned char area[4096];
    void SetUp() override { std::fill(std::begin(area), std::end(area), 0xA5); }
    bool AreaUntouched() const {
        return AllBytesAre(std::begin(area), std::end(area), 0xA5);
    }
};

TEST_F(ZKSegregatedBiHeapTest, AreaIsAlignedAndTruncatedToSixteen) {
    // The range runs from area + 8 to area + 108. The start rises to area + 16 and the end falls
    // to area + 96, which leaves 80 bytes.
    ZKSegregatedBiHeap heap(management.get(), area + 8, 100);
    EXPECT_EQ(heap.GetAreaStart(), area + 16);
    EXPECT_EQ(heap.GetTotalSize(), 80u);
    EXPECT_EQ(heap.GetFreeSize(), 80u);
    EXPECT_EQ(heap.GetMaxFreeBlockSize(), 80u);
    EXPECT_EQ(heap.GetDescriptorCount(), 1u);
    ExpectConsistent(heap);
    // The descriptors live on the management heap, not in the area.
    EXPECT_GE(management->GetAllocatedBlockCount(), 1u);
}

TEST_F(ZKSegregatedBiHeapTest, FrontFromTheBottomBackFromTheTop) {
    ZKSegregatedBiHeap heap(management.get(), area, sizeof(area));
    // Sizes are rounded up to 16 with nothing added for a header: 20 becomes 32, 10 becomes 16 and
    // 33 becomes 48.
    void* front1 = heap.Allocate(20);
    void* front2 = heap.AllocateAligned(10, 64);
    void* back1 = heap.AllocateBack(33);
    void* back2 = heap.AllocateAlignedBack(16, 256);
    EXPECT_EQ(front1, area);
    EXPECT_EQ(heap.GetBlockSize(front1), 32u);
    EXPECT_EQ(front2, area + 64);  // the 32-byte gap in front of it stays free
    EXPECT_EQ(back1, area + sizeof(area) - 48);
    EXPECT_EQ(heap.GetBlockSize(back1), 48u);
    // back1 starts at offset 4048. The highest multiple of 256 with 16 bytes of room below that is
    // 3840, and offsets 3856 to 4048 stay free.
    EXPECT_EQ(back2, area + sizeof(area) - 256);  // highest 256-aligned place below back1
    EXPECT_EQ(heap.GetBlockSize(back2), 16u);
    EXPECT_EQ(heap.GetAllocatedBlockCount(), 4u);
    EXPECT_EQ(heap.AllocateAligned(16, 24), nullptr);
    ExpectConsistent(heap);

    // The order exercises each kind of merge: back2 joins free room on both sides, front1 the gap
    // behind it, back1 the room in front of it, and front2 closes the last break.
    heap.FreeBack(back2);
    heap.Free(front1);
    heap.FreeBack(back1);
    heap.Free(front2);
    // Everything merged back into one block: one descriptor besides the terminator.
    ExpectConsistent(heap);
    EXPECT_EQ(heap.GetDescriptorCount(), 1u);
    EXPECT_EQ(heap.GetFreeSize(), sizeof(area));
    EXPECT_EQ(heap.GetMaxFreeBlockSize(), sizeof(area));
    EXPECT_TRUE(AreaUntouched());
}

TEST_F(ZKSegregatedBiHeapTest, WrongSideAndDoubleReleaseStop) {
    ZKSegregatedBiHeap heap(management.get(), area, sizeof(area));
    void* front = heap.Allocate(16);
    void* back = heap.AllocateBack(16);
    // A block remembers the side it was taken from, and releasing it on the other side gives the
    // same message as a double release.
    EXPECT_EQ(PanicText([&] { heap.FreeBack(front); }),
              "Requested block not marked as allocated. Check and see if you called BackFree() twice, or called "
              "against Alloc()ed block.");
    EXPECT_EQ(PanicText([&] { heap.Free(back); }),
              "Requested block not marked as allocated. Check and see if you called Free() twice, or called against "
              "BackAlloc()ed block.");
    heap.Free(front);
    // By now the block has merged with the free room behind it, so its address is the start of a
    // free block.
    EXPECT_EQ(PanicText([&] { heap.Free(front); }),
              "Requested block not marked as allocated. Check and see if you called Free() twice, or called against "
              "BackAlloc()ed block.");
    int outside = 0;
    EXPECT_EQ(PanicText([&] { heap.Free(&outside); }), "Tried to free block where not taken from this heap.");
    heap.Free(nullptr);
    // Still accepted, so the refused Free of this block left it allocated.
    heap.FreeBack(back);
    ExpectConsistent(heap);
    EXPECT_EQ(heap.GetDescriptorCount(), 1u);
}

TEST_F(ZKSegregatedBiHeapTest, ExhaustionAnswersNull) {
    ZKSegregatedBiHeap heap(management.get(), area, 256);
    std::vector<void*> blocks;
    // Even turns take 17 bytes, rounded to 32, from the bottom and odd turns take 32 from the top.
    // Eight such blocks fill the 256 bytes exactly.
    for (int i = 0; i < 8; ++i) blocks.push_back(i % 2 ? heap.AllocateBack(32) : heap.Allocate(17));
    EXPECT_EQ(std::count(blocks.begin(), blocks.end(), nullptr), 0);
    EXPECT_EQ(heap.GetFreeSize(), 0u);
    EXPECT_EQ(heap.Allocate(1), nullptr);
    EXPECT_EQ(heap.AllocateBack(1), nullptr);
    ExpectConsistent(heap);
    for (int i = 0; i < 8; ++i) (i % 2 ? heap.FreeBack(blocks[i]) : heap.Free(blocks[i]));
    ExpectConsistent(heap);

    // No descriptor for the first block: the constructor stops, Initialize answers false.
    ZKTest::BufferHeap starved(64);
    // Occupies the tiny management heap so that the request for descriptors fails. It must stay
    // allocated until both attempts below are over.
    void* hog = starved->Allocate(16);
    EXPECT_EQ(PanicText([&] { ZKSegregatedBiHeap bad(starved.get(), area, 256); }),
              "ZKSegregatedBiHeap initialization failed inside constructor.");
    ZKSegregatedBiHeap later;
    EXPECT_FALSE(later.Initialize(starved.get(), area, 256));
    // A heap whose Initialize failed may still be asked for memory and answers null.
    EXPECT_EQ(later.Allocate(16), nullptr);
    starved->Free(hog);
}

// Random front and back traffic with reallocation; the structure is checked after every step and
// the area is never written by the heap.
TEST_F(ZKSegregatedBiHeapTest, RandomTrafficStaysConsistent) {
    ZKSegregatedBiHeap heap(management.get(), area, sizeof(area));
    // The fixed seed gives the same sequence on each run, so a failing step can be reproduced.
    std::mt19937 random(42);
    struct Live {
        void* block;
        // Kept because releasing a block on the wrong side panics.
        bool back;
    };
    std::vector<Live> live;
    for (int step = 0; step < 1500; ++step) {
        const int action = static_cast<int>(random() % 10);
        // An empty list forces an allocation, which also keeps the modulo by live.size() from
        // dividing by zero.
        if (action < 5 || live.empty()) {
            const bool back = random() % 2 != 0;
            const zk_size_t size = 1 + random() % 200;
            const zk_size_t alignment = zk_size_t(1) << (random() % 8);
            void* block = back ? heap.AllocateAlignedBack(size, alignment) : heap.AllocateAligned(size, alignment);
            // Null is a valid answer when no free block is large enough, so it is not recorded.
            if (block != nullptr) {
                // Alignments run from 1 to 128, but a block starts on a multiple of 16 at least,
                // hence the maximum.
                ASSERT_EQ(reinterpret_cast<zk_uintptr>(block) % std::max<zk_size_t>(alignment, 16), 0u);
                ASSERT_GE(heap.GetBlockSize(block), size);
                live.push_back({block, back});
            }
        } else {
            const size_t index = random() % live.size();
            (live[index].back ? heap.FreeBack(live[index].block) : heap.Free(live[index].block));
            live.erase(live.begin() + static_cast<long>(index));
        }
        // ASSERT stops the run at the first broken step. The more costly full walk runs on every
        // 50th step.
        ASSERT_TRUE(heap.CheckHeap()) << "after step " << step;
        if (step % 50 == 0) ExpectConsistent(heap);
    }
    for (const Live& l : live) (l.back ? heap.FreeBack(l.block) : heap.Free(l.block));
    ExpectConsistent(heap);
    EXPECT_EQ(heap.GetDescriptorCount(), 1u);
    EXPECT_TRUE(AreaUntouched());
}

TEST_F(ZKSegregatedBiHeapTest, ReallocateMovesTheContents) {
    ZKSegregatedBiHeap heap(management.get(), area, sizeof(area));
    // With a null block, Reallocate acts as Allocate.
    auto* block = static_cast<unsigned char*>(heap.Reallocate(nullptr, 16));
    std::fill(block, block + 16, 7);
    heap.Allocate(16);  // pins the block in place, so growing must move it
    auto* grown = static_cast<unsigned char*>(heap.Reallocate(block, 100));
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, block);
    // Compares the 16 bytes of the old block; the rest of the new one holds nothing to compare.
    EXPECT_TRUE(std::all_of(grown, grown + 16, [](unsigned char b) { return b == 7; }));
    EXPECT_FALSE(heap.IsAllocatedBlock(block));
    // More than the whole area. A failed Reallocate returns null and leaves the old block
    // allocated, so the caller still owns it.
    EXPECT_EQ(heap.Reallocate(grown, 100000), nullptr);
    EXPECT_TRUE(heap.IsAllocatedBlock(grown));
    // Size zero frees the block, so this null does not mean failure.
    EXPECT_EQ(heap.Reallocate(grown, 0), nullptr);
    EXPECT_FALSE(heap.IsAllocatedBlock(grown));
    ExpectConsistent(heap);
}

TEST_F(ZKSegregatedBiHeapTest, ClearReturnsTheDescriptors) {
    // Read before the heap is built, because building it already takes descriptor memory.
    const zk_uint32 before = management->GetAllocatedBlockCount();
    ZKSegregatedBiHeap heap(management.get(), area, sizeof(area));
    // The blocks need 150 * 16 = 2400 bytes, which fit in the area.
    for (int i = 0; i < 150; ++i) heap.Allocate(16);  // more descriptors than one chunk holds
    EXPECT_GT(management->GetAllocatedBlockCount(), before + 1);
    // The blocks are still allocated at this point; Clear drops them along with the descriptor
    // chunks and leaves the heap uninitialised.
    heap.Clear();
    EXPECT_EQ(management->GetAllocatedBlockCount(), before);
    EXPECT_FALSE(heap.IsInitialized());
    EXPECT_EQ(heap.GetTotalSize(), 0u);
}

}  // namespace ZKSegregatedBiHeapTest
