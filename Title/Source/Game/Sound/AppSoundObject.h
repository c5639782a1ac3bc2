// The application's sound object: a sound object (the cue and emitter handles the sound library
// gave, and the position) under the game's own type, as the slot controls, cut-scenes and events
// keep their sounds. It adds no state: copying copies the handles, destroying releases nothing.
#pragma once

#include "Title/Source/Game/Sound/SoundObject.h"

class AppSoundObject : public Sound::SoundObject {
public:
    AppSoundObject() = default;
    // Implicit: a playback operation's result is kept as it is given.
    AppSoundObject(const Sound::SoundObject& sound) : Sound::SoundObject(sound) {}
    ~AppSoundObject() override;
    AppSoundObject(const AppSoundObject&) = default;
    AppSoundObject& operator=(const AppSoundObject&) = default;
};
