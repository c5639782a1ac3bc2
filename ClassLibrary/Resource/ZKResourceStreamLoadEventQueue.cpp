#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Resource/TransferTask.h"
#include "ClassLibrary/Resource/TransferTaskManager.h"
#include "ClassLibrary/Resource/ZKResourceLoadEventQueue.h"
#include "ClassLibrary/Resource/ZKResourceManagerImpl.h"

namespace ZKRS {

ZKResourceStreamLoadEventQueue::ZKResourceStreamLoadEventQueue(ZKResourceManagerImpl* manager,
                                                               ZKKR::ZKAllocator* eventAllocator)
    : ZKResourceLoadEventQueue(manager, eventAllocator),
      m_bufferSize(0),
      m_bufferCount(0),
      m_events(nullptr),
      m_pending(nullptr),
      m_taskGroup(nullptr),
      m_buffers(eventAllocator) {}

ZKResourceStreamLoadEventQueue::~ZKResourceStreamLoadEventQueue() { Clear(); }

bool ZKResourceStreamLoadEventQueue::Setup(zk_uint32 capacity, ZKRSD::TransferTaskPool* pool) {
    Clear();
    m_taskGroup = CreateTaskGroup(capacity, pool);
    if (m_taskGroup == nullptr) return false;
    m_events = new (m_eventAllocator) EventList(ZKStdAllocator<ZKResourceStreamLoadEvent>(m_eventAllocator));
    m_pending = new (m_eventAllocator) PendingList(ZKStdAllocator<PendingRequest>(m_eventAllocator));
    if (m_events == nullptr || m_pending == nullptr) {
        Clear();
        return false;
    }
    return true;
}

void ZKResourceStreamLoadEventQueue::Clear() {
    if (GetRegistrationState() == kStateRegistered && m_transferTaskManager != nullptr)
        m_transferTaskManager->UnregisterStreamQueue(this);
    FreeStreamBuffers();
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

bool ZKResourceStreamLoadEventQueue::PostEvent(const ZKResourceKey& key, zk_int32 result, void* userData) {
    ZKKR::ScopedLock lock(m_eventLock);
    if (m_events == nullptr) return false;
    m_events->emplace_back(key, result, userData, this);
    return true;
}

bool ZKResourceStreamLoadEventQueue::Kick() {
    SetRegistrationState(kStateRegistered);
    if (m_transferTaskManager == nullptr) return false;
    return m_transferTaskManager->RegisterStreamQueue(this, m_taskGroup);
}

bool ZKResourceStreamLoadEventQueue::PeekEvent(ZKResourceStreamLoadEvent& event) {
    ZKKR::ScopedLock lock(m_eventLock);
    if (m_events == nullptr || m_events->empty()) return false;
    event = m_events->front();
    return true;
}

void ZKResourceStreamLoadEventQueue::PopEvent() {
    // The handle's release may cancel the stream's task: let it go after the event lock.
    EventList dropped{ZKStdAllocator<ZKResourceStreamLoadEvent>(m_eventAllocator)};
    ZKKR::ScopedLock lock(m_eventLock);
    if (m_events == nullptr || m_events->empty()) return;
    dropped.splice(dropped.begin(), *m_events, m_events->begin());
    lock.Release();
}

zk_size_t ZKResourceStreamLoadEventQueue::GetEventCount() {
    ZKKR::ScopedLock lock(m_eventLock);
    return m_events != nullptr ? m_events->size() : 0;
}

ZKResourceStreamHandle ZKResourceStreamLoadEventQueue::PostStreamRequest(const ZKResourceStreamRequest& request) {
    if (!request.IsValid()) return ZKResourceStreamHandle();
    ZKResourceStreamRequest copy(request);
    ZKResourceInfo* info = m_manager->AcquireSlot(copy);
    if (info == nullptr) {
        PostEvent(request.key, kLoadResultNoSlot, request.userData);
        return ZKResourceStreamHandle();
    }
    ZKResourceStreamHandle handle(info, this);
    ZKKR::ScopedLock lock(m_requestLock);
    m_pending->push_back(PendingRequest{kEntryLoad, info, copy});
    return handle;
}

void ZKResourceStreamLoadEventQueue::CancelTask(ZKResourceInfo* info) {
    if (ZKRSD::TransferTask* task = FindGroupTask(m_taskGroup, info)) task->RequestCancel(false);
}

void ZKResourceStreamLoadEventQueue::CancelStreamTask(ZKResourceInfo* info) { CancelTask(info); }

void ZKResourceStreamLoadEventQueue::PauseStreamTask(ZKResourceInfo* info) {
    if (ZKRSD::TransferTask* task = FindGroupTask(m_taskGroup, info))
        task->SetTaskFlags(ZKRSD::TransferTask::kFlagStreamPaused);
}

void ZKResourceStreamLoadEventQueue::ResumeStreamTask(ZKResourceInfo* info) {
    if (ZKRSD::TransferTask* task = FindGroupTask(m_taskGroup, info))
        task->ClearTaskFlags(ZKRSD::TransferTask::kFlagStreamPaused);
}

void ZKResourceStreamLoadEventQueue::ProcessPending() {
    ZKKR::ScopedLock lock(m_requestLock);
    if (m_pending == nullptr) return;
    for (const PendingRequest& entry : *m_pending) {
        if (entry.type != kEntryLoad && entry.type != kEntryCacheFill) ZK_PANIC("Logical error. See message above.");
        StartTask(m_taskGroup, entry.type, entry.info, entry.request);
    }
    m_pending->clear();
}

bool ZKResourceStreamLoadEventQueue::HasPendingRequests() {
    ZKKR::ScopedLock lock(m_requestLock);
    return m_pending != nullptr && !m_pending->empty();
}

// ---- Stream buffers ------------------------------------------------------------------------------

bool ZKResourceStreamLoadEventQueue::SetupStreamBuffers(zk_uint32 size, zk_uint32 count,
                                                        ZKKR::ZKAllocator* allocator) {
    FreeStreamBuffers();
    m_bufferSize = size;
    m_bufferCount = count;
    ZKKR::ZKAllocator* heap = allocator != nullptr ? allocator : m_eventAllocator;
    const zk_size_t total = static_cast<zk_size_t>(size) * count;
    void* block = heap->Allocate(total);
    if (block == nullptr) return false;
    ZKKR::ScopedLock lock(m_bufferLock);
    m_buffers.base = static_cast<zk_uint8*>(block);
    m_buffers.totalSize = total;
    m_buffers.allocator = heap;
    if (!m_buffers.free.TryReserveElements(count) || !m_buffers.inUse.TryReserveElements(count)) {
        lock.Release();
        FreeStreamBuffers();
        return false;
    }
    for (zk_uint32 i = 0; i < count; ++i) m_buffers.free.push_back(m_buffers.base + static_cast<zk_size_t>(i) * size);
    return true;
}

void* ZKResourceStreamLoadEventQueue::AcquireStreamBuffer() {
    ZKKR::ScopedLock lock(m_bufferLock);
    if (m_buffers.free.empty()) return nullptr;
    void* buffer = m_buffers.free.back();
    m_buffers.free.pop_back();
    m_buffers.inUse.push_back(buffer);
    return buffer;
}

void ZKResourceStreamLoadEventQueue::ReturnStreamBuffer(void* buffer) {
    const zk_uint8* address = static_cast<const zk_uint8*>(buffer);
    if (m_buffers.base == nullptr || address < m_buffers.base || address >= m_buffers.base + m_buffers.totalSize)
        ZK_PANIC("Given Pointer is Out Of Range...");
    ZKKR::ScopedLock lock(m_bufferLock);
    for (void** entry = m_buffers.inUse.begin(); entry != m_buffers.inUse.end(); ++entry) {
        if (*entry != buffer) continue;
        m_buffers.inUse.erase(entry);
        break;
    }
    m_buffers.free.push_back(buffer);
}

zk_size_t ZKResourceStreamLoadEventQueue::GetFreeStreamBufferCount() {
    ZKKR::ScopedLock lock(m_bufferLock);
    return m_buffers.free.size();
}

void ZKResourceStreamLoadEventQueue::FreeStreamBuffers() {
    ZKKR::ScopedLock lock(m_bufferLock);
    if (m_buffers.base != nullptr) m_buffers.allocator->Free(m_buffers.base);
    m_buffers.base = nullptr;
    m_buffers.totalSize = 0;
    m_buffers.free.clear();
    m_buffers.inUse.clear();
}

}  // namespace ZKRS
