/*
 * Starts unlinked and with statueEntity at 0, the value it has until CreateStatueEntity runs.
 */
#include "Title/Source/Game/Map/MapGeneralStatueLocation.h"

MapGeneralStatueLocation::MapGeneralStatueLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralLocation(setup) {}

ZKRF::ZKRuntimeClass* MapGeneralStatueLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralStatueLocation>();
}
