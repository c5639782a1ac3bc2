/*
 * Adds this region to a character's map-location state on entry and takes it out on leaving;
 * characters that CastFrom does not accept are ignored.
 */
#include "Title/Source/Game/Map/MapGeneralLogicLocation.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"

MapGeneralLogicLocation::MapGeneralLogicLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralPhantomLocation(setup) {}

ZKRF::ZKRuntimeClass* MapGeneralLogicLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralLogicLocation>();
}

// The slots hold the location as a MapGeneralLocation, the form their readers compare with.
void MapGeneralLogicLocation::OnEnter(CharacterCtrlBase* character) {
    if (CharacterCtrl* chr = CharacterCtrl::CastFrom(character))
        chr->GetMapLocationState()->AddLogicLocation(static_cast<const MapGeneralLocation*>(this));
}

// Hands over the pointer in the same base form as OnEnter, so the value to remove equals the value
// that was added.
void MapGeneralLogicLocation::OnLeave(CharacterCtrlBase* character) {
    if (CharacterCtrl* chr = CharacterCtrl::CastFrom(character))
        chr->GetMapLocationState()->RemoveLogicLocation(static_cast<const MapGeneralLocation*>(this));
}
