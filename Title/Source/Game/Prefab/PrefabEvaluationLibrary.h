// Stand-in for: prefab system
// The prefab library's evaluation registries until the prefab library lands: the
// event-accessor registry (parameter id -> accessor, kept sorted by id) and the function registry
// (function id -> function with user data), plus the action handler that functions forward to.
// Only what the application's registrations need; delete it when the library arrives.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The application's handler of prefab actions: operation n (1 to 16) of the prefab functions
// 5000 + n, each given (0, action item, event id, argument block).
class PrefabActionHandler {
public:
    virtual ~PrefabActionHandler() = default;
    virtual zk_int32 Action(zk_int32 operation, zk_int32 zero, const void* item, zk_uint32 eventId,
                            const void* arguments) = 0;
};

// What evaluation hands to functions: its first word is the handler.
struct PrefabEvaluationContext {
    PrefabActionHandler* handler = nullptr;
};

namespace PrefabLib {

// Reads one value out of an event record, as a 32-bit word (float values as their bits).
typedef zk_uint32 (*PfEventAccessor)(const void* record);
// A function the host carries out: (context, action item, event id, argument block).
typedef zk_int32 (*PfFunction)(void* context, const void* item, zk_uint32 eventId, const void* arguments);

class PfEvaluationFlowImpl {
public:
    // Keeps the registry sorted by id (a second registration of an id is kept beside the first).
    void RegisterEventAccessor(zk_uint32 id, PfEventAccessor accessor);
    void RegisterFunction(zk_uint32 id, PfFunction function, void* userData);
    // Null when the id is not registered.
    PfEventAccessor FindEventAccessor(zk_uint32 id) const;
    PfFunction FindFunction(zk_uint32 id) const;

    struct AccessorEntry {
        zk_uint32 id;
        PfEventAccessor accessor;
    };
    struct FunctionEntry {
        zk_uint32 id;
        PfFunction function;
        void* userData;
    };
    const std::vector<AccessorEntry>& GetAccessors() const { return m_accessors; }
    const std::vector<FunctionEntry>& GetFunctions() const { return m_functions; }

private:
    std::vector<AccessorEntry> m_accessors;
    std::vector<FunctionEntry> m_functions;
};

}  // namespace PrefabLib
