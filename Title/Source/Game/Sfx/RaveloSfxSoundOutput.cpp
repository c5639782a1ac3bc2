/*
 * Starts, moves, pauses and stops effect sounds, which the effects know only by a 64-bit handle.
 * StartSound packs two 32-bit words into the handle, and the other methods split it again, so this
 * class keeps no list of sounds. A handle of 0 means no sound and is ignored throughout.
 */
#include "Title/Source/Game/Sfx/RaveloSfxSoundOutput.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXFrameworkRecords.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYSoundHandle.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Sound/SoundObject.h"

namespace RaveloSfxSoundOutputDetail {

bool Running() {
    const Sound::SoundPlayback* playback = Sound::GetSoundPlayback();
    return playback != nullptr && playback->IsRunning();
}

// The zero position is only a filler, as the handle does not carry one; SetSoundPosition sets the
// real one afterwards.
Sound::SoundObject Unpack(zk_uint64 handle) {
    return Sound::SoundObject(static_cast<zk_uint32>(handle), static_cast<zk_uint32>(handle >> 32),
                              Vector4{0.0f, 0.0f, 0.0f, 0.0f});
}

ZKLY::LYSoundHandle Cue(zk_uint64 handle) {
    return ZKLY::LYSoundHandle{static_cast<zk_uint32>(handle), static_cast<zk_uint32>(handle >> 32)};
}

}  // namespace RaveloSfxSoundOutputDetail

zk_uint64 RaveloSfxSoundOutput::StartSound(const FFX::FXSoundActionRecord& record, const Vector4& position) {
    Sound::SoundPlayback* playback = Sound::GetSoundPlayback();
    if (playback == nullptr || !playback->IsRunning()) return 0;
    const Sound::SoundObject sound = playback->PlaySoundAt(Sound::SoundID(0, record.sound), position, Sound::kGroupGame);
    if (sound.IsEmpty()) return 0;
    // The emitter's word is widened before the shift, as shifting a 32-bit value by 32 is
    // undefined. Cue 5 with emitter 2 gives 0x0000000200000005.
    return static_cast<zk_uint64>(sound.GetCueHandle()) | (static_cast<zk_uint64>(sound.GetEmitterHandle()) << 32);
}

void RaveloSfxSoundOutput::SetSoundPosition(const Vector4& position, zk_uint64 handle) {
    if (handle == 0) return;
    Sound::SoundObject sound = RaveloSfxSoundOutputDetail::Unpack(handle);
    sound.SetPosition(position);
}

void RaveloSfxSoundOutput::PauseSound(zk_uint64 handle) {
    // Pausing and resuming need only the cue's two words, so they use the sound handle directly,
    // and only while playback runs.
    if (handle != 0 && RaveloSfxSoundOutputDetail::Running())
        (void)RaveloSfxSoundOutputDetail::Cue(handle).SetPaused(true);
}

void RaveloSfxSoundOutput::ResumeSound(zk_uint64 handle) {
    if (handle != 0 && RaveloSfxSoundOutputDetail::Running())
        (void)RaveloSfxSoundOutputDetail::Cue(handle).SetPaused(false);
}

void RaveloSfxSoundOutput::StopSound(zk_uint64 handle) {
    if (handle != 0) (void)RaveloSfxSoundOutputDetail::Unpack(handle).Stop();
}
