// Clears what the stand-ins the attack hits reach recorded: the damage notices of the online layer.
#pragma once

#include "Title/StandIns/OnlineServicesStandInControl.h"

inline void ResetHitStandInRecords() {
    GetOnlineServicesStandInControl().damageNotices.clear();
}
