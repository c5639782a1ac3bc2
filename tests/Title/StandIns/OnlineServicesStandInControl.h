// What a test steers of the online layer stand-in: it answers in its place while registered, which the
// first GetOnlineServicesStandInControl does; ResetOnlineServicesStandInControl gives the defaults of a
// world that comes up at once.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/App/Online/OnlineServicesStandIn.h"

struct OnlineServicesStandInState {
    bool onlinePendingWork = false;
    bool onlineConditionPending = false;
    bool onlinePendingJoin = false;
    bool summonBusy = false;
    bool summonStateSet = false;
    // The online service manager's readiness for the server's regulation diffs.
    bool onlineReadyForRegulationDiffs = true;
};

struct OnlineServicesStandInControl final : OnlineServicesStandInAnswers, OnlineServicesStandInState {
    bool HasPendingWork() const override { return onlinePendingWork; }
    bool HasPendingCondition() const override { return onlineConditionPending; }
    bool HasPendingJoin() const override { return onlinePendingJoin; }
    bool IsSummonBusy() const override { return summonBusy; }
    bool IsSummonStateSet() const override { return summonStateSet; }
    bool IsReadyForRegulationDiffs() const override { return onlineReadyForRegulationDiffs; }
    // The calls of the bullets' network synchronisation object (kept by
    // ResetOnlineServicesStandInControl; ResetBulletStandInControl clears them).
    zk_int32 netSyncSetUps = 0;
    zk_int32 netSyncStops = 0;
    zk_int32 netSyncSteps = 0;
    void RecordBulletSyncSetUp() override { ++netSyncSetUps; }
    void RecordBulletSyncStop() override { ++netSyncStops; }
    void RecordBulletSyncStep() override { ++netSyncSteps; }
    // The damage notices the stand-in was given, in order (kept by ResetOnlineServicesStandInControl).
    std::vector<NetDamageSync::Notice> damageNotices;
    void RecordDamage(const NetDamageSync::Notice& notice) override { damageNotices.push_back(notice); }
};

inline OnlineServicesStandInControl& GetOnlineServicesStandInControl() {
    static OnlineServicesStandInControl control;
    static const bool registered = (SetOnlineServicesStandInAnswers(&control), true);
    (void)registered;
    return control;
}
inline void ResetOnlineServicesStandInControl() {
    OnlineServicesStandInControl& control = GetOnlineServicesStandInControl();
    static_cast<OnlineServicesStandInState&>(control) = OnlineServicesStandInState();
}
