// Stand-in for: events — event points
// What the characters reach of the event points that is still to come: the event point manager's
// notice of a new player and its points of a map by category. The points are the ones tests list.
// Delete each when the real one lands. Main thread only.

#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class CharacterCtrl;
class GameEntity;
struct Vector4;

// The event point manager is told of the new player (it re-registers its listeners for it); logs
// "EventPointManager.OnPlayerCreated".
void EventPointsOnPlayerCreated(CharacterCtrl* player);

// The event point manager's points of a map that match a category and a filter, ordered against
// a reference (the AI's spawns at event points place generated enemies there). The stand-in
// answers the points tests set for (map id, category, filter), in their order.
struct EventPointStandIn {
    zk_int32 mapId = -1;
    zk_int32 category = 0;
    zk_int32 filter = 0;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 rotation{0.0f, 0.0f, 0.0f, 1.0f};
};
std::vector<EventPointStandIn>& GetEventPointsStandIn();
std::vector<EventPointStandIn> EventPointsFind(zk_int32 mapId, zk_int32 reference, zk_int32 category,
                                               zk_int32 filter);
