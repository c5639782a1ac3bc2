/*
 * Keeps the area's map id and activates its phantom with kMaskAllButBit5; Activate itself does not
 * set brightOn, which starts at 0.
 */
#include "Title/Source/Game/Map/MapGeneralBrightLocation.h"

MapGeneralBrightLocation::MapGeneralBrightLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralPhantomLocation(setup) {
    mapId = setup.mapId;
}

ZKRF::ZKRuntimeClass* MapGeneralBrightLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralBrightLocation>();
}

bool MapGeneralBrightLocation::Activate() {
    return ActivateWithPhantom(kMaskAllButBit5);
}
