/*
 * Works out weapon and armour figures from raw parameter rows: stat shortfalls, reinforced values,
 * scaling bonuses, the weapon rating and guard values. Callers pass in the rows, which are read by
 * byte offset, while the shared rows (lack of stats, stats affect, dual wielding, common) are
 * looked up through the game world's character manager. Damage and guard figures travel as
 * ten-slot vectors that one function fills and later ones adjust, scale and clamp. Shortfalls are
 * computed first, then turned into a factor that lowers the rating and guard results. Nothing is
 * kept between calls, and a null row gives a neutral result such as 0.
 */
#include "Title/Source/Game/Character/Equip/EquipQueries.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/ChrEffectLink.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/FrontEnd/FeMenuQueries.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"

namespace EquipQueriesDetail {
using DamageRowFields::F32;
using DamageRowFields::I32;
using DamageRowFields::U8;

zk_int16 I16(const void* row, zk_size_t at) {
    return static_cast<zk_int16>(ZKUT::LoadLittleEndian16(static_cast<const zk_uint8*>(row) + at));
}
// Tests neither null nor bounds, so the caller has to check the row first and pass an offset that
// lies inside it.
zk_uint16 U16(const void* row, zk_size_t at) {
    return ZKUT::LoadLittleEndian16(static_cast<const zk_uint8*>(row) + at);
}

// Null while there is no game world, so each caller tests the result before asking it for a row.
const CharacterManager* Characters() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}

// The character's 16-bit attribute n as its attribute record holds it; only characters with a
// player's game data carry one, every other character has 0.
zk_int16 Attribute(const CharacterCtrl* character, zk_int32 n) {
    // The cast away from const only satisfies CastFrom; the character is just read here.
    const PlayerCtrl* player = PlayerCtrl::CastFrom(const_cast<CharacterCtrl*>(character));
    const PlayerGameData* data = player != nullptr ? player->GetGameData() : nullptr;
    return data != nullptr ? PlayerGameData::ShortArray::GetAfterHeader(*data, n) : 0;
}

