// The motion a bullet moves through: the transform that the bullet, its hit and its effects follow,
// with the operations a bullet uses without knowing whether it flies (a shot motion) or rides on
// an attachment point (an attached motion). The set-up records the bullet fills for each kind
// are here too.
//
// Contract: plain data and O(1) operations without allocation; main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class GameEntity;

// What an attached motion is set up from.
struct BulletAttachMotionSetup {
    Matrix44 startTransform = Matrix44::Identity();
    GameEntityHandle attachEntity;
    zk_int32 attachmentIndex = -1;
    zk_int32 attachmentPart = -1;
    zk_int32 attachmentPointId = 0;
    zk_uint32 targetId = 0;
};

// What a shot motion is set up from.
struct BulletShotMotionSetup {
    Matrix44 startTransform = Matrix44::Identity();
    // The bullet row (not owned); null for none.
    const void* bulletRow = nullptr;
    // The homing target (a target id of the target manager); 0 for none.
    zk_uint32 targetId = 0;
    // Largest target distance at which homing goes on; negative for no limit.
    zk_float32 homingRange = -1.0f;
    // The launch speed is the row's initial speed times this.
    zk_float32 speedScale = 1.0f;
    // Gravity starts after the row's delay times this.
    zk_float32 gravityStartScale = 1.0f;
    // The damage row that gives the hit sphere.
    zk_int32 damageParamId = 0;
};

class BulletMotionBase {
public:
    BulletMotionBase() = default;
    BulletMotionBase(const BulletMotionBase&) = delete;
    BulletMotionBase& operator=(const BulletMotionBase&) = delete;
    virtual ~BulletMotionBase();
    virtual void Release() {}
    virtual void Update(zk_float32 frameTime) { (void)frameTime; }
    virtual void Reset() {}
    // The target id the motion homes on; 0 for none.
    virtual zk_uint32 GetTargetHandle() const { return 0; }
    virtual void SetTarget(GameEntity* entity) { (void)entity; }
    virtual Vector4 GetVelocity() const { return Vector4{0.0f, 0.0f, 0.0f, 0.0f}; }
    virtual void SetVelocity(const Vector4& velocity) { (void)velocity; }

    // The translation row and the position become the point (w 1).
    void MoveTo(const Vector4& point);
    // The four rows become the record's, the position its translation and the orientation the
    // unit quaternion of its axes.
    void SetTransform(const Matrix44& transform);
    // The unit quaternion of the current axes.
    Vector4 GetOrientation() const;
    // Turns the axes by the shortest rotation that brings the z axis onto the normalised
    // direction; the position stays. Nothing turns when they already agree (cosine above
    // 0.99999); nearly opposite ones (below -0.99999) take a half turn about z x (0, 1, 0), or
    // z x (0, 0, 1) when that is too short to normalise.
    void TurnTo(const Vector4& direction);

    const Matrix44& GetTransform() const { return m_transform; }
    const Vector4& GetPosition() const { return m_position; }
    // The orientation kept by SetTransform and TurnTo (zero until either ran).
    const Vector4& GetStoredOrientation() const { return m_orientation; }

protected:
    Matrix44 m_transform = Matrix44::Identity();
    Vector4 m_position{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_orientation{0.0f, 0.0f, 0.0f, 0.0f};
};

// v (x, y, z) turned by the unit quaternion q; w is kept.
Vector4 RotateByQuaternion(const Vector4& q, const Vector4& v);
// The rigid transform of a unit quaternion and a position (w 1).
Matrix44 MakeRigidTransform(const Vector4& q, const Vector4& position);
// The unit quaternion of the shortest rotation that brings the unit vector from onto the unit
// vector to: none needed (the identity) when their cosine is above 0.99999; a half turn about
// from x (0, 1, 0), or from x (0, 0, 1) when that is shorter than 1.1920929e-7, when it is below
// -0.99999. False, q untouched, when to is zero or not finite.
bool ShortestRotation(const Vector4& from, const Vector4& to, Vector4* q);
