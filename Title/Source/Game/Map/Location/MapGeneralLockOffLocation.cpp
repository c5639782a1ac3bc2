/*
 * Keeps a character's lock-off counter in step with the phantom run by the base class: an enter
 * counts up and a leave counts down in that character's own ChrMapLocationState, and this class
 * stores nothing itself.
 */
#include "Title/Source/Game/Map/Location/MapGeneralLockOffLocation.h"

#include "Title/Source/Game/Character/Status/ChrMapLocationState.h"
#include "Title/Source/Game/Map/MapCharacterServices.h"

MapGeneralLockOffLocation::MapGeneralLockOffLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralPhantomLocation(setup) {}

ZKRF::ZKRuntimeClass* MapGeneralLockOffLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralLockOffLocation>();
}

void MapGeneralLockOffLocation::OnEnter(CharacterCtrlBase* character) {
    const MapCharacterServices& characters = GetMapCharacterServices();
    // A controller that AsCharacter gives null for is passed over.
    if (CharacterCtrl* chr = characters.AsCharacter(character)) characters.GetMapLocationState(chr)->EnterLockOff();
}

void MapGeneralLockOffLocation::OnLeave(CharacterCtrlBase* character) {
    const MapCharacterServices& characters = GetMapCharacterServices();
    if (CharacterCtrl* chr = characters.AsCharacter(character)) characters.GetMapLocationState(chr)->LeaveLockOff();
}
