#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKStdList.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Kernel/ZKThreadState.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/TraceCapture.h"
#include "Fixtures/PanicText.h"

namespace ZKAllocatorTest {

using ZKTest::PanicText;

struct Counted {
    static int alive;
    int value;
    explicit Counted(int v) : value(v) { ++alive; }
    virtual ~Counted() { --alive; }
};
int Counted::alive = 0;

struct Base1 {
    virtual ~Base1() {}
    int a = 1;
};
struct Derived : Base1, Counted {
    Derived() : Counted(5) {}
};

using IntVector = std::vector<int, ZKStdAllocator<int>>;
using IntList = std::list<int, ZKStdAllocator<int>>;

TEST(ZKNew, ObjectsAreCreatedOnAndReleasedToTheirHeap) {
    ZKTest::BufferHeap heap(4096);
    Counted* c = new (heap.get()) Counted(3);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(heap->IsAllocatedBlock(c));
    EXPECT_EQ(Counted::alive, 1);
    ZKKR::DeleteObject(c, heap.get());
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);

    // Released through a secondary base: the whole block goes back.
    Counted* viaBase = new (heap.get()) Derived();
    ZKKR::DeleteObject(viaBase, heap.get());
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);

    struct alignas(64) Wide {
        char bytes[64];
    };
    Wide* w = new (heap.get()) Wide;
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(w) % 64, 0u);
    ZKKR::DeleteObject(w, heap.get());

    // Exhaustion gives null, not a panic, and constructs nothing.
    struct Big {
        Big() { ++Counted::alive; }
        char bytes[8192];
    };
    EXPECT_EQ(new (heap.get()) Big, nullptr);
    EXPECT_EQ(Counted::alive, 0);
}

TEST(ZKNew, ReleaseWithoutAHeap) {
    ZKTest::BufferHeap heap(1024);
    ZKKR::HeapDelete(nullptr, nullptr);  // nothing, whatever the heap
    ZKKR::GlobalDelete(nullptr);
    void* p = heap->Allocate(8);
    EXPECT_EQ(PanicText([&] { ZKKR::HeapDelete(p, nullptr); }), "Heap not found for releasing buffer.");

    // The global release takes the heap noted for the thread once, then asks who owns the address.
    ZKKR::GetAllocationSiteNote().heap = heap.get();
    ZKKR::GlobalDelete(p);
    EXPECT_EQ(ZKKR::GetAllocationSiteNote().heap, nullptr);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);

    ZKKR::ZKAllocator* system = ZKKR::GetDefaultHeap();
    const zk_uint32 before = system->GetAllocatedBlockCount();
    void* q = system->Allocate(100);
    EXPECT_EQ(ZKKR::GetAllocatorOf(q), system);
    ZKKR::GlobalDelete(q);
    EXPECT_EQ(system->GetAllocatedBlockCount(), before);

    ZKKR::ZKAllocator* fallback = ZKKR::GetFallbackHeap();
    void* r = fallback->Allocate(100);
    EXPECT_EQ(ZKKR::GetAllocatorOf(r), fallback);
    ZKKR::GlobalDelete(r);
}

TEST(ZKNew, FixedHeapsReportTheirIdsAndWords) {
    zk_uint32 word = 0;
    ZKKR::ZKAllocator* system = ZKKR::GetDefaultHeap();
    EXPECT_EQ(system, ZKKR::GetCachedDefaultHeap());
    EXPECT_EQ(system->GetHeapId(), 2048);
    EXPECT_EQ(system->GetCapabilities(word, false), 0x73u);
    EXPECT_EQ(system->GetAllocatorId(), -1);
    ZKKR::ZKAllocator* fallback = ZKKR::GetFallbackHeap();
    EXPECT_EQ(fallback->GetHeapId(), 1025);
    EXPECT_EQ(fallback->GetCapabilities(word, true), 0x3bu);
    EXPECT_EQ(word, 0x3bu);
    EXPECT_EQ(fallback->GetTotalSize(), 0xFFFFFFFFu);
    EXPECT_EQ(fallback->AllocateAligned(8, 24), nullptr);
    fallback->FreeAll();  // does nothing
    void* p = fallback->ReallocateAligned(nullptr, 10, 64);
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(p) % 64, 0u);
    std::memset(p, 7, 10);
    p = fallback->Reallocate(p, 1000);
    EXPECT_EQ(static_cast<char*>(p)[9], 7);
    EXPECT_EQ(fallback->Reallocate(p, 0), nullptr);
}

