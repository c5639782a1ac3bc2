#include "Framework/Source/Resource/FileLoadingQueueSet.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightCrypto.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightUtility.h"
#include "ClassLibrary/Resource/ZKResourceLoadEvent.h"
#include "ClassLibrary/Resource/ZKResourceLoadEventQueue.h"
#include "ClassLibrary/Resource/ZKResourceManager.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/FileOperation.h"

namespace FileLoadingQueueSetDetail {

// The loader thread's priority and its idle sleep between passes.
constexpr zk_int32 kLoaderThreadPriority = 2;
constexpr zk_uint32 kLoaderIdleSleepMicroseconds = 1000;
constexpr zk_int32 kIdleWaitMicroseconds = 100;
constexpr const char* kLowPriorityHeapName = "LowPriorityFileData";

void LowerPending(FileLoadQueueEntry& entry) {
    ZKKR::ScopedLock lock(entry.lock);
    if (entry.pendingCount > 0) --entry.pendingCount;
}

}  // namespace FileLoadingQueueSetDetail

constexpr zk_int32 FileLoadingQueueSet::kQueueWeights[kQueueCount];

FileLoadingQueueSet::FileLoadingQueueSet()
    : m_allocator(nullptr),
      m_dataAllocator(nullptr),
      m_alternativeDataAllocator(nullptr),
      m_lowPriorityHeap(ZKKR::ZKHeapManager::NewHeapId()),
      m_lowPriorityHeapSize(0),
      m_lowPriorityBlock(nullptr),
      m_entries(nullptr),
      m_busy(false),
      m_mainQueueBusy(false),
      m_binderUtility(nullptr) {}

FileLoadingQueueSet::~FileLoadingQueueSet() {
    if (m_allocator != nullptr) Shutdown();
}

bool FileLoadingQueueSet::Initialize(ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* dataAllocator,
                                     ZKKR::ZKAllocator* alternativeDataAllocator, zk_uint32 lowPriorityHeapSize) {
    namespace RM = ZKRS::ZKResourceManager;
    using namespace FileLoadingQueueSetDetail;
    m_allocator = allocator;
    m_dataAllocator = dataAllocator;
    m_alternativeDataAllocator = alternativeDataAllocator;

    if (lowPriorityHeapSize != 0) {
        m_lowPriorityHeapSize = lowPriorityHeapSize;
        m_lowPriorityBlock = allocator->Allocate(lowPriorityHeapSize);
        // Without its block the low-priority reads share the data allocator, as with size 0.
        if (m_lowPriorityBlock != nullptr) {
            if (m_lowPriorityHeap.CreateOnBuffer(m_lowPriorityBlock, lowPriorityHeapSize, kLowPriorityHeapName)) {
                AppMemoryManager::RegisterHeap(&m_lowPriorityHeap);
            } else {
                allocator->Free(m_lowPriorityBlock);
                m_lowPriorityBlock = nullptr;
            }
        }
    }

    ZKEBL::InitializeCrypto(allocator);

    // A loader that cannot start leaves the queues missing: every read is then refused at once.
    if (!RM::Initialize(allocator, 0, 0, kResourceSlotCount, kFileTaskCount, kStreamTaskCount)) return false;
    RM::SetLoaderThreadPriority(kLoaderThreadPriority, kLoaderIdleSleepMicroseconds);

    m_binderUtility = new (allocator) ZKEBL::ZKEncryptedBinderLightUtility();
    RM::SetEncryptedBinderUtility(m_binderUtility);

    void* block = allocator->AllocateAligned(sizeof(FileLoadQueueEntry) * kQueueCount, 8);
    if (block == nullptr) return false;
    m_entries = static_cast<FileLoadQueueEntry*>(block);
    for (zk_int32 i = 0; i < kQueueCount; ++i) {
        FileLoadQueueEntry* entry = new (&m_entries[i]) FileLoadQueueEntry();
        entry->lock.Create();
    }
    for (zk_int32 i = 0; i < kQueueCount; ++i) {
        m_entries[i].queue = RM::CreateFileLoadEventQueue();
        if (m_entries[i].queue != nullptr) m_entries[i].queue->SetWeight(kQueueWeights[i]);
    }
    return true;
}

