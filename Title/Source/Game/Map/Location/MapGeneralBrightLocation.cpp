/*
 * Links a region to a map object at construction, then copies that object's light state on each
 * stay call before deciding whether to mark the character.
 */
#include "Title/Source/Game/Map/Location/MapGeneralBrightLocation.h"

#include "Title/Source/Game/Character/Status/ChrMapLocationState.h"
#include "Title/Source/Game/Map/MapCharacterServices.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"
#include "Title/Source/Game/Map/MapQueries.h"

MapGeneralBrightLocation::MapGeneralBrightLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralPhantomLocation(setup) {
    // A parameter of 0 or below links no object, so only SetLit is left to change the lit state.
    if (setup.row.parameter > 0)
        m_object =
            GameEntityHandle::FromMapEntity(FindEventEntityByLocalId(setup.mapId, setup.row.parameter));
}

ZKRF::ZKRuntimeClass* MapGeneralBrightLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralBrightLocation>();
}

// A state set through SetLit lasts only until the next call that finds the object's gimmick, which
// overwrites it.
void MapGeneralBrightLocation::OnStay(CharacterCtrlBase* character) {
    // An object streamed out (or one without a gimmick) leaves the last state standing.
    if (MapEntity* object = m_object.GetMapEntity())
        if (MapObjGimmickComponent* gimmick = GetMapObjGimmickComponent(object))
            m_lit = gimmick->GivesLight();
    const MapCharacterServices& characters = GetMapCharacterServices();
    CharacterCtrl* chr = characters.AsCharacter(character);
    if (m_lit && chr != nullptr) characters.GetMapLocationState(chr)->SetBrightOverride(kInLight);
}
