#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/App/GameWorldStandIns.h"
#include "Title/Source/App/Services/TrophyManager.h"
#include "Title/Source/Game/Character/CharacterCtrl.h"
#include "Title/Source/Game/Character/CharacterManager.h"
#include "Title/Source/Game/Character/CharacterStandIns.h"
#include "Title/Source/Game/Character/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/ChrStatusRecord.h"
#include "Title/Source/Game/Character/ChrType.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectStandIns.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/World/GameManager.h"

namespace ChrGameRulesDetail {

// The achievement of reaching a vow's top rank.
constexpr zk_int32 kTopVowRankTrophy = 27;
constexpr zk_uint8 kTopVowRank = 3;
constexpr zk_int32 kStandardEffect = 110000010;
// The save request of a change of souls.
constexpr zk_int32 kSoulsSaveRequest = 9;
// Status bits: soul gain blocked, and the hold state of ChrIsFreeOfHoldStates.
constexpr zk_int32 kBitNoSoulGain = 78;
constexpr zk_int32 kBitHeld = 116;

const CharacterManager* Characters() {
    const GameManager* game = GetGameManager();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}

PlayerGameData* GameData(const CharacterCtrl* character) {
    const PlayerCtrl* player = PlayerCtrl::CastFrom(const_cast<CharacterCtrl*>(character));
    return player != nullptr ? player->GetGameData() : nullptr;
}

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

zk_int32 CriminalAndDeceasedParam::Classify(zk_int32 value) {
    if (value <= 0) return 0;
    const zk_uint8* row = Row();
    return row != nullptr && value >= row[7] ? 2 : 1;
}

// ---- Vows

const zk_uint8* VowRow(zk_int32 vow) {
    if (vow < 0 || vow >= PlayerGameData::kVowCount) return nullptr;
    const CharacterManager* characters = ChrGameRulesDetail::Characters();
    return characters != nullptr ? static_cast<const zk_uint8*>(characters->GetVowParam(vow)) : nullptr;
}

zk_int32 GetVowThreshold(zk_int32 vow, zk_int32 which) {
    const zk_uint8* row = VowRow(vow);
    if (row == nullptr || which < 1 || which > 3) return 0;
    return ZKUT::LoadLittleEndian16(row + 2 * (which - 1));
}

void RecomputeVowRank(PlayerGameData* data, zk_int32 vow) {
    const zk_uint8* row = VowRow(vow);
    if (data == nullptr || row == nullptr) return;
    const zk_int32 points = data->GetVowPoints(vow);
    zk_uint8 rank = 0;
    for (zk_int32 i = 0; i < 3; ++i)
        if (points >= ZKUT::LoadLittleEndian16(row + 2 * i)) ++rank;
    data->SetVowRank(vow, rank);
}

void RecomputeAllVowRanks(CharacterCtrl* character) {
    PlayerGameData* data = GameData(character);
    for (zk_int32 vow = 0; vow < PlayerGameData::kVowCount; ++vow) RecomputeVowRank(data, vow);
}

void SetVowPoints(CharacterCtrl* character, zk_int32 vow, zk_int32 amount) {
    PlayerGameData* data = GameData(character);
    if (data == nullptr || vow != data->GetCurrentVow()) return;
    data->SetVowPoints(vow, amount);
    RecomputeVowRank(data, vow);
}

void AddVowPoints(CharacterCtrl* character, zk_int32 vow, zk_int32 amount) {
    PlayerGameData* data = GameData(character);
    if (data == nullptr || vow != data->GetCurrentVow()) return;
    const zk_uint8 before = data->GetVowRank(vow);
    data->AddVowPoints(vow, amount);
    RecomputeVowRank(data, vow);
    if (before < ChrGameRulesDetail::kTopVowRank &&
        data->GetVowRank(vow) == ChrGameRulesDetail::kTopVowRank) {
        GameManager* game = GetGameManager();
        AppTrophyManager* trophies = game != nullptr ? game->GetAppTrophyManager() : nullptr;
        if (trophies != nullptr) trophies->UnlockTrophy(ChrGameRulesDetail::kTopVowRankTrophy);
    }
}

void SubtractVowPoints(CharacterCtrl* character, zk_int32 vow, zk_int32 amount) {
    PlayerGameData* data = GameData(character);
    if (data == nullptr || vow != data->GetCurrentVow()) return;
    data->SubtractVowPoints(vow, amount);
    RecomputeVowRank(data, vow);
}

void SetAffiliation(CharacterCtrl* character, zk_int32 vow) {
    PlayerGameData* data = GameData(character);
    if (data == nullptr) return;
    data->SetCurrentVow(vow);
    if (ChrAttributeRecord* state = character->GetAttributeRecord())
        state->secondRemapFlag = vow == 5 ? 1 : 0;
}

// ---- Criminal state and hollowing

void AddHollowing(PlayerGameData* data, zk_int32 kind) {
    const zk_uint8* row = CriminalAndDeceasedParam::Row();
    if (data == nullptr || row == nullptr) return;
    data->AddHollowLevel(kind == 3 ? row[6] : row[5]);
}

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
    zk_int32 count = data->GetCriminalCount() + amount;
    count = count < 0 ? 0 : (count > 255 ? 255 : count);
    data->SetCriminalCount(static_cast<zk_uint8>(count));
    const auto change = [&](zk_uint8 from, bool when, zk_uint8 to) {
        if (data->GetCriminalState() != from || !when) return;
        data->SetCriminalState(to);
        RecomputeVitalsMaximum(character);
    };
    change(1, count < row[3], 0);
    change(0, count >= row[3], 1);
    change(1, count >= row[4], 2);
}

