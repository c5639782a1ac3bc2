/*
 * Adds only construction and the runtime class; region behaviour comes from the phantom location
 * base.
 */
#include "Title/Source/Game/Map/Location/MapGeneralGeneratorLocation.h"

MapGeneralGeneratorLocation::MapGeneralGeneratorLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralPhantomLocation(setup) {}

ZKRF::ZKRuntimeClass* MapGeneralGeneratorLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralGeneratorLocation>();
}
