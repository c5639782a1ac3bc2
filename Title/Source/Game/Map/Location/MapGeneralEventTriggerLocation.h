// A region that meets the area scripts' region conditions while the local player stands in it
// (kind 3): stepping in marks every region condition of its area's scripts with this region's id
// as met, stepping out as not met.
//
// Contract: main thread only, as MapGeneralPhantomLocation.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Location/MapGeneralPhantomLocation.h"

class MapGeneralEventTriggerLocation : public MapGeneralPhantomLocation {
public:
    explicit MapGeneralEventTriggerLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // The map id of the location's area.
    zk_int32 GetMapId() const { return m_mapId; }

    using EventPointChrInsideCheckListener::OnEnter;
    using EventPointChrInsideCheckListener::OnLeave;
    void OnEnter(CharacterCtrlBase* character) override;
    void OnLeave(CharacterCtrlBase* character) override;

private:
    zk_int32 m_mapId = -1;
};
