/*
 * Copies the area's map id from the setup; the node list starts empty and the cost at -1.
 */
#include "Title/Source/Game/Map/MapGeneralNavimeshLocation.h"

MapGeneralNavimeshLocation::MapGeneralNavimeshLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralLocation(setup) {
    mapId = setup.mapId;
}

ZKRF::ZKRuntimeClass* MapGeneralNavimeshLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralNavimeshLocation>();
}