FileReadOperation* FileLoadingQueueSet::StartRead(FileReadOperation* operation, const zk_wchar* path,
                                                  zk_uint32 readFlags, zk_int32 offset, zk_int32 length) {
    if (operation == nullptr) return nullptr;
    ZKKR::ZKAllocator* allocator = m_dataAllocator;
    zk_int32 index = 1;
    if (readFlags & kFileReadLowPriority) {
        index = 2;
        if (m_lowPriorityHeap.IsLive()) allocator = m_lowPriorityHeap.GetAllocator();
    } else if (readFlags & kFileReadHighPriority) {
        index = 0;
    }
    if ((readFlags & kFileReadAlternativeHeap) && m_alternativeDataAllocator != nullptr)
        allocator = m_alternativeDataAllocator;

    if (m_entries == nullptr || m_entries[index].queue == nullptr) {
        // Nobody holds the operation yet, so it goes without its count.
        operation->DeleteSelf();
        return nullptr;
    }
    FileLoadQueueEntry& entry = m_entries[index];

    operation->AddRef();
    ZKRS::ZKResourceFileRequest request(path, static_cast<FileOperation*>(operation));
    request.allocator = allocator;
    request.alignment = kOutputAlignment;
    // A negative length means the whole file, which only a read from the start can be; from
    // further in it names no range the loader knows, and it would end "complete" with no bytes.
    bool refused = !request.IsValid();
    if (length >= 0) {
        request.start = offset;
        request.end = static_cast<zk_int64>(offset) + length;
    } else if (offset > 0) {
        refused = true;
    }
    if (readFlags & (kFileReadDcx | kFileReadOriginal | kFileReadNoPatch)) {
        zk_uint8 flags = 0;
        if (readFlags & kFileReadDcx) flags |= ZKRS::kRequestFlagDcx;
        if (readFlags & kFileReadOriginal) flags |= ZKRS::kRequestFlagNoCacheWrite | ZKRS::kRequestFlagReadOriginal;
        if (readFlags & kFileReadNoPatch) flags |= ZKRS::kRequestFlagNoPatch;
        request.flags = flags;
    }

    ZKRS::ZKResourceFileHandle handle;
    {
        ZKKR::ScopedLock lock(entry.lock);
        // The loader takes no request without a path and would send no event for it: such a
        // read, like one of no valid range, ends here as a failed open, so that nothing waits for
        // it for ever.
        if (refused)
            entry.queue->PostEvent(request.key, ZKRS::kLoadResultOpenFailed, request.userData);
        else
            handle = entry.queue->PostFileRequest(request);
        entry.posted = true;
        ++entry.pendingCount;
    }
    operation->Attach(path, offset, handle);
    m_outstanding.push_back(OutstandingRead{operation, index, 0, false, false});
    m_busy = true;
    return operation;
}

FileReadOperation* FileLoadingQueueSet::OpenRead(const zk_wchar* path, zk_uint32 readFlags, zk_int32 offset,
                                                 zk_int32 length) {
    if (m_allocator == nullptr) return nullptr;
    FileReadOperation* operation = new (m_allocator) FileReadOperation();
    if (operation == nullptr) return nullptr;
    return StartRead(operation, path, readFlags, offset, length);
}

bool FileLoadingQueueSet::Complete(FileOperation* operation, zk_int32 result) {
    // Events before the final one (progress, a buffer not yet available) leave the read going.
    if (!ZKRS::IsLoadFinal(result)) return false;
    for (auto it = m_outstanding.begin(); it != m_outstanding.end(); ++it) {
        if (static_cast<FileOperation*>(it->operation) != operation) continue;
        const bool givenUp = it->givenUp;
        m_outstanding.erase(it);
        if (!givenUp) break;
        // Its operation failed already and its count went down when it was given up.
        operation->Unref();
        return false;
    }
    // A read refused for want of a slot (-248) never started and gets no other event: it ends here
    // as a failure, like every other negative result but the loader's cancellation.
    if (FileOperation::IsAlive(operation)) {
        operation->SetResult(result);
        if (ZKRS::IsLoadSucceeded(result))
            operation->OnLoaded();
        else if (result == ZKRS::kLoadResultCancelled)
            operation->OnCancelled();
        else
            operation->OnFailed();
        operation->Unref();
    }
    return true;
}

