// All animations of a model, found by id.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class MdlAnimationBinding;
class MdlMirroredSkeleton;
class MdlSkeletalAnimation;
class MdlSkeleton;

// Animations answered by GetAnimation are the container's (cached per id and skeleton): a caller
// that keeps one takes a reference. GetMirroredAnimation answers a new wrapper whose count is 0:
// the caller's first reference owns it (a control's SetAnimation takes it).
class MdlSkeletalAnimationContainer {
public:
    explicit MdlSkeletalAnimationContainer(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    MdlSkeletalAnimationContainer(const MdlSkeletalAnimationContainer&) = delete;
    MdlSkeletalAnimationContainer& operator=(const MdlSkeletalAnimationContainer&) = delete;

    virtual ~MdlSkeletalAnimationContainer();
    // Null when the container has no animation of that id.
    virtual MdlSkeletalAnimation* GetAnimation(zk_int32 animationId, MdlSkeleton* skeleton) = 0;
    // Slot 1 with the mirrored skeleton's own skeleton, wrapped in a mirrored animation created on
    // this container's allocator; null when either fails.
    virtual MdlSkeletalAnimation* GetMirroredAnimation(zk_int32 animationId, MdlMirroredSkeleton* mirroredSkeleton);
    virtual zk_int32 GetAnimationCount() = 0;
    // -1 for an index outside the container.
    virtual zk_int32 GetAnimationId(zk_int32 index) = 0;
    // Drops the cached animations bound to that skeleton.
    virtual void ReleaseAnimations(MdlSkeleton* skeleton) = 0;
    // The container-wide binding object; null except in the kit's container.
    virtual MdlAnimationBinding* GetDefaultBinding();

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

protected:
    ZKKR::ZKAllocator* m_allocator;
};
