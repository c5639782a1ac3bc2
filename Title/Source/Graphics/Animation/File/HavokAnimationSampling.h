// What the kit's samplers share: the animated skeleton, pose and control of one playing binding,
// and the copy of the sampled pose into a model skeleton's bones through a skeleton mapper.
#pragma once

#include "Platform/Havok/hkaAnimatedSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"

class MdlBoneWeightMask;
class MdlSkeleton;
class SkeletonBoneMap;

// Made on the calling thread's kit allocator; one thread at a time. The control loops without a
// cycle limit, but Advance holds the time at the duration once the animation has run past its end
// until SetTime moves it back before the end.
class HavokAnimationSampling {
public:
    HavokAnimationSampling(const hkaSkeleton* skeleton, hkaAnimationBinding* binding);
    ~HavokAnimationSampling();

    void SetTime(zk_float32 seconds);
    void Advance(zk_float32 seconds);
    // One transform per model bone: the sampled bone the mapper names, else the model's reference.
    void SamplePose(const MdlSkeleton* modelSkeleton, const SkeletonBoneMap* map, BoneTransform* out, zk_float32* weights,
                    const MdlBoneWeightMask* mask);
    void GetMotionDelta(zk_float32 seconds, BoneTransform* out);
    bool GetFloatSlots(zk_float32* values, zk_int32 count);
    zk_int32 GetFloatSlotCount() const { return m_pose.getNumFloatSlots(); }
    zk_float32 GetDuration() const { return m_control.getDuration(); }
    zk_int32 GetTrackCount() const;

    hkaDefaultAnimationControl& GetControl() { return m_control; }
    hkaPose& GetPose() { return m_pose; }

private:
    hkaAnimatedSkeleton m_animatedSkeleton;
    hkaPose m_pose;
    hkaDefaultAnimationControl m_control;
};
