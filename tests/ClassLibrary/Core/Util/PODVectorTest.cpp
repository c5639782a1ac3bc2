/*
 * Checks a growable array of raw bytes, the typed wrapper over it, and the choice between that
 * wrapper and the standard vector, by watching contents, capacity and the blocks taken from small
 * fixed-size heaps. At the base level sizes and capacities are bytes, while growth is reckoned in
 * whole elements. A heap is declared before the vectors that use it, so they are destroyed first,
 * and a block count of zero after their scope shows that everything was given back. Failures come
 * from asking for more than a heap holds, and show as a null or false result, an unwound
 * transaction or a panic text.
 */
#include "ClassLibrary/Core/Util/PODVector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKThreadState.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/PanicText.h"

namespace PODVectorTest {

using ZKUT::PODVector;
using ZKUT::PODVectorBase;

using ZKTest::PanicText;

// The panic text of a plain operation that runs out of memory with no transaction open. It is
// compared whole, so it must match the library's wording exactly.
const char kTransactionFailed[] = "Transaction failed. See above message for detail.";

// Takes a snapshot by value, so an expected result stays valid after the vector moves or frees its
// storage.
std::vector<zk_uint8> Bytes(const PODVectorBase& v) { return std::vector<zk_uint8>(v.GetBegin(), v.GetEnd()); }

// A vector of bytes 0, 1, ..., n - 1 whose capacity is exactly n.
void FillSequence(PODVectorBase& v, zk_size_t n) {
    // On a fresh vector the resize allocates just n bytes, and the tests rely on that to force a
    // move on the next insertion. Values wrap above 255, so a 1024-byte fill repeats every 256
    // bytes.
    v.Resize(n);
    for (zk_size_t i = 0; i < n; ++i) v.GetBegin()[i] = static_cast<zk_uint8>(i);
}

TEST(PODVectorBase, GrowthIsOneAndAHalfElementsButNeverLessThanNeeded) {
    struct Case {
        zk_size_t fullElements;   // a full vector of 4-byte elements
        zk_size_t appendElements;
        zk_uint32 capacity;       // bytes after the append
    };
    // The half is rounded down: 3 elements grow to 4, or 16 bytes, and 4 grow to 6, or 24 bytes.
    // From 1 element the rule gives 1 again, so the 2 needed win and the capacity is 8. Appending
    // 5 to 1 likewise takes the 6 needed.
    const Case cases[] = {{3, 1, 16}, {4, 1, 24}, {0, 1, 4}, {1, 5, 24}, {1, 1, 8}, {2, 1, 12}};
    ZKTest::BufferHeap heap(4096);
    for (const Case& c : cases) {
        PODVectorBase v(heap.get(), c.fullElements * 4, 4, 4);
        ASSERT_EQ(v.GetCapacity(), c.fullElements * 4);
        for (zk_size_t i = 0; i < c.fullElements * 4; ++i) v.GetBegin()[i] = static_cast<zk_uint8>(i + 1);
        zk_uint8* added = static_cast<zk_uint8*>(v.Append(c.appendElements * 4));
        EXPECT_EQ(v.GetCapacity(), c.capacity) << c.fullElements << " + " << c.appendElements;
        // Append returns the start of the new bytes, which is the old end measured in the storage
        // after any move.
        EXPECT_EQ(added, v.GetBegin() + c.fullElements * 4);
        EXPECT_EQ(v.GetByteSize(), (c.fullElements + c.appendElements) * 4);
        for (zk_size_t i = 0; i < c.fullElements * 4; ++i) ASSERT_EQ(v.GetBegin()[i], i + 1);
        EXPECT_TRUE(heap->IsAllocatedBlock(v.GetBegin()));
    }
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
}

TEST(PODVectorBase, ConstructorsAllocateExactlyAndZeroOnlyWhenAsked) {
    ZKTest::BufferHeap heap(4096);
    {
        PODVectorBase empty(heap.get(), 4, 4);
        EXPECT_EQ(empty.GetBegin(), nullptr);
        EXPECT_EQ(empty.GetAllocator(), heap.get());

        // With four arguments the number after the heap is the size in bytes, followed by value
        // size and alignment. The alignment may exceed the value size, as 8 does here over 2.
        PODVectorBase zeroed(heap.get(), zk_size_t(10), 2, 8);
        EXPECT_EQ(zeroed.GetCapacity(), 10u);
        EXPECT_EQ(Bytes(zeroed), std::vector<zk_uint8>(10, 0));
        EXPECT_EQ(reinterpret_cast<zk_uintptr>(zeroed.GetBegin()) % 8, 0u);

        PODVectorBase none(heap.get(), zk_size_t(0), 2, 8);
        EXPECT_EQ(none.GetBegin(), nullptr);

        // The tag skips the zero fill, so the contents are unspecified and only size and capacity
        // can be checked.
        PODVectorBase raw(heap.get(), zk_size_t(6), 2, 4, PODVectorBase::Uninitialized());
        EXPECT_EQ(raw.GetByteSize(), 6u);
        EXPECT_EQ(raw.GetCapacity(), 6u);

        const char text[] = "abcdef";
        PODVectorBase range(heap.get(), text, text + 6, 1, 1);
        EXPECT_EQ(std::string(range.GetBegin(), range.GetEnd()), "abcdef");

        // Spare capacity in the source shows that a copy is sized by contents: 6 bytes, not 40.
        range.Reserve(40);
        PODVectorBase copy(range);
        EXPECT_EQ(copy.GetAllocator(), heap.get());
        EXPECT_EQ(copy.GetCapacity(), 6u);
        EXPECT_EQ(Bytes(copy), Bytes(range));

        ZKTest::BufferHeap other(4096, 5001);
        // Given a heap, the constructor copies onto it. The source keeps its bytes, which is why
        // the two can be compared afterwards.
        PODVectorBase moved(range, other.get());
        EXPECT_TRUE(other->IsAllocatedBlock(moved.GetBegin()));
        EXPECT_EQ(Bytes(moved), Bytes(range));
    }
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);