namespace ChrGameRulesDetail {

void TakeHollowLook(CharacterCtrl* character, zk_uint8 look) {
    if (ChrAsmCtrl* appearance = character->GetAppearance()) {
        if (look != appearance->hollowLook && !appearance->hollowLookLocked) {
            appearance->hollowLook = look;
            ++appearance->rebuildRequests;
        }
    }
    if (ChrAttributeRecord* state = character->GetAttributeRecord()) state->hollowLookByte = look;
    if (PlayerGameData* data = GameData(character)) data->SetHollowLookShown(look != 0);
    RecomputeVitalsMaximum(character);
}

}  // namespace ChrGameRulesDetail

void SetHollowLevel(CharacterCtrl* character, zk_int32 level) {
    PlayerGameData* data = GameData(character);
    if (data == nullptr || level == data->GetHollowLevel()) return;
    data->SetHollowLevel(level);
    RefreshHollowLook(character);
}

void RefreshHollowLook(CharacterCtrl* character) {
    if (character == nullptr) return;
    const PlayerGameData* data = GameData(character);
    const zk_int32 level = data != nullptr ? data->GetHollowLevel() : 0;
    zk_uint8 look = 0;
    if (level > 0) {
        const zk_uint8* row = CriminalAndDeceasedParam::Row();
        look = row != nullptr && level >= row[7] ? 2 : 1;
    }
    ChrGameRulesDetail::TakeHollowLook(character, look);
}

void ClearHollowLook(CharacterCtrl* character) {
    if (character != nullptr) ChrGameRulesDetail::TakeHollowLook(character, 0);
}

// ---- Vitals

zk_float32 GetVitalsRate(const CharacterCtrl* character) {
    if (character == nullptr) return 1.0f;
    if (ChrType::GetTraits(character->GetChrType()).column3 == 0) return 1.0f;
    const ChrStatusRecord* status = character->GetStatusRecord();
    const PlayerCtrl* player = PlayerCtrl::CastFrom(const_cast<CharacterCtrl*>(character));
    if (character->IsModeActive() && player != nullptr) {
        const zk_float32 hollowFactor = status != nullptr ? status->hollowFactor : 1.0f;
        const zk_float32 loss = (1.0f - player->playerRecord.vitalsRate) * hollowFactor;
        return 1.0f - (loss > 0.0f ? loss : 0.0f);
    }
    const ChrAttributeRecord* state = character->GetAttributeRecord();
    if (state == nullptr || state->hollowLookByte == 0) return 1.0f;
    const PlayerGameData* data = GameData(character);
    const bool wanted = data != nullptr && data->GetCriminalState() == 2;
    const zk_int32 cap = ChrGameRulesDetail::CriminalByte(wanted ? 9 : 8, 10);
    const zk_int32 hollowLevel = data != nullptr ? data->GetHollowLevel() : 0;
    const zk_int32 fromLevel = 100 - 5 * hollowLevel;
    const zk_int32 e = fromLevel > cap ? fromLevel : cap;
    const zk_float32 vitalsFactor = status != nullptr ? status->vitalsFactor : 1.0f;
    const zk_float32 rate = (100.0f - static_cast<zk_float32>(100 - e) * vitalsFactor) / 100.0f;
    if (!(rate >= 0.01f)) return 0.01f;
    return rate > 1.0f ? 1.0f : rate;
}

void RecomputeVitalsMaximum(CharacterCtrl* character) {
    if (character == nullptr) return;
    ChrGaugeRecord* gauge = character->GetGaugeRecord();
    // The product in float, rounded up in double: in float a whole product plus 0.999999 would
    // round to the next number.
    const zk_float32 scaled = static_cast<zk_float32>(gauge->baseMaxHitPoints) * GetVitalsRate(character);
    const double product = static_cast<double>(scaled) + 0.999999;
    zk_int32 maximum = product >= 2147483647.0 ? 2147483647 : static_cast<zk_int32>(product);
    if (maximum < 1) maximum = 1;
    character->SetVitalLimit(maximum);
    zk_int32 current = gauge->hitPoints < maximum ? gauge->hitPoints : maximum;
    if (current < gauge->minHitPoints) current = gauge->minHitPoints;
    if (current > gauge->baseMaxHitPoints) current = gauge->baseMaxHitPoints;
    gauge->hitPoints = current;
}

