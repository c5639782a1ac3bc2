// What the packfile-backed animations share: an animation bound to one kit skeleton and binding
// for one model skeleton, and a sampler that plays it through the kit.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimationSampler.h"
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimation.h"

class hkaAnimationBinding;
class hkaAnimationContainer;
class hkaSkeleton;
class hkPackfileContents;
class HavokAnimationSampling;
class SkeletonBoneMap;

// Holds a kit reference on its skeleton and binding and, until ReleaseModel (or destruction), the
// model skeleton and a skeleton mapper.
class HavokBoundAnimation : public MdlSkeletalAnimation {
public:
    ~HavokBoundAnimation() override;
    void DeleteSelf() override;
    void DestroySampler(MdlAnimationSampler* sampler) override;
    // The binding's clip's duration; 0 without one.
    zk_float32 GetDuration() override;

    MdlSkeleton* GetModelSkeleton() const { return m_modelSkeleton; }
    hkaSkeleton* GetSkeleton() const { return m_skeleton; }
    hkaAnimationBinding* GetBinding() const { return m_binding; }
    SkeletonBoneMap* GetMapper() const { return m_mapper; }

    // Loads a packfile into a 16-byte aligned block of the allocator and answers its animation
    // container; null (nothing kept) when the load fails or the file holds no container.
    static hkaAnimationContainer* LoadAnimationContainer(ZKKR::ZKAllocator* allocator, const void* bytes, zk_uint32 size,
                                                         hkPackfileContents** contents, void** block, zk_uint32* blockSize);

protected:
    explicit HavokBoundAnimation(ZKKR::ZKAllocator* allocator);
    // Longer actor names are cut to this many characters before they become a mapper prefix.
    static constexpr zk_size_t kMaxPrefixLength = 63;
    // All three objects are needed; the name (or null) is the mapper's prefix. True with a mapper
    // (none without an installed cache).
    bool Bind(MdlSkeleton* modelSkeleton, hkaSkeleton* skeleton, hkaAnimationBinding* binding, const char* name);
    // Returns the mapper to its cache and releases the model skeleton.
    void ReleaseModel();

    ZKKR::ZKAllocator* m_allocator;

private:
    MdlSkeleton* m_modelSkeleton;  // counted
    hkaSkeleton* m_skeleton;
    hkaAnimationBinding* m_binding;
    SkeletonBoneMap* m_mapper;
};

// Keeps its animation referenced and its kit sampling state in the thread's kit allocator; the
// pose sampling is the kind's own.
class HavokBoundSampler : public MdlAnimationSampler {
public:
    ~HavokBoundSampler() override;

    void SetTime(zk_float32 seconds) override;
    // Holds the time at the duration once the animation has run past its end.
    void Advance(zk_float32 seconds) override;
    bool GetMotionDelta(zk_float32 seconds, BoneTransform* out, zk_float32* weight, const MdlBoneWeightMask* mask) override;
    bool GetFloatTracks(zk_float32* values, zk_int32 maximumCount) override;
    zk_int32 GetFloatTrackCount() override;
    zk_float32 GetDuration() override;
    zk_int32 GetTrackCount() override;

    zk_int32 GetArgument() const { return m_argument; }
    HavokAnimationSampling* GetSampling() const { return m_sampling; }

protected:
    HavokBoundSampler(HavokBoundAnimation* animation, zk_int32 argument);

    zk_int32 m_argument;
    HavokAnimationSampling* m_sampling;
};
