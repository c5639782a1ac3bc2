// The animation kit's data objects: skeletons, keyframe clips, bindings and the container that a
// packfile holds. Objects loaded from a packfile are views over its image in the loaded block:
// every field is read from the image on use (the image is checked once when loaded), so they cost
// nothing to load and no memory besides the block.
#pragma once

#include <cstdint>

#include "Platform/Havok/hkBase.h"

// Named bones with parents (a parent always precedes its child), a reference pose, a number of
// float slots and one translation-lock flag per bone.
class hkaSkeleton : public hkReferencedObject {
public:
    hkaSkeleton(const uint8_t* image, uint32_t offset, uint8_t* lockFlags);

    const char* getName() const;
    int32_t getNumBones() const { return m_boneCount; }
    int32_t getNumFloatSlots() const { return m_floatSlotCount; }
    int16_t getParentIndex(int32_t bone) const;
    const char* getBoneName(int32_t bone) const;
    hkQsTransform getReferencePose(int32_t bone) const;
    // Index of the bone with exactly that name, or -1.
    int32_t findBone(const char* name) const;
    bool isTranslationLocked(int32_t bone) const { return m_lockFlags[bone] != 0; }
    void setTranslationLocked(int32_t bone, bool locked) { m_lockFlags[bone] = locked ? 1 : 0; }

private:
    const uint8_t* m_image;
    uint32_t m_offset;
    int32_t m_boneCount;
    int32_t m_floatSlotCount;
    uint8_t* m_lockFlags;
};

namespace hkaSkeletonUtils {
// Locks the translation of every bone; with exceptRoots, bones without a parent stay unlocked.
void lockTranslations(hkaSkeleton& skeleton, bool exceptRoots);
}  // namespace hkaSkeletonUtils

// A keyframe clip: evenly spaced frames over the duration, each holding every transform track,
// every float track and optionally the reference frame (root motion: translation and rotation).
// Sampling interpolates between the two frames around the time: translation and scale linearly,
// rotations by spherical interpolation the short way, float tracks linearly.
class hkaAnimation : public hkReferencedObject {
public:
    hkaAnimation(const uint8_t* image, uint32_t offset);

    float getDuration() const { return m_duration; }
    int32_t getNumTransformTracks() const { return m_trackCount; }
    int32_t getNumFloatTracks() const { return m_floatTrackCount; }
    int32_t getNumFrames() const { return m_frameCount; }
    bool hasExtractedMotion() const { return m_hasMotion; }
    // Time clamped to [0, duration]. transforms: getNumTransformTracks entries; floats:
    // getNumFloatTracks entries (either may be null).
    void sampleTracks(float time, hkQsTransform* transforms, float* floats) const;
    // The reference frame at the time (identity without extracted motion).
    hkQsTransform getReferenceFrame(float time) const;

private:
    const uint8_t* frame(int32_t index) const;
    // The two frames a time falls between (clamped to the clip) and how far it is past the first.
    void framesAround(float time, int32_t& first, int32_t& second, float& fraction) const;

    const uint8_t* m_image;
    uint32_t m_offset;
    float m_duration;
    int32_t m_trackCount;
    int32_t m_floatTrackCount;
    int32_t m_frameCount;
    bool m_hasMotion;
};

// Which skeleton bone each transform track of a clip drives (-1: none).
class hkaAnimationBinding : public hkReferencedObject {
public:
    hkaAnimationBinding(const uint8_t* image, uint32_t offset, hkaAnimation* animation);

    hkaAnimation* m_animation;
    const char* getOriginalSkeletonName() const;
    int32_t getNumTrackToBoneIndices() const { return m_mapCount; }
    int16_t getTrackToBoneIndex(int32_t track) const;

private:
    const uint8_t* m_image;
    uint32_t m_offset;
    int32_t m_mapCount;
};

// The root object of an animation packfile.
class hkaAnimationContainer : public hkReferencedObject {
public:
    hkaAnimationContainer() = default;

    int32_t m_numSkeletons = 0;
    hkaSkeleton** m_skeletons = nullptr;
    int32_t m_numAnimations = 0;
    hkaAnimation** m_animations = nullptr;
    int32_t m_numBindings = 0;
    hkaAnimationBinding** m_bindings = nullptr;
};

namespace hkaMath {
hkVector4 quatMul(const hkVector4& a, const hkVector4& b);
hkVector4 quatConjugate(const hkVector4& q);
// Normalised; a zero quaternion gives the identity.
hkVector4 quatNormalize(const hkVector4& q);
hkVector4 quatSlerp(const hkVector4& a, const hkVector4& b, float t);
hkVector4 quatRotate(const hkVector4& q, const hkVector4& v);
}  // namespace hkaMath
