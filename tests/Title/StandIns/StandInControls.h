// Resets what tests steer of every stand-in of the game manager's subsystems, and of the game
// objects' creation, to the defaults of a world that comes up at once: everything loaded and
// ready, nothing busy or pending, the player alive (and absent until it spawns).
#pragma once

#include "Title/StandIns/FrontEndStandInControl.h"
#include "Title/StandIns/GameObjectCreationControl.h"
#include "Title/StandIns/FallbackPlayerControl.h"
#include "Title/StandIns/OnlineServicesStandInControl.h"
#include "Title/StandIns/PlayerDataStandInControl.h"
#include "Title/StandIns/SfxStandInControl.h"
#include "Title/Source/Game/Character/Event/ChrPromptListStandIn.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"

inline void ResetStandInControls() {
    ResetFrontEndStandInControl();
    ResetGameObjectCreationControl();
    ResetFallbackPlayerControl();
    ResetOnlineServicesStandInControl();
    ResetPlayerDataStandInControl();
    ResetSfxStandInControl();
    GetLoadedGameDataStandIn() = LoadedGameDataStandIn();
    GetInventoryEntryTestsStandIn() = InventoryEntryTestsStandIn();
    GetLocalPlayerPromptList().Clear();
}
