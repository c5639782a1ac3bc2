#include "Title/Source/Game/Character/Core/ChrKindParamStandIns.h"


#include <algorithm>

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"

namespace ChrKindParamStandInsDetail {

bool IdInRange(zk_int32 id) {
    return id >= 0 && id < PlayerGameParamCalculator::kIdCount;
}

}  // namespace ChrKindParamStandInsDetail

// ---- PlayerGameParamCalculator

PlayerGameParamCalculator::PlayerGameParamCalculator(CharacterCtrl* owner) : ChrGameParamCalculator(owner) {
    std::fill(std::begin(loadReductions), std::end(loadReductions), 0.0f);
    std::fill(std::begin(loadValues), std::end(loadValues), 1.0f);
    std::fill(std::begin(statFactors), std::end(statFactors), 1.0f);
    for (auto& row : evaluations) std::fill(std::begin(row), std::end(row), 1.0f);
}

zk_float32 PlayerGameParamCalculator::EvaluateFirst(const ChrParamQuery& query) const {
    return query.query >= 0 && query.query < kQueryCount ? evaluations[0][query.query] : 1.0f;
}

zk_float32 PlayerGameParamCalculator::EvaluateSecond(const ChrParamQuery& query) const {
    return query.query >= 0 && query.query < kQueryCount ? evaluations[1][query.query] : 1.0f;
}

zk_float32 PlayerGameParamCalculator::EvaluateThird(const ChrParamQuery& query) const {
    const zk_float32 value = query.query >= 0 && query.query < kQueryCount ? evaluations[2][query.query] : 1.0f;
    return value * (1.0f - query.shortfall);
}

PlayerGameParamCalculator::~PlayerGameParamCalculator() {
    ChrStandInLog("PlayerGameParamCalculator", "Destroy");
}

bool PlayerGameParamCalculator::Initialize() {
    ChrStandInLog("PlayerGameParamCalculator", "Initialize");
    return !ChrStandInSetupFails("PlayerGameParamCalculator") && ChrGameParamCalculator::Initialize();
}

void PlayerGameParamCalculator::Finalize() {
    ChrStandInLog("PlayerGameParamCalculator", "Finalize");
}

zk_float32 PlayerGameParamCalculator::GetLoadReduction(zk_int32 id) const {
    return ChrKindParamStandInsDetail::IdInRange(id) ? loadReductions[id] : 0.0f;
}

zk_float32 PlayerGameParamCalculator::GetLoadValue(zk_int32 id) const {
    return ChrKindParamStandInsDetail::IdInRange(id) ? loadValues[id] : 1.0f;
}

zk_float32 PlayerGameParamCalculator::GetLackOfStatsPenalty(const ChrLackOfStatsRequest& request) const {
    (void)request;
    return lackOfStatsPenalty;
}

zk_int32 PlayerGameParamCalculator::GetFallDamage(zk_float32 height) const {
    return ChrGameParamCalculator::GetFallDamage(height * (1.0f + GetFallHeightBonus()));
}

zk_float32 PlayerGameParamCalculator::GetDodgeRateA(zk_float32 x) const {
    (void)x;
    return dodgeRates[0];
}

zk_float32 PlayerGameParamCalculator::GetDodgeRateB(zk_float32 x) const {
    (void)x;
    return dodgeRates[1];
}

zk_float32 PlayerGameParamCalculator::GetLevelAdjust(GameEntity* target) const {
    (void)target;
    return 1.0f;
}

zk_float32 PlayerGameParamCalculator::GetStatFactor(zk_int32 id, zk_float32 x) const {
    (void)x;
    return ChrKindParamStandInsDetail::IdInRange(id) ? statFactors[id] : 1.0f;
}

zk_float32 PlayerGameParamCalculator::GetWeaponStatFactor(zk_int32 kind, zk_float32 x) const {
    (void)kind;
    (void)x;
    return weaponStatFactor;
}

zk_int32 ChrPlayerLevel(const CharacterCtrl*) {
    return 1;
}

zk_float32 ChrBreakFactor(const CharacterCtrl*) {
    return 1.0f;
}

zk_float32 ChrActionFactor(const CharacterCtrl*, const CharacterCtrl*) {
    return 1.0f;
}

zk_float32 ChrPoiseFactor(const CharacterCtrl*, const CharacterCtrl*, zk_int32) {
    return 1.0f;
}
