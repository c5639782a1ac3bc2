// The world over the library's discrete dynamics world. Steps are one sub-step of exactly the
// given time; the collision filter sits behind the broad phase's pair test and behind every query
// callback's candidate test, and decides mesh pieces from their part and triangle numbers.
#include "Platform/Havok/hkpWorld.h"

#include "Platform/Havok/hkpCollisionConfiguration.h"
#include "Platform/Havok/hkpConstraint.h"
#include "Platform/Havok/hkpContactDispatch.h"
#include "Platform/Havok/hkpContactListener.h"
#include "Platform/Havok/hkpSweepBroadPhase.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <BulletDynamics/ConstraintSolver/btPoint2PointConstraint.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Platform/Havok/HavokTesting.h"
#include "Platform/Havok/hkBaseSystem.h"
#include "Platform/Havok/hkBulletConversion.h"
#include "Platform/Havok/hkJobQueue.h"
#include "Platform/Havok/hkMemorySystem.h"

namespace hkpWorldDetail {
// Raised once a world's Impl is built and lowered after that Impl is gone, so GetLiveWorlds counts
// worlds whose library side exists. It is atomic because worlds may come and go on different
// threads.
std::atomic<int32_t> g_liveWorlds{0};
using hkBulletConversion::FromBt;
using hkBulletConversion::ToBt;
// The user pointer is untyped, so this cast relies on each collision object carrying its
// hkpCollidable there or nothing. Null comes back both for no object and for an object without a
// collidable, and callers test for that.
inline const hkpCollidable* CollidableOf(const btCollisionObject* object) {
    return object != nullptr ? static_cast<const hkpCollidable*>(object->getUserPointer()) : nullptr;
}
// The mesh behind a collidable's shape (directly or under a tree), or null.
inline const hkpTriangleMeshShape* MeshOf(const hkpCollidable* collidable) {
    if (collidable == nullptr || collidable->getShape() == nullptr) return nullptr;
    const hkpShape* shape = collidable->getShape();
    // One level of tree is unwrapped. A tree without a collection leaves shape null, and the cast
    // below then gives null as well.
    if (const hkpBvTreeShape* tree = dynamic_cast<const hkpBvTreeShape*>(shape)) shape = tree->getShapeCollection();
    return dynamic_cast<const hkpTriangleMeshShape*>(shape);
}
// MeshOf of the collidable and shape asked last (its casts cost more than the rest of a point's
// handling, and a query's or a step's points mostly lie on one mesh).
struct LastMesh {
    // The shape is remembered beside the collidable because a collidable may be given another
    // shape; comparing the collidable alone would hand out the old mesh. A null mesh is remembered
    // too, so a body without a mesh also pays for the casts once while it is asked repeatedly.
    const hkpCollidable* collidable = nullptr;
    const hkpShape* shape = nullptr;
    const hkpTriangleMeshShape* mesh = nullptr;
    const hkpTriangleMeshShape* of(const hkpCollidable* c) {
        if (c == nullptr) return nullptr;
        if (c != collidable || c->getShape() != shape) {
            collidable = c;
            shape = c->getShape();
            mesh = MeshOf(c);
        }
        return mesh;
    }
};
// Whether a query should stop: the collector's early-out went to zero or below (sign bit set).
inline bool EarlyOutStops(const hkpCdPointCollector& collector) { return std::signbit(collector.m_earlyOutDistance); }

// The narrow phase: after the library has found the contacts of a step, the contact bookkeeping
// reads every manifold once (points on a mesh piece that the filter's one-key test refuses are
// dropped there, before the solver sees them).
class FilteringDispatcher : public btCollisionDispatcher {
public:
    // The world is still being constructed when Impl passes it here, so the pointer is just
    // stored; its first use comes with the first narrow phase.
    FilteringDispatcher(btCollisionConfiguration* configuration, const hkpWorld* world)
        : btCollisionDispatcher(configuration), m_world(world) {}

    // Pairs a contact listener disabled in this step get no answer from the solver.
    bool needsResponse(const btCollisionObject* body0, const btCollisionObject* body1) override {
        if (contacts != nullptr && contacts->isDisabled(body0, body1)) return false;
        return btCollisionDispatcher::needsResponse(body0, body1);
    }
    // Impl's constructor sets this. needsResponse copes with null, but dispatchAllCollisionPairs
    // uses it untested, so it must be set before the first step.
    hkpContactDispatch* contacts = nullptr;

    void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& dispatchInfo,
                                   btDispatcher* dispatcher) override {
        // The base call has to come first: it fills the manifolds that gather reads.
        btCollisionDispatcher::dispatchAllCollisionPairs(pairCache, dispatchInfo, dispatcher);
        // What the queries since the last step answered was for this step's poses only.
        static_cast<hkpCollisionConfiguration*>(getCollisionConfiguration())->dropMeshAnswers();
        // The filter is fetched anew in each step, so a filter set between two steps applies to
        // the next one.
        contacts->gather(this, m_world->getCollisionFilter());
    }

private:
    const hkpWorld* m_world;
};

// Two bodies that the simulation does not move (fixed or keyframed) meet only when one of them has
// bullet or reporting-keyframed quality: volumes that must see walls.
inline bool Unmoved(const hkpCollidable* c) {
    // A collidable that no rigid body owns counts as movable here, so QualitiesCollide lets its
    // pairs through to the later tests.
    const hkpRigidBody* body = hkpRigidBody::ownerOf(c);
    return body != nullptr && (body->getMotionType() == hkpMotion::MOTION_FIXED || body->getMotionType() == hkpMotion::MOTION_KEYFRAMED);
}
inline bool Reporting(const hkpCollidable* c) {
    return c->getQualityType() == hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_BULLET ||
           c->getQualityType() == hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_KEYFRAMED_REPORTING;
}
// Example: a fixed wall and a keyframed door of ordinary quality are both unmoved and neither
// reports, so they do not meet. Give the door bullet quality and they do. One moving body is
// enough to skip the quality test altogether.
inline bool QualitiesCollide(const hkpCollidable* a, const hkpCollidable* b) {
    if (!Unmoved(a) || !Unmoved(b)) return true;
    return Reporting(a) || Reporting(b);
}

// The pose after dt at constant velocities, turned exactly (the library's integrator limits the
// turn per step, which would leave a keyframed body short of its target).
inline btTransform Integrate(const btTransform& from, const btVector3& v, const btVector3& w, float dt) {
    btTransform next;
    next.setOrigin(from.getOrigin() + v * dt);
    const btScalar speed = w.length();
    btQuaternion q = from.getRotation();
    // At zero speed the axis w / speed would be a division by zero, so the rotation stays as it
    // was.
    if (speed > 0.0f) {
        // Example: w = (0, 0, 2) and dt = 0.5 give speed 2, the axis z and a turn of 1 radian. The
        // turn is multiplied from the left because w is given in world axes.
        const btQuaternion turn(w / speed, speed * dt);
        q = turn * q;
        q.normalize();
    }
    next.setRotation(q);
    return next;
}

// Runs the contact listeners between the narrow phase and the solver.
class ListeningWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    hkpContactDispatch* contacts = nullptr;

protected:
    // The library calls this after collision detection and before it solves. By then gather has
    // read the manifolds, and a pair that a listener disables in dispatch is still refused by
    // needsResponse when the islands collect their manifolds for the solver.
    void calculateSimulationIslands() override {
        if (contacts != nullptr) contacts->dispatch();
        btDiscreteDynamicsWorld::calculateSimulationIslands();
    }
};

