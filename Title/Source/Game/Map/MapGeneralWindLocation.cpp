/*
 * Starts without a wind: windSource is null until code outside the class sets it.
 */
#include "Title/Source/Game/Map/MapGeneralWindLocation.h"

MapGeneralWindLocation::MapGeneralWindLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralLocation(setup) {}

ZKRF::ZKRuntimeClass* MapGeneralWindLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralWindLocation>();
}
