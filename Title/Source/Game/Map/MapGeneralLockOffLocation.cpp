#include "Title/Source/Game/Map/MapGeneralLockOffLocation.h"

MapGeneralLockOffLocation::MapGeneralLockOffLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralPhantomLocation(setup) {}

ZKRF::ZKRuntimeClass* MapGeneralLockOffLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralLockOffLocation>();
}

bool MapGeneralLockOffLocation::Activate() {
    return ActivateWithPhantom(kMaskAllButBit5);
}
