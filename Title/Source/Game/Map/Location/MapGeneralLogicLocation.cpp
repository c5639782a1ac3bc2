/*
 * Records this region in the logic-location slots of a character that enters, and removes it when
 * the character leaves. The base class's phantom drives both calls, and this class keeps no list
 * of who is inside.
 */
#include "Title/Source/Game/Map/Location/MapGeneralLogicLocation.h"

#include "Title/Source/Game/Character/Status/ChrMapLocationState.h"
#include "Title/Source/Game/Map/MapCharacterServices.h"

MapGeneralLogicLocation::MapGeneralLogicLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralPhantomLocation(setup) {}

ZKRF::ZKRuntimeClass* MapGeneralLogicLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralLogicLocation>();
}

// The slots hold the location as a MapGeneralLocation, the form their readers compare with.
void MapGeneralLogicLocation::OnEnter(CharacterCtrlBase* character) {
    const MapCharacterServices& characters = GetMapCharacterServices();
    if (CharacterCtrl* chr = characters.AsCharacter(character))
        characters.GetMapLocationState(chr)->AddLogicLocation(static_cast<const MapGeneralLocation*>(this));
}

// Must pass the same pointer form as OnEnter: the class has two bases, and a pointer to the other
// one could hold a different address and match no slot.
void MapGeneralLogicLocation::OnLeave(CharacterCtrlBase* character) {
    const MapCharacterServices& characters = GetMapCharacterServices();
    if (CharacterCtrl* chr = characters.AsCharacter(character))
        characters.GetMapLocationState(chr)->RemoveLogicLocation(static_cast<const MapGeneralLocation*>(this));
}
