#include "ClassLibrary/Core/Kernel/ZKRegularHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <random>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKHeapPoison.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/HeapWalk.h"
#include "Fixtures/PanicText.h"

namespace ZKRegularHeapTest {

using ZKKR::ZKRegularHeap;

using ZKTest::PanicText;

// Every structural invariant the heap promises, checked from the outside.
void ExpectConsistent(ZKRegularHeap& heap) {
    const auto blocks = ZKTest::WalkHeap(heap);
    ASSERT_FALSE(blocks.empty());
    zk_uint64 total = 0, free = 0;
    zk_uint32 used = 0, mask = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const ZKTest::WalkedBlock& b = blocks[i];
        EXPECT_EQ(b.header % 16, 8u);
        EXPECT_GE(b.size, 16u);
        EXPECT_EQ(b.size % 16, 0u);
        if (i + 1 < blocks.size()) {
            EXPECT_EQ(b.header + b.size, blocks[i + 1].header);
        }
        if (i > 0) {
            EXPECT_FALSE(b.free && blocks[i - 1].free) << "adjacent free blocks at " << i;
        }
        total += b.size;
        if (b.free) {
            free += b.size;
            mask |= 1u << (31 - __builtin_clz(b.size));
        } else {
            ++used;
        }
        EXPECT_EQ(heap.CheckBlock(reinterpret_cast<void*>(b.header + 8)), nullptr) << "block " << i;
        EXPECT_EQ(heap.IsAllocatedBlock(reinterpret_cast<void*>(b.header + 8)), !b.free);
    }
    EXPECT_EQ(total, heap.GetTotalSize());
    EXPECT_EQ(free, heap.GetFreeSize());
    EXPECT_EQ(used, heap.GetAllocatedBlockCount());
    EXPECT_EQ(mask, heap.GetClassMask());
    EXPECT_TRUE(heap.CheckHeap());
}

