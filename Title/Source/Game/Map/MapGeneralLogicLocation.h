// A logic region characters take into their logic-location slots (kind 2).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/MapGeneralPhantomLocation.h"

class MapGeneralLogicLocation : public MapGeneralPhantomLocation {
public:
    explicit MapGeneralLogicLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    bool Activate() override;
};
