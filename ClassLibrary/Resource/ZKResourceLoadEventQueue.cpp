/*
 * Turns a queue's pending requests into transfer tasks and manages the task group that holds them.
 * StartTask takes a task from the group's pool, initialises it from the request and puts it on the
 * incoming list, where the group's lock guards it. Cancelling looks the task up by its info.
 */
#include "ClassLibrary/Resource/ZKResourceLoadEventQueue.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Resource/TransferTask.h"
#include "ClassLibrary/Resource/TransferTaskManager.h"
#include "ClassLibrary/Resource/TransferTaskPool.h"
#include "ClassLibrary/Resource/ZKResourceManagerImpl.h"

namespace ZKRS {

ZKResourceLoadEventQueue::ZKResourceLoadEventQueue(ZKResourceManagerImpl* manager, ZKKR::ZKAllocator* eventAllocator)
    : m_eventAllocator(eventAllocator),
      m_manager(manager),
      m_transferTaskManager(manager != nullptr ? manager->GetTransferTaskManager() : nullptr),
      m_registrationState(kStateNew) {
    if (eventAllocator == nullptr) ZK_PANIC("Given Allocator is NULL.");
}

ZKResourceLoadEventQueue::~ZKResourceLoadEventQueue() {}

ZKRSD::TaskGroup* ZKResourceLoadEventQueue::CreateTaskGroup(zk_uint32 capacity, ZKRSD::TransferTaskPool* pool) {
    ZKRSD::TaskGroup* group = new (m_eventAllocator) ZKRSD::TaskGroup(m_eventAllocator);
    if (group == nullptr) return nullptr;
    // Without a transfer task manager the group is set up with a limit of 0 and without cache
    // termination.
    const zk_int32 limit = m_transferTaskManager != nullptr ? m_transferTaskManager->GetMaxFileLoadNum() : 0;
    const bool terminateCache = m_transferTaskManager != nullptr && m_transferTaskManager->GetTerminateCacheRequests();
    // DestroyTaskGroup takes the pointer by reference and nulls it, so a failed Setup makes this
    // method return null.
    if (!group->Setup(capacity, limit, terminateCache, pool)) DestroyTaskGroup(group);
    return group;
}

// Does nothing for a null group, which lets SetupParts clear before its first build and again
// after a partial one.
void ZKResourceLoadEventQueue::DestroyTaskGroup(ZKRSD::TaskGroup*& group) {
    if (group == nullptr) return;
    for (ZKRSD::TaskGroup::TaskList& list : group->lists) list.clear();
    ZKKR::DeleteObject(group, m_eventAllocator);
    group = nullptr;
}

ZKRSD::TransferTask* ZKResourceLoadEventQueue::FindGroupTask(ZKRSD::TaskGroup* group, ZKResourceInfo* info) {
    if (group == nullptr) ZK_PANIC("Invalid Parameter...");
    group->lock.LockShared(ZKKR::kSyncInfinite);
    ZKRSD::TransferTask* task = group->FindTask(info);
    group->lock.UnlockShared();
    return task;
}

void ZKResourceLoadEventQueue::CancelGroupTask(ZKRSD::TaskGroup* group, ZKResourceInfo* info) {
    if (ZKRSD::TransferTask* task = FindGroupTask(group, info)) task->RequestCancel(false);
}

ZKResourceInfo* ZKResourceLoadEventQueue::AcquireSlot(ZKResourceRequest& request) {
    return m_manager->AcquireSlot(request);
}

void ZKResourceLoadEventQueue::StartTask(ZKRSD::TaskGroup* group, zk_uint32 type, ZKResourceInfo* info,
                                         const ZKResourceRequest& request) {
    ZKRSD::TransferTask* task = group->pool != nullptr ? group->pool->GetTask() : nullptr;
    if (task == nullptr) {
        // Posted before the task-done mark, while the slot still carries the key, so that the
        // event's handle can find the info.
        PostEvent(request.key, kLoadResultNoTask, request.userData);
        // No task will ever let go of this slot: mark it now, so it returns with its handles.
        if (m_manager != nullptr) m_manager->MarkTaskDone(info);
        return;
    }
    // The entry holds only the request's address. That request sits in the pending list, which is
    // emptied at the end of the ProcessPending pass.
    const ZKRSD::TransferTaskEntry entry{this, m_manager, m_transferTaskManager, info, &request,
                                         type == kEntryCacheFill};
    if (!task->InitializeFromEntry(entry)) {
        group->pool->ReturnTask(task);
        return;
    }
    // Taken only once the task has been initialised, so a half-built task does not enter the list.
    ZKKR::ScopedLock lock(group->lock);
    group->lists[ZKRSD::TaskGroup::kIncoming].push_back(task);
}

}  // namespace ZKRS
