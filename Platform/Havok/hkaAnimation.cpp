/*
 * Reads skeletons, clips and bindings straight out of a packfile image and samples clips at a
 * given time. The objects keep the image pointer and a payload offset, so the image must outlive
 * them. Constructors copy counts and the duration; names, bone records, frames and track maps are
 * decoded on each call. Sampling goes through framesAround to pick two frames and a fraction,
 * through frame to find their bytes, and then interpolates. The quaternion functions store the
 * scalar part in w.
 */
#include "Platform/Havok/hkaAnimation.h"

#include <cmath>
#include <cstring>

#include "Platform/Havok/hkLittleEndian.h"
#include "Platform/Havok/hkPackfile.h"

namespace hkaAnimationDetail {

using hkLittleEndian::ReadF32;
using hkLittleEndian::ReadI16;
using hkLittleEndian::ReadU32;
// Translation xyz, rotation xyzw, scale xyz.
hkQsTransform ReadTransform(const uint8_t* p) {
    // A transform takes 40 bytes, ten floats; the w parts of translation and scale are not stored
    // and are filled in here.
    hkQsTransform t;
    t.m_translation = {ReadF32(p), ReadF32(p + 4), ReadF32(p + 8), 0.0f};
    t.m_rotation = {ReadF32(p + 12), ReadF32(p + 16), ReadF32(p + 20), ReadF32(p + 24)};
    t.m_scale = {ReadF32(p + 28), ReadF32(p + 32), ReadF32(p + 36), 1.0f};
    return t;
}
// A skeleton payload's record of one bone: name offset, parent, padding, reference transform.
const uint8_t* BoneRecord(const uint8_t* image, uint32_t offset, int32_t bone) {
    // Bone records begin after a 12-byte header of name offset, bone count and float slot count.
    // The bone index is not checked.
    return image + offset + 12 + hkPackfile::kSkeletonBoneSize * static_cast<uint32_t>(bone);
}
hkVector4 Lerp(const hkVector4& a, const hkVector4& b, float f) {
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, a.w + (b.w - a.w) * f};
}

}  // namespace hkaAnimationDetail

hkQsTransform hkQsTransform::identity() { return {{0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}}; }

// ---- maths

