// Contact points from the library's manifolds. A point is the same point as one of the last step
// when its position on body A lies within the library's breaking threshold of it; such points are
// lasting (TYPE_MANIFOLD), all others new (TYPE_EXPAND_MANIFOLD). Disabled flags stay with the
// point for as long as it lasts.
#include "Platform/Havok/hkpContactDispatch.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "Platform/Havok/hkBulletConversion.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpWorld.h"

namespace hkpContactDispatchDetail {
using hkBulletConversion::FromBt;
using hkBulletConversion::ToBt;

hkpRigidBody* BodyOf(const btCollisionObject* object) {
    return hkpRigidBody::ownerOf(object != nullptr ? static_cast<const hkpCollidable*>(object->getUserPointer()) : nullptr);
}

// The key of the leaf a point lies on: a mesh piece as its part and triangle, a list child as its
// index; none for other shapes.
hkpShapeKey KeyOf(const hkpRigidBody* body, int partId, int index) {
    const hkpShape* shape = body->getShape();
    if (shape == nullptr || index < 0) return HK_INVALID_SHAPE_KEY;
    if (const hkpBvTreeShape* tree = dynamic_cast<const hkpBvTreeShape*>(shape)) shape = tree->getShapeCollection();
    if (const hkpTriangleMeshShape* mesh = dynamic_cast<const hkpTriangleMeshShape*>(shape))
        return partId >= 0 ? mesh->makeShapeKey(partId, index) : HK_INVALID_SHAPE_KEY;
    if (shape->getType() == hkcdShapeType::LIST) return static_cast<hkpShapeKey>(index);
    return HK_INVALID_SHAPE_KEY;
}

btVector3 PointVelocity(const btCollisionObject* object, const btVector3& point) {
    const btRigidBody* body = btRigidBody::upcast(object);
    if (body == nullptr) return btVector3(0, 0, 0);
    return body->getLinearVelocity() + body->getAngularVelocity().cross(point - body->getCenterOfMassPosition());
}
}  // namespace hkpContactDispatchDetail

namespace hkpContactDispatchDetail {
// A copy of a listener list (a listener may remove itself while it is told); short lists, the
// usual case, are copied without allocating.
class ListenerCopy {
public:
    explicit ListenerCopy(const std::vector<hkpContactListener*>& listeners) : m_count(listeners.size()) {
        if (m_count <= kInline) std::copy(listeners.begin(), listeners.end(), m_inline);
        else m_more = listeners;
    }
    hkpContactListener* const* begin() const { return m_count <= kInline ? m_inline : m_more.data(); }
    hkpContactListener* const* end() const { return begin() + m_count; }

private:
    static constexpr size_t kInline = 8;
    size_t m_count;
    hkpContactListener* m_inline[kInline];
    std::vector<hkpContactListener*> m_more;
};
}  // namespace hkpContactDispatchDetail

template <class Event, class Call>
void hkpContactDispatch::tellListeners(const Pair& pair, Event& event, Call call) {
    using hkpContactDispatchDetail::ListenerCopy;
    event.m_bodies[0] = pair.bodies[0];
    event.m_bodies[1] = pair.bodies[1];
    for (int32_t side = 0; side < 2; ++side) {
        const ListenerCopy listeners(pair.bodies[side]->getContactListeners());
        event.m_source = side == 0 ? hkpCollisionEvent::SOURCE_A : hkpCollisionEvent::SOURCE_B;
        for (hkpContactListener* l : listeners) call(l, event);
    }
    const ListenerCopy world(m_world->getContactListeners());
    event.m_source = hkpCollisionEvent::SOURCE_WORLD;
    for (hkpContactListener* l : world) call(l, event);
}

void hkpContactDispatch::fireCollision(const Pair& pair, bool added) {
    hkpCollisionEvent event;
    tellListeners(pair, event, [added](hkpContactListener* l, hkpCollisionEvent& e) {
        if (added) l->collisionAddedCallback(e);
        else l->collisionRemovedCallback(e);
    });
}

