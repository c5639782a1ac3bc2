#include "ClassLibrary/Resource/TransferTaskManager.h"

#include <algorithm>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Core/System/ZKSystemProperties.h"
#include "ClassLibrary/IO/ZKFileOperator.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "ClassLibrary/Resource/TransferTask.h"
#include "ClassLibrary/Resource/TransferTaskPool.h"

namespace ZKRSD {

namespace TransferTaskManagerDetail {

constexpr const char* kThreadName = "Core.Res.TaskManager";

// The group's list lock taken shared for reading, and exchanged for the exclusive lock around each
// change, so a queue may append between two changes of a pass.
class SharedGroupLock {
public:
    explicit SharedGroupLock(TaskGroup* group) : m_group(group) { m_group->lock.LockShared(ZKKR::kSyncInfinite); }
    ~SharedGroupLock() { m_group->lock.UnlockShared(); }
    SharedGroupLock(const SharedGroupLock&) = delete;
    SharedGroupLock& operator=(const SharedGroupLock&) = delete;

    template <class F>
    void Change(F&& change) {
        m_group->lock.UnlockShared();
        m_group->lock.Lock(ZKKR::kSyncInfinite);
        change();
        m_group->lock.Unlock();
        m_group->lock.LockShared(ZKKR::kSyncInfinite);
    }

private:
    TaskGroup* m_group;
};

// Moves the task to the end of a chain list: into an empty chain it may allocate at once; behind
// another it waits until that one holds its own destination buffer.
void AppendLinked(TaskGroup::TaskList& chain, TransferTask* task) {
    if (chain.empty()) {
        task->SetMayAllocate(true);
    } else {
        TransferTask* previous = chain.back();
        previous->SetNextTask(task);
        task->SetMayAllocate(previous->HasDestinationBuffer());
    }
    chain.push_back(task);
}

// Steps the chain in order; the grant passes down while each task holds its buffer.
void StepChain(TaskGroup::TaskList& chain) {
    bool grant = true;
    for (zk_size_t i = 0; i < chain.size(); ++i) {
        TransferTask* task = chain[i];
        if (grant) task->SetMayAllocate(true);
        if (!task->Step()) break;
        grant = grant && task->HasDestinationBuffer();
    }
}

// Hands results over in admission order: stops at the first task whose data is not complete.
void HandOverChain(TaskGroup::TaskList& chain) {
    for (zk_size_t i = 0; i < chain.size(); ++i) {
        TransferTask* task = chain[i];
        if (!task->IsDataComplete()) break;
        if (!task->HasTaskFlags(TransferTask::kFlagHandedOver)) task->HandOver();
    }
}

// Moves finished tasks from the front of the chain to the finished list.
void RetireFront(TaskGroup::TaskList& chain, TaskGroup::TaskList& finished) {
    zk_size_t count = 0;
    while (count < chain.size() && chain[count]->IsFinished()) ++count;
    if (count == 0) return;
    for (zk_size_t i = 0; i < count; ++i) finished.push_back(chain[i]);
    chain.erase(chain.begin(), chain.begin() + count);
}

// Makes the vector anew, empty, on the allocator (a vector keeps the heap it was made with).
template <class T>
void MakeOn(ZKUT::PODVector<T>& vector, ZKKR::ZKAllocator* allocator) {
    vector.~PODVector<T>();
    new (&vector) ZKUT::PODVector<T>(allocator);
}

// Whether any group of the entries holds a task in any list (each group read under its shared lock).
template <class Entry>
bool HasTasks(ZKUT::PODVector<Entry>& entries) {
    zk_size_t total = 0;
    for (Entry& entry : entries) {
        SharedGroupLock groupLock(entry.group);
        total += entry.group->GetTaskCount();
    }
    return total != 0;
}

void ReturnToPool(TaskGroup* group, TransferTask* task) {
    task->Recycle(group->allocator);
    if (group->pool != nullptr) group->pool->ReturnTask(task);
}

}  // namespace TransferTaskManagerDetail

TransferTaskManager::TransferTaskManager()
    : m_resourceManager(nullptr),
      m_thread(nullptr),
      m_allocator(nullptr),
      m_running(0),
      m_idleSleep(kDefaultIdleSleep),
      m_maxFileLoadNum(0),
      m_suspended(0),
      m_terminateCacheRequests(0),
      m_loaders(),
      m_callerValue(0),
      m_useSystemCache(0),
      m_forceHddFileCache(0),
      m_stateBits(0),
      m_cancelHook(nullptr),
      m_threadless(0) {}

TransferTaskManager::~TransferTaskManager() {
    StopThread();
    if (m_resourceManager != nullptr) Finalize();
}

bool TransferTaskManager::Initialize(ZKRS::ZKResourceManagerImpl* resourceManager, ZKKR::ZKAllocator* allocator,
                                     zk_uint32 fileQueueCapacity, zk_uint32 streamQueueCapacity,
                                     CacheSystem* diskCache, const ZKSY::SettingsTable* properties) {
    using namespace ZKSY::SystemProperty;
    if (m_resourceManager != nullptr || resourceManager == nullptr || allocator == nullptr) return false;
    if (fileQueueCapacity == 0) fileQueueCapacity = kDefaultFileQueueCapacity;
    const ZKSY::SettingsTable& table = properties != nullptr ? *properties : *ZKSY::GetSystemProperties();

    m_maxFileLoadNum = ZKSY::GetSystemPropertyTruncated(table, ResourceMaxFileLoadNum);
    const zk_int32 workBufferNum = ZKSY::GetSystemPropertyTruncated(table, ResourceWorkBufferNum);
    const zk_int32 onceReadSize = ZKSY::GetSystemProperty(table, ResourceOnceReadSize);
    m_terminateCacheRequests = ZKSY::GetSystemProperty(table, ResourceTerminateCacheRequest) ? 1 : 0;

    if (!m_workBufferPool.Initialize(allocator, static_cast<zk_uint32>(onceReadSize),
                                     2u * static_cast<zk_uint32>(workBufferNum)))
        return false;
    if (!m_postProcessor.Initialize(allocator, &m_hddLoader, &m_workBufferPool, &table)) return false;

    const bool useSystemCache = ZKSY::GetSystemProperty(table, ResourceUseSystemCache);
    const zk_int32 subDirectoryCount = ZKSY::GetSystemProperty(table, ResourceSystemCacheSubDirNum);
    m_forceHddFileCache = ZKSY::GetSystemProperty(table, ResourceForceHDDFileCache) ? 1 : 0;
    m_useSystemCache = (useSystemCache && ZKSY::ZKRuntime::GetInstance()->IsCacheMounted()) ? 1 : 0;

    if (!m_hddLoader.Initialize(allocator, m_useSystemCache != 0, subDirectoryCount, &m_postProcessor,
                                &m_workBufferPool, diskCache, &table))
        return false;
    if (!m_romLoader.Initialize(allocator, &m_postProcessor, &m_hddLoader, &m_workBufferPool, diskCache, &table))
        return false;

    m_loaders.clear();
    m_loaders.push_back(&m_hddLoader);
    m_loaders.push_back(&m_romLoader);
    m_resourceManager = resourceManager;
    m_allocator = allocator;

    TransferTaskManagerDetail::MakeOn(m_fileEntries, allocator);
    m_fileEntries.reserve(fileQueueCapacity);
    TransferTaskManagerDetail::MakeOn(m_streamEntries, allocator);
    m_streamEntries.reserve(streamQueueCapacity);

    const zk_int32 workGroup = ZKSY::GetSystemProperty(table, ResourceTaskManagerWorkGroup);
    m_running.store(1, std::memory_order_release);
    if (m_threadless == 0) {
        m_thread = new (ZKRF::GetReflectionHeap())
            ZKKR::ZKThread(this, kThreadStackSize, workGroup, TransferTaskManagerDetail::kThreadName, 0);
        if (m_thread != nullptr) m_thread->Start();
    }
    m_stateBits.store(0, std::memory_order_release);
    return true;
}

bool TransferTaskManager::RegisterFileQueue(TransferTaskSource* queue, TaskGroup* group, zk_int32 weight) {
    if (!IsRunning()) return false;
    {
        ZKKR::ScopedLock lock(m_fileEntryLock);
        bool listed = false;
        for (const FileQueueEntry& entry : m_fileEntries) listed = listed || entry.queue == queue;
        if (!listed) m_fileEntries.push_back(FileQueueEntry{queue, group, weight});
    }
    m_wakeSignal.Set(true);
    return true;
}

bool TransferTaskManager::RegisterStreamQueue(TransferTaskSource* queue, TaskGroup* group) {
    if (!IsRunning()) return false;
    {
        ZKKR::ScopedLock lock(m_streamEntryLock);
        m_streamEntries.push_back(StreamQueueEntry{queue, group});
    }
    m_wakeSignal.Set(true);
    return true;
}

void TransferTaskManager::DrainGroup(TaskGroup* group) {
    typedef TaskGroup::TaskList TaskList;
    TaskList* lists = group->lists;
    // Cache-fill tasks already stepping are drained too: the queue is about to drop the group, and a
    // task left in it would outlive its queue.
    for (int index : {TaskGroup::kActive, TaskGroup::kWaiting, TaskGroup::kCacheWaiting, TaskGroup::kCacheActive})
        for (TransferTask* task : lists[index]) task->RequestCancel(false);
    for (TransferTask* task : lists[TaskGroup::kIncoming]) task->Finish();
    TaskList& finished = lists[TaskGroup::kFinished];
    {
        // The entry lock keeps the manager's thread out; the group lock keeps out the readers that
        // search the lists for a task to cancel.
        ZKKR::ScopedLock lock(group->lock);
        for (int index : {TaskGroup::kActive, TaskGroup::kWaiting, TaskGroup::kCacheWaiting, TaskGroup::kCacheActive,
                          TaskGroup::kIncoming}) {
            for (TransferTask* task : lists[index]) finished.push_back(task);
            lists[index].clear();
        }
    }
    while (!finished.empty()) {
        zk_size_t i = 0;
        while (i < finished.size()) {
            TransferTask* task = finished[i];
            if (task->IsFinished()) {
                {
                    ZKKR::ScopedLock lock(group->lock);
                    finished.erase(finished.begin() + i);
                }
                TransferTaskManagerDetail::ReturnToPool(group, task);
                continue;
            }
            task->Step();
            // A load task may wait on its loader's answer: look again from the front.
            if (!task->IsStream()) break;
            ++i;
        }
    }
}

void TransferTaskManager::DrainAllGroups() {
    ZKKR::ScopedLock fileLock(m_fileEntryLock);
    ZKKR::ScopedLock streamLock(m_streamEntryLock);
    for (FileQueueEntry& entry : m_fileEntries) DrainGroup(entry.group);
    for (StreamQueueEntry& entry : m_streamEntries) DrainGroup(entry.group);
}

template <class Entry>
bool TransferTaskManager::UnregisterEntry(ZKUT::PODVector<Entry>& entries, TransferTaskSource* queue) {
    for (zk_size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].queue != queue) continue;
        DrainGroup(entries[i].group);
        entries[i] = entries.back();
        entries.pop_back();
        return true;
    }
    return false;
}

