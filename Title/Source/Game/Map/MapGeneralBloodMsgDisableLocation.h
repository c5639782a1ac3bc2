// A region where players may not write messages (kinds 19 and 20).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/MapGeneralLocation.h"

class MapGeneralBloodMsgDisableLocation : public MapGeneralLocation {
public:
    explicit MapGeneralBloodMsgDisableLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // The map id of the location's area; whether event commands switched it on, and its
    // registration with the sign manager.
    zk_int32 mapId = -1;
    bool active = false;
    bool signRegistered = false;
};