void hkpContactDispatch::firePoint(Pair& pair, TrackedPoint& point, hkpContactPointEvent::Type type) {
    hkpContactPointEvent event;
    event.m_type = type;
    event.m_contactPoint = &point.contact;
    event.m_contactPointProperties = &point.properties;
    event.m_shapeKeyStorage[0] = point.keys[0];
    event.m_shapeKeyStorage[1] = point.keys[1];
    const btVector3 p = hkBulletConversion::ToBt(point.contact.m_position);
    const btVector3 n = hkBulletConversion::ToBt(point.contact.m_separatingNormal);
    const btVector3 va = hkpContactDispatchDetail::PointVelocity(pair.bodies[0]->getBulletBody(), p);
    const btVector3 vb = hkpContactDispatchDetail::PointVelocity(pair.bodies[1]->getBulletBody(), p);
    event.m_separatingVelocity = (va - vb).dot(n);
    event.m_firstCallbackForFullManifold = true;
    event.m_lastCallbackForFullManifold = true;
    tellListeners(pair, event, [](hkpContactListener* l, hkpContactPointEvent& e) { l->contactPointCallback(e); });
}

hkpContactDispatch::PairKey hkpContactDispatch::PairKey::Of(const btCollisionObject* a, const btCollisionObject* b) {
    // The earlier entry first, so the order does not hang on which body the library puts first.
    const uint64_t entryA = static_cast<uint32_t>(a->getUserIndex());
    const uint64_t entryB = static_cast<uint32_t>(b->getUserIndex());
    const uint64_t order = entryA < entryB ? (entryA << 32) | entryB : (entryB << 32) | entryA;
    return PairKey{order, a, b};
}

void hkpContactDispatch::endPair(const Pair& ended) {
    // Its points go first, so every point told as added is told as removed.
    for (const TrackedPoint& old : ended.points) {
        hkpContactPointRemovedEvent removed;
        removed.m_contactPoint = old.contact;
        tellListeners(ended, removed, [](hkpContactListener* l, hkpContactPointRemovedEvent& e) { l->contactPointRemovedCallback(e); });
    }
    fireCollision(ended, false);
}

