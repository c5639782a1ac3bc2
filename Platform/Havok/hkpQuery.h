// Query records of the world: ray-cast outputs and collectors, linear-cast inputs, contact points
// and the point collectors the linear casts fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Havok/hkBase.h"
#include "Platform/Havok/hkpCollidable.h"
#include "Platform/Havok/hkpCollisionFilter.h"

constexpr float HK_REAL_MAX = 3.40282e38f;

// Position and separating normal; the normal's w is the signed distance (for a cast point, the
// fraction along the cast).
struct hkContactPoint {
    hkVector4 m_position{};
    hkVector4 m_separatingNormal{};
    float getDistance() const { return m_separatingNormal.w; }
};

// A point as the query reports it: the contact and the cd bodies at the leaves.
struct hkpCdPoint {
    hkContactPoint m_contact;
    const hkpCdBody* m_cdBodyA = nullptr;
    const hkpCdBody* m_cdBodyB = nullptr;
    const hkContactPoint& getContact() const { return m_contact; }
};

// A point kept by the kit's collectors: the contact, the root collidables and the leaf keys.
struct hkpRootCdPoint {
    hkContactPoint m_contact;
    const hkpCollidable* m_rootCollidableA = nullptr;
    hkpShapeKey m_shapeKeyA = HK_INVALID_SHAPE_KEY;
    const hkpCollidable* m_rootCollidableB = nullptr;
    hkpShapeKey m_shapeKeyB = HK_INVALID_SHAPE_KEY;

    // Fills the record from a cd point: walks each body's chain to its root, keeps the leaf keys.
    static hkpRootCdPoint fromCdPoint(const hkpCdPoint& point);
};

class hkpCdPointCollector {
public:
    virtual ~hkpCdPointCollector() = default;
    virtual void addCdPoint(const hkpCdPoint& point) = 0;
    virtual void reset() { m_earlyOutDistance = HK_REAL_MAX; }
    // The query stops reporting points farther than this.
    float getEarlyOutDistance() const { return m_earlyOutDistance; }

    float m_earlyOutDistance = HK_REAL_MAX;
};

// The points a collector holds, in order; valid until the collector changes.
struct hkpRootCdPointRange {
    const hkpRootCdPoint* m_first = nullptr;
    int32_t m_count = 0;
    const hkpRootCdPoint* begin() const { return m_first; }
    const hkpRootCdPoint* end() const { return m_first + m_count; }
    size_t size() const { return static_cast<size_t>(m_count); }
    bool empty() const { return m_count == 0; }
    const hkpRootCdPoint& operator[](size_t i) const { return m_first[i]; }
};

// Keeps every point. The first kInlineHits live in the collector itself, so a query that finds
// few points (nearly every one) asks the heap for nothing; more move to a growing list.
class hkpAllCdPointCollector : public hkpCdPointCollector {
public:
    static constexpr int32_t kInlineHits = 8;
    hkpAllCdPointCollector() = default;
    void addCdPoint(const hkpCdPoint& point) override;
    void reset() override;
    int32_t getNumHits() const { return m_count; }
    hkpRootCdPointRange getHits() const { return {data(), m_count}; }
    bool hasHit() const { return m_count > 0; }
    // Nearest (smallest distance word) first, ties in arrival order.
    void sortHits();

private:
    hkpRootCdPoint* data() { return m_count > kInlineHits ? m_overflow.data() : m_inline; }
    const hkpRootCdPoint* data() const { return m_count > kInlineHits ? m_overflow.data() : m_inline; }
    hkpRootCdPoint m_inline[kInlineHits];
    std::vector<hkpRootCdPoint> m_overflow;  // every point once there are more than kInlineHits
    int32_t m_count = 0;
};

// Keeps the nearest point and lowers its early-out to it.
class hkpClosestCdPointCollector : public hkpCdPointCollector {
public:
    void addCdPoint(const hkpCdPoint& point) override;
    void reset() override;
    bool hasHit() const { return m_hasHit; }
    const hkpRootCdPoint& getHit() const { return m_hit; }

private:
    hkpRootCdPoint m_hit;
    bool m_hasHit = false;
};

struct hkpLinearCastInput {
    hkVector4 m_to{};
    float m_maxExtraPenetration = 1.1920929e-7f;
    float m_startPointTolerance = 1.1920929e-7f;
};

struct hkpShapeRayCastCollectorOutput {
    hkVector4 m_normal{};
    float m_hitFraction = 1.0f;
    int32_t m_extraInfo = -1;
};

constexpr int32_t hkpShapeRayCastOutputMaxHierarchyDepth = 8;

struct hkpWorldRayCastOutput {
    hkVector4 m_normal{};
    float m_hitFraction = 1.0f;
    int32_t m_extraInfo = -1;
    hkpShapeKey m_shapeKeys[hkpShapeRayCastOutputMaxHierarchyDepth] = {
        HK_INVALID_SHAPE_KEY, HK_INVALID_SHAPE_KEY, HK_INVALID_SHAPE_KEY, HK_INVALID_SHAPE_KEY,
        HK_INVALID_SHAPE_KEY, HK_INVALID_SHAPE_KEY, HK_INVALID_SHAPE_KEY, HK_INVALID_SHAPE_KEY};
    int32_t m_shapeKeyIndex = 0;
    const hkpCollidable* m_rootCollidable = nullptr;

    bool hasHit() const { return m_rootCollidable != nullptr; }
    void reset() { *this = hkpWorldRayCastOutput(); }
};

// Receives every ray hit; lowering m_earlyOutHitFraction cuts the ray short.
class hkpRayHitCollector {
public:
    virtual ~hkpRayHitCollector() = default;
    // cdBody is the leaf that was hit (its key is the mesh piece's key, its root the collidable).
    virtual void addRayHit(const hkpCdBody& cdBody, const hkpShapeRayCastCollectorOutput& hitInfo) = 0;
    virtual void reset() { m_earlyOutHitFraction = 1.0f; }
    float m_earlyOutHitFraction = 1.0f;
};
