/*
 * Turns plain records of equipment, menu stats and effect values into the numbers shown on screen.
 * Defence is built per armour piece in floats, summed over the pieces, joined with bonus and
 * effect values and cut to 16 bits as the last step. Weapon attack instead forms one product per
 * slot from base damage, corrections and reinforcement. Both scale by DurabilityFactors::Factor,
 * which turns wear into a multiplier. The action and shield-class queries read live objects
 * instead of records. No state is kept between calls, so the routines need no particular order.
 */
#include "Title/Source/Game/Character/Status/PlayerStatusValues.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipQueries.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace PlayerStatusValuesDetail {

// 16-bit truncation of a screen value, negative values shown as 0.
zk_int16 ToScreen(zk_float32 value) {
    // The negated comparison also sends NaN to 0.
    if (!(value > 0.0f)) return 0;
    // The cap must precede the cast, since converting a float outside the 16-bit range is
    // undefined.
    if (value >= 32767.0f) return 32767;
    return static_cast<zk_int16>(value);
}

// WeaponTypeParam: the shield class byte.
constexpr zk_size_t kShieldClassAt = 49;

// The shield class byte of the weapon in the hand code, read only inside the table's image.
zk_int32 ShieldClassOf(const EquipData& equip, zk_int32 handCode) {
    const void* row = equip.GetWeaponTypeRow(handCode);
    const GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (row == nullptr || characters == nullptr) return 0;
    // At least 50 bytes must remain from the row to the end of the table for byte 49 to be
    // readable; otherwise the class is 0.
    if (kShieldClassAt >= characters->GetParamTable(ChrParamSlot::WeaponTypeParam).BytesFrom(row)) return 0;
    return static_cast<const zk_uint8*>(row)[kShieldClassAt];
}

}  // namespace PlayerStatusValuesDetail

namespace PlayerStatusValues {

zk_float32 DurabilityFactors::Factor(zk_int32 kind, zk_float32 wear) const {
    // Wear 0 is handled apart because the formula would still subtract a. With a = 10 and b = 50,
    // wear 0.5 loses 30 percent and gives 0.7, while wear 0 gives 1.0 rather than 0.9.
    if (wear == 0.0f || kind < 0 || kind >= kFactorKinds) return 1.0f;
    const zk_float32 a = pairs[kind][0];
    const zk_float32 b = pairs[kind][1];
    return 1.0f - (a + wear * (b - a)) / 100.0f;
}

void ClampAttributes(const zk_int16 (&base)[kAttributeCount], const zk_int16 (&added)[kAttributeCount],
                     zk_int16 (&out)[kAttributeCount]) {
    for (zk_int32 i = 0; i < kAttributeCount; ++i) {
        // Added in 32 bits so that large inputs cannot wrap before the clamp: 98 + 5 gives 99, and
        // 3 - 7 gives 1.
        const zk_int32 sum = static_cast<zk_int32>(base[i]) + added[i];
        out[i] = static_cast<zk_int16>(sum < 1 ? 1 : sum > 99 ? 99 : sum);
    }
}

DefenceShort ToShort(const Defence& defence) {
    DefenceShort out;
    for (zk_int32 i = 0; i < kDefenceCount; ++i) out.v[i] = PlayerStatusValuesDetail::ToScreen(defence.v[i]);
    return out;
}

Defence ComputeArmourPieceDefence(const BonusBlock* bonus, const DurabilityFactors& factors,
                                  const ArmourPiece& piece) {
    Defence out;
    // A piece without durability loses only its own share of entries 0-3; entries 4-12 are filled
    // whatever the durability.
    if (piece.durability > 0) {
        const zk_float32 f = factors.Factor(kFactorArmour, piece.wear);
        out.v[0] = piece.reinforced[0] * f;
        for (zk_int32 i = 0; i < 3; ++i) out.v[1 + i] = piece.rowValues[i] * f;
    }
    if (bonus != nullptr) {
        // The armour effect counts for a broken piece too.
        const zk_float32 effect = piece.effectValue * static_cast<zk_float32>(bonus->b[18]);
        for (zk_int32 i = 0; i < 4; ++i) out.v[i] += effect;
    }
    const zk_float32 defence = factors.Factor(kFactorDefence, piece.wear) * piece.resistanceScale;
    // Reinforced values 1-4 go to entries 4-7 and values 5-9 to entries 8-12, each group with its
    // own wear factor.
    for (zk_int32 i = 0; i < 4; ++i) out.v[4 + i] = piece.reinforced[1 + i] * defence;
    const zk_float32 resistance = factors.Factor(kFactorResistance, piece.wear) * piece.resistanceScale;
    for (zk_int32 i = 0; i < 5; ++i) out.v[8 + i] = piece.reinforced[5 + i] * resistance;
    return out;
}

DefenceShort ComputeDefence(const BonusBlock* bonus, const EquipmentView& equipment) {
    Defence total;
    for (const ArmourPiece& piece : equipment.armour) {
        const Defence one = ComputeArmourPieceDefence(bonus, equipment.factors, piece);
        for (zk_int32 i = 1; i < kDefenceCount; ++i) total.v[i] += one.v[i];
    }
    if (bonus != nullptr) {
        // These nine values enter once for the whole equipment, unlike b18, which takes effect
        // once per piece.
        for (zk_int32 i = 0; i < 9; ++i) total.v[4 + i] += static_cast<zk_float32>(bonus->b[19 + i]);
    }
    const zk_float32(&s)[10] = equipment.kind7Values;
    for (zk_int32 i = 0; i < 4; ++i) total.v[i] += s[0];
    for (zk_int32 i = 1; i <= 7; ++i) total.v[3 + i] += 10.0f * s[i];
    // The last two effect values cross over, s9 to entry 11 and s8 to entry 12, so they cannot
    // join the loop above.
    total.v[11] += 10.0f * s[9];
    total.v[12] += 10.0f * s[8];
    // Truncating only the finished sum keeps the fractions of the pieces: 10.6 + 10.6 shows 21,
    // not 20.
    return ToShort(total);
}

WeaponAttack ComputeWeaponAttack(const BonusBlock* bonus, const DurabilityFactors& factors,
                                 const WeaponEffects& effects, const WeaponView& weapon) {
    // The effect collection's entries go to slots 0-7 in order, entry 9 to slot 8 and 8 to 9.
    static constexpr zk_int32 kEffectSlot[kAttackSlots] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 8};
    zk_float32 base[kAttackSlots];
    zk_float32 correction[kAttackSlots] = {};
    zk_float32 reinforce[kAttackSlots] = {};
    for (zk_int32 k = 0; k < kAttackSlots; ++k) base[k] = weapon.baseDamage[k];
    // Modifiers count in hundredths, so a base of 1.0 with a modifier of 20 becomes 1.2. The floor
    // at 0 has to follow this addition, because a negative modifier can push the base below 0.
    for (zk_int32 k = 0; k < kAttackSlots; ++k) base[kEffectSlot[k]] += 0.01f * effects.ownModifiers[k];
    for (zk_float32& b : base) b = b > 0.0f ? b : 0.0f;

