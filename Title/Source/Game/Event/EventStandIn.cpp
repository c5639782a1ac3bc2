/*
 * Passes damage notices to a replaceable receiver and answers event point searches from a list
 * that callers fill. Two function-local statics hold the shared state: the receiver pointer and
 * the point list. Both last for the whole run, so what one caller sets stays for the next until it
 * is replaced or cleared.
 */
#include "Title/Source/Game/Event/EventStandIn.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/World/GameCallLog.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"

namespace EventStandIn {
// Returns a reference to the pointer itself, so the setter can assign through the call.
EventStandInAnswers*& Answers() {
    static EventStandInAnswers* answers = nullptr;
    return answers;
}
}  // namespace EventStandIn

void SetEventStandInAnswers(EventStandInAnswers* answers) { EventStandIn::Answers() = answers; }

ZKRF::ZKRuntimeClass* EventPointBulletEmitter::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<EventPointBulletEmitter>();
}

void RegisterEventStandIns() {
    ZKRF::NameClass<EventPointBulletEmitter>(ZKRF_NAMES("EventPointBulletEmitter"));
    ZKRF::LinkBaseClass<EventPointBulletEmitter, GameEntity>();
}

void EventDamageListener::OnDamage(GameEntityHandle attacker, GameEntityHandle target,
                                   const HitDamageInfo& info, const HitDamageResult& result) {
    // The pointer is read on each hit, so a receiver must stay alive until it is replaced or set
    // to null; with null the notice is dropped.
    if (EventStandInAnswers* answers = EventStandIn::Answers())
        answers->RecordDamage(Notice{attacker, target, result.kind, info.record.hitId});
}

EventDamageListener* GetEventDamageListener() {
    // One stateless listener serves all callers; only the check below decides whether they get it.
    static EventDamageListener listener;
    GameManager* game = GetGameManager();
    return game && game->GetEventManager() ? &listener : nullptr;
}

namespace EventDeaths {
GameEntity* FindNearestEventPoint(const Vector4&) {
    return nullptr;
}
}  // namespace EventDeaths

void EventPointsOnPlayerCreated(CharacterCtrl* player) {
    (void)player;
    GameCallLog::Add("EventPointManager", "OnPlayerCreated");
}

std::vector<EventPointStandIn>& GetEventPointsStandIn() {
    static std::vector<EventPointStandIn> points;
    return points;
}

std::vector<EventPointStandIn> EventPointsFind(zk_int32 mapId, zk_int32 reference, zk_int32 category,
                                               zk_int32 filter) {
    (void)reference;
    std::vector<EventPointStandIn> found;
    // Matching is exact, with no wildcard: filter 0 finds only points whose filter is 0. Results
    // are copies, so changing them leaves the list untouched.
    for (const EventPointStandIn& point : GetEventPointsStandIn())
        if (point.mapId == mapId && point.category == category && point.filter == filter) found.push_back(point);
    return found;
}
