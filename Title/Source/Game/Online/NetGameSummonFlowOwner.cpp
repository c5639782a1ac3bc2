/*
 * Gives the summon and duel flows their view of the running game. Each call walks from the game
 * world or a registry down to the manager it needs, so nothing is cached and a world that comes or
 * goes between calls is noticed. A missing link on the way ends in a neutral answer or in no
 * action. Places pass a finiteness check before they count as usable, whether they come from a
 * character, an event point or a flow. Session steps go to the session manager, and world data to
 * its own builder and applier.
 */
#include "Title/Source/Game/Online/NetGameSummonFlowOwner.h"

#include <cmath>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Online/NetGameSummonWorldData.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Server/NetSvrDuelData.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrProperties.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetEnemyManager.h"
#include "Title/Source/Network/Session/NetManagerContext.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayUtil.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Network/Session/NetPlayerWatcher.h"
#include "Title/Source/Network/Session/NetSessionManager.h"
#include "Title/Source/Network/Session/NetSessionRecord.h"

namespace NetGameSummonFlowOwnerDetail {

// Looked up anew on each call, since the world and its basic manager can be absent; the helpers
// and methods below rely on the null answer.
NetBasicManager* Basic() {
    GameWorld* world = GetGameWorld();
    return world != nullptr ? world->GetNetBasicManager() : nullptr;
}

NetSessionManager* Session() {
    NetBasicManager* basic = Basic();
    return basic != nullptr ? basic->GetSessionManager() : nullptr;
}

EventManager* Events() {
    GameWorld* world = GetGameWorld();
    return world != nullptr ? world->GetEventManager() : nullptr;
}

// One NaN or infinity in any of the four values rejects the whole place, which keeps broken
// coordinates from being sent on or written as a spawn point.
bool IsFinitePlace(const NetPlaceRecord& place) {
    return std::isfinite(place.x) && std::isfinite(place.y) && std::isfinite(place.z) && std::isfinite(place.yaw);
}

}  // namespace NetGameSummonFlowOwnerDetail

// Only the online properties can refuse. With no server manager, or one without properties, the
// first half of the test is already true and the properties are not asked.
bool NetGameSummonFlowOwner::AcceptsMultiplay(zk_int32 multiplayType, bool breakIn) {
    NetSvrManager* server = NetGetSvrManager();
    NetSvrProperties* properties = server != nullptr ? server->GetProperties() : nullptr;
    return properties == nullptr || properties->AcceptsMultiplay(multiplayType, 0, breakIn);
}

void NetGameSummonFlowOwner::KickMember(const ZKJT::JTPlayerDataHandle& member) {
    if (NetSessionManager* session = NetGameSummonFlowOwnerDetail::Session()) session->KickMember(member);
}

// ---- The local player

bool NetGameSummonFlowOwner::HasLocalPlayer() { return LocalPlayerCharacter() != nullptr; }

// Asks for the character data and not for a character, so it is a separate question from
// HasLocalPlayer.
bool NetGameSummonFlowOwner::HasLocalCharacterData() { return GetGameWorld() != nullptr && GetLocalPlayerGameData() != nullptr; }

// The place is written before it is checked, so after a false answer out may hold values that are
// not finite. Callers may use it only when the result is true.
bool NetGameSummonFlowOwner::GetLocalPlace(NetPlaceRecord& out) {
    const CharacterCtrl* local = LocalPlayerCharacter();
    if (local == nullptr) return false;
    out = NetPlaceRecord::FromMatrix(local->GetWorldMatrix());
    return NetGameSummonFlowOwnerDetail::IsFinitePlace(out);
}

// The player watcher's map id (-1 before its first update and without one).
zk_int32 NetGameSummonFlowOwner::GetCurrentMapId() {
    const NetBasicManager* basic = NetGameSummonFlowOwnerDetail::Basic();
    const NetPlayerWatcher* watcher = basic != nullptr ? basic->GetPlayerWatcher() : nullptr;
    return watcher != nullptr ? watcher->GetMapId() : -1;
}

// The low word of the online login's player id (0 without a login).
zk_uint32 NetGameSummonFlowOwner::GetServerIdWord() {
    // The ids start at zero, so they read as 0 unless the query fills them. The cast keeps the
    // lower 32 bits of the first id: 0x0000000500000007 gives 7.
    zk_uint64 ids[2] = {0, 0};
    NetSvrQuery::LoginIds(ids);
    return static_cast<zk_uint32>(ids[0]);
}

zk_uint8 NetGameSummonFlowOwner::GetCurrentRound() {
    // The leading :: picks the global function; without it the name would find this method, which
    // would call itself without end.
    const zk_int32 round = GetGameWorld() != nullptr ? ::GetCurrentRound() : 0;
    // Clamps to 1..255 so that the round fits its byte: 0 or a negative round gives 1, 3 stays 3,
    // and 300 gives 255. A plain cast would turn 256 into 0.
    return round > 0 ? static_cast<zk_uint8>(round > 255 ? 255 : round) : 1;
}

// The character data keeps no rank per multiplay state yet: every player ranks 0.
zk_uint8 NetGameSummonFlowOwner::GetLocalRank() { return 0; }

