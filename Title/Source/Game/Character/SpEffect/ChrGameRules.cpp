/*
 * Applies the rules that read and change a character's vows, criminal and hollow state, hit-point
 * maximum, souls, kills, bullets and summaries. The functions work on the character's
 * PlayerGameData and its attribute, status and gauge records, and take their tuning numbers from
 * parameter rows reached through the game world's managers. Changes run on in a fixed order: new
 * vow points recount the stored rank, a new affiliation refreshes the indicator, and a new hollow
 * look or criminal stage ends in RecomputeVitalsMaximum, which asks GetVitalsRate. A missing
 * manager or row generally means a neutral answer or no change.
 */
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectMenuPreviewStandIn.h"
#include "Framework/Source/Resource/MapWorldHooks.h"

#include <cstring>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Services/TrophyManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/Character/Model/Effect/ChrFullBodySfxCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/Character/Action/ChrRoutineStandIns.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Map/AreaParamRowFields.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"

namespace ChrGameRulesDetail {

// The achievement of reaching a vow's top rank.
constexpr zk_int32 kTopVowRankTrophy = 27;
// The rank with all three thresholds of a vow row met, so the highest that RecomputeVowRank can
// give.
constexpr zk_uint8 kTopVowRank = 3;
constexpr zk_int32 kStandardEffect = 110000010;
// The status bits any of which fails ChrPassesStateTest, and the node-state slots of the motion
// state record's first three flag bytes.
constexpr ChrStatusFlag kStateTestBits[4] = {ChrStatusFlag::EventRunning, ChrStatusFlag::OnLadder,
                                             ChrStatusFlag::Falling, ChrStatusFlag::Rope};
constexpr zk_int32 kFirstFlagSlot = 1;
constexpr zk_int32 kSecondFlagSlot = 2;
constexpr zk_int32 kThirdFlagSlot = 3;
// The vow indicator is the character's full-body effect of kind 3.
constexpr zk_int32 kVowIndicatorKind = 3;
// The display ids of a map that asks for vow displays (alone, with vow 2, with vow 3) and of the
// event manager's display byte.
constexpr zk_int32 kMapVowDisplay = 15;
constexpr zk_int32 kMapVowDisplaySecond = 16;
constexpr zk_int32 kMapVowDisplayThird = 17;
constexpr zk_int32 kEventVowDisplay = 8;
// The player table's index of the session's host.
constexpr zk_int32 kHostPlayerIndex = 0x7F00;
// The attribute byte of bullets that no character owns.
constexpr zk_uint8 kUnownedBulletAttribute = 22;
constexpr zk_int32 kDefaultPhantomParam = 100;
// GetPlayerSummary and BuildEquipmentSummary copy blocks out of PlayerGameData's summary by size
// alone, so the two constants have to stay equal.
static_assert(kChrPlayerSummarySize == PlayerGameData::kSummarySize, "the summary block's size");

// Null while there is no game world; callers have to test the answer before they ask for a row.
const CharacterManager* Characters() {
    const GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}

PlayerGameData* GameData(const CharacterCtrl* character) {
    return PlayerCtrl::GameDataOf(character);
}

// One byte of the criminal and deceased row by its offset, or the fallback while the row cannot be
// reached.
zk_uint8 CriminalByte(zk_int32 at, zk_uint8 fallback) {
    const zk_uint8* row = CriminalAndDeceasedParam::Row();
    return row != nullptr ? row[at] : fallback;
}

}  // namespace ChrGameRulesDetail

using ChrGameRulesDetail::GameData;

// ---- The criminal and deceased row

const zk_uint8* CriminalAndDeceasedParam::Row() {
    const CharacterManager* characters = ChrGameRulesDetail::Characters();
    return characters != nullptr ? static_cast<const zk_uint8*>(characters->GetCriminalAndDeceasedParam())
                                 : nullptr;
}

// Gives 0 for a value of 0 or less, 2 from the row's byte 7 upward and 1 between them. With byte 7
// at 15, a value of 14 gives 1 and 15 gives 2; without a row a positive value gives 1.
// RefreshHollowLook applies the same steps to the hollow level, so a change to one belongs in the
// other.
zk_int32 CriminalAndDeceasedParam::Classify(zk_int32 value) {
    if (value <= 0) return 0;
    const zk_uint8* row = Row();
    return row != nullptr && value >= row[7] ? 2 : 1;
}

// ---- Vows

const zk_uint8* VowRow(zk_int32 vow) {
    // The range is tested before the lookup, so an id outside the vows never reaches the manager.
    // Null covers both a bad id and a missing manager.
    if (vow < 0 || vow >= PlayerGameData::kAffiliationCount) return nullptr;
    const CharacterManager* characters = ChrGameRulesDetail::Characters();
    return characters != nullptr ? static_cast<const zk_uint8*>(characters->GetVowParam(vow)) : nullptr;
}