bool TransferTaskManager::UnregisterFileQueue(TransferTaskSource* queue) {
    ZKKR::ScopedLock lock(m_fileEntryLock);
    return UnregisterEntry(m_fileEntries, queue);
}

bool TransferTaskManager::UnregisterStreamQueue(TransferTaskSource* queue) {
    ZKKR::ScopedLock lock(m_streamEntryLock);
    return UnregisterEntry(m_streamEntries, queue);
}

FileLoader* TransferTaskManager::SelectLoader(const zk_wchar* path, bool passThrough) {
    if (ZKIO::GetFileMediaType(path, passThrough) == ZKIO::kFileMediaFixedDisk) return &m_hddLoader;
    return &m_romLoader;
}

bool TransferTaskManager::IsFileLoadBusy() {
    ZKKR::ScopedLock lock(m_fileEntryLock);
    return TransferTaskManagerDetail::HasTasks(m_fileEntries);
}

bool TransferTaskManager::IsStreamLoadBusy() {
    ZKKR::ScopedLock lock(m_streamEntryLock);
    return TransferTaskManagerDetail::HasTasks(m_streamEntries);
}

void TransferTaskManager::Suspend() { m_suspended.store(1, std::memory_order_release); }

void TransferTaskManager::Resume() {
    if (m_suspended.load(std::memory_order_acquire) == 0) return;
    m_suspended.store(0, std::memory_order_release);
    m_wakeSignal.Set(true);
}