// Asked by the pair cache before it creates a pair. The tests run from cheap to costly: group
// bits, then qualities, then the collision filter. A refused pair never reaches the narrow phase.
struct FilterCallback : btOverlapFilterCallback {
    const hkpWorld* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Installing a callback replaces the library's own group and mask test, so it is repeated
        // here. It keeps phantoms apart from each other: attachPhantom leaves their own group out
        // of their mask.
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
            return false;
        const hkpCollidable* a = CollidableOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const hkpCollidable* b = CollidableOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!QualitiesCollide(a, b)) return false;
        const hkpCollisionFilter* filter = world->getCollisionFilter();
        // Without a filter, or with an object that has no collidable, there is nothing to ask and
        // the pair is let through.
        if (a == nullptr || b == nullptr || filter == nullptr) return true;
        return filter->isCollisionEnabled(*a, *b);
    }
};
}  // namespace hkpWorldDetail

// Owns the library's side of one world. Members are built in the order they are declared: the
// dispatcher reads the configuration in its constructor, and the world takes the addresses of
// dispatcher, broad phase and solver, so these must stay declared ahead of their users.
struct hkpWorld::Impl {
    explicit Impl(hkpWorld* owner, const hkpWorldCinfo& info)
        : dispatcher(&configuration, owner),
          broadphase(hkpWorldDetail::ToBt(info.m_broadPhaseWorldAabb.m_min), hkpWorldDetail::ToBt(info.m_broadPhaseWorldAabb.m_max),
                     16384),
          world(&dispatcher, &broadphase, &solver, &configuration),
          contacts(owner) {
        // Dispatcher and world share one hkpContactDispatch: the former has it gather the
        // contacts, the latter has it call the listeners.
        dispatcher.contacts = &contacts;
        world.contacts = &contacts;
        filterCallback.world = owner;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filterCallback);
        // The library's ghost objects learn what they overlap through this callback; without it
        // their lists would stay empty.
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
        world.setGravity(hkpWorldDetail::ToBt(info.m_gravity));
        btContactSolverInfo& solverInfo = world.getSolverInfo();
        solverInfo.m_numIterations = info.m_solverIterations;
        solverInfo.m_tau = info.m_solverTau;
        solverInfo.m_damping = info.m_solverDamp;
        // The bounds of sleeping objects are brought up to date in each step too, so an object
        // moved from outside while asleep does not keep stale bounds.
        world.setForceUpdateAllAabbs(true);
        self = owner;
    }

    // Puts a body into the library's world, both for addEntity and for a later re-attachment. It
    // must not run twice without a detachBody between: a keyframed body would stand in the list
    // twice and be moved twice per step.
    void attachBody(hkpRigidBody* body) {
        if (body->getMotionType() == hkpMotion::MOTION_KEYFRAMED) keyframed.push_back(body);
        btRigidBody* b = body->getBulletBody();
        // Every body sees every other in the broad phase; the pair test decides (fixed and
        // keyframed bodies meet only through a reporting quality).
        world.addRigidBody(b, btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::StaticFilter,
                           btBroadphaseProxy::AllFilter);
        // addRigidBody gives a dynamic body the world's gravity, so the body's own factor has to
        // be applied afterwards. Example: gravity -10 along an axis and factor 0.5 leave an
        // acceleration of -5.
        if (!body->isFixed()) b->setGravity(world.getGravity() * body->getGravityFactor());
        // The true forces the waking, which the library would otherwise skip for static and
        // kinematic bodies.
        b->activate(true);
    }
    // The list is searched whatever the motion type is now, so a body whose type has already
    // changed does not remain among the keyframed ones.
    void detachBody(hkpRigidBody* body) {
        keyframed.erase(std::remove(keyframed.begin(), keyframed.end(), body), keyframed.end());
        world.removeRigidBody(body->getBulletBody());
    }
    // Phantoms enter in the sensor group with every group but that one in their mask, so they pair
    // with bodies and not with other phantoms.
    void attachPhantom(hkpPhantom* phantom) {
        world.addCollisionObject(phantom->getBulletObject(), btBroadphaseProxy::SensorTrigger,
                                 btBroadphaseProxy::AllFilter & ~btBroadphaseProxy::SensorTrigger);
        world.updateSingleAabb(phantom->getBulletObject());
    }
    void detachPhantom(hkpPhantom* phantom) { world.removeCollisionObject(phantom->getBulletObject()); }
    void refreshObject(btCollisionObject* object) {
        // An object without a broad-phase proxy is not in the library's world at present, and
        // there are no bounds to update.
        if (object->getBroadphaseHandle() == nullptr) return;
        world.updateSingleAabb(object);
        // Finds the pairs at the new place now instead of in the next step, so the phantom update
        // that hkpWorld::refreshObject runs next works on current pairs.
        broadphase.calculateOverlappingPairs(&dispatcher);
    }

    hkpWorld* self;
    hkpCollisionConfiguration configuration;
    hkpWorldDetail::FilteringDispatcher dispatcher;
    hkpSweepBroadPhase broadphase;
    btSequentialImpulseConstraintSolver solver;
    hkpWorldDetail::ListeningWorld world;
    hkpContactDispatch contacts;
    // The number of bodies that have entered the world: each body's entry number orders its
    // contact pairs, so callbacks come in the same order whatever the bodies' addresses.
    uint32_t entries = 0;
    // The keyframed bodies in the library's world (a step places each before the library steps).
    std::vector<hkpRigidBody*> keyframed;
    hkpWorldDetail::FilterCallback filterCallback;
    btGhostPairCallback ghostCallback;
};

// Size is the full edge of a cube around the origin: 1000 gives bounds from -500 to 500 on each
// axis. stepNow measures bodies against the same box when there is a border.
void hkpWorldCinfo::setBroadPhaseWorldSize(float size) {
    const float h = size * 0.5f;
    m_broadPhaseWorldAabb = {{-h, -h, -h, 0.0f}, {h, h, h, 0.0f}};
}

// The type serves as the row number in the three tables, so its values from
// SOLVER_TYPE_2ITERS_SOFT to SOLVER_TYPE_8ITERS_HARD have to keep the tables' order and stay
// within their ten rows. Any other type takes row 0: 4 iterations, tau 0.6, damping 1.0.
void hkpWorldCinfo::setupSolverInfo(SolverType type) {
    static const int32_t kIterations[] = {4, 2, 2, 2, 4, 4, 4, 8, 8, 8};
    static const float kTau[] = {0.6f, 0.3f, 0.6f, 0.8f, 0.3f, 0.6f, 0.8f, 0.3f, 0.6f, 0.8f};
    static const float kDamp[] = {1.0f, 0.9f, 1.0f, 1.1f, 0.9f, 1.0f, 1.1f, 0.9f, 1.0f, 1.1f};
    const int32_t i = (type >= SOLVER_TYPE_2ITERS_SOFT && type <= SOLVER_TYPE_8ITERS_HARD) ? type : 0;
    m_solverIterations = kIterations[i];
    m_solverTau = kTau[i];
    m_solverDamp = kDamp[i];
}

// Nothing to register: each world's collision configuration supplies the algorithms for its
// dispatcher.
void hkpAgentRegisterUtil::registerAllAgents(hkpCollisionDispatcher*) {}

hkpBroadPhaseBorder::hkpBroadPhaseBorder(hkpWorld* world, hkpWorldCinfo::BroadPhaseBorderBehaviour type,
                                         bool postponeAndSortCallbacks)
    : m_world(world), m_type(type), m_postponeAndSortCallbacks(postponeAndSortCallbacks) {
    setOwnedByCount(true);
}

// Runs from stepNow after the library's step and the postponed operations, so a removal asked here
// takes effect at once. Entities that are not rigid bodies are ignored, and so is every call after
// the world's end. For a type other than the two tested, nothing happens.
void hkpBroadPhaseBorder::maxPositionExceededCallback(hkpEntity* entity) {
    hkpRigidBody* body = dynamic_cast<hkpRigidBody*>(entity);
    if (body == nullptr || m_world == nullptr) return;
    if (m_type == hkpWorldCinfo::BROADPHASE_BORDER_FIX_ENTITY) {
        body->setMotionType(hkpMotion::MOTION_FIXED);
    } else if (m_type == hkpWorldCinfo::BROADPHASE_BORDER_REMOVE_ENTITY) {
        // This gives up the world's reference to the body; stepNow holds another one across the
        // callback, so the body lasts until the callback has returned.
        m_world->removeEntity(body);
    }
}