// A vow row begins with three little-endian 16-bit thresholds. Here they are counted from 1, so 3
// reads bytes 4 and 5. The 0 for a missing row or a bad number looks the same as a stored
// threshold of 0.
zk_int32 GetVowThreshold(zk_int32 vow, zk_int32 which) {
    const zk_uint8* row = VowRow(vow);
    if (row == nullptr || which < 1 || which > 3) return 0;
    return ZKUT::LoadLittleEndian16(row + 2 * (which - 1));
}

// The rank is the number of thresholds reached. With thresholds 10, 30 and 80, 45 points meet two
// of them and give rank 2. Without data or a row the stored rank stays as it was.
void RecomputeVowRank(PlayerGameData* data, zk_int32 vow) {
    const zk_uint8* row = VowRow(vow);
    if (data == nullptr || row == nullptr) return;
    const zk_int32 points = data->GetAffiliationCounter(vow);
    zk_uint8 rank = 0;
    for (zk_int32 i = 0; i < 3; ++i)
        if (points >= ZKUT::LoadLittleEndian16(row + 2 * i)) ++rank;
    data->SetAffiliationValue(vow, rank);
}

// The data may be null here, because RecomputeVowRank tests it before use.
void RecomputeAllVowRanks(CharacterCtrl* character) {
    PlayerGameData* data = GameData(character);
    for (zk_int32 vow = 0; vow < PlayerGameData::kAffiliationCount; ++vow) RecomputeVowRank(data, vow);
}

// Points change only for the vow the player belongs to now; another vow is ignored without notice.
// The rank is stored rather than worked out on reading, so it has to be recounted after the points
// change. Unlike AddVowPoints, this path unlocks no trophy.
void SetVowPoints(CharacterCtrl* character, zk_int32 vow, zk_int32 amount) {
    PlayerGameData* data = GameData(character);
    if (data == nullptr || vow != data->GetAffiliation()) return;
    data->SetAffiliationCounter(vow, amount);
    RecomputeVowRank(data, vow);
}

void AddVowPoints(CharacterCtrl* character, zk_int32 vow, zk_int32 amount) {
    PlayerGameData* data = GameData(character);
    if (data == nullptr || vow != data->GetAffiliation()) return;
    // Read before the points change, so that the trophy goes with the step into the top rank.
    // Going from rank 2 to 3 unlocks it, while adding points at rank 3 does not ask again.
    const zk_uint8 before = data->GetAffiliationValue(vow);
    data->AddAffiliationCounter(vow, amount);
    RecomputeVowRank(data, vow);
    if (before < ChrGameRulesDetail::kTopVowRank &&
        data->GetAffiliationValue(vow) == ChrGameRulesDetail::kTopVowRank) {
        GameWorld* game = GetGameWorld();
        AppTrophyManager* trophies = game != nullptr ? game->GetAppTrophyManager() : nullptr;
        if (trophies != nullptr) trophies->UnlockTrophy(ChrGameRulesDetail::kTopVowRankTrophy);
    }
}

// The recount can lower the rank, since it starts from 0 and does not look at the earlier one.
void SubtractVowPoints(CharacterCtrl* character, zk_int32 vow, zk_int32 amount) {
    PlayerGameData* data = GameData(character);
    if (data == nullptr || vow != data->GetAffiliation()) return;
    data->SubtractAffiliationCounter(vow, amount);
    RecomputeVowRank(data, vow);
}

// The new affiliation must be stored before the indicator is refreshed, because GetVowDisplayState
// looks up the rank of the current affiliation. Vow 5 also sets the second remap flag, which Emit
// later feeds into the attribute of the character's bullets. Points and ranks are not touched.
void SetAffiliation(CharacterCtrl* character, zk_int32 vow) {
    PlayerGameData* data = GameData(character);
    if (data == nullptr) return;
    data->SetAffiliation(vow);
    if (ChrAttributeRecord* state = character->GetAttributeRecord())
        state->secondRemapFlag = vow == 5 ? 1 : 0;
    RefreshVowIndicator(character);
}

namespace ChrGameRulesDetail {

// On a map that asks for vow displays: 15 with rank 0, or while another character is the host the
// better of vows 3 and 2 (3 on equal ranks when its points are not fewer) with its rank, when
// that rank is at least 1; taken only when the display id has a row.
void TakeMapVowDisplay(ChrVowDisplayState* out, const CharacterCtrl* character, const PlayerGameData& data) {
    zk_int32 displayId = kMapVowDisplay;
    zk_int32 rank = 0;
    const NetPlayerManager* players = NetGetPlayerManager();
    // Null without a session or without a host in it; the display then stays at 15 with rank 0, as
    // it does when this character is the host.
    const CharacterCtrl* host = players != nullptr ? players->FindCharacterById(kHostPlayerIndex) : nullptr;
    if (host != nullptr && host != character) {
        const zk_int32 third = data.GetAffiliationValue(3);
        const zk_int32 second = data.GetAffiliationValue(2);
        // Rank decides first and points settle a tie. At ranks 2 and 2, 40 points in vow 3 against
        // 40 in vow 2 choose vow 3, and 39 against 40 choose vow 2.
        const bool thirdWins =
            third > second || (third == second && data.GetAffiliationCounter(3) >= data.GetAffiliationCounter(2));
        rank = thirdWins ? third : second;
        // Leaving here keeps the character's own display, which GetVowDisplayState has already
        // written to out.
        if (rank < 1) return;
        displayId = thirdWins ? kMapVowDisplayThird : kMapVowDisplaySecond;
    }
    // Tested before either field is written, so the id and the rank change together or not at all.
    if (ChrVowDisplayTable::Find(displayId) == nullptr) return;
    out->displayId = displayId;
    out->rank = rank;
}

// The entry of a display row's five-entry lists for the rank.
zk_int32 RankEntry(zk_int32 rank) {
    // Clamps instead of failing, so the result can index the lists directly: rank -1 reads entry 0
    // and rank 7 reads entry 4.
    return rank < 0 ? 0
                    : (rank >= ChrVowDisplayTable::kRankCount ? ChrVowDisplayTable::kRankCount - 1 : rank);
}

}  // namespace ChrGameRulesDetail