void TransferTaskManager::CancelResource(ZKRS::ZKResourceInfo* info) {
    if (info != nullptr && m_cancelHook != nullptr) m_cancelHook(info);
    m_wakeSignal.Set(true);
}

void TransferTaskManager::SetThreadPriority(zk_int32 priority, zk_uint32 idleSleepMicroseconds) {
    if (m_thread == nullptr) return;
    m_thread->SetPriority(priority);
    m_idleSleep.store(idleSleepMicroseconds);
}

void TransferTaskManager::RequestTermination() {
    m_stateBits.fetch_or(kStateTerminationRequested, std::memory_order_acq_rel);
    for (FileLoader* loader : m_loaders) loader->RequestStop();
}

void TransferTaskManager::SetLoaderThrottle(bool enable, zk_uint32 sleepMicroseconds) {
    m_hddLoader.SetThrottle(enable, sleepMicroseconds);
    m_romLoader.SetThrottle(enable, sleepMicroseconds);
}

void TransferTaskManager::PauseLoaders(bool pause) {
    m_hddLoader.Pause(pause);
    m_romLoader.Pause(pause);
}

void TransferTaskManager::StopThread() {
    if (m_thread == nullptr) {
        // A threadless manager drains as its thread would have.
        if (IsRunning() && m_threadless != 0) {
            m_running.store(0, std::memory_order_release);
            DrainAllGroups();
        }
        return;
    }
    m_running.store(0, std::memory_order_release);
    m_wakeSignal.Set(true);
    m_thread->Wait(ZKKR::kSyncInfinite);
    ZKKR::DeleteObject(m_thread, ZKRF::GetReflectionHeap());
    m_thread = nullptr;
}

