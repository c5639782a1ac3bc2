/*
 * Wraps one cut-scene sound object: Prepare creates it and marks it requested, and IsReady waits
 * on it only while that mark is set.
 */
#include "Title/Source/Game/Services/DemoSoundHandle.h"

#include "Title/Source/Game/Sound/SoundID.h"

void DemoSoundHandle::Prepare(zk_int32 soundNumber) {
    Sound::SoundPlayback* sound = Sound::GetSoundPlayback();
    m_sound = sound != nullptr ? sound->CreateSound(Sound::SoundID(kSoundCategory, soundNumber), kSoundGroup)
                               : Sound::SoundObject();
    m_requested = true;
}

bool DemoSoundHandle::Start() { return m_sound.Play(); }

void DemoSoundHandle::Stop() {
    m_sound.Stop();
    // IsReady answers true again from here.
    m_requested = false;
}

bool DemoSoundHandle::IsReady() const { return !m_requested || m_sound.IsLoaded() || m_sound.IsStopped(); }
