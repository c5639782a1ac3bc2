/*
 * Checks the resource record on its own, with fakes in place of the stream queue and the service
 * that is told about releases. A record combines load state, flag bits, a reference count and an
 * output, which is either one buffer or a list of stream buffers, oldest first. The tests fill a
 * record, then lock, release or reset it, and read from the fakes what was handed back. Dropping
 * the last reference ties these together: it returns the listed buffers and notifies the service
 * exactly once.
 */
#include "ClassLibrary/Resource/ZKResourceInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>

#include "Fixtures/BufferHeap.h"
#include "Fixtures/PanicText.h"
#include "ResourceTestSupport.h"

namespace ZKResourceInfoTest {

using namespace ResourceTestSupport;
using ZKRS::ZKResourceInfo;

// Every operation returns the value it leaves behind, not the one it found: 0x0F And 0x3C gives
// 0x0C, and Or 0x01 then gives 0x0D. DecrementIfPositive stops at 0 where Decrement would go on to
// -1.
TEST(LockedInteger, EachOperationLeavesItsValue) {
    ZKRS::LockedInteger value(5);
    EXPECT_EQ(value.Get(), 5);
    EXPECT_EQ(value.Add(3), 8);
    EXPECT_EQ(value.Subtract(10), -2);
    value.Set(0x0F);
    EXPECT_EQ(value.And(0x3C), 0x0C);
    EXPECT_EQ(value.Or(0x01), 0x0D);
    EXPECT_EQ(value.Increment(), 0x0E);
    EXPECT_EQ(value.Decrement(), 0x0D);
    value.Set(1);
    EXPECT_EQ(value.DecrementIfPositive(), 0);
    EXPECT_EQ(value.DecrementIfPositive(), 0);
    EXPECT_EQ(value.Get(), 0);
}

TEST(ZKResourceInfo, ResetGivesAFreeRecord) {
    FakeStreamQueue queue;
    ZKResourceInfo info;
    static const zk_wchar path[] = u"title:/a.bin";
    info.SetKey(ZKRS::ZKResourceKey{path, 1, 2, &info});
    info.SetRequestFlags(0x80);
    info.AddRef();
    info.MarkLoading();
    info.SetCancelled();
    info.SetStream(true);
    info.SetStreamQueue(&queue);
    // The queue's address merely serves as some non-null buffer.
    info.AppendOutput(&queue, 4);
    info.MarkTaskDoneFlag();

    info.Reset();
    // A free record has all request flag bits set, not cleared.
    EXPECT_EQ(info.GetRequestFlags(), 0xFF);
    const ZKRS::ZKResourceKey key = info.GetKey();
    ASSERT_NE(key.path, nullptr);
    EXPECT_EQ(key.path[0], 0);
    // The path is a shared empty string instead of null, so a free record's key can be read
    // without a null check.
    EXPECT_EQ(key.path, ZKResourceInfo::GetEmptyPath());
    EXPECT_EQ(key.start, 0u);
    EXPECT_EQ(key.end, 0u);
    EXPECT_EQ(key.info, nullptr);
    EXPECT_FALSE(info.IsReferenced());
    EXPECT_EQ(info.GetLoadState(), ZKResourceInfo::kLoadNone);
    EXPECT_FALSE(info.IsCancelled());
    EXPECT_EQ(info.GetStateFlags(), 0);
    EXPECT_EQ(info.GetStreamQueue(), nullptr);
    EXPECT_EQ(info.GetStreamOutputCount(), 0u);
    EXPECT_EQ(info.GetOutputBuffer(), nullptr);
    EXPECT_TRUE(queue.returned.empty());  // dropped, not returned
}

TEST(ZKResourceInfo, AStreamReportsItsOldestBufferAndHandsItBackWhenUnlocked) {
    FakeStreamQueue queue;
    ZKResourceInfo info;
    char older[8], newer[16];
    info.SetStream(true);
    info.SetStreamQueue(&queue);
    info.AppendOutput(older, sizeof older);
    info.AppendOutput(newer, sizeof newer);
    EXPECT_EQ(info.GetOutputSize(), sizeof older);
    EXPECT_EQ(info.GetFirstListedBuffer(), older);

    EXPECT_EQ(info.LockOutput(), older);
    EXPECT_TRUE(info.IsOutputLocked());
    // Unlocking is what returns the buffer to the queue and takes it off the list. The newer one
    // then becomes the current output, and the reported size goes from 8 to 16.
    info.UnlockOutput();
    EXPECT_FALSE(info.IsOutputLocked());
    EXPECT_EQ(queue.returned, std::vector<void*>{older});
    EXPECT_EQ(info.GetOutputSize(), sizeof newer);
    EXPECT_EQ(info.GetOutputBuffer(), newer);

    info.DiscardFirstListed();  // handed over without going back to the queue
    EXPECT_TRUE(info.ClientOwnsOutput());
    EXPECT_EQ(info.GetStreamOutputCount(), 0u);
    EXPECT_EQ(queue.returned.size(), 1u);
}

// A client-owned buffer survives the release and stays recorded, so one extra block remains on the
// heap. Otherwise the block is freed and the record's pointer and size are cleared.
TEST(ZKResourceInfo, ReleasingAFileOutputFreesItUnlessTheClientOwnsIt) {
    ZKTest::BufferHeap heap(16 * 1024, 5134);
    const zk_uint32 blocksBefore = heap->GetAllocatedBlockCount();
    for (bool clientOwned : {true, false}) {
        ZKResourceInfo info;
        void* buffer = heap->Allocate(256);
        info.SetOutput(buffer, 256);
        if (clientOwned) info.SetClientOwnsOutput();
        info.ReleaseOutput();
        EXPECT_EQ(info.GetOutputBuffer(), clientOwned ? buffer : nullptr);
        EXPECT_EQ(info.GetOutputSize(), clientOwned ? 256u : 0u);
        EXPECT_EQ(heap->GetAllocatedBlockCount(), blocksBefore + (clientOwned ? 1 : 0));
        // Frees the block the client kept, so that the second round starts from blocksBefore
        // again.
        if (clientOwned) heap->Free(buffer);
    }
}

TEST(ZKResourceInfo, ReleasingStreamOutputNeedsABufferAndAQueue) {
    ZKResourceInfo noBuffer;
    // This record lacks both buffer and queue, and the panic names the buffer, so that check comes
    // first.
    noBuffer.AppendOutput(nullptr, 4);
    EXPECT_EQ(ZKTest::PanicText([&] { noBuffer.ReleaseOutput(); }), "OutputBuffer is NULL...");
    ZKResourceInfo noQueue;
    char block[4];
    noQueue.AppendOutput(block, 4);
    EXPECT_EQ(ZKTest::PanicText([&] { noQueue.ReleaseOutput(); }), "OutputBuffer Host is NULL...");
    // A release that panicked must leave the buffer listed, or it would be lost.
    EXPECT_EQ(noQueue.GetStreamOutputCount(), 1u);
}

TEST(ZKResourceInfo, TheLastReferenceStartsTheReleaseOnce) {
    FakeInfoService service;
    FakeStreamQueue queue;
    ZKResourceInfo info;
    char a[4], b[4];
    info.SetStream(true);
    info.SetStreamQueue(&queue);
    info.AppendOutput(a, 4);
    info.AppendOutput(b, 4);
    info.AddRef();
    info.AddRef();
    // Two references are held, so this one leaves 1 and must notify nobody.
    info.Release();
    EXPECT_EQ(service.releases.load(), 0);
    info.Release();
    EXPECT_EQ(service.releases.load(), 1);
    EXPECT_EQ(info.GetStateFlags() & ZKResourceInfo::kReleaseStarted, ZKResourceInfo::kReleaseStarted);
    // The stream's remaining buffers went back, oldest first, marked as handed over.
    EXPECT_EQ(queue.returned, (std::vector<void*>{a, b}));
    EXPECT_TRUE(info.ClientOwnsOutput());
    info.Release();  // below zero: nothing more
    EXPECT_EQ(service.releases.load(), 1);
    EXPECT_EQ(info.GetReferenceCount(), 0);
}

TEST(ZKResourceInfo, TwoThreadsDroppingTheLastReferencesReleaseOnce) {
    FakeInfoService service;
    ZKResourceInfo info;
    for (int round = 1; round <= 200; ++round) {
        // Clears the release-started mark of the previous round; with it still set, this round's
        // release would not count.
        info.Reset();
        info.AddRef();
        info.AddRef();
        std::atomic<int> ready{0};
        auto drop = [&] {
            ready.fetch_add(1);
            // Both threads spin here until the other has arrived, so the two releases overlap as
            // closely as possible. Just one of them may see the count reach zero.
            while (ready.load() < 2) {
            }
            info.Release();
        };
        std::thread first(drop), second(drop);
        first.join();
        second.join();
        // The service's count runs on across rounds, so it must equal the round number: a double
        // release shows as too many, a missed one as too few.
        ASSERT_EQ(service.releases.load(), round);
    }
}

TEST(ZKResourceInfo, DestroyingAReferencedInfoPanics) {
    // Raw storage lets the test call the destructor by hand; a plain local would be destroyed a
    // second time at the end of the scope.
    alignas(ZKResourceInfo) unsigned char storage[sizeof(ZKResourceInfo)];
    ZKResourceInfo* info = new (storage) ZKResourceInfo();
    info->AddRef();
    char block[4];
    info->AppendOutput(block, 4);
    EXPECT_EQ(ZKTest::PanicText([&] { info->~ZKResourceInfo(); }), "Resource is deleted where it is still referenced.");
    // Built anew in the same storage with no reference taken, to show that the panic depends on
    // the count.
    ZKResourceInfo* unreferenced = new (storage) ZKResourceInfo();
    EXPECT_EQ(ZKTest::PanicText([&] { unreferenced->~ZKResourceInfo(); }), "(no panic)");
}

TEST(ZKResourceInfo, DoneAndFlagBitsAreKeptApart) {
    ZKResourceInfo info;
    info.MarkLoading();
    EXPECT_EQ(info.GetLoadState(), ZKResourceInfo::kLoadLoading);
    EXPECT_FALSE(info.IsDone());
    info.MarkTaskDoneFlag();
    info.MarkUserReleasedFlag();
    info.SetStreamEnded(true);
    info.SetDone(true);
    info.WaitUntilDone();  // finished: returns at once
    EXPECT_TRUE(info.IsSucceeded());
    EXPECT_TRUE(info.IsTaskDone());
    EXPECT_TRUE(info.IsUserReleased());
    EXPECT_TRUE(info.IsStreamEnded());
    EXPECT_FALSE(info.IsStream());
    // The stream bit is absent: marking a stream as ended does not make the record a stream.
    EXPECT_EQ(info.GetStateFlags(), ZKResourceInfo::kSucceeded | ZKResourceInfo::kStreamEnded |
                                        ZKResourceInfo::kTaskDone | ZKResourceInfo::kUserReleased);
    // Finishing again as failed must take the success bit back, not just leave it from the earlier
    // call.
    info.SetDone(false);
    EXPECT_FALSE(info.IsSucceeded());
}

}  // namespace ZKResourceInfoTest
