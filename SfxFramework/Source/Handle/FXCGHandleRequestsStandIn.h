// Stand-in for: effect framework handle
// What the framework's handle operations were asked to do to an effect (a direction, trail points,
// stops and fades, a scheduled end, detaching, a followed matrix), kept with each node's extension
// until the handle carries them out itself. Delete when the framework's handle lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace FX4CG {

struct FXCGHandleRequests {
    // The last direction handed over (effect message 76).
    Vector4 direction{0.0f, 0.0f, 0.0f, 0.0f};
    // The last points of a trail (two to four) and how often they were given.
    Vector4 trailPoints[4] = {};
    zk_int32 trailPointCount = 0;
    zk_int32 trailUpdates = 0;
    // Stop(a, b) and FinishWithFade(a, time) as called; -1 while not called.
    zk_int32 stopValues[2] = {-1, -1};
    zk_float32 fadeTime = -1.0f;
    // The delay the effect ends by itself after; -1 while not asked.
    zk_float32 scheduledEnd = -1.0f;
    zk_uint8 detached = 0;
    // Set while the effect follows a matrix.
    zk_uint8 followsMatrix = 0;
};

}  // namespace FX4CG
