// An arrival point of invading and summoned players (kind 1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"

class MapGeneralIntrudeLocation : public MapGeneralLocation {
public:
    explicit MapGeneralIntrudeLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // The area's intrude-point row of the same id (null without one) and the bytes it owns.
    const zk_uint8* intrudeRow = nullptr;
    zk_size_t intrudeRowSize = 0;
    // The next location of the same appearance-point set.
    MapGeneralIntrudeLocation* nextInSet = nullptr;
};
