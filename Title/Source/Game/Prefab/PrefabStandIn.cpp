#include "Title/Source/Game/Prefab/PrefabStandIn.h"

#include <algorithm>

#include "Title/Source/Game/World/PrefabEventAccessors.h"

void AppPrefabSystem::Start() {
    Log("Start");
    RegisterPrefabEventAccessors(m_flow);
    RegisterPrefabFunctionForwarders(m_flow);
}

namespace PrefabStandIn {

PrefabLibrary* g_currentPrefabLibrary = nullptr;

template <class T>
const T* At(const std::vector<T>& items, zk_uint32 reference) {
    return reference < items.size() ? &items[reference] : nullptr;
}

}  // namespace PrefabStandIn

PrefabLibrary* PrefabLibrary::GetCurrent() { return PrefabStandIn::g_currentPrefabLibrary; }
void PrefabLibrary::SetCurrent(PrefabLibrary* library) { PrefabStandIn::g_currentPrefabLibrary = library; }

const std::vector<PrefabEntry>* PrefabLibrary::GetEntries(zk_uint32 prefab) const {
    return PrefabStandIn::At(prefabs, prefab);
}
const std::vector<PrefabPartListEntry>* PrefabLibrary::GetPartList(zk_uint32 partList) const {
    return PrefabStandIn::At(partLists, partList);
}
const PrefabPartRecord* PrefabLibrary::GetPartRecord(zk_uint32 part) const {
    return PrefabStandIn::At(parts, part);
}
const std::vector<zk_uint32>* PrefabLibrary::GetActionParameters(const void* actionItem) const {
    if (actionItem == nullptr) return nullptr;
    return PrefabStandIn::At(actions, static_cast<const PrefabActionItem*>(actionItem)->parameters);
}

namespace PrefabLib {

void PfEvaluationFlowImpl::RegisterEventAccessor(zk_uint32 id, PfEventAccessor accessor) {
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
    return at != m_accessors.end() && at->id == id ? at->accessor : nullptr;
}

PfFunction PfEvaluationFlowImpl::FindFunction(zk_uint32 id) const {
    auto at = std::lower_bound(m_functions.begin(), m_functions.end(), id,
                               [](const FunctionEntry& entry, zk_uint32 key) { return entry.id < key; });
    return at != m_functions.end() && at->id == id ? at->function : nullptr;
}

}  // namespace PrefabLib
