// The cue registry and everything that acts on cues by handle or on all of them: the cue commands
// (message class 2) the sound thread pops from the ring, the per-cycle update that releases
// finished cues through the ring, and the loudness and duck measurements. Single-cue commands and
// the update run on the sound thread without the registry lock (only that thread releases cues);
// whole-table commands hold it.
#pragma once

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/ILYDataManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/ILYCue.h"

namespace ZKLY {

class ILYEmitter;
class LYFmodSoundManager;
class LYMessageRingBuffer;

class LYCueManager : public ILYDataManager<ILYCue*> {
public:
    // Operation 37's callback: the value of the message, the cue, and whether it is the last.
    typedef void (*CueVisitor)(zk_uint32 value, ILYCue* cue, bool last);
    static constexpr zk_uint32 kDuckChannels = 6;

    LYCueManager() = default;
    ~LYCueManager() override;

    // The ring the manager posts its own messages to, and the sound manager whose rates the
    // loudness measurement follows.
    void SetContext(LYMessageRingBuffer* ring, LYFmodSoundManager* owner);
    // The history length ("VolumeAverageNum") and peak mode ("HDRCalculateType"), from the set-up;
    // until then there is no history and the mode is the sum. A length of 0 keeps the history.
    void SetLoudnessSettings(zk_int32 historyLength, zk_uint32 mode);

    // One class 2 message, header included; size bytes of it are the message.
    virtual void ExecuteCommand(const zk_uint8* message, zk_uint32 size);
    virtual void UpdateCues(float dt);
    // Every live cue re-reads its category volume on its next update.
    virtual void InvalidateVolumes();
    // Whether the event of any live cue is still loading.
    virtual bool IsAnyLoading();
    // The loudness the dynamic-range top follows, in dB (never below -60).
    virtual float MeasureLoudness();
    // The largest duck level each of the six duck channels is asked for.
    virtual void CollectDuckLevels(float levels[kDuckChannels]);
    // Whether the first live cue on the emitter has an octree item; no cue class has one, so the
    // static octree leaves the emitter out and the margin is not written.
    virtual bool FindByEmitter(ILYEmitter* emitter, zk_float32* margin);
    virtual void SetPeakMode(zk_uint32 mode) { peakMode = mode; }
    zk_uint32 GetPeakMode() const { return peakMode; }

private:
    // Releases the cue of the handle, or asks again later when it cannot let its event go yet.
    void ReleaseCue(LYHandle handle);
    bool Post(zk_uint8 operation, LYHandle handle);
    void ExecuteOnCue(ILYCue* cue, LYHandle handle, const zk_uint8* message, zk_uint32 size);
    void ExecuteOnAll(const zk_uint8* message, zk_uint32 size);

    LYMessageRingBuffer* ring = nullptr;
    LYFmodSoundManager* owner = nullptr;
    float* history = nullptr;
    zk_int32 historyLength = 0;
    zk_uint32 peakMode = 0;
};

}  // namespace ZKLY
