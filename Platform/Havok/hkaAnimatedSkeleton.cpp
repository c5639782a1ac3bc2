/*
 * Advances animation clips and blends them into one local pose. A control carries a clip's time
 * and its ease weight; stepDeltaTime moves both on, and sampleAndCombineAnimations reads them to
 * sum the sampled tracks by weight and divide by the total. getDeltaReferenceFrame looks ahead
 * from the unstepped times, so it has to run before stepDeltaTime for the same dt. Pose and
 * scratch memory come from the calling thread's allocator, while controls and bindings are kept
 * alive by reference counts.
 */
#include "Platform/Havok/hkaAnimatedSkeleton.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace hkaAnimatedSkeletonDetail {

thread_local hkThreadAllocator t_allocator;

// Adds s to a running sum whose total weight the caller tracks and divides out. A quaternion and
// its negation are the same rotation, so one that points away from the sum is added negated:
// (0,0,0,1) at 0.6 followed by (0,0,0,-1) at 0.4 gives w = 1.0, not 0.2. Against a sum that is
// still zero the dot product is 0, and the rotation goes in unflipped.
void Accumulate(hkQsTransform& acc, const hkQsTransform& s, float w) {
    acc.m_translation.x += s.m_translation.x * w;
    acc.m_translation.y += s.m_translation.y * w;
    acc.m_translation.z += s.m_translation.z * w;
    float sign = acc.m_rotation.x * s.m_rotation.x + acc.m_rotation.y * s.m_rotation.y + acc.m_rotation.z * s.m_rotation.z +
                         acc.m_rotation.w * s.m_rotation.w < 0.0f
                     ? -w
                     : w;
    acc.m_rotation.x += s.m_rotation.x * sign;
    acc.m_rotation.y += s.m_rotation.y * sign;
    acc.m_rotation.z += s.m_rotation.z * sign;
    acc.m_rotation.w += s.m_rotation.w * sign;
    acc.m_scale.x += s.m_scale.x * w;
    acc.m_scale.y += s.m_scale.y * w;
    acc.m_scale.z += s.m_scale.z * w;
}

// Motion from frame a to frame b, in a's frame.
hkQsTransform Delta(const hkQsTransform& a, const hkQsTransform& b) {
    // The conjugate equals the inverse for unit rotations only, so a.m_rotation must be
    // normalised.
    hkVector4 inverse = hkaMath::quatConjugate(a.m_rotation);
    hkQsTransform d = hkQsTransform::identity();
    d.m_translation = hkaMath::quatRotate(
        inverse, {b.m_translation.x - a.m_translation.x, b.m_translation.y - a.m_translation.y, b.m_translation.z - a.m_translation.z, 0.0f});
    d.m_rotation = hkaMath::quatNormalize(hkaMath::quatMul(inverse, b.m_rotation));
    return d;
}

// Chains two motions. The second is expressed in the frame where the first ends, so its
// translation is turned by the first rotation before being added. Scale stays at identity.
hkQsTransform Then(const hkQsTransform& first, const hkQsTransform& second) {
    hkQsTransform r = hkQsTransform::identity();
    hkVector4 moved = hkaMath::quatRotate(first.m_rotation, second.m_translation);
    r.m_translation = {first.m_translation.x + moved.x, first.m_translation.y + moved.y, first.m_translation.z + moved.z, 0.0f};
    r.m_rotation = hkaMath::quatNormalize(hkaMath::quatMul(first.m_rotation, second.m_rotation));
    return r;
}

// The clip a control adds to the blend and its weight; null when the control is off, weightless or
// bound to no clip.
const hkaAnimation* ContributingClip(const hkaDefaultAnimationControl* control, hkaAnimationBinding*& binding, float& weight) {
    binding = control->getAnimationBinding();
    weight = control->getWeight();
    // The negated comparison also turns away a weight that is not a number. binding and weight are
    // already written here, even when the result is null.
    if (!control->isEnabled() || !(weight > 0.0f) || binding == nullptr) return nullptr;
    return binding->m_animation;
}

}  // namespace hkaAnimatedSkeletonDetail

// ---- allocator

hkThreadAllocator& hkThreadAllocator::get() { return hkaAnimatedSkeletonDetail::t_allocator; }

// aligned_alloc wants a size that is a multiple of the alignment, so 20 bytes become 32. A failed
// allocation returns null and is not counted.
void* hkThreadAllocator::blockAlloc(size_t size) {
    void* block = std::aligned_alloc(16, (size + 15) & ~size_t(15));
    if (block != nullptr) ++m_liveBlocks;
    return block;
}

// The count belongs to the thread whose allocator is called, so a block must be freed on the
// thread that allocated it for the counts to balance.
void hkThreadAllocator::blockFree(void* block) {
    if (block == nullptr) return;
    --m_liveBlocks;
    std::free(block);
}

