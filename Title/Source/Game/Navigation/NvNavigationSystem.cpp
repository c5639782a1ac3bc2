/*
 * Builds, steps and tears down the graph world, the task manager and the list of entities. New
 * entities pass through Adopt, which gives them the world and lists them with one reference; that
 * reference goes in the first Update after ReleaseEntity marked them, or in the destructor. Within
 * a frame, Update first drops the marked entities, then alternates entity steps with task runs,
 * and steps the world last.
 */
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Navigation/NvLocationFinder.h"
#include "Title/Source/Game/Navigation/NvNaviGraphCostEstimator.h"
#include "Title/Source/Game/Navigation/NvNaviGraphCostUpdater.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Navigation/NvTaskManager.h"

void NvEntity::DeleteSelf() {
    // Copied first, because the destructor call ends the life of the member.
    ZKKR::ZKAllocator* allocator = m_allocator;
    this->~NvEntity();
    if (allocator != nullptr) allocator->Free(this);
}

NvNavigationSystem::NvNavigationSystem(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

NvNavigationSystem::~NvNavigationSystem() {
    // The world tells the cost updater about every graph it removes: it shuts down while the
    // updater still stands.
    if (m_world != nullptr) m_world->Shutdown();
    while (m_entities != nullptr) {
        // The entity is unlinked before Unref, which may free it. The world object is destroyed
        // only after this loop, as entities hold a pointer to it.
        NvEntity* entity = m_entities;
        m_entities = entity->next;
        entity->next = nullptr;
        entity->Unref();
    }
    m_entityCount = 0;
    m_costUpdater = nullptr;
    if (m_tasks != nullptr) {
        m_tasks->~NvTaskManager();
        m_allocator->Free(m_tasks);
        m_tasks = nullptr;
    }
    if (m_world != nullptr) {
        m_world->~NvNaviGraphWorld();
        m_allocator->Free(m_world);
        m_world = nullptr;
    }
}

bool NvNavigationSystem::Init(const NvNavigationStartRecord& record) {
    if (m_allocator == nullptr) return false;
    if (m_world != nullptr) {
        FreeOwnedEstimator(record);
        return false;
    }
    // The order matters: the cost updater is allocated from m_entityAllocator and Adopt gives it
    // m_world, so both are set before it is created, and the world's Init then takes the updater.
    m_entityAllocator = m_allocator;
    void* worldBlock = m_allocator->AllocateAligned(sizeof(NvNaviGraphWorld), alignof(NvNaviGraphWorld));
    if (worldBlock == nullptr) {
        // No world takes the estimator handed over to it: it goes here.
        FreeOwnedEstimator(record);
        return false;
    }
    m_world = new (worldBlock) NvNaviGraphWorld(m_allocator);
    m_costUpdater = CreateCostUpdater();
    m_world->Init(m_costUpdater, record.estimator, record.flag == 1);
    void* taskBlock = m_allocator->AllocateAligned(sizeof(NvTaskManager), alignof(NvTaskManager));
    // What was made so far stays in the members, and the destructor frees it.
    if (taskBlock == nullptr) return false;
    m_tasks = new (taskBlock) NvTaskManager(m_allocator);
    return m_tasks->Init(record.pool) && m_costUpdater != nullptr;
}

void NvNavigationSystem::FreeOwnedEstimator(const NvNavigationStartRecord& record) {
    if (record.flag != 1 || record.estimator == nullptr) return;
    // An owned estimator was made on the allocator its world would have been made on.
    record.estimator->~NvNaviGraphCostEstimator();
    m_allocator->Free(record.estimator);
}

void* NvNavigationSystem::AllocateEntity(zk_size_t size, zk_size_t alignment) {
    return m_entityAllocator != nullptr ? m_entityAllocator->AllocateAligned(size, alignment) : nullptr;
}

NvEntity* NvNavigationSystem::Adopt(NvEntity* entity) {
    if (!entity->SetWorld(m_world)) {
        // No reference has been taken yet, so the entity is destroyed directly rather than through
        // Unref.
        entity->DeleteSelf();
        return nullptr;
    }
    entity->AddRef();
    entity->next = m_entities;
    m_entities = entity;
    ++m_entityCount;
    return entity;
}

// The 4 is only a floor: CreateEntity raises it to the type's own alignment when that is larger.
NvNaviGraphCostUpdater* NvNavigationSystem::CreateCostUpdater() { return CreateEntity<NvNaviGraphCostUpdater>(4); }

NvLocationFinder* NvNavigationSystem::CreateLocationFinder() {
    if (m_world == nullptr) return nullptr;
    return CreateEntity<NvLocationFinder>(16);
}

void NvNavigationSystem::ReleaseEntity(NvEntity* entity) {
    // The cost updater lives as long as the system: the world keeps it uncounted.
    if (entity != nullptr && entity != m_costUpdater) entity->RequestRemoval();
}

void NvNavigationSystem::Update(zk_float32 frame) {
    ++m_updateCount;
    // The frame's array of entities to step; without the temporary heap the entity heap serves.
    ZKKR::ZKAllocator* temporary = GetTempHeapAllocator();
    if (temporary == nullptr) temporary = m_allocator;
    NvEntity** active = nullptr;
    // Without an array count stays 0: no entity is stepped in this frame, but marked ones are
    // still released and the world still steps.
    if (m_entityCount > 0 && temporary != nullptr)
        active = static_cast<NvEntity**>(
            temporary->Allocate(sizeof(NvEntity*) * static_cast<zk_size_t>(m_entityCount)));
    zk_int32 count = 0;
    NvEntity** link = &m_entities;
    while (*link != nullptr) {
        NvEntity* entity = *link;
        if (entity->IsRemovalRequested()) {
            *link = entity->next;
            entity->next = nullptr;
            --m_entityCount;
            entity->Unref();
            continue;
        }
        if (active != nullptr) active[count++] = entity;
        link = &entity->next;
    }
    if (m_tasks != nullptr) {
        // An entity whose Step returns false is out for the rest of the frame: if A of A, B, C is
        // done, C takes its place and count is 2. Entities created during the passes are not in
        // the array and wait for the next Update.
        for (zk_int32 pass = 0; pass < kMaxPasses && count > 0; ++pass) {
            for (zk_int32 i = 0; i < count;) {
                if (active[i]->Step(*m_tasks)) {
                    ++i;
                    continue;
                }
                // The last entry takes the place and is stepped next.
                active[i] = active[--count];
            }
            // This also runs after the pass in which the last entity dropped out, so tasks issued
            // in that pass are run too.
            m_tasks->RunTasks();
        }
        m_tasks->EndFrame();
    }
    // Graphs queued here come after this frame's passes, so the cost updater, itself an entity,
    // gets its next Step in a later Update.
    if (m_world != nullptr) m_world->Step(frame);
    if (active != nullptr) temporary->Free(active);
}
