/*
 * Copies the area's map id from the setup; both flags stay false until code outside the class sets
 * them.
 */
#include "Title/Source/Game/Map/MapGeneralBloodMsgDisableLocation.h"

MapGeneralBloodMsgDisableLocation::MapGeneralBloodMsgDisableLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralLocation(setup) {
    mapId = setup.mapId;
}

ZKRF::ZKRuntimeClass* MapGeneralBloodMsgDisableLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralBloodMsgDisableLocation>();
}
