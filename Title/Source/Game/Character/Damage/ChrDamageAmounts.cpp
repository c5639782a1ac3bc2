/*
 * Turns one hit into amounts and applies them to the defender. ReadDefender, ComputeAttackPower
 * and FillDefenceBlock prepare the defender's state, the attacker's side and the defences;
 * ComputeDamage combines them into a ChrDamageValues, and ApplyDamageValues hands that to the HP,
 * stamina, break, poise and build-up controllers. Parameter rows are read by byte offset through
 * ChrRowBytes, which answers 0 for a missing row or an offset outside it, so the formulas need no
 * row checks of their own. The factors pointer in the inputs has no such fallback and must be set.
 * The last part chooses hit effect materials and keeps running effects attached to a moving
 * matrix.
 */
#include "Title/Source/Game/Character/Damage/ChrDamageAmounts.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrHpCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Action/ChrStaminaCtrl.h"
#include "Title/Source/Game/Character/Status/ChrBreakGaugeCtrl.h"
#include "Title/Source/Game/Character/Status/ChrBuildUpCtrl.h"
#include "Title/Source/Game/Character/Status/ChrPoiseCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"

// The tables refuse rows shorter than what is read here, so a row found there can be handed over
// with the lengths of ChrDamageRowReads.
static_assert(ChrDamageRowReads::kDamageRowBytes <= DamageParamContainer::kDamageRowSize &&
                  ChrDamageRowReads::kControlRowBytes <= DamageParamContainer::kDamageCtrlRowSize,
              "damage and control rows must cover the amounts' reads");
// ReadDefender wraps the common and main rows with these fixed lengths without asking which table
// they came from, so both the Chr and the Enemy tables have to guarantee them.
static_assert(
    ChrDamageRowReads::kCommonRowBytes <= GetChrParamRequiredRowSize(ChrParamSlot::ChrCommonParam) &&
        ChrDamageRowReads::kCommonRowBytes <= GetChrParamRequiredRowSize(ChrParamSlot::EnemyCommonParam) &&
        ChrDamageRowReads::kCharacterRowBytes <= GetChrParamRequiredRowSize(ChrParamSlot::ChrParam) &&
        ChrDamageRowReads::kCharacterRowBytes <= GetChrParamRequiredRowSize(ChrParamSlot::EnemyParam),
    "character rows must cover the amounts' reads");

namespace ChrDamageAmountsDetail {

zk_float32 Clamp01(zk_float32 x) {
    // NaN stays out: a comparison with NaN fails both ways, so it falls to 0.
    if (x >= 1.0f) return 1.0f;
    if (x > 0.0f) return x;
    return 0.0f;
}

// The rate record's percentage i as a fraction; 1.0 without a record.
zk_float32 Rate(const ChrRateRecord* record, zk_int32 i) {
    // A stored 150 becomes 1.5. The index is not checked, so callers must stay inside the percent
    // array.
    return record ? static_cast<zk_float32>(record->percent[i]) * 0.01f : 1.0f;
}

// A float stored as an integer: saturated, NaN as 0, so a broken row can never make the
// conversion undefined.
zk_int32 ToInt(zk_float32 x) {
    return SaturateToInt32(x);
}

// Heading around the y axis in radians: 0 along +z, pi/2 along +x. Height is ignored.
zk_float32 Yaw(const Vector4& v) {
    return std::atan2(v.x, v.z);
}

}  // namespace ChrDamageAmountsDetail

// ---- ChrRowBytes

zk_uint8 ChrRowBytes::U8(zk_uint32 offset) const {
    // A null row or an offset past its end reads as 0; the wider reads below keep the same rule.
    return (data && offset < size) ? data[offset] : 0;
}

zk_uint16 ChrRowBytes::U16(zk_uint32 offset) const {
    // The offset is compared with size - 2 rather than offset + 2 with size, so a huge offset
    // cannot wrap round and pass. In a 10-byte row the last readable offset is 8; 9 would need a
    // byte past the end and gives 0.
    return (data && size >= 2 && offset <= size - 2) ? ZKUT::LoadLittleEndian16(data + offset) : 0;
}

zk_int32 ChrRowBytes::I32(zk_uint32 offset) const {
    return (data && size >= 4 && offset <= size - 4)
               ? static_cast<zk_int32>(ZKUT::LoadLittleEndian32(data + offset))
               : 0;
}

