// The sign manager's accessors over the running game, the message-free regions' tests and the
// world the sets read the game through (SignManager.h).
#include <new>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Map/Location/MapGeneralBloodMsgDisableLocation.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Sign/ActiveSignManager.h"
#include "Title/Source/Game/Sign/BloodMessageSetCtrl.h"
#include "Title/Source/Game/Sign/BloodstainSetCtrl.h"
#include "Title/Source/Game/Sign/SignGameWorld.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Sign/SignParam.h"
#include "Title/Source/Game/Sign/SignSetCtrlManager.h"
#include "Title/Source/Game/Sign/SummonSignSetCtrl.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrSignPlacement.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Network/Session/NetPacketQuantizers.h"

namespace SignGameAccessDetail {

// The server signs' lifetimes in the network parameter block.
constexpr zk_int32 kMessageLifetimeAt = 160;
// A byte offset, as ParamWord takes it: the four bytes from 224 to 227 are read as one
// little-endian word.
constexpr zk_int32 kBloodstainLifetimeAt = 224;
// The lift of a placement: a ray 3.0 up with the collision filter of the surfaces signs rest on.
constexpr zk_float32 kLiftHeight = 3.0f;
constexpr zk_uint32 kLiftFilter = 53;

}  // namespace SignGameAccessDetail

// Built on the first call and kept until the program exits. Callers share the one object and must
// not delete it.
SignWorld& SignGameSetWorld() {
    static SignGameWorld world;
    return world;
}

// Only the pointer is kept, so a location has to be removed here before it is destroyed, or
// IsPlacementAllowed would read freed memory. Null is ignored. A location added twice is held
// twice and needs two calls of Remove.
void SignEventAreaManager::Add(const MapGeneralBloodMsgDisableLocation* location) {
    if (location != nullptr) m_areas.push_back(location);
}

// Both ids have to match, since the same location id may occur in two maps. Only the first match
// goes, and an unknown pair changes nothing.
void SignEventAreaManager::Remove(zk_int32 mapId, zk_int32 locationId) {
    for (auto it = m_areas.begin(); it != m_areas.end(); ++it) {
        if ((*it)->GetMapId() == mapId && (*it)->GetEventId() == locationId) {
            // The erase invalidates the iterator, so the loop must end here and not step on.
            m_areas.erase(it);
            return;
        }
    }
}

// One area holding the point is enough to refuse it, and with no areas registered each position is
// allowed.
bool SignEventAreaManager::IsPlacementAllowed(const Vector4& position) const {
    for (const MapGeneralBloodMsgDisableLocation* area : m_areas)
        if (area->IsPointInside(position)) return false;
    return true;
}


// The sign accessors below start from here. The result is null while there is no game world, so
// each of them tests it before going on.
SignManager* GetSignManagerOfGame() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetSignManager() : nullptr;
}

IBloodMessageSetCtrl* GetBloodMessageSetCtrl() {
    SignManager* signs = GetSignManagerOfGame();
    SignSetCtrlManager* ctrls = signs != nullptr ? signs->GetSetCtrlManager() : nullptr;
    return ctrls != nullptr ? ctrls->GetBloodMessageSetCtrl() : nullptr;
}

ISummonSignSetCtrl* GetSummonSignSetCtrl() {
    SignManager* signs = GetSignManagerOfGame();
    SignSetCtrlManager* ctrls = signs != nullptr ? signs->GetSetCtrlManager() : nullptr;
    return ctrls != nullptr ? ctrls->GetSummonSignSetCtrl() : nullptr;
}

// Each link from game to controller may be absent, and a gap anywhere gives null. Callers need a
// single test of the result.
IBloodstainSetCtrl* GetBloodstainSetCtrl() {
    SignManager* signs = GetSignManagerOfGame();
    SignSetCtrlManager* ctrls = signs != nullptr ? signs->GetSetCtrlManager() : nullptr;
    return ctrls != nullptr ? ctrls->GetBloodstainSetCtrl() : nullptr;
}

ActiveSignManager* GetActiveSignManagerOfGame() {
    SignManager* signs = GetSignManagerOfGame();
    return signs != nullptr ? signs->GetActiveSignManager() : nullptr;
}

zk_int32 GetSpecialCharacterIdOfSign(zk_uint32 handle) {
    const SignManager* signs = GetSignManagerOfGame();
    return signs != nullptr ? signs->GetSpecialCharacterIdOfSign(handle) : 0;
}

// The result -1 covers a placement without a map, a game without a map manager and whatever the
// manager itself answers with -1.
zk_int32 SignAreaIndexOfMap(const NetSvrSignPlacement& placement) {
    if (placement.mapId == -1) return -1;
    GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    return maps != nullptr ? maps->FindAreaIndex(placement.mapId) : -1;
}

