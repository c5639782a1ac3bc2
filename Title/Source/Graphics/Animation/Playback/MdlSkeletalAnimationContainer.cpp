/*
 * Builds mirrored animations on top of GetAnimation, which derived containers supply.
 */
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimationContainer.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Graphics/Animation/Playback/MdlMirroredSkeletalAnimation.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlMirroredSkeleton.h"

MdlSkeletalAnimationContainer::~MdlSkeletalAnimationContainer() {}

MdlSkeletalAnimation* MdlSkeletalAnimationContainer::GetMirroredAnimation(zk_int32 animationId,
                                                                          MdlMirroredSkeleton* mirroredSkeleton) {
    if (mirroredSkeleton == nullptr) return nullptr;
    MdlSkeletalAnimation* animation = GetAnimation(animationId, mirroredSkeleton->GetSkeleton());
    // Null must be answered here rather than an empty wrapper, because a container list stops at
    // the first non-null answer.
    if (animation == nullptr) return nullptr;
    // The wrapper takes its own references to the animation and the mirrored skeleton.
    return new (m_allocator) MdlMirroredSkeletalAnimation(m_allocator, animation, mirroredSkeleton);
}

MdlAnimationBinding* MdlSkeletalAnimationContainer::GetDefaultBinding() { return nullptr; }
