#include "Title/Source/Game/Prefab/PrefabStandIn.h"

#include "Title/Source/App/PrefabEventAccessors.h"

void AppPrefabSystem::Start() {
    Log("Start");
    RegisterPrefabEventAccessors(m_flow);
    RegisterPrefabFunctionForwarders(m_flow);
}
