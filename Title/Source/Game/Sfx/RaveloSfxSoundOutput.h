// Effect sounds through the game's sound playback: every cue is a 3D cue of the game's group
// (paused with the game), named by the record's sound number as a kind-0 sound id. A cue handle
// packs the cue's word (low half) and its emitter's (high half). Nothing plays while the sound
// manager is missing or not running. Main thread only.
#pragma once

#include "SfxFramework/Source/Adapter/SfxFxSoundOutput.h"

class RaveloSfxSoundOutput : public SfxFxSoundOutput {
public:
    zk_uint64 StartSound(const FFX::FXSoundActionRecord& record, const Vector4& position) override;
    void SetSoundPosition(const Vector4& position, zk_uint64 handle) override;
    void PauseSound(zk_uint64 handle) override;
    void ResumeSound(zk_uint64 handle) override;
    void StopSound(zk_uint64 handle) override;
};
