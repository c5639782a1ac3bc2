/*
 * Passes its setup straight to the phantom base and activates with kMaskAllButBit5, returning
 * whatever ActivateWithPhantom answers.
 */
#include "Title/Source/Game/Map/MapGeneralLogicNoEntryLocation.h"

MapGeneralLogicNoEntryLocation::MapGeneralLogicNoEntryLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralPhantomLocation(setup) {}

ZKRF::ZKRuntimeClass* MapGeneralLogicNoEntryLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralLogicNoEntryLocation>();
}

bool MapGeneralLogicNoEntryLocation::Activate() {
    return ActivateWithPhantom(kMaskAllButBit5);
}
