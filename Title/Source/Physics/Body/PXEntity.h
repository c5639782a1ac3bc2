// The base of every physics object of the game, the link through which a kit body leads back to
// it, and the single-body wrapper PXRigidBody.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

struct Matrix44;
class PXEntity;
class PXUserData;
class PXWorld;
class hkpCollidable;
class hkpRigidBody;
struct hkpRigidBodyCinfo;
class hkpShape;
class hkpWorldObject;

// Embedded in every physics object; the kit object's user-data word points at it.
struct PXEntityLink {
    // Which kind of object owns the kit body.
    enum Kind : zk_int32 {
        kRigidBody = 0,
        kCharacterRigidBody = 1,
        kModelRigidBody = 3,
        kBulletRigidBody = 4,
        kBulletPhantom = 5,
        kRagdoll = 6,
        kAabbPhantom = 7,
        kCloth = 9,
        kSimpleShapePhantom = 10,
    };
    zk_int32 kind = kRigidBody;
    PXEntity* owner = nullptr;

    // The link a kit object's user-data word holds, or null (no object, no link).
    static PXEntityLink* OfObject(const hkpWorldObject* object);
    // The link of a root collidable's owning object, or null.
    static PXEntityLink* OfCollidable(const hkpCollidable* collidable);
    // The owner behind a root collidable when its broad-phase type is an entity (kit type 1);
    // phantoms and unlinked objects give null.
    static PXEntity* EntityOfCollidable(const hkpCollidable* collidable);
};

// Knows its world and how to put its kit body into that world and take it out. PXWorld::AddEntity
// and PXWorld::RemoveEntity drive the protocol; destruction does not remove (owners remove first).
class PXEntity {
public:
    PXEntity() = default;
    PXEntity(const PXEntity&) = delete;
    PXEntity& operator=(const PXEntity&) = delete;
    virtual ~PXEntity();

    // The kit world object that represents the entity, or null.
    virtual hkpWorldObject* GetBody() const = 0;
    virtual bool IsGround() const { return true; }
    virtual bool IsModelBody() const { return false; }
    // Adds the body to the world's kit world with activation; false without a body.
    virtual bool AddBodyToWorld(PXWorld* world);
    // Removes the body from its kit world when it is in one; false without a body.
    virtual bool RemoveBodyFromWorld(PXWorld* world);
    virtual void OnAddedToWorld(PXWorld* world) { (void)world; }
    virtual void OnRemovedFromWorld(PXWorld* world) { (void)world; }

    PXUserData* GetUserData() const { return m_userData; }
    void SetUserData(PXUserData* userData) { m_userData = userData; }
    PXWorld* GetWorld() const { return m_world; }
    void SetWorld(PXWorld* world) { m_world = world; }
    bool IsAttached() const { return m_world != nullptr; }
    // Removes the entity from its world (the remove hook only when removal succeeded) and clears
    // the world field in every case.
    void Detach();
    zk_uint32 GetCategoryBits() const { return m_categoryBits; }
    void SetCategoryBits(zk_uint32 bits) { m_categoryBits = bits; }

protected:
    PXUserData* m_userData = nullptr;

private:
    PXWorld* m_world = nullptr;
    zk_uint32 m_categoryBits = 1;
};

// One kit rigid body (camera, character support bodies, simple map bodies). Holds a reference
// to the body; its user data points at the link (kind 0).
class PXRigidBody : public PXEntity {
public:
    PXRigidBody();
    ~PXRigidBody() override;

    hkpWorldObject* GetBody() const override;
    bool IsGround() const override { return m_ground; }
    // Lets derived kinds set their motion in the construction info before the body is made.
    virtual void SetupBodyInfo(hkpRigidBodyCinfo& info) { (void)info; }

    hkpRigidBody* GetRigidBody() const { return m_body; }
    const PXEntityLink& GetLink() const { return m_link; }
    void SetGround(bool ground) { m_ground = ground; }

    // Releases the previous body and makes one from the info; true when made.
    bool CreateBody(const hkpRigidBodyCinfo& info);
    // Holds the given body (or none) instead of the current one; always true.
    bool SetBody(hkpRigidBody* body);
    // A sphere of the radius at the origin, linear damping 0.4.
    bool CreateSphere(zk_float32 radius);
    // A sphere of radius w at xyz.
    bool CreateSphereAt(const Vector4& positionAndRadius);
    // A capsule from start to start + displacement in body space, linear damping 0.4; the body
    // is then placed at start + displacement / 2 (callers place it again right after).
    bool CreateCapsule(const Vector4& start, const Vector4& displacement, zk_float32 radius);
    void SetTransform(const Matrix44& transform);
    void SetPositionAndRotation(const Vector4& position, const Vector4& rotation);
    void SetPosition(const Vector4& position);
    // Written into the body without re-filtering it in its world.
    void SetCollisionFilterInfo(zk_uint32 filterInfo);
    // The motion-kind switch (PXSetMotionKind) without the critical flag.
    void SetMotionType(zk_int32 kind);
    // Clears the user data and the kit body's user data and releases the body.
    void ReleaseBody();
    // Holds a body of its own made from the shape body's set-up (its shape shared), so one shape
    // file's body can be placed for several parts; false for a null shape body.
    bool BindShapeBody(const hkpRigidBody* shapeBody);
    // The collision layer: bits 0-5 of the filter word, the rest kept (not re-filtered in a world).
    void SetLayer(zk_int32 layer);
    zk_int32 GetLayer() const;
    // Position and rotation of the matrix.
    void SetPlacement(const Matrix44& placement) { SetTransform(placement); }
    // The owner kind of the link the kit body's user data names.
    void SetBodyKind(zk_int32 kind) { m_link.kind = kind; }
    zk_int32 GetBodyKind() const { return m_link.kind; }
    // How the owner treats the body (map collision bodies use 4); kept for the owner.
    void SetBodyMode(zk_int32 mode) { m_bodyMode = mode; }
    zk_int32 GetBodyMode() const { return m_bodyMode; }

protected:
    PXEntityLink m_link;

private:
    bool CreateWithShape(hkpShape* shape);

    hkpRigidBody* m_body = nullptr;
    bool m_ground = true;
    zk_int32 m_bodyMode = 0;
};
