/*
 * Passes entering and leaving on to the character's own map-location state, adding no record of
 * its own to the region.
 */
#include "Title/Source/Game/Map/MapGeneralLockOffLocation.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"

MapGeneralLockOffLocation::MapGeneralLockOffLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralPhantomLocation(setup) {}

ZKRF::ZKRuntimeClass* MapGeneralLockOffLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralLockOffLocation>();
}

void MapGeneralLockOffLocation::OnEnter(CharacterCtrlBase* character) {
    if (CharacterCtrl* chr = CharacterCtrl::CastFrom(character)) chr->GetMapLocationState()->EnterLockOff();
}

// Uses the same cast as OnEnter, so a character that was passed over on entry is passed over here
// too.
void MapGeneralLockOffLocation::OnLeave(CharacterCtrlBase* character) {
    if (CharacterCtrl* chr = CharacterCtrl::CastFrom(character)) chr->GetMapLocationState()->LeaveLockOff();
}
