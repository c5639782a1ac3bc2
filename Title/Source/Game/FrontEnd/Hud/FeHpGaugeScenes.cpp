/*
 * Passes gauge requests on to whichever scenes exist: boss requests go to one gauge by index,
 * while reset and hide-following reach the enemy and co-op gauges but not the boss ones.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeHpGaugeScenes.h"

#include "Title/Source/Game/FrontEnd/Hud/FeSceneBossHpGuage.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneCoopPlayerHpGuage.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneEnemyHpGuage.h"

FeSceneBossHpGuage* FeHpGaugeScenes::Boss(zk_int32 index) const {
    // The range is tested before the array is read, so -1 or 3 gives null just like an empty slot,
    // and callers need one null test.
    return index >= 0 && index < kBossGaugeCount ? boss[index] : nullptr;
}

void FeHpGaugeScenes::ShowBossGauge(zk_int32 index, zk_int32 nameId, zk_int32 maximum, zk_int32 showDamage) const {
    if (FeSceneBossHpGuage* gauge = Boss(index)) gauge->Open(nameId, maximum, showDamage);
}

void FeHpGaugeScenes::SetBossGaugeValue(zk_int32 index, zk_int32 value) const {
    if (FeSceneBossHpGuage* gauge = Boss(index)) gauge->SetHp(value);
}

void FeHpGaugeScenes::CloseBossGauge(zk_int32 index) const {
    if (FeSceneBossHpGuage* gauge = Boss(index)) gauge->CloseGauge();
}

void FeHpGaugeScenes::ResetGauges() const {
    if (enemies != nullptr) enemies->Reset();
    if (coop != nullptr) coop->Reset();
}

void FeHpGaugeScenes::FollowHide() const {
    if (enemies != nullptr) enemies->FollowHide();
    if (coop != nullptr) coop->FollowHide();
}
