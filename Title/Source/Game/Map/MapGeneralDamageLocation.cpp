/*
 * Reads the damage parameter id from the setup row and activates with kMaskAllButBit5; Activate
 * itself leaves the active flag as it was.
 */
#include "Title/Source/Game/Map/MapGeneralDamageLocation.h"

MapGeneralDamageLocation::MapGeneralDamageLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralPhantomLocation(setup) {
    damageParamId = setup.row.parameter;
}

ZKRF::ZKRuntimeClass* MapGeneralDamageLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralDamageLocation>();
}

bool MapGeneralDamageLocation::Activate() {
    return ActivateWithPhantom(kMaskAllButBit5);
}