    // Without an allocator the vector lives on the application's system heap.
    PODVectorBase system(zk_size_t(8), 4, 4);
    EXPECT_EQ(system.GetAllocator(), GetSystemHeapAllocator());
    EXPECT_EQ(Bytes(system), std::vector<zk_uint8>(8, 0));
}

TEST(PODVectorBase, SizesAboveSixteenBitsPanic) {
    ZKTest::BufferHeap heap(1024);
    EXPECT_EQ(PanicText([&] { PODVectorBase v(heap.get(), 0x10000, 4); }), "valueSize must be less then 0x10000");
    EXPECT_EQ(PanicText([&] { PODVectorBase v(heap.get(), 4, 0x10000); }), "align must be less then 0x10000");
    // 0xFFFF is the largest value size accepted. Reading it back inside the lambda shows that it
    // is stored whole.
    EXPECT_EQ(PanicText([&] {
                  PODVectorBase v(heap.get(), 0xFFFF, 4);
                  EXPECT_EQ(v.GetValueSize(), 0xFFFFu);
              }),
              "(no panic)");
}

TEST(PODVectorBase, ReserveIsExactAndCompactShrinksToSizePlusSlack) {
    ZKTest::BufferHeap heap(4096);
    PODVectorBase v(heap.get(), 4, 4);
    FillSequence(v, 8);
    // A request below the current capacity does nothing, since Reserve never shrinks. A larger one
    // gets just what it asks for, without the half-again growth of Append.
    v.Reserve(4);
    EXPECT_EQ(v.GetCapacity(), 8u);
    v.Reserve(100);
    EXPECT_EQ(v.GetCapacity(), 100u);
    EXPECT_EQ(Bytes(v), (std::vector<zk_uint8>{0, 1, 2, 3, 4, 5, 6, 7}));

    v.Compact(46);  // 8 + 92 is not below 100
    EXPECT_EQ(v.GetCapacity(), 100u);
    // Each unit of slack adds two bytes here, although the value size is 4: 8 + 4 * 2 = 16. That
    // is below 100, so the contents move to a smaller block.
    v.Compact(4);
    EXPECT_EQ(v.GetCapacity(), 16u);
    EXPECT_EQ(Bytes(v), (std::vector<zk_uint8>{0, 1, 2, 3, 4, 5, 6, 7}));

    // Erasing keeps the storage; compacting an empty vector without slack gives it back.
    v.EraseBytes(v.GetBegin(), v.GetEnd());
    EXPECT_EQ(v.GetCapacity(), 16u);
    v.Compact(0);
    EXPECT_EQ(v.GetBegin(), nullptr);
    EXPECT_EQ(v.GetCapacity(), 0u);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
}

