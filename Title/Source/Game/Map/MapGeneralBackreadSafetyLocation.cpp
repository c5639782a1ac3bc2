/*
 * Adds one choice of its own to the phantom location: it activates with kMaskLocalPlayer and
 * returns the base class's answer unchanged.
 */
#include "Title/Source/Game/Map/MapGeneralBackreadSafetyLocation.h"

MapGeneralBackreadSafetyLocation::MapGeneralBackreadSafetyLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralPhantomLocation(setup) {}

ZKRF::ZKRuntimeClass* MapGeneralBackreadSafetyLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralBackreadSafetyLocation>();
}

bool MapGeneralBackreadSafetyLocation::Activate() {
    return ActivateWithPhantom(kMaskLocalPlayer);
}
