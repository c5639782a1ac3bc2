// The AI script's queries about the AI's records and parameters: the shared logic parameters, the
// damage record, the range bands, the party, the memory, the online session, the gauges and the
// crowd test.
#include <utility>
#include <vector>

#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"
#include "Title/Source/Game/Character/Ai/ChrAiGroupMember.h"
#include "Title/Source/Game/Character/Ai/ChrAiSenseCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiRangeBands.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/ChrAiTargetAttention.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"
#include "Title/Source/Game/Ai/AiCoordination.h"
#include "Title/Source/Game/Character/Equip/EnemyEquipWeaponCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrAttackOwner.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneMoveHelpers.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/GameSensor.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace ChrOrvaneCtrlAiRecordQueriesDetail {

// The logic parameter bytes the queries report.
constexpr zk_size_t kLogicByte95 = 95;
// The shared rows of the range-band limits (3000 + band set) and of the tiers.
constexpr zk_int32 kBandLimitRow = 3000;
// Sets 0 to 5 select rows 3000 to 3005. Any other set number makes query 5052 use the limit that
// the script passes itself.
constexpr zk_int32 kLastBandLimitSet = 5;
// The AI's tier is added to one of these two bases, so tier 3 reads row 20003 or 20103. The bases
// are 100 apart, which keeps the two groups separate for tiers 0 to 99.
constexpr zk_int32 kTierRow = 20000;
constexpr zk_int32 kTierSecondRow = 20100;
// Special effects outside these ids are never asked.
constexpr zk_int32 kLastLowSpEffect = 599;
// Together with the constant above this leaves a gap: ids 600 to 799, like ids below 1, answer 0
// without the AI being asked.
constexpr zk_int32 kFirstHighSpEffect = 800;
// The crowd search: its kind and filter bytes, how long its answer holds, and how far the home
// point is raised for the second sight test.
constexpr zk_uint32 kCrowdSearchKind = kGameSensorTargetableOnly;
// Four byte-sized fields packed into one word, unpacked lowest byte first by MakeCharacterSearch:
// 2 becomes the kind filter, and the three ones switch on the hostile, friendly and neutral
// groups.
constexpr zk_uint32 kCrowdSearchFilter = 0x01010102u;
constexpr zk_float32 kCrowdAnswerTime = 1.0f;
constexpr zk_float32 kHomeEyeHeight = 0.8f;

Orvane::OrvaneValue Flag(bool on) {
    return Orvane::OrvaneValue::FromInt(on ? 1 : 0);
}

// Looks the manager up anew on each call and gives null while there is no game world, so callers
// must test the result before use.
AiManager* Ais() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetAiManager() : nullptr;
}

// The first field of a shared logic row as a float; integer 0 when the table or the row is missing.
Orvane::OrvaneValue SharedParam(zk_int32 rowId) {
    AiManager* ais = Ais();
    // The row is tested before the value is read because the two outcomes differ in type: a
    // present row gives a float, even when it holds 0.0, and a missing one gives an integer.
    if (ais != nullptr && ais->GetSharedParamRow(rowId).row != nullptr)
        return Orvane::OrvaneValue::FromFloat(ais->GetSharedParamFloat(rowId));
    return Orvane::OrvaneValue::FromInt(0);
}

// The byte is widened without sign, so results lie in 0 to 255. A missing logic row gives 0, which
// looks the same as a stored 0.
zk_int32 LogicByte(const ChrAi& ai, zk_size_t offset) {
    const zk_uint8* row = ai.GetLogicRow();
    return row != nullptr ? row[offset] : 0;
}

// 100 × part / whole truncated toward zero; 0 for a whole of 0 or less.
zk_int32 Percent(zk_int32 part, zk_int32 whole) {
    if (whole <= 0) return 0;
    // The product is formed in 64 bits because a part above 21474836 times 100 no longer fits in
    // 32. There is no clamp: 450 of 600 gives 75, 900 of 600 gives 150, and 1 of 300 gives 0
    // although something is left.
    return static_cast<zk_int32>(static_cast<zk_int64>(part) * 100 / whole);
}

// The number of the coordination record the AI's attention member is in (1-10), 0 outside one.
zk_int32 CoordinationId(const ChrAiTargetAttention& attention) {
    AiManager* ais = Ais();
    if (attention.owner == nullptr || ais == nullptr) return 0;
    const AiCoordination& coordination = ais->GetCoordination();
    // The record is recognised by its address, not by its contents, so the owner pointer must
    // point into this coordination object's own records. An owner that matches none of them yields
    // 0 here, while query 5070 still answers 1 for it.
    for (zk_int32 i = 0; i < AiCoordination::kRecordCount; ++i)
        if (&coordination.GetRecord(i) == attention.owner) return i + 1;
    return 0;
}

}  // namespace ChrOrvaneCtrlAiRecordQueriesDetail

