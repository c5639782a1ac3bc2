// The numbers of an accepted hit: the attack power, the damage per damage kind after defence and
// cut rates, the total hit-point damage, the stamina, break-meter, poise and equipment damage, the
// status build-ups, the overkill test and their application to the character; plus the hit-effect
// request, the materials it is built from and the kept hit effects that follow the character.
//
// The damage reaction controller gathers what a hit reads (its damage, control, common and
// character rows, the defender's rate record, the request's guard result and the status values)
// into ChrDamageInputs and calls these in the order it defines. Row reads are bounded: a field
// past the end of a row reads 0, so rows of any length are safe. Everything is O(1) but the kept
// effects (at most 10). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrEquipDamageRecord.h"

class CharacterCtrl;
class ChrBreakGaugeCtrl;
class ChrBuildUpTarget;
class ChrPoiseCtrl;
class ChrGameParamCalculator;
class ChrHpCtrl;
class ChrStaminaCtrl;
struct ChrStatusRecord;

// A parameter row with its length; reads past the end answer 0.
struct ChrRowBytes {
    const zk_uint8* data = nullptr;
    zk_uint32 size = 0;

    ChrRowBytes() = default;
    ChrRowBytes(const void* row, zk_uint32 length)
        : data(static_cast<const zk_uint8*>(row)), size(row ? length : 0) {}
    bool IsPresent() const { return data != nullptr; }
    zk_uint8 U8(zk_uint32 offset) const;
    zk_int8 I8(zk_uint32 offset) const { return static_cast<zk_int8>(U8(offset)); }
    zk_uint16 U16(zk_uint32 offset) const;
    zk_int16 I16(zk_uint32 offset) const { return static_cast<zk_int16>(U16(offset)); }
    zk_int32 I32(zk_uint32 offset) const;
    zk_float32 F32(zk_uint32 offset) const;
};

// A character's percentage record (unsigned 16-bit percentages). The defender's gives the six
// damage rates; the root attacker's the first three.
struct ChrRateRecord {
    zk_uint16 percent[6] = {100, 100, 100, 100, 100, 100};
};

// The attack power of a hit (37 words).
struct ChrAttackPower {
    enum Index : zk_int32 {
        kAttack = 0,        // 0-4 attack values of damage kinds 0-4
        kDirect = 5,        // direct damage
        kBuildUp = 6,       // 6-12 build-ups of status kinds 0-6
        kPenetration = 13,  // 13-20 guard-penetration rates
        kFurther = 21,      // 21-25 further rates
        kStaminaAttack = 26,
        kBreakAttack = 27,
        kPoiseBonus = 28,
        kAttackerPoiseFactor = 29,
        kWeaponTypeRate = 30,
        kCarried = 31,  // 31, 32
        kStaminaScale = 33,
        kStaminaWeight = 34,
        kChance = 35,
        kWordCount = 36,
    };
    zk_float32 words[kWordCount] = {};
    // Word 36: the defender's rate record, or null.
    const ChrRateRecord* rateRecord = nullptr;

    zk_float32& operator[](zk_int32 i) { return words[i]; }
    zk_float32 operator[](zk_int32 i) const { return words[i]; }
};

// Defence values, cut rates and guard cut rates per damage type (39 floats).
struct ChrDefenceBlock {
    static constexpr zk_int32 kDefence = 0;
    static constexpr zk_int32 kCutRate = 13;
    static constexpr zk_int32 kGuardCutRate = 26;
    static constexpr zk_int32 kCount = 39;
    zk_float32 v[kCount] = {};

    zk_float32& operator[](zk_int32 i) { return v[i]; }
    zk_float32 operator[](zk_int32 i) const { return v[i]; }
};

// The damage values of a hit.
struct ChrDamageValues {
    // 0-4 damage of kinds 0-4, 5 the direct damage.
    zk_float32 kinds[6] = {};
    // Build-ups of status kinds 0-6.
    zk_float32 buildUps[7] = {};
    zk_int32 totalDamage = 0;
    zk_float32 stamina = 0.0f;
    zk_float32 breakMeter = 0.0f;
    zk_float32 poise = 0.0f;
    zk_float32 equipment = 0.0f;
    zk_uint8 effective = 0;
    // Enemy parts only; -1 otherwise.
    zk_int32 bodyPart = -1;
};