// Fills in the character's own display first and then lets the map, or failing that the event
// manager, replace the id and rank. The value is not replaced by either. Out is reset before
// anything else, so a character without game data or an attribute record leaves the defaults
// there.
void GetVowDisplayState(ChrVowDisplayState* out, const CharacterCtrl* character) {
    if (out == nullptr) return;
    *out = ChrVowDisplayState();
    const PlayerGameData* data = GameData(character);
    const ChrAttributeRecord* state = data != nullptr ? character->GetAttributeRecord() : nullptr;
    if (state == nullptr) return;
    // A value word of 0 or less counts as unset and gives way to the fallback word.
    out->value = state->vowValueWord > 0 ? state->vowValueWord : state->vowValueFallbackWord;
    out->displayId = state->kindByte;
    out->rank = data->GetAffiliationValue(data->GetAffiliation());
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    const void* row =
        maps != nullptr ? maps->GetParams().FindAreaRow(MapWorldHooks::MapIdToDecimal(state->currentMapId)) : nullptr;
    // A map that asks for vow displays has the last word: the function returns even when
    // TakeMapVowDisplay took nothing, and the event manager's byte is then not looked at.
    if (row != nullptr && ReadRow(row, AreaParamRow::kVowDisplay) != 0) {
        ChrGameRulesDetail::TakeMapVowDisplay(out, character, *data);
        return;
    }
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    if (events != nullptr && events->GetDisplayByte() != 0) {
        out->displayId = ChrGameRulesDetail::kEventVowDisplay;
        out->rank = 1;
    }
}

// An inactive mode and a display id without a row both fall through to Stop, so an indicator
// started under an earlier state does not stay on. Call it again after a change to what
// GetVowDisplayState reads.
void RefreshVowIndicator(CharacterCtrl* character) {
    ChrFullBodySfxCtrl* fullBody = character != nullptr ? character->GetFullBodySfxCtrl() : nullptr;
    if (fullBody == nullptr) return;
    if (character->IsModeActive()) {
        ChrVowDisplayState display;
        GetVowDisplayState(&display, character);
        if (const ChrVowDisplayTable::Row* row = ChrVowDisplayTable::Find(display.displayId)) {
            fullBody->ApplyParamRow(ChrGameRulesDetail::kVowIndicatorKind,
                                row->indicatorValues[ChrGameRulesDetail::RankEntry(display.rank)]);
            return;
        }
    }
    fullBody->Stop(ChrGameRulesDetail::kVowIndicatorKind);
}

// Writes the row's entry for the rank into the same word that GetVowDisplayState prefers, so a
// positive entry becomes the reported value from then on. An entry of 0 means that the row has
// nothing to apply and the word is kept.
void ApplyVowAppearance(CharacterCtrl* character) {
    ChrAttributeRecord* state = character != nullptr ? character->GetAttributeRecord() : nullptr;
    if (state == nullptr) return;
    ChrVowDisplayState display;
    GetVowDisplayState(&display, character);
    const ChrVowDisplayTable::Row* row = ChrVowDisplayTable::Find(display.displayId);
    if (row == nullptr) return;
    const zk_int32 value = row->appearanceValues[ChrGameRulesDetail::RankEntry(display.rank)];
    if (value != 0) state->vowValueWord = value;
}

// ---- Criminal state and hollowing

void AddHollowing(PlayerGameData* data, zk_int32 kind) {
    // Kind 3 adds the row's byte 6, any other kind byte 5. Only the count moves here; the look and
    // the hit-point maximum follow when RefreshHollowLook runs.
    const zk_uint8* row = CriminalAndDeceasedParam::Row();
    if (data == nullptr || row == nullptr) return;
    data->AddHollowCount(kind == 3 ? row[6] : row[5]);
}

