#include "ApplicationLibrary/SaveLoad2/Source/SLAllocator.h"

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace SaveLoad2 {

namespace SLAllocatorDetail {

// Written by Initialize and Finalize on the main thread; the session thread reads it while the
// library runs, so it is an atomic cell.
std::atomic<ZKKR::ZKAllocator*> g_allocator{nullptr};

}  // namespace SLAllocatorDetail

ZKKR::ZKAllocator* GetAllocator() {
    ZKKR::ZKAllocator* allocator = SLAllocatorDetail::g_allocator.load(std::memory_order_acquire);
    return allocator != nullptr ? allocator : ZKKR::GetDefaultHeap();
}

void SetAllocator(ZKKR::ZKAllocator* allocator) {
    SLAllocatorDetail::g_allocator.store(allocator, std::memory_order_release);
}

}  // namespace SaveLoad2
