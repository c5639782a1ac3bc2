// A logic region (kind 2): a character inside holds it in the first free of its six
// logic-location slots until it leaves; with all six taken the region is not recorded, and its
// leave then changes nothing.
//
// Contract: main thread only, as MapGeneralPhantomLocation.
#pragma once

#include "Title/Source/Game/Map/Location/MapGeneralPhantomLocation.h"

class MapGeneralLogicLocation : public MapGeneralPhantomLocation {
public:
    explicit MapGeneralLogicLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    using EventPointChrInsideCheckListener::OnEnter;
    using EventPointChrInsideCheckListener::OnLeave;
    void OnEnter(CharacterCtrlBase* character) override;
    void OnLeave(CharacterCtrlBase* character) override;
};
