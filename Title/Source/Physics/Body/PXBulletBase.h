// Attack volumes and projectiles: what every such volume shares (the list of touched bodies turned
// once per frame into enter, stay and leave events) and the volume made of one or two keyframed
// kit bodies whose contacts never reach the solver.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Platform/Havok/hkpContactListener.h"
#include "Title/Source/Physics/Body/PXEntity.h"

namespace ZKKR {
class ZKAllocator;
}
class hkpRigidBody;
class hkpShape;

// A simple shape: 0 sphere, 1 capsule A-B, 2 box (half extents radius, A.x, A.y), 3 cylinder A-B.
struct PXShapeDesc {
    zk_int32 kind = 0;
    zk_float32 radius = 0.0f;
    zk_float32 pointA[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 pointB[3] = {0.0f, 0.0f, 0.0f};

    // A new kit shape (the caller owns the creation reference), or null for a kind outside 0-3.
    hkpShape* CreateShape() const;
};

struct PXBulletSetup {
    Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 rotation{0.0f, 0.0f, 0.0f, 1.0f};
    zk_uint32 filterInfo = 0;
    PXShapeDesc shape;
    zk_uint32 categoryBits = 0xFFFFFFFFu;
    zk_uint32 reportStay = 0;
    zk_uint32 unused = 0;
    zk_uint32 secondFilterInfo = 0;
    zk_uint8 hasSecondBody = 0;
};

// One touched body. The body reference is held while the contact lives.
struct PXBulletContact {
    Vector4 position;
    Vector4 firstPosition;
    Vector4 normal;
    hkpRigidBody* body;
    zk_int32 age;
    zk_int16 touchCount;
    zk_int8 countdown;
    bool positionKnown;
    bool normalKnown;
    bool entered;
    zk_int32 shapeKey;
};

struct PXBulletHitEvent {
    enum Kind : zk_int32 { kEnter = 0, kStay = 1, kLeave = 2 };
    enum Flags : zk_uint32 { kHasPosition = 1, kHasNormal = 2, kHasDisplacement = 0x20 };
    zk_int32 kind = kEnter;
    Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 normal{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 displacement{0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint32 flags = 0;
    const PXEntityLink* link = nullptr;
    PXEntityLink* otherLink = nullptr;
    zk_uint32 reserved = 0;
    const hkpCollidable* otherCollidable = nullptr;
    zk_int32 unusedIndex = -1;
    zk_int32 shapeKey = -1;
};

using PXBulletHitEventList = std::vector<PXBulletHitEvent>;

class PXBulletBase : public PXEntity {
public:
    explicit PXBulletBase(ZKKR::ZKAllocator* allocator);
    ~PXBulletBase() override;

    // Takes the set-up's category bits as the entity's and keeps the set-up.
    bool Setup(const PXBulletSetup& setup);

    // Step start = previous position; displacement = target - previous position.
    virtual void BeginStep(zk_float32 dt);
    // The event collection into the list (which may be null).
    virtual void EndStep(zk_float32 frameTime, PXBulletHitEventList* events);
    virtual void CollectEvents(zk_float32 frameTime, PXBulletHitEventList* events);
    virtual void SetTargetPosition(const Vector4& position) { (void)position; }
    virtual void SetTargetPose(const Vector4& position, const Vector4& rotation) { (void)position, (void)rotation; }
    virtual bool HasContacts() const { return !m_contacts.empty(); }
    virtual const PXEntityLink* GetLink() const = 0;
    virtual void SetShape(const PXShapeDesc& shape) { (void)shape; }

    // Contact intake: bodies whose owner shares no category bit with the volume are ignored.
    void OnCollisionAdded(hkpRigidBody* body);
    // Shape key, position and normal may each be absent (null).
    void OnContactPoint(hkpRigidBody* body, const zk_int32* shapeKey, const Vector4* position, const Vector4* normal);
    void OnCollisionRemoved(hkpRigidBody* body);

    const Vector4& GetTargetPosition() const { return m_targetPosition; }
    const Vector4& GetTargetRotation() const { return m_targetRotation; }
    const Vector4& GetPreviousPosition() const { return m_previousPosition; }
    const Vector4& GetPreviousRotation() const { return m_previousRotation; }
    const Vector4& GetStepDisplacement() const { return m_stepDisplacement; }
    const Vector4& GetStepStartPosition() const { return m_stepStartPosition; }
    const PXBulletSetup& GetSetup() const { return m_setup; }
    const ZKUT::PODVector<PXBulletContact>& GetContacts() const { return m_contacts; }

protected:
    bool Accepts(const hkpRigidBody* body) const;
    PXBulletContact* FindOrAddContact(hkpRigidBody* body, zk_int16 touchCount);
    void ReleaseContacts();

    Vector4 m_targetPosition{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_targetRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_previousPosition{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_previousRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_stepStartPosition{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_stepDisplacement{0.0f, 0.0f, 0.0f, 0.0f};
    PXBulletSetup m_setup;
    ZKUT::PODVector<PXBulletContact> m_contacts;
};

// One or two keyframed kit bodies of bullet quality, steered to the target pose every step.
class PXBulletRigidBody : public PXBulletBase, public hkpContactListener {
public:
    explicit PXBulletRigidBody(ZKKR::ZKAllocator* allocator);
    ~PXBulletRigidBody() override;

    bool Create(const PXBulletSetup& setup);

    hkpWorldObject* GetBody() const override { return nullptr; }
    bool AddBodyToWorld(PXWorld* world) override;
    bool RemoveBodyFromWorld(PXWorld* world) override;

    void BeginStep(zk_float32 dt) override;
    void EndStep(zk_float32 frameTime, PXBulletHitEventList* events) override;
    void SetTargetPosition(const Vector4& position) override { m_targetPosition = position; }
    void SetTargetPose(const Vector4& position, const Vector4& rotation) override;
    const PXEntityLink* GetLink() const override { return &m_link; }

    void contactPointCallback(const hkpContactPointEvent& event) override;
    void collisionAddedCallback(const hkpCollisionEvent& event) override;
    void collisionRemovedCallback(const hkpCollisionEvent& event) override;

    hkpRigidBody* GetMainBody() const { return m_mainBody; }
    hkpRigidBody* GetSecondBody() const { return m_secondBody; }

private:
    hkpRigidBody* MakeBody(const PXShapeDesc& shape, zk_uint32 filterInfo, const PXBulletSetup& setup);
    hkpRigidBody* OtherBody(const hkpCollisionEvent& event, zk_int32* index) const;
    void ReleaseBodies();

    PXEntityLink m_link;
    hkpRigidBody* m_mainBody = nullptr;
    hkpRigidBody* m_secondBody = nullptr;
};