TEST(ZKRegularHeap, InitializeAlignsTheArea) {
    alignas(16) unsigned char buffer[160];
    struct Case {
        size_t offset, size;
        bool ok;
        size_t start, end;
    } cases[] = {
        {0, 64, true, 16, 48},   // 16-aligned: start = B + 16, end = B + 48
        {12, 64, true, 16, 64},  // B = 12 mod 16: start = B + 4, first header 4 bytes before B
        {4, 64, true, 16, 64},
        {0, 52, true, 16, 48},
        {0, 51, false, 0, 0},  // end - start would be 16
        {0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        ZKRegularHeap heap;
        unsigned char* b = buffer + c.offset;
        EXPECT_EQ(heap.Initialize(b, c.size), c.ok) << c.offset << "/" << c.size;
        if (!c.ok) {
            EXPECT_FALSE(heap.IsInitialized());
            EXPECT_EQ(heap.Allocate(1), nullptr);
            continue;
        }
        EXPECT_EQ(static_cast<unsigned char*>(heap.GetStart()), buffer + c.start);
        EXPECT_EQ(static_cast<unsigned char*>(heap.GetEnd()), buffer + c.end);
        EXPECT_EQ(heap.GetTotalSize(), c.end - c.start);
        ExpectConsistent(heap);
    }
}

TEST(ZKRegularHeap, RequestSizesMapToBlockSizes) {
    struct Case {
        size_t request;
        zk_uint32 block;
    } cases[] = {{0, 16}, {1, 16}, {12, 16}, {13, 32}, {28, 32}, {29, 48}, {44, 48}, {45, 64}, {1000, 1008}};
    ZKTest::BufferHeap owner(4096);
    ZKRegularHeap& heap = owner.heap();
    for (const Case& c : cases) {
        void* p = heap.Allocate(c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<zk_uintptr>(p) % 16, 0u);
        EXPECT_EQ(heap.GetBlockSize(p), c.block - 4) << c.request;
        heap.Free(p);
    }
    EXPECT_EQ(heap.GetFreeSize(), heap.GetTotalSize());
}

// Fills a heap completely with blocks of the given request sizes (the last takes what remains).
std::vector<void*> Fill(ZKRegularHeap& heap, const std::vector<size_t>& sizes) {
    std::vector<void*> blocks;
    for (size_t n : sizes) {
        blocks.push_back(heap.Allocate(n));
        EXPECT_NE(blocks.back(), nullptr);
    }
    blocks.push_back(heap.Allocate(heap.GetMaxFreeBlockSize()));
    EXPECT_NE(blocks.back(), nullptr);
    EXPECT_EQ(heap.GetFreeSize(), 0u);
    return blocks;
}

TEST(ZKRegularHeap, AllocationPrefersTheLowestLargerClassOverTheOwnClass) {
    ZKTest::BufferHeap owner(4096);
    ZKRegularHeap& heap = owner.heap();
    // Blocks: 0:48 1:16 2:128 3:16 4:32 5:16 6:rest
    auto b = Fill(heap, {44, 12, 124, 12, 28, 12});
    heap.Free(b[0]);  // class 5 (48)
    heap.Free(b[2]);  // class 7 (128)
    heap.Free(b[4]);  // class 5 (32)
    ExpectConsistent(heap);
    // 40 bytes needs a 48-byte block (class 5). A class-7 block exists, so it is split rather
    // than walking class 5, even though b[0] would fit exactly.
    EXPECT_EQ(heap.Allocate(40), b[2]);
    ExpectConsistent(heap);
    // The 80-byte remainder went to class 6; nothing above 5 remains but it, so 40 takes it too.
    void* rest = static_cast<char*>(b[2]) + 48;
    EXPECT_EQ(heap.Allocate(40), rest);
    // Now only class 5 holds blocks: the walk from the last end skips the 32-byte one.
    EXPECT_EQ(heap.Allocate(40), b[0]);
    EXPECT_EQ(heap.Allocate(40), nullptr);
    // The walk takes the most recent fitting block: the 32-byte remainder of the second split.
    EXPECT_EQ(heap.Allocate(28), static_cast<char*>(b[2]) + 96);
    EXPECT_EQ(heap.Allocate(28), b[4]);
    ExpectConsistent(heap);
}

TEST(ZKRegularHeap, SameClassIsReusedLastInFirstOut) {
    ZKTest::BufferHeap owner(4096);
    ZKRegularHeap& heap = owner.heap();
    auto b = Fill(heap, {20, 12, 20, 12, 20, 12});
    heap.Free(b[0]);
    heap.Free(b[4]);
    heap.Free(b[2]);
    EXPECT_EQ(heap.Allocate(20), b[2]);
    EXPECT_EQ(heap.Allocate(20), b[4]);
    EXPECT_EQ(heap.Allocate(20), b[0]);
}

TEST(ZKRegularHeap, ThreeAdjacentFreesMergeInAnyOrder) {
    int order[3] = {0, 1, 2};
    do {
        ZKTest::BufferHeap owner(4096);
        ZKRegularHeap& heap = owner.heap();
        auto b = Fill(heap, {12, 60, 28, 12});  // 16 | 64 | 32 | 16 | rest
        for (int i : order) heap.Free(b[1 + i]);
        ExpectConsistent(heap);
        const auto blocks = ZKTest::WalkHeap(heap);
        ASSERT_EQ(blocks.size(), 3u);
        EXPECT_TRUE(blocks[1].free);
        EXPECT_EQ(blocks[1].size, 16u + 64u + 32u);
        EXPECT_EQ(heap.GetClassMask(), 1u << 6);
        EXPECT_EQ(heap.GetMaxFreeBlockSize(), 112u - 4u);
    } while (std::next_permutation(order, order + 3));
}

TEST(ZKRegularHeap, AlignedAllocationLeavesAFreeLeadingPiece) {
    ZKTest::BufferHeap owner(64 * 1024);
    ZKRegularHeap& heap = owner.heap();
    // Small blocks first, until the free block's address is not already 4096-aligned.
    std::vector<void*> small;
    do {
        small.push_back(heap.Allocate(8));
    } while ((reinterpret_cast<zk_uintptr>(small.back()) + 16) % 4096 == 0);
    void* p = heap.AllocateAligned(100, 4096);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(p) % 4096, 0u);
    EXPECT_GE(heap.GetBlockSize(p), 100u);
    ExpectConsistent(heap);
    const auto blocks = ZKTest::WalkHeap(heap);
    const size_t at = small.size() + 1;
    ASSERT_GT(blocks.size(), at);
    EXPECT_TRUE(blocks[at - 1].free);
    EXPECT_GE(blocks[at - 1].size, 16u);
    EXPECT_EQ(blocks[at].header + 8, reinterpret_cast<zk_uintptr>(p));
    // Smaller alignments, the <1024 fast path included.
    for (size_t a : {32, 64, 256, 512, 1024, 2048}) {
        void* q = heap.AllocateAligned(33, a);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(reinterpret_cast<zk_uintptr>(q) % a, 0u) << a;
        ExpectConsistent(heap);
        heap.Free(q);
    }
    heap.Free(p);
    for (void* q : small) heap.Free(q);
    ExpectConsistent(heap);
    EXPECT_EQ(heap.GetFreeSize(), heap.GetTotalSize());
    for (size_t bad : {0, 3, 24, 100}) EXPECT_EQ(heap.AllocateAligned(16, bad), nullptr) << bad;
    EXPECT_EQ(heap.AllocateAligned(16, 16) != nullptr, true);
}