// Every range of the vector inserted into itself at every position gives what inserting an
// outside copy gives, both when the capacity suffices and when the storage must move.
TEST(PODVectorBase, InsertingARangeOfItselfMatchesInsertingACopy) {
    ZKTest::BufferHeap heap(8192);
    const zk_size_t n = 7;
    // The loops cover 36 ranges at 8 positions for both storage cases, 576 insertions in all. The
    // hard ones have the gap inside the source: inserting [2,5) at 3 must give 0 1 2 2 3 4 3 4 5
    // 6, though bytes 3 and 4 shift while they are still needed.
    for (bool roomy : {false, true}) {
        for (zk_size_t first = 0; first <= n; ++first) {
            for (zk_size_t last = first; last <= n; ++last) {
                for (zk_size_t at = 0; at <= n; ++at) {
                    PODVectorBase v(heap.get(), 1, 1);
                    FillSequence(v, n);
                    // The range is at most n bytes, so 2 * n always suffices. Without this the
                    // vector is full and any non-empty insertion has to move it.
                    if (roomy) v.Reserve(2 * n);
                    std::vector<zk_uint8> expected = Bytes(v);
                    // The standard vector does not allow inserting a range of itself, so the
                    // reference result needs a separate copy.
                    const std::vector<zk_uint8> copy(expected.begin() + first, expected.begin() + last);
                    expected.insert(expected.begin() + at, copy.begin(), copy.end());

                    zk_uint8* const oldBegin = v.GetBegin();
                    zk_uint8* inserted = static_cast<zk_uint8*>(
                        v.InsertRange(v.GetBegin() + at, v.GetBegin() + first, v.GetBegin() + last, true));
                    ASSERT_EQ(Bytes(v), expected) << "roomy " << roomy << " [" << first << "," << last << ") at " << at;
                    // An empty range adds nothing and needs no growth even in a full vector, so
                    // neither the returned address nor a move is checked for it.
                    if (first != last) {
                        ASSERT_EQ(inserted, v.GetBegin() + at);
                        ASSERT_EQ(roomy, v.GetBegin() == oldBegin);
                    }
                }
            }
        }
    }
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
}

TEST(PODVectorBase, InsertBytesOpensAGapAndEraseClosesIt) {
    ZKTest::BufferHeap heap(4096);
    PODVectorBase v(heap.get(), 2, 2);
    FillSequence(v, 6);
    zk_uint8* position = v.GetBegin() + 2;
    // Inserting zero bytes hands the position back and changes nothing.
    EXPECT_EQ(v.InsertBytes(position, 0), position);
    EXPECT_EQ(v.GetByteSize(), 6u);

    // The vector is full, so this insertion moves the storage and the earlier position pointer
    // becomes stale. Only the returned address may be used to fill the gap.
    zk_uint8* gap = static_cast<zk_uint8*>(v.InsertBytes(v.GetBegin() + 2, 4));
    // The gap's contents are unspecified until written, so it is filled before the comparison.
    std::memset(gap, 0xEE, 4);
    EXPECT_EQ(Bytes(v), (std::vector<zk_uint8>{0, 1, 0xEE, 0xEE, 0xEE, 0xEE, 2, 3, 4, 5}));
    EXPECT_EQ(v.GetCapacity(), 10u);  // 3 elements grow to 4, less than the 5 needed

    const zk_uint32 capacity = v.GetCapacity();
    // Erasing counts in bytes and may start inside an element: bytes 1 to 4 go although elements
    // are 2 bytes wide. The result points at the byte that followed the erased range, now moved
    // down.
    EXPECT_EQ(v.EraseBytes(v.GetBegin() + 1, v.GetBegin() + 5), v.GetBegin() + 1);
    EXPECT_EQ(Bytes(v), (std::vector<zk_uint8>{0, 0xEE, 2, 3, 4, 5}));
    EXPECT_EQ(v.GetCapacity(), capacity);
    EXPECT_EQ(v.EraseBytes(v.GetBegin() + 3, v.GetBegin() + 3), v.GetBegin() + 3);
    EXPECT_EQ(v.GetByteSize(), 6u);
}