// Moves the criminal count by a row byte and then the stage in the flag byte, which is 0, 1 or 2.
// Kind 0 adds byte 0, kind 1 takes off byte 1 and kind 2 adds byte 2. Another kind adds nothing
// but still tests the stage against the count.
void AdjustCriminal(CharacterCtrl* character, zk_int32 kind) {
    PlayerGameData* data = GameData(character);
    const zk_uint8* row = CriminalAndDeceasedParam::Row();
    if (data == nullptr || row == nullptr) return;
    zk_int32 amount = 0;
    if (kind == 0)
        amount = row[0];
    else if (kind == 1)
        amount = -static_cast<zk_int32>(row[1]);
    else if (kind == 2)
        amount = row[2];
    zk_int32 count = data->GetSecondFlag() + amount;
    // Clamped while still a wide integer, because the count is stored in one byte: 250 plus 10
    // stays at 255, where narrowing first would give 4.
    count = count < 0 ? 0 : (count > 255 ? 255 : count);
    data->SetSecondFlag(static_cast<zk_uint8>(count));
    // Reads the flag byte afresh on each call, so a later step sees the stage an earlier one set.
    // The hit-point maximum is recomputed with each change, since GetVitalsRate uses a different
    // cap at stage 2.
    const auto change = [&](zk_uint8 from, bool when, zk_uint8 to) {
        if (data->GetFlagByte() != from || !when) return;
        data->SetFlagByte(to);
        RecomputeVitalsMaximum(character);
    };
    // The order lets one call climb two stages. With bytes 3 and 4 at 10 and 20, a count going
    // from 5 to 25 turns stage 0 into 1 and then 1 into 2. Stage 1 falls back to 0 below byte 3,
    // and none of these steps leads out of stage 2.
    change(1, count < row[3], 0);
    change(0, count >= row[3], 1);
    change(1, count >= row[4], 2);
}

namespace ChrGameRulesDetail {

// The model is rebuilt only for a look that differs and is not locked, but the attribute record
// takes the look in either case. That byte has to be written before the recomputation, because
// GetVitalsRate reads it to decide whether hollowing lowers the maximum. The character must not be
// null.
void TakeHollowLook(CharacterCtrl* character, zk_uint8 look) {
    if (ChrAsmCtrl* appearance = character->GetAppearance()) {
        if (look != appearance->GetHollowLook() && !appearance->IsHollowLookLocked()) {
            appearance->SetHollowLook(look);
            appearance->RequestRebuild();
        }
    }
    if (ChrAttributeRecord* state = character->GetAttributeRecord()) state->hollowLookByte = look;
    RecomputeVitalsMaximum(character);
}

}  // namespace ChrGameRulesDetail

void SetHollowLevel(CharacterCtrl* character, zk_int32 level) {
    PlayerGameData* data = GameData(character);
    // An unchanged level ends here, which saves the look and hit-point work; to force that work,
    // call RefreshHollowLook directly.
    if (data == nullptr || level == data->GetHollowCount()) return;
    data->SetHollowCount(level);
    RefreshHollowLook(character);
}

void RefreshHollowLook(CharacterCtrl* character) {
    if (character == nullptr) return;
    const PlayerGameData* data = GameData(character);
    // A character without game data counts as level 0, so its look is cleared rather than left
    // alone.
    const zk_int32 level = data != nullptr ? data->GetHollowCount() : 0;
    zk_uint8 look = 0;
    if (level > 0) {
        const zk_uint8* row = CriminalAndDeceasedParam::Row();
        look = row != nullptr && level >= row[7] ? 2 : 1;
    }
    ChrGameRulesDetail::TakeHollowLook(character, look);
}

// Clears the look but keeps the hollow count, so the next RefreshHollowLook brings the look back
// if the count is still above 0.
void ClearHollowLook(CharacterCtrl* character) {
    if (character != nullptr) ChrGameRulesDetail::TakeHollowLook(character, 0);
}

// ---- Vitals

zk_float32 GetVitalsRate(const CharacterCtrl* character) {
    // The share of the base hit-point maximum that the character may use, where 1 takes nothing
    // away. A character type with 0 in its traits' column3 is not reduced at all. A player with
    // the mode active follows its record's rate, and the rest follow the hollow level.
    if (character == nullptr) return 1.0f;
    if (ChrType::GetTraits(character->GetChrType()).column3 == 0) return 1.0f;
    const ChrStatusRecord* status = character->GetStatusRecord();
    const PlayerCtrl* player = PlayerCtrl::CastFrom(const_cast<CharacterCtrl*>(character));
    if (character->IsModeActive() && player != nullptr) {
        const zk_float32 hollowFactor = status != nullptr ? status->hollowFactor : 1.0f;
        // The part missing from the player's rate is scaled by the status factor: a rate of 0.7
        // with a factor of 0.5 loses 0.15 and gives 0.85. A rate above 1 makes the loss negative;
        // it then counts as 0, so the result does not exceed 1.
        const zk_float32 loss = (1.0f - player->playerRecord.vitalsRate) * hollowFactor;
        return 1.0f - (loss > 0.0f ? loss : 0.0f);
    }
    const ChrAttributeRecord* state = character->GetAttributeRecord();
    // Hollowing counts through the look byte, so a cleared look gives the full maximum even while
    // the hollow count is above 0.
    if (state == nullptr || state->hollowLookByte == 0) return 1.0f;
    const PlayerGameData* data = GameData(character);
    const bool wanted = data != nullptr && data->GetFlagByte() == 2;
    // Despite its name this is the lowest percentage that the level can bring: the row's byte 9 at
    // criminal stage 2, byte 8 otherwise, and 10 without a row.
    const zk_int32 cap = ChrGameRulesDetail::CriminalByte(wanted ? 9 : 8, 10);
    const zk_int32 hollowLevel = data != nullptr ? data->GetHollowCount() : 0;
    // Each hollow level takes 5 percent. Level 4 gives 80, and level 12 gives 40, which a cap of
    // 50 lifts to 50. The status factor then scales the missing part: with a factor of 0.5 the
    // missing 50 becomes 25, and the rate is 0.75.
    const zk_int32 fromLevel = 100 - 5 * hollowLevel;
    const zk_int32 e = fromLevel > cap ? fromLevel : cap;
    const zk_float32 vitalsFactor = status != nullptr ? status->vitalsFactor : 1.0f;
    const zk_float32 rate = (100.0f - static_cast<zk_float32>(100 - e) * vitalsFactor) / 100.0f;
    // Written as a negated test so that a rate that is not a number also ends at 0.01.
    if (!(rate >= 0.01f)) return 0.01f;
    return rate > 1.0f ? 1.0f : rate;
}

