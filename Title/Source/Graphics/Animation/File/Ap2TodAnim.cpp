/*
 * Plays one object's key track from a loaded animation image and gives its position, rotation and
 * scale at the current frame. The constructor finds the track through the object record and turns
 * its key format into flags that later choose the maths. Seek and Advance move the time and keep
 * beside it the first key beyond that time, or the last key; Sample blends that key with the one
 * before it, so Seek comes before the first Sample. Keys hold table indices or a packed rotation
 * and are decoded from the image bytes at each read.
 */
#include "Title/Source/Graphics/Animation/File/Ap2TodAnim.h"

#include <cmath>

#include "Title/Source/Graphics/Animation/File/Ap2AnimFile.h"
#include "Title/Source/Graphics/Animation/File/Ap2Format.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"

namespace Ap2TodAnimMath {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

// Both polynomials are fitted for arguments from -pi to pi and drift quickly outside it.
// UnpackQuaternion keeps every angle it passes within that range.
inline float PolySin(float x) {
    const float x2 = x * x;
    return x * (1.0f + x2 * (-0.16652186f + x2 * (0.008199913f + x2 * -0.00016147594f)));
}

inline float PolyCos(float x) {
    const float x2 = x * x;
    return 1.0f + x2 * (-0.495348f + x2 * (0.0387826f + x2 * -0.00092458795f));
}

// Cubic Hermite blend: u = 0 gives p0 and u = 1 gives p1. Tangents must be per unit of u, not per
// frame. At u = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125.
inline Vector4 Hermite(const Vector4& p0, const Vector4& t0, const Vector4& p1, const Vector4& t1, float u) {
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h10 = u3 - 2.0f * u2 + u;
    const float h01 = -2.0f * u3 + 3.0f * u2;
    const float h11 = u3 - u2;
    return Vector4{h00 * p0.x + h10 * t0.x + h01 * p1.x + h11 * t1.x, h00 * p0.y + h10 * t0.y + h01 * p1.y + h11 * t1.y,
                   h00 * p0.z + h10 * t0.z + h01 * p1.z + h11 * t1.z, h00 * p0.w + h10 * t0.w + h01 * p1.w + h11 * t1.w};
}

inline Vector4 Scaled(const Vector4& v, float f) { return Vector4{v.x * f, v.y * f, v.z * f, v.w * f}; }

// Reads three little-endian floats; the caller chooses w because the table and record entries hold
// only x, y and z.
inline Vector4 ReadVector3(const zk_uint8* p, float w) {
    return Vector4{Ap2Format::LoadFloat(p), Ap2Format::LoadFloat(p + 4), Ap2Format::LoadFloat(p + 8), w};
}

// S16 keeps the sign, so a stored 0xFFFF becomes -1; U16 turns the same bytes into 65535, which
// the table lookups then test against the entry count.
inline zk_int32 S16(const zk_uint8* p) { return static_cast<zk_int16>(ZKUT::LoadLittleEndian16(p)); }
inline zk_int32 U16(const zk_uint8* p) { return ZKUT::LoadLittleEndian16(p); }
inline zk_int32 S32(const zk_uint8* p) { return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(p)); }

}  // namespace Ap2TodAnimMath

// ---- Conversions --------------------------------------------------------------------------------

Vector4 Ap2TodAnim::EulerToQuaternion(const Vector4& angles) {
    // Half angles go in because a quaternion holds the sine and cosine of half the turn. The
    // multiplication order is part of the data's meaning: quaternion products do not commute, so
    // swapping factors changes the pose.
    Vector4 s, c;
    VectorSinCos(Vector4{angles.x * 0.5f, angles.y * 0.5f, angles.z * 0.5f, 0.0f}, &s, &c);
    const Vector4 qx{s.x, 0.0f, 0.0f, c.x};
    const Vector4 qy{0.0f, s.y, 0.0f, c.y};
    const Vector4 qz{0.0f, 0.0f, s.z, c.z};
    return BoneTransformMath::QuatMultiply(BoneTransformMath::QuatMultiply(qy, qz), qx);
}

