// What a test steers and reads of the sound manager stand-in: it answers in its place and hears the
// sounds played while registered, which the first GetSoundManagerStandInControl does;
// ResetSoundManagerStandInControl gives an idle manager and forgets the sounds.
#pragma once

#include <utility>
#include <vector>

#include "Title/Source/Game/Sound/SoundStandIn.h"

struct SoundManagerStandInState {
    bool busy = false;
    std::vector<Sound::SoundManagerStandIn::Played> played;
    std::vector<zk_uint32> stopped;
    std::vector<std::pair<zk_uint32, Vector4>> moved;
};

struct SoundManagerStandInControl final : Sound::SoundManagerStandInAnswers, SoundManagerStandInState {
    bool IsBusy() const override { return busy; }
    void RecordPlayed(const Sound::SoundManagerStandIn::Played& sound) override { played.push_back(sound); }
    void RecordStopped(zk_uint32 handle) override { stopped.push_back(handle); }
    void RecordMoved(zk_uint32 handle, const Vector4& position) override { moved.emplace_back(handle, position); }
};

inline SoundManagerStandInControl& GetSoundManagerStandInControl() {
    static SoundManagerStandInControl control;
    static const bool registered = (Sound::SetSoundManagerStandInAnswers(&control), true);
    (void)registered;
    return control;
}
inline SoundManagerStandInControl& ResetSoundManagerStandInControl() {
    SoundManagerStandInControl& control = GetSoundManagerStandInControl();
    static_cast<SoundManagerStandInState&>(control) = SoundManagerStandInState();
    return control;
}
