// What a test steers and reads of the sound manager stand-in: it answers in its place and hears the
// sounds played while registered, which the first GetSoundManagerStandInControl does;
// ResetSoundManagerStandInControl gives an idle manager and forgets the sounds.
#pragma once

#include <vector>

#include "Title/Source/Game/Sound/SoundStandIn.h"

struct SoundManagerStandInState {
    bool busy = false;
    std::vector<Sound::SoundManager::Played> played;
};

struct SoundManagerStandInControl final : Sound::SoundManagerStandInAnswers, SoundManagerStandInState {
    bool IsBusy() const override { return busy; }
    void RecordPlayed(const Sound::SoundManager::Played& sound) override { played.push_back(sound); }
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
