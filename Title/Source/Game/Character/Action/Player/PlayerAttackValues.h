// The numbers a player's attack carries, computed when the hand-weapon controller starts it: the
// stamina cost, the attack-value block, stamina drain and rates of the status record, the guard
// values, the damage blocks each attack step registers, and the bullet, damage ids and currency
// cost of a spell.
//
// Every operation works on an attack request (the hand's command, weapon rows and usable
// stamina) and an environment (the character's rows, the player's attribute values, the status
// record's factors, the calculator, the tables and the equipment). Rows are bounded views: a
// field that lies past a row's end reads as 0, a missing row reads as all zeros, so rows of any
// length are safe. Each operation is O(1) (fixed loops of at most ten damage slots); nothing
// allocates. Main thread only (the calculator and the tables are read, never changed).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"

class CharacterCtrl;
class ChrGameParamCalculator;
class EquipData;
enum class ChrParamSlot : zk_int32;

// A bounded view of one parameter row (little-endian fields at byte offsets).
struct PlayerParamRow {
    const zk_uint8* data = nullptr;
    zk_uint32 size = 0;

    PlayerParamRow() = default;
    PlayerParamRow(const void* row, zk_uint32 bytes)
        : data(static_cast<const zk_uint8*>(row)), size(row != nullptr ? bytes : 0) {}
    explicit operator bool() const { return data != nullptr; }
    // 0 when the field does not lie wholly inside the row.
    zk_float32 F32(zk_uint32 offset) const;
    zk_int32 I32(zk_uint32 offset) const;
    zk_uint32 U32(zk_uint32 offset) const { return static_cast<zk_uint32>(I32(offset)); }
    zk_uint16 U16(zk_uint32 offset) const;
    zk_uint8 U8(zk_uint32 offset) const;
};

// The weapon detail block of a hand (the equipment's reinforcement entry of the weapon): the
// weapon id, the reinforcement row, the index byte that chooses its sub-block and the path byte.
struct PlayerWeaponDetail {
    zk_int32 weaponId = -1;
    PlayerParamRow reinforceRow;
    zk_uint8 reinforceIndex = 0;
    zk_uint8 path = 0;
};

// The attack request record the hand-weapon controller builds on the stack for one hand and hands
// to every step of the attack.
struct PlayerAttackRequest {
    // 0 or 1; 2 for a request without hand.
    zk_int32 hand = 2;
    zk_int32 style = 0;
    zk_int32 button = 0;
    zk_int32 kind = 0;
    zk_int32 subType = 0;
    zk_int32 motionId = 0;
    // Both 5 when the hand is not 1 and the kind is 13-15, else 0.
    zk_int32 firstStepBase = 0;
    zk_int32 secondStepBase = 0;
    zk_float32 usableStamina = 0.0f;
    zk_float32 staminaCost = 0.0f;
    // Kinds 13-15.
    bool twoWeapon = false;
    // The hand's current weapon is the one in use; it has a non-zero durability value.
    zk_uint8 sameWeapon = 0;
    zk_uint8 usableWeapon = 0;
    PlayerWeaponDetail detail;
    PlayerParamRow weapon;          // WeaponParam
    PlayerParamRow weaponType;      // WeaponTypeParam
    PlayerParamRow actionCategory;  // WeaponActionCategoryParam
    PlayerParamRow motion;          // WeaponAttackMotionParam of the command
    PlayerParamRow ammunition;      // the ammunition entry (words)
    PlayerParamRow spell;           // SpellParam (casts only)
};

// The rows the attack reads by id (each answers an empty view when absent).
class PlayerAttackTables {
public:
    virtual PlayerParamRow FindStaminaCostRow(zk_int32 id) const = 0;
    // The damage row, its control row (named by the damage row's first word) and the damage
    // container's global row.
    virtual PlayerParamRow FindDamageRow(zk_int32 id) const = 0;
    virtual PlayerParamRow FindDamageCtrlRow(zk_int32 id) const = 0;
    virtual PlayerParamRow GetDamageGlobalRow() const = 0;
    virtual bool HasBulletParam(zk_int32 id) const = 0;
    // The currency-cost row a spell names.
    virtual PlayerParamRow FindCurrencyCostRow(zk_int32 id) const = 0;

protected:
    ~PlayerAttackTables() = default;
};