zk_int32 FileLoadingQueueSet::DrainQueue(FileLoadQueueEntry& entry) {
    {
        ZKKR::ScopedLock lock(entry.lock);
        if (entry.posted) {
            if (entry.queue != nullptr) entry.queue->Kick();
            entry.posted = false;
        }
    }
    if (entry.queue != nullptr) {
        ZKRS::ZKResourceFileLoadEvent event;
        while (entry.queue->PeekEvent(event)) {
            entry.queue->PopEvent();
            FileOperation* operation = static_cast<FileOperation*>(event.GetUserData());
            const zk_int32 result = event.GetResult();
            // The event's handle goes before the operation is called, so the operation's own
            // handle is the last one on the request when it lets go.
            event = ZKRS::ZKResourceFileLoadEvent();
            if (Complete(operation, result)) FileLoadingQueueSetDetail::LowerPending(entry);
        }
    }
    ZKKR::ScopedLock lock(entry.lock);
    return entry.pendingCount;
}

void FileLoadingQueueSet::Poll() {
    if (m_entries == nullptr) return;
    for (zk_int32 i = 0; i < kQueueCount; ++i) DrainQueue(m_entries[i]);
    // The counts are read once every queue is drained: a completion may post a read into a queue
    // drained before it, and a count taken earlier would report that read as not outstanding.
    UpdateBusy();
}

void FileLoadingQueueSet::UpdateBusy() {
    if (m_entries == nullptr) return;
    zk_int32 counts[kQueueCount];
    for (zk_int32 i = 0; i < kQueueCount; ++i) counts[i] = GetPendingCount(i);
    m_busy = counts[0] + counts[1] + counts[2] + counts[3] > 0;
    m_mainQueueBusy = counts[0] + counts[1] != 0;
}

template <class Passes>
zk_uint32 FileLoadingQueueSet::GiveUp(Passes passes, zk_uint32 frames) {
    // The operations are called after the walk: a failure may post new reads.
    std::vector<FileReadOperation*> failed;
    for (OutstandingRead& read : m_outstanding) {
        if (read.givenUp || !passes(read)) continue;
        read.givenUp = true;
        if (m_entries != nullptr) FileLoadingQueueSetDetail::LowerPending(m_entries[read.queue]);
        failed.push_back(read.operation);
    }
    for (FileReadOperation* operation : failed) {
        if (m_giveUpListener != nullptr) m_giveUpListener(operation->GetPath(), frames, m_giveUpContext);
        // The service keeps its reference until the loader's own answer, so that the address is
        // not reused by another read while that answer can still name it.
        operation->SetResult(ZKRS::kLoadResultCancelled);
        operation->OnFailed();
    }
    if (!failed.empty()) UpdateBusy();
    return static_cast<zk_uint32>(failed.size());
}

zk_uint32 FileLoadingQueueSet::AgeReads(zk_uint32 boundFrames) {
    return GiveUp([boundFrames](OutstandingRead& read) { return ++read.age > boundFrames; }, boundFrames);
}

bool FileLoadingQueueSet::HasUnsettledReads() const {
    for (const OutstandingRead& read : m_outstanding)
        if (!read.settled && !read.givenUp) return true;
    return false;
}

zk_uint32 FileLoadingQueueSet::MarkReadsSettled() {
    zk_uint32 unanswered = 0;
    for (OutstandingRead& read : m_outstanding) {
        if (read.settled || read.givenUp) continue;
        read.settled = true;
        ++unanswered;
    }
    return unanswered;
}