// Bits 12 to 31 choose an axis on a hemisphere, bit 11 mirrors it in y, and bits 0 to 10 give the
// half angle from 0 to pi. The result has unit length only to the precision of the polynomials.
Vector4 Ap2TodAnim::UnpackQuaternion(zk_uint32 packed) {
    using namespace Ap2TodAnimMath;
    const float f = static_cast<float>(packed >> 12);
    // The axis number runs through rings: ring g starts at g * g and holds 2g + 1 points. For f =
    // 5, g is 2 and the remainder 1, so the longitude is 1/5 of a turn minus pi, about -1.885.
    const float g = std::floor(std::sqrt(f + 0.00001f));
    const float longitude = (f - g * g) / (2.0f * g + 1.0f) * kTwoPi - kPi;
    // Ring 1023, the largest that 20 bits can reach, lies on the equator, and ring 0 is the pole
    // at pi/2.
    const float latitude = (1023.0f - g) * 0.0015354803763329983f;
    const float angle = static_cast<float>(packed & 0x7FFu) * 0.0015347301959991455f;
    const float sinA = PolySin(angle);
    const float cosLat = PolyCos(latitude);
    float y = sinA * PolySin(latitude);
    if ((packed & 0x800u) != 0) y = -y;
    return Vector4{sinA * cosLat * PolyCos(longitude), y, sinA * cosLat * PolySin(longitude), PolyCos(angle)};
}

Vector4 Ap2TodAnim::Slerp(const Vector4& a, const Vector4& b0, float u) {
    float dot = BoneTransformMath::Dot4(a, b0);
    Vector4 b = b0;
    // q and -q are the same rotation, so flipping b when the dot product is negative takes the
    // shorter arc and keeps theta at or below pi/2.
    if (dot < 0.0f) {
        b = Ap2TodAnimMath::Scaled(b0, -1.0f);
        dot = -dot;
    }
    float wa, wb;
    // Nearly equal rotations make sin(theta) almost zero and the division below unstable, so they
    // get linear weights.
    if (dot >= 0.99999f) {
        wa = 1.0f - u;
        wb = u;
    } else {
        // Rounding can push 1 - dot * dot below zero; the fmax keeps the square root from
        // returning NaN.
        const float theta = std::atan2(std::sqrt(std::fmax(1.0f - dot * dot, 0.0f)), dot);
        const float inv = 1.0f / std::sin(theta);
        wa = std::sin((1.0f - u) * theta) * inv;
        wb = std::sin(u * theta) * inv;
    }
    Vector4 q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    const float length2 = BoneTransformMath::Dot4(q, q);
    // Linear weights shorten the result, so it is brought back to unit length. A zero quaternion
    // is left as it is, which avoids dividing by zero.
    if (length2 > 0.0f) q = Ap2TodAnimMath::Scaled(q, 1.0f / std::sqrt(length2));
    return q;
}

// ---- Construction -------------------------------------------------------------------------------

Ap2TodAnim::Ap2TodAnim()
    : m_info(nullptr),
      m_record(nullptr),
      m_keys(nullptr),
      m_hasTrack(false),
      m_keyCount(0),
      m_keyFormat(0),
      m_keySize(0),
      m_flags(0),
      m_time(0.0f),
      m_startKey(0),
      m_currentKey(-1),
      m_currentKeyFrame(0.0f),
      m_startFrame(0.0f),
      m_endFrame(0.0f) {}

