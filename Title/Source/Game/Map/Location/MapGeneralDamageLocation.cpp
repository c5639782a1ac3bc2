/*
 * Writes region entry and exit into a character's target record as a region id plus a request bit.
 * Reports come from the enter and leave callbacks while the region is on, and from SetDisabled
 * when the switch flips.
 */
#include "Title/Source/Game/Map/Location/MapGeneralDamageLocation.h"

#include "Title/Source/Game/Map/MapCharacterServices.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/World/GameWorld.h"

MapGeneralDamageLocation::MapGeneralDamageLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralPhantomLocation(setup) {}

ZKRF::ZKRuntimeClass* MapGeneralDamageLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralDamageLocation>();
}

MapGeneralDamageLocation::~MapGeneralDamageLocation() {
    // Runs while the base parts still exist, so the inside test can still be answered.
    SetDisabled(true);
}

void MapGeneralDamageLocation::SetDisabled(bool on) {
    // Also keeps the destructor from reporting a second leave for a region already switched off.
    if (on == m_disabled) return;
    m_disabled = on;
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (characters == nullptr) return;
    // The switch itself is the report, so it is made whatever the new state.
    for (CharacterCtrlBase* entry : characters->GetActiveList()) {
        CharacterCtrl* chr = GetMapCharacterServices().AsCharacter(entry);
        if (chr == nullptr || !IsCharacterInside(GetMapCharacterServices().AsBase(chr))) continue;
        // Calls the report methods directly, since OnLeave would stay silent now that m_disabled
        // is set.
        if (on)
            ReportLeft(chr);
        else
            ReportEntered(chr);
    }
}

void MapGeneralDamageLocation::OnEnter(CharacterCtrlBase* character) {
    if (!m_disabled) ReportEntered(GetMapCharacterServices().AsCharacter(character));
}

void MapGeneralDamageLocation::OnLeave(CharacterCtrlBase* character) {
    if (!m_disabled) ReportLeft(GetMapCharacterServices().AsCharacter(character));
}

void MapGeneralDamageLocation::ReportEntered(CharacterCtrl* character) const {
    ChrTargetRecord* record = GetMapCharacterServices().GetTargetRecord(character);
    if (record == nullptr) return;
    // There is one slot for entry and another for exit: stepping from region 5 into region 7
    // leaves 7 here and 5 in the second value, whichever report comes first.
    record->characterValue = GetRegionId();
    record->requestFlags |= ChrTargetRecord::kRequestCharacterValue;
}

void MapGeneralDamageLocation::ReportLeft(CharacterCtrl* character) const {
    ChrTargetRecord* record = GetMapCharacterServices().GetTargetRecord(character);
    if (record == nullptr) return;
    record->characterSecondValue = GetRegionId();
    record->requestFlags |= ChrTargetRecord::kRequestCharacterSecondValue;
}
