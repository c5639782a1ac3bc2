// The process-wide physics runtime: brings the physics kit up on the game's physics heap (memory
// system with a 512 KiB solver buffer, base system, a job pool of n - 1 threads and a job queue
// when the machine has n > 1 hardware threads) and tears it down again. Main thread only; task
// workers register with the kit through InitHavokWorkerThread before they run physics work.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class HavokMemoryAllocator;
class hkMemoryRouter;
class hkCpuJobThreadPool;
class hkJobQueue;
class PXSkeletonMapperCache;

struct PXSystemInitParams {
    // The physics heap's allocator ("Havok Heap").
    ZKKR::ZKAllocator* heapAllocator = nullptr;
};

class PXSystem {
public:
    static constexpr zk_uint32 kSolverBufferSize = 0x80000;
    static constexpr zk_uint32 kJobThreadStackSize = 0x40000;
    static constexpr zk_uint32 kJobThreadTimerBufferSize = 51200;
    static constexpr zk_int32 kJobTypeCount = 21;

    explicit PXSystem(ZKKR::ZKAllocator* allocator);
    virtual ~PXSystem();
    PXSystem(const PXSystem&) = delete;
    PXSystem& operator=(const PXSystem&) = delete;

    // False when the heap is null or the kit refuses to start; nothing is then running.
    bool Initialize(const PXSystemInitParams& params);
    // Releases what Initialize made; safe to call twice and after a failed Initialize.
    void Finalize();
    // Nothing to do per frame; kept for the game manager's frame order.
    void Update(zk_float32 frameTime) { (void)frameTime; }
    // Empties the calling thread's kit timer stream and, with a pool, the pool's timer data.
    void ResetTimers();

    bool IsInitialized() const { return m_initialized; }
    hkCpuJobThreadPool* GetJobThreadPool() const { return m_jobThreadPool; }
    hkJobQueue* GetJobQueue() const { return m_jobQueue; }
    HavokMemoryAllocator* GetKitAllocator() const { return m_kitAllocator; }
    hkMemoryRouter* GetMemoryRouter() const { return m_memoryRouter; }
    // The process-wide skeleton-mapper cache, installed for the animation code while initialised.
    PXSkeletonMapperCache* GetSkeletonMapperCache() const { return m_mapperCache; }

private:
    ZKKR::ZKAllocator* m_allocator;
    hkMemoryRouter* m_memoryRouter = nullptr;
    hkCpuJobThreadPool* m_jobThreadPool = nullptr;
    hkJobQueue* m_jobQueue = nullptr;
    bool m_initialized = false;
    HavokMemoryAllocator* m_kitAllocator = nullptr;
    PXSkeletonMapperCache* m_mapperCache = nullptr;
};

// The bodies of the task workers' physics initialiser and finaliser. The initialiser gives the
// calling thread a kit memory router from the physics allocator; the finaliser releases it and
// does nothing on a thread that never ran the initialiser.
void InitHavokWorkerThread();
void QuitHavokWorkerThread();
