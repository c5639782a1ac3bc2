/*
 * Works out a player's load, falling, movement, defence and damage figures by combining rows of
 * the param tables with the owner's live records. A query fetches its rows and records afresh,
 * returns a neutral value or the base class's answer when one is missing, and otherwise
 * interpolates between two row fields. Load reaches the results by two routes: the 0 to 1 ramp of
 * GetLoadRamp, and the curve behind GetLoadValue and GetLoadReduction. Unmet stat requirements
 * come in as shortfall amounts that lack-of-stats rows turn into factors. The methods here are
 * const and keep no results, so the figures follow the current state of the owner.
 */
#include "Title/Source/Game/Character/Core/Player/PlayerGameParamCalculator.h"

#include <cmath>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterParamAccess.h"
#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipQueries.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

// The tables refuse rows shorter than these reads, so every row found holds them.
static_assert(GetChrParamRequiredRowSize(ChrParamSlot::ChrCommonParam) >=
              PlayerGameParamCalculator::kCommonRowBytesRead);
// A read at a higher offset needs the matching kRowBytesRead constant raised with it, or these
// checks no longer cover it. The furthest move row read below is the float at +512, which needs
// 516 bytes.
static_assert(GetChrParamRequiredRowSize(ChrParamSlot::ChrMoveParam) >=
              PlayerGameParamCalculator::kMoveRowBytesRead);
static_assert(GetChrParamRequiredRowSize(ChrParamSlot::PlayerCommonParam) >=
              PlayerGameParamCalculator::kPlayerCommonRowBytesRead);
static_assert(GetChrParamRequiredRowSize(ChrParamSlot::PlayerLackOfStatsParam) >=
              PlayerGameParamCalculator::kLackOfStatsRowBytesRead);
static_assert(GetChrParamRequiredRowSize(ChrParamSlot::ArmorParam) >=
              PlayerGameParamCalculator::kArmorRowBytesRead);
static_assert(GetChrParamRequiredRowSize(ChrParamSlot::PhysicalStatsPerLevelStatValuesParam) >=
              PlayerGameParamCalculator::kPhysicalStatsRowBytesRead);
static_assert(GetChrParamRequiredRowSize(ChrParamSlot::ChrEquipLoadParam) >=
              ChrGameParamCalculator::kEquipLoadRowBytesRead);
static_assert(DamageParamContainer::kDamageAdjustRowSize >= PlayerGameParamCalculator::kDamageAdjustRowBytesRead);
// The tier row is read up to the float at +36, so 40 bytes are needed.
static_assert(DamageStepTierRow::kTierRowSize >= PlayerGameParamCalculator::kTierRowBytesRead);

