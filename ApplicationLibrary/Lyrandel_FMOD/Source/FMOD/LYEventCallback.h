// Stand-in for: the sound layer's event callback
// What an event tells its cue: it started, it finished, it passed a sync point, or it wants the
// cue's programmer sound. The callback of the event callbacks' own part replaces this one.
#pragma once

#include "Platform/Fmod/FmodEvent.h"

namespace ZKLY {

// userdata is the cue (LYFmodCueBase*). A programmer sound asked for when the cue has none is
// answered with the event-failed result (83).
FMOD::FMOD_RESULT LYCueEventCallback(FMOD::Event* event, int type, void* param1, void* param2, void* userdata);

}  // namespace ZKLY
