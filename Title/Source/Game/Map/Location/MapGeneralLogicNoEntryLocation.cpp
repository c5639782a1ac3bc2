/*
 * Counts characters in and out of a region that may hold them back. Enter and leave each resolve
 * the character, ask AppliesTo, and only then change that character's no-entry counter. AppliesTo
 * decides from the row's parameter first, then from the generator that made the character.
 */
#include "Title/Source/Game/Map/Location/MapGeneralLogicNoEntryLocation.h"

#include "Title/Source/Game/Character/Status/ChrMapLocationState.h"
#include "Title/Source/Game/Map/MapCharacterServices.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorNoEntryStandIn.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"

MapGeneralLogicNoEntryLocation::MapGeneralLogicNoEntryLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralPhantomLocation(setup) {}

ZKRF::ZKRuntimeClass* MapGeneralLogicNoEntryLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralLogicNoEntryLocation>();
}

bool MapGeneralLogicNoEntryLocation::AppliesTo(const CharacterCtrl* character) const {
    const zk_int32 parameter = GetRow().parameter;
    if (parameter >= kEveryCharacter) return true;
    if (character == nullptr) return false;
    const EnemyGeneratorChrRecord* record =
        GameEntityHandle::GetGeneratorRecordFromPacked(GetMapCharacterServices().GetGeneratorOrigin(character));
    const EnemyGeneratorCtrl* generator = record != nullptr ? record->GetGenerator() : nullptr;
    // Without a generator (none made the character, or it is gone) the region holds it back.
    if (generator == nullptr) return true;
    GameWorld* game = GetGameWorld();
    const EnemyGeneratorManager* generators = game != nullptr ? game->GetEnemyGeneratorManager() : nullptr;
    // The parameter splits into two zone numbers: 1234 gives 12 and 34, and 7 gives 0 and 7. A
    // character that fails the test is held back without a look at its generator's list, and a
    // missing manager counts the same way.
    if (generators == nullptr || !generators->HasZones(parameter / 100, parameter % 100, character))
        return true;
    zk_int32 ids[3] = {0, 0, 0};
    // Reached only once the zone test has passed: from here the region holds the character back
    // only if the generator lists its event id, and ids that cannot be read mean it does not
    // apply.
    if (!ReadGeneratorNoEntryIds(generator, ids)) return false;
    for (const zk_int32 id : ids)
        if (id == GetEventId()) return true;
    return false;
}

void MapGeneralLogicNoEntryLocation::OnEnter(CharacterCtrlBase* character) {
    const MapCharacterServices& characters = GetMapCharacterServices();
    CharacterCtrl* chr = characters.AsCharacter(character);
    if (chr != nullptr && AppliesTo(chr)) characters.GetMapLocationState(chr)->EnterNoEntry();
}

void MapGeneralLogicNoEntryLocation::OnLeave(CharacterCtrlBase* character) {
    const MapCharacterServices& characters = GetMapCharacterServices();
    CharacterCtrl* chr = characters.AsCharacter(character);
    if (chr != nullptr && AppliesTo(chr)) characters.GetMapLocationState(chr)->LeaveNoEntry();
}
