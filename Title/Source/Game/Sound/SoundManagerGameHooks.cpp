/*
 * Each hook writes its line to the game call log before it looks the manager up, so the log shows
 * the step even when no manager exists and the forwarding is skipped. The hooks keep no state and
 * check no order, so the caller alone is responsible for calling them in the right sequence.
 */
#include "Title/Source/Game/Sound/SoundManagerGameHooks.h"

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Sound/SoundManager.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

void SoundManagerGameHooks::GameBegins() {
    GameCallLog::Add("SoundManager", "GameBegins");
    if (Sound::SoundManager* sound = Sound::GetSoundManager()) sound->RequestMainBanks();
}

void SoundManagerGameHooks::GameEnds() {
    GameCallLog::Add("SoundManager", "GameEnds");
    if (Sound::SoundManager* sound = Sound::GetSoundManager()) sound->ReleaseMainBankResources();
}

void SoundManagerGameHooks::WorldBuilt() {
    GameCallLog::Add("SoundManager", "WorldBuilt");
    if (Sound::SoundManager* sound = Sound::GetSoundManager()) sound->RegisterMainBanks();
}

void SoundManagerGameHooks::WorldLoaded() {
    GameCallLog::Add("SoundManager", "WorldLoaded");
    if (Sound::SoundManager* sound = Sound::GetSoundManager()) sound->RequestParamTables();
}

void SoundManagerGameHooks::WorldReleased() {
    GameCallLog::Add("SoundManager", "WorldReleased");
    if (Sound::SoundManager* sound = Sound::GetSoundManager()) sound->ReleaseParamTables();
}

void SoundManagerGameHooks::WorldDestroyed() {
    GameCallLog::Add("SoundManager", "WorldDestroyed");
    if (Sound::SoundManager* sound = Sound::GetSoundManager()) sound->UnregisterMainBanks();
}

void SoundManagerGameHooks::Shift(const zk_float32* vector) {
    GameCallLog::Add("SoundManager", "Shift");
    Sound::SoundManager* sound = Sound::GetSoundManager();
    // Both cases leave after the log line is written: a missing manager or a null vector moves
    // nothing.
    if (sound == nullptr || vector == nullptr) return;
    // The caller's array needs three readable floats; a fourth is never read. The w is 0 because
    // this is a displacement, not a point.
    sound->TranslateSoundScene(Vector4{vector[0], vector[1], vector[2], 0.0f});
}

void SoundManagerGameHooks::SetListenerMatrix(const Matrix44& matrix) {
    GameCallLog::Add("SoundManager", "SetListenerMatrix");
    if (Sound::SoundManager* sound = Sound::GetSoundManager()) sound->SetListener(matrix);
}
