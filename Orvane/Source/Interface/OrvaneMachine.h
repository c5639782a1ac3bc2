// A running state machine of a loaded script, as its owner and listeners see it. Two kinds exist:
// the record machine (OrvaneMachineImpl, executing loaded records in place) and the code-generated
// machine (OrvaneCGMachine). Machines are created and destroyed through their script handle and
// stepped on the thread that owns them; they hold no locks.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"

namespace Orvane {

class OrvaneEnvironment;
class OrvaneDebuggerHook;
class OrvaneSimpleDebuggerHook;

class OrvaneMachine : public OrvaneEventListener {
public:
    typedef void (*StateChangeCallback)(OrvaneMachine* machine);

    // Update(-1) and UpdateUntilIdle(-1) run until a step changes nothing; a script that changes
    // something in every step would never return, so they stop after this many steps and log that
    // they did. The budget is the system property "Core.Orvane.UnboundedStepBudget" (10,000 by
    // default) unless SetUnboundedStepBudget overrides it for the process: a count above 0
    // overrides, 0 or less returns to the property.
    static void SetUnboundedStepBudget(zk_int32 steps);
    static zk_int32 GetUnboundedStepBudget();

    explicit OrvaneMachine(void* owner) : m_owner(owner) {}
    ~OrvaneMachine() override {}
    OrvaneMachine(const OrvaneMachine&) = delete;
    OrvaneMachine& operator=(const OrvaneMachine&) = delete;

    // As a listener of its spawned child.
    void OnEvent(OrvaneEvent& event, OrvaneMachine* sender) override = 0;
    // Appends; the same listener may be added twice.
    virtual void AddListener(OrvaneEventListener* listener) = 0;
    // Removes the first occurrence; an absent listener changes nothing.
    virtual void RemoveListener(OrvaneEventListener* listener) = 0;
    virtual void SetEnvironment(OrvaneEnvironment* environment) = 0;
    // Runs steps; true. -1 runs until a step changes nothing (within the step budget).
    virtual bool Update(zk_int32 steps) = 0;
    // Runs steps until one changes nothing (false then); true when all of them changed something.
    virtual bool UpdateUntilIdle(zk_int32 steps) = 0;
    // False once a result is returned or the machine stands in a final state with no running called
    // child.
    virtual bool IsRunning() = 0;
    // Null instanceName: a new instance name is made.
    virtual void SetDebugger(OrvaneDebuggerHook* debugger, const zk_wchar* instanceName) = 0;
    virtual void SetSimpleDebugger(OrvaneSimpleDebuggerHook* debugger, const zk_wchar* instanceName) = 0;
    // 0 while entry events fire, 1 exit, 2 while, 4 otherwise.
    virtual zk_int32 GetEventPhase() = 0;
    virtual void SetStateChangeCallback(StateChangeCallback callback) = 0;
    virtual bool IsCodeGenerated() = 0;

    void* GetOwner() const { return m_owner; }

protected:
    void* m_owner;
};

}  // namespace Orvane
