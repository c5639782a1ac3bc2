// Stand-in for: player game data services
// What the online handles ask of the local player's game data. Delete when the player game data
// lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/GameStandIn.h"

// What the online handles ask of the save system's local player: the player status change mark,
// whether a local player exists and the player's affiliation. The process-wide object is null
// until one is installed.
class SaveDataServices {
public:
    virtual ~SaveDataServices() = default;
    virtual void MarkPlayerStatusChanged(zk_int32 item) = 0;
    virtual bool HasLocalPlayer() = 0;
    virtual zk_int32 GetAffiliation() = 0;
};
SaveDataServices* GetSaveDataServices();
void SetSaveDataServices(SaveDataServices* services);

