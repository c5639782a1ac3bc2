/*
 * Passes the set-up on to the blood-message base unchanged and reports this class's own runtime
 * class.
 */
#include "Title/Source/Game/Map/Location/MapGeneralAdviceBloodMsgLocation.h"

MapGeneralAdviceBloodMsgLocation::MapGeneralAdviceBloodMsgLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralBloodMsgLocation(setup) {}

ZKRF::ZKRuntimeClass* MapGeneralAdviceBloodMsgLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralAdviceBloodMsgLocation>();
}
