// A region where characters cannot lock on (kind 8): every character inside counts it in its
// lock-off counter, which stops at 11 going up and at 0 coming down, so overlapping regions
// add up and a leave without its enter cannot take the counter below 0.
//
// Contract: main thread only, as MapGeneralPhantomLocation.
#pragma once

#include "Title/Source/Game/Map/Location/MapGeneralPhantomLocation.h"

class MapGeneralLockOffLocation : public MapGeneralPhantomLocation {
public:
    explicit MapGeneralLockOffLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    using EventPointChrInsideCheckListener::OnEnter;
    using EventPointChrInsideCheckListener::OnLeave;
    void OnEnter(CharacterCtrlBase* character) override;
    void OnLeave(CharacterCtrlBase* character) override;
};
