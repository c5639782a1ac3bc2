/*
 * Turns a multiplay flow's warp request into the map change the game manager takes.
 * MakeEntryRequest chooses by request type and fills a MapEntryRequest from the request itself,
 * the event manager or the bonfire manager; Request then hands that record to RequestReload. The
 * caller's record is written only on the paths that return true.
 */
#include "Title/Source/Game/Online/NetGameSummonWarp.h"

#include <cmath>

#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Event/Scene/EventWarpRequest.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Session/NetMultiplayRecords.h"

namespace NetGameSummonWarpDetail {

// The return point's map kinds: at a bonfire, at an event point.
constexpr zk_int32 kReturnAtBonfire = NetWarpRequest::kMapKind0;
constexpr zk_int32 kReturnAtPoint = NetWarpRequest::kMapKind1;

EventManager* Events() {
    GameWorld* world = GetGameWorld();
    return world != nullptr ? world->GetEventManager() : nullptr;
}

}  // namespace NetGameSummonWarpDetail

bool NetGameSummonWarp::MakeEntryRequest(const NetWarpRequest& request, MapEntryRequest& out) {
    using namespace NetGameSummonWarpDetail;
    GameWorld* world = GetGameWorld();
    if (world == nullptr) return false;
    switch (request.type) {
        case NetWarpRequest::kPosition: {
            for (int i = 0; i < 3; ++i)
                if (!std::isfinite(request.position[i]) || !std::isfinite(request.direction[i])) return false;
            // Without a map of its own the place lies in the map the game is in.
            const zk_int32 mapId = request.mapId != -1 ? request.mapId : world->GetCurrentMapId();
            if (mapId == -1) return false;
            // Only x and z count, so the direction need not have unit length: (0, 0, 1) gives a
            // yaw of 0 and (1, 0, 0) gives about 1.571.
            const zk_float32 yaw = std::atan2(request.direction[0], request.direction[2]);
            out = MapEntryRequest::MakePlacedWarp(mapId, request.position, yaw, request.kind);
            return true;
        }
        case NetWarpRequest::kBonfire: {
            // Where the event system enters the play next: the bonfire last rested at.
            const EventManager* events = Events();
            if (events == nullptr) return false;
            MapEntryRequest entry;
            // These start at -1 so that a map id still at -1 after the call reads as no
            // destination and the request is refused.
            entry.placementKind = -1;
            entry.transitionType = -1;
            entry.mapId = -1;
            events->GetMapEntryRequest(entry);
            if (entry.mapId == -1) return false;
            // The request's kind replaces any transition type the event manager filled in.
            entry.transitionType = request.kind;
            out = entry;
            return true;
        }
        case kReturnAtBonfire: {
            const EventManager* events = Events();
            const EventBonfireManager* bonfires = events != nullptr ? events->GetBonfireManager() : nullptr;
            if (bonfires == nullptr) return false;
            const EventWarpRecord record = EventWarpRecord::MakeBonfireWarp(*bonfires, request.eventWord, request.kind);
            if (!record.IsValid()) return false;
            out = record.request;
            return true;
        }
        case kReturnAtPoint: {
            // Unlike kPosition, this case does not fall back to the current map: a map id of -1 is
            // refused.
            if (request.mapId == -1) return false;
            out = EventWarpRecord::MakePointWarp(request.mapId, request.eventWord, request.kind).request;
            return true;
        }
        default:
            return false;
    }
}

bool NetGameSummonWarp::Request(const NetWarpRequest& request) {
    MapEntryRequest entry;
    GameWorld* world = GetGameWorld();
    // The order matters: RequestReload is reached only once entry has been filled.
    return world != nullptr && MakeEntryRequest(request, entry) && world->RequestReload(entry, false);
}
