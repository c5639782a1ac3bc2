// The templates of SfxFxRoutines.h, for the files that destroy framework objects.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "SfxFramework/Source/Util/SfxFxRoutines.h"

namespace SfxFxRoutines {

template <class T>
void DestroyAndFreeTo(T* object, ZKKR::ZKAllocator* allocator) {
    if (object == nullptr) return;
    object->~T();
    if (allocator != nullptr) allocator->Free(object);
}

template <class T>
void DestroyAndFreeToOwner(T* object) {
    if (object == nullptr) return;
    ZKKR::ZKAllocator* owner = ZKKR::GetAllocatorOf(object);
    DestroyAndFreeTo(object, owner);
}

}  // namespace SfxFxRoutines
