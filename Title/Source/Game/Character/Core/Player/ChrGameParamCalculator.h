// The character's game-parameter calculator: the one place where a derived game value (a fall
// damage, a jump speed, a gravity scale, a turn angle, an impulse, a block of attack or defence
// values per damage type, a rate from the damage adjustment row) is computed from the character's
// parameter rows, its status record and the shared adjustment tables. Controllers ask through the
// virtual operations so that the player and the AI-driven player-like characters can replace
// single operations; most base operations answer a neutral value and exist to be overridden.
//
// Rows: the character, common and move rows the character holds (any may be missing), the
// damage-parameter container's DamageAdjustParam row and the character manager's FallingParam row.
// The tables behind them are kept only when every row holds the bytes read here, so a row that is
// found is long enough; a missing row gives the operation's stated default and nothing fails.
//
// Every operation is O(1) and runs on the main thread, or on the character's own animation task,
// which touches nothing else of the character at the same time. Only GetRandomAdjust changes
// shared state (it draws from the game's random generator, main thread only).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
class GameEntity;

// The damage types of the attack, defence and cut-rate blocks.
inline constexpr zk_int32 kChrDamageTypeCount = 13;
// The special-effect value block of AddEffectBlock; entries map to damage types 0, 1, 2, 3, 4, 6,
// 7, 8, 12, 9 in that order.
inline constexpr zk_int32 kChrEffectBlockCount = 10;

// What a lack-of-stats penalty is asked for: a PlayerLackOfStatsParam row id and two shortfall
// values (0 = none).
struct ChrLackOfStatsRequest {
    zk_int32 id = 0;
    zk_float32 a = 0.0f;
    zk_float32 b = 0.0f;
};

// A query of the calculator's three evaluation operations: the query number, the hand code, the
// mode and the stamina shortfall of the attack asking (0: none, 1: no stamina at all).
struct ChrParamQuery {
    zk_int32 query = 0;
    zk_int32 handCode = 0;
    zk_int32 mode = 0;
    zk_float32 shortfall = 0.0f;
};

class ChrGameParamCalculator {
public:
    // The bytes of each row this class reads (the ends of its furthest fields); the tables'
    // row-size limits must cover them.
    static constexpr zk_uint32 kCharacterRowBytesRead = 0xE8;
    static constexpr zk_uint32 kCommonRowBytesRead = 0x1A0;
    static constexpr zk_uint32 kMoveRowBytesRead = 0x204;
    static constexpr zk_uint32 kDamageAdjustRowBytesRead = 0x158;
    static constexpr zk_uint32 kFallingRowBytesRead = 16;
    static constexpr zk_uint32 kEquipLoadRowBytesRead = 20;

    // The owner is not owned; a null owner answers every operation's missing-row default.
    explicit ChrGameParamCalculator(CharacterCtrl* owner = nullptr) : m_owner(owner) {}
    virtual ~ChrGameParamCalculator();

