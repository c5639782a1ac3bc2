// A region where characters cannot lock on (kind 8).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/MapGeneralPhantomLocation.h"

class MapGeneralLockOffLocation : public MapGeneralPhantomLocation {
public:
    explicit MapGeneralLockOffLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    bool Activate() override;
};
