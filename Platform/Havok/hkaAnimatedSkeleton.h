// The animation kit's playback: controls that keep a clip's local time, the animated skeleton
// that steps and blends them, the pose they sample into, and the per-thread allocator these
// objects come from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Havok/hkaAnimation.h"

// Each thread's allocator for animation objects. Blocks are 16-byte aligned; the live count per
// thread is readable through HavokTesting.h.
class hkThreadAllocator {
public:
    static hkThreadAllocator& get();
    void* blockAlloc(size_t size);
    void blockFree(void* block);
    int32_t getLiveBlocks() const { return m_liveBlocks; }

private:
    int32_t m_liveBlocks = 0;
};

// Plays one binding: local time, speed, cycle count and an ease weight. A control made for
// maxCycles −1 loops for ever and counts each pass over the end in its overflow count.
class hkaDefaultAnimationControl : public hkReferencedObject {
public:
    enum EaseStatus : uint8_t { EASING_IN, EASED_IN, EASING_OUT, EASED_OUT };

    hkaDefaultAnimationControl(hkaAnimationBinding* binding, bool enabled, int32_t maxCycles);
    ~hkaDefaultAnimationControl() override;

    // Moves the local time by dt × speed, counting passes over either end.
    void update(float dt);
    // Starts an ease-in taking the given seconds (an ease-out in progress reverses); 0 is instant.
    void easeIn(float duration);
    void easeOut(float duration);
    // Master weight × ease value.
    float getWeight() const;

    void setLocalTime(float t) { m_localTime = t; }
    float getLocalTime() const { return m_localTime; }
    void setPlaybackSpeed(float s) { m_playbackSpeed = s; }
    float getPlaybackSpeed() const { return m_playbackSpeed; }
    void setMasterWeight(float w) { m_masterWeight = w; }
    int32_t getOverflowCount() const { return m_overflowCount; }
    void setOverflowCount(int32_t n) { m_overflowCount = n; }
    int32_t getUnderflowCount() const { return m_underflowCount; }
    float getEaseValue() const { return m_easeValue; }
    EaseStatus getEaseStatus() const { return m_easeStatus; }
    int32_t getMaxCycles() const { return m_maxCycles; }
    bool isEnabled() const { return m_enabled; }
    hkaAnimationBinding* getAnimationBinding() const { return m_binding; }
    float getDuration() const;

private:
    hkaAnimationBinding* m_binding;  // referenced
    bool m_enabled;
    int32_t m_maxCycles;
    float m_localTime = 0.0f;
    float m_playbackSpeed = 1.0f;
    float m_masterWeight = 1.0f;
    int32_t m_overflowCount = 0;
    int32_t m_underflowCount = 0;
    float m_easeValue = 0.0f;
    float m_easeRate = 0.0f;  // per second, signed
    EaseStatus m_easeStatus = EASED_OUT;
};

// Local transforms (rounded up to a multiple of 4 bones), model transforms, bone flags and float
// slots of one skeleton; everything starts zeroed.
class hkaPose {
public:
    explicit hkaPose(const hkaSkeleton* skeleton);
    ~hkaPose();
    hkaPose(const hkaPose&) = delete;
    hkaPose& operator=(const hkaPose&) = delete;

    // Local pose := reference pose, float slots 0.
    void setToReferencePose();
    const hkaSkeleton* getSkeleton() const { return m_skeleton; }
    int32_t getCapacity() const { return m_capacity; }
    hkQsTransform* getLocalTransforms() { return m_local; }
    float* getFloatSlotValues() { return m_floatSlots; }
    int32_t getNumFloatSlots() const { return m_skeleton->getNumFloatSlots(); }

private:
    const hkaSkeleton* m_skeleton;
    int32_t m_capacity;
    hkQsTransform* m_local;
    hkQsTransform* m_model;
    uint8_t* m_boneFlags;
    float* m_floatSlots;
};

// Blends the controls added to it into a pose of its skeleton. A bone that the controls cover
// with less total weight than the reference-pose threshold is filled up with the reference pose;
// locked translations stay at the reference pose.
class hkaAnimatedSkeleton : public hkReferencedObject {
public:
    explicit hkaAnimatedSkeleton(const hkaSkeleton* skeleton);
    ~hkaAnimatedSkeleton() override;

    // Takes a reference.
    void addAnimationControl(hkaDefaultAnimationControl* control);
    void removeAnimationControl(hkaDefaultAnimationControl* control);
    int32_t getNumAnimationControls() const { return m_numControls; }
    hkaDefaultAnimationControl* getAnimationControl(int32_t i) const { return m_controls[i]; }

    void stepDeltaTime(float dt);
    // Local transforms: one per skeleton bone; float slots: one per skeleton float slot.
    void sampleAndCombineAnimations(hkQsTransform* localTransforms, float* floatSlots) const;
    // The weighted reference-frame motion the controls will make in the next dt (before stepping).
    void getDeltaReferenceFrame(float dt, hkQsTransform& out) const;

    void setReferencePoseWeightThreshold(float t) { m_referencePoseWeightThreshold = t; }
    float getReferencePoseWeightThreshold() const { return m_referencePoseWeightThreshold; }
    const hkaSkeleton* getSkeleton() const { return m_skeleton; }

    static constexpr int32_t kMaxControls = 16;

private:
    const hkaSkeleton* m_skeleton;
    float m_referencePoseWeightThreshold = 0.0f;
    int32_t m_numControls = 0;
    hkaDefaultAnimationControl* m_controls[kMaxControls];
};