// A border may outlive its world if someone else holds a reference, so the pointer is cleared.
// News of a different world's end is ignored.
void hkpBroadPhaseBorder::worldDeletedCallback(hkpWorld* world) {
    if (world == m_world) m_world = nullptr;
}

hkpWorld::hkpWorld(const hkpWorldCinfo& info) : m_info(info) {
    // Comes before Impl creates the library's objects, so that their memory is asked for with the
    // hooks already in place.
    hkMemorySystemInstallLibraryHooks();
    setOwnedByCount(true);
    m_impl = std::make_unique<Impl>(this, info);
    ++hkpWorldDetail::g_liveWorlds;
    // Other behaviours leave m_border null, and stepNow then skips the bounds check altogether.
    if (info.m_broadPhaseBorderBehaviour == hkpWorldCinfo::BROADPHASE_BORDER_FIX_ENTITY ||
        info.m_broadPhaseBorderBehaviour == hkpWorldCinfo::BROADPHASE_BORDER_REMOVE_ENTITY) {
        hkpBroadPhaseBorder* border = new hkpBroadPhaseBorder(this, info.m_broadPhaseBorderBehaviour);
        setBroadPhaseBorder(border);
        // setBroadPhaseBorder took a reference of its own, so the one from the creation is given
        // up and the world alone keeps the border alive.
        border->removeReference();
    }
}

hkpWorld::~hkpWorld() {
    // A queued step holds this world as a bare pointer, so it has to leave the queue before
    // anything is taken apart.
    if (m_pendingQueue != nullptr) m_pendingQueue->removeJobs(this);
    // Listeners are called from a copy, since a callback may take itself off the list. They hear
    // of the end while entities and phantoms are still in the world.
    std::vector<hkpWorldDeletionListener*> listeners = m_deletionListeners;
    for (hkpWorldDeletionListener* l : listeners) l->worldDeletedCallback(this);
    // Detaching bodies and phantoms needs the library's world, so this has to precede the reset of
    // m_impl. The filter is released after it too, because removals can still lead to questions to
    // the filter.
    removeAll();
    setBroadPhaseBorder(nullptr);
    if (m_filter != nullptr) m_filter->removeReference();
    m_filter = nullptr;
    m_impl.reset();
    --hkpWorldDetail::g_liveWorlds;
}

// The mutex is recursive and stepDeltaTime takes it as well: a thread that holds the lock may
// step, while steps on other threads wait. Queries and changes to the world use m_queryLock
// instead and are not held off by this one.
void hkpWorld::lock() { m_lock.lock(); }
void hkpWorld::unlock() { m_lock.unlock(); }

hkpEntity* hkpWorld::addEntity(hkpEntity* entity) {
    std::lock_guard<std::recursive_mutex> queries(m_queryLock);
    // stepNow keeps m_queryLock for its whole length, so a call that finds the flag set comes from
    // a callback inside the step. The library's lists must not change there, so the work waits
    // until the step is over. The entity returned here says that the request was queued, not that
    // it succeeded.
    if (m_inLibraryStep) return postpone(entity, [this, entity] { addEntity(entity); }) ? entity : nullptr;
    hkpRigidBody* body = dynamic_cast<hkpRigidBody*>(entity);
    // Refuses null, entities that are not rigid bodies and bodies already in a world. stepNow's
    // unchecked cast of each entity to a body depends on this.
    if (body == nullptr || body->getWorld() != nullptr) return nullptr;
    // The world's own reference, held until removeEntity.
    body->addReference();
    body->setWorld(this);
    // Numbers start at 1, and a body that leaves and returns gets a new one. A mere detach and
    // re-attach does not pass here, so it keeps the number and with it the callback order.
    body->getBulletBody()->setUserIndex(static_cast<int>(++m_impl->entries));
    m_entities.push_back(body);
    m_impl->attachBody(body);
    return body;
}

// Takes the entity out in a fixed order: constraints, entity list, library world, contact pairs,
// phantoms, and last the world pointer and the references. Returns failure for null or for an
// entity not in this world.
hkResult hkpWorld::removeEntity(hkpEntity* entity) {
    std::lock_guard<std::recursive_mutex> queries(m_queryLock);
    if (m_inLibraryStep) return postpone(entity, [this, entity] { removeEntity(entity); }) ? HK_SUCCESS : HK_FAILURE;
    auto it = std::find(m_entities.begin(), m_entities.end(), entity);
    if (entity == nullptr || it == m_entities.end()) return HK_FAILURE;
    // Its constraints leave with it.
    while (!entity->m_constraints.empty()) removeConstraint(entity->m_constraints.back());
    // Done before the phantoms update, so a listener called from there no longer finds the entity
    // in the world's list.
    m_entities.erase(it);
    if (hkpRigidBody* body = dynamic_cast<hkpRigidBody*>(entity)) {
        m_impl->detachBody(body);
        // Its pairs end here (a change of motion type, which also detaches, keeps them).
        m_impl->contacts.forgetObject(body->getBulletBody());
    }
    // Phantoms hear of the leaving body while its collidable still exists.
    entity->addReference();
    updatePhantomOverlaps();
    entity->setWorld(nullptr);
    // The first release matches the hold taken above, the second gives up the reference from
    // addEntity. The entity may be destroyed by it and must not be touched afterwards.
    entity->removeReference();
    entity->removeReference();
    return HK_SUCCESS;
}

// Each entity is added under its own lock, so a query on another thread may see part of the batch.
// Entries that addEntity refuses, null among them, are passed over without notice.
void hkpWorld::addEntityBatch(hkpEntity* const* entities, int32_t count) {
    for (int32_t i = 0; i < count; ++i) addEntity(entities[i]);
}

// Runs the full removal for each entity, including the phantom update. Entries that are not in the
// world are passed over.
void hkpWorld::removeEntityBatch(hkpEntity* const* entities, int32_t count) {
    for (int32_t i = 0; i < count; ++i) removeEntity(entities[i]);
}

hkpPhantom* hkpWorld::addPhantom(hkpPhantom* phantom) {
    std::lock_guard<std::recursive_mutex> queries(m_queryLock);
    if (phantom == nullptr || phantom->getWorld() != nullptr) return nullptr;
    phantom->addReference();
    phantom->setWorld(this);
    m_phantoms.push_back(phantom);
    m_impl->attachPhantom(phantom);
    // Done at once, so the phantom need not wait for the end of the next step to learn what it
    // already overlaps.
    phantom->updateOverlaps();
    return phantom;
}

hkResult hkpWorld::removePhantom(hkpPhantom* phantom) {
    std::lock_guard<std::recursive_mutex> queries(m_queryLock);
    auto it = std::find(m_phantoms.begin(), m_phantoms.end(), phantom);
    if (phantom == nullptr || it == m_phantoms.end()) return HK_FAILURE;
    m_phantoms.erase(it);
    // Detached before the update below, so that the update finds nothing left to overlap.
    m_impl->detachPhantom(phantom);
    phantom->updateOverlaps();  // every overlap ends with the phantom's stay
    phantom->setWorld(nullptr);
    // May destroy the phantom, so nothing may use it after this.
    phantom->removeReference();
    return HK_SUCCESS;
}

// Phantoms go first: each entity's removal updates all phantoms still present, which would be
// wasted work here. Must be called outside the library's step, because removeEntity would then
// merely queue its work, the list would not shrink and the loop would not end.
void hkpWorld::removeAll() {
    while (!m_phantoms.empty()) removePhantom(m_phantoms.back());
    while (!m_entities.empty()) removeEntity(m_entities.back());
}

