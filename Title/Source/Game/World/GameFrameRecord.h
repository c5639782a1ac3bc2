// The record every per-frame update of the game receives: the game manager's Step is handed one
// and passes it down to the managers, entities and controls it drives.
//
// Contract: plain data, made by the caller of Step for one frame and read during it only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct GameFrameRecord {
    // The frame time in seconds.
    zk_float32 frameTime = 0.0f;
};
