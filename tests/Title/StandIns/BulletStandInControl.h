// What a test resets of the stand-ins bullets reach: the calls of the bullets' network
// synchronisation object (kept by the online layer's control).
#pragma once

#include "Title/StandIns/OnlineServicesStandInControl.h"

inline void ResetBulletStandInControl() {
    OnlineServicesStandInControl& online = GetOnlineServicesStandInControl();
    online.netSyncSetUps = 0;
    online.netSyncStops = 0;
    online.netSyncSteps = 0;
}