bool TransferTaskManager::Finalize() {
    // The loaders go first: until their threads end they may still hand chunks and stops to the
    // post-processor, and a stop waits for its answer.
    for (FileLoader* loader : m_loaders) loader->Finalize();
    m_postProcessor.Finalize();
    m_workBufferPool.Finalize();
    m_loaders.clear();
    m_streamEntries.Destroy();
    m_fileEntries.Destroy();
    m_resourceManager = nullptr;
    m_allocator = nullptr;
    return true;
}

void TransferTaskManager::SetStrings(const zk_wchar* first, const zk_wchar* second, zk_uint32 value) {
    m_callerStrings[0] = first != nullptr ? first : u"";
    m_callerStrings[1] = second != nullptr ? second : u"";
    m_callerValue = value;
}

zk_uint32 TransferTaskManager::GetFileEntryCapacity() const {
    return static_cast<zk_uint32>(m_fileEntries.capacity());
}

zk_uint32 TransferTaskManager::GetStreamEntryCapacity() const {
    return static_cast<zk_uint32>(m_streamEntries.capacity());
}

zk_uint32 TransferTaskManager::GetFileEntryCount() {
    ZKKR::ScopedLock lock(m_fileEntryLock);
    return static_cast<zk_uint32>(m_fileEntries.size());
}

zk_uint32 TransferTaskManager::GetStreamEntryCount() {
    ZKKR::ScopedLock lock(m_streamEntryLock);
    return static_cast<zk_uint32>(m_streamEntries.size());
}

