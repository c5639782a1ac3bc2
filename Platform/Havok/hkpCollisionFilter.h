// Collision filters: what decides whether two collidables, a body and a mesh piece, or a ray and
// a collidable or mesh piece may touch. The world asks its filter for every broad-phase pair, every
// query candidate and every mesh triangle a query or a contact reaches.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Havok/hkBase.h"
#include "Platform/Havok/hkpCollidable.h"
#include "Platform/Havok/hkpShape.h"

class hkpWorld;

struct hkpCollisionInput {
    float m_tolerance = 0.05f;
};

struct hkpShapeRayCastInput {
    hkVector4 m_from{};
    hkVector4 m_to{};
    uint32_t m_filterInfo = 0;
};

struct hkpWorldRayCastInput {
    hkVector4 m_from{};
    hkVector4 m_to{};
    bool m_enableShapeCollectionFilter = false;
    uint32_t m_filterInfo = 0;
    uint32_t m_userData = 0;
};

class hkpCollisionFilter : public hkReferencedObject {
public:
    enum hkpFilterType : int32_t {
        HK_FILTER_UNKNOWN = 0,
        HK_FILTER_NULL = 1,
        HK_FILTER_GROUP = 2,
        HK_FILTER_LIST = 3,
        HK_FILTER_CUSTOM = 4,
        HK_FILTER_PAIR = 5,
        HK_FILTER_CONSTRAINT = 6,
    };

    // Collidable against collidable (broad phase, query candidates).
    virtual bool isCollisionEnabled(const hkpCollidable& a, const hkpCollidable& b) const = 0;
    // Shape collection, one key: body A against the piece bKey of B's container.
    virtual bool isCollisionEnabled(const hkpCollisionInput& input, const hkpCdBody& a, const hkpCdBody& b,
                                    const hkpShapeContainer& bContainer, hkpShapeKey bKey) const = 0;
    // Shape collection, two keys.
    virtual bool isCollisionEnabled(const hkpCollisionInput& input, const hkpCdBody& collectionBodyA,
                                    const hkpCdBody& collectionBodyB, const hkpShapeContainer& containerShapeA,
                                    const hkpShapeContainer& containerShapeB, hkpShapeKey keyA,
                                    hkpShapeKey keyB) const = 0;
    // Ray against a mesh piece.
    virtual bool isCollisionEnabled(const hkpShapeRayCastInput& aInput, const hkpShapeContainer& bContainer,
                                    hkpShapeKey bKey) const = 0;
    // Ray against a collidable.
    virtual bool isCollisionEnabled(const hkpWorldRayCastInput& a, const hkpCollidable& collidableB) const = 0;

    // Called when the filter is set on a world (the constraint filter follows the world's
    // constraints from then on).
    virtual void init(hkpWorld* world) { (void)world; }

    hkpFilterType m_type = HK_FILTER_UNKNOWN;

protected:
    hkpCollisionFilter() { setOwnedByCount(true); }
};

// Lets everything collide.
class hkpNullCollisionFilter : public hkpCollisionFilter {
public:
    hkpNullCollisionFilter() { m_type = HK_FILTER_NULL; }
    bool isCollisionEnabled(const hkpCollidable&, const hkpCollidable&) const override { return true; }
    bool isCollisionEnabled(const hkpCollisionInput&, const hkpCdBody&, const hkpCdBody&, const hkpShapeContainer&,
                            hkpShapeKey) const override {
        return true;
    }
    bool isCollisionEnabled(const hkpCollisionInput&, const hkpCdBody&, const hkpCdBody&, const hkpShapeContainer&,
                            const hkpShapeContainer&, hkpShapeKey, hkpShapeKey) const override {
        return true;
    }
    bool isCollisionEnabled(const hkpShapeRayCastInput&, const hkpShapeContainer&, hkpShapeKey) const override {
        return true;
    }
    bool isCollisionEnabled(const hkpWorldRayCastInput&, const hkpCollidable&) const override { return true; }
};

// Every filter of the list must allow a pair; holds a reference to each.
class hkpCollisionFilterList : public hkpCollisionFilter {
public:
    hkpCollisionFilterList();
    ~hkpCollisionFilterList() override;
    void addCollisionFilter(hkpCollisionFilter* filter);
    void removeCollisionFilter(hkpCollisionFilter* filter);
    const std::vector<hkpCollisionFilter*>& getCollisionFilters() const { return m_filters; }

    bool isCollisionEnabled(const hkpCollidable& a, const hkpCollidable& b) const override;
    bool isCollisionEnabled(const hkpCollisionInput& input, const hkpCdBody& a, const hkpCdBody& b,
                            const hkpShapeContainer& bContainer, hkpShapeKey bKey) const override;
    bool isCollisionEnabled(const hkpCollisionInput& input, const hkpCdBody& a, const hkpCdBody& b,
                            const hkpShapeContainer& containerA, const hkpShapeContainer& containerB, hkpShapeKey keyA,
                            hkpShapeKey keyB) const override;
    bool isCollisionEnabled(const hkpShapeRayCastInput& aInput, const hkpShapeContainer& bContainer,
                            hkpShapeKey bKey) const override;
    bool isCollisionEnabled(const hkpWorldRayCastInput& a, const hkpCollidable& collidableB) const override;
    void init(hkpWorld* world) override;

private:
    std::vector<hkpCollisionFilter*> m_filters;
};

// Keeps bodies that a constraint links from colliding with each other.
class hkpConstraintCollisionFilter : public hkpNullCollisionFilter {
public:
    hkpConstraintCollisionFilter() { m_type = HK_FILTER_CONSTRAINT; }
    bool isCollisionEnabled(const hkpCollidable& a, const hkpCollidable& b) const override;
    using hkpNullCollisionFilter::isCollisionEnabled;
    void init(hkpWorld* world) override { m_world = world; }
    // Attaches to the world's constraint events (linked pairs are read from the world).
    void updateFromWorld(hkpWorld* world) { m_world = world; }

private:
    hkpWorld* m_world = nullptr;
};