// Follows the same contract as EvaluateSelfQuery: true for each id it knows, even when the data is
// missing, and false with result untouched otherwise. Arguments are read from index 1 upwards. The
// records and the target are fetched before the switch, whichever id is asked.
bool ChrOrvaneCtrl::EvaluateRecordQuery(const Orvane::OrvaneEnvironmentQuery& query,
                                        Orvane::OrvaneValue& result) {
    using namespace ChrOrvaneCtrlAiRecordQueriesDetail;
    using Orvane::OrvaneValue;
    ChrAi& ai = *m_ai;
    CharacterCtrl* character = ai.GetCharacter();
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    const ChrAiDamageRecord& damage = ai.GetDamageRecord();
    const ChrAiTargetAttention& attention = ai.GetTargetAttention();
    GameEntity* targetEntity = ai.GetSearchTargetEntity();
    // This is the target seen as a character, used by query 5092. Query 5052 tests the plain
    // entity instead, so it does not depend on the target being a character.
    const CharacterCtrl* target = CharacterCtrl::CastFrom(targetEntity);
    switch (query.GetId()) {
        case 5:
            result = SharedParam(ArgumentInt(query, 1));
            return true;
        case 5009: {
            const zk_int32 kind = ArgumentInt(query, 1);
            result = OrvaneValue::FromInt(ai.GetSourceKindCount(kind));
            return true;
        }
        case 5022:
            result = OrvaneValue::FromInt(LogicByte(ai, kLogicByte95));
            return true;
        case 5052: {
            const ChrAiRangeBands& bands = ai.GetRangeBands();
            // Bands are used only while there is a target, they are marked valid for it and at
            // least one is stored. Otherwise the answer is 0 before the script's numbers are read.
            if (targetEntity == nullptr || !bands.targetValid || bands.count <= 0) {
                result = Flag(false);
                return true;
            }
            const zk_float32 d = ArgumentFloat(query, 1);
            const zk_int32 set = ArgumentInt(query, 2);
            zk_float32 limit = ArgumentFloat(query, 3);
            // A set from 0 to 5 replaces the limit given as the third argument with the shared
            // one, so set 2 reads row 3002. Without an AI manager the limit becomes 0.0, and for
            // bands whose upper end is not negative only the lower test then decides.
            if (set >= 0 && set <= kLastBandLimitSet) {
                AiManager* ais = Ais();
                limit = ais != nullptr ? ais->GetSharedParamFloat(kBandLimitRow + set) : 0.0f;
            }
            bool match = false;
            // A single band has to hold both numbers: the distance strictly above its lower end
            // and the limit not above its upper end. For a band from 2 to 5, the pair 3 and 5
            // matches, while 2 and 5 fails on the lower end and 3 and 6 on the upper. The loop is
            // bounded by kMaxBands as well as by count, and stops at the first match.
            for (zk_int32 i = 0; i < bands.count && i < ChrAiRangeBands::kMaxBands && !match; ++i)
                match = d > bands.bands[i].lower && !(limit > bands.bands[i].upper);
            result = Flag(match);
            return true;
        }
        case 5053: {
            result = Flag(attention.IsMemberSlotTakenByOther(ArgumentInt(query, 1)));
            return true;
        }
        case 5070:
            result = Flag(attention.owner != nullptr);
            return true;
        case 5071: {
            result = Flag(ai.generatorLink->IsBlockFlagSet());
            return true;
        }
        case 5072: {
            const zk_int32 id = ArgumentInt(query, 1);
            // The range test comes first, so for an id outside the two ranges HasSpEffect is not
            // called. Id 599 is asked, 600 and 799 are not, and 800 is.
            const bool asked = (id >= 1 && id <= kLastLowSpEffect) || id >= kFirstHighSpEffect;
            result = Flag(asked && ai.HasSpEffect(id));
            return true;
        }
        case 5073:
            result = OrvaneValue::FromInt(CoordinationId(attention));
            return true;
        case 5074: {
            const zk_int32 slot = ArgumentInt(query, 1);
            result = OrvaneValue::FromInt(attention.GetMemberByte(slot));
            return true;
        }
        case 5075: {
            const zk_int32 slot = ArgumentInt(query, 1);
            const zk_int32 value = ArgumentInt(query, 2);
            const bool withSelf = ArgumentFlag(query, 3);
            // A byte never equals a value outside 0-255.
            const bool byteValue = value >= 0 && value <= 0xFF;
            // The range check has to come before the cast. Cast directly, 256 would turn into 0
            // and the query would count the members whose byte is 0.
            const zk_int32 count =
                byteValue ? attention.CountMembersWith(slot, static_cast<zk_uint8>(value), withSelf) : 0;
            result = OrvaneValue::FromInt(count);
            return true;
        }
        case 5076: {
            result = Flag(attention.IsScriptTargetCoordinated());
            return true;
        }
        case 5077:
            result = OrvaneValue::FromInt(status != nullptr ? status->startUpType : 0);
            return true;
        case 5078: {
            // The server manager is only fetched once the online side is set up. Offline, a
            // missing manager and an inactive session all give 0.
            const NetSvrManager* server = NetIsOnlineSetUp() ? NetGetSvrManager() : nullptr;
            result = Flag(server != nullptr && server->sessionActive);
            return true;
        }
        case 5079: {
            result = Flag(ai.IsGroupSmall());
            return true;
        }
        // A constant answer: the result does not depend on the AI, the character or the arguments.
        case 5080:
            result = OrvaneValue::FromInt(1);
            return true;
        case 5081:
            // Unlike the other cases this one can change state, since IsWatchedOrCrowded may run a
            // search and store its answer in the controller.
            result = Flag(IsWatchedOrCrowded(ArgumentFloat(query, 1)));
            return true;
        case 5090:
            result = OrvaneValue::FromInt(ai.GetComParamByte55(ArgumentInt(query, 1)));
            return true;
        case 5091:
            result = Flag(status != nullptr && status->IsScriptIdEnabled(ArgumentInt(query, 1)));
            return true;
        case 5092:
            // All three conditions are needed: a target that is a character, a search control, and
            // that control holding the target among its candidates. The first two also guard the
            // call from null pointers.
            result = Flag(target != nullptr && ai.searchCtrl != nullptr && ai.searchCtrl->HoldsCandidate(target));
            return true;
        case 5093: {
            result = Flag(ai.IsTargetRelated());
            return true;
        }
        case 5100: {
            const ChrAttributeRecord* attributes =
                character != nullptr ? character->GetAttributeRecord() : nullptr;
            // A pending change takes precedence, so the script already sees the requested team
            // type before it has reached the attribute record. Only with nothing pending is the
            // record's current byte used, or 0 without a record.
            result = OrvaneValue::FromInt(ai.IsAttributeChangePending() ? ai.GetTeamTypeRequested()
                                          : attributes != nullptr   ? attributes->attributeByte
                                                                    : 0);
            return true;
        }
        case 5101:
            // The flag picks the base row and the tier is added to it. The answer is a float when
            // the row exists and an integer 0 when it does not, as SharedParam decides.
            result = SharedParam((ArgumentFlag(query, 1) ? kTierSecondRow : kTierRow) + ai.GetTier());
            return true;
        case 5102: {
            // The script's index is checked: the table has six bytes.
            result = OrvaneValue::FromInt(ai.GetStateTableByte(ArgumentInt(query, 1)));
            return true;
        }
        case 5103:
            result = Flag(ai.IsTargetSpecial(ArgumentInt(query, 1)));
            return true;
        case 5104: {
            // The enemy's own weapon slots, through its action control (none for other kinds).
            const EnemyActionCtrl* action =
                character != nullptr ? dynamic_cast<const EnemyActionCtrl*>(character->GetActionCtrl()) : nullptr;
            const EnemyEquipWeaponCtrl* weapons = action != nullptr ? action->GetEquipWeaponCtrl() : nullptr;
            result = Flag(weapons != nullptr && weapons->HasWeapon(ArgumentInt(query, 1)));
            return true;
        }
        case 5200: {
            const ChrGaugeRecord* gauge = character != nullptr ? character->GetGaugeRecord() : nullptr;
            // The share is taken of baseMaxHitPoints and is not capped, so more hit points than
            // that give over 100. It is also truncated: 1 hit point of 300 reads as 0, so a script
            // that needs to know whether any are left should use the raw number from 5209.
            result = OrvaneValue::FromInt(
                gauge != nullptr ? Percent(gauge->hitPoints, gauge->baseMaxHitPoints) : 0);
            return true;
        }
        case 5201:
            // A missing kind reads as -1: the sum of the three.
            result = OrvaneValue::FromInt(
                ai.GetHitTotal(query.GetCellCount() > 1 ? ArgumentInt(query, 1) : -1));
            return true;
        case 5202:
            result = Flag((damage.hitFlags & ChrAiDamageRecord::kBitRestartedByHit) != 0);
            return true;
        case 5203:
            result = Flag((damage.hitFlags & ChrAiDamageRecord::kBitLastAttackerKind2) != 0);
            return true;
        case 5204:
            result = Flag((damage.hitFlags & ChrAiDamageRecord::kBitLastHitHeavy) != 0);
            return true;
        case 5205:
            result = Flag((damage.hitFlags & ChrAiDamageRecord::kBitLastHitKind4) != 0);
            return true;
        case 5206:
            result = OrvaneValue::FromInt(status != nullptr ? status->attackCategory : 0);
            return true;
        case 5207:
            result = Flag(ai.TestGauge(ArgumentInt(query, 1)));
            return true;
        case 5208:
            result = OrvaneValue::FromInt(ai.GetTier());
            return true;
        case 5209: {
            const ChrGaugeRecord* gauge = character != nullptr ? character->GetGaugeRecord() : nullptr;
            result = OrvaneValue::FromInt(gauge != nullptr ? gauge->hitPoints : 0);
            return true;
        }
        case 5210: {
            // Only the low byte of the argument selects the gauge, so 257 means gauge 1 just as 1
            // does. Valid numbers are 1 to 3, and anything else leaves the percentage at 0.
            const zk_uint32 gauge = static_cast<zk_uint32>(ArgumentInt(query, 1)) & 0xFFu;
            const FourSlotTable* slots = character != nullptr ? character->GetGaugeSlots() : nullptr;
            zk_int32 percent = 0;
            if (gauge >= 1 && gauge <= 3 && slots != nullptr) {
                // Scripts count gauges from 1 and the table from 0, so gauge 2 is read from slot
                // 1. Within a slot, word 0 is the part and word 2 the whole: 30 and 120 give 25. A
                // whole of 0 gives 0, because Percent checks it before dividing.
                const zk_int32* slot = slots->GetSlot(gauge - 1);
                percent = Percent(slot[0], slot[2]);
            }
            result = OrvaneValue::FromInt(percent);
            return true;
        }
        case 5211: {
            const zk_int32 type = ArgumentInt(query, 1);
            // The script's types 1 to 3 map to entries 0 to 2. The range test runs before the
            // subscript, so type 0 or 4 answers 0 and does not read outside the table.
            result = OrvaneValue::FromInt(type >= 1 && type <= 3 ? damage.typeTotals[type - 1] : 0);
            return true;
        }
        case 5212:
            result = OrvaneValue::FromInt(ai.GetSourcelessHitTotal());
            return true;
        case 5213:
            result = OrvaneValue::FromInt(ai.GetSpecialHitTotal());
            return true;
        default:
            return false;
    }
}

