// How game data names a sound: the sound's category and its id.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace Sound {

// A sound id record: the sound's category and its id.
struct SoundIdRecord {
    zk_int32 category = 0;
    zk_int32 id = -1;
};

}  // namespace Sound
