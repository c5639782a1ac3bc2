// Objects of the input library live on the allocator their owner names (the system heap when
// none is named).
#pragma once

#include <new>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKUID::UserInputAllocation {

inline ZKKR::ZKAllocator* Resolve(ZKKR::ZKAllocator* allocator) {
    return allocator != nullptr ? allocator : ::GetSystemHeapAllocator();
}

template <class T, class... Args>
T* New(ZKKR::ZKAllocator* allocator, Args&&... args) {
    void* block = ZKKR::HeapNew(sizeof(T), alignof(T), Resolve(allocator));
    if (block == nullptr) ZK_PANIC("Out of memory in the user-input library");
    return ::new (block) T(std::forward<Args>(args)...);
}

template <class T>
void Delete(T* object, ZKKR::ZKAllocator* allocator) {
    ZKKR::DeleteObject(object, Resolve(allocator));
}

}  // namespace ZKUID::UserInputAllocation
