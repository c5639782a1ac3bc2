/*
 * Runs the two-level state machine: it steps the main state and its current sub-state, then
 * follows the transitions that fire. Start and ChangeMainState get a main state from the factory,
 * entering it fills the lists, and Update polls the sub-state's transitions before the main ones.
 * The lists are kept across a main state change, so leaving a state empties them before the next
 * one fills them.
 */
#include "Title/Source/Game/FrontEnd/State/FeStateFlow.h"

#include "Title/Source/Game/FrontEnd/FeCommandSound.h"

void FeTransitionBase::PlaySound() const {
    if (m_sound > 0) PlaySoundNumber(m_sound);
}

FeStateFlow::FeStateFlow(ZKKR::ZKAllocator* allocator, zk_uint32 userValue, FeMainStateFactory factory)
    : m_allocator(allocator), m_userValue(userValue), m_factory(factory) {}

FeStateFlow::~FeStateFlow() {
    Shutdown();
}

bool FeStateFlow::CreateLists() {
    m_subStates = FeStateNew<FeSubStateList>(m_allocator);
    m_mainTransitions = FeStateNew<FeTransitionList>(m_allocator);
    m_subStateTransitions = FeStateNew<FeTransitionList>(m_allocator);
    m_currentSubState = nullptr;
    // One refused list undoes the others, so an initialised flow has all three.
    if (m_subStates == nullptr || m_mainTransitions == nullptr || m_subStateTransitions == nullptr) {
        DestroyLists();
        return false;
    }
    m_initialised = 1;
    return true;
}

void FeStateFlow::DestroyLists() {
    // The states clear their lists when they are left; what a state kept goes with its list.
    FeSubStateList* subStates = m_subStates;
    FeTransitionList* mainTransitions = m_mainTransitions;
    FeTransitionList* subStateTransitions = m_subStateTransitions;
    m_subStates = nullptr;
    m_mainTransitions = nullptr;
    m_subStateTransitions = nullptr;
    m_initialised = 0;
    if (subStates != nullptr) {
        subStates->Clear(m_allocator);
        FeStateDelete(subStates, m_allocator);
    }
    if (mainTransitions != nullptr) {
        mainTransitions->Clear(m_allocator);
        FeStateDelete(mainTransitions, m_allocator);
    }
    if (subStateTransitions != nullptr) {
        subStateTransitions->Clear(m_allocator);
        FeStateDelete(subStateTransitions, m_allocator);
    }
}

void FeStateFlow::Shutdown() {
    // The main state goes first, because clearing its transitions and sub-states needs the lists
    // freed next.
    LeaveMainState();
    DestroyLists();
}

void FeStateFlow::Start(zk_int32 mainStateNumber) {
    // Unlike ChangeMainState, this destroys the old main state before the factory makes the new
    // one.
    Shutdown();
    m_mainState = m_factory != nullptr ? m_factory(m_allocator, mainStateNumber, m_userValue) : nullptr;
    if (!CreateLists()) {
        // Without its lists the flow cannot run a main state: it stays idle.
        FeStateDelete(m_mainState, m_allocator);
        m_mainState = nullptr;
        return;
    }
    if (m_mainState != nullptr) EnterMainState();
}

void FeStateFlow::ChangeMainState(zk_int32 mainStateNumber) {
    // The old main state is still alive here, so the allocator must have room for both at once.
    FeMainStateBase* next =
        m_factory != nullptr ? m_factory(m_allocator, mainStateNumber, m_userValue) : nullptr;
    LeaveMainState();
    m_mainState = next;
    if (m_mainState == nullptr) return;
    // Lists from an earlier start are reused; they are made here only when the flow has none.
    if (!m_initialised && !CreateLists()) {
        FeStateDelete(m_mainState, m_allocator);
        m_mainState = nullptr;
        return;
    }
    EnterMainState();
}

FeTransitionBase* FeStateFlow::FindFiredTransition(const FeTransitionList* list,
                                                   const FeSubStateBase* subState) const {
    (void)subState;
    if (list == nullptr) return nullptr;
    for (zk_int32 i = 0; i < list->GetCount(); ++i) {
        FeTransitionBase* transition = list->Get(i);
        if (transition != nullptr && transition->IsFired()) return transition;
    }
    return nullptr;
}

void FeStateFlow::EnterMainState() {
    m_mainState->OnEnter(m_allocator);
    m_mainState->BuildSubStates(*m_subStates, m_allocator);
    m_mainState->RegisterTransitions(*m_mainTransitions, m_allocator);
    EnterFirstSubState();
}

