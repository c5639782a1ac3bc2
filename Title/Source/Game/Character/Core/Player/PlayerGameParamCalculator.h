// The player character's game-parameter calculator: the base calculator's operations replaced by
// the player's formulas over its equipment load, the lack-of-stats rows, the player common row,
// the player game data's derived values, the equipment data and the character's state (load
// penalties and curves, fall damage, the multiplayer and affiliation rates, tiers, defence,
// absorption and resistance blocks, dash-ramp values, stamina-scaled rates).
//
// Stateless apart from the owner (held by the base, and read typed as the player). Every
// operation is O(1) (the blocks walk the four armour pieces) and answers its neutral value (0 for
// sums and damages, 1 for rates) when a row or object it needs is missing. Only GetRandomAdjust
// changes shared state: it draws once from the game's random generator (main thread only).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"

class CharacterCtrl;
class GameEntity;
class PlayerCtrl;

class PlayerGameParamCalculator : public ChrGameParamCalculator {
public:
    // The bytes of each row read here (the ends of the furthest fields).
    static constexpr zk_uint32 kCommonRowBytesRead = 772;
    static constexpr zk_uint32 kMoveRowBytesRead = 516;
    static constexpr zk_uint32 kPlayerCommonRowBytesRead = 308;
    static constexpr zk_uint32 kLackOfStatsRowBytesRead = 16;
    static constexpr zk_uint32 kArmorRowBytesRead = 68;
    static constexpr zk_uint32 kPhysicalStatsRowBytesRead = 8;
    static constexpr zk_uint32 kDamageAdjustRowBytesRead = 328;
    static constexpr zk_uint32 kTierRowBytesRead = 40;
    // The ChrEquipLoadParam row of the load knots; the PhysicalStatsPerLevelStatValuesParam row
    // of the fall-damage base.
    static constexpr zk_int32 kLoadKnotRow = 1;
    static constexpr zk_int32 kFallDamageBaseRow = 99;
    // The PlayerLackOfStatsParam rows of defence (15) and of the two absorption halves (16, 17).
    static constexpr zk_int32 kDefenceLackRow = 15;
    static constexpr zk_int32 kAbsorptionLackRowA = 16;
    static constexpr zk_int32 kAbsorptionLackRowB = 17;
    // The player's affiliation whose attacks on class-1 characters take the affiliation rate.
    static constexpr zk_int32 kRatedAffiliation = 8;
    static constexpr zk_int32 kArmourPieceCount = 4;

    // The owner may be null (every operation then answers its neutral value); a character that is
    // not a player answers as a player without game data.
    explicit PlayerGameParamCalculator(CharacterCtrl* owner = nullptr);
    ~PlayerGameParamCalculator() override;

