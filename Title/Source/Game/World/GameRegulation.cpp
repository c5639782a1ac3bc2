/*
 * Initialises the regulation data at start-up, then hands the resource manager a gate through
 * which regulation diffs pass only while a game manager exists, play is in its in-game state and
 * the online side reports ready.
 */
#include "Title/Source/Game/World/GameRegulation.h"

#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/RegulationManager.h"
#include "Title/Source/Game/World/GameManagerImp.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

bool RegulationDiffsAllowed() {
    const GameManagerImp* game = static_cast<const GameManagerImp*>(GetGameManager());
    return game != nullptr && game->GetState() == kGameStateInGame && IsOnlineReadyForRegulationDiffs();
}

void InitRegulation(HeapMemory* regulationHeap) {
    (void)regulationHeap;
    RegulationManager::InitRegulation();
    AppResourceManagerBase::SetRegulationDiffGate(&RegulationDiffsAllowed);
    GameCallLog::Add("Regulation", "Init");
}