    // True; a false result fails the character's creation.
    virtual bool Initialize();
    // Called before the character releases its components; nothing here.
    virtual void Finalize();
    // The signed angle (radians) from the character's forward direction to the direction, in all
    // four lanes; positive turning from +Z towards +X.
    virtual Vector4 GetSignedYawTo(const Vector4& direction) const;
    // The HP-ratio ramp; 0 without a common row.
    virtual zk_float32 GetHpRatioRate() const;
    virtual bool IsOverloaded() const;
    virtual zk_float32 GetLoadReduction(zk_int32 id) const;
    virtual zk_float32 GetLoadValue(zk_int32 id) const;
    // The character's weight class: common row +4 (0 without one).
    virtual zk_int32 GetLoadClass() const;
    virtual zk_float32 GetLackOfStatsPenalty(const ChrLackOfStatsRequest& request) const;
    virtual zk_float32 GetLackOfStatsRate(zk_int32 id, zk_float32 x) const;
    // 1 + the penalty (added in double precision).
    virtual zk_float32 GetLackOfStatsFactorUp(const ChrLackOfStatsRequest& request) const;
    virtual zk_float32 GetLackOfStatsFactorUpById(zk_int32 id, zk_float32 equipmentValue) const;
    // 1 - the penalty.
    virtual zk_float32 GetLackOfStatsFactorDown(const ChrLackOfStatsRequest& request) const;
    virtual zk_float32 GetLackOfStatsFactorDownById(zk_int32 id, zk_float32 equipmentValue) const;
    // The fall threshold: move row +0x1F0 (0 without one).
    virtual zk_float32 GetFallValue() const;
    // Height at or above move row +0x1FC (false without one).
    virtual bool IsHeavyFall(zk_float32 height) const;
    virtual zk_int32 GetFallDamage(zk_float32 height) const;
    virtual zk_float32 GetFallHeightBonus() const;
    virtual zk_float32 GetLoadScaledRateA(zk_float32 x, zk_float32 y) const;
    // 1.0 without a common row; 0 when common +0x84 is 1; else the larger of +0xAC and +0xB0.
    virtual zk_float32 GetGravityRate() const;
    virtual zk_float32 GetLoadScaledRateB(zk_float32 x, zk_float32 y) const;
    virtual zk_float32 GetLoadScaledRateC(zk_float32 x, zk_float32 y) const;
    virtual zk_float32 GetLoadScaledRateD(zk_float32 x, zk_float32 y) const;
    virtual zk_float32 GetLoadScaledRateE(zk_float32 x, zk_float32 y) const;
    // The character's current maximum HP.
    virtual zk_uint32 GetFallDamageBase() const;
    virtual zk_float32 GetDodgeRateA(zk_float32 x) const;
    virtual zk_float32 GetDodgeRateB(zk_float32 x) const;
    // The dodge impulses along the direction (the forward direction when every component of the
    // direction is within 1.1920929e-7 of 0), and the two back-step impulses along the negated
    // forward direction; zero without a move row. The value is the stat factor's argument.
    virtual Vector4 GetImpulseForwardA(const Vector4& direction, zk_float32 value) const;
    virtual Vector4 GetImpulseForwardB(const Vector4& direction, zk_float32 value) const;
    virtual Vector4 GetImpulseBackA(const Vector4& ignored, zk_float32 value) const;
    virtual Vector4 GetImpulseBackB(const Vector4& ignored, zk_float32 value) const;
    // Jump speeds and gravity rates; without a move row speeds are 0 and rates 1.0.
    virtual zk_float32 GetJumpVerticalSpeed() const;
    virtual zk_float32 GetJumpVerticalSpeedB() const;
    virtual zk_float32 GetJumpValueC() const;
    virtual zk_float32 GetJumpControlValue() const;
    virtual zk_float32 GetJumpGravityRate() const;
    virtual zk_float32 GetJumpGravityRateB() const;
    virtual zk_float32 GetJumpRate() const;
    // x less common row +0x16C percent of it (x without a common row).
    virtual zk_float32 ApplyCommonReduction(zk_float32 x) const;
    virtual zk_float32 PassThrough(zk_float32 x) const;
    // A draw between two DamageAdjustParam values from the game's random generator.
    virtual zk_float32 GetRandomAdjust() const;
    virtual zk_float32 GetPlayerRateA() const;
    virtual zk_float32 GetPlayerRateB() const;
    // The multiplayer adjustment against the target (1.0 outside a session's rules).
    virtual zk_float32 GetMultiplayAdjust(GameEntity* target) const;
    // By the character's adjustment level (0: 1.0; 1-8: the level's DamageAdjustParam value;
    // above 8: level 8's). The player's form takes the target and answers 1.0.
    virtual zk_float32 GetLevelAdjust(GameEntity* target = nullptr) const;
    virtual zk_float32 GetPlayerRateC(GameEntity* target) const;
    // By the other character's creation kind (1, 2, 4) from this character's row; else 1.0.
    virtual zk_float32 GetKindAdjust(GameEntity* other) const;
    // DamageAdjustParam +0x148 against a player character in player state 8; else 1.0.
    virtual zk_float32 GetPlayerStateAdjust(GameEntity* other) const;
    virtual zk_float32 GetDamageStepValue(zk_float32 x) const;
    // The rate of a hand's weapon against the other character; 1.0 in the base.
    virtual zk_float32 GetEquipTypeRate(GameEntity* other, zk_int32 hand) const;
    // The i-th of the seven DamageAdjustParam values at +0x128 (i = 0..6).
    virtual zk_float32 GetAdjustByIndex(zk_int32 i) const;
    virtual void GetDefenceBlock(zk_float32 (&out)[kChrDamageTypeCount], zk_int32 ignored) const;
    // Resistance fractions per damage type, each in [0, 1].
    virtual void GetCutRateBlock(zk_float32 (&out)[kChrDamageTypeCount]) const;
    // The guard cut rates of the weapon in the guarding hand (0 left, 1 right) per damage type,
    // each in [0, 1]; all 0 in the base calculator.
    virtual void GetGuardCutRateBlock(zk_float32 (&out)[kChrDamageTypeCount], zk_int32 hand) const;
    virtual void GetAttackBlock(zk_float32 (&out)[kChrDamageTypeCount], zk_int32 ignored) const;
    virtual zk_float32 GetPlayerCommonRate() const;
    // Character row +0x74 percent as a fraction (0 without one).
    virtual zk_float32 GetCharacterRate(zk_int32 ignored) const;
    // The poise the equipment adds; 0 in the base calculator.
    virtual zk_float32 GetEquipmentPoise() const;
    virtual zk_float32 GetSpeedScaledRate() const;
    virtual zk_float32 GetEquipFactor() const;
    virtual zk_float32 GetAttackRate() const;
    // Common row +0x19C percent as a fraction (0 without one).
    virtual zk_float32 GetCommonRate() const;
    virtual zk_float32 GetPlayerCommonRateA() const;
    virtual zk_float32 GetPlayerCommonRateB() const;
    virtual zk_float32 GetPlayerCommonRateC() const;
    virtual zk_float32 GetPlayerCommonRateD() const;
    virtual zk_float32 GetPlayerCommonRateE() const;
    // Entry 0 of AddEffectBlock on a zeroed block.
    virtual zk_float32 GetEffectBase() const;
    // Adds the character's kind-7 special-effect values into the block: entries 1-9 as fractions
    // (times 0.01), entry 0 unscaled.
    virtual void AddEffectBlock(zk_float32 (&inOut)[kChrEffectBlockCount]) const;
    // The direction (fourth lane cleared) normalised and scaled by the load-, motion- and
    // stat-scaled magnitude, at least 0.1; a zero direction gives zero, an infinite one NaN.
    virtual Vector4 GetScaledImpulse(const Vector4& direction, zk_float32 magnitude, zk_int32 reductionId,
                                     zk_int32 factorId, zk_float32 factorArg) const;
    // The forward direction times the projected physics speed clamped to [minSpeed, maxSpeed],
    // with the vertical speed as y.
    virtual Vector4 GetJumpVelocity(zk_float32 minSpeed, zk_float32 maxSpeed, zk_float32 verticalSpeed) const;
    virtual zk_float32 GetStatFactor(zk_int32 id, zk_float32 x) const;
    // The three evaluation operations the player's attack values ask by query number; 1.0 here,
    // the player's calculator answers its own.
    virtual zk_float32 EvaluateFirst(const ChrParamQuery& query) const;
    virtual zk_float32 EvaluateSecond(const ChrParamQuery& query) const;
    virtual zk_float32 EvaluateThird(const ChrParamQuery& query) const;

