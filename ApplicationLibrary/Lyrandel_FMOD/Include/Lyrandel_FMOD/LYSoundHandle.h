// What the game holds of a cue: its handle and its emitter's, copied by value, and the parameters
// a cue is created with. The methods post to the sound thread or read the cue under the cue
// registry's lock; a stale handle posts anyway (the sound thread drops it) and reads as empty.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKLY {

struct LYVector3;

// Both words 0 is the empty handle.
struct LYSoundHandle {
    zk_uint32 cue = 0;
    zk_uint32 emitter = 0;

    bool IsEmpty() const { return cue == 0; }
    // Posting: false for an empty handle or when the ring refused the message.
    bool Play() const;
    bool Stop() const;
    bool SetPaused(bool paused) const;
    bool SetVolume(float volume) const;
    // Nothing for the index 0xFFFF.
    bool SetParameter(zk_uint16 index, float value) const;
    // Moves the emitter; nothing without one.
    bool SetPosition(float x, float y, float z) const;
    // Queries: IsStopped is true for an empty or stale handle and a cue without state.
    bool IsStopped() const;
    bool IsLoaded() const;
    bool IsPlaying() const;
    // 0xFFFF for an empty or stale handle or a null name.
    zk_uint16 GetParameterIndex(const char* name) const;
};
constexpr LYSoundHandle kLYEmptySoundHandle = {0, 0};

struct LYCueParams {
    // Carried in the binding message; the game passes -1.
    zk_uint32 bankArgument = 0xFFFFFFFFu;
    // Addressed by the group commands.
    zk_uint32 group = 0xFFFFFFFFu;
    zk_uint8 flag = 0;
    // Milliseconds; handed to the cue once its event is bound.
    zk_uint32 startPosition = 0;
};

}  // namespace ZKLY
