#pragma once
// Evaluates the keyed curves of one track's key block at a frame: transform and target keys
// (translation, rotation, scale), float keys and noise channels, with cubic Hermite segments
// between the keys on either side of the frame. Also the matrix and angle conventions the cut
// evaluator uses: 4 x 4 row-major matrices for row vectors (p · M, row 3 the translation) and
// Euler angles whose matrix is Rx(x) · Rz(z) · Ry(y).
//
// Pure computation over an opened file; each key search is linear from the first key, and no
// evaluation allocates.
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Demo/MqbReader.h"

namespace MovieSequencer {
// Which key array of a block a transform evaluation reads.
class IMQBTransformKey {
public:
    virtual zk_int32 GetKeyCount() const = 0;
    virtual const MqbTransformKey* GetKey(const MqbKeyBlock* block, zk_int32 index) const = 0;

protected:
    ~IMQBTransformKey() = default;
};
}  // namespace MovieSequencer

// A block's position, rotation and scale keys (or its target keys): the key array is found once,
// keys are then indexed directly; another block's keys are asked of the reader.
class TransformKeyProvider : public MovieSequencer::IMQBTransformKey {
public:
    TransformKeyProvider(const MqbReader& reader, const MqbKeyBlock* block)
        : TransformKeyProvider(reader, block, &MqbReader::GetTransformKey,
                               block != nullptr ? block->TransformKeyCount() : 0) {}
    zk_int32 GetKeyCount() const override { return m_count; }
    const MqbTransformKey* GetKey(const MqbKeyBlock* block, zk_int32 index) const override {
        if (block != m_block) return (m_reader.*m_getKey)(block, index);
        if (index < 0 || index >= m_count) return nullptr;
        return reinterpret_cast<const MqbTransformKey*>(m_first + static_cast<zk_size_t>(index) * m_size);
    }

protected:
    using KeyGetter = const MqbTransformKey* (MqbReader::*)(const MqbKeyBlock*, zk_int32) const;
    TransformKeyProvider(const MqbReader& reader, const MqbKeyBlock* block, KeyGetter getKey, zk_int32 count)
        : m_reader(reader),
          m_block(block),
          m_getKey(getKey),
          m_count(count),
          m_first(count > 0 ? reinterpret_cast<const zk_uint8*>((reader.*getKey)(block, 0)) : nullptr),
          m_size(reader.GetTransformKeySize()) {}

private:
    const MqbReader& m_reader;
    const MqbKeyBlock* m_block;
    KeyGetter m_getKey;
    zk_int32 m_count;
    const zk_uint8* m_first;
    zk_uint32 m_size;
};

class TargetTransformKeyProvider : public TransformKeyProvider {
public:
    TargetTransformKeyProvider(const MqbReader& reader, const MqbKeyBlock* block)
        : TransformKeyProvider(reader, block, &MqbReader::GetTargetKey,
                               block != nullptr ? block->TargetKeyCount() : 0) {}
};

// What the cut evaluator's samplers fill. The camera samplers use floatValue; the resource
// samplers localFrame. Vectors use x, y, z (w is 0).
struct MqbTransformSample {
    Vector4 position;
    Vector4 positionNoise;
    Vector4 rotation;
    Vector4 rotationNoise;
    Vector4 scale;
    float floatValue;
    const MqbTrack* track;
    float localFrame;

    MqbTransformSample() { Reset(); }
    void Reset() {
        position = positionNoise = rotation = rotationNoise = {0, 0, 0, 0};
        scale = {1, 1, 1, 0};
        floatValue = 0;
        track = nullptr;
        localFrame = 0;
    }
};

class MqbKeyTracks {
public:
    explicit MqbKeyTracks(const MqbReader& reader) : m_reader(reader) {}

    static float HermiteInterpolate(float p0, float p1, float m0, float m1, float s);

    bool EvaluateTransformKeys(const MqbKeyBlock* block, float frame, const MovieSequencer::IMQBTransformKey& provider,
                               Vector4* translation, Vector4* rotation, Vector4* scale) const;
    bool EvaluateTransformKeysMatrix(const MqbKeyBlock* block, float frame,
                                     const MovieSequencer::IMQBTransformKey& provider, Vector4* translation,
                                     Matrix44* rotation, Vector4* scale) const;
    bool EvaluateFloatKeys(const MqbKeyBlock* block, float frame, float* value) const;
    bool EvaluateNoiseAmplitude(const MqbKeyBlock* block, float frame, zk_int32 kind, zk_int32 channel,
                                Vector4* amplitude) const;
    bool EvaluateNoise(const MqbKeyBlock* block, float frame, zk_int32 kind, zk_int32 channel, Vector4* noise) const;
    bool EvaluateTransformNoise(const MqbKeyBlock* block, float frame, Vector4* positionNoise,
                                Vector4* rotationNoise) const;
    bool EvaluateTargetNoise(const MqbKeyBlock* block, float frame, Vector4* kind2, Vector4* kind3) const;

    // Not normalised again; the shorter way round, linear weights when nearly equal.
    static Vector4* SlerpQuaternion(Vector4* out, const Vector4& a, const Vector4& b, float t);
    // R(x, y, z) = Rx(x) · Rz(z) · Ry(y).
    static Matrix44 EulerToMatrix(const Vector4& angles);
    // The inverse of EulerToMatrix for x, y in (-pi, pi] and z strictly inside (-pi/2, pi/2).
    static Vector4 MatrixToEuler(const Matrix44& m);
    static Matrix44 QuaternionToMatrix(const Vector4& q);
    // R(rn) · R(r) · T(p + pn).
    static Matrix44 ComposeEulerTransform(const Vector4& p, const Vector4& pn, const Vector4& r, const Vector4& rn);
    // R(rn) · M · T(p + pn).
    static Matrix44 ComposeTransform(const Vector4& p, const Vector4& pn, const Matrix44& m, const Vector4& rn);

private:
    bool EvaluateTransform(const MqbKeyBlock* block, float frame, const MovieSequencer::IMQBTransformKey& provider,
                           Vector4* translation, Vector4* euler, Matrix44* matrix, Vector4* scale) const;

    const MqbReader& m_reader;
};