// Delegating first gives every early return a complete empty cursor. An object without a key track
// still attaches and keeps its record, which the camera variant needs.
Ap2TodAnim::Ap2TodAnim(AnimFileInfo* info, zk_int32 object) : Ap2TodAnim() {
    const AnimObjectInfo* entry = info != nullptr ? info->GetObject(object) : nullptr;
    if (entry == nullptr) return;
    Attach(info);
    m_record = entry->GetRecord();
    m_startFrame = static_cast<float>(info->GetHeader().startFrame);
    m_endFrame = static_cast<float>(info->GetHeader().endFrame);
    const zk_uint32 track = ZKUT::LoadLittleEndian32(m_record + Ap2Format::kObjectKeyTrack);
    // This bit comes from the object record, not from the key format. Sample tests it only when
    // holding the last key; between two keys the rotation is interpolated whatever the bit says.
    if (ZKUT::LoadLittleEndian16(m_record + Ap2Format::kObjectRotationKeyed) == 0xFFFF) m_flags |= kRotationKeyed;
    if (track == 0) return;
    // The animation was checked when it loaded: the track and its keys lie inside the image.
    const zk_uint8* header = info->GetBase() + track;
    m_hasTrack = true;
    m_keyFormat = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(header + 8));
    m_keySize = Ap2Format::KeySize(m_keyFormat);
    const auto count = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(header + 4));
    // The load check accepts an unknown format when the track has no keys, so the size is tested
    // here too. Such a track still counts as present and samples as the rest transform.
    if (count >= 1 && m_keySize != 0) {
        m_keyCount = count;
        m_keys = info->GetBase() + ZKUT::LoadLittleEndian32(header);
    }
    switch (m_keyFormat) {
        case 1: case 2: case 3: case 6: case 7: case 8: case 11: case 12: case 13: m_flags |= kPositionKeyed; break;
        default: break;
    }
    switch (m_keyFormat) {
        case 2: case 3: case 7: case 8: case 12: case 13: m_flags |= kScaleKeyed; break;
        default: break;
    }
    // Formats 1 to 5 hold Euler angles with tangents, 6 to 10 a quaternion index, and 11 to 15 a
    // packed quaternion, which sets both bits.
    if (m_keyFormat >= 6 && m_keyFormat <= 15) m_flags |= kQuaternionRotation;
    if (m_keyFormat >= 11 && m_keyFormat <= 15) m_flags |= kPackedRotation;
    // Must come last, since FindKey decodes keys through the count, format, size and pointer set
    // above. m_currentKey stays -1 until Seek or Advance sets it.
    m_startKey = FindKey(m_startFrame, 0);
}

// Starting from the empty state leaves the assignment no previous info to release.
Ap2TodAnim::Ap2TodAnim(const Ap2TodAnim& other) : Ap2TodAnim() { *this = other; }

Ap2TodAnim& Ap2TodAnim::operator=(const Ap2TodAnim& other) {
    if (this == &other) return *this;
    AnimFileInfo* previous = m_info;
    m_info = nullptr;
    // The new user is added before the old one is removed, so the count does not dip when both
    // cursors share one info.
    Attach(other.m_info);
    if (previous != nullptr) previous->RemoveUser();
    m_record = other.m_record;
    m_keys = other.m_keys;
    m_hasTrack = other.m_hasTrack;
    m_keyCount = other.m_keyCount;
    m_keyFormat = other.m_keyFormat;
    m_keySize = other.m_keySize;
    m_flags = other.m_flags;
    m_time = other.m_time;
    m_startKey = other.m_startKey;
    m_currentKey = other.m_currentKey;
    m_currentKeyFrame = other.m_currentKeyFrame;
    m_startFrame = other.m_startFrame;
    m_endFrame = other.m_endFrame;
    return *this;
}

// Balances the one AddUser made by Attach for the info held now.
Ap2TodAnim::~Ap2TodAnim() {
    if (m_info != nullptr) m_info->RemoveUser();
}

// Overwrites m_info without releasing it, so a caller that already holds an info must save it and
// remove that user itself, as the assignment does.
void Ap2TodAnim::Attach(AnimFileInfo* info) {
    m_info = info;
    if (info != nullptr) info->AddUser();
}

// ---- Keys ---------------------------------------------------------------------------------------

