/*
 * Implements the reference counting behind request handles and forwards their queries to the
 * shared info. Bind and Drop are where references change hands. Stream handles add a step before
 * letting go: the holder of the last reference cancels the stream's task through the queue.
 */
#include "ClassLibrary/Resource/ZKResourceHandle.h"

namespace ZKRS {

ZKResourceHandle& ZKResourceHandle::operator=(const ZKResourceHandle& other) {
    if (m_info != other.m_info) Bind(other.m_info);
    return *this;
}

void ZKResourceHandle::Bind(ZKResourceInfo* info) {
    if (info == m_info) return;
    // The new reference first: dropping the old one may be what frees a slot.
    if (info != nullptr) info->AddRef();
    // The member is switched before the release, so the handle never points at an info it no
    // longer holds.
    ZKResourceInfo* old = m_info;
    m_info = info;
    if (old != nullptr) old->Release();
}

void ZKResourceHandle::Drop() {
    ZKResourceInfo* old = m_info;
    m_info = nullptr;
    if (old != nullptr) old->Release();
}

ZKResourceKey ZKResourceHandle::GetKey() const { return m_info != nullptr ? m_info->GetKey() : ZKResourceKey(); }

zk_uint8 ZKResourceHandle::GetFlags() const { return m_info != nullptr ? m_info->GetRequestFlags() : 0; }

bool ZKResourceHandle::IsDataAvailable() const { return m_info != nullptr && m_info->GetOutputBuffer() != nullptr; }

void ZKResourceHandle::Cancel() {
    if (m_info != nullptr) m_info->SetCancelled();
}

// Each non-null answer needs its own UnlockData. Any mode other than 1 and 2 behaves as mode 0.
void* ZKResourceHandle::GetData(zk_int32 mode) {
    if (m_info == nullptr) return nullptr;
    switch (mode) {
    case kDataNow:
        break;
    case kDataWait:
        m_info->WaitUntilDone();
        break;
    default:
        if (!m_info->IsDone()) return nullptr;
        break;
    }
    return m_info->LockOutput();
}

void ZKResourceHandle::UnlockData() {
    if (m_info != nullptr) m_info->UnlockOutput();
}

zk_uint32 ZKResourceHandle::GetDataSize() const { return m_info != nullptr ? m_info->GetOutputSize() : 0; }

ZKResourceStreamHandle::ZKResourceStreamHandle(ZKResourceInfo* info, ZKResourceStreamQueueInterface* queue)
    : ZKResourceHandle(info), m_queue(queue) {
    if (info != nullptr) info->SetStreamQueue(queue);
}

// Goes through ReleaseStream rather than Bind alone, because this handle may be the last on its
// old stream. With the same info the reference stays and only the queue is taken over.
ZKResourceStreamHandle& ZKResourceStreamHandle::operator=(const ZKResourceStreamHandle& other) {
    if (m_info != other.m_info) {
        ReleaseStream();
        Bind(other.m_info);
    }
    m_queue = other.m_queue;
    return *this;
}

// A count of 1 is this handle's own reference. The cancel must precede Drop, which clears m_info
// and may release the info.
void ZKResourceStreamHandle::ReleaseStream() {
    // The last holder lets go: the stream's task has nobody left to read for.
    if (m_info != nullptr && m_queue != nullptr && m_info->GetReferenceCount() == 1) m_queue->CancelStreamTask(m_info);
    Drop();
}

bool ZKResourceStreamHandle::ReleaseBuffer() {
    if (m_info == nullptr) return false;
    void* buffer = m_info->GetFirstListedBuffer();
    if (buffer == nullptr) return false;
    // The buffer leaves the info's list before the queue gets it back, so the info no longer lists
    // a buffer that the queue may reuse.
    m_info->DiscardFirstListed();
    if (m_queue != nullptr) m_queue->ReturnStreamBuffer(buffer);
    return true;
}

void ZKResourceStreamHandle::ReleaseAllBuffers() {
    while (ReleaseBuffer()) {
    }
}

void ZKResourceStreamHandle::PauseStream() {
    if (m_info != nullptr && m_queue != nullptr) m_queue->PauseStreamTask(m_info);
}

void ZKResourceStreamHandle::ResumeStream() {
    if (m_info != nullptr && m_queue != nullptr) m_queue->ResumeStreamTask(m_info);
}

}  // namespace ZKRS
