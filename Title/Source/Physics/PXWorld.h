// The game's one physics world and the query layer the whole game looks into it with: ray casts,
// sphere and box casts into the collectors of PXCollisionCollector.h.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/PODVector.h"

#include <vector>

namespace ZKKR {
class ZKAllocator;
}
class PXClothWorld;
class PXCollisionCollectorBase;
class PXEntity;
class PXGroupFilter;
class PXSystem;
class PXSystemGroupManager;
class PXWorld;
class PXWorldEventListener;
class HavokBroadPhaseBorder;
class hkJobQueue;
class hkpCdPointCollector;
class hkpCollidable;
class hkpCollisionFilterList;
class hkpConstraintCollisionFilter;
class hkpWorld;
struct hkpLinearCastInput;
struct hkpWorldRayCastInput;
struct hkpWorldRayCastOutput;

// Runs just before each step, with (world, step time, 1 / step time).
class PXWorldPreSimulationListener {
public:
    virtual void OnPreSimulation(PXWorld* world, zk_float32 dt, zk_float32 invDt) = 0;
    // Asked while the listeners `ahead` places before this one are told (3, 2, then 1): starts
    // fetching what OnPreSimulation will read, each call reading only what the call before
    // brought in, so a pass over many listeners waits less on memory. A hint: the default does
    // nothing.
    virtual void PrefetchPreSimulation(int ahead) const { (void)ahead; }

protected:
    ~PXWorldPreSimulationListener() = default;
};

// Runs just after each step, with (world, step time, 1 / step time).
class PXWorldPostSimulationListener {
public:
    virtual void OnPostSimulation(PXWorld* world, zk_float32 dt, zk_float32 invDt) = 0;
    // As PrefetchPreSimulation, for OnPostSimulation.
    virtual void PrefetchPostSimulation(int ahead) const { (void)ahead; }

protected:
    ~PXWorldPostSimulationListener() = default;
};

// A ray from `from` to `to`, seeing what its filter word may collide with.
struct PXRayCastInput {
    Vector4 from;
    Vector4 to;
    bool enableShapeCollectionFilter = false;
    zk_uint32 filterInfo = 0;
    zk_uint32 userData = 0;
    // to = start + displacement.
    void Init(const Vector4& start, const Vector4& displacement, zk_uint32 filter);
};

// What a ray hit: the nearest body or phantom, or nothing.
struct PXRayCastOutput {
    Vector4 normal;
    bool hit;
    zk_float32 fraction;
    PXEntity* entity;  // null for a phantom
    zk_int32 shapeKey;
    const hkpCollidable* rootCollidable;
    PXRayCastOutput() { Reset(); }
    // No hit, fraction 0, null entity and collidable, shape key -1.
    void Reset();
};

// A sphere swept from start along displacement.
struct PXSphereCastInput {
    Vector4 start;         // w is 1
    Vector4 displacement;  // w is 0
    zk_float32 radius = 0.0f;
    zk_uint32 filterInfo = 0;
    // The callers' source record: start, displacement, radius.
    struct Source {
        Vector4 start;
        Vector4 displacement;
        zk_float32 radius;
    };
    void Init(const Source& source, zk_uint32 filter);
};

// A box at a placement (rotation rows, position in the last row); it is not swept.
struct PXBoxCastInput {
    Vector4 halfExtents;
    Matrix44 placement;
    zk_uint32 filterInfo = 0;
    struct Source {
        Vector4 halfExtents;
        Matrix44 placement;
    };
    void Init(const Source& source, zk_uint32 filter);
};

// The query face of the world (and of the phantoms, for queries against what overlaps them).
class PXWorldQueryInterface {
public:
    virtual void RayCast(const hkpWorldRayCastInput& input, hkpWorldRayCastOutput& output) = 0;
    virtual void LinearCast(const hkpCollidable& collidable, const hkpLinearCastInput& input,
                            hkpCdPointCollector& castCollector, hkpCdPointCollector* startCollector) = 0;

    // The nearest hit of a ray.
    void CastRay(const PXRayCastInput& input, PXRayCastOutput& output);
    // A sphere swept along the displacement, its hits into the collector.
    void CastSphere(const PXSphereCastInput& input, PXCollisionCollectorBase& collector);
    // What a box overlaps at its placement.
    void CastBox(const PXBoxCastInput& input, PXCollisionCollectorBase& collector);

protected:
    ~PXWorldQueryInterface() = default;
};

