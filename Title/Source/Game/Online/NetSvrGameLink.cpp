/*
 * Serves two interfaces of the online layer, the query reader and the properties host, from one
 * object. Most methods walk from the game world to the map, player or physics part they need and
 * copy out what they find. Those that return a bool and fill outputs leave the outputs untouched
 * when they return false. The one piece of state is the penalty controller, which GetPenalty hands
 * out and PenaltyAllows consults.
 */
#include "Title/Source/Game/Online/NetSvrGameLink.h"

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapPlayerPlacement.h"
#include "Title/Source/Game/Online/NetSvrGameBloodstainHost.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetParamContainer.h"
#include "Title/Source/Game/Online/OnlineHandles.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Physics/PXWorld.h"

zk_int32 NetSvrGameLink::GetLanguageSetting() { return GetMessageLanguage(); }

// Both outputs come from the same current map id, so they describe one place: a map with AA 10 and
// BB 2 has area 1002. Both pointers are written without a test and must be valid.
bool NetSvrGameLink::GetOwnLocation(zk_uint32* mapId, zk_int32* areaId) {
    GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    if (maps == nullptr) return false;
    *mapId = static_cast<zk_uint32>(maps->GetCurrentMapId());
    // Stand-in for: online services — the player table's own location record: its area id is the current map's area number (AA * 100 + BB), 0 without a map
    const zk_int32 area = MapPlayerPlacement::AreaNumberOf(maps->GetCurrentMapId());
    *areaId = area > 0 ? area : 0;
    return true;
}

bool NetSvrGameLink::GetPlayerPosition(zk_float32 (&position)[3]) {
    GameWorld* game = GetGameWorld();
    const CharacterCtrl* player = game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
    if (player == nullptr) return false;
    Vector4 at;
    player->GetPosition(&at);
    position[0] = at.x;
    position[1] = at.y;
    position[2] = at.z;
    return true;
}

bool NetSvrGameLink::GetMatchingInputs(MatchingInputs& out) {
    GameWorld* game = GetGameWorld();
    // The world hands out the player as a general character, while the game data belongs to
    // PlayerCtrl. The checked cast gives null for a missing or different character, which ends as
    // false below.
    const PlayerCtrl* player = game != nullptr ? dynamic_cast<const PlayerCtrl*>(game->GetLocalPlayerCharacter()) : nullptr;
    const PlayerGameData* data = player != nullptr ? player->GetGameData() : nullptr;
    if (data == nullptr) return false;
    // Starts from defaults, so the fields not set here carry nothing over from the caller's
    // earlier use.
    out = MatchingInputs();
    // A negative level must not reach the cast, where -1 would become 4294967295. The round below
    // is guarded in the same way.
    out.level = data->GetLevel() > 0 ? zk_uint32(data->GetLevel()) : 0;
    const zk_int32 affiliation = data->GetAffiliation();
    // The range is tested before the cut to a byte, which would turn -1 into 255. Values from
    // kAffiliationCount up count as no covenant.
    out.covenant = affiliation > 0 && affiliation < PlayerGameData::kAffiliationCount ? zk_uint8(affiliation) : 0;
    const zk_int32 round = GetCurrentRound();
    out.playthrough = round > 0 ? zk_uint32(round) : 0;
    return true;
}

bool NetSvrGameLink::GetPlayerCharacter(zk_int32* characterType, zk_int32* locationType, zk_int32* locationValue) {
    GameWorld* game = GetGameWorld();
    const CharacterCtrl* player = game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
    if (player == nullptr) return false;
    *characterType = player->GetChrType();
    *locationType = 5;
    *locationValue = 0;
    return true;
}

