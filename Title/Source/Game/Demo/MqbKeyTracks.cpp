/*
 * Turns a key block and a frame into values: translation, rotation and scale, single floats, and
 * noise offsets. The keyed evaluators share one pattern: find the keys around the frame, hold the
 * end key outside the keyed range, and blend between two keys inside it. Transform keys are read
 * through a provider, so one routine serves both of a block's transform key arrays. Noise takes
 * its amplitude from keys first and then hands it to the gradient noise sampler. The static
 * functions at the end convert between angles, quaternions and matrices and build the final
 * transform from keyed values and noise.
 */
#include "Title/Source/Game/Demo/MqbKeyTracks.h"

#include <cmath>

#include "ClassLibrary/Graphics/GradientNoise.h"
#include "Title/Source/Graphics/Camera/CameraOperator.h"

namespace MqbKeyTracksDetail {

// Where a frame falls among keys: the previous and next key and the segment parameter.
struct KeySpan {
    enum Where { kBefore, kAfter, kBetween } where;
    zk_int32 previous;
    // Equal to previous before the first key and after the last, so a caller may fetch both keys
    // without looking at where.
    zk_int32 next;
    // Runs from 0 at the previous key up to, but not reaching, 1 at the next; dt is the segment's
    // length in frames. Both are 0 outside the keys.
    float s;
    float dt;
};

// Expects keys in ascending time. A key exactly on the frame counts as already passed, so it
// becomes previous with s = 0, and of several keys sharing that time the last one wins.
template <class TimeAt>
KeySpan Find(zk_int32 count, float frame, TimeAt timeAt) {
    zk_int32 i = 0;
    while (i < count && !(timeAt(i) > frame)) ++i;
    // With no keys this returns index -1, so callers must rule out a zero count before they read a
    // key.
    if (i == count) return {KeySpan::kAfter, count - 1, count - 1, 0.0f, 0.0f};
    if (i == 0) return {KeySpan::kBefore, 0, 0, 0.0f, 0.0f};
    const float t0 = timeAt(i - 1);
    const float t1 = timeAt(i);
    // With keys at 10 and 20 and frame 15, s = (10 - 15) / (10 - 20) = 0.5 and dt = 10. The search
    // leaves t0 <= frame < t1, so the divisor is not zero.
    return {KeySpan::kBetween, i - 1, i, (t0 - frame) / (t0 - t1), t1 - t0};
}

// A float's truncation to an integer, 0 for values no integer holds.
int TruncateSeed(float seed) {
    // Written as a negated range test so that NaN, which fails both comparisons, also gives 0.
    // Casting a float outside the integer's range is undefined in C++.
    if (!(seed > -2147483520.0f && seed < 2147483520.0f)) return 0;
    return static_cast<int>(seed);
}

// A zero quaternion stays zero instead of dividing by zero. A squared length that overflows to
// infinity gives NaN in all four components.
Vector4 Normalise(const Vector4& q) {
    const float len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (len2 == 0.0f) return {0, 0, 0, 0};
    if (std::isinf(len2)) return {NAN, NAN, NAN, NAN};
    const float inv = 1.0f / std::sqrt(len2);
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

// The fourth component sits at offset 52, where an Euler key keeps the in tangent of its first
// angle, so the block's flag must decide how these bytes are read.
Vector4 Quaternion(const MqbTransformKey* key) { return {key->At(40), key->At(44), key->At(48), key->At(52)}; }

Matrix44 Translation(const Vector4& v) {
    Matrix44 m = Matrix44::Identity();
    m.row[3] = {v.x, v.y, v.z, 1};
    return m;
}

}  // namespace MqbKeyTracksDetail

// The cubic passes through p0 at s = 0 and p1 at s = 1. Tangents are per whole segment, not per
// frame. From 0 to 10 with flat tangents, s = 0.25 gives 30 * 0.0625 - 20 * 0.015625 = 1.5625.
float MqbKeyTracks::HermiteInterpolate(float p0, float p1, float m0, float m1, float s) {
    return p0 + m0 * s + (3.0f * (p1 - p0) - 2.0f * m0 - m1) * s * s + (2.0f * (p0 - p1) + m0 + m1) * s * s * s;
}

// Either euler or matrix may be null when the caller wants just one form. The block should be the
// one the provider was built for, since the count comes from the provider alone. On false,
// translation and euler are zero while matrix and scale keep what they held.
bool MqbKeyTracks::EvaluateTransform(const MqbKeyBlock* block, float frame,
                                     const MovieSequencer::IMQBTransformKey& provider, Vector4* translation,
                                     Vector4* euler, Matrix44* matrix, Vector4* scale) const {
    using namespace MqbKeyTracksDetail;
    *translation = {0, 0, 0, 0};
    if (euler != nullptr) *euler = {0, 0, 0, 0};
    const zk_int32 count = provider.GetKeyCount();
    if (block == nullptr || count <= 0) return false;
    const KeySpan seg = Find(count, frame, [&](zk_int32 i) { return provider.GetKey(block, i)->Time(); });
    const MqbTransformKey* a = provider.GetKey(block, seg.previous);
    const MqbTransformKey* b = provider.GetKey(block, seg.next);
    // One component: the value at offset v, tangents in at v + 12, out at v + 24.
    auto component = [&](zk_size_t v) {
        if (seg.where != KeySpan::kBetween) return a->At(v);
        // Stored tangents are slopes per frame, so they are scaled by the segment length: a slope
        // of 2 over 10 frames enters the cubic as 20.
        return HermiteInterpolate(a->At(v), b->At(v), a->At(v + 24) * seg.dt, b->At(v + 12) * seg.dt, seg.s);
    };
    float* t = &translation->x;
    for (int c = 0; c < 3; ++c) t[c] = component(4 + 4 * c);
    const bool quaternion =
        m_reader.GetVersion() >= 147 && (block->Flags() & MqbKeyBlock::kQuaternion) != 0;
    // Quaternion keys carry no tangents here: rotation is a slerp between the two keys while
    // translation and scale still follow the cubic.
    if (quaternion) {
        Vector4 q = Normalise(Quaternion(a));
        if (seg.where == KeySpan::kBetween) {
            Vector4 slerped;
            SlerpQuaternion(&slerped, q, Normalise(Quaternion(b)), seg.s);
            // The slerp does not normalise its result, and the matrix conversion below takes a
            // unit quaternion.
            q = Normalise(slerped);
        }
        const Matrix44 m = QuaternionToMatrix(q);
        if (matrix != nullptr) *matrix = m;
        // Angles are recovered from the matrix, so they follow the same Rx, Rz, Ry order as keyed
        // Euler angles.
        if (euler != nullptr) *euler = MatrixToEuler(m);
    } else {
        const Vector4 angles = {component(40), component(44), component(48), 0};
        if (euler != nullptr) *euler = angles;
        if (matrix != nullptr) *matrix = EulerToMatrix(angles);
    }
    if (m_reader.GetVersion() >= 145) {
        *scale = {component(76), component(80), component(84), 0};
    } else {
        *scale = {1, 1, 1, 0};
    }
    return true;
}

bool MqbKeyTracks::EvaluateTransformKeys(const MqbKeyBlock* block, float frame,
                                         const MovieSequencer::IMQBTransformKey& provider, Vector4* translation,
                                         Vector4* rotation, Vector4* scale) const {
    return EvaluateTransform(block, frame, provider, translation, rotation, nullptr, scale);
}

bool MqbKeyTracks::EvaluateTransformKeysMatrix(const MqbKeyBlock* block, float frame,
                                               const MovieSequencer::IMQBTransformKey& provider, Vector4* translation,
                                               Matrix44* rotation, Vector4* scale) const {
    return EvaluateTransform(block, frame, provider, translation, nullptr, rotation, scale);
}

bool MqbKeyTracks::EvaluateFloatKeys(const MqbKeyBlock* block, float frame, float* value) const {
    using namespace MqbKeyTracksDetail;
    // The value is left untouched on failure, so the caller's default survives.
    if (block == nullptr || block->FloatKeyCount() <= 0) return false;
    // The records are views of no size of their own: step over the file's 16 bytes a key.
    const zk_uint8* keys = MqbField::Bytes(m_reader.GetFloatKey(block, 0));
    auto key = [keys](zk_int32 i) { return reinterpret_cast<const MqbFloatKey*>(keys + 16 * static_cast<zk_size_t>(i)); };
    const KeySpan seg = Find(block->FloatKeyCount(), frame, [&](zk_int32 i) { return key(i)->Time(); });
    const MqbFloatKey* a = key(seg.previous);
    const MqbFloatKey* b = key(seg.next);
    // Float keys use their tangents as stored.
    *value = seg.where != KeySpan::kBetween
                 ? a->Value()
                 : HermiteInterpolate(a->Value(), b->Value(), a->OutTangent(), b->InTangent(), seg.s);
    return true;
}

// True with a zero amplitude means the channel exists but is switched off; false means there is no
// such channel.
bool MqbKeyTracks::EvaluateNoiseAmplitude(const MqbKeyBlock* block, float frame, zk_int32 kind, zk_int32 channel,
                                          Vector4* amplitude) const {
    using namespace MqbKeyTracksDetail;
    *amplitude = {0, 0, 0, 0};
    if (block == nullptr || kind < 0 || kind > 3) return false;
    // Kinds 2 and 3 are read from multi-channel blocks only.
    if (kind >= 2 && !block->IsMultiChannel()) return false;
    const MqbNoiseChannel* ch = m_reader.GetNoiseChannel(block, kind, channel);
    if (ch == nullptr) return false;
    const zk_int32 count = m_reader.GetNoiseKeyCount(block, kind, channel);
    if ((ch->Flags() & 1) == 0) return true;
    const zk_uint8* keys = count > 0 ? MqbField::Bytes(m_reader.GetNoiseKey(block, kind, channel, 0)) : nullptr;
    auto key = [keys](zk_int32 i) {
        return reinterpret_cast<const MqbNoiseKey*>(keys + MqbNoiseKey::kSize * static_cast<zk_size_t>(i));
    };
    const KeySpan seg = Find(count, frame, [&](zk_int32 i) { return key(i)->Time(); });
    float* out = &amplitude->x;
    // The channel's default holds until the first key's time, then the keys take over. The zero
    // count must be tested here, because the search reports an empty list as past the last key.
    if (count == 0 || seg.where == KeySpan::kBefore) {
        for (int c = 0; c < 3; ++c) out[c] = ch->DefaultAmplitude(c);
        return true;
    }
    const MqbNoiseKey* a = key(seg.previous);
    const MqbNoiseKey* b = key(seg.next);
    for (int c = 0; c < 3; ++c)
        out[c] = seg.where == KeySpan::kAfter ? a->Amplitude(c)
                                               : HermiteInterpolate(a->Amplitude(c), b->Amplitude(c),
                                                                    a->OutTangent(c) * seg.dt,
                                                                    b->InTangent(c) * seg.dt, seg.s);
    return true;
}

bool MqbKeyTracks::EvaluateNoise(const MqbKeyBlock* block, float frame, zk_int32 kind, zk_int32 channel,
                                 Vector4* noise) const {
    *noise = {0, 0, 0, 0};
    Vector4 amplitude;
    if (!EvaluateNoiseAmplitude(block, frame, kind, channel, &amplitude)) return false;
    // Not null here: the amplitude call above has already failed for a missing channel.
    const MqbNoiseChannel* ch = m_reader.GetNoiseChannel(block, kind, channel);
    const zk_uint32 flags = ch->Flags();
    const float addHalf[3] = {(flags & 0x04) ? 1.0f : 0.0f, (flags & 0x08) ? 1.0f : 0.0f,
                              (flags & 0x10) ? 1.0f : 0.0f};
    const float amp[3] = {amplitude.x, amplitude.y, amplitude.z};
    float out[3];
    ZKGR::GradientNoise::Get().SampleShake(out, frame, ch->StartFrame(), ch->EndFrame(),
                                           MqbKeyTracksDetail::TruncateSeed(ch->Seed()), (flags & 0x02) ? 1 : 0,
                                           ch->Frequency(), ch->Roughness(), ch->FadeIn(), ch->FadeOut(), addHalf,
                                           amp);
    *noise = {out[0], out[1], out[2], 0};
    return true;
}

bool MqbKeyTracks::EvaluateTransformNoise(const MqbKeyBlock* block, float frame, Vector4* positionNoise,
                                          Vector4* rotationNoise) const {
    *positionNoise = {0, 0, 0, 0};
    *rotationNoise = {0, 0, 0, 0};
    if (block == nullptr) return false;
    // Each channel writes the whole vector: with several, the last one decides.
    for (zk_int32 c = 0; c < m_reader.GetNoiseChannelCount(block, 0); ++c)
        EvaluateNoise(block, frame, 0, c, positionNoise);
    for (zk_int32 c = 0; c < m_reader.GetNoiseChannelCount(block, 1); ++c)
        EvaluateNoise(block, frame, 1, c, rotationNoise);
    return true;
}

// Unlike the position and rotation noise above, channels of one kind add up. A block without
// multiple channels succeeds with zero noise.
bool MqbKeyTracks::EvaluateTargetNoise(const MqbKeyBlock* block, float frame, Vector4* kind2, Vector4* kind3) const {
    *kind2 = {0, 0, 0, 0};
    *kind3 = {0, 0, 0, 0};
    if (block == nullptr) return false;
    if (!block->IsMultiChannel()) return true;
    Vector4* sums[2] = {kind2, kind3};
    for (zk_int32 kind = 2; kind < 4; ++kind) {
        for (zk_int32 c = 0; c < m_reader.GetNoiseChannelCount(block, kind); ++c) {
            Vector4 n;
            // A channel that fails still sets n to zero, so it adds nothing to the sum.
            EvaluateNoise(block, frame, kind, c, &n);
            sums[kind - 2]->x += n.x;
            sums[kind - 2]->y += n.y;
            sums[kind - 2]->z += n.z;
        }
    }
    return true;
}

Vector4* MqbKeyTracks::SlerpQuaternion(Vector4* out, const Vector4& a, const Vector4& b, float t) {
    *out = ::SlerpQuaternion(a, b, t);
    return out;
}

Matrix44 MqbKeyTracks::EulerToMatrix(const Vector4& angles) {
    const float cx = std::cos(angles.x), sx = std::sin(angles.x);
    const float cy = std::cos(angles.y), sy = std::sin(angles.y);
    const float cz = std::cos(angles.z), sz = std::sin(angles.z);
    Matrix44 rx = Matrix44::Identity(), ry = Matrix44::Identity(), rz = Matrix44::Identity();
    rx.row[1] = {0, cx, sx, 0};
    rx.row[2] = {0, -sx, cx, 0};
    ry.row[0] = {cy, 0, -sy, 0};
    ry.row[2] = {sy, 0, cy, 0};
    rz.row[0] = {cz, sz, 0, 0};
    rz.row[1] = {-sz, cz, 0, 0};
    // With row vectors the leftmost matrix acts first: x, then z, then y. MatrixToEuler relies on
    // this order, which makes row 0 equal (cos z cos y, sin z, -cos z sin y).
    return rx.Multiply(&rz).Multiply(&ry);
}

Vector4 MqbKeyTracks::MatrixToEuler(const Matrix44& m) {
    const float kHalfPi = 1.5707962513f;
    // Row 0 holds sin z in its y component and a length of |cos z| in the other two, so theta is
    // -z. For z = 0.5 that is atan2(-0.479, 0.878) = -0.5.
    float theta = std::atan2(-m.row[0].y, std::sqrt(m.row[0].x * m.row[0].x + m.row[0].z * m.row[0].z));
    float a, b;
    if (std::fabs(kHalfPi - std::fabs(theta)) > 1.1754944e-38f) {
        const float c = std::cos(theta);
        a = std::atan2(m.row[2].y / c, m.row[1].y / c);
        b = std::atan2(m.row[0].z / c, m.row[0].x / c);
    } else {
        b = 0.0f;
        if (theta > 0.0f) {
            a = std::atan2(m.row[2].x, m.row[1].z);
            theta = kHalfPi;
        } else {
            a = std::atan2(-m.row[2].x, -m.row[1].x);
            theta = -kHalfPi;
        }
    }
    // The angles were measured with the opposite sign to the one EulerToMatrix takes, hence the
    // three negations, and theta goes back into z.
    return {-a, -b, -theta, 0};
}

Matrix44 MqbKeyTracks::QuaternionToMatrix(const Vector4& q) {
    Matrix44 m = Matrix44::Identity();
    QuaternionToRotationRows(q, &m);
    return m;
}

Matrix44 MqbKeyTracks::ComposeEulerTransform(const Vector4& p, const Vector4& pn, const Vector4& r,
                                             const Vector4& rn) {
    return ComposeTransform(p, pn, EulerToMatrix(r), rn);
}

Matrix44 MqbKeyTracks::ComposeTransform(const Vector4& p, const Vector4& pn, const Matrix44& m, const Vector4& rn) {
    const Matrix44 t = MqbKeyTracksDetail::Translation({p.x + pn.x, p.y + pn.y, p.z + pn.z, 0});
    // Noise rotation acts first, about the object's own origin, then the keyed rotation. Position
    // noise is added to the translation, which comes last, so neither rotation turns it.
    return EulerToMatrix(rn).Multiply(&m).Multiply(&t);
}