// One full step: pre-listeners, keyframed moves, the library's step, postponed operations, poses,
// border, post-listeners, phantoms. m_queryLock is held throughout, so queries from other threads
// see the world before or after a step and not in the middle of one.
void hkpWorld::stepNow(float dt) {
    std::lock_guard<std::recursive_mutex> queries(m_queryLock);
    hkMonitorStream::getInstance().timerBegin("Physics");
    // Walks a copy, so a callback may change the list. A listener removed during the walk is still
    // called in this round.
    std::vector<hkpWorldPreSimulationListener*> pre = m_preListeners;
    for (hkpWorldPreSimulationListener* l : pre) l->preSimulationCallback(this);
    // Keyframed bodies move by the velocities they were given: the layer places them at the end
    // of the step, the library derives their velocities from the move and lets them push.
    for (hkpRigidBody* body : m_impl->keyframed) {
        btRigidBody* b = body->getBulletBody();
        // The old pose must be saved before the new one is set: the library takes the velocity of
        // a kinematic body from the difference of the two over dt. Example: 2 units per second and
        // dt = 0.5 move the body by 1, from which the library derives 2 again.
        b->setInterpolationWorldTransform(b->getWorldTransform());
        b->setWorldTransform(hkpWorldDetail::Integrate(b->getWorldTransform(), b->getLinearVelocity(), b->getAngularVelocity(), dt));
    }
    // While this is set, entity, constraint and attachment changes asked from callbacks go to
    // m_postponed. It covers the library's call alone, so the other listeners of a step act
    // directly.
    m_inLibraryStep = true;
    // With a maximum of zero sub-steps the library does not save up time for fixed steps but uses
    // dt as it comes.
    m_impl->world.stepSimulation(dt, 0, dt);
    m_inLibraryStep = false;
    std::vector<std::function<void()>> postponed;
    // The list is swapped out first, so that it cannot grow while it is walked. The flag is
    // already off, so each operation now really acts, in the order the callbacks asked.
    postponed.swap(m_postponed);
    for (std::function<void()>& operation : postponed) operation();
    // Every body takes its pose from the library (the world's entities are all bodies) and, with
    // a border, each moving body whose bounds left the broad-phase cube is noted while its library
    // body is at hand.
    const hkAabb& cube = m_info.m_broadPhaseWorldAabb;
    // Leaving bodies are collected first and handed to the border after the walk, because a
    // removal erases from m_entities.
    std::vector<hkpEntity*> leaving;
    for (hkpEntity* entity : m_entities) {
        hkpRigidBody* body = static_cast<hkpRigidBody*>(entity);
        body->syncFromBullet();
        // Fixed bodies cannot drift out of the cube by themselves and are not checked; keyframed
        // ones are.
        if (m_border == nullptr || body->isFixed()) continue;
        const hkAabb box = body->getAabb();
        // Crossing one face is enough. Example: in a cube from -500 to 500, a box reaching x =
        // 500.1 counts as leaving even if its centre is still inside.
        if (box.m_min.x < cube.m_min.x || box.m_min.y < cube.m_min.y || box.m_min.z < cube.m_min.z || box.m_max.x > cube.m_max.x ||
            box.m_max.y > cube.m_max.y || box.m_max.z > cube.m_max.z)
            leaving.push_back(entity);
    }
    // The border: every moving body whose bounds left the broad-phase cube.
    if (m_border != nullptr) {
        hkpBroadPhaseBorder* border = m_border;
        // Held for the loop, since a callback may set another border and thereby release this one.
        border->addReference();
        for (hkpEntity* entity : leaving) {
            entity->addReference();
            border->maxPositionExceededCallback(entity);
            entity->removeReference();
        }
        border->removeReference();
    }
    // These listeners run after the poses and the border, so they see where each body ended up and
    // which ones were taken out.
    std::vector<hkpWorldPostSimulationListener*> post = m_postListeners;
    for (hkpWorldPostSimulationListener* l : post) l->postSimulationCallback(this);
    // Comes last so that the overlaps also reflect what the border and the post-listeners changed.
    updatePhantomOverlaps();
}

void hkpWorld::updatePhantomOverlaps() {
    std::lock_guard<std::recursive_mutex> queries(m_queryLock);
    // A listener may take phantoms out: walk a held copy.
    std::vector<hkpPhantom*> phantoms = m_phantoms;
    // All are held before the first update, because any update may remove any phantom of the list,
    // including ones still to come.
    for (hkpPhantom* p : phantoms) p->addReference();
    // The world check passes over a phantom that an earlier one's listener has already removed.
    for (hkpPhantom* p : phantoms)
        if (p->getWorld() == this) p->updateOverlaps();
    for (hkpPhantom* p : phantoms) p->removeReference();
}

void hkpWorld::stepDeltaTime(float dt) {
    // Written as a negation so that a NaN is refused along with zero and negative times.
    if (!(dt > 0.0f)) return;
    // The step lock is taken first and m_queryLock inside it by stepNow. Code that needs both
    // should keep this order, or two threads could wait for each other.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    stepNow(dt);
}

namespace hkpWorldDetail {
// Gives the job queue a plain function to call, with the world as its context. The bare pointer is
// why the world's destructor removes its jobs.
struct MtStep {
    static void Run(void* context) { static_cast<hkpWorld*>(context)->processPendingStep(); }
};
}  // namespace hkpWorldDetail

// The flag makes a step run once per initMtStep: the queue's job and finishMtStep both come here,
// and the second finds nothing pending. It is cleared before stepping, so a nested call does not
// step again.
void hkpWorld::processPendingStep() {
    if (!m_stepPending) return;
    m_stepPending = false;
    stepDeltaTime(m_pendingDt);
}

// Takes the object out of the library's world and leaves it in the lists of this one, so
// attachObject can put it back. Unlike removeEntity it does not make the contact bookkeeping
// forget the body's pairs.
void hkpWorld::detachObject(hkpWorldObject* object) {
    std::lock_guard<std::recursive_mutex> queries(m_queryLock);
    if (m_inLibraryStep) {
        // Only while it is still ours: a removal asked earlier in the step has taken it out.
        postpone(object, [this, object] {
            if (object->getWorld() == this) detachObject(object);
        });
        return;
    }
    if (hkpRigidBody* body = dynamic_cast<hkpRigidBody*>(object)) m_impl->detachBody(body);
    else if (hkpPhantom* phantom = dynamic_cast<hkpPhantom*>(object)) m_impl->detachPhantom(phantom);
}

// The counterpart of detachObject. If both are asked during a step, they run afterwards in the
// order asked, so the object is out before it goes in again.
void hkpWorld::attachObject(hkpWorldObject* object) {
    std::lock_guard<std::recursive_mutex> queries(m_queryLock);
    if (m_inLibraryStep) {
        postpone(object, [this, object] {
            if (object->getWorld() == this) attachObject(object);
        });
        return;
    }
    if (hkpRigidBody* body = dynamic_cast<hkpRigidBody*>(object)) m_impl->attachBody(body);
    else if (hkpPhantom* phantom = dynamic_cast<hkpPhantom*>(object)) m_impl->attachPhantom(phantom);
    // Phantoms are updated after the return to the broad phase, not in detachObject; otherwise
    // they would see a body leave and come back for a mere change of its kind.
    updatePhantomOverlaps();
}

void hkpWorld::refreshObject(btCollisionObject* object) {
    std::lock_guard<std::recursive_mutex> queries(m_queryLock);
    if (m_inLibraryStep) {
        const hkpCollidable* c = hkpWorldDetail::CollidableOf(object);
        // The owner is held so that the object still exists when this runs. With no owner postpone
        // refuses and the request is dropped. If the object has left the world by then, it has no
        // proxy and Impl::refreshObject returns at once.
        postpone(c != nullptr ? c->getOwner() : nullptr, [this, object] { refreshObject(object); });
        return;
    }
    if (object == nullptr) return;
    m_impl->refreshObject(object);
    updatePhantomOverlaps();
}

