#include "Title/Source/Game/Map/MapGeneralLogicLocation.h"

MapGeneralLogicLocation::MapGeneralLogicLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralPhantomLocation(setup) {}

ZKRF::ZKRuntimeClass* MapGeneralLogicLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralLogicLocation>();
}

bool MapGeneralLogicLocation::Activate() {
    return ActivateWithPhantom(kMaskAllButBit5);
}
