// Stand-in for: navigation
// The player's start snapped to the floor. Main thread only.

#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"


// The player's start moved onto the floor below it (start kinds other than 0 and 4). The stand-in
// has no floor to cast against: it answers the position with the y tests set (unchanged without
// one) and logs "Navigation.SnapStartToFloor".
struct SnapStartToFloorStandIn {
    bool hasFloor = false;
    zk_float32 floorY = 0.0f;
};
SnapStartToFloorStandIn& GetSnapStartToFloorStandIn();
Vector4 SnapStartToFloor(const Vector4& start);