// The calculator factors an amount reads (build-up factor and divisor, guard stability, poise
// damage, back-shield factor). The base answers the neutral values (factors and divisors 1.0, no
// guard stability, no poise damage); it stands in for the character's calculator, which replaces
// it once it computes them (delete the neutral answers then).
class ChrDamageFactors {
public:
    virtual ~ChrDamageFactors();
    // Status kinds 0-6.
    virtual zk_float32 GetBuildUpFactor(zk_int32 kind) const;
    virtual zk_float32 GetBuildUpDivisor(zk_int32 kind) const;
    // Hand -1 or -2; a fraction.
    virtual zk_float32 GetGuardStability(zk_int32 hand) const;
    virtual zk_float32 GetPoiseDamage(zk_float32 totalDamage) const;
    virtual zk_float32 GetBackShieldFactor() const;
    // The neutral instance.
    static const ChrDamageFactors& Neutral();
};

// The bytes each row is read at (the ends of the furthest fields).
struct ChrDamageRowReads {
    static constexpr zk_uint32 kDamageRowBytes = 102;
    static constexpr zk_uint32 kControlRowBytes = 188;
    static constexpr zk_uint32 kCommonRowBytes = 860;
    static constexpr zk_uint32 kCharacterRowBytes = 300;
};

// What the amounts read of a hit, its request and the defending character.
struct ChrDamageInputs {
    ChrRowBytes damageRow;
    ChrRowBytes controlRow;
    ChrRowBytes commonRow;
    ChrRowBytes characterRow;
    // The defender's rate record, or null.
    const ChrRateRecord* rateRecord = nullptr;
    // The calculator's factors (never null).
    const ChrDamageFactors* factors = &ChrDamageFactors::Neutral();
    // GetHitReactionParamsB with the root owner character.
    zk_float32 defenceDivisors[6] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    // The context's distance factor.
    zk_float32 distanceFactor = 0.0f;
    zk_int32 currentHp = 0;
    zk_int32 maxHp = 0;
    bool remote = false;
    // Request counter 88 raised, or bit 0x20 of the motion state record's second per-frame word.
    bool attackScaleActive = false;
    // Either kind of no-damage state.
    bool inNoDamageState = false;
    // Request counter 73 (down) is non-zero.
    bool down = false;
    // Status flag 66 (ladder).
    bool onLadder = false;
    // The status record's guard side.
    zk_int32 guardSide = 0;
    // The request's guard result (2 guarded, 1 taken), reaction kind and back-shield byte.
    zk_int32 guardResult = 0;
    zk_int32 reactionKind = 0;
    bool backShield = false;
};

// The hit-effect request handed to the damage effect resolver.
struct ChrHitEffectRequest {
    zk_int32 effectRow = 0;
    zk_int32 effectKind = 0;
    zk_int32 attackKind = 0;
    zk_int32 material = 0;
    zk_int32 unset = 0;
    zk_int32 secondMaterial = 0;
    zk_uint8 materialByte = 0;
    zk_uint8 chance = 0;
    zk_uint8 kill = 0;
    zk_int32 guardFlag = 0;
    zk_uint8 last = 255;
};

// What ComputeAttackPower reads of the hit record, the attacker and the defender beyond the rows.
struct ChrAttackPowerInputs {
    // The hit record's values.
    zk_float32 attack[5] = {};
    zk_float32 direct = 0.0f;
    zk_float32 buildUps[7] = {};
    zk_float32 penetration[8] = {};
    zk_float32 further[5] = {};
    zk_float32 powerScale = 1.0f;
    zk_float32 carried[2] = {1.0f, 1.0f};
    zk_float32 staminaScale = 1.0f;
    zk_float32 staminaWeight = 0.0f;
    zk_float32 breakValue = 0.0f;
    zk_int8 poiseBonus = 0;
    // GetHitReactionParamsA with the root owner character.
    zk_float32 attackFactors[6] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    // The root attacker's percentage record, or null.
    const ChrRateRecord* attackerRates = nullptr;
    zk_float32 rootBreakFactor = 1.0f;
    // The root attacker's poise factor against the defender by the hit's hand (1.0 for bullets or
    // without root attacker).
    zk_float32 attackerPoiseFactor = 1.0f;
    // The DamageWeaponTypeParam rate (weapon type row, common row byte 113 column).
    zk_float32 weaponTypeRate = 1.0f;
    // The request's speed factor and stagger byte; the root attacker's chance record 2 result.
    zk_float32 speedFactor = 1.0f;
    bool staggerByte = false;
    bool chanceSuccess = false;
    // The defence scale: status effect multiplier 26; the root attacker's action-controller factor
    // (ignored for a map-entity root owner, which takes character row float 232); status byte F170;
    // the hit-point test against effect byte 5 (signed, a percentage) and effect multiplier 28.
    zk_float32 damageTakenMultiplier = 1.0f;
    zk_float32 actionFactor = 1.0f;
    bool rootIsMapEntity = false;
    bool f170 = false;
    bool hasHpHolder = false;
    zk_float32 hpPercent = 100.0f;
    zk_int8 lowHpThreshold = 0;
    zk_float32 lowHpMultiplier = 1.0f;
};

