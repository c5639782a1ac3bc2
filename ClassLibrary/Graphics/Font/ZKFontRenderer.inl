#pragma once

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace ZKGR {

template <class T>
T* NewFontRenderer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* vertexAllocator) {
    if (allocator == nullptr) return nullptr;
    void* memory = allocator->Allocate(sizeof(T));
    if (memory == nullptr) return nullptr;
    return new (memory) T(device, allocator, vertexAllocator);
}

}  // namespace ZKGR