TEST(ZKStdAllocator, ContainersNeedACapableHeap) {
    // The temporary heap's front side (0x11) cannot back containers; its back side (0x33) can.
    EXPECT_EQ(PanicText([&] { IntVector v{ZKStdAllocator<int>(ZKKR::TemporaryHeapGetFrontAllocator())}; }),
              "Tried to create container with incompatible heap.");
    IntVector onBack{ZKStdAllocator<int>(ZKKR::GetTemporaryAllocator())};
    onBack.assign(10, 1);
    EXPECT_TRUE(ZKKR::IsInTemporaryHeap(onBack.data()));
    ZKTest::BufferHeap capable(4096, 5002);
    IntVector v{ZKStdAllocator<int>(capable.get())};
    v.assign(100, 9);
    EXPECT_TRUE(capable->IsAllocatedBlock(v.data()));
}

TEST(ZKStdAllocator, FailedGrowthEndsTheTransactionOrStops) {
    ZKTest::BufferHeap heap(1024);
    IntVector v{ZKStdAllocator<int>(heap.get())};
    v.push_back(1);
    EXPECT_EQ(ZKKR::GetTransactionFlag(), 0);
    EXPECT_TRUE(ZKKR::TransactionPoint([&] { v.reserve(16); }));
    EXPECT_FALSE(ZKKR::TransactionPoint([&] { v.reserve(10000); }));
    EXPECT_EQ(ZKKR::GetTransactionFlag(), 0);
    EXPECT_EQ(v.size(), 1u);  // unchanged
    EXPECT_EQ(v[0], 1);

    // An inner point does not end the outer one's protection.
    bool inner = true;
    EXPECT_FALSE(ZKKR::TransactionPoint([&] {
        inner = ZKKR::TransactionPoint([&] { v.reserve(20000); });
        EXPECT_EQ(ZKKR::GetTransactionFlag(), 1);
        v.reserve(30000);
    }));
    EXPECT_FALSE(inner);
    EXPECT_EQ(ZKKR::GetTransactionFlag(), 0);

    EXPECT_EQ(PanicText([&] { v.reserve(10000); }), "Transaction failed. See above message for detail.");
}

TEST(ZKStdAllocator, AllocateOrAbortReportsTheHeapFirst) {
    ZKTest::BufferHeap heap(1024, 5003);
    ZKTest::TraceCapture capture;
    ZKKR::TraceSetEnabled(true);
    EXPECT_EQ(PanicText([&] { ZKKR::AllocateOrAbort(heap.get(), 4000, 16); }),
              "Transaction failed. See above message for detail.");
    ZKKR::TraceSetEnabled(false);
    EXPECT_EQ(ZKTest::TraceCapture::Text(),
              "[TRACE] Out of memory. HeapID=5003, MemFree:992/992(max:988), Requested:4000\n");
    EXPECT_FALSE(ZKKR::TransactionPoint([&] { ZKKR::AllocateOrAbort(heap.get(), 4000, 16); }));
    void* p = ZKKR::AllocateOrAbort(heap.get(), 40, 16);
    EXPECT_NE(p, nullptr);
}

TEST(ZKStdAllocator, EqualityFollowsHeapIdsAndDecidesHowListsSplice) {
    ZKTest::BufferHeap a(4096, 6000), sameId(4096, 6000), b(4096, 6001);
    EXPECT_TRUE(ZKStdAllocator<int>(a.get()) == ZKStdAllocator<long>(sameId.get()));
    EXPECT_FALSE(ZKStdAllocator<int>(a.get()) == ZKStdAllocator<int>(b.get()));

    IntList source{{1, 2, 3}, ZKStdAllocator<int>(a.get())};
    IntList relinked{ZKStdAllocator<int>(a.get())};
    const int* node = &source.front();
    ZKKR::ListSplice(relinked, relinked.end(), source);
    EXPECT_EQ(&relinked.front(), node);  // the node itself moved
    EXPECT_TRUE(source.empty());

    IntList copied{ZKStdAllocator<int>(b.get())};
    copied.push_back(0);
    ZKKR::ListSplice(copied, copied.end(), relinked);
    EXPECT_EQ(copied, (IntList{{0, 1, 2, 3}, ZKStdAllocator<int>(b.get())}));
    EXPECT_TRUE(relinked.empty());
    EXPECT_EQ(a->GetAllocatedBlockCount(), 0u);  // every node now lives on b
    EXPECT_EQ(b->GetAllocatedBlockCount(), 4u);
}

}  // namespace ZKAllocatorTest
