// The simulation world over the rigid-body library: one step of exactly the given time, a
// broad phase bounded to the world cube, the collision filter deciding every pair and query
// candidate, kit listeners and the broad-phase border (a box test after each step).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Havok/hkBase.h"
#include "Platform/Havok/hkpCollisionFilter.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpQuery.h"

class hkJobQueue;
class hkpContactListener;
class hkpConstraintInstance;
class hkJobThreadPool;
class hkpWorld;

struct hkpWorldCinfo {
    enum SimulationType : int32_t {
        SIMULATION_TYPE_INVALID = 0,
        SIMULATION_TYPE_DISCRETE = 1,
        SIMULATION_TYPE_CONTINUOUS = 2,
        SIMULATION_TYPE_MULTITHREADED = 3,
    };
    enum SolverType : int32_t {
        SOLVER_TYPE_2ITERS_SOFT = 1,
        SOLVER_TYPE_2ITERS_MEDIUM = 2,
        SOLVER_TYPE_2ITERS_HARD = 3,
        SOLVER_TYPE_4ITERS_SOFT = 4,
        SOLVER_TYPE_4ITERS_MEDIUM = 5,
        SOLVER_TYPE_4ITERS_HARD = 6,
        SOLVER_TYPE_8ITERS_SOFT = 7,
        SOLVER_TYPE_8ITERS_MEDIUM = 8,
        SOLVER_TYPE_8ITERS_HARD = 9,
    };
    enum BroadPhaseBorderBehaviour : int32_t {
        BROADPHASE_BORDER_ASSERT = 0,
        BROADPHASE_BORDER_FIX_ENTITY = 1,
        BROADPHASE_BORDER_REMOVE_ENTITY = 2,
        BROADPHASE_BORDER_DO_NOTHING = 3,
    };

    hkVector4 m_gravity{0.0f, -9.8f, 0.0f, 0.0f};
    SimulationType m_simulationType = SIMULATION_TYPE_CONTINUOUS;
    hkAabb m_broadPhaseWorldAabb{{-500.0f, -500.0f, -500.0f, 0.0f}, {500.0f, 500.0f, 500.0f, 0.0f}};
    float m_solverTau = 0.6f;
    float m_solverDamp = 1.0f;
    int32_t m_solverIterations = 4;
    float m_collisionTolerance = 0.1f;
    BroadPhaseBorderBehaviour m_broadPhaseBorderBehaviour = BROADPHASE_BORDER_ASSERT;
    int32_t m_sizeOfToiEventQueue = 250;
    float m_expectedMinPsiDeltaTime = 1.0f / 30.0f;
    bool m_fireCollisionCallbacks = false;

    // A cube from -size/2 to +size/2 on every axis.
    void setBroadPhaseWorldSize(float size);
    void setupSolverInfo(SolverType type);
};

class hkpWorldPostSimulationListener {
public:
    virtual ~hkpWorldPostSimulationListener() = default;
    virtual void postSimulationCallback(hkpWorld* world) = 0;
};

class hkpWorldPreSimulationListener {
public:
    virtual ~hkpWorldPreSimulationListener() = default;
    virtual void preSimulationCallback(hkpWorld* world) = 0;
};

class hkpWorldDeletionListener {
public:
    virtual ~hkpWorldDeletionListener() = default;
    virtual void worldDeletedCallback(hkpWorld* world) = 0;
};

// Catches entities that leave the broad-phase cube after a step. The base applies the world's
// behaviour (fix: the entity becomes fixed; remove: it leaves the world); subclasses call it and
// then tell their own listeners.
class hkpBroadPhaseBorder : public hkReferencedObject, public hkpWorldDeletionListener {
public:
    hkpBroadPhaseBorder(hkpWorld* world, hkpWorldCinfo::BroadPhaseBorderBehaviour type,
                        bool postponeAndSortCallbacks = false);
    virtual void maxPositionExceededCallback(hkpEntity* body);
    void worldDeletedCallback(hkpWorld* world) override;
    hkpWorld* getWorld() const { return m_world; }
    hkpWorldCinfo::BroadPhaseBorderBehaviour getType() const { return m_type; }

protected:
    hkpWorld* m_world;
    hkpWorldCinfo::BroadPhaseBorderBehaviour m_type;
    bool m_postponeAndSortCallbacks;
};

class hkpCollisionDispatcher {};

namespace hkpAgentRegisterUtil {
// Every collision agent of the kit (the library's dispatcher knows them all already).
void registerAllAgents(hkpCollisionDispatcher* dispatcher);
}  // namespace hkpAgentRegisterUtil

