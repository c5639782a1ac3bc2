/*
 * Takes its identity from the setup row and leaves the message and sign fields at their defaults.
 */
#include "Title/Source/Game/Map/MapGeneralBloodMsgLocation.h"

MapGeneralBloodMsgLocation::MapGeneralBloodMsgLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralLocation(setup) {
    mapId = setup.mapId;
    rowIndex = setup.rowIndex;
    // Kinds 12 and 22 set the mark; kind 13, for example, leaves it false.
    mark = setup.row.kind == 12 || setup.row.kind == 22;
}

ZKRF::ZKRuntimeClass* MapGeneralBloodMsgLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralBloodMsgLocation>();
}
