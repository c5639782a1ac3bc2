/*
 * Runs a machine whose states are objects that choose their own successors. The constructor only
 * picks the initial state; EnterInitialState enters it, and each Step then advances the children
 * and the current state. Without a map there is no state, and a step serves the children alone.
 */
#include "Orvane/Source/Interface/OrvaneCGMachine.h"

#include "Orvane/Source/Interface/OrvaneDebugger.h"

namespace Orvane {
namespace detail {

OrvaneCGMachine::OrvaneCGMachine(ZKKR::ZKAllocator* allocator, OrvaneScriptHandle* handle, void* owner,
                                 OrvaneCGMap* map, bool enterInitial)
    : OrvaneMachineBase(allocator, handle, owner, enterInitial),
      m_map(map),
      m_currentState(map != nullptr ? map->GetInitialState() : nullptr) {}

OrvaneCGMachine::~OrvaneCGMachine() {
    DestroyCalledChild();
    // Detached here, while virtual calls still reach this class's overrides; in the base
    // destructor they no longer do.
    DetachSimpleDebugger();
    DestroyChildren();
}

void OrvaneCGMachine::OnEvent(OrvaneEvent& event, OrvaneMachine* sender) {
    (void)event;
    (void)sender;
}

bool OrvaneCGMachine::IsRunning() {
    if (HasResult()) return false;
    return m_calledChild != nullptr && m_calledChild->IsRunning();
}

void OrvaneCGMachine::SetDebugger(OrvaneDebuggerHook* debugger, const zk_wchar* instanceName) {
    (void)debugger;
    (void)instanceName;
}

void OrvaneCGMachine::SetSimpleDebugger(OrvaneSimpleDebuggerHook* debugger, const zk_wchar* instanceName) {
    AttachSimpleDebugger(debugger, instanceName, false);
}

void OrvaneCGMachine::EnterInitialState(OrvaneEvaluationStack* stack) {
    (void)stack;
    if (m_currentState != nullptr) m_currentState->OnEnter(this);
}

void OrvaneCGMachine::Step(OrvaneEvaluationStack* stack) {
    (void)stack;
    bool changed = false;
    StepSpawnedChild();
    if (m_currentState != nullptr) {
        OrvaneCGState* next = m_currentState->TestTransitions(this);
        if (next != nullptr) {
            // The old state's called child goes before the switch, and listeners are told once the
            // new state is current but not yet entered. On a change from A to B, B is entered,
            // unless a result exists, and updated in this same step; A gets no further update.
            DestroyCalledChild();
            m_currentState = next;
            NotifyStateChange();
            if (!HasResult()) next->OnEnter(this);
            changed = true;
        }
        m_currentState->OnUpdate(this);
    }
    if (StepCalledChild()) changed = true;
    m_changed = changed;
}

OrvaneMachineDebugInterface OrvaneCGMachine::GetDebugInterface() { return OrvaneMachineDebugInterface(nullptr, this); }

}  // namespace detail
}  // namespace Orvane
