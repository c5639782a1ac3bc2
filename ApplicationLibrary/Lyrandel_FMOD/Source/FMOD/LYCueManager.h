// Stand-in for: the cue manager's steps
// The cue registry is real (handles, generations, capacity); what the cue manager does with its
// cues each cycle comes with the cue manager itself. Until then the steps do nothing but release a
// cue on request.
#pragma once

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/ILYDataManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYMessage.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/ILYCue.h"

namespace ZKLY {

class ILYEmitter;

class LYCueManager : public ILYDataManager<ILYCue*> {
public:
    ~LYCueManager() override {}
    virtual void Update(float /*dt*/) {}
    // A class 2 message, header included; size bytes of it are the message. Only operation 6
    // (release the cue of the handle at 8) is carried out until the cue manager's commands land.
    virtual void HandleMessage(const zk_uint8* message, zk_uint32 size) {
        if (size < 12 || message[7] != 6) return;
        LYHandle handle = LYReadField<zk_uint32>(message, 8);
        ILYCue* cue = Get(handle);
        if (cue == nullptr) return;
        Release(handle);
        cue->Destroy();
    }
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
