#include "Title/Source/Game/Prefab/PrefabStandIn.h"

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
