// The resource loader's scheduler: the "Core.Res.TaskManager" thread that serves every queue with
// work, and the loaders, post-processor and work buffers that the tasks use.
//
// Contract: queues register through their Kick and are served until they run dry. Each pass serves
// the highest-weight file queue and every stream queue: it sets up new tasks, admits at most the
// concurrency limit of load tasks ("Core.Resource.MaxFileLoadNum") in a chain that grants the
// destination buffer one task at a time, steps them, hands results over in admission order and
// returns finished tasks to their pool. While any queue is listed the thread sleeps the idle sleep
// (through the process clock) between passes; with none it blocks on its wake signal. A pass costs
// a walk of the served groups' lists; registration does not allocate once the entry vectors are
// reserved.
#pragma once

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "ClassLibrary/Resource/CacheableFileLoader.h"
#include "ClassLibrary/Resource/FileLoader.h"
#include "ClassLibrary/Resource/PostProcessor.h"
#include "ClassLibrary/Resource/TaskGroup.h"
#include "ClassLibrary/Resource/WorkBufferPool.h"

namespace ZKSY {
class SettingsTable;
}
namespace ZKRS {
class ZKResourceInfo;
class ZKResourceManagerImpl;
}  // namespace ZKRS

namespace ZKRSD {

class TransferTask;
class CacheSystem;

class TransferTaskManager : public ZKKR::ZKRunnable {
public:
    static constexpr zk_uint32 kDefaultFileQueueCapacity = 64;
    static constexpr zk_uint32 kDefaultIdleSleep = 1000;
    static constexpr zk_uint32 kThreadStackSize = 8192;
    // State bit 0: termination was requested.
    static constexpr zk_uint32 kStateTerminationRequested = 0x1;

    struct FileQueueEntry {
        TransferTaskSource* queue;
        TaskGroup* group;
        zk_int32 weight;
    };
    struct StreamQueueEntry {
        TransferTaskSource* queue;
        TaskGroup* group;
    };
    // The answer of a queue's cancellation, for CancelResource: the queue that owns an info.
    typedef void (*CancelHook)(ZKRS::ZKResourceInfo* info);

    TransferTaskManager();
    ~TransferTaskManager() override;

    // Reads the loader's properties (from properties, or the runtime's when null), sets up the work
    // buffers, the post-processor and both loaders, reserves the entry vectors and starts the
    // thread. False when already initialised, when resourceManager or allocator is null, or when a
    // part fails. A file-queue capacity of 0 reserves 64 entries.
    bool Initialize(ZKRS::ZKResourceManagerImpl* resourceManager, ZKKR::ZKAllocator* allocator,
                    zk_uint32 fileQueueCapacity, zk_uint32 streamQueueCapacity, CacheSystem* diskCache,
                    const ZKSY::SettingsTable* properties = nullptr);

    // False while not running. A file queue is listed once; a stream queue once per call.
    bool RegisterFileQueue(TransferTaskSource* queue, TaskGroup* group, zk_int32 weight);
    bool RegisterStreamQueue(TransferTaskSource* queue, TaskGroup* group);
    // Cancels and drains the queue's tasks on the calling thread, then drops its entry; false when
    // the queue is not listed.
    bool UnregisterFileQueue(TransferTaskSource* queue);
    bool UnregisterStreamQueue(TransferTaskSource* queue);

    // The HDD loader for a path on a fixed disk, else the ROM loader.
    FileLoader* SelectLoader(const zk_wchar* path, bool passThrough);

    // Whether any listed queue of the kind has a task in any list; pending requests do not count.
    bool IsFileLoadBusy();
    bool IsStreamLoadBusy();
    bool IsBusy() { return IsFileLoadBusy() || IsStreamLoadBusy(); }

    // While suspended, pending file requests do not become tasks; existing tasks still run.
    void Suspend();
    void Resume();
    // Cancels the task that serves the info through its owning file queue, then wakes the thread.
    void CancelResource(ZKRS::ZKResourceInfo* info);
    // The resource manager installs how an info's owning queue cancels its task.
    void SetCancelHook(CancelHook hook) { m_cancelHook = hook; }
    // Records the thread's priority index and the idle sleep, when the thread exists.
    void SetThreadPriority(zk_int32 priority, zk_uint32 idleSleepMicroseconds);
    void RequestTermination();
    void SetLoaderThrottle(bool enable, zk_uint32 sleepMicroseconds);
    void PauseLoaders(bool pause);
    // Stops and joins the thread; the final drain has run on it when this returns.
    void StopThread();
    // Finalises the loaders, post-processor and work buffers and drops the entry vectors; true.
    bool Finalize();
    void SetStrings(const zk_wchar* first, const zk_wchar* second, zk_uint32 value);

