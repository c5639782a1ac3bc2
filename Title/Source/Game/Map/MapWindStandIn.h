// Stand-in for: map wind
// The map's wind system and its point winds as the attack hits make them. Delete when the map
// wind system lands. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

// A point wind of the map's wind system: reference counted, in the system's list from its
// creation until it is removed. Delete when the map wind system lands.
class MapPointWind {
public:
    static constexpr zk_uint32 kFlagRemove = 0x1;

    void AddReference() { ++referenceCount; }
    // Drops one reference; the last one deletes the wind.
    void Release();

    zk_int32 referenceCount = 1;
    zk_uint32 flags = 0;
    zk_float32 scale = 0.0f;
    Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 radius = 0.0f;
    // The gust range: low, high, current and target value.
    zk_float32 gustLow = 0.0f;
    zk_float32 gustHigh = 0.0f;
    zk_float32 gustCurrent = 0.0f;
    zk_float32 gustTarget = 0.0f;
    zk_float32 frequencyLow = 0.0f;
    zk_float32 frequencyHigh = 0.0f;
    zk_float32 power = 0.0f;
    zk_float32 fadeInTime = 0.0f;
    zk_float32 currentPower = 0.0f;
    // Negative: no life limit.
    zk_float32 lifeTime = -1.0f;
};

// The map's wind system: the point winds it made, each holding the system's own reference.
class MapWindSystem {
public:
    MapWindSystem() = default;
    MapWindSystem(const MapWindSystem&) = delete;
    MapWindSystem& operator=(const MapWindSystem&) = delete;
    ~MapWindSystem();
    // A new wind (the caller gets a reference of its own; the list keeps one).
    MapPointWind* CreatePointWind();

    std::vector<MapPointWind*> winds;
};