void RecomputeVitalsMaximum(CharacterCtrl* character) {
    if (character == nullptr) return;
    ChrGaugeRecord* gauge = character->GetGaugeRecord();
    // The product in float, rounded up in double: in float a whole product plus 0.999999 would
    // round to the next number.
    const zk_float32 scaled = static_cast<zk_float32>(gauge->baseMaxHitPoints) * GetVitalsRate(character);
    // The sum is cut to an integer, which rounds a fraction up. A base of 1001 at rate 0.5 gives
    // 500.5, then 501.499999 and so 501, while an exact 500 becomes 500.999999 and stays 500.
    const double product = static_cast<double>(scaled) + 0.999999;
    // The bound is tested before the cast because converting a double outside the integer's range
    // is undefined. The floor of 1 below also catches a rate of 0 or less.
    zk_int32 maximum = product >= 2147483647.0 ? 2147483647 : static_cast<zk_int32>(product);
    if (maximum < 1) maximum = 1;
    character->SetVitalLimit(maximum);
    // Hit points come down to a lower maximum, but a raised maximum does not refill them. The
    // later limits win: a minimum above the new maximum lifts the hit points over it, though not
    // over the base maximum.
    zk_int32 current = gauge->hitPoints < maximum ? gauge->hitPoints : maximum;
    if (current < gauge->minHitPoints) current = gauge->minHitPoints;
    if (current > gauge->baseMaxHitPoints) current = gauge->baseMaxHitPoints;
    gauge->hitPoints = current;
}

// ---- Souls and kills

bool AddSouls(CharacterCtrl* character, zk_uint32 amount) {
    // True means that souls were added. A dead character, one without game data and an amount of 0
    // all give false and change nothing, so no save is requested for them.
    if (character == nullptr) return false;
    ChrStatusRecord* status = character->GetStatusRecord();
    if (status != nullptr && status->GetStatusFlag(ChrStatusFlag::Dead)) return false;
    PlayerGameData* data = GameData(character);
    if (data == nullptr || amount == 0) return false;
    data->AddCurrency(amount);
    if (status != nullptr) status->soulsChanged = 1;
    // The save request comes after the souls are in. A missing save system does not undo the gain
    // or change the answer.
    GameWorld* game = GetGameWorld();
    if (SaveLoadSystem* saves = game != nullptr ? game->GetSaveLoadSystem() : nullptr)
        saves->RequestSave(SaveRequestCode::SoulsChanged);
    return true;
}

// Takes the souls off without setting soulsChanged or requesting a save, unlike AddSouls.
void SubtractSouls(CharacterCtrl* character, zk_uint32 amount) {
    if (PlayerGameData* data = GameData(character)) data->SubtractCurrency(amount);
}

zk_uint32 GetSouls(const CharacterCtrl* character) {
    const PlayerGameData* data = GameData(character);
    return data != nullptr ? data->GetCurrency() : 0u;
}

