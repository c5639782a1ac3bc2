/*
 * Hands the evaluation flow to two registration functions and implements its two registries,
 * vectors kept sorted by id so that lookups can use binary search.
 */
#include "Title/Source/Game/Prefab/PrefabStandIn.h"

#include <algorithm>

#include "Title/Source/Game/World/PrefabEventAccessors.h"

void AppPrefabSystem::Start() {
    Log("Start");
    RegisterPrefabEventAccessors(m_flow);
    RegisterPrefabFunctionForwarders(m_flow);
}

namespace PrefabLib {

void PfEvaluationFlowImpl::RegisterEventAccessor(zk_uint32 id, PfEventAccessor accessor) {
    // Inserting at the upper bound puts a repeated id behind its equals: a new 5 in 3, 5, 8 goes
    // to index 2.
    auto at = std::upper_bound(m_accessors.begin(), m_accessors.end(), id,
                               [](zk_uint32 key, const AccessorEntry& entry) { return key < entry.id; });
    m_accessors.insert(at, AccessorEntry{id, accessor});
}

void PfEvaluationFlowImpl::RegisterFunction(zk_uint32 id, PfFunction function, void* userData) {
    auto at = std::upper_bound(m_functions.begin(), m_functions.end(), id,
                               [](zk_uint32 key, const FunctionEntry& entry) { return key < entry.id; });
    m_functions.insert(at, FunctionEntry{id, function, userData});
}

PfEventAccessor PfEvaluationFlowImpl::FindEventAccessor(zk_uint32 id) const {
    auto at = std::lower_bound(m_accessors.begin(), m_accessors.end(), id,
                               [](const AccessorEntry& entry, zk_uint32 key) { return entry.id < key; });
    // The lower bound finds the earliest registered of equal ids. The id is compared because a
    // search for 4 in 3, 5 stops at 5.
    return at != m_accessors.end() && at->id == id ? at->accessor : nullptr;
}

PfFunction PfEvaluationFlowImpl::FindFunction(zk_uint32 id) const {
    auto at = std::lower_bound(m_functions.begin(), m_functions.end(), id,
                               [](const FunctionEntry& entry, zk_uint32 key) { return entry.id < key; });
    // The entry's userData is not returned; it can be read through GetFunctions.
    return at != m_functions.end() && at->id == id ? at->function : nullptr;
}

}  // namespace PrefabLib