// What GetAttackDirection reads of the characters and the hit.
struct ChrAttackDirectionInputs {
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 facing = {0.0f, 0.0f, 1.0f, 0.0f};
    bool hasRootOwner = false;
    Vector4 rootOwnerPosition = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 rootOwnerFacing = {0.0f, 0.0f, 1.0f, 0.0f};
    bool hasAttacker = false;
    Vector4 attackerPosition = {0.0f, 0.0f, 0.0f, 1.0f};
    bool hasDirection = false;
    Vector4 hitDirection = {};
    bool hasSecondDirection = false;
    Vector4 secondDirection = {};
};

// The amounts themselves, as the damage reaction controller calls them.
struct ChrDamageAmounts {
    static constexpr zk_float32 kTurnBlendDegrees = 30.0f;
    static constexpr zk_int32 kCounterDown = 73;

    // Common float 624, 628 or 632 for control row kind 0, 1, 2; 1.0 otherwise.
    static zk_float32 GetAttackKindRate(const ChrDamageInputs& in);
    // The defender's part of the inputs: its common and character rows (the tables guarantee the
    // lengths read), hit points and maximum, request counter 73 (down), status flag 66 (ladder) and
    // guard side. Nothing changes for a null character.
    static void ReadDefender(ChrDamageInputs& in, CharacterCtrl* defender);
    // Fills the 37 words from the hit, the rows and the characters' factors.
    static void ComputeAttackPower(ChrAttackPower& out, const ChrDamageInputs& in,
                                   const ChrAttackPowerInputs& hit);
    // A unit direction (zero stays zero) by kind: 0 toward the root owner, 1 toward the attacking
    // entity, 2 the root owner's facing turned by the damage row's yaw and pitch, 3 the hit's
    // reversed second direction or its direction, else the facing.
    static Vector4 GetAttackDirection(const ChrRowBytes& damageRow, zk_int32 kind,
                                      const ChrAttackDirectionInputs& in);
    // Values 0-5 into out.kinds; the total hit-point damage.
    static zk_int32 SumDamage(ChrDamageValues& out, const ChrDamageInputs& in, const ChrAttackPower& power,
                              const ChrDefenceBlock& defence);
    static void ComputeBuildups(zk_float32 (&out)[7], const ChrDamageInputs& in, const ChrAttackPower& power,
                                const ChrDefenceBlock& defence);
    static zk_float32 ComputeStaminaDamage(const ChrDamageInputs& in, const ChrAttackPower& power);
    static zk_float32 ComputeBreakDamage(const ChrDamageInputs& in, const ChrAttackPower& power);
    static zk_float32 ComputePoiseDamage(const ChrDamageInputs& in, const ChrAttackPower& power,
                                         const ChrDamageValues& values);
    // The defence block from the calculator: defences for the control row's attack kind and cut
    // rates; the guard cut rates (13 entries, from the guarding hand's weapon) only for a guarded
    // hit (request guard result 2), else zero. A null calculator leaves defences and cut rates 0.
    static void FillDefenceBlock(ChrDefenceBlock& out, const ChrGameParamCalculator* calculator,
                                 const ChrDamageInputs& in, const zk_float32* guardCutRates);
    // Every value from the defence block the calculator gave (cut rates 0-4 forced to 1.0 while the
    // back-shield byte is set).
    static void ComputeDamage(ChrDamageValues& out, const ChrDamageInputs& in, const ChrAttackPower& power,
                              ChrDefenceBlock defence);
    static bool IsHitEffective(const ChrDamageInputs& in);
    // False for guard results 0, 3 and 5; else effective and the operator flag set.
    static bool ShouldApplyValues(zk_int32 guardResult, const ChrDamageValues& values, bool operatorFlag);
    static bool CheckOverkill(zk_int32 damage, zk_int32 hp, const ChrDamageInputs& in);
    // The horizontal angle between the direction and the facing as a blend 0..1 over 30 degrees.
    static zk_float32 GetTurnBlend(const Vector4& stored, const Vector4& facing);
};