void TransferTaskManager::ServeGroup(TaskGroup* group) {
    using namespace TransferTaskManagerDetail;
    TaskGroup::TaskList* lists = group->lists;
    TaskGroup::TaskList& incoming = lists[TaskGroup::kIncoming];
    TaskGroup::TaskList& waiting = lists[TaskGroup::kWaiting];
    TaskGroup::TaskList& cacheWaiting = lists[TaskGroup::kCacheWaiting];
    TaskGroup::TaskList& active = lists[TaskGroup::kActive];
    TaskGroup::TaskList& cacheActive = lists[TaskGroup::kCacheActive];
    TaskGroup::TaskList& finished = lists[TaskGroup::kFinished];
    const zk_size_t limit = group->activeLimit > 0 ? static_cast<zk_size_t>(group->activeLimit) : 0;
    SharedGroupLock lock(group);

    // 1. Set up what came in; only the tasks seen now are taken, later arrivals wait a pass.
    const zk_size_t arrived = incoming.size();
    for (zk_size_t i = 0; i < arrived; ++i) {
        TransferTask* task = incoming[i];
        if (task->SetupTransfer()) {
            lock.Change([&] { (task->IsCacheFill() ? cacheWaiting : waiting).push_back(task); });
        } else {
            task->Finish();
            lock.Change([&] { finished.push_back(task); });
        }
    }
    if (arrived != 0) lock.Change([&] { incoming.erase(incoming.begin(), incoming.begin() + arrived); });

    // 2. Admit waiting tasks: streams at once, load tasks up to the limit, chained.
    for (zk_size_t i = 0; i < waiting.size();) {
        TransferTask* task = waiting[i];
        if (task->IsStream()) {
            lock.Change([&] {
                active.push_back(task);
                waiting.erase(waiting.begin() + i);
            });
        } else if (active.size() >= limit) {
            ++i;
        } else {
            lock.Change([&] {
                AppendLinked(active, task);
                waiting.erase(waiting.begin() + i);
            });
        }
    }
    // 3. Cache fills run only while no load task is active.
    if (active.empty()) {
        while (!cacheWaiting.empty() && cacheActive.size() < limit) {
            lock.Change([&] {
                AppendLinked(cacheActive, cacheWaiting.front());
                cacheWaiting.erase(cacheWaiting.begin());
            });
        }
    }
    // 4.-6. Step, then hand over in admission order.
    StepChain(active);
    HandOverChain(active);
    if (active.empty()) StepChain(cacheActive);
    HandOverChain(cacheActive);
    // 7. Retire finished tasks from the fronts.
    lock.Change([&] {
        RetireFront(active, finished);
        if (active.empty()) RetireFront(cacheActive, finished);
    });
    // 8. Back to the pool.
    if (!finished.empty()) {
        lock.Change([&] {
            for (TransferTask* task : finished) ReturnToPool(group, task);
            finished.clear();
        });
    }
}

bool TransferTaskManager::RunPass() {
    ZKKR::ScopedLock fileLock(m_fileEntryLock);
    ZKKR::ScopedLock streamLock(m_streamEntryLock);
    // A null queue is reported when its entry goes idle below.
    if (!IsSuspended())
        for (const FileQueueEntry& entry : m_fileEntries)
            if (entry.queue != nullptr) entry.queue->ProcessPending();
    for (const StreamQueueEntry& entry : m_streamEntries)
        if (entry.queue != nullptr) entry.queue->ProcessPending();

    if (m_fileEntries.empty() && m_streamEntries.empty()) {
        m_wakeSignal.Set(false);
        return false;
    }
    std::sort(m_fileEntries.begin(), m_fileEntries.end(),
              [](const FileQueueEntry& a, const FileQueueEntry& b) { return a.weight > b.weight; });
    // Only the heaviest file queue is served; the others wait until it runs dry.
    if (!m_fileEntries.empty()) {
        FileQueueEntry& entry = m_fileEntries[0];
        ServeGroup(entry.group);
        bool idle;
        {
            TransferTaskManagerDetail::SharedGroupLock groupLock(entry.group);
            idle = entry.group->IsEmpty() && (entry.queue == nullptr || !entry.queue->HasPendingRequests());
        }
        if (idle && entry.queue == nullptr) ZK_PANIC("Invalid Parameter...");
        if (idle) {
            entry.queue->OnReleasedByTaskManager();
            m_fileEntries[0] = m_fileEntries.back();
            m_fileEntries.pop_back();
        }
    }
    for (zk_size_t i = 0; i < m_streamEntries.size(); ++i) {
        StreamQueueEntry& entry = m_streamEntries[i];
        ServeGroup(entry.group);
        bool idle;
        {
            TransferTaskManagerDetail::SharedGroupLock groupLock(entry.group);
            idle = entry.group->IsEmpty();
        }
        if (idle && entry.queue == nullptr) ZK_PANIC("Invalid Parameter...");
        if (idle) {
            entry.queue->OnReleasedByTaskManager();
            // The entry moved into this place is served in the next pass.
            m_streamEntries[i] = m_streamEntries.back();
            m_streamEntries.pop_back();
        }
    }
    return true;
}

void TransferTaskManager::Run(ZKKR::ZKThreadMessagePort&) {
    while (IsRunning()) {
        if (m_wakeSignal.TryLock() != ZKKR::kSyncSuccess) {
            m_wakeSignal.Lock(ZKKR::kSyncInfinite);
        } else {
            const zk_uint32 idle = m_idleSleep.load();
            if (idle != 0) ZKKR::SleepMicroseconds(static_cast<zk_int32>(idle));
        }
        if (!IsRunning()) break;
        RunPass();
    }
    DrainAllGroups();
}

}  // namespace ZKRSD
