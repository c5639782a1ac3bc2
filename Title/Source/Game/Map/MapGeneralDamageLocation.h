// A damage region (kind 17).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/MapGeneralPhantomLocation.h"

class GameEntity;

// A character's event request from a damage region: the region's damage parameter id, in the
// field of request bit 16 (switched on) or 15 (switched off).
struct MapLocationDamageRequest {
    const GameEntity* character = nullptr;
    zk_int32 paramId = 0;
    zk_int32 requestBit = 0;
};

class MapGeneralDamageLocation : public MapGeneralPhantomLocation {
public:
    explicit MapGeneralDamageLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    bool Activate() override;

    // Whether event commands switched it on, the damage parameter id (the kind parameter), and the
    // requests it gave the characters inside.
    bool active = false;
    zk_int32 damageParamId = 0;
    std::vector<MapLocationDamageRequest> damageRequests;
};