// Two tests of very different cost: the camera test is made on each call, and the crowd search
// only when the held answer has run out. Being in view is enough on its own for a yes.
bool ChrOrvaneCtrl::IsWatchedOrCrowded(zk_float32 radius) {
    using namespace ChrOrvaneCtrlAiRecordQueriesDetail;
    const CharacterCtrl* character = m_ai->GetCharacter();
    GameWorld* game = GetGameWorld();
    const CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
    if (cameras != nullptr && cameras->IsEntityInView(character)) return true;
    // While the countdown runs, the stored answer is returned whatever radius is passed. If a
    // search with radius 10 found nobody, a call with radius 30 shortly afterwards still gets that
    // answer. This function only sets and reads the countdown and does not lower it.
    if (m_crowdCountdown > 0.0f) return m_crowdAnswer != 0;
    m_crowdCountdown = kCrowdAnswerTime;
    m_crowdAnswer = IsCrowded(radius) ? 1 : 0;
    return m_crowdAnswer != 0;
}

// Turns packed search settings into a sensor query. Each filter byte is masked out by its
// position, so 0x01010102 gives a kind filter of 2 and 1 for each of hostile, friendly and
// neutral. A null character is allowed and leaves the attribute at 0.
GameSensorQuery ChrOrvaneCtrl::MakeCharacterSearch(zk_uint32 kind, zk_uint32 filterBytes,
                                                   zk_float32 radiusField, const CharacterCtrl* character,
                                                   const Vector4& origin) {
    GameSensorQuery query;
    query.flags = kind;
    query.kindFilter = static_cast<zk_uint8>(filterBytes & 0xFFu);
    query.includeHostile = static_cast<zk_uint8>((filterBytes >> 8) & 0xFFu);
    query.includeFriendly = static_cast<zk_uint8>((filterBytes >> 16) & 0xFFu);
    query.includeNeutral = static_cast<zk_uint8>((filterBytes >> 24) & 0xFFu);
    const ChrAttributeRecord* attributes = character != nullptr ? character->GetAttributeRecord() : nullptr;
    query.attribute = static_cast<zk_uint8>(attributes != nullptr ? GetChrTypeRemapped(*attributes) : 0);
    // One argument fills both the radius and the half angle, so a caller cannot set them
    // separately through this function.
    query.radius = radiusField;
    query.halfAngle = radiusField;
    query.origin[0] = origin.x;
    query.origin[1] = origin.y;
    query.origin[2] = origin.z;
    return query;
}