class hkpWorld : public hkReferencedObject {
public:
    explicit hkpWorld(const hkpWorldCinfo& info);
    ~hkpWorld() override;

    const hkpWorldCinfo& getCinfo() const { return m_info; }
    hkVector4 getGravity() const { return m_info.m_gravity; }
    hkpCollisionDispatcher* getCollisionDispatcher() { return &m_dispatcher; }

    // The world's lock (recursive): writers take it around changes, queries take it too.
    void lock();
    void unlock();
    void markForWrite() {}
    void unmarkForWrite() {}

    // Adding holds a reference; removing drops it. An object already in a world is refused.
    hkpEntity* addEntity(hkpEntity* entity);
    hkResult removeEntity(hkpEntity* entity);
    void addEntityBatch(hkpEntity* const* entities, int32_t count);
    void removeEntityBatch(hkpEntity* const* entities, int32_t count);
    hkpPhantom* addPhantom(hkpPhantom* phantom);
    hkResult removePhantom(hkpPhantom* phantom);
    void removeAll();
    // Adding needs both bodies in this world and holds a reference; bodies leaving the world
    // take their constraints out with them.
    hkpConstraintInstance* addConstraint(hkpConstraintInstance* constraint);
    hkResult removeConstraint(hkpConstraintInstance* constraint);
    int32_t getNumConstraints() const { return static_cast<int32_t>(m_constraints.size()); }
    // World-wide contact listeners, told after the bodies' own.
    void addContactListener(hkpContactListener* listener);
    void removeContactListener(hkpContactListener* listener);
    const std::vector<hkpContactListener*>& getContactListeners() const { return m_contactListeners; }
    int32_t getNumEntities() const { return static_cast<int32_t>(m_entities.size()); }
    int32_t getNumPhantoms() const { return static_cast<int32_t>(m_phantoms.size()); }
    const std::vector<hkpEntity*>& getEntities() const { return m_entities; }

    // One step of exactly dt on the calling thread; then the post-simulation listeners, the
    // border and the phantoms' overlaps.
    void stepDeltaTime(float dt);
    // The multithreaded form: initMtStep queues the step, processing the queue runs it,
    // finishMtStep makes sure it ran. A world that ends in between takes its step off the queue.
    void initMtStep(hkJobQueue* queue, float dt);
    void finishMtStep(hkJobQueue* queue, hkJobThreadPool* pool);
    void registerWithJobQueue(hkJobQueue* queue);

    // The filter decides every pair from now on; the world holds a reference.
    enum UpdateCollisionFilterOnWorldMode : int32_t { HK_UPDATE_FILTER_ON_WORLD_FULL_CHECK = 0,
                                                      HK_UPDATE_FILTER_ON_WORLD_DISABLE_ENTITY_ENTITY_COLLISIONS_ONLY = 1 };
    enum UpdateCollectionFilterMode : int32_t { HK_UPDATE_COLLECTION_FILTER_IGNORE_SHAPE_COLLECTIONS = 0,
                                                HK_UPDATE_COLLECTION_FILTER_PROCESS_SHAPE_COLLECTIONS = 1 };
    void setCollisionFilter(hkpCollisionFilter* filter, bool runUpdateCollisionFilterOnWorld = true,
                            UpdateCollisionFilterOnWorldMode mode = HK_UPDATE_FILTER_ON_WORLD_FULL_CHECK,
                            UpdateCollectionFilterMode collectionMode = HK_UPDATE_COLLECTION_FILTER_PROCESS_SHAPE_COLLECTIONS);
    const hkpCollisionFilter* getCollisionFilter() const { return m_filter; }
    // Drops pairs the filter now refuses and lets new ones form.
    void updateCollisionFilterOnWorld(UpdateCollisionFilterOnWorldMode mode = HK_UPDATE_FILTER_ON_WORLD_FULL_CHECK,
                                      UpdateCollectionFilterMode collectionMode = HK_UPDATE_COLLECTION_FILTER_PROCESS_SHAPE_COLLECTIONS);
    void updateCollisionFilterOnEntity(hkpEntity* entity);

    void addWorldPostSimulationListener(hkpWorldPostSimulationListener* listener);
    void removeWorldPostSimulationListener(hkpWorldPostSimulationListener* listener);
    void addWorldPreSimulationListener(hkpWorldPreSimulationListener* listener);
    void removeWorldPreSimulationListener(hkpWorldPreSimulationListener* listener);
    void addWorldDeletionListener(hkpWorldDeletionListener* listener);
    void removeWorldDeletionListener(hkpWorldDeletionListener* listener);
    // The world holds a reference; null removes the border.
    void setBroadPhaseBorder(hkpBroadPhaseBorder* border);
    hkpBroadPhaseBorder* getBroadPhaseBorder() const { return m_border; }

