// A location event commands fire bullets from (kind 4).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/MapGeneralLocation.h"

class GameEntity;

// A bullet fired from the location: the bullet id, the value and the owner.
struct MapLocationBulletShot {
    zk_int32 bulletId = 0;
    zk_int32 value = 0;
    GameEntity* owner = nullptr;
};

class MapGeneralBulletLocation : public MapGeneralLocation {
public:
    explicit MapGeneralBulletLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // The bullets event commands fired from it.
    std::vector<MapLocationBulletShot> bulletShots;
};