TEST(ZKRegularHeap, ReallocateFollowsTheContract) {
    ZKTest::BufferHeap owner(1024);
    ZKRegularHeap& heap = owner.heap();
    void* p = heap.Reallocate(nullptr, 20);  // null block allocates
    ASSERT_NE(p, nullptr);
    std::memset(p, 0xAB, 20);
    void* q = heap.Reallocate(p, 200);
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q, p);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(static_cast<unsigned char*>(q)[i], 0xAB);
    // A failed growth leaves the old block as it was.
    EXPECT_EQ(heap.Reallocate(q, 5000), nullptr);
    EXPECT_TRUE(heap.IsAllocatedBlock(q));
    EXPECT_EQ(static_cast<unsigned char*>(q)[19], 0xAB);
    // Shrinking copies only the new size.
    void* r = heap.Reallocate(q, 8);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(r)[7], 0xAB);
    EXPECT_EQ(heap.Reallocate(r, 0), nullptr);  // size 0 frees
    EXPECT_EQ(heap.GetAllocatedBlockCount(), 0u);
    EXPECT_EQ(heap.ReallocateAligned(nullptr, 0, 64) != nullptr, true);
}

TEST(ZKRegularHeap, MisuseStopsWithTheHeapsMessages) {
    ZKTest::BufferHeap owner(1024);
    ZKRegularHeap& heap = owner.heap();
    void* p = heap.Allocate(16);
    heap.Free(nullptr);  // ignored
    heap.Free(p);
    EXPECT_EQ(PanicText([&] { heap.Free(p); }), "given memory block seems to be improper or freed already.");
    int outside = 0;
    EXPECT_EQ(PanicText([&] { heap.Free(&outside); }), "given memory block does not seem to belong here.");
    EXPECT_EQ(PanicText([&] { heap.Free(heap.GetEnd()); }), "given memory block does not seem to belong here.");
    void* q = heap.Allocate(16);
    EXPECT_EQ(PanicText([&] { heap.CheckBlock(static_cast<char*>(q) + 4); }), "p alignment faild.");
    alignas(16) char elsewhere[16];
    EXPECT_EQ(PanicText([&] { heap.CheckBlock(elsewhere); }), "given memory block does not seem to belong here.");
    EXPECT_EQ(heap.GetAllocatedBlockCount(), 1u);
}

