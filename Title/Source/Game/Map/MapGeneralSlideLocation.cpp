/*
 * Passes its setup straight to the phantom base and activates with kMaskLocalPlayer, so the mask
 * is its one setting.
 */
#include "Title/Source/Game/Map/MapGeneralSlideLocation.h"

MapGeneralSlideLocation::MapGeneralSlideLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralPhantomLocation(setup) {}

ZKRF::ZKRuntimeClass* MapGeneralSlideLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralSlideLocation>();
}

bool MapGeneralSlideLocation::Activate() {
    return ActivateWithPhantom(kMaskLocalPlayer);
}
