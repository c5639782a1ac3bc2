// One animation, shared by reference count between the controls that play it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class MdlAnimationSampler;
class MdlMirroredSkeleton;
class MdlSkeleton;

// Implementations: the file animations, the mirroring wrapper and the kit's animations. Each
// sampler it creates must go back through its DestroySampler.
class MdlSkeletalAnimation : public ZKUT::ZKReferenceCountObject {
public:
    // A sampler for the skeleton on allocator (null: the animation's own), mode 0 normal or
    // 1 additive; null when it cannot be made.
    virtual MdlAnimationSampler* CreateSampler(MdlSkeleton* skeleton, ZKKR::ZKAllocator* allocator, zk_int32 mode) = 0;
    // Destroys the sampler and frees it to the heap that owns it; null does nothing.
    virtual void DestroySampler(MdlAnimationSampler* sampler) = 0;
    virtual zk_float32 GetDuration() = 0;
    // Drops data bound to a skeleton; nothing for file animations.
    virtual void Unbind();
    // Only the mirroring wrapper uses it.
    virtual void SetMirrorSkeleton(MdlMirroredSkeleton* mirroredSkeleton);
};
