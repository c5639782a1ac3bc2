/*
 * Answers point queries from one shared list that callers fill themselves, and only logs the
 * notice of a new player.
 */
#include "Title/Source/Game/Event/Point/EventStandIn.h"

#include "Title/Source/Game/World/Manager/GameCallLog.h"

void EventPointsOnPlayerCreated(CharacterCtrl* player) {
    (void)player;
    GameCallLog::Add("EventPointManager", "OnPlayerCreated");
}

std::vector<EventPointStandIn>& GetEventPointsStandIn() {
    // Built on the first call and shared from then on, so points added by one caller remain for
    // the next until removed.
    static std::vector<EventPointStandIn> points;
    return points;
}

std::vector<EventPointStandIn> EventPointsFind(zk_int32 mapId, zk_int32 reference, zk_int32 category,
                                               zk_int32 filter) {
    (void)reference;
    // Holds copies, so changing the result does not alter the shared list.
    std::vector<EventPointStandIn> found;
    for (const EventPointStandIn& point : GetEventPointsStandIn())
        if (point.mapId == mapId && point.category == category && point.filter == filter) found.push_back(point);
    return found;
}
