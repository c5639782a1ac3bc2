// The queue set and the service without real reads: requests are caught by scripted transfer
// tasks, and completions are fed straight into the queues as the loader would post them.
#include "Framework/Source/Resource/FileLoadingQueueSet.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightCrypto.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightUtility.h"
#include "ClassLibrary/Resource/TransferTaskManager.h"
#include "ClassLibrary/Resource/ZKResourceInfo.h"
#include "ClassLibrary/Resource/ZKResourceManager.h"
#include "ClassLibrary/Resource/ZKResourceManagerImpl.h"
#include "FileLoadingTestSupport.h"
#include "Framework/Source/Resource/FileLoadingService.h"
#include "Framework/Source/Resource/MapPrefetcher.h"
#include "Fixtures/ScriptedTransferTask.h"

namespace FileLoadingQueueSetTest {

using FileLoadingTestSupport::Calls;
using FileLoadingTestSupport::RecordingOperation;
using FileLoadingTestSupport::ServiceTest;
using ZKTest::ScriptedTransferTask;
namespace RM = ZKRS::ZKResourceManager;

// Posts an event for the operation into queue index as the loader would: the service's reference
// and the pending count were taken when the read was posted.
void Feed(FileLoadingQueueSet& set, zk_int32 index, FileOperation* operation, zk_int32 result, bool posted = true) {
    FileLoadQueueEntry* entry = set.GetEntry(index);
    ASSERT_NE(entry, nullptr);
    if (posted) {
        if (operation != nullptr) operation->AddRef();
        ZKKR::ScopedLock lock(entry->lock);
        ++entry->pendingCount;
    }
    entry->queue->PostEvent(ZKRS::ZKResourceKey(), result, operation);
}

TEST_F(ServiceTest, InitializeBuildsTheHeapTheLoaderAndFourWeightedQueues) {
    const zk_uint32 heapsBefore = AppMemoryManager::GetHeapCount();
    ASSERT_TRUE(Start());
    FileLoadingQueueSet& set = Set();

    // The low-priority heap: on a block of the service allocator, known to the heap manager and
    // listed by the application's memory manager.
    const HeapMemory& lowPriority = set.GetLowPriorityHeap();
    ASSERT_TRUE(lowPriority.IsLive());
    EXPECT_STREQ(lowPriority.GetName(), "LowPriorityFileData");
    EXPECT_EQ(AppMemoryManager::GetHeapCount(), heapsBefore + 1);
    void* block = set.GetLowPriorityAllocator()->Allocate(64);
    EXPECT_EQ(ZKKR::GetAllocatorOf(block), set.GetLowPriorityAllocator());
    set.GetLowPriorityAllocator()->Free(block);

    EXPECT_EQ(ZKEBL::GetCryptoAllocator(), ZKKR::GetFallbackHeap());
    ZKRS::ZKResourceManagerImpl* impl = ZKRS::GetResourceManagerImpl();
    ASSERT_NE(impl, nullptr);
    EXPECT_EQ(impl->GetSlotCount(), 896u);
    EXPECT_EQ(impl->GetFileTaskCount(), 896u);
    EXPECT_EQ(impl->GetStreamTaskCount(), 6u);
    EXPECT_EQ(impl->GetTransferTaskManager()->GetIdleSleep(), 1000u);
    ASSERT_NE(impl->GetTransferTaskManager()->GetThread(), nullptr);
    EXPECT_EQ(impl->GetTransferTaskManager()->GetThread()->GetPriority(), ZKKR::ZKThread::kPriorityTable[2]);
    ASSERT_NE(set.GetEncryptedBinderUtility(), nullptr);
    EXPECT_EQ(RM::GetEncryptedBinderUtility(),
              static_cast<ZKIO::ZKEncryptedBinderLightUtilityInterface*>(set.GetEncryptedBinderUtility()));

    const zk_int32 weights[] = {40, 30, 20, 10};
    for (zk_int32 i = 0; i < 4; ++i) {
        ASSERT_NE(set.GetEntry(i), nullptr);
        ASSERT_NE(set.GetEntry(i)->queue, nullptr);
        EXPECT_EQ(set.GetEntry(i)->queue->GetWeight(), weights[i]);
    }

    service.Finalize();
    EXPECT_FALSE(RM::IsInitialized());
    EXPECT_EQ(ZKEBL::GetCryptoAllocator(), nullptr);
    EXPECT_EQ(AppMemoryManager::GetHeapCount(), heapsBefore);
    ZKCryptoTestSupport::EnsureCryptoReady();
}

TEST_F(ServiceTest, WithoutALowPriorityHeapNothingIsCarved) {
    ASSERT_TRUE(Start(true, 0));
    EXPECT_FALSE(Set().GetLowPriorityHeap().IsLive());
    EXPECT_EQ(Set().GetLowPriorityAllocator(), nullptr);
}

TEST(FileLoadingQueueSetAloneTest, StartReadWithoutQueuesDestroysTheOperationAtOnce) {
    Calls calls;
    FileLoadingQueueSet set;
    RecordingOperation* operation = new (ZKKR::GetFallbackHeap()) RecordingOperation(&calls);
    EXPECT_EQ(set.StartRead(operation, u"title:/a.bin", 0, 0, -1), nullptr);
    EXPECT_EQ(calls.destroyed, 1);
    EXPECT_EQ(set.OpenRead(u"title:/a.bin", 0, 0, -1), nullptr);

    FileLoadingService service;
    operation = new (ZKKR::GetFallbackHeap()) RecordingOperation(&calls);
    EXPECT_EQ(service.StartRead(operation, u"title:/a.bin", 0, 0, -1), nullptr);
    EXPECT_EQ(calls.destroyed, 2);
    EXPECT_FALSE(service.IsBusy());
}

// ---- Completions -------------------------------------------------------------------------------

TEST_F(ServiceTest, EachResultCallsItsCompletionAndLowersThePendingCountWhenFinal) {
    ASSERT_TRUE(Start());
    struct Case {
        zk_int32 result;
        int loaded, cancelled, failed;
        bool final;
    };
    const Case cases[] = {
        {1, 1, 0, 0, true},     {5, 1, 0, 0, true},     {-256, 0, 1, 0, true},  {-247, 0, 0, 0, false},
        {-248, 0, 0, 1, true},  {-255, 0, 0, 1, true},  {-254, 0, 0, 1, true},  {-252, 0, 0, 1, true},
        {-246, 0, 0, 1, true},  {-245, 0, 0, 1, true},  {0, 0, 0, 0, false},    {2, 0, 0, 0, false},
        {3, 0, 0, 0, false},    {6, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        Calls calls;
        RecordingOperation* operation = new (ZKKR::GetFallbackHeap()) RecordingOperation(&calls);
        operation->AddRef();  // the test's own, to look at it afterwards
        Feed(Set(), 1, operation, c.result);
        service.Tick();
        EXPECT_EQ(calls.loaded, c.loaded);
        EXPECT_EQ(calls.cancelled, c.cancelled);
        EXPECT_EQ(calls.failed, c.failed);
        EXPECT_EQ(Set().GetPendingCount(1), c.final ? 0 : 1);
        EXPECT_EQ(service.IsBusy(), !c.final);
        EXPECT_EQ(operation->IsFinished(), c.final);
        EXPECT_EQ(operation->GetResult(), c.final ? c.result : 0);  // only the final code is kept
        EXPECT_EQ(operation->GetRefCount(), c.final ? 1 : 2);
        if (!c.final) {
            // The read goes on; its final event comes later.
            Feed(Set(), 1, operation, -256, false);
            service.Tick();
            EXPECT_EQ(Set().GetPendingCount(1), 0);
        }
        // Without a request there is never data, whatever the result; only a cancelled read
        // does not count as failed.
        EXPECT_EQ(operation->GetData(), nullptr);
        EXPECT_EQ(operation->GetSize(), 0);
        EXPECT_EQ(operation->HasFailed(), c.loaded + c.failed == 1);
        operation->Unref();
        EXPECT_EQ(calls.destroyed, 1);
    }
}

struct Owner {
    void OnRead(void* data, zk_uint64 size, void* user) {
        ++calls;
        lastData = data;
        lastSize = size;
        lastUser = user;
    }
    int calls = 0;
    void* lastData = nullptr;
    zk_uint64 lastSize = 99;
    void* lastUser = nullptr;
};
typedef TFileReadOperationCb<Owner, void*> OwnerOperation;

TEST_F(ServiceTest, ACompletionForAReleasedOwnerCallsNobodyAndStillLowersTheCount) {
    ASSERT_TRUE(Start());
    Owner owner;
    int user = 0;
    OwnerOperation* operation = new (ZKKR::GetFallbackHeap()) OwnerOperation(&owner, &user, &Owner::OnRead);
    operation->AddRef();
    Feed(Set(), 0, operation, 1);
    operation->Cancel();  // the owner lets go before the tick
    EXPECT_EQ(operation->GetOwner(), nullptr);
    operation->Unref();
    service.Tick();
    EXPECT_EQ(owner.calls, 0);
    EXPECT_EQ(Set().GetPendingCount(0), 0);
    EXPECT_FALSE(service.IsBusy());

    // A failure reaches a present owner once, without data, with its user value.
    operation = new (ZKKR::GetFallbackHeap()) OwnerOperation(&owner, &user, &Owner::OnRead);
    Feed(Set(), 2, operation, -252);
    service.Tick();
    EXPECT_EQ(owner.calls, 1);
    EXPECT_EQ(owner.lastData, nullptr);
    EXPECT_EQ(owner.lastSize, 0u);
    EXPECT_EQ(owner.lastUser, &user);
}

// A completion that starts another read, into a queue the tick has already drained: the service
// is still busy with it after that tick, so WaitUntilIdle and the shutdown wait for it.
struct Chainer {
    void OnRead(void*, zk_uint64, void*) {
        // A read of no path: it ends by its own event, without the file system.
        next = service->OpenRead(u"", kFileReadHighPriority, 0, -1);
        if (next != nullptr) next->AddRef();
    }
    FileLoadingService* service = nullptr;
    FileReadOperation* next = nullptr;
};

// Only the per-frame update counts idle frames; the ticks that waits pump through do not.
TEST_F(ServiceTest, IdleFramesCountOnlyInTheFrameUpdateAndAPendingLoadResetsThem) {
    ASSERT_TRUE(Start());
    for (int frame = 0; frame < 3; ++frame) service.Update();
    EXPECT_EQ(service.GetIdleFrameCount(), 3u);
    service.Tick();
    service.WaitUntilIdle();
    EXPECT_EQ(service.GetIdleFrameCount(), 3u);

    Calls calls;
    RecordingOperation* pending = new (ZKKR::GetFallbackHeap()) RecordingOperation(&calls);
    Feed(Set(), 0, pending, -247);  // a main-queue read still going on
    service.Update();
    EXPECT_EQ(service.GetIdleFrameCount(), 0u);
    Feed(Set(), 0, pending, 1, false);
    ASSERT_TRUE(Drain());
    service.Update();
    EXPECT_EQ(service.GetIdleFrameCount(), 1u);
    EXPECT_EQ(calls.loaded, 1);

    EXPECT_EQ(service.GetArchiveSet(), -1);  // the flag byte before anyone set it
    service.SetFlag(false);
    EXPECT_EQ(service.GetArchiveSet(), 0);
    EXPECT_FALSE(service.GetReservedQuery());
}

TEST_F(ServiceTest, AReadStartedByACompletionKeepsTheServiceBusy) {
    ASSERT_TRUE(Start());
    Chainer chainer{&service};
    auto* first = new (ZKKR::GetFallbackHeap()) TFileReadOperationCb<Chainer, void*>(&chainer, nullptr, &Chainer::OnRead);
    Feed(Set(), 1, first, -254);
    service.Tick();
    ASSERT_NE(chainer.next, nullptr);
    EXPECT_EQ(Set().GetPendingCount(0), 1);
    EXPECT_TRUE(service.IsBusy());
    EXPECT_TRUE(Set().IsMainQueueBusy());
    ASSERT_TRUE(Drain());
    EXPECT_TRUE(chainer.next->IsFinished());
    chainer.next->Unref();
}

TEST_F(ServiceTest, AMissingOperationStillLowersTheCountWhichNeverGoesBelowZero) {
    ASSERT_TRUE(Start());
    Feed(Set(), 1, nullptr, 1);
    Feed(Set(), 1, nullptr, -252);
    EXPECT_EQ(Set().GetPendingCount(1), 2);
    service.Tick();
    EXPECT_EQ(Set().GetPendingCount(1), 0);

    // A final event nobody counted: the count stays at 0.
    Feed(Set(), 1, nullptr, 1, false);
    service.Tick();
    EXPECT_EQ(Set().GetPendingCount(1), 0);
    EXPECT_FALSE(service.IsBusy());
}

// An event can outlive its operation (a client that destroyed it while the read was queued): the
// dead marker keeps the service from calling into it or letting go of it again.
TEST_F(ServiceTest, AnEventForADestroyedOperationCallsNothingAndStillLowersTheCount) {
    ASSERT_TRUE(Start());
    for (const zk_int32 result : {1, -256, -252}) {
        SCOPED_TRACE(result);
        Calls calls;
        alignas(RecordingOperation) unsigned char buffer[sizeof(RecordingOperation)];
        RecordingOperation* operation = new (buffer) RecordingOperation(&calls);
        ASSERT_TRUE(FileOperation::IsAlive(operation));
        operation->~RecordingOperation();
        ASSERT_FALSE(FileOperation::IsAlive(operation));
        {
            FileLoadQueueEntry* entry = Set().GetEntry(1);
            ZKKR::ScopedLock lock(entry->lock);
            ++entry->pendingCount;
        }
        Feed(Set(), 1, operation, result, false);
        service.Tick();
        EXPECT_EQ(calls.Total(), 0);
        EXPECT_EQ(calls.destroyed, 1);
        EXPECT_EQ(Set().GetPendingCount(1), 0);
        EXPECT_FALSE(service.IsBusy());
    }
}

TEST_F(ServiceTest, BusyFlagsFollowThePendingCountsAndWaitStopsWhenNothingIsOutstanding) {
    ASSERT_TRUE(Start());
    Calls calls;
    RecordingOperation* low = new (ZKKR::GetFallbackHeap()) RecordingOperation(&calls);
    Feed(Set(), 3, low, -247);  // a prefetch-queue read still going on
    service.Update();
    EXPECT_TRUE(service.IsBusy());
    EXPECT_FALSE(Set().IsMainQueueBusy());
    EXPECT_TRUE(service.HasPrefetchPending());
    EXPECT_FALSE(Set().PrefetchFile(u"gamedata:/map/m10.bin", 10));
    // The map prefetcher's default service asks the running file loading service.
    ASSERT_EQ(GetFileLoadingService(), &service);
    EXPECT_TRUE(MapPrefetcher::GetService()->HasPrefetchPending());
    EXPECT_EQ(service.GetIdleFrameCount(), 1u);

    RecordingOperation* main = new (ZKKR::GetFallbackHeap()) RecordingOperation(&calls);
    Feed(Set(), 1, main, -247);
    service.Update();
    EXPECT_TRUE(Set().IsMainQueueBusy());
    EXPECT_EQ(service.GetIdleFrameCount(), 0u);

    Feed(Set(), 1, main, -252, false);
    Feed(Set(), 3, low, 5, false);
    ASSERT_TRUE(Drain());
    service.WaitUntilIdle();
    EXPECT_FALSE(service.IsBusy());
    EXPECT_FALSE(service.HasPrefetchPending());
    EXPECT_FALSE(MapPrefetcher::GetService()->HasPrefetchPending());
    EXPECT_EQ(calls.failed, 1);
    EXPECT_EQ(calls.loaded, 1);
    EXPECT_EQ(calls.destroyed, 2);

    // An operation that was never posted: Wait finds nothing outstanding and returns.
    RecordingOperation* idle = new (ZKKR::GetFallbackHeap()) RecordingOperation(&calls);
    idle->AddRef();
    idle->Wait();
    EXPECT_FALSE(idle->IsFinished());
    idle->Unref();
}

// A path the class library cannot post (empty or null) gets no event of the loader; the read
// must still end, or Wait and WaitUntilIdle never return.
TEST_F(ServiceTest, AReadOfNoPathEndsAsAFailure) {
    ASSERT_TRUE(Start());
    for (const zk_wchar* path : {static_cast<const zk_wchar*>(u""), static_cast<const zk_wchar*>(nullptr)}) {
        SCOPED_TRACE(path == nullptr ? "null" : "empty");
        Calls calls;
        RecordingOperation* operation = new (ZKKR::GetFallbackHeap()) RecordingOperation(&calls);
        ASSERT_EQ(service.StartRead(operation, path, 0, 0, -1), operation);
        service.Tick();
        EXPECT_EQ(calls.failed, 1);
        EXPECT_EQ(Set().GetPendingCount(1), 0);
        EXPECT_FALSE(service.IsBusy());
        if (calls.Total() == 0) {
            // Without its own end the read would hold the teardown's WaitUntilIdle for ever.
            Feed(Set(), 1, operation, -256, false);
            service.Tick();
        }
        EXPECT_EQ(calls.destroyed, 1);
    }
}

// ---- Requests as the loader receives them ------------------------------------------------------

// Scripted tasks catch every request the loader takes and end it cancelled.
class RequestCaptureTest : public ServiceTest {
protected:
    struct Seen {
        zk_int32 weight;
        zk_uint8 flags;
        ZKKR::ZKAllocator* allocator;
        zk_uint32 alignment;
        zk_int64 start;
        zk_int64 end;
        void* userData;
    };

    void SetUp() override {
        ServiceTest::SetUp();
        const auto kind = ZKRSD::TransferTaskPool::KindOf<ScriptedTransferTask>();
        ZKRS::ZKResourceManagerImpl::SetTaskKinds(kind, kind);
        ScriptedTransferTask::onInitialize = [this](ScriptedTransferTask& task, const ZKRSD::TransferTaskEntry& entry) {
            task.Configure(ScriptedTransferTask::Script{}, 0, nullptr);
            const ZKRS::ZKResourceRequest& request = *entry.request;
            auto* queue = static_cast<ZKRS::ZKResourceFileLoadEventQueue*>(entry.queue);
            {
                std::lock_guard<std::mutex> lock(mutex);
                seen.push_back(Seen{queue->GetWeight(), request.flags, request.allocator, request.alignment,
                                    request.start, request.end, request.userData});
            }
            ZKRS::ZKResourceManagerImpl* manager = entry.manager;
            ZKRS::ZKResourceInfo* info = entry.info;
            const ZKRS::ZKResourceKey key = request.key;
            void* userData = request.userData;
            task.onFinished = [=](ScriptedTransferTask&, zk_int32) {
                queue->PostEvent(key, ZKRS::kLoadResultCancelled, userData);
                manager->MarkTaskDone(info);
            };
        };
    }
    void TearDown() override {
        ServiceTest::TearDown();
        ScriptedTransferTask::onInitialize = nullptr;
        RestoreTaskKinds();
    }
    static void RestoreTaskKinds() { ZKRS::ZKResourceManagerImpl::ResetTaskKinds(); }

    // Reads one path with the flags and range and answers what the loader received.
    Seen ReadOnce(zk_uint32 flags, zk_int32 offset, zk_int32 length) {
        Calls calls;
        RecordingOperation* operation = new (ZKKR::GetFallbackHeap()) RecordingOperation(&calls);
        EXPECT_EQ(service.StartRead(operation, u"title:/request.bin", flags, offset, length), operation);
        EXPECT_TRUE(Drain());
        EXPECT_EQ(calls.cancelled, 1);
        EXPECT_EQ(calls.destroyed, 1);
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(seen.size(), 1u);
        Seen last = seen.empty() ? Seen{} : seen.back();
        EXPECT_EQ(last.userData, static_cast<void*>(static_cast<FileOperation*>(operation)));
        seen.clear();
        return last;
    }

    std::mutex mutex;
    std::vector<Seen> seen;
};

TEST_F(RequestCaptureTest, FlagsChooseQueueAllocatorAndRequestFlags) {
    ASSERT_TRUE(Start());
    ZKKR::ZKAllocator* data = heaps.fileData.Allocator();
    ZKKR::ZKAllocator* global = heaps.global.Allocator();
    ZKKR::ZKAllocator* low = Set().GetLowPriorityAllocator();
    ASSERT_NE(low, nullptr);
    struct Case {
        zk_uint32 flags;
        zk_int32 weight;
        ZKKR::ZKAllocator* allocator;
        zk_uint8 requestFlags;
    };
    const Case cases[] = {
        {0x00, 30, data, 0xFF},  {0x20, 40, data, 0xFF},   {0x10, 20, low, 0xFF},   {0x30, 20, low, 0xFF},
        {0x40, 30, global, 0xFF}, {0x50, 20, global, 0xFF}, {0x100, 30, data, 0xFF}, {0x01, 30, data, 0x80},
        {0x04, 30, data, 0x09},  {0x08, 30, data, 0x02},   {0x0D, 30, data, 0x8B},  {0x21, 40, data, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const Seen seen = ReadOnce(c.flags, 0, -1);
        EXPECT_EQ(seen.weight, c.weight);
        EXPECT_EQ(seen.allocator, c.allocator);
        EXPECT_EQ(seen.flags, c.requestFlags);
        EXPECT_EQ(seen.alignment, 128u);
    }
}

TEST_F(RequestCaptureTest, AlternativeFlagWithoutAnAlternativeAllocatorKeepsTheQueuesOwn) {
    ASSERT_TRUE(Start(false));
    EXPECT_EQ(ReadOnce(0x40, 0, -1).allocator, heaps.fileData.Allocator());
    EXPECT_EQ(ReadOnce(0x50, 0, -1).allocator, Set().GetLowPriorityAllocator());
}

TEST_F(RequestCaptureTest, OffsetAndLengthBecomeTheRequestRange) {
    ASSERT_TRUE(Start());
    struct Case {
        zk_int32 offset, length;
        zk_int64 start, end;
    };
    const Case cases[] = {{0, -1, 0, 0}, {100, 50, 100, 150}, {-5, -1, 0, 0}, {0x7FFFFFF0, 0x100, 0x7FFFFFF0, 0x800000F0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const Seen seen = ReadOnce(0, c.offset, c.length);
        EXPECT_EQ(seen.start, c.start);
        EXPECT_EQ(seen.end, c.end);
    }
}

// A whole-file length can only start at byte 0: from further in the read names no range, never
// reaches the loader and ends failed, not "complete" with no bytes.
TEST_F(RequestCaptureTest, ANegativeLengthFromAnOffsetFailsWithoutReachingTheLoader) {
    ASSERT_TRUE(Start());
    for (const zk_int32 offset : {1, 100}) {
        SCOPED_TRACE(offset);
        Calls calls;
        RecordingOperation* operation = new (ZKKR::GetFallbackHeap()) RecordingOperation(&calls);
        ASSERT_EQ(service.StartRead(operation, u"title:/request.bin", 0, offset, -1), operation);
        EXPECT_EQ(Set().GetPendingCount(1), 1);
        ASSERT_TRUE(Drain());
        EXPECT_EQ(calls.failed, 1);
        EXPECT_EQ(calls.Total(), 1);
        EXPECT_EQ(calls.destroyed, 1);
        EXPECT_EQ(Set().GetPendingCount(1), 0);
    }
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_TRUE(seen.empty());
}

}  // namespace FileLoadingQueueSetTest
