// The player's calculator with the operations the controllers under test read answered from
// public fields, so a test sets the value it wants instead of building the rows behind it; the
// player's other formulas answer as the base calculator does, so a controller's test sees only
// the values it scripts. The real formulas are tested on PlayerGameParamCalculator itself.
#pragma once

#include <algorithm>
#include <iterator>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameParamCalculator.h"

// Answers a player's formula queries in one of two ways: from a public field, or by a qualified
// call to ChrGameParamCalculator that passes over PlayerGameParamCalculator's own version.
// GetFallDamage joins the two, feeding a scripted bonus into the base formula. Fields are read
// anew on every call, so a test may change one between two steps of a controller and the next
// query sees it. The tables indexed by id or query are range-checked, and an index outside them
// gets a fixed answer instead of a read past the array.
class PlayerCalculatorFake : public PlayerGameParamCalculator {
public:
    // Sizes the three id tables and also bounds InRange, so changing it moves both together.
    static constexpr zk_int32 kIdCount = 64;
    static constexpr zk_int32 kQueryCount = 32;

    // The owner is only handed to the base class. The tables have no initialisers of their own, so
    // without these fills a test would read indeterminate floats from every entry it had not set.
    explicit PlayerCalculatorFake(CharacterCtrl* owner = nullptr) : PlayerGameParamCalculator(owner) {
        std::fill(std::begin(loadReductions), std::end(loadReductions), 0.0f);
        std::fill(std::begin(loadValues), std::end(loadValues), 1.0f);
        std::fill(std::begin(statFactors), std::end(statFactors), 1.0f);
        // The reference is needed: a copy would decay to a pointer, which std::begin does not
        // accept.
        for (auto& row : evaluations) std::fill(std::begin(row), std::end(row), 1.0f);
    }