// ---- Souls and kills

bool AddSouls(CharacterCtrl* character, zk_uint32 amount) {
    if (character == nullptr) return false;
    ChrStatusRecord* status = character->GetStatusRecord();
    if (status != nullptr && status->GetStatusFlag(ChrGameRulesDetail::kBitNoSoulGain)) return false;
    PlayerGameData* data = GameData(character);
    if (data == nullptr || amount == 0) return false;
    data->AddSouls(amount);
    if (status != nullptr) status->soulsChanged = 1;
    GameManager* game = GetGameManager();
    if (SaveLoadSystem* saves = game != nullptr ? game->GetSaveLoadSystem() : nullptr)
        saves->RequestSave(ChrGameRulesDetail::kSoulsSaveRequest);
    return true;
}

void SubtractSouls(CharacterCtrl* character, zk_uint32 amount) {
    if (PlayerGameData* data = GameData(character)) data->SubtractSouls(amount);
}

zk_uint32 GetSouls(const CharacterCtrl* character) {
    const PlayerGameData* data = GameData(character);
    return data != nullptr ? data->GetSouls() : 0u;
}

zk_float32 GetSoulGainRate(const CharacterCtrl* character, zk_int32 index, zk_int32 kind, zk_int32 cycleRow,
                           zk_int32 cycle) {
    if (character == nullptr) return 1.0f;
    const PlayerCtrl* player = PlayerCtrl::CastFrom(const_cast<CharacterCtrl*>(character));
    zk_float32 rate = 1.0f;
    if (player != nullptr) {
        const ChrPlayerRecord& record = player->playerRecord;
        if (index < 0 || index >= 5)
            rate = 0.0f;
        else if (record.soulRateFlags[index] != 0)
            rate = record.soulRates[index];
        if (kind != 0 || index == 3) rate *= record.modeSoulRate;
    }
    zk_int32 percent = 100;
    if (cycle > 0) {
        const CharacterManager* characters = ChrGameRulesDetail::Characters();
        const auto* row = characters != nullptr
                              ? static_cast<const zk_uint8*>(characters->GetChrRoundDropVyreParam(cycleRow))
                              : nullptr;
        if (row != nullptr) percent = ZKUT::LoadLittleEndian16(row + 2 * ((cycle > 8 ? 8 : cycle) - 1));
    }
    rate *= static_cast<zk_float32>(percent) / 100.0f;
    const ChrStatusRecord* status = character->GetStatusRecord();
    return status != nullptr ? rate * status->soulFactor : rate;
}

bool RewardSouls(CharacterCtrl* character, zk_float32 rate, zk_int32 index, zk_int32 kind, zk_int32 cycleRow,
                 zk_int32 cycle) {
    const zk_float32 souls = GetSoulGainRate(character, index, kind, cycleRow, cycle) * rate;
    // A reward that is not a positive number gives nothing; a huge one stops at the most souls.
    if (!(souls >= 1.0f)) return false;
    const zk_uint32 amount = souls >= static_cast<zk_float32>(PlayerGameData::kMaxSouls)
                                 ? PlayerGameData::kMaxSouls
                                 : static_cast<zk_uint32>(souls);
    return AddSouls(character, amount);
}

void AddKill(CharacterCtrl* character) {
    PlayerGameData* data = GameData(character);
    const ChrAttributeRecord* state = character != nullptr ? character->GetAttributeRecord() : nullptr;
    if (data != nullptr && state != nullptr) data->AddKill(state->kindByte);
}

zk_uint32 GetKillCount(const PlayerGameData* data, zk_int32 index) {
    return data != nullptr ? data->GetKillCount(index) : 0u;
}

zk_uint32 GetTotalKills(const PlayerGameData* data) {
    if (data == nullptr) return 0;
    zk_uint64 sum = 0;
    for (zk_int32 i = 0; i < PlayerGameData::kKillKinds; ++i) sum += data->GetKillCount(i);
    return sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<zk_uint32>(sum);
}

// ---- Others

bool ChrIsFreeOfHoldStates(const CharacterCtrl* character) {
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    if (status == nullptr) return false;
    return !status->HasCondition(2) && !status->HasCondition(3) &&
           !status->GetStatusFlag(ChrGameRulesDetail::kBitHeld);
}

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
    SpEffectRequest request;
    request.effectId = ChrGameRulesDetail::kStandardEffect;
    request.count = 1;
    request.key = -1.0f;
    request.stateTypeIndex = SpEffect::GetStateTypeIndex(0);
    request.overlapMode = 2;
    component->AddSpEffect(request);
}