void FileLoadingQueueSet::WaitUntilIdle() {
    ZKKR::ZKRealClock machine;
    const zk_uint64 boundTicks =
        static_cast<zk_uint64>(static_cast<unsigned __int128>(m_idleWaitBoundMilliseconds) * machine.GetFrequency() / 1000);
    zk_uint64 lastAnswer = machine.GetCounter();
    zk_size_t outstanding = m_outstanding.size();
    while (m_busy) {
        ZKKR::ZKThread::Sleep(FileLoadingQueueSetDetail::kIdleWaitMicroseconds);
        Poll();
        if (m_outstanding.size() != outstanding) {
            outstanding = m_outstanding.size();
            lastAnswer = machine.GetCounter();
        } else if (machine.GetCounter() - lastAnswer >= boundTicks) {
            lastAnswer = machine.GetCounter();
            // Pending reads this service never listed (posted around it) cannot be given up: the
            // wait ends with them.
            if (GiveUp([](OutstandingRead&) { return true; }, 0) == 0) break;
        }
    }
}

bool FileLoadingQueueSet::HasPrefetchPending() { return GetPendingCount(3) > 0; }

bool FileLoadingQueueSet::PrefetchFile(const zk_wchar* path, zk_uint32 mapId) {
    (void)path;
    (void)mapId;
    return false;
}

FileLoadQueueEntry* FileLoadingQueueSet::GetEntry(zk_int32 index) {
    if (m_entries == nullptr || index < 0 || index >= kQueueCount) return nullptr;
    return &m_entries[index];
}

zk_int32 FileLoadingQueueSet::GetPendingCount(zk_int32 index) {
    FileLoadQueueEntry* entry = GetEntry(index);
    if (entry == nullptr) return 0;
    ZKKR::ScopedLock lock(entry->lock);
    return entry->pendingCount;
}

void FileLoadingQueueSet::DestroyEntries() {
    if (m_entries == nullptr) return;
    for (zk_int32 i = 0; i < kQueueCount; ++i) {
        if (m_entries[i].queue != nullptr) ZKRS::ZKResourceManager::DestroyLoadEventQueue(m_entries[i].queue);
        m_entries[i].queue = nullptr;
    }
    for (zk_int32 i = 0; i < kQueueCount; ++i) {
        m_entries[i].lock.Destroy();
        m_entries[i].~FileLoadQueueEntry();
    }
    m_allocator->Free(m_entries);
    m_entries = nullptr;
}

void FileLoadingQueueSet::Shutdown() {
    if (m_allocator == nullptr) return;
    WaitUntilIdle();
    DestroyEntries();
    if (m_binderUtility != nullptr) ZKRS::ZKResourceManager::SetEncryptedBinderUtility(nullptr);
    // A read given up still holds its request, which must not outlive the loader's records: it
    // lets go now (the loader recycles a record it is still filling), and the operation keeps its
    // address until the end below.
    for (const OutstandingRead& read : m_outstanding) read.operation->ReleaseRequest();
    ZKRS::ZKResourceManager::Finalize();
    // No answer can come any more for the reads given up: their references go.
    for (const OutstandingRead& read : m_outstanding) read.operation->Unref();
    m_outstanding.clear();
    if (m_binderUtility != nullptr) {
        ZKKR::DeleteObject(m_binderUtility, m_allocator);
        m_binderUtility = nullptr;
    }
    ZKEBL::FinalizeCrypto();
    if (m_lowPriorityHeap.IsLive()) {
        AppMemoryManager::UnregisterHeap(&m_lowPriorityHeap);
        m_lowPriorityHeap.Release();
    }
    if (m_lowPriorityBlock != nullptr) m_allocator->Free(m_lowPriorityBlock);
    m_lowPriorityBlock = nullptr;
    m_lowPriorityHeapSize = 0;
    m_busy = false;
    m_mainQueueBusy = false;
    m_allocator = nullptr;
    m_dataAllocator = nullptr;
    m_alternativeDataAllocator = nullptr;
}