Ap2Key Ap2TodAnim::GetKey(zk_int32 index) const {
    using namespace Ap2TodAnimMath;
    // An index outside the track returns this blank key, and fields that a format lacks keep these
    // values.
    Ap2Key key{0, -1, -1, -1, -1, -1, -1, -1, 0};
    if (index < 0 || index >= m_keyCount) return key;
    const zk_uint8* k = m_keys + static_cast<zk_size_t>(index) * m_keySize;
    // Each case must stay within the byte size that KeySize gives for its format, because the load
    // check covered only that many bytes per key. Format 12, for example, has 16 bytes and its
    // last read ends at byte 14.
    switch (m_keyFormat) {
        case 1:
            key.frame = S16(k);
            key.p = k[2], key.pi = k[3], key.po = k[4], key.r = k[5], key.ri = k[6], key.ro = k[7];
            break;
        case 2:
            key.frame = S16(k);
            key.p = U16(k + 2), key.pi = U16(k + 4), key.po = U16(k + 6);
            key.r = U16(k + 8), key.ri = U16(k + 10), key.ro = U16(k + 12), key.s = U16(k + 14);
            break;
        case 3:
            key.frame = S32(k);
            key.p = S32(k + 4), key.pi = S32(k + 8), key.po = S32(k + 12);
            key.r = S32(k + 16), key.ri = S32(k + 20), key.ro = S32(k + 24), key.s = S32(k + 28);
            break;
        case 4:
            key.frame = S16(k);
            key.r = U16(k + 2), key.ri = U16(k + 4), key.ro = U16(k + 6);
            break;
        case 5:
            key.frame = S32(k);
            key.r = S32(k + 4), key.ri = S32(k + 8), key.ro = S32(k + 12);
            break;
        case 6:
            key.frame = S16(k);
            key.p = k[2], key.pi = k[3], key.po = k[4], key.r = k[5];
            break;
        case 7:
            key.frame = S16(k);
            key.p = U16(k + 2), key.pi = U16(k + 4), key.po = U16(k + 6), key.r = U16(k + 8), key.s = U16(k + 10);
            break;
        case 8:
            key.frame = S32(k);
            key.p = S32(k + 4), key.pi = S32(k + 8), key.po = S32(k + 12), key.r = S32(k + 16), key.s = S32(k + 20);
            break;
        case 9:
            key.frame = S16(k);
            key.r = S16(k + 2);
            break;
        case 10:
            key.frame = S32(k);
            key.r = S32(k + 4);
            break;
        case 11:
            key.frame = S16(k);
            key.p = k[2], key.pi = k[3], key.po = k[4];
            key.packedRotation = ZKUT::LoadLittleEndian32(k + 8);
            break;
        case 12:
            key.frame = S16(k);
            key.p = U16(k + 2), key.pi = U16(k + 4), key.po = U16(k + 6);
            key.packedRotation = ZKUT::LoadLittleEndian32(k + 8);
            key.s = U16(k + 12);
            break;
        case 13:
            key.frame = S32(k);
            key.p = S32(k + 4), key.pi = S32(k + 8), key.po = S32(k + 12);
            key.packedRotation = ZKUT::LoadLittleEndian32(k + 16);
            key.s = S32(k + 20);
            break;
        case 14:
            key.frame = S16(k);
            key.packedRotation = ZKUT::LoadLittleEndian32(k + 4);
            break;
        case 15:
            key.frame = S32(k);
            key.packedRotation = ZKUT::LoadLittleEndian32(k + 4);
            break;
        default: break;
    }
    return key;
}

float Ap2TodAnim::GetKeyFrame(zk_int32 index) const {
    if (index < 0 || index >= m_keyCount) return 0.0f;
    return static_cast<float>(GetKey(index).frame);
}