// The tables of the running game: WeaponStaminaCostParam and the spell currency-cost rows
// (SpellVyreConsumeParam) through the character manager, the damage rows through the attack-hit
// manager's container, bullets through the bullet manager.
class GamePlayerAttackTables final : public PlayerAttackTables {
public:
    PlayerParamRow FindStaminaCostRow(zk_int32 id) const override;
    PlayerParamRow FindDamageRow(zk_int32 id) const override;
    PlayerParamRow FindDamageCtrlRow(zk_int32 id) const override;
    PlayerParamRow GetDamageGlobalRow() const override;
    bool HasBulletParam(zk_int32 id) const override;
    PlayerParamRow FindCurrencyCostRow(zk_int32 id) const override;
};

// The player's values the formulas read (from the player's game data).
struct PlayerAttackStats {
    // The attribute values p0-p8 and q0-q3 of the status block.
    zk_float32 p[9] = {};
    zk_float32 q[4] = {};
    // The derived guard factor (r14) and cast factor (g5).
    zk_float32 guardFactor = 1.0f;
    zk_float32 castFactor = 1.0f;
    // The hit-point value of an attribute set with every attribute at 99 (0: Q = 0).
    zk_float32 hitPointsAt99 = 0.0f;
    zk_uint32 currency = 0;
};