// Reads the four bytes as an integer and copies the bits, since a pointer cast would break the
// aliasing and alignment rules. An out-of-range read gives bits 0, which is 0.0. A NaN stored in
// the row passes through, so users of the value have to cope with it.
zk_float32 ChrRowBytes::F32(zk_uint32 offset) const {
    const zk_uint32 bits = static_cast<zk_uint32>(I32(offset));
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// ---- ChrDamageFactors

ChrDamageFactors::~ChrDamageFactors() = default;

// The base class answers are chosen to drop out of the formulas: factors and divisors of 1 change
// nothing, and a guard stability or poise damage of 0 takes off or adds nothing.
zk_float32 ChrDamageFactors::GetBuildUpFactor(zk_int32) const {
    return 1.0f;
}
zk_float32 ChrDamageFactors::GetBuildUpDivisor(zk_int32) const {
    return 1.0f;
}
zk_float32 ChrDamageFactors::GetGuardStability(zk_int32) const {
    return 0.0f;
}
zk_float32 ChrDamageFactors::GetPoiseDamage(zk_float32) const {
    return 0.0f;
}
zk_float32 ChrDamageFactors::GetBackShieldFactor() const {
    return 1.0f;
}
// One shared instance, built on the first call and never owned by the caller.
const ChrDamageFactors& ChrDamageFactors::Neutral() {
    static const ChrDamageFactors neutral;
    return neutral;
}

// ---- ChrDamageAmounts

zk_float32 ChrDamageAmounts::GetAttackKindRate(const ChrDamageInputs& in) {
    // The kind is a signed byte, so negative values also take the default of 1.0. A missing
    // control row reads as kind 0, and a missing common row makes kinds 0 to 2 return 0, which
    // removes attack kind 0 from the sum in SumDamage.
    switch (in.controlRow.I8(0)) {
        case 0:
            return in.commonRow.F32(624);
        case 1:
            return in.commonRow.F32(628);
        case 2:
            return in.commonRow.F32(632);
        default:
            return 1.0f;
    }
}

// Copies what the later formulas need, so it has to run before the damage is applied: currentHp
// must be the HP before the hit. A null defender leaves the inputs untouched. The HP controller is
// used without a null test, so a defender must have one.
void ChrDamageAmounts::ReadDefender(ChrDamageInputs& in, CharacterCtrl* defender) {
    if (!defender) return;
    in.commonRow = ChrRowBytes(defender->GetCommonRow(), ChrDamageRowReads::kCommonRowBytes);
    in.characterRow = ChrRowBytes(defender->GetMainRow(), ChrDamageRowReads::kCharacterRowBytes);
    const ChrHpCtrl* hp = defender->GetHpCtrl();
    in.currentHp = hp->GetHp();
    in.maxHp = hp->GetHpMax();
    // Without a status record these three inputs keep the values they had before the call.
    if (const ChrStatusRecord* status = defender->GetStatusRecord()) {
        in.down = status->requestCounters[kCounterDown] != 0;
        in.onLadder = status->GetStatusFlag(ChrStatusFlag::LadderAttached);
        in.guardSide = status->guardSide;
    }
}

// Fills the attacker's half of the calculation, which the Compute functions later read by slot.
// Several slots bundle many multipliers into one number, so a new multiplier belongs in the slot
// whose consumer it should affect.
void ChrDamageAmounts::ComputeAttackPower(ChrAttackPower& out, const ChrDamageInputs& in,
                                          const ChrAttackPowerInputs& hit) {
    using ChrDamageAmountsDetail::Rate;
    out = ChrAttackPower{};
    for (zk_int32 i = 0; i < 5; ++i)
        out[ChrAttackPower::kAttack + i] = hit.attack[i] * hit.powerScale * hit.attackFactors[i];
    // Direct damage skips powerScale here, and SumDamage adds it after its own multipliers, so
    // defence, guard and distance do not change it.
    out[ChrAttackPower::kDirect] = hit.direct * hit.attackFactors[5];
    for (zk_int32 i = 0; i < 7; ++i) {
        out[ChrAttackPower::kBuildUp + i] =
            hit.powerScale * hit.buildUps[i] * in.factors->GetBuildUpFactor(i);
    }
    // The row holds a percentage: 50 halves the penetration values. ComputeBuildups reads offsets
    // 6 to 12 from kPenetration while the first loop writes 0 to 7, so it depends on the order of
    // the slots that follow.
    const zk_float32 rateScale = in.controlRow.F32(8) * 0.01f;
    for (zk_int32 i = 0; i < 8; ++i) out[ChrAttackPower::kPenetration + i] = hit.penetration[i] * rateScale;
    for (zk_int32 i = 0; i < 5; ++i) out[ChrAttackPower::kFurther + i] = hit.further[i] * rateScale;
    out[ChrAttackPower::kStaminaAttack] = static_cast<zk_float32>(in.damageRow.U16(36));
    out[ChrAttackPower::kBreakAttack] = hit.breakValue * hit.rootBreakFactor * Rate(hit.attackerRates, 2) *
                                        Rate(in.rateRecord, 1) *
                                        static_cast<zk_float32>(in.controlRow.U16(20));
    out[ChrAttackPower::kPoiseBonus] = static_cast<zk_float32>(hit.poiseBonus);
    out[ChrAttackPower::kAttackerPoiseFactor] = hit.attackerPoiseFactor;

    zk_float32 a = hit.rootIsMapEntity ? in.characterRow.F32(232) : hit.actionFactor;
    if (hit.f170) a *= in.commonRow.F32(620);
    zk_float32 defenceScale = hit.damageTakenMultiplier * a;
    // The multiplier applies at or below the threshold: with a threshold of 30, 30.0 counts as low
    // and 30.5 does not. The negated comparison also lets a NaN percentage count as low.
    if (hit.hasHpHolder && !(hit.hpPercent > static_cast<zk_float32>(hit.lowHpThreshold))) {
        defenceScale *= hit.lowHpMultiplier;
    }
    out[ChrAttackPower::kWeaponTypeRate] =
        hit.weaponTypeRate * hit.speedFactor * defenceScale * Rate(hit.attackerRates, 0);
    out[ChrAttackPower::kCarried] = hit.carried[0];
    out[ChrAttackPower::kCarried + 1] = hit.carried[1];
    out[ChrAttackPower::kStaminaScale] =
        Rate(hit.attackerRates, 1) * hit.rootBreakFactor * Rate(in.rateRecord, 0) * hit.staminaScale;
    out[ChrAttackPower::kStaminaWeight] = hit.staminaWeight;
    // Stored as 1 or 0 because the block holds floats; BuildHitEffectRequest turns it back into a
    // flag.
    out[ChrAttackPower::kChance] = (hit.staggerByte && hit.chanceSuccess) ? 1.0f : 0.0f;
    // Only the pointer is copied, so the rate record has to outlive the attack power.
    out.rateRecord = in.rateRecord;
}

// Gives a unit vector that for kinds 0 and 1 points from in.position towards the source. When the
// data for a kind is missing, or the kind is unknown, the facing is used instead.
Vector4 ChrDamageAmounts::GetAttackDirection(const ChrRowBytes& damageRow, zk_int32 kind,
                                             const ChrAttackDirectionInputs& in) {
    constexpr zk_float32 kRadiansPerDegree = 0.017453292f;
    constexpr zk_float32 kPitchLimit = 1.5550884f;
    Vector4 d = in.facing;
    switch (kind) {
        case 0:
        case 1: {
            const bool has = kind == 0 ? in.hasRootOwner : in.hasAttacker;
            const Vector4& to = kind == 0 ? in.rootOwnerPosition : in.attackerPosition;
            if (has) d = {to.x - in.position.x, to.y - in.position.y, to.z - in.position.z, 0.0f};
            break;
        }
        case 2: {
            if (!in.hasRootOwner) break;
            // The half turn makes the result point back against the owner's facing. With a row yaw
            // of 0 and a facing of (0, 0, 1), the horizontal part becomes (0, 0, -1).
            const zk_float32 yaw = (static_cast<zk_float32>(damageRow.I16(68)) + 180.0f) * kRadiansPerDegree;
            zk_float32 pitch = -static_cast<zk_float32>(damageRow.I8(70)) * kRadiansPerDegree;
            // The signed byte can hold up to 127 degrees. The limit, about 89.1 degrees, keeps the
            // cosine positive, so the horizontal part neither vanishes nor flips to the other
            // side.
            if (pitch > kPitchLimit) pitch = kPitchLimit;
            if (pitch < -kPitchLimit) pitch = -kPitchLimit;
            const Vector4& f = in.rootOwnerFacing;
            const zk_float32 c = std::cos(yaw);
            const zk_float32 s = std::sin(yaw);
            Vector4 h = {f.x * c + f.z * s, 0.0f, f.z * c - f.x * s, 0.0f};
            // The turn drops the facing's height, so a tilted facing leaves a shorter vector that
            // must be scaled back to 1. A vertical facing leaves 0 and is not divided.
            const zk_float32 length = std::sqrt(h.x * h.x + h.z * h.z);
            if (length > 0.0f) {
                h.x /= length;
                h.z /= length;
            }
            d = {h.x * std::cos(pitch), std::sin(pitch), h.z * std::cos(pitch), 0.0f};
            break;
        }
        case 3: {
            const Vector4& v = in.secondDirection;
            // An all-zero second direction counts as absent and lets the hit direction take over.
            // The second direction is reversed, the hit direction is used as it stands.
            if (in.hasSecondDirection && (v.x != 0.0f || v.y != 0.0f || v.z != 0.0f)) {
                d = {-v.x, -v.y, -v.z, 0.0f};
            } else if (in.hasDirection) {
                d = in.hitDirection;
            }
            break;
        }
        default:
            break;
    }
    d.w = 0.0f;
    const zk_float32 length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Two equal positions give a zero vector, which is returned as it is, so callers cannot rely
    // on length 1 in that case.
    if (length > 0.0f) {
        d.x /= length;
        d.y /= length;
        d.z /= length;
    }
    return d;
}

// Sums five attack kinds after defence, guard and cut rate, then scales the sum. Attack 100
// against defence 40 leaves 60; a guard cut of 0.5 and a cut rate of 0.2 leave 0.5 * 0.8 of it, so
// 24 with the other factors at 1.
zk_int32 ChrDamageAmounts::SumDamage(ChrDamageValues& out, const ChrDamageInputs& in,
                                     const ChrAttackPower& power, const ChrDefenceBlock& defence) {
    using ChrDamageAmountsDetail::Clamp01;
    const zk_float32 minimum = static_cast<zk_float32>(in.damageRow.U8(24));
    const zk_float32 rowScale = in.damageRow.F32(28);
    zk_float32 sum = 0.0f;
    for (zk_int32 i = 0; i < 5; ++i) {
        const zk_float32 a = power[ChrAttackPower::kAttack + i];
        // The row's minimum protects only kinds the attack really has. With a minimum of 10,
        // attack 100 against defence 95 counts as 10, while a kind with attack 0 stays at 0.
        const zk_float32 floor = a > 0.0f ? minimum : 0.0f;
        const zk_float32 over = a - defence[ChrDefenceBlock::kDefence + i];
        const zk_float32 base = over > floor ? over : floor;
        // Penetration weakens the guard, not the defence: at 1.0 the guard cut disappears, at 0 it
        // counts in full.
        const zk_float32 g = Clamp01((1.0f - power[ChrAttackPower::kPenetration + i]) *
                                     defence[ChrDefenceBlock::kGuardCutRate + i]);
        const zk_float32 f = Clamp01(1.0f - g);
        const zk_float32 c = Clamp01(1.0f - defence[ChrDefenceBlock::kCutRate + i]);
        zk_float32 r = c * f;
        if (i == 0) r *= GetAttackKindRate(in);
        // The divisor must not be 0; nothing here tests it.
        out.kinds[i] = r * base / in.defenceDivisors[i] * rowScale * power[ChrAttackPower::kCarried];
        sum += out.kinds[i];
    }
    out.kinds[5] = power[ChrAttackPower::kDirect];

    // A non-zero byte makes the hit cost exactly the current HP. The return comes after the loop
    // so that the kinds are still filled, though they need not add up to the result.
    if (in.controlRow.U8(19) != 0) return in.currentHp;

    const zk_float32 a =
        in.attackScaleActive ? in.damageRow.F32(32) * power[ChrAttackPower::kCarried + 1] : 1.0f;
    zk_float32 c = 1.0f;
    if (in.remote) {
        // Indexed by attack kind, and the offsets are not in ascending order: kind 1 reads 852 and
        // kind 2 reads 848. Kinds outside 0 to 3 keep the rate 1.0.
        static constexpr zk_uint32 kRemoteRates[4] = {844, 852, 848, 856};
        const zk_int8 kind = in.controlRow.I8(0);
        if (kind >= 0 && kind < 4) c = in.commonRow.F32(kRemoteRates[kind]);
    }
    const zk_float32 d = ChrDamageAmountsDetail::Rate(in.rateRecord, 1);
    // A row value of 0.5 with a distance factor of 40 gives 1 + 0.5 * 40 * 0.01 = 1.2.
    const zk_float32 distance = 1.0f + in.controlRow.F32(172) * in.distanceFactor * 0.01f;
    const zk_float32 total =
        distance * (power[ChrAttackPower::kWeaponTypeRate] * sum * a * c * d) + out.kinds[5];
    return ChrDamageAmountsDetail::ToInt(total);
}

// Works like SumDamage but without a minimum, so defence can bring a build-up to 0. The offset of
// 6 skips the damage kinds ahead of the build-ups. Power 80 against defence 30 leaves 50; a cut
// rate of 0.1 and a guard cut of 0.5 make it 22.5 before rate and divisor.
void ChrDamageAmounts::ComputeBuildups(zk_float32 (&out)[7], const ChrDamageInputs& in,
                                       const ChrAttackPower& power, const ChrDefenceBlock& defence) {
    using ChrDamageAmountsDetail::Clamp01;
    const zk_float32 s = ChrDamageAmountsDetail::Rate(in.rateRecord, 2);
    for (zk_int32 i = 0; i < 7; ++i) {
        const zk_float32 over =
            power[ChrAttackPower::kBuildUp + i] - defence[ChrDefenceBlock::kDefence + 6 + i];
        const zk_float32 base = over > 0.0f ? over : 0.0f;
        const zk_float32 e = Clamp01((1.0f - power[ChrAttackPower::kPenetration + 6 + i]) *
                                     defence[ChrDefenceBlock::kGuardCutRate + 6 + i]);
        out[i] = Clamp01(1.0f - defence[ChrDefenceBlock::kCutRate + 6 + i]) * Clamp01(1.0f - e) * s * base /
                 in.factors->GetBuildUpDivisor(i);
    }
}

zk_float32 ChrDamageAmounts::ComputeStaminaDamage(const ChrDamageInputs& in, const ChrAttackPower& power) {
    // Stamina is lost if the control row asks for it, the hit was guarded or the defender is on a
    // ladder; one of the three is enough.
    if (in.controlRow.U8(22) == 0 && in.guardResult != 2 && !in.onLadder) return 0.0f;
    zk_float32 k = 1.0f;
    // A set guard side decides before the guard result does, so stability also counts on hits that
    // were not guarded. A stability of 0.6 leaves 0.4 of the damage; above 1 the result turns
    // negative, which ApplyDamageValues ignores.
    if (in.guardSide != 0) {
        k = 1.0f - in.factors->GetGuardStability(in.guardSide == 2 ? -2 : -1);
    } else if (in.guardResult == 2) {
        k = 1.0f - in.factors->GetGuardStability(-2);
    }
    return ChrDamageAmountsDetail::Rate(in.rateRecord, 3) * k * power[ChrAttackPower::kStaminaAttack] *
           power[ChrAttackPower::kStaminaScale];
}

zk_float32 ChrDamageAmounts::ComputeBreakDamage(const ChrDamageInputs& in, const ChrAttackPower& power) {
    if (in.reactionKind != 0) return 0.0f;
    return power[ChrAttackPower::kBreakAttack] * ChrDamageAmountsDetail::Rate(in.rateRecord, 5);
}

zk_float32 ChrDamageAmounts::ComputePoiseDamage(const ChrDamageInputs& in, const ChrAttackPower& power,
                                                const ChrDamageValues& values) {
    // Only a hit taken unguarded costs poise. The bonus reads values.totalDamage, so SumDamage
    // must have filled it first.
    if (in.guardResult != 1) return 0.0f;
    const zk_float32 bonus = power[ChrAttackPower::kPoiseBonus] +
                             in.factors->GetPoiseDamage(static_cast<zk_float32>(values.totalDamage));
    return (in.controlRow.F32(160) * power[ChrAttackPower::kAttackerPoiseFactor] + bonus) *
           ChrDamageAmountsDetail::Rate(in.rateRecord, 4);
}

void ChrDamageAmounts::FillDefenceBlock(ChrDefenceBlock& out, const ChrGameParamCalculator* calculator,
                                        const ChrDamageInputs& in, const zk_float32* guardCutRates) {
    // Clearing first means a null calculator gives no defence and no cut rate, and an unguarded
    // hit has a guard cut of 0. The guard array needs kChrDamageTypeCount entries.
    out = ChrDefenceBlock{};
    if (calculator) {
        zk_float32 block[kChrDamageTypeCount];
        calculator->GetDefenceBlock(block, in.controlRow.I8(0));
        for (zk_int32 i = 0; i < kChrDamageTypeCount; ++i) out[ChrDefenceBlock::kDefence + i] = block[i];
        // Reuses the same buffer, so the defences must be copied out before this call.
        calculator->GetCutRateBlock(block);
        for (zk_int32 i = 0; i < kChrDamageTypeCount; ++i) out[ChrDefenceBlock::kCutRate + i] = block[i];
    }
    if (in.guardResult == 2 && guardCutRates) {
        for (zk_int32 i = 0; i < kChrDamageTypeCount; ++i)
            out[ChrDefenceBlock::kGuardCutRate + i] = guardCutRates[i];
    }
}

void ChrDamageAmounts::ComputeDamage(ChrDamageValues& out, const ChrDamageInputs& in,
                                     const ChrAttackPower& power, ChrDefenceBlock defence) {
    // A cut rate of 1 brings the five attack kinds to 0; direct damage and build-ups still come
    // through. The defence block is taken by value so that this does not reach the caller's copy.
    if (in.backShield) {
        for (zk_int32 i = 0; i < 5; ++i) defence[ChrDefenceBlock::kCutRate + i] = 1.0f;
    }
    out.totalDamage = SumDamage(out, in, power, defence);
    ComputeBuildups(out.buildUps, in, power, defence);
    const zk_float32 distance = in.distanceFactor * 0.01f;
    const zk_float32 stamina = ComputeStaminaDamage(in, power);
    // Adds the distance share on top: 100 stamina with a row value of 0.5 and a distance factor of
    // 40 becomes 100 + 100 * 0.5 * 0.4 = 120. Break and poise follow the same form with their own
    // row values.
    out.stamina = stamina + stamina * in.controlRow.F32(176) * distance;
    const zk_float32 breakDamage = ComputeBreakDamage(in, power);
    out.breakMeter = breakDamage + breakDamage * in.controlRow.F32(180) * distance;
    const zk_float32 poise = ComputePoiseDamage(in, power, out);
    out.poise = poise + poise * in.controlRow.F32(184) * distance;
    out.equipment = static_cast<zk_float32>(in.damageRow.U16(38)) * power[ChrAttackPower::kStaminaWeight];
    out.effective = IsHitEffective(in) ? 1 : 0;
}

// The order of the tests decides: a remote hit always counts, then the no-damage state blocks
// unless the row's bit overrides it, and only then can another row bit let the hit reach a
// defender who is down.
bool ChrDamageAmounts::IsHitEffective(const ChrDamageInputs& in) {
    if (in.remote) return true;
    if (in.inNoDamageState && (in.damageRow.U8(101) & 0x2) == 0) return false;
    if ((in.damageRow.U8(64) & 0x1) != 0) return true;
    return !in.down;
}

bool ChrDamageAmounts::ShouldApplyValues(zk_int32 guardResult, const ChrDamageValues& values,
                                         bool operatorFlag) {
    // Of the results 0 to 5, only 1, 2 and 4 go on to the remaining tests.
    if (guardResult == 0 || guardResult == 3 || guardResult == 5) return false;
    return values.effective != 0 && operatorFlag;
}

// A killing hit is an overkill when the damage beyond the remaining HP reaches a percentage of the
// maximum. With 1000 maximum HP, 50 percent and 100 HP left, 600 damage is enough and 599 is not.
bool ChrDamageAmounts::CheckOverkill(zk_int32 damage, zk_int32 hp, const ChrDamageInputs& in) {
    if (in.remote || damage < hp) return false;
    const zk_float32 percent = in.characterRow.F32(296);
    // Written as a negation so that NaN switches overkill off just as a negative percentage does.
    if (!(percent >= 0.0f)) return false;
    const zk_float32 margin = percent * 0.01f * static_cast<zk_float32>(in.maxHp);
    // Widened to 64 bits because the difference of two 32-bit values can overflow.
    return static_cast<zk_int64>(damage) - hp >= ChrDamageAmountsDetail::ToInt(margin);
}

// Grows from 0 when both vectors share a heading to 1 at kTurnBlendDegrees or more, regardless of
// the side of the turn.
zk_float32 ChrDamageAmounts::GetTurnBlend(const Vector4& stored, const Vector4& facing) {
    constexpr zk_float32 kPi = 3.14159265f;
    zk_float32 diff = ChrDamageAmountsDetail::Yaw(stored) - ChrDamageAmountsDetail::Yaw(facing);
    // Two yaws differ by at most a full turn, so one correction is enough: 170 and -170 degrees
    // differ by 340, which becomes -20.
    if (diff > kPi) diff -= 2.0f * kPi;
    if (diff < -kPi) diff += 2.0f * kPi;
    return InverseLerpClamped(0.0f, kTurnBlendDegrees, RadiansToDegrees(std::fabs(diff)));
}

// ---- Application

void ChrDamageApply::ApplyDamageValues(ChrDamageApplyResult& result, const ChrDamageValues& values,
                                       const ChrDamageInputs& in, bool attackerColumn3,
                                       const ChrDamageTargets& targets) {
    // Judged from the HP stored in the inputs, not from the HP controller, which changes below.
    // Null targets are skipped, so a character may lack some of these controllers.
    result.overkill = ChrDamageAmounts::CheckOverkill(values.totalDamage, in.currentHp, in);
    result.attackerColumn3 = attackerColumn3;
    if (targets.hp) targets.hp->ApplyDamage(values.totalDamage);
    if (targets.status) {
        targets.status->lastDamage = values.totalDamage;
        targets.status->damagedByte = 1;
    }
    if (values.stamina > 0.0f && targets.stamina) {
        targets.stamina->Consume(values.stamina, ChrStaminaCtrl::kKindEveryone);
    }
    if (values.breakMeter > 0.0f && targets.breakAllowed && targets.breakGauge) {
        ChrBreakGaugeCtrl& gauge = *targets.breakGauge;
        gauge.ApplyDamage(values.breakMeter);
        // Tested after the damage so that the hit that empties the gauge also breaks it. An immune
        // target still loses gauge, and an already broken one is not broken again.
        if (gauge.GetValue() <= 0.0f && !targets.breakImmune && !gauge.IsMarkedBroken()) gauge.SetBroken();
    }
    if (values.poise > 0.0f && targets.poise) targets.poise->ApplyDamage(values.poise);
    if (targets.buildUps) {
        // The table fixes the order in which build-ups arrive, and its entries also index the
        // seven values.
        for (const zk_int32 kind : kBuildUpOrder) targets.buildUps->Accumulate(kind, values.buildUps[kind]);
    }
}

void ChrDamageApply::ApplyEquipmentDamage(ChrEquipDamageRecord* record, const ChrDamageInputs& in,
                                          const ChrDamageValues& values) {
    if (!record || record->IsBusy()) return;
    zk_float32 value = values.equipment;
    // A back shield hit goes through the record's own conversion before TakeDamage receives it.
    if (in.backShield) value = record->ConvertBackShield(value * in.factors->GetBackShieldFactor());
    record->TakeDamage(value, in.guardResult);
}

// ---- Hit effects

void ChrHitEffects::GetDefenderMaterials(zk_int32 (&out)[4], const ChrMaterialInputs& in) {
    // Slots 0 and 1 come from attribute words 3 and 5, slot 2 is the material used for guarded
    // hits, and slot 3 is 0 on both paths. A non-zero override replaces the first three.
    out[3] = 0;
    if (in.overrideWord != 0) {
        out[0] = out[1] = out[2] = in.overrideWord;
        return;
    }
    const auto word = [&in](zk_int32 i) {
        // A positive word 9 stands in for whichever word was asked for.
        return in.attributeWords[9] > 0 ? in.attributeWords[9] : in.attributeWords[i];
    };
    out[0] = word(3);
    out[1] = word(5);
    if (in.hasEquipment) {
        // Only a negative material falls back to 1; 0 is kept as a valid value.
        out[2] = in.guardWeaponMaterial >= 0 ? in.guardWeaponMaterial : 1;
    } else {
        out[2] = word(8);
    }
}

void ChrHitEffects::BuildHitEffectRequest(ChrHitEffectRequest& out, const ChrDamageInputs& in,
                                          const ChrAttackPower& power, const zk_int32 (&materials)[4],
                                          zk_int32 actionKind, zk_uint8 kill) {
    out = ChrHitEffectRequest{};
    out.effectRow = in.damageRow.I32(80);
    out.effectKind = in.damageRow.U8(79);
    out.attackKind = in.controlRow.I8(0);
    // Kinds 2 and 3 use the guard material and set the guard flag; the others use slot 1. Only the
    // default case takes the second material from slot 0.
    switch (actionKind) {
        case 2:
        case 3:
            out.material = materials[2];
            if (actionKind == 3 && (out.material == 8 || out.material == 9)) out.material = 1;
            out.guardFlag = 1;
            out.secondMaterial = 1;
            break;
        case 4:
            out.material = materials[1];
            out.secondMaterial = 1;
            break;
        default:
            out.material = materials[1];
            out.secondMaterial = materials[0];
            break;
    }
    out.materialByte = in.backShield ? 2 : static_cast<zk_uint8>(materials[3]);
    out.chance = power[ChrAttackPower::kChance] != 0.0f ? 1 : 0;
    out.kill = kill;
}

// Picks the strongest of attack kinds 1 to 4 whose code is not already current, or -1 if none is
// above 0. On a tie the lower kind wins: powers 0, 30, 30, 10 give 16, or 15 when 16 is current.
zk_int32 ChrHitEffects::PickExtraEffectCode(const ChrAttackPower& power, zk_int32 current) {
    static constexpr zk_int32 kCodes[5] = {-1, 18, 16, 15, 17};
    zk_int32 best = -1;
    zk_float32 bestValue = 0.0f;
    for (zk_int32 kind = 1; kind <= 4; ++kind) {
        if (kCodes[kind] == current) continue;
        const zk_float32 v = power[ChrAttackPower::kAttack + kind];
        if (v > bestValue) {
            bestValue = v;
            best = kCodes[kind];
        }
    }
    return best;
}

// ---- ChrKeptHitEffects

ChrKeptHitEffects::~ChrKeptHitEffects() {
    ReleaseAll();
}

void ChrKeptHitEffects::Add(FX4CG::FXCGSfxCtrl&& handle, const Vector4& localPoint) {
    // Entries stay in the order they were added, so index 0 is the oldest and gives way when the
    // store is full.
    if (m_count == kCapacity) RemoveAt(0);
    m_entries[m_count].handle = handle;
    m_entries[m_count].local = localPoint;
    ++m_count;
    // The named parameter is copied above, not moved from, so the caller's handle is cleared here
    // to leave the store as the holder.
    handle = FX4CG::FXCGSfxCtrl();
}

// Shifts the later entries down to keep their order, then resets the freed last slot, which would
// otherwise go on holding a copy of a handle. The index must be below m_count.
void ChrKeptHitEffects::RemoveAt(zk_int32 i) {
    for (zk_int32 j = i; j + 1 < m_count; ++j) m_entries[j] = m_entries[j + 1];
    --m_count;
    m_entries[m_count].handle = FX4CG::FXCGSfxCtrl();
    m_entries[m_count].local = {};
}

void ChrKeptHitEffects::Update(const Matrix44& world) {
    // The index advances only for kept entries, because a removal moves the next one into the same
    // place.
    for (zk_int32 i = 0; i < m_count;) {
        FX4CG::FXCGSfxCtrl& handle = m_entries[i].handle;
        if (!handle.IsEmitting()) {
            RemoveAt(i);
            continue;
        }
        const Vector4& p = m_entries[i].local;
        Matrix44 placed = world;
        // Carries the local point through the matrix, whose translation is row 3, so the effect
        // follows the point while keeping the rotation of the world matrix.
        placed.row[3] = Vector4{
            p.x * world.row[0].x + p.y * world.row[1].x + p.z * world.row[2].x + world.row[3].x,
            p.x * world.row[0].y + p.y * world.row[1].y + p.z * world.row[2].y + world.row[3].y,
            p.x * world.row[0].z + p.y * world.row[1].z + p.z * world.row[2].z + world.row[3].z, 1.0f};
        Matrix34 m;
        Matrix34::FromMatrix44(&m, &placed);
        handle.SetMatrix(m);
        ++i;
    }
}

// Removing from the end avoids shifting, and RemoveAt lowers the count that ends the loop.
void ChrKeptHitEffects::ReleaseAll() {
    while (m_count > 0) RemoveAt(m_count - 1);
}
