// The cues over our event-system layer. A plain cue plays on one emitter for the nearest
// listener; the divide-listener cue is the one a positioned cue becomes when the panner serves
// more than one listener.
#pragma once

#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/ILYCue.h"

namespace ZKLY {

class LYFmodCueBase : public ILYCue {
public:
    LYFmodCueBase() = default;
    ~LYFmodCueBase() override;

    void Prepare(zk_uint32 startPosition) override;
    void Destroy() override;

    bool IsPrepared() const { return prepared != 0; }
    zk_uint32 GetRequestedPosition() const { return requestedPosition; }

protected:
    zk_uint32 requestedPosition = 0;
    zk_uint8 prepared = 0;
};

class LYFmodCue : public LYFmodCueBase {
public:
    LYFmodCue() = default;
};

class LYFmodDivideListenerCue : public LYFmodCueBase {
public:
    LYFmodDivideListenerCue() = default;
};

}  // namespace ZKLY
