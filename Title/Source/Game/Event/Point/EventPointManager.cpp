/*
 * Keeps one heap-allocated area controller per active map plus a single inside-check manager, and
 * owns both. Activation builds a controller from the area's tables and deactivation deletes it.
 * Queries that name a map go through FindArea and give null, false or an empty list when that map
 * has no controller. Update advances the inside checks first, then reads the advice mark once and
 * hands it to the areas. Initialize has to come before character registration, because those calls
 * do nothing while the inside-check manager is null.
 */
#include "Title/Source/Game/Event/Point/EventPointManager.h"

#include <algorithm>
#include <new>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Event/Point/EventPointAreaCtrl.h"
#include "Title/Source/Game/Event/Point/EventPointChrInsideCheck.h"
#include "Title/Source/Game/Map/Location/MapGeneralBloodMsgLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace EventPointManagerRoom {
// Room made up front so that the first eight activations do not reallocate the list; a ninth still
// fits, at the price of one reallocation.
constexpr zk_size_t kReservedAreas = 8;
}  // namespace EventPointManagerRoom

EventPointManager::EventPointManager() { m_areas.reserve(EventPointManagerRoom::kReservedAreas); }

// Clear may already have run by now. A second run is harmless: the list is empty and the manager
// pointer is null, which delete accepts.
EventPointManager::~EventPointManager() { Clear(); }

// May be called again: an existing inside-check manager is kept along with what it tracks. If the
// allocation fails the pointer stays null, and the forwarding methods then pass over it.
void EventPointManager::Initialize() {
    if (m_insideChecks == nullptr) m_insideChecks = new (std::nothrow) EventPointChrInsideCheckManager();
    m_areas.reserve(EventPointManagerRoom::kReservedAreas);
}

// Deletes what the manager owns, so pointers obtained earlier from FindArea, GetAreas or
// GetInsideCheckManager dangle afterwards. The object itself stays usable, but needs Initialize
// again before characters can be registered.
void EventPointManager::Clear() {
    for (EventPointAreaCtrl* area : m_areas) delete area;
    m_areas.clear();
    delete m_insideChecks;
    m_insideChecks = nullptr;
}

// A character registered before Initialize is not remembered for later; the call has to be
// repeated once the inside-check manager exists.
void EventPointManager::RegisterCharacter(CharacterCtrlBase* character) {
    if (m_insideChecks != nullptr) m_insideChecks->RegisterCharacter(character);
}

void EventPointManager::UnregisterCharacter(CharacterCtrlBase* character) {
    if (m_insideChecks != nullptr) m_insideChecks->UnregisterCharacter(character);
}

void EventPointManager::UpdateCharacterClasses(CharacterCtrlBase* character) {
    if (m_insideChecks != nullptr) m_insideChecks->UpdateCharacterClasses(character);
}

// Resets the inside-check manager but keeps the object, unlike Clear, so characters can be
// registered again without another Initialize.
void EventPointManager::DropInsideChecks() {
    if (m_insideChecks != nullptr) m_insideChecks->Reset();
}

void EventPointManager::OnPlayerCreated(CharacterCtrlBase* player) {
    if (m_insideChecks == nullptr || player == nullptr) return;
    // Registering does nothing for one already tracked; its classes are taken again instead, so
    // nothing it stands in is left or entered anew.
    m_insideChecks->RegisterCharacter(player);
    m_insideChecks->UpdateCharacterClasses(player);
}

bool EventPointManager::OnAreaActivated(zk_int32 mapId, const MapAreaCtrl* area) {
    // Refusing a second controller for the same map id keeps map ids unique in m_areas. FindArea
    // and OnAreaDeactivated rely on that, since both stop at the first match.
    if (area == nullptr || !area->locationTable.IsLoaded() || FindArea(mapId) != nullptr) return false;
    EventPointAreaCtrl* ctrl = new (std::nothrow)
        EventPointAreaCtrl(nullptr, mapId, area->locationTable, area->intrusionTable, area->origin);
    // A failed allocation gives the same false as a missing table or a duplicate, and leaves the
    // list unchanged.
    if (ctrl == nullptr) return false;
    // Appending keeps the list in activation order, which decides the winner in FindInAnyArea.
    m_areas.push_back(ctrl);
    return true;
}

// A map id without a controller is passed over quietly, so this may follow an activation that
// returned false.
void EventPointManager::OnAreaDeactivated(zk_int32 mapId) {
    for (auto it = m_areas.begin(); it != m_areas.end(); ++it) {
        if ((*it)->GetMapId() != mapId) continue;
        delete *it;
        // The erase invalidates the iterator, so the loop must not go on; with unique map ids
        // there is nothing further to find. The remaining areas keep their order.
        m_areas.erase(it);
        return;
    }
}

bool EventPointManager::ReadAdviceMark() {
    // Accepts a null character and one without an effect controller, both counting as not holding
    // the effect, so the calls below can pass on whatever the look-ups return.
    const auto holds = [](const CharacterCtrl* character) {
        const ChrSpEffectCtrl* effects = character != nullptr ? character->GetSpEffectCtrl() : nullptr;
        return effects != nullptr && effects->HasSpEffect(kAdviceSpEffectId);
    };
    // The local player is asked first, so when it holds the effect the session is not consulted.
    if (holds(LocalPlayerCharacter())) return true;
    // Else any session member's character that holds it shows the messages here too.
    const NetPlayerManager* members = NetIsOnlineSetUp() ? NetGetPlayerManager() : nullptr;
    // Offline, or online without a player manager, the local player's answer is final.
    if (members == nullptr) return false;
    for (zk_int32 i = 0; i < NetPlayerManager::kRemoteCount; ++i)
        if (holds(members->GetRemoteCharacter(i))) return true;
    return false;
}

