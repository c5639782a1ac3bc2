#include "ClassLibrary/Core/Kernel/ZKFallbackHeap.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace ZKKR {

void* Win32RuntimeHeapImpl::AllocateAligned(zk_size_t size, zk_size_t alignment) {
    if (alignment == 0 || (alignment & (alignment - 1)) != 0) return nullptr;
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    void* block = nullptr;
    if (posix_memalign(&block, alignment, size == 0 ? 1 : size) != 0) return nullptr;
    return block;
}

void* Win32RuntimeHeapImpl::ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (block == nullptr) return AllocateAligned(size, alignment);
    if (size == 0) {
        Free(block);
        return nullptr;
    }
    void* moved = AllocateAligned(size, alignment);
    if (moved == nullptr) return nullptr;
    const zk_size_t old = malloc_usable_size(block);
    std::memcpy(moved, block, old < size ? old : size);
    Free(block);
    return moved;
}

void Win32RuntimeHeapImpl::Free(void* block) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::free(block);
}

}  // namespace ZKKR