TEST(PODVectorBase, AssignRangeReusesStorageUnlessTheRangeIsLarger) {
    ZKTest::BufferHeap heap(4096);
    PODVectorBase v(heap.get(), 1, 1);
    FillSequence(v, 8);
    zk_uint8* storage = v.GetBegin();

    // Its own tail, overlapping: moved down in place.
    EXPECT_TRUE(v.AssignRange(v.GetBegin() + 3, v.GetEnd(), true));
    EXPECT_EQ(Bytes(v), (std::vector<zk_uint8>{3, 4, 5, 6, 7}));
    EXPECT_EQ(v.GetBegin(), storage);

    // The differing last byte reveals a copy that stops short when all 12 are assigned.
    const zk_uint8 outside[12] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 1};
    EXPECT_TRUE(v.AssignRange(outside, outside + 4, true));
    EXPECT_EQ(v.GetBegin(), storage);
    EXPECT_EQ(v.GetCapacity(), 8u);

    // Twelve bytes do not fit in 8, so the storage is replaced. The single block counted at the
    // end shows that the old one was freed.
    EXPECT_TRUE(v.AssignRange(outside, outside + 12, true));
    EXPECT_EQ(v.GetCapacity(), 12u);
    EXPECT_EQ(Bytes(v), std::vector<zk_uint8>(outside, outside + 12));

    // An empty range clears the contents but keeps the storage for reuse.
    EXPECT_TRUE(v.AssignRange(outside, outside, true));
    EXPECT_EQ(v.GetByteSize(), 0u);
    EXPECT_EQ(v.GetCapacity(), 12u);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 1u);
}

TEST(PODVectorBase, AssignmentCopiesExactlyOntoItsOwnHeap) {
    ZKTest::BufferHeap heap(4096);
    ZKTest::BufferHeap other(4096, 5001);
    PODVectorBase target(heap.get(), 4, 4);
    // The large reservation shows that assignment does not reuse a roomy block: capacity drops
    // from 100 to the source's 10 bytes.
    target.Reserve(100);
    // Value size, alignment and heap all differ from the target's, so the checks below can tell
    // that the target keeps its own and takes only the bytes.
    PODVectorBase source(other.get(), 2, 16);
    FillSequence(source, 10);

    target = source;
    EXPECT_EQ(target.GetCapacity(), 10u);
    EXPECT_EQ(Bytes(target), Bytes(source));
    EXPECT_TRUE(heap->IsAllocatedBlock(target.GetBegin()));
    EXPECT_EQ(target.GetValueSize(), 4u);
    EXPECT_EQ(target.GetAlign(), 4u);

    const PODVectorBase& self = target;
    // Self-assignment must not free the storage before reading from it.
    target = self;
    EXPECT_EQ(Bytes(target), Bytes(source));

    const PODVectorBase empty(other.get(), 2, 16);
    // An empty source releases the target's block, yet the target stays bound to its heap.
    target = empty;
    EXPECT_EQ(target.GetBegin(), nullptr);
    EXPECT_EQ(target.GetCapacity(), 0u);
    EXPECT_EQ(target.GetAllocator(), heap.get());
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
}

