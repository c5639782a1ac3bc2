// The resets of the process-wide stand-ins that the special-effect, parameter and network tests
// install: the local player's data, the multiplayer registry, the team-type and vow-display tables,
// the pending damage and the player status notices.
#pragma once

#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

// Empties every process-wide stand-in the special-effect engine reads: no registry, no local
// player data (the local player holds its own), the tables and queues cleared.
inline void ResetSpEffectStandIns() {
    SetNetManagerRegistry(nullptr);
    ChrTeamTypeTable::Reset();
    ChrVowDisplayTable::Reset();
    ClearChrQueuedDamage();
}

