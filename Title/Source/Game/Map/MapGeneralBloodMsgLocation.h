// A fixed blood message placed by the map (kinds 12 and 13).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/MapGeneralLocation.h"

class MapGeneralBloodMsgLocation : public MapGeneralLocation {
public:
    explicit MapGeneralBloodMsgLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // The map id of the location's area and the row's index in the area's table.
    zk_int32 mapId = -1;
    zk_int32 rowIndex = -1;
    // The mark (kinds 12 and 22), the message slot, whether it shows, its packs.
    bool mark = false;
    zk_int32 messageSlot = -1;
    bool shown = false;
    zk_int32 packCount = 0;
    zk_uint32 packHandle = 0;
    // What event commands switch: the sign manager's registration, its shown state and the shown mark.
    bool signRegistered = false;
    bool signShown = false;
    bool shownMark = false;
};
