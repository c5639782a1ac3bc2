// An advice message (kind 22).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Location/MapGeneralBloodMsgLocation.h"

class MapGeneralAdviceBloodMsgLocation : public MapGeneralBloodMsgLocation {
public:
    explicit MapGeneralAdviceBloodMsgLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // The next advice location of the area.
    MapGeneralAdviceBloodMsgLocation* nextInList = nullptr;
};