zk_float32 Clamp01(zk_float32 v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Nine values from the row's offset, widened to ten: 0..6 stay, 7 is 0, 7 and 8 move to 8 and 9.
void Widen(const void* row, zk_uint32 offset, EquipValues& out) {
    for (zk_int32 k = 0; k < 7; ++k) out[k] = F32(row, offset + 4u * static_cast<zk_uint32>(k));
    out[7] = 0.0f;
    out[8] = F32(row, offset + 28u);
    out[9] = F32(row, offset + 32u);
}
// The target slot of value k when nine row values go into ten slots: 6 stays 6, 7 becomes 8 and 8
// becomes 9. Slot 7 is never hit, so callers zero the vector beforehand.
zk_int32 WidenedIndex(zk_int32 k) { return k < 7 ? k : k + 1; }

// The ratio of a level to the row's maximum level, clamped to 0..1; with a maximum of 0 a level
// above 0 counts as the whole way (1), any other as none (0).
zk_float32 LevelRatio(zk_int32 level, zk_uint8 maximum) {
    if (maximum == 0) return level > 0 ? 1.0f : 0.0f;
    // Level 3 of a maximum of 10 gives 0.3; a negative level gives 0 and a level above the maximum
    // gives 1, so interpolation never runs past the row's end values.
    return Clamp01(static_cast<zk_float32>(level) / static_cast<zk_float32>(maximum));
}

// The reinforce row holds one rating bonus per level at 116 + 4 * level; its 232 bytes hold the
// bonuses of levels 0..28.
constexpr zk_int32 kRatingBonusLevels = 29;

// Bytes of the weapon row's requirements for attributes 4..7.
constexpr zk_uint32 kWeaponRequirement[4] = {24, 26, 28, 30};
// Same attribute order as the weapon table. SumShortfalls relies on entry 0 belonging to attribute
// 4, the one that can be halved.
constexpr zk_uint32 kArmourRequirement[4] = {44, 46, 48, 50};

// The four shortfalls of attributes 4..7 against the row's requirements at the given bytes summed
// into the three clamped totals.
EquipQueries::EquipShortfalls SumShortfalls(const void* row, const PlayerGameData* attributes, const zk_uint32 (&at)[4],
                              bool halveStrength) {
    EquipQueries::EquipShortfalls out;
    // Without a row or attributes the totals keep the values they are constructed with.
    if (row == nullptr || attributes == nullptr) return out;
    zk_float32 s[4];
    for (zk_int32 i = 0; i < 4; ++i) {
        zk_uint16 requirement = U16(row, at[i]);
        // Integer division rounds down, so a requirement of 25 becomes 12. Only attribute 4 is
        // affected.
        if (i == 0 && halveStrength) requirement = static_cast<zk_uint16>(requirement / 2);
        s[i] = EquipQueries::Shortfall(PlayerGameData::ShortArray::GetAfterHeader(*attributes, 4 + i), requirement);
    }
    // Each total is clamped by itself after summing. Shortfalls of 0.5, 0.25, 0.5 and 0 give 1 for
    // all four (from 1.25), 0.75 for 4 and 5, and 0.5 for 6 and 7, so the total for all is not
    // always the sum of the other two.
    out.all = Clamp01(s[0] + s[1] + s[2] + s[3]);
    out.of45 = Clamp01(s[0] + s[1]);
    out.of67 = Clamp01(s[2] + s[3]);
    return out;
}

const PlayerGameData* AttributesOf(const CharacterCtrl* character) {
    return PlayerCtrl::GameDataOf(character);
}

// The custom attribute row of an attribute byte; null from 10 on (such bytes arrive from peers).
const zk_uint8* CustomRow(zk_int32 attribute) {
    // Byte 0 of the row is used as the slot that ApplyAttributeConversion raises, byte 1 as the
    // amount GetStatsAffectRow adds to the stats row id.
    return attribute >= 0 && attribute < 10 ? GetCustomAttributeRow(static_cast<zk_uint32>(attribute)) : nullptr;
}

// The scaling coefficients of a stats row: the floats at 0, 4, 8, 12, 16, 20 and 32. The row's
// layout has no per-level coefficients, so the level is not read: every level gets the same ones.
struct StatsCoefficients {
    // In the order of the bonuses in ComputeGuardValues: attributes 4, 5, 6 and 7, then the mean
    // of 6 and 7, then the smaller of the two.
    zk_float32 values[6] = {};
    // Takes the place of values[2] when byte 1 of the custom attribute row is 8.
    zk_float32 alternative = 0.0f;
};
bool GetStatsAffectCoefficients(const void* statsRow, zk_int32 level, StatsCoefficients& out) {
    (void)level;
    if (statsRow == nullptr) return false;
    for (zk_uint32 i = 0; i < 6; ++i) out.values[i] = F32(statsRow, 4 * i);
    out.alternative = F32(statsRow, 32);
    return true;
}
}  // namespace EquipQueriesDetail