// The guest's point of the arena (duellist 1), while an active area holds it.
bool NetGameSummonFlowOwner::GetDuelFieldPlace(zk_int32 fieldId, NetPlaceRecord& out) {
    const DuelBattleMap arena(fieldId);
    const EventManager* events = NetGameSummonFlowOwnerDetail::Events();
    if (!arena.IsValid() || events == nullptr) return false;
    // Both arrays are four floats wide, as GetEventPoint takes them. Of the results only x, y, z
    // and the second rotation value, used as the yaw, are kept.
    zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 rotation[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (!events->GetEventPoint(arena.GetWarpPoint(1), position, rotation)) return false;
    // The place is put together in a local and copied out only after the finiteness check, so a
    // false answer leaves the caller's record as it was.
    NetPlaceRecord place;
    place.x = position[0];
    place.y = position[1];
    place.z = position[2];
    place.yaw = rotation[1];
    if (!NetGameSummonFlowOwnerDetail::IsFinitePlace(place)) return false;
    out = place;
    return true;
}

// The character is found through the player table by the member's session handle, so a member
// whose character is not there yet gives false. As with GetLocalPlace, out counts only when the
// result is true.
bool NetGameSummonFlowOwner::GetMemberCharacterPlace(const ZKJT::JTPlayerDataHandle& member, NetPlaceRecord& out) {
    const NetPlayerManager* players = NetGetPlayerManager();
    const CharacterCtrl* character = players != nullptr ? players->GetCharacterOfHandle(member) : nullptr;
    if (character == nullptr) return false;
    out = NetPlaceRecord::FromMatrix(character->GetWorldMatrix());
    return NetGameSummonFlowOwnerDetail::IsFinitePlace(out);
}

// ---- The guest's side

bool NetGameSummonFlowOwner::JoinSession(const void* searchResult) {
    NetSessionManager* session = NetGameSummonFlowOwnerDetail::Session();
    if (session == nullptr || searchResult == nullptr) return false;
    // The untyped pointer must really point to a NetSessionRecord, as nothing here can check it.
    // NetGameSummonManager meets this by handing the join flows its own copy of such a record.
    return session->JoinSession(*static_cast<const NetSessionRecord*>(searchResult));
}

void NetGameSummonFlowOwner::SetOwnReady() {
    if (NetSessionManager* session = NetGameSummonFlowOwnerDetail::Session()) session->SetOwnReady();
}

void NetGameSummonFlowOwner::SetOwnArriving() {
    if (NetSessionManager* session = NetGameSummonFlowOwnerDetail::Session()) session->SetOwnArriving();
}

// A load (or a map change) runs, the game is not in play, or there is no local player.
bool NetGameSummonFlowOwner::IsWorldBusy() {
    GameWorld* world = GetGameWorld();
    // The world is tested first because the next two tests read it. The last one keeps the answer
    // busy while the world is in play but the local player's character does not exist.
    return world == nullptr || !world->IsInGame() || world->IsLeaving() || LocalPlayerCharacter() == nullptr;
}

void NetGameSummonFlowOwner::ApplyWorldData(const NetWorldDataRecord& world) { NetGameSummonWorldData::Apply(world); }

void NetGameSummonFlowOwner::BuildWorldData(NetWorldDataRecord& world) { NetGameSummonWorldData::Build(world); }

// The relation between the arriving player and every other player the network context lists.
// The relation events go out at once: nothing in the game steps a delayed job for the owner.
void NetGameSummonFlowOwner::StartRelationJobs(zk_int32 multiplayType, zk_float32 delay) {
    (void)delay;
    const NetBasicManager* basic = NetGameSummonFlowOwnerDetail::Basic();
    const NetManagerContext* context = basic != nullptr ? basic->GetNetContext() : nullptr;
    if (context == nullptr) return;
    const NetParticipantList others = context->ListParticipants();
    // One event goes out per listed participant, each pairing the arriving type with that
    // participant's type: with three others listed there are three calls, and with an empty list
    // none.
    for (const NetParticipantInfo& other : others) NetMultiplayUtil::NotifyHostileArrival(multiplayType, other.type);
}

void NetGameSummonFlowOwner::ApplyArrivalItem(zk_int32 itemId) {
    GameWorld* world = GetGameWorld();
    const GameDataManager* data = world != nullptr ? world->GetGameDataManager() : nullptr;
    ItemInventory2* inventory = data != nullptr ? data->GetItemInventory() : nullptr;
    // Item id 0 means that there is no arrival item. Any other id adds exactly one piece, and each
    // further call adds another, so a flow should call this once per arrival.
    if (inventory != nullptr && itemId != 0) inventory->AcquireItem(itemId, 1);
}

void NetGameSummonFlowOwner::ResetEnemySync() {
    if (NetEnemyManager* enemies = NetGetEnemyManager()) enemies->Reset();
}

// The character's spawn record, through the player table's game (which has none yet: nothing).
void NetGameSummonFlowOwner::WriteSpawnPlace(const NetPlaceRecord& place) {
    CharacterCtrl* local = LocalPlayerCharacter();
    // A place that is not finite is dropped here, before it can reach the character's spawn
    // record.
    if (local == nullptr || !NetGameSummonFlowOwnerDetail::IsFinitePlace(place)) return;
    const zk_float32 values[4] = {place.x, place.y, place.z, place.yaw};
    NetGetPlayerTableGame().SetSpawnPlace(local, values);
}

std::u16string NetGameSummonFlowOwner::GetOwnName() { return LocalName(); }

// Static, so the name can be read without an owner or a summon manager.
std::u16string NetGameSummonFlowOwner::LocalName() {
    GameWorld* world = GetGameWorld();
    const GameDataManager* data = world != nullptr ? world->GetGameDataManager() : nullptr;
    const PlayerStatusRecord* status = data != nullptr ? data->GetPlayerStatus() : nullptr;
    if (status == nullptr || status->GetName() == nullptr) return std::u16string();
    std::u16string name;
    // Stops at the terminator or at kNameLength - 1 characters, whichever comes first, leaving
    // room for a terminator in a field of that length. If kNameLength were 4, "ABCDE" would come
    // back as "ABC".
    for (const zk_wchar* at = status->GetName(); *at != 0 && name.size() + 1 < PlayerStatusRecord::kNameLength; ++at)
        name.push_back(static_cast<char16_t>(*at));
    return name;
}
