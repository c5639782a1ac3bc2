// Animations stored as packfiles (".hkx") in a binder, numbered by ids read from their file
// names, handed out per model skeleton and sampled through the animation kit.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Graphics/Animation/MdlAnimationSampler.h"
#include "Title/Source/Graphics/Animation/MdlSkeletalAnimation.h"
#include "Title/Source/Graphics/Animation/MdlSkeletalAnimationContainer.h"

class hkaAnimationBinding;
class hkaSkeleton;
class hkPackfileContents;
class HavokAnimationSampling;
struct PXSkeletonMapper;

// One animation of a container for one model skeleton. Holds a kit reference on its skeleton and
// binding and, until Unbind, the model skeleton and a skeleton mapper.
class HavokSkeletalAnimation : public MdlSkeletalAnimation {
public:
    explicit HavokSkeletalAnimation(ZKKR::ZKAllocator* allocator);
    ~HavokSkeletalAnimation() override;
    void DeleteSelf() override;

    // All three are needed; true when a skeleton mapper was obtained.
    bool Set(MdlSkeleton* modelSkeleton, hkaSkeleton* skeleton, hkaAnimationBinding* binding);
    // The skeleton argument is ignored (the animation's model skeleton is used); mode is kept by
    // the sampler as its argument.
    MdlAnimationSampler* CreateSampler(MdlSkeleton* skeleton, ZKKR::ZKAllocator* allocator, zk_int32 mode) override;
    void DestroySampler(MdlAnimationSampler* sampler) override;
    // The binding's clip's duration; 0 without one.
    zk_float32 GetDuration() override;
    // Returns the mapper to its cache and releases the model skeleton.
    void Unbind() override;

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

class HavokAnimationSampler : public MdlAnimationSampler {
public:
    HavokAnimationSampler(ZKKR::ZKAllocator* allocator, HavokSkeletalAnimation* animation, zk_int32 argument);
    ~HavokAnimationSampler() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void SetTime(zk_float32 seconds) override;
    // Holds the time at the duration once the animation has run past its end.
    void Advance(zk_float32 seconds) override;
    bool SamplePose(BoneTransform* pose, zk_float32* weights, const MdlBoneWeightMask* mask, bool flag) override;
    bool GetMotionDelta(zk_float32 seconds, BoneTransform* out, zk_float32* weight, const MdlBoneWeightMask* mask) override;
    bool GetFloatTracks(zk_float32* values, zk_int32 maximumCount) override;
    zk_int32 GetFloatTrackCount() override;
    zk_float32 GetDuration() override;
    zk_int32 GetTrackCount() override;

    void SetModelSkeleton(MdlSkeleton* skeleton);
    // Not owned; null falls back to the animation's mapper.
    void SetBoneMap(PXSkeletonMapper* mapper) { m_boneMap = mapper; }

    zk_int32 GetArgument() const { return m_argument; }
    HavokAnimationSampling* GetSampling() const { return m_sampling; }

private:
    zk_int32 m_argument;
    HavokAnimationSampling* m_sampling;
    PXSkeletonMapper* m_boneMap;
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
    // Loads a packfile into a 16-byte aligned block of the allocator; null when it fails.
    hkPackfileContents* LoadPackfile(const void* bytes, zk_uint32 size, void** block, zk_uint32* blockSize);

    hkaSkeleton* m_skeleton;
    hkPackfileContents* m_skeletonContents;
    void* m_skeletonBlock;
    zk_uint32 m_skeletonBlockSize;
    Entry* m_entries;
    zk_int32 m_entryCount;
};
