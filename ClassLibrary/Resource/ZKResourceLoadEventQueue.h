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

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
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

// A queue's load events in posting order, behind the event lock; the list and its nodes live on
// the queue's event allocator from Create to Destroy. Peek hands out a copy; Peek and Pop let an
// event (and so its handle, maybe the info's last reference) go only after the lock.
template <class Event>
class LoadEventList {
public:
    typedef std::list<Event, ZKStdAllocator<Event>> List;

    bool Create(ZKKR::ZKAllocator* allocator) {
        m_list = new (allocator) List(ZKStdAllocator<Event>(allocator));
        return m_list != nullptr;
    }
    void Destroy(ZKKR::ZKAllocator* allocator) {
        ZKKR::DeleteObject(m_list, allocator);
        m_list = nullptr;
    }
    template <class... Args>
    bool Post(Args&&... args) {
        ZKKR::ScopedLock lock(m_lock);
        if (m_list == nullptr) return false;
        m_list->emplace_back(std::forward<Args>(args)...);
        return true;
    }
    // The caller's previous event may hold an info's last reference, whose release cancels its
    // task under other locks: it is replaced only after the event lock is let go.
    bool Peek(Event& event) {
        ZKKR::ScopedLock lock(m_lock);
        if (m_list == nullptr || m_list->empty()) return false;
        Event copy(m_list->front());
        lock.Release();
        event = copy;
        return true;
    }
    void Pop() {
        ZKKR::ScopedLock lock(m_lock);
        if (m_list == nullptr || m_list->empty()) return;
        List dropped(m_list->get_allocator());
        dropped.splice(dropped.begin(), *m_list, m_list->begin());
        lock.Release();
    }
    zk_size_t Count() {
        ZKKR::ScopedLock lock(m_lock);
        return m_list != nullptr ? m_list->size() : 0;
    }

private:
    List* m_list = nullptr;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};

// Requests posted and not yet taken by the transfer task manager, behind the request lock; the
// vector lives on the event allocator from Create to Destroy.
template <class Request>
class PendingRequestList {
public:
    struct Entry {
        zk_uint32 type;      // 0 load, 4 fill the HDD loader's cache directory only
        ZKResourceInfo* info;
        Request request;     // carries the key the manager gave it
    };
    typedef std::vector<Entry, ZKStdAllocator<Entry>> Vector;

    bool Create(ZKKR::ZKAllocator* allocator) {
        m_entries = new (allocator) Vector(ZKStdAllocator<Entry>(allocator));
        return m_entries != nullptr;
    }
    // The entries' infos forget their owning queue.
    void Destroy(ZKKR::ZKAllocator* allocator) {
        if (m_entries != nullptr)
            for (Entry& entry : *m_entries) entry.info->SetFileQueue(nullptr);
        ZKKR::DeleteObject(m_entries, allocator);
        m_entries = nullptr;
    }
    void Append(zk_uint32 type, ZKResourceInfo* info, const Request& request) {
        ZKKR::ScopedLock lock(m_lock);
        m_entries->push_back(Entry{type, info, request});
    }
    bool HasAny() {
        ZKKR::ScopedLock lock(m_lock);
        return m_entries != nullptr && !m_entries->empty();
    }
    // Under the request lock for the whole pass: start(entry) for each in posting order, then
    // every entry goes.
    template <class F>
    void TakeAll(F&& start) {
        ZKKR::ScopedLock lock(m_lock);
        if (m_entries == nullptr) return;
        for (const Entry& entry : *m_entries) start(entry);
        m_entries->clear();
    }

private:
    Vector* m_entries = nullptr;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};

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
    // Requests cancellation of the group's task that serves info, if any.
    static void CancelGroupTask(ZKRSD::TaskGroup* group, ZKResourceInfo* info);
    // The manager's AcquireSlot: the slot's info keyed to the request, or null when none is free.
    ZKResourceInfo* AcquireSlot(ZKResourceRequest& request);

    ZKKR::ZKAllocator* m_eventAllocator;
    ZKResourceManagerImpl* m_manager;
    ZKRSD::TransferTaskManager* m_transferTaskManager;
    std::atomic<zk_uint32> m_registrationState;
};

