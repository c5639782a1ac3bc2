// A sound that fills a sphere: for each listener it is placed at the sphere's point nearest to
// the listener, or at the listener while the listener is inside. A radius of 0 always follows the
// listener. O(1) per test.
#pragma once

#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodEmitter.h"

namespace ZKLY {

class alignas(16) LYFmodSphereEmitter : public LYFmodEmitter {
public:
    // Centre in xyz, radius in w.
    explicit LYFmodSphereEmitter(const Vector4& sphere, LYMessageRingBuffer* ring = nullptr);

    void UpdateForListener(zk_float32 dt, const LYVector3& listener, zk_uint32 word) override;
    zk_uint8 GetType() override { return kLYEmitterSphere; }
    void Translate(const LYVector3& by) override;
    zk_float32 DistanceTo(const LYVector3& point) override;
    void GetBoundingSphere(Sphere* sphere, zk_float32 margin) override;
    Aabb GetBounds(zk_float32 margin) override;

    // Takes no lock: for set-up before the emitter is shared.
    void SetSphere(const Vector4& sphere) { shape = sphere; }
    void SetSphere(const LYVector3& centre, zk_float32 radius);
    void SetCentre(const LYVector3& centre);
    void SetRadius(zk_float32 radius);
    Vector4 GetSphere();

    // True when the point is inside or the position cannot be moved; otherwise the position
    // becomes the sphere's nearest point.
    bool PlaceNearest(const LYVector3& point);

private:
    Vector4 shape;
};

}  // namespace ZKLY
