// Contact events of the world's step. After the narrow phase and before the solver, the world
// reads the library's manifolds and tells the listeners of both bodies (body A's first, then
// body B's, then the world's) about every point: new points as TYPE_EXPAND_MANIFOLD, points that
// lasted from an earlier step as TYPE_MANIFOLD (when the bodies' callback delay allows); there
// are no time-of-impact events. A listener that disables a point keeps the solver from answering
// the whole pair for this step. Pairs whose manifold appears or goes give collision-added and
// -removed callbacks; points the library adds or drops give point-added and -removed callbacks.
#pragma once

#include <cstdint>

#include "Platform/Havok/hkBase.h"
#include "Platform/Havok/hkpQuery.h"

class hkpRigidBody;

struct hkpContactPointProperties {
    enum : uint8_t { CONTACT_IS_DISABLED = 8 };
    uint8_t m_flags = 0;
    float m_friction = 0.0f;
    float m_restitution = 0.0f;
    bool isDisabled() const { return (m_flags & CONTACT_IS_DISABLED) != 0; }
    void setIsDisabled() { m_flags |= CONTACT_IS_DISABLED; }
};

struct hkpCollisionEvent {
    enum CallbackSource : int32_t { SOURCE_A = 0, SOURCE_B = 1, SOURCE_WORLD = 2 };
    CallbackSource m_source = SOURCE_WORLD;
    hkpRigidBody* m_bodies[2] = {nullptr, nullptr};
    hkpRigidBody* getBody(int32_t index) const { return m_bodies[index]; }
};

struct hkpContactPointEvent : hkpCollisionEvent {
    enum Type : int32_t { TYPE_TOI = 0, TYPE_EXPAND_MANIFOLD = 1, TYPE_MANIFOLD = 2 };
    Type m_type = TYPE_MANIFOLD;
    hkContactPoint* m_contactPoint = nullptr;
    hkpContactPointProperties* m_contactPointProperties = nullptr;
    // Velocity of A relative to B along the normal (negative while approaching).
    float m_separatingVelocity = 0.0f;
    bool m_firstCallbackForFullManifold = false;
    bool m_lastCallbackForFullManifold = false;
    // Body A's keys, then body B's: one slot per body that asks for keys in its contacts
    // (hkpEntity::getNumShapeKeysInContactPointProperties); HK_INVALID_SHAPE_KEY where unknown.
    hkpShapeKey m_shapeKeyStorage[2] = {HK_INVALID_SHAPE_KEY, HK_INVALID_SHAPE_KEY};

    // Null when the body asks for no keys.
    const hkpShapeKey* getShapeKeys(int32_t bodyIndex) const;
    float getSeparatingVelocity() const { return m_separatingVelocity; }
    bool isToi() const { return m_type == TYPE_TOI; }
};

// A point the library added to or removed from a pair's manifold.
struct hkpContactPointAddedEvent : hkpCollisionEvent {
    hkContactPoint m_contactPoint;
};
struct hkpContactPointRemovedEvent : hkpCollisionEvent {
    hkContactPoint m_contactPoint;
};

// Callbacks run on the stepping thread, inside the world's step.
class hkpContactListener {
public:
    virtual ~hkpContactListener() = default;
    virtual void contactPointCallback(const hkpContactPointEvent& event) = 0;
    virtual void collisionAddedCallback(const hkpCollisionEvent&) {}
    virtual void collisionRemovedCallback(const hkpCollisionEvent&) {}
    virtual void contactPointAddedCallback(const hkpContactPointAddedEvent&) {}
    virtual void contactPointRemovedCallback(const hkpContactPointRemovedEvent&) {}
};
