// The playback cursor of one object's key track in an Ap2 animation, and its camera variant. Time
// is in frames (30 per second). The key search moves forward from the current key, so stepping
// through a track costs O(keys passed). A cursor only reads its animation, which must outlive it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class AnimFileInfo;

// One key unpacked from any of the fifteen formats. Value indices are -1 when absent; for the
// packed formats (11 to 15) r is unused and packedRotation holds the rotation.
struct Ap2Key {
    zk_int32 frame;
    zk_int32 p, pi, po;
    zk_int32 r, ri, ro;
    zk_int32 s;
    zk_uint32 packedRotation;
};

class Ap2TodAnim {
public:
    enum Flags : zk_uint32 {
        kPositionKeyed = 1u << 0,
        kRotationKeyed = 1u << 1,
        kScaleKeyed = 1u << 2,
        kQuaternionRotation = 1u << 3,
        kPackedRotation = 1u << 4,
    };

    // An empty cursor: no track, Sample writes nothing.
    Ap2TodAnim();
    // The key track of the object of a loaded animation (an index outside it gives an empty cursor).
    Ap2TodAnim(AnimFileInfo* info, zk_int32 object);
    Ap2TodAnim(const Ap2TodAnim& other);
    Ap2TodAnim& operator=(const Ap2TodAnim& other);
    virtual ~Ap2TodAnim();

    // Moves to start frame + x.
    void Seek(float x, bool loop);
    // Moves by dx frames, wrapping inside [start, end] when looping, else stopping at either end.
    // False when the time did not change.
    bool Advance(float dx, bool loop);
    // The object's position (x, y, z, w), rotation (a quaternion, or Euler angles when the track
    // is not a quaternion track) and scale at the current time. Without a key track nothing is
    // written (false). An object whose animated flag is 0 gives its rest transform unless forced.
    bool Sample(Vector4* position, Vector4* rotation, Vector4* scale, bool force) const;
    Ap2Key GetKey(zk_int32 index) const;
    // 0 for an index outside the track.
    float GetKeyFrame(zk_int32 index) const;
    zk_int32 FindKey(float frame, zk_int32 from) const;

    bool HasTrack() const { return m_hasTrack; }
    zk_uint32 GetFlags() const { return m_flags; }
    float GetTime() const { return m_time; }
    zk_int32 GetCurrentKey() const { return m_currentKey; }
    zk_int32 GetKeyCount() const { return m_keyCount; }
    AnimFileInfo* GetInfo() const { return m_info; }
    const zk_uint8* GetObjectRecord() const { return m_record; }

    // Euler angles (radians) to the quaternion q_y · q_z · q_x.
    static Vector4 EulerToQuaternion(const Vector4& angles);
    // The 32-bit packed rotation.
    static Vector4 UnpackQuaternion(zk_uint32 packed);
    // Normalised spherical interpolation from a to b (b taken on a's side).
    static Vector4 Slerp(const Vector4& a, const Vector4& b, float u);

protected:
    void Attach(AnimFileInfo* info);
    // Component c (0 position ... 6 scale) of a value index: (x, y, z, 0), zero when absent.
    Vector4 LookupVector(zk_int32 component, zk_int32 index) const;
    // A rotation value of formats 6 to 10: (x, y, z) from the table, w completing a unit length.
    Vector4 LookupQuaternion(zk_int32 index) const;
    Vector4 KeyRotation(const Ap2Key& key) const;

    AnimFileInfo* m_info;
    const zk_uint8* m_record;
    const zk_uint8* m_keys;
    bool m_hasTrack;
    zk_int32 m_keyCount;
    zk_int32 m_keyFormat;
    zk_uint32 m_keySize;
    zk_uint32 m_flags;
    float m_time;
    zk_int32 m_startKey;
    zk_int32 m_currentKey;
    float m_currentKeyFrame;
    float m_startFrame;
    float m_endFrame;
};

// A cursor that also walks the object's camera track (16-byte records, the frame first).
class Ap2CamAnim : public Ap2TodAnim {
public:
    Ap2CamAnim();
    Ap2CamAnim(AnimFileInfo* info, zk_int32 object);
    Ap2CamAnim(const Ap2CamAnim& other) = default;
    Ap2CamAnim& operator=(const Ap2CamAnim& other) = default;

    bool HasCameraTrack() const { return m_cameraKeys != nullptr; }
    zk_int32 GetCameraKeyCount() const { return m_cameraKeyCount; }
    // The 16-byte record, null outside the track.
    const zk_uint8* GetCameraKey(zk_int32 index) const;
    zk_int32 GetCurrentCameraKey() const { return m_currentCameraKey; }

private:
    const zk_uint8* m_cameraKeys;
    zk_int32 m_cameraKeyCount;
    zk_int32 m_currentCameraKey;
    zk_int32 m_cameraWords[3];
};
