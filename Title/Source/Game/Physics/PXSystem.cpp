/*
 * Manages the physics kit's memory adapter and the per-thread memory routers of its workers. The
 * system object builds the adapter in Initialize and destroys it in Finalize; each worker thread
 * pairs the two free functions at its own start and end.
 */
#include "Title/Source/Game/Physics/PXSystem.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKTLS.h"
#include "Platform/Havok/hkMemorySystem.h"
#include "Title/Source/Game/Physics/HavokMemoryAllocator.h"
#include "Title/Source/Game/Physics/PXAllocators.h"

namespace PXSystemDetail {

// The task workers' routers, one per thread.
volatile zk_uint32 s_routerSlot = 0;

hkMemoryRouter*& WorkerRouter() { return ZKKR::TLS::Get<hkMemoryRouter*>(s_routerSlot); }

}  // namespace PXSystemDetail

PXSystem::PXSystem(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

PXSystem::~PXSystem() { Finalize(); }

bool PXSystem::Initialize(const PXSystemInitParams& params) {
    // Checked before the initialized test, so a repeated call without a heap allocator still
    // fails.
    if (!params.heapAllocator || !m_allocator) return false;
    if (m_initialized) return true;
    if (!m_kitAllocator) {
        // The adapter object itself lives in m_allocator's memory, while the requests it serves go
        // to params.heapAllocator.
        void* block = m_allocator->AllocateAligned(sizeof(HavokMemoryAllocator), alignof(HavokMemoryAllocator));
        if (!block) return false;
        m_kitAllocator = new (block) HavokMemoryAllocator(params.heapAllocator);
    }
    m_initialized = true;
    return true;
}

void PXSystem::Finalize() {
    m_initialized = false;
    if (m_kitAllocator) {
        // Built with placement new, so the destructor runs by hand before the memory goes back.
        // Nulling the pointer makes a second Finalize, such as the destructor's, harmless.
        m_kitAllocator->~HavokMemoryAllocator();
        m_allocator->Free(m_kitAllocator);
        m_kitAllocator = nullptr;
    }
    m_memoryRouter = nullptr;
}

void PXSystem::ResetTimers() {}

void InitHavokWorkerThread() {
    ZKKR::ZKAllocator* allocator = PXAllocators::s_first;
    hkMemoryRouter*& slot = PXSystemDetail::WorkerRouter();
    // A filled slot means this thread already has its router, so a repeated call does nothing.
    if (slot || !allocator) return;
    void* block = allocator->AllocateAligned(sizeof(hkMemoryRouter), alignof(hkMemoryRouter));
    if (!block) return;
    hkMemoryRouter* router = new (block) hkMemoryRouter();
    slot = router;
    hkMemorySystem::getInstance().threadInit(*router, "hkCpuJobThreadPool");
}

void QuitHavokWorkerThread() {
    void* payload = ZKKR::TLS::Find(PXSystemDetail::s_routerSlot);
    if (!payload) return;
    hkMemoryRouter*& slot = *static_cast<hkMemoryRouter**>(payload);
    hkMemoryRouter* router = slot;
    if (!router) return;
    // The memory system was given this router at init, so it must let go before the router is
    // destroyed.
    hkMemorySystem::getInstance().threadQuit(*router);
    router->~hkMemoryRouter();
    if (PXAllocators::s_first) PXAllocators::s_first->Free(router);
    // Lets a later init on this thread build a new router.
    slot = nullptr;
}
