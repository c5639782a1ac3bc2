/*
 * Keeps a pointer to the intrude row, not a copy, so the row's bytes must outlive the location.
 */
#include "Title/Source/Game/Map/Location/MapGeneralIntrudeLocation.h"

MapGeneralIntrudeLocation::MapGeneralIntrudeLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralLocation(setup) {
    intrudeRow = setup.intrudeRow;
    intrudeRowSize = setup.intrudeRow != nullptr ? setup.intrudeRowSize : 0;
}

ZKRF::ZKRuntimeClass* MapGeneralIntrudeLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralIntrudeLocation>();
}