// Multiplies up to three parts: the player's own rate for the index, the round's percentage and
// the status record's soul factor. A character that is not a player skips the first part, whatever
// the index is.
zk_float32 GetSoulGainRate(const CharacterCtrl* character, zk_int32 index, zk_int32 kind, zk_int32 cycleRow,
                           zk_int32 cycle) {
    if (character == nullptr) return 1.0f;
    const PlayerCtrl* player = PlayerCtrl::CastFrom(const_cast<CharacterCtrl*>(character));
    zk_float32 rate = 1.0f;
    if (player != nullptr) {
        const ChrPlayerRecord& record = player->playerRecord;
        // An index outside 0 to 4 makes the whole rate 0 for a player. An index inside that range
        // whose flag is not set keeps the neutral 1.
        if (index < 0 || index >= 5)
            rate = 0.0f;
        else if (record.soulRateFlags[index] != 0)
            rate = record.soulRates[index];
        // Index 3 takes the mode's rate even at kind 0; the other indices need a kind other than
        // 0.
        if (kind != 0 || index == 3) rate *= record.modeSoulRate;
    }
    zk_int32 percent = 100;
    // Cycle 0 keeps 100 percent and needs no row.
    if (cycle > 0) {
        const CharacterManager* characters = ChrGameRulesDetail::Characters();
        const auto* row = characters != nullptr
                              ? static_cast<const zk_uint8*>(characters->GetChrRoundDropVyreParam(cycleRow))
                              : nullptr;
        // The row holds 16-bit percentages for cycles 1 to 8, and later cycles reuse the eighth:
        // cycle 3 reads bytes 4 and 5, cycle 11 reads bytes 14 and 15. A stored 150 multiplies the
        // rate by 1.5.
        if (row != nullptr) percent = ZKUT::LoadLittleEndian16(row + 2 * ((cycle > 8 ? 8 : cycle) - 1));
    }
    rate *= static_cast<zk_float32>(percent) / 100.0f;
    const ChrStatusRecord* status = character->GetStatusRecord();
    return status != nullptr ? rate * status->soulFactor : rate;
}

bool RewardSouls(CharacterCtrl* character, zk_float32 rate, zk_int32 index, zk_int32 kind, zk_int32 cycleRow,
                 zk_int32 cycle) {
    // The rate argument acts as the base amount: 400 with a gain rate of 1.5 rewards 600 souls.
    const zk_float32 souls = GetSoulGainRate(character, index, kind, cycleRow, cycle) * rate;
    // A reward that is not a positive number gives nothing; a huge one stops at the most souls.
    if (!(souls >= 1.0f)) return false;
    // The comparison stands before the cast because a float too large for the integer type cannot
    // be converted validly. Below the limit the fraction is dropped, so 2.7 gives 2 souls.
    const zk_uint32 amount = souls >= static_cast<zk_float32>(PlayerGameData::kMaxCurrency)
                                 ? PlayerGameData::kMaxCurrency
                                 : static_cast<zk_uint32>(souls);
    return AddSouls(character, amount);
}

bool GiveBossReward(CharacterCtrl* player, const void* row) {
    if (player == nullptr || row == nullptr) return false;
    AppLog::Line("Boss battle: the reward's amount has no rule yet, so nothing is given");
    return false;
}

// The counter is chosen by the kindByte that the character holds at this moment, so counts made
// under another kind stay where they are.
void AddKill(CharacterCtrl* character) {
    PlayerGameData* data = GameData(character);
    const ChrAttributeRecord* state = character != nullptr ? character->GetAttributeRecord() : nullptr;
    if (data != nullptr && state != nullptr) data->IncrementCounter(state->kindByte);
}

zk_uint32 GetKillCount(const PlayerGameData* data, zk_int32 index) {
    return data != nullptr ? data->GetCounter(index) : 0u;
}

zk_uint32 GetTotalKills(const PlayerGameData* data) {
    if (data == nullptr) return 0;
    // Summed in 64 bits so that the total can stop at the largest 32-bit value: counters of
    // 0xFFFFFFFF and 1 give 0xFFFFFFFF, where a 32-bit sum would wrap to 0.
    zk_uint64 sum = 0;
    for (zk_int32 i = 0; i < PlayerGameData::kCounterCount; ++i) sum += data->GetCounter(i);
    return sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<zk_uint32>(sum);
}

// ---- Bullets

namespace ChrGameRulesDetail {

TargetManager* Targets() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetTargetManager() : nullptr;
}

// The target-manager id of the character's first target; 0 without one.
zk_uint32 FirstTargetId(const CharacterCtrl* character) {
    const TargetCtrl* first = character->GetTarget(0);
    const TargetManager* targets = Targets();
    return first != nullptr && targets != nullptr ? targets->MakeHandle(first) : 0u;
}

// One emitter of the bullet id (bullet and damage parameter) at the target, owned by the character
// (null: by nobody, attribute 22); fixed at the position when one is given.
zk_uint32 Emit(zk_int32 bulletId, CharacterCtrl* owner, zk_uint32 target, const Vector4* fixedAt) {
    GameWorld* game = GetGameWorld();
    BulletEmitterManager* emitters = game != nullptr ? game->GetBulletEmitterManager() : nullptr;
    // An id of 0 means that there is no bullet to fire; callers pass on what a row lookup gave
    // them without testing it first.
    if (bulletId == 0 || emitters == nullptr) return 0;
    BulletEmitRequest request;
    request.Reset();
    request.bulletParamId = bulletId;
    request.damageParamId = bulletId;
    request.target = target;
    // Holds for a bullet without an owner. An owner replaces it with its effective attribute, or
    // with 0 when it has no attribute record.
    request.attribute = kUnownedBulletAttribute;
    if (owner != nullptr) {
        request.owner = GameEntityHandle::FromCharacter(owner);
        // The character's collision group is what it holds of the physics service.
        request.systemGroup = static_cast<zk_int32>(owner->GetPhysicsRegistration());
        const ChrAttributeRecord* state = owner->GetAttributeRecord();
        request.attribute = state != nullptr
                                ? static_cast<zk_uint8>(ChrAttributeTable::GetEffectiveAttribute(
                                      state->teamByte, state->firstRemapFlag, state->secondRemapFlag))
                                : 0;
    }
    const zk_uint32 id = emitters->CreateEmitter(request, 0);
    // The transform can be fixed only after creation, because it is addressed by the emitter's id;
    // an id of 0 leaves nothing to fix. The transform has an identity rotation, so the position
    // alone is passed on.
    if (id != 0 && fixedAt != nullptr) {
        Matrix44 transform = Matrix44::Identity();
        transform.SetTranslation(fixedAt);
        emitters->SetFixedTransform(id, transform);
    }
    return id;
}

}  // namespace ChrGameRulesDetail