    // If either input is absent, every correction stays 0, and the effect values are left out with
    // them.
    if (bonus != nullptr && weapon.reinforceEntry != nullptr) {
        const zk_int16* b = bonus->b;
        const zk_float32* e = weapon.reinforceEntry;  // e[k / 4] is the float at byte k
        const auto f = [](zk_int16 value) { return static_cast<zk_float32>(value); };
        // Path byte 9 takes b9 alone, unscaled by the entry. Path byte 8 adds a share of b11 on
        // top of the usual b7 and b8 terms, and b11 still feeds slot 1 as well.
        correction[0] = weapon.pathByte == 9 ? f(b[9]) : f(b[8]) * e[1] + f(b[7]) * e[0];
        if (weapon.pathByte == 8) correction[0] += f(b[11]) * e[8];
        correction[1] = f(b[11]) * e[2];
        correction[2] = f(b[12]) * e[3];
        correction[3] = f(b[13]) * e[4];
        correction[4] = f(b[14]) * e[5];
        correction[5] = 0.5f * f(b[15]) * e[6];
        correction[6] = 0.5f * f(b[16]) * e[7];
        correction[7] = 0.5f * f(b[17]);
        for (zk_int32 k = 0; k < kAttackSlots; ++k) correction[kEffectSlot[k]] += effects.values[k];
    }
    // A broken weapon loses only the reinforcement part; its attribute corrections still produce
    // attack.
    if (!EquipQueries::IsBrokenWeaponValue(weapon.id, static_cast<zk_float32>(weapon.durability))) {
        for (zk_int32 k = 0; k < kAttackSlots; ++k) reinforce[k] = weapon.reinforceBonuses[k];
        for (zk_int32 k = 5; k <= 7; ++k) reinforce[k] *= 0.2f;
    }
    const zk_float32 d = factors.Factor(kFactorWeapon, weapon.wear);
    WeaponAttack out;
    zk_int32 total = 0;
    for (zk_int32 k = 0; k < 8; ++k) {
        // Example: reinforcement 100, correction 50 and rate 1.0 give 150; with base 1.2 and
        // durability factor 0.5 the slot shows 90.
        const zk_float32 scaled = static_cast<zk_float32>((reinforce[k] + correction[k]) * effects.rate);
        const zk_float32 v = scaled * base[k] * d;
        out.v[k] = PlayerStatusValuesDetail::ToScreen(v);
        // The total adds the truncated slots so that it matches the displayed figures: two slots
        // of 10.9 add up to 20, not 21.
        if (k < 5) total += out.v[k];
    }
    // Five slots at their cap reach 163835, which fits the 32-bit sum but not the 16-bit field.
    out.total = static_cast<zk_int16>(total > 32767 ? 32767 : total);
    return out;
}