// Notes the step and, given a queue, adds the job that runs it. Example: with dt = 0.016 the job
// calls stepDeltaTime(0.016) and finishMtStep finds nothing left to do; without a queue
// finishMtStep takes the step itself. A second call before the step overwrites the time.
void hkpWorld::initMtStep(hkJobQueue* queue, float dt) {
    m_pendingDt = dt;
    m_stepPending = true;
    if (queue == nullptr) return;
    m_pendingQueue = queue;
    queue->addJob(&hkpWorldDetail::MtStep::Run, this);
}

void hkpWorld::finishMtStep(hkJobQueue* queue, hkJobThreadPool* pool) {
    if (queue != nullptr) queue->processAllJobs();
    // A pool thread may have taken the job already and still be stepping, so an empty queue alone
    // does not mean that the step is over.
    if (pool != nullptr) pool->waitForCompletion();
    if (queue == m_pendingQueue) m_pendingQueue = nullptr;  // emptied: nothing of ours waits there
    processPendingStep();  // no queue ran it: step here
}

// Nothing to set up: initMtStep hands the queue its function together with the job.
void hkpWorld::registerWithJobQueue(hkJobQueue*) {}

void hkpWorld::setCollisionFilter(hkpCollisionFilter* filter, bool runUpdate, UpdateCollisionFilterOnWorldMode mode,
                                  UpdateCollectionFilterMode collectionMode) {
    std::lock_guard<std::recursive_mutex> queries(m_queryLock);
    // The new filter is held before the old one is released, so setting the same filter again
    // cannot destroy it in between.
    if (filter != nullptr) filter->addReference();
    if (m_filter != nullptr) m_filter->removeReference();
    m_filter = filter;
    if (m_filter != nullptr) m_filter->init(this);
    // Without the update, pairs the broad phase already holds stay as the previous filter decided
    // them.
    if (runUpdate) updateCollisionFilterOnWorld(mode, collectionMode);
}

void hkpWorld::updateCollisionFilterOnWorld(UpdateCollisionFilterOnWorldMode, UpdateCollectionFilterMode) {
    std::lock_guard<std::recursive_mutex> queries(m_queryLock);
    btCollisionObjectArray& objects = m_impl->world.getCollisionObjectArray();
    // Refreshing a proxy destroys and recreates it, which drops its pairs. The search below then
    // puts each pair to FilterCallback again, under the filter as it is now. Both modes are
    // ignored: the whole world is done.
    for (int i = 0; i < objects.size(); ++i) m_impl->world.refreshBroadphaseProxy(objects[i]);
    m_impl->broadphase.calculateOverlappingPairs(&m_impl->dispatcher);
}

void hkpWorld::updateCollisionFilterOnEntity(hkpEntity* entity) {
    std::lock_guard<std::recursive_mutex> queries(m_queryLock);
    if (entity == nullptr || entity->getWorld() != this) return;
    btCollisionObject* object = entity->getCollidable()->getBulletObject();
    // A body that is detached for the moment has no proxy; its pairs are tested when it is
    // attached again.
    if (object == nullptr || object->getBroadphaseHandle() == nullptr) return;
    m_impl->world.refreshBroadphaseProxy(object);
    m_impl->broadphase.calculateOverlappingPairs(&m_impl->dispatcher);
}

namespace hkpWorldDetail {
// Null is ignored. Adding a listener twice gets it called twice, and RemoveListener then takes out
// one entry per call.
template <typename T>
void AddListener(std::vector<T*>& list, T* listener) {
    if (listener != nullptr) list.push_back(listener);
}
template <typename T>
void RemoveListener(std::vector<T*>& list, T* listener) {
    auto it = std::find(list.begin(), list.end(), listener);
    if (it != list.end()) list.erase(it);
}
}  // namespace hkpWorldDetail

void hkpWorld::addWorldPostSimulationListener(hkpWorldPostSimulationListener* l) { hkpWorldDetail::AddListener(m_postListeners, l); }
void hkpWorld::removeWorldPostSimulationListener(hkpWorldPostSimulationListener* l) { hkpWorldDetail::RemoveListener(m_postListeners, l); }
void hkpWorld::addWorldPreSimulationListener(hkpWorldPreSimulationListener* l) { hkpWorldDetail::AddListener(m_preListeners, l); }
void hkpWorld::removeWorldPreSimulationListener(hkpWorldPreSimulationListener* l) { hkpWorldDetail::RemoveListener(m_preListeners, l); }
void hkpWorld::addWorldDeletionListener(hkpWorldDeletionListener* l) { hkpWorldDetail::AddListener(m_deletionListeners, l); }
void hkpWorld::removeWorldDeletionListener(hkpWorldDeletionListener* l) { hkpWorldDetail::RemoveListener(m_deletionListeners, l); }

// The new border is held before the old one is let go, so passing the current border again is
// harmless. The border is also kept among the deletion listeners, which is how it learns that its
// world is gone.
void hkpWorld::setBroadPhaseBorder(hkpBroadPhaseBorder* border) {
    if (border != nullptr) border->addReference();
    if (m_border != nullptr) {
        removeWorldDeletionListener(m_border);
        m_border->removeReference();
    }
    m_border = border;
    if (m_border != nullptr) addWorldDeletionListener(m_border);
}

// ---- Queries ----

namespace hkpWorldDetail {

// No set means no restriction, while an empty set admits nothing.
inline bool InSet(const hkpWorld::CollidableSet* set, const hkpCollidable* c) {
    return set == nullptr || std::find(set->begin(), set->end(), c) != set->end();
}

// Rays: the filter's ray tests decide candidates, and mesh pieces when the input asks for it.
struct RayCallback : btCollisionWorld::RayResultCallback {
    const hkpWorld* world;
    const hkpWorldRayCastInput* input;
    // Exactly one of output and collector is set, which castRayAmong ensures; addSingleResult uses
    // the collector untested whenever output is null.
    hkpWorldRayCastOutput* output = nullptr;     // nearest hit
    hkpRayHitCollector* collector = nullptr;     // every hit
    const btCollisionObject* lastObject = nullptr;
    const hkpWorld::CollidableSet* among = nullptr;

    // Replaces the library's group and mask test, so the filter and the set alone decide what the
    // ray may hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const hkpCollidable* c = CollidableOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (c == nullptr || !InSet(among, c)) return false;
        const hkpCollisionFilter* filter = world->getCollisionFilter();
        return filter == nullptr || filter->isCollisionEnabled(*input, *c);
    }

    // The returned fraction becomes the limit for the rest of the ray. Handing back
    // m_closestHitFraction unchanged therefore rejects a hit and lets the search go on as before.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const hkpCollidable* c = CollidableOf(r.m_collisionObject);
        if (c == nullptr) return m_closestHitFraction;
        hkpShapeKey key = HK_INVALID_SHAPE_KEY;
        const hkpTriangleMeshShape* mesh = MeshOf(c);
        if (mesh != nullptr && r.m_localShapeInfo != nullptr) {
            // The key names the triangle by its part and index. Hits on anything but a mesh keep
            // the invalid key.
            key = mesh->makeShapeKey(r.m_localShapeInfo->m_shapePart, r.m_localShapeInfo->m_triangleIndex);
            const hkpCollisionFilter* filter = world->getCollisionFilter();
            if (input->m_enableShapeCollectionFilter && filter != nullptr) {
                hkpShapeRayCastInput shapeInput{input->m_from, input->m_to, input->m_filterInfo};
                if (!filter->isCollisionEnabled(shapeInput, *mesh, key)) return m_closestHitFraction;
            }
        }
        btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (output != nullptr) {
            // Example: starting at 1.0, a hit at 0.7 is stored and becomes the limit, another at
            // 0.7 is refused, and one at 0.3 replaces it. The test for an empty output lets a
            // first hit at exactly 1.0 count.
            if (r.m_hitFraction >= m_closestHitFraction && output->m_rootCollidable != nullptr) return m_closestHitFraction;
            output->m_hitFraction = r.m_hitFraction;
            output->m_normal = FromBt(normal);
            output->m_shapeKeys[0] = key;
            output->m_shapeKeyIndex = 0;
            output->m_rootCollidable = c;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;
        }
        // Lives on the stack, so a collector must not keep a pointer to it after addRayHit
        // returns.
        hkpCdBody leaf(mesh, c->getTransform(), c, key);
        hkpShapeRayCastCollectorOutput hit;
        hit.m_normal = FromBt(normal);
        hit.m_hitFraction = r.m_hitFraction;
        collector->addRayHit(mesh != nullptr ? leaf : static_cast<const hkpCdBody&>(*c), hit);
        m_collisionObject = r.m_collisionObject;
        // The collector steers the search: one that lowers its early-out to the hit's fraction
        // hears only of nearer hits from then on, one that leaves it at 1 or more hears of every
        // hit. The cap keeps the limit on the ray.
        m_closestHitFraction = std::min(1.0f, collector->m_earlyOutHitFraction);
        return m_closestHitFraction;
    }
};

