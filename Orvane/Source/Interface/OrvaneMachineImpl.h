// The record machine: runs one map of a loaded script by walking its records in place. A step
// tests the current state's conditions, fires exit, pass and entry events on a transition, then the
// while events, and steps the called child; listeners receive the external events synchronously.
// A step allocates nothing for records: only received events, children and strings take memory.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Orvane/Source/Interface/OrvaneMachineBase.h"
#include "Orvane/Source/Interface/OrvaneScriptValidator.h"

namespace Orvane {

struct OrvaneMapRecord;
struct OrvaneStateRecord;
struct OrvaneConditionRecord;
struct OrvaneEventRecord;
struct OrvaneEvaluationStack;

namespace detail {

// The event built on the stack for one dispatch: the id cell and up to 30 argument cells. A 31st
// argument stops the program through the fixed vector's capacity panic.
class OrvaneExternalEventTemp : public OrvaneEvent {
public:
    static constexpr zk_uint32 kMaxArguments = kMaxDispatchedArguments;

    explicit OrvaneExternalEventTemp(zk_int32 id) : m_id(OrvaneValue::FromInt(id)) {}

    // 0 stores the value as an integer id; k from 1 grows the cells to k (new ones integer 0).
    void SetArgument(zk_int32 index, const OrvaneValue& value) override;
    zk_int32 GetId() const override { return m_id.ToInt(); }
    zk_int32 GetCellCount() const override { return static_cast<zk_int32>(m_arguments.size()) + 1; }
    // Integer 0 outside the cells.
    OrvaneValue GetCell(zk_int32 index) const override;

private:
    OrvaneValue m_id;
    ZKUT::ZKFixedVector<OrvaneValue, kMaxArguments> m_arguments;
};

class OrvaneMachineImpl : public OrvaneMachineBase {
public:
    // map may be null (a machine with no states: nothing to test or fire); the block is the
    // handle's project record.
    OrvaneMachineImpl(ZKKR::ZKAllocator* allocator, OrvaneScriptHandle* handle, void* owner,
                      const OrvaneMapRecord* map, bool enterInitial);
    ~OrvaneMachineImpl() override;

    // Records the event's id; the list empties in the next step.
    void OnEvent(OrvaneEvent& event, OrvaneMachine* sender) override;
    bool Update(zk_int32 steps) override;
    bool UpdateUntilIdle(zk_int32 steps) override;
    bool IsRunning() override;
    void SetDebugger(OrvaneDebuggerHook* debugger, const zk_wchar* instanceName) override;
    void SetSimpleDebugger(OrvaneSimpleDebuggerHook* debugger, const zk_wchar* instanceName) override;
    zk_int32 GetEventPhase() override { return m_eventPhase; }
    bool IsCodeGenerated() override { return false; }

    const OrvaneMapRecord* GetMap() const { return m_map; }
    const OrvaneStateRecord* GetCurrentState() const { return m_currentState; }
    const void* GetBlock() const { return m_block; }
    OrvaneDebuggerHook* GetDebugger() const { return m_debugger; }
    zk_uint32 GetReceivedEventCount() const { return static_cast<zk_uint32>(m_receivedEvents.size()); }
    zk_int32 GetReceivedEvent(zk_uint32 index) const { return m_receivedEvents[index]; }

protected:
    void Step(OrvaneEvaluationStack* stack) override;
    void EnterInitialState(OrvaneEvaluationStack* stack) override;
    OrvaneDebuggerHook* GetOwnDebugger() const override { return m_debugger; }
    void DetachOtherDebugger() override;
    // AttachChild in place of Attach, no name.
    void AttachDebuggerAsChild(OrvaneDebuggerHook* debugger) override;
    OrvaneMachineDebugInterface GetDebugInterface() override;
    OrvaneDebuggerNames::Kind SimpleDebuggerNameKind() const override { return OrvaneDebuggerNames::kRecordSimple; }

public:
    // Sub-conditions may be shared, so a small script can describe a tree of tests far too large to
    // walk (each level naming the next twice doubles it); one selection of a transition tests at
    // most this many conditions and then ends without a transition (with a log line).
    static constexpr zk_uint32 kMaxConditionTests = 65536;

private:
    // What is left of one selection's tests; `exhausted` once one was refused.
    struct ConditionSearch {
        zk_uint32 testsLeft;
        bool exhausted;
    };
    const OrvaneConditionRecord* TestCondition(const OrvaneConditionRecord& condition, OrvaneEvaluationStack& stack,
                                               zk_int32 depth, ConditionSearch& search);
    void FireEvents(const OrvaneEventRecord* events, zk_uint32 count, zk_int32 phase, OrvaneEvaluationStack& stack);
    void PerformEvent(const OrvaneEventRecord& event, OrvaneEvaluationStack& stack);
    void Dispatch(const OrvaneEventRecord& event, OrvaneEvaluationStack& stack);
    void CallChildWithArguments(const OrvaneEventRecord& event, OrvaneEvaluationStack& stack);
    void AttachDebugger(OrvaneDebuggerHook* debugger, const zk_wchar* instanceName, bool asChild);

    const void* m_block;
    const OrvaneStateRecord* m_currentState;
    const OrvaneMapRecord* m_map;
    ZKUT::PODVector<zk_int32> m_receivedEvents;
    OrvaneDebuggerHook* m_debugger;
};

}  // namespace detail
}  // namespace Orvane