void ComputeBodyValues(const BonusBlock* bonus, const EquipmentView& equipment, zk_float32 (&out)[3]) {
    zk_float32 effectSum = 0.0f;
    for (zk_float32& value : out) value = 0.0f;
    for (const ArmourPiece& piece : equipment.armour) {
        if (piece.durability > 0) {
            const zk_float32 f = equipment.factors.Factor(kFactorArmour, piece.wear);
            for (zk_int32 i = 0; i < 3; ++i) out[i] += piece.rowValues[i] * f;
        }
        // Collected outside the durability check, so a broken piece still contributes its effect
        // value, as it does in the defence vector.
        effectSum += piece.effectValue;
    }
    for (zk_float32& value : out) {
        if (bonus != nullptr) value += static_cast<zk_float32>(bonus->b[18]) * effectSum;
        value += equipment.kind7Value;
        // The floor comes after all additions, so a negative effect can use up the armour's share:
        // 12 + 3 - 20 ends as 0.
        if (value < 0.0f) value = 0.0f;
    }
}

zk_float32 GetDurabilityRatio(zk_int32 current, zk_int32 maximum) {
    // Both operands are converted before dividing; in integers 30 / 40 would be 0 instead of 0.75.
    // A current value above the maximum gives a ratio above 1.
    return maximum > 0 ? static_cast<zk_float32>(current) / static_cast<zk_float32>(maximum) : 0.0f;
}

bool IsHoldingStyle(zk_int32 holdingStyle, zk_int32 hand) {
    // Hand 1 is the left hand and 0 the right, matching the style codes used in GetShieldClass.
    return (holdingStyle == 2 && hand == 1) || (holdingStyle == 3 && hand == 0);
}

bool IsAnyActionPressed(const ChrManipulator& manipulator) {
    if (manipulator.TestBit0(8) || manipulator.TestBit0(9)) return true;
    if (manipulator.TestBit1(5) || manipulator.TestBit1(9) || manipulator.TestBit1(13)) return true;
    // Bit 6 is left out on purpose of the list, so this cannot become a plain range from 1 to 10.
    for (zk_int32 bit : {1, 2, 3, 4, 5, 7, 8, 9, 10})
        if (manipulator.TestBit2(bit)) return true;
    return false;
}

zk_int32 GetShieldClass(const CharacterCtrl* character) {
    const EquipData* equip = character != nullptr ? character->GetEquipData() : nullptr;
    if (equip == nullptr) return 0;
    const ChrStatusRecord* status = character->GetStatusRecord();
    // The hand that attacked last is asked first; without a status record the right hand is.
    const zk_int32 first = status != nullptr && status->lastAttackHand != 0 ? EquipData::kSelectorLeft : EquipData::kSelectorRight;
    const zk_int32 second = first == EquipData::kSelectorLeft ? EquipData::kSelectorRight : EquipData::kSelectorLeft;
    // A hand code's two-handed holding style is the code + 4 (2 the left weapon, 3 the right).
    const auto twoHanded = [&](zk_int32 code) { return equip->GetHoldStyle() == code + 4; };
    const zk_int32 c1 = PlayerStatusValuesDetail::ShieldClassOf(*equip, first);
    // A shield in the first hand settles the answer, and the second hand is not looked at.
    if (c1 == 1 || c1 == 2) return twoHanded(first) ? 1 : 2;
    const zk_int32 result = c1 == 3 && twoHanded(first) ? 3 : 0;
    const zk_int32 c2 = PlayerStatusValuesDetail::ShieldClassOf(*equip, second);
    if (c2 == 1 || c2 == 2) {
        if (twoHanded(second)) return 1;
        // A class-3 weapon held in both hands outranks a shield in the other hand: right class 3,
        // left class 1 and style 3 give 3, not 2.
        if (result != 3) return 2;
    }
    if (c2 == 3) return 3;
    return result;
}

zk_float32 GetAttributeLevelValue(const LevelTableEntry* table, zk_int32 count, zk_int32 level) {
    if (table == nullptr || count <= 0) return 0.0f;
    // Halve from the middle guess until the entry starts at or below the level, then walk forward.
    zk_int32 index = level / 2;
    // Clamping both ends keeps the guess inside the table for levels far above its size and for
    // negative ones.
    if (index >= count) index = count - 1;
    if (index < 0) index = 0;
    while (index > 0 && table[index].startLevel > level) index /= 2;
    while (index + 1 < count && table[index + 1].startLevel <= level) ++index;
    const LevelTableEntry& entry = table[index];
    // With starts 0, 10, 20 and 40, level 25 guesses 12, is clamped to 3, halves to 1 and walks to
    // 2, giving 5 x slope + base. A level below the first start uses entry 0 with a negative
    // distance.
    return static_cast<zk_float32>(level - entry.startLevel) * entry.slope + entry.base;
}

}  // namespace PlayerStatusValues
