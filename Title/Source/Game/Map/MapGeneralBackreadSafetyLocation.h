// A region that holds the game while collision the player needs is loading (kind 23).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/MapGeneralPhantomLocation.h"

class MapGeneralBackreadSafetyLocation : public MapGeneralPhantomLocation {
public:
    explicit MapGeneralBackreadSafetyLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    bool Activate() override;
};
