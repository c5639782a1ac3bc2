#include "Title/Source/Game/Event/EventStandIn.h"
#include "Title/Source/Game/World/GameCallLog.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"

namespace EventStandIn {
EventStandInAnswers*& Answers() {
    static EventStandInAnswers* answers = nullptr;
    return answers;
}
}  // namespace EventStandIn

void SetEventStandInAnswers(EventStandInAnswers* answers) { EventStandIn::Answers() = answers; }

void EventManager::AddCharacter(CharacterCtrlBase* character) {
    if (!character) return;
    Log("AddCharacter");
    m_characters.push_back(character);
}

void EventManager::RemoveCharacter(CharacterCtrlBase* character) {
    for (auto it = m_characters.begin(); it != m_characters.end(); ++it) {
        if (*it != character) continue;
        Log("RemoveCharacter");
        m_characters.erase(it);
        return;
    }
}

zk_int32 EventManager::GetEventValue(zk_int32 reference) const {
    for (const EventValueEntry& entry : eventValues)
        if (entry.reference == reference) return entry.value;
    return 0;
}

bool EventManager::HasEventEntity(zk_int32 block, zk_int32 reference) const {
    if (block < 0 || block >= kMapBlockCount || reference == 0) return false;
    for (const EventEntityEntry& entry : eventEntities)
        if (entry.block == block && entry.reference == reference) return true;
    return false;
}

bool EventManager::EventValueChangeCheck(zk_int32 entryId) const {
    for (zk_int32 changed : changedValueEntries)
        if (changed == entryId) return true;
    return false;
}

zk_uint16 EventManager::FindEntryIndex(zk_uint16 id) const {
    zk_size_t low = 0;
    zk_size_t high = entries.size();
    while (low < high) {
        const zk_size_t mid = low + (high - low) / 2;
        if (entries[mid].id < id)
            low = mid + 1;
        else
            high = mid;
    }
    if (low < entries.size() && low < 0xFFFFu && entries[low].id == id) return static_cast<zk_uint16>(low);
    return 0xFFFF;
}

zk_int32 EventManager::GetEntryValue(zk_uint16 index) const {
    return index < entries.size() ? entries[index].bytes[0] >> 1 : 0;
}

bool EventManager::IsEventRunning(zk_int32 mapId, zk_int32 eventId) const {
    for (const RunningEvent& event : runningEvents)
        if (event.mapId == mapId && event.eventId == eventId) return true;
    return false;
}

const EventManager::GeneratorRegion* EventManager::FindGeneratorRegion(zk_int32 mapId, zk_int32 id) const {
    for (const GeneratorRegion& region : generatorRegions)
        if (region.mapId == mapId && region.id == id) return &region;
    return nullptr;
}

zk_int32 EventManager::GetGlobalValue(zk_int32 index) const {
    return index > 0 && index < static_cast<zk_int32>(globalValues.size()) ? globalValues[index] : 0;
}

bool EventManager::HasGaugeEntry(zk_uint16 valueId) const {
    for (zk_uint16 entry : gaugeEntries)
        if (entry == valueId) return true;
    return false;
}

bool EventManager::FillStartRecord(MapEntryRequest& record) {
    Log("FillStartRecord");
    (void)record;
    return true;
}
bool EventManager::FillStartPoint(MapEntryRequest& record) {
    Log("FillStartPoint");
    (void)record;
    const EventStandInAnswers* answers = EventStandIn::Answers();
    return answers != nullptr && answers->IsStartPointValid();
}

bool EventManager::GetEventPoint(zk_int32 id, zk_float32* position, zk_float32* rotation) const {
    (void)id;
    zk_float32 point[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 turn[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (const EventStandInAnswers* answers = EventStandIn::Answers()) answers->GetEventPoint(point, turn);
    for (int i = 0; i < 4; ++i) {
        position[i] = point[i];
        rotation[i] = turn[i];
    }
    return true;
}
bool EventManager::GetPhantomLocation(zk_int32 mapId, zk_int32 id, zk_float32* position, zk_float32* angles) const {
    (void)mapId;
    (void)id;
    zk_float32 point[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 turn[3] = {0.0f, 0.0f, 0.0f};
    if (const EventStandInAnswers* answers = EventStandIn::Answers()) answers->GetPhantomLocation(point, turn);
    for (int i = 0; i < 4; ++i) position[i] = point[i];
    for (int i = 0; i < 3; ++i) angles[i] = turn[i];
    return true;
}

ZKRF::ZKRuntimeClass* EventPointBulletEmitter::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<EventPointBulletEmitter>();
}

void RegisterEventStandIns() {
    ZKRF::NameClass<EventPointBulletEmitter>(ZKRF_NAMES("EventPointBulletEmitter"));
    ZKRF::LinkBaseClass<EventPointBulletEmitter, GameEntity>();
}

void EventDamageListener::OnDamage(GameEntityHandle attacker, GameEntityHandle target,
                                   const HitDamageInfo& info, const HitDamageResult& result) {
    if (EventStandInAnswers* answers = EventStandIn::Answers())
        answers->RecordDamage(Notice{attacker, target, result.kind, info.record.hitId});
}

EventDamageListener* GetEventDamageListener() {
    static EventDamageListener listener;
    GameManager* game = GetGameManager();
    return game && game->GetEventManager() ? &listener : nullptr;
}


std::set<zk_int32>& EventFlagStandIn::Flags() {
    static std::set<zk_int32> flags;
    return flags;
}

bool EventFlagStandIn::GetFlag(zk_int32 flagId) {
    return Flags().count(flagId) != 0;
}

void EventFlagStandIn::SetFlag(zk_int32 flagId, bool on) {
    if (on)
        Flags().insert(flagId);
    else
        Flags().erase(flagId);
}

void EventFlagStandIn::Reset() {
    Flags().clear();
}

void EventNotifyCharacterLeaves(CharacterCtrlBase*) {}

namespace EventDeaths {
void NotifyDeath(CharacterCtrl*, const GameEntityHandle&) {}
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
    for (const EventPointStandIn& point : GetEventPointsStandIn())
        if (point.mapId == mapId && point.category == category && point.filter == filter) found.push_back(point);
    return found;
}
