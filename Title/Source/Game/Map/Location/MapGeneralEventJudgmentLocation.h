// A region event conditions judge by its exact test; it never has a phantom (kind 10).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Location/MapGeneralPhantomLocation.h"

class MapGeneralEventJudgmentLocation : public MapGeneralPhantomLocation {
public:
    explicit MapGeneralEventJudgmentLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
};