// ---- control

hkaDefaultAnimationControl::hkaDefaultAnimationControl(hkaAnimationBinding* binding, bool enabled, int32_t maxCycles)
    : m_binding(binding), m_enabled(enabled), m_maxCycles(maxCycles) {
    // Keeps the binding alive as long as the control; the destructor gives this reference back.
    if (m_binding != nullptr) m_binding->addReference();
}

hkaDefaultAnimationControl::~hkaDefaultAnimationControl() {
    if (m_binding != nullptr) m_binding->removeReference();
}

float hkaDefaultAnimationControl::getDuration() const {
    return m_binding != nullptr && m_binding->m_animation != nullptr ? m_binding->m_animation->getDuration() : 0.0f;
}

void hkaDefaultAnimationControl::easeIn(float duration) {
    if (duration <= 0.0f) {
        m_easeValue = 1.0f;
        m_easeRate = 0.0f;
    } else {
        m_easeRate = 1.0f / duration;
    }
    m_easeStatus = m_easeValue >= 1.0f ? EASED_IN : EASING_IN;
}

void hkaDefaultAnimationControl::easeOut(float duration) {
    if (duration <= 0.0f) {
        m_easeValue = 0.0f;
        m_easeRate = 0.0f;
    } else {
        m_easeRate = -1.0f / duration;
    }
    // At 0 already, the status is EASED_OUT at once, and the next update of an enabled control
    // clears the leftover rate.
    m_easeStatus = m_easeValue <= 0.0f ? EASED_OUT : EASING_OUT;
}

float hkaDefaultAnimationControl::getWeight() const { return m_masterWeight * m_easeValue; }

void hkaDefaultAnimationControl::update(float dt) {
    if (!m_enabled) return;
    // A zero rate means no ease is running. Reaching a limit clamps the value and zeroes the rate,
    // which keeps the weight within the master weight.
    if (m_easeRate != 0.0f) {
        m_easeValue += m_easeRate * dt;
        if (m_easeValue >= 1.0f) {
            m_easeValue = 1.0f;
            m_easeRate = 0.0f;
            m_easeStatus = EASED_IN;
        } else if (m_easeValue <= 0.0f) {
            m_easeValue = 0.0f;
            m_easeRate = 0.0f;
            m_easeStatus = EASED_OUT;
        }
    }
    float duration = getDuration();
    float t = m_localTime + dt * m_playbackSpeed;
    // Without a clip, or with one of no length, time stays at 0; fmod by a zero duration would
    // give a value that is not a number.
    if (!(duration > 0.0f)) {
        m_localTime = 0.0f;
        return;
    }
    bool limited = m_maxCycles >= 0;
    // A time exactly at the duration is not yet a pass. With a duration of 2, reaching 2.25 wraps
    // to 0.25; with maxCycles 2 the first pass wraps and the second holds the time at 2. A
    // negative maxCycles sets no limit.
    if (t > duration) {
        ++m_overflowCount;
        t = (limited && m_overflowCount >= m_maxCycles) ? duration : std::fmod(t, duration);
    } else if (t < 0.0f) {
        ++m_underflowCount;
        // fmod keeps the sign of t, so the duration is added back: -0.25 in a clip of 2 seconds
        // becomes 1.75.
        t = (limited && m_underflowCount >= m_maxCycles) ? 0.0f : duration + std::fmod(t, duration);
    }
    m_localTime = t;
}

// ---- pose

hkaPose::hkaPose(const hkaSkeleton* skeleton) : m_skeleton(skeleton) {
    int32_t bones = skeleton != nullptr ? skeleton->getNumBones() : 0;
    // Rounds up to a multiple of 4, so 50 bones get room for 52.
    m_capacity = (bones + 3) & ~3;
    int32_t slots = skeleton != nullptr ? skeleton->getNumFloatSlots() : 0;
    size_t transforms = sizeof(hkQsTransform) * static_cast<size_t>(m_capacity);
    // One block holds local transforms, model transforms, float slots and one flag byte per bone
    // of capacity, in that order. The flags come last so that the floats keep their alignment
    // whatever the bone count. The spare 16 bytes keep the size above zero for an empty skeleton.
    size_t bytes = 2 * transforms + static_cast<size_t>(m_capacity) + sizeof(float) * static_cast<size_t>(slots) + 16;
    uint8_t* block = static_cast<uint8_t*>(hkThreadAllocator::get().blockAlloc(bytes));
    if (block == nullptr) ZK_PANIC("hkaPose: out of memory");
    std::memset(block, 0, bytes);
    m_local = reinterpret_cast<hkQsTransform*>(block);
    m_model = reinterpret_cast<hkQsTransform*>(block + transforms);
    m_floatSlots = reinterpret_cast<float*>(block + 2 * transforms);
    m_boneFlags = block + 2 * transforms + sizeof(float) * static_cast<size_t>(slots);
}