// What both queue kinds build the same way for their own event and request types: the task
// group, the event list and the pending requests, posting, peeking and cancelling.
template <class Event, class Request>
class ZKResourceLoadEventQueueOf : public ZKResourceLoadEventQueue {
public:
    // Copies the oldest event into event; false (event untouched) when there is none.
    bool PeekEvent(Event& event) { return m_events.Peek(event); }
    // Removes and destroys the oldest event, if any.
    void PopEvent() { m_events.Pop(); }
    zk_size_t GetEventCount() { return m_events.Count(); }
    bool HasPendingRequests() override { return m_pending.HasAny(); }
    // Transfer task manager thread: a task for every pending request, in posting order.
    void ProcessPending() override {
        m_pending.TakeAll([this](const typename PendingRequestList<Request>::Entry& entry) {
            if (entry.type != kEntryLoad && entry.type != kEntryCacheFill) ZK_PANIC("Logical error. See message above.");
            StartTask(m_taskGroup, entry.type, entry.info, entry.request);
        });
    }
    // Requests cancellation of the group's task that serves info, if any.
    void CancelTask(ZKResourceInfo* info) { CancelGroupTask(m_taskGroup, info); }
    ZKRSD::TaskGroup* GetTaskGroup() const { return m_taskGroup; }

protected:
    ZKResourceLoadEventQueueOf(ZKResourceManagerImpl* manager, ZKKR::ZKAllocator* eventAllocator)
        : ZKResourceLoadEventQueue(manager, eventAllocator), m_taskGroup(nullptr) {}

    // The task group (capacity entries per list, tasks from pool), the event list and the pending
    // vector; false, with nothing left, when any cannot be made.
    bool SetupParts(zk_uint32 capacity, ZKRSD::TransferTaskPool* pool) {
        ClearParts();
        m_taskGroup = CreateTaskGroup(capacity, pool);
        if (m_taskGroup != nullptr && m_events.Create(m_eventAllocator) && m_pending.Create(m_eventAllocator))
            return true;
        ClearParts();
        return false;
    }
    void ClearParts() {
        m_pending.Destroy(m_eventAllocator);
        m_events.Destroy(m_eventAllocator);
        DestroyTaskGroup(m_taskGroup);
    }
    // An empty handle when the request is invalid (nothing posted) or finds no slot (one -248
    // event, no slot held); else the handle makeHandle(info) gives, made before the request is
    // pending, so no event can release the slot first.
    template <class Handle, class MakeHandle>
    Handle PostRequest(const Request& request, zk_uint32 type, MakeHandle&& makeHandle) {
        if (!request.IsValid()) return Handle();
        Request copy(request);
        ZKResourceInfo* info = AcquireSlot(copy);
        if (info == nullptr) {
            PostEvent(request.key, kLoadResultNoSlot, request.userData);
            return Handle();
        }
        Handle handle = makeHandle(info);
        m_pending.Append(type, info, copy);
        return handle;
    }

    ZKRSD::TaskGroup* m_taskGroup;
    LoadEventList<Event> m_events;
    PendingRequestList<Request> m_pending;
};

// Serves whole-file and range reads. Its weight is its priority at the transfer task manager: of
// all listed file queues only the heaviest is served until it runs dry.
class ZKResourceFileLoadEventQueue : public ZKResourceLoadEventQueueOf<ZKResourceFileLoadEvent, ZKResourceFileRequest> {
public:
    ZKResourceFileLoadEventQueue(ZKResourceManagerImpl* manager, ZKKR::ZKAllocator* eventAllocator);
    ~ZKResourceFileLoadEventQueue() override;

    // State 1; registers with the transfer task manager only while requests are pending.
    bool Kick() override;
    // Builds the task group, the event list and the pending vector; false when any cannot be made.
    bool Setup(zk_uint32 capacity, ZKRSD::TransferTaskPool* pool) { return SetupParts(capacity, pool); }
    // Unregisters, drops pending requests, events and the task group.
    void Clear();

    ZKResourceFileHandle PostFileRequest(const ZKResourceFileRequest& request);
    ZKResourceFileHandle PostCacheFillRequest(const ZKResourceFileRequest& request);

    void SetWeight(zk_int32 weight) { m_weight = weight; }
    zk_int32 GetWeight() const { return m_weight; }

    bool PostEvent(const ZKResourceKey& key, zk_int32 result, void* userData) override;

private:
    ZKResourceFileHandle Post(const ZKResourceFileRequest& request, zk_uint32 type);

    zk_int32 m_weight;
};

// Serves streams read block by block into a fixed ring of buffers that the queue owns.
class ZKResourceStreamLoadEventQueue
    : public ZKResourceLoadEventQueueOf<ZKResourceStreamLoadEvent, ZKResourceStreamRequest>,
      public ZKResourceStreamQueueInterface {
public:
    ZKResourceStreamLoadEventQueue(ZKResourceManagerImpl* manager, ZKKR::ZKAllocator* eventAllocator);
    ~ZKResourceStreamLoadEventQueue() override;

    bool PostEvent(const ZKResourceKey& key, zk_int32 result, void* userData) override;
    // State 1 and a registration on every kick, pending requests or not.
    bool Kick() override;
    bool Setup(zk_uint32 capacity, ZKRSD::TransferTaskPool* pool) { return SetupParts(capacity, pool); }
    void Clear();

    ZKResourceStreamHandle PostStreamRequest(const ZKResourceStreamRequest& request);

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
    StreamBufferPool m_buffers;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_bufferLock;
};

}  // namespace ZKRS