namespace EquipQueries {
using namespace EquipQueriesDetail;

// Byte 53 of the type row decides: 1, 2 and 3 take ammunition, any other value does not.
bool TakesAmmunition(const void* typeRow) {
    if (typeRow == nullptr) return false;
    const zk_uint8 kind = U8(typeRow, 53);
    return kind >= 1 && kind <= 3;
}

// The permission row holds one byte per type, and types run in tens from 0 to 240. Type 120
// therefore reads byte 12, while 125 or 250 is refused before the row is touched.
bool IsDualWieldingPermitted(zk_int32 type, const void* permissionRow) {
    if (type < 0 || type > 240 || type % 10 != 0 || permissionRow == nullptr) return false;
    return U8(permissionRow, static_cast<zk_size_t>(type / 10)) != 0;
}

// The right weapon's type picks the permission row and the left weapon's type picks the byte in
// it. A pair that is not permitted, or a missing row, gives 2. A permitted pair gives 5 when the
// right type is the lower number and 6 otherwise, equal types included.
zk_int32 PairHoldStyle(const void* leftTypeRow, const void* rightTypeRow) {
    if (leftTypeRow == nullptr || rightTypeRow == nullptr) return 2;
    const CharacterManager* characters = Characters();
    const zk_int32 leftType = I32(leftTypeRow, 56);
    const zk_int32 rightType = I32(rightTypeRow, 56);
    const void* permission = characters != nullptr ? characters->GetDualWieldingPermissionParam(rightType) : nullptr;
    if (!IsDualWieldingPermitted(leftType, permission)) return 2;
    return rightType < leftType ? 5 : 6;
}

// The missing part of the requirement as a fraction: stat 15 against 20 gives 0.25, and stat 20 or
// more gives 0. A requirement of 0 is divided as 1 to avoid dividing by zero.
zk_float32 Shortfall(zk_int16 stat, zk_uint16 requirement) {
    const zk_float32 r = requirement == 0 ? 1.0f : static_cast<zk_float32>(requirement);
    const zk_float32 v = 1.0f - static_cast<zk_float32>(stat) / r;
    return v > 0.0f ? v : 0.0f;
}

EquipShortfalls GetWeaponShortfalls(const void* weaponRow, const PlayerGameData* attributes, zk_int32 holdStyle) {
    // Both hands on one weapon lower its strength requirement.
    return SumShortfalls(weaponRow, attributes, kWeaponRequirement, holdStyle == 2 || holdStyle == 3);
}
EquipShortfalls GetArmourShortfalls(const void* armourRow, const PlayerGameData* attributes) {
    return SumShortfalls(armourRow, attributes, kArmourRequirement, false);
}

zk_float32 WeaponShortfallAll(const void* weaponRow, const CharacterCtrl* character, zk_int32 holdStyle) {
    return GetWeaponShortfalls(weaponRow, AttributesOf(character), holdStyle).all;
}
zk_float32 WeaponShortfall45(const void* weaponRow, const CharacterCtrl* character, zk_int32 holdStyle) {
    return GetWeaponShortfalls(weaponRow, AttributesOf(character), holdStyle).of45;
}
zk_float32 WeaponShortfall67(const void* weaponRow, const CharacterCtrl* character) {
    // The hold style only changes the requirement of attribute 4, which is not part of this total,
    // so a fixed 1 serves every hold.
    return GetWeaponShortfalls(weaponRow, AttributesOf(character), 1).of67;
}
zk_float32 ArmourShortfallAll(const void* armourRow, const CharacterCtrl* character) {
    return GetArmourShortfalls(armourRow, AttributesOf(character)).all;
}
zk_float32 ArmourShortfall45(const void* armourRow, const CharacterCtrl* character) {
    return GetArmourShortfalls(armourRow, AttributesOf(character)).of45;
}

// The row holds two percentages, the loss just above no shortfall and the loss at a shortfall of
// 1. With 10 and 50, a shortfall of 0.5 loses 30 percent and gives 0.7. A shortfall of exactly 0
// skips the row, because otherwise the first percentage would still be taken off.
zk_float32 GetLackOfStatsFactor(zk_int32 rowId, zk_float32 shortfall) {
    if (shortfall == 0.0f) return 1.0f;
    const CharacterManager* characters = Characters();
    const void* row = characters != nullptr ? characters->GetPlayerLackOfStatsParam(rowId) : nullptr;
    if (row == nullptr) return 1.0f;
    const zk_float32 a = F32(row, 0);
    const zk_float32 b = F32(row, 4);
    return 1.0f - (a + (b - a) * shortfall) * 0.01f;
}

const void* GetStatsAffectRow(const void* reinforceRow, zk_int32 attribute) {
    const zk_uint8* custom = CustomRow(attribute);
    const CharacterManager* characters = Characters();
    if (reinforceRow == nullptr || custom == nullptr || characters == nullptr) return nullptr;
    // The reinforce row gives the base id at byte 76 and the custom attribute selects a row
    // relative to it: base 100 with byte 1 at 3 asks for row 103.
    return characters->GetWeaponStatsAffectParam(I32(reinforceRow, 76) + custom[1]);
}

const void* GetStatsAffectRowOf(const EquipWeaponReinforce& record) {
    return GetStatsAffectRow(record.reinforceRow, record.attribute);
}

// The row holds nine values for level 0 from byte 0, nine for the maximum level from byte 36 and
// that maximum at byte 72. Values of 100 and 200 at level 5 of 10 give 150 before the multiplier.
void InterpolateWeaponReinforce(const void* reinforceRow, zk_int32 level, zk_float32 multiplier,
                                EquipValues& out) {
    for (zk_float32& v : out) v = 0.0f;
    if (reinforceRow == nullptr) return;
    const zk_float32 ratio = LevelRatio(level, U8(reinforceRow, 72));
    for (zk_int32 k = 0; k < 9; ++k) {
        const zk_float32 a = F32(reinforceRow, 4u * static_cast<zk_uint32>(k));
        const zk_float32 b = F32(reinforceRow, 36u + 4u * static_cast<zk_uint32>(k));
        out[WidenedIndex(k)] = multiplier * (a + (b - a) * ratio);
    }
}

// Same interpolation as for weapons, but the two sets start at bytes 12 and 60 and the maximum
// level is at byte 96.
void InterpolateArmourReinforce(const void* reinforceRow, zk_int32 level, EquipValues& out) {
    for (zk_float32& v : out) v = 0.0f;
    if (reinforceRow == nullptr) return;
    const zk_float32 ratio = LevelRatio(level, U8(reinforceRow, 96));
    for (zk_int32 k = 0; k < 9; ++k) {
        const zk_float32 a = F32(reinforceRow, 12u + 4u * static_cast<zk_uint32>(k));
        const zk_float32 b = F32(reinforceRow, 60u + 4u * static_cast<zk_uint32>(k));
        out[WidenedIndex(k)] = a + (b - a) * ratio;
    }
}

// Kinds 0 to 2 read the three floats ahead of the armour set. Kinds 3 and -1 both read byte 12,
// the value InterpolateArmourReinforce puts in slot 0. The value for the maximum level lies 48
// bytes further on.
zk_float32 InterpolateReinforceValue(const void* reinforceRow, zk_int32 level, zk_int32 kind) {
    if (reinforceRow == nullptr) return 0.0f;
    zk_uint32 at = 0;
    if (kind >= 0 && kind <= 2) {
        at = 4u * static_cast<zk_uint32>(kind);
    } else if (kind == 3 || kind == -1) {
        at = 12;
    } else {
        return 0.0f;
    }
    const zk_float32 a = F32(reinforceRow, at);
    const zk_float32 b = F32(reinforceRow, at + 48u);
    return a + (b - a) * LevelRatio(level, U8(reinforceRow, 96));
}

void AddScaledParams(EquipValues& accumulator, zk_float32 scale, const void* block) {
    if (block == nullptr) return;
    for (zk_int32 k = 0; k < 8; ++k) accumulator[k] += F32(block, 4u * static_cast<zk_uint32>(k)) * scale;
    // The block stores its last two values in the opposite order to the vector, so slot 8 reads
    // byte 36 and slot 9 byte 32.
    accumulator[8] += F32(block, 36) * scale;
    accumulator[9] += F32(block, 32) * scale;
}

void ClampUnit(EquipValues& values) {
    for (zk_float32& v : values) v = Clamp01(v);
}
void ClampNonNegative(EquipValues& values) {
    for (zk_float32& v : values)
        if (v < 0.0f) v = 0.0f;
}
void ScalePercent(EquipValues& values) {
    for (zk_float32& v : values) v *= 0.01f;
}

zk_float32 GetAttributeCoefficient(const void* reinforceRow, zk_int32 attribute, zk_float32 scale) {
    if (reinforceRow == nullptr || attribute <= 0 || attribute > 9) return 0.0f;
    // The offsets do not rise with the attribute: 1 reads byte 204, but 2 and 3 read 196 and 200.
    // Entry 0 only fills the table, since attribute 0 has already returned.
    constexpr zk_uint32 kOffsets[10] = {0, 204, 196, 200, 208, 212, 216, 220, 224, 228};
    return scale * F32(reinforceRow, kOffsets[attribute]);
}

// CountThreshold turns the coefficient into a grade, and grades 0 to 5 pick one of six floats from
// byte 316 of the common row. Grade 2 reads byte 324; a float of 0.005 there with a stat of 40
// gives 0.2. Any other grade gives no bonus.
zk_float32 GetScalingBonus(bool enabled, zk_int32 kind, zk_float32 value, zk_int16 stat) {
    if (!enabled) return 0.0f;
    const zk_int32 grade = CountThreshold(value, kind);
    if (grade < 0 || grade > 5) return 0.0f;
    const CharacterManager* characters = Characters();
    const void* common = characters != nullptr ? characters->GetPlayerCommonParam() : nullptr;
    if (common == nullptr) return 0.0f;
    return F32(common, 316u + 4u * static_cast<zk_uint32>(grade)) * static_cast<zk_float32>(stat);
}

zk_float32 ComputeWeaponRating(zk_int32 holdStyle, zk_int32 id, const void* typeRow, zk_float32 durability,
                               const void* reinforceRow, const EquipWeaponReinforce& level,
                               zk_float32 shortfall, const ChrEffectLink* link, zk_int32 handKind) {
    if (typeRow == nullptr || reinforceRow == nullptr) return 0.0f;
    // Written as a negated comparison so that a NaN durability is also turned away. The two
    // variant ids are rated whatever their durability.
    if (!(durability > 0.0f) && id != kEquipDurabilityVariantId && id != kEquipDurabilityVariantBrokenId)
        return 0.0f;
    zk_float32 typeBonus = 0.0f;
    if (holdStyle == 1) {
        typeBonus = F32(typeRow, 208);
    } else if (holdStyle == 2 || holdStyle == 3) {
        typeBonus = F32(typeRow, 212);
    } else if (holdStyle == 4) {
        typeBonus = F32(typeRow, 216);
    } else if (holdStyle == 5 || holdStyle == 6) {
        typeBonus = F32(typeRow, 220);
    }
    // The level byte comes from saves and peers; a level without a bonus slot in the row adds none.
    const zk_int32 signedLevel = static_cast<zk_int8>(level.level);
    const zk_float32 levelBonus =
        signedLevel >= 0 && signedLevel < kRatingBonusLevels
            ? F32(reinforceRow, 116u + 4u * static_cast<zk_uint32>(signedLevel))
            : 0.0f;
    const zk_float32 effectBonus = link != nullptr ? link->GetWeaponBonus(handKind) : 0.0f;
    // The shortfall lowers the whole sum, the link's bonus included: 60 + 5 + 5 with a factor of
    // 0.7 gives 49.
    const zk_float32 value = ((typeBonus + levelBonus) + effectBonus) * GetLackOfStatsFactor(4, shortfall);
    return value < 0.0f ? 0.0f : (value > 100.0f ? 100.0f : value);
}

// Moves part of the block's values into the slot the custom attribute names. With 30, 20, 0 and 10
// in the block, slot 2 as target and an amount of 6, slot 2 gains 6 and the other three lose 2
// each, giving 28, 18, 6 and 8. Losses are not limited at 0, so a small value can turn negative
// and callers that need a range clamp afterwards.
void ApplyAttributeConversion(const void* reinforceRow, zk_uint32 blockOffset,
                              const EquipWeaponReinforce& record, zk_float32 scale, EquipValues& out) {
    for (zk_float32& v : out) v = 0.0f;
    if (reinforceRow == nullptr) return;
    EquipValues block;
    Widen(reinforceRow, blockOffset, block);
    for (zk_int32 k = 0; k < kEquipValueCount; ++k) out[k] = block[k];
    const zk_float32 amount = GetAttributeCoefficient(reinforceRow, record.attribute, scale);
    // With nothing to convert, the vector stays the plain copy of the row's block.
    if (!(amount > 0.0f)) return;
    const zk_uint8* custom = CustomRow(record.attribute);
    // A target kind outside the vector converts nothing rather than writing past it.
    if (custom == nullptr || custom[0] >= kEquipValueCount) return;
    const zk_int32 t = custom[0];
    zk_int32 n = 0;
    for (zk_float32 v : block)
        if (v != 0.0f) ++n;
    if (1000.0f > block[t]) {
        const zk_float32 raised = out[t] + amount;
        out[t] = raised < 1000.0f ? raised : 1000.0f;
    }
    // Counted on the untouched block, not on the result, because the target slot has already been
    // raised there. A target that held a value of its own does not share the loss.
    const zk_int32 sharers = n - (block[t] > 0.0f ? 1 : 0);
    if (sharers <= 0) return;
    const zk_float32 loss = amount / static_cast<zk_float32>(sharers);
    for (zk_int32 k = 0; k < kEquipValueCount; ++k)
        if (k != t && block[k] > 0.0f) out[k] -= loss;
}

void ComputeGuardValues(EquipValues& out, const CharacterCtrl* character, const void* weaponRow,
                        const void* reinforceRow, const void* statsRow, const EquipWeaponReinforce& level,
                        zk_float32 shortfall, const ChrEffectLink* link, zk_int32 handKind) {
    // The starting guard values come from the block at byte 80, with the conversion at a third of
    // its strength.
    ApplyAttributeConversion(reinforceRow, 80, level, 0.33333334f, out);
    if (weaponRow != nullptr && U8(weaponRow, 21) == 3) {
        zk_float32 bonus[6] = {};
        if (character != nullptr) {
            StatsCoefficients coefficients;
            // Without a stats row the converted values are the final result: the level part, the
            // link's additions and the shortfall factor below are not applied.
            if (!GetStatsAffectCoefficients(statsRow, static_cast<zk_int8>(level.level), coefficients)) return;
            EquipValues c;
            // This second conversion, from the block at byte 160, only shows which of slots 0 to 4
            // the weapon really has. A slot within 0.01 of zero switches its scaling bonuses off.
            ApplyAttributeConversion(reinforceRow, 160, level, 1.0f, c);
            bool set[5];
            for (zk_int32 i = 0; i < 5; ++i) set[i] = c[i] > 0.0099999998f || c[i] < -0.0099999998f;
            const zk_int16 a4 = Attribute(character, 4);
            const zk_int16 a5 = Attribute(character, 5);
            const zk_int16 a6 = Attribute(character, 6);
            const zk_int16 a7 = Attribute(character, 7);
            const zk_uint8* custom = CustomRow(level.attribute);
            const bool alternative = custom != nullptr && custom[1] == 8;
            // Slot 0 feeds two bonuses, from attributes 4 and 5; slots 1 to 4 feed one each.
            bonus[0] = GetScalingBonus(set[0], 1, coefficients.values[0], a4);
            bonus[1] = GetScalingBonus(set[0], 2, coefficients.values[1], a5);
            // The alternative coefficient counts even when slot 1 is empty, so its switch is
            // always on.
            bonus[2] = alternative ? GetScalingBonus(true, 3, coefficients.alternative, a6)
                                   : GetScalingBonus(set[1], 3, coefficients.values[2], a6);
            bonus[3] = GetScalingBonus(set[2], 5, coefficients.values[3], a7);
            // The mean is cut to a whole number: 15 and 20 give 17.
            bonus[4] = GetScalingBonus(set[3], 4, coefficients.values[4],
                                       static_cast<zk_int16>((static_cast<zk_int32>(a6) + a7) / 2));
            bonus[5] = GetScalingBonus(set[4], 6, coefficients.values[5], a6 < a7 ? a6 : a7);
        }
        const zk_float32 signedLevel = static_cast<zk_float32>(static_cast<zk_int8>(level.level));
        for (zk_int32 i = 0; i < kEquipValueCount; ++i) {
            const zk_float32 e = out[i];
            // Level and bonuses fill a share of the room left up to 100, so high values gain less.
            // With 60, level 4 and bonuses summing to 0.1, the room is 40: the level adds 40 *
            // 0.25 * 4 * 0.1 = 4, the bonuses add 4, and the result is 68.
            const zk_float32 f = 100.0f - e;
            out[i] = (f * 0.25f * signedLevel * 0.1f) + e +
                     (f * bonus[0] + f * bonus[1] + f * bonus[2] + f * bonus[3] + f * bonus[4] + f * bonus[5]);
        }
    }
    EquipValues additions = {};
    if (link != nullptr) link->GetGuardAddition(handKind, additions);
    // The link keeps its last two kinds the other way round.
    for (zk_int32 i = 0; i < 8; ++i) out[i] += additions[i];
    out[9] += additions[8];
    out[8] += additions[9];
    // Applied last, so the shortfall also lowers what the link added.
    const zk_float32 factor = GetLackOfStatsFactor(5, shortfall);
    for (zk_float32& v : out) v *= factor;
}

void ComputeGuardValuesClamped(EquipValues& out, const CharacterCtrl* character, const void* weaponRow,
                               const void* reinforceRow, const void* statsRow,
                               const EquipWeaponReinforce& level, zk_float32 shortfall,
                               const ChrEffectLink* link, zk_int32 handKind) {
    ComputeGuardValues(out, character, weaponRow, reinforceRow, statsRow, level, shortfall, link, handKind);
    for (zk_float32& v : out) v = v < 0.0f ? 0.0f : (v > 100.0f ? 100.0f : v);
}

// Turns the block at byte 160 into fractions, 45 becoming 0.45. Negative results of the conversion
// become 0, but values above 1 are kept.
void GetBaseGuardRates(const void* reinforceRow, const EquipWeaponReinforce& record, EquipValues& out) {
    ApplyAttributeConversion(reinforceRow, 160, record, 1.0f, out);
    ScalePercent(out);
    ClampNonNegative(out);
}

}  // namespace EquipQueries