// Returns the new emitter's id, or 0 when nothing was fired. A handle that is not empty may still
// lead to no entity, hence the second test before the target handle is made.
zk_uint32 FireBulletAtTarget(const GameEntityHandle& target, CharacterCtrl* character, zk_int32 keyA,
                             zk_int32 keyB) {
    if (character == nullptr || target.IsEmpty()) return 0;
    const GameEntity* entity = target.GetEntity();
    const TargetManager* targets = ChrGameRulesDetail::Targets();
    if (entity == nullptr || targets == nullptr) return 0;
    return ChrGameRulesDetail::Emit(ChrGetBulletRowId(character, keyA, keyB), character,
                                    targets->MakeHandle(GetEntityTargetCtrl(entity)), nullptr);
}

// The return value is the parameter row, not a sign that a bullet was fired: it comes back for a
// which other than 1 or 2 as well. The bullet belongs to nobody and stays at the position, while
// the character only supplies the target.
const void* FireParamBullet(CharacterCtrl* character, zk_int32 paramId, zk_int32 which,
                            const Vector4& position) {
    const CharacterManager* characters = ChrGameRulesDetail::Characters();
    if (character == nullptr || characters == nullptr) return nullptr;
    const void* row = characters->GetChrParam(paramId);
    if (row != nullptr && (which == 1 || which == 2))
        ChrGameRulesDetail::Emit(ChrParamReferencedBulletId(row, which), nullptr,
                                 ChrGameRulesDetail::FirstTargetId(character), &position);
    return row;
}

// The character supplies the target, but the owner is the character held by the entity. With such
// an owner no position is fixed; without one the emitter is unowned and stays where the entity
// stands.
zk_uint32 FireEmitterAtEntity(CharacterCtrl* character, zk_int32 bulletId, MapEntity* entity) {
    if (character == nullptr || entity == nullptr) return 0;
    CharacterCtrl* owner = entity->heldCharacter;
    // Row 3 of the matrix is its translation. It is copied to a local because Emit takes the
    // position by address.
    const Vector4 position = entity->GetMatrix().row[3];
    return ChrGameRulesDetail::Emit(bulletId, owner, ChrGameRulesDetail::FirstTargetId(character),
                                    owner != nullptr ? nullptr : &position);
}

// The emitter belongs to nobody, so it carries the unowned attribute even though the character's
// first target is used.
zk_uint32 FireEmitterAt(CharacterCtrl* character, zk_int32 bulletId, const Vector4& position) {
    if (character == nullptr) return 0;
    return ChrGameRulesDetail::Emit(bulletId, nullptr, ChrGameRulesDetail::FirstTargetId(character),
                                    &position);
}

// ---- Fixed rows and the player's summary

const void* GetDefaultPhantomRow(const void** commonRow) {
    // The caller may pass null when it does not want the common row.
    const CharacterManager* characters = ChrGameRulesDetail::Characters();
    const void* row =
        characters != nullptr ? characters->GetChrParam(ChrGameRulesDetail::kDefaultPhantomParam) : nullptr;
    if (commonRow != nullptr) {
        // As for every character: the row's third word names its common row when above 0.
        const zk_int32 word =
            row != nullptr
                ? static_cast<zk_int32>(ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(row) + 8))
                : 0;
        // A word of 250 names common row 250, while 0 or a negative word falls back to row 100.
        // The lookup below hangs on the phantom row, because a row in hand also proves that the
        // manager is not null.
        const zk_int32 commonId = word > 0 ? word : ChrGameRulesDetail::kDefaultPhantomParam;
        *commonRow = row != nullptr ? characters->GetChrCommonParam(commonId) : nullptr;
    }
    return row;
}

const void* GetPlayerCommonRow() {
    const CharacterManager* characters = ChrGameRulesDetail::Characters();
    return characters != nullptr ? characters->GetPlayerCommonParam() : nullptr;
}

void GetPlayerSummary(zk_uint8 (&out)[kChrPlayerSummarySize], const CharacterCtrl* character) {
    // Cleared first, so a character without game data or of another type class yields zeros
    // instead of old bytes. Out is a reference to an array, so sizeof covers the whole block and
    // not a pointer.
    std::memset(out, 0, sizeof out);
    const PlayerGameData* data = GameData(character);
    if (data != nullptr && ChrType::GetClass(character->GetChrType()) == kChrTypeClassPlayerBody)
        std::memcpy(out, data->summary, sizeof out);
}

