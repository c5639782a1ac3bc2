// An entity made for a bullet point so that the bullets it fires have an owner: its one member is
// the bullet location, whose world matrix places it (the identity without one).
//
// Contract: main thread only; O(1).
#pragma once

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/World/GameEntity.h"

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

private:
    const MapGeneralLocation* m_location;
};
