// The HUD's HP gauge scenes as the front-end manager's gauge requests reach them: the boss gauge of
// an index (0-2; other indexes and gauges that were not made are ignored), the gauges' reset, and
// the copies following the scenes' hiding. Borrows the scenes (null: not made); O(1) per request.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeSceneBossHpGuage;
class FeSceneEnemyHpGuage;
class FeSceneCoopPlayerHpGuage;

struct FeHpGaugeScenes {
    static constexpr zk_int32 kBossGaugeCount = 3;

    FeSceneBossHpGuage* boss[kBossGaugeCount] = {};
    FeSceneEnemyHpGuage* enemies = nullptr;
    FeSceneCoopPlayerHpGuage* coop = nullptr;

    void ShowBossGauge(zk_int32 index, zk_int32 nameId, zk_int32 maximum, zk_int32 showDamage) const;
    void SetBossGaugeValue(zk_int32 index, zk_int32 value) const;
    void CloseBossGauge(zk_int32 index) const;
    // The enemy and co-op gauges empty.
    void ResetGauges() const;
    // After the HUD hid, showed or refreshed its scenes.
    void FollowHide() const;

private:
    FeSceneBossHpGuage* Boss(zk_int32 index) const;
};
