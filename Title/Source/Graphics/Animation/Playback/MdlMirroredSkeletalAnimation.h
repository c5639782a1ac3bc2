// Any animation played mirrored, and the sampler wrapper that mirrors what the inner sampler wrote.
#pragma once

#include "Title/Source/Graphics/Animation/Playback/MdlAnimationSampler.h"
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimation.h"

// Holds references to the wrapped animation and the mirrored skeleton. Created with new
// (allocator) and freed to that allocator when its last reference goes.
class MdlMirroredSkeletalAnimation : public MdlSkeletalAnimation {
public:
    MdlMirroredSkeletalAnimation(ZKKR::ZKAllocator* allocator, MdlSkeletalAnimation* wrapped,
                                 MdlMirroredSkeleton* mirroredSkeleton);
    ~MdlMirroredSkeletalAnimation() override;
    void DeleteSelf() override;

    // The wrapped animation's sampler for the mirrored skeleton's skeleton (the argument is not
    // used), wrapped on allocator (null: this animation's).
    MdlAnimationSampler* CreateSampler(MdlSkeleton* skeleton, ZKKR::ZKAllocator* allocator, zk_int32 mode) override;
    // Frees the wrapper, then has the wrapped animation destroy the inner sampler.
    void DestroySampler(MdlAnimationSampler* sampler) override;
    zk_float32 GetDuration() override;
    void Unbind() override;
    // Unbinds the wrapped animation and takes the new mirrored skeleton.
    void SetMirrorSkeleton(MdlMirroredSkeleton* mirroredSkeleton) override;

    MdlSkeletalAnimation* GetWrapped() const { return m_wrapped; }
    MdlMirroredSkeleton* GetMirroredSkeleton() const { return m_mirroredSkeleton; }

private:
    ZKKR::ZKAllocator* m_allocator;
    MdlSkeletalAnimation* m_wrapped;
    MdlMirroredSkeleton* m_mirroredSkeleton;
};

// Lets the inner sampler work unchanged, then exchanges paired bones and reflects the result.
// Does not own the inner sampler: whoever made the wrapper destroys the inner one through its
// animation (MdlMirroredSkeletalAnimation::DestroySampler does both).
class MdlMirroredAnimationSampler : public MdlAnimationSampler {
public:
    // animation: the inner sampler's animation.
    MdlMirroredAnimationSampler(MdlAnimationSampler* inner, MdlMirroredSkeleton* mirroredSkeleton, zk_int32 mode);
    ~MdlMirroredAnimationSampler() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void SetTime(zk_float32 seconds) override;
    void Advance(zk_float32 seconds) override;
    // A null weights array is mirrored as if every bone had weight 1.
    bool SamplePose(BoneTransform* pose, zk_float32* weights, const MdlBoneWeightMask* mask, bool flag) override;
    bool GetMotionDelta(zk_float32 seconds, BoneTransform* out, zk_float32* weight, const MdlBoneWeightMask* mask) override;
    bool GetMarkerTransform(zk_int32 marker, BoneTransform* out, bool relativeToMaster) override;
    bool GetFloatTracks(zk_float32* values, zk_int32 maximumCount) override;
    zk_int32 GetFloatTrackCount() override;
    zk_float32 GetDuration() override;
    zk_int32 GetTrackCount() override;
    bool IsMirrored() const override;

    MdlAnimationSampler* GetInner() const { return m_inner; }

private:
    MdlAnimationSampler* m_inner;
    MdlMirroredSkeleton* m_mirroredSkeleton;  // counted
    zk_int32 m_mode;
};
