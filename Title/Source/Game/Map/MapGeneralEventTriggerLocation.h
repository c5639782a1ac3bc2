// A region that meets the area scripts' region conditions while the local player is in it (kind 3).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/MapGeneralPhantomLocation.h"

class MapGeneralEventTriggerLocation : public MapGeneralPhantomLocation {
public:
    explicit MapGeneralEventTriggerLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    bool Activate() override;

    // The map id of the location's area.
    zk_int32 mapId = -1;
};