    // ---- Replaced operations (the base's slot order).
    // Load B in percent above the last knot of the knot row.
    bool IsOverloaded() const override;
    // The load curve of the ChrEquipLoadParam row of the id (times 0.01 for the reduction).
    zk_float32 GetLoadReduction(zk_int32 id) const override;
    zk_float32 GetLoadValue(zk_int32 id) const override;
    // 2, 3 or 4 by the load ramp against the common row's two class bounds. Not the pad's
    // PadEvasionInput::GetEquipLoadClass, which classes the load fraction by fixed bounds.
    zk_int32 GetLoadClass() const override;
    zk_int32 GetEquipLoadClass() const { return GetLoadClass(); }
    // The lack-of-stats rate of the request's row and two amounts, in [0, 1].
    zk_float32 GetLackOfStatsPenalty(const ChrLackOfStatsRequest& request) const override;
    // lerp(#0, #4, x) * 0.01 of the row; 0 for x 0 or without the row.
    zk_float32 GetLackOfStatsRate(zk_int32 id, zk_float32 x) const override;
    zk_int32 GetFallDamage(zk_float32 height) const override;
    // The load penalty of kind 20, scaling the fall height.
    zk_float32 GetFallHeightBonus() const override;
    // The load-scaled move values of the move row against (load ramp + 1) * x; y is unused.
    zk_float32 GetLoadScaledRateA(zk_float32 x, zk_float32 y) const override;
    // lerp(common +172, +176) by the load ramp.
    zk_float32 GetGravityRate() const override;
    zk_float32 GetLoadScaledRateB(zk_float32 x, zk_float32 y) const override;
    zk_float32 GetLoadScaledRateC(zk_float32 x, zk_float32 y) const override;
    zk_float32 GetLoadScaledRateD(zk_float32 x, zk_float32 y) const override;
    zk_float32 GetLoadScaledRateE(zk_float32 x, zk_float32 y) const override;
    // The value at byte 4 of PhysicalStatsPerLevelStatValuesParam row 99 (0 without it).
    zk_uint32 GetFallDamageBase() const override;
    // GetWeaponStatFactor (1, x), (0, x) and (2, 0).
    zk_float32 GetDodgeRateA(zk_float32 x) const override;
    zk_float32 GetDodgeRateB(zk_float32 x) const override;
    zk_float32 GetJumpRate() const override;
    // The load penalty of kind 21.
    zk_float32 GetJumpControlValue() const override;
    // lerp(move +316, +320) by the load ramp, or the status record's two jump overrides while set.
    zk_float32 GetJumpGravityRate() const override;
    // A draw between the game data's g7 and g8, each raised by a DamageAdjustParam value.
    zk_float32 GetRandomAdjust() const override;
    // The game data's g6 while switch record 2's flag is set, else 1.
    zk_float32 GetPlayerRateA() const override;
    // The multiplayer rate against a character that is not of the player's type class.
    zk_float32 GetMultiplayAdjust(GameEntity* target) const override;
    // 1.
    zk_float32 GetLevelAdjust(GameEntity* target = nullptr) const override;
    // The affiliation rate: DamageAdjustParam +324 against a class-1 character while this player's
    // affiliation is kRatedAffiliation.
    zk_float32 GetPlayerStateAdjust(GameEntity* other) const override;
    // The tier value of x from the game data manager's tier row.
    zk_float32 GetDamageStepValue(zk_float32 x) const override;
    // The first or second rate of the hand's weapon entry by column 3 of the other character's
    // type row; 1 without a character or a weapon in the hand.
    zk_float32 GetEquipTypeRate(GameEntity* other, zk_int32 hand) const override;
    // Entry 0: the base defence, the armour's defence of the kind and the armour weight times g9;
    // the other twelve 0. All 0 without lack-of-stats row 15.
    void GetDefenceBlock(zk_float32 (&out)[kChrDamageTypeCount], zk_int32 kind) const override;
    // The ten absorption values over the armour pieces, the game data's rates and the effects,
    // each in [0, 1], in the damage types' order; all 0 without lack-of-stats rows 16 and 17.
    void GetCutRateBlock(zk_float32 (&out)[kChrDamageTypeCount]) const override;
    // The guarding hand's weapon's ten guard rates (the equipment's guard arithmetic) in the
    // damage types' order.
    void GetGuardCutRateBlock(zk_float32 (&out)[kChrDamageTypeCount], zk_int32 hand) const override;
    // The equipment's ten resistance values of the kind in the damage types' order.
    void GetAttackBlock(zk_float32 (&out)[kChrDamageTypeCount], zk_int32 kind) const override;
    // PlayerCommonParam +304.
    zk_float32 GetPlayerCommonRate() const override;
    // The equipment's weapon value of the hand times 0.01.
    zk_float32 GetCharacterRate(zk_int32 hand) const override;
    // The armour pieces' poise scaled by their lack factor, plus g10.
    zk_float32 GetEquipmentPoise() const override;
    // lerp(common +764, +768) by the player's speed against move +32, times r13.
    zk_float32 GetSpeedScaledRate() const override;
    // 1 - the lack-of-stats rate of row 26 for the equipment's first stat amount.
    zk_float32 GetEquipFactor() const override;
    // r12.
    zk_float32 GetAttackRate() const override;
    // The status record's common rate.
    zk_float32 GetCommonRate() const override;
    // The dash-ramp values: PlayerCommonParam +152 .. +168 times the load penalties 39 .. 43.
    zk_float32 GetPlayerCommonRateA() const override;
    zk_float32 GetPlayerCommonRateB() const override;
    zk_float32 GetPlayerCommonRateC() const override;
    zk_float32 GetPlayerCommonRateD() const override;
    zk_float32 GetPlayerCommonRateE() const override;
    // The push along the facing: lerp(lo, hi) by the projected speed's ramp (the lock-on ramp
    // while a target is locked) times GetStatFactor(24, 0); y is the third argument.
    Vector4 GetJumpVelocity(zk_float32 lo, zk_float32 hi, zk_float32 y) const override;
    // 1 - the lack-of-stats rate of the kind for the equipment's first stat amount and the stamina
    // shortfall of the cost x.
    zk_float32 GetStatFactor(zk_int32 kind, zk_float32 x) const override;
    // The player's own operation: r(9 + index) times GetStatFactor's rate of row 18 for cost x
    // (index 0 to 2; another index answers 1).
    virtual zk_float32 GetWeaponStatFactor(zk_int32 index, zk_float32 x) const;

    // The ramp of load A (the equipment weight) between the common row's +164 and +168.
    zk_float32 GetLoadRamp() const;
    // The lack factor of armour piece i against a lack-of-stats row (1 for i outside 0-3 or a
    // piece without lack).
    zk_float32 GetPieceLackFactor(zk_int32 piece, const void* lackRow) const;
    // The owner typed as the player (null when the owner is none or not a player); follows
    // SetOwner.
    PlayerCtrl* GetPlayer() const;
};