// m_local is the start of the single block, so freeing it releases the other three arrays too.
hkaPose::~hkaPose() { hkThreadAllocator::get().blockFree(m_local); }

// Needs a skeleton. Writes the real bones only; the padding entries up to the capacity, the model
// transforms and the bone flags are left as they were.
void hkaPose::setToReferencePose() {
    for (int32_t i = 0; i < m_skeleton->getNumBones(); ++i) m_local[i] = m_skeleton->getReferencePose(i);
    std::memset(m_floatSlots, 0, sizeof(float) * static_cast<size_t>(m_skeleton->getNumFloatSlots()));
}

// ---- animated skeleton

hkaAnimatedSkeleton::hkaAnimatedSkeleton(const hkaSkeleton* skeleton) : m_skeleton(skeleton) {}

hkaAnimatedSkeleton::~hkaAnimatedSkeleton() {
    while (m_numControls > 0) removeAnimationControl(m_controls[m_numControls - 1]);
}

void hkaAnimatedSkeleton::addAnimationControl(hkaDefaultAnimationControl* control) {
    if (control == nullptr) return;
    if (m_numControls >= kMaxControls) ZK_PANIC("hkaAnimatedSkeleton: too many controls");
    control->addReference();
    m_controls[m_numControls++] = control;
}

// Removes the first match and closes the gap, keeping the order of the rest. A control added twice
// holds two entries and two references, and loses one of each per call.
void hkaAnimatedSkeleton::removeAnimationControl(hkaDefaultAnimationControl* control) {
    for (int32_t i = 0; i < m_numControls; ++i) {
        if (m_controls[i] != control) continue;
        for (int32_t j = i + 1; j < m_numControls; ++j) m_controls[j - 1] = m_controls[j];
        --m_numControls;
        // Comes after the entry is gone, because dropping the last reference may destroy the
        // control.
        control->removeReference();
        return;
    }
}

void hkaAnimatedSkeleton::stepDeltaTime(float dt) {
    for (int32_t i = 0; i < m_numControls; ++i) m_controls[i]->update(dt);
}

