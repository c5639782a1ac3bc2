// Bodies the game moves rather than the simulation: a keyframed body is given, before each step,
// exactly the velocities that bring it to its target within the step (so it still pushes and
// reports contacts on the way); a fixed body never moves. Also the switch between dynamic,
// keyframed and fixed behaviour that every rigid body offers.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXWorld.h"

class hkpRigidBody;

// Kinds 0 dynamic (quality critical with the flag, else moving), 1 dynamic debris, 2 keyframed
// with bullet quality, 3 keyframed, 4 fixed; other kinds change nothing. The motion type changes
// with activation and a full re-filter; the collidable quality is written afterwards.
void PXSetMotionKind(hkpRigidBody* body, zk_int32 kind, bool critical);

namespace PXKeyframing {
// The steering velocities towards a target within one step of 1 / invDt: linear (target -
// position) * invDt; angular 2 * vector part of (target * conj(rotation)) * invDt, negated when
// the quaternions' four-component dot product is negative, so the body turns the short way.
Vector4 LinearVelocity(const Vector4& position, const Vector4& target, zk_float32 invDt);
Vector4 AngularVelocity(const Vector4& rotation, const Vector4& target, zk_float32 invDt);
// Activates the body, sets the linear velocity, activates again, sets the angular velocity.
void ApplyVelocities(hkpRigidBody* body, const Vector4& linear, const Vector4& angular);
}  // namespace PXKeyframing

// One keyframed body. The owner writes a target and its flag bit each frame; each step consumes
// the bits, and a body without a new target stops.
class PXKeyframedRigidBody : public PXRigidBody, public PXWorldPreSimulationListener {
public:
    enum RequestFlags : zk_int32 { kTargetPosition = 1, kTargetRotation = 2 };

    PXKeyframedRigidBody();
    ~PXKeyframedRigidBody() override;

    // Keyframed motion type (4), keyframed quality (1).
    void SetupBodyInfo(hkpRigidBodyCinfo& info) override;
    void OnAddedToWorld(PXWorld* world) override;
    void OnRemovedFromWorld(PXWorld* world) override;
    void OnPreSimulation(PXWorld* world, zk_float32 dt, zk_float32 invDt) override;

    void SetTargetPosition(const Vector4& position);
    void SetTargetRotation(const Vector4& rotation);
    const Vector4& GetTargetPosition() const { return m_targetPosition; }
    const Vector4& GetTargetRotation() const { return m_targetRotation; }
    zk_int32 GetRequestFlags() const { return m_requestFlags; }

private:
    Vector4 m_targetPosition{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_targetRotation{0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 m_requestFlags = 0;
};

// A body that never moves: fixed motion type (5), fixed quality (0).
class PXFixedRigidBody : public PXRigidBody {
public:
    PXFixedRigidBody();
    ~PXFixedRigidBody() override;
    void SetupBodyInfo(hkpRigidBodyCinfo& info) override;
};
