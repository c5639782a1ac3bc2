// Stand-in for: cues and the cue manager's steps
// The cue registry is real (handles, generations, capacity); what a cue does and what the cue
// manager does with its cues each cycle come with the cues themselves. Until then the steps do
// nothing and a cue is an object that can be prepared and destroyed.
#pragma once

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/ILYDataManager.h"

namespace ZKLY {

class ILYEmitter;

class ILYCue {
public:
    virtual ~ILYCue() {}
    // Starts loading the bound event, to play from the position (milliseconds).
    virtual void Prepare(zk_uint32 startPosition) = 0;
    // Frees the cue to the heap that owns it.
    virtual void Destroy() = 0;
};

class LYCueManager : public ILYDataManager<ILYCue*> {
public:
    ~LYCueManager() override {}
    virtual void Update(float /*dt*/) {}
    // A class 2 message, header included; size bytes of it are the message.
    virtual void HandleMessage(const zk_uint8* /*message*/, zk_uint32 /*size*/) {}
    // Whether the event of any live cue is still loading.
    virtual bool IsAnyLoading() { return false; }
    // The loudness the dynamic-range top follows, in dB.
    virtual float MeasureLoudness() { return -60.0f; }
    // The largest duck level each of the six duck channels is asked for.
    virtual void CollectDuckLevels(float levels[6]) {
        for (int i = 0; i < 6; ++i) levels[i] = 0.0f;
    }
    // Every live cue re-reads its category volume.
    virtual void MarkCategoryVolumesChanged() {}
    // The octree margin of the live cue that plays on the emitter; false when no cue can bound it
    // (the static octree then leaves the emitter out).
    virtual bool FindByEmitter(ILYEmitter* /*emitter*/, zk_float32* /*margin*/) { return false; }
    virtual void SetPeakMode(zk_uint32 mode) { peakMode = mode; }
    zk_uint32 GetPeakMode() const { return peakMode; }

private:
    zk_uint32 peakMode = 0;
};

}  // namespace ZKLY
