/*
 * Turns a map entry into writes on the character's attribute record: fields copied from the area
 * row found by the decimal map id, then change bits that mark which posted values are new.
 */
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Source/Game/Character/Action/Player/PlayerActionCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Map/AreaParamRowFields.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/GameWorld.h"

void PlayerActionCtrl::OnMapEntered(zk_int32 mapId) {
    CharacterCtrl* character = GetCharacter();
    ChrAttributeRecord* state = character != nullptr ? character->GetAttributeRecord() : nullptr;
    if (state == nullptr) return;
    const zk_int32 decimal = MapWorldHooks::MapIdToDecimal(mapId);
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    // Without a row the copied fields, currentMapId included, keep the previous map's values; only
    // the area value below is still refreshed.
    if (const void* row = maps != nullptr ? maps->GetParams().FindAreaRow(decimal) : nullptr) {
        state->currentMapId = mapId;
        state->mapValue28 = ReadRow(row, AreaParamRow::kEntryValue28);
        for (zk_int32 i = 0; i < AreaParamRow::kEntryWordCount; ++i)
            state->mapWords[i] = ReadRow(row, AreaParamRow::kEntryWords.At(static_cast<zk_uint32>(i)));
        state->mapFlag16 = ReadRow(row, AreaParamRow::kEntryFlag) != 0 ? 1 : 0;
        state->mapValue32 = ReadRow(row, AreaParamRow::kEntryValue32);
        state->mapWord36 = ReadRow(row, AreaParamRow::kEntryWord36);
        if (ReadRow(row, AreaParamRow::kVowDisplay) != 0) {
            const PlayerGameData* data = PlayerCtrl::GameDataOf(character);
            const zk_int32 value = data != nullptr ? data->GetAffiliationValue(kMapEffectAffiliation) : 0;
            // Values up to 3 select an effect, so 2 posts 400382; missing game data counts as 0
            // and posts 400380. Above 3 the id is -1, yet the change bit is still raised.
            state->postedEffectId = value <= 3 ? kMapEffectBase + value : -1;
            state->changeBits |= ChrAttributeRecord::kChangeEffect;
        }
    }
    // Integer division drops the last four digits before scaling: 12345678 gives 1234, then
    // 123400.
    state->areaValue = decimal / 10000 * 100;
    state->changeBits |= ChrAttributeRecord::kChangeArea;
}
