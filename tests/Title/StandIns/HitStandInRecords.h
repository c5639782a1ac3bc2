// Clears what the stand-ins the attack hits reach recorded: the hit reaction sets built and the
// damage notices of the online layer.
#pragma once

#include "Title/StandIns/HitReactionStandInControl.h"
#include "Title/StandIns/OnlineServicesStandInControl.h"

inline void ResetHitStandInRecords() {
    ResetHitReactionStandInControl();
    GetOnlineServicesStandInControl().damageNotices.clear();
}
