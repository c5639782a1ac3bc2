// The state-machine script runtime's interface as the application's script glue uses it: a loaded
// project, the machines it makes per map, and the listener and environment a machine reports to.
// Stand-in until the script runtime exists: only the interfaces and a process-wide project loader
// hook live here; tests install a recording project.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKIO {
class ZKInputStream;
}

namespace Orvane {
// Kept apart from the real runtime's names, which share this namespace, until it replaces these.
inline namespace AppStandIn {

class OrvaneEventListener;

// A value passed to and from a machine; type 2 is an integer.
struct OrvaneValue {
    static constexpr zk_int32 kInteger = 2;
    zk_int32 type = 0;
    zk_int32 integer = 0;
    zk_float32 real = 0.0f;
};

// What a machine raises; Handle is its own reaction.
class OrvaneEvent {
public:
    virtual ~OrvaneEvent() {}
    virtual zk_int32 GetId() const = 0;
    virtual void Handle() = 0;
};

// A machine-side object that reaches its owner through the machine's hook callback.
struct OrvaneHookObject {
    void* machineSide = nullptr;
    OrvaneEventListener* owner = nullptr;
};
typedef void (*OrvaneHookCallback)(OrvaneHookObject* object);

class OrvaneEventListener {
public:
    virtual ~OrvaneEventListener() {}
    virtual void OnEvent(OrvaneEvent& event) = 0;
    virtual void Update() = 0;
    virtual bool Start(zk_int32 map) = 0;
    virtual void OnHook(OrvaneHookObject* object) { (void)object; }
};

// The queries a machine asks its owner. Holds no data.
class OrvaneEnvironment {
public:
    virtual ~OrvaneEnvironment() {}
    virtual void Query(OrvaneValue& result, zk_int32 query, const OrvaneValue* arguments, zk_int32 count) = 0;
};

class OrvaneMachine {
public:
    virtual void AddListener(OrvaneEventListener* listener) = 0;
    virtual void RemoveListener(OrvaneEventListener* listener) = 0;
    virtual void SetEnvironment(OrvaneEnvironment* environment) = 0;
    virtual void SetHookCallback(OrvaneHookCallback callback) = 0;
    // One step with the given budget.
    virtual void Step(zk_int32 budget) = 0;
    virtual bool IsRunning() = 0;

protected:
    virtual ~OrvaneMachine() {}
};

// A loaded script project: one state machine per map at most.
class OrvaneProject {
public:
    virtual bool HasStateMachine(zk_int32 map) = 0;
    // Null when the project has none for the map.
    virtual OrvaneMachine* CreateMachine(zk_int32 map, OrvaneEventListener* listener) = 0;
    virtual void DestroyMachine(OrvaneMachine* machine) = 0;
    // Hands the project back to the runtime, which ends the machines it made that are still alive.
    virtual void Destroy() = 0;

protected:
    virtual ~OrvaneProject() {}
};

// Reads a project of size bytes from input on heap; null when none resulted.
typedef OrvaneProject* (*OrvaneProjectLoader)(ZKIO::ZKInputStream& input, zk_uint32 size, ZKKR::ZKAllocator* heap);

}  // namespace AppStandIn
}  // namespace Orvane
