/*
 * Holds the registered spots in registration order and moves each through three states: armed,
 * triggered, done. FindDeathSpot takes a death position and triggers at most one armed spot;
 * UpdateDeathSpots then watches the triggered ones each frame and finishes them through Fire,
 * which sets the event flag. Entities are kept as handles and resolved on each use, so a spot can
 * outlast its entity. Setting a flag can change the list while it is being walked, which shapes
 * both Fire and the update loop.
 */
#include "Title/Source/Game/Event/Point/EventDeathSpotList.h"

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventNotifyManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

namespace EventDeathSpotListDetail {

// Dummy polygons and hits need the entity's part at load stage 3 or more.
bool IsLoaded(const MapEntity* entity) { return entity->IsLevelAvailable(0); }

// The spot's reference point: the named dummy polygon's position when the part is loaded and the
// model has it, else the entity's own.
Vector4 ReferencePoint(MapEntity* entity, zk_int16 dummyPolygon) {
    if (dummyPolygon >= 0 && IsLoaded(entity)) {
        DummyPolyMatrixQuery query;
        entity->GetDummyPolyInfo(dummyPolygon, &query);
        // An empty query means the model lacks this dummy polygon, so control falls through to the
        // entity's own matrix.
        if (!query.IsEmpty()) return query.GetPosition();
    }
    Matrix44 matrix = Matrix44::Identity();
    GetEntityWorldMatrix(&matrix, entity);
    return matrix.row[3];
}

bool IsMarkingAttack(zk_int32 attackId) {
    for (zk_int32 marking : EventDeathSpotList::kMarkingAttacks)
        if (attackId == marking) return true;
    return false;
}

}  // namespace EventDeathSpotListDetail

void EventDeathSpotList::AddDeathSpot(zk_int32 mapKey, zk_int32 entityEventId, zk_float32 radius, zk_uint32 flagId,
                                      zk_int16 dummyPolygon) {
    GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    if (maps == nullptr) return;
    const MapEntity* entity = maps->FindMapObjectByLocalId(mapKey, entityEventId);
    const GameEntityHandle handle = GameEntityHandle::FromEntity(entity);
    // Nothing is registered for an entity that cannot be found.
    if (handle.IsEmpty()) return;
    DeathSpot spot;
    spot.mapKey = mapKey;
    spot.entity = handle;
    // Stored squared so that FindDeathSpot compares without a square root: a radius of 3 is kept
    // as 9.
    spot.radiusSquared = radius * radius;
    spot.flagId = flagId;
    spot.dummyPolygon = dummyPolygon;
    spot.state = GetEventFlag(flagId) ? kDone : kArmed;
    m_spots.push_back(spot);
}

void EventDeathSpotList::RemoveDeathSpot(zk_int32 mapKey, zk_int32 entityEventId, zk_uint32 flagId) {
    // Runs from the back, newest first. Testing before decrementing keeps the unsigned index from
    // wrapping: three spots give 2, 1, 0, and an empty list never enters.
    for (zk_size_t i = m_spots.size(); i-- > 0;) {
        const DeathSpot& spot = m_spots[i];
        if (spot.flagId != flagId) continue;
        const MapEntity* entity = ResolveMapEntityOrHit(spot.entity);
        if (entity == nullptr) continue;
        zk_int32 mapId = -1;
        entity->GetMapId(&mapId);
        // Compares the map the entity reports now, not the key stored at registration.
        if (mapId != mapKey || MapEntityEventId(entity) != entityEventId) continue;
        m_spots.erase(m_spots.begin() + static_cast<std::ptrdiff_t>(i));
        // One call removes one spot; an older duplicate stays.
        return;
    }
}

void EventDeathSpotList::RemoveDeathSpotsOfMap(zk_int32 mapKey) {
    // The index advances only when nothing was erased, because an erase moves the next spot into
    // slot i. The stored key is compared, so spots with unresolved entities go as well.
    for (zk_size_t i = 0; i < m_spots.size();) {
        if (m_spots[i].mapKey == mapKey)
            m_spots.erase(m_spots.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

GameEntityHandle EventDeathSpotList::FindDeathSpot(const Vector4& position) {
    using namespace EventDeathSpotListDetail;
    if (IsEventGuest()) return GameEntityHandle();
    DeathSpot* winner = nullptr;
    zk_float32 best = 0.0f;
    // Oldest first with a strict test: on a tie the spot registered earlier wins.
    for (DeathSpot& spot : m_spots) {
        if (spot.state != kArmed) continue;
        zk_float32 d = kUnresolved;
        if (MapEntity* entity = ResolveMapEntityOrHit(spot.entity)) {
            const Vector4 at = ReferencePoint(entity, spot.dummyPolygon);
            const zk_float32 dx = position.x - at.x, dy = position.y - at.y, dz = position.z - at.z;
            // Negative inside the radius, zero on it. The deepest value wins, not the closest
            // centre: distance 4 with radius 5 gives 16 - 25 = -9 and beats distance 1 with radius
            // 2, which gives 1 - 4 = -3.
            d = dx * dx + dy * dy + dz * dz - spot.radiusSquared;
        }
        if (winner == nullptr || d < best) {
            winner = &spot;
            best = d;
        }
    }
    // The winner has the smallest measure, so if it lies outside its radius, no other armed spot
    // contains the position. This also rejects an unresolved spot that won for lack of rivals.
    if (winner == nullptr || !(best <= 0.0f)) return GameEntityHandle();
    winner->state = kTriggered;
    // UpdateDeathSpots advances the timer of armed spots too, so the wait must restart from zero
    // here.
    winner->timer = 0.0f;
    return winner->entity;
}

// The spot is done before its flag is set: the flag's listeners may change the list.
void EventDeathSpotList::Fire(DeathSpot& spot) {
    // Copied first because a listener may erase the spot or reallocate the list; the reference is
    // not used once the flag is set.
    const zk_uint32 flagId = spot.flagId;
    spot.timer = 0.0f;
    spot.state = kDone;
    SetEventFlag(flagId, true);
}

void EventDeathSpotList::UpdateDeathSpots(zk_float32 frameTime) {
    using namespace EventDeathSpotListDetail;
    EventManager* events = GetEventManagerOfGame();
    const EventNotifyManager* notices = events != nullptr ? events->GetNotifyManager() : nullptr;
    for (zk_size_t i = m_spots.size(); i-- > 0;) {
        // Setting a flag may run listeners that change the list: the spot is found again by index.
        if (i >= m_spots.size()) continue;
        DeathSpot& spot = m_spots[i];
        spot.timer += frameTime;
        if (spot.state != kTriggered) continue;
        const MapEntity* entity = ResolveMapEntityOrHit(spot.entity);
        // Without a loaded entity there is nothing left to strike, so the spot finishes at once
        // instead of waiting out the timer.
        if (entity == nullptr || !IsLoaded(entity)) {
            Fire(spot);
            continue;
        }
        const EventNotifyManager::HitRecord* hit = notices != nullptr ? notices->FindHitOnTarget(spot.entity) : nullptr;
        // While a hit by some other attack is on record, the timeout is not tested, though the
        // timer keeps running. With such a hit found at 12 s the spot stays triggered; the first
        // update that finds no hit then fires it.
        if (hit != nullptr) {
            if (IsMarkingAttack(hit->attackId)) Fire(spot);
        } else if (spot.timer >= kWaitSeconds) {
            Fire(spot);
        }
    }
}
