/*
 * Turns a menu's destination index into two matching records, one for the map change and one for
 * the arrival, and submits them. The arrival goes to the event manager first, then the map change
 * is requested from the game world.
 */
#include "Title/Source/Game/FrontEnd/FeFixedWarp.h"

#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/MapEntryRequest.h"

namespace FeFixedWarpDetail {

// A menu's warp: reason 6, load mode 3; destination 1 enters at its bonfire (kind 3).
constexpr zk_int32 kReason = 6;
constexpr zk_uint8 kLoadMode = 3;
constexpr zk_int32 kKindDefaultPlace = 2;
constexpr zk_int32 kKindBonfire = 3;
constexpr zk_int32 kBonfireMapId = MapWorldHooks::MakeMapId(10, 4, 0, 0);
constexpr zk_int32 kBonfireId = 4650;
constexpr zk_int32 kArrivalAtBonfire = 0;

}  // namespace FeFixedWarpDetail

bool GetFixedWarpRecords(zk_int32 index, MapEntryRequest& destination, EventMapEntry& arrival) {
    using namespace FeFixedWarpDetail;
    // Refused before either record is written, so the caller's records stay untouched on false.
    if (index != 0 && index != 1) return false;
    // Starts from a fresh request, so a reused record carries no old fields over.
    destination = MapEntryRequest();
    destination.transitionType = kReason;
    destination.cameraMode = -1;
    destination.cutSceneId = 0;
    destination.areaByte = kLoadMode;
    if (index == 0) {
        destination.placementKind = kKindDefaultPlace;
        destination.mapId = kDefaultEntryMapId;
        MakeDefaultArrivalRecord(arrival);
        return true;
    }
    destination.placementKind = kKindBonfire;
    destination.mapId = kBonfireMapId;
    // The bonfire id goes into both records, which must name the same place.
    destination.SetPointId(kBonfireId);
    arrival.mapId = kBonfireMapId;
    arrival.mode = kArrivalAtBonfire;
    arrival.value = kBonfireId;
    return true;
}

bool WarpToFixedDestination(zk_int32 index) {
    MapEntryRequest destination;
    EventMapEntry arrival;
    GameWorld* game = GetGameWorld();
    // The records are built only when a game exists, and nothing is submitted unless both
    // conditions hold.
    if (game == nullptr || !GetFixedWarpRecords(index, destination, arrival)) return false;
    if (EventManager* events = game->GetEventManager()) events->SetMapEntry(arrival.mapId, arrival.mode, arrival.value);
    // The arrival is already set by now and is not taken back if this request is refused.
    return game->RequestReload(destination, false);
}
