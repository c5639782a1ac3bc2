// A region characters may not enter (kind 11).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/MapGeneralPhantomLocation.h"

// Adds no data to the phantom location; what it brings is a runtime class and an activation of its
// own.
class MapGeneralLogicNoEntryLocation : public MapGeneralPhantomLocation {
public:
    explicit MapGeneralLogicNoEntryLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    bool Activate() override;
};