// The character keeps the ground it found when it was made; while that is none (the map's
// collision had not loaded yet), a short ray down from the player's position finds it now.
bool NetSvrGameLink::GetPlayerGround(zk_uint32* kind, bool* known) {
    GameWorld* game = GetGameWorld();
    const CharacterCtrl* player = game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
    if (player == nullptr) return false;
    // A local copy. Ground found by the ray is not stored back in the character, so the ray is
    // cast again on each call while the character's own handle stays empty.
    GameEntityHandle ground = player->GetGroundHandle();
    // The world needs no null test here, since a player was found through it.
    PXWorld* world = game->GetPhysicsWorld();
    if (ground.IsEmpty() && world != nullptr) {
        const Vector4& at = player->GetWorldMatrix().row[3];
        PXRayCastInput input;
        // The start is lifted by 0.2, so a floor level with the player's position lies below the
        // ray's start: at height 10 the ray starts at 10.2 and points down. The w values mark a
        // point (1) and a direction (0).
        input.Init({at.x, at.y + 0.2f, at.z, 1.0f}, {0.0f, -0.5f, 0.0f, 0.0f}, 31);
        PXRayCastOutput output;
        world->CastRay(input, output);
        // With no hit the handle stays as it was, empty.
        if (output.hit) ground = GameEntityHandle::FromEntity(PXUserData::ToGameEntity(output.entity));
    }
    *kind = ground.GetKind();
    *known = (*kind == kGameEntityHandleMapEntity && ground.GetMapEntity() != nullptr) ||
             (*kind == kGameEntityHandleMapHit && ground.GetMapHit() != nullptr);
    // True means that there was a player to ask about; whether its ground was resolved is told by
    // known alone.
    return true;
}

zk_uint32 NetSvrGameLink::NextRandom() {
    GameWorld* game = GetGameWorld();
    // Naming the base class calls its own generator directly. An unqualified call would come back
    // to this override and never end.
    return game != nullptr ? game->GetRandom().Next() : INetSvrGameReader::NextRandom();
}

NetSvrManager* NetSvrGameLink::GetServerManager() { return NetGetSvrManager(); }

namespace NetSvrGameLinkDetail {
const MapManager* Maps() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetMapManager() : nullptr;
}
}  // namespace NetSvrGameLinkDetail

bool NetSvrGameLink::GetLoadedBlockOrigin(zk_uint32 mapId, zk_float32 (&origin)[3]) {
    const MapManager* maps = NetSvrGameLinkDetail::Maps();
    // Goes from map id to block index and from there to a pointer into the map's data. The
    // coordinates are copied out at once, so the caller never holds that pointer.
    const Vector4* at = maps != nullptr ? maps->GetBlockWorldOrigin(maps->GetBlockIndex(static_cast<zk_int32>(mapId)))
                                        : nullptr;
    if (at == nullptr) return false;
    origin[0] = at->x;
    origin[1] = at->y;
    origin[2] = at->z;
    return true;
}

bool NetSvrGameLink::IsLoadedMapId(zk_uint32 mapId) {
    const MapManager* maps = NetSvrGameLinkDetail::Maps();
    if (maps == nullptr) return false;
    // Looks through the fixed number of loaded-map places. The id is compared in signed form with
    // the same 32 bits, so ids with the top bit set can still match.
    for (zk_int32 k = 0; k < MapManager::kLoadedMapCount; ++k)
        if (maps->GetLoadedMapId(k) == static_cast<zk_int32>(mapId)) return true;
    return false;
}

void NetSvrGameLink::GetMapRecords(std::vector<MapRecord>& out) {
    // Cleared before the parameters are looked for, so a failed lookup gives an empty list and not
    // the previous one.
    out.clear();
    const NetParamContainer* params = NetGetParamContainer();
    if (params == nullptr) return;
    std::vector<zk_uint32> maps;
    params->ListAreaMapIds(maps);
    for (zk_uint32 mapId : maps) {
        // Starts at 0 for each map, so flags cannot carry over from the map before, and a map
        // whose lookup sets nothing is still listed, with no flags.
        zk_uint8 flags = 0;
        NetSvrGameParams::AreaFlagsOf(mapId, flags);
        out.push_back({mapId, flags});
    }
}

bool NetSvrGameLink::IsMultiplayIdle() { return NetIsMultiplayIdle(); }

// 0 stands for no identity while there is no player manager.
zk_uint32 NetSvrGameLink::GetLocalIdentity() {
    const NetPlayerManager* players = NetGetPlayerManager();
    return players != nullptr ? players->GetOwnId() : 0;
}

zk_float32 NetSvrGameLink::GetPenaltyTime() { return CurrentPenaltyTime(); }

bool NetSvrGameLink::PenaltyAllows(zk_int32 characterType, zk_int32 mode, zk_int32 value) {
    // The numbers become yes or no here: mode 1 with value 2 passes true and true, and any other
    // mode counts like 0. The controller is the one GetPenalty hands out, so changes made through
    // it show at the next call.
    return penalty.GetAllowance(characterType, mode == 1, value == 2).allowed != 0;
}
