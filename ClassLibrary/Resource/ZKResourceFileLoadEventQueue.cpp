/*
 * Connects a queue of file requests to the transfer task manager. Posting records requests in the
 * queue, and Kick lists the queue with the manager when something is pending. Clear takes it off
 * the manager's lists again, which the destructor relies on so that no listing outlives the queue.
 */
#include "ClassLibrary/Resource/TransferTaskManager.h"
#include "ClassLibrary/Resource/ZKResourceLoadEventQueue.h"

namespace ZKRS {

ZKResourceFileLoadEventQueue::ZKResourceFileLoadEventQueue(ZKResourceManagerImpl* manager,
                                                           ZKKR::ZKAllocator* eventAllocator)
    : ZKResourceLoadEventQueueOf(manager, eventAllocator), m_weight(0) {}

ZKResourceFileLoadEventQueue::~ZKResourceFileLoadEventQueue() { Clear(); }

void ZKResourceFileLoadEventQueue::Clear() {
    // Every listing goes, whatever the registration state says: a kick racing the scheduler's
    // release can list a queue already marked released.
    if (m_transferTaskManager != nullptr)
        while (m_transferTaskManager->UnregisterFileQueue(this)) {
        }
    ClearParts();
}

bool ZKResourceFileLoadEventQueue::PostEvent(const ZKResourceKey& key, zk_int32 result, void* userData) {
    return m_events.Post(key, result, userData);
}

// The state is set before the listing, so a mark made by whoever picks the queue up is not
// overwritten here. False also when nothing is pending.
bool ZKResourceFileLoadEventQueue::Kick() {
    SetRegistrationState(kStateRegistered);
    if (!HasPendingRequests() || m_transferTaskManager == nullptr) return false;
    return m_transferTaskManager->RegisterFileQueue(this, m_taskGroup, m_weight);
}

ZKResourceFileHandle ZKResourceFileLoadEventQueue::PostFileRequest(const ZKResourceFileRequest& request) {
    return Post(request, kEntryLoad);
}

ZKResourceFileHandle ZKResourceFileLoadEventQueue::PostCacheFillRequest(const ZKResourceFileRequest& request) {
    return Post(request, kEntryCacheFill);
}

// Loads and cache fills differ only in the entry type. The callback records this queue in the info
// before wrapping it in a handle, which takes its own reference.
ZKResourceFileHandle ZKResourceFileLoadEventQueue::Post(const ZKResourceFileRequest& request, zk_uint32 type) {
    return PostRequest<ZKResourceFileHandle>(request, type, [this](ZKResourceInfo* info) {
        info->SetFileQueue(this);
        return ZKResourceFileHandle(info);
    });
}

}  // namespace ZKRS
