// Stand-in for: player game data — the player status change mark
// What the online handles still ask in the local player's name: the player status change mark,
// which belongs to the online service's player status. Delete when that lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Manager/GameStandIn.h"

// The player status change mark. The process-wide object is null until one is installed.
class SaveDataServices {
public:
    virtual ~SaveDataServices() = default;
    virtual void MarkPlayerStatusChanged(zk_int32 item) = 0;
};
SaveDataServices* GetSaveDataServices();
void SetSaveDataServices(SaveDataServices* services);

