// A cut-scene's own sound: asked for while the cut-scene loads, reported ready before it starts,
// started by its timeline and stopped when it ends. Main thread only.
#pragma once

#include "Title/Source/Game/Sound/AppSoundObject.h"

class DemoSoundHandle {
public:
    // Cut-scene sounds are of category 4 ("p"), created in the group of the paused period: the
    // cut-scene sets the pause state while it plays, and its sounds end when it is cleared.
    static constexpr zk_int32 kSoundCategory = 4;
    static constexpr zk_int32 kSoundGroup = Sound::kGroupPausedPeriod;

    DemoSoundHandle() = default;

    void Prepare(zk_int32 soundNumber);
    // False when the sound system is not running.
    bool Start();
    void Stop();
    // True when nothing was asked for, when the sound system is not running, and once the cue
    // has loaded or is gone (a cue no bank defines is released without loading: the cut-scene
    // must not wait for it).
    bool IsReady() const;
    bool IsRequested() const { return m_requested; }
    const AppSoundObject& GetSoundObject() const { return m_sound; }

private:
    AppSoundObject m_sound;
    bool m_requested = false;
};
