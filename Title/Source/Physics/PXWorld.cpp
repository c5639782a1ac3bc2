/*
 * Wraps one Havok world: sets it up, steps it once per frame in two halves, and turns game-side
 * ray, sphere and box casts into Havok queries. Initialize builds the system-group manager, world,
 * filters and border in that order, and Shutdown takes them down again. StartStep tells the
 * pre-simulation listeners and launches the step; FinishStep waits for it and tells the
 * post-simulation listeners. The casts convert their input, go through the virtual RayCast or
 * LinearCast, and feed what comes back to the caller's output or collector.
 */
#include "Title/Source/Physics/PXWorld.h"

#include <mutex>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Platform/Havok/hkJobQueue.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Physics/HavokBroadPhaseBorder.h"
#include "Title/Source/Physics/HavokFirstCdPointCollector.h"
#include "Title/Source/Physics/PXCollisionCollector.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXGroupFilter.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXSystemGroupManager.h"

namespace PXWorldImpl {

constexpr zk_float32 kGravityY = -9.80665f;
constexpr zk_float32 kCollisionTolerance = 0.05f;
constexpr zk_int32 kToiEventQueueSize = 350;
constexpr zk_float32 kCastTolerance = 1.1920929e-7f;  // 2^-23
constexpr zk_float32 kBoxConvexRadius = 0.05f;

hkVector4 ToKit(const Vector4& v) { return hkVector4{v.x, v.y, v.z, v.w}; }
Vector4 FromKit(const hkVector4& v) { return Vector4{v.x, v.y, v.z, v.w}; }

// Start points first, then cast points, each group nearest first when the collector asks; a full
// collector ends the query between the groups.
void FeedAllHits(PXCollisionCollectorBase& collector, hkpAllCdPointCollector* startHits,
                 hkpAllCdPointCollector& castHits) {
    // A null startHits means that start points were not asked for. If the collector fills at four
    // points and there are three start and five cast points, it gets the three starts and one cast
    // hit, the nearest one when m_closest is set, because sorting comes before feeding.
    if (startHits != nullptr) {
        if (collector.m_closest) startHits->sortHits();
        for (const hkpRootCdPoint& point : startHits->getHits()) {
            if (!collector.AddCdPoint(point, false)) break;
        }
        if (collector.IsFull()) return;
    }
    if (collector.m_closest) castHits.sortHits();
    for (const hkpRootCdPoint& point : castHits.getHits()) {
        if (!collector.AddCdPoint(point, true)) break;
    }
}

// One start hit (when there is one), then one cast hit unless the collector is full.
template <class KitCollector>
void FeedSingleHits(PXCollisionCollectorBase& collector, const KitCollector* startHit, const KitCollector& castHit) {
    if (startHit != nullptr && startHit->hasHit()) collector.AddCdPoint(startHit->getHit(), false);
    if (!collector.IsFull() && castHit.hasHit()) collector.AddCdPoint(castHit.getHit(), true);
}

// Runs a linear cast of the query collidable with the strategy the collector asks for.
void RunCast(PXWorldQueryInterface& query, const hkpCollidable& collidable, const hkpLinearCastInput& input,
             PXCollisionCollectorBase& collector) {
    // Both flags that pick the strategy are read from the collector, so the caller sets them
    // before the cast. m_recordBodyA stays false on the collector after the call.
    collector.m_recordBodyA = false;
    collector.Reset();
    const bool wantStart = collector.m_startPoints;
    // Three strategies by cost: gather every hit, keep the closest, or accept the first one
    // reported. The start collector is passed as null when unwanted, so the query does no work for
    // it.
    if (!collector.IsSingleResult()) {
        hkpAllCdPointCollector castHits;
        hkpAllCdPointCollector startHits;
        query.LinearCast(collidable, input, castHits, wantStart ? &startHits : nullptr);
        FeedAllHits(collector, wantStart ? &startHits : nullptr, castHits);
    } else if (collector.m_closest) {
        hkpClosestCdPointCollector castHit;
        hkpClosestCdPointCollector startHit;
        query.LinearCast(collidable, input, castHit, wantStart ? &startHit : nullptr);
        FeedSingleHits(collector, wantStart ? &startHit : nullptr, castHit);
    } else {
        // With neither a list nor the nearest hit wanted, the hit found first will do, which need
        // not be the closest.
        HavokFirstCdPointCollector castHit;
        HavokFirstCdPointCollector startHit;
        query.LinearCast(collidable, input, castHit, wantStart ? &startHit : nullptr);
        FeedSingleHits(collector, wantStart ? &startHit : nullptr, castHit);
    }
}

// Drops the owner's reference and nulls the caller's pointer through the reference parameter, so a
// second call on the same member does nothing.
template <class T>
void Release(T*& object) {
    if (object != nullptr) object->removeReference();
    object = nullptr;
}

}  // namespace PXWorldImpl

