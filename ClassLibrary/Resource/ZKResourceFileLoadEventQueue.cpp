#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Resource/TransferTask.h"
#include "ClassLibrary/Resource/TransferTaskManager.h"
#include "ClassLibrary/Resource/ZKResourceLoadEventQueue.h"
#include "ClassLibrary/Resource/ZKResourceManagerImpl.h"

namespace ZKRS {

ZKRSD::TransferTask* ZKResourceLoadEventQueue::FindGroupTask(ZKRSD::TaskGroup* group, ZKResourceInfo* info) {
    if (group == nullptr) ZK_PANIC("Invalid Parameter...");
    group->lock.LockShared(ZKKR::kSyncInfinite);
    ZKRSD::TransferTask* task = group->FindTask(info);
    group->lock.UnlockShared();
    return task;
}

ZKResourceFileLoadEventQueue::ZKResourceFileLoadEventQueue(ZKResourceManagerImpl* manager,
                                                           ZKKR::ZKAllocator* eventAllocator)
    : ZKResourceLoadEventQueue(manager, eventAllocator),
      m_weight(0),
      m_taskGroup(nullptr),
      m_events(nullptr),
      m_pending(nullptr) {}

ZKResourceFileLoadEventQueue::~ZKResourceFileLoadEventQueue() { Clear(); }

bool ZKResourceFileLoadEventQueue::Setup(zk_uint32 capacity, ZKRSD::TransferTaskPool* pool) {
    Clear();
    m_taskGroup = CreateTaskGroup(capacity, pool);
    if (m_taskGroup == nullptr) return false;
    m_events = new (m_eventAllocator) EventList(ZKStdAllocator<ZKResourceFileLoadEvent>(m_eventAllocator));
    m_pending = new (m_eventAllocator) PendingList(ZKStdAllocator<PendingRequest>(m_eventAllocator));
    if (m_events == nullptr || m_pending == nullptr) {
        Clear();
        return false;
    }
    return true;
}

void ZKResourceFileLoadEventQueue::Clear() {
    if (GetRegistrationState() == kStateRegistered && m_transferTaskManager != nullptr)
        m_transferTaskManager->UnregisterFileQueue(this);
    if (m_pending != nullptr) {
        for (PendingRequest& entry : *m_pending) entry.info->SetFileQueue(nullptr);
        ZKKR::DeleteObject(m_pending, m_eventAllocator);
        m_pending = nullptr;
    }
    if (m_events != nullptr) {
        ZKKR::DeleteObject(m_events, m_eventAllocator);
        m_events = nullptr;
    }
    DestroyTaskGroup(m_taskGroup);
}

bool ZKResourceFileLoadEventQueue::PostEvent(const ZKResourceKey& key, zk_int32 result, void* userData) {
    ZKKR::ScopedLock lock(m_eventLock);
    if (m_events == nullptr) return false;
    m_events->emplace_back(key, result, userData);
    return true;
}

bool ZKResourceFileLoadEventQueue::Kick() {
    SetRegistrationState(kStateRegistered);
    if (!HasPendingRequests() || m_transferTaskManager == nullptr) return false;
    return m_transferTaskManager->RegisterFileQueue(this, m_taskGroup, m_weight);
}

bool ZKResourceFileLoadEventQueue::PeekEvent(ZKResourceFileLoadEvent& event) {
    ZKKR::ScopedLock lock(m_eventLock);
    if (m_events == nullptr || m_events->empty()) return false;
    event = m_events->front();
    return true;
}

void ZKResourceFileLoadEventQueue::PopEvent() {
    // The event's handle may be the info's last reference, whose release cancels a task under
    // the group lock: let it go after the event lock.
    EventList dropped{ZKStdAllocator<ZKResourceFileLoadEvent>(m_eventAllocator)};
    ZKKR::ScopedLock lock(m_eventLock);
    if (m_events == nullptr || m_events->empty()) return;
    dropped.splice(dropped.begin(), *m_events, m_events->begin());
    lock.Release();
}

zk_size_t ZKResourceFileLoadEventQueue::GetEventCount() {
    ZKKR::ScopedLock lock(m_eventLock);
    return m_events != nullptr ? m_events->size() : 0;
}

ZKResourceFileHandle ZKResourceFileLoadEventQueue::PostFileRequest(const ZKResourceFileRequest& request) {
    return Post(request, kEntryLoad);
}

ZKResourceFileHandle ZKResourceFileLoadEventQueue::PostCacheFillRequest(const ZKResourceFileRequest& request) {
    return Post(request, kEntryCacheFill);
}

ZKResourceFileHandle ZKResourceFileLoadEventQueue::Post(const ZKResourceFileRequest& request, zk_uint32 type) {
    if (!request.IsValid()) return ZKResourceFileHandle();
    ZKResourceFileRequest copy(request);
    ZKResourceInfo* info = m_manager->AcquireSlot(copy);
    if (info == nullptr) {
        PostEvent(request.key, kLoadResultNoSlot, request.userData);
        return ZKResourceFileHandle();
    }
    info->SetFileQueue(this);
    ZKResourceFileHandle handle(info);
    ZKKR::ScopedLock lock(m_requestLock);
    m_pending->push_back(PendingRequest{type, info, copy});
    return handle;
}

void ZKResourceFileLoadEventQueue::CancelTask(ZKResourceInfo* info) {
    if (ZKRSD::TransferTask* task = FindGroupTask(m_taskGroup, info)) task->RequestCancel(false);
}

void ZKResourceFileLoadEventQueue::ProcessPending() {
    ZKKR::ScopedLock lock(m_requestLock);
    if (m_pending == nullptr) return;
    for (const PendingRequest& entry : *m_pending) {
        if (entry.type != kEntryLoad && entry.type != kEntryCacheFill) ZK_PANIC("Logical error. See message above.");
        StartTask(m_taskGroup, entry.type, entry.info, entry.request);
    }
    m_pending->clear();
}

bool ZKResourceFileLoadEventQueue::HasPendingRequests() {
    ZKKR::ScopedLock lock(m_requestLock);
    return m_pending != nullptr && !m_pending->empty();
}

}  // namespace ZKRS