// Returns the first key at or after from whose frame is strictly greater than frame, else the last
// key, or -1 with no keys. With keys at 0, 10 and 20, frame 10 gives key 2, and so does 25. Keys
// before from are not looked at, so from must not lie past the answer.
zk_int32 Ap2TodAnim::FindKey(float frame, zk_int32 from) const {
    if (m_keyCount < 2) return m_keyCount - 1;
    zk_int32 a = from < 0 ? 0 : (from >= m_keyCount ? m_keyCount - 1 : from);
    if (GetKeyFrame(a) > frame) return a;
    for (zk_int32 i = a + 1; i < m_keyCount; ++i) {
        if (GetKeyFrame(i) > frame) return i;
    }
    return m_keyCount - 1;
}

// ---- Time ---------------------------------------------------------------------------------------

bool Ap2TodAnim::Advance(float dx, bool loop) {
    float d = m_time + dx;
    zk_int32 searchFrom = m_currentKey < 0 ? 0 : m_currentKey;
    if (dx < 0.0f) {
        // Looping carries the shortfall back from the end: in a range of 0 to 30, time 2 with dx
        // -5 gives -3, then 27. Any backward step searches from key 0, because FindKey only moves
        // forward.
        if (d < m_startFrame) d = loop ? m_endFrame - (m_startFrame - d) : m_startFrame;
        searchFrom = 0;
    } else if (d >= m_endFrame) {
        // When looping, the end frame itself maps to the start: time 28 with dx 5 gives 33, then
        // 3, and landing exactly on 30 gives 0. Without looping the time rests on the end frame.
        if (loop) {
            d = d - m_endFrame + m_startFrame;
            searchFrom = 0;
        } else {
            d = m_endFrame;
        }
    }
    if (d == m_time) return false;
    // The kept key stays right while time moves forward but remains below its frame, so the search
    // is skipped then. The dx test also catches a backward wrap, where d ends up greater than the
    // old time.
    if (d < m_time || d >= m_currentKeyFrame || dx < 0.0f) {
        m_currentKey = FindKey(d, searchFrom);
        m_currentKeyFrame = GetKeyFrame(m_currentKey);
    }
    m_time = d;
    return true;
}

// Resets the cursor to the precomputed start key, then lets Advance do the wrapping or clamping,
// so x is limited to the range in the same way as a step.
void Ap2TodAnim::Seek(float x, bool loop) {
    m_currentKey = m_startKey < m_keyCount - 1 ? m_startKey : m_keyCount - 1;
    m_currentKeyFrame = GetKeyFrame(m_currentKey);
    // Time begins no later than the start key's frame. If the last key is at 5 and the start frame
    // is 10, it begins at 5 and Advance covers the remaining 5 + x.
    m_time = m_startFrame < m_currentKeyFrame ? m_startFrame : m_currentKeyFrame;
    Advance(m_startFrame + x - m_time, loop);
}

// ---- Values -------------------------------------------------------------------------------------