TEST(PODVectorBase, SwapExchangesFieldsOnOneHeapAndCopiesAcrossHeaps) {
    ZKTest::BufferHeap heapA(4096, 5000);
    ZKTest::BufferHeap heapA2(4096, 5000);  // another allocator object reporting the same id
    ZKTest::BufferHeap heapB(4096, 5001);
    {
        PODVectorBase a(heapA.get(), 1, 1), b(heapA2.get(), 2, 8);
        FillSequence(a, 5);
        zk_uint8* aStorage = a.GetBegin();
        // Equal ids count as one heap, so the fields change places without copying, even between
        // two allocator objects. The allocator pointer travels with the storage, so the block
        // later returns to the object that issued it.
        a.Swap(b);
        EXPECT_EQ(b.GetBegin(), aStorage);
        EXPECT_EQ(b.GetAllocator(), heapA.get());
        EXPECT_EQ(b.GetValueSize(), 1u);
        EXPECT_EQ(a.GetBegin(), nullptr);
        EXPECT_EQ(a.GetValueSize(), 2u);
        b.Swap(b);
        EXPECT_EQ(b.GetByteSize(), 5u);
    }
    {
        PODVectorBase a(heapA.get(), 1, 1), b(heapB.get(), 1, 1);
        FillSequence(a, 5);
        // The spare room is not carried over: the other side receives 5 bytes of contents, not a
        // capacity of 50.
        a.Reserve(50);
        b.Resize(3);
        std::memset(b.GetBegin(), 0xAB, 3);
        // The ids differ, so each side keeps its allocator and gets a fresh copy of the other's
        // bytes. One block left on each heap shows that the old ones were freed.
        a.Swap(b);
        EXPECT_EQ(Bytes(a), std::vector<zk_uint8>(3, 0xAB));
        EXPECT_EQ(Bytes(b), (std::vector<zk_uint8>{0, 1, 2, 3, 4}));
        EXPECT_TRUE(heapA->IsAllocatedBlock(a.GetBegin()));
        EXPECT_TRUE(heapB->IsAllocatedBlock(b.GetBegin()));
        EXPECT_EQ(a.GetCapacity(), 3u);
        EXPECT_EQ(b.GetCapacity(), 5u);
        EXPECT_EQ(heapA->GetAllocatedBlockCount(), 1u);
        EXPECT_EQ(heapB->GetAllocatedBlockCount(), 1u);

        // An empty side gets no block.
        PODVectorBase empty(heapB.get(), 1, 1);
        a.Swap(empty);
        EXPECT_EQ(a.GetBegin(), nullptr);
        EXPECT_TRUE(heapB->IsAllocatedBlock(empty.GetBegin()));
    }
    EXPECT_EQ(heapA->GetAllocatedBlockCount(), 0u);
    EXPECT_EQ(heapB->GetAllocatedBlockCount(), 0u);
}

// The try forms answer null or false and change nothing; the plain forms unwind an open
// transaction, changing nothing either, or panic without one.
TEST(PODVectorBase, FailedGrowthLeavesTheVectorUnchanged) {
    ZKTest::BufferHeap heap(512);
    PODVectorBase v(heap.get(), 1, 1);
    FillSequence(v, 16);
    const std::vector<zk_uint8> before = Bytes(v);
    zk_uint8* const storage = v.GetBegin();
    // Eight times the whole heap, so no request of this size can be met.
    const zk_size_t huge = 4096;
    const zk_uint8 outside[8] = {};
    // The address and capacity are checked besides the bytes, which also catches an operation that
    // moved the storage before failing.
    auto unchanged = [&](const char* what) {
        EXPECT_EQ(Bytes(v), before) << what;
        EXPECT_EQ(v.GetBegin(), storage) << what;
        EXPECT_EQ(v.GetCapacity(), 16u) << what;
    };

    EXPECT_EQ(v.Extend(huge), nullptr);
    unchanged("Extend");
    EXPECT_EQ(v.TryInsertBytes(v.GetBegin() + 3, huge), nullptr);
    unchanged("TryInsertBytes");
    std::vector<zk_uint8> big(huge);
    // The last argument picks how failure is reported: false returns null, true unwinds or panics.
    EXPECT_EQ(v.InsertRange(v.GetBegin(), big.data(), big.data() + huge, false), nullptr);
    unchanged("InsertRange");
    EXPECT_FALSE(v.AssignRange(big.data(), big.data() + huge, false));
    unchanged("AssignRange");
    EXPECT_FALSE(v.TryReserve(huge));
    unchanged("TryReserve");
    EXPECT_FALSE(v.TryResize(huge));
    unchanged("TryResize");
    EXPECT_FALSE(v.TryResizeZeroed(huge));
    unchanged("TryResizeZeroed");
    // A byte count beyond the 32-bit capacity fails like an exhausted heap.
    EXPECT_EQ(v.Extend(zk_size_t(1) << 32), nullptr);
    unchanged("Extend beyond 32 bits");

    // The lambdas capture by reference and ask for the positions when run, so each can be called
    // twice.
    const std::function<void()> plainForms[] = {
        [&] { v.Append(huge); },
        [&] { v.InsertBytes(v.GetBegin(), huge); },
        [&] { v.InsertRange(v.GetEnd(), big.data(), big.data() + huge, true); },
        [&] { v.AssignRange(big.data(), big.data() + huge, true); },
        [&] { v.Reserve(huge); },
        [&] { v.Resize(huge); },
        [&] { v.ResizeZeroed(huge); },
        [&] { v.Append(zk_size_t(1) << 32); },
    };
    for (const auto& operation : plainForms) {
        // The transaction point answers false after the unwind and is closed again, so the same
        // operation run next finds none open and panics.
        EXPECT_FALSE(ZKKR::TransactionPoint(operation));
        unchanged("inside a transaction");
        EXPECT_EQ(PanicText(operation), kTransactionFailed);
        unchanged("panic");
    }
    // A request that fits still works after all the failures: 16 + 8 = 24 bytes.
    EXPECT_TRUE(ZKKR::TransactionPoint([&] { v.InsertRange(v.GetBegin(), outside, outside + 8, true); }));
    EXPECT_EQ(v.GetByteSize(), 24u);
}

