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

inline const hkpCollidable* CollidableOf(const btCollisionObject* object) {
    return object != nullptr ? static_cast<const hkpCollidable*>(object->getUserPointer()) : nullptr;
}

// How the shape of one side of the manifolds names the piece a point lies on (a mesh piece by its
// part and triangle, a list child by its index, nothing for other shapes), worked out once per run
// of manifolds with the same collidable on that side.
class PieceKeys {
public:
    // The mesh under the collidable's shape (directly or under a tree), or null.
    const hkpTriangleMeshShape* meshOf(const hkpCollidable* c) {
        look(c);
        return m_mesh;
    }
    hkpShapeKey keyOf(const hkpCollidable* c, int partId, int index) {
        if (index < 0) return HK_INVALID_SHAPE_KEY;
        look(c);
        if (m_mesh != nullptr) return partId >= 0 ? m_mesh->makeShapeKey(partId, index) : HK_INVALID_SHAPE_KEY;
        return m_list ? static_cast<hkpShapeKey>(index) : HK_INVALID_SHAPE_KEY;
    }

private:
    void look(const hkpCollidable* c) {
        const hkpShape* shape = c != nullptr ? c->getShape() : nullptr;
        if (m_known && c == m_collidable && shape == m_shape) return;
        m_known = true;
        m_collidable = c;
        m_shape = shape;
        m_mesh = nullptr;
        m_list = false;
        if (shape == nullptr) return;
        if (const hkpBvTreeShape* tree = dynamic_cast<const hkpBvTreeShape*>(shape)) shape = tree->getShapeCollection();
        m_mesh = dynamic_cast<const hkpTriangleMeshShape*>(shape);
        m_list = m_mesh == nullptr && shape != nullptr && shape->getType() == hkcdShapeType::LIST;
    }
    bool m_known = false;
    const hkpCollidable* m_collidable = nullptr;
    const hkpShape* m_shape = nullptr;
    const hkpTriangleMeshShape* m_mesh = nullptr;
    bool m_list = false;
};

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

void hkpContactDispatch::gather(btDispatcher* dispatcher, const hkpCollisionFilter* filter) {
    using namespace hkpContactDispatchDetail;
    // Each manifold is read here once, while its lines are at hand: its points on refused mesh
    // pieces go, the rest are written down with their pair for dispatch.
    m_gathered.clear();
    m_gatheredPoints.clear();
    PieceKeys side0, side1;
    const hkpCollisionInput input;
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        const hkpCollidable* c0 = CollidableOf(o0);
        const hkpCollidable* c1 = CollidableOf(o1);
        if (filter != nullptr && c0 != nullptr && c1 != nullptr) {
            const hkpTriangleMeshShape* mesh0 = side0.meshOf(c0);
            const hkpTriangleMeshShape* mesh1 = side1.meshOf(c1);
            if (mesh0 != nullptr || mesh1 != nullptr)
                for (int i = manifold->getNumContacts() - 1; i >= 0; --i) {
                    const btManifoldPoint& point = manifold->getContactPoint(i);
                    bool allowed = true;
                    if (mesh1 != nullptr && point.m_partId1 >= 0 && point.m_index1 >= 0)
                        allowed = filter->isCollisionEnabled(input, *c0, *c1, *mesh1, mesh1->makeShapeKey(point.m_partId1, point.m_index1));
                    if (allowed && mesh0 != nullptr && point.m_partId0 >= 0 && point.m_index0 >= 0)
                        allowed = filter->isCollisionEnabled(input, *c1, *c0, *mesh0, mesh0->makeShapeKey(point.m_partId0, point.m_index0));
                    if (!allowed) manifold->removeContactPoint(i);
                }
        }
        hkpRigidBody* b0 = hkpRigidBody::ownerOf(c0);
        hkpRigidBody* b1 = hkpRigidBody::ownerOf(c1);
        if (b0 == nullptr || b1 == nullptr) continue;
        Gathered g{PairKey::Of(o0, o1), {b0, b1}, static_cast<uint32_t>(m_gatheredPoints.size()),
                   static_cast<uint32_t>(manifold->getNumContacts())};
        for (int i = 0; i < manifold->getNumContacts(); ++i) {
            const btManifoldPoint& pt = manifold->getContactPoint(i);
            TrackedPoint& t = m_gatheredPoints.emplace_back();
            t = TrackedPoint{};
            t.localA[0] = pt.m_localPointA.x();
            t.localA[1] = pt.m_localPointA.y();
            t.localA[2] = pt.m_localPointA.z();
            t.contact.m_position = FromBt(pt.m_positionWorldOnB);
            t.contact.m_separatingNormal = FromBt(pt.m_normalWorldOnB, pt.getDistance());
            t.keys[0] = side0.keyOf(c0, pt.m_partId0, pt.m_index0);
            t.keys[1] = side1.keyOf(c1, pt.m_partId1, pt.m_index1);
        }
        m_gathered.push_back(g);
    }
}

void hkpContactDispatch::dispatch() {
    using namespace hkpContactDispatchDetail;
    m_disabled.clear();
    // This step's manifolds per pair, in the pairs' order (a pair may have several manifolds, one
    // per mesh piece or compound child: their points follow in the library's order).
    std::vector<Gathered>& gathered = m_gathered;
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
        fetchAhead(next);
        const PairKey key = gathered[g].key;
        points.clear();
        for (; g < gathered.size() && gathered[g].key == key; ++g) {
            const TrackedPoint* first = m_gatheredPoints.data() + gathered[g].firstPoint;
            points.insert(points.end(), first, first + gathered[g].pointCount);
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
    // Nothing of this step's is kept past it (bodies may leave the world before the next one).
    gathered.clear();
    m_gatheredPoints.clear();
}

void hkpContactDispatch::fetchAhead(size_t pair) const {
    // The pairs' memory lies far apart and is met once a step: a pair three ahead has its points
    // and bodies fetched, two ahead its bodies' listener lists and library bodies, one ahead its
    // listeners, each step reading only what the one before brought in.
    if (pair + 3 < m_pairs.size()) {
        const Pair& ahead = m_pairs[pair + 3].pair;
        hkPrefetch(ahead.points.data(), ahead.points.size() * sizeof(TrackedPoint));
        for (const hkpRigidBody* body : ahead.bodies)
            if (body != nullptr) {
                __builtin_prefetch(body);
                __builtin_prefetch(&body->getContactListeners());
            }
    }
    if (pair + 2 < m_pairs.size())
        for (const hkpRigidBody* body : m_pairs[pair + 2].pair.bodies)
            if (body != nullptr) {
                __builtin_prefetch(body->getContactListeners().data());
                body->prefetch(true);
            }
    if (pair + 1 < m_pairs.size())
        for (const hkpRigidBody* body : m_pairs[pair + 1].pair.bodies)
            if (body != nullptr)
                for (const hkpContactListener* listener : body->getContactListeners()) hkPrefetch(listener, 128);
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