// Builds the summary in steps that feed each other: the derived block has to be ready before the
// hand values, the equipment values and the total, which all read it. Null data leaves the stat
// block at its cleared state for the rules to adjust, and null equipment skips the hands and the
// equipment values.
void BuildEquipmentSummary(ChrEquipmentSummary& summary, const PlayerGameData* data,
                           const ChrSummaryEquipment* equipment) {
    summary = ChrEquipmentSummary();
    ChrEquipmentSummaryRules& rules = GetChrEquipmentSummaryRules();
    if (data != nullptr) std::memcpy(summary.statBlock, data->summary, sizeof summary.statBlock);
    rules.AdjustStatBlock(summary.statBlock, kChrPlayerSummarySize, data, equipment);
    rules.ComputeDerivedBlock(summary.derived, data);
    if (equipment != nullptr) {
        // One shared preview serves both the loop's hands in turn, so each pass sets it up,
        // selects its hand and gives it back. The hand value has to be computed before Release,
        // because it reads the preview's status record.
        SpEffectMenuPreview& preview = GetSpEffectMenuPreview();
        for (zk_int32 hand = 0; hand < ChrEquipmentSummary::kHandCount; ++hand) {
            ChrSummaryHandRecord record;
            bool marked = false;
            rules.DescribeHand(hand, *equipment, record, marked);
            // Set after DescribeHand, so this kind stands whatever that call wrote to the record.
            record.kind = marked ? 6 : 5;
            preview.Setup();
            preview.SelectHand(hand);
            summary.handValues[hand] = rules.ComputeHandValue(summary.derived, preview.GetStatusRecord(), record);
            preview.Release();
            preview.Detach();
        }
        rules.ComputeEquipmentValues(*equipment, summary.derived, summary.equipmentValues);
    }
    // Without equipment the total is the derived part alone.
    summary.total = (equipment != nullptr ? rules.GetEquipmentFloat(*equipment) : 0.0f) + rules.GetDerivedFloat(summary.derived);
}

// ---- Others

bool ChrIsFreeOfHoldStates(const CharacterCtrl* character) {
    // A character without a status record is reported as not free, so a caller holds back when the
    // state is unknown.
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    if (status == nullptr) return false;
    return !status->HasCondition(ChrCondition::HoldStateA) &&
           !status->HasCondition(ChrCondition::HoldStateB) &&
           !status->GetStatusFlag(ChrStatusFlag::DeathHold);
}

bool ChrPassesStateTest(const CharacterCtrl* character) {
    using ChrGameRulesDetail::kStateTestBits;
    const ChrMotionStateRecord* motion = character != nullptr ? character->GetMotionStateRecord() : nullptr;
    if (motion == nullptr) return false;
    // An active third slot passes at once, before the status bits are looked at: a character on a
    // ladder still passes this way. Otherwise slot 1 or 2 must be active, none of the four bits
    // may be set and the target record's extra counter must be 0.
    if (ChrMotionStateRecord::IsActive(motion->GetNodeState(ChrGameRulesDetail::kThirdFlagSlot))) return true;
    if (!ChrMotionStateRecord::IsActive(motion->GetNodeState(ChrGameRulesDetail::kFirstFlagSlot)) &&
        !ChrMotionStateRecord::IsActive(motion->GetNodeState(ChrGameRulesDetail::kSecondFlagSlot)))
        return false;
    const ChrStatusRecord* status = character->GetStatusRecord();
    const ChrTargetRecord* target = character->GetTargetRecord();
    if (status == nullptr || target == nullptr) return false;
    for (ChrStatusFlag bit : kStateTestBits)
        if (status->GetStatusFlag(bit)) return false;
    return target->extraCounter == 0;
}

// The listed kinds give ten times the kind plus one, so kind 4 gives 50. Kinds 3 and 5 are not
// listed and get 10 like an unknown kind, which is why the formula cannot replace the table.
zk_int32 LevelForKind(zk_int32 kind) {
    switch (kind) {
        case 1:
            return 20;
        case 2:
            return 30;
        case 4:
            return 50;
        case 6:
            return 70;
        case 7:
            return 80;
        case 8:
            return 90;
        case 9:
            return 100;
        case 10:
            return 110;
        default:
            return 10;
    }
}

void AddStandardEffect(CharacterCtrl* character) {
    ChrSpEffectCtrl* component = character != nullptr ? character->GetSpEffectCtrl() : nullptr;
    if (component == nullptr) return;
    // Fields not set below keep what the construction of SpEffectRequest gives them.
    SpEffectRequest request;
    request.effectId = ChrGameRulesDetail::kStandardEffect;
    request.count = 1;
    request.key = -1.0f;
    request.stateTypeIndex = SpEffect::GetStateTypeIndex(0);
    request.overlapMode = 2;
    component->AddSpEffect(request);
}
