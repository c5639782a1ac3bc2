// Phantoms over the library's ghost objects: overlaps from the library's pair cache, queries
// against what overlaps.
#include <algorithm>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "Platform/Havok/hkBulletConversion.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpQuery.h"
#include "Platform/Havok/hkpWorld.h"

namespace hkpPhantomDetail {
using hkBulletConversion::FromBt;
using hkBulletConversion::ToBt;
using hkBulletConversion::BulletShapeOf;
}  // namespace hkpPhantomDetail

// The ghost, the collidable and the shape are tied together here: the collidable points at the
// ghost, and the ghost's user pointer leads back to the collidable. A phantom starts in no
// overlap, since the accepted and rejected lists are filled only by updateOverlaps.
hkpPhantom::hkpPhantom(const hkpShape* shape, uint32_t filterInfo) : hkpWorldObject(shape, hkpCollidable::BROAD_PHASE_PHANTOM) {
    // The caching ghost keeps the library's own pair cache of the phantom's overlaps.
    m_ghost = std::make_unique<btPairCachingGhostObject>();
    m_ghost->setCollisionShape(hkpPhantomDetail::BulletShapeOf(shape));
    // Or-ing the flag in keeps the flags the ghost already has. Bullet still records overlaps for
    // such an object but does not push anything away from it.
    m_ghost->setCollisionFlags(m_ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // updateOverlaps reads this pointer back from each overlapping object and skips those where it
    // is null.
    m_ghost->setUserPointer(&m_collidable);
    m_collidable.setBulletObject(m_ghost.get());
    m_collidable.setCollisionFilterInfo(filterInfo);
}

hkpPhantom::~hkpPhantom() = default;

// Returns a copy of the list as the last updateOverlaps left it, so collidables that were rejected
// or not yet asked about are absent even while they overlap.
std::vector<const hkpCollidable*> hkpPhantom::getOverlappingCollidables() const { return m_accepted; }

hkAabb hkpPhantom::getAabb() const {
    btVector3 mn, mx;
    m_ghost->getCollisionShape()->getAabb(m_ghost->getWorldTransform(), mn, mx);
    return {hkpPhantomDetail::FromBt(mn), hkpPhantomDetail::FromBt(mx)};
}

namespace hkpPhantomDetail {
// Half extents of the bounds: min (0, 0, 0) and max (2, 4, 6) give (1, 2, 3). The caller receives
// the reference that comes with new and must keep or release it.
hkpBoxShape* AabbBox(const hkAabb& aabb) {
    return new hkpBoxShape({(aabb.m_max.x - aabb.m_min.x) * 0.5f, (aabb.m_max.y - aabb.m_min.y) * 0.5f,
                            (aabb.m_max.z - aabb.m_min.z) * 0.5f, 0.0f},
                           0.0f);
}
hkVector4 AabbCentre(const hkAabb& aabb) {
    return {(aabb.m_max.x + aabb.m_min.x) * 0.5f, (aabb.m_max.y + aabb.m_min.y) * 0.5f, (aabb.m_max.z + aabb.m_min.z) * 0.5f, 0.0f};
}
}  // namespace hkpPhantomDetail

hkpAabbPhantom::hkpAabbPhantom(const hkAabb& aabb, uint32_t collisionFilterInfo)
    : hkpPhantom(hkpPhantomDetail::AabbBox(aabb), collisionFilterInfo) {
    // m_box is the same object as m_shape under its real type, not a second owner.
    m_box = static_cast<hkpBoxShape*>(const_cast<hkpShape*>(m_shape));
    m_box->removeReference();  // the phantom holds the only reference now
    m_transform.m_translation = hkpPhantomDetail::AabbCentre(aabb);
    m_ghost->setWorldTransform(hkpPhantomDetail::ToBt(m_transform));
}

hkpAabbPhantom::~hkpAabbPhantom() = default;

// Builds a new box instead of resizing the old one, and does so outside the world, so the world
// meets the shape and the centre as one change. The reference from AabbBox passes straight to
// m_shape, hence no addReference.
void hkpAabbPhantom::setAabb(const hkAabb& aabb) {
    // Kept in a local so that attaching again at the end does not depend on what m_world holds
    // after the detach.
    hkpWorld* world = m_world;
    if (world != nullptr) world->detachObject(this);
    hkpBoxShape* box = hkpPhantomDetail::AabbBox(aabb);
    const_cast<hkpShape*>(m_shape)->removeReference();
    m_shape = box;
    m_box = box;
    m_collidable.setShape(box);
    m_ghost->setCollisionShape(box->getBulletShape());
    m_transform.m_translation = hkpPhantomDetail::AabbCentre(aabb);
    m_ghost->setWorldTransform(hkpPhantomDetail::ToBt(m_transform));
    if (world != nullptr) world->attachObject(this);
}

hkpShapePhantom::hkpShapePhantom(const hkpShape* shape, const hkTransform& transform, uint32_t collisionFilterInfo)
    : hkpPhantom(shape, collisionFilterInfo) {
    setTransform(transform);
}

// The stored transform and the ghost's are written together so that they cannot drift apart.
// Moving needs only a refresh in the world, not the detach and attach that a change of shape goes
// through.
void hkpShapePhantom::setTransform(const hkTransform& transform) {
    m_transform = transform;
    m_ghost->setWorldTransform(hkpPhantomDetail::ToBt(m_transform));
    if (m_world != nullptr) m_world->refreshObject(m_ghost.get());
}

void hkpShapePhantom::setPosition(const hkVector4& position) {
    // The copy keeps the present rotation; only the translation is replaced.
    hkTransform t = m_transform;
    t.m_translation = position;
    setTransform(t);
}

void hkpShapePhantom::setPositionAndRotation(const hkVector4& position, const hkQuaternion& rotation) {
    setTransform(hkTransform::fromQuaternion(rotation, position));
}

void hkpShapePhantom::setShape(const hkpShape* shape) {
    hkpWorld* world = m_world;
    if (world != nullptr) world->detachObject(this);
    // The new shape gains its reference before the old one loses its own. When both are the same
    // shape with a count of one, it goes 1, 2, 1; the other order would reach 0 and destroy it.
    if (shape != nullptr) const_cast<hkpShape*>(shape)->addReference();
    if (m_shape != nullptr) const_cast<hkpShape*>(m_shape)->removeReference();
    m_shape = shape;
    m_collidable.setShape(shape);
    m_ghost->setCollisionShape(hkpPhantomDetail::BulletShapeOf(shape));
    if (world != nullptr) world->attachObject(this);
}

hkpSimpleShapePhantom::hkpSimpleShapePhantom(const hkpShape* shape, const hkTransform& transform, uint32_t collisionFilterInfo)
    : hkpShapePhantom(shape, transform, collisionFilterInfo) {}

hkpCachingShapePhantom::hkpCachingShapePhantom(const hkpShape* shape, const hkTransform& transform, uint32_t collisionFilterInfo)
    : hkpShapePhantom(shape, transform, collisionFilterInfo) {}

void hkpPhantom::addPhantomOverlapListener(hkpPhantomOverlapListener* listener) {
    // Null and repeated listeners are ignored, so a listener hears an event once however often it
    // was added.
    if (listener != nullptr && std::find(m_overlapListeners.begin(), m_overlapListeners.end(), listener) == m_overlapListeners.end())
        m_overlapListeners.push_back(listener);
}

void hkpPhantom::removePhantomOverlapListener(hkpPhantomOverlapListener* listener) {
    m_overlapListeners.erase(std::remove(m_overlapListeners.begin(), m_overlapListeners.end(), listener), m_overlapListeners.end());
}

// The queries run in the world, limited to the overlaps the listeners accepted.
void hkpPhantom::castRay(const hkpWorldRayCastInput& input, hkpWorldRayCastOutput& output) const {
    // Outside a world nothing is written to the output, so the caller's earlier values stay.
    if (m_world != nullptr) m_world->castRayAmong(&m_accepted, input, &output, nullptr);
}

void hkpPhantom::castRay(const hkpWorldRayCastInput& input, hkpRayHitCollector& collector) const {
    if (m_world != nullptr) m_world->castRayAmong(&m_accepted, input, nullptr, &collector);
}

void hkpPhantom::linearCast(const hkpCollidable* collA, const hkpLinearCastInput& input, hkpCdPointCollector& castCollector,
                            hkpCdPointCollector* startCollector) const {
    if (m_world != nullptr) m_world->linearCastAmong(&m_accepted, collA, input, castCollector, startCollector);
}

void hkpPhantom::getClosestPoints(hkpCdPointCollector& collector) const {
    // The phantom's own collidable is the one measured against the accepted overlaps.
    if (m_world != nullptr) m_world->getClosestPointsAmong(&m_accepted, &m_collidable, collector);
}

// Compares the present overlaps with those already answered for, reports the ended ones first and
// then asks about the new ones. With A and B accepted, C rejected and B, C, D present, A is
// reported as removed, D is asked about, and B and C cause no call.
void hkpPhantom::updateOverlaps() {
    // Each pass takes a number. A callback that leads to another pass changes m_overlapUpdates,
    // which tells this one that its lists are out of date.
    const uint32_t update = ++m_overlapUpdates;
    // What the library's pair cache holds now; a caching shape phantom keeps only what its shape
    // really touches.
    std::vector<const hkpCollidable*> current;
    const bool caching = dynamic_cast<const hkpCachingShapePhantom*>(this) != nullptr;
    for (int i = 0; i < m_ghost->getNumOverlappingObjects(); ++i) {
        const hkpCollidable* c = static_cast<const hkpCollidable*>(m_ghost->getOverlappingObject(i)->getUserPointer());
        if (c == nullptr) continue;
        // A caching phantom without a world touches nothing, so all its accepted overlaps end.
        if (caching && (m_world == nullptr || !m_world->touches(&m_collidable, c, 0.0f))) continue;
        current.push_back(c);
    }
    auto holds = [](const std::vector<const hkpCollidable*>& list, const hkpCollidable* c) {
        return std::find(list.begin(), list.end(), c) != list.end();
    };
    // Rejected overlaps that ended are forgotten silently: the next meeting is asked again.
    m_rejected.erase(std::remove_if(m_rejected.begin(), m_rejected.end(),
                                    [&](const hkpCollidable* c) { return !holds(current, c); }),
                     m_rejected.end());
    std::vector<const hkpCollidable*> ended;
    for (const hkpCollidable* c : m_accepted)
        if (!holds(current, c)) ended.push_back(c);
    std::vector<const hkpCollidable*> begun;
    // While its added callbacks run, a collidable is in neither list; m_asking keeps a nested pass
    // from asking about it a second time.
    for (const hkpCollidable* c : current)
        if (c != m_asking && !holds(m_accepted, c) && !holds(m_rejected, c)) begun.push_back(c);
    if (ended.empty() && begun.empty()) return;
    // The phantom stays alive through its listeners' callbacks.
    addReference();
    // The copy keeps the loops valid when a callback adds or removes a listener; this pass goes on
    // with the old list.
    const std::vector<hkpPhantomOverlapListener*> listeners = m_overlapListeners;
    for (const hkpCollidable* c : ended) {
        if (m_overlapUpdates != update) break;
        // Dropped before the callbacks, so that neither a nested pass nor a query made from a
        // callback still counts it as accepted.
        m_accepted.erase(std::find(m_accepted.begin(), m_accepted.end(), c));
        hkpCollidableRemovedEvent event;
        event.m_phantom = this;
        event.m_collidable = c;
        event.m_collidableWasAdded = true;
        for (hkpPhantomOverlapListener* l : listeners) l->collidableRemovedCallback(event);
    }
    for (const hkpCollidable* c : begun) {
        if (m_overlapUpdates != update) break;
        hkpCollidableAddedEvent event;
        event.m_phantom = this;
        event.m_collidable = c;
        const hkpCollidable* outerAsking = m_asking;
        m_asking = c;
        for (hkpPhantomOverlapListener* l : listeners) l->collidableAddedCallback(event);
        m_asking = outerAsking;
        // The answer is read once all listeners have run, so the last one to write it decides.
        // Anything but a reject counts as accepted.
        if (event.m_collidableAccept == HK_COLLIDABLE_REJECT) m_rejected.push_back(c);
        else m_accepted.push_back(c);
    }
    // A listener moved or removed the phantom: what it was told may no longer hold.
    if (m_overlapUpdates != update) updateOverlaps();
    // Must stay the last step: this may be the final reference, after which no member can be
    // touched.
    removeReference();
}
