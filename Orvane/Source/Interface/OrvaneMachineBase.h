// What the record machine and the code-generated machine share: the allocator they came from,
// their children, registers, result, listeners, environment, callbacks, simple debugger and the
// loop of Update / UpdateUntilIdle. Each kind supplies its step and its entry of the initial state.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Orvane/Source/Interface/OrvaneDebugger.h"
#include "Orvane/Source/Interface/OrvaneMachine.h"
#include "Orvane/Source/Interface/OrvaneRegisterSet.h"
#include "Orvane/Source/Interface/OrvaneValue.h"

namespace ZKKR {
class ZKAllocator;
}

namespace Orvane {

struct OrvaneScriptHandle;
struct OrvaneEvaluationStack;

// A message of the machine's queue: an id and five arguments. Nothing in the runtime posts one.
struct OrvaneMessage {
    OrvaneValue id;
    OrvaneValue arguments[5];
};

namespace detail {

class OrvaneMachineBase : public OrvaneMachine {
public:
    OrvaneMachineBase(ZKKR::ZKAllocator* allocator, OrvaneScriptHandle* handle, void* owner, bool enterInitial);
    ~OrvaneMachineBase() override;

    void AddListener(OrvaneEventListener* listener) override;
    void RemoveListener(OrvaneEventListener* listener) override;
    void SetEnvironment(OrvaneEnvironment* environment) override { m_environment = environment; }
    void SetStateChangeCallback(StateChangeCallback callback) override { m_stateChangeCallback = callback; }

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    OrvaneScriptHandle* GetScriptHandle() const { return m_handle; }
    OrvaneEnvironment* GetEnvironment() const { return m_environment; }
    OrvaneRegisterSet& GetOwnRegisters() { return m_ownRegisters; }
    OrvaneRegisterSet& GetArgumentRegisters() { return m_argumentRegisters; }
    const OrvaneValue& GetResult() const { return m_result; }
    void SetResult(const OrvaneValue& value) { m_result = value; }
    // A result is set unless the value is integer 0x7FFFFFFF or a float truncating to it.
    bool HasResult() const;
    bool HasChanged() const { return m_changed; }
    OrvaneMachine* GetSpawnedChild() const { return m_spawnedChild; }
    OrvaneMachine* GetCalledChild() const { return m_calledChild; }
    zk_uint32 GetListenerCount() const { return static_cast<zk_uint32>(m_listeners.size()); }
    OrvaneEventListener* GetListener(zk_uint32 index) const { return m_listeners[index]; }
    StateChangeCallback GetStateChangeCallback() const { return m_stateChangeCallback; }
    OrvaneSimpleDebuggerHook* GetSimpleDebugger() const { return m_simpleDebugger; }

    // Spawned and called children step inside their parent's step, so a script whose map starts
    // children on itself would nest without end and exhaust the thread's stack; a child this many
    // levels below the machine that nothing started is refused (with a log line).
    static constexpr zk_int32 kMaxChildDepth = 64;

    // The child of a kind-2 event: nothing when one exists, no script holds the map or the
    // children already nest kMaxChildDepth deep.
    void SpawnChild(zk_int32 mapId);
    void KillSpawnedChild();
    // The child of a kind-6 event; the arguments are stored by the caller through the answer.
    // Null when one exists already, the children nest too deep or none could be created.
    OrvaneMachineBase* CallChild(zk_int32 mapId);
    void DestroyCalledChild();

protected:
    // One step; sets m_changed. The stack is null for the code-generated machine.
    virtual void Step(OrvaneEvaluationStack* stack) = 0;
    // Fires the pending entry of the initial state (the enter-initial flag is cleared by the loop).
    virtual void EnterInitialState(OrvaneEvaluationStack* stack) = 0;
    // The debuggers of a new called child: this machine's simple debugger, else its debugger, each
    // attached as a child; the child's earlier hooks go either way.
    void AttachDebuggersToCalledChild(OrvaneMachineBase& child);
    // The record machine's debugger; the code-generated machine holds none.
    virtual OrvaneDebuggerHook* GetOwnDebugger() const { return nullptr; }
    virtual void DetachOtherDebugger() {}
    virtual void AttachDebuggerAsChild(OrvaneDebuggerHook* debugger) {
        (void)debugger;
        DetachAllDebuggers();
    }
    void DetachAllDebuggers() {
        DetachOtherDebugger();
        DetachSimpleDebugger();
    }
    virtual OrvaneMachineDebugInterface GetDebugInterface() = 0;
    virtual OrvaneDebuggerNames::Kind SimpleDebuggerNameKind() const = 0;

    // Step 2 of every step and the called child's share of it (steps 6 and 5 of the two kinds).
    void StepSpawnedChild();
    bool StepCalledChild();
    void NotifyStateChange();
    void AttachSimpleDebugger(OrvaneSimpleDebuggerHook* debugger, const zk_wchar* instanceName, bool asChild);
    void DetachSimpleDebugger();
    // The destruction order shared by both kinds, after each kind's own first part.
    void DestroyChildren();
    // The checks and bookkeeping both kinds of child share: false when a child would nest too deep.
    bool MayStartChild(zk_int32 mapId) const;
    void AdoptChild(OrvaneMachine* child) const;

    ZKKR::ZKAllocator* m_allocator;
    bool m_enterInitial;
    bool m_calledChildStarted;
    bool m_changed;
    OrvaneScriptHandle* m_handle;
    OrvaneMachine* m_spawnedChild;
    OrvaneRegisterSet m_ownRegisters;
    OrvaneMachine* m_calledChild;
    OrvaneRegisterSet m_argumentRegisters;
    OrvaneValue m_result;
    ZKUT::PODVector<OrvaneEventListener*> m_listeners;
    ZKUT::PODVector<OrvaneMessage*> m_messages;
    OrvaneEnvironment* m_environment;
    StateChangeCallback m_stateChangeCallback;
    OrvaneSimpleDebuggerHook* m_simpleDebugger;
    zk_int32 m_eventPhase;
    // Levels of parents above this machine: 0 for a machine its owner created.
    zk_int32 m_depth;

    // The loop of Update (stopWhenIdle false) and UpdateUntilIdle (true).
    bool RunSteps(zk_int32 steps, bool stopWhenIdle, OrvaneEvaluationStack* stack);
};

}  // namespace detail
}  // namespace Orvane
