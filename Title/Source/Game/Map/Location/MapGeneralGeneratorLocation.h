// A region enemy generators test (kind 9).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Location/MapGeneralPhantomLocation.h"

// Has no state of its own; the separate class lets MapGeneralLocationCast tell these regions from
// other phantom locations.
class MapGeneralGeneratorLocation : public MapGeneralPhantomLocation {
public:
    explicit MapGeneralGeneratorLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
};
