/*
 * Queues stream requests, lists itself with the transfer task manager when kicked, and lends out
 * equal-sized buffers for the streamed data. The buffers are cut from one block and move between a
 * free and an in-use list under the buffer lock. Setup must succeed before a buffer can be
 * acquired, and clearing takes the queue out of the manager before its memory goes.
 */
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Resource/TransferTask.h"
#include "ClassLibrary/Resource/TransferTaskManager.h"
#include "ClassLibrary/Resource/ZKResourceLoadEventQueue.h"

namespace ZKRS {

ZKResourceStreamLoadEventQueue::ZKResourceStreamLoadEventQueue(ZKResourceManagerImpl* manager,
                                                               ZKKR::ZKAllocator* eventAllocator)
    : ZKResourceLoadEventQueueOf(manager, eventAllocator), m_bufferSize(0), m_bufferCount(0), m_buffers(eventAllocator) {}

ZKResourceStreamLoadEventQueue::~ZKResourceStreamLoadEventQueue() { Clear(); }

void ZKResourceStreamLoadEventQueue::Clear() {
    // Every listing goes, whatever the registration state says: a kick racing the scheduler's
    // release can list a queue already marked released, and each kick lists a stream queue again.
    if (m_transferTaskManager != nullptr)
        while (m_transferTaskManager->UnregisterStreamQueue(this)) {
        }
    // Runs after the unregistering above, so the manager no longer lists the queue when its
    // buffers and parts go.
    FreeStreamBuffers();
    ClearParts();
}

bool ZKResourceStreamLoadEventQueue::PostEvent(const ZKResourceKey& key, zk_int32 result, void* userData) {
    return m_events.Post(key, result, userData, this);
}

bool ZKResourceStreamLoadEventQueue::Kick() {
    // Marked before the listing: the scheduler may release the queue once it is listed, and a
    // later mark would overwrite that.
    SetRegistrationState(kStateRegistered);
    if (m_transferTaskManager == nullptr) return false;
    return m_transferTaskManager->RegisterStreamQueue(this, m_taskGroup);
}

ZKResourceStreamHandle ZKResourceStreamLoadEventQueue::PostStreamRequest(const ZKResourceStreamRequest& request) {
    return PostRequest<ZKResourceStreamHandle>(request, kEntryLoad,
                                               [this](ZKResourceInfo* info) { return ZKResourceStreamHandle(info, this); });
}

void ZKResourceStreamLoadEventQueue::CancelStreamTask(ZKResourceInfo* info) { CancelTask(info); }

void ZKResourceStreamLoadEventQueue::PauseStreamTask(ZKResourceInfo* info) {
    // Does nothing when the group holds no task for the info.
    if (ZKRSD::TransferTask* task = FindGroupTask(m_taskGroup, info))
        task->SetTaskFlags(ZKRSD::TransferTask::kFlagStreamPaused);
}

void ZKResourceStreamLoadEventQueue::ResumeStreamTask(ZKResourceInfo* info) {
    if (ZKRSD::TransferTask* task = FindGroupTask(m_taskGroup, info))
        task->ClearTaskFlags(ZKRSD::TransferTask::kFlagStreamPaused);
}

// ---- Stream buffers ------------------------------------------------------------------------------

bool ZKResourceStreamLoadEventQueue::SetupStreamBuffers(zk_uint32 size, zk_uint32 count,
                                                        ZKKR::ZKAllocator* allocator) {
    // Pointers acquired from an earlier setup are invalid from here on, since the old block is
    // freed whether or not the new one can be had.
    FreeStreamBuffers();
    m_bufferSize = size;
    m_bufferCount = count;
    ZKKR::ZKAllocator* heap = allocator != nullptr ? allocator : m_eventAllocator;
    // Widened before multiplying: 65536 buffers of 65536 bytes would wrap to 0 in 32 bits.
    const zk_size_t total = static_cast<zk_size_t>(size) * count;
    void* block = heap->Allocate(total);
    if (block == nullptr) return false;
    ZKKR::ScopedLock lock(m_bufferLock);
    m_buffers.base = static_cast<zk_uint8*>(block);
    m_buffers.totalSize = total;
    m_buffers.allocator = heap;
    // Room for all buffers in both lists is reserved up front, so moving a buffer between them
    // later needs no growth.
    if (!m_buffers.free.TryReserveElements(count) || !m_buffers.inUse.TryReserveElements(count)) {
        // FreeStreamBuffers takes this same lock. It can free the block because base and allocator
        // were recorded before the reservation.
        lock.Release();
        FreeStreamBuffers();
        return false;
    }
    // With size 4096 and count 3 the offsets are 0, 4096 and 8192; AcquireStreamBuffer takes from
    // the back, so 8192 is lent first.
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
    // The end is exclusive: for three buffers of 4096 bytes, offsets 0 to 12287 pass and 12288
    // panics.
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
    // The block goes back to the heap it came from, which must therefore outlive the setup. The
    // null base set next makes a repeated call harmless.
    if (m_buffers.base != nullptr) m_buffers.allocator->Free(m_buffers.base);
    m_buffers.base = nullptr;
    m_buffers.totalSize = 0;
    m_buffers.free.clear();
    m_buffers.inUse.clear();
}

}  // namespace ZKRS
