#include "ClassLibrary/Core/Kernel/ZKFastFixedAllocator.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/PanicText.h"

namespace ZKFastFixedAllocatorTest {

using ZKKR::ZKFastFixedAllocator;
using ZKTest::PanicText;

// Records what the pool asks of its parent.
class RecordingParent : public ZKKR::ZKForwardingAllocator {
public:
    explicit RecordingParent(ZKKR::ZKAllocator* target) : ZKKR::ZKForwardingAllocator(target) {}
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        lastSize = size;
        lastAlignment = alignment;
        return refuse ? nullptr : ZKKR::ZKForwardingAllocator::AllocateAligned(size, alignment);
    }
    zk_size_t lastSize = 0;
    zk_size_t lastAlignment = 0;
    bool refuse = false;
};

class ZKFastFixedAllocatorTest : public ::testing::Test {
protected:
    ZKTest::BufferHeap heap{256 * 1024};
    RecordingParent parent{heap.get()};
};

TEST_F(ZKFastFixedAllocatorTest, PageSizesAndWhatAPageAsksFor) {
    struct Case {
        zk_uint32 block, chunk, align;
        zk_uint32 pageSize, blockSize, perPage;
    };
    // A 64-bit trailer is 24 bytes (16 with 32-bit links): a page asks for blocks + 24.
    const Case cases[] = {
        {192, 4096, 64, 4096, 192, 21},
        {16, 4096, 16, 4096, 16, 254},
        {16, 1000, 4, 1024, 16, 62},
        {30, 512, 8, 512, 32, 15},
    };
    for (const Case& c : cases) {
        ZKFastFixedAllocator pool(&parent, c.block, c.chunk, c.align);
        EXPECT_EQ(pool.GetPageSize(), c.pageSize);
        EXPECT_EQ(pool.GetBlockSize(), c.blockSize);
        EXPECT_EQ(pool.GetBlocksPerPage(), c.perPage);
        void* first = pool.Allocate();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(reinterpret_cast<zk_uintptr>(first) % c.pageSize, 0u);
        EXPECT_EQ(parent.lastAlignment, c.pageSize);
        EXPECT_EQ(parent.lastSize, c.perPage * c.blockSize + 24);
        pool.Free(first);
    }
}

TEST_F(ZKFastFixedAllocatorTest, PagesMoveBetweenActivePartialAndFull) {
    ZKFastFixedAllocator pool(&parent, 192, 4096, 64);
    const zk_uint32 n = pool.GetBlocksPerPage();
    EXPECT_EQ(pool.GetFreeSize(), 0u);
    auto* block0 = static_cast<unsigned char*>(pool.Allocate());
    EXPECT_EQ(pool.GetPageCount(), 1u);
    EXPECT_EQ(pool.GetActivePage(), block0);
    EXPECT_EQ(pool.GetFreeSize(), 192u * (n - 1));
    EXPECT_EQ(pool.Allocate(), block0 + 192);  // block 1
    std::vector<void*> firstPage{block0, block0 + 192};
    for (zk_uint32 i = 2; i < n; ++i) firstPage.push_back(pool.Allocate());
    EXPECT_EQ(firstPage.back(), block0 + 192 * (n - 1));
    EXPECT_EQ(pool.GetActivePage(), nullptr);
    EXPECT_EQ(pool.GetFullPageCount(), 1u);
    EXPECT_EQ(pool.GetFreeSize(), 0u);

    auto* second = static_cast<unsigned char*>(pool.Allocate());
    EXPECT_EQ(pool.GetPageCount(), 2u);
    EXPECT_EQ(pool.GetActivePage(), second);
    // The full page gets a free block: it goes to the end of the partial list.
    pool.Free(firstPage[5]);
    EXPECT_EQ(pool.GetFullPageCount(), 0u);
    EXPECT_EQ(pool.GetLastPartialPage(), block0);
    pool.Free(firstPage[6]);
    EXPECT_EQ(pool.GetPartialPageCount(), 1u);
    // Once the active page is used up, the next allocation takes the first partial page.
    for (zk_uint32 i = 1; i < n; ++i) pool.Allocate();
    EXPECT_EQ(pool.GetActivePage(), nullptr);
    EXPECT_EQ(pool.Allocate(), firstPage[6]);
    EXPECT_EQ(pool.GetActivePage(), block0);
    EXPECT_EQ(pool.GetPartialPageCount(), 0u);
    EXPECT_EQ(pool.GetPageCount(), 2u);
}

