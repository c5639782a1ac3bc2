/*
 * Tells listeners when an event flag changes, using singly linked lists hashed into buckets by
 * flag id. A listener carries its own link, so listening allocates nothing and a listener can hang
 * in one list at a time. Listen and Unlisten look the control up through the current flag manager
 * on each call, while NotifyAll reads flags through the manager given at construction.
 */
#include "Title/Source/Game/Event/EventFlagActionCtrl.h"

#include "Title/Source/Game/Event/EventFlagManager.h"

namespace EventFlagActionCtrlDetail {

EventFlagActionCtrl* CurrentCtrl() {
    EventFlagManager* flags = EventFlagManager::GetCurrent();
    return flags != nullptr ? flags->GetActionCtrl() : nullptr;
}

}  // namespace EventFlagActionCtrlDetail

EventFlagActionListener::~EventFlagActionListener() { Unlisten(); }

void EventFlagActionListener::Listen(zk_uint32 flagId) {
    if (flagId == 0) return;
    EventFlagActionCtrl* ctrl = EventFlagActionCtrlDetail::CurrentCtrl();
    if (ctrl == nullptr) return;
    // Listed twice, a listener would link its bucket into a loop.
    if (m_flagId != 0) ctrl->RemoveListener(this);
    // The id picks the bucket in both AddListener and RemoveListener, so it may change only while
    // the listener is unlinked: the removal above uses the old id, the insertion below the new
    // one.
    m_flagId = flagId;
    ctrl->AddListener(this);
}

void EventFlagActionListener::Unlisten() {
    if (m_flagId == 0) return;
    EventFlagActionCtrl* ctrl = EventFlagActionCtrlDetail::CurrentCtrl();
    if (ctrl == nullptr) return;
    ctrl->RemoveListener(this);
    m_flagId = 0;
}

bool EventFlagActionListener::IsSet() const {
    const EventFlagManager* flags = EventFlagManager::GetCurrent();
    return flags != nullptr && flags->GetFlag(m_flagId);
}

EventFlagActionCtrl::EventFlagActionCtrl(EventFlagManager* flags) : m_flags(flags) {}

EventFlagActionCtrl::~EventFlagActionCtrl() = default;

void EventFlagActionCtrl::AddListener(EventFlagActionListener* listener) {
    if (listener == nullptr) return;
    EventFlagActionListener*& head = m_buckets[BucketOf(listener->m_flagId)];
    listener->m_next = head;
    head = listener;
}

void EventFlagActionCtrl::RemoveListener(EventFlagActionListener* listener) {
    if (listener == nullptr) return;
    // The loop holds the address of the pointer that leads to the current listener, so unlinking
    // the head and unlinking a middle entry are the same store.
    for (EventFlagActionListener** link = &m_buckets[BucketOf(listener->m_flagId)]; *link != nullptr;
         link = &(*link)->m_next) {
        if (*link != listener) continue;
        *link = listener->m_next;
        listener->m_next = nullptr;
        return;
    }
}

void EventFlagActionCtrl::Notify(zk_uint32 flagId, zk_uint8 value) {
    // The next link is taken first: a listener may stop listening while it is told.
    EventFlagActionListener* next = nullptr;
    for (EventFlagActionListener* listener = m_buckets[BucketOf(flagId)]; listener != nullptr; listener = next) {
        next = listener->m_next;
        // Different flags can share a bucket, so the id is compared before the call.
        if (listener->m_flagId == flagId) listener->OnFlagChanged(value);
    }
}

void EventFlagActionCtrl::NotifyAll() {
    for (EventFlagActionListener* head : m_buckets) {
        EventFlagActionListener* next = nullptr;
        for (EventFlagActionListener* listener = head; listener != nullptr; listener = next) {
            next = listener->m_next;
            const bool set = m_flags != nullptr && m_flags->GetFlag(listener->m_flagId);
            listener->OnFlagChanged(set ? 1 : 0);
        }
    }
}
