/*
 * Answers the jobs' questions about the running game. The event and map queries walk from the game
 * world to the manager they need on every call and keep no pointer in between, so a manager that
 * appears or goes away is noticed at the next call. One file-level pointer decides who answers: a
 * world installed by a caller, else the default object defined here.
 */
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobWorld.h"

#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/FrontEnd/FeLocalPlayerAccessor.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPackNetwork.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FeInventoryJobWorldDetail {

FeInventoryJobWorld g_game;
FeInventoryJobWorld* g_installed = nullptr;

EventManager* Events() {
    GameWorld* world = GetGameWorld();
    return world != nullptr ? world->GetEventManager() : nullptr;
}

}  // namespace FeInventoryJobWorldDetail

PlayerGameData* FeInventoryJobWorld::GetPlayerGameData() { return FeLocalPlayerAccessor().GetPlayerGameData(); }

bool FeInventoryJobWorld::HasLocalPlayer() { return FeLocalPlayerAccessor().GetPlayerCtrl() != nullptr; }

bool FeInventoryJobWorld::CanLocalPlayerReuseItem() { return HasLocalPlayer(); }

EventBonfireManager* FeInventoryJobWorld::GetBonfireManager() {
    EventManager* events = FeInventoryJobWorldDetail::Events();
    return events != nullptr ? events->GetBonfireManager() : nullptr;
}

bool FeInventoryJobWorld::HasEventManager() { return FeInventoryJobWorldDetail::Events() != nullptr; }

bool FeInventoryJobWorld::IsNpcEventEnded() {
    EventManager* events = FeInventoryJobWorldDetail::Events();
    // False has two meanings here, no event manager or a flag still 0; HasEventManager tells them
    // apart.
    return events != nullptr && events->npcEventEndFlag != 0;
}

void FeInventoryJobWorld::ClearNpcEventEnded() {
    if (EventManager* events = FeInventoryJobWorldDetail::Events()) events->npcEventEndFlag = 0;
}

bool FeInventoryJobWorld::HasDropRoom() {
    GameWorld* world = GetGameWorld();
    MapManager* map = world != nullptr ? world->GetMapManager() : nullptr;
    MapItemPackNetworkCtrl* packs = map != nullptr ? map->GetItemPackNetwork() : nullptr;
    // A missing world, map or pack system counts as no room.
    return packs != nullptr && packs->HasQueueRoom();
}

// The leading :: in the body is needed: without it the name would find this member again and the
// call would recurse without end.
void FeInventoryJobWorld::SetEventValue(zk_uint32 index, zk_int32 value) {
    ::SetEventValue(static_cast<zk_int32>(index), value);
}

GameDataPlayerInfo* FeInventoryJobWorld::GetPlayerInfo() { return nullptr; }

FeInventoryJobWorld* GetFeInventoryJobWorld() {
    using namespace FeInventoryJobWorldDetail;
    // Never null, since the default object stands in whenever nothing is installed.
    return g_installed != nullptr ? g_installed : &g_game;
}

// Only the pointer is stored, so the installed world must outlive its use or be replaced first.
void SetFeInventoryJobWorld(FeInventoryJobWorld* world) { FeInventoryJobWorldDetail::g_installed = world; }
