/*
 * Starts with no recorded shots, and no method of the class adds to bulletShots.
 */
#include "Title/Source/Game/Map/MapGeneralBulletLocation.h"

MapGeneralBulletLocation::MapGeneralBulletLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralLocation(setup) {}

ZKRF::ZKRuntimeClass* MapGeneralBulletLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralBulletLocation>();
}
