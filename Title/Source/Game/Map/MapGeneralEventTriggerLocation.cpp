/*
 * Keeps the area's map id and activates its phantom with kMaskLocalPlayer, handing back the answer
 * of ActivateWithPhantom as its own.
 */
#include "Title/Source/Game/Map/MapGeneralEventTriggerLocation.h"

MapGeneralEventTriggerLocation::MapGeneralEventTriggerLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralPhantomLocation(setup) {
    mapId = setup.mapId;
}

ZKRF::ZKRuntimeClass* MapGeneralEventTriggerLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralEventTriggerLocation>();
}

bool MapGeneralEventTriggerLocation::Activate() {
    return ActivateWithPhantom(kMaskLocalPlayer);
}
