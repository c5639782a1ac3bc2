// A cut-scene's own sound: asked for while the cut-scene loads, reported ready before it starts,
// started by its timeline and stopped when it ends. Main thread only.
#pragma once

#include "Title/Source/Game/Services/AppSoundCues.h"

class DemoSoundHandle {
public:
    // Cut-scene sounds are of category 4 ("p"), created in mode 3.
    static constexpr zk_int32 kSoundCategory = 4;
    static constexpr zk_int32 kCreationMode = 3;

    DemoSoundHandle() = default;

    void Prepare(zk_int32 soundNumber);
    // False when the sound system is not running.
    bool Start();
    void Stop();
    // True when nothing was asked for or the sound system is not running, else the cue's own.
    bool IsReady();
    bool IsRequested() const { return m_requested; }
    const AppSoundObject& GetSoundObject() const { return m_sound; }

private:
    AppSoundObject m_sound;
    bool m_requested = false;
};
