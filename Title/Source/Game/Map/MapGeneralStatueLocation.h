// A place where a statue stands (kind 21).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/MapGeneralLocation.h"

class MapGeneralStatueLocation : public MapGeneralLocation {
public:
    explicit MapGeneralStatueLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // The next statue location of the area, and the statue's entity, made once.
    MapGeneralStatueLocation* nextInList = nullptr;
    zk_uint32 statueEntity = 0;
    void CreateStatueEntity() { statueEntity = 1; }
};
