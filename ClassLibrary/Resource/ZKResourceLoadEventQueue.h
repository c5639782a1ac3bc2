// Load-event queues: a client's mailbox at the resource manager. The client posts requests and
// drains load events on its own thread; the transfer task manager's thread turns the pending
// requests into transfer tasks of the queue's task group, and the tasks post their events back.
//
// Contract: queues are made only by the resource manager (CreateFileLoadEventQueue,
// CreateStreamLoadEventQueue) and must be destroyed before the manager is finalised. Posting takes
// the request lock; ProcessPending holds it for its whole pass; events are appended and drained
// under the event lock, and PeekEvent hands out a copy. Lock order: request lock, then group lock
// or event lock; the event lock is never held while another queue lock is taken. Events, pending
// entries and the task group live on the event allocator (the manager's back allocator).
#pragma once

#include <atomic>
#include <list>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Resource/TaskGroup.h"
#include "ClassLibrary/Resource/ZKResourceLoadEvent.h"
#include "ClassLibrary/Resource/ZKResourceRequest.h"

namespace ZKRSD {
class TransferTaskManager;
}

namespace ZKRS {

class ZKResourceManagerImpl;

// What is common to both queue kinds: the owner, the event allocator and the registration state.
class ZKResourceLoadEventQueue : public ZKRSD::TransferTaskSource {
public:
    // Registration states.
    static constexpr zk_uint32 kStateNew = 0;
    static constexpr zk_uint32 kStateRegistered = 1;  // set by every Kick
    static constexpr zk_uint32 kStateReleased = 2;    // the transfer task manager found the queue idle
    // Entry types of a pending request.
    static constexpr zk_uint32 kEntryLoad = 0;
    static constexpr zk_uint32 kEntryCacheFill = 4;  // fill the HDD loader's cache directory only

    // Panics "Given Allocator is NULL." without an event allocator.
    ZKResourceLoadEventQueue(ZKResourceManagerImpl* manager, ZKKR::ZKAllocator* eventAllocator);
    ZKResourceLoadEventQueue(const ZKResourceLoadEventQueue&) = delete;
    ZKResourceLoadEventQueue& operator=(const ZKResourceLoadEventQueue&) = delete;

    // Appends a load event for the key; true.
    virtual bool PostEvent(const ZKResourceKey& key, zk_int32 result, void* userData) = 0;
    ~ZKResourceLoadEventQueue() override;
    // Asks the transfer task manager to serve the queue; answers the registration's result.
    virtual bool Kick() = 0;

    zk_uint32 GetRegistrationState() const { return m_registrationState.load(std::memory_order_acquire); }
    void OnReleasedByTaskManager() override { m_registrationState.store(kStateReleased, std::memory_order_release); }
    ZKKR::ZKAllocator* GetEventAllocator() const { return m_eventAllocator; }
    ZKResourceManagerImpl* GetManager() const { return m_manager; }
    ZKRSD::TransferTaskManager* GetTransferTaskManager() const { return m_transferTaskManager; }

protected:
    void SetRegistrationState(zk_uint32 state) { m_registrationState.store(state, std::memory_order_release); }
    // The task group of the queue with its lists, limits and pool; null when it cannot be made.
    ZKRSD::TaskGroup* CreateTaskGroup(zk_uint32 capacity, ZKRSD::TransferTaskPool* pool);
    void DestroyTaskGroup(ZKRSD::TaskGroup*& group);
    // The group's task serving info, searched under the shared group lock; panics "Invalid
    // Parameter..." without a group.
    static ZKRSD::TransferTask* FindGroupTask(ZKRSD::TaskGroup* group, ZKResourceInfo* info);
    // Turns one pending entry into a task on the group's incoming list: a -250 event (and the
    // task-done mark, so the slot comes back once its handles go) when the pool has no task; the
    // entry is dropped (its task back in the pool) when the task refuses it. The type is 0 or 4.
    void StartTask(ZKRSD::TaskGroup* group, zk_uint32 type, ZKResourceInfo* info, const ZKResourceRequest& request);

    ZKKR::ZKAllocator* m_eventAllocator;
    ZKResourceManagerImpl* m_manager;
    ZKRSD::TransferTaskManager* m_transferTaskManager;
    std::atomic<zk_uint32> m_registrationState;
};

// Serves whole-file and range reads. Its weight is its priority at the transfer task manager: of
// all listed file queues only the heaviest is served until it runs dry.
class ZKResourceFileLoadEventQueue : public ZKResourceLoadEventQueue {
public:
    struct PendingRequest {
        zk_uint32 type;
        ZKResourceInfo* info;
        ZKResourceFileRequest request;  // carries the key the manager gave it
    };

    ZKResourceFileLoadEventQueue(ZKResourceManagerImpl* manager, ZKKR::ZKAllocator* eventAllocator);
    ~ZKResourceFileLoadEventQueue() override;