    // Nearest hit (the output), or every hit (the collector).
    void castRay(const hkpWorldRayCastInput& input, hkpWorldRayCastOutput& output) const;
    void castRay(const hkpWorldRayCastInput& input, hkpRayHitCollector& collector) const;
    // Sweeps the collidable's convex shape from its transform's position to input.m_to: cast
    // points (distance word = fraction) go to castCollector; when startCollector is given, bodies
    // the shape touches at its start pose go there first (distance word = signed distance). A
    // cast of zero length reports what the shape touches at its pose as cast points of fraction 0.
    void linearCast(const hkpCollidable* collA, const hkpLinearCastInput& input, hkpCdPointCollector& castCollector,
                    hkpCdPointCollector* startCollector = nullptr) const;
    // Points of the shape against what it touches (within tolerance) at its pose: the world's
    // collision tolerance, or the input's (distance word = signed distance).
    void getClosestPoints(const hkpCollidable* collA, hkpCdPointCollector& collector) const;
    void getClosestPoints(const hkpCollidable* collA, const hkpCollisionInput& input, hkpCdPointCollector& collector) const;

    // Queries of several threads run one at a time behind this lock; steps and every change to
    // what the broad phase holds (adds, removes, moves, filters) take it too.
    std::recursive_mutex& getQueryLock() const { return m_queryLock; }

    // Runs a step queued by initMtStep (the job queue calls it).
    void processPendingStep();
    int32_t getNumPreSimulationListeners() const { return static_cast<int32_t>(m_preListeners.size()); }
    int32_t getNumPostSimulationListeners() const { return static_cast<int32_t>(m_postListeners.size()); }
    int32_t getNumDeletionListeners() const { return static_cast<int32_t>(m_deletionListeners.size()); }

    // For the kit's own objects: take an object out of the library world and put it back (after a
    // change of motion type or shape), and refresh its bounds and pairs after a move.
    void detachObject(hkpWorldObject* object);
    void attachObject(hkpWorldObject* object);
    void refreshObject(btCollisionObject* object);
    // The queries above limited to the given collidables (a phantom's overlaps); null: no limit.
    using CollidableSet = std::vector<const hkpCollidable*>;
    void castRayAmong(const CollidableSet* among, const hkpWorldRayCastInput& input, hkpWorldRayCastOutput* output,
                      hkpRayHitCollector* collector) const;
    void linearCastAmong(const CollidableSet* among, const hkpCollidable* collA, const hkpLinearCastInput& input,
                         hkpCdPointCollector& castCollector, hkpCdPointCollector* startCollector) const;
    void getClosestPointsAmong(const CollidableSet* among, const hkpCollidable* collA, hkpCdPointCollector& collector) const;
    // Whether two collidables' shapes touch (within the distance) at their poses.
    bool touches(const hkpCollidable* a, const hkpCollidable* b, float distance) const;
    // Brings every phantom's overlaps up to date and tells their listeners.
    void updatePhantomOverlaps();

    struct Impl;

private:
    void stepNow(float dt);
    hkpWorldCinfo m_info;
    hkpCollisionDispatcher m_dispatcher;
    std::unique_ptr<Impl> m_impl;
    hkpCollisionFilter* m_filter = nullptr;
    hkpBroadPhaseBorder* m_border = nullptr;
    std::vector<hkpEntity*> m_entities;
    std::vector<hkpPhantom*> m_phantoms;
    std::vector<hkpConstraintInstance*> m_constraints;
    std::vector<hkpContactListener*> m_contactListeners;
    std::vector<hkpWorldPostSimulationListener*> m_postListeners;
    std::vector<hkpWorldPreSimulationListener*> m_preListeners;
    std::vector<hkpWorldDeletionListener*> m_deletionListeners;
    std::recursive_mutex m_lock;
    mutable std::recursive_mutex m_queryLock;
    float m_pendingDt = 0.0f;
    bool m_stepPending = false;
    // While the library steps (contact callbacks run then), changes to what the library world
    // holds wait here and run right after the library's step, in the order they were asked.
    bool m_inLibraryStep = false;
    std::vector<std::function<void()>> m_postponed;
    bool postpone(hkReferencedObject* keepAlive, std::function<void()> operation);
    // The queue holding this world's step from initMtStep until finishMtStep has emptied it.
    hkJobQueue* m_pendingQueue = nullptr;
};
