// In the sanitizer build every heap shows AddressSanitizer which bytes of its buffer a caller may
// touch: one byte past a block's usable bytes is reported, as is a block after it is freed.
#include "ClassLibrary/Core/Kernel/ZKHeapPoison.h"

#include <gtest/gtest.h>

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKFastFixedAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKFastSmallObjectAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKFixedAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKLinearHeap.h"
#include "ClassLibrary/Core/Kernel/ZKRegularHeap.h"
#include "ClassLibrary/Core/Kernel/ZKSegregatedBiHeap.h"
#include "ClassLibrary/Core/Kernel/ZKSmallObjectAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "Fixtures/BufferHeap.h"

namespace ZKHeapPoisonTest {

using ZKKR::ZKHeapPoison::IsPoisoned;

// What AddressSanitizer says about a write into a poisoned byte of a heap's buffer (or, past the
// end of a buffer that came from malloc, about the malloc block).
constexpr const char* kReport = "heap-buffer-overflow|use-after-poison";

void WriteOneByte(unsigned char* address) { *static_cast<volatile unsigned char*>(address) = 0x5A; }

// The usable bytes are addressable and the byte after them is reported.
void ExpectOverrunReported(void* block, zk_size_t usable) {
    ASSERT_NE(block, nullptr);
    auto* bytes = static_cast<unsigned char*>(block);
    EXPECT_FALSE(IsPoisoned(bytes));
    EXPECT_FALSE(IsPoisoned(bytes + usable - 1));
    EXPECT_TRUE(IsPoisoned(bytes + usable));
    for (zk_size_t i = 0; i < usable; ++i) bytes[i] = static_cast<unsigned char>(i);
    EXPECT_DEATH(WriteOneByte(bytes + usable), kReport);
}

class HeapPoisonTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ZKKR::ZKHeapPoison::kActive) GTEST_SKIP() << "heaps poison only in the sanitizer build";
    }
};

TEST_F(HeapPoisonTest, RegularHeapBlocksEndAtTheirUsableSize) {
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[1024]);
    ZKKR::ZKRegularHeap heap;
    ASSERT_TRUE(heap.Initialize(buffer.get(), 1024));
    void* plain = heap.Allocate(20);
    void* aligned = heap.AllocateAligned(40, 128);
    ExpectOverrunReported(plain, heap.GetBlockSize(plain));
    ExpectOverrunReported(aligned, heap.GetBlockSize(aligned));
    // A reallocation copies all of the old block's usable bytes without a report.
    void* grown = heap.Reallocate(plain, 100);
    ExpectOverrunReported(grown, heap.GetBlockSize(grown));
    EXPECT_TRUE(IsPoisoned(plain));
    heap.Free(aligned);
    EXPECT_TRUE(IsPoisoned(aligned));
    EXPECT_EQ(heap.CheckBlock(grown), nullptr);
    EXPECT_TRUE(heap.IsAllocatedBlock(grown));
    heap.Clear();
    EXPECT_FALSE(IsPoisoned(buffer.get() + 512));  // the owner has its buffer back
}

TEST_F(HeapPoisonTest, LinearHeapFrontAndBackBlocks) {
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[512]);
    ZKKR::ZKLinearHeap heap;
    ASSERT_TRUE(heap.Initialize(buffer.get(), 512));
    void* mark = heap.GetFrontTop();
    void* front = heap.Allocate(10);
    ExpectOverrunReported(front, 10);
    void* high = heap.AllocateBack(24);
    void* low = heap.AllocateBack(24);
    ExpectOverrunReported(low, heap.GetBackBlockSize(low));  // into the header of the block above
    ExpectOverrunReported(high, heap.GetBackBlockSize(high));
    heap.FreeBack(low);
    EXPECT_TRUE(IsPoisoned(low));
    heap.FreeUntil(mark);
    EXPECT_TRUE(IsPoisoned(front));
    EXPECT_EQ(heap.CheckBlock(high), nullptr);
    heap.Clear();
    EXPECT_FALSE(IsPoisoned(buffer.get() + 100));
}

TEST_F(HeapPoisonTest, TemporaryHeapBlocks) {
    ZKKR::ZKTemporaryHeap scope;
    auto* front = static_cast<unsigned char*>(ZKKR::TemporaryHeapAllocate(33));
    ExpectOverrunReported(front, 33);
    // The lower of two back blocks: past the highest one lie the default heap's spare bytes.
    auto* high = static_cast<unsigned char*>(ZKKR::TemporaryHeapAllocateBack(20));
    auto* back = static_cast<unsigned char*>(ZKKR::TemporaryHeapAllocateBack(20));
    ExpectOverrunReported(back, ZKKR::GetTemporaryHeap()->GetBackBlockSize(back));
    ZKKR::TemporaryHeapFreeBack(back);
    ZKKR::TemporaryHeapFreeBack(high);
    EXPECT_TRUE(IsPoisoned(back));
}

TEST_F(HeapPoisonTest, FixedAllocatorsHandOutWholeBlocks) {
    ZKTest::BufferHeap parent(16 * 1024);
    ZKFixedAllocator fixed(parent.get(), 24, 1024, 8);
    void* first = fixed.Allocate();
    ExpectOverrunReported(first, 24);  // into the free block after it
    void* last = nullptr;
    for (zk_uint32 i = 1; i < fixed.GetBlocksPerChunk(); ++i) last = fixed.Allocate();
    ExpectOverrunReported(last, 24);  // into the chunk's trailer
    fixed.Free(first);
    EXPECT_TRUE(IsPoisoned(first));

    ZKKR::ZKFastFixedAllocator fast(parent.get(), 24, 1024, 8);
    void* block = fast.Allocate();
    ExpectOverrunReported(block, 24);
    for (zk_uint32 i = 1; i < fast.GetBlocksPerPage(); ++i) last = fast.Allocate();
    ExpectOverrunReported(last, 24);
    fast.Free(block);
    EXPECT_TRUE(IsPoisoned(block));
}

TEST_F(HeapPoisonTest, SmallObjectAllocatorsGiveTheRequestedSize) {
    ZKTest::BufferHeap parent(64 * 1024);
    ZKKR::ZKSmallObjectAllocator<ZKKR::ZKSingleThreadingPolicy> small(parent.get(), 4096, 64, 8, 8);
    void* block = small.Allocate(13, 1);
    ExpectOverrunReported(block, 13);
    small.Free(block, 13);
    EXPECT_TRUE(IsPoisoned(block));

    ZKKR::ZKFastSmallObjectAllocator<ZKKR::ZKSingleThreadingPolicy> fast(parent.get(), 4096, 64, 8, 8, 8);
    void* fastBlock = fast.Allocate(13, 1);
    ExpectOverrunReported(fastBlock, 13);
    fast.Free(fastBlock, 13, 1);
}

TEST_F(HeapPoisonTest, SegregatedBiHeapBlocksFromBothEnds) {
    ZKTest::BufferHeap management(64 * 1024);
    std::unique_ptr<unsigned char[]> area(new unsigned char[4096]);
    ZKKR::ZKSegregatedBiHeap heap(management.get(), area.get(), 4096);
    void* front = heap.Allocate(40);
    void* back = heap.AllocateBack(40);
    ExpectOverrunReported(front, heap.GetBlockSize(front));
    ExpectOverrunReported(back, heap.GetBlockSize(back));
    void* grown = heap.Reallocate(front, 200);
    ExpectOverrunReported(grown, heap.GetBlockSize(grown));
    EXPECT_TRUE(IsPoisoned(front));
    EXPECT_TRUE(heap.CheckHeap());
}

}  // namespace ZKHeapPoisonTest