    bool PostEvent(const ZKResourceKey& key, zk_int32 result, void* userData) override;
    // State 1; registers with the transfer task manager only while requests are pending.
    bool Kick() override;
    // Copies the oldest event into event; false (event untouched) when there is none.
    bool PeekEvent(ZKResourceFileLoadEvent& event);
    // Removes and destroys the oldest event, if any.
    void PopEvent();
    zk_size_t GetEventCount();

    // Builds the task group (capacity entries per list, tasks from pool), the event list and the
    // pending vector; false when any cannot be made.
    bool Setup(zk_uint32 capacity, ZKRSD::TransferTaskPool* pool);
    // Unregisters, drops pending requests, events and the task group.
    void Clear();

    // An empty handle when the request is invalid (nothing posted) or finds no slot (one -248
    // event, no slot held).
    ZKResourceFileHandle PostFileRequest(const ZKResourceFileRequest& request);
    ZKResourceFileHandle PostCacheFillRequest(const ZKResourceFileRequest& request);

    // Requests cancellation of the group's task that serves info, if any.
    void CancelTask(ZKResourceInfo* info);

    // Transfer task manager thread: a task for every pending request, in posting order.
    void ProcessPending() override;
    bool HasPendingRequests() override;

    void SetWeight(zk_int32 weight) { m_weight = weight; }
    zk_int32 GetWeight() const { return m_weight; }
    ZKRSD::TaskGroup* GetTaskGroup() const { return m_taskGroup; }

private:
    typedef std::list<ZKResourceFileLoadEvent, ZKStdAllocator<ZKResourceFileLoadEvent>> EventList;
    typedef std::vector<PendingRequest, ZKStdAllocator<PendingRequest>> PendingList;

    ZKResourceFileHandle Post(const ZKResourceFileRequest& request, zk_uint32 type);

    zk_int32 m_weight;
    ZKRSD::TaskGroup* m_taskGroup;
    EventList* m_events;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_eventLock;
    PendingList* m_pending;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_requestLock;
};

// Serves streams read block by block into a fixed ring of buffers that the queue owns.
class ZKResourceStreamLoadEventQueue : public ZKResourceLoadEventQueue, public ZKResourceStreamQueueInterface {
public:
    struct PendingRequest {
        zk_uint32 type;
        ZKResourceInfo* info;
        ZKResourceStreamRequest request;
    };

    ZKResourceStreamLoadEventQueue(ZKResourceManagerImpl* manager, ZKKR::ZKAllocator* eventAllocator);
    ~ZKResourceStreamLoadEventQueue() override;

    bool PostEvent(const ZKResourceKey& key, zk_int32 result, void* userData) override;
    // State 1 and a registration on every kick, pending requests or not.
    bool Kick() override;
    bool PeekEvent(ZKResourceStreamLoadEvent& event);
    void PopEvent();
    zk_size_t GetEventCount();

    bool Setup(zk_uint32 capacity, ZKRSD::TransferTaskPool* pool);
    void Clear();

    ZKResourceStreamHandle PostStreamRequest(const ZKResourceStreamRequest& request);
    void CancelTask(ZKResourceInfo* info);
    void ProcessPending() override;
    bool HasPendingRequests() override;
    ZKRSD::TaskGroup* GetTaskGroup() const { return m_taskGroup; }

    // One block of size * count bytes from allocator (the event allocator when null); false when
    // it cannot be had.
    bool SetupStreamBuffers(zk_uint32 size, zk_uint32 count, ZKKR::ZKAllocator* allocator);
    // The last free buffer, now in use; null when none is free.
    void* AcquireStreamBuffer();
    // Panics "Given Pointer is Out Of Range..." for an address outside the block.
    void ReturnStreamBuffer(void* buffer) override;
    zk_uint32 GetStreamBufferSize() const { return m_bufferSize; }
    zk_uint32 GetStreamBufferCount() const { return m_bufferCount; }
    zk_size_t GetFreeStreamBufferCount();

    void PauseStreamTask(ZKResourceInfo* info) override;
    void ResumeStreamTask(ZKResourceInfo* info) override;
    void CancelStreamTask(ZKResourceInfo* info) override;

private:
    typedef std::list<ZKResourceStreamLoadEvent, ZKStdAllocator<ZKResourceStreamLoadEvent>> EventList;
    typedef std::vector<PendingRequest, ZKStdAllocator<PendingRequest>> PendingList;

    // The buffers' block, free and in-use addresses. The vectors live on the event allocator.
    struct StreamBufferPool {
        explicit StreamBufferPool(ZKKR::ZKAllocator* eventAllocator) : free(eventAllocator), inUse(eventAllocator) {}
        zk_uint8* base = nullptr;
        zk_size_t totalSize = 0;
        ZKUT::PODVector<void*> free;
        ZKUT::PODVector<void*> inUse;
        ZKKR::ZKAllocator* allocator = nullptr;
    };

    void FreeStreamBuffers();

    zk_uint32 m_bufferSize;
    zk_uint32 m_bufferCount;
    EventList* m_events;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_eventLock;
    PendingList* m_pending;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_requestLock;
    ZKRSD::TaskGroup* m_taskGroup;
    StreamBufferPool m_buffers;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_bufferLock;
};

}  // namespace ZKRS
