// A location event commands start a wind at (kind 14).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/MapGeneralLocation.h"

class MapPointWind;

class MapGeneralWindLocation : public MapGeneralLocation {
public:
    explicit MapGeneralWindLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // The wind source held (the wind manager keeps its own reference).
    MapPointWind* windSource = nullptr;
};