// Full pages that get a free block queue up behind each other in the order they were freed into,
// and the next allocation without an active page takes the first of them.
TEST_F(ZKFastFixedAllocatorTest, FreedFullPagesQueueInOrder) {
    ZKFastFixedAllocator pool(&parent, 100, 256, 4);  // two blocks a page
    ASSERT_EQ(pool.GetBlocksPerPage(), 2u);
    void* a[2] = {pool.Allocate(), pool.Allocate()};
    void* b[2] = {pool.Allocate(), pool.Allocate()};
    ASSERT_NE(pool.Allocate(), nullptr);  // a third page, active
    EXPECT_EQ(pool.GetFullPageCount(), 2u);
    pool.Free(b[0]);
    pool.Free(a[0]);
    EXPECT_EQ(pool.GetFirstPartialPage(), b[0]);
    EXPECT_EQ(pool.GetLastPartialPage(), a[0]);
    EXPECT_NE(pool.Allocate(), nullptr);  // the active page's last block
    EXPECT_EQ(pool.GetActivePage(), nullptr);
    EXPECT_EQ(pool.Allocate(), b[0]);
    EXPECT_EQ(pool.GetFirstPartialPage(), a[0]);
    EXPECT_EQ(pool.GetPageCount(), 3u);
}

TEST_F(ZKFastFixedAllocatorTest, LastUsedBlockGivesThePageBackAtOnce) {
    ZKFastFixedAllocator pool(&parent, 16, 1024, 4);
    void* first = pool.Allocate();
    void* second = pool.Allocate();
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 1u);
    pool.Free(nullptr);
    EXPECT_EQ(pool.GetFreeSize(), 16u * (pool.GetBlocksPerPage() - 2));
    pool.Free(first);
    EXPECT_EQ(pool.GetPageCount(), 1u);
    pool.Free(second);
    EXPECT_EQ(pool.GetPageCount(), 0u);
    EXPECT_EQ(pool.GetActivePage(), nullptr);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
    EXPECT_EQ(pool.GetFreeSize(), 0u);
    // The next allocation takes a new page.
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetPageCount(), 1u);
}

TEST_F(ZKFastFixedAllocatorTest, RefusedPageLeavesThePoolAsItWas) {
    ZKFastFixedAllocator pool(&parent, 100, 256, 4);  // two blocks a page
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    parent.refuse = true;
    EXPECT_EQ(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetPageCount(), 1u);
    EXPECT_EQ(pool.GetFullPageCount(), 1u);
    parent.refuse = false;
    pool.Free(a);
    pool.Free(b);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
}

// Blocks of many pages released in random order: each finds its page by its address alone, and
// the free size always matches what is live.
TEST_F(ZKFastFixedAllocatorTest, ManyPagesInRandomOrder) {
    ZKFastFixedAllocator pool(&parent, 40, 512, 8);
    std::mt19937 random(3);
    std::vector<unsigned char*> live;
    std::set<unsigned char*> seen;
    for (int step = 0; step < 3000; ++step) {
        if (live.empty() || random() % 100 < 55) {
            auto* block = static_cast<unsigned char*>(pool.Allocate());
            ASSERT_NE(block, nullptr);
            ASSERT_EQ(reinterpret_cast<zk_uintptr>(block) % 8, 0u);
            ASSERT_TRUE(seen.insert(block).second);
            std::fill(block, block + 40, static_cast<unsigned char>(step));
            live.push_back(block);
        } else {
            const size_t index = random() % live.size();
            pool.Free(live[index]);
            seen.erase(live[index]);
            live[index] = live.back();
            live.pop_back();
        }
        ASSERT_EQ(pool.GetFreeSize(), (pool.GetPageCount() * pool.GetBlocksPerPage() - live.size()) * 40u);
    }
    EXPECT_GT(pool.GetPageCount(), 5u);
    for (unsigned char* block : live) pool.Free(block);
    EXPECT_EQ(pool.GetPageCount(), 0u);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
}

TEST_F(ZKFastFixedAllocatorTest, ReleaseAllPagesAndDestructionReturnEveryPage) {
    {
        ZKFastFixedAllocator pool(&parent, 100, 256, 4);
        for (int i = 0; i < 9; ++i) pool.Allocate();  // active, full and partial pages
        pool.Free(pool.Allocate());
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 5u);
        pool.ReleaseAllPages();
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
        for (int i = 0; i < 3; ++i) pool.Allocate();
    }
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
}

TEST_F(ZKFastFixedAllocatorTest, ConstructionRules) {
    EXPECT_EQ(PanicText([&] { ZKFastFixedAllocator bad(&parent, 16, 48, 4); }),
              "チャンクサイズ(48)がアライメント調整用のサイズを下回っています。チャンクサイズはブロックが数十、数百の単位で入るサイズにしてください。");
    EXPECT_EQ(PanicText([&] { ZKFastFixedAllocator bad(&parent, 16, 256, 6); }),
              "ブロックのアライメント(6)が２の累乗ではありません");
    EXPECT_EQ(PanicText([&] { ZKFastFixedAllocator bad(&parent, 250, 256, 4); }),
              "チャンクのアライメント(256)が小さすぎてブロック(252)が入りません.");
    EXPECT_EQ(PanicText([&] { ZKFastFixedAllocator bad(&parent, 228, 256, 4); }),
              "チャンクのサイズ(256)が小さすぎてブロック(228)が入りません.");
    ZKFastFixedAllocator small(&parent, 1, 64, 1);
    EXPECT_EQ(small.GetAlignment(), 4u);
    EXPECT_EQ(small.GetBlockSize(), 4u);
}

}  // namespace ZKFastFixedAllocatorTest
