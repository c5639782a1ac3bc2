// The debugging hooks a machine calls, and the instance names it gives them. The hook objects
// belong to a debugging tool outside this system; a machine holds at most one hook (a debugger or a
// simple debugger) from its attachment until it is replaced or the machine goes, never owning it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace Orvane {

namespace detail {
class OrvaneMachineImpl;
class OrvaneCGMachine;
}  // namespace detail

// The view of a machine handed to a simple debugger: exactly one of the two is set. Built per call.
class OrvaneMachineDebugInterface {
public:
    OrvaneMachineDebugInterface(detail::OrvaneMachineImpl* recordMachine, detail::OrvaneCGMachine* cgMachine)
        : m_recordMachine(recordMachine), m_cgMachine(cgMachine) {}
    virtual ~OrvaneMachineDebugInterface() {}

    detail::OrvaneMachineImpl* GetRecordMachine() const { return m_recordMachine; }
    detail::OrvaneCGMachine* GetCGMachine() const { return m_cgMachine; }

private:
    detail::OrvaneMachineImpl* m_recordMachine;
    detail::OrvaneCGMachine* m_cgMachine;
};

class OrvaneDebuggerHook {
public:
    virtual ~OrvaneDebuggerHook() {}
    virtual void Attach(detail::OrvaneMachineImpl* machine, const zk_wchar* instanceName) = 0;
    virtual void Detach(detail::OrvaneMachineImpl* machine) = 0;
    virtual void AttachChild(detail::OrvaneMachineImpl* machine) = 0;
    virtual bool NeedsPrepare() = 0;
    virtual void Prepare(detail::OrvaneMachineImpl* machine) = 0;
};

class OrvaneSimpleDebuggerHook {
public:
    virtual ~OrvaneSimpleDebuggerHook() {}
    virtual void Attach(OrvaneMachineDebugInterface machine, const zk_wchar* instanceName) = 0;
    virtual void Detach(OrvaneMachineDebugInterface machine) = 0;
    virtual void AttachChild(OrvaneMachineDebugInterface machine) = 0;
    virtual bool NeedsPrepare() = 0;
    virtual void Prepare(OrvaneMachineDebugInterface machine) = 0;
};

// Process-wide instance names, one counter per kind, each counting from 0.
class OrvaneDebuggerNames {
public:
    enum Kind { kDebugger, kRecordSimple, kCodeGeneratedSimple, kKindCount };

    // A new name on the system heap ("DebuggerInstance%d", "DebuggerInstanceOVDSimple%d",
    // "DebuggerInstanceCGSimple%d"); the counter moves even when the heap refuses (null then).
    static zk_wchar* MakeName(Kind kind);
    static void FreeName(zk_wchar* name);
    // The next number of the kind (for tests).
    static zk_int32 PeekCounter(Kind kind);
};

}  // namespace Orvane