// Where ApplyDamageValues puts the numbers; any part may be null.
struct ChrDamageTargets {
    ChrHpCtrl* hp = nullptr;
    ChrStatusRecord* status = nullptr;
    ChrStaminaCtrl* stamina = nullptr;
    // The action controller's break gauge and poise, and the character's build-up (each hit hands
    // it the seven kinds' amounts in order).
    ChrBreakGaugeCtrl* breakGauge = nullptr;
    ChrPoiseCtrl* poise = nullptr;
    ChrBuildUpTarget* buildUps = nullptr;
    // Request counter 71 is zero and no type-11 damage action runs.
    bool breakAllowed = true;
    // Character row byte 248.
    bool breakImmune = false;
};

// What ApplyDamageValues reports back to the controller.
struct ChrDamageApplyResult {
    bool overkill = false;
    bool attackerColumn3 = false;
};

namespace ChrDamageApply {
// The status kinds in the order the build-ups are added.
inline constexpr zk_int32 kBuildUpOrder[7] = {0, 1, 3, 2, 4, 5, 6};
// Overkill, hit points, stamina (kind 5), break meter, poise and build-ups, in that order.
void ApplyDamageValues(ChrDamageApplyResult& result, const ChrDamageValues& values, const ChrDamageInputs& in,
                       bool attackerColumn3, const ChrDamageTargets& targets);
// Value 17 to the record with the guard result, unless it is busy; with the back-shield byte it
// is first scaled by the back-shield factor and converted.
void ApplyEquipmentDamage(ChrEquipDamageRecord* record, const ChrDamageInputs& in,
                          const ChrDamageValues& values);
}  // namespace ChrDamageApply

// The defender's materials (four words).
struct ChrMaterialInputs {
    // The status record's material override word.
    zk_int32 overrideWord = 0;
    // The attribute record's first ten words.
    zk_int32 attributeWords[10] = {};
    bool hasEquipment = false;
    // Material word 48 of the guarding hand's weapon row, or -1 without weapon.
    zk_int32 guardWeaponMaterial = -1;
};

namespace ChrHitEffects {
void GetDefenderMaterials(zk_int32 (&out)[4], const ChrMaterialInputs& in);
// By the decision's action kind (2 guard, 3 parried, 4, other).
void BuildHitEffectRequest(ChrHitEffectRequest& out, const ChrDamageInputs& in, const ChrAttackPower& power,
                           const zk_int32 (&materials)[4], zk_int32 actionKind, zk_uint8 kill);
// The code of the largest attack value of kinds 1-4 above 0 (18, 16, 15, 17), skipping the kind
// whose code is `current`; -1 without one.
zk_int32 PickExtraEffectCode(const ChrAttackPower& power, zk_int32 current);
}  // namespace ChrHitEffects

// The hit effects that follow the character: at most 10, each with its hit point in the
// character's own space; the oldest goes when an eleventh comes.
class ChrKeptHitEffects {
public:
    static constexpr zk_int32 kCapacity = 10;

    ChrKeptHitEffects() = default;
    ChrKeptHitEffects(const ChrKeptHitEffects&) = delete;
    ChrKeptHitEffects& operator=(const ChrKeptHitEffects&) = delete;
    ~ChrKeptHitEffects();

    // Takes the handle over.
    void Add(FX4CG::FXCGSfxCtrl&& handle, const Vector4& localPoint);
    // Drops the emptied handles (the later ones move up) and moves the live ones to the world
    // matrix times their local point.
    void Update(const Matrix44& world);
    void ReleaseAll();
    zk_int32 GetCount() const { return m_count; }
    const FX4CG::FXCGSfxCtrl& GetHandle(zk_int32 i) const { return m_entries[i].handle; }
    const Vector4& GetLocalPoint(zk_int32 i) const { return m_entries[i].local; }

private:
    struct Entry {
        FX4CG::FXCGSfxCtrl handle;
        Vector4 local = {};
    };
    void RemoveAt(zk_int32 i);
    Entry m_entries[kCapacity];
    zk_int32 m_count = 0;
};
