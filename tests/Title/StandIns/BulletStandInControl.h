// What a test steers and reads of the stand-ins bullets reach: the velocity the character
// movement's prediction moves a target at and the lead times it was asked for, and the calls of
// the bullets' network synchronisation object (kept by the online layer's control). They are
// registered by the first GetBulletStandInControl.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/Bullet/BulletStandIns.h"
#include "Title/StandIns/OnlineServicesStandInControl.h"

struct BulletStandInControl final : TargetPredictionStandInAnswers {
    // PredictTargetPoint moves the point by this velocity times the lead time.
    Vector4 targetVelocity{0.0f, 0.0f, 0.0f, 0.0f};
    // The lead times PredictTargetPoint was asked for.
    std::vector<zk_float32> predictedLeadTimes;
    Vector4 GetTargetVelocity() const override { return targetVelocity; }
    void RecordLeadTime(zk_float32 leadTime) override { predictedLeadTimes.push_back(leadTime); }
};

inline BulletStandInControl& GetBulletStandInControl() {
    static BulletStandInControl control;
    static const bool registered = (SetTargetPredictionStandInAnswers(&control), GetOnlineServicesStandInControl(), true);
    (void)registered;
    return control;
}
inline void ResetBulletStandInControl() {
    BulletStandInControl& control = GetBulletStandInControl();
    control.targetVelocity = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    control.predictedLeadTimes.clear();
    OnlineServicesStandInControl& online = GetOnlineServicesStandInControl();
    online.netSyncSetUps = 0;
    online.netSyncStops = 0;
    online.netSyncSteps = 0;
}
