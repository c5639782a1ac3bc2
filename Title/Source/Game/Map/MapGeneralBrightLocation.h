// A lit region (kind 18).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/MapGeneralPhantomLocation.h"

class MapGeneralBrightLocation : public MapGeneralPhantomLocation {
public:
    explicit MapGeneralBrightLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    bool Activate() override;

    // The map id of the location's area, and the on byte event commands set.
    zk_int32 mapId = -1;
    zk_uint8 brightOn = 0;
};
