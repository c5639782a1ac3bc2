// The death spots: map entities that event scripts register with a radius and an event flag. A
// character dying inside a spot's radius triggers the nearest armed spot; the flag is then set when
// the entity is struck by one of the three marking attacks, when the entity is gone or not loaded,
// or once 10 s have passed without a hit on it. A spot whose flag is already set starts done. A guest
// in another player's world triggers none. The spots go with their map, at a bonfire rest or
// kindling and with the event manager.
//
// Contract: main thread only. Every operation is O(spots).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Event/EventSubManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

struct Vector4;

class EventDeathSpotList : public EventSubManager {
public:
    enum State : zk_uint8 { kArmed = 0, kTriggered = 1, kDone = 2 };
    // A triggered spot waits this long for a marking hit.
    static constexpr zk_float32 kWaitSeconds = 10.0f;
    // The attacks that mark a triggered spot's entity.
    static constexpr zk_int32 kMarkingAttacks[3] = {290000111, 290000121, 290000131};
    // The distance measure of a spot whose entity does not resolve.
    static constexpr zk_float32 kUnresolved = 3.4028235e38f;

    struct DeathSpot {
        zk_int32 mapKey = 0;
        GameEntityHandle entity;
        zk_float32 radiusSquared = 0.0f;
        zk_float32 timer = 0.0f;
        zk_uint32 flagId = 0;
        // Negative: the entity's own position.
        zk_int16 dummyPolygon = -1;
        zk_uint8 state = kArmed;
    };

    // The spot of the map's entity with the event id; nothing when the map has none.
    void AddDeathSpot(zk_int32 mapKey, zk_int32 entityEventId, zk_float32 radius, zk_uint32 flagId,
                      zk_int16 dummyPolygon);
    // The newest spot of the flag whose entity resolves, lies in the map and has the event id.
    void RemoveDeathSpot(zk_int32 mapKey, zk_int32 entityEventId, zk_uint32 flagId);
    void RemoveDeathSpotsOfMap(zk_int32 mapKey);
    void ClearDeathSpots() { m_spots.clear(); }
    // A death at the position: the nearest armed spot (the earlier registered on a tie) triggers
    // when the position lies inside its radius or on it; answers its entity, or the empty handle.
    GameEntityHandle FindDeathSpot(const Vector4& position);
    // Every frame, first in the event manager's frame.
    void UpdateDeathSpots(zk_float32 frameTime);
    // The map's spots go.
    void OnAreaDeactivated(zk_int32 mapId) override { RemoveDeathSpotsOfMap(mapId); }

    // Newest first, as the list runs.
    zk_size_t GetCount() const { return m_spots.size(); }
    const DeathSpot& GetSpot(zk_size_t index) const { return m_spots[m_spots.size() - 1 - index]; }

private:
    void Fire(DeathSpot& spot);

    // Oldest first: the list's order reversed, so a push at the list's front is a push_back.
    std::vector<DeathSpot> m_spots;
};
