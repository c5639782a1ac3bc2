// The code-generated machine: the machine interface over a map whose states are objects supplied
// by a code-generated project (outside this system). States enter, update and pick their next
// state themselves; the machine keeps the children, registers, result and listeners, and holds a
// simple debugger only. No evaluation stack is built; the event phase stays 4.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Orvane/Source/Interface/OrvaneMachineBase.h"

namespace Orvane {
namespace detail {

class OrvaneCGMachine;

class OrvaneCGState {
public:
    virtual ~OrvaneCGState() {}
    virtual void OnEnter(OrvaneCGMachine* machine) = 0;
    virtual void OnUpdate(OrvaneCGMachine* machine) = 0;
    // The next state, or null to stay; performs what leaving the state does.
    virtual OrvaneCGState* TestTransitions(OrvaneCGMachine* machine) = 0;
};

class OrvaneCGMap {
public:
    virtual ~OrvaneCGMap() {}
    virtual OrvaneCGState* GetInitialState() = 0;
};

class OrvaneCGMachine : public OrvaneMachineBase {
public:
    OrvaneCGMachine(ZKKR::ZKAllocator* allocator, OrvaneScriptHandle* handle, void* owner, OrvaneCGMap* map,
                    bool enterInitial);
    ~OrvaneCGMachine() override;

    // Code-generated machines take no events from children.
    void OnEvent(OrvaneEvent& event, OrvaneMachine* sender) override;
    bool Update(zk_int32 steps) override { return RunSteps(steps, false, nullptr); }
    bool UpdateUntilIdle(zk_int32 steps) override { return RunSteps(steps, true, nullptr); }
    // True only while it has no result and a running called child.
    bool IsRunning() override;
    // Code-generated machines hold no debugger.
    void SetDebugger(OrvaneDebuggerHook* debugger, const zk_wchar* instanceName) override;
    void SetSimpleDebugger(OrvaneSimpleDebuggerHook* debugger, const zk_wchar* instanceName) override;
    zk_int32 GetEventPhase() override { return m_eventPhase; }
    bool IsCodeGenerated() override { return true; }

    OrvaneCGMap* GetMap() const { return m_map; }
    OrvaneCGState* GetCurrentState() const { return m_currentState; }

protected:
    void Step(OrvaneEvaluationStack* stack) override;
    void EnterInitialState(OrvaneEvaluationStack* stack) override;
    OrvaneMachineDebugInterface GetDebugInterface() override;
    OrvaneDebuggerNames::Kind SimpleDebuggerNameKind() const override { return OrvaneDebuggerNames::kCodeGeneratedSimple; }

private:
    OrvaneCGMap* m_map;
    OrvaneCGState* m_currentState;
};

}  // namespace detail
}  // namespace Orvane
