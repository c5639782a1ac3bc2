/*
 * Checks the reference count that makes an object delete itself, and the atomic operations on
 * 32-bit and 64-bit words. Shared overrides DeleteSelf to count the call and return its memory to
 * the heap it came from, so a test can see both that deletion happened and that it happened once.
 * The count is tested on one thread, then with four threads dropping references together.
 */
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAtomic.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/SharedBufferHeap.h"

namespace ZKReferenceCountObjectTest {

class Shared : public ZKUT::ZKReferenceCountObject {
public:
    Shared(ZKKR::ZKAllocator* heap, std::atomic<int>* deletions) : m_heap(heap), m_deletions(deletions) {}
    void DeleteSelf() override {
        // The counter lives outside the object, so it can still be read after the next statement
        // has destroyed it.
        ++*m_deletions;
        ZKKR::DeleteObject(this, m_heap);
    }

private:
    ZKKR::ZKAllocator* m_heap;
    std::atomic<int>* m_deletions;
};

TEST(ZKReferenceCountObject, LastUnrefDeletesAndAnUnderflowPanics) {
    ZKTest::SharedBufferHeap heap(1024, 5100);
    std::atomic<int> deletions{0};
    Shared* object = new (heap.get()) Shared(heap.get(), &deletions);
    // A new object starts at 0, so its creator must call AddRef before the first Unref.
    EXPECT_EQ(object->GetRefCount(), 0);
    object->AddRef();
    object->AddRef();
    EXPECT_EQ(object->Unref(), 1);
    EXPECT_EQ(object->Unref(), 0);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);

    // On the stack and without a reference: the panic must come before DeleteSelf, which would
    // hand stack memory to the heap.
    Shared never(heap.get(), &deletions);
    try {
        never.Unref();
        FAIL() << "no panic";
    } catch (const corvale2::ZKPanicException& e) {
        EXPECT_STREQ(e.what(), "ZKReferenceCountObject: Invalid Unref() call. m_nRefCount is 0 or less");
    }
    EXPECT_EQ(deletions, 1);
}

TEST(ZKReferenceCountObject, ExactlyOneThreadSeesZero) {
    ZKTest::SharedBufferHeap heap(4096, 5101);
    ZKKR::ZKAllocator* shared = heap.get();
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> deletions{0};
        Shared* object = new (shared) Shared(shared, &deletions);
        constexpr int kThreads = 4, kRefsEach = 500;
        // All 2000 references are taken before a thread starts, so the count cannot reach 0 while
        // some are still to be added.
        for (int i = 0; i < kThreads * kRefsEach; ++i) object->AddRef();
        std::vector<std::thread> threads;
        // The heap is single-threaded, but only one thread ever frees on it.
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([object] {
                for (int i = 0; i < kRefsEach; ++i) object->Unref();
            });
        for (auto& t : threads) t.join();
        EXPECT_EQ(deletions, 1);
    }
}

TEST(ZKAtomic, OperationsAnswerThePreviousValue) {
    volatile zk_int32 word = 5;
    EXPECT_EQ(ZKKR::AtomicExchange(&word, 9), 5);
    // The new value comes before the expected one: the word is 9, not 8, so 1 is not stored.
    EXPECT_EQ(ZKKR::AtomicCompareExchange(&word, 1, 8), 9);  // no match: unchanged
    EXPECT_EQ(word, 9);
    EXPECT_EQ(ZKKR::AtomicCompareExchange(&word, 1, 9), 9);
    EXPECT_EQ(word, 1);
    EXPECT_EQ(ZKKR::AtomicIncrement(&word), 1);
    EXPECT_EQ(ZKKR::AtomicDecrement(&word), 2);
    // The word goes 1 | 6 = 7, then 7 & 3 = 3, then 3 ^ 1 = 2, while the answers lag one step
    // behind.
    EXPECT_EQ(ZKKR::AtomicOr(&word, 6), 1);
    EXPECT_EQ(ZKKR::AtomicAnd(&word, 3), 7);
    EXPECT_EQ(ZKKR::AtomicXor(&word, 1), 3);
    EXPECT_EQ(ZKKR::AtomicLoad(&word), 2);
    // Needs more than 32 bits: cut to its low half, this value would be 0.
    volatile zk_int64 wide = 1LL << 40;
    EXPECT_EQ(ZKKR::AtomicCompareExchange64(&wide, 3, 1LL << 40), 1LL << 40);
    EXPECT_EQ(ZKKR::AtomicLoad64(&wide), 3);
    EXPECT_EQ(ZKKR::MemoryBarrier(17), 17);
}

}  // namespace ZKReferenceCountObjectTest