    CacheableFileLoader* GetHddLoader() { return &m_hddLoader; }
    FileLoader* GetRomLoader() { return &m_romLoader; }
    PostProcessor* GetPostProcessor() { return &m_postProcessor; }
    WorkBufferPool* GetWorkBufferPool() { return &m_workBufferPool; }
    ZKRS::ZKResourceManagerImpl* GetResourceManager() const { return m_resourceManager; }
    zk_int32 GetMaxFileLoadNum() const { return m_maxFileLoadNum; }
    bool GetTerminateCacheRequests() const { return m_terminateCacheRequests != 0; }
    zk_uint32 GetStateBits() const { return m_stateBits.load(std::memory_order_acquire); }
    bool IsTerminationRequested() const { return (GetStateBits() & kStateTerminationRequested) != 0; }
    bool IsRunning() const { return m_running.load(std::memory_order_acquire) != 0; }
    bool IsSuspended() const { return m_suspended.load(std::memory_order_acquire) != 0; }
    zk_uint32 GetIdleSleep() const { return m_idleSleep.load(); }
    ZKKR::ZKThread* GetThread() const { return m_thread; }
    zk_uint32 GetFileEntryCapacity() const;
    zk_uint32 GetStreamEntryCapacity() const;
    zk_uint32 GetFileEntryCount();
    zk_uint32 GetStreamEntryCount();
    bool UsesSystemCache() const { return m_useSystemCache != 0; }

    // The thread body.
    void Run(ZKKR::ZKThreadMessagePort& port) override;

    // One scheduling pass over the listed queues, as the thread runs it (both entry locks taken
    // here). Answers whether any queue was listed.
    bool RunPass();
    // Set before Initialize: no thread is started, and the caller runs the passes with RunPass
    // (tests and tools that drive the scheduler step by step). Registrations work as usual.
    void SetThreadless(bool threadless) { m_threadless = threadless ? 1 : 0; }

private:
    void ServeGroup(TaskGroup* group);
    // Cancels, finishes and steps every task of the group until all are back in the pool.
    void DrainGroup(TaskGroup* group);
    // Drains the group of every listed queue (both entry locks taken here): the thread's last work.
    void DrainAllGroups();
    // Drains the queue's group and drops its entry (the last entry moves into its place).
    template <class Entry>
    bool UnregisterEntry(ZKUT::PODVector<Entry>& entries, TransferTaskSource* queue);

    ZKRS::ZKResourceManagerImpl* m_resourceManager;
    ZKKR::ZKThread* m_thread;
    ZKKR::ZKAllocator* m_allocator;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainConditionSignal> m_wakeSignal;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_fileEntryLock;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_streamEntryLock;
    std::atomic<zk_uint8> m_running;
    std::atomic<zk_uint32> m_idleSleep;
    zk_int32 m_maxFileLoadNum;
    std::atomic<zk_uint8> m_suspended;
    zk_uint8 m_terminateCacheRequests;
    ZKUT::PODVector<FileQueueEntry> m_fileEntries;
    ZKUT::PODVector<StreamQueueEntry> m_streamEntries;
    CacheableFileLoader m_hddLoader;
    FileLoader m_romLoader;
    ZKUT::ZKFixedVector<FileLoader*, 2> m_loaders;  // [0] the HDD loader, [1] the ROM loader
    PostProcessor m_postProcessor;
    WorkBufferPool m_workBufferPool;
    ZKTX::ZKWString m_callerStrings[2];
    zk_uint32 m_callerValue;
    zk_uint8 m_useSystemCache;
    zk_uint8 m_forceHddFileCache;
    std::atomic<zk_uint32> m_stateBits;
    CancelHook m_cancelHook;
    zk_uint8 m_threadless;
};

}  // namespace ZKRSD