// Centres the search on the character's present position and passes kNoViewConeRadius as the
// radius field. The radius that the script asks about is not part of the query, and IsCrowded
// applies it to the results itself.
GameSensorQuery ChrOrvaneCtrl::MakeCrowdQuery(const CharacterCtrl& character) {
    using namespace ChrOrvaneCtrlAiRecordQueriesDetail;
    Vector4 own;
    character.GetPosition(&own);
    return MakeCharacterSearch(kCrowdSearchKind, kCrowdSearchFilter, kNoViewConeRadius, &character, own);
}

// Works in two passes over one search result: first the distances to the character and to its home
// point, then the tests from the eye and the raised home point. The first hit in either pass ends
// the function, and an AI without a character answers false.
bool ChrOrvaneCtrl::IsCrowded(zk_float32 radius) const {
    using namespace ChrOrvaneCtrlAiRecordQueriesDetail;
    CharacterCtrl* character = m_ai->GetCharacter();
    if (character == nullptr) return false;
    Vector4 own;
    character->GetPosition(&own);
    const GameSensorQuery query = MakeCrowdQuery(*character);
    GameSensor sensor(GetNodeAllocator());
    sensor.SearchCharacters(query);

    // Each character found with the target it was found by, which the sight test aims at.
    std::vector<std::pair<CharacterCtrl*, const TargetCtrl*>> found;
    // Results that are null or not characters are dropped, and so is the character itself, which
    // would otherwise be at distance 0 and count as its own crowd. A character found through two
    // targets is kept twice, once with each target.
    for (TargetCtrl* hit : sensor.GetResults()) {
        CharacterCtrl* other = hit != nullptr ? CharacterCtrl::CastFrom(hit->GetEntity()) : nullptr;
        if (other != nullptr && other != character) found.emplace_back(other, hit);
    }
    // The home point: the generator link's (the character's own position while it has none).
    const ChrAiGeneratorLink& link = *m_ai->generatorLink;
    // The link's home point is used when it has an entry or a home position marked valid.
    // Otherwise home equals the character's own position and the second distance test below
    // repeats the first.
    const Vector4 home = link.entry != nullptr || link.homeValid != 0 ? link.GetHomePosition() : own;
    for (const auto& entry : found) {
        Vector4 position;
        entry.first->GetPosition(&position);
        // Being near either point is enough, so somebody standing at the home point counts even
        // when the character has wandered far away. The comparison is strict: at radius 10 a
        // distance of exactly 10 does not count, and with a radius of 0 this pass finds nobody.
        if (ChrOrvaneMoveHelpers::Distance(position, own) < radius ||
            ChrOrvaneMoveHelpers::Distance(position, home) < radius)
            return true;
    }
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    // Needed only to leave the local player out of the second pass. The distance pass above does
    // include the local player. When none is found the pointer is null and nobody is left out.
    const CharacterCtrlBase* localPlayer = characters != nullptr ? characters->FindLocalPlayer() : nullptr;
    const ChrAiSenseCtrl& sense = m_ai->GetSenseCtrl();
    const Vector4 eye = sense.GetEyePosition();
    const Vector4 raisedHome = {home.x, home.y + kHomeEyeHeight, home.z, 1.0f};
    for (const Vector4& from : {eye, raisedHome})
        for (const auto& entry : found)
            if (entry.first != localPlayer && sense.IsSightBlocked(*entry.second, from)) return true;
    return false;
}