// The shared part of contacts and sweeps: the query collidable A, the filter, the mesh pieces.
struct PointSource {
    const hkpWorld* world;
    const hkpCollidable* queryA;
    hkpCdPointCollector* collector;
    const hkpWorld::CollidableSet* among = nullptr;
    // Set once the collector's early-out turns zero or negative and not reset within a query.
    // Report and the callbacks' candidate tests refuse everything after it.
    bool stopped = false;
    LastMesh lastMesh;

    bool Candidate(const btCollisionObject* object) const {
        const hkpCollidable* c = CollidableOf(object);
        // The query's own object is left out, so a body in the world does not find itself.
        if (c == nullptr || object == queryA->getBulletObject() || !InSet(among, c)) return false;
        const hkpCollisionFilter* filter = world->getCollisionFilter();
        return filter == nullptr || filter->isCollisionEnabled(*queryA, *c);
    }

    // Reports one point on collidable B (and its mesh piece when part >= 0).
    void Report(const btCollisionObject* object, int part, int triangle, const btVector3& position, const btVector3& normal,
                float distanceWord) {
        if (stopped) return;
        const hkpCollidable* b = CollidableOf(object);
        if (b == nullptr) return;
        hkpShapeKey key = HK_INVALID_SHAPE_KEY;
        const hkpTriangleMeshShape* mesh = lastMesh.of(b);
        // A negative part marks a point that is not on a mesh piece. It keeps the invalid key and
        // skips the per-triangle filter.
        if (mesh != nullptr && part >= 0 && triangle >= 0) {
            key = mesh->makeShapeKey(part, triangle);
            const hkpCollisionFilter* filter = world->getCollisionFilter();
            if (filter != nullptr && !filter->isCollisionEnabled(hkpCollisionInput(), *queryA, *b, *mesh, key)) return;
        }
        // Points beyond the early-out are dropped here, since a contact test has no limit that
        // shrinks with the collector; one exactly at the limit still passes.
        if (distanceWord > collector->m_earlyOutDistance) return;
        // On the stack together with the point that refers to it, so a collector has to copy what
        // it needs before addCdPoint returns.
        hkpCdBody leafB(mesh, b->getTransform(), b, key);
        hkpCdPoint point;
        point.m_contact.m_position = FromBt(position);
        // The fourth component carries the distance for contacts, negative when the shapes
        // overlap, and the hit fraction for casts.
        point.m_contact.m_separatingNormal = FromBt(normal, distanceWord);
        point.m_cdBodyA = queryA;
        point.m_cdBodyB = mesh != nullptr ? &leafB : static_cast<const hkpCdBody*>(b);
        collector->addCdPoint(point);
        if (EarlyOutStops(*collector)) stopped = true;
    }
};

struct ContactCallback : btCollisionWorld::ContactResultCallback {
    PointSource source;
    // The temporary object standing in for the query body, not that body's own object in the
    // world.
    const btCollisionObject* self;
    float tolerance;
    bool asCastPoints;  // a cast of zero length: the overlaps are its points at fraction 0

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return !source.stopped && source.Candidate(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                             const btCollisionObjectWrapper* w1, int part1, int index1) override {
        // The library's threshold is not set below zero, so a negative tolerance takes effect
        // here. Example: with -0.01, points less than 0.01 deep are dropped.
        if (cp.getDistance() > tolerance) return 0;
        // The library may hand over the two objects in either order. All that follows picks the
        // other body's side: its surface point, its part and index, and a normal turned to suit.
        const bool selfFirst = w0->getCollisionObject() == self;
        const btCollisionObject* other = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        // The normal points from B towards the query body A.
        const btVector3 normal = selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        const btVector3 position = selfFirst ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
        const int part = selfFirst ? part1 : part0;
        const int index = selfFirst ? index1 : index0;
        // Part numbers of shapes that are not meshes mean nothing to the filter, so -1 is passed
        // for them.
        source.Report(other, source.lastMesh.of(CollidableOf(other)) != nullptr ? part : -1, index, position, normal,
                      asCastPoints ? 0.0f : cp.getDistance());
        return 0;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    PointSource source;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return !source.stopped && source.Candidate(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The part and triangle come from the shape info, so a mesh hit reported without it is
        // treated as a hit on the whole body.
        const bool mesh = source.lastMesh.of(CollidableOf(r.m_hitCollisionObject)) != nullptr && r.m_localShapeInfo != nullptr;
        source.Report(r.m_hitCollisionObject, mesh ? r.m_localShapeInfo->m_shapePart : -1,
                      mesh ? r.m_localShapeInfo->m_triangleIndex : -1, r.m_hitPointLocal, normal, r.m_hitFraction);
        // Works like the ray's limit: an early-out of 0.4 ends the sweep at 0.4 of its way, and a
        // stopped query gets 0, which leaves no way to search.
        const float earlyOut = source.stopped ? 0.0f : std::min(1.0f, source.collector->m_earlyOutDistance);
        m_closestHitFraction = std::max(0.0f, earlyOut);
        return m_closestHitFraction;
    }
};

}  // namespace hkpWorldDetail

void hkpWorld::castRay(const hkpWorldRayCastInput& input, hkpWorldRayCastOutput& output) const {
    castRayAmong(nullptr, input, &output, nullptr);
}

void hkpWorld::castRay(const hkpWorldRayCastInput& input, hkpRayHitCollector& collector) const {
    castRayAmong(nullptr, input, nullptr, &collector);
}

void hkpWorld::castRayAmong(const CollidableSet* among, const hkpWorldRayCastInput& input, hkpWorldRayCastOutput* output,
                            hkpRayHitCollector* collector) const {
    // Refuses the call when both or neither of output and collector are given.
    if ((output == nullptr) == (collector == nullptr)) return;
    std::lock_guard<std::recursive_mutex> guard(m_queryLock);
    hkpWorldDetail::RayCallback callback;
    callback.world = this;
    callback.input = &input;
    callback.output = output;
    callback.collector = collector;
    callback.among = among;
    // An output that already holds a hit keeps it unless this cast finds a nearer one, so several
    // casts can share one output. For an independent cast the caller has to pass an empty output.
    if (output != nullptr)
        callback.m_closestHitFraction = output->m_rootCollidable != nullptr ? output->m_hitFraction : 1.0f;
    else
        callback.m_closestHitFraction = std::min(1.0f, collector->m_earlyOutHitFraction);
    m_impl->world.rayTest(hkpWorldDetail::ToBt(input.m_from), hkpWorldDetail::ToBt(input.m_to), callback);
}

