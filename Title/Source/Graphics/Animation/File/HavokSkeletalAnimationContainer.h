// Animations stored as packfiles (".hkx") in a binder, numbered by ids read from their file
// names, handed out per model skeleton and sampled through the animation kit.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Graphics/Animation/File/HavokBoundAnimation.h"
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimationContainer.h"

class hkaSkeleton;
class hkPackfileContents;

// One animation of a container for one model skeleton.
class HavokSkeletalAnimation : public HavokBoundAnimation {
public:
    explicit HavokSkeletalAnimation(ZKKR::ZKAllocator* allocator) : HavokBoundAnimation(allocator) {}

    // All three are needed; true when a skeleton mapper was obtained.
    bool Set(MdlSkeleton* modelSkeleton, hkaSkeleton* skeleton, hkaAnimationBinding* binding) {
        return Bind(modelSkeleton, skeleton, binding, nullptr);
    }
    // The skeleton argument is ignored (the animation's model skeleton is used); mode is kept by
    // the sampler as its argument.
    MdlAnimationSampler* CreateSampler(MdlSkeleton* skeleton, ZKKR::ZKAllocator* allocator, zk_int32 mode) override;
    // Returns the mapper to its cache and releases the model skeleton.
    void Unbind() override { ReleaseModel(); }
};

class HavokAnimationSampler : public HavokBoundSampler {
public:
    HavokAnimationSampler(HavokSkeletalAnimation* animation, zk_int32 argument);
    ~HavokAnimationSampler() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    bool SamplePose(BoneTransform* pose, zk_float32* weights, const MdlBoneWeightMask* mask, bool flag) override;

    void SetModelSkeleton(MdlSkeleton* skeleton);
    // Not owned; null falls back to the animation's mapper.
    void SetBoneMap(SkeletonBoneMap* mapper) { m_boneMap = mapper; }

private:
    SkeletonBoneMap* m_boneMap;
    MdlSkeleton* m_modelSkeleton;  // counted
};

// Loads every animation of a binder; the binder's "skeleton" (or "skeleton_L") file supplies the
// container's skeleton. Look-ups are linear in the entry count.
class HavokSkeletalAnimationContainer : public MdlSkeletalAnimationContainer {
public:
    explicit HavokSkeletalAnimationContainer(ZKKR::ZKAllocator* allocator);
    ~HavokSkeletalAnimationContainer() override;

    // With a suffix, only stems that end with it (ignoring case) count, the suffix cut off. False
    // without bytes; true (possibly empty) otherwise.
    bool Load(const void* bytes, zk_uint32 size, const zk_wchar* suffix);
    // Reads the whole file through the file loading service; false when it cannot be read.
    bool LoadFile(const zk_wchar* path, const zk_wchar* suffix);
    void Clear();

    MdlSkeletalAnimation* GetAnimation(zk_int32 animationId, MdlSkeleton* skeleton) override;
    zk_int32 GetAnimationCount() override { return m_entryCount; }
    zk_int32 GetAnimationId(zk_int32 index) override;
    void ReleaseAnimations(MdlSkeleton* skeleton) override;
    // An opaque handle on the container's skeleton (SkeletonOf turns it back); null without one.
    MdlAnimationBinding* GetDefaultBinding() override;
    static hkaSkeleton* SkeletonOf(MdlAnimationBinding* binding);

    hkaSkeleton* GetSkeleton() const { return m_skeleton; }
    // Entries whose id minus (id mod 10) equals value.
    zk_int32 CountVariants(zk_int32 value) const;

    // Packfiles that pass the check come from these blocks (exposed for the loader's callers).
    struct Entry {
        zk_int32 id;
        hkaAnimationBinding* binding;
        hkaSkeleton* skeleton;
        hkPackfileContents* contents;
        void* block;
        zk_uint32 blockSize;
        HavokSkeletalAnimation* animation;  // counted; made on first use
    };

private:
    hkaSkeleton* m_skeleton;
    hkPackfileContents* m_skeletonContents;
    void* m_skeletonBlock;
    zk_uint32 m_skeletonBlockSize;
    Entry* m_entries;
    zk_int32 m_entryCount;
};
