// Stand-in for: prefab system
// The prefab system the game manager starts (its start registers the application's prefab event
// accessors and function forwarders), and the prefab library as the world's core reads it.
// Delete when the prefab system lands.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/App/PrefabEvaluationLibrary.h"
#include "Title/Source/Game/World/GameStandIn.h"

class GameEntity;

// Its start registers the application's prefab event accessors and function forwarders.
class AppPrefabSystem : public GameStandIn {
public:
    explicit AppPrefabSystem(ZKKR::ZKAllocator* control) : GameStandIn("AppPrefabSystem") { (void)control; }
    void Start();
    const PrefabLib::PfEvaluationFlowImpl& GetEvaluationFlow() const { return m_flow; }

private:
    PrefabLib::PfEvaluationFlowImpl m_flow;
};