TEST(PODVectorBase, SwapAcrossHeapsThatFailsFreesWhatItTook) {
    ZKTest::BufferHeap roomy(4096, 5000);
    ZKTest::BufferHeap tight(256, 5001);
    PODVectorBase big(roomy.get(), 1, 1), small(tight.get(), 1, 1);
    // The swap needs a 1024-byte copy on the 256-byte heap, which cannot succeed, while the
    // 16-byte copy for the other side would fit. Whatever was taken before the failure must be
    // returned, hence the block counts recorded first.
    FillSequence(big, 1024);
    FillSequence(small, 16);
    const zk_uint32 roomyBlocks = roomy->GetAllocatedBlockCount();
    const zk_uint32 tightBlocks = tight->GetAllocatedBlockCount();
    EXPECT_EQ(PanicText([&] { big.Swap(small); }), kTransactionFailed);
    EXPECT_EQ(roomy->GetAllocatedBlockCount(), roomyBlocks);
    EXPECT_EQ(tight->GetAllocatedBlockCount(), tightBlocks);
    EXPECT_EQ(big.GetByteSize(), 1024u);
    EXPECT_EQ(small.GetByteSize(), 16u);
}

TEST(PODVectorBase, DeallocateKeepsTheHeapAndDestroyForgetsIt) {
    ZKTest::BufferHeap heap(1024);
    PODVectorBase v(heap.get(), 4, 4);
    FillSequence(v, 8);
    v.Deallocate();
    EXPECT_EQ(v.GetBegin(), nullptr);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
    // The heap is still known after Deallocate, so the vector can grow again from nothing.
    EXPECT_NE(v.Append(4), nullptr);

    v.Destroy();
    EXPECT_EQ(v.GetAllocator(), nullptr);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
    // Nothing left to allocate from: a failure, not a crash.
    EXPECT_EQ(v.Extend(4), nullptr);
    // Append reports the lost heap with the same panic as an exhausted one.
    EXPECT_EQ(PanicText([&] { v.Append(4); }), kTransactionFailed);
}

