// Filter lists, the constraint filter, cd-body roots, transforms and the kit's point collectors.
#include "Platform/Havok/hkpCollisionFilter.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <algorithm>
#include <cmath>

#include "Platform/Havok/hkpQuery.h"
#include "Platform/Havok/hkpWorld.h"

// The quaternion is normalized first, so (0, 0, 0, 2) gives the same rotation as (0, 0, 0, 1). A
// zero quaternion has no direction to normalize and becomes the identity instead of dividing by
// zero.
hkTransform hkTransform::fromQuaternion(const hkQuaternion& q, const hkVector4& translation) {
    float x = q.m_vec.x, y = q.m_vec.y, z = q.m_vec.z, w = q.m_vec.w;
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n > 0.0f) {
        x /= n;
        y /= n;
        z /= n;
        w /= n;
    } else {
        w = 1.0f;
    }
    hkTransform t;
    // Each m_rotation entry is a column, the image of one axis. A quarter turn about z has z = w =
    // 0.7071, so column 0 becomes (0, 1, 0) and column 1 becomes (-1, 0, 0): x turns onto y.
    t.m_rotation[0] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0};
    t.m_rotation[1] = {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0};
    t.m_rotation[2] = {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0};
    t.m_translation = {translation.x, translation.y, translation.z, 0};
    return t;
}

// Expects orthonormal columns, since scale would skew the square roots. The result may be the
// negative of the quaternion given to fromQuaternion; both stand for the same rotation.
hkQuaternion hkTransform::getRotationQuaternion() const {
    // Columns c0, c1, c2; element (row r, column c) = m_rotation[c] component r.
    const float m00 = m_rotation[0].x, m11 = m_rotation[1].y, m22 = m_rotation[2].z;
    const float m21 = m_rotation[1].z, m12 = m_rotation[2].y;
    const float m02 = m_rotation[2].x, m20 = m_rotation[0].z;
    const float m10 = m_rotation[0].y, m01 = m_rotation[1].x;
    hkQuaternion q;
    const float trace = m00 + m11 + m22;
    // For a rotation the trace is 4w² - 1, so a positive one keeps the divisor s = 4w above 2.
    // Otherwise w may be near zero, and the branches below divide by the component with the
    // largest diagonal entry instead. A half turn about x has diagonal (1, -1, -1) and trace -1,
    // giving s = 4, x = 1 and w = 0.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.m_vec = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q.m_vec = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q.m_vec = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q.m_vec = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q;
}

// Climbs the parent links to the body that has none. The cast is unchecked, so the outermost body
// of every chain must really be an hkpCollidable.
const hkpCollidable* hkpCdBody::getRootCollidable() const {
    const hkpCdBody* body = this;
    while (body->m_parent != nullptr) body = body->m_parent;
    return static_cast<const hkpCollidable*>(body);
}

hkpCollisionFilterList::hkpCollisionFilterList() { m_type = HK_FILTER_LIST; }

hkpCollisionFilterList::~hkpCollisionFilterList() {
    for (hkpCollisionFilter* filter : m_filters) filter->removeReference();
}

// The list owns one reference per entry. A filter added twice is held, asked and released twice.
void hkpCollisionFilterList::addCollisionFilter(hkpCollisionFilter* filter) {
    if (filter == nullptr) return;
    filter->addReference();
    m_filters.push_back(filter);
}

void hkpCollisionFilterList::removeCollisionFilter(hkpCollisionFilter* filter) {
    auto it = std::find(m_filters.begin(), m_filters.end(), filter);
    if (it == m_filters.end()) return;
    // Only the first matching entry goes. It leaves the list before its reference is dropped,
    // because that reference may be the last one.
    m_filters.erase(it);
    filter->removeReference();
}

// Filters are asked in the order they were added, and the first refusal ends the search. An empty
// list lets everything collide; the overloads below follow the same rule.
bool hkpCollisionFilterList::isCollisionEnabled(const hkpCollidable& a, const hkpCollidable& b) const {
    for (const hkpCollisionFilter* f : m_filters)
        if (!f->isCollisionEnabled(a, b)) return false;
    return true;
}

bool hkpCollisionFilterList::isCollisionEnabled(const hkpCollisionInput& input, const hkpCdBody& a, const hkpCdBody& b,
                                                const hkpShapeContainer& bContainer, hkpShapeKey bKey) const {
    for (const hkpCollisionFilter* f : m_filters)
        if (!f->isCollisionEnabled(input, a, b, bContainer, bKey)) return false;
    return true;
}

bool hkpCollisionFilterList::isCollisionEnabled(const hkpCollisionInput& input, const hkpCdBody& a, const hkpCdBody& b,
                                                const hkpShapeContainer& containerA, const hkpShapeContainer& containerB,
                                                hkpShapeKey keyA, hkpShapeKey keyB) const {
    for (const hkpCollisionFilter* f : m_filters)
        if (!f->isCollisionEnabled(input, a, b, containerA, containerB, keyA, keyB)) return false;
    return true;
}

