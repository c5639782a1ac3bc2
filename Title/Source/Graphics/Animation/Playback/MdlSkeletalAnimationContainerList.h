// Several animation containers asked in order, so one model can take animations from more than
// one source.
#pragma once

#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimationContainer.h"

// Owns its containers: the destructor destroys each and frees it to the heap that owns it.
class MdlSkeletalAnimationContainerList : public MdlSkeletalAnimationContainer {
public:
    explicit MdlSkeletalAnimationContainerList(ZKKR::ZKAllocator* allocator);
    ~MdlSkeletalAnimationContainerList() override;

    MdlSkeletalAnimation* GetAnimation(zk_int32 animationId, MdlSkeleton* skeleton) override;
    MdlSkeletalAnimation* GetMirroredAnimation(zk_int32 animationId, MdlMirroredSkeleton* mirroredSkeleton) override;
    zk_int32 GetAnimationCount() override;
    zk_int32 GetAnimationId(zk_int32 index) override;
    void ReleaseAnimations(MdlSkeleton* skeleton) override;
    MdlAnimationBinding* GetDefaultBinding() override;

    // Appends the container unless it is already listed (the list then owns it). False when a
    // node cannot be allocated: the container then stays the caller's.
    bool AddContainer(MdlSkeletalAnimationContainer* container);

private:
    struct Node {
        Node* next;
        MdlSkeletalAnimationContainer* container;
    };
    Node* m_first;
};