    // ---- Non-virtual operations.
    // GetJumpVelocity with the move row's (or the status overrides') first speed pair and
    // GetJumpVerticalSpeed; with the second pair and GetJumpVerticalSpeedB.
    Vector4 GetJumpVelocityNormal() const;
    Vector4 GetJumpVelocitySecond() const;
    // Six factors {h, D+0x118, D+0x11C, D+0x120, D+0x124, 1.0} of the DamageAdjustParam row (all
    // 1.0 without it): h is D+0x114 (A) or D+0x14C (B), or D+0x150 (A) or D+0x154 (B) for a given
    // character of ChrType column 3 = 0 whose adjustment level is above 1.
    void GetHitReactionParamsA(zk_float32 (&out)[6], const CharacterCtrl* character) const;
    void GetHitReactionParamsB(zk_float32 (&out)[6], const CharacterCtrl* character) const;
    // The physics velocity projected on the forward direction.
    Vector4 GetProjectedVelocity() const;
    // The piecewise-linear load curve over five thresholds and five values (the five f32 at +0 of
    // each row); `below` at or under the first threshold, the last value above the last one.
    static zk_float32 EvaluateLoadCurve(zk_float32 ratio, const void* thresholdsRow, const void* valuesRow,
                                        zk_float32 below);
    // from..to over [lo, hi]: from at or below lo, to at or above hi.
    static zk_float32 Lerp(zk_float32 x, zk_float32 lo, zk_float32 hi, zk_float32 from, zk_float32 to);

