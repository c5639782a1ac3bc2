#include "ClassLibrary/Core/Kernel/ZKNew.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKThreadState.h"

void* operator new(std::size_t size, ZKKR::ZKAllocator* heap) noexcept { return heap->Allocate(size); }

void* operator new[](std::size_t size, ZKKR::ZKAllocator* heap) noexcept { return heap->Allocate(size); }

void* operator new(std::size_t size, std::align_val_t alignment, ZKKR::ZKAllocator* heap) noexcept {
    return ZKKR::HeapNew(size, static_cast<std::size_t>(alignment), heap);
}

void* operator new[](std::size_t size, std::align_val_t alignment, ZKKR::ZKAllocator* heap) noexcept {
    return ZKKR::HeapNew(size, static_cast<std::size_t>(alignment), heap);
}

void operator delete(void* block, ZKKR::ZKAllocator* heap) noexcept { ZKKR::HeapDelete(block, heap); }

void operator delete[](void* block, ZKKR::ZKAllocator* heap) noexcept { ZKKR::HeapDelete(block, heap); }

void operator delete(void* block, std::align_val_t, ZKKR::ZKAllocator* heap) noexcept {
    ZKKR::HeapDelete(block, heap);
}

void operator delete[](void* block, std::align_val_t, ZKKR::ZKAllocator* heap) noexcept {
    ZKKR::HeapDelete(block, heap);
}

namespace ZKKR {

void* HeapNew(zk_size_t size, zk_size_t alignment, ZKAllocator* heap) {
    return heap->AllocateAligned(size, alignment);
}

void HeapDelete(void* block, ZKAllocator* heap) {
    if (block == nullptr) return;
    if (heap == nullptr) ZK_PANIC("Heap not found for releasing buffer.");
    heap->Free(block);
}

void GlobalDelete(void* block) {
    if (block == nullptr) return;
    AllocationSiteNote& note = GetAllocationSiteNote();
    ZKAllocator* heap = note.heap;
    note.heap = nullptr;
    if (heap == nullptr) heap = GetAllocatorOf(block);
    if (heap == nullptr) ZK_PANIC("Heap not found for releasing buffer.");
    heap->Free(block);
}

}  // namespace ZKKR
