/*
 * Holds one task's requests to stop and restart as changes of m_state; a call made in a state it
 * does not accept is ignored.
 */
#include "Title/Source/Game/Event/EventTaskCtrl.h"

#include <new>

#include "Title/Source/Game/Event/EventConditionHolder.h"

EventTaskCtrl::EventTaskCtrl(const Definition& definition) : m_definition(definition) {
    const bool ownKind = definition.kind != kKindCharacter && definition.kind != kKindPoint;
    m_synchronised = ownKind && (definition.flags & kFlagSynchronised) != 0 ? 1 : 0;
    // The nothrow form leaves m_conditions null when memory runs out, so test it before use;
    // deleting null is harmless.
    m_conditions = new (std::nothrow) EventConditionHolder(this);
}

EventTaskCtrl::~EventTaskCtrl() { delete m_conditions; }

void EventTaskCtrl::Restart() {
    if (m_state == kStateStopped || m_state == kStateReady || m_state == kStateStopRequested ||
        m_state == kStateRestartRequested)
        m_state = kStateRestartRequested;
}

void EventTaskCtrl::Finish() {
    if (m_state == kStateReady || m_state == kStateRunning || m_state == kStateStopRequested ||
        m_state == kStateRestartRequested)
        m_state = kStateStopRequested;
}

// The order matters: Restart alone ignores a running task, but Finish first moves it to stop
// requested, which Restart accepts.
void EventTaskCtrl::FinishAndRestart() {
    Finish();
    Restart();
}
