// The one navigation service of the game world: owns the graph world, the navigation task manager
// and the navigation entities (route planners, location finders, the cost updater...). Clients
// never delete an entity: they mark it for removal and the next Update releases it. Update steps
// the entities in passes, running the searches of each pass together on the task workers, at most
// 129 passes a frame. Main thread only.
#pragma once

#include <new>

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

class MtTaskWorkerPool;
class NvLocationFinder;
class NvNaviGraphCostEstimator;
class NvNaviGraphCostUpdater;
class NvNaviGraphWorld;
class NvTaskManager;

// What the game manager hands Init: two values the system does not read, the task worker pool, the
// cost estimator and whether the world takes ownership of it (1).
struct NvNavigationStartRecord {
    zk_int32 value = 27;
    zk_int32 size = 0x100000;
    MtTaskWorkerPool* pool = nullptr;
    NvNaviGraphCostEstimator* estimator = nullptr;
    zk_uint8 flag = 1;
};

// The base of every navigation entity. Its memory goes back to the allocator it was made on when
// the last reference goes.
class NvEntity : public ZKUT::ZKReferenceCountObject {
public:
    explicit NvEntity(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    void DeleteSelf() override;

    // True when the entity issued tasks and wants another pass after they ran in this frame.
    virtual bool Step(NvTaskManager& tasks) = 0;
    // Gives the entity the world it works on; false refuses it (the entity is then destroyed).
    virtual bool SetWorld(NvNaviGraphWorld* world) {
        m_world = world;
        return true;
    }

    void RequestRemoval() { m_removalRequest = 1; }
    bool IsRemovalRequested() const { return m_removalRequest != 0; }
    NvNaviGraphWorld* GetWorld() const { return m_world; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    NvEntity* next = nullptr;

protected:
    ZKKR::ZKAllocator* m_allocator;
    NvNaviGraphWorld* m_world = nullptr;
    zk_uint8 m_removalRequest = 0;
};

class NvNavigationSystem {
public:
    // The most passes of one Update.
    static constexpr zk_int32 kMaxPasses = 129;

    explicit NvNavigationSystem(ZKKR::ZKAllocator* allocator);
    // Releases every entity, destroys the task manager and the world.
    ~NvNavigationSystem();
    NvNavigationSystem(const NvNavigationSystem&) = delete;
    NvNavigationSystem& operator=(const NvNavigationSystem&) = delete;

    // Creates the world, the cost updater and the task manager (on the record's pool). False when
    // one of them could not be made (the system then steps nothing that is missing). An estimator
    // handed over (flag 1) is freed when no world is made to take it.
    bool Init(const NvNavigationStartRecord& record);
    // Releases entities marked for removal, steps the others in passes with the queued tasks run
    // between passes, ends the task manager's frame and steps the world.
    void Update(zk_float32 frame);

    NvNaviGraphCostUpdater* CreateCostUpdater();
    // A location finder entity (16-byte aligned); null without a world or memory.
    NvLocationFinder* CreateLocationFinder();
    // Marks the entity for removal; it stays valid until the next Update. Null and the cost
    // updater: nothing.
    void ReleaseEntity(NvEntity* entity);

    NvNaviGraphWorld* GetGraphWorld() const { return m_world; }
    NvTaskManager* GetTaskManager() const { return m_tasks; }
    NvNaviGraphCostUpdater* GetCostUpdater() const { return m_costUpdater; }
    zk_int32 GetEntityCount() const { return m_entityCount; }
    // Updates run since Init.
    zk_int32 GetUpdateCount() const { return m_updateCount; }

    // What every Create operation does: allocates an entity of kind T (constructed from the entity
    // allocator) with the alignment, gives it the world and lists it with one reference; null when
    // the allocation fails or the entity refuses the world (it is then destroyed).
    template <class T>
    T* CreateEntity(zk_size_t alignment) {
        void* block = AllocateEntity(sizeof(T), alignment > alignof(T) ? alignment : alignof(T));
        return block != nullptr ? static_cast<T*>(Adopt(new (block) T(m_entityAllocator))) : nullptr;
    }

private:
    void FreeOwnedEstimator(const NvNavigationStartRecord& record);
    void* AllocateEntity(zk_size_t size, zk_size_t alignment);
    // Lists a constructed entity that takes the world; destroys it and answers null otherwise.
    NvEntity* Adopt(NvEntity* entity);

    ZKKR::ZKAllocator* m_allocator;
    ZKKR::ZKAllocator* m_entityAllocator = nullptr;
    NvNaviGraphWorld* m_world = nullptr;
    NvTaskManager* m_tasks = nullptr;
    NvNaviGraphCostUpdater* m_costUpdater = nullptr;
    NvEntity* m_entities = nullptr;
    zk_int32 m_entityCount = 0;
    zk_int32 m_updateCount = 0;
};
