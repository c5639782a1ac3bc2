/*
 * Starts the regulation manager at set-up and hands the resource manager a predicate that looks up
 * the world and the server manager afresh at each call, so its answer follows the game in and out
 * of play.
 */
#include "Title/Source/Game/World/Data/GameRegulation.h"

#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/RegulationManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace GameRegulationDetail {
// The online service manager exists and is in the world.
bool NetIsReadyForRegulationDiffs() {
    const NetSvrManager* server = NetGetSvrManager();
    return server != nullptr && server->IsReadyForRegulationDiffs();
}
}  // namespace GameRegulationDetail

bool RegulationDiffsAllowed() {
    const GameWorld* game = GetGameWorld();
    // The order matters: with no world, or out of play, the server manager is not asked at all.
    return game != nullptr && game->IsInGame() && GameRegulationDetail::NetIsReadyForRegulationDiffs();
}

void InitRegulation(HeapMemory* regulationHeap) {
    (void)regulationHeap;
    RegulationManager::InitRegulation();
    AppResourceManagerBase::SetRegulationDiffGate(&RegulationDiffsAllowed);
    GameCallLog::Add("Regulation", "Init");
}
