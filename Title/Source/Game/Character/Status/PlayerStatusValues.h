// The values the status and equipment screens show: defence and resistance vectors of armour
// pieces and of the whole equipment, attack values of a weapon, three body values over the
// armour, durability ratios and the attribute clamp of the level-up screen. The screens (and the
// inventory's preview of equipment only being considered) gather the inputs from the equipment
// data and the player's menu stats and pass them in as plain records, so every routine here is
// pure, allocation-free and O(1) (GetAttributeLevelValue is O(log n) in its table).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class ChrManipulator;

namespace PlayerStatusValues {

inline constexpr zk_int32 kDefenceCount = 13;
inline constexpr zk_int32 kAttackSlots = 10;
inline constexpr zk_int32 kArmourPieces = 4;
inline constexpr zk_int32 kAttributeCount = 11;
// The durability-factor kinds the routines ask for.
inline constexpr zk_int32 kFactorWeapon = 0;
inline constexpr zk_int32 kFactorArmour = 15;
inline constexpr zk_int32 kFactorDefence = 16;
inline constexpr zk_int32 kFactorResistance = 17;
inline constexpr zk_int32 kFactorKinds = 18;

// The menu stats record of 16-bit values (b0, b1, ...): b7-b9 and b11-b17 attribute corrections,
// b18 the armour-effect value, b19-b27 the nine resistance values.
struct BonusBlock {
    static constexpr zk_int32 kCount = 28;
    zk_int16 b[kCount] = {};
};

// The character manager's durability-factor table: the pair (a, b) of each kind.
struct DurabilityFactors {
    zk_float32 pairs[kFactorKinds][2] = {};
    // 1 when the wear is 0, else 1 - lerp(a, b, wear) / 100 (1 for a kind outside the table).
    zk_float32 Factor(zk_int32 kind, zk_float32 wear) const;
};

// One armour piece as the equipment data gives it.
struct ArmourPiece {
    zk_int32 id = -1;
    // The ten reinforced values w0-w9 of its row and reinforcement level.
    zk_float32 reinforced[10] = {};
    // The further row values of kinds 2, 0 and 1 of the armour value accessor, in that order.
    zk_float32 rowValues[3] = {};
    // The row's special-effect value (float at 28) and its resistance scale (float at 100).
    zk_float32 effectValue = 0.0f;
    zk_float32 resistanceScale = 0.0f;
    zk_int32 durability = 0;
    zk_float32 wear = 0.0f;
};

// What ComputeDefence and ComputeBodyValues read of the equipment.
struct EquipmentView {
    ArmourPiece armour[kArmourPieces];
    DurabilityFactors factors;
    // The special-effect collection's ten values of kind 7 (s0-s9) and its single kind-7 value of
    // the body values.
    zk_float32 kind7Values[10] = {};
    zk_float32 kind7Value = 0.0f;
};

// One weapon as the equipment data gives it.
struct WeaponView {
    zk_int32 id = -1;
    // The detail block's path byte (8 and 9 choose other attribute corrections).
    zk_uint8 pathByte = 0;
    // The reinforcement row's entry for the index byte: floats e0, e4, ..., e32 (byte offsets / 4);
    // none without a reinforcement row.
    const zk_float32* reinforceEntry = nullptr;
    // EquipData::GetBaseDamage (already x 0.01 and floored at 0) and GetReinforceBonuses of the
    // detail block.
    zk_float32 baseDamage[kAttackSlots] = {};
    zk_float32 reinforceBonuses[kAttackSlots] = {};
    zk_int32 durability = 0;
    zk_float32 wear = 0.0f;
};

// The special-effect collection's figures of the weapon's kind q.
struct WeaponEffects {
    zk_float32 ownModifiers[kAttackSlots] = {};
    zk_float32 values[kAttackSlots] = {};
    zk_float32 rate = 1.0f;
};

// The defence vector: four defence kinds, four further defences, five resistances.
struct Defence {
    zk_float32 v[kDefenceCount] = {};
};
// The screens' 16-bit form (truncated; negative values shown as 0).
struct DefenceShort {
    zk_int16 v[kDefenceCount] = {};
};
// The sum of the truncated V0-V4, then V0-V7.
struct WeaponAttack {
    zk_int16 total = 0;
    zk_int16 v[8] = {};
};

// For each attribute base + added, clamped to [1, 99].
void ClampAttributes(const zk_int16 (&base)[kAttributeCount], const zk_int16 (&added)[kAttributeCount],
                     zk_int16 (&out)[kAttributeCount]);
DefenceShort ToShort(const Defence& defence);
// One piece's vector; the bonus block may be none.
Defence ComputeArmourPieceDefence(const BonusBlock* bonus, const DurabilityFactors& factors,
                                  const ArmourPiece& piece);
// The whole equipment's vector in the 16-bit form. Entries 1-12 of each piece enter the total;
// entry 0 holds only s0 (the menus show entries 1-12 of the pieces).
DefenceShort ComputeDefence(const BonusBlock* bonus, const EquipmentView& equipment);
WeaponAttack ComputeWeaponAttack(const BonusBlock* bonus, const DurabilityFactors& factors,
                                 const WeaponEffects& effects, const WeaponView& weapon);
// Three values summed over the armour pieces, negative results 0.
void ComputeBodyValues(const BonusBlock* bonus, const EquipmentView& equipment, zk_float32 (&out)[3]);
// current / maximum; 0 when the maximum is not above 0.
zk_float32 GetDurabilityRatio(zk_int32 current, zk_int32 maximum);
// Holding style 2 with hand 1, or 3 with hand 0.
bool IsHoldingStyle(zk_int32 holdingStyle, zk_int32 hand);
// Any of the menu's action bits 0:8, 0:9, 1:5, 1:9, 1:13, 2:1-2:5, 2:7-2:10 is set.
bool IsAnyActionPressed(const ChrManipulator& manipulator);

// The shield class the screens show: by weapon-type byte 49 of the weapon in hand code -1 (-2 when
// the status record's last attack hand is not 0), then of the other hand; 1 a shield held in both
// hands, 2 one held in one, 3 a two-handed class-3 weapon; 0 none (and without equipment).
zk_int32 GetShieldClass(const CharacterCtrl* character);

// One entry of a per-level table, sorted by start level.
struct LevelTableEntry {
    zk_int32 startLevel = 0;
    zk_float32 slope = 0.0f;
    zk_float32 base = 0.0f;
};
// (level - start) x slope + base of the entry with the largest start level not above the level
// (the first entry below every start); 0 for an empty table.
zk_float32 GetAttributeLevelValue(const LevelTableEntry* table, zk_int32 count, zk_int32 level);

}  // namespace PlayerStatusValues
