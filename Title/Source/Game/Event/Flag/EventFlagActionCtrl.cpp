#include "Title/Source/Game/Event/Flag/EventFlagActionCtrl.h"

#include "Title/Source/Game/Event/Flag/EventFlagManager.h"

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
    if (m_ctrl != nullptr) m_ctrl->RemoveListener(this);
    m_flagId = flagId;
    ctrl->AddListener(this);
}

void EventFlagActionListener::Unlisten() {
    // The control joined, not the current one: the event manager may be gone from the game
    // manager while its control, and this listener's link in it, still live.
    if (m_ctrl == nullptr) return;
    m_ctrl->RemoveListener(this);
    m_flagId = 0;
}

bool EventFlagActionListener::IsSet() const {
    const EventFlagManager* flags = EventFlagManager::GetCurrent();
    return flags != nullptr && flags->GetFlag(m_flagId);
}

EventFlagActionCtrl::EventFlagActionCtrl(EventFlagManager* flags) : m_flags(flags) {}

EventFlagActionCtrl::~EventFlagActionCtrl() {
    // Listeners that outlive the control must not reach back into it.
    for (EventFlagActionListener*& head : m_buckets) {
        while (head != nullptr) {
            EventFlagActionListener* listener = head;
            head = listener->m_next;
            listener->m_next = nullptr;
            listener->m_ctrl = nullptr;
            listener->m_flagId = 0;
        }
    }
}

void EventFlagActionCtrl::AddListener(EventFlagActionListener* listener) {
    if (listener == nullptr) return;
    EventFlagActionListener*& head = m_buckets[BucketOf(listener->m_flagId)];
    listener->m_next = head;
    listener->m_ctrl = this;
    head = listener;
}

void EventFlagActionCtrl::RemoveListener(EventFlagActionListener* listener) {
    if (listener == nullptr) return;
    for (EventFlagActionListener** link = &m_buckets[BucketOf(listener->m_flagId)]; *link != nullptr;
         link = &(*link)->m_next) {
        if (*link != listener) continue;
        *link = listener->m_next;
        // A walk about to tell this listener goes on with the one after it.
        for (Walk* walk = m_walks; walk != nullptr; walk = walk->outer)
            if (walk->next == listener) walk->next = listener->m_next;
        listener->m_next = nullptr;
        listener->m_ctrl = nullptr;
        return;
    }
}

void EventFlagActionCtrl::Tell(Walk& walk, EventFlagActionListener* first, zk_uint32 flagId, zk_uint8 value, bool all) {
    for (EventFlagActionListener* listener = first; listener != nullptr; listener = walk.next) {
        walk.next = listener->m_next;
        if (all) {
            const bool set = m_flags != nullptr && m_flags->GetFlag(listener->m_flagId);
            listener->OnFlagChanged(set ? 1 : 0);
        } else if (listener->m_flagId == flagId) {
            listener->OnFlagChanged(value);
        }
    }
}

void EventFlagActionCtrl::Notify(zk_uint32 flagId, zk_uint8 value) {
    Walk walk;
    walk.outer = m_walks;
    m_walks = &walk;
    Tell(walk, m_buckets[BucketOf(flagId)], flagId, value, false);
    m_walks = walk.outer;
}

void EventFlagActionCtrl::NotifyAll() {
    Walk walk;
    walk.outer = m_walks;
    m_walks = &walk;
    for (EventFlagActionListener* head : m_buckets) Tell(walk, head, 0, 0, true);
    m_walks = walk.outer;
}
