/*
 * Starts and stops the physics kit for the process and attaches single threads to it. Initialize
 * builds each layer on the one before: allocator adapter, memory system, base system, job pool and
 * queue, then class registration and the mapper cache. Finalize releases the users of the kit
 * first and the adapter last. The two worker functions keep one router per thread in a
 * thread-local slot and need the kit running and PXAllocators::s_first set.
 */
#include "Title/Source/Physics/PXSystem.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTLS.h"
#include "Platform/Havok/hkBaseSystem.h"
#include "Platform/Havok/hkJobQueue.h"
#include "Platform/Havok/hkMemorySystem.h"
#include "Platform/Havok/hkpPhysicsData.h"
#include "Title/Source/Physics/Data/CustomMeshShape.h"
#include "Title/Source/Physics/HavokMemoryAllocator.h"
#include "Title/Source/Physics/PXAllocators.h"
#include "Title/Source/Physics/Data/PXSkeletonMapper.h"

namespace PXSystemDetail {

// The task workers' routers, one per thread.
volatile zk_uint32 s_routerSlot = 0;

// The kit reports nothing the game acts on.
void IgnoreErrorReport(const char* message, void* object) {
    (void)message;
    (void)object;
}

}  // namespace PXSystemDetail

PXSystem::PXSystem(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

PXSystem::~PXSystem() { Finalize(); }

bool PXSystem::Initialize(const PXSystemInitParams& params) {
    if (!params.heapAllocator) return false;
    if (m_initialized) return true;
    // An adapter left by a failed attempt is reused, still bound to the heap it was made with. Its
    // own block comes from m_allocator, not from that heap.
    if (!m_kitAllocator) {
        void* block = m_allocator ? m_allocator->AllocateAligned(sizeof(HavokMemoryAllocator), alignof(HavokMemoryAllocator))
                                  : nullptr;
        if (!block) return false;
        m_kitAllocator = new (block) HavokMemoryAllocator(params.heapAllocator);
    }

    m_memoryRouter = hkMemoryInitUtil::initFreeListLargeBlock(m_kitAllocator, hkMemorySystem::FrameInfo(kSolverBufferSize), 5);
    if (!m_memoryRouter) return false;
    if (hkBaseSystem::init(m_memoryRouter, PXSystemDetail::IgnoreErrorReport, nullptr) != HK_SUCCESS) {
        // The memory system must not outlive this attempt: it serves from the adapter, which
        // Finalize destroys.
        hkMemoryInitUtil::quit();
        m_memoryRouter = nullptr;
        return false;
    }

    const zk_int32 threads = hkHardwareInfo::getNumHardwareThreads();
    // With 8 hardware threads the pool gets 7 and the queue is told 8. With one, both pointers
    // stay null, and so do their getters.
    if (threads > 1) {
        hkCpuJobThreadPoolCinfo poolInfo;
        poolInfo.m_numThreads = threads - 1;
        poolInfo.m_havokStackSize = kJobThreadStackSize;
        poolInfo.m_timerBufferPerThreadAllocation = kJobThreadTimerBufferSize;
        poolInfo.m_threadName = "Havok Job Thread";
        m_jobThreadPool = new hkCpuJobThreadPool(poolInfo);

        hkJobQueueCinfo queueInfo;
        queueInfo.m_jobQueueHwSetup.m_numCpuThreads = threads;
        queueInfo.m_maxNumJobTypes = kJobTypeCount;
        m_jobQueue = new hkJobQueue(queueInfo);
    }

    RegisterCustomMeshShapeClasses();
    hkRegisterPhysicsDataClasses();
    m_mapperCache = new (params.heapAllocator) PXSkeletonMapperCache(params.heapAllocator);
    // A missing cache does not fail the start; the system then runs with none installed.
    if (m_mapperCache != nullptr) SetSkeletonMapperCache(m_mapperCache);
    m_initialized = true;
    return true;
}

void PXSystem::Finalize() {
    if (m_mapperCache != nullptr) {
        // Uninstalls the cache only if it is still this system's own. The leading colons are
        // needed because the member of the same name hides the global function.
        if (::GetSkeletonMapperCache() == m_mapperCache) SetSkeletonMapperCache(nullptr);
        ZKKR::DeleteObject(m_mapperCache, m_mapperCache->GetAllocator());
        m_mapperCache = nullptr;
    }
    // The queue and pool go while the base and memory systems they were created under are still
    // up.
    if (m_jobQueue) {
        delete m_jobQueue;
        m_jobQueue = nullptr;
    }
    if (m_jobThreadPool) {
        m_jobThreadPool->removeReference();
        m_jobThreadPool = nullptr;
    }
    // A failed Initialize has already shut down whatever it started, so the kit is only quit after
    // a complete start.
    if (m_initialized) {
        hkBaseSystem::quit();
        hkMemoryInitUtil::quit();
        m_initialized = false;
    }
    if (m_kitAllocator) {
        // Built by placement new, so it is destroyed by hand and its block returned to
        // m_allocator.
        m_kitAllocator->~HavokMemoryAllocator();
        m_allocator->Free(m_kitAllocator);
        m_kitAllocator = nullptr;
    }
    m_memoryRouter = nullptr;
}

void PXSystem::ResetTimers() {
    hkMonitorStream::getInstance().reset();
    if (m_jobThreadPool) m_jobThreadPool->clearTimerData();
}

void InitHavokWorkerThread() {
    ZKKR::ZKAllocator* allocator = PXAllocators::s_first;
    hkMemoryRouter*& slot = ZKKR::TLS::Get<hkMemoryRouter*>(PXSystemDetail::s_routerSlot);
    // A thread that already has a router keeps it, so a repeated call changes nothing.
    if (slot || !allocator) return;
    void* block = allocator->AllocateAligned(sizeof(hkMemoryRouter), alignof(hkMemoryRouter));
    if (!block) return;
    hkMemoryRouter* router = new (block) hkMemoryRouter();
    slot = router;
    hkMemorySystem::getInstance().threadInit(*router, "hkCpuJobThreadPool", 3);
    hkBaseSystem::initThread(router);
}

void QuitHavokWorkerThread() {
    void* payload = ZKKR::TLS::Find(PXSystemDetail::s_routerSlot);
    if (!payload) return;
    hkMemoryRouter*& slot = *static_cast<hkMemoryRouter**>(payload);
    hkMemoryRouter* router = slot;
    if (!router) return;
    // Undoes the initialiser in reverse: base system first, then the memory system, and only then
    // the router both were given.
    hkBaseSystem::quitThread();
    hkMemorySystem::getInstance().threadQuit(*router);
    router->~hkMemoryRouter();
    if (PXAllocators::s_first) PXAllocators::s_first->Free(router);
    // Lets the same thread run the initialiser again.
    slot = nullptr;
}
