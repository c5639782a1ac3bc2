// The base of the three cluster movements: a cluster's update asks its movement to prepare (move
// the live particles), then, after the emitter placed the newborns, to take note of them; a
// relocation of the cluster's space and a particle moved into a freed index reach it too. A
// movement lives on the cluster's allocator and is destroyed with it (FXDestroyComponent).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Matrix34;

namespace FFX {

struct FXClusterDrawData;

class FXClusterMovement {
public:
    virtual ~FXClusterMovement() = default;
    virtual void MoveParticle(zk_int32 to, zk_int32 from) = 0;
    virtual void Prepare(FXClusterDrawData* data, const zk_float32* values) = 0;
    virtual void Advance(FXClusterDrawData* data, const zk_float32* values, zk_int32 emitted) = 0;
    // No movement answers this query; the cluster's update never asks it.
    virtual bool Query(zk_int32 a, zk_int32 b) const {
        (void)a, (void)b;
        return false;
    }
    virtual void Relocate(FXClusterDrawData* data, const Matrix34& m) = 0;
};

}  // namespace FFX
