/*
 * Runs the step loop and keeps the child, listener and debugger bookkeeping that both kinds of
 * machine build on. RunSteps fires a pending initial entry once, then repeats the virtual Step and
 * reads m_changed after each round to decide whether to go on. Children come from a script handle,
 * sit one level deeper than their parent and are stepped from inside the parent's own step. A
 * spawned child has its parent among its listeners, while a called child is held back at first and
 * then stepped until it has a result.
 */
#include "Orvane/Source/Interface/OrvaneMachineBase.h"

#include <atomic>
#include <cmath>

#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Core/System/ZKSystemProperties.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"
#include "Orvane/Source/Interface/OrvaneEvaluator.h"
#include "Orvane/Source/Interface/OrvaneManager.h"
#include "Orvane/Source/Interface/OrvaneScriptHandle.h"

namespace Orvane {

namespace OrvaneMachineBaseDetail {

// 0 while the system property holds the budget.
std::atomic<zk_int32> s_unboundedStepBudgetOverride{0};
ZKLG::ZKCategoryHandle s_log = {u"Orvane.Machine", nullptr, ZKLG::ZKLogLevel(), 0};

// The handle that holds a child's map: the machine's own, else the first remembered one.
OrvaneScriptHandle* FindHandleForMap(OrvaneScriptHandle* own, zk_int32 mapId) {
    // The machine's own script is asked first, so a map id that several scripts hold resolves to
    // the one this machine came from. Callers test the answer for null.
    if (own != nullptr && own->HasMap(mapId)) return own;
    return FindScriptWithMap(mapId);
}

}  // namespace OrvaneMachineBaseDetail

void OrvaneMachine::SetUnboundedStepBudget(zk_int32 steps) {
    // Storing 0 for every count of 0 or less leaves the atomic two meanings: above 0 is an
    // override, 0 is none. A call with -5 therefore acts like a call with 0.
    OrvaneMachineBaseDetail::s_unboundedStepBudgetOverride.store(steps > 0 ? steps : 0);
}

zk_int32 OrvaneMachine::GetUnboundedStepBudget() {
    const auto& setting = ZKSY::SystemProperty::OrvaneUnboundedStepBudget;
    const zk_int32 override = OrvaneMachineBaseDetail::s_unboundedStepBudgetOverride.load();
    if (override > 0) return override;
    const ZKSY::SettingsTable* properties = ZKSY::GetSystemProperties();
    if (properties == nullptr) return setting.defaultValue;
    const zk_int32 steps = ZKSY::GetSystemPropertyTruncated(*properties, setting);
    // A property of 0 or less would end an unbounded run before its first step, so the default
    // takes its place.
    return steps > 0 ? steps : setting.defaultValue;
}

namespace detail {

OrvaneMachineBase::OrvaneMachineBase(ZKKR::ZKAllocator* allocator, OrvaneScriptHandle* handle, void* owner,
                                     bool enterInitial)
    : OrvaneMachine(owner),
      m_allocator(allocator),
      m_enterInitial(enterInitial),
      m_calledChildStarted(false),
      m_changed(false),
      m_handle(handle),
      m_spawnedChild(nullptr),
      m_ownRegisters(allocator, OrvaneRegisterSet::kMachineRegisterCount),
      m_calledChild(nullptr),
      m_argumentRegisters(allocator, OrvaneRegisterSet::kMachineRegisterCount),
      m_result(OrvaneValue::FromInt(OrvaneEvaluator::kUnsetResult)),
      m_listeners(allocator),
      m_messages(allocator),
      m_environment(nullptr),
      m_stateChangeCallback(nullptr),
      m_simpleDebugger(nullptr),
      m_eventPhase(4),
      m_depth(0) {}

// The derived part is already gone here, so the virtual calls that detach hooks can no longer
// reach it. Children, messages and debuggers have to be released by the derived destructor.
OrvaneMachineBase::~OrvaneMachineBase() {}

void OrvaneMachineBase::AddListener(OrvaneEventListener* listener) { m_listeners.push_back(listener); }

void OrvaneMachineBase::RemoveListener(OrvaneEventListener* listener) {
    for (zk_size_t i = 0; i < m_listeners.size(); ++i) {
        if (m_listeners[i] == listener) {
            // Erasing moves later listeners down one place and keeps their order: removing A from
            // A, B, A leaves B, A.
            m_listeners.erase(m_listeners.begin() + i);
            return;
        }
    }
}

bool OrvaneMachineBase::HasResult() const {
    // The unset value doubles as "no result", so a script that returns exactly this integer still
    // counts as having none.
    if (m_result.IsInt()) return m_result.GetInt() != OrvaneEvaluator::kUnsetResult;
    // Exact truncation, not the clamped integer reading: a float far beyond the 32-bit range is a
    // result like any other number.
    if (m_result.IsFloat()) return std::trunc(static_cast<double>(m_result.GetFloat())) != OrvaneEvaluator::kUnsetResult;
    return true;
}

// Update(5) runs five steps even when some change nothing. UpdateUntilIdle(5) with changes in
// steps 1 and 2 only stops after step 3 and returns false. A count of 0 runs no step and returns
// true, but still fires a pending initial entry.
bool OrvaneMachineBase::RunSteps(zk_int32 steps, bool stopWhenIdle, OrvaneEvaluationStack* stack) {
    if (m_enterInitial) {
        // Cleared before the entry events run, so a nested run started from one of them does not
        // fire the entry again.
        m_enterInitial = false;
        EnterInitialState(stack);
    }
    const bool unbounded = steps == -1;
    const zk_int32 limit = unbounded ? GetUnboundedStepBudget() : steps;
    for (zk_int32 done = 0; done < limit; ++done) {
        Step(stack);
        // On an idle step UpdateUntilIdle answers false, while Update(-1) leaves early with true.
        if (!m_changed && (stopWhenIdle || unbounded)) return !stopWhenIdle;
    }
    if (unbounded) {
        ZKLG::LogWarn(OrvaneMachineBaseDetail::s_log,
                      "script machine stopped after %d steps that each changed its state", limit);
    }
    return true;
}

void OrvaneMachineBase::StepSpawnedChild() {
    if (m_spawnedChild != nullptr) m_spawnedChild->Update(1);
}

bool OrvaneMachineBase::StepCalledChild() {
    if (m_calledChild == nullptr) return false;
    // The first visit only marks the child as started. A child called by an entry event in step 7
    // is marked at the end of step 7 and first stepped in step 8.
    if (!m_calledChildStarted) {
        m_calledChildStarted = true;
        return false;
    }
    OrvaneMachineBase* child = static_cast<OrvaneMachineBase*>(m_calledChild);
    // A finished child is kept but no longer stepped; it stays in m_calledChild until
    // DestroyCalledChild.
    if (child->HasResult()) return false;
    child->m_changed = false;
    child->Update(1);
    return child->m_changed;
}

void OrvaneMachineBase::NotifyStateChange() {
    if (m_stateChangeCallback != nullptr) m_stateChangeCallback(this);
}

bool OrvaneMachineBase::MayStartChild(zk_int32 mapId) const {
    // A machine at depth 63 may still start a child, which then stands at 64; that child is
    // refused any of its own.
    if (m_depth < kMaxChildDepth) return true;
    ZKLG::LogWarn(OrvaneMachineBaseDetail::s_log,
                  "script machine refused a child on map %d: children already nest %d levels deep", mapId,
                  kMaxChildDepth);
    return false;
}

void OrvaneMachineBase::AdoptChild(OrvaneMachine* child) const {
    // The cast relies on CreateMachine building nothing but machines derived from this base.
    static_cast<OrvaneMachineBase*>(child)->m_depth = m_depth + 1;
}

void OrvaneMachineBase::SpawnChild(zk_int32 mapId) {
    if (m_spawnedChild != nullptr) return;
    if (!MayStartChild(mapId)) return;
    OrvaneScriptHandle* handle = OrvaneMachineBaseDetail::FindHandleForMap(m_handle, mapId);
    if (handle == nullptr) return;
    OrvaneMachine* child = handle->CreateMachine(mapId, m_owner, true);
    if (child == nullptr) return;
    AdoptChild(child);
    m_spawnedChild = child;
    for (zk_size_t i = 0; i < m_listeners.size(); ++i) child->AddListener(m_listeners[i]);
    // Being a listener itself is how this machine hears its spawned child. The child's initial
    // entry waits for its first Update, so listeners, environment and debugger are in place before
    // it can fire anything.
    child->AddListener(this);
    child->SetEnvironment(m_environment);
    if (m_simpleDebugger != nullptr) {
        child->SetSimpleDebugger(m_simpleDebugger, nullptr);
    } else {
        child->SetDebugger(GetOwnDebugger(), nullptr);
    }
}

void OrvaneMachineBase::KillSpawnedChild() {
    if (m_spawnedChild == nullptr) return;
    OrvaneMachine* child = m_spawnedChild;
    // The pointer is cleared first, so code that runs during the child's destruction finds no
    // spawned child on this machine.
    m_spawnedChild = nullptr;
    OrvaneScriptHandle::DestroyMachine(child);
}

OrvaneMachineBase* OrvaneMachineBase::CallChild(zk_int32 mapId) {
    if (m_calledChild != nullptr) return nullptr;
    if (!MayStartChild(mapId)) return nullptr;
    OrvaneScriptHandle* handle = OrvaneMachineBaseDetail::FindHandleForMap(m_handle, mapId);
    if (handle == nullptr) return nullptr;
    OrvaneMachine* created = handle->CreateMachine(mapId, m_owner, true);
    if (created == nullptr) return nullptr;
    AdoptChild(created);
    OrvaneMachineBase* child = static_cast<OrvaneMachineBase*>(created);
    m_calledChild = child;
    // Every new called child waits for the step after the one that called it.
    m_calledChildStarted = false;
    return child;
}

// The child may already carry hooks that its script handle attached on creation; each branch
// replaces them, the last one with none.
void OrvaneMachineBase::AttachDebuggersToCalledChild(OrvaneMachineBase& child) {
    if (m_simpleDebugger != nullptr) {
        child.AttachSimpleDebugger(m_simpleDebugger, nullptr, true);
    } else if (GetOwnDebugger() != nullptr) {
        child.AttachDebuggerAsChild(GetOwnDebugger());
    } else {
        child.DetachAllDebuggers();
    }
}

void OrvaneMachineBase::DestroyCalledChild() {
    if (m_calledChild == nullptr) return;
    OrvaneMachine* child = m_calledChild;
    m_calledChild = nullptr;
    OrvaneScriptHandle::DestroyMachine(child);
}

void OrvaneMachineBase::AttachSimpleDebugger(OrvaneSimpleDebuggerHook* debugger, const zk_wchar* instanceName,
                                             bool asChild) {
    if (debugger != nullptr) {
        if (debugger->NeedsPrepare()) debugger->Prepare(GetDebugInterface());
        if (asChild) {
            debugger->AttachChild(GetDebugInterface());
        } else if (instanceName != nullptr) {
            debugger->Attach(GetDebugInterface(), instanceName);
        } else {
            zk_wchar* name = OrvaneDebuggerNames::MakeName(SimpleDebuggerNameKind());
            debugger->Attach(GetDebugInterface(), name);
            // The generated name lives only for the Attach call and is freed right after it.
            OrvaneDebuggerNames::FreeName(name);
        }
    }
    // The old hooks go only after the new one is attached, and m_simpleDebugger is written last
    // because DetachSimpleDebugger clears it. A null debugger skips the attaching and just
    // detaches.
    DetachOtherDebugger();
    DetachSimpleDebugger();
    m_simpleDebugger = debugger;
}

void OrvaneMachineBase::DetachSimpleDebugger() {
    if (m_simpleDebugger == nullptr) return;
    OrvaneSimpleDebuggerHook* previous = m_simpleDebugger;
    m_simpleDebugger = nullptr;
    previous->Detach(GetDebugInterface());
}

void OrvaneMachineBase::DestroyChildren() {
    KillSpawnedChild();
    for (zk_size_t i = 0; i < m_messages.size(); ++i) {
        // Messages are destroyed by hand and freed one by one, so each must have been built in
        // memory from m_allocator.
        m_messages[i]->~OrvaneMessage();
        m_allocator->Free(m_messages[i]);
    }
    m_messages.clear();
}

}  // namespace detail
}  // namespace Orvane
