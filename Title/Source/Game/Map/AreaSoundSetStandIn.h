// Stand-in for: area sound sets
// The sound entries of a loaded map as the event scripts drive them: play a sound id (only its
// silent entries, or all of them) and stop it. The stand-in keeps each request in order; a sound id
// of 0 does nothing. Delete when the map's sound entries land. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class AreaSoundSet {
public:
    struct Request {
        zk_int32 soundId = 0;
        // Play: only entries that hold no cue or whose cue is silent.
        bool idleOnly = false;
        bool stop = false;
    };

    void Play(zk_int32 soundId, bool idleOnly) {
        if (soundId != 0) requests.push_back({soundId, idleOnly, false});
    }
    void Stop(zk_int32 soundId) {
        if (soundId != 0) requests.push_back({soundId, false, true});
    }

    std::vector<Request> requests;
};