void FeStateFlow::LeaveMainState() {
    if (m_mainState == nullptr) return;
    // Transitions may watch fields of the sub-states, so the current one's are cleared before the
    // sub-states are destroyed.
    LeaveSubState();
    if (m_mainTransitions != nullptr) m_mainState->ClearTransitions(*m_mainTransitions, m_allocator);
    if (m_subStates != nullptr) m_mainState->ClearSubStates(*m_subStates, m_allocator);
    m_mainState->OnLeave(m_allocator);
    FeMainStateBase* old = m_mainState;
    m_mainState = nullptr;
    FeStateDelete(old, m_allocator);
}

void FeStateFlow::EnterSubState(FeSubStateBase* subState) {
    m_currentSubState = subState;
    // OnEnter runs before the transitions are registered, so fields it resets are not compared
    // with stale values. During this call the main state still reports the previous sub-state's
    // number.
    subState->OnEnter();
    m_mainState->m_currentSubState = subState->GetNumber();
    subState->RegisterTransitions(*m_subStateTransitions, m_allocator);
    m_mainState->OnSubStateEntered(subState->GetNumber());
}

void FeStateFlow::LeaveSubState() {
    FeSubStateBase* subState = m_currentSubState;
    if (subState == nullptr) return;
    subState->ClearTransitions(*m_subStateTransitions, m_allocator);
    subState->OnLeave();
    m_currentSubState = nullptr;
}

void FeStateFlow::EnterFirstSubState() {
    FeSubStateBase* first = m_subStates->Get(0);
    if (first != nullptr) {
        EnterSubState(first);
    } else {
        m_currentSubState = nullptr;
        m_mainState->m_currentSubState = -1;
    }
}

void FeStateFlow::ChangeSubState(zk_int32 target) {
    FeSubStateBase* found = nullptr;
    for (zk_int32 i = 0; i < m_subStates->GetCount() && found == nullptr; ++i) {
        FeSubStateBase* candidate = m_subStates->Get(i);
        // The first match in build order wins. A target equal to the current number is found too,
        // so that sub-state is left and entered again.
        if (candidate != nullptr && candidate->GetNumber() == target) found = candidate;
    }
    LeaveSubState();
    if (found != nullptr) {
        EnterSubState(found);
    } else {
        // A number that names no sub-state ends the sub-state level; nothing is reported.
        m_mainState->m_currentSubState = -1;
    }
}

void FeStateFlow::Update(zk_float32 elapsed) {
    if (m_mainState == nullptr) return;
    m_mainState->Update(elapsed);

    // A rebuild destroys the current sub-state and restarts at the first one, whichever was
    // current; the main transitions stay. The flag is cleared last, so a request made while
    // rebuilding is absorbed by this one.
    if (m_mainState->m_rebuildRequest != 0) {
        LeaveSubState();
        m_mainState->ClearSubStates(*m_subStates, m_allocator);
        m_mainState->BuildSubStates(*m_subStates, m_allocator);
        EnterFirstSubState();
        m_mainState->m_rebuildRequest = 0;
    }

    if (m_currentSubState != nullptr) {
        m_currentSubState->Update(elapsed);
        zk_int32 target = -1;
        if (FeTransitionBase* fired = FindFiredTransition(m_subStateTransitions, m_currentSubState)) {
            fired->OnFired();
            fired->PlaySound();
            target = fired->GetTarget();
        }
        // A forced number overrides the fired target, though that transition's OnFired and sound
        // have already run. With a fired target of 5 and a forced 9, sub-state 9 is entered; if
        // the current one is busy, 5 is entered and 9 stays pending.
        if (m_forcedSubState >= 0 && !m_currentSubState->IsBusy()) {
            target = m_forcedSubState;
            m_forcedSubState = -1;
        }
        // 0 is a valid sub-state number; a negative target means no change.
        if (target >= 0) ChangeSubState(target);
    }

    // The hold also delays a main state requested through GetRequestedMainState, which is read
    // further down.
    if (m_mainState->IsMainTransitionHeld()) return;
    if (FeTransitionBase* fired = FindFiredTransition(m_mainTransitions, nullptr)) {
        fired->OnFired();
        fired->PlaySound();
        // The change releases the transition: keep its target first.
        const zk_int32 target = fired->GetTarget();
        ChangeMainState(target);
        return;
    }
    // Reached only when no main transition fired, so a transition takes precedence over a request.
    if (const zk_int32* requested = m_mainState->GetRequestedMainState()) {
        // The number is copied because the pointer may lead into the main state that the change
        // destroys.
        const zk_int32 number = *requested;
        ChangeMainState(number);
    }
}