    bool IsOverloaded() const override { return overloaded; }
    // The fallback equals the constructor's fill, so an id outside the table answers like one the
    // test never set: 0 here, 1.0 for the load values and stat factors.
    zk_float32 GetLoadReduction(zk_int32 id) const override { return InRange(id) ? loadReductions[id] : 0.0f; }
    zk_float32 GetLoadValue(zk_int32 id) const override { return InRange(id) ? loadValues[id] : 1.0f; }
    zk_int32 GetLoadClass() const override { return loadClass; }
    // The request is ignored, so one penalty answers for every weapon or stat asked about.
    zk_float32 GetLackOfStatsPenalty(const ChrLackOfStatsRequest&) const override { return lackOfStatsPenalty; }
    // The base's fall damage of the height scaled by (1 + the fall height bonus).
    zk_int32 GetFallDamage(zk_float32 height) const override {
        // With a bonus of 0.5, a height of 10 reaches the base formula as 15; the default bonus of
        // 0 leaves the height as it is. The class name in front of the call is essential, since a
        // plain GetFallDamage would call this override again without end.
        return ChrGameParamCalculator::GetFallDamage(height * (1.0f + GetFallHeightBonus()));
    }
    zk_uint32 GetFallDamageBase() const override { return ChrGameParamCalculator::GetFallDamageBase(); }
    zk_float32 GetFallHeightBonus() const override { return fallHeightBonus; }
    // The argument plays no part in either dodge rate, so a test that needs a different rate for a
    // different input must change the field between the calls.
    zk_float32 GetDodgeRateA(zk_float32) const override { return dodgeRates[0]; }
    zk_float32 GetDodgeRateB(zk_float32) const override { return dodgeRates[1]; }
    zk_float32 GetJumpControlValue() const override { return jumpControlValue; }
    zk_float32 GetJumpRate() const override { return jumpRate; }
    zk_float32 GetPlayerRateA() const override { return playerRateA; }
    zk_float32 GetStatFactor(zk_int32 id, zk_float32) const override { return InRange(id) ? statFactors[id] : 1.0f; }
    // Unlike GetStatFactor, this has no table: the id is ignored and all ids share one factor.
    zk_float32 GetWeaponStatFactor(zk_int32, zk_float32) const override { return weaponStatFactor; }
    using Block = zk_float32[kChrDamageTypeCount];
    // Only this outer call is bound to the base class. A virtual function that a base formula
    // calls on this object still reaches the overrides here, so scripted fields can influence
    // forwarded results too.
    zk_float32 GetLackOfStatsRate(zk_int32 id, zk_float32 x) const override { return ChrGameParamCalculator::GetLackOfStatsRate(id, x); }
    zk_float32 GetLoadScaledRateA(zk_float32 x, zk_float32 y) const override { return ChrGameParamCalculator::GetLoadScaledRateA(x, y); }
    zk_float32 GetLoadScaledRateB(zk_float32 x, zk_float32 y) const override { return ChrGameParamCalculator::GetLoadScaledRateB(x, y); }
    zk_float32 GetLoadScaledRateC(zk_float32 x, zk_float32 y) const override { return ChrGameParamCalculator::GetLoadScaledRateC(x, y); }
    zk_float32 GetLoadScaledRateD(zk_float32 x, zk_float32 y) const override { return ChrGameParamCalculator::GetLoadScaledRateD(x, y); }
    zk_float32 GetLoadScaledRateE(zk_float32 x, zk_float32 y) const override { return ChrGameParamCalculator::GetLoadScaledRateE(x, y); }
    zk_float32 GetGravityRate() const override { return ChrGameParamCalculator::GetGravityRate(); }
    zk_float32 GetJumpGravityRate() const override { return ChrGameParamCalculator::GetJumpGravityRate(); }
    zk_float32 GetRandomAdjust() const override { return ChrGameParamCalculator::GetRandomAdjust(); }
    zk_float32 GetMultiplayAdjust(GameEntity* target) const override { return ChrGameParamCalculator::GetMultiplayAdjust(target); }
    zk_float32 GetPlayerStateAdjust(GameEntity* other) const override { return ChrGameParamCalculator::GetPlayerStateAdjust(other); }
    zk_float32 GetDamageStepValue(zk_float32 x) const override { return ChrGameParamCalculator::GetDamageStepValue(x); }
    zk_float32 GetEquipTypeRate(GameEntity* other, zk_int32 hand) const override { return ChrGameParamCalculator::GetEquipTypeRate(other, hand); }
    // Block is passed by reference to keep its length in the type, so only an array of exactly
    // kChrDamageTypeCount floats can be given.
    void GetDefenceBlock(Block& out, zk_int32 kind) const override { ChrGameParamCalculator::GetDefenceBlock(out, kind); }
    void GetCutRateBlock(Block& out) const override { ChrGameParamCalculator::GetCutRateBlock(out); }
    void GetAttackBlock(Block& out, zk_int32 kind) const override { ChrGameParamCalculator::GetAttackBlock(out, kind); }
    zk_float32 GetPlayerCommonRate() const override { return ChrGameParamCalculator::GetPlayerCommonRate(); }
    zk_float32 GetCharacterRate(zk_int32 hand) const override { return ChrGameParamCalculator::GetCharacterRate(hand); }
    zk_float32 GetEquipmentPoise() const override { return ChrGameParamCalculator::GetEquipmentPoise(); }
    zk_float32 GetSpeedScaledRate() const override { return ChrGameParamCalculator::GetSpeedScaledRate(); }
    zk_float32 GetEquipFactor() const override { return ChrGameParamCalculator::GetEquipFactor(); }
    zk_float32 GetAttackRate() const override { return ChrGameParamCalculator::GetAttackRate(); }
    zk_float32 GetCommonRate() const override { return ChrGameParamCalculator::GetCommonRate(); }
    zk_float32 GetPlayerCommonRateA() const override { return ChrGameParamCalculator::GetPlayerCommonRateA(); }
    zk_float32 GetPlayerCommonRateB() const override { return ChrGameParamCalculator::GetPlayerCommonRateB(); }
    zk_float32 GetPlayerCommonRateC() const override { return ChrGameParamCalculator::GetPlayerCommonRateC(); }
    zk_float32 GetPlayerCommonRateD() const override { return ChrGameParamCalculator::GetPlayerCommonRateD(); }
    zk_float32 GetPlayerCommonRateE() const override { return ChrGameParamCalculator::GetPlayerCommonRateE(); }
    Vector4 GetJumpVelocity(zk_float32 lo, zk_float32 hi, zk_float32 y) const override { return ChrGameParamCalculator::GetJumpVelocity(lo, hi, y); }
    // evaluations[operation][query] (a query outside 0..kQueryCount-1 answers 1.0); the third is
    // lowered by the attack's stamina shortfall (times 1 - shortfall).
    zk_float32 EvaluateFirst(const ChrParamQuery& query) const override { return Evaluation(0, query); }
    zk_float32 EvaluateSecond(const ChrParamQuery& query) const override { return Evaluation(1, query); }
    zk_float32 EvaluateThird(const ChrParamQuery& query) const override {
        // An evaluation of 2.0 with a shortfall of 0.25 gives 1.5. The factor also applies to the
        // fallback, so an out-of-range query with that shortfall gives 0.75, not 1.0.
        return Evaluation(2, query) * (1.0f - query.shortfall);
    }

    // The first index is 0, 1 or 2 for EvaluateFirst, EvaluateSecond and EvaluateThird.
    zk_float32 evaluations[3][kQueryCount];
    bool overloaded = false;
    // By id; 0, 1.0 and 1.0 at first.
    zk_float32 loadReductions[kIdCount];
    zk_float32 loadValues[kIdCount];
    zk_float32 statFactors[kIdCount];
    zk_int32 loadClass = 2;
    zk_float32 lackOfStatsPenalty = 0.0f;
    zk_float32 fallHeightBonus = 0.0f;
    // Entry 0 answers GetDodgeRateA and entry 1 GetDodgeRateB.
    zk_float32 dodgeRates[2] = {1.0f, 1.0f};
    zk_float32 jumpControlValue = 0.0f;
    zk_float32 jumpRate = 1.0f;
    // The weapon change speed.
    zk_float32 playerRateA = 1.0f;
    zk_float32 weaponStatFactor = 1.0f;

private:
    // Ids 0 and 63 are inside, -1 and 64 outside. Callers test this before they index, as the
    // tables have no check of their own.
    static bool InRange(zk_int32 id) { return id >= 0 && id < kIdCount; }
    // Only the query number is checked; the operation must be 0 to 2, which the three callers pass
    // as constants.
    zk_float32 Evaluation(zk_int32 operation, const ChrParamQuery& query) const {
        return query.query >= 0 && query.query < kQueryCount ? evaluations[operation][query.query] : 1.0f;
    }
};
