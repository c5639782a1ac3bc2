// Cut-scene animations: packfiles named "cut????_a????" / "cut????_d????" in a cut-scene binder,
// each holding one skeleton and binding per actor. Animations are made per (model skeleton,
// actor skeleton) and kept in their entry's list.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Graphics/Animation/MdlAnimationSampler.h"
#include "Title/Source/Graphics/Animation/MdlSkeletalAnimation.h"
#include "Title/Source/Graphics/Animation/MdlSkeletalAnimationContainer.h"

class hkaAnimationBinding;
class hkaAnimationContainer;
class hkaSkeleton;
class hkPackfileContents;
class HavokAnimationSampling;
struct PXSkeletonMapper;

// Releases its mapper, kit references and model skeleton when destroyed; Unbind does nothing.
class DemoSkeletalAnimation : public MdlSkeletalAnimation {
public:
    explicit DemoSkeletalAnimation(ZKKR::ZKAllocator* allocator);
    ~DemoSkeletalAnimation() override;
    void DeleteSelf() override;

    // All three objects are needed; the name (or null) selects the mapper. True with a mapper.
    bool Set(MdlSkeleton* modelSkeleton, hkaSkeleton* skeleton, hkaAnimationBinding* binding, const char* name);
    MdlAnimationSampler* CreateSampler(MdlSkeleton* skeleton, ZKKR::ZKAllocator* allocator, zk_int32 mode) override;
    void DestroySampler(MdlAnimationSampler* sampler) override;
    zk_float32 GetDuration() override;

    MdlSkeleton* GetModelSkeleton() const { return m_modelSkeleton; }
    hkaSkeleton* GetSkeleton() const { return m_skeleton; }
    hkaAnimationBinding* GetBinding() const { return m_binding; }
    PXSkeletonMapper* GetMapper() const { return m_mapper; }

private:
    ZKKR::ZKAllocator* m_allocator;
    MdlSkeleton* m_modelSkeleton;  // counted
    hkaSkeleton* m_skeleton;
    hkaAnimationBinding* m_binding;
    PXSkeletonMapper* m_mapper;
};

// Plays like the skeletal container's sampler; model skeleton and bone map are the animation's.
class DemoAnimationSampler : public MdlAnimationSampler {
public:
    DemoAnimationSampler(DemoSkeletalAnimation* animation, zk_int32 argument);
    ~DemoAnimationSampler() override;

    void SetTime(zk_float32 seconds) override;
    void Advance(zk_float32 seconds) override;
    bool SamplePose(BoneTransform* pose, zk_float32* weights, const MdlBoneWeightMask* mask, bool flag) override;
    bool GetMotionDelta(zk_float32 seconds, BoneTransform* out, zk_float32* weight, const MdlBoneWeightMask* mask) override;
    bool GetFloatTracks(zk_float32* values, zk_int32 maximumCount) override;
    zk_int32 GetFloatTrackCount() override;
    zk_float32 GetDuration() override;
    zk_int32 GetTrackCount() override;

    zk_int32 GetArgument() const { return m_argument; }

private:
    zk_int32 m_argument;
    HavokAnimationSampling* m_sampling;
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
