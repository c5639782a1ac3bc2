// A slide floor (kind 15).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/MapGeneralPhantomLocation.h"

// Holds no sliding data itself: it adds only a runtime class and an activation to the phantom
// location.
class MapGeneralSlideLocation : public MapGeneralPhantomLocation {
public:
    explicit MapGeneralSlideLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    bool Activate() override;
};
