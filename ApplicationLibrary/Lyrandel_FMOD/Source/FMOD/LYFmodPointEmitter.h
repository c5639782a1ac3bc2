// The emitter of every positioned cue: a single point. The discrete-channel emitter is the same
// emitter under its own class, paired with the divide-listener cue.
#pragma once

#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodEmitter.h"

namespace ZKLY {

class LYFmodPointEmitter : public LYFmodEmitter {
public:
    explicit LYFmodPointEmitter(LYMessageRingBuffer* ring = nullptr) : LYFmodEmitter(ring) {}

    void SetPosition(const LYVector3& v) override { position = v; }
    zk_uint8 GetType() override { return kLYEmitterPoint; }
    void Translate(const LYVector3& by) override;
    // The squared distance itself when it is 0 or infinite: no square root is taken then.
    zk_float32 DistanceTo(const LYVector3& point) override;
    void GetBoundingSphere(Sphere* sphere, zk_float32 margin) override;
    Aabb GetBounds(zk_float32 margin) override;
    bool CopyAttributes(LY3DAttributes* record) override;
};

class LYFmodDiscreteChannelEmitter : public LYFmodPointEmitter {
public:
    explicit LYFmodDiscreteChannelEmitter(LYMessageRingBuffer* ring = nullptr) : LYFmodPointEmitter(ring) {}
};

}  // namespace ZKLY
