// The task lists of one load-event queue, worked through by the transfer task manager, and the
// interface through which the manager's thread serves a queue.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKRS {
class ZKResourceInfo;
}

namespace ZKRSD {

class TransferTask;
class TransferTaskPool;

// One queue's six task lists, its group lock and its task pool. The queue appends new tasks to the
// incoming list; the transfer task manager moves them on and returns finished ones to the pool.
// Every list is reserved to the capacity at set-up, so moving a task never allocates. Lists are
// read under the shared group lock and changed under the exclusive one.
class TaskGroup {
public:
    enum ListIndex : zk_int32 {
        kIncoming = 0,
        kWaiting = 1,
        kCacheWaiting = 2,
        kActive = 3,
        kCacheActive = 4,
        kFinished = 5,
        kListCount = 6,
    };
    typedef ZKUT::PODVector<TransferTask*> TaskList;

    explicit TaskGroup(ZKKR::ZKAllocator* allocator);
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    // Stores the values and reserves capacity entries in every list; false when a list cannot get
    // its room.
    bool Setup(zk_uint32 capacity, zk_int32 activeLimit, bool terminateCacheRequests, TransferTaskPool* pool);

    // The sum of the six lists' sizes (read under the shared lock by the caller).
    zk_size_t GetTaskCount() const;
    bool IsEmpty() const { return GetTaskCount() == 0; }
    // The first task of the lists, searched from incoming to finished, that serves info; null when
    // none. The caller holds the group lock.
    TransferTask* FindTask(ZKRS::ZKResourceInfo* info) const;

    ZKKR::ZKAllocator* allocator;
    zk_uint32 capacity;
    zk_int32 activeLimit;
    zk_uint8 terminateCacheRequests;
    TaskList lists[kListCount];
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainReadWriteLock> lock;
    TransferTaskPool* pool;
};

// What the transfer task manager's thread asks of a queue it serves. The load-event queues
// implement it; tests drive the scheduler with their own.
class TransferTaskSource {
public:
    virtual ~TransferTaskSource() {}
    // Turns every pending request into a task on the group's incoming list (manager thread).
    virtual void ProcessPending() = 0;
    // Whether requests wait to become tasks (read under the queue's request lock).
    virtual bool HasPendingRequests() = 0;
    // The manager found the queue idle and dropped its listing (registration state 2).
    virtual void OnReleasedByTaskManager() = 0;
};

}  // namespace ZKRSD
