#include "Title/Source/Game/World/Data/GameRegulation.h"

#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/RegulationManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

bool RegulationDiffsAllowed() {
    const GameWorld* game = GetGameWorld();
    return game != nullptr && game->IsInGame() && IsOnlineReadyForRegulationDiffs();
}

void InitRegulation(HeapMemory* regulationHeap) {
    (void)regulationHeap;
    RegulationManager::InitRegulation();
    AppResourceManagerBase::SetRegulationDiffGate(&RegulationDiffsAllowed);
    GameCallLog::Add("Regulation", "Init");
}