TEST(ZKRegularHeap, SecondFreeIsCaughtWhateverTheNeighboursMerged) {
    // Layout: guard | before | target | after | guard | rest. The target's neighbours are freed
    // before the target (it merges into them) or after it (they merge with it).
    enum { kGuard0, kBefore, kTarget, kAfter, kGuard1 };
    struct Case {
        const char* shape;
        std::vector<int> freedFirst;
        std::vector<int> freedLater;
    };
    const Case cases[] = {
        {"no merge", {}, {}},
        {"into the block before", {kBefore}, {}},
        {"with the block after", {kAfter}, {}},
        {"both ways", {kBefore, kAfter}, {}},
        {"block before freed later", {}, {kBefore}},
        {"block after freed later", {}, {kAfter}},
        {"both freed later", {}, {kBefore, kAfter}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        ZKTest::BufferHeap owner(4096);
        ZKRegularHeap& heap = owner.heap();
        auto b = Fill(heap, {12, 28, 60, 44, 12});
        for (int i : c.freedFirst) heap.Free(b[i]);
        heap.Free(b[kTarget]);
        for (int i : c.freedLater) heap.Free(b[i]);
        const zk_uint32 live = static_cast<zk_uint32>(b.size() - 1 - c.freedFirst.size() - c.freedLater.size());
        ExpectConsistent(heap);
        const zk_uint32 freeBytes = heap.GetFreeSize();

        EXPECT_EQ(PanicText([&] { heap.Free(b[kTarget]); }), "given memory block seems to be improper or freed already.");
        EXPECT_FALSE(heap.IsAllocatedBlock(b[kTarget]));
        EXPECT_EQ(heap.GetAllocatedBlockCount(), live);
        EXPECT_EQ(heap.GetFreeSize(), freeBytes);
        ExpectConsistent(heap);

        // The merged space is handed out again and comes back whole.
        void* reused = heap.Allocate(heap.GetMaxFreeBlockSize());
        ASSERT_NE(reused, nullptr);
        std::memset(reused, 0xA5, heap.GetBlockSize(reused));
        ExpectConsistent(heap);
        heap.Free(reused);
        EXPECT_EQ(heap.GetFreeSize(), freeBytes);
        ExpectConsistent(heap);
    }
}

TEST(ZKRegularHeap, CheckBlockPointsAtTheBrokenWord) {
    ZKTest::BufferHeap owner(1024);
    ZKRegularHeap& heap = owner.heap();
    auto* a = static_cast<char*>(heap.Allocate(12));
    auto* b = static_cast<char*>(heap.Allocate(12));
    heap.Allocate(12);
    EXPECT_EQ(heap.CheckBlock(a), nullptr);
    // Clearing b's "preceding block in use" flag contradicts a being in use.
    auto* bWord1 = reinterpret_cast<zk_uint32*>(b - 4);
    ZKKR::ZKHeapPoison::Unpoison(bWord1, sizeof *bWord1);  // the heap's own word
    *bWord1 &= ~2u;
    EXPECT_EQ(heap.CheckBlock(a), bWord1);
    *bWord1 |= 2u;
    // A broken link of a free block is reported at the link.
    heap.Free(b);
    auto* link = reinterpret_cast<zk_uint32*>(b);
    ZKKR::ZKHeapPoison::Unpoison(link, sizeof *link);
    const zk_uint32 saved = *link;
    *link = 3;  // neither its own sentinel nor a header
    EXPECT_EQ(heap.CheckBlock(b), link);
    *link = saved;
    EXPECT_EQ(heap.CheckBlock(b), nullptr);
}

TEST(ZKRegularHeap, IsAllocatedBlockIsStrict) {
    ZKTest::BufferHeap owner(1024);
    ZKRegularHeap& heap = owner.heap();
    auto* p = static_cast<char*>(heap.Allocate(40));
    std::memset(p, 0, 40);
    EXPECT_TRUE(heap.IsAllocatedBlock(p));
    EXPECT_FALSE(heap.IsAllocatedBlock(p + 16));
    EXPECT_FALSE(heap.IsAllocatedBlock(p + 4));
    EXPECT_FALSE(heap.IsAllocatedBlock(heap.GetEnd()));
    int outside;
    EXPECT_FALSE(heap.IsAllocatedBlock(&outside));
    heap.Free(p);
    EXPECT_FALSE(heap.IsAllocatedBlock(p));
}

TEST(ZKRegularHeap, RandomisedOperationsKeepTheHeapConsistent) {
    ZKTest::BufferHeap owner(32 * 1024);
    ZKRegularHeap& heap = owner.heap();
    std::mt19937 random(1234);
    struct Live {
        unsigned char* p;
        size_t n;
        unsigned char fill;
    };
    std::vector<Live> live;
    auto check = [&](const Live& l) {
        for (size_t i = 0; i < l.n; ++i) ASSERT_EQ(l.p[i], l.fill);
    };
    for (int step = 0; step < 1500; ++step) {
        const int op = random() % 10;
        if (op < 5 || live.empty()) {
            const size_t n = random() % 3 == 0 ? random() % 2000 : random() % 100;
            const size_t align = random() % 4 == 0 ? size_t(16) << (random() % 6) : 0;
            auto* p = static_cast<unsigned char*>(align ? heap.AllocateAligned(n, align) : heap.Allocate(n));
            if (p != nullptr) {
                if (align) {
                    ASSERT_EQ(reinterpret_cast<zk_uintptr>(p) % align, 0u);
                }
                ASSERT_GE(heap.GetBlockSize(p), n);
                const auto fill = static_cast<unsigned char>(random());
                std::memset(p, fill, n);
                live.push_back({p, n, fill});
            }
        } else if (op < 8) {
            const size_t i = random() % live.size();
            check(live[i]);
            heap.Free(live[i].p);
            live.erase(live.begin() + i);
        } else {
            const size_t i = random() % live.size();
            const size_t n = random() % 600 + 1;
            auto* p = static_cast<unsigned char*>(heap.Reallocate(live[i].p, n));
            if (p != nullptr) {
                const size_t kept = std::min(n, live[i].n);
                for (size_t k = 0; k < kept; ++k) ASSERT_EQ(p[k], live[i].fill);
                std::memset(p, live[i].fill, n);
                live[i].p = p;
                live[i].n = n;
            } else {
                check(live[i]);
            }
        }
        ExpectConsistent(heap);
        if (HasFatalFailure() || HasFailure()) FAIL() << "at step " << step;
    }
    for (const Live& l : live) {
        check(l);
        heap.Free(l.p);
    }
    EXPECT_EQ(heap.GetFreeSize(), heap.GetTotalSize());
    EXPECT_EQ(ZKTest::WalkHeap(heap).size(), 1u);
}

// Several heaps at once, on buffers of different alignments, one of them laid again on another
// buffer part-way: every merge a free can do (first and last block, neighbours free or in use,
// whole-heap blocks) is run on each, with the heap's own walk and block check after every step.
TEST(ZKRegularHeap, RandomisedOperationsOverSeveralHeapsKeepEachConsistent) {
    struct Area {
        std::vector<unsigned char> storage;
        ZKRegularHeap heap;
    };
    struct Live {
        int area;
        unsigned char* p;
        size_t n;
        unsigned char fill;
    };
    // The buffers start 0, 4, 8 and 12 bytes past a 16-byte boundary and end unevenly.
    const size_t kSizes[] = {4096, 9000, 20000, 3333};
    std::vector<std::unique_ptr<Area>> areas;
    auto lay = [&](Area& area, size_t size, size_t skew) {
        area.storage.assign(size + 32, 0);
        const auto raw = reinterpret_cast<zk_uintptr>(area.storage.data());
        auto* buffer = reinterpret_cast<unsigned char*>(((raw + 15) & ~zk_uintptr(15)) + skew);
        return area.heap.Initialize(buffer, size);
    };
    for (size_t i = 0; i < 4; ++i) {
        areas.push_back(std::make_unique<Area>());
        ASSERT_TRUE(lay(*areas.back(), kSizes[i], 4 * i));
    }
    std::mt19937 random(77);
    std::vector<Live> live;
    auto check = [&](const Live& l) {
        for (size_t i = 0; i < l.n; ++i) ASSERT_EQ(l.p[i], l.fill);
    };
    auto expectWhole = [&](int a) {
        ZKRegularHeap& heap = areas[a]->heap;
        ExpectConsistent(heap);
        zk_uint32 largest = 0;
        for (const ZKTest::WalkedBlock& b : ZKTest::WalkHeap(heap)) {
            if (b.free) largest = std::max(largest, b.size);
            // Freed memory stays poisoned in the sanitizer build, handed-out memory never is.
            if (b.free) {
                EXPECT_EQ(ZKKR::ZKHeapPoison::IsPoisoned(reinterpret_cast<void*>(b.block)), ZKKR::ZKHeapPoison::kActive);
            }
            if (!b.free) {
                EXPECT_FALSE(ZKKR::ZKHeapPoison::IsPoisoned(reinterpret_cast<void*>(b.block)));
            }
        }
        EXPECT_EQ(heap.GetMaxFreeBlockSize(), largest == 0 ? 0u : largest - 4);
    };
    for (int step = 0; step < 3000; ++step) {
        const int a = static_cast<int>(random() % areas.size());
        ZKRegularHeap& heap = areas[a]->heap;
        std::vector<size_t> mine;
        for (size_t i = 0; i < live.size(); ++i)
            if (live[i].area == a) mine.push_back(i);
        const int op = random() % 20;
        if (step == 1500) {
            // The last heap is cleared and laid on a fresh buffer of another size and skew.
            for (size_t i = live.size(); i-- > 0;)
                if (live[i].area == 3) live.erase(live.begin() + i);
            ASSERT_TRUE(areas[3]->heap.Clear());
            ASSERT_TRUE(lay(*areas[3], 6000, 12));
            expectWhole(3);
            continue;
        }
        if (op < 9 || mine.empty()) {
            // Mostly 1..1024 bytes, sometimes all the largest free block takes, sometimes aligned.
            size_t n = random() % 1024 + 1;
            size_t align = 0;
            if (op == 0) n = heap.GetMaxFreeBlockSize();
            if (op == 1) align = size_t(32) << (random() % 6);
            auto* p = static_cast<unsigned char*>(align ? heap.AllocateAligned(n, align) : heap.Allocate(n));
            if (p != nullptr) {
                if (align) {
                    ASSERT_EQ(reinterpret_cast<zk_uintptr>(p) % align, 0u);
                }
                ASSERT_TRUE(heap.Contains(p));
                ASSERT_GE(heap.GetBlockSize(p), n);
                const auto fill = static_cast<unsigned char>(random());
                std::memset(p, fill, n);
                live.push_back({a, p, n, fill});
            }
        } else if (op < 16) {
            const size_t i = mine[random() % mine.size()];
            check(live[i]);
            heap.Free(live[i].p);
            live.erase(live.begin() + i);
        } else {
            const size_t i = mine[random() % mine.size()];
            const size_t n = random() % 1500 + 1;
            auto* p = static_cast<unsigned char*>(heap.Reallocate(live[i].p, n));
            if (p != nullptr) {
                const size_t kept = std::min(n, live[i].n);
                for (size_t k = 0; k < kept; ++k) ASSERT_EQ(p[k], live[i].fill);
                std::memset(p, live[i].fill, n);
                live[i].p = p;
                live[i].n = n;
            } else {
                check(live[i]);
            }
        }
        expectWhole(a);
        if (HasFatalFailure() || HasFailure()) FAIL() << "at step " << step << " on heap " << a;
    }
    for (const Live& l : live) {
        check(l);
        areas[l.area]->heap.Free(l.p);
    }
    for (int a = 0; a < 4; ++a) {
        EXPECT_EQ(areas[a]->heap.GetFreeSize(), areas[a]->heap.GetTotalSize());
        EXPECT_EQ(ZKTest::WalkHeap(areas[a]->heap).size(), 1u);
        EXPECT_EQ(areas[a]->heap.GetAllocatedBlockCount(), 0u);
    }
}

// A block's owner may write every usable byte, the first word of the next header among them,
// with no lock, while another thread frees and takes the block after it (as the system heap's
// per-thread caches do): the heap must neither read nor write that word while the block is in
// use. The thread sanitizer build reports any such access.
TEST(ZKRegularHeap, FreeingTheNextBlockLeavesAnAllocatedBlocksLastWordToItsOwner) {
    std::vector<unsigned char> storage(4096 + 16);
    ZKRegularHeap heap;
    ASSERT_TRUE(heap.Initialize(storage.data(), 4096));
    auto* const owned = static_cast<unsigned char*>(heap.Allocate(12));
    void* next = heap.Allocate(12);
    ASSERT_EQ(heap.GetBlockSize(owned), 12u);
    ASSERT_EQ(static_cast<unsigned char*>(next), owned + 16);
    constexpr zk_uint32 kRounds = 20000;
    zk_uint32* const lastWord = reinterpret_cast<zk_uint32*>(owned + 8);
    std::thread writer([lastWord] {
        for (zk_uint32 i = 1; i <= kRounds; ++i) *lastWord = i;
    });
    bool sameBlock = true;
    for (zk_uint32 i = 0; i < kRounds; ++i) {
        heap.Free(next);
        next = heap.Allocate(12);
        sameBlock = sameBlock && next == owned + 16;
    }
    writer.join();
    EXPECT_TRUE(sameBlock);
    EXPECT_EQ(*lastWord, kRounds);
    heap.Free(next);
    heap.Free(owned);
    ExpectConsistent(heap);
}

TEST(ZKRegularHeap, FreeAllIsUnsupported) {
    ZKTest::BufferHeap owner(1024);
    EXPECT_EQ(PanicText([&] { owner->FreeAll(); }), "Operation unsupported");
}

}  // namespace ZKRegularHeapTest
