/*
 * Gives the multiplay flows one shared object through which they reach the running game: warps,
 * the return point, menus, messages and the local player's state. Its methods look managers up at
 * each call instead of keeping them, and where a needed one is missing they answer null, false or
 * an empty text, or leave the output alone. BuildDuelFieldWarp only prepares a request;
 * RequestWarp is what hands one to NetGameSummonWarp and then updates the multiplay flag.
 */
#include "Title/Source/Game/Online/NetMultiplayCtrlGameLink.h"

#include <cmath>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/Online/NetGameSummonFlowOwner.h"
#include "Title/Source/Game/Online/NetGameSummonWarp.h"
#include "Title/Source/Network/Server/NetSvrDuelData.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayNotices.h"
#include "Title/Source/Game/Online/NetSessionQueries.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetMultiplayRecords.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Network/Session/NetPlayerWatcher.h"

// The link is built on the first call and lives until the process ends, so callers may keep the
// reference.
NetMultiplayCtrlGameLink& NetMultiplayCtrlGameLink::Instance() {
    static NetMultiplayCtrlGameLink link;
    return link;
}

bool NetMultiplayCtrlGameLink::GetMultiplayFlag() {
    return NetGetGameManagerFlag();
}

// A guest's warp to the host's place takes the local game into another player's world, any other
// warp of a guest (the way home) out of it: the game manager's multiplay flag follows the warp it
// accepted, so the world the warp starts already knows whose it is.
bool NetMultiplayCtrlGameLink::RequestWarp(const NetWarpRequest& request, bool guest) {
    // A refused warp returns before the flag is touched; an accepted one with guest false leaves
    // the flag alone too.
    if (!NetGameSummonWarp::Request(request)) return false;
    if (guest) {
        if (GameWorld* world = GetGameWorld()) world->SetMultiplayFlag(request.type == NetWarpRequest::kPosition);
    }
    return true;
}

void NetMultiplayCtrlGameLink::GetReturnPointSource(NetReturnPointSource& out) {
    GameWorld* world = GetGameWorld();
    // Every check comes before the first write, so a failed call leaves out as the caller passed
    // it, including complete. The map, game data and player managers are only tested for presence;
    // nothing is read from them here.
    if (world == nullptr || world->GetMapManager() == nullptr || world->GetGameDataManager() == nullptr) return;
    const CharacterCtrl* local = LocalPlayerCharacter();
    const EventManager* events = world->GetEventManager();
    if (local == nullptr || events == nullptr || NetGetPlayerManager() == nullptr) return;
    const NetBasicManager* basic = world->GetNetBasicManager();
    const NetPlayerWatcher* watcher = basic != nullptr ? basic->GetPlayerWatcher() : nullptr;
    // A missing watcher does not stop the fill: currentMapId is then -1 and the other fields are
    // still written.
    out.currentMapId = watcher != nullptr ? watcher->GetMapId() : -1;
    const Matrix44& place = local->GetWorldMatrix();
    out.position[0] = place.row[3].x;
    out.position[1] = place.row[3].y;
    out.position[2] = place.row[3].z;
    // The heading about the vertical axis, from the forward row.
    const zk_float32 yaw = std::atan2(place.row[2].x, place.row[2].z);
    // A quaternion in x, y, z, w order that turns about the vertical axis only, hence the half
    // angle; pitch and roll are dropped. A forward row of (1, 0, 0) gives a yaw of about 1.571 and
    // a rotation of (0, 0.707, 0, 0.707).
    out.rotation[0] = 0.0f;
    out.rotation[1] = std::sin(yaw * 0.5f);
    out.rotation[2] = 0.0f;
    out.rotation[3] = std::cos(yaw * 0.5f);
    // The way home comes from the event manager's map entry, which is separate from the current
    // place stored above.
    const EventMapEntry& entry = events->GetMapEntry();
    out.mapId = entry.mapId;
    out.mapKind = entry.mode;
    out.eventWord = entry.value;
    out.playerWord = 0;
    out.complete = true;
}

void NetMultiplayCtrlGameLink::CloseMenus() {
    if (FeManager* frontEnd = GetFeManager()) frontEnd->CloseAllMenus();
}

MultiPlayPenaltyCtrl* NetMultiplayCtrlGameLink::GetPenalty() {
    NetBasicManagerGame* game = NetGetBasicManagerGame();
    // The pointer refers to an object reached through the basic manager's game, so the caller must
    // not delete it.
    return game != nullptr ? &game->GetLocalPenalty() : nullptr;
}

NetSummonSlotAreaManager* NetMultiplayCtrlGameLink::GetSummonSlotAreaManager() {
    const NetBasicManagerGame* game = NetGetBasicManagerGame();
    const NetBasicManager* basic = game != nullptr ? game->GetBasicManager() : nullptr;
    return basic != nullptr ? basic->GetSummonSlotAreaManager() : nullptr;
}

bool NetMultiplayCtrlGameLink::IsEventLockHeld() {
    GameWorld* world = GetGameWorld();
    const EventManager* events = world != nullptr ? world->GetEventManager() : nullptr;
    return events != nullptr && events->IsScriptHeld();
}

std::u16string NetMultiplayCtrlGameLink::GetLocalPlayerName() {
    return LocalPlayerCharacter() != nullptr ? NetGameSummonFlowOwner::LocalName() : std::u16string();
}

void NetMultiplayCtrlGameLink::ShowMessage(zk_int32 messageId, const std::u16string& text) {
    NetNotices::ShowMessageWithName(messageId, text.c_str());
}

bool NetMultiplayCtrlGameLink::BuildDuelFieldWarp(zk_int32 fieldId, NetWarpRequest& out) {
    const INetSessionManager* session = NetGetSessionManager();
    // Without a session manager the local player counts as the host. The host looks up side 0 and
    // anyone else side 1, so the two can be given different targets for the same field.
    const bool host = session == nullptr || session->GetOwnHandle() == session->GetHostHandle();
    NetSvrDuelWarpTarget target;
    GetDuelWarpTarget(DuelBattleMap(fieldId), host ? 0 : 1, target);
    // A target lacking either its map or its warp point is refused, and out keeps its old content.
    if (target.mapId == -1 || target.warpPoint == -1) return false;
    NetWarpRequest request;
    // This type leads to the event point case of MakeEntryRequest, which reads just the map id,
    // event word and kind, so position and direction need no values here.
    request.type = NetWarpRequest::kMapKind1;
    request.kind = target.second;
    request.mapId = target.mapId;
    request.eventWord = target.warpPoint;
    out = request;
    return true;
}

zk_uint32 NetMultiplayCtrlGameLink::GetMultiplayContextValue() { return NetSvrQuery::GlobalMatchingValue(); }
