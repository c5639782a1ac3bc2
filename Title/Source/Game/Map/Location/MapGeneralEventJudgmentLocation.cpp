/*
 * Adds only construction and the runtime class; the shape test that conditions rely on is
 * inherited.
 */
#include "Title/Source/Game/Map/Location/MapGeneralEventJudgmentLocation.h"

MapGeneralEventJudgmentLocation::MapGeneralEventJudgmentLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralPhantomLocation(setup) {}

ZKRF::ZKRuntimeClass* MapGeneralEventJudgmentLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralEventJudgmentLocation>();
}
