// Stand-in for: prefab system
// The prefab system the game manager starts (its start registers the application's prefab event
// accessors and function forwarders), the prefab library's evaluation registries (the
// event-accessor registry, parameter id -> accessor kept sorted by id, and the function registry,
// function id -> function with user data, plus the action handler that functions forward to).
// Only what the application's registrations need. Delete when the prefab system lands.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Prefab/PrefabActionHandler.h"
#include "Title/Source/Game/World/GameStandIn.h"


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

// Its start registers the application's prefab event accessors and function forwarders.
class AppPrefabSystem : public GameStandIn {
public:
    explicit AppPrefabSystem(ZKKR::ZKAllocator* control) : GameStandIn("AppPrefabSystem") { (void)control; }
    void Start();
    const PrefabLib::PfEvaluationFlowImpl& GetEvaluationFlow() const { return m_flow; }

private:
    PrefabLib::PfEvaluationFlowImpl m_flow;
};
