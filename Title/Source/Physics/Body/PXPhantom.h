// Phantoms of the physics layer: volumes that find what they overlap without pushing it. The
// axis-aligned box phantom answers casts against its overlaps; the bullet phantom sweeps a shape
// along the volume's motion each frame; the simple-shape phantom tells a game listener which
// entities enter and leave it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Platform/Havok/hkpEntity.h"
#include "Title/Source/Physics/Body/PXBulletBase.h"
#include "Title/Source/Physics/PXWorld.h"

namespace ZKKR {
class ZKAllocator;
}
struct Matrix44;
struct hkpRootCdPoint;
class hkpSimpleShapePhantom;

class PXPhantom : public PXEntity {
public:
    explicit PXPhantom(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~PXPhantom() override;

    hkpWorldObject* GetBody() const override { return nullptr; }
    // The kit phantom into or out of the world's kit world; false without a phantom.
    bool AddBodyToWorld(PXWorld* world) override;
    bool RemoveBodyFromWorld(PXWorld* world) override;
    virtual hkpPhantom* GetPhantom() const = 0;

protected:
    ZKKR::ZKAllocator* m_allocator;
};

// The owner attaches the kit phantom; casts run against what it overlaps.
class PXAabbPhantom : public PXPhantom, public PXWorldQueryInterface {
public:
    explicit PXAabbPhantom(ZKKR::ZKAllocator* allocator);
    ~PXAabbPhantom() override;

    hkpPhantom* GetPhantom() const override { return m_phantom; }
    // Holds the phantom (a reference is taken) and points its user data at the link.
    void SetPhantom(hkpAabbPhantom* phantom);
    const PXEntityLink& GetLink() const { return m_link; }

    void RayCast(const hkpWorldRayCastInput& input, hkpWorldRayCastOutput& output) override;
    void LinearCast(const hkpCollidable& collidable, const hkpLinearCastInput& input, hkpCdPointCollector& castCollector,
                    hkpCdPointCollector* startCollector) override;

private:
    PXEntityLink m_link;
    hkpAabbPhantom* m_phantom = nullptr;
};

// An attack or projectile volume realised by a kit shape phantom swept along its motion.
class PXBulletPhantom : public PXBulletBase {
public:
    explicit PXBulletPhantom(ZKKR::ZKAllocator* allocator);
    ~PXBulletPhantom() override;

    bool Create(const PXBulletSetup& setup);

    hkpWorldObject* GetBody() const override { return nullptr; }
    bool AddBodyToWorld(PXWorld* world) override;
    bool RemoveBodyFromWorld(PXWorld* world) override;

    // Sweeps from the previous to the target pose, then collects.
    void EndStep(zk_float32 frameTime, PXBulletHitEventList* events) override;
    // Collects, then places the phantom at the previous pose without sweeping.
    void CollectEvents(zk_float32 frameTime, PXBulletHitEventList* events) override;
    void SetTargetPosition(const Vector4& position) override { m_targetPosition = position; }
    void SetTargetPose(const Vector4& position, const Vector4& rotation) override;
    const PXEntityLink* GetLink() const override { return &m_link; }
    void SetShape(const PXShapeDesc& shape) override;

    hkpSimpleShapePhantom* GetPhantom() const { return m_phantom; }
    const PXShapeDesc& GetShapeDesc() const { return m_shape; }

    // Sweeps of about 10 degrees each from the previous to the target rotation (1 to 10; one
    // for a sphere or an unchanged rotation).
    static zk_int32 SubStepCount(zk_int32 shapeKind, const Vector4& from, const Vector4& to);

private:
    void Sweep(const Vector4& from, const Vector4& rotation, const Vector4& to);
    void TakePoint(const hkpRootCdPoint& point);
    bool InKitWorld() const;

    hkpSimpleShapePhantom* m_phantom = nullptr;
    PXShapeDesc m_shape;
    PXEntityLink m_link;
};

class PXSimpleShapePhantom;

// Told which entities enter and leave a simple-shape phantom.
class PXPhantomOverlapListener {
public:
    virtual ~PXPhantomOverlapListener() = default;
    // False keeps the entity out of the phantom (and no OnLeave follows for it).
    virtual bool OnEnter(PXSimpleShapePhantom* phantom, PXEntity* entity) {
        (void)phantom, (void)entity;
        return true;
    }
    // The entity may be null when its body no longer leads to one.
    virtual void OnLeave(PXSimpleShapePhantom* phantom, PXEntity* entity) { (void)phantom, (void)entity; }
};

// A trigger volume of a simple shape (event regions, map locations).
class PXSimpleShapePhantom : public PXPhantom, public PXWorldQueryInterface {
public:
    explicit PXSimpleShapePhantom(ZKKR::ZKAllocator* allocator);
    ~PXSimpleShapePhantom() override;

    // A phantom of the shape at the identity placement with the filter word; false when none was made.
    bool Create(const PXShapeDesc& shape, zk_uint32 filterInfo);
    void SetTransform(const Matrix44& transform);
    void SetListener(PXPhantomOverlapListener* listener) { m_listener = listener; }
    void Release();

    hkpPhantom* GetPhantom() const override;
    const PXEntityLink& GetLink() const { return m_link; }

    // Queries do nothing on this phantom.
    void RayCast(const hkpWorldRayCastInput& input, hkpWorldRayCastOutput& output) override { (void)input, (void)output; }
    void LinearCast(const hkpCollidable& collidable, const hkpLinearCastInput& input, hkpCdPointCollector& castCollector,
                    hkpCdPointCollector* startCollector) override {
        (void)collidable, (void)input, (void)castCollector, (void)startCollector;
    }

private:
    class OverlapListener : public hkpPhantomOverlapListener {
    public:
        explicit OverlapListener(PXSimpleShapePhantom* owner) : m_owner(owner) {}
        void collidableAddedCallback(const hkpCollidableAddedEvent& event) override;
        void collidableRemovedCallback(const hkpCollidableRemovedEvent& event) override;

    private:
        PXSimpleShapePhantom* m_owner;
    };

    hkpSimpleShapePhantom* m_phantom = nullptr;
    PXEntityLink m_link;
    PXPhantomOverlapListener* m_listener = nullptr;
    OverlapListener m_overlapListener{this};
};
