/*
 * Checks a heap that keeps its bins, size words and links inside the memory it manages, by
 * comparing addresses, sizes and counters with values worked out by hand. Buffer fixes the
 * alignment of that memory, Laid puts a heap on it, and the fixture hands a 32 KiB one to the
 * tests. They allocate from the front, from the back or at an alignment, then call
 * ExpectConsistent, which walks the blocks and compares them with the heap's counters. Misuse is
 * checked through the text of the panic it raises. The last test reaches the heap through a
 * dynamic heap's allocator interface.
 */
#include "ClassLibrary/Core/Kernel/ZKRobustHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDynamicHeap.h"
#include "ClassLibrary/Core/Kernel/ZKSmallObjectHeapWrapper.h"
#include "Fixtures/HeapRandomTraffic.h"
#include "Fixtures/HeapWalk.h"
#include "Fixtures/PanicText.h"

namespace ZKRobustHeapTest {

using ZKKR::ZKRobustHeap;
using ZKTest::PanicText;

// A buffer aligned to 128 plus a chosen offset, so the layout is known.
class Buffer {
public:
    // The 256 spare bytes cover the rounding: it skips at most 127 bytes, so with an offset of up
    // to 129 there are still size bytes inside the vector.
    explicit Buffer(zk_size_t size, zk_size_t offset = 0) : m_raw(size + 256) {
        const zk_uintptr raw = reinterpret_cast<zk_uintptr>(m_raw.data());
        // For raw 0x1005 the sum is 0x1084 and the mask leaves 0x1080. With offset 8 the data
        // starts at 0x1088, which is 120 bytes before the next multiple of 128.
        m_data = reinterpret_cast<unsigned char*>(((raw + 127) & ~zk_uintptr(127)) + offset);
    }
    unsigned char* data() const { return m_data; }

private:
    std::vector<unsigned char> m_raw;
    unsigned char* m_data;
};

zk_uintptr Addr(const void* p) { return reinterpret_cast<zk_uintptr>(p); }

// A robust heap laid on a buffer of its own.
struct Laid {
    // EXPECT is used because the fatal ASSERT macros contain a return that a constructor does not
    // allow.
    explicit Laid(zk_size_t size) : buffer(size) { EXPECT_TRUE(heap.Initialize(buffer.data(), size)); }
    // Declared before the heap, so it is destroyed after it and the heap never outlives its
    // memory.
    Buffer buffer;
    ZKRobustHeap heap;
};

// Free bytes must match the free blocks of a walk, and no two free blocks may touch.
void ExpectConsistent(ZKRobustHeap& heap) {
    // Checked first because the walk relies on intact size words. A failed ASSERT leaves this
    // function but not the calling test.
    ASSERT_TRUE(heap.CheckHeap());
    zk_uint32 free = 0;
    bool previousFree = false;
    for (const ZKTest::WalkedBlock& b : ZKTest::WalkHeap(heap)) {
        ASSERT_FALSE(b.free && previousFree) << "two free neighbours";
        if (b.free) {
            // The size is that of the whole block, size word included, because GetFreeSize counts
            // the same way.
            free += b.size;
            ASSERT_EQ(heap.CheckBlock(reinterpret_cast<void*>(b.block)), nullptr);
        }
        previousFree = b.free;
    }
    ASSERT_EQ(free, heap.GetFreeSize());
}

// Most tests use one heap of 32 KiB.
class RobustHeapTest : public ::testing::Test {
protected:
    Laid laid{32 * 1024};
    // Refers to a member of laid, so laid has to be declared first.
    ZKRobustHeap& heap = laid.heap;
};

TEST(ZKRobustHeapTest, InitializeLaysBinsHeaderAndTerminator) {
    Buffer buffer(4096, 8);
    ZKRobustHeap heap;
    EXPECT_FALSE(heap.Initialize(buffer.data(), 508));
    EXPECT_FALSE(heap.Initialize(nullptr, 4096));
    // The bins go to the next multiple of 128 (120 bytes on), and 334 bytes must follow them.
    EXPECT_FALSE(heap.Initialize(buffer.data(), 120 + 333));
    ASSERT_TRUE(heap.Initialize(buffer.data(), 4000));
    const zk_uintptr bins = Addr(buffer.data()) + 120;
    // User memory starts 8 bytes after a header, so this one puts the first user pointer at bins +
    // 272, a multiple of 16.
    EXPECT_EQ(Addr(heap.GetFirstHeader()), bins + 264);
    // Counted from the multiple of 128 below the buffer, the data starts at 8, the bins at 128 and
    // the first header at 392. The end, 4008, rounds down to 4000, which puts the terminator at
    // 3992 and leaves 3600 free bytes.
    EXPECT_EQ(Addr(heap.GetTerminator()), ((Addr(buffer.data()) + 4000) & ~zk_uintptr(15)) - 8);
    EXPECT_EQ(heap.GetFreeSize(), Addr(heap.GetTerminator()) - Addr(heap.GetFirstHeader()));
    EXPECT_EQ(heap.GetTotalSize(), heap.GetFreeSize());
    EXPECT_EQ(heap.GetTreeNodeCount(), 1u);
    // The size word takes 4 bytes of a block, so the largest request here is 3596.
    EXPECT_EQ(heap.GetMaxFreeBlockSize(), heap.GetFreeSize() - 4);
    ExpectConsistent(heap);
}

TEST_F(RobustHeapTest, SizesRoundToExactBins) {
    // A request gains 4 bytes for the size word and is rounded up to 16; the usable size is that
    // result less 4. So 12 becomes 16 and gives 12, while 13 becomes 17, then 32, and gives 28. A
    // request for zero bytes still gets the smallest block.
    const struct {
        zk_size_t request;
        zk_uint32 usable;
    } cases[] = {{0, 12}, {11, 12}, {12, 12}, {13, 28}, {28, 28}, {29, 44}, {508, 508}, {509, 524}};
    for (const auto& c : cases) {
        void* block = heap.Allocate(c.request);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(Addr(block) % 16, 0u);
        EXPECT_EQ(heap.GetBlockSize(block), c.usable) << c.request;
        heap.Free(block);
    }
    ExpectConsistent(heap);
}

// A 24-byte request with bin 1 empty splits a 32-byte block off a larger bin or off the tree, and
// freeing it merges the pieces again.
TEST_F(RobustHeapTest, SmallRequestSplitsALargerBinOrTheTree) {
    void* fromTree = heap.Allocate(24);
    EXPECT_EQ(Addr(fromTree), Addr(heap.GetFirstHeader()) + 8);
    EXPECT_EQ(heap.GetBlockSize(fromTree), 28u);
    // What is left of the big block goes back to the tree, so no bin is filled.
    EXPECT_EQ(heap.GetBinMask(), 0u);
    EXPECT_EQ(heap.GetTreeNodeCount(), 1u);
    heap.Free(fromTree);
    EXPECT_EQ(heap.GetTreeNodeCount(), 1u);
    EXPECT_EQ(heap.GetFreeSize(), heap.GetTotalSize());

    void* sixtyFour = heap.Allocate(48);  // a 64-byte block, bin 3
    // Keeps the freed 64-byte block from merging with the large free rest behind it, which would
    // leave bin 3 empty.
    void* guard = heap.Allocate(16);
    heap.Free(sixtyFour);
    EXPECT_EQ(heap.GetBinMask(), 1u << 3);
    void* fromBin = heap.Allocate(24);
    EXPECT_EQ(fromBin, sixtyFour);
    EXPECT_EQ(heap.GetBinMask(), 1u << 1);  // the 32-byte remainder
    ExpectConsistent(heap);
    heap.Free(fromBin);
    EXPECT_EQ(heap.GetBinMask(), 1u << 3);
    // The guard now has a free neighbour on both sides. Freeing it joins all three into one tree
    // block, which empties the bins.
    heap.Free(guard);
    EXPECT_EQ(heap.GetBinMask(), 0u);
    EXPECT_EQ(heap.GetAllocatedBlockCount(), 0u);
    ExpectConsistent(heap);
}

TEST_F(RobustHeapTest, LargeRequestsTakeTheBestFit) {
    std::vector<void*> holes, guards;
    // The blocks become 2016, 704 and 1216 bytes, and the guards stop the holes from merging.
    for (zk_size_t size : {2000, 700, 1200}) {
        holes.push_back(heap.Allocate(size));
        guards.push_back(heap.Allocate(16));
    }
    for (void* hole : holes) heap.Free(hole);
    EXPECT_EQ(heap.GetTreeNodeCount(), 4u);  // three holes and the rest
    // The request needs 656 bytes. The 2016-byte hole lies lower and would do, but the 704-byte
    // one is the tightest.
    EXPECT_EQ(heap.Allocate(650), holes[1]);
    EXPECT_EQ(heap.Allocate(1200 - 4), holes[2]);  // an exact fit is taken whole
    // The 2016-byte hole and the rest remain; what the two used holes left over is too small for a
    // tree node.
    EXPECT_EQ(heap.GetTreeNodeCount(), 2u);
    ExpectConsistent(heap);
}

TEST_F(RobustHeapTest, BackAllocationsComeFromTheTopFrontOnesFromTheBottom) {
    void* back = heap.AllocateBack(100);
    // The 100 bytes make a 112-byte block with 108 usable. The pointer lies 8 past the header, so
    // adding 108 - 4 gives header + 112, the end of the block.
    EXPECT_EQ(Addr(back) + heap.GetBlockSize(back) - 4, Addr(heap.GetTerminator()));
    void* front = heap.Allocate(100);
    EXPECT_EQ(Addr(front), Addr(heap.GetFirstHeader()) + 8);
    void* back2 = heap.AllocateBack(1000);
    // Usable size plus 4 is the full block size, so the two back blocks touch.
    EXPECT_EQ(Addr(back2) + heap.GetBlockSize(back2) + 4, Addr(back));
    void* aligned = heap.AllocateAlignedBack(40, 1024);
    EXPECT_EQ(Addr(aligned) % 1024, 0u);
    EXPECT_LT(Addr(aligned), Addr(back2));
    // An alignment that is not a power of two is answered with null, not with a panic.
    EXPECT_EQ(heap.AllocateAlignedBack(40, 48), nullptr);
    ExpectConsistent(heap);
    for (void* p : {back, front, back2, aligned}) heap.Free(p);
    EXPECT_EQ(heap.GetFreeSize(), heap.GetTotalSize());
    // The size word no longer fits beside a request for the total size; 4 bytes less uses the
    // block exactly.
    EXPECT_EQ(heap.AllocateBack(heap.GetTotalSize()), nullptr);
    EXPECT_NE(heap.AllocateBack(heap.GetTotalSize() - 4), nullptr);  // the whole block
    ExpectConsistent(heap);
}

TEST_F(RobustHeapTest, AlignedAllocationsLeaveTheLeftoversFree) {
    void* small = heap.Allocate(8);
    for (zk_size_t alignment : {32, 256, 4096}) {
        void* block = heap.AllocateAligned(100, alignment);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(Addr(block) % alignment, 0u);
        ExpectConsistent(heap);
    }
    EXPECT_EQ(heap.AllocateAligned(10, 24), nullptr);
    // The small block and the three aligned ones; the pieces cut off around them count as free.
    EXPECT_EQ(heap.GetAllocatedBlockCount(), 4u);
    heap.Free(small);
    ExpectConsistent(heap);
}

TEST_F(RobustHeapTest, FreeNamesDoubleFreesAndForeignPointers) {
    void* a = heap.Allocate(40);
    void* b = heap.Allocate(40);
    heap.Free(a);
    char expected[200];
    std::snprintf(expected, sizeof(expected), "使用中ではないブロックがFreeに渡されました。２重解放の可能性があります。(%08llX)",
                  static_cast<unsigned long long>(Addr(a)));
    EXPECT_EQ(PanicText([&] { heap.Free(a); }), expected);
    // A foreign pointer is refused before its header is read.
    int local = 0;
    std::snprintf(expected, sizeof(expected), "ヒープの範囲外のポインタ(0x%08llX)がFreeに渡されました",
                  static_cast<unsigned long long>(Addr(&local)));
    EXPECT_EQ(PanicText([&] { heap.Free(&local); }), expected);
    // This address is inside the buffer but among the heap's own data, before the first block.
    void* beforeFirst = static_cast<unsigned char*>(heap.GetFirstHeader()) - 64;
    EXPECT_NE(PanicText([&] { heap.Free(beforeFirst); }).find("ヒープの範囲外のポインタ"), std::string::npos);
    // Null is ignored. The walk below also shows that the refused calls changed nothing.
    heap.Free(nullptr);
    heap.Free(b);
    ExpectConsistent(heap);
}

TEST_F(RobustHeapTest, CheckBlockFindsTheBadWord) {
    auto* a = static_cast<unsigned char*>(heap.Allocate(40));
    auto* b = static_cast<unsigned char*>(heap.Allocate(40));
    void* c = heap.Allocate(40);
    // With allocated blocks on both sides b cannot merge, so it stays a free block whose bin link
    // sits in its first user bytes.
    heap.Free(b);
    EXPECT_EQ(heap.CheckBlock(a), nullptr);
    EXPECT_EQ(heap.CheckBlock(b), nullptr);
    EXPECT_EQ(PanicText([&] { heap.CheckBlock(a + 4); }), "p alignment faild.");
    int local = 0;
    // Rounded down to 16 so that it passes the alignment check and reaches the range check.
    void* outside = reinterpret_cast<void*>(Addr(&local) & ~zk_uintptr(15));
    EXPECT_EQ(PanicText([&] { heap.CheckBlock(outside); }), "given memory block does not seem to belong here.");
    // The free block's bin link points nowhere.
    zk_uint32 saved;
    std::memcpy(&saved, b, 4);
    const zk_uint32 wild = 0x12345;
    std::memcpy(b, &wild, 4);
    // The answer is the address of the damaged word: b itself for the link, a - 4 for the size
    // word below.
    EXPECT_EQ(heap.CheckBlock(b), b);
    // Restored before the next damage, so that each check meets a single bad word.
    std::memcpy(b, &saved, 4);
    // The allocated block's size word points past the heap.
    std::memcpy(&saved, a - 4, 4);
    const zk_uint32 broken = 0x7FFFFFF8u | 3u;
    std::memcpy(a - 4, &broken, 4);
    EXPECT_EQ(heap.CheckBlock(a), a - 4);
    EXPECT_FALSE(heap.CheckHeap());
    std::memcpy(a - 4, &saved, 4);
    EXPECT_TRUE(heap.CheckHeap());
    heap.Free(a);
    heap.Free(c);
}

// Random front, back and aligned traffic keeps the bins, the tree and the counters consistent.
TEST(ZKRobustHeapTest, RandomRunsStayConsistent) {
    for (unsigned seed : {1u, 2u, 3u}) {
        Laid laid(256 * 1024);
        ZKRobustHeap& heap = laid.heap;
        ZKTest::RunRandomHeapTraffic(heap, seed, 4000, [&](int step) {
            if (step % 50 == 0) ExpectConsistent(heap);
        });
        // The traffic has released its blocks by now, so everything must have merged into one
        // block, held by the tree.
        EXPECT_EQ(heap.GetFreeSize(), heap.GetTotalSize());
        EXPECT_EQ(heap.GetTreeNodeCount(), 1u);
        EXPECT_EQ(heap.GetBinMask(), 0u);
    }
}

// The robust heap with small objects in a dynamic heap: the back slots reach the back operations.
TEST(ZKRobustHeapTest, DynamicHeapWithTheBiHeapStrategy) {
    typedef ZKKR::ZKDynamicHeap<ZKKR::ZKRobustSmallObjectHeap, ZKKR::ZKBiHeapStrategy, ZKKR::ZKMultiThreadingPolicy> Heap;
    Buffer buffer(64 * 1024);
    Heap heap(5101);
    ASSERT_TRUE(ZKKR::HeapInitializeOnBlock(heap, buffer.data(), 64 * 1024, 0));
    ZKKR::ZKAllocator* face = heap.GetAllocator();
    zk_uint32 word = 0;
    EXPECT_EQ(face->GetCapabilities(word, false), 0x73u);
    void* front = face->Allocate(200);
    void* back = face->AllocateBack(200);
    // The buffer has 64 KiB, so a distance above 32 KiB shows that the two blocks come from
    // opposite ends.
    EXPECT_GT(Addr(back), Addr(front) + 32 * 1024);
    void* small = face->Allocate(16);
    EXPECT_TRUE(heap.GetHeapImpl().IsSmallObjectPage(small));
    // Exactly 16 bytes; the robust heap alone would report 28 for this request.
    EXPECT_EQ(face->GetBlockSize(small), 16u);
    EXPECT_EQ(face->GetAllocatedBlockCount(), 3u);
    face->FreeBack(back);
    face->Free(front);
    face->Free(small);
    EXPECT_EQ(face->GetAllocatedBlockCount(), 0u);
    EXPECT_TRUE(face->CheckHeap());
    // Released while the buffer, declared before the heap, still exists.
    heap.Release();
}

}  // namespace ZKRobustHeapTest
