#include "Title/Source/Game/Event/EventFlagActionCtrl.h"

EventFlagActionListener::~EventFlagActionListener() { Unlisten(); }

void EventFlagActionListener::Listen(zk_uint32 flagId) { (void)flagId; }

void EventFlagActionListener::Unlisten() {}

bool EventFlagActionListener::IsSet() const { return false; }

EventFlagActionCtrl::EventFlagActionCtrl(EventFlagManager* flags) : m_flags(flags) {}

EventFlagActionCtrl::~EventFlagActionCtrl() = default;

void EventFlagActionCtrl::AddListener(EventFlagActionListener* listener) { (void)listener; }

void EventFlagActionCtrl::RemoveListener(EventFlagActionListener* listener) { (void)listener; }

void EventFlagActionCtrl::Notify(zk_uint32 flagId, zk_uint8 value) {
    (void)flagId;
    (void)value;
}

void EventFlagActionCtrl::NotifyAll() {}