hkVector4 hkaMath::quatMul(const hkVector4& a, const hkVector4& b) {
    // The order of the factors matters: rotating by the product applies b first, then a.
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

hkVector4 hkaMath::quatConjugate(const hkVector4& q) { return {-q.x, -q.y, -q.z, q.w}; }

hkVector4 hkaMath::quatNormalize(const hkVector4& q) {
    float lengthSq = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Besides a zero length, this catches lengths that are infinite or not a number, so bad input
    // yields identity instead of spreading through a pose.
    if (!(lengthSq > 0.0f) || !std::isfinite(lengthSq)) return {0, 0, 0, 1};
    float inv = 1.0f / std::sqrt(lengthSq);
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

hkVector4 hkaMath::quatSlerp(const hkVector4& a, const hkVector4& bIn, float t) {
    hkVector4 b = bIn;
    float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // Both signs of b are the same rotation; flipping it when the cosine is negative makes the
    // interpolation take the shorter arc.
    if (cosine < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    float wa = 1.0f - t;
    float wb = t;
    // Near-equal rotations keep the linear weights, because the sine approaches zero and equal
    // inputs would divide 0 by 0. The cut-off is an angle of about 0.014 radians between the
    // quaternions, where the two results hardly differ once normalised.
    if (cosine < 0.9999f) {
        float angle = std::acos(cosine);
        float sine = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    return quatNormalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

// Computes q v q*, which is a pure rotation for a unit q; any other length would also scale the
// vector by its square.
hkVector4 hkaMath::quatRotate(const hkVector4& q, const hkVector4& v) {
    hkVector4 r = quatMul(quatMul(q, {v.x, v.y, v.z, 0.0f}), quatConjugate(q));
    return {r.x, r.y, r.z, 0.0f};
}

// ---- skeleton

hkaSkeleton::hkaSkeleton(const uint8_t* image, uint32_t offset, uint8_t* lockFlags)
    : m_image(image),
      m_offset(offset),
      m_boneCount(static_cast<int32_t>(hkaAnimationDetail::ReadU32(image + offset + 4))),
      m_floatSlotCount(static_cast<int32_t>(hkaAnimationDetail::ReadU32(image + offset + 8))),
      m_lockFlags(lockFlags) {
    // The flags live in memory passed in by the caller, which needs one byte per bone and must
    // outlive the skeleton. They start unlocked.
    std::memset(m_lockFlags, 0, static_cast<size_t>(m_boneCount));
}

const char* hkaSkeleton::getName() const {
    // Name offsets count from the start of the image, not from this skeleton's payload.
    return reinterpret_cast<const char*>(m_image + hkaAnimationDetail::ReadU32(m_image + m_offset));
}

int16_t hkaSkeleton::getParentIndex(int32_t bone) const {
    return hkaAnimationDetail::ReadI16(hkaAnimationDetail::BoneRecord(m_image, m_offset, bone) + 4);
}

const char* hkaSkeleton::getBoneName(int32_t bone) const {
    uint32_t nameOffset = hkaAnimationDetail::ReadU32(hkaAnimationDetail::BoneRecord(m_image, m_offset, bone));
    return reinterpret_cast<const char*>(m_image + nameOffset);
}

hkQsTransform hkaSkeleton::getReferencePose(int32_t bone) const {
    // The transform follows the 4-byte name offset, the 2-byte parent and 2 bytes of padding.
    return hkaAnimationDetail::ReadTransform(hkaAnimationDetail::BoneRecord(m_image, m_offset, bone) + 8);
}

// Linear search with a case-sensitive comparison; if names repeat, the lowest index wins.
int32_t hkaSkeleton::findBone(const char* name) const {
    if (name == nullptr) return -1;
    for (int32_t i = 0; i < m_boneCount; ++i)
        if (std::strcmp(getBoneName(i), name) == 0) return i;
    return -1;
}

// Writes the flag of every bone, so with exceptRoots a root that was locked before becomes
// unlocked.
void hkaSkeletonUtils::lockTranslations(hkaSkeleton& skeleton, bool exceptRoots) {
    for (int32_t i = 0; i < skeleton.getNumBones(); ++i)
        skeleton.setTranslationLocked(i, !(exceptRoots && skeleton.getParentIndex(i) < 0));
}

// ---- clip

hkaAnimation::hkaAnimation(const uint8_t* image, uint32_t offset)
    : m_image(image),
      m_offset(offset),
      m_duration(hkaAnimationDetail::ReadF32(image + offset)),
      m_trackCount(static_cast<int32_t>(hkaAnimationDetail::ReadU32(image + offset + 4))),
      m_floatTrackCount(static_cast<int32_t>(hkaAnimationDetail::ReadU32(image + offset + 8))),
      m_frameCount(static_cast<int32_t>(hkaAnimationDetail::ReadU32(image + offset + 12))),
      m_hasMotion(hkaAnimationDetail::ReadU32(image + offset + 16) != 0) {}

const uint8_t* hkaAnimation::frame(int32_t index) const {
    // A frame holds ten floats per transform track, one per float track and, with motion, seven
    // more. With 50 tracks, 2 float tracks and motion that is 4 * (500 + 2 + 7) = 2036 bytes.
    // Frames start after the 20-byte clip header.
    uint32_t frameSize = 4u * (10u * static_cast<uint32_t>(m_trackCount) + static_cast<uint32_t>(m_floatTrackCount) + (m_hasMotion ? 7u : 0u));
    return m_image + m_offset + 20 + frameSize * static_cast<uint32_t>(index);
}

void hkaAnimation::framesAround(float time, int32_t& first, int32_t& second, float& fraction) const {
    float position = 0.0f;
    if (m_frameCount > 1 && m_duration > 0.0f) {
        // Written so a time that is not a number clamps to the start: converting one to a frame
        // index is undefined and its fraction would poison every sampled value.
        float t = !(time > 0.0f) ? 0.0f : (time > m_duration ? m_duration : time);
        // The last frame sits exactly at the duration, so n frames span n - 1 intervals. With 5
        // frames over 2 seconds, time 0.75 gives position 1.5: frames 1 and 2, halfway.
        position = t / m_duration * static_cast<float>(m_frameCount - 1);
    }
    first = static_cast<int32_t>(position);
    // At the very end, position 4 in that example, first steps back to 3 with a fraction of 1, so
    // second does not run past the last frame. A clip of one frame uses frame 0 for both.
    if (first >= m_frameCount - 1) first = m_frameCount > 1 ? m_frameCount - 2 : 0;
    second = m_frameCount > 1 ? first + 1 : first;
    fraction = position - static_cast<float>(first);
}

void hkaAnimation::sampleTracks(float time, hkQsTransform* transforms, float* floats) const {
    using namespace hkaAnimationDetail;
    int32_t first = 0;
    int32_t second = 0;
    float f = 0.0f;
    framesAround(time, first, second, f);
    const uint8_t* a = frame(first);
    const uint8_t* b = frame(second);
    if (transforms != nullptr) {
        for (int32_t i = 0; i < m_trackCount; ++i) {
            hkQsTransform ta = ReadTransform(a + 40 * i);
            hkQsTransform tb = ReadTransform(b + 40 * i);
            transforms[i].m_translation = Lerp(ta.m_translation, tb.m_translation, f);
            transforms[i].m_rotation = hkaMath::quatSlerp(ta.m_rotation, tb.m_rotation, f);
            transforms[i].m_scale = Lerp(ta.m_scale, tb.m_scale, f);
        }
    }
    if (floats != nullptr) {
        // Float tracks lie directly behind the frame's transform tracks.
        const uint8_t* fa = a + 40 * m_trackCount;
        const uint8_t* fb = b + 40 * m_trackCount;
        for (int32_t i = 0; i < m_floatTrackCount; ++i) {
            float va = ReadF32(fa + 4 * i);
            floats[i] = va + (ReadF32(fb + 4 * i) - va) * f;
        }
    }
}

hkQsTransform hkaAnimation::getReferenceFrame(float time) const {
    using namespace hkaAnimationDetail;
    hkQsTransform result = hkQsTransform::identity();
    if (!m_hasMotion) return result;
    int32_t first = 0;
    int32_t second = 0;
    float f = 0.0f;
    framesAround(time, first, second, f);
    // The motion closes the frame, behind the transform and float tracks: three floats of
    // translation and four of rotation. Scale keeps its identity value.
    uint32_t motionAt = 4u * (10u * static_cast<uint32_t>(m_trackCount) + static_cast<uint32_t>(m_floatTrackCount));
    const uint8_t* a = frame(first) + motionAt;
    const uint8_t* b = frame(second) + motionAt;
    hkVector4 ta = {ReadF32(a), ReadF32(a + 4), ReadF32(a + 8), 0.0f};
    hkVector4 tb = {ReadF32(b), ReadF32(b + 4), ReadF32(b + 8), 0.0f};
    hkVector4 qa = {ReadF32(a + 12), ReadF32(a + 16), ReadF32(a + 20), ReadF32(a + 24)};
    hkVector4 qb = {ReadF32(b + 12), ReadF32(b + 16), ReadF32(b + 20), ReadF32(b + 24)};
    result.m_translation = Lerp(ta, tb, f);
    result.m_rotation = hkaMath::quatSlerp(qa, qb, f);
    return result;
}

// ---- binding

hkaAnimationBinding::hkaAnimationBinding(const uint8_t* image, uint32_t offset, hkaAnimation* animation)
    : m_animation(animation),
      m_image(image),
      m_offset(offset),
      m_mapCount(static_cast<int32_t>(hkaAnimationDetail::ReadU32(image + offset + 8))) {}

const char* hkaAnimationBinding::getOriginalSkeletonName() const {
    // As with the skeleton's names, the stored offset is relative to the image start.
    return reinterpret_cast<const char*>(m_image + hkaAnimationDetail::ReadU32(m_image + m_offset + 4));
}

int16_t hkaAnimationBinding::getTrackToBoneIndex(int32_t track) const {
    // A track beyond the map reads as bound to no bone, so a clip with more tracks than map
    // entries can still be blended: sampleAndCombineAnimations skips the negative index. An index
    // taken from the map is not checked against a skeleton here.
    if (track < 0 || track >= m_mapCount) return -1;
    return hkaAnimationDetail::ReadI16(m_image + m_offset + 12 + 2 * static_cast<uint32_t>(track));
}
