// Creation and release of the framework's own objects on a named heap.
#pragma once

#include <new>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace ZKSZD {

// A T built on heap at T's alignment (at least 4), or null when the heap is exhausted.
template <class T, class... Args>
T* NewOnHeap(ZKKR::ZKAllocator* heap, Args&&... args) {
    constexpr zk_size_t alignment = alignof(T) < 4 ? 4 : alignof(T);
    void* block = ZKKR::HeapNew(sizeof(T), alignment, heap);
    if (block == nullptr) return nullptr;
    return ::new (block) T(std::forward<Args>(args)...);
}

// Destroys the object and frees it through the heap that owns its address; null does nothing.
template <class T>
void DeleteFromOwningHeap(T* object) {
    if (object == nullptr) return;
    ZKKR::DeleteObject(object, ZKKR::GetAllocatorOf(dynamic_cast<void*>(object)));
}

}  // namespace ZKSZD