// The largest real as early-out distance lets a hit at any distance through.
void HavokFirstCdPointCollector::reset() {
    m_earlyOutDistance = HK_REAL_MAX;
    m_hasHit = false;
}

// Keeps a copy of the hit and drops the early-out distance to zero, which tells the running query
// that farther candidates no longer matter. A later call would overwrite the stored hit.
void HavokFirstCdPointCollector::addCdPoint(const hkpCdPoint& point) {
    m_hit = hkpRootCdPoint::fromCdPoint(point);
    m_hasHit = true;
    m_earlyOutDistance = -0.0f;
}

PXWorld::PXWorld(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_preListeners(allocator), m_postListeners(allocator) {}

PXWorld::~PXWorld() { Shutdown(); }

// Shutdown runs before the parameters are checked, so even a refused call ends the previous world.
// The fallible allocation comes before any other member is set, which lets a failure return with
// nothing to undo.
bool PXWorld::Initialize(const Params& params) {
    using namespace PXWorldImpl;
    Shutdown();
    // Without a system or the memory for the group manager there is no world: nothing is kept.
    if (params.system == nullptr || m_allocator == nullptr) return false;
    // Raw memory plus placement new: Shutdown must pair it with an explicit destructor call and
    // Free on the same allocator, not with delete.
    void* managerBlock = m_allocator->AllocateAligned(sizeof(PXSystemGroupManager), alignof(PXSystemGroupManager));
    if (managerBlock == nullptr) return false;
    m_groupManager = ::new (managerBlock) PXSystemGroupManager();

    m_system = params.system;
    // Multithreaded stepping needs both a thread pool and a job queue; with either missing, the
    // world is built for single-threaded continuous simulation.
    m_multithreaded = m_system->GetJobThreadPool() != nullptr;
    m_jobQueue = m_system->GetJobQueue();
    if (m_jobQueue == nullptr) m_multithreaded = false;

    hkpWorldCinfo info;
    info.m_gravity = hkVector4{0.0f, kGravityY, 0.0f, 0.0f};
    info.m_simulationType = m_multithreaded ? hkpWorldCinfo::SIMULATION_TYPE_MULTITHREADED
                                            : hkpWorldCinfo::SIMULATION_TYPE_CONTINUOUS;
    // The default size of 6000 spans -3000 to +3000 on each axis; the border behaviour set below
    // takes entities that leave that space out of the world.
    info.setBroadPhaseWorldSize(params.worldSize);
    info.setupSolverInfo(hkpWorldCinfo::SOLVER_TYPE_4ITERS_MEDIUM);
    info.m_collisionTolerance = kCollisionTolerance;
    info.m_broadPhaseBorderBehaviour = hkpWorldCinfo::BROADPHASE_BORDER_REMOVE_ENTITY;
    info.m_sizeOfToiEventQueue = kToiEventQueueSize;
    info.m_expectedMinPsiDeltaTime = 1.0f / 60.0f;
    info.m_fireCollisionCallbacks = true;

    m_world = new hkpWorld(info);
    // The setup below changes the world, so it stays under the world's lock until unlock.
    m_world->lock();
    if (m_multithreaded) m_world->registerWithJobQueue(m_jobQueue);
    hkpAgentRegisterUtil::registerAllAgents(m_world->getCollisionDispatcher());
    // The three filter members keep the reference that new gave them; Shutdown releases it.
    m_groupFilter = new PXGroupFilter();
    m_constraintFilter = new hkpConstraintCollisionFilter();
    m_filterList = new hkpCollisionFilterList();
    m_filterList->addCollisionFilter(m_groupFilter);
    m_filterList->addCollisionFilter(m_constraintFilter);
    m_world->setCollisionFilter(m_filterList, true, hkpWorld::HK_UPDATE_FILTER_ON_WORLD_FULL_CHECK,
                                hkpWorld::HK_UPDATE_COLLECTION_FILTER_PROCESS_SHAPE_COLLECTIONS);
    m_constraintFilter->updateFromWorld(m_world);
    // The world keeps the only reference to the border.
    HavokBroadPhaseBorder* border = new HavokBroadPhaseBorder(&m_eventListeners, m_world);
    m_world->setBroadPhaseBorder(border);
    border->removeReference();
    m_world->unlock();
    return true;
}

// Can be called repeatedly and on a world that was never initialized. Listener lists, the cloth
// world pointer and the last step time are left as they are, so registered listeners carry over to
// the next Initialize.
void PXWorld::Shutdown() {
    using namespace PXWorldImpl;
    if (m_world != nullptr) {
        m_world->lock();
        m_world->removeAll();
        // The border was given pointers to this object's event listener list and to the world, so
        // it is detached while both still exist.
        m_world->setBroadPhaseBorder(nullptr);
        m_world->unlock();
    }
    // The world goes before the filters it uses.
    Release(m_world);
    Release(m_groupFilter);
    Release(m_constraintFilter);
    Release(m_filterList);
    m_system = nullptr;
    m_jobQueue = nullptr;
    m_multithreaded = false;
    m_stepping = false;
    if (m_groupManager != nullptr) {
        m_groupManager->~PXSystemGroupManager();
        m_allocator->Free(m_groupManager);
        m_groupManager = nullptr;
    }
}

// First half of a step. Single-threaded, the simulation is complete on return; multithreaded, the
// pool's workers are still running jobs and the results are not ready until FinishStep.
void PXWorld::StartStep(zk_float32 dt) {
    if (m_world == nullptr) return;
    m_lastStepTime = dt;
    if (dt <= 0.0f) return;
    // Divided in double and then narrowed, to lose less precision: a dt of 0.02 gives 50.
    const zk_float32 invDt = static_cast<zk_float32>(1.0 / static_cast<zk_float64>(dt));
    NotifyPreSimulation(dt, invDt);
    if (m_multithreaded) {
        m_world->initMtStep(m_jobQueue, dt);
        m_system->GetJobThreadPool()->processAllJobs(m_jobQueue, HK_JOB_TYPE_MAX);
    } else {
        m_world->stepDeltaTime(dt);
    }
    // Tells FinishStep that a step is waiting for its second half.
    m_stepping = true;
}

// Does nothing unless StartStep really began a step, so a frame paused with dt 0 after a finished
// step passes through without calling listeners.
void PXWorld::FinishStep() {
    if (m_world == nullptr || !m_stepping) return;
    if (m_multithreaded) {
        hkJobThreadPool* pool = m_system->GetJobThreadPool();
        // The calling thread helps to empty the queue, then waits for the workers; finishMtStep
        // must not run while a job is still in progress.
        m_jobQueue->processAllJobs();
        pool->waitForCompletion();
        m_world->finishMtStep(m_jobQueue, pool);
    }
    const zk_float32 dt = m_lastStepTime;
    const zk_float32 invDt = static_cast<zk_float32>(1.0 / static_cast<zk_float64>(dt));
    NotifyPostSimulation(dt, invDt);
    // Cleared after the listeners, so IsStepping still answers true inside their callbacks.
    m_stepping = false;
}

// Task workers query the world at the same time; the library's broad phase shares one ray stack,
// so queries run one at a time behind the kit world's query lock.
void PXWorld::RayCast(const hkpWorldRayCastInput& input, hkpWorldRayCastOutput& output) {
    if (m_world == nullptr) return;
    // The mutex is recursive, so a thread that already holds it can issue another query without
    // deadlocking.
    std::lock_guard<std::recursive_mutex> guard(m_world->getQueryLock());
    m_world->castRay(input, output);
}

void PXWorld::LinearCast(const hkpCollidable& collidable, const hkpLinearCastInput& input,
                         hkpCdPointCollector& castCollector, hkpCdPointCollector* startCollector) {
    if (m_world == nullptr) return;
    std::lock_guard<std::recursive_mutex> guard(m_world->getQueryLock());
    m_world->linearCast(&collidable, input, castCollector, startCollector);
}

// Goes through the virtual RayCast, so each implementer of the interface shares this conversion.
void PXWorldQueryInterface::CastRay(const PXRayCastInput& input, PXRayCastOutput& output) {
    using namespace PXWorldImpl;
    hkpWorldRayCastInput kitInput;
    kitInput.m_from = ToKit(input.from);
    kitInput.m_to = ToKit(input.to);
    kitInput.m_enableShapeCollectionFilter = input.enableShapeCollectionFilter;
    kitInput.m_filterInfo = input.filterInfo;
    kitInput.m_userData = input.userData;
    hkpWorldRayCastOutput kitOutput;
    RayCast(kitInput, kitOutput);
    // Reset comes before the miss test, so a miss leaves a clean "no hit" result instead of the
    // caller's old values.
    output.Reset();
    if (kitOutput.m_rootCollidable == nullptr) return;
    output.hit = true;
    output.normal = FromKit(kitOutput.m_normal);
    // The fraction runs along the ray: 0.25 on a ray 10 long means a hit 2.5 from its start.
    output.fraction = kitOutput.m_hitFraction;
    // An invalid key of 0xFFFFFFFF becomes -1, the same value Reset stores.
    output.shapeKey = static_cast<zk_int32>(kitOutput.m_shapeKeys[0]);
    output.rootCollidable = kitOutput.m_rootCollidable;
    output.entity = PXEntityLink::EntityOfCollidable(kitOutput.m_rootCollidable);
}

void PXWorldQueryInterface::CastSphere(const PXSphereCastInput& input, PXCollisionCollectorBase& collector) {
    using namespace PXWorldImpl;
    hkpLinearCastInput castInput;
    // The target is an absolute position, not an offset: start (1, 0, 0) with displacement (0, -2,
    // 0) gives (1, -2, 0). The w of both inputs is ignored.
    castInput.m_to = hkVector4{input.start.x + input.displacement.x, input.start.y + input.displacement.y,
                               input.start.z + input.displacement.z, 1.0f};
    castInput.m_maxExtraPenetration = kCastTolerance;
    castInput.m_startPointTolerance = kCastTolerance;
    // Shape, placement and collidable live on the stack and the collidable points at the other
    // two, so they must stay in scope until RunCast returns.
    hkpSphereShape sphere(input.radius);
    hkTransform placement = hkTransform::identity();
    placement.m_translation = hkVector4{input.start.x, input.start.y, input.start.z, 1.0f};
    hkpCollidable collidable(&sphere, &placement);
    collidable.setCollisionFilterInfo(input.filterInfo);
    collidable.setAllowedPenetrationDepth(-1.0f);
    RunCast(*this, collidable, castInput, collector);
}

void PXWorldQueryInterface::CastBox(const PXBoxCastInput& input, PXCollisionCollectorBase& collector) {
    using namespace PXWorldImpl;
    const Vector4& position = input.placement.row[3];
    hkpLinearCastInput castInput;
    // The target equals the box's own position, so the cast has zero length and tests the box
    // where it stands.
    castInput.m_to = hkVector4{position.x, position.y, position.z, 1.0f};
    castInput.m_maxExtraPenetration = kCastTolerance;
    castInput.m_startPointTolerance = kCastTolerance;
    hkpBoxShape box(hkVector4{input.halfExtents.x, input.halfExtents.y, input.halfExtents.z, 0.0f}, kBoxConvexRadius);
    // The kit transform is built from a unit quaternion, so the rotation is taken out of the
    // matrix first; the translation reuses m_to.
    Vector4 rotation;
    Matrix44::ToUnitQuaternion(&rotation, &input.placement);
    hkQuaternion kitRotation;
    kitRotation.m_vec = ToKit(rotation);
    const hkTransform placement = hkTransform::fromQuaternion(kitRotation, castInput.m_to);
    hkpCollidable collidable(&box, &placement);
    collidable.setCollisionFilterInfo(input.filterInfo);
    collidable.setAllowedPenetrationDepth(-1.0f);
    RunCast(*this, collidable, castInput, collector);
}
