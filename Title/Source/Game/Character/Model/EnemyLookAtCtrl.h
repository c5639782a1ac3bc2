// Where an enemy's head looks. Each frame it takes the wanted look vector from the eye (the lock
// target's lock-on point, led during an attack by the target character's sideways and vertical
// velocity times the status record's step move value, or the default look point), accepts a target only inside the yaw and
// pitch ranges, clamps the vector to the vertical and horizontal limits, turns the current look
// direction towards it at limited speeds (slower within 20 degrees vertically and 50 degrees
// horizontally of the goal) and publishes the target point 10 units along the look direction and
// the direction itself; the status record's look-at byte says whether the target is looked at.
//
// Local space (+z forward, +y up), radians. The limits come each frame from the common row
// (words 111-119, or 120-128 while a shot byte is set during an attack); the look direction is
// the only state that moves gradually. The eye is dummy polygon 7 of the model (its height, and
// its forward offset when the row asks); a model without one looks from height 0. Update is O(1).
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Model/ChrLookAtCtrl.h"

struct Matrix44;

class EnemyLookAtCtrl : public ChrLookAtCtrl {
public:
    static constexpr zk_int32 kEyeDummyPoly = 7;
    static constexpr zk_float32 kLookDistance = 10.0f;
    // Turns reach full speed this far (radians) from their goal.
    static constexpr zk_float32 kPitchRampAngle = 0.34906585f;  // 20 degrees
    static constexpr zk_float32 kYawRampAngle = 0.87266463f;    // 50 degrees

    EnemyLookAtCtrl() = default;
    ~EnemyLookAtCtrl() override;

    // Looks up the eye (dummy polygon 7), then the base's attach.
    bool Attach(CharacterCtrl* owner) override;
    // The parameters, then the look step.
    void Update(zk_float32 frameTime) override;
    // The four steps: wanted vector, vertical, horizontal, publish.
    void UpdateLookPoint(zk_float32 frameTime) override;
    void LoadParameters();

    // 0 at 0, angle / ramp below the ramp, 1 beyond; the angle is wrapped into [-pi, pi] first.
    static zk_float32 Ramp(zk_float32 angle, zk_float32 rampAngle);
    // Into [-pi, pi].
    static zk_float32 Wrap(zk_float32 angle);

    // The published target point (also seeded from the animation network's initial target).
    void SetTargetPoint(const Vector4& point) { m_targetPoint = point; }
    const Vector4& GetOrigin() const { return m_origin; }
    const Vector4& GetCurrentDirection() const { return m_currentDirection; }
    void SetCurrentDirection(const Vector4& direction) { m_currentDirection = direction; }
    const Vector4& GetWanted() const { return m_wanted; }
    bool HasEye() const { return m_hasEye; }
    bool IsInRange() const { return m_inRange; }

    zk_float32 yawMin = 0.0f;
    zk_float32 yawMax = 0.0f;
    zk_float32 pitchMax = 0.0f;
    zk_float32 pitchMin = 0.0f;
    zk_float32 yawRange = 0.0f;
    zk_float32 pitchRange = 0.0f;
    zk_float32 yawSpeed = 0.0f;
    zk_float32 pitchSpeed = 0.0f;
    bool useForwardOffset = false;

private:
    // The eye in local space: (0, height, forward or 0, 1); height 0 without the dummy polygon.
    Vector4 ComputeOrigin() const;
    // What the aim point is led by: during an attack (the attack-event word set) with a positive
    // step move value and a character target with a physical proxy, the local x and y of its
    // velocity times that value; zero otherwise.
    Vector4 LeadOffset(const Matrix44& inverse) const;

    Vector4 m_origin{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_currentDirection{0.0f, 0.0f, 1.0f, 0.0f};
    Vector4 m_wanted{0.0f, 0.0f, 1.0f, 0.0f};
    bool m_hasEye = false;
    bool m_inRange = false;
};
