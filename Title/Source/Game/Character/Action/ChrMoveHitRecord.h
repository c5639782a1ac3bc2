// The record of a hit a character took while moving, which the action control hands to the motion
// sub-components: its kind (4 drives the move-hit blend) and weight. Plain data.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct ChrMoveHitRecord {
    zk_int32 kind = 0;
    zk_float32 weight = 0.0f;
};
