// A location event commands start a wind at (kind 14): a directional wind of the map wind manager
// along the location's capsule (from its position up its local y axis by its height, within its
// radius), one at a time.
//
// Contract: main thread only; O(1) apart from the wind manager's own creation.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"

class MapTargetDirectionalWind;

// What an event command starts a wind with.
struct MapWindLocationRecord {
    zk_int32 priority = 0;
    // Strength 1 is the minimum and the trough, strength 2 the maximum and the crest.
    zk_float32 strength1 = 0.0f;
    zk_float32 strength2 = 0.0f;
    // Seconds; the wind wanders at 1 / period.
    zk_float32 period = 0.0f;
    zk_float32 innerRadius = 0.0f;
    // Seconds, or -1 for a wind without end.
    zk_float32 lifetime = 0.0f;
    // Bit k: the wind reaches reactors of kind k (bits 0-5 are used).
    zk_uint16 reactorKinds = 0;
};

class MapGeneralWindLocation : public MapGeneralLocation {
public:
    explicit MapGeneralWindLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Stops the wind.
    ~MapGeneralWindLocation() override;

    // Stops a wind started before, then has the map wind manager create a directional wind placed
    // and set from the record, and keeps a reference to it. False, with no wind, without a map
    // manager, its wind manager or the new wind.
    bool StartWind(const MapWindLocationRecord& record);
    // The wind leaves the wind manager (on its next update) and the reference goes.
    void StopWind();
    // The wind started and not stopped, or null.
    MapTargetDirectionalWind* GetWind() const { return m_wind; }

private:
    MapTargetDirectionalWind* m_wind = nullptr;
};