TEST(PODVector, TypedAccessChecksItsBounds) {
    ZKTest::BufferHeap heap(4096);
    PODVector<zk_int32> v(heap.get());
    EXPECT_EQ(PanicText([&] { v.front(); }), "PODVector<T>: out of range");
    EXPECT_EQ(PanicText([&] { v.back(); }), "PODVector<T>: out of range");
    for (zk_int32 i = 0; i < 5; ++i) v.push_back(i * 10);
    EXPECT_EQ(v.size(), 5u);
    EXPECT_EQ(v.at(4), 40);
    EXPECT_EQ(v.front(), 0);
    EXPECT_EQ(v.back(), 40);
    // The index equal to the size is the first one refused.
    EXPECT_EQ(PanicText([&] { v.at(5); }), "PODVector<T>: out of range");

    // An element of the vector itself, pushed while the storage moves.
    v.Compact(0);
    ASSERT_EQ(v.capacity(), v.size());
    // The vector is full, so the argument refers into storage that this call replaces. The value
    // 10 has to be secured before the old block goes.
    v.push_back(v[1]);
    // Inserting at the front shifts every element, including the one the argument refers to, and
    // the value put in must still be the old last element, 10.
    v.insert(v.begin(), v.back());
    EXPECT_EQ(std::vector<zk_int32>(v.begin(), v.end()), (std::vector<zk_int32>{10, 0, 10, 20, 30, 40, 10}));

    v.erase(v.begin() + 1, v.begin() + 3);
    v.pop_back();
    EXPECT_EQ(std::vector<zk_int32>(v.begin(), v.end()), (std::vector<zk_int32>{10, 20, 30, 40}));
    // Elements added by resize are zero.
    v.resize(6);
    EXPECT_EQ(v[5], 0);

    ZKTest::BufferHeap tight(128, 5001);
    PODVector<zk_int32> small(tight.get());
    EXPECT_TRUE(small.TryPushBack(1));
    // 1000 elements need 4000 bytes from a 128-byte heap. The failure leaves the one stored
    // element in place.
    EXPECT_FALSE(small.TryResizeElements(1000));
    EXPECT_EQ(small.size(), 1u);
}

// A struct of plain numbers can be copied byte by byte, so it belongs with the raw byte vector
// although it is a class type.
struct PlainRecord {
    zk_int32 id;
    float weight;
};

TEST(ZKVector, PlainElementsUsePODVectorAndClassesTheStandardVector) {
    static_assert(std::is_base_of_v<PODVector<float>, ZKUT::ZKVector<float>>);
    static_assert(std::is_base_of_v<PODVectorBase, ZKUT::ZKVector<PlainRecord>>);
    static_assert(std::is_base_of_v<std::vector<std::string, ZKStdAllocator<std::string>>, ZKUT::ZKVector<std::string>>);

    ZKTest::BufferHeap heap(4096);
    {
        ZKUT::ZKVector<float> floats(heap.get());
        floats.push_back(1.5f);
        EXPECT_TRUE(heap->IsAllocatedBlock(floats.data()));
        ZKUT::ZKVector<std::string> names(heap.get());
        // Only the array of string objects comes from the test heap; the characters use the
        // string's own allocator. Copying such strings as raw bytes would leave two owners of one
        // buffer, which is why they need the standard vector.
        names.push_back("a name long enough to leave the small-string buffer");
        EXPECT_TRUE(heap->IsAllocatedBlock(names.data()));
        ZKUT::ZKVector<std::string> copy(names);
        EXPECT_EQ(copy[0], names[0]);
    }
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
}

TEST(TryResizeByteVector, FillsGrowsShrinksAndFailsSoftly) {
    ZKTest::BufferHeap heap(1024);
    ZKUT::ByteVector bytes{ZKStdAllocator<zk_uint8>(heap.get())};
    EXPECT_TRUE(ZKUT::TryResizeByteVector(bytes, 4, 0x5A));
    EXPECT_EQ(std::vector<zk_uint8>(bytes.begin(), bytes.end()), std::vector<zk_uint8>(4, 0x5A));
    // Shrinking keeps the leading bytes and has no use for the fill value.
    EXPECT_TRUE(ZKUT::TryResizeByteVector(bytes, 2, 0));
    EXPECT_EQ(bytes.size(), 2u);

    const zk_uint8* storage = bytes.data();
    EXPECT_FALSE(ZKUT::TryResizeByteVector(bytes, 100000, 1));
    EXPECT_EQ(bytes.size(), 2u);
    EXPECT_EQ(bytes.data(), storage);
    // The standard vector rejects this size before it asks for memory, a different failure from an
    // exhausted heap, yet the answer must also be false.
    EXPECT_FALSE(ZKUT::TryResizeByteVector(bytes, bytes.max_size() + 1, 1));
    // A failure inside leaves no transaction open behind it.
    EXPECT_EQ(ZKKR::GetTransactionFlag(), 0);
}

}  // namespace PODVectorTest
