// The player's camera settings as the cameras read them, refreshed every frame from the two 32-bit
// words of the player's option record (bytes counted from the least significant).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct CameraSettings {
    // 0 to 100.
    zk_uint8 speed = 5;
    bool reverseHorizontal = false;
    bool reverseVertical = false;
    // While false, the player's lock-on control releases a lock-on under a condition of its own.
    bool lockOnOption = false;
    bool wallAvoidance = true;
    bool keepPitchOnReset = false;
    // The impact parameter is looked up only while this is set.
    bool impactShake = true;

    // Word 0: speed byte 3, keep pitch on reset when byte 2 IS 0, reverse horizontal byte 1,
    // reverse vertical byte 0. Word 1: lock-on byte 3, impact shake byte 2, wall avoidance byte 1.
    void Refresh(zk_uint32 word0, zk_uint32 word1);
};