void hkaAnimatedSkeleton::sampleAndCombineAnimations(hkQsTransform* local, float* floatSlots) const {
    using hkaAnimatedSkeletonDetail::Accumulate;
    const int32_t bones = m_skeleton->getNumBones();
    const int32_t slots = m_skeleton->getNumFloatSlots();
    // Sizes the scratch buffers for the largest clip among the controls, since the clips are
    // sampled one after another into the same memory. Controls that will not contribute are
    // counted too, which can only make the buffers larger.
    int32_t tracks = 0;
    int32_t floatTracks = 0;
    for (int32_t c = 0; c < m_numControls; ++c) {
        hkaAnimationBinding* binding = m_controls[c]->getAnimationBinding();
        if (binding == nullptr || binding->m_animation == nullptr) continue;
        if (binding->m_animation->getNumTransformTracks() > tracks) tracks = binding->m_animation->getNumTransformTracks();
        if (binding->m_animation->getNumFloatTracks() > floatTracks) floatTracks = binding->m_animation->getNumFloatTracks();
    }
    // Holds the sampled transforms, then one weight per bone, then the sampled floats; the extra
    // float keeps the size above zero.
    size_t bytes = sizeof(hkQsTransform) * static_cast<size_t>(tracks) + sizeof(float) * static_cast<size_t>(bones + floatTracks + 1);
    hkThreadAllocator& allocator = hkThreadAllocator::get();
    uint8_t* scratch = static_cast<uint8_t*>(allocator.blockAlloc(bytes));
    if (scratch == nullptr) ZK_PANIC("hkaAnimatedSkeleton: out of memory");
    hkQsTransform* sampled = reinterpret_cast<hkQsTransform*>(scratch);
    float* weights = reinterpret_cast<float*>(scratch + sizeof(hkQsTransform) * static_cast<size_t>(tracks));
    float* floats = weights + bones;
    std::memset(weights, 0, sizeof(float) * static_cast<size_t>(bones));
    // The rotations start at zero rather than identity, because identity would count as an
    // unweighted extra pose in the sum.
    for (int32_t b = 0; b < bones; ++b) local[b] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    if (floatSlots != nullptr) std::memset(floatSlots, 0, sizeof(float) * static_cast<size_t>(slots));
    float floatWeight = 0.0f;

    for (int32_t c = 0; c < m_numControls; ++c) {
        const hkaDefaultAnimationControl* control = m_controls[c];
        hkaAnimationBinding* binding = nullptr;
        float w = 0.0f;
        const hkaAnimation* animation = hkaAnimatedSkeletonDetail::ContributingClip(control, binding, w);
        if (animation == nullptr) continue;
        animation->sampleTracks(control->getLocalTime(), sampled, floats);
        for (int32_t t = 0; t < animation->getNumTransformTracks(); ++t) {
            int32_t bone = binding->getTrackToBoneIndex(t);
            // Tracks bound to no bone, or to one this skeleton lacks, are skipped. Weight is kept
            // per bone because clips may cover different bones.
            if (bone < 0 || bone >= bones) continue;
            Accumulate(local[bone], sampled[t], w);
            weights[bone] += w;
        }
        if (floatSlots != nullptr) {
            int32_t n = animation->getNumFloatTracks() < slots ? animation->getNumFloatTracks() : slots;
            for (int32_t s = 0; s < n; ++s) floatSlots[s] += floats[s] * w;
            floatWeight += w;
        }
    }
    for (int32_t b = 0; b < bones; ++b) {
        hkQsTransform reference = m_skeleton->getReferencePose(b);
        // Tops the weight up to the threshold: with a threshold of 1 and a weight of 0.25, the
        // reference pose goes in at 0.75. At a threshold of 0 an uncovered bone has nothing to
        // fill, so fill becomes 1 and the bone takes the whole reference pose. Either way the
        // weight is above zero for the division below.
        if (weights[b] < m_referencePoseWeightThreshold || !(weights[b] > 0.0f)) {
            float fill = m_referencePoseWeightThreshold - weights[b];
            if (!(fill > 0.0f)) fill = 1.0f;
            Accumulate(local[b], reference, fill);
            weights[b] += fill;
        }
        // Dividing by the total turns the sum into an average, so two controls of weight 1 count
        // half each. The rotation needs no division, as normalising removes its length.
        float inv = 1.0f / weights[b];
        hkQsTransform& out = local[b];
        out.m_translation = {out.m_translation.x * inv, out.m_translation.y * inv, out.m_translation.z * inv, 0.0f};
        out.m_scale = {out.m_scale.x * inv, out.m_scale.y * inv, out.m_scale.z * inv, 1.0f};
        out.m_rotation = hkaMath::quatNormalize(out.m_rotation);
        if (m_skeleton->isTranslationLocked(b)) out.m_translation = reference.m_translation;
    }
    // Float slots have no reference value to fall back on; with no contributing control they stay
    // at 0.
    if (floatSlots != nullptr && floatWeight > 0.0f)
        for (int32_t s = 0; s < slots; ++s) floatSlots[s] /= floatWeight;
    allocator.blockFree(scratch);
}

void hkaAnimatedSkeleton::getDeltaReferenceFrame(float dt, hkQsTransform& out) const {
    using namespace hkaAnimatedSkeletonDetail;
    hkQsTransform sum = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    float total = 0.0f;
    for (int32_t c = 0; c < m_numControls; ++c) {
        const hkaDefaultAnimationControl* control = m_controls[c];
        hkaAnimationBinding* binding = nullptr;
        float w = 0.0f;
        const hkaAnimation* animation = hkaAnimatedSkeletonDetail::ContributingClip(control, binding, w);
        if (animation == nullptr) continue;
        float duration = animation->getDuration();
        float t0 = control->getLocalTime();
        float t1 = t0 + dt * control->getPlaybackSpeed();
        hkQsTransform delta;
        // A step past the end is split at the wrap, since getReferenceFrame clamps its time and
        // would lose the motion after it. With a duration of 2, t0 = 1.9 and t1 = 2.2, the motion
        // from 1.9 to 2 is followed by that from 0 to 0.2.
        if (duration > 0.0f && t1 > duration) {
            float rest = std::fmod(t1 - duration, duration);
            delta = Then(Delta(animation->getReferenceFrame(t0), animation->getReferenceFrame(duration)),
                         Delta(animation->getReferenceFrame(0.0f), animation->getReferenceFrame(rest)));
        } else {
            delta = Delta(animation->getReferenceFrame(t0), animation->getReferenceFrame(t1));
        }
        Accumulate(sum, delta, w);
        total += w;
    }
    out = hkQsTransform::identity();
    // With no contributing control the result is no motion.
    if (!(total > 0.0f)) return;
    // The result is an average, so a lone control at weight 0.3 still gives its full motion.
    float inv = 1.0f / total;
    out.m_translation = {sum.m_translation.x * inv, sum.m_translation.y * inv, sum.m_translation.z * inv, 0.0f};
    out.m_rotation = hkaMath::quatNormalize(sum.m_rotation);
}
