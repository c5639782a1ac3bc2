// Collision bodies as queries and filters see them: a cd body is a shape with its key and its
// parent; a collidable is a root cd body with an owner, a filter word and a broad-phase type.
#pragma once

#include <cstdint>

#include "Platform/Havok/hkBase.h"
#include "Platform/Havok/hkpShape.h"

class hkpWorldObject;
class btCollisionObject;

class hkpCdBody {
public:
    hkpCdBody(const hkpShape* shape, const hkTransform* transform, const hkpCdBody* parent = nullptr,
              hkpShapeKey key = HK_INVALID_SHAPE_KEY)
        : m_shape(shape), m_transform(transform), m_parent(parent), m_shapeKey(key) {}

    const hkpShape* getShape() const { return m_shape; }
    const hkTransform* getTransform() const { return m_transform; }
    const hkpCdBody* getParent() const { return m_parent; }
    // The key of this body within its parent's shape (invalid at the root).
    hkpShapeKey getShapeKey() const { return m_shapeKey; }
    const class hkpCollidable* getRootCollidable() const;

protected:
    const hkpShape* m_shape;
    const hkTransform* m_transform;
    const hkpCdBody* m_parent;
    hkpShapeKey m_shapeKey;
};

class hkpCollidable : public hkpCdBody {
public:
    enum BroadPhaseType : int32_t {
        BROAD_PHASE_INVALID = 0,
        BROAD_PHASE_ENTITY = 1,
        BROAD_PHASE_PHANTOM = 2,
        BROAD_PHASE_BORDER = 3,
    };

    // A free collidable (a query shape): no owner, invalid broad-phase type.
    hkpCollidable(const hkpShape* shape, const hkTransform* transform) : hkpCdBody(shape, transform) {}

    hkpWorldObject* getOwner() const { return m_owner; }
    BroadPhaseType getType() const { return m_type; }
    uint32_t getCollisionFilterInfo() const { return m_collisionFilterInfo; }
    void setCollisionFilterInfo(uint32_t info) { m_collisionFilterInfo = info; }
    // The collidable quality (hkpCollidableQualityType); invalid (-1) until set.
    int8_t getQualityType() const { return m_qualityType; }
    void setQualityType(int8_t type) { m_qualityType = type; }
    float getAllowedPenetrationDepth() const { return m_allowedPenetrationDepth; }
    void setAllowedPenetrationDepth(float depth) { m_allowedPenetrationDepth = depth; }

    // Set by the world objects that own a collidable.
    void setOwner(hkpWorldObject* owner, BroadPhaseType type) { m_owner = owner; m_type = type; }
    void setShape(const hkpShape* shape) { m_shape = shape; }
    void setTransform(const hkTransform* transform) { m_transform = transform; }
    // The library object that stands for the collidable in a world, or null.
    btCollisionObject* getBulletObject() const { return m_bulletObject; }
    void setBulletObject(btCollisionObject* object) { m_bulletObject = object; }

private:
    hkpWorldObject* m_owner = nullptr;
    BroadPhaseType m_type = BROAD_PHASE_INVALID;
    uint32_t m_collisionFilterInfo = 0;
    float m_allowedPenetrationDepth = -1.0f;
    int8_t m_qualityType = -1;
    btCollisionObject* m_bulletObject = nullptr;
};
