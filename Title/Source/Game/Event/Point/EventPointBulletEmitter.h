// An entity made for a bullet point so that the bullets it fires have an owner: its one member is
// the bullet location, whose world matrix places it and the bullets it launches (the identity
// without one).
//
// Contract: main thread only; O(1).
#pragma once

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"

class MapGeneralLocation;

class EventPointBulletEmitter : public GameEntity {
public:
    explicit EventPointBulletEmitter(const MapGeneralLocation* location = nullptr,
                                     GameEntityUpdateGroups* groups = nullptr)
        : GameEntity(groups), m_location(location) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    static EventPointBulletEmitter* CastFrom(GameEntity* entity) {
        return CastGameEntity<EventPointBulletEmitter>(entity);
    }
    const MapGeneralLocation* GetLocation() const { return m_location; }
    void SetLocation(const MapGeneralLocation* location) { m_location = location; }
    // The world matrix of the emitter's location.
    Matrix44 GetWorldMatrix() const;
    // The system group of the bullets launched from a location.
    static constexpr zk_int32 kLaunchKind = 26;
    // Launches the bullet (damage parameter the value) with the location's world matrix, owned by
    // the owner given or else by the emitter. False without a bullet manager or when no bullet
    // was made.
    bool Fire(zk_int32 bulletId, zk_int32 value, GameEntity* owner);

private:
    const MapGeneralLocation* m_location;
};