// Read from the parameter block at each call, so a changed block takes effect at once. Other sign
// types give 0, and so does a missing or short row.
zk_int32 SignServerLifetime(zk_int32 type) {
    if (type == static_cast<zk_int32>(kSignTypeMessage))
        return SignWorldServices::Game().ParamWord(SignGameAccessDetail::kMessageLifetimeAt);
    if (type == static_cast<zk_int32>(kSignTypeServerBloodstain))
        return SignWorldServices::Game().ParamWord(SignGameAccessDetail::kBloodstainLifetimeAt);
    return 0;
}

void GetPlayerPlacement(NetSvrSignPlacement* out) {
    *out = NetSvrSignPlacement();
    // The reset comes first so that each early return below leaves a default placement;
    // GetPlayerPlacementLifted tests mapId for -1 to notice that.
    GameWorld* game = GetGameWorld();
    const CharacterCtrl* player = game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
    SignBlockKey block;
    if (player == nullptr || !SignWorldServices::Game().GetObserverBlock(&block)) return;
    // The map is that of the block the observer is in, not one looked up from the player's
    // coordinates. The origin below has to come from the same area, or the local position would
    // not fit the map id.
    const zk_int32 mapId = SignWorldServices::Game().GetMapIdOfArea(block.area);
    const SignManager* signs = GetSignManagerOfGame();
    const SignWorld* world = signs != nullptr ? signs->GetSetWorld() : nullptr;
    Vector4 origin(0.0f, 0.0f, 0.0f, 0.0f);
    if (mapId == -1 || world == nullptr || !world->GetAreaOrigin(block.area, &origin)) return;
    const Matrix44& at = player->GetWorldMatrix();
    // World to area space: a player at (130, 12, -40) in an area with origin (100, 10, -50) is
    // stored as (30, 2, 10).
    const Vector4 local(at.row[3].x - origin.x, at.row[3].y - origin.y, at.row[3].z - origin.z, 1.0f);
    out->mapId = mapId;
    out->x = local.x;
    out->y = local.y;
    out->z = local.z;
    out->yaw = NetYawFromDirection(at.row[2]);
    out->cellId = world->GetCellId(mapId, local);
}

void GetPlayerPlacementLifted(NetSvrSignPlacement* out) {
    GetPlayerPlacement(out);
    if (out->mapId == -1) return;
    const SignManager* signs = GetSignManagerOfGame();
    const SignWorld* world = signs != nullptr ? signs->GetSetWorld() : nullptr;
    Vector4 origin(0.0f, 0.0f, 0.0f, 0.0f);
    // The return value is not needed: origin starts as zero and SignGameWorld leaves it alone on
    // failure. The same origin is added and taken off again, so y stays consistent either way.
    if (world != nullptr) world->GetAreaOrigin(world->FindAreaIndex(out->mapId), &origin);
    // The ray works in world space, hence the way there and back. With y 2 and origin 10 it starts
    // at 12; a lift of 1.5 gives 13.5, stored as 3.5. Only y changes, so x, z and the cell id stay
    // as they were.
    const Vector4 lifted = LiftToSurface(Vector4(out->x + origin.x, out->y + origin.y, out->z + origin.z, 1.0f));
    out->y = lifted.y - origin.y;
}

Vector4 LiftToSurface(const Vector4& position) {
    GameWorld* game = GetGameWorld();
    PXWorld* physics = game != nullptr ? game->GetPhysicsWorld() : nullptr;
    if (physics == nullptr) return position;
    PXRayCastInput input;
    // The second vector is the displacement of the ray, not its end point.
    input.Init(position, Vector4(0.0f, SignGameAccessDetail::kLiftHeight, 0.0f, 0.0f), SignGameAccessDetail::kLiftFilter);
    PXRayCastOutput output;
    physics->CastRay(input, output);
    // A miss, or a hit right at the start, keeps the position. Written as a negated comparison,
    // the test turns away a NaN fraction too.
    if (!output.hit || !(output.fraction > 0.0f)) return position;
    Vector4 lifted = position;
    // The fraction is a share of the 3.0 ray, so 0.4 raises the position by 1.2.
    lifted.y += SignGameAccessDetail::kLiftHeight * output.fraction;
    return lifted;
}

bool CanPlayerInteract() { return SignWorldServices::Game().CanPlayerInteract(); }

Matrix44 MakeSignTransform(const Vector4& position, zk_float32 yaw) {
    Matrix44 out;
    Matrix44::FromPositionYaw(&out, &position, yaw);
    return out;
}

NetSvrStateChartManager* NetGetStateChartManager() {
    // The registry is tested before the server manager is asked for. The pointer handed back
    // belongs to that manager and must not outlive it.
    if (GetNetManagerRegistry() == nullptr) return nullptr;
    NetSvrManager* server = NetGetSvrManager();
    return server != nullptr ? &server->GetStateChart() : nullptr;
}