bool hkpCollisionFilterList::isCollisionEnabled(const hkpShapeRayCastInput& aInput, const hkpShapeContainer& bContainer,
                                                hkpShapeKey bKey) const {
    for (const hkpCollisionFilter* f : m_filters)
        if (!f->isCollisionEnabled(aInput, bContainer, bKey)) return false;
    return true;
}

bool hkpCollisionFilterList::isCollisionEnabled(const hkpWorldRayCastInput& a, const hkpCollidable& collidableB) const {
    for (const hkpCollisionFilter* f : m_filters)
        if (!f->isCollisionEnabled(a, collidableB)) return false;
    return true;
}

// Reaches only the filters in the list at this moment; one added later is not initialized from
// here.
void hkpCollisionFilterList::init(hkpWorld* world) {
    for (hkpCollisionFilter* f : m_filters) f->init(world);
}

bool hkpConstraintCollisionFilter::isCollisionEnabled(const hkpCollidable& a, const hkpCollidable& b) const {
    // Bodies linked by a constraint that disables their collision refuse each other.
    const btCollisionObject* objectA = a.getBulletObject();
    const btCollisionObject* objectB = b.getBulletObject();
    if (objectA == nullptr || objectB == nullptr) return true;
    // The library keeps the ignore list per object, so both sides are asked: an entry on either
    // one is enough to refuse the pair.
    return objectA->checkCollideWith(objectB) && objectB->checkCollideWith(objectA);
}

// Flattens a point to its root collidables, keeping the shape key of the body that was hit rather
// than the root's. A missing body leaves that side at its defaults.
hkpRootCdPoint hkpRootCdPoint::fromCdPoint(const hkpCdPoint& point) {
    hkpRootCdPoint root;
    root.m_contact = point.m_contact;
    if (point.m_cdBodyA != nullptr) {
        root.m_rootCollidableA = point.m_cdBodyA->getRootCollidable();
        root.m_shapeKeyA = point.m_cdBodyA->getShapeKey();
    }
    if (point.m_cdBodyB != nullptr) {
        root.m_rootCollidableB = point.m_cdBodyB->getRootCollidable();
        root.m_shapeKeyB = point.m_cdBodyB->getShapeKey();
    }
    return root;
}

void hkpAllCdPointCollector::addCdPoint(const hkpCdPoint& point) {
    const hkpRootCdPoint hit = hkpRootCdPoint::fromCdPoint(point);
    if (m_count < kInlineHits) {
        m_inline[m_count++] = hit;
        return;
    }
    // Runs once per filling, at the first hit that no longer fits inline. The earlier hits are
    // copied over so that all of them lie in one contiguous array, in order of arrival.
    if (m_count == kInlineHits) m_overflow.assign(m_inline, m_inline + kInlineHits);
    m_overflow.push_back(hit);
    ++m_count;
}

// The overflow list keeps its room: a collector reused for many queries grows it once.
void hkpAllCdPointCollector::reset() {
    m_count = 0;
    m_overflow.clear();
    hkpCdPointCollector::reset();
}

// Orders hits from nearest to farthest; equal distances keep their order of arrival in both
// branches.
void hkpAllCdPointCollector::sortHits() {
    hkpRootCdPoint* first = data();
    const auto nearer = [](const hkpRootCdPoint& a, const hkpRootCdPoint& b) {
        return a.m_contact.getDistance() < b.m_contact.getDistance();
    };
    if (m_count > kInlineHits) {
        std::stable_sort(first, first + m_count, nearer);
        return;
    }
    // A few points sort in place: the library's stable sort borrows a heap buffer even for two.
    for (int32_t i = 1; i < m_count; ++i) {
        const hkpRootCdPoint moving = first[i];
        int32_t j = i;
        // The strict comparison stops at an equal distance, which keeps the sort stable. Distances
        // 3, 1, 2 become 1, 3, 2 and then 1, 2, 3.
        for (; j > 0 && nearer(moving, first[j - 1]); --j) first[j] = first[j - 1];
        first[j] = moving;
    }
}

void hkpClosestCdPointCollector::addCdPoint(const hkpCdPoint& point) {
    const float distance = point.m_contact.getDistance();
    // The first hit is taken at any distance, and a later one must be strictly nearer. From 0.5,
    // 0.2, 0.2, -0.1 the second and the last replace the held hit; the repeated 0.2 does not.
    if (m_hasHit && distance >= m_hit.m_contact.getDistance()) return;
    m_hit = hkpRootCdPoint::fromCdPoint(point);
    m_hasHit = true;
    m_earlyOutDistance = distance;
}

void hkpClosestCdPointCollector::reset() {
    m_hasHit = false;
    m_hit = hkpRootCdPoint();
    hkpCdPointCollector::reset();
}
