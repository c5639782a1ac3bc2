/*
 * Runs the kit's cloth simulation beside the physics world. Initialize builds the kit world, then
 * the optional bridge to the physics world, then the force manager, and Finalize takes them down
 * in reverse. Update turns a frame into fixed steps, and each Step brackets the solver with the
 * bridge's takeState and finishStep. Cloth joins or leaves through its kit instances; body and
 * collision calls go to the bridge and do nothing without one.
 */
#include "Title/Source/Physics/Cloth/PXClothWorld.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Platform/Havok/hclClothInstance.h"
#include "Platform/Havok/hclWorld.h"
#include "Platform/Havok/hkJobQueue.h"
#include "Platform/Havok/hkpEntity.h"
#include "Title/Source/Physics/Cloth/PXCloth.h"
#include "Title/Source/Physics/Cloth/PXClothForceManager.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXWorld.h"

namespace PXClothWorldDetail {

hkpEntity* KitEntityOf(PXEntity* entity) {
    if (entity == nullptr) return nullptr;
    // The cast gives null for an entity without a body or with a body of another type, and the
    // callers then do nothing.
    return dynamic_cast<hkpEntity*>(entity->GetBody());
}

}  // namespace PXClothWorldDetail

PXClothWorld::PXClothWorld(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

PXClothWorld::~PXClothWorld() { Finalize(); }

void PXClothWorld::Finalize() {
    // Clears the physics world's link only while it still points here, so another cloth world set
    // there since is left alone. This reads m_world, so the physics world must still exist.
    if (m_world != nullptr && m_world->GetClothWorld() == this) m_world->SetClothWorld(nullptr);
    if (m_forceManager != nullptr) {
        ZKKR::DeleteObject(m_forceManager, m_allocator);
        m_forceManager = nullptr;
    }
    // The bridge was given the kit world, so it is released first.
    if (m_bridge != nullptr) {
        m_bridge->removeReference();
        m_bridge = nullptr;
    }
    if (m_kitWorld != nullptr) {
        m_kitWorld->removeReference();
        m_kitWorld = nullptr;
    }
    m_system = nullptr;
    m_world = nullptr;
}

bool PXClothWorld::Initialize(PXSystem* system, PXWorld* world) {
    // Drops whatever an earlier Initialize made, so a repeated call leaks nothing and leaves no
    // link to the old physics world.
    Finalize();
    hclWorldCinfo info = hclWorldCinfo::getDefault();
    info.m_flags |= hclWorldCinfo::FLAG_MULTITHREADED;
    m_kitWorld = new hclWorld(info);
    m_kitWorld->setOwnedByCount(true);
    if (system != nullptr && system->GetJobQueue() != nullptr) m_kitWorld->registerWithJobQueue(system->GetJobQueue());

    m_system = system;
    m_world = world;
    // Without a physics world the cloth still steps, but there is no bridge to collide it with
    // bodies.
    if (world != nullptr && world->GetKitWorld() != nullptr) {
        m_bridge = new hclPhysicsClothWorld(world->GetKitWorld(), m_kitWorld);
        m_bridge->setOwnedByCount(true);
    }

    m_forceManager = new (m_allocator) PXClothForceManager(m_allocator);
    if (m_forceManager != nullptr) m_forceManager->Setup(this);

    if (world != nullptr) world->SetClothWorld(this);
    return true;
}

void PXClothWorld::Update(zk_float32 frameTime) {
    (void)frameTime;
    if (m_settleFramesPending == 0) {
        Step(kStepTime);
        return;
    }
    // 30 steps of 1/60 s move the cloth on by half a second within one frame. With 1 frame
    // pending, this call runs 30 steps and the next call runs one.
    for (zk_int32 i = 0; i < kSettleSteps; ++i) Step(kStepTime);
    --m_settleFramesPending;
}

void PXClothWorld::Step(zk_float32 dt) {
    // The negated test also refuses NaN, which dt <= 0 would let through.
    if (!(dt > 0.0f) || m_kitWorld == nullptr) return;
    if (m_bridge != nullptr) m_bridge->takeState(dt);
    if (m_forceManager != nullptr) m_forceManager->Update(dt);

    // True when this call takes the lock itself; a world that was already locked stays locked on
    // return.
    const bool locked = !m_kitWorld->isLocked();
    if (locked) m_kitWorld->lock();

    hkJobThreadPool* pool = m_system != nullptr ? m_system->GetJobThreadPool() : nullptr;
    hkJobQueue* queue = m_system != nullptr ? m_system->GetJobQueue() : nullptr;
    // Four threads give 2 * 4 + 1 = 9 tasks; without a pool or a queue the single task takes the
    // single-threaded path. The scratch size follows from this count.
    const zk_int32 tasks = (pool != nullptr && queue != nullptr) ? 2 * pool->getNumThreads() + 1 : 1;
    const zk_int32 scratchSize = hclWorld::calcScratchBufferSize(tasks);
    void* scratch = m_allocator->AllocateAligned(static_cast<zk_size_t>(scratchSize), 16);
    // When the allocation fails only the solver is skipped: the unlock, the maintenance count and
    // finishStep below still run, so the lock and the bridge calls stay paired.
    if (scratch != nullptr) {
        if (tasks > 1) {
            m_kitWorld->stepMultithreaded(queue, tasks, dt, scratch, scratchSize);
            pool->processAllJobs(queue, HK_JOB_TYPE_CLOTH);
            queue->processAllJobs();
            // Pool threads may still be running jobs once the queue is empty, so the wait must
            // come before the scratch memory is freed.
            pool->waitForCompletion();
        } else {
            m_kitWorld->stepSingleThreaded(dt, scratch, scratchSize);
        }
        m_allocator->Free(scratch);
    }

    if (locked) m_kitWorld->unlock();

    if (m_compactionInterval != 0) {
        // An interval of 3 runs maintenance on every third step, and 0 turns it off. Comparing
        // with >= also copes with an interval lowered below the current count.
        if (++m_stepCounter >= m_compactionInterval) {
            m_kitWorld->runMaintenance();
            m_stepCounter = 0;
        }
    }
    if (m_bridge != nullptr) m_bridge->finishStep();
}

void PXClothWorld::AddCloth(PXCloth* cloth, zk_int32 kind) {
    if (cloth == nullptr || m_kitWorld == nullptr) return;
    cloth->SetWorldKind(kind);
    for (zk_uint32 i = 0; i < cloth->GetInstanceCount(); ++i) {
        hclClothInstance* instance = cloth->GetInstance(i);
        // Instances already in a world are passed over, so adding the same cloth twice does not
        // insert them again.
        if (instance != nullptr && instance->getWorld() == nullptr) m_kitWorld->addClothInstance(instance);
    }
}

void PXClothWorld::RemoveCloth(PXCloth* cloth) {
    if (cloth == nullptr || m_kitWorld == nullptr) return;
    for (zk_uint32 i = 0; i < cloth->GetInstanceCount(); ++i) {
        hclClothInstance* instance = cloth->GetInstance(i);
        // Only instances in this kit world are taken out, so a cloth that was never added is left
        // as it is.
        if (instance != nullptr && instance->getWorld() == m_kitWorld) m_kitWorld->removeClothInstance(instance);
    }
}

void PXClothWorld::AddRigidBody(PXEntity* entity) {
    hkpEntity* body = PXClothWorldDetail::KitEntityOf(entity);
    if (m_bridge != nullptr && body != nullptr) m_bridge->addRigidBody(body);
}

void PXClothWorld::RemoveRigidBody(PXEntity* entity) {
    hkpEntity* body = PXClothWorldDetail::KitEntityOf(entity);
    if (m_bridge != nullptr && body != nullptr) m_bridge->removeRigidBody(body);
}

void PXClothWorld::AddCharacterBody(PXEntity* entity) {
    hkpEntity* body = PXClothWorldDetail::KitEntityOf(entity);
    if (m_bridge != nullptr && body != nullptr) m_bridge->addCharacterRigidBody(body);
}

void PXClothWorld::RemoveCharacterBody(PXEntity* entity) {
    hkpEntity* body = PXClothWorldDetail::KitEntityOf(entity);
    if (m_bridge != nullptr && body != nullptr) m_bridge->removeCharacterRigidBody(body);
}

void PXClothWorld::EnableWorldCollision(PXCloth* cloth, bool withCharacters) {
    if (m_bridge == nullptr || cloth == nullptr) return;
    for (zk_uint32 i = 0; i < cloth->GetInstanceCount(); ++i) {
        hclClothInstance* instance = cloth->GetInstance(i);
        if (instance == nullptr) continue;
        for (zk_int32 s = 0; s < instance->getNumSimClothInstances(); ++s) {
            // The choice is made per simulated cloth, so one instance can hold both colliding and
            // non-colliding ones.
            if (instance->getSimClothInstance(s)->getSimClothData()->collidesWithWorld())
                m_bridge->enableCollisionWithWorld(instance, s, withCharacters);
        }
    }
}

void PXClothWorld::DisableWorldCollision(PXCloth* cloth) {
    if (m_bridge == nullptr || cloth == nullptr) return;
    for (zk_uint32 i = 0; i < cloth->GetInstanceCount(); ++i) {
        hclClothInstance* instance = cloth->GetInstance(i);
        if (instance == nullptr) continue;
        for (zk_int32 s = 0; s < instance->getNumSimClothInstances(); ++s) {
            // Uses the same test as EnableWorldCollision, so the two calls cover the same
            // simulated cloths.
            if (instance->getSimClothInstance(s)->getSimClothData()->collidesWithWorld())
                m_bridge->disableCollisionWithWorld(instance, s);
        }
    }
}