void EventPointManager::Update(zk_float32 frameTime) {
    (void)frameTime;
    // While the manager is inactive neither the inside checks nor the areas advance.
    if (!IsActive()) return;
    if (m_insideChecks != nullptr) m_insideChecks->Update();
    // Read once per update, so all areas follow the same answer in a frame and the session's
    // members are not searched again for each area.
    const bool advice = ReadAdviceMark();
    for (EventPointAreaCtrl* area : m_areas) area->Update(advice);
}

// A linear scan. The pointer stays owned by the manager and is good only until the map's
// deactivation or Clear.
EventPointAreaCtrl* EventPointManager::FindArea(zk_int32 mapId) const {
    for (EventPointAreaCtrl* area : m_areas)
        if (area->GetMapId() == mapId) return area;
    return nullptr;
}

const MapGeneralLocation* EventPointManager::Evaluate(zk_int32 mapId, zk_int32 locationId) const {
    const EventPointAreaCtrl* area = FindArea(mapId);
    return area != nullptr ? area->FindLocation(locationId) : nullptr;
}

// Ids need not be unique across maps: if the areas activated first and third both have id 500, the
// location of the first is returned.
const MapGeneralLocation* EventPointManager::FindInAnyArea(zk_int32 locationId) const {
    for (const EventPointAreaCtrl* area : m_areas)
        if (const MapGeneralLocation* location = area->FindLocation(locationId)) return location;
    return nullptr;
}

bool EventPointManager::CollectLocations(std::vector<const MapGeneralLocation*>* out, zk_int32 mapId,
                                         zk_int32 firstId, zk_int32 lastId) const {
    // Without the map's area this is false and out is left untouched. A caller cannot tell that
    // from a first id that was not found.
    const EventPointAreaCtrl* area = FindArea(mapId);
    return area != nullptr && area->CollectLocations(out, firstId, lastId);
}

const MapGeneralLocation* EventPointManager::ChooseSpawnPoint(zk_int32 mapId, zk_int32 setId,
                                                              zk_int32 sessionKind) const {
    // Null can mean that the map has no area as well as that no location was chosen, so callers
    // need a fallback for both.
    const EventPointAreaCtrl* area = FindArea(mapId);
    return area != nullptr ? area->ChooseSpawnPoint(setId, sessionKind) : nullptr;
}

std::vector<const MapGeneralLocation*> EventPointManager::FindPoints(zk_int32 mapId, zk_int32 reference,
                                                                   zk_int32 category, zk_int32 filter) const {
    std::vector<const MapGeneralLocation*> found;
    const EventPointAreaCtrl* area = FindArea(mapId);
    if (area == nullptr) return found;
    // Collects in the area's own location order, the order that remains when no sort follows and
    // that breaks ties when one does.
    for (const MapGeneralLocation* location : area->GetLocations())
        if (location != nullptr && location->GetKind() == category && location->GetRow().group == filter)
            found.push_back(location);
    // The reference is looked up in the same area only and need not match the category or filter.
    // When it does match, it is in the result itself, at distance 0 and so at the front.
    const MapGeneralLocation* from = area->FindLocation(reference);
    if (from == nullptr) return found;
    const Vector4 origin = from->GetPosition();
    // The squared distance orders points just as the true one would and saves the root: an offset
    // of (3, 0, 4) gives 25 and comes before (0, 6, 0) with 36. Height counts like the other axes,
    // and w is ignored.
    const auto distance = [&origin](const MapGeneralLocation* location) {
        const Vector4 at = location->GetPosition();
        const zk_float32 dx = at.x - origin.x;
        const zk_float32 dy = at.y - origin.y;
        const zk_float32 dz = at.z - origin.z;
        return dx * dx + dy * dy + dz * dz;
    };
    // Stable, so points at the same distance keep their row order.
    std::stable_sort(found.begin(), found.end(),
                     [&distance](const MapGeneralLocation* a, const MapGeneralLocation* b) {
                         return distance(a) < distance(b);
                     });
    return found;
}

void EventPointManager::OnSignEvent(zk_int32 mapId, zk_int32 messageId, bool show) {
    if (EventPointAreaCtrl* area = FindArea(mapId)) area->ShowMessages(messageId, show);
}

// Called with the block's group. Locations of other kinds drop out at the cast, which gives null
// for them.
void EventPointManager::OnBlockEnter(const zk_int32& mapId, zk_int32 group) {
    const EventPointAreaCtrl* area = FindArea(mapId);
    if (area == nullptr) return;
    for (MapGeneralLocation* location : area->GetLocations()) {
        auto* message = MapGeneralLocationCast<MapGeneralBloodMsgLocation>(location);
        // The IsCreated test keeps a repeated enter event from creating a message that already
        // exists. The null test has to stand first, as the other conditions use the pointer.
        if (message != nullptr && !message->IsCreated() && message->GetGroup() == group) message->CreateMessage();
    }
}

void EventPointManager::OnBlockLeave(const zk_int32& mapId, zk_int32 group) {
    const EventPointAreaCtrl* area = FindArea(mapId);
    if (area == nullptr) return;
    for (MapGeneralLocation* location : area->GetLocations()) {
        auto* message = MapGeneralLocationCast<MapGeneralBloodMsgLocation>(location);
        // Unlike entering, this does not ask whether the message was created; ForgetMessage is
        // called on each message location of the group.
        if (message != nullptr && message->GetGroup() == group) message->ForgetMessage();
    }
}
