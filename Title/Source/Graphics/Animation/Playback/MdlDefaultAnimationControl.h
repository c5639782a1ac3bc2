// The control that plays one animation through its sampler with speed, looping, a play range and
// motion scaling.
#pragma once

#include "Title/Source/Graphics/Animation/Playback/MdlAnimationControl.h"

class MdlAnimationSampler;
class MdlBoneWeightMask;
class MdlSkeletalAnimation;

// Owns its sampler (made and destroyed through the animation) and a reference to the animation,
// so the animation outlives the sampler. Without a sampler every query answers false or 0. The
// fields below are set directly by the player code that owns the control.
class MdlDefaultAnimationControl : public MdlAnimationControl {
public:
    MdlDefaultAnimationControl(ZKKR::ZKAllocator* allocator, MdlSkeleton* skeleton, MdlSkeletalAnimation* animation,
                               zk_uint8 blendMode);
    ~MdlDefaultAnimationControl() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Looping wraps within [play-range start, duration − end trim].
    void Update(zk_float32 elapsedSeconds) override;
    bool SamplePose(BoneTransform* pose, zk_float32* weights, bool flag) override;
    // False unless speed ≠ 0 and motion is enabled; the translation is scaled by the motion scale.
    bool GetMotionDelta(zk_float32 elapsedSeconds, BoneTransform* out, zk_float32* weight) override;
    bool GetMarkerTransform(zk_int32 marker, BoneTransform* out, bool relativeToMaster) override;
    bool GetFloatTracks(zk_float32* values, zk_int32 count) override;
    zk_int32 GetFloatTrackCount() override;

    // Replaces the animation (null: none) and makes its sampler; true when a sampler exists.
    bool SetAnimation(MdlSkeletalAnimation* animation);
    // Clamped to [0, duration], not to the play range.
    void SetTime(zk_float32 seconds);
    // The sampler's duration; 0 without a sampler.
    zk_float32 GetSamplerDuration() const;
    MdlAnimationSampler* GetSampler() const { return m_sampler; }
    MdlSkeletalAnimation* GetAnimation() const { return m_animation; }

    zk_float32 m_localTime;        // seconds
    zk_float32 m_duration;         // the animation's, seconds
    zk_float32 m_speed;            // 1
    zk_float32 m_elapsedTotal;     // sum of every Update argument, before speed
    zk_float32 m_playRangeStart;   // 0
    zk_float32 m_playRangeEndTrim; // 0
    zk_float32 m_motionScale;      // 1
    zk_uint16 m_forwardWrapCount;
    zk_uint16 m_backwardWrapCount;
    MdlBoneWeightMask* m_boneWeightMask;  // counted; null: every bone weight 1
    zk_uint8 m_loop;               // 0
    zk_uint8 m_motionEnabled;      // 1

private:
    MdlAnimationSampler* m_sampler;
    MdlSkeletalAnimation* m_animation;  // counted
};
