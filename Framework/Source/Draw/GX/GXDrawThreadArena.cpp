/*
 * Serves requests in whole cache lines, from the thread's own block first and from the fallback
 * when that yields nothing.
 */
#include "Framework/Source/Draw/GX/GXDrawThreadArena.h"

#include "ClassLibrary/Core/Kernel/ZKIntegerMath.h"

void* GXDrawThreadArena::AllocateAligned(zk_size_t size, zk_size_t alignment) {
    if (!ZKKR::IsPowerOfTwo(alignment)) return nullptr;
    if (alignment < kCacheLine) alignment = kCacheLine;
    const zk_size_t lines = (size + kCacheLine - 1) & ~(kCacheLine - 1);
    // A size of 65 rounds to 128; one too near the type's maximum wraps to 0 and is refused here.
    if (lines < size) return nullptr;
    void* block = GetBlock() != nullptr ? GXLinearAllocator::AllocateAligned(lines, alignment) : nullptr;
    if (block != nullptr || m_fallback == nullptr) return block;
    block = m_fallback->AllocateAligned(lines, alignment);
    if (block != nullptr) ++m_fallbacks;
    return block;
}

void GXDrawThreadArena::FreeAll() {
    GXLinearAllocator::FreeAll();
    m_fallbacks = 0;
}