// The status record's fields the formulas read.
struct PlayerAttackStatusInputs {
    // The low-hit-point factor: base, multiplied by the multiplier when the character's hit points
    // in percent are at most the threshold.
    zk_float32 lowHpBaseFactor = 1.0f;
    zk_float32 lowHpMultiplier = 1.0f;
    zk_uint8 lowHpThreshold = 0;
    zk_float32 hitPointPercent = 100.0f;
    // By the spell row's type word 0-4.
    zk_float32 spellTypeFactors[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    // Applied to WeaponTypeParam +108 when the damage control row's first byte is 1.
    zk_float32 controlRowFactor = 1.0f;
    zk_uint8 damageKind = 0;
    // Bit 7: sub-type 8, bit 9: sub-type 9, bit 8: sub-types 10 and 11 take the overrides.
    zk_uint32 overrideWord = 0;
    zk_float32 overrideRates[3] = {1.0f, 1.0f, 1.0f};
    // The override pairs of bits 7, 9 and 8, in that order.
    zk_float32 overridePairs[3][2] = {};
    // By the spell row's type word 0-4.
    zk_float32 hitPointChanges[5] = {};
    zk_float32 castMultiplier = 1.0f;
};

// Everything an attack reads besides its request. Pointers are not owned; a null calculator
// answers 1.0 for every evaluation, null tables find nothing, null equipment gives zero bonuses,
// zero base damage and no second value; null stats or status read their defaults.
struct PlayerAttackEnv {
    const ChrGameParamCalculator* calculator = nullptr;
    const PlayerAttackTables* tables = nullptr;
    const EquipData* equipment = nullptr;
    const PlayerAttackStats* stats = nullptr;
    const PlayerAttackStatusInputs* status = nullptr;
    PlayerParamRow chrParam;      // ChrParam (+216 the damage factor)
    PlayerParamRow chrMove;       // ChrMoveParam
    PlayerParamRow chrCommon;     // ChrCommonParam (cast strength factors)
    PlayerParamRow playerCommon;  // PlayerCommonParam
    // Column 3 of the character's ChrType row: 0 adds the damage row's values only; any other
    // value takes the player formula.
    zk_uint8 chrTypeColumn3 = 1;
    // The length of the physical proxy's velocity.
    zk_float32 proxySpeed = 0.0f;
    // The special-effect owner's hand additions (hand 0 code 5, hand 1 code 6; ten slots) and hand
    // multipliers.
    bool hasSpEffectOwner = false;
    zk_float32 handAdditions[2][10] = {};
    zk_float32 handMultipliers[2] = {1.0f, 1.0f};
};

namespace PlayerAttack {
// The environment of a character's attacks, in one place: its calculator, equipment, parameter
// rows, ChrType column 3 and proxy speed; the player's values from its game data into stats (the
// attribute values p and q, the guard factor r14, the cast factor g5, the hit-point value with
// every attribute at 99, the currency; defaults for a character without game data); the status
// record's cast multiplier into status. env.stats and env.status point at the two. The
// special-effect owner's hand additions are not offered yet: no owner (additions 0, multiplier 1).
// Nothing for a null character (env reset).
void BindCharacter(PlayerAttackEnv& env, PlayerAttackStats& stats, PlayerAttackStatusInputs& status,
                   const CharacterCtrl* character);
}  // namespace PlayerAttack

// The status record's attack-value block.
struct PlayerAttackValueBlock {
    zk_int32 kind = 0;
    zk_float32 a = 0.0f;
    zk_float32 b = 0.0f;
    zk_float32 c = 0.0f;
    zk_float32 d = 0.0f;
    zk_float32 fifth = 0.0f;
    zk_float32 rates[4] = {};
    zk_int32 finalWord = 0;
};

// What ComputeAttackValues writes into the status record.
struct PlayerAttackValues {
    zk_float32 staminaCost = 0.0f;
    PlayerAttackValueBlock block;
    // The two stamina-rate pairs.
    zk_float32 staminaRates[2][2] = {};
    zk_float32 ammunitionValue = 0.0f;
    zk_float32 motionValue = 0.0f;
    zk_float32 calculatorValue = 0.0f;
    // The stamina-drain pair and flag.
    zk_float32 drain[2] = {};
    zk_uint8 drainFlag = 0;
};

struct PlayerGuardValues {
    zk_float32 staminaValue = 0.0f;
    zk_float32 rate = 1.0f;
    zk_uint8 level = 0;
};

// The entries a player's damage block carries besides the hit system's modifiers.
struct PlayerDamageExtras {
    zk_float32 weaponFactor = 0.0f;      // WeaponParam +140
    zk_float32 lowHpFactor = 1.0f;
    zk_float32 spellFactor = 0.0f;       // WeaponParam +128 x the spell-type factor
    zk_float32 typeFactor = 0.0f;        // WeaponTypeParam +108 (x the control-row factor)
    zk_uint8 damageKind = 0;
    zk_int32 hand = 0;
    zk_float32 globalFactor = 0.0f;      // global +12 x WeaponParam +132 x P.y x third(1)
    zk_float32 pointFactor = 0.0f;       // P.z x WeaponParam +136 x third(2)
    zk_float32 thirdFactor = 0.0f;       // WeaponParam +148 x third(3)
    bool hasOverridePair = false;
    zk_float32 overridePair[2] = {};
    zk_uint8 hitSound = 0;
    zk_int32 controlWord = 0;            // the control row's word at +12
};

// One attack step's damage block.
struct PlayerDamageBlock {
    HitDamageModifiers modifiers;
    PlayerDamageExtras extras;
    // Set by FillDamageValues when the player formula filled the extras.
    bool filled = false;
    zk_int32 attackId = 0;
    zk_int32 hand = 0;
    zk_float32 reachFactor = 1.0f;
    zk_float32 castReachFactor = 0.0f;
    bool hasPush = false;
    zk_float32 push = 0.0f;
    bool hasOverrideRates = false;
    zk_float32 overrideRates[3] = {1.0f, 1.0f, 1.0f};
};

// Where the damage steps go (the hand-weapon controller forwards them to the character's
// attack-damage component).
class PlayerAttackStepSink {
public:
    // A melee step of the motion row's damage ids (SetAttackSlot with the id, hand code and cost).
    virtual void SetAttackSlot(zk_int32 index, zk_int32 damageId, const PlayerDamageBlock& block, zk_int32 hand,
                               zk_float32 staminaCost) = 0;
    // A RegisterStep block at the index; the hand's attack-registered flag is the sink's to set.
    virtual void RegisterStep(zk_int32 index, const PlayerDamageBlock& block, zk_int32 hand) = 0;

protected:
    ~PlayerAttackStepSink() = default;
};

// The ids of a spell cast and its currency cost.
struct PlayerSpellIds {
    zk_int32 bulletId = 0;
    zk_int32 damageId = 0;
    zk_uint32 currencyCost = 0;
};

namespace PlayerAttack {
inline constexpr zk_int32 kSlotCount = 10;
// The damage type of each of the ten slots.
inline constexpr zk_int32 kSlotDamageTypes[kSlotCount] = {0, 1, 2, 3, 4, 6, 7, 8, 12, 9};

// The spell row's type word (0-4 choose the spell-type factors and hit-point changes); -1 without
// a spell row.
zk_int32 SpellType(const PlayerAttackRequest& request);

// The byte offset of (style, kind) in a WeaponStaminaCostParam or WeaponActionCategoryParam row;
// -1 for a style outside 2-6 or a kind outside 1-25.
zk_int32 StyleKindOffset(zk_int32 style, zk_int32 kind);
// The calculator's shortfall: 0 for a cost not above 0 or stamina that covers it, 1 for stamina
// not above 0, else (cost - stamina) / cost.
zk_float32 StaminaShortfall(zk_float32 cost, zk_float32 stamina);
// The request's shortfall (its cost against its usable stamina).
zk_float32 RequestShortfall(const PlayerAttackRequest& request);

// T x W x k.
zk_float32 ComputeStaminaCost(const PlayerAttackEnv& env, const PlayerAttackRequest& request);
PlayerAttackValueBlock ComputeAttackValueBlock(const PlayerAttackEnv& env, const PlayerAttackRequest& request);
void ComputeStaminaRates(const PlayerAttackEnv& env, const PlayerAttackRequest& request, zk_float32 (&out)[2][2]);
void ComputeStaminaDrain(const PlayerAttackEnv& env, const PlayerAttackRequest& request, zk_float32 (&out)[2]);
// The cost (also stored in the request), the block, the rates, the motion values and the drain.
PlayerAttackValues ComputeAttackValues(const PlayerAttackEnv& env, PlayerAttackRequest& request);
PlayerGuardValues ComputeGuardValues(const PlayerAttackEnv& env, const PlayerAttackRequest& request);

// Fills the block from the damage id (nothing for id 0 or a missing row); with the mask flag,
// weapon parts of damage types the row does not name are dropped.
void FillDamageValues(const PlayerAttackEnv& env, const PlayerAttackRequest& request, zk_int32 damageId,
                      bool withMask, PlayerDamageBlock& block);
// RegisterStep's block for (attack id, damage id); false (nothing registered) without motion row.
bool BuildStepBlock(const PlayerAttackEnv& env, const PlayerAttackRequest& request, zk_int32 attackId,
                    zk_int32 damageId, bool withMask, PlayerDamageBlock& block);
// The request mirrored to the other hand: its hand, rows and detail (the caller's), base 5 when
// the request's own hand was 1, else 0.
PlayerAttackRequest MirrorRequest(const PlayerAttackRequest& request, const PlayerAttackRequest& otherHand);
// The melee damage steps: the motion row's three damage ids at the first base, its three pairs at
// the second (unless the same-weapon or usable-weapon flag is set). Answers the first pair's
// attack id (the pending id A; 0 when none).
zk_int32 RegisterDamageSteps(const PlayerAttackEnv& env, const PlayerAttackRequest& request,
                             PlayerAttackStepSink& sink);
// The ranged step's (attack id, damage id) by style from the ammunition entry; false for other
// styles or without entry.
bool GetRangedStep(const PlayerAttackRequest& request, zk_int32* attackId, zk_int32* damageId);
// The ranged step registered at the request's second step base (no mask); false, nothing
// registered, without a step for the style or without motion row. The attack id (the pending
// ammunition attack id) goes to attackId.
bool RegisterRangedStep(const PlayerAttackEnv& env, const PlayerAttackRequest& request, PlayerAttackStepSink& sink,
                        zk_int32* attackId);

// The bullet and damage offset of a button (1 or 2) and style (0-6); 0 elsewhere.
zk_int32 SpellOffset(zk_int32 button, zk_int32 style);
PlayerSpellIds ResolveSpellIds(const PlayerAttackEnv& env, const PlayerAttackRequest& request);
// e x h x spell +268 x cast factor x second(10) x cast multiplier, with e the cast entry's first
// float.
zk_float32 ComputeCastStrength(const PlayerAttackEnv& env, const PlayerAttackRequest& request,
                               zk_float32 castEntryFloat);
}  // namespace PlayerAttack
