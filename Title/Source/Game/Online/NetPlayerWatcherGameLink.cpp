/*
 * Reads what the session's player watcher wants to know out of the running game. Each method walks
 * down from the game world or the manager it needs on every call, and gives false, null or zero
 * when a step is missing, so no pointer is kept between calls. FindAreaRecord takes the kind of
 * area id that ReadFollowedEntity gives, but looks up the followed entity again for its slot key,
 * so the key describes the entity followed at that moment.
 */
#include "Title/Source/Game/Online/NetPlayerWatcherGameLink.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Status/ChrHpCtrl.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

namespace NetPlayerWatcherGameLinkDetail {

MapManager* Maps() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetMapManager() : nullptr;
}

MapEntity* Followed() {
    MapManager* maps = Maps();
    return maps != nullptr ? maps->GetObserverEntity() : nullptr;
}

CharacterCtrl* LocalCharacter() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
}

}  // namespace NetPlayerWatcherGameLinkDetail

// Built on the first call and kept for the rest of the process, so its address may be stored by
// whoever installs it.
NetPlayerWatcherGameLink& NetPlayerWatcherGameLink::Instance() {
    static NetPlayerWatcherGameLink link;
    return link;
}

bool NetPlayerWatcherGameLink::ReadFollowedEntity(zk_int32& mapId, zk_int32& areaId) {
    MapManager* maps = NetPlayerWatcherGameLinkDetail::Maps();
    MapEntity* entity = maps != nullptr ? maps->GetObserverEntity() : nullptr;
    if (entity == nullptr) return false;
    // Preset so that the caller sees -1 and not a stale id should GetMapId write nothing.
    mapId = -1;
    entity->GetMapId(&mapId);
    // The world slot of the area that built the entity (-1: none).
    areaId = maps->FindAreaOf(entity);
    return true;
}

bool NetPlayerWatcherGameLink::FindAreaRecord(zk_int32 areaId, zk_uint8& slotKey, const void*& record) {
    MapManager* maps = NetPlayerWatcherGameLinkDetail::Maps();
    const MapAreaData* data = maps != nullptr ? maps->GetAreaData(areaId) : nullptr;
    if (data == nullptr) return false;
    // The caller receives a pointer to the map manager's data, not a copy, so it should not be
    // kept beyond the life of the area.
    record = data;
    // The slot key is the multiplayer condition the layout gives the followed part (0-3; a
    // negative byte names none).
    const MapEntity* entity = maps->GetObserverEntity();
    const MsbPartEntry* part = entity != nullptr ? entity->GetLayoutPartRecord() : nullptr;
    const zk_int8 condition = part != nullptr ? part->GetMultiplayCondition() : 0;
    // A positive condition passes through unchanged, so 2 gives key 2. Zero, a negative byte, and
    // a missing entity or layout part all give key 0.
    slotKey = condition > 0 ? static_cast<zk_uint8>(condition) : 0;
    return true;
}

zk_int32 NetPlayerWatcherGameLink::GetAffiliation() {
    const PlayerGameData* data = GetLocalPlayerGameData();
    return data != nullptr ? data->GetAffiliation() : 0;
}

// Both outputs are written only on true; without a local character they keep their old values.
bool NetPlayerWatcherGameLink::ReadLocalCharacter(Matrix44& world, bool& alive) {
    const CharacterCtrl* character = NetPlayerWatcherGameLinkDetail::LocalCharacter();
    if (character == nullptr) return false;
    world = character->GetWorldMatrix();
    alive = character->GetHpCtrl()->GetHp() > 0;
    return true;
}

bool NetPlayerWatcherGameLink::ReadEventByte(zk_uint8& value) {
    GameWorld* game = GetGameWorld();
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    if (events == nullptr) return false;
    value = events->IsSummonLocked() ? 1 : 0;
    return true;
}

// The result is a GameEntity pointer behind void, so it must be cast back to GameEntity before any
// narrower type.
void* NetPlayerWatcherGameLink::GetPlayerTargetEntity() {
    const CharacterCtrl* character = NetPlayerWatcherGameLinkDetail::LocalCharacter();
    const ChrTargetRecord* target = character != nullptr ? character->GetTargetRecord() : nullptr;
    if (target == nullptr) return nullptr;
    // Only map entities and map hits count as targets here. The kind is read from the handle word
    // itself, so other kinds are refused before the handle is resolved.
    const zk_uint32 kind = target->handle.GetWord() & GameEntityHandle::kKindMask;
    if (kind != kGameEntityHandleMapEntity && kind != kGameEntityHandleMapHit) return nullptr;
    GameEntity* entity = target->handle.GetEntity();
    // A handle whose table place now holds another entity names that one: only an entity that
    // makes the same handle again is the target.
    return entity != nullptr && GameEntityHandle::FromEntity(entity) == target->handle ? entity : nullptr;
}

void NetPlayerWatcherGameLink::NotifyLocalDeath() {
    // Without a summon manager there is nobody to tell, and the death is not remembered for later.
    if (NetSummonManager* summons = NetGetSummonManager()) summons->NotifyLocalDeath();
}
