/*
 * Plays one kit binding and copies its pose into model bones. SetTime and Advance move the
 * control's local time, SamplePose evaluates the animation at that time into m_pose, and
 * GetFloatSlots reads what the last sampling left there. The control's overflow count doubles as
 * the "has ended" flag shared by SetTime and Advance.
 */
#include "Title/Source/Graphics/Animation/File/HavokAnimationSampling.h"

#include "Title/Source/Graphics/Animation/Playback/MdlAnimationSampler.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/SkeletonBoneMapping.h"

namespace HavokAnimationSamplingDetail {

BoneTransform ToBone(const hkQsTransform& t) {
    BoneTransform b;
    b.translation = {t.m_translation.x, t.m_translation.y, t.m_translation.z, 1.0f};
    b.rotation = {t.m_rotation.x, t.m_rotation.y, t.m_rotation.z, t.m_rotation.w};
    b.scale = {t.m_scale.x, t.m_scale.y, t.m_scale.z, 1.0f};
    return b;
}

}  // namespace HavokAnimationSamplingDetail

// The control is made looping (true) without a cycle limit (−1); stopping at the end is left to
// Advance. It starts at time zero, at normal speed and with no ease-in period.
HavokAnimationSampling::HavokAnimationSampling(const hkaSkeleton* skeleton, hkaAnimationBinding* binding)
    : m_animatedSkeleton(skeleton), m_pose(skeleton), m_control(binding, true, -1) {
    m_animatedSkeleton.setReferencePoseWeightThreshold(0.05f);
    m_pose.setToReferencePose();
    m_control.setPlaybackSpeed(1.0f);
    m_control.setLocalTime(0.0f);
    m_control.setOverflowCount(0);
    m_control.easeIn(0.0f);
    m_animatedSkeleton.addAnimationControl(&m_control);
}

// Members are destroyed in reverse order, the control before the animated skeleton, so the control
// must be taken off the skeleton's list first.
HavokAnimationSampling::~HavokAnimationSampling() { m_animatedSkeleton.removeAnimationControl(&m_control); }

void HavokAnimationSampling::SetTime(zk_float32 seconds) {
    m_control.setLocalTime(seconds);
    // A time at or past the duration leaves the count alone, so an animation that has ended stays
    // held.
    if (seconds < m_control.getDuration()) m_control.setOverflowCount(0);
}

void HavokAnimationSampling::Advance(zk_float32 seconds) {
    if (m_control.getOverflowCount() != 0) return;
    m_animatedSkeleton.stepDeltaTime(seconds);
    // The looping control has wrapped by now: with a duration of 2.0, a step of 0.2 from 1.9 lands
    // at 0.1 with a count of 1. Setting the duration puts it back on the end.
    if (m_control.getOverflowCount() != 0) m_control.setLocalTime(m_control.getDuration());
}

void HavokAnimationSampling::SamplePose(const MdlSkeleton* modelSkeleton, const SkeletonBoneMap* map, BoneTransform* out,
                                        zk_float32* weights, const MdlBoneWeightMask* mask) {
    // Done before the null test, so a call without an output still refreshes the float slots.
    m_animatedSkeleton.sampleAndCombineAnimations(m_pose.getLocalTransforms(), m_pose.getFloatSlotValues());
    if (modelSkeleton == nullptr || out == nullptr) return;
    const zk_int32 kitBones = m_pose.getSkeleton()->getNumBones();
    for (zk_uint32 i = 0; i < modelSkeleton->m_boneCount; ++i) {
        zk_float32 w = mask != nullptr ? mask->GetWeight(i) : 1.0f;
        zk_int32 bone = map != nullptr ? map->GetKitBone(i) : -1;
        // A mapper index outside the kit skeleton counts as no bone.
        if (bone < 0 || bone >= kitBones)
            out[i] = modelSkeleton->m_referencePose[i];
        else
            out[i] = HavokAnimationSamplingDetail::ToBone(m_pose.getLocalTransforms()[bone]);
        // The weight comes from the mask alone, 1 without a mask, and is written even for bones
        // that fell back to the reference pose.
        if (weights != nullptr) weights[i] = w;
    }
}

void HavokAnimationSampling::GetMotionDelta(zk_float32 seconds, BoneTransform* out) {
    hkQsTransform delta;
    m_animatedSkeleton.getDeltaReferenceFrame(seconds, delta);
    if (out != nullptr) *out = HavokAnimationSamplingDetail::ToBone(delta);
}

bool HavokAnimationSampling::GetFloatSlots(zk_float32* values, zk_int32 count) {
    // The smaller count wins, and a negative one copies nothing. Values beyond it are left
    // untouched, with true returned all the same.
    zk_int32 n = count < GetFloatSlotCount() ? count : GetFloatSlotCount();
    for (zk_int32 i = 0; i < n; ++i) values[i] = m_pose.getFloatSlotValues()[i];
    return true;
}

zk_int32 HavokAnimationSampling::GetTrackCount() const {
    hkaAnimationBinding* binding = m_control.getAnimationBinding();
    return binding != nullptr && binding->m_animation != nullptr ? binding->m_animation->getNumTransformTracks() : 0;
}