void hkpContactDispatch::dispatch(btDispatcher* dispatcher) {
    using namespace hkpContactDispatchDetail;
    m_disabled.clear();
    // Gather this step's manifolds per pair, in the pairs' order (a pair may have several
    // manifolds, one per mesh piece or compound child: their points follow in the library's order).
    std::vector<Gathered>& gathered = m_gathered;
    gathered.clear();
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        hkpRigidBody* b0 = BodyOf(o0);
        hkpRigidBody* b1 = BodyOf(o1);
        if (b0 == nullptr || b1 == nullptr) continue;
        gathered.push_back(Gathered{PairKey::Of(o0, o1), manifold, b0, b1});
    }
    std::stable_sort(gathered.begin(), gathered.end(), [](const Gathered& a, const Gathered& b) { return a.key < b.key; });

    // Merge the pairs held from the last step with this step's, both in key order: a held pair
    // this step has no manifold for has ended; a pair not held is new.
    m_next.clear();
    m_ended.clear();
    m_fresh.clear();
    size_t held = 0;
    for (size_t g = 0; g < gathered.size();) {
        const PairKey key = gathered[g].key;
        for (; g < gathered.size() && gathered[g].key == key; ++g) {
        }
        for (; held < m_pairs.size() && m_pairs[held].key < key; ++held) m_ended.push_back(std::move(m_pairs[held].pair));
        const bool lasts = held < m_pairs.size() && SameKey(m_pairs[held].key, key);
        m_next.push_back(lasts ? std::move(m_pairs[held++]) : Held{key, Pair{}});
        m_fresh.push_back(!lasts);
    }
    for (; held < m_pairs.size(); ++held) m_ended.push_back(std::move(m_pairs[held].pair));
    std::swap(m_pairs, m_next);
    for (const Pair& ended : m_ended) endPair(ended);

    std::vector<TrackedPoint>& points = m_points;
    size_t next = 0;
    for (size_t g = 0; g < gathered.size(); ++next) {
        const PairKey key = gathered[g].key;
        hkpRigidBody* const b0 = gathered[g].bodies[0];
        hkpRigidBody* const b1 = gathered[g].bodies[1];
        points.clear();
        for (; g < gathered.size() && gathered[g].key == key; ++g) {
            const btPersistentManifold* manifold = gathered[g].manifold;
            for (int i = 0; i < manifold->getNumContacts(); ++i) {
                const btManifoldPoint& pt = manifold->getContactPoint(i);
                TrackedPoint t{};
                t.localA[0] = pt.m_localPointA.x();
                t.localA[1] = pt.m_localPointA.y();
                t.localA[2] = pt.m_localPointA.z();
                t.contact.m_position = FromBt(pt.m_positionWorldOnB);
                t.contact.m_separatingNormal = FromBt(pt.m_normalWorldOnB, pt.getDistance());
                t.keys[0] = KeyOf(b0, pt.m_partId0, pt.m_index0);
                t.keys[1] = KeyOf(b1, pt.m_partId1, pt.m_index1);
                points.push_back(t);
            }
        }
        Pair& pair = m_pairs[next].pair;
        if (m_fresh[next]) {
            // The bodies of the pair's last manifold, as the step found them.
            pair.bodies[0] = gathered[g - 1].bodies[0];
            pair.bodies[1] = gathered[g - 1].bodies[1];
            fireCollision(pair, true);
        }
        // Match against the last step's points; unmatched old points were removed.
        std::vector<bool>& isLasting = m_lasting;
        isLasting.assign(points.size(), false);
        for (TrackedPoint& old : pair.points) old.matched = false;
        for (size_t i = 0; i < points.size(); ++i) {
            float best = gContactBreakingThreshold * gContactBreakingThreshold;
            TrackedPoint* match = nullptr;
            for (TrackedPoint& old : pair.points) {
                if (old.matched) continue;
                const float dx = old.localA[0] - points[i].localA[0];
                const float dy = old.localA[1] - points[i].localA[1];
                const float dz = old.localA[2] - points[i].localA[2];
                const float d = dx * dx + dy * dy + dz * dz;
                if (d <= best) {
                    best = d;
                    match = &old;
                }
            }
            if (match != nullptr) {
                match->matched = true;
                points[i].properties = match->properties;
                isLasting[i] = true;
            }
        }
        // The pair takes this step's points; the last step's stay in the scratch list (and lend
        // their room to the next pair).
        std::swap(pair.points, points);
        const std::vector<TrackedPoint>& previous = points;
        for (const TrackedPoint& old : previous) {
            if (old.matched) continue;
            hkpContactPointRemovedEvent removed;
            removed.m_contactPoint = old.contact;
            tellListeners(pair, removed, [](hkpContactListener* l, hkpContactPointRemovedEvent& e) { l->contactPointRemovedCallback(e); });
        }
        for (size_t i = 0; i < pair.points.size(); ++i) {
            if (isLasting[i]) continue;
            hkpContactPointAddedEvent added;
            added.m_contactPoint = pair.points[i].contact;
            tellListeners(pair, added, [](hkpContactListener* l, hkpContactPointAddedEvent& e) { l->contactPointAddedCallback(e); });
        }
        // Lasting points are told when the pair's callback delay (the smaller of the bodies')
        // has run out; new points always.
        const uint32_t delay = std::min(pair.bodies[0]->getContactPointCallbackDelay(), pair.bodies[1]->getContactPointCallbackDelay());
        const bool lastingDue = pair.stepsSinceCallback >= delay;
        for (size_t i = 0; i < pair.points.size(); ++i) {
            if (isLasting[i] && !lastingDue) continue;
            firePoint(pair, pair.points[i], isLasting[i] ? hkpContactPointEvent::TYPE_MANIFOLD : hkpContactPointEvent::TYPE_EXPAND_MANIFOLD);
        }
        pair.stepsSinceCallback = lastingDue ? 0 : pair.stepsSinceCallback + 1;
        for (const TrackedPoint& t : pair.points)
            if (t.properties.isDisabled()) m_disabled.insert(key);
    }
}

bool hkpContactDispatch::isDisabled(const btCollisionObject* a, const btCollisionObject* b) const {
    return m_disabled.count(PairKey::Of(a, b)) != 0 || m_disabled.count(PairKey::Of(b, a)) != 0;
}

void hkpContactDispatch::forgetObject(const btCollisionObject* object) {
    // Listeners may take other bodies out (and end their pairs) while these end: gather the keys
    // first and end each pair that is still there.
    std::vector<PairKey> keys;
    for (const Held& h : m_pairs)
        if (h.key.first == object || h.key.second == object) keys.push_back(h.key);
    for (const PairKey& key : keys) {
        auto it = std::lower_bound(m_pairs.begin(), m_pairs.end(), key, [](const Held& h, const PairKey& k) { return h.key < k; });
        if (it == m_pairs.end() || !SameKey(it->key, key)) continue;
        const Pair ended = std::move(it->pair);
        m_pairs.erase(it);
        m_disabled.erase(key);
        endPair(ended);
    }
}