namespace hkpWorldDetail {
// Empty between queries but keeps its capacity, so repeated contact queries on a thread need not
// allocate again.
thread_local std::vector<btCollisionObject*> t_candidateRoom;

// Finds the points of a collidable's shape at the collidable's own transform, which need not be
// the pose its body has in the library's world. Does nothing without a shape or a transform.
void ContactAtPose(const hkpWorld* world, btCollisionWorld& bw, const hkpCollidable* coll, hkpCdPointCollector& collector,
                   float tolerance, bool asCastPoints, const hkpWorld::CollidableSet* among) {
    btCollisionShape* shape = coll->getShape() != nullptr ? coll->getShape()->getBulletShape() : nullptr;
    if (shape == nullptr || coll->getTransform() == nullptr) return;
    // A temporary object outside the world that borrows the shape. It carries the queried pose, so
    // the real body is not moved.
    btCollisionObject probe;
    probe.setCollisionShape(shape);
    probe.setWorldTransform(ToBt(*coll->getTransform()));
    ContactCallback callback;
    callback.source = PointSource{world, coll, &collector, among};
    callback.self = &probe;
    callback.tolerance = tolerance;
    callback.asCastPoints = asCastPoints;
    callback.m_closestDistanceThreshold = tolerance > 0.0f ? tolerance : 0.0f;
    // The library's own contact test looks only at bounds that overlap the shape's; points within
    // the tolerance need the bounds grown by it, then each candidate pair is tested on its own.
    struct Candidates : btBroadphaseAabbCallback {
        // The thread's list lends its room (a query that a collector starts inside this one
        // finds it lent and makes its own).
        Candidates() { std::swap(objects, t_candidateRoom); }
        // Cleared before the swap, so the thread's list goes back empty with its room intact.
        ~Candidates() {
            objects.clear();
            std::swap(objects, t_candidateRoom);
        }
        std::vector<btCollisionObject*> objects;
        bool process(const btBroadphaseProxy* proxy) override {
            objects.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    } candidates;
    btVector3 mn, mx;
    shape->getAabb(probe.getWorldTransform(), mn, mx);
    // Example: a tolerance of 0.1 widens the box by 0.1 on each side, so a body 0.05 away becomes
    // a candidate although the bounds do not touch.
    const btVector3 grow(callback.m_closestDistanceThreshold, callback.m_closestDistanceThreshold, callback.m_closestDistanceThreshold);
    // The world's broad phase is always the sweep; its scan starts from the body's own place.
    const btCollisionObject* own = coll->getBulletObject();
    static_cast<hkpSweepBroadPhase*>(bw.getBroadphase())
        ->aabbTestNear(own != nullptr ? own->getBroadphaseHandle() : nullptr, mn - grow, mx + grow, candidates);
    // The tests run after the scan is finished, so a collector that starts another query does so
    // outside the broad phase's walk.
    for (btCollisionObject* object : candidates.objects) {
        if (callback.source.stopped) break;
        // The pair test below asks no filter of its own, so the candidate test has to be made
        // here.
        if (object->getBroadphaseHandle() == nullptr || !callback.needsCollision(object->getBroadphaseHandle())) continue;
        bw.contactPairTest(&probe, object, callback);
    }
}
}  // namespace hkpWorldDetail

namespace hkpWorldDetail {
// The convex shape a sweep can cast, with its placement in the body: a convex shape itself, or the
// one convex child of a compound (a cylinder between two points is kept that way).
inline const btConvexShape* SweepShape(const btCollisionShape* shape, btTransform& childPlacement) {
    // Set first, so callers can multiply by the placement whether or not the shape is a compound's
    // child.
    childPlacement.setIdentity();
    if (shape == nullptr) return nullptr;
    if (shape->isConvex()) return static_cast<const btConvexShape*>(shape);
    if (!shape->isCompound()) return nullptr;
    const btCompoundShape* compound = static_cast<const btCompoundShape*>(shape);
    // Several children or a concave child cannot be swept as one convex shape; linearCastAmong
    // then reports no cast points.
    if (compound->getNumChildShapes() != 1 || !compound->getChildShape(0)->isConvex()) return nullptr;
    childPlacement = compound->getChildTransform(0);
    return static_cast<const btConvexShape*>(compound->getChildShape(0));
}
}  // namespace hkpWorldDetail

void hkpWorld::linearCast(const hkpCollidable* collA, const hkpLinearCastInput& input, hkpCdPointCollector& castCollector,
                          hkpCdPointCollector* startCollector) const {
    linearCastAmong(nullptr, collA, input, castCollector, startCollector);
}

void hkpWorld::linearCastAmong(const CollidableSet* among, const hkpCollidable* collA, const hkpLinearCastInput& input,
                               hkpCdPointCollector& castCollector, hkpCdPointCollector* startCollector) const {
    if (collA == nullptr || collA->getShape() == nullptr || collA->getTransform() == nullptr) return;
    std::lock_guard<std::recursive_mutex> guard(m_queryLock);
    btCollisionWorld& bw = m_impl->world;
    // Start points are collected at the starting pose, before the sweep and independently of it,
    // so they also come when the shape cannot be swept.
    if (startCollector != nullptr)
        hkpWorldDetail::ContactAtPose(this, bw, collA, *startCollector, input.m_startPointTolerance, false, among);
    const btTransform from = hkpWorldDetail::ToBt(*collA->getTransform());
    // The rotation is kept and m_to is a position, not an offset: the shape slides without
    // turning.
    btTransform to = from;
    to.setOrigin(hkpWorldDetail::ToBt(input.m_to));
    // A sweep without length has no direction to search along. What overlaps the start within the
    // tolerance is reported as cast points with fraction 0 instead.
    if ((to.getOrigin() - from.getOrigin()).length2() <= SIMD_EPSILON * SIMD_EPSILON) {
        hkpWorldDetail::ContactAtPose(this, bw, collA, castCollector, input.m_startPointTolerance, true, among);
        return;
    }
    btTransform placement;
    const btConvexShape* shape = hkpWorldDetail::SweepShape(collA->getShape()->getBulletShape(), placement);
    if (shape == nullptr) return;
    hkpWorldDetail::SweepCallback callback;
    callback.source = hkpWorldDetail::PointSource{this, collA, &castCollector, among};
    // The collector may shorten the sweep from the outset: an early-out of 0.25 searches just the
    // first quarter of the way.
    callback.m_closestHitFraction = std::max(0.0f, std::min(1.0f, castCollector.m_earlyOutDistance));
    // The placement is multiplied from the right because it is the child's pose within the body.
    bw.convexSweepTest(shape, from * placement, to * placement, callback, 0.0f);
}

void hkpWorld::getClosestPoints(const hkpCollidable* collA, hkpCdPointCollector& collector) const {
    getClosestPointsAmong(nullptr, collA, collector);
}

// Takes the tolerance from the input, while getClosestPointsAmong takes it from the world's
// settings.
void hkpWorld::getClosestPoints(const hkpCollidable* collA, const hkpCollisionInput& input, hkpCdPointCollector& collector) const {
    if (collA == nullptr) return;
    std::lock_guard<std::recursive_mutex> guard(m_queryLock);
    hkpWorldDetail::ContactAtPose(this, m_impl->world, collA, collector, input.m_tolerance, false, nullptr);
}

void hkpWorld::getClosestPointsAmong(const CollidableSet* among, const hkpCollidable* collA, hkpCdPointCollector& collector) const {
    if (collA == nullptr) return;
    std::lock_guard<std::recursive_mutex> guard(m_queryLock);
    hkpWorldDetail::ContactAtPose(this, m_impl->world, collA, collector, m_info.m_collisionTolerance, false, among);
}

namespace hkpWorldDetail {
// Adds no candidate test, and contactPairTest asks for none, so touches ignores the collision
// filter.
struct TouchCallback : btCollisionWorld::ContactResultCallback {
    float distance = 0.0f;
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int,
                             int) override {
        // A negative distance asks for depth: with -0.01, a point 0.005 deep does not count but
        // one 0.02 deep does.
        if (cp.getDistance() <= distance) touching = true;
        return 0;
    }
};
}  // namespace hkpWorldDetail

