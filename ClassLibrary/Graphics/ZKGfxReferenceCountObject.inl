#pragma once

#include <new>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace ZKGR {

template <class T, class... Args>
T* NewGfxObject(ZKKR::ZKAllocator* allocator, Args&&... args) {
    if (allocator == nullptr) return nullptr;
    void* memory = allocator->Allocate(sizeof(T));
    if (memory == nullptr) return nullptr;
    return new (memory) T(std::forward<Args>(args)...);
}

}  // namespace ZKGR