    CharacterCtrl* GetOwner() const { return m_owner; }
    void SetOwner(CharacterCtrl* owner) { m_owner = owner; }

protected:
    // The owner's rows (null without owner or row) and the shared rows.
    const void* GetCharacterRow() const;
    const void* GetCommonRow() const;
    const void* GetMoveRow() const;
    static const void* GetDamageAdjustRow();
    static const void* GetFallingRow();
    Vector4 GetForward() const;
    Vector4 GetPhysicsVelocity() const;
    // The character's adjustment level.
    zk_uint8 GetAdjustmentLevel() const;
    void GetHitReactionParams(zk_float32 (&out)[6], const CharacterCtrl* character, zk_uint32 plain,
                              zk_uint32 raised) const;

private:
    CharacterCtrl* m_owner;
};

// The calculator of the AI-driven player-like characters: the two player-scaling queries (the
// dodge rates, which the player's own calculator takes from its attributes) answer the factor of
// the NpcPlayerStatusParam row the character row names; every other operation is the base's.
class AiPlayerGameParamCalculator : public ChrGameParamCalculator {
public:
    static constexpr zk_uint32 kNpcPlayerStatusRowBytesRead = 0x1C;

    explicit AiPlayerGameParamCalculator(CharacterCtrl* owner = nullptr) : ChrGameParamCalculator(owner) {}
    ~AiPlayerGameParamCalculator() override;
    // The base's, then npcPlayerRate from the NpcPlayerStatusParam row named by character row
    // +0x10 (when above 0 and found): its +0x18 percent as a fraction.
    bool Initialize() override;
    zk_float32 GetDodgeRateA(zk_float32 x) const override;
    zk_float32 GetDodgeRateB(zk_float32 x) const override;
    // npcPlayerRate.
    zk_float32 GetNpcPlayerRate() const { return m_npcPlayerRate; }

private:
    zk_float32 m_npcPlayerRate = 1.0f;
};

// The lack-of-stats request fillers.
namespace ChrLackOfStats {
// The selectors these fillers take, by their own labels for the hands: -1 left, -2 right. The
// equipped state numbers its hand selectors the other way round (EquipData::kSelectorLeft is -2),
// so the fillers' selectors have names of their own and are translated to the state's.
inline constexpr zk_int32 kFillerLeft = -1;
inline constexpr zk_int32 kFillerRight = -2;
// With the character's equipment data: a = its per-hand value of kind 0, 1 or 2 for the selector
// (-1 left, -2 right; other kinds leave a), the held weapon's requirement shortfall of all
// attributes, attributes 4 and 5, attributes 6 and 7. b is always staminaShortfall.
void FillFromEquipment(ChrLackOfStatsRequest& request, const CharacterCtrl* character, zk_int32 selector,
                       zk_int32 kind, zk_float32 staminaShortfall);
// FillFromEquipment with selector -1 when leftHand is non-zero, else -2.
void FillFromEquipmentByHand(ChrLackOfStatsRequest& request, const CharacterCtrl* character,
                             zk_int32 leftHand, zk_int32 kind, zk_float32 staminaShortfall);
// With the equipment data: a = its first stat amount (the armour's shortfall of all attributes)
// for kind 2, its second (the armour's shortfall of attributes 4 and 5) for kind 0.
void FillFromWeapon(ChrLackOfStatsRequest& request, const CharacterCtrl* character, zk_int32 kind,
                    zk_float32 staminaShortfall);
// b = the stamina shortfall of the cost: 0 without a character, for cost <= 0 or enough stamina;
// 1 with no stamina; else (cost - stamina) / cost.
void SetStaminaShortfall(ChrLackOfStatsRequest& request, const CharacterCtrl* character, zk_float32 cost);
}  // namespace ChrLackOfStats
