// The physics tools that keep cameras out of the world's geometry. CameraRigidBody is a sphere
// body that follows a moving camera by velocity: fixed and keyframed bodies stop it, contacts with
// other bodies are disabled and replaced by a bounded push, so an owner can tell a blocked path by
// comparing where the body got to with where the camera went. CameraCollisionProbe casts spheres
// through the world with the camera collision filter. Main thread only, except the contact
// callback, which runs inside the physics step and touches only its event and the camera body.
#pragma once

#include "Platform/Havok/hkpContactListener.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/Body/PXPhantom.h"
#include "Title/Source/Physics/PXWorld.h"

class PXCollisionCollector;

class CameraRigidBody : public PXRigidBody, public hkpContactListener {
public:
    // The camera collision layer.
    static constexpr zk_uint32 kFilterInfo = 28;
    static constexpr zk_float32 kAngularDamping = 100.0f;

    CameraRigidBody() = default;
    ~CameraRigidBody() override;

    // The camera body's settings over the kit's: camera filter, no gravity, no bounce, heavy
    // angular damping, sphere inertia and moving quality.
    void SetupBodyInfo(hkpRigidBodyCinfo& info) override;
    // A sphere of the radius at the position, listening to its own contacts and put into the game
    // manager's physics world when there is one (else it never moves). Always true.
    bool Create(zk_float32 radius, const Vector4& position);
    // Out of its world, its listener removed, the body released.
    void Release();
    Vector4 GetPosition() const;
    // Wakes the body and sets its velocity; nothing without a physics world.
    void SetLinearVelocity(const Vector4& velocity);
    zk_float32 GetRadius() const { return m_radius; }

    // Lets fixed and keyframed bodies stop the camera; a contact with any other body is disabled
    // and, when the push it would give is shorter than the radius, applied as an impulse.
    void contactPointCallback(const hkpContactPointEvent& event) override;
    // The push a contact gives the camera body: the normal times d (the distance when positive,
    // else radius - distance), negated when the camera is the event's second body.
    static Vector4 PushOfContact(const hkContactPoint& point, zk_float32 radius, bool cameraIsFirst);

private:
    zk_float32 m_radius = 0.0f;
};

// Wakes the kit body and sets its linear velocity.
void PXSetBodyLinearVelocity(hkpRigidBody* body, const Vector4& velocity);

class CameraCollisionProbe {
public:
    explicit CameraCollisionProbe(ZKKR::ZKAllocator* allocator);

    // The phantom's region of the segment; the phantom is not in a world, so no query changes.
    void SetSegment(const Vector4& from, const Vector4& to, zk_float32 radius);
    // Casts the sphere with the camera filter into the collector (whose modes pick all, the
    // closest or the first hit); true when it then holds a hit, false without a physics world.
    bool CastSphere(const PXSphereCastInput::Source& cast, PXCollisionCollector& collector);

    zk_uint32 GetFilterInfo() const { return m_filterInfo; }
    const Vector4& GetStart() const { return m_start; }
    const Vector4& GetScale() const { return m_scale; }
    const Vector4& GetDisplacement() const { return m_displacement; }
    const Vector4& GetHalfSize() const { return m_halfSize; }

private:
    zk_uint32 m_filterInfo = CameraRigidBody::kFilterInfo;
    PXAabbPhantom m_phantom;
    Vector4 m_start{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_scale{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_displacement{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_halfSize{0.0f, 0.0f, 0.0f, 0.0f};
};