Vector4 Ap2TodAnim::LookupVector(zk_int32 component, zk_int32 index) const {
    const Ap2AnimationHeader& h = m_info->GetHeader();
    const zk_uint8* base = m_info->GetBase();
    if (index < 0) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const auto i = static_cast<zk_uint32>(index);
    // The storage kind is set per component: 0 position, 1 and 2 its in and out tangents, 3
    // rotation, 4 and 5 its tangents, 6 scale. The load check does not look at indices inside
    // keys, so the count tests here are what keep reads inside the tables.
    switch (h.storageKinds[component]) {
        case 0:
            if (i < h.floatCount) return Ap2TodAnimMath::ReadVector3(base + h.floatTableOffset + i * Ap2Format::kFloatEntrySize, 0.0f);
            break;
        case 1:
            if (i < h.shortCount) {
                const zk_uint8* p = base + h.shortTableOffset + i * Ap2Format::kShortEntrySize;
                // Shorts are thousandths: 1500 becomes 1.5, and the reach is about 32.77 either
                // way.
                return Vector4{Ap2TodAnimMath::S16(p) * 0.001f, Ap2TodAnimMath::S16(p + 2) * 0.001f,
                               Ap2TodAnimMath::S16(p + 4) * 0.001f, 0.0f};
            }
            break;
        default: break;
    }
    return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

Vector4 Ap2TodAnim::LookupQuaternion(zk_int32 index) const {
    const Ap2AnimationHeader& h = m_info->GetHeader();
    const zk_uint8* base = m_info->GetBase();
    Vector4 q{0.0f, 0.0f, 0.0f, 0.0f};
    if (index >= 0) {
        const auto i = static_cast<zk_uint32>(index);
        if (h.storageKinds[3] == 0 && i < h.floatCount) {
            q = Ap2TodAnimMath::ReadVector3(base + h.floatTableOffset + i * Ap2Format::kFloatEntrySize, 0.0f);
        } else if (h.storageKinds[3] == 1 && i < h.shortCount) {
            const zk_uint8* p = base + h.shortTableOffset + i * Ap2Format::kShortEntrySize;
            // This is 1/32767, so a full-scale short becomes 1. It differs from the 0.001 step
            // that LookupVector uses for the same table.
            const float f = 3.0518509e-05f;
            q = Vector4{Ap2TodAnimMath::S16(p) * f, Ap2TodAnimMath::S16(p + 2) * f, Ap2TodAnimMath::S16(p + 4) * f, 0.0f};
        }
    }
    // Only x, y and z are stored, so w is always the non-negative root: (0.6, 0, 0) gives 0.8. A
    // missing value leaves x, y and z at zero and yields the identity. The fmax covers a vector
    // slightly longer than 1.
    q.w = std::sqrt(std::fmax(1.0f - (q.x * q.x + q.y * q.y + q.z * q.z), 0.0f));
    return q;
}

Vector4 Ap2TodAnim::KeyRotation(const Ap2Key& key) const {
    // Packed formats also carry the quaternion bit, so this test has to come first; their r is -1
    // and would look up the identity.
    if ((m_flags & kPackedRotation) != 0) return UnpackQuaternion(key.packedRotation);
    if ((m_flags & kQuaternionRotation) != 0) return LookupQuaternion(key.r);
    return LookupVector(3, key.r);
}

// Writes the rest transform first and then replaces only the parts the track keys. All three
// pointers must be valid once the cursor has a track.
bool Ap2TodAnim::Sample(Vector4* position, Vector4* rotation, Vector4* scale, bool force) const {
    using namespace Ap2TodAnimMath;
    if (!m_hasTrack) return false;
    const Vector4 restPosition = ReadVector3(m_record + Ap2Format::kObjectRestPosition, 1.0f);
    const Vector4 restAngles = ReadVector3(m_record + Ap2Format::kObjectRestRotation, 0.0f);
    // The record stores rest angles as Euler, so they are converted for quaternion tracks; the
    // caller then gets one form of rotation from a given track.
    const Vector4 restRotation = (m_flags & kQuaternionRotation) != 0 ? EulerToQuaternion(restAngles) : restAngles;
    const Vector4 restScale = ReadVector3(m_record + Ap2Format::kObjectRestScale, 0.0f);
    const bool animated = ZKUT::LoadLittleEndian16(m_record + Ap2Format::kObjectAnimated) != 0;
    *position = restPosition;
    *rotation = restRotation;
    *scale = restScale;
    if ((!animated && !force) || m_keyCount < 1) return true;

    const zk_int32 k = m_currentKey;
    // m_currentKeyFrame is GetKeyFrame(k), kept with the key by Seek and Advance.
    if (k > 0 && k < m_keyCount && m_time < m_currentKeyFrame) {
        const Ap2Key a = GetKey(k - 1);
        const Ap2Key b = GetKey(k);
        const float span = static_cast<float>(b.frame) - static_cast<float>(a.frame);
        // Keys out of order or on one frame give the later key.
        float u = span > 0.0f ? (m_time - static_cast<float>(a.frame)) / span : 1.0f;
        // The clamp stops the curve from extrapolating when the time lies outside the two keys.
        // With keys at 10 and 20, time 15 gives u = 0.5.
        u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
        const float d = span > 0.0f ? span : 0.0f;
        // Table tangents are per frame, so they are scaled by the span to suit u. The curve leaves
        // a on its outgoing tangent and reaches b on its incoming one.
        if ((m_flags & kPositionKeyed) != 0) {
            *position = Hermite(LookupVector(0, a.p), Scaled(LookupVector(2, a.po), d), LookupVector(0, b.p),
                                Scaled(LookupVector(1, b.pi), d), u);
        }
        if ((m_flags & kQuaternionRotation) != 0) {
            *rotation = Slerp(KeyRotation(a), KeyRotation(b), u);
        } else {
            *rotation = Hermite(LookupVector(3, a.r), Scaled(LookupVector(5, a.ro), d), LookupVector(3, b.r),
                                Scaled(LookupVector(4, b.ri), d), u);
        }
        if ((m_flags & kScaleKeyed) != 0) {
            *scale = BoneTransformMath::Lerp(LookupVector(6, a.s), LookupVector(6, b.s), u);
        }
        return true;
    }
    // Reached before the first key, at or after the last, or with a single key. Strictly past the
    // first key the last key's values are held; otherwise the rest transform stands.
    if (m_time > GetKeyFrame(0)) {
        const Ap2Key last = GetKey(m_keyCount - 1);
        if ((m_flags & kPositionKeyed) != 0) *position = LookupVector(0, last.p);
        if ((m_flags & kRotationKeyed) != 0) *rotation = KeyRotation(last);
        if ((m_flags & kScaleKeyed) != 0) *scale = LookupVector(6, last.s);
    }
    return true;
}

// ---- Camera -------------------------------------------------------------------------------------

Ap2CamAnim::Ap2CamAnim() : Ap2TodAnim(), m_cameraKeys(nullptr), m_cameraKeyCount(0), m_currentCameraKey(-1), m_cameraWords{-1, 0, 0} {}

// The camera track does not depend on the key track, so an object may have either alone.
// m_cameraKeys stays null unless there is at least one key.
Ap2CamAnim::Ap2CamAnim(AnimFileInfo* info, zk_int32 object)
    : Ap2TodAnim(info, object), m_cameraKeys(nullptr), m_cameraKeyCount(0), m_currentCameraKey(-1), m_cameraWords{-1, 0, 0} {
    if (m_record == nullptr) return;
    const zk_uint32 camera = ZKUT::LoadLittleEndian32(m_record + Ap2Format::kObjectCameraTrack);
    if (camera == 0) return;
    const zk_uint8* header = m_info->GetBase() + camera;
    const auto count = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(header + 8));
    if (count < 1) return;
    m_cameraKeys = m_info->GetBase() + ZKUT::LoadLittleEndian32(header + 4);
    m_cameraKeyCount = count;
    // Same rule as FindKey: the first camera key beyond the start frame, with the last key as the
    // fallback. With keys at 0 and 30 and start frame 0, key 1 is chosen.
    m_currentCameraKey = count - 1;
    for (zk_int32 i = 0; i < count; ++i) {
        if (static_cast<float>(Ap2TodAnimMath::S32(m_cameraKeys + static_cast<zk_size_t>(i) * Ap2Format::kCameraKeySize)) > m_startFrame) {
            m_currentCameraKey = i;
            break;
        }
    }
}

// The returned pointer leads into the animation image, so it is valid only as long as that image
// is.
const zk_uint8* Ap2CamAnim::GetCameraKey(zk_int32 index) const {
    if (index < 0 || index >= m_cameraKeyCount) return nullptr;
    return m_cameraKeys + static_cast<zk_size_t>(index) * Ap2Format::kCameraKeySize;
}