namespace PlayerGameParamCalculatorDetail {

// The modifier sums of defence and absorption: the character's own side, its equipment and the
// area's effects.
constexpr zk_uint32 kModifierGates = 7u;

// The load penalty kinds that scale other values.
constexpr zk_int32 kFallPenaltyKind = 20;
constexpr zk_int32 kJumpControlPenaltyKind = 21;
// First of five consecutive kinds, 39 to 43; DashRampValue adds its index to it.
constexpr zk_int32 kDashRampPenaltyKind = 39;
// The lack-of-stats rows of the stat-scaled rates.
constexpr zk_int32 kPushRateKind = 24;
constexpr zk_int32 kEquipFactorKind = 26;
constexpr zk_int32 kArmourPoiseKind = 28;
constexpr zk_int32 kWeaponRateKind = 18;

// `at` is a byte offset, so neighbouring floats lie 4 apart. Callers test the row for null before
// they read.
zk_float32 F(const void* row, zk_uint32 at) {
    return ReadRow(row, ParamRowField<zk_float32>{at});
}

zk_int32 I(const void* row, zk_uint32 at) {
    return ReadRow(row, ParamRowField<zk_int32>{at});
}

using ZKVectorHelpers::Lerp;

// 0 at or below lo, 1 at or above hi, linear between.
zk_float32 Ramp(zk_float32 x, zk_float32 lo, zk_float32 hi) {
    // With x = 3, lo = 2 and hi = 6 the result is 0.25. The two tests also keep the division
    // sound: it is reached only when x lies strictly between the ends, so equal ends never divide
    // by zero. A NaN x fails both tests and stays NaN.
    if (x <= lo) return 0.0f;
    if (x >= hi) return 1.0f;
    return (x - lo) / (hi - lo);
}

zk_float32 Clamp01(zk_float32 x) {
    // NaN fails both comparisons and is passed through unchanged.
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

// Truncated toward zero; NaN as 0 and values beyond the range at its nearest end, since the rows
// behind them are outside data.
zk_int32 Truncate(double value) {
    // Only NaN differs from itself. It has to be caught first, because it would fail both range
    // tests and reach the cast.
    if (!(value == value)) return 0;
    // A cast of a value outside the integer range is undefined in C++, hence the limits on both
    // sides. Both are exact in a double.
    if (value >= 2147483647.0) return 2147483647;
    // The lowest integer is written as a subtraction because 2147483648 does not fit a 32-bit int
    // literal before the minus sign is applied.
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<zk_int32>(value);
}

CharacterManager* Characters() {
    // Without a game world this gives null, which the row lookups below pass on as a null row.
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}

const void* EquipLoadRow(zk_int32 id) {
    const CharacterManager* characters = Characters();
    return characters != nullptr ? characters->GetChrEquipLoadParam(id) : nullptr;
}

const void* LackRow(zk_int32 id) {
    const CharacterManager* characters = Characters();
    return characters != nullptr ? characters->GetPlayerLackOfStatsParam(id) : nullptr;
}

const void* PlayerCommonRow() {
    const CharacterManager* characters = Characters();
    return characters != nullptr ? characters->GetPlayerCommonParam() : nullptr;
}

const void* ArmourRow(const EquipData* equipment, zk_int32 piece) {
    return equipment != nullptr ? equipment->GetArmourRow(piece) : nullptr;
}

const void* TierRow() {
    return DamageStepTierRow::Get();
}

// The lack-of-stats rate of a row for two amounts (0 without the row or amounts).
zk_float32 LackRate(const void* row, zk_float32 a1, zk_float32 a2) {
    // The row fields are percentages. With fields 10, 50, 0, 20 and both amounts 0.5, the halves
    // give 30 and 10, so the rate is 0.4.
    if (row == nullptr || (a1 == 0.0f && a2 == 0.0f)) return 0.0f;
    // An amount of 0 or less adds nothing at all, rather than the low end of its pair; a nonzero
    // low field therefore takes effect only once there is a shortfall.
    const zk_float32 first = a1 > 0.0f ? Lerp(F(row, 0), F(row, 4), a1) : 0.0f;
    const zk_float32 second = a2 > 0.0f ? Lerp(F(row, 8), F(row, 12), a2) : 0.0f;
    return Clamp01((first + second) * 0.01f);
}

// The ten armour, resistance and effect values written to the damage types: 0-4 as they are, 5
// to 6, 6 to 7, 7 to 8, 8 to 12, 9 to 9, value 3 again to 10 and value 5 again to 11; 5 stays 0.
void ToDamageTypes(const zk_float32 (&values)[kChrEffectBlockCount], zk_float32 (&out)[kChrDamageTypeCount]) {
    for (zk_int32 i = 0; i < 5; ++i) out[i] = values[i];
    out[5] = 0.0f;
    out[6] = values[5];
    out[7] = values[6];
    out[8] = values[7];
    out[9] = values[9];
    // From here on the order breaks: types 10 and 11 repeat the figures of types 3 and 6, and
    // value 8 goes last.
    out[10] = values[3];
    out[11] = values[5];
    out[12] = values[8];
}

}  // namespace PlayerGameParamCalculatorDetail

PlayerGameParamCalculator::PlayerGameParamCalculator(CharacterCtrl* owner) : ChrGameParamCalculator(owner) {}

PlayerGameParamCalculator::~PlayerGameParamCalculator() = default;

// ---- Shared pieces

PlayerCtrl* PlayerGameParamCalculator::GetPlayer() const {
    // Callers treat the result as possibly null and then use their neutral value.
    return CastGameEntity<PlayerCtrl>(GetOwner());
}

zk_float32 PlayerGameParamCalculator::GetLoadRamp() const {
    namespace D = PlayerGameParamCalculatorDetail;
    const void* common = GetCommonRow();
    const CharacterCtrl* owner = GetOwner();
    const ChrAttributeRecord* attributes = owner != nullptr ? owner->GetAttributeRecord() : nullptr;
    if (common == nullptr || attributes == nullptr) return 0.0f;
    // Built on loadPosition, whereas the load curves and IsOverloaded use loadFraction. The result
    // stays within 0 to 1, so callers can interpolate with it directly; a missing row or record
    // counts as no load.
    return D::Ramp(attributes->loadPosition, D::F(common, 164), D::F(common, 168));
}

zk_float32 PlayerGameParamCalculator::GetPieceLackFactor(zk_int32 piece, const void* lackRow) const {
    namespace D = PlayerGameParamCalculatorDetail;
    const CharacterCtrl* owner = GetOwner();
    const EquipData* equipment = owner != nullptr ? owner->GetEquipData() : nullptr;
    // Anything that prevents a lookup leaves the piece at full value.
    if (piece < 0 || piece >= kArmourPieceCount || equipment == nullptr || lackRow == nullptr) return 1.0f;
    const zk_float32 amount = equipment->GetArmourShortfall(piece);
    // Without this exit a piece with no shortfall would still lose the percentage at the low end
    // of the row.
    if (amount == 0.0f) return 1.0f;
    // With row fields 20 and 60 and a shortfall of 0.5 the loss is 40 percent and the factor 0.6.
    // The factor is not clamped here.
    return 1.0f - D::Lerp(D::F(lackRow, 0), D::F(lackRow, 4), amount) * 0.01f;
}

namespace PlayerGameParamCalculatorDetail {

// Load B (the load fraction), 0 without an attribute record.
zk_float32 LoadFraction(const CharacterCtrl* owner) {
    const ChrAttributeRecord* attributes = owner != nullptr ? owner->GetAttributeRecord() : nullptr;
    return attributes != nullptr ? attributes->loadFraction : 0.0f;
}

const PlayerGameData* GameData(const PlayerCtrl* player) {
    return player != nullptr ? player->GetGameData() : nullptr;
}

// 1 - the lack-of-stats rate of the record (kind, 0, x): slot 14's form.
zk_float32 FactorOfSecondAmount(const PlayerGameParamCalculator& calculator, zk_int32 kind, zk_float32 x) {
    ChrLackOfStatsRequest request;
    request.id = kind;
    request.b = x;
    return calculator.GetLackOfStatsFactorDown(request);
}

// The first of the equipment's two stat amounts (0 without equipment).
zk_float32 FirstStatAmount(const CharacterCtrl* owner) {
    const EquipData* equipment = owner != nullptr ? owner->GetEquipData() : nullptr;
    return equipment != nullptr ? equipment->GetArmourShortfallTotal() : 0.0f;
}

}  // namespace PlayerGameParamCalculatorDetail

// ---- Load

bool PlayerGameParamCalculator::IsOverloaded() const {
    namespace D = PlayerGameParamCalculatorDetail;
    const void* knots = D::EquipLoadRow(kLoadKnotRow);
    // The fraction is turned into a percentage to match the knot at +16. The comparison is strict:
    // with a knot of 100, a load fraction of exactly 1 is not overloaded. A missing knot row
    // counts as not overloaded.
    return knots != nullptr && D::LoadFraction(GetOwner()) * 100.0f > D::F(knots, 16);
}

zk_float32 PlayerGameParamCalculator::GetLoadValue(zk_int32 id) const {
    namespace D = PlayerGameParamCalculatorDetail;
    const void* knots = D::EquipLoadRow(kLoadKnotRow);
    const void* values = D::EquipLoadRow(id);
    // The knot row is shared by all ids and gives the load axis, while the row of `id` gives the
    // values. Both are needed, so if either is missing the base class answers.
    if (knots == nullptr || values == nullptr) return ChrGameParamCalculator::GetLoadValue(id);
    return EvaluateLoadCurve(D::LoadFraction(GetOwner()), knots, values, D::F(values, 0));
}

zk_float32 PlayerGameParamCalculator::GetLoadReduction(zk_int32 id) const {
    namespace D = PlayerGameParamCalculatorDetail;
    const void* knots = D::EquipLoadRow(kLoadKnotRow);
    const void* values = D::EquipLoadRow(id);
    // The base class's answer is returned as it stands, without the 0.01 used below.
    if (knots == nullptr || values == nullptr) return ChrGameParamCalculator::GetLoadReduction(id);
    // Same curve as GetLoadValue, but read as a percentage: a curve value of 25 becomes 0.25.
    return EvaluateLoadCurve(D::LoadFraction(GetOwner()), knots, values, D::F(values, 0)) * 0.01f;
}

zk_int32 PlayerGameParamCalculator::GetLoadClass() const {
    namespace D = PlayerGameParamCalculatorDetail;
    const void* common = GetCommonRow();
    if (common == nullptr) return ChrGameParamCalculator::GetLoadClass();
    // The thresholds are compared with the ramp and not with the load fraction, so they belong on
    // a 0 to 1 scale. With thresholds 0.3 and 0.7, a ramp of 0.3 already gives class 3 and 0.7
    // gives class 4, since both tests are strict.
    const zk_float32 a = GetLoadRamp();
    if (a < D::F(common, 8)) return 2;
    if (a < D::F(common, 12)) return 3;
    return 4;
}

// ---- Lack of stats

zk_float32 PlayerGameParamCalculator::GetLackOfStatsPenalty(const ChrLackOfStatsRequest& request) const {
    namespace D = PlayerGameParamCalculatorDetail;
    // Leaves before the table lookup when nothing is lacking. A row that is not found also ends as
    // 0, meaning no penalty.
    if (request.a == 0.0f && request.b == 0.0f) return 0.0f;
    return D::LackRate(D::LackRow(request.id), request.a, request.b);
}

zk_float32 PlayerGameParamCalculator::GetLackOfStatsRate(zk_int32 id, zk_float32 x) const {
    namespace D = PlayerGameParamCalculatorDetail;
    if (x == 0.0f) return 0.0f;
    const void* row = D::LackRow(id);
    // Uses only the first pair of fields and, unlike GetLackOfStatsPenalty, does not clamp the
    // result.
    return row != nullptr ? D::Lerp(D::F(row, 0), D::F(row, 4), x) * 0.01f : 0.0f;
}

// ---- Falling

zk_int32 PlayerGameParamCalculator::GetFallDamage(zk_float32 height) const {
    namespace D = PlayerGameParamCalculatorDetail;
    const void* move = GetMoveRow();
    const void* falling = GetFallingRow();
    const CharacterCtrl* owner = GetOwner();
    if (move == nullptr || falling == nullptr || owner == nullptr) return 0;
    // This test uses the raw height, before load or the status offset change it, so an offset
    // cannot lower a fall past the last threshold. The damage here is a share of maximum hit
    // points rather than of GetFallDamageBase.
    if (height >= D::F(move, 512)) {
        const double maxHp = static_cast<double>(owner->GetGaugeRecord()->maxHitPoints);
        // Adding 0.5 before truncation rounds to the nearest whole number: 333 hit points at 20
        // percent give 66.6, then 67.1, then 67.
        return D::Truncate(maxHp * static_cast<double>(D::F(falling, 12)) * 0.01 + 0.5);
    }
    const ChrStatusRecord* status = owner->GetStatusRecord();
    const zk_float32 bonus = static_cast<zk_float32>(status != nullptr ? status->fallHeightOffset : 0);
    // Load stretches the height first and the offset is taken off afterwards. A height of 10 with
    // a load bonus of 0.2 and an offset of 2 gives 12 - 2 = 10.
    zk_float32 h = (GetFallHeightBonus() + 1.0f) * height - bonus;
    if (h < 0.0f) h = 0.0f;
    const zk_float32 t0 = D::F(move, 500);
    const zk_float32 t1 = D::F(move, 504);
    const zk_float32 t2 = D::F(move, 508);
    const zk_float32 t3 = D::F(move, 512);
    zk_float32 percent;
    // The bands are tested from the highest down, which relies on the thresholds rising from t0 to
    // t3. Adjacent bands share a percentage field, so the result does not jump between them. With
    // t1 = 10, t2 = 20 and fields 30 and 60, h = 15 gives 45 percent.
    if (h >= t2) {
        // Load can push h past t3 although the raw height was below it. The ramp then stays at 1,
        // giving the top percentage of the base and not of maximum hit points.
        percent = D::Lerp(D::F(falling, 8), D::F(falling, 12), D::Ramp(h, t2, t3));
    } else if (h >= t1) {
        percent = D::Lerp(D::F(falling, 4), D::F(falling, 8), D::Ramp(h, t1, t2));
    } else if (h >= t0) {
        percent = D::Lerp(D::F(falling, 0), D::F(falling, 4), D::Ramp(h, t0, t1));
    } else {
        return 0;
    }
    // If the base row is missing the base is 0, and the added 0.5 truncates back to no damage.
    const double base = static_cast<double>(GetFallDamageBase());
    return D::Truncate(base * static_cast<double>(percent) * 0.01 + 0.5);
}

zk_float32 PlayerGameParamCalculator::GetFallHeightBonus() const {
    // A fraction that GetFallDamage adds to 1, so 0.2 makes a fall count as 20 percent higher.
    return GetLoadReduction(PlayerGameParamCalculatorDetail::kFallPenaltyKind);
}

zk_uint32 PlayerGameParamCalculator::GetFallDamageBase() const {
    namespace D = PlayerGameParamCalculatorDetail;
    const CharacterManager* characters = D::Characters();
    const void* row = characters != nullptr ? characters->GetPhysicalStatsPerLevelStatValuesParam(kFallDamageBaseRow)
                                            : nullptr;
    // Read as an unsigned integer, unlike the float fields of the other rows.
    return row != nullptr ? ReadRow(row, ParamRowField<zk_uint32>{4}) : 0u;
}

// ---- Load-scaled movement values

zk_float32 PlayerGameParamCalculator::GetLoadScaledRateA(zk_float32 x, zk_float32 y) const {
    namespace D = PlayerGameParamCalculatorDetail;
    (void)y;
    const void* move = GetMoveRow();
    if (move == nullptr) return 0.0f;
    // A full load ramp doubles x; a ramp of 0.5 turns 4 into 6.
    const zk_float32 e = (GetLoadRamp() + 1.0f) * x;
    // Below the first threshold the result is 0 and not the field at +440, which the ramp would
    // otherwise give. From the threshold upward the value starts at that field.
    if (e < D::F(move, 448)) return 0.0f;
    // These two fields are used unscaled, while LoadScaledRate treats its pair as percentages.
    return D::Lerp(D::F(move, 440), D::F(move, 444), D::Ramp(e, D::F(move, 448), D::F(move, 452)));
}

zk_float32 PlayerGameParamCalculator::GetGravityRate() const {
    namespace D = PlayerGameParamCalculatorDetail;
    const void* common = GetCommonRow();
    // Without the row the rate is 1; otherwise the ramp moves it from the field at +172 to the one
    // at +176.
    if (common == nullptr) return 1.0f;
    return D::Lerp(D::F(common, 172), D::F(common, 176), GetLoadRamp());
}

namespace PlayerGameParamCalculatorDetail {

// lerp(move +lo, +lo + 4) by the ramp of e over the move row's +456 and +460, times 0.01; below
// +456 `below`. Without the move row `below` too.
zk_float32 LoadScaledRate(const void* move, zk_float32 ramp, zk_float32 x, zk_uint32 lo, zk_float32 below) {
    if (move == nullptr) return below;
    const zk_float32 e = (ramp + 1.0f) * x;
    // `below` is a separate result and need not meet the low field, so the rate may step at the
    // threshold.
    if (e < F(move, 456)) return below;
    const zk_float32 f = Ramp(e, F(move, 456), F(move, 460));
    // With thresholds 5 and 10, fields 40 and 80, a ramp of 0.25 and x = 6, e is 7.5, f is 0.5 and
    // the rate is 0.6.
    return Lerp(F(move, lo), F(move, lo + 4), f) * 0.01f;
}

}  // namespace PlayerGameParamCalculatorDetail

zk_float32 PlayerGameParamCalculator::GetLoadScaledRateB(zk_float32 x, zk_float32 y) const {
    (void)y;
    // Gives 0 below the threshold, where C, D and E give 1. The four share the thresholds and
    // differ in the field pair they read.
    return PlayerGameParamCalculatorDetail::LoadScaledRate(GetMoveRow(), GetLoadRamp(), x, 480, 0.0f);
}

zk_float32 PlayerGameParamCalculator::GetLoadScaledRateC(zk_float32 x, zk_float32 y) const {
    (void)y;
    return PlayerGameParamCalculatorDetail::LoadScaledRate(GetMoveRow(), GetLoadRamp(), x, 472, 1.0f);
}

zk_float32 PlayerGameParamCalculator::GetLoadScaledRateD(zk_float32 x, zk_float32 y) const {
    (void)y;
    return PlayerGameParamCalculatorDetail::LoadScaledRate(GetMoveRow(), GetLoadRamp(), x, 464, 1.0f);
}

zk_float32 PlayerGameParamCalculator::GetLoadScaledRateE(zk_float32 x, zk_float32 y) const {
    (void)y;
    return PlayerGameParamCalculatorDetail::LoadScaledRate(GetMoveRow(), GetLoadRamp(), x, 488, 1.0f);
}

// ---- Dodge, jump and stat-scaled rates

zk_float32 PlayerGameParamCalculator::GetDodgeRateA(zk_float32 x) const {
    // The indices run against the letters: A takes derived value r[10] and B takes r[9].
    return GetWeaponStatFactor(1, x);
}

zk_float32 PlayerGameParamCalculator::GetDodgeRateB(zk_float32 x) const {
    return GetWeaponStatFactor(0, x);
}

zk_float32 PlayerGameParamCalculator::GetJumpRate() const {
    // The third of the weapon factors, r[11], asked for with an x of 0.
    return GetWeaponStatFactor(2, 0.0f);
}

zk_float32 PlayerGameParamCalculator::GetJumpControlValue() const {
    return GetLoadReduction(PlayerGameParamCalculatorDetail::kJumpControlPenaltyKind);
}

zk_float32 PlayerGameParamCalculator::GetJumpGravityRate() const {
    namespace D = PlayerGameParamCalculatorDetail;
    const void* move = GetMoveRow();
    if (move == nullptr) return 1.0f;
    const ChrStatusRecord* status = GetOwner()->GetStatusRecord();
    // The override swaps both ends of the range together. It also implies a non-null status, which
    // is why the two lines below may read through the pointer. The move row is still required,
    // because its absence returns 1 before the override is looked at.
    const bool overridden = status != nullptr && status->IsJumpOverrideSet();
    const zk_float32 lo = overridden ? status->jumpOverrides[3] : D::F(move, 316);
    const zk_float32 hi = overridden ? status->jumpOverrides[4] : D::F(move, 320);
    return D::Lerp(lo, hi, GetLoadRamp());
}

zk_float32 PlayerGameParamCalculator::GetStatFactor(zk_int32 kind, zk_float32 x) const {
    namespace D = PlayerGameParamCalculatorDetail;
    ChrLackOfStatsRequest request;
    request.id = kind;
    // The armour shortfall total is the first amount. The stamina helper then works on the same
    // request with x, so both must be in place before the factor is asked for.
    request.a = D::FirstStatAmount(GetOwner());
    ChrLackOfStats::SetStaminaShortfall(request, GetOwner(), x);
    return GetLackOfStatsFactorDown(request);
}

zk_float32 PlayerGameParamCalculator::GetWeaponStatFactor(zk_int32 index, zk_float32 x) const {
    namespace D = PlayerGameParamCalculatorDetail;
    const PlayerGameData* data = D::GameData(GetPlayer());
    // The index range keeps the read below within r[9] to r[11].
    if (data == nullptr || index < 0 || index > 2) return 1.0f;
    return data->GetDerivedValues().r[9 + index] * GetStatFactor(D::kWeaponRateKind, x);
}

// ---- Damage rates

zk_float32 PlayerGameParamCalculator::GetRandomAdjust() const {
    namespace D = PlayerGameParamCalculatorDetail;
    const PlayerGameData* data = D::GameData(GetPlayer());
    const void* adjust = GetDamageAdjustRow();
    GameWorld* game = GetGameWorld();
    if (data == nullptr || adjust == nullptr || game == nullptr) return 1.0f;
    const PlayerGameData::DerivedValues& derived = data->GetDerivedValues();
    // Each call draws anew, so code that needs one figure for several uses has to keep the result.
    // The derived values shift the two ends separately: 0.02 and 0.01 on fields 0.9 and 1.1 give a
    // range from 0.92 to 1.11.
    return game->GetRandom().GetFloatRange(derived.g7 + D::F(adjust, 24), derived.g8 + D::F(adjust, 28));
}

zk_float32 PlayerGameParamCalculator::GetPlayerRateA() const {
    namespace D = PlayerGameParamCalculatorDetail;
    const PlayerGameData* data = D::GameData(GetPlayer());
    PlayerCtrl* player = GetPlayer();
    const ChrSwitchRecord* record = player != nullptr ? player->GetSwitchRecord(2) : nullptr;
    // The derived value g6 counts only while the flag of switch record 2 is set; otherwise the
    // rate is neutral.
    if (data == nullptr || record == nullptr || record->flag == 0) return 1.0f;
    return data->GetDerivedValues().g6;
}

zk_float32 PlayerGameParamCalculator::GetMultiplayAdjust(GameEntity* target) const {
    namespace D = PlayerGameParamCalculatorDetail;
    const CharacterCtrl* other = CharacterCtrl::CastFrom(target);
    // The adjustment applies only against characters outside the player body class.
    if (other == nullptr || ChrType::GetClass(other->GetChrType()) == kChrTypeClassPlayerBody) return 1.0f;
    const CharacterManager* characters = D::Characters();
    const void* adjust = GetDamageAdjustRow();
    const CharacterCtrl* owner = GetOwner();
    if (characters == nullptr || adjust == nullptr || owner == nullptr) return 1.0f;
    const zk_uint8 mode = characters->GetMultiplayCount();
    // The local player gets the field at +104 from a count of 2 upward.
    if (IsLocalPlayerEntity(owner)) return mode > 1 ? D::F(adjust, 104) : 1.0f;
    // A flagged phantom is one step ahead of the local player: a count of 1 gives it +104 while
    // the local player still has 1, and a higher count gives it +108. A count of 0 leaves both at
    // 1.
    if (HasPhantomFlag61(owner) && mode != 0) return D::F(adjust, mode == 1 ? 104 : 108);
    return 1.0f;
}

zk_float32 PlayerGameParamCalculator::GetLevelAdjust(GameEntity* target) const {
    (void)target;
    // Neutral for every target, so multiplying by it changes nothing.
    return 1.0f;
}

zk_float32 PlayerGameParamCalculator::GetPlayerStateAdjust(GameEntity* other) const {
    namespace D = PlayerGameParamCalculatorDetail;
    const CharacterCtrl* character = CharacterCtrl::CastFrom(other);
    const PlayerGameData* data = D::GameData(GetPlayer());
    // The class tested is that of the other character, while the affiliation is this player's own.
    if (character == nullptr || data == nullptr || ChrType::GetClass(character->GetChrType()) != 1 ||
        data->GetAffiliation() != kRatedAffiliation)
        return 1.0f;
    const void* adjust = GetDamageAdjustRow();
    return adjust != nullptr ? D::F(adjust, 324) : 1.0f;
}

zk_float32 PlayerGameParamCalculator::GetDamageStepValue(zk_float32 x) const {
    namespace D = PlayerGameParamCalculatorDetail;
    const void* row = D::TierRow();
    if (row == nullptr) return 0.0f;
    // Runs from tier 4 down to 0; the test comes before the decrement takes effect in the body, so
    // the unsigned counter is never used after wrapping.
    for (zk_uint32 tier = 5; tier-- > 0;) {
        // The first threshold reached from the top wins, which relies on thresholds that rise with
        // the tier. With 10, 20, 30, 40 and 50, x = 35 stops at tier 2 and returns the field at
        // +28. An x below them all gives 0.
        if (x >= D::F(row, 4 * tier)) return D::F(row, 20 + 4 * tier);
    }
    return 0.0f;
}

zk_float32 PlayerGameParamCalculator::GetEquipTypeRate(GameEntity* other, zk_int32 hand) const {
    const CharacterCtrl* character = CharacterCtrl::CastFrom(other);
    const CharacterCtrl* owner = GetOwner();
    const EquipData* equipment = owner != nullptr ? owner->GetEquipData() : nullptr;
    if (character == nullptr || equipment == nullptr || (hand != 0 && hand != 1)) return 1.0f;
    // Hand 0 is the left selector and 1 the right. A hand without a weapon row stays neutral.
    if (equipment->GetWeaponRow(hand == 0 ? EquipData::kSelectorLeft : EquipData::kSelectorRight) == nullptr)
        return 1.0f;
    // The other character's traits choose between the weapon's two rates: 0 when column3 is set, 1
    // when it is not.
    const bool column3 = ChrType::GetTraits(character->GetChrType()).column3 != 0;
    return equipment->GetWeaponRate(hand, column3 ? 0 : 1);
}

// ---- Defence, absorption and resistance

void PlayerGameParamCalculator::GetDefenceBlock(zk_float32 (&out)[kChrDamageTypeCount], zk_int32 kind) const {
    namespace D = PlayerGameParamCalculatorDetail;
    // Cleared before the early return, so a caller gets zeros and not stale values. Only entry 0
    // is filled further down.
    for (zk_float32& entry : out) entry = 0.0f;
    const void* lack = D::LackRow(kDefenceLackRow);
    const CharacterCtrl* owner = GetOwner();
    if (lack == nullptr || owner == nullptr) return;
    zk_float32 modifiers[kChrEffectBlockCount] = {};
    if (const ChrSpEffectCtrl* effects = owner->GetSpEffectCtrl()) effects->CollectModifiers(modifiers, D::kModifierGates);
    // The modifier is a percentage: -20 gives 0.8.
    zk_float32 s = 1.0f + modifiers[0] * 0.01f;
    // Written as a negated test so that NaN becomes 0 along with negative scales.
    if (!(s > 0.0f)) s = 0.0f;
    const EquipData* equipment = owner->GetEquipData();
    zk_float32 sum = 0.0f;
    zk_float32 weight = 0.0f;
    for (zk_int32 piece = 0; piece < kArmourPieceCount && equipment != nullptr; ++piece) {
        // The effect scale and the piece's own shortfall act on armour defence only. The weight
        // summed below enters the total unreduced by either.
        sum += s * equipment->GetArmourDefence(piece, kind) * GetPieceLackFactor(piece, lack);
        if (const void* armour = D::ArmourRow(equipment, piece)) weight += D::F(armour, 28);
    }
    const PlayerGameData* data = D::GameData(GetPlayer());
    const zk_float32 perWeight = data != nullptr ? static_cast<zk_float32>(data->GetDerivedValues().g9) : 0.0f;
    // With an effect base of 10, a weight of 30 at 2 per unit and an armour sum of 100, the result
    // is 170.
    out[0] = GetEffectBase() + weight * perWeight + sum;
}

void PlayerGameParamCalculator::GetCutRateBlock(zk_float32 (&out)[kChrDamageTypeCount]) const {
    namespace D = PlayerGameParamCalculatorDetail;
    for (zk_float32& entry : out) entry = 0.0f;
    const void* lackA = D::LackRow(kAbsorptionLackRowA);
    const void* lackB = D::LackRow(kAbsorptionLackRowB);
    const CharacterCtrl* owner = GetOwner();
    // Both lack rows are required; if one is missing the whole block stays 0.
    if (lackA == nullptr || lackB == nullptr || owner == nullptr) return;
    zk_float32 sums[kChrEffectBlockCount] = {};
    if (const ChrSpEffectCtrl* effects = owner->GetSpEffectCtrl()) effects->CollectModifiers(sums, D::kModifierGates);
    // The ninth and tenth sums change places against the absorption values.
    zk_float32 m[kChrEffectBlockCount];
    for (zk_int32 i = 0; i < 8; ++i) m[i] = sums[i] * 0.01f;
    m[8] = sums[9] * 0.01f;
    m[9] = sums[8] * 0.01f;
    zk_float32 values[kChrEffectBlockCount] = {};
    const EquipData* equipment = owner->GetEquipData();
    for (zk_int32 piece = 0; piece < kArmourPieceCount; ++piece) {
        zk_float32 armour[kChrEffectBlockCount] = {};
        if (equipment != nullptr) equipment->GetArmourAbsorption(piece, armour);
        const zk_float32 factorA = GetPieceLackFactor(piece, lackA);
        const zk_float32 factorB = GetPieceLackFactor(piece, lackB);
        for (zk_int32 i = 0; i < kChrEffectBlockCount; ++i) {
            // The modifier is added inside the piece loop, so it counts once per piece, including
            // pieces whose armour values are 0.
            zk_float32 v = armour[i] * 0.01f + m[i];
            // The floor applies to each piece separately, so a strong negative modifier can cancel
            // one piece but not eat into another.
            if (v < 0.0f) v = 0.0f;
            // Values 0 to 4 are reduced through the first lack row and 5 to 9 through the second.
            values[i] += v * (i < 5 ? factorA : factorB);
        }
    }
    if (const PlayerGameData* data = D::GameData(GetPlayer())) {
        const zk_float32 (&r)[15] = data->GetDerivedValues().r;
        // The derived values are in a different order from the block, so this mapping cannot
        // become a plain loop. They are added as fractions, without the 0.01 that armour and
        // modifiers need, and value 0 receives none.
        values[1] += r[5];
        values[2] += r[7];
        values[3] += r[6];
        values[4] += r[8];
        values[5] += r[2];
        values[6] += r[1];
        values[7] += r[0];
        values[8] += r[3];
        values[9] += r[4];
    }
    AddEffectBlock(values);
    // Clamping waits until everything is added, so the limit applies to the total: 0.7 and 0.5 end
    // as 1. It must also precede the spread to damage types, which copies some values twice.
    for (zk_float32& v : values) v = D::Clamp01(v);
    D::ToDamageTypes(values, out);
}

void PlayerGameParamCalculator::GetGuardCutRateBlock(zk_float32 (&out)[kChrDamageTypeCount], zk_int32 hand) const {
    namespace D = PlayerGameParamCalculatorDetail;
    for (zk_float32& entry : out) entry = 0.0f;
    const CharacterCtrl* owner = GetOwner();
    const EquipData* equipment = owner != nullptr ? owner->GetEquipData() : nullptr;
    // Without equipment, or for a hand other than 0 or 1, the cleared block is the answer.
    if (equipment == nullptr || (hand != 0 && hand != 1)) return;
    EquipValues rates = {};
    EquipQueries::GetWeaponGuardRates(rates, owner, equipment,
                                      hand == 0 ? EquipData::kSelectorLeft : EquipData::kSelectorRight);
    D::ToDamageTypes(rates, out);
}

void PlayerGameParamCalculator::GetAttackBlock(zk_float32 (&out)[kChrDamageTypeCount], zk_int32 kind) const {
    namespace D = PlayerGameParamCalculatorDetail;
    const CharacterCtrl* owner = GetOwner();
    const EquipData* equipment = owner != nullptr ? owner->GetEquipData() : nullptr;
    // Starts at 0, so a character without equipment yields a block of zeros.
    zk_float32 values[kChrEffectBlockCount] = {};
    if (equipment != nullptr) equipment->GetResistanceValues(kind, values);
    D::ToDamageTypes(values, out);
}

// ---- Player values

zk_float32 PlayerGameParamCalculator::GetPlayerCommonRate() const {
    const void* row = PlayerGameParamCalculatorDetail::PlayerCommonRow();
    return row != nullptr ? PlayerGameParamCalculatorDetail::F(row, 304) : 1.0f;
}

zk_float32 PlayerGameParamCalculator::GetCharacterRate(zk_int32 hand) const {
    const CharacterCtrl* owner = GetOwner();
    const EquipData* equipment = owner != nullptr ? owner->GetEquipData() : nullptr;
    // An invalid hand gives 0 here, whereas GetEquipTypeRate answers 1 for one.
    return hand == 0 || hand == 1
               ? EquipQueries::GetWeaponRatingValue(
                     equipment, hand == 0 ? EquipData::kSelectorLeft : EquipData::kSelectorRight) * 0.01f
               : 0.0f;
}

zk_float32 PlayerGameParamCalculator::GetEquipmentPoise() const {
    namespace D = PlayerGameParamCalculatorDetail;
    const CharacterCtrl* owner = GetOwner();
    const EquipData* equipment = owner != nullptr ? owner->GetEquipData() : nullptr;
    zk_float32 sum = 0.0f;
    for (zk_int32 piece = 0; piece < kArmourPieceCount && equipment != nullptr; ++piece) {
        const void* armour = D::ArmourRow(equipment, piece);
        if (armour == nullptr) continue;
        // Each piece's poise field is reduced by that piece's own shortfall, not by the equipment
        // total.
        sum += D::F(armour, 64) *
               D::FactorOfSecondAmount(*this, D::kArmourPoiseKind, equipment->GetArmourShortfall(piece));
    }
    const PlayerGameData* data = D::GameData(GetPlayer());
    // The derived bonus is added after the reductions, so shortfalls do not lessen it, and it
    // counts even with no armour worn.
    return sum + (data != nullptr ? data->GetDerivedValues().g10 : 0.0f);
}

zk_float32 PlayerGameParamCalculator::GetSpeedScaledRate() const {
    namespace D = PlayerGameParamCalculatorDetail;
    const void* common = GetCommonRow();
    const void* move = GetMoveRow();
    const PlayerGameData* data = D::GameData(GetPlayer());
    const CharacterCtrl* owner = GetOwner();
    if (common == nullptr || move == nullptr || data == nullptr) return 1.0f;
    // The owner needs no null test of its own: the game data checked above was reached through it.
    const CharacterActionCtrl* action = owner->GetActionCtrl();
    const Vector4 v = action != nullptr ? action->GetMoveVelocity() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    // The full length of the velocity, vertical part included. Without an action controller the
    // speed is 0 and the low end applies.
    const zk_float32 speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // With fields 1.0 and 1.4, a reference speed of 8 and a speed of 4, the rate is 1.2 times
    // r[13].
    return D::Lerp(D::F(common, 764), D::F(common, 768), D::Ramp(speed, 0.0f, D::F(move, 32))) *
           data->GetDerivedValues().r[13];
}

zk_float32 PlayerGameParamCalculator::GetEquipFactor() const {
    namespace D = PlayerGameParamCalculatorDetail;
    // The shortfall total goes in as the second amount here, while GetStatFactor passes the same
    // total as the first.
    return D::FactorOfSecondAmount(*this, D::kEquipFactorKind, D::FirstStatAmount(GetOwner()));
}

zk_float32 PlayerGameParamCalculator::GetAttackRate() const {
    const PlayerGameData* data = PlayerGameParamCalculatorDetail::GameData(GetPlayer());
    return data != nullptr ? data->GetDerivedValues().r[12] : 1.0f;
}

zk_float32 PlayerGameParamCalculator::GetCommonRate() const {
    const CharacterCtrl* owner = GetOwner();
    const ChrStatusRecord* status = owner != nullptr ? owner->GetStatusRecord() : nullptr;
    // The fallback is 0 and not the neutral 1 that GetAttackRate uses.
    return status != nullptr ? status->commonRateValue : 0.0f;
}

namespace PlayerGameParamCalculatorDetail {

// Dash-ramp value i (0-4): PlayerCommonParam +152 + 4i times the load penalty of kind 39 + i.
zk_float32 DashRampValue(const PlayerGameParamCalculator& calculator, zk_uint32 i) {
    const void* row = PlayerCommonRow();
    if (row == nullptr) return 1.0f;
    // For i = 2 this reads +160 and asks for kind 41; a field of 6 and a reduction of 0.5 give 3.
    // Since the two are multiplied, a reduction of 0 makes the value 0.
    return F(row, 152 + 4 * i) * calculator.GetLoadReduction(kDashRampPenaltyKind + static_cast<zk_int32>(i));
}

}  // namespace PlayerGameParamCalculatorDetail

zk_float32 PlayerGameParamCalculator::GetPlayerCommonRateA() const {
    // Rates A to E are the ramp values 0 to 4 in that order.
    return PlayerGameParamCalculatorDetail::DashRampValue(*this, 0);
}

zk_float32 PlayerGameParamCalculator::GetPlayerCommonRateB() const {
    return PlayerGameParamCalculatorDetail::DashRampValue(*this, 1);
}

zk_float32 PlayerGameParamCalculator::GetPlayerCommonRateC() const {
    return PlayerGameParamCalculatorDetail::DashRampValue(*this, 2);
}

zk_float32 PlayerGameParamCalculator::GetPlayerCommonRateD() const {
    return PlayerGameParamCalculatorDetail::DashRampValue(*this, 3);
}

zk_float32 PlayerGameParamCalculator::GetPlayerCommonRateE() const {
    return PlayerGameParamCalculatorDetail::DashRampValue(*this, 4);
}

Vector4 PlayerGameParamCalculator::GetJumpVelocity(zk_float32 lo, zk_float32 hi, zk_float32 y) const {
    namespace D = PlayerGameParamCalculatorDetail;
    const void* move = GetMoveRow();
    const CharacterCtrl* owner = GetOwner();
    // Stays 0 without a move row or owner, which selects `lo`.
    zk_float32 m = 0.0f;
    if (move != nullptr && owner != nullptr) {
        const Vector4 p = GetProjectedVelocity();
        const zk_float32 f = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        const CharacterLockTargetCtrl* lock = owner->GetLockTargetCtrl();
        const bool locked = lock != nullptr && lock->GetLockedTarget() != nullptr;
        // A locked target switches to another pair of speed thresholds, so the same speed can give
        // a different push.
        m = locked ? D::Ramp(f, D::F(move, 132), D::F(move, 144)) : D::Ramp(f, D::F(move, 60), D::F(move, 72));
    }
    const Vector4 facing = GetForward();
    // With lo = 4, hi = 8, m = 0.5 and a stat factor of 0.9 the push is 5.4.
    const zk_float32 scale = GetStatFactor(D::kPushRateKind, 0.0f) * D::Lerp(lo, hi, m);
    // Only the horizontal parts follow the facing and the stat factor; the caller's y passes
    // through unchanged.
    return {facing.x * scale, y, facing.z * scale, 0.0f};
}
