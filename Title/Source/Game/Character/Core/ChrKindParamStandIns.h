// Stand-in for: player parameter calculator
// The player's game-parameter calculator, which the player's controllers will bring: the operations
// the player replaces answer public fields that tests set; it logs "<Class>.<Hook>" in the shared
// GameCallLog (tests turn the log on).
//
// Delete when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Core/ChrGameParamCalculator.h"

class CharacterCtrl;
class GameEntity;

// The player's calculator: the operations the player replaces answer the fields below (the load
// values per id, the stat factors per id, the overload test, the jump control value, the jump and
// weapon change rates); GetLevelAdjust answers 1.0 for any target, GetFallDamage scales the height
// by (1 + the fall height bonus) first, and GetWeaponStatFactor is the player's own. Ids outside
// 0..kIdCount-1 answer the neutral value.
class PlayerGameParamCalculator : public ChrGameParamCalculator {
public:
    static constexpr zk_int32 kIdCount = 64;

    explicit PlayerGameParamCalculator(CharacterCtrl* owner = nullptr);
    ~PlayerGameParamCalculator() override;
    bool Initialize() override;
    void Finalize() override;
    bool IsOverloaded() const override { return overloaded; }
    zk_float32 GetLoadReduction(zk_int32 id) const override;
    zk_float32 GetLoadValue(zk_int32 id) const override;
    zk_int32 GetLoadClass() const override { return loadClass; }
    zk_float32 GetLackOfStatsPenalty(const ChrLackOfStatsRequest& request) const override;
    zk_int32 GetFallDamage(zk_float32 height) const override;
    zk_float32 GetFallHeightBonus() const override { return fallHeightBonus; }
    zk_float32 GetDodgeRateA(zk_float32 x) const override;
    zk_float32 GetDodgeRateB(zk_float32 x) const override;
    zk_float32 GetJumpControlValue() const override { return jumpControlValue; }
    zk_float32 GetJumpRate() const override { return jumpRate; }
    zk_float32 GetPlayerRateA() const override { return playerRateA; }
    zk_float32 GetLevelAdjust(GameEntity* target = nullptr) const override;
    zk_float32 GetStatFactor(zk_int32 id, zk_float32 x) const override;
    // The weapon's stat factor of the kind.
    virtual zk_float32 GetWeaponStatFactor(zk_int32 kind, zk_float32 x) const;
    // The three evaluation operations answer evaluations[operation][query] (1.0 at first; a query
    // outside 0..kQueryCount-1 answers 1.0); the third is lowered by the attack's stamina
    // shortfall (times 1 - shortfall), as the player's lack of stamina weakens what it does.
    static constexpr zk_int32 kQueryCount = 32;
    zk_float32 EvaluateFirst(const ChrParamQuery& query) const override;
    zk_float32 EvaluateSecond(const ChrParamQuery& query) const override;
    zk_float32 EvaluateThird(const ChrParamQuery& query) const override;
    zk_float32 evaluations[3][kQueryCount];

    bool overloaded = false;
    // By id; 0 and 1.0 at first.
    zk_float32 loadReductions[kIdCount];
    zk_float32 loadValues[kIdCount];
    zk_float32 statFactors[kIdCount];
    zk_int32 loadClass = 2;
    zk_float32 lackOfStatsPenalty = 0.0f;
    zk_float32 fallHeightBonus = 0.0f;
    zk_float32 dodgeRates[2] = {1.0f, 1.0f};
    zk_float32 jumpControlValue = 0.0f;
    zk_float32 jumpRate = 1.0f;
    // The weapon change speed.
    zk_float32 playerRateA = 1.0f;
    zk_float32 weaponStatFactor = 1.0f;
};

// A player character's level as a dying character's death control reads it, until the player's
// parameter calculator lands: 1.
zk_int32 ChrPlayerLevel(const CharacterCtrl* character);

// The attack factors the damage reaction controller reads of the root attacker, until the
// calculators land: its break factor, its action-controller factor against the defender and its
// poise factor against the defender for a hand (-1 or -2); each 1.
zk_float32 ChrBreakFactor(const CharacterCtrl* attacker);
zk_float32 ChrActionFactor(const CharacterCtrl* attacker, const CharacterCtrl* defender);
zk_float32 ChrPoiseFactor(const CharacterCtrl* attacker, const CharacterCtrl* defender, zk_int32 hand);
