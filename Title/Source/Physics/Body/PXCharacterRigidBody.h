// The character proxy: an upright capsule the kit simulates as a character body. Before each
// world step the proxy turns its target position into a velocity (gravity, walkable slopes,
// moving platforms, never pushing other characters); after the step it reads back position,
// support, ground, platform, contact points and ground material.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Platform/Havok/hkpCharacterRigidBody.h"
#include "Platform/Havok/hkpContactListener.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXWorld.h"

namespace ZKKR {
class ZKAllocator;
}
class hkpCollidable;
class hkpRigidBody;

struct PXCharacterSetup {
    Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint32 collisionFilterInfo = 0;
    zk_float32 height = 1.7f;
    zk_float32 radius = 0.5f;
    zk_float32 maxLinearVelocity = 20.0f;
    zk_float32 gravityFactor = 1.0f;
    zk_float32 maxSlope = 0.785398f;
    zk_float32 maxForce = 0.0f;
    zk_float32 supportDistance = 0.1f;
    zk_uint32 categoryBits = 1;
};

struct PXCharacterContact {
    enum Flags : zk_uint16 { kPointKnown = 1, kWalkable = 2, kMaterialPending = 4, kMaterialFound = 8 };
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 normal{0.0f, 0.0f, 0.0f, 0.0f};
    const hkpCollidable* collidable = nullptr;
    hkpRigidBody* body = nullptr;
    zk_int32 shapeKey = -1;
    zk_uint16 flags = 0;
    zk_int16 count = 0;
    zk_uint8 material = 0;
};

// The state every character control keeps, whatever the kit body; a world entity that listens to
// its world's pre- and post-simulation while it is in one.
class PXCharacterControlBase : public PXEntity, public PXWorldPreSimulationListener, public PXWorldPostSimulationListener {
public:
    PXCharacterControlBase();
    ~PXCharacterControlBase() override;

    bool IsGround() const override { return false; }
    bool IsModelBody() const override { return false; }
    void OnAddedToWorld(PXWorld* world) override;
    void OnRemovedFromWorld(PXWorld* world) override;

    virtual void OnPreStep(PXWorld* world, zk_float32 dt, zk_float32 invDt) { (void)world, (void)dt, (void)invDt; }
    virtual void OnPostStep(PXWorld* world, zk_float32 dt, zk_float32 invDt) { (void)world, (void)dt, (void)invDt; }
    virtual Vector4 GetPosition() const = 0;
    virtual Vector4 GetRotation() const = 0;
    virtual void SetPosition(const Vector4& position) = 0;
    virtual void SetLinearVelocity(const Vector4& velocity, zk_float32 dt) = 0;

    void OnPreSimulation(PXWorld* world, zk_float32 dt, zk_float32 invDt) override;
    void OnPostSimulation(PXWorld* world, zk_float32 dt, zk_float32 invDt) override;

    // Takes effect at the next pre-simulation: driven there by velocity, or placed and stopped.
    void MoveTo(const Vector4& position);
    void WarpTo(const Vector4& position);
    // The owner of the ground body through its link; null without one.
    PXEntity* GetGroundEntity() const;

    PXCharacterSetup m_setup;
    Vector4 m_currentPosition{};
    Vector4 m_targetPosition{};
    Vector4 m_currentRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_secondRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_platformPosition{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_platformYaw{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_platformRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_platformPointVelocity{};
    Vector4 m_platformAngularVelocity{};
    hkpRigidBody* m_platformBody = nullptr;
    bool m_platformChanged = false;
    hkpRigidBody* m_groundBody = nullptr;
    zk_int32 m_groundMaterial = -1;
    hkpSurfaceInfo m_support;
    zk_int32 m_reserved0 = 0;
    Vector4 m_nearestGroundPosition{};
    Vector4 m_nearestGroundNormal{};
    zk_int32 m_nearestGroundMaterial = -1;
    zk_int32 m_reservedA = -1;
    zk_int32 m_reservedB = -1;
    Vector4 m_fallVelocity{};
    zk_float32 m_gravityFactor = 1.0f;
    zk_int32 m_gravityMode = 0;
    zk_float32 m_maxSlopeCosine = 0.0f;
    zk_float32 m_lastTimeStep = 0.0f;
    bool m_warp = false;
    bool m_standing = false;

protected:
    // Swaps a held kit body reference (either may be null).
    static void HoldBody(hkpRigidBody*& slot, hkpRigidBody* body);
};

class PXCharacterRigidBody;

// Tracks the bodies the proxy touches and the distinct contact points since the last step.
class PXCharacterRigidBodyContactListener : public hkpContactListener {
public:
    explicit PXCharacterRigidBodyContactListener(PXCharacterRigidBody* owner) : m_owner(owner) {}
    void contactPointCallback(const hkpContactPointEvent& event) override;
    void collisionAddedCallback(const hkpCollisionEvent& event) override;
    void collisionRemovedCallback(const hkpCollisionEvent& event) override;

    std::vector<PXCharacterContact> m_touching;
    std::vector<PXCharacterContact> m_points;

private:
    // The event's body that is not the proxy's, and whether the proxy owns the second body.
    hkpRigidBody* OtherBody(const hkpCollisionEvent& event, bool* proxyIsSecond) const;
    PXCharacterRigidBody* m_owner;
};

// The control over the kit's character body. Its kit body carries the link (kind 1).
class PXCharacterRigidBody : public PXCharacterControlBase {
public:
    explicit PXCharacterRigidBody(ZKKR::ZKAllocator* allocator);
    ~PXCharacterRigidBody() override;

    hkpWorldObject* GetBody() const override;
    void OnAddedToWorld(PXWorld* world) override;
    void OnRemovedFromWorld(PXWorld* world) override;
    void OnPreStep(PXWorld* world, zk_float32 dt, zk_float32 invDt) override;
    void OnPostStep(PXWorld* world, zk_float32 dt, zk_float32 invDt) override;
    // Three places ahead: this object; two: its lists and the kit objects; one: theirs.
    void PrefetchPreSimulation(int ahead) const override;
    void PrefetchPostSimulation(int ahead) const override;
    Vector4 GetPosition() const override;
    Vector4 GetRotation() const override;
    void SetPosition(const Vector4& position) override;
    void SetLinearVelocity(const Vector4& velocity, zk_float32 dt) override;

    // Copies the set-up and builds the kit body, replacing a previous one. False, with no body
    // kept, when the kit made none (no usable capsule).
    bool CreateBody(const PXCharacterSetup& setup);
    void DestroyBody();
    void SetCollisionFilterInfo(zk_uint32 filterInfo);
    void SetMaxLinearVelocity(zk_float32 metresPerSecond);

    hkpCharacterRigidBody* GetCharacterBody() const { return m_character; }
    const PXEntityLink& GetLink() const { return m_link; }
    PXCharacterRigidBodyContactListener& GetContactListener() { return m_listener; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator;
    hkpCharacterRigidBody* m_character = nullptr;
    hkpRigidBody* m_body = nullptr;  // m_character's, kept here so that fetching ahead can name it
    PXEntityLink m_link;
    PXCharacterRigidBodyContactListener m_listener;
    // The post-step's scratch: the support points and the walkable ones among them.
    std::vector<hkpCharacterRigidBodySupportPoint> m_supports;
    std::vector<PXCharacterContact> m_walkable;
};
