/*
 * Executes a script's loaded records directly: a machine holds its current state record and, in
 * each step, tests that state's conditions, moves along the one taken and fires the events
 * attached to the way. Step drives this through TestCondition, FireEvents and PerformEvent, and
 * events either reach listeners through Dispatch or change children, registers and the result. Ids
 * received through OnEvent collect until Step has chosen its transition and are then dropped. The
 * script handle's functions at the end build machines of both kinds in the handle's memory and
 * take them down again.
 */
#include "Orvane/Source/Interface/OrvaneMachineImpl.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"
#include "Orvane/Source/Interface/OrvaneCGMachine.h"
#include "Orvane/Source/Interface/OrvaneDebugger.h"
#include "Orvane/Source/Interface/OrvaneEvaluator.h"
#include "Orvane/Source/Interface/OrvaneRecords.h"
#include "Orvane/Source/Interface/OrvaneScriptHandle.h"

namespace Orvane {

namespace OrvaneMachineImplDetail {

ZKLG::ZKCategoryHandle s_log = {u"Orvane.Machine", nullptr, ZKLG::ZKLogLevel(), 0};

}  // namespace OrvaneMachineImplDetail

namespace detail {

// Cell numbers start at the id, so argument cell n lives in m_arguments[n - 1]. Writing cell 3 of
// an event without arguments first adds three default values, then overwrites the third; cells 1
// and 2 keep the default. A negative index is ignored.
void OrvaneExternalEventTemp::SetArgument(zk_int32 index, const OrvaneValue& value) {
    if (index < 0) return;
    if (index == 0) {
        m_id = OrvaneValue::FromInt(value.ToInt());
        return;
    }
    // More than kMaxArguments cells stops the program through the vector's capacity panic.
    while (m_arguments.size() < static_cast<zk_uint32>(index)) m_arguments.push_back(OrvaneValue());
    m_arguments[static_cast<zk_uint32>(index) - 1] = value;
}

OrvaneValue OrvaneExternalEventTemp::GetCell(zk_int32 index) const {
    if (index == 0) return m_id;
    // An index equal to the size is still valid because cell 0 is the id: with two arguments, cell
    // 2 reads the second one and cell 3 gives a default value.
    if (index < 0 || static_cast<zk_uint32>(index) > m_arguments.size()) return OrvaneValue();
    return m_arguments[static_cast<zk_uint32>(index) - 1];
}

// The initializer of m_map reads m_block, so m_block must be declared before it in the class.
// Without a project the map is dropped too, which leaves a machine with no current state whose
// steps select nothing.
OrvaneMachineImpl::OrvaneMachineImpl(ZKKR::ZKAllocator* allocator, OrvaneScriptHandle* handle, void* owner,
                                     const OrvaneMapRecord* map, bool enterInitial)
    : OrvaneMachineBase(allocator, handle, owner, enterInitial),
      m_block(handle != nullptr ? handle->project : nullptr),
      m_currentState(nullptr),
      m_map(m_block != nullptr ? map : nullptr),
      m_receivedEvents(allocator),
      m_debugger(nullptr) {
    if (m_map != nullptr) m_currentState = m_map->GetInitialState(m_block);
}

// Hooks are detached here, while the object is still a complete record machine, because detaching
// goes through virtual functions of this class.
OrvaneMachineImpl::~OrvaneMachineImpl() {
    DestroyCalledChild();
    DetachAllDebuggers();
    m_receivedEvents.clear();
    DestroyChildren();
}

void OrvaneMachineImpl::OnEvent(OrvaneEvent& event, OrvaneMachine* sender) {
    (void)sender;
    // Only the id is kept; the event's arguments are not stored. An id that arrives between two
    // steps waits for the next step's conditions.
    m_receivedEvents.push_back(event.GetId());
}

bool OrvaneMachineImpl::Update(zk_int32 steps) {
    OrvaneEvaluationStack stack(m_allocator);
    return RunSteps(steps, false, &stack);
}

bool OrvaneMachineImpl::UpdateUntilIdle(zk_int32 steps) {
    OrvaneEvaluationStack stack(m_allocator);
    return RunSteps(steps, true, &stack);
}

bool OrvaneMachineImpl::IsRunning() {
    if (HasResult()) return false;
    // A state with at least one condition can still be left, so it counts as running. A state
    // without conditions is final, and then a called child alone decides.
    if (m_currentState != nullptr && m_currentState->conditionCount > 0) return true;
    return m_calledChild != nullptr && m_calledChild->IsRunning();
}

void OrvaneMachineImpl::EnterInitialState(OrvaneEvaluationStack* stack) {
    if (m_currentState == nullptr) return;
    // This entry neither calls the state change callback nor sets m_changed.
    FireEvents(m_currentState->GetEntryEvents(m_block), m_currentState->entryEventCount, 0, *stack);
}

// The order matters: the spawned child goes first so that events it sends are already recorded
// when the conditions are tested. Then come the transition, the while events of the state now
// current, and the called child.
void OrvaneMachineImpl::Step(OrvaneEvaluationStack* stack) {
    bool changed = false;
    StepSpawnedChild();
    if (m_currentState != nullptr) {
        const OrvaneStateRecord* state = m_currentState;
        const OrvaneConditionRecord* taken = nullptr;
        // One budget covers all conditions of this step, nested ones included; the next step
        // starts with a full one.
        ConditionSearch search{kMaxConditionTests, false};
        for (zk_uint32 i = 0; i < state->conditionCount && taken == nullptr && !search.exhausted; ++i) {
            const OrvaneConditionRecord* condition = state->GetCondition(m_block, i);
            if (condition != nullptr) taken = TestCondition(*condition, *stack, 0, search);
        }
        // Running out of tests means no transition in this step. The while events and the called
        // child still get their turn.
        if (search.exhausted) {
            taken = nullptr;
            ZKLG::LogWarn(OrvaneMachineImplDetail::s_log,
                          "script machine stopped selecting a transition after %u condition tests",
                          kMaxConditionTests);
        }
        if (taken != nullptr) {
            FireEvents(state->GetExitEvents(m_block), state->exitEventCount, 1, *stack);
            // Pass events keep the phase at 4.
            FireEvents(taken->GetPassEvents(m_block), taken->passEventCount, 4, *stack);
            const OrvaneStateRecord* next = taken->GetTarget(m_block);
            // A condition without a target leads back to the same state, which still runs its
            // exit, pass and entry events and counts as a change.
            if (next == nullptr) next = state;
            // The called child lives through the exit and pass events. It must be gone before the
            // entry events, because CallChild refuses a second child and an entry event may want
            // to call a new one.
            DestroyCalledChild();
            m_currentState = next;
            NotifyStateChange();
            // A result set by then, for example by a kind 7 pass event, suppresses the entry
            // events. The state has changed all the same, and its while events below still fire.
            if (!HasResult()) FireEvents(next->GetEntryEvents(m_block), next->entryEventCount, 0, *stack);
            changed = true;
        }
    }
    // Ids that arrived during the exit, pass or entry events are dropped here as well, while those
    // arriving during the while events below last until the next step.
    m_receivedEvents.clear();
    if (m_currentState != nullptr)
        FireEvents(m_currentState->GetWhileEvents(m_block), m_currentState->whileEventCount, 2, *stack);
    // A change in the called child counts as a change of this machine and so keeps UpdateUntilIdle
    // going. Changes in the spawned child do not count.
    if (StepCalledChild()) changed = true;
    m_changed = changed;
}

// Searches depth first and returns the condition whose pass events and target Step will use. If A
// is true but has no target, and its sub-conditions are B (false) and C (true, with a target), the
// answer is C and A's own pass events do not fire. If B and C both fail, A fails too and Step
// tries the next condition.
const OrvaneConditionRecord* OrvaneMachineImpl::TestCondition(const OrvaneConditionRecord& condition,
                                                              OrvaneEvaluationStack& stack, zk_int32 depth,
                                                              ConditionSearch& search) {
    // Loaded scripts nest no deeper (the loader refuses cycles); records built in memory may not.
    if (depth >= static_cast<zk_int32>(kMaxConditionDepth)) return nullptr;
    // A search that uses up the budget exactly is not exhausted; only the attempt at one more test
    // marks it.
    if (search.testsLeft == 0) {
        search.exhausted = true;
        return nullptr;
    }
    --search.testsLeft;
    if (!OrvaneEvaluator::IsTrue(OrvaneEvaluator::Evaluate(this, stack, condition.test, m_block))) return nullptr;
    // A condition with a target is taken at once, without a look at its sub-conditions.
    if (!condition.target.IsNull() || condition.subConditionCount == 0) return &condition;
    for (zk_uint32 i = 0; i < condition.subConditionCount; ++i) {
        const OrvaneConditionRecord* sub = condition.GetSubCondition(m_block, i);
        if (sub == nullptr) continue;
        const OrvaneConditionRecord* taken = TestCondition(*sub, stack, depth + 1, search);
        // Exhaustion also ends the loop, so the null answer passes straight up through every
        // level.
        if (taken != nullptr || search.exhausted) return taken;
    }
    return nullptr;
}

void OrvaneMachineImpl::FireEvents(const OrvaneEventRecord* events, zk_uint32 count, zk_int32 phase,
                                   OrvaneEvaluationStack& stack) {
    // A missing list counts as empty, whatever count the record gives.
    if (events == nullptr) count = 0;
    m_eventPhase = phase;
    // The whole list is performed even when one of its events sets the result.
    for (zk_uint32 i = 0; i < count; ++i) PerformEvent(events[i], stack);
    m_eventPhase = 4;
}

// Events of kinds 4, 5 and 7 do nothing when they have too few arguments. Any kind outside 1 to 7
// panics.
void OrvaneMachineImpl::PerformEvent(const OrvaneEventRecord& event, OrvaneEvaluationStack& stack) {
    const OrvaneEvaluatorRecord* arguments = event.GetArguments(m_block);
    const zk_uint32 argumentCount = arguments != nullptr ? event.argumentCount : 0;
    switch (event.kind) {
        case 1:
            Dispatch(event, stack);
            break;
        case 2:
            SpawnChild(event.idOrOperand);
            break;
        case 3:
            KillSpawnedChild();
            break;
        case 4:
            if (argumentCount >= 2) {
                const zk_int32 index = OrvaneEvaluator::Evaluate(this, stack, arguments[0], m_block).ToInt();
                // An index outside the set writes nothing.
                m_ownRegisters.Set(index, OrvaneEvaluator::Evaluate(this, stack, arguments[1], m_block));
            }
            break;
        case 5:
            if (argumentCount >= 1 && OrvaneEvaluator::IsTrue(OrvaneEvaluator::Evaluate(this, stack, arguments[0], m_block)))
                Dispatch(event, stack);
            break;
        case 6:
            CallChildWithArguments(event, stack);
            break;
        case 7:
            // A later kind 7 event overwrites an earlier result, and one that yields the unset
            // value leaves the machine without a result.
            if (argumentCount >= 1) m_result = OrvaneEvaluator::Evaluate(this, stack, arguments[0], m_block);
            break;
        default:
            ZK_PANIC("logic error: invalid event type");
    }
}

// All arguments are evaluated before the first listener is called. Every listener gets the same
// temporary event, so a cell changed by one is seen by those after it, and the reference is valid
// only during the call.
void OrvaneMachineImpl::Dispatch(const OrvaneEventRecord& event, OrvaneEvaluationStack& stack) {
    const OrvaneEvaluatorRecord* arguments = event.GetArguments(m_block);
    const zk_uint32 argumentCount = arguments != nullptr ? event.argumentCount : 0;
    OrvaneExternalEventTemp temp(event.idOrOperand);
    // Kind 5's first argument is its condition and is not passed.
    const zk_uint32 first = event.kind == 5 ? 1 : 0;
    // Both kinds put their first passed argument in cell 1: argument 0 of kind 1 moves up by one,
    // while argument 1 of kind 5 keeps its number.
    const zk_int32 shift = event.kind == 5 ? 0 : 1;
    for (zk_uint32 i = first; i < argumentCount; ++i)
        temp.SetArgument(static_cast<zk_int32>(i) + shift, OrvaneEvaluator::Evaluate(this, stack, arguments[i], m_block));
    // The size is read again on each round, so a listener appended during the loop is called for
    // this event too.
    for (zk_size_t i = 0; i < m_listeners.size(); ++i) m_listeners[i]->OnEvent(temp, this);
}

// The arguments are evaluated in this machine and stored in the child's argument registers before
// its first step. Unlike a spawned child, a called one does not get this machine as a listener; it
// does get the state change callback, which then receives the child as its machine.
void OrvaneMachineImpl::CallChildWithArguments(const OrvaneEventRecord& event, OrvaneEvaluationStack& stack) {
    OrvaneMachineBase* child = CallChild(event.idOrOperand);
    if (child == nullptr) return;
    const OrvaneEvaluatorRecord* arguments = event.GetArguments(m_block);
    const zk_uint32 argumentCount = arguments != nullptr ? event.argumentCount : 0;
    for (zk_uint32 i = 0; i < argumentCount; ++i)
        child->GetArgumentRegisters().Set(static_cast<zk_int32>(i), OrvaneEvaluator::Evaluate(this, stack, arguments[i], m_block));
    for (zk_size_t i = 0; i < m_listeners.size(); ++i) child->AddListener(m_listeners[i]);
    child->SetEnvironment(m_environment);
    child->SetStateChangeCallback(m_stateChangeCallback);
    AttachDebuggersToCalledChild(*child);
}

void OrvaneMachineImpl::SetDebugger(OrvaneDebuggerHook* debugger, const zk_wchar* instanceName) {
    AttachDebugger(debugger, instanceName, false);
}

void OrvaneMachineImpl::SetSimpleDebugger(OrvaneSimpleDebuggerHook* debugger, const zk_wchar* instanceName) {
    AttachSimpleDebugger(debugger, instanceName, false);
}

void OrvaneMachineImpl::AttachDebuggerAsChild(OrvaneDebuggerHook* debugger) { AttachDebugger(debugger, nullptr, true); }

void OrvaneMachineImpl::AttachDebugger(OrvaneDebuggerHook* debugger, const zk_wchar* instanceName, bool asChild) {
    if (debugger != nullptr) {
        if (debugger->NeedsPrepare()) debugger->Prepare(this);
        if (asChild) {
            debugger->AttachChild(this);
        } else if (instanceName != nullptr) {
            debugger->Attach(this, instanceName);
        } else {
            zk_wchar* name = OrvaneDebuggerNames::MakeName(OrvaneDebuggerNames::kDebugger);
            debugger->Attach(this, name);
            OrvaneDebuggerNames::FreeName(name);
        }
    }
    // Both kinds of hook are dropped, so a record machine holds at most one debugger, simple or
    // not.
    DetachSimpleDebugger();
    DetachOtherDebugger();
    m_debugger = debugger;
}

void OrvaneMachineImpl::DetachOtherDebugger() {
    if (m_debugger == nullptr) return;
    OrvaneDebuggerHook* previous = m_debugger;
    // Cleared before the call, so the hook no longer finds itself on the machine while it
    // detaches.
    m_debugger = nullptr;
    previous->Detach(this);
}

OrvaneMachineDebugInterface OrvaneMachineImpl::GetDebugInterface() { return OrvaneMachineDebugInterface(this, nullptr); }

}  // namespace detail

zk_int32 GetCurrentStateIndex(const detail::OrvaneMachineImpl& machine) {
    if (machine.GetMap() == nullptr) return -1;
    return IndexOfState(machine.GetBlock(), *machine.GetMap(), machine.GetCurrentState());
}

// A handle with a project uses only that: a map id missing there gives null, even if the handle
// also has generated code.
OrvaneMachine* OrvaneScriptHandle::CreateMachine(zk_int32 mapId, void* owner, bool enterInitial) {
    OrvaneMachine* machine = nullptr;
    if (project != nullptr) {
        const OrvaneMapRecord* map = FindMap(mapId);
        if (map == nullptr) return nullptr;
        ZKKR::ZKAllocator* heap = projectAllocator != nullptr ? projectAllocator : allocator;
        if (heap == nullptr) return nullptr;
        void* memory = heap->AllocateAligned(sizeof(detail::OrvaneMachineImpl), alignof(detail::OrvaneMachineImpl));
        if (memory == nullptr) return nullptr;
        machine = ::new (memory) detail::OrvaneMachineImpl(heap, this, owner, map, enterInitial);
    } else if (codeGenerated != nullptr && codeGenerated->provider != nullptr && codeGenerated->allocator != nullptr) {
        detail::OrvaneCGMap* map = codeGenerated->provider->FindMap(mapId);
        if (map == nullptr) return nullptr;
        ZKKR::ZKAllocator* heap = codeGenerated->allocator;
        void* memory = heap->AllocateAligned(sizeof(detail::OrvaneCGMachine), alignof(detail::OrvaneCGMachine));
        if (memory == nullptr) return nullptr;
        machine = ::new (memory) detail::OrvaneCGMachine(heap, this, owner, map, enterInitial);
    } else {
        return nullptr;
    }
    if (projectDebugger != nullptr) machine->SetDebugger(projectDebugger, nullptr);
    // On a record machine each attachment replaces the one before, so the simple debugger remains
    // when the handle has both.
    if (simpleDebugger != nullptr) machine->SetSimpleDebugger(simpleDebugger, nullptr);
    return machine;
}

void OrvaneScriptHandle::DestroyMachine(OrvaneMachine* machine) {
    if (machine == nullptr) return;
    // The allocator is read before the destructor runs because it is a member of the machine. It
    // is the same heap CreateMachine used, so no handle is needed here.
    ZKKR::ZKAllocator* heap = static_cast<detail::OrvaneMachineBase*>(machine)->GetAllocator();
    machine->~OrvaneMachine();
    heap->Free(machine);
}

}  // namespace Orvane
