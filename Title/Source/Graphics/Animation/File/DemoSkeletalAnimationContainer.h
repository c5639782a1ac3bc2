// Cut-scene animations: packfiles named "cut????_a????" / "cut????_d????" in a cut-scene binder,
// each holding one skeleton and binding per actor. Animations are made per (model skeleton,
// actor skeleton) and kept in their entry's list.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Graphics/Animation/File/HavokBoundAnimation.h"
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimationContainer.h"

class hkaAnimationContainer;

// Releases its mapper, kit references and model skeleton when destroyed; Unbind does nothing.
class DemoSkeletalAnimation : public HavokBoundAnimation {
public:
    explicit DemoSkeletalAnimation(ZKKR::ZKAllocator* allocator) : HavokBoundAnimation(allocator) {}

    // All three objects are needed; the name (or null) selects the mapper. True with a mapper.
    bool Set(MdlSkeleton* modelSkeleton, hkaSkeleton* skeleton, hkaAnimationBinding* binding, const char* name) {
        return Bind(modelSkeleton, skeleton, binding, name);
    }
    MdlAnimationSampler* CreateSampler(MdlSkeleton* skeleton, ZKKR::ZKAllocator* allocator, zk_int32 mode) override;
};

// Plays like the skeletal container's sampler; model skeleton and bone map are the animation's.
class DemoAnimationSampler : public HavokBoundSampler {
public:
    DemoAnimationSampler(DemoSkeletalAnimation* animation, zk_int32 argument) : HavokBoundSampler(animation, argument) {}

    bool SamplePose(BoneTransform* pose, zk_float32* weights, const MdlBoneWeightMask* mask, bool flag) override;
};

class DemoSkeletalAnimationContainer : public MdlSkeletalAnimationContainer {
public:
    explicit DemoSkeletalAnimationContainer(ZKKR::ZKAllocator* allocator);
    ~DemoSkeletalAnimationContainer() override;

    // False without bytes; true (possibly empty) otherwise.
    bool Load(const void* bytes, zk_uint32 size);
    void Clear();

    // The entry's first skeleton and binding, no name.
    MdlSkeletalAnimation* GetAnimation(zk_int32 animationId, MdlSkeleton* skeleton) override;
    // The actor's skeleton by exact name among the entries with the id; null when none bears it.
    MdlSkeletalAnimation* GetAnimationBySkeletonName(zk_int32 animationId, MdlSkeleton* skeleton, const zk_wchar* name, bool omitName);
    zk_int32 GetAnimationCount() override { return m_entryCount; }
    zk_int32 GetAnimationId(zk_int32 index) override;
    void ReleaseAnimations(MdlSkeleton* skeleton) override;

    struct Node {
        Node* next;
        DemoSkeletalAnimation* animation;  // counted
        hkaSkeleton* skeleton;
    };
    struct Entry {
        zk_int32 id;
        hkaAnimationContainer* container;
        hkPackfileContents* contents;
        void* block;
        zk_uint32 blockSize;
        Node* animations;
    };

private:
    MdlSkeletalAnimation* AnimationFor(Entry& entry, MdlSkeleton* modelSkeleton, hkaSkeleton* skeleton,
                                       hkaAnimationBinding* binding, const char* name);

    Entry* m_entries;
    zk_int32 m_entryCount;
};