// Owns the kit world, steps it once per frame between StartStep and FinishStep, keeps the pre-
// and post-simulation listener lists and the entities in it. Main thread only, except queries,
// which task workers may issue outside the step: they run one at a time behind the kit world's
// query lock. A query costs the kit's search; sphere and box casts also make one small query shape.
class PXWorld : public PXWorldQueryInterface {
public:
    struct Params {
        PXSystem* system = nullptr;
        zk_float32 worldSize = 6000.0f;  // the broad phase spans -size/2 .. +size/2 on every axis
    };

    explicit PXWorld(ZKKR::ZKAllocator* allocator);
    PXWorld(const PXWorld&) = delete;
    PXWorld& operator=(const PXWorld&) = delete;
    virtual ~PXWorld();

    void RayCast(const hkpWorldRayCastInput& input, hkpWorldRayCastOutput& output) override;
    void LinearCast(const hkpCollidable& collidable, const hkpLinearCastInput& input,
                    hkpCdPointCollector& castCollector, hkpCdPointCollector* startCollector) override;

    // Shuts a previous world down first. False, with no world left, when the system or the
    // world's allocator is missing or the allocator cannot hold the system-group manager.
    bool Initialize(const Params& params);
    void Shutdown();

    void AddEntity(PXEntity* entity);
    void RemoveEntity(PXEntity* entity);
    // Has the kit world filter the entity's existing pairs again after its filter word changed;
    // nothing for an entity not in this world.
    void UpdateCollisionFilter(PXEntity* entity);

    // Add appends (a listener already present runs twice); remove erases the first equal one.
    // A listener may add or remove listeners from its callback: one removed before its turn in
    // that pass does not run, one added runs from the next step on.
    void AddPreSimulationListener(PXWorldPreSimulationListener* listener);
    void RemovePreSimulationListener(PXWorldPreSimulationListener* listener);
    void AddPostSimulationListener(PXWorldPostSimulationListener* listener);
    void RemovePostSimulationListener(PXWorldPostSimulationListener* listener);
    void AddEventListener(PXWorldEventListener* listener);
    void RemoveEventListener(PXWorldEventListener* listener);

    // 1..1024, lowest first; 0 when none is free.
    zk_uint32 AllocateSystemGroup();
    void FreeSystemGroup(zk_uint32 group);
    void EnableCollision(zk_int32 layerA, zk_int32 layerB);
    void DisableCollision(zk_int32 layerA, zk_int32 layerB);

    // dt <= 0 is stored and skips the step and the listeners.
    void StartStep(zk_float32 dt);
    void FinishStep();

    hkpWorld* GetKitWorld() const { return m_world; }
    PXSystem* GetSystem() const { return m_system; }
    PXGroupFilter* GetGroupFilter() const { return m_groupFilter; }
    zk_float32 GetLastStepTime() const { return m_lastStepTime; }
    bool IsMultithreaded() const { return m_multithreaded; }
    bool IsStepping() const { return m_stepping; }
    PXClothWorld* GetClothWorld() const { return m_clothWorld; }
    void SetClothWorld(PXClothWorld* clothWorld) { m_clothWorld = clothWorld; }

private:
    ZKKR::ZKAllocator* m_allocator;
    PXSystem* m_system = nullptr;
    hkpWorld* m_world = nullptr;
    hkJobQueue* m_jobQueue = nullptr;
    PXGroupFilter* m_groupFilter = nullptr;
    hkpConstraintCollisionFilter* m_constraintFilter = nullptr;
    hkpCollisionFilterList* m_filterList = nullptr;
    PXSystemGroupManager* m_groupManager = nullptr;
    zk_float32 m_lastStepTime = 0.0f;
    bool m_multithreaded = false;
    bool m_stepping = false;
    PXClothWorld* m_clothWorld = nullptr;
    void NotifyPreSimulation(zk_float32 dt, zk_float32 invDt);
    void NotifyPostSimulation(zk_float32 dt, zk_float32 invDt);
    void EndListenerPass();

    ZKUT::PODVector<PXWorldPreSimulationListener*> m_preListeners;
    ZKUT::PODVector<PXWorldPostSimulationListener*> m_postListeners;
    // Passes over the listener lists under way; removals meanwhile blank entries instead of
    // moving the list under the pass.
    zk_int32 m_listenerPasses = 0;
    // Handed to the broad-phase border, which reads it after each step.
    std::vector<PXWorldEventListener*> m_eventListeners;
    HavokBroadPhaseBorder* m_border = nullptr;
};