// Tests two objects at the poses they have in the library, whereas the closest-point queries use
// the collidable's transform. Both need a library object, or the answer is false.
bool hkpWorld::touches(const hkpCollidable* a, const hkpCollidable* b, float distance) const {
    if (a == nullptr || b == nullptr || a->getBulletObject() == nullptr || b->getBulletObject() == nullptr) return false;
    std::lock_guard<std::recursive_mutex> guard(m_queryLock);
    hkpWorldDetail::TouchCallback callback;
    callback.distance = distance;
    callback.m_closestDistanceThreshold = distance > 0.0f ? distance : 0.0f;
    m_impl->world.contactPairTest(a->getBulletObject(), b->getBulletObject(), callback);
    return callback.touching;
}

namespace plat::havok::testing {
int32_t GetLiveWorlds() { return hkpWorldDetail::g_liveWorlds.load(); }
}  // namespace plat::havok::testing

namespace hkpWorldDetail {
// The constraint returned refers to both library bodies, so it has to be gone before either of
// them; removeEntity therefore removes a body's constraints first.
std::unique_ptr<btTypedConstraint> MakeConstraint(const hkpConstraintData& d, btRigidBody& a, btRigidBody& b) {
    const btTransform fa = ToBt(d.m_frameA);
    const btTransform fb = ToBt(d.m_frameB);
    switch (d.m_type) {
        case hkpConstraintData::CONSTRAINT_TYPE_RAGDOLL: {
            auto c = std::make_unique<btConeTwistConstraint>(a, b, fa, fb);
            // The library's twist limit is one span to both sides, so the larger side counts: -0.2
            // to 0.5 becomes 0.5 either way.
            const float twist = std::max(std::fabs(d.m_twistMin), std::fabs(d.m_twistMax));
            // Without a positive plane angle the cone angle serves for both swing axes.
            c->setLimit(d.m_coneAngle, d.m_planeAngle > 0.0f ? d.m_planeAngle : d.m_coneAngle, twist);
            return c;
        }
        case hkpConstraintData::CONSTRAINT_TYPE_HINGE:
        case hkpConstraintData::CONSTRAINT_TYPE_LIMITEDHINGE: {
            // The hinge turns about the frames' x axes; the library's hinge about their z axes.
            btTransform za = fa, zb = fb;
            // Multiplied from the right, this makes the old x axis the new z and the negated old z
            // the new x, with y unchanged. It is a pure rotation, so the frames stay right-handed.
            const btMatrix3x3 xToZ(0, 0, 1, 0, 1, 0, -1, 0, 0);
            za.setBasis(fa.getBasis() * xToZ);
            zb.setBasis(fb.getBasis() * xToZ);
            auto c = std::make_unique<btHingeConstraint>(a, b, za, zb);
            // A plain hinge gets no limit and turns freely.
            if (d.m_type == hkpConstraintData::CONSTRAINT_TYPE_LIMITEDHINGE) c->setLimit(d.m_angleMin, d.m_angleMax);
            return c;
        }
        case hkpConstraintData::CONSTRAINT_TYPE_GENERIC: {
            auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, fa, fb);
            // On each axis the library locks the motion where the lower limit equals the upper and
            // frees it where the lower is greater.
            c->setLinearLowerLimit(ToBt(d.m_linearLower));
            c->setLinearUpperLimit(ToBt(d.m_linearUpper));
            c->setAngularLowerLimit(ToBt(d.m_angularLower));
            c->setAngularUpperLimit(ToBt(d.m_angularUpper));
            const float stiffness[3] = {d.m_stiffness.x, d.m_stiffness.y, d.m_stiffness.z};
            const float damping[3] = {d.m_damping.x, d.m_damping.y, d.m_damping.z};
            for (int i = 0; i < 3; ++i) {
                // Springs act on the three linear axes alone, and an axis without positive
                // stiffness gets none; its damping is then unused.
                if (!(stiffness[i] > 0.0f)) continue;
                c->enableSpring(i, true);
                c->setStiffness(i, stiffness[i]);
                c->setDamping(i, damping[i]);
            }
            return c;
        }
        // Every other type becomes a ball joint at the two frames' origins, and the frames'
        // rotations play no part.
        default:
            return std::make_unique<btPoint2PointConstraint>(a, b, fa.getOrigin(), fb.getOrigin());
    }
}
}  // namespace hkpWorldDetail

hkpConstraintInstance* hkpWorld::addConstraint(hkpConstraintInstance* constraint) {
    std::lock_guard<std::recursive_mutex> guard(m_queryLock);
    if (m_inLibraryStep) return postpone(constraint, [this, constraint] { addConstraint(constraint); }) ? constraint : nullptr;
    if (constraint == nullptr || constraint->m_world != nullptr) return nullptr;
    hkpEntity* a = constraint->getEntityA();
    hkpEntity* b = constraint->getEntityB();
    // Both entities must already be in this world, so bodies are to be added before the
    // constraints that join them.
    if (a == nullptr || b == nullptr || a->getWorld() != this || b->getWorld() != this) return nullptr;
    hkpRigidBody* ra = dynamic_cast<hkpRigidBody*>(a);
    hkpRigidBody* rb = dynamic_cast<hkpRigidBody*>(b);
    if (ra == nullptr || rb == nullptr || constraint->getData() == nullptr) return nullptr;
    constraint->m_bullet = hkpWorldDetail::MakeConstraint(*constraint->getData(), *ra->getBulletBody(), *rb->getBulletBody());
    // Joined bodies do not collide with each other.
    m_impl->world.addConstraint(constraint->m_bullet.get(), true);
    // The world's own reference, given up in removeConstraint.
    constraint->addReference();
    constraint->m_world = this;
    m_constraints.push_back(constraint);
    // Entered with both bodies, so that removing either one finds the constraint and takes it out
    // first.
    a->m_constraints.push_back(constraint);
    b->m_constraints.push_back(constraint);
    return constraint;
}

hkResult hkpWorld::removeConstraint(hkpConstraintInstance* constraint) {
    std::lock_guard<std::recursive_mutex> guard(m_queryLock);
    if (m_inLibraryStep) return postpone(constraint, [this, constraint] { removeConstraint(constraint); }) ? HK_SUCCESS : HK_FAILURE;
    auto it = std::find(m_constraints.begin(), m_constraints.end(), constraint);
    if (constraint == nullptr || it == m_constraints.end()) return HK_FAILURE;
    m_constraints.erase(it);
    // It must leave the library's world before the next line destroys it, or that world would keep
    // a dangling pointer.
    if (constraint->m_bullet != nullptr) m_impl->world.removeConstraint(constraint->m_bullet.get());
    constraint->m_bullet.reset();
    // Clearing both lists is also what lets removeEntity's loop over its constraints come to an
    // end.
    for (hkpEntity* e : {constraint->getEntityA(), constraint->getEntityB()}) {
        auto& list = e->m_constraints;
        list.erase(std::remove(list.begin(), list.end(), constraint), list.end());
    }
    constraint->m_world = nullptr;
    constraint->removeReference();
    return HK_SUCCESS;
}

void hkpWorld::addContactListener(hkpContactListener* listener) {
    // Unlike the simulation listeners, a contact listener is entered once however often it is
    // added.
    if (listener != nullptr && std::find(m_contactListeners.begin(), m_contactListeners.end(), listener) == m_contactListeners.end())
        m_contactListeners.push_back(listener);
}

void hkpWorld::removeContactListener(hkpContactListener* listener) {
    m_contactListeners.erase(std::remove(m_contactListeners.begin(), m_contactListeners.end(), listener), m_contactListeners.end());
}

// Queues work for stepNow to run once the library's step is over. Returns false, with nothing
// queued, when there is no object to keep alive, which is how null arguments are refused during a
// step.
bool hkpWorld::postpone(hkReferencedObject* keepAlive, std::function<void()> operation) {
    if (keepAlive == nullptr) return false;
    // Held until the operation has run, so the object survives even if its other owners let go of
    // it during the step.
    keepAlive->addReference();
    m_postponed.push_back([keepAlive, operation = std::move(operation)] {
        operation();
        keepAlive->removeReference();
    });
    return true;
}
