// The animation source interfaces' playback cursor, and the per-bone weight mask it may be given.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKRF {
class ZKRuntimeClass;
}
class MdlSkeletalAnimation;

// One weight byte per bone (0..255 meaning 0..1). Shared by reference count; freed to the heap
// that owns its address.
class MdlBoneWeightMask : public ZKUT::ZKReferenceCountObject {
public:
    MdlBoneWeightMask(ZKKR::ZKAllocator* allocator, zk_uint32 boneCount);
    ~MdlBoneWeightMask() override;
    void DeleteSelf() override;

    // False when the array could not be allocated (every bone then reads weight 1).
    bool IsValid() const { return m_weights != nullptr; }
    // The bone's weight in [0, 1]; 1 for a bone outside the mask.
    zk_float32 GetWeight(zk_uint32 bone) const;

    ZKKR::ZKAllocator* m_allocator;
    zk_uint32 m_boneCount;
    zk_uint8* m_weights;
};

// One playback cursor over one animation for one skeleton, owned by one control. Poses are
// written in the skeleton's bone order; the weights out array (one float per bone) tells which
// bones the sample covered (0: not written). Created and destroyed through its animation.
class MdlAnimationSampler {
public:
    explicit MdlAnimationSampler(MdlSkeletalAnimation* animation) : m_animation(animation) {}
    MdlAnimationSampler(const MdlAnimationSampler&) = delete;
    MdlAnimationSampler& operator=(const MdlAnimationSampler&) = delete;

    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    virtual ~MdlAnimationSampler();
    virtual void SetTime(zk_float32 seconds) = 0;
    virtual void Advance(zk_float32 seconds) = 0;
    // pose: one transform per bone; weights: one float per bone or null; mask or null; flag: the
    // mixer's root-motion request (root-motion mode 2).
    virtual bool SamplePose(BoneTransform* pose, zk_float32* weights, const MdlBoneWeightMask* mask, bool flag) = 0;
    virtual bool GetMotionDelta(zk_float32 seconds, BoneTransform* out, zk_float32* weight, const MdlBoneWeightMask* mask) = 0;
    virtual bool GetMarkerTransform(zk_int32 marker, BoneTransform* out, bool relativeToMaster);
    virtual bool GetFloatTracks(zk_float32* values, zk_int32 maximumCount);
    virtual zk_int32 GetFloatTrackCount();
    virtual zk_float32 GetDuration() = 0;
    virtual zk_int32 GetTrackCount() = 0;
    // True only for the mirroring wrapper.
    virtual bool IsMirrored() const;

    // The animation that created this sampler.
    MdlSkeletalAnimation* GetAnimation() const { return m_animation; }

protected:
    MdlSkeletalAnimation* m_animation;
};
