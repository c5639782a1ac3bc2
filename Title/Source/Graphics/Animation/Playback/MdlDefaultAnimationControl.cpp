/*
 * Drives one sampler over one animation and keeps the local time, speed and loop range for it.
 * SetAnimation creates and releases the sampler; the constructor and destructor both go through
 * it. Update moves the control's time and the sampler's together, and the sampling calls pass to
 * the sampler with the bone mask. Without a sampler they answer false or 0.
 */
#include "Title/Source/Graphics/Animation/Playback/MdlDefaultAnimationControl.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimationSampler.h"
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimation.h"

MdlDefaultAnimationControl::MdlDefaultAnimationControl(ZKKR::ZKAllocator* allocator, MdlSkeleton* skeleton,
                                                       MdlSkeletalAnimation* animation, zk_uint8 blendMode)
    : MdlAnimationControl(allocator, skeleton, blendMode),
      m_localTime(0.0f),
      m_duration(0.0f),
      m_speed(1.0f),
      m_elapsedTotal(0.0f),
      m_playRangeStart(0.0f),
      m_playRangeEndTrim(0.0f),
      m_motionScale(1.0f),
      m_forwardWrapCount(0),
      m_backwardWrapCount(0),
      m_boneWeightMask(nullptr),
      m_loop(0),
      m_motionEnabled(1),
      m_sampler(nullptr),
      m_animation(nullptr) {
    SetAnimation(animation);
}

// Setting null releases the sampler, the animation and the mask.
MdlDefaultAnimationControl::~MdlDefaultAnimationControl() { SetAnimation(nullptr); }

ZKRF::ZKRuntimeClass* MdlDefaultAnimationControl::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MdlDefaultAnimationControl>();
}

bool MdlDefaultAnimationControl::SetAnimation(MdlSkeletalAnimation* animation) {
    // The new animation is referenced before the old one goes, so replacing an animation by
    // itself keeps it alive.
    if (animation != nullptr) animation->AddRef();
    if (m_animation != nullptr) {
        // The sampler goes back to the animation that created it, so this has to come before the
        // Unref that may destroy that animation.
        if (m_sampler != nullptr) m_animation->DestroySampler(m_sampler);
        m_animation->Unref();
    }
    m_sampler = nullptr;
    m_animation = nullptr;
    // The mask doesn't survive a change of animation and has to be set again afterwards.
    if (m_boneWeightMask != nullptr) m_boneWeightMask->Unref();
    m_boneWeightMask = nullptr;
    m_localTime = 0.0f;
    m_duration = 0.0f;
    if (animation == nullptr) return false;
    m_animation = animation;
    // If this fails, the animation and duration stay set, so m_sampler is what the other methods
    // test.
    m_sampler = animation->CreateSampler(m_skeleton, nullptr, m_blendMode);
    m_duration = animation->GetDuration();
    return m_sampler != nullptr;
}

void MdlDefaultAnimationControl::SetTime(zk_float32 seconds) {
    if (seconds < 0.0f) seconds = 0.0f;
    // The limit is the full duration; the play range only matters in Update.
    if (seconds > m_duration) seconds = m_duration;
    m_localTime = seconds;
    if (m_sampler != nullptr) m_sampler->SetTime(seconds);
}

void MdlDefaultAnimationControl::Update(zk_float32 elapsedSeconds) {
    if (m_sampler == nullptr) return;
    m_elapsedTotal += elapsedSeconds;
    zk_float32 delta = m_speed * elapsedSeconds;
    zk_float32 time = m_localTime + delta;
    zk_float32 end = m_duration - m_playRangeEndTrim;
    zk_float32 start = m_playRangeStart;
    zk_float32 range = end - start;
    m_localTime = time;
    if (m_speed > 0.0f && time > end) {
        if (m_loop) {
            ++m_forwardWrapCount;
            // Carries the overshoot into the next round: with a range from 1 to 3, time 3.25
            // becomes 1.25. A step longer than the range, say to 5.5, would still land at 3.5, so
            // it restarts at 1.
            m_localTime = time - range;
            if (m_localTime > end) m_localTime = start;
            // A wrap is a jump, so the sampler is given the new time instead of the delta.
            m_sampler->SetTime(m_localTime);
        } else {
            // Without looping m_localTime is left beyond the end, which lets the player see that
            // the animation has finished.
            m_sampler->Advance(delta);
        }
    } else if (m_speed < 0.0f && time < start) {
        if (m_loop) {
            ++m_backwardWrapCount;
            // The mirror case for negative speed: with the same range, 0.75 becomes 2.75.
            m_localTime = time + range;
            if (m_localTime < start) m_localTime = end;
            m_sampler->SetTime(m_localTime);
        } else {
            m_sampler->Advance(delta);
        }
    } else {
        m_sampler->Advance(delta);
    }
}

bool MdlDefaultAnimationControl::SamplePose(BoneTransform* pose, zk_float32* weights, bool flag) {
    if (m_sampler == nullptr) return false;
    return m_sampler->SamplePose(pose, weights, m_boneWeightMask, flag);
}

bool MdlDefaultAnimationControl::GetMotionDelta(zk_float32 elapsedSeconds, BoneTransform* out, zk_float32* weight) {
    if (m_sampler == nullptr || m_speed == 0.0f || !m_motionEnabled) return false;
    // Scales the time by the speed just as Update does, so motion and pose cover the same stretch.
    if (!m_sampler->GetMotionDelta(m_speed * elapsedSeconds, out, weight, m_boneWeightMask)) return false;
    // Only the translation is scaled; rotation and weight stay as sampled.
    if (m_motionScale != 1.0f) {
        out->translation.x *= m_motionScale;
        out->translation.y *= m_motionScale;
        out->translation.z *= m_motionScale;
        out->translation.w *= m_motionScale;
    }
    return true;
}

bool MdlDefaultAnimationControl::GetMarkerTransform(zk_int32 marker, BoneTransform* out, bool relativeToMaster) {
    return m_sampler != nullptr && m_sampler->GetMarkerTransform(marker, out, relativeToMaster);
}

bool MdlDefaultAnimationControl::GetFloatTracks(zk_float32* values, zk_int32 count) {
    return m_sampler != nullptr && m_sampler->GetFloatTracks(values, count);
}

zk_int32 MdlDefaultAnimationControl::GetFloatTrackCount() { return m_sampler != nullptr ? m_sampler->GetFloatTrackCount() : 0; }

zk_float32 MdlDefaultAnimationControl::GetSamplerDuration() const { return m_sampler != nullptr ? m_sampler->GetDuration() : 0.0f; }
